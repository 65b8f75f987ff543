/*
 * Runs the member's ring-range window for the current range year. The constructor builds the
 * widgets and reads that year from the ring-range database in the session's working folder. When
 * the year is 0 it disables every working control and warns once the window is shown; otherwise it
 * fills the club labels and the member's range grid. "Asignar" and the federation assignment check
 * the entry line and append its rings to the list grid, and a click on a stored range loads that
 * range there in edit mode. "Actualizar WEB" and the delete run through ordenWeb under the job
 * runner; on success they reload the member's ranges and reset the list and the mode. modo_ and
 * editado_ are shared state: ponerModo drops editado_ in every mode but Edicion, and the update
 * receives editado_ so that the edited range can be replaced.
 */
#include "FrmMantSociosConfiguracionRangoAnillas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "web/AccesoRangosWeb.h"
#include "web/ui/TrabajoWeb.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "pigeontools/NumerosAnilla.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace vindaro::anillas {

namespace {


// Integer division at 15 twips per pixel truncates: 1500 gives 100 and 1000 gives 66.
int pixeles(int twips) { return twips / 15; }

// The columns of the member's stored ranges. The numbers are written by QString::number with no
// padding, so 120 shows as "120".
std::vector<ui::ColumnaRejilla<RangoAnillasSocio>> columnasRangos() {
  using R = RangoAnillasSocio;
  return {
      {.titulo = QStringLiteral("Tipo"), .ancho = pixeles(1000), .texto = [](const R& r) { return r.Tipo; }},
      {.titulo = QStringLiteral("Anilla Inicial"), .ancho = pixeles(1500),
       .texto = [](const R& r) { return QString::number(r.AnillaInicial); }},
      {.titulo = QStringLiteral("Anilla Final"), .ancho = pixeles(1500),
       .texto = [](const R& r) { return QString::number(r.AnillaFinal); }},
  };
}

// The columns of the list waiting to be sent to the web. "Asignar" shows an X for each ring whose
// flag marcar has set.
std::vector<ui::ColumnaRejilla<AnillaLista>> columnasLista() {
  using A = AnillaLista;
  return {
      {.titulo = QStringLiteral("Anilla"), .ancho = pixeles(1500), .texto = [](const A& a) { return a.numero(); }},
      {.titulo = QStringLiteral("Año"), .ancho = pixeles(1000), .texto = [](const A& a) { return QString::number(a.anio); }},
      {.titulo = QStringLiteral("Asignar"), .ancho = pixeles(800), .alineacion = Qt::AlignCenter,
       .texto = [](const A& a) { return a.asignar ? QStringLiteral("X") : QString(); }},
  };
}

// Without a name the object name stays unset. The label is parented to padre, so Qt deletes it
// along with padre.
QLabel* etiqueta(QWidget* padre, const QString& texto, const char* nombre = nullptr) {
  auto* l = new QLabel(texto, padre);
  if (nombre) l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

// Titles are plain labels with underlining added to the label's current font.
QLabel* titulo(QWidget* padre, const QString& texto, const char* nombre) {
  QLabel* l = etiqueta(padre, texto, nombre);
  QFont f = l->font();
  f.setUnderline(true);
  l->setFont(f);
  return l;
}

// With autoDefault off, a focused button does not become the dialog's default, so Return goes to
// the key handlers and does not press a button.
QPushButton* boton(QWidget* padre, const QString& texto, const char* nombre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setAutoDefault(false);
  return b;
}

// Club and member titles: "(code)-name".
QString tituloCodigo(const QString& codigo, const QString& nombre) {
  // Only the code is trimmed: code " 12" and name "Club Norte" give "(12)-Club Norte".
  return QStringLiteral("(%1)-%2").arg(codigo.trimmed(), nombre);
}

}  // namespace

// socio_ keeps the trimmed codes, and every later lookup and web command uses that trimmed pair.
FrmMantSociosConfiguracionRangoAnillas::FrmMantSociosConfiguracionRangoAnillas(const Sesion& sesion,
                                                                               const SocioRangos& socio,
                                                                               web::AccesoWeb acceso,
                                                                               WebDeOrden hacerWeb, QWidget* padre)
    : QDialog(padre),
      socio_{socio.clave.Club.trimmed(), socio.clave.Codigo.trimmed()},
      ruta_(rutaRangosAnillas(sesion.rutas.gCarpetaTrabajo)),
      principal_(sesion.gBaseDatos),
      acceso_(std::move(acceso)),
      hacerWeb_(std::move(hacerWeb)) {
  // The default web side captures a signature made from the default club at construction. ordenWeb
  // calls hacerWeb_ inside each job, so every command gets a fresh object on that job's
  // connections.
  if (!hacerWeb_) {
    hacerWeb_ = [firma = web::FirmaWeb{sesion.parametros.gClubPorDefecto}](web::ConexionWeb* web,
                                                                           const QSqlDatabase& local) {
      return std::shared_ptr<WebRangosAnillas>(web::rangosAnillasWeb(web, local, firma));
    };
  }
  setObjectName(QStringLiteral("FrmMantSociosConfiguracionRangoAnillas"));
  setWindowTitle(QStringLiteral("Configurar Rango Anillas"));
  // Only "&Salir" closes the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  QLabel* lblClub = etiqueta(this, tituloCodigo(socio_.Club, socio.nombreClub), "lblClub");
  QLabel* lblSocio = etiqueta(this, tituloCodigo(socio_.Codigo, socio.nombre + QLatin1Char(' ') + socio.apellidos),
                              "lblSocio");
  for (QLabel* l : {lblClub, lblSocio}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  // The member's codes and the range year, kept out of sight.
  QLabel* lblidanio = etiqueta(this, QString(), "lblidanio");
  // These hidden labels keep the club code, the member code and the range year as text under their
  // object names.
  for (QLabel* l : {etiqueta(this, socio_.Club, "lblCodigoClub"), etiqueta(this, socio_.Codigo, "lblCodigoSocio"),
                    lblidanio})
    l->hide();

  rangosNacionales_ = etiqueta(this, QString(), "Label1");
  rangosCanarias_ = etiqueta(this, QString(), "Label2");
  for (QLabel* l : {rangosNacionales_, rangosCanarias_}) l->setWordWrap(true);

  rangos_ = new ui::ModeloRejilla<RangoAnillasSocio>(columnasRangos(), this);
  rangos_->ponerFilaEnBlanco(true);
  grdRangoAnillas_ = new QTableView(this);
  grdRangoAnillas_->setObjectName(QStringLiteral("grdRangoAnillas"));
  ui::prepararRejilla(grdRangoAnillas_, rangos_);
  lista_ = new ui::ModeloRejilla<AnillaLista>(columnasLista(), this);
  lista_->ponerFilaEnBlanco(true);
  grdListaAnillas_ = new QTableView(this);
  grdListaAnillas_->setObjectName(QStringLiteral("grdListaAnillas"));
  ui::prepararRejilla(grdListaAnillas_, lista_);
  // The minimum sizes are given in twips and converted: 4400 gives 293 pixels and 3700 gives 246.
  // The 360 is already in pixels.
  grdRangoAnillas_->setMinimumWidth(pixeles(4400));
  grdListaAnillas_->setMinimumSize(pixeles(3700), 360);

  tipo_ = new QComboBox(this);
  tipo_->setObjectName(QStringLiteral("Combo1"));
  inicial_ = new QLineEdit(this);
  inicial_->setObjectName(QStringLiteral("Text1(0)"));
  final_ = new QLineEdit(this);
  final_->setObjectName(QStringLiteral("Text1(1)"));
  for (QLineEdit* c : {inicial_, final_}) {
    c->setMaxLength(kDigitosSerie);
    ui::soloCifras(c);
    // The fixed width fits eight nines plus a 12-pixel margin.
    c->setFixedWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 12);
  }
  for (QWidget* w : {static_cast<QWidget*>(tipo_), static_cast<QWidget*>(inicial_), static_cast<QWidget*>(final_)})
    resaltarFoco(w);

  asignar_ = boton(this, QStringLiteral("Asignar Anillas"), "Command3");
  asignarFederacion_ = boton(this, QStringLiteral("Asignar Anillas Federacion"), "Command5");
  // The federation button is shown only when esClubFederacion accepts the default club.
  asignarFederacion_->setVisible(esClubFederacion(sesion.parametros.gClubPorDefecto));
  borrar_ = boton(this, QStringLiteral("Borrar Asignación Anillas"), "Command4");
  actualizar_ = boton(this, QStringLiteral("Actualizar WEB"), "Command1");
  salir_ = boton(this, QStringLiteral("&Salir"), "Command2(0)");

  lblEstado_ = etiqueta(this, QString(), "lblEstado");
  lblEstado_->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));
  textoModo_ = etiqueta(this, QString(), "Label10");

  // The layout must exist before adjustSize computes the size, and the size must be known before
  // CentrarFormulario places the window.
  disponer(lblClub, lblSocio);
  adjustSize();
  ui::CentrarFormulario(this);
  conectar();

  // Opening: the types, none chosen; the range year; the club's and the
  // member's ranges of that year.
  tipo_->addItems({QStringLiteral("ESP"), QStringLiteral("CAN")});
  // Index -1 leaves no type chosen, so tramoDeLinea reads an empty type until the user picks one,
  // and comprobarEntrada judges that.
  tipo_->setCurrentIndex(-1);
  // A year of 0 means the club has no range to share out.
  anio_ = AnioRangoAnillas(ruta_);
  lblidanio->setText(QString::number(anio_));
  // Both grids and the line are emptied before the early return, so a disabled window still opens
  // in a blank, inactive state.
  ConfigurarGrid();
  VaciarLinea();
  if (anio_ == 0) {
    // Without a club range there is nothing to share out.
    for (QWidget* w : std::initializer_list<QWidget*>{tipo_, inicial_, final_, asignar_, asignarFederacion_, borrar_,
                                                      actualizar_, grdRangoAnillas_, grdListaAnillas_})
      w->setEnabled(false);
    // No message box can appear over a window that is not yet shown, so the warning waits in this
    // flag for showEvent.
    avisarSinRangos_ = true;
    return;
  }
  CargarRangoAnillasClub();
  CargarRangoAnillasSocio();
}

