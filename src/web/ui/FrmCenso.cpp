/*
 * Builds the census console dialog and dispatches its commands. construir lays out the year and
 * print-date row, the upload block, a main group of exclusive options with the boxes each reads,
 * and two option frames read by printing. aceptar runs the command of the checked main option; the
 * upload has its own button. Each web command reads its boxes and the year when pressed, then goes
 * through correr, which runs the job through ejecutarWeb, puts the focus back and shows all the
 * job's messages. Printing and the upload call their runs directly and report their outcome
 * themselves.
 */
#include "web/ui/FrmCenso.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "web/AnalisisCenso.h"
#include "web/DescargaCenso.h"
#include "web/DescargaPalomas.h"
#include "web/NormalizacionAnillas.h"
#include "web/SubidaCenso.h"
#include "web/TraspasosCenso.h"
#include "web/ui/ImprimirCensos.h"
#include "web/ui/TrabajoWeb.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace vindaro::web {

namespace {

// The captions of the option array; empty indexes are not used.
const char* const kOpciones[16] = {
    "Descargar Censos de la WEB",
    "Analizar Censo",
    "Imprimir Censos",
    "Española",
    "Canaria",
    "Resumen Club",
    "Censo Socio",
    "Ambos Resumen - Censo",
    "Crear Censo en Web",
    "Analizar Censo WEB pichones/aDULTAS",
    "Marcar en WEB Campo BaseDatosFederativa",
    "Descargar Campo ListaViaje según WEB en VindaroCenso",
    "Capturar en VINDARO.MDB los datos de ZERAVORODERO.RER - Pichones - Sin Incidencias",
    "Capturar en VINDARO.MDB los datos de ZERAVORODERO.RER - Adultas - Sin Incidencias",
    "Generar concursos Nacionales para palomas canarias 04/05/2014",
    "Descargar Campo Número Licencia Nacional según WEB en VindaroCenso",
};

// The main group in the order "Aceptar" tests it.
const int kOrdenAceptar[] = {0, 1, 10, 11, 12, 13, 14, 15, 9, 2};

// The questions of the national race rows, with the values they offer.
const QString kPreguntaFechaNacional = QStringLiteral("Fecha del concurso nacional (dd/mm/aaaa)");
// Both proposals are only the default text of their question boxes; generarNacional takes whatever
// is typed instead.
const QString kFechaNacionalPropuesta = QStringLiteral("04/05/2014");
const QString kPreguntaClubNacional = QStringLiteral("Código del club");
const QString kClubNacionalPropuesto = QStringLiteral("38016");

// No server in the settings, said below the command's own text.
Mensaje sinWeb() { return Mensaje{TipoMensaje::Critico, kTituloMensajes, sinServidorWeb(kSinConexionWeb)}; }

}  // namespace

