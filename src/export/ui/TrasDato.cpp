/*
 * A modal dialog that collects a race-day period, a five-digit club code and three step boxes,
 * then runs the initial transfer in two stages: a preparation under a progress window, then the
 * transfer itself on a worker thread. traspasar gates the run in order: both dates valid and a
 * club code present, the club found, a folder chosen, the preparation without a message. Only
 * after that comes the long run, whose messages are shown at the end. The flag ocupado_ is the one
 * piece of shared state: while it is set, focus moves made by the code itself do not trigger the
 * check made on leaving the first date.
 */
#include "export/ui/TrasDato.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/reglas/Ficha.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/reglas/Validaciones.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "app/ui/SelectorCarpeta.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro::exportacion {

// Named: the unity build joins this file with the export window's.
namespace trasdato {

// Texts for the hint bar and the messages; the settings key lets the folder dialog offer the last
// folder used.
const QString kPistaFecha =
    QStringLiteral("Fecha del concurso en el que se van a incluir las palomas (F9 : Búsqueda rápida)");
const QString kPistaClub = QStringLiteral("Código del club a traspasar las palomas (F4 : Búsqueda Rápida)");
const QString kSinConcursos = QStringLiteral("No existe ningún concurso.");
const QString kFaltanDatos = QStringLiteral(
    "Debe indicar las fechas de los concursos que quiere importar, al igual que el código del club.");
const QString kAvisoLargo = QStringLiteral(
    "Se va a realizar el traspaso de las palomas a concurso, siendo esta operación un poco larga. Pulse aceptar "
    "para continuar.");
// The general settings' key of the last folder the older package came from.
const QString kUltimaCarpeta = QStringLiteral("Traspaso/CarpetaCopiaAntigua");

}  // namespace trasdato


// CustomizeWindowHint with only the title hint drops the default title-bar buttons; with reject()
// empty, the dialog closes only through done().
TrasDato::TrasDato(Sesion& sesion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("TrasDato"));
  setWindowTitle(QStringLiteral("Traspaso de Datos Iniciales"));
  construir();
  teclas();
}

void TrasDato::construir() {
  auto* campos = new QGridLayout;
  // The two "Fecha Concurso" labels head the from and to date boxes of the period.
  const char* textos[] = {"Fecha Concurso", "Fecha Concurso", "Código Club", "Nombre Club"};
  QLabel* etiquetas[4];
  for (int i = 0; i < 4; ++i) {
    etiquetas[i] = new QLabel(QString::fromUtf8(textos[i]), this);
    etiquetas[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
  }
  auto fecha = [this](const char* nombre) {
    auto* c = vindaro::ui::cajaFechaConMascara(this, QString::fromUtf8(nombre));
    resaltarFoco(c);
    // Each date box gets this filter so that eventFilter sees its focus changes; the club box gets
    // it below for its hint.
    c->installEventFilter(this);
    return c;
  };
  cajaFechaDesde_ = fecha("MaskEdBox1");
  cajaFechaHasta_ = fecha("MaskEdBox2");
  cajaClub_ = new QLineEdit(this);
  cajaClub_->setObjectName(QStringLiteral("Text1"));
  // Five digits, the same width procesarClub pads the code to.
  cajaClub_->setMaxLength(5);
  vindaro::ui::soloCifras(cajaClub_);
  resaltarFoco(cajaClub_);
  cajaClub_->installEventFilter(this);
  etiquetaNombreClub_ = vindaro::ui::etiquetaNombre(this, QStringLiteral("Label2"));
  campos->addWidget(etiquetas[0], 0, 0);
  campos->addWidget(etiquetas[1], 0, 1);
  campos->addWidget(cajaFechaDesde_, 1, 0);
  campos->addWidget(cajaFechaHasta_, 1, 1);
  campos->addWidget(etiquetas[2], 2, 0);
  campos->addWidget(etiquetas[3], 2, 1);
  campos->addWidget(cajaClub_, 3, 0);
  campos->addWidget(etiquetaNombreClub_, 3, 1);

  auto* marco = new QGroupBox(QStringLiteral(" Traspasos "), this);
  marco->setObjectName(QStringLiteral("SSFrame1"));
  auto* capaMarco = new QVBoxLayout(marco);
  auto casilla = [marco, capaMarco](const char* nombre, const char* texto) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), marco);
    c->setObjectName(QString::fromUtf8(nombre));
    capaMarco->addWidget(c);
    return c;
  };
  casillaSocios_ = casilla("Check1", " Socios");
  casillaPalomas_ = casilla("Check2", " Palomas");
  casillaConcursos_ = casilla("Check3", " Concursos");
  // Only the race step starts ticked; members and pigeons must be ticked by hand.
  casillaConcursos_->setChecked(true);

  etiquetaPista_ = vindaro::ui::barraPistas(this, QStringLiteral("Label3"));

  botonTraspasar_ = new QPushButton(QStringLiteral("&Traspasar"), this);
  botonSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
  auto* filaBotones = new QHBoxLayout;
  QPushButton* botones[] = {botonTraspasar_, botonSalir_};
  for (int i = 0; i < 2; ++i) {
    botones[i]->setObjectName(QStringLiteral("SSCommand1(%1)").arg(i));
    // With autoDefault off, Enter in a box never presses a dialog button; Enter on each button is
    // bound explicitly in teclas.
    botones[i]->setAutoDefault(false);
    filaBotones->addWidget(botones[i]);
  }

  auto* capa = new QVBoxLayout(this);
  capa->addLayout(campos);
  capa->addWidget(marco);
  capa->addWidget(etiquetaPista_);
  capa->addLayout(filaBotones);
  // The dialog takes its layout's size hint and cannot be resized.
  capa->setSizeConstraint(QLayout::SetFixedSize);

  QWidget* orden[] = {cajaFechaDesde_, cajaFechaHasta_,   cajaClub_,       casillaSocios_,
                      casillaPalomas_, casillaConcursos_, botonTraspasar_, botonSalir_};
  // Chains neighbouring pairs: eight widgets give seven setTabOrder calls, from the first date
  // down to "&Salir".
  for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);
  cajaFechaDesde_->setFocus();
}

