/*
 * Builds and drives the import window. The period, club, member, age choice and step boxes are
 * read into a request when "&Traspasar" is pressed. The mode is fixed at construction by whether
 * the installation's default club is the federation. The federation types the sending club and
 * member and picks the steps; a club sees mainly the catalogue boxes, with its hidden club box
 * holding kClubFederacion. A run checks the request, can copy the package from a chosen folder,
 * prepares it, runs the steps on a worker thread with its own connection, then offers the incident
 * report; ocupado_ silences activation and date checks meanwhile.
 */
#include "import/ui/ImporSPCZip.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"
#include "app/reglas/Ficha.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "app/ui/SelectorCarpeta.h"
#include "import/Disquete.h"
#include "import/InformeIncidencias.h"
#include "import/Pasos.h"
#include "reports/ui/Imformprn.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro::importacion {

namespace {
// The foot bar's hints for the four boxes.
const QString kPistaDesde =
    QStringLiteral("Fecha del concurso en el que se van a incluir las palomas (F9 : Búsqueda rápida)");
const QString kPistaHasta = QStringLiteral("Fecha fin del concurso en el que se van a incluir las paloma.");
const QString kPistaClub = QStringLiteral("Código del club a traspasar las palomas (F4 : Búsqueda Rápida)");
const QString kPistaSocio = QStringLiteral("Código del Socio a traspasar las palomas (F5 : Búsqueda Rápida)");
const QString kPistaPalomasBDFederativa = QStringLiteral(
    "En la federación esta casilla no importa nada: las palomas de la base de datos federativa son las suyas, "
    "que envía a los clubes.");
const QString kSinConcursos = QStringLiteral("No existe ningún concurso.");
const QString kSinSocios = QStringLiteral("No existe ningún socio.");
// The general settings' key of the last folder a package was taken from.
const QString kUltimaCarpetaImportar = QStringLiteral("Importar/CarpetaTraspaso");
}  // namespace

// The customize hint with only a title hint gives a title bar without close or system buttons;
// with the empty reject(), "&Salir" is the only way out.
ImporSPCZip::ImporSPCZip(Sesion& sesion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("ImporSPCZip"));
  setWindowTitle(QStringLiteral("Importar Socios, Palomas y Concurso"));
  construir();
  // After construir: every key binding refers to widgets it creates.
  teclas();
  // A destination on floppy disk ("A:...") ticks the disk box.
  if (leerConfiguracionCorreo(db_).email.trimmed().left(2).toUpper() == QStringLiteral("A:"))
    casillaDisquetera_->setChecked(true);
  // Last, once the widgets exist: it unticks every box, then sets the mode's visibility and
  // defaults.
  configurarModo();
}