// The layout: on the left the titles, the club's and the member's ranges,
// the entry line and the status; on the right the ring list.
void FrmMantSociosConfiguracionRangoAnillas::disponer(QLabel* lblClub, QLabel* lblSocio) {
  // The left part: titles, club ranges, member ranges, entry line, status.
  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(lblClub);
  izquierda->addWidget(lblSocio);
  izquierda->addSpacing(8);
  izquierda->addWidget(titulo(this, QStringLiteral("Rango Anillas Nacionales"), "Label3"));
  izquierda->addWidget(rangosNacionales_);
  izquierda->addWidget(titulo(this, QStringLiteral("Rango Anillas Canarias"), "Label4"));
  izquierda->addWidget(rangosCanarias_);
  izquierda->addSpacing(8);
  auto* cabeceraRangos = new QHBoxLayout;
  cabeceraRangos->addWidget(titulo(this, QStringLiteral("Rango Anillas Asignados"), "Label9"));
  cabeceraRangos->addStretch();
  cabeceraRangos->addWidget(borrar_);
  izquierda->addLayout(cabeceraRangos);
  izquierda->addWidget(grdRangoAnillas_, 1);
  auto* linea = new QGridLayout;
  linea->addWidget(etiqueta(this, QStringLiteral("Tipo"), "Label6"), 0, 0);
  linea->addWidget(etiqueta(this, QStringLiteral("Anilla Inicial"), "Label7"), 0, 1);
  linea->addWidget(etiqueta(this, QStringLiteral("Anilla Final"), "Label8"), 0, 2);
  linea->addWidget(tipo_, 1, 0);
  linea->addWidget(inicial_, 1, 1);
  linea->addWidget(final_, 1, 2);
  linea->setColumnStretch(3, 1);
  izquierda->addLayout(linea);
  auto* asignaciones = new QHBoxLayout;
  asignaciones->addWidget(asignar_);
  asignaciones->addWidget(asignarFederacion_);
  asignaciones->addStretch();
  izquierda->addLayout(asignaciones);
  izquierda->addWidget(lblEstado_);

  // The right part: the ring list with its two buttons.
  auto* derecha = new QVBoxLayout;
  QLabel* cabeceraLista = titulo(this, QStringLiteral("Lista de Anillas"), "Label5");
  cabeceraLista->setAlignment(Qt::AlignCenter);
  derecha->addWidget(cabeceraLista);
  derecha->addWidget(textoModo_);
  derecha->addWidget(grdListaAnillas_, 1);
  auto* botones = new QHBoxLayout;
  botones->addWidget(actualizar_);
  botones->addStretch();
  botones->addWidget(salir_);
  derecha->addLayout(botones);

  auto* separador = new QFrame(this);
  separador->setFrameShape(QFrame::VLine);
  separador->setFrameShadow(QFrame::Sunken);
  auto* todo = new QHBoxLayout(this);
  todo->addLayout(izquierda);
  todo->addWidget(separador);
  todo->addLayout(derecha);
  todo->setSizeConstraint(QLayout::SetFixedSize);
}

