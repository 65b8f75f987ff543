/*
 * Exports members, pigeons and contests in two steps: a package is built from the chosen dates,
 * club and tick boxes, and then delivered, with the delivery's questions, folder chooser, mails
 * and waits going back through this window. The installation's default club sets the mode. A
 * federation club gets the club row, the last date and the federative boxes, while a club
 * installation gets the first three boxes and a last date that copies the first. `ocupado_` stops
 * the focus and activation handlers while a club lookup or an export runs. `ultimoPaquete_`
 * carries the package path from `construirPaquete` to `entregar`, and `entregar` runs only after a
 * build that succeeded.
 */
#include "export/ui/ExporSPCzip.h"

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
#include "export/Entrega.h"
#include "export/ui/CmdActDatos.h"
#include "export/ui/EnvioCorreo.h"
#include "reports/ui/Imformprn.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro::exportacion {

namespace {

const QString kPistaFecha =
    QStringLiteral("Fecha del concurso en el que se van a incluir las palomas (F9 : Búsqueda rápida)");
const QString kPistaClub = QStringLiteral("Código del club a traspasar las palomas (F4 : Búsqueda Rápida)");
const QString kSinConcursos = QStringLiteral("No existe ningún concurso.");
// The general settings' key of the last folder the package was copied to.
const QString kUltimaCarpeta = QStringLiteral("Exportar/CarpetaTraspaso");

// The delivery's questions, chooser, mail and wait, through this window.
class InterlocutorVentana : public Interlocutor {
 public:
  // Keeps a reference to the session, so it must not outlive it; `entregar` creates it on the
  // stack for a single delivery.
  InterlocutorVentana(QWidget* ventana, Sesion& sesion, const QString& cuenta)
      : ventana_(ventana), sesion_(sesion), cuenta_(cuenta) {}

  bool mostrar(const Mensaje& m) override { return Mensajes::mostrar(m, ventana_); }

  std::optional<QString> elegirCarpeta() override {
    return vindaro::ui::elegirCarpeta(ventana_,
                                      {kTituloCarpetaDestino, QStringLiteral("dlgCarpetaDestino"), kUltimaCarpeta});
  }

  // Every mail goes with an empty body and a delivery receipt requested. It is sent through the
  // hidden control "wwwCorreo" made in `construir`, and each address's failure text is added to
  // the session's `gErrorCorreo`.
  EnvioCorreos enviarCorreos(const QString& direcciones, const QString& asunto, const QString& anexo) override {
    return ui::EnviarCorreosPorDireccion(direcciones, asunto, QString(), anexo, true, ventana_, cuenta_,
                                         sesion_.gErrorCorreo);
  }

  // The window system keeps running during the wait, so the disabled window still repaints.
  void esperar(int segundos) override { ui::Esperar(segundos, sesion_.gErrorCorreo); }

 private:
  QWidget* ventana_;
  Sesion& sesion_;
  QString cuenta_;
};

}  // namespace

// `construir` must run before `teclas`, which binds keys to the widgets it makes. `configurarModo`
// comes last, after the club box has the default club. `destino_` is read once here, so a mail
// setting changed while the window is open is not seen.
ExporSPCzip::ExporSPCzip(Sesion& sesion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("ExporSPCzip"));
  setWindowTitle(QStringLiteral("Exportar Socios, Palomas y Concursos"));
  construir();
  teclas();
  // A destination on floppy disk ("A:...") ticks the disk box.
  destino_ = leerConfiguracionCorreo(db_).email;
  if (esDestinoDisquete(destino_)) casillaDisquetera_->setChecked(true);
  cajaClub_->setText(sesion_.parametros.gClubPorDefecto);
  configurarModo();
}