void ImporSPCZip::construir() {
  // Six captions; index 3 is the second date's, placed beside index 0 in the grid.
  const char* textos[] = {"Fecha Concurso", "Código Club", "Nombre Club", "Fecha Concurso", "Código Socio", "Nombre Socio"};
  for (int i = 0; i < 6; ++i) {
    etiquetasCampos_[i] = new QLabel(QString::fromUtf8(textos[i]), this);
    etiquetasCampos_[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
  }
  // Both date boxes get the same mask, focus highlight and this window's event filter, which sets
  // the hint and checks the date when the box is left.
  auto fecha = [this](const char* nombre) {
    auto* c = ui::cajaFechaConMascara(this, QString::fromUtf8(nombre));
    resaltarFoco(c);
    c->installEventFilter(this);
    return c;
  };
  cajaFechaDesde_ = fecha("MaskEdBox1");
  cajaFechaHasta_ = fecha("MaskEdBox2");
  cajaClub_ = new QLineEdit(this);
  cajaClub_->setObjectName(QStringLiteral("Text1"));
  // Five characters: procesarClub pads a shorter code to this width.
  cajaClub_->setMaxLength(5);
  resaltarFoco(cajaClub_);
  cajaClub_->installEventFilter(this);
  etiquetaNombreClub_ = ui::etiquetaNombre(this, QStringLiteral("Label2"));
  cajaSocio_ = new QLineEdit(this);
  cajaSocio_->setObjectName(QStringLiteral("txtSocio"));
  // The code as stored: no zeros are added.
  cajaSocio_->setMaxLength(5);
  resaltarFoco(cajaSocio_);
  cajaSocio_->installEventFilter(this);
  etiquetaNombreSocio_ = ui::etiquetaNombre(this, QStringLiteral("lblSocio"));
  // The zone filter of the club confirmed last; never shown.
  filtroZona_ = new QLabel(this);
  filtroZona_->setObjectName(QStringLiteral("Label4"));
  filtroZona_->hide();

  auto* campos = new QGridLayout;
  campos->addWidget(etiquetasCampos_[0], 0, 0);
  campos->addWidget(etiquetasCampos_[3], 0, 1);
  campos->addWidget(cajaFechaDesde_, 1, 0);
  campos->addWidget(cajaFechaHasta_, 1, 1);
  campos->addWidget(etiquetasCampos_[1], 2, 0);
  campos->addWidget(etiquetasCampos_[2], 2, 1);
  campos->addWidget(cajaClub_, 3, 0);
  campos->addWidget(etiquetaNombreClub_, 3, 1);
  campos->addWidget(etiquetasCampos_[4], 4, 0);
  campos->addWidget(etiquetasCampos_[5], 4, 1);
  campos->addWidget(cajaSocio_, 5, 0);
  campos->addWidget(etiquetaNombreSocio_, 5, 1);

  casillaDisquetera_ = new QCheckBox(QStringLiteral("Importar desde la Disquetera"), this);
  casillaDisquetera_->setObjectName(QStringLiteral("chkDisquetera"));

  auto* marco = new QGroupBox(QStringLiteral(" Traspasos "), this);
  marco->setObjectName(QStringLiteral("SSFrame1"));
  auto* capaMarco = new QVBoxLayout(marco);
  // The order fixes the indices used everywhere: 3 is the catalogue box, 4 the one disabled at the
  // federation, and solicitud maps each index to a request field.
  const char* nombres[] = {" Socios",
                           " Palomas",
                           " P. a Concurso",
                           " Concursos Federativos",
                           "Palomas BD Federativa",
                           " Palomas de Base de Datos Federativa",
                           " Socios con Licencia Nacional"};
  for (int i = 0; i < 7; ++i) {
    casillas_[i] = new QCheckBox(QString::fromUtf8(nombres[i]), marco);
    casillas_[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
  }
  // The group makes the three ages exclusive; its ids 0 to 2 match the edades_ indices.
  auto* grupoEdades = new QButtonGroup(this);
  auto* filaEdades = new QHBoxLayout;
  const char* edades[] = {"Pichones", "Adultas", "Todas"};
  for (int i = 0; i < 3; ++i) {
    edades_[i] = new QRadioButton(QString::fromUtf8(edades[i]), marco);
    edades_[i]->setObjectName(QStringLiteral("SSOption1(%1)").arg(i));
    grupoEdades->addButton(edades_[i], i);
    filaEdades->addWidget(edades_[i]);
  }
  filaEdades->addStretch();
  // The age row sits between " Palomas" and " P. a Concurso", the boxes it qualifies.
  capaMarco->addWidget(casillas_[0]);
  capaMarco->addWidget(casillas_[1]);
  capaMarco->addLayout(filaEdades);
  for (int i = 2; i < 7; ++i) capaMarco->addWidget(casillas_[i]);

  etiquetaPista_ = ui::barraPistas(this, QStringLiteral("Label3"));

  botonTraspasar_ = new QPushButton(QStringLiteral("&Traspasar"), this);
  botonSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
  botonInforme_ = new QPushButton(QStringLiteral("&Informe"), this);
  QPushButton* botones[] = {botonTraspasar_, botonSalir_, botonInforme_};
  for (int i = 0; i < 3; ++i) {
    botones[i]->setObjectName(QStringLiteral("SSCommand1(%1)").arg(i));
    // No auto-default, so Enter in a box never presses "&Traspasar"; Enter on each button is bound
    // explicitly in teclas.
    botones[i]->setAutoDefault(false);
  }
  // "&Salir" last: on a club it takes the place of the hidden "&Informe".
  auto* filaBotones = new QHBoxLayout;
  filaBotones->addWidget(botonTraspasar_);
  filaBotones->addWidget(botonInforme_);
  filaBotones->addWidget(botonSalir_);

  auto* capa = new QVBoxLayout(this);
  capa->addLayout(campos);
  capa->addWidget(casillaDisquetera_);
  capa->addWidget(marco);
  capa->addWidget(etiquetaPista_);
  capa->addLayout(filaBotones);
  // Fixed size: the window shrinks or grows to its contents when configurarModo hides or shows
  // widgets.
  capa->setSizeConstraint(QLayout::SetFixedSize);

  QWidget* orden[] = {cajaFechaDesde_, cajaFechaHasta_, cajaClub_,     cajaSocio_,    casillaDisquetera_,
                      casillas_[0],    casillas_[1],    edades_[0],    edades_[1],    edades_[2],
                      casillas_[2],    casillas_[3],    casillas_[4],  casillas_[5],  casillas_[6],
                      botonTraspasar_, botonInforme_,   botonSalir_};
  // Chains each widget to the next, 18 widgets giving 17 links; hidden widgets take no focus, so a
  // club's chain skips them.
  for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);
}

void ImporSPCZip::teclas() {
  // F9 anywhere in the window.
  auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  connect(f9, &QShortcut::activated, this, [this] { ui::protegido(this, [this] { buscarConcurso(); }); });
  alPulsar(cajaFechaDesde_, Qt::Key_Return, [this] { cajaFechaHasta_->setFocus(); });
  alPulsar(cajaFechaHasta_, Qt::Key_Return, [this] {
    // At a club the club box is hidden, so Enter in the last date leaves the focus where it is.
    if (cajaClub_->isVisible()) cajaClub_->setFocus();
  });
  alPulsar(cajaFechaHasta_, Qt::Key_Escape, [this] { cajaFechaDesde_->setFocus(); });
  alPulsar(cajaClub_, Qt::Key_Return, [this] { procesarClub(); });
  alPulsar(cajaClub_, Qt::Key_Escape, [this] { cajaFechaHasta_->setFocus(); });
  alPulsar(cajaClub_, Qt::Key_F4, [this] { buscarClub(); });
  // Left by Tab or the mouse, a code typed is padded and looked up as Enter
  // does, without the message: its name shows, or none.
  alDejarTecleada(cajaClub_, [this] { procesarClub(false); });
  alPulsar(cajaSocio_, Qt::Key_Return, [this] { procesarSocio(); });
  alPulsar(cajaSocio_, Qt::Key_Escape, [this] { cajaClub_->setFocus(); });
  alPulsar(cajaSocio_, Qt::Key_F5, [this] { buscarSocio(); });
  // Another club: the member of the last one no longer holds.
  connect(cajaClub_, &QLineEdit::textChanged, this, [this] {
    // textChanged also fires on setText from padding or buscarSocio, which is why buscarSocio sets
    // the club before the member.
    cajaSocio_->clear();
    etiquetaNombreSocio_->clear();
  });
  ui::alPulsarBoton(botonTraspasar_, [this] { traspasar(); });
  ui::alPulsarBoton(botonInforme_, [this] { informe(); });
  // Escape does not close the window: reject() does nothing, so "&Salir" must call done itself.
  ui::alPulsarBoton(botonSalir_, [this] { done(QDialog::Rejected); });
  // Enter on a button presses it, as Space does.
  alPulsar(botonTraspasar_, Qt::Key_Return, [this] { traspasar(); });
  alPulsar(botonInforme_, Qt::Key_Return, [this] { informe(); });
  alPulsar(botonSalir_, Qt::Key_Return, [this] { done(QDialog::Rejected); });
}

void ImporSPCZip::configurarModo() {
  // Starts with every box unticked; the mode then ticks what it needs.
  for (QCheckBox* c : casillas_) c->setChecked(false);
  federacion_ = esClubFederacion(sesion_.parametros.gClubPorDefecto);
  QWidget* deLaFederacion[] = {cajaClub_,           etiquetasCampos_[1], etiquetasCampos_[2], etiquetaNombreClub_,
                               cajaSocio_,          etiquetasCampos_[4], etiquetasCampos_[5], etiquetaNombreSocio_,
                               casillas_[0],        casillas_[1],        casillas_[2],        casillas_[4],
                               edades_[0],          edades_[1],          edades_[2],          botonInforme_};
  // Club, member, the club-side steps, the ages and "&Informe" show only at the federation.
  for (QWidget* w : deLaFederacion) w->setVisible(federacion_);
  // The catalogue, federative pigeons and national licences show only at a club.
  for (int i : {3, 5, 6}) casillas_[i]->setVisible(!federacion_);
  // "Palomas BD Federativa" brings nothing into the federation's own
  // database: shown, but not offered, and its hint says why.
  casillas_[4]->setEnabled(!federacion_);
  casillas_[4]->setToolTip(federacion_ ? kPistaPalomasBDFederativa : QString());
  // Pichones is the default age in both modes.
  edades_[0]->setChecked(true);
  if (federacion_) {
    cajaClub_->clear();
  } else {
    casillas_[3]->setChecked(true);
    // Hidden at a club, the box still feeds solicitud's club code until a run replaces it with the
    // package's club.
    cajaClub_->setText(kClubFederacion);
  }
}

void ImporSPCZip::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Widened for the title before centring, so the centring uses the final size.
  ui::AnchoParaTitulo(this);
  ui::CentrarFormulario(this);
  cajaFechaDesde_->setFocus();
}