// construir must run before teclas, because teclas connects the buttons that construir creates.
// The hints give a title bar without the usual close controls and a fixed size.
FrmCenso::FrmCenso(Sesion& sesion, AccesoWeb acceso, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      acceso_(std::move(acceso)) {
  setObjectName(QStringLiteral("frmCenso"));
  setWindowTitle(QStringLiteral("Censo"));
  construir();
  teclas();
}

void FrmCenso::construir() {
  // Counts the labels so that they are named Label1, Label2, … in the order they are created.
  int etiquetas = 0;
  auto caja = [this](const char* nombre) {
    auto* c = new QLineEdit(this);
    c->setObjectName(QString::fromUtf8(nombre));
    resaltarFoco(c);
    return c;
  };
  auto etiqueta = [this, &etiquetas](const char* texto, QWidget* caja) {
    auto* l = new QLabel(QString::fromUtf8(texto), this);
    l->setObjectName(QStringLiteral("Label%1").arg(++etiquetas));
    l->setBuddy(caja);
    return l;
  };
  auto boton = [this](const char* nombre, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QString::fromUtf8(nombre));
    // Without this, a dialog's push buttons are auto-default, and Enter in a text box would press
    // one of them; Enter is handled per button in teclas instead.
    b->setAutoDefault(false);
    return b;
  };
  // Stores the option at its index in opciones_. grupo and the focus-policy loop below read all 16
  // slots, so each index must be created here before them.
  auto opcion = [this](int i, QWidget* padre) {
    auto* o = new QRadioButton(QString::fromUtf8(kOpciones[i]), padre);
    o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    opciones_[i] = o;
    return o;
  };
  // Each of the three groups is exclusive on its own.
  auto grupo = [this](std::initializer_list<int> indices) {
    // The group is owned by the dialog and is exclusive by default, so checking one of its options
    // unchecks the others.
    auto* g = new QButtonGroup(this);
    for (int i : indices) g->addButton(opciones_[i]);
  };

  const QDate hoy = Hoy();
  cajaAnio_ = caja("txtAnio");
  cajaAnio_->setMaxLength(4);
  // Digits only: a Space on the box reached by Tab, its text selected,
  // would blank the year.
  vindaro::ui::soloCifras(cajaAnio_);
  // The year defaults to the current one, and the print date to the 31st of December of that year.
  cajaAnio_->setText(QString::number(hoy.year()));
  cajaFechaImpresion_ = vindaro::ui::cajaFechaConMascara(this, QStringLiteral("MaskEdBox1"));
  cajaFechaImpresion_->setText(fechaATexto(QDate(hoy.year(), 12, 31)));
  resaltarFoco(cajaFechaImpresion_);
  // Each box is made as wide as one character more than its longest text, plus a margin of 12
  // pixels.
  cajaAnio_->setMaximumWidth(cajaAnio_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  cajaFechaImpresion_->setMaximumWidth(cajaFechaImpresion_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
  auto* filaAnio = new QHBoxLayout;
  filaAnio->addWidget(etiqueta("Año Censo", cajaAnio_));
  filaAnio->addWidget(cajaAnio_);
  filaAnio->addWidget(etiqueta("Fecha Impresión", cajaFechaImpresion_));
  filaAnio->addWidget(cajaFechaImpresion_);
  filaAnio->addStretch();

  // The upload of a club's census file.
  cajaFichero_ = caja("Text5");
  // The upload path defaults to the census upload file inside the session's working folder.
  cajaFichero_->setText(QDir(sesion_.rutas.gCarpetaTrabajo).filePath(kFicheroCensoSubida));
  cajaClubSubida_ = caja("Text3");
  cajaSocioSubida_ = caja("Text4");
  casillaListaViaje_ = new QCheckBox(QStringLiteral("Lista de Viaje"), this);
  casillaListaViaje_->setObjectName(QStringLiteral("chkListaViaje"));
  botonActualizar_ = boton("Command2", "Actualizar");
  registroSubida_ = new QPlainTextEdit(this);
  registroSubida_->setObjectName(QStringLiteral("Text6"));
  registroSubida_->setReadOnly(true);
  registroSubida_->setMinimumHeight(90);
  auto* subida = new QGridLayout;
  // Option 8 stands in the upload block but joins the main group below, so checking it clears the
  // main command; aceptar then runs nothing.
  subida->addWidget(opcion(8, this), 0, 0, 1, 4);
  subida->addWidget(cajaFichero_, 1, 0, 1, 4);
  subida->addWidget(etiqueta("Código Club", cajaClubSubida_), 2, 0);
  subida->addWidget(cajaClubSubida_, 2, 1);
  subida->addWidget(etiqueta("Código Socio", cajaSocioSubida_), 2, 2);
  subida->addWidget(cajaSocioSubida_, 2, 3);
  subida->addWidget(casillaListaViaje_, 3, 0, 1, 2);
  subida->addWidget(botonActualizar_, 3, 3);
  subida->addWidget(registroSubida_, 4, 0, 1, 4);

  // The main group, each option with the boxes it reads.
  cajaClubDescarga_ = caja("Text2");
  cajaSocioDescarga_ = caja("Text1");
  cajaClubAnalisis_ = caja("txtCodigoClub");
  cajaSocioAnalisis_ = caja("txtCodigoSocio");
  cajaClubNormalizar_ = caja("txtClubCenso");
  cajaClubBandera_ = caja("Text7");
  cajaSocioBandera_ = caja("Text8");
  auto* principal = new QGridLayout;
  int fila = 0;
  auto conCajas = [&](int i, QLineEdit* club, QLineEdit* socio) {
    principal->addWidget(opcion(i, this), fila, 0);
    if (club) {
      principal->addWidget(etiqueta("Código Club", club), fila, 1);
      principal->addWidget(club, fila, 2);
    }
    if (socio) {
      principal->addWidget(etiqueta("Código Socio", socio), fila, 3);
      principal->addWidget(socio, fila, 4);
    }
    ++fila;
  };
  conCajas(0, cajaClubDescarga_, cajaSocioDescarga_);
  // "Analizar Censo" and "Imprimir Censos" read the same two boxes: they
  // stand beside both options.
  principal->addWidget(opcion(1, this), fila, 0);
  principal->addWidget(opcion(2, this), fila + 1, 0);
  principal->addWidget(etiqueta("Código Club", cajaClubAnalisis_), fila, 1, 2, 1);
  principal->addWidget(cajaClubAnalisis_, fila, 2, 2, 1);
  principal->addWidget(etiqueta("Código Socio", cajaSocioAnalisis_), fila, 3, 2, 1);
  principal->addWidget(cajaSocioAnalisis_, fila, 4, 2, 1);
  // Skips both rows that were just used.
  fila += 2;
  conCajas(9, cajaClubNormalizar_, nullptr);
  conCajas(10, cajaClubBandera_, cajaSocioBandera_);
  for (int i : {11, 12, 13, 14, 15}) conCajas(i, nullptr, nullptr);

  auto* federacion = new QGroupBox(QStringLiteral("Federación"), this);
  federacion->setObjectName(QStringLiteral("Frame1"));
  auto* capaFederacion = new QVBoxLayout(federacion);
  for (int i : {3, 4}) capaFederacion->addWidget(opcion(i, federacion));
  auto* listado = new QGroupBox(QStringLiteral("Listado"), this);
  listado->setObjectName(QStringLiteral("Frame2"));
  auto* capaListado = new QVBoxLayout(listado);
  // The listing frame shows Censo Socio first; imprimir reads 5 and 7 and takes 6 when neither of
  // them is checked.
  for (int i : {6, 5, 7}) capaListado->addWidget(opcion(i, listado));
  auto* marcos = new QHBoxLayout;
  marcos->addWidget(federacion);
  marcos->addWidget(listado);
  marcos->addStretch();

  grupo({0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 15});
  grupo({3, 4});
  grupo({5, 6, 7});
  // Defaults: the print command, the Española listing, Censo Socio.
  opciones_[2]->setChecked(true);
  opciones_[3]->setChecked(true);
  opciones_[6]->setChecked(true);
  // Tab reaches each group at its selected option, as the arrow keys then
  // leave it (the toolkit moves the one tab stop of a group with the focus).
  for (int i = 0; i < 16; ++i) {
    const bool marcada = opciones_[i]->isChecked();
    opciones_[i]->setFocusPolicy(marcada ? Qt::StrongFocus : Qt::ClickFocus);
  }

  botonAceptar_ = boton("Command1(0)", "&Aceptar");
  botonSalir_ = boton("Command1(1)", "&Salir");
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(botonAceptar_);
  botones->addWidget(botonSalir_);

  lineaProgreso_ = new QLabel(this);
  // The name matches lineaProceso's letter-case-free search for "lblProceso". The line stays
  // hidden until a command shows it.
  lineaProgreso_->setObjectName(QStringLiteral("lblproceso"));
  lineaProgreso_->setMinimumHeight(24);
  lineaProgreso_->hide();

  auto* capa = new QVBoxLayout(this);
  capa->addLayout(filaAnio);
  capa->addLayout(subida);
  capa->addLayout(principal);
  capa->addLayout(marcos);
  capa->addLayout(botones);
  capa->addWidget(lineaProgreso_);
  // The dialog keeps the size of its layout, so it grows when the progress line is shown.
  capa->setSizeConstraint(QLayout::SetFixedSize);

  // Keys go through the boxes top to bottom, then the buttons.
  QWidget* orden[] = {cajaAnio_,          cajaFechaImpresion_, opciones_[8],       cajaFichero_,      cajaClubSubida_,
                      cajaSocioSubida_,   casillaListaViaje_,  botonActualizar_,   registroSubida_,   opciones_[0],
                      cajaClubDescarga_,  cajaSocioDescarga_,  opciones_[1],       opciones_[2],      cajaClubAnalisis_,
                      cajaSocioAnalisis_, opciones_[9],        cajaClubNormalizar_, opciones_[10],    cajaClubBandera_,
                      cajaSocioBandera_,  opciones_[11],       opciones_[12],      opciones_[13],     opciones_[14],
                      opciones_[15],      opciones_[3],        opciones_[4],       opciones_[6],      opciones_[5],
                      opciones_[7],       botonAceptar_,       botonSalir_};
  // Chains each stop to the next, so Tab follows the order of the array.
  for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);
  // Where the focus stands shows on every stop, options and buttons too.
  for (QWidget* w : orden) resaltarFoco(w);
  cajaAnio_->setFocus();
}

void FrmCenso::teclas() {
  const std::pair<QPushButton*, std::function<void()>> acciones[] = {
      {botonAceptar_, [this] { aceptar(); }},
      {botonSalir_, [this] { done(QDialog::Rejected); }},
      {botonActualizar_, [this] { actualizar(); }},
  };
  for (const auto& [b, accion] : acciones) {
    // Each button runs its action when pressed. Enter calls the same action through
    // vindaro::ui::protegido.
    vindaro::ui::alPulsarBoton(b, accion);
    // Enter on a button presses it, as Space does.
    alPulsar(b, Qt::Key_Return, [this, accion] { vindaro::ui::protegido(this, accion); });
  }
}

void FrmCenso::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centring happens after the base show, once the dialog has its size.
  vindaro::ui::CentrarFormulario(this);
}