void ExporSPCzip::construir() {
  auto* fechas = new QGridLayout;
  // "Fecha Concurso" appears twice: index 0 labels the first date and index 3 the last, as the
  // grid below places them.
  const char* textos[] = {"Fecha Concurso", "Código Club", "Nombre Club", "Fecha Concurso"};
  for (int i = 0; i < 4; ++i) {
    etiquetasCampos_[i] = new QLabel(QString::fromUtf8(textos[i]), this);
    etiquetasCampos_[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
  }
  // Each date box gets this dialog as its event filter, so `eventFilter` sees its focus entering
  // and leaving.
  auto fecha = [this](const char* nombre) {
    auto* c = vindaro::ui::cajaFechaConMascara(this, QString::fromUtf8(nombre));
    resaltarFoco(c);
    c->installEventFilter(this);
    return c;
  };
  cajaFechaDesde_ = fecha("MaskEdBox1");
  cajaFechaHasta_ = fecha("MaskEdBox2");
  cajaClub_ = new QLineEdit(this);
  cajaClub_->setObjectName(QStringLiteral("Text1"));
  // Five digits, the same width `procesarClub` pads the code to.
  cajaClub_->setMaxLength(5);
  vindaro::ui::soloCifras(cajaClub_);
  resaltarFoco(cajaClub_);
  cajaClub_->installEventFilter(this);
  etiquetaNombreClub_ = vindaro::ui::etiquetaNombre(this, QStringLiteral("Label2"));
  fechas->addWidget(etiquetasCampos_[0], 0, 0);
  fechas->addWidget(etiquetasCampos_[3], 0, 1);
  fechas->addWidget(cajaFechaDesde_, 1, 0);
  fechas->addWidget(cajaFechaHasta_, 1, 1);
  fechas->addWidget(etiquetasCampos_[1], 2, 0);
  fechas->addWidget(etiquetasCampos_[2], 2, 1);
  fechas->addWidget(cajaClub_, 3, 0);
  fechas->addWidget(etiquetaNombreClub_, 3, 1);

  casillaDisquetera_ = new QCheckBox(QStringLiteral("Exportar a la Disquetera"), this);
  casillaDisquetera_->setObjectName(QStringLiteral("chkDisquetera"));

  auto* marco = new QGroupBox(QStringLiteral(" Traspasos "), this);
  marco->setObjectName(QStringLiteral("SSFrame1"));
  auto* capaMarco = new QVBoxLayout(marco);
  // Index order matches the fields in `casillas()`. `configurarModo` shows 0–2 only on club
  // installations and 3–5 only on federation ones, and it never hides or unticks box 6.
  const char* nombres[] = {" Socios", " Palomas", " P. a Concurso", " Concursos Federativos", " Palomas DB Federativa",
                           " Socios con Licencia Nacional", " P. Enceste"};
  for (int i = 0; i < 7; ++i) {
    casillas_[i] = new QCheckBox(QString::fromUtf8(nombres[i]), marco);
    casillas_[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
    capaMarco->addWidget(casillas_[i]);
  }

  etiquetaPista_ = vindaro::ui::barraPistas(this, QStringLiteral("Label3"));

  botonExportar_ = new QPushButton(QStringLiteral("&Exportar"), this);
  botonSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
  botonInformes_ = new QPushButton(QStringLiteral("&Informes"), this);
  QPushButton* botones[] = {botonExportar_, botonSalir_, botonInformes_};
  auto* filaBotones = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    botones[i]->setObjectName(QStringLiteral("SSCommand1(%1)").arg(i));
    botones[i]->setAutoDefault(false);
    filaBotones->addWidget(botones[i]);
  }
  // `EnviarCorreosPorDireccion` finds this control by its object name. Under another name no
  // address is tried and every one is reported as not served.
  correo_ = new ui::cmdActDatos(this);
  correo_->setObjectName(QStringLiteral("wwwCorreo"));
  correo_->hide();

  auto* capa = new QVBoxLayout(this);
  capa->addLayout(fechas);
  capa->addWidget(casillaDisquetera_);
  capa->addWidget(marco);
  capa->addWidget(etiquetaPista_);
  capa->addLayout(filaBotones);
  // The dialog takes the layout's size, so it shrinks by whichever rows the mode hides.
  capa->setSizeConstraint(QLayout::SetFixedSize);

  QWidget* orden[] = {cajaFechaDesde_, cajaFechaHasta_, cajaClub_,   casillas_[0],   casillas_[1],
                      casillas_[2],    casillas_[3],    casillas_[4], casillas_[5],   casillas_[6],
                      casillaDisquetera_, botonExportar_, botonSalir_, botonInformes_};
  for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);
}