void ImporSPCZip::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // Only activation changes matter here.
  if (e->type() != QEvent::ActivationChange) return;
  if (!isActiveWindow()) {
    // Covered by a message box: its closing is no activation of the window.
    QTimer::singleShot(0, this, [this] {
      if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) tapadaPorMensaje_ = true;
    });
    return;
  }
  // The activation after a message box is its closing: the flag is consumed and no confirmation
  // runs.
  if (tapadaPorMensaje_) {
    tapadaPorMensaje_ = false;
    return;
  }
  // No confirmation while a run or another confirmation holds the window.
  if (ocupado_) return;
  // Deferred so the activation finishes first; activada checks the state again when it runs.
  QTimer::singleShot(0, this, [this] { ui::protegido(this, [this] { activada(); }); });
}

// Each time the window becomes active at the federation with a club code:
// the club box's Enter, then the first date. A club installation's box
// holds no code of its own to confirm.
void ImporSPCZip::activada() {
  if (ocupado_ || !isActiveWindow() || !federacion_ || cajaClub_->text().isEmpty()) return;
  // ocupado_ is held around procesarClub because its message box deactivates and reactivates the
  // window; the flag stops that from confirming again and stops date checks on focus loss.
  ocupado_ = true;
  procesarClub();
  ocupado_ = false;
  cajaFechaDesde_->setFocus();
}