// Read each time a command starts, so an edit to the year box counts for the next run.
int FrmCenso::anioCenso() const { return anioDeCajaDescarga(cajaAnio_->text()); }

namespace {

// Runs `trabajo` on the console's web run, keeping the focus where the
// keys left it, and shows its messages together when it has ended.
void correr(QWidget* ventana, QLabel* linea, const QString& texto, const Sesion& sesion, const AccesoWeb& acceso,
            const std::function<std::vector<Mensaje>(ui::EntornoWeb&)>& trabajo) {
  // A QPointer becomes null if the widget is destroyed during the run; it is then skipped.
  const QPointer<QWidget> foco = QApplication::focusWidget();
  std::vector<Mensaje> mensajes;
  // The job's messages are kept in the local vector rather than returned. The job captures locals
  // by reference, so ejecutarWeb must be done with it when it returns.
  ui::ejecutarWeb(ventana, linea, texto, sesion.gBaseDatos, acceso, [&](ui::EntornoWeb& e) -> std::optional<Mensaje> {
    mensajes = trabajo(e);
    return std::nullopt;
  });
  if (foco) foco->setFocus();
  // All the messages of the job are shown together, over the console.
  Mensajes::lista(mensajes, ventana);
}

}  // namespace

void FrmCenso::aceptar() {
  // The main options are exclusive, so at most one is checked; the first one found runs and ends
  // aceptar.
  for (int i : kOrdenAceptar) {
    if (!opciones_[i]->isChecked()) continue;
    switch (i) {
      case 0: return descargarCenso();
      case 1: return analizar();
      case 10: return marcarFederacion();
      case 11: return marcarListaViaje();
      case 12: return capturarPalomas(true);
      case 13: return capturarPalomas(false);
      case 14: return generarNacional();
      case 15: return descargarLicencias();
      case 9: return normalizarAnillas();
      case 2: return imprimir();
      default: return;
    }
  }
  // "Crear Censo en Web" selected: nothing.
}