void ExporSPCzip::teclas() {
  // F9 anywhere in the window.
  auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  // Search for a contest from any widget of the window.
  connect(f9, &QShortcut::activated, this, [this] { vindaro::ui::protegido(this, [this] { buscarConcurso(); }); });
  // On a federation installation Enter goes on to the last date, which is enabled only there.
  // Otherwise the first date is checked and copied to the last.
  alPulsar(cajaFechaDesde_, Qt::Key_Return, [this] {
    if (federacion_) cajaFechaHasta_->setFocus();
    else salirDeFecha();
  });
  alPulsar(cajaFechaHasta_, Qt::Key_Return, [this] {
    if (cajaClub_->isVisible()) cajaClub_->setFocus();
  });
  alPulsar(cajaFechaHasta_, Qt::Key_Escape, [this] { cajaFechaDesde_->setFocus(); });
  alPulsar(cajaClub_, Qt::Key_Return, [this] { procesarClub(); });
  alPulsar(cajaClub_, Qt::Key_Escape, [this] { cajaFechaDesde_->setFocus(); });
  alPulsar(cajaClub_, Qt::Key_F4, [this] { buscarClub(); });
  // Left by Tab or the mouse, a code typed is padded and looked up as Enter
  // does, without the message: its name shows, or none.
  alDejarTecleada(cajaClub_, [this] { procesarClub(false); });
  vindaro::ui::alPulsarBoton(botonExportar_, [this] { exportarDatos(); });
  vindaro::ui::alPulsarBoton(botonSalir_, [this] { done(QDialog::Rejected); });
  vindaro::ui::alPulsarBoton(botonInformes_, [this] { informe(); });
  alPulsar(botonInformes_, Qt::Key_Return, [this] { informe(); });
  // Enter on a button presses it, as Space does.
  alPulsar(botonExportar_, Qt::Key_Return, [this] { exportarDatos(); });
  alPulsar(botonSalir_, Qt::Key_Return, [this] { done(QDialog::Rejected); });
}

// For example, with a federation default club the first six boxes are unticked, boxes 0–2 and
// "&Informes" are hidden, boxes 3–5, the club row and the last date are shown, and "Concursos
// Federativos" is ticked again.
void ExporSPCzip::configurarModo() {
  for (int i = 0; i < 6; ++i) casillas_[i]->setChecked(false);
  federacion_ = esClubFederacion(sesion_.parametros.gClubPorDefecto);
  botonInformes_->setVisible(!federacion_);
  cajaFechaHasta_->setEnabled(federacion_);
  for (QWidget* w : {static_cast<QWidget*>(cajaClub_), static_cast<QWidget*>(etiquetasCampos_[1]),
                     static_cast<QWidget*>(etiquetasCampos_[2]), static_cast<QWidget*>(etiquetaNombreClub_),
                     static_cast<QWidget*>(casillas_[3]), static_cast<QWidget*>(casillas_[4]),
                     static_cast<QWidget*>(casillas_[5])})
    w->setVisible(federacion_);
  for (int i = 0; i < 3; ++i) casillas_[i]->setVisible(!federacion_);
  if (federacion_) casillas_[3]->setChecked(true);
}

void ExporSPCzip::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  vindaro::ui::AnchoParaTitulo(this);
  vindaro::ui::CentrarFormulario(this);
}

void ExporSPCzip::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  // On losing activation, whether a message box took over is checked only after this event
  // returns. If one did, its closing later reactivates the window, and that reactivation is then
  // ignored, so the club is not processed again.
  if (!isActiveWindow()) {
    // Covered by a message box: its closing is no activation of the window.
    QTimer::singleShot(0, this, [this] {
      if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) tapadaPorMensaje_ = true;
    });
    return;
  }
  if (tapadaPorMensaje_) {
    tapadaPorMensaje_ = false;
    return;
  }
  if (ocupado_) return;
  // Deferred, so `activada` runs after the activation change has finished.
  QTimer::singleShot(0, this, [this] { vindaro::ui::protegido(this, [this] { activada(); }); });
}

// Each time the window becomes active: the club box's Enter, then the
// first date.
void ExporSPCzip::activada() {
  // Checked again because it runs later than the event. `ocupado_` covers `procesarClub`, whose
  // message box would otherwise set off another activation inside this one.
  if (ocupado_ || !isActiveWindow()) return;
  ocupado_ = true;
  procesarClub();
  ocupado_ = false;
  if (cajaFechaDesde_->isEnabled()) cajaFechaDesde_->setFocus();
}