bool ImporSPCZip::eventFilter(QObject* o, QEvent* e) {
  // Each box sets its own hint on entry; the hint stays until another box replaces it, or the
  // member box is left.
  if (e->type() == QEvent::FocusIn) {
    if (o == cajaFechaDesde_) etiquetaPista_->setText(kPistaDesde);
    if (o == cajaFechaHasta_) etiquetaPista_->setText(kPistaHasta);
    if (o == cajaClub_) etiquetaPista_->setText(kPistaClub);
    if (o == cajaSocio_) etiquetaPista_->setText(kPistaSocio);
    // The last date, the club and the member are entered selected, once the
    // box has placed its caret; a box left again in the meantime is not
    // taken back.
    if (o == cajaFechaHasta_ || o == cajaClub_ || o == cajaSocio_) {
      auto* caja = static_cast<QLineEdit*>(o);
      // The timer is tied to the box, so the call is dropped if the box is gone first.
      QTimer::singleShot(0, caja, [caja] {
        if (caja->hasFocus()) ui::SeleccionarTexto(caja);
      });
    }
  }
  if (e->type() == QEvent::FocusOut && o == cajaSocio_) etiquetaPista_->clear();
  // Date boxes are checked on leaving only while no run or confirmation holds the window.
  if (e->type() == QEvent::FocusOut && (o == cajaFechaDesde_ || o == cajaFechaHasta_) && !ocupado_) {
    const auto razon = static_cast<QFocusEvent*>(e)->reason();
    auto* caja = static_cast<QLineEdit*>(o);
    // Focus lost by switching windows or opening a popup is not leaving the box, so no check is
    // made.
    if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
      QTimer::singleShot(0, this, [this, caja] {
        // "&Traspasar" checks the dates itself.
        if (QApplication::focusWidget() == botonTraspasar_) return;
        // Checked only when the focus really went elsewhere; coming back to the same box in the
        // meantime skips the check.
        if (QApplication::focusWidget() != caja) salirDeFecha(caja);
      });
  }
  return QDialog::eventFilter(o, e);
}