// The keys, the buttons and the grids' clicks.
void FrmMantSociosConfiguracionRangoAnillas::conectar() {
  alPulsar(tipo_, Qt::Key_Return, [this] { inicial_->setFocus(Qt::TabFocusReason); });
  alPulsar(inicial_, Qt::Key_Return, [this] { final_->setFocus(Qt::TabFocusReason); });
  alPulsar(final_, Qt::Key_Escape, [this] { inicial_->setFocus(Qt::BacktabFocusReason); });
  ui::alPulsarBoton(asignar_, [this] { asignar(); });
  ui::alPulsarBoton(asignarFederacion_, [this] { asignarFederacion(); });
  ui::alPulsarBoton(actualizar_, [this] { actualizar(); });
  ui::alPulsarBoton(borrar_, [this] { borrar(); });
  connect(salir_, &QPushButton::clicked, this, &QDialog::accept);
  connect(grdRangoAnillas_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { editar(i.row()); }); });
  connect(grdListaAnillas_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { marcar(i.row()); }); });
  // The keyboard does what the clicks do: Enter loads the current range,
  // the space bar marks or unmarks the current ring.
  alPulsar(grdRangoAnillas_, Qt::Key_Return, [this] { editar(grdRangoAnillas_->currentIndex().row()); });
  alPulsar(grdListaAnillas_, Qt::Key_Space, [this] { marcar(grdListaAnillas_->currentIndex().row()); });
}