void TrasDato::teclas() {
  // F9 anywhere in the window.
  auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  // The shortcut belongs to the dialog, so F9 works whichever child has the focus.
  connect(f9, &QShortcut::activated, this, [this] { vindaro::ui::protegido(this, [this] { buscarConcurso(); }); });
  alPulsar(cajaFechaDesde_, Qt::Key_Return, [this] { cajaFechaHasta_->setFocus(); });
  alPulsar(cajaFechaHasta_, Qt::Key_Return, [this] { cajaClub_->setFocus(); });
  // Escape steps back toward the first date rather than closing, since reject() does nothing.
  alPulsar(cajaFechaHasta_, Qt::Key_Escape, [this] { cajaFechaDesde_->setFocus(); });
  alPulsar(cajaClub_, Qt::Key_Return, [this] { procesarClub(); });
  alPulsar(cajaClub_, Qt::Key_Escape, [this] { cajaFechaDesde_->setFocus(); });
  alPulsar(cajaClub_, Qt::Key_F4, [this] { buscarClub(); });
  // Left by Tab or the mouse, a code typed is padded and looked up as Enter
  // does, without the message: its name shows, or none.
  alDejarTecleada(cajaClub_, [this] { procesarClub(false); });
  vindaro::ui::alPulsarBoton(botonTraspasar_, [this] { traspasar(); });
  // done() bypasses the empty reject(), so this button is the only way out.
  vindaro::ui::alPulsarBoton(botonSalir_, [this] { done(QDialog::Rejected); });
  // Enter on a button presses it, as Space does.
  alPulsar(botonTraspasar_, Qt::Key_Return, [this] { traspasar(); });
  alPulsar(botonSalir_, Qt::Key_Return, [this] { done(QDialog::Rejected); });
}

void TrasDato::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centred after the base show, once the fixed size is settled.
  vindaro::ui::CentrarFormulario(this);
}

bool TrasDato::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    // Only these two boxes set a hint; the second date box keeps whichever hint was last shown.
    if (o == cajaFechaDesde_) etiquetaPista_->setText(trasdato::kPistaFecha);
    if (o == cajaClub_) etiquetaPista_->setText(trasdato::kPistaClub);
  }
  // Switching to another application window or opening a popup does not count as leaving the box.
  if (e->type() == QEvent::FocusOut && o == cajaFechaDesde_ && !ocupado_) {
    const auto razon = static_cast<QFocusEvent*>(e)->reason();
    if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
      QTimer::singleShot(0, this, [this] {
        if (QApplication::focusWidget() != cajaFechaDesde_) salirDeFecha();
      });
  }
  return QDialog::eventFilter(o, e);
}

// Leaving the first date: a typed date that is no date is refused.
void TrasDato::salirDeFecha() {
  // Pending deferred checks do nothing once the window is hidden.
  if (!isVisible()) return;
  const QString texto = cajaFechaDesde_->displayText();
  // A box left untyped passes; only text that does not parse as a date is refused, and the focus
  // goes back.
  if (!vindaro::ui::fechaSinTeclear(texto) && !fechaDesdeTexto(texto).isValid()) {
    Mensajes::aviso(kFechaIncorrecta, kTituloMensajes, this);
    cajaFechaDesde_->setFocus();
  }
}