bool ExporSPCzip::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (o == cajaFechaDesde_) etiquetaPista_->setText(kPistaFecha);
    if (o == cajaClub_) {
      etiquetaPista_->setText(kPistaClub);
      // Entered selected, as the import's, once the box has placed its
      // caret: a code typed over the installation's replaces it.
      QTimer::singleShot(0, cajaClub_, [this] {
        if (cajaClub_->hasFocus()) vindaro::ui::SeleccionarTexto(cajaClub_);
      });
    }
  }
  // Focus taken by another window or by a popup is not leaving the date. A search list or a
  // message box therefore does not trigger the check.
  if (e->type() == QEvent::FocusOut && o == cajaFechaDesde_ && !ocupado_) {
    const auto razon = static_cast<QFocusEvent*>(e)->reason();
    if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
      QTimer::singleShot(0, this, [this] {
        // "&Exportar" checks the dates itself: only the copy to the last date.
        if (QApplication::focusWidget() == botonExportar_) {
          if (!federacion_) cajaFechaHasta_->setText(cajaFechaDesde_->text());
          return;
        }
        if (QApplication::focusWidget() != cajaFechaDesde_) salirDeFecha();
      });
  }
  return QDialog::eventFilter(o, e);
}

// Leaving the first date: an incomplete or impossible date is refused; on a
// club installation the last date follows the first.
void ExporSPCzip::salirDeFecha() {
  if (!isVisible()) return;
  const QString texto = cajaFechaDesde_->displayText();
  // A date left untouched is accepted. A typed one must parse to a valid date, and after the
  // warning the copy to the last date still happens.
  if (!vindaro::ui::fechaSinTeclear(texto) && !fechaDesdeTexto(texto).isValid()) {
    Mensajes::aviso(kFechaIncorrecta, kTituloMensajes, this);
    cajaFechaDesde_->setFocus();
  }
  if (!federacion_) cajaFechaHasta_->setText(cajaFechaDesde_->text());
}