void FrmCenso::descargarCenso() {
  // The line is shown before the run so it can take the job's progress texts.
  lineaProgreso_->show();
  const QString carpeta = sesion_.rutas.gCarpetaTrabajo;
  const QString club = cajaClubDescarga_->text();
  const QString socio = cajaSocioDescarga_->text();
  correr(this, lineaProgreso_, QStringLiteral("Descargando el censo de la WEB..."), sesion_, acceso_,
         [&](ui::EntornoWeb& e) -> std::vector<Mensaje> {
           // Without a configured server, nothing is downloaded and the critical message is the
           // only one shown.
           if (!e.web) return {sinWeb()};
           return {descargarCensoWeb(e.local, *e.web, carpeta, club, socio, e.progreso).mensaje};
         });
}

void FrmCenso::analizar() {
  const QString carpeta = sesion_.rutas.gCarpetaTrabajo;
  const QString club = cajaClubAnalisis_->text();
  const QString socio = cajaSocioAnalisis_->text();
  const int anio = anioCenso();
  // No progress line is given to this run.
  correr(this, nullptr, QStringLiteral("Analizando el censo..."), sesion_, acceso_,
         [&](ui::EntornoWeb& e) -> std::vector<Mensaje> {
           // Both questions are asked before the server check, so they are put even when no server
           // is configured.
           const bool formatear = e.preguntar(kPreguntaFormatearAnillas);
           const bool comprobar = e.preguntar(kPreguntaComprobarAnillas);
           if (!e.web) return {sinWeb()};
           return {analizarCenso(carpeta, e.local, *e.web, club, socio, anio, formatear, comprobar).mensaje};
         });
}

