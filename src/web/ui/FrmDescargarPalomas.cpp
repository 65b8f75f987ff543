/*
 * Builds the web pigeon download window, binds its keys and runs each command through ejecutar,
 * which hands the work to ui::ejecutarWeb and then lists every message the work returned, all at
 * once. The download and the flight-roster update read their inputs on the window's thread and
 * pass copies to the work. When the run has no web connection, those two commands return a single
 * critical message instead. The member recoding uses only the main database. The federated update
 * goes through ui::actualizarFederadosDesde and gives the focus back the same way ejecutar does.
 */
#include "web/ui/FrmDescargarPalomas.h"

#include "app/comun/Constantes.h"
#include "app/comun/Hoy.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "web/ui/ComandosWeb.h"
#include "web/ui/TrabajoWeb.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vindaro::web {

FrmDescargarPalomas::FrmDescargarPalomas(Sesion& sesion, AccesoWeb acceso, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      acceso_(std::move(acceso)) {
  setObjectName(QStringLiteral("FrmDescargarPalomas"));
  setWindowTitle(QStringLiteral("Descargar Palomas WEB"));
  // construir must come first, because teclas binds keys to the boxes and buttons it creates and
  // would otherwise act on null pointers.
  construir();
  teclas();
}

void FrmDescargarPalomas::construir() {
  auto caja = [this](const char* nombre) {
    auto* c = new QLineEdit(this);
    c->setObjectName(QString::fromUtf8(nombre));
    // Every box gets the focus highlight from resaltarFoco.
    resaltarFoco(c);
    return c;
  };
  auto boton = [this](const char* nombre, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QString::fromUtf8(nombre));
    // Without autoDefault, Enter in a box presses no button by itself; each Return is bound
    // explicitly in teclas.
    b->setAutoDefault(false);
    return b;
  };
  cajaAnio_ = caja("txtAnio");
  // The year starts at the current year given by Hoy().
  cajaAnio_->setText(QString::number(Hoy().year()));
  cajaSocio_ = caja("txtSocio");
  auto* etiquetaAnio = new QLabel(QStringLiteral("Año"), this);
  etiquetaAnio->setObjectName(QStringLiteral("Label1"));
  etiquetaAnio->setBuddy(cajaAnio_);
  auto* etiquetaSocio = new QLabel(QStringLiteral("Socio"), this);
  etiquetaSocio->setObjectName(QStringLiteral("Label2"));
  etiquetaSocio->setBuddy(cajaSocio_);
  auto* filaCajas = new QHBoxLayout;
  filaCajas->addWidget(etiquetaAnio);
  filaCajas->addWidget(cajaAnio_);
  filaCajas->addWidget(etiquetaSocio);
  filaCajas->addWidget(cajaSocio_);

  opcionPichones_ = new QRadioButton(QStringLiteral("Pichones"), this);
  opcionPichones_->setObjectName(QStringLiteral("Option1(0)"));
  // Pichones starts checked, so a plain download asks for young pigeons.
  opcionPichones_->setChecked(true);
  opcionAdultas_ = new QRadioButton(QStringLiteral("Adultas"), this);
  opcionAdultas_->setObjectName(QStringLiteral("Option1(1)"));
  auto* filaOpciones = new QHBoxLayout;
  filaOpciones->addWidget(opcionPichones_);
  filaOpciones->addWidget(opcionAdultas_);

  botonDescargar_ = boton("Command1(0)", "Descargar");
  botonSalir_ = boton("Command1(1)", "Salir");
  auto* filaBotones = new QHBoxLayout;
  filaBotones->addWidget(botonDescargar_);
  filaBotones->addWidget(botonSalir_);

  lineaProgreso_ = new QLabel(this);
  lineaProgreso_->setObjectName(QStringLiteral("lblproceso"));
  lineaProgreso_->setAlignment(Qt::AlignCenter);
  lineaProgreso_->setMinimumHeight(24);

  botonListasAWeb_ = boton("Command3", "Actualizar Listas de Viaje Según BD Vindaro -> Web");
  botonCodigoSocio_ = boton("Command2", "Actualizar Código Socio");
  botonListasDesdeWeb_ = boton("Command4", "Actualizar Listas de Viaje Según WEB-> VINDARO");
  // Command4 is also left out of the tab order and of the key bindings below.
  botonListasDesdeWeb_->setEnabled(false);  // no action
  botonFederados_ = boton("Command5", "Actualizar Campo Concurso Federativo");
  auto* comandos = new QGridLayout;
  comandos->addWidget(botonListasAWeb_, 0, 0);
  comandos->addWidget(botonCodigoSocio_, 0, 1);
  comandos->addWidget(botonListasDesdeWeb_, 1, 0);
  comandos->addWidget(botonFederados_, 1, 1);

  auto* capa = new QVBoxLayout(this);
  capa->addLayout(filaCajas);
  capa->addLayout(filaOpciones);
  capa->addLayout(filaBotones);
  capa->addWidget(lineaProgreso_);
  capa->addLayout(comandos);
  // SetFixedSize keeps the window at its layout's size hint.
  capa->setSizeConstraint(QLayout::SetFixedSize);

  QWidget* orden[] = {cajaAnio_,         cajaSocio_,       opcionPichones_, opcionAdultas_, botonDescargar_,
                      botonSalir_,       botonListasAWeb_, botonCodigoSocio_, botonFederados_};
  // Starting at 1 chains each widget to the one before it: nine widgets give eight setTabOrder
  // calls.
  for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);
  cajaAnio_->setFocus();
}