// Leaving a date box: an incomplete or impossible date is refused.
void ImporSPCZip::salirDeFecha(QLineEdit* caja) {
  // A hidden window raises no message, so closing or hiding never triggers the check.
  if (!isVisible()) return;
  const QString texto = caja->displayText();
  // Text that ui::fechaSinTeclear accepts passes unchecked; any other text must give a valid date
  // through fechaDesdeTexto.
  if (!ui::fechaSinTeclear(texto) && !fechaDesdeTexto(texto).isValid()) {
    Mensajes::aviso(kFechaIncorrecta, kTituloMensajes, this);
    // Focus goes back to the box, so leaving it again repeats the check.
    caja->setFocus();
  }
}

void ImporSPCZip::buscarConcurso() {
  // With no races the search never opens; the user is only told.
  if (!hayConcursos(db_)) {
    Mensajes::informacion(kSinConcursos, kTituloMensajes, this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  if (r.elegida && !r.codigo.trimmed().isEmpty()) {
    // ClaveConcurso::de may give no key, and then nothing is filled.
    if (const auto clave = ClaveConcurso::de(r.fecha, r.codigo)) {
      // The chosen race also becomes the session's current race.
      sesion_.concurso = clave;
      cajaFechaDesde_->setText(clave->fechaTexto());
      // As Enter in the first date.
      cajaFechaHasta_->setFocus();
    }
  }
  cajaFechaDesde_->setFocus();
}

void ImporSPCZip::buscarSocio() {
  if (!haySocios(db_)) {
    Mensajes::informacion(kSinSocios, kTituloMensajes, this);
    return;
  }
  const auto elegido = buscarClubSocioPaloma(this, db_);
  // A cancelled search, or a choice lacking a club or member code, changes nothing.
  if (!elegido || elegido->gCodigoClub.isEmpty() || elegido->gCodigoSocio.isEmpty()) return;
  const Hallazgo<ClubHallado> club = ValidarClub(db_, elegido->gCodigoClub);
  const Hallazgo<SocioHallado> socio = ValidarSocio(db_, {elegido->gCodigoClub, elegido->gCodigoSocio});
  // Both must still validate; if either fails, the boxes keep what they held.
  if (!club.valido || !socio.valido) return;
  // The club first: its change empties the member boxes.
  cajaClub_->setText(club.registro.gCodigoClub);
  etiquetaNombreClub_->setText(club.registro.gNombreClub);
  cajaSocio_->setText(socio.registro.gCodigoSocio);
  // Name and surnames are joined by one space, as procesarSocio shows them.
  etiquetaNombreSocio_->setText(socio.registro.gNombreSocio + QLatin1Char(' ') + socio.registro.gApellidosSocio);
}

void ImporSPCZip::procesarSocio() {
  // An empty box skips the lookup and still moves the focus on to "&Traspasar".
  if (!cajaSocio_->text().trimmed().isEmpty()) {
    const auto socio = ui::ValidarSocio(db_, {cajaClub_->text(), cajaSocio_->text()}, this);
    // Not found: the focus stays in the member box for correction.
    if (!socio) return;
    cajaSocio_->setText(socio->gCodigoSocio);
    etiquetaNombreSocio_->setText(socio->gNombreSocio + QLatin1Char(' ') + socio->gApellidosSocio);
  }
  botonTraspasar_->setFocus();
}

void ImporSPCZip::buscarClub() {
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Club"));
  if (!r.elegida || r.codigo.isEmpty()) return;
  cajaClub_->setText(r.codigo);
  // Confirmed as Enter would be, message included.
  procesarClub();
}

bool ImporSPCZip::procesarClub(bool conMensaje) {
  const QString codigo = rellenarCodigo(cajaClub_->text().trimmed(), 5);
  // Written back only when padding changed it, so a complete code leaves the member boxes
  // untouched.
  if (codigo != cajaClub_->text()) cajaClub_->setText(codigo);
  // conMensaje chooses between the lookup that can tell the user (ui::ValidarClub) and the silent
  // one.
  const auto club = conMensaje ? ui::ValidarClub(db_, codigo, this) : ValidarClub(db_, codigo).encontrado();
  if (club) {
    etiquetaNombreClub_->setText(club->gNombreClub);
    // The run's zone condition comes from whichever club was confirmed last.
    filtroZona_->setText(condicionZona(club->gZonaClub));
    // Focus jumps to the member box only on an Enter-style confirmation, and only where that box
    // is shown.
    if (conMensaje && cajaSocio_->isVisible()) cajaSocio_->setFocus();
    return true;
  }
  // The zone filter keeps the last club's.
  etiquetaNombreClub_->clear();
  // False also tells traspasar to keep the focus in the club box.
  return false;
}

bool ImporSPCZip::copiarDesdeDisquete() {
  const auto elegida = ui::elegirCarpeta(this, {QStringLiteral("Importar desde la Disquetera"),
                                                QStringLiteral("dlgDisquetera"), kUltimaCarpetaImportar, true});
  // Chooser cancelled: the run ends without a message.
  if (!elegida) return false;
  const QString carpeta = *elegida;
  CopiaDisquete copia;
  if (!ui::protegido(this, [&] {
        copia = importacion::copiarDesdeDisquete(carpeta, sesion_.rutas.gCarpetaTrabajo,
                                                 {sesion_.parametros.gClubPorDefecto, cajaClub_->text()});
      }))
    return true;
  // A failed copy is told and ends the run: what temp may still hold is
  // not the package sought. A folder without the package goes on, and the
  // preparation says there is none.
  if (copia.mensaje) {
    Mensajes::mostrar(*copia.mensaje, this);
    return false;
  }
  return true;
}

SolicitudImportacion ImporSPCZip::solicitud() const {
  SolicitudImportacion s;
  s.carpetaTrabajo = sesion_.rutas.gCarpetaTrabajo;
  s.clubInstalacion = sesion_.parametros.gClubPorDefecto;
  s.codigoClub = cajaClub_->text();
  // The member is trimmed; the club is sent as the box holds it, already padded when procesarClub
  // ran.
  s.socio = cajaSocio_->text().trimmed();
  // Pichones unless Adultas or Todas is checked, so a state with no button checked also means
  // Pichones.
  s.edades = edades_[1]->isChecked()   ? EdadesElegidas::Adultas
             : edades_[2]->isChecked() ? EdadesElegidas::Todas
                                       : EdadesElegidas::Pichones;
  // Both dates are parsed from the display text, mask characters included.
  s.desde = fechaDesdeTexto(cajaFechaDesde_->displayText());
  s.hasta = fechaDesdeTexto(cajaFechaHasta_->displayText());
  CasillasImportacion& c = s.casillas;
  // Index to field follows the order of construir's nombres array.
  c.socios = casillas_[0]->isChecked();
  c.palomas = casillas_[1]->isChecked();
  c.palomasConcurso = casillas_[2]->isChecked();
  c.concursosFederativos = casillas_[3]->isChecked();
  c.palomasBDFederativa = casillas_[4]->isChecked();
  c.palomasFederativas = casillas_[5]->isChecked();
  c.licenciasNacionales = casillas_[6]->isChecked();
  s.hoy = Hoy();
  return s;
}

bool ImporSPCZip::traspasar() {
  // Holds ocupado_ for the whole run and clears it on every return or exception, keeping
  // activation and date checks quiet until the run ends.
  struct Ocupada {
    bool& b;
    explicit Ocupada(bool& x) : b(x) { b = true; }
    ~Ocupada() { b = false; }
  } ocupada(ocupado_);
  SolicitudImportacion s = solicitud();
  const std::optional<Mensaje> rechazo = comprobarSolicitud(s);
  // Missing data is told at once, before the club lookup or the disk copy; any other refusal is
  // held until after both.
  if (rechazo && rechazo->texto == kFaltanDatos) {
    Mensajes::mostrar(*rechazo, this);
    cajaFechaDesde_->setFocus();
    return false;
  }
  // At the federation a code typed without Enter is padded and looked up
  // as Enter does: its zone filter is the run's.
  if (federacion_) {
    if (!procesarClub()) {
      cajaClub_->setFocus();
      return false;
    }
    // The run uses the padded code that procesarClub wrote back, not the text read by solicitud.
    s.codigoClub = cajaClub_->text();
  }
  // The copy happens even when the request carries another refusal, which is told only afterwards.
  if (casillaDisquetera_->isChecked() && !copiarDesdeDisquete()) return false;
  if (rechazo) {
    Mensajes::mostrar(*rechazo, this);
    return false;
  }
  PreparacionImportacion prep;
  // Preparation runs under a progress display; if it fails the run stops without reaching the
  // steps.
  if (!ui::ejecutar(this, {QStringLiteral("Preparando el archivo de traspaso...")},
                    [&](ui::Avance&) { prep = prepararImportacion(s); }))
    return false;
  if (prep.mensaje) {
    Mensajes::mostrar(*prep.mensaje, this);
    return false;
  }
  // A club's box now holds its own code, the package's name.
  if (!federacion_) {
    cajaClub_->setText(clubDelPaquete({s.clubInstalacion, s.codigoClub}));
    procesarClub(false);  // its name, for the incident report's title
  }
  // The long-run warning comes before the steps start.
  Mensajes::informacion(kAvisoLargo, kTituloMensajes, this);
  ResultadoImportacion r;
  // The steps are built on this thread and passed to the worker by reference; they outlive the
  // call that uses them.
  const PasosImportacion pasos = pasosImportacion();
  // The worker opens its own connection by database name, because a Qt SQL connection may only be
  // used by the thread that created it.
  if (!ui::ejecutarEnHilo(this, {QStringLiteral("Importando los datos...")}, db_.databaseName(),
                          [&](const QSqlDatabase& propia, ui::Avance&) {
                            r = ejecutarImportacion(propia, s, prep.rutaBase, pasos);
                          }))
    return false;
  // A message is shown whether or not the run was committed.
  if (r.mensaje) Mensajes::mostrar(*r.mensaje, this);
  // The incident report is offered at the federation after every run; at a
  // club, whose window has no button for it, whenever the run logged a row.
  if (r.hecho && (federacion_ || r.lineasAnotadas > 0) &&
      Mensajes::pregunta(preguntaInformeIncidencias(cajaClub_->text()), kTituloMensajes, this))
    informe();
  // Only a committed run counts as success for the caller.
  return r.hecho;
}

void ImporSPCZip::informe() {
  // Uses the club code and name label as they stand; at a club, traspasar sets both from the
  // package.
  informes::mostrarInforme(sesion_, solicitudInformeIncidencias(db_, cajaClub_->text(), etiquetaNombreClub_->text()),
                           this);
}

void abrirImporSPCZip(Sesion& sesion, QWidget* padre) {
  // Modal and on the stack: the window is destroyed as soon as exec returns.
  ImporSPCZip ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::importacion