void TrasDato::buscarConcurso() {
  // With no races stored there is nothing to search, so only a message is shown.
  if (!hayConcursos(db_)) {
    Mensajes::informacion(trasdato::kSinConcursos, kTituloMensajes, this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  // A cancelled search, a blank code or a key that cannot be built leaves both the box and the
  // session's current race unchanged.
  if (r.elegida && !r.codigo.trimmed().isEmpty())
    if (const auto clave = ClaveConcurso::de(r.fecha, r.codigo)) {
      sesion_.concurso = clave;
      cajaFechaDesde_->setText(clave->fechaTexto());
    }
  ocupado_ = true;  // the search's return is no leaving of the box
  cajaFechaDesde_->setFocus();
  ocupado_ = false;
}

void TrasDato::buscarClub() {
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Club"));
  // Nothing changes on Cancel or an empty choice; a chosen code goes through the same path as
  // Enter.
  if (!r.elegida || r.codigo.isEmpty()) return;
  cajaClub_->setText(r.codigo);
  procesarClub();
}

bool TrasDato::procesarClub(bool conMensaje) {
  const QString codigo = rellenarCodigo(cajaClub_->text(), 5);
  cajaClub_->setText(codigo);
  // With the message, the UI check reports an unknown club itself; without it, the quiet check
  // only answers found or not.
  const auto club =
      conMensaje ? vindaro::ui::ValidarClub(db_, codigo, this) : vindaro::ValidarClub(db_, codigo).encontrado();
  if (club) {
    etiquetaNombreClub_->setText(club->gNombreClub);
    if (conMensaje) botonTraspasar_->setFocus();
    return true;
  }
  // Cleared so a name from an earlier code never stays beside a code that was not found.
  etiquetaNombreClub_->clear();
  return false;
}

std::optional<QString> TrasDato::elegirCarpeta() {
  // Passes the dialog title, its object name and the settings key under which the last folder is
  // kept.
  return vindaro::ui::elegirCarpeta(
      this, {QStringLiteral("Carpeta de la copia del club"), QStringLiteral("dlgCarpetaCopia"), trasdato::kUltimaCarpeta});
}

bool TrasDato::traspasar() {
  const QDate desde = fechaDesdeTexto(cajaFechaDesde_->displayText());
  const QDate hasta = fechaDesdeTexto(cajaFechaHasta_->displayText());
  // All three fields are required before anything else runs; an unparsable date counts as missing.
  if (cajaClub_->text().trimmed().isEmpty() || !desde.isValid() || !hasta.isValid()) {
    Mensajes::informacion(trasdato::kFaltanDatos, QStringLiteral("AVISO"), this);
    cajaFechaDesde_->setFocus();
    return false;
  }
  // The club the members and pigeons go to must exist before anything is
  // read or written; a code typed without Enter is looked up as Enter does.
  ocupado_ = true;
  const bool clubHallado = procesarClub();
  ocupado_ = false;
  if (!clubHallado) {
    cajaClub_->setFocus();
    return false;
  }
  const auto carpeta = elegirCarpeta();
  // Cancel in the folder dialog ends the run quietly.
  if (!carpeta) return false;

  SolicitudTraspasoInicial s;
  s.carpetaCopia = *carpeta;
  s.carpetaTrabajo = sesion_.rutas.gCarpetaTrabajo;
  // Taken after procesarClub, so the code is already padded to five characters.
  s.codigoClub = cajaClub_->text();
  s.desde = desde;
  s.hasta = hasta;
  s.socios = casillaSocios_->isChecked();
  s.palomas = casillaPalomas_->isChecked();
  s.concursos = casillaConcursos_->isChecked();

  PreparacionTraspaso prep;
  // When ejecutar reports false, the run stops before any message or transfer.
  if (!vindaro::ui::ejecutar(this, {QStringLiteral("Preparando el archivo de copia...")},
                             [&](vindaro::ui::Avance&) { prep = prepararTraspasoInicial(s); }))
    return false;
  // A message from the preparation means the transfer must not start; the focus returns to the
  // club.
  if (prep.mensaje) {
    Mensajes::mostrar(*prep.mensaje, this);
    cajaClub_->setFocus();
    return false;
  }
  // The notice must be acknowledged before the long run starts.
  Mensajes::informacion(trasdato::kAvisoLargo, kTituloMensajes, this);
  ResultadoTraspasoInicial r;
  // The worker gets a connection of its own opened on the same database name, because a Qt SQL
  // connection may only be used by the thread that created it.
  if (!vindaro::ui::ejecutarEnHilo(this, {QStringLiteral("Traspasando los datos...")}, db_.databaseName(),
                                   [&](const QSqlDatabase& propia, vindaro::ui::Avance& avance) {
                                     r = ejecutarTraspasoInicial(propia, s, prep.carpetaTablas, avance);
                                   }))
    return false;
  // Messages are shown in the order the transfer produced them, only after the thread has
  // finished.
  for (const Mensaje& m : r.mensajes) Mensajes::mostrar(m, this);
  return true;
}

void abrirTrasDato(Sesion& sesion, QWidget* padre) {
  // Modal and on the stack: the dialog is destroyed when exec() returns.
  TrasDato ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::exportacion