void FrmDescargarPalomas::teclas() {
  // Enter moves from year to member, then to Descargar; Esc in the member box goes back to the
  // year.
  alPulsar(cajaAnio_, Qt::Key_Return, [this] { cajaSocio_->setFocus(); });
  alPulsar(cajaSocio_, Qt::Key_Return, [this] { botonDescargar_->setFocus(); });
  alPulsar(cajaSocio_, Qt::Key_Escape, [this] { cajaAnio_->setFocus(); });
  const std::pair<QPushButton*, std::function<void()>> acciones[] = {
      {botonDescargar_, [this] { descargar(); }},
      {botonSalir_, [this] { done(QDialog::Rejected); }},
      {botonCodigoSocio_, [this] { recodificar(); }},
      {botonListasAWeb_, [this] { actualizarListasViaje(); }},
      {botonFederados_, [this] { actualizarFederados(); }},
  };
  for (const auto& [b, accion] : acciones) {
    // Each action is bound once for the click and once, below, for Return.
    vindaro::ui::alPulsarBoton(b, accion);
    // Enter on a button presses it, as Space does.
    alPulsar(b, Qt::Key_Return, [this, accion] { vindaro::ui::protegido(this, accion); });
  }
}

void FrmDescargarPalomas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The window is centred on every show, after Qt's own handling.
  vindaro::ui::CentrarFormulario(this);
}

// Read at each call, so a change to the session's default club is seen by the next command.
QString FrmDescargarPalomas::club() const { return sesion_.parametros.gClubPorDefecto.trimmed(); }

void FrmDescargarPalomas::ejecutar(
    const QString& texto,
    const std::function<std::vector<Mensaje>(const QSqlDatabase&, ConexionWeb*, const ProgresoTexto&)>& trabajo) {
  // Disabling takes the focus away: it goes back where the keys left it.
  const QPointer<QWidget> foco = QApplication::focusWidget();
  // Filled by the work inside the run and read only after ejecutarWeb has returned.
  std::vector<Mensaje> mensajes;
  ui::ejecutarWeb(this, lineaProgreso_, texto, sesion_.gBaseDatos, acceso_, [&](ui::EntornoWeb& e) -> std::optional<Mensaje> {
    mensajes = trabajo(e.local, e.web, e.progreso);
    // Returning nothing leaves ejecutarWeb with no message of its own to show; the messages are
    // listed below instead.
    return std::nullopt;
  });
  // The QPointer is null if the focused widget was destroyed during the run, and then no focus is
  // set.
  if (foco) foco->setFocus();
  Mensajes::lista(mensajes, this);
}

void FrmDescargarPalomas::descargar() {
  lineaProgreso_->show();
  PeticionDescarga p;
  p.club = club();
  p.anio = anioDeCajaDescarga(cajaAnio_->text());
  // Both radio buttons share one parent and are exclusive, so "not Pichones" means Adultas.
  p.adultas = !opcionPichones_->isChecked();
  p.socio = cajaSocio_->text().trimmed();
  // When pideConfirmarRedescarga calls for it, the re-download question is shown; answering No
  // returns before any thread or web connection is made.
  if (pideConfirmarRedescarga(sesion_.gBaseDatos, p) &&
      !Mensajes::mostrar(Mensaje{TipoMensaje::Pregunta, kTituloMensajes, kPreguntaRedescarga}, this))
    return;
  ejecutar(QStringLiteral("Descargando las palomas de la WEB..."),
           [p](const QSqlDatabase& principal, ConexionWeb* web, const ProgresoTexto& progreso) {
             // A null web (no server named in the settings) yields a single critical message and
             // no download.
             if (!web) return std::vector<Mensaje>{{TipoMensaje::Critico, kTituloMensajes, sinServidorWeb(kSinConexionWeb)}};
             return descargarPalomas(principal, *web, p, progreso).mensajes;
           });
}

void FrmDescargarPalomas::recodificar() {
  ejecutar(QStringLiteral("Actualizando los códigos de los socios..."),
           [](const QSqlDatabase& principal, ConexionWeb*, const ProgresoTexto&) { return recodificarSocios(principal); });
}

void FrmDescargarPalomas::actualizarListasViaje() {
  // The club is read on the window's thread before the run and captured by value.
  const QString c = club();
  ejecutar(QStringLiteral("Actualizando las listas de viaje de la WEB..."),
           [c](const QSqlDatabase& principal, ConexionWeb* web, const ProgresoTexto& progreso) {
             if (!web) return std::vector<Mensaje>{{TipoMensaje::Critico, kTituloMensajes, sinServidorWeb(kSinConexionWeb)}};
             return actualizarWebConListasViaje(principal, *web, c, progreso).mensajes;
           });
}

void FrmDescargarPalomas::actualizarFederados() {
  // The focus is saved and restored here as ejecutar does, since this command does not go through
  // it.
  const QPointer<QWidget> foco = QApplication::focusWidget();
  ui::actualizarFederadosDesde(this, sesion_, acceso_);
  if (foco) foco->setFocus();
}

}  // namespace vindaro::web