void ExporSPCzip::buscarConcurso() {
  // Without contests no search is opened. A choice counts only with a non-blank code and a key
  // that `ClaveConcurso::de` accepts, and that key is also stored in the session.
  if (!hayConcursos(db_)) {
    Mensajes::informacion(kSinConcursos, kTituloMensajes, this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  if (r.elegida && !r.codigo.trimmed().isEmpty()) {
    if (const auto clave = ClaveConcurso::de(r.fecha, r.codigo)) {
      sesion_.concurso = clave;
      cajaFechaDesde_->setText(clave->fechaTexto());
      if (federacion_) cajaFechaHasta_->setFocus();
      else salirDeFecha();
    }
  }
  cajaFechaDesde_->setFocus();
}

void ExporSPCzip::buscarClub() {
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Club"));
  if (!r.elegida || r.codigo.isEmpty()) return;
  cajaClub_->setText(r.codigo);
  procesarClub();
}

// The code is padded to 5 characters and written back into the box before it is looked up. With
// `conMensaje` the lookup is told this window, and a club that is found sends the focus to
// "&Exportar". Returns whether the club was found.
bool ExporSPCzip::procesarClub(bool conMensaje) {
  const QString codigo = rellenarCodigo(cajaClub_->text(), 5);
  cajaClub_->setText(codigo);
  const auto club =
      conMensaje ? vindaro::ui::ValidarClub(db_, codigo, this) : vindaro::ValidarClub(db_, codigo).encontrado();
  if (club) {
    etiquetaNombreClub_->setText(club->gNombreClub);
    if (conMensaje) botonExportar_->setFocus();
    return true;
  }
  etiquetaNombreClub_->clear();
  return false;
}

// Reads the seven boxes by index, hidden ones included, with their ticks as they stand.
Casillas ExporSPCzip::casillas() const {
  Casillas c;
  c.socios = casillas_[0]->isChecked();
  c.palomas = casillas_[1]->isChecked();
  c.palomasConcurso = casillas_[2]->isChecked();
  c.concursosFederativos = casillas_[3]->isChecked();
  c.palomasFederativas = casillas_[4]->isChecked();
  c.licenciasNacionales = casillas_[5]->isChecked();
  c.palomasEnceste = casillas_[6]->isChecked();
  return c;
}

// `enfocar_` is reset at every run, so a widget chosen by an earlier run never receives the focus.
// Delivery happens only after a package was built.
bool ExporSPCzip::exportarDatos() {
  // Disabled until the delivery is over, waits included: a second run
  // would delete the archive being sent. The focus goes back where it was,
  // or where the run sends it.
  vindaro::ui::VentanaOcupada ocupada(this);
  enfocar_ = nullptr;
  const bool hecho = construirPaquete();
  if (hecho) entregar();
  ocupada.enfocar(enfocar_);
  return hecho;
}

bool ExporSPCzip::construirPaquete() {
  // Copied first so that the request carries both dates on a club installation too.
  if (!federacion_) cajaFechaHasta_->setText(cajaFechaDesde_->text());
  SolicitudExportacion s{sesion_.rutas.gCarpetaTrabajo,
                         sesion_.parametros.gClubPorDefecto,
                         cajaClub_->text(),
                         fechaDesdeTexto(cajaFechaDesde_->displayText()),
                         fechaDesdeTexto(cajaFechaHasta_->displayText()),
                         casillas()};
  if (const auto m = comprobarSolicitud(s)) {
    Mensajes::mostrar(*m, this);
    // Only the missing-data message sends the focus back to the first date.
    if (m->texto == kFaltanDatos) enfocar_ = cajaFechaDesde_;
    return false;
  }
  // A code typed without Enter is padded and looked up as Enter does.
  ocupado_ = true;
  const bool clubHallado = procesarClub();
  ocupado_ = false;
  if (!clubHallado) {
    if (cajaClub_->isVisible()) enfocar_ = cajaClub_;
    return false;
  }
  // The request was built with the code as typed. It is replaced here by the padded code that was
  // found.
  s.codigoClub = cajaClub_->text();

  CopiaPreparada copia;
  // If preparing the copy does not complete, the export stops here without any further message
  // from this method.
  if (!vindaro::ui::protegido(this, [&] { copia = prepararCopia(s.carpetaTrabajo, s.codigoClub); })) return false;
  if (copia.mensaje) {
    Mensajes::mostrar(*copia.mensaje, this);
    if (cajaClub_->isVisible()) enfocar_ = cajaClub_;
    return false;
  }
  Mensajes::informacion(kAvisoLargo, kTituloMensajes, this);
  ResultadoExportacion r;
  ocupado_ = true;
  const bool corrido = vindaro::ui::ejecutar(this, {QStringLiteral("Exportando los datos...")},
                                    [&](vindaro::ui::Avance& avance) { r = exportacion::exportarDatos(db_, s, avance); });
  ocupado_ = false;
  if (!corrido) return false;
  // A zip failure text replaces the session's transport failure text, which the mail sends later
  // add to.
  if (!r.errorZip.isEmpty()) sesion_.gErrorCorreo = r.errorZip;
  if (r.mensaje) Mensajes::mostrar(*r.mensaje, this);
  // Stored even when the export failed; `entregar` reads it only after a run that succeeded.
  ultimoPaquete_ = r.rutaPaquete;
  return r.hecho;
}

void ExporSPCzip::entregar() {
  SolicitudEntrega s;
  s.paquete = ultimoPaquete_;
  s.codigoClub = cajaClub_->text();
  s.destino = destino_;
  s.disquetera = casillaDisquetera_->isChecked();
  s.casillas = casillas();
  s.fechaTexto = cajaFechaDesde_->text();
  s.clubInstalacion = sesion_.parametros.gClubPorDefecto;
  s.carpetaTrabajo = sesion_.rutas.gCarpetaTrabajo;
  InterlocutorVentana interlocutor(this, sesion_, leerConfiguracionCorreo(db_).cuenta);
  ResultadoEntrega r;
  if (!vindaro::ui::protegido(this, [&] {
        // The mail settings are opened inside the same guarded call as the delivery, so a failure
        // to open them also ends `entregar` before any report is shown.
        const auto ajustes = abrirAjustesCorreo();
        r = entregarPaquete(s, *ajustes, interlocutor);
      }))
    return;
  if (r.verInforme) informe();
}

void ExporSPCzip::informe() {
  vindaro::ui::protegido(this, [this] {
    std::optional<InformeExportacion> informe;
    // Building the report may fail with `ErrorBD`. Its text is shown as a critical box, and no
    // listing appears.
    try {
      informe.emplace(sesion_.rutas.gCarpetaTrabajo);
    } catch (const ErrorBD& e) {
      Mensajes::critico(e.texto(), kTituloMensajes, this);
      return;
    }
    for (const informes::SolicitudInforme& l : informe->listados()) informes::mostrarInforme(sesion_, l, this);
  });
}

void abrirExporSPCzip(Sesion& sesion, QWidget* padre) {
  // Modal: returns only once the window has closed, and the window lives on the stack for that
  // time.
  ExporSPCzip ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::exportacion