void FrmCenso::marcarFederacion() {
  lineaProgreso_->show();
  const QString club = cajaClubBandera_->text();
  const QString socio = cajaSocioBandera_->text();
  const int anio = anioCenso();
  correr(this, lineaProgreso_, QStringLiteral("Marcando las palomas de la base de datos federativa..."), sesion_,
         acceso_, [&](ui::EntornoWeb& e) -> std::vector<Mensaje> {
           if (!e.web) return {sinWeb()};
           return {marcarEnBaseFederacion(e.local, *e.web, club, socio, anio, e.progreso)};
         });
}

void FrmCenso::marcarListaViaje() {
  lineaProgreso_->show();
  const QString carpeta = sesion_.rutas.gCarpetaTrabajo;
  correr(this, lineaProgreso_, QStringLiteral("Descargando las listas de viaje de la WEB..."), sesion_, acceso_,
         [&](ui::EntornoWeb& e) -> std::vector<Mensaje> {
           if (!e.web) return {sinWeb()};
           // This run works on the census file and the web only; the local database is not used.
           return {marcarListaViajeCenso(carpeta, *e.web, e.progreso)};
         });
}

void FrmCenso::capturarPalomas(bool pichones) {
  lineaProgreso_->show();
  const QString carpeta = sesion_.rutas.gCarpetaTrabajo;
  const int anio = anioCenso();
  correr(this, lineaProgreso_, QStringLiteral("Capturando las palomas del censo..."), sesion_, acceso_,
         [&](ui::EntornoWeb& e) {
           // No server check: this run uses only the local database and the census file. With
           // incidencias false, pigeons with an incidence row are left out.
           return descargarPalomasCenso(e.local, carpeta, pichones, anio, false, e.progreso);
         });
}

void FrmCenso::generarNacional() {
  // A cancelled question returns no value and stops the command.
  const auto fecha = Mensajes::pedirTexto(kPreguntaFechaNacional, kTituloMensajes, this, false, kFechaNacionalPropuesta);
  if (!fecha) return;
  // Surrounding blanks are removed before parsing; a text that is not a valid date stops the
  // command with kFechaIncorrectaCenso.
  const QDate dia = fechaDesdeTexto(fecha->trimmed());
  if (!dia.isValid()) {
    Mensajes::informacion(kFechaIncorrectaCenso, kTituloMensajes, this);
    return;
  }
  const auto club = Mensajes::pedirTexto(kPreguntaClubNacional, kTituloMensajes, this, false, kClubNacionalPropuesto);
  if (!club) return;
  // The club code is passed as typed, untrimmed.
  const QString codigo = *club;
  correr(this, nullptr, QStringLiteral("Generando los concursos nacionales..."), sesion_, acceso_,
         [&](ui::EntornoWeb& e) { return generarConcursoNacional(e.local, dia, codigo); });
}

void FrmCenso::descargarLicencias() {
  lineaProgreso_->show();
  correr(this, lineaProgreso_, QStringLiteral("Descargando los números de licencia de la WEB..."), sesion_, acceso_,
         [&](ui::EntornoWeb& e) -> std::vector<Mensaje> {
           if (!e.web) return {sinWeb()};
           return {descargarLicenciasCenso(e.local, *e.web, e.progreso)};
         });
}

void FrmCenso::normalizarAnillas() {
  lineaProgreso_->show();
  // Unlike the other boxes, this club code is trimmed before the run.
  const QString club = cajaClubNormalizar_->text().trimmed();
  correr(this, lineaProgreso_, QStringLiteral("Corrigiendo las anillas de la WEB..."), sesion_, acceso_,
         [&](ui::EntornoWeb& e) -> std::vector<Mensaje> {
           if (!e.web) return {sinWeb()};
           // This run already returns a list of messages, which is passed on whole.
           return normalizarAnillasWeb(e.local, *e.web, club, e.progreso);
         });
}