void FrmMantSociosConfiguracionRangoAnillas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // std::exchange reads the flag and clears it in one step, so only the first show warns.
  if (!std::exchange(avisarSinRangos_, false)) return;
  // The zero-delay timer runs after the show event has finished, so the message box opens over the
  // visible window. Focus then goes to "&Salir", which stays enabled.
  QTimer::singleShot(0, this, [this] {
    Mensajes::informacion(kSinRangosClub, kTituloMensajes, this);
    salir_->setFocus(Qt::OtherFocusReason);
  });
}

void FrmMantSociosConfiguracionRangoAnillas::keyPressEvent(QKeyEvent* e) {
  // Esc does not close the window: only "&Salir" does.
  if (e->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(e);
}

void FrmMantSociosConfiguracionRangoAnillas::ConfigurarGrid() {
  rangos_->vaciar();
  lista_->vaciar();
  ponerModo(Modo::Inactivo);
}

void FrmMantSociosConfiguracionRangoAnillas::VaciarLinea() {
  inicial_->clear();
  final_->clear();
  estado(QString());
}

void FrmMantSociosConfiguracionRangoAnillas::VaciarGridPendientes() { lista_->vaciar(); }

void FrmMantSociosConfiguracionRangoAnillas::CargarRangoAnillasClub() {
  QString nacionales, canarias;
  // Each club range becomes "(first-last)". ESP ranges go to the national label and every other
  // type goes to the Canary label: ESP 100-199 and ESP 300-349 give "(100-199)(300-349)".
  for (const RangoAnillas& r : rangosAnillasClub(ruta_, socio_.Club, anio_)) {
    const QString pieza = QStringLiteral("(%1-%2)").arg(r.AnillaInicial).arg(r.AnillaFinal);
    (r.Tipo == QLatin1String("ESP") ? nacionales : canarias) += pieza;
  }
  rangosNacionales_->setText(nacionales);
  rangosCanarias_->setText(canarias);
}

void FrmMantSociosConfiguracionRangoAnillas::CargarRangoAnillasSocio() {
  rangos_->mostrar(rangosAnillasSocio(ruta_, socio_, anio_));
}

// Called with false while a range is being edited, so neither another stored range nor a new
// "Asignar" range can join the list. The update and the delete call it with true again.
void FrmMantSociosConfiguracionRangoAnillas::ActivarSeleccion(bool si) {
  asignar_->setEnabled(si);
  grdRangoAnillas_->setEnabled(si);
}

void FrmMantSociosConfiguracionRangoAnillas::ponerModo(Modo modo) {
  modo_ = modo;
  // editado_ survives only in Edicion. A caller entering Edicion must set editado_ first, because
  // that case dereferences it.
  if (modo != Modo::Edicion) editado_.reset();
  switch (modo) {
    case Modo::Inactivo: textoModo_->clear(); break;
    case Modo::Nuevo: textoModo_->setText(QStringLiteral("NUEVO")); break;
    case Modo::Edicion:
      textoModo_->setText(
          QStringLiteral("Rango Anillas:%1 - %2-%3").arg(editado_->tipo).arg(editado_->primera).arg(editado_->ultima));
      break;
  }
}

void FrmMantSociosConfiguracionRangoAnillas::estado(const QString& texto) {
  lblEstado_->setText(texto);
  // repaint paints at once, so the text appears even while the event loop is busy.
  lblEstado_->repaint();
}

std::optional<TramoAnillas> FrmMantSociosConfiguracionRangoAnillas::tramoDeLinea() {
  // valorSerie turns both boxes into numbers. comprobarEntrada returns a message only when it
  // rejects the type or the range.
  const TramoAnillas t{tipo_->currentText().trimmed(), valorSerie(inicial_->text()), valorSerie(final_->text())};
  if (const auto rechazo = comprobarEntrada(t.tipo, t.primera, t.ultima)) {
    Mensajes::informacion(*rechazo, kTituloMensajes, this);
    return std::nullopt;
  }
  return t;
}

void FrmMantSociosConfiguracionRangoAnillas::asignar() {
  const auto t = tramoDeLinea();
  if (!t) return;
  // The new range is checked against the member's stored ranges for the year and against the rows
  // already in the list, so the same ring cannot be queued twice.
  if (const auto rechazo = comprobarRangoNuevo(ruta_, socio_, anio_, *t, lista_->filas())) {
    Mensajes::informacion(*rechazo, kTituloMensajes, this);
    return;
  }
  // "Asignar" is disabled during an edit, so switching to Nuevo here never discards an edited
  // range.
  ponerModo(Modo::Nuevo);
  lista_->anadirFilas(anillasDeTramo(*t, anio_));
}

void FrmMantSociosConfiguracionRangoAnillas::asignarFederacion() {
  // The federation's own assignment: the range need not lie in the club's
  // ranges nor be another member's free, but holds no ring of this member's
  // nor one waiting in the list. An edit under way stays, so its range is
  // still replaced by the update.
  const auto t = tramoDeLinea();
  if (!t) return;
  if (const auto rechazo = comprobarRangoFederacion(ruta_, socio_, anio_, *t, lista_->filas())) {
    Mensajes::informacion(*rechazo, kTituloMensajes, this);
    return;
  }
  // Edicion is kept so that editado_ reaches the update.
  if (modo_ != Modo::Edicion) ponerModo(Modo::Nuevo);
  // Its rings go to the member whoever the web holds them for.
  std::vector<AnillaLista> anillas = anillasDeTramo(*t, anio_);
  for (AnillaLista& a : anillas) a.federacion = true;
  lista_->anadirFilas(std::move(anillas));
}

void FrmMantSociosConfiguracionRangoAnillas::editar(int fila) {
  // Rows whose type is blank are ignored.
  if (!rangos_->hayFila(fila) || rangos_->fila(fila).Tipo.trimmed().isEmpty()) return;
  // The range's rings are appended to whatever the list already holds; the list is not emptied
  // first.
  editado_ = rangos_->fila(fila).tramo();
  ponerModo(Modo::Edicion);
  lista_->anadirFilas(anillasDeTramo(*editado_, anio_));
  ActivarSeleccion(false);
}

// The row is copied, its flag flipped and written back, so every click toggles: X becomes blank
// and blank becomes X.
void FrmMantSociosConfiguracionRangoAnillas::marcar(int fila) {
  if (!lista_->hayFila(fila)) return;
  AnillaLista a = lista_->fila(fila);
  a.asignar = !a.asignar;
  lista_->reemplazar(fila, std::move(a));
}

// The lambda writes r by reference from the job's thread. If the runner never calls it, r stays
// default-constructed and the caller reads its hecho flag as it stands.
ResultadoRangos FrmMantSociosConfiguracionRangoAnillas::ordenWeb(
    const QString& texto,
    const std::function<ResultadoRangos(WebRangosAnillas& web, const std::function<void(const QString&)>&)>& orden) {
  ResultadoRangos r;
  web::ui::ejecutarWeb(this, lblEstado_, texto, principal_, acceso_,
                       [&](web::ui::EntornoWeb& entorno) -> std::optional<Mensaje> {
                         // The web side is created inside the job from that job's own web and
                         // local connections.
                         const std::shared_ptr<WebRangosAnillas> web = hacerWeb_(entorno.web, entorno.local);
                         r = orden(*web, entorno.progreso);
                         // A stop is shown by the runner; what was done, after
                         // the window shows it.
                         return r.hecho ? std::nullopt : r.mensaje;
                       });
  return r;
}

void FrmMantSociosConfiguracionRangoAnillas::actualizar() {
  // The list is copied on this thread, so the job never reads the model.
  const std::vector<AnillaLista> lista = lista_->filas();
  const ResultadoRangos r =
      ordenWeb(QStringLiteral("Actualizando las anillas en la WEB..."), [&](WebRangosAnillas& web, const auto& progreso) {
        return actualizarRangosSocio(ruta_, socio_, anio_, lista, editado_, web, progreso);
      });
  // On failure the list, the line and the mode stay as they were, so the user can try again.
  if (!r.hecho) return;
  CargarRangoAnillasSocio();
  VaciarLinea();
  VaciarGridPendientes();
  ActivarSeleccion(true);
  // Inactivo also clears editado_, so the finished edit cannot be replaced a second time.
  ponerModo(Modo::Inactivo);
  if (r.mensaje) Mensajes::mostrar(*r.mensaje, this);
}

void FrmMantSociosConfiguracionRangoAnillas::borrar() {
  estado(QString());
  // The delete acts on the range grid's current row. Without a current row, or on a row whose type
  // is blank, it does nothing.
  const int fila = grdRangoAnillas_->currentIndex().row();
  if (!rangos_->hayFila(fila) || rangos_->fila(fila).Tipo.trimmed().isEmpty()) return;
  if (!Mensajes::preguntaDestructiva(QStringLiteral("¿Desea borrar el rango de anillas elegido?"), kTituloMensajes,
                                     this))
    return;
  // The range is copied before the job, so the job does not read the model.
  const TramoAnillas rango = rangos_->fila(fila).tramo();
  const ResultadoRangos r =
      ordenWeb(QStringLiteral("Borrando las anillas en la WEB..."), [&](WebRangosAnillas& web, const auto& progreso) {
        return borrarRangoSocio(ruta_, socio_, anio_, rango, web, progreso);
      });
  if (!r.hecho) return;
  CargarRangoAnillasSocio();
  estado(QString());
  ActivarSeleccion(true);
  VaciarGridPendientes();
  ponerModo(Modo::Inactivo);
  if (r.mensaje) Mensajes::mostrar(*r.mensaje, this);
}

// Only an ErrorBD raised while the window is built is caught and shown; the window then never
// opens. The window is modal and is destroyed when exec returns.
void abrirFrmMantSociosConfiguracionRangoAnillas(const Sesion& sesion, const SocioRangos& socio, QWidget* padre,
                                                 const web::AccesoWeb& acceso) {
  std::unique_ptr<FrmMantSociosConfiguracionRangoAnillas> ventana;
  try {
    ventana = std::make_unique<FrmMantSociosConfiguracionRangoAnillas>(sesion, socio, acceso, WebDeOrden{}, padre);
  } catch (const ErrorBD& e) {
    Mensajes::critico(e.texto(), kTituloMensajes, padre);
    return;
  }
  ventana->exec();
}

}  // namespace vindaro::anillas