void FrmCenso::imprimir() {
  PeticionImpresionCensos p;
  // Printing reads the analysis boxes, trimmed.
  p.club = cajaClubAnalisis_->text().trimmed();
  p.socio = cajaSocioAnalisis_->text().trimmed();
  p.anio = anioCenso();
  // Española when option 3 is checked, otherwise Canaria.
  p.espanola = opciones_[3]->isChecked();
  // Option 5 gives ResumenClub and option 7 gives Ambos; with neither checked, CensoSocio is used.
  p.listado = opciones_[5]->isChecked()   ? ListadoCenso::ResumenClub
              : opciones_[7]->isChecked() ? ListadoCenso::Ambos
                                          : ListadoCenso::CensoSocio;
  p.fecha = cajaFechaImpresion_->text();
  const QPointer<QWidget> foco = QApplication::focusWidget();
  // Printing does not go through correr. The returned value is a rejection message, if any, and is
  // used only to choose where the focus goes.
  const auto rechazo = ui::imprimirCensos(this, sesion_.gBaseDatos, sesion_.rutas.gCarpetaTrabajo, p);
  // Without a club the focus goes to the box the run reads it from.
  if (rechazo && rechazo->texto == kDebeElegirClubCenso)
    cajaClubAnalisis_->setFocus(Qt::OtherFocusReason);
  else if (foco)
    foco->setFocus();
}

void FrmCenso::actualizar() {
  PeticionSubidaCenso p;
  p.ruta = cajaFichero_->text();
  p.anioCenso = anioCenso();
  p.listaViaje = casillaListaViaje_->isChecked();
  p.club = cajaClubSubida_->text();
  p.socio = cajaSocioSubida_->text();
  // The upload is signed with the installation's default club.
  const FirmaWeb firma{sesion_.parametros.gClubPorDefecto};

  // Each log line begins with a line break, so the log starts with an
  // empty line; the lines stay until the next run.
  registroSubida_->clear();
  lineaProgreso_->show();
  // terminado is shared by every queued log update, so updates that run after the final log is
  // written can see the run has ended and do nothing.
  auto terminado = std::make_shared<bool>(false);
  // The QPointer lets a queued update skip a log widget that has been destroyed.
  const QPointer<QPlainTextEdit> registro(registroSubida_);
  const QPointer<QWidget> foco = QApplication::focusWidget();
  ResultadoSubidaCenso r;
  const bool hecho = ui::ejecutarWeb(
      this, lineaProgreso_, QStringLiteral("Subiendo el censo a la WEB..."), sesion_.gBaseDatos, acceso_,
      [&](ui::EntornoWeb& e) -> std::optional<Mensaje> {
        if (!e.web) return sinWeb();
        // Each line the upload reports is queued to the log widget's thread and appended there.
        r = subirCensoWeb(e.local, *e.web, firma, p, e.progreso, [registro, terminado](const QString& linea) {
          QMetaObject::invokeMethod(
              registro.data(),
              [registro, terminado, linea] {
                if (registro && !*terminado) registro->setPlainText(registro->toPlainText() + u'\n' + linea);
              },
              Qt::QueuedConnection);
        });
        return std::nullopt;
      });
  // The whole log as the run kept it (lines still queued are dropped).
  *terminado = true;
  QString texto;
  // Example: lines "a" and "b" give "\na\nb", the same form the live appends build.
  for (const QString& linea : r.lineas) texto += u'\n' + linea;
  registroSubida_->setPlainText(texto);
  if (foco) foco->setFocus();
  // If ejecutarWeb reports no success, no message is shown, but the log is left as the run kept
  // it.
  if (!hecho) return;
  if (r.error) {
    Mensajes::critico(*r.error, kTituloMensajes, this);
    return;
  }
  // A server never reached is told as the console's other web commands
  // tell it: critical, nothing done.
  const TipoMensaje tipo = r.sinConexion   ? TipoMensaje::Critico
                           : r.conErrores() ? TipoMensaje::Aviso
                                            : TipoMensaje::Simple;
  Mensajes::mostrar(Mensaje{tipo, kTituloMensajes, r.mensaje()}, this);
}

}  // namespace vindaro::web
