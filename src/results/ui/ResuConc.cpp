/*
 * Runs the window that calculates, lists, stores and prints a race's results. A typed date
 * followed by Enter lists its races, and one is then picked from that list or through the F9
 * search. seleccionarConcurso reads the picked race into elegido_, fills the series list and shows
 * the pools buttons when the race has a pool type. Each calculation button first checks with
 * concursoEnCajas that the boxes still name elegido_, then runs the calculation on a connection of
 * its own in a worker thread. What is on screen lives in clasificacion_ and liquidacion_, set only
 * through mostrarClasificacion. Storing, printing, minimum speed and the pools pass all work on
 * that, and the pools pass also needs ultimoCalculo_ to be General or Serie.
 */
#include "ResuConc.h"

#include "ModeloResultados.h"
#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Constantes.h"
#include "app/ui/Guardia.h"
#include "app/impresion/Impresora.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/reglas/Validaciones.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/ventanas/TipoCalc.h"
#include "app/ui/Validar.h"
#include "app/reglas/NumeroPalomas.h"
#include "results/Almacen.h"
#include "results/Calculo.h"
#include "results/ListadoResultados.h"
#include "pools/ListadoApuestas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>

namespace vindaro::resultados {

namespace {

// Hint texts that eventFilter puts in the grey line when the date, number or series box takes the
// focus.
const QString kAyudaFecha =
    QStringLiteral("Fecha del concurso al que desea calcular los resultados (F9 : Búsqueda rápida)");
const QString kAyudaNumero = QStringLiteral("Nº del concurso al que desea calcular los resultados");
const QString kAyudaSerie = QStringLiteral("Nº de serie al que desea calcular los resultados");
const QString kFechaIncorrecta = QStringLiteral("La fecha introducida no es correcta.");
const QString kConcursoNoExiste = QStringLiteral("El concurso no existe.");
// Shown when the boxes hold no complete race, or one other than the race picked.
const QString kFaltaConcurso =
    QStringLiteral("Debe introducir la fecha y nº de concurso correctas para poder calcular los resultados.");

// The races of the date, as the grid lists them.
std::vector<ui::ColumnaRejilla<ConcursoDelDia>> columnasConcursos() {
  // Number and championship get fixed widths, and the release point takes the rest, since the grid
  // stretches its last section.
  return {
      {.titulo = QStringLiteral("NC"), .ancho = 40, .texto = [](const ConcursoDelDia& c) { return c.numero; }},
      {.titulo = QStringLiteral("Tipo Campeonato"), .ancho = 190,
       .texto = [](const ConcursoDelDia& c) { return c.campeonato; }},
      {.titulo = QStringLiteral("Punto Suelta"), .texto = [](const ConcursoDelDia& c) { return c.puntoSuelta; }},
  };
}

}  // namespace

// The window hints ask only for a title bar and a fixed size, with no close button among them.
ResuConc::ResuConc(Sesion& sesion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("ResuConc"));
  setWindowTitle(QStringLiteral("Cálculo de Resultados del Concurso"));
  construir();
  // Each opening resets the method in force to the stored default. calcular, pul and guardar read
  // it from the session.
  sesion_.gMetodoCalculo = static_cast<std::int16_t>(leerParametrosMetodo(db_).predeterminado);
  // The hide-ring box and the zone list show only when these checks hold, and printing reads them
  // only while they are visible.
  chkFormatoAnilla->setVisible(FormatoAnillaNuevo(db_));
  lblZona->setVisible(federacion());
  cmbZonas->setVisible(federacion());
}

ResuConc::~ResuConc() = default;

// Decided by the default club of the session parameters. The zone, the pigeon update question and
// the scoring-pigeons trial all depend on it.
bool ResuConc::federacion() const { return esClubFederacion(sesion_.parametros.gClubPorDefecto); }

void ResuConc::construir() {
  auto* marco = new QGroupBox(QStringLiteral(" Datos del Concurso "), this);

  cajaFecha_ = new QLineEdit(marco);
  cajaFecha_->setObjectName(QStringLiteral("MaskEdBox1"));
  // Digits only, with a space standing for each place not typed yet.
  cajaFecha_->setInputMask(QStringLiteral("00/00/0000; "));
  ui::prepararCajaConMascara(cajaFecha_);
  cajaFecha_->setMaxLength(10);
  cajaNumero_ = new QLineEdit(marco);
  cajaNumero_->setObjectName(QStringLiteral("Text1"));
  cajaNumero_->setMaxLength(2);
  cajaNumero_->setReadOnly(true);  // filled by picking a race only
  cmbZonas = new QComboBox(marco);
  cmbZonas->setObjectName(QStringLiteral("cmbZonas"));
  cmbZonas->addItems({QStringLiteral("NORTE"), QStringLiteral("CENTRO"), QStringLiteral("SUR")});
  // No zone is chosen at first, so currentText is empty, and that empty zone is what a federation
  // calculation sends until one is picked.
  cmbZonas->setCurrentIndex(-1);
  lblZona = new QLabel(QStringLiteral("Zona"), marco);

  concursos_ = new ui::ModeloRejilla<ConcursoDelDia>(columnasConcursos(), this);
  rejillaConcursos_ = new QTableView(marco);
  rejillaConcursos_->setObjectName(QStringLiteral("Grid1(0)"));
  ui::prepararRejilla(rejillaConcursos_, concursos_);
  rejillaConcursos_->horizontalHeader()->setStretchLastSection(true);
  rejillaConcursos_->setFixedHeight(110);

  auto* datos = new QGridLayout;
  datos->addWidget(new QLabel(QStringLiteral("Fecha Concurso"), marco), 0, 0);
  datos->addWidget(cajaFecha_, 0, 1);
  datos->addWidget(new QLabel(QStringLiteral("Nº Concurso"), marco), 0, 2);
  datos->addWidget(cajaNumero_, 0, 3);
  datos->addWidget(lblZona, 0, 4);
  datos->addWidget(cmbZonas, 0, 5);
  datos->addWidget(rejillaConcursos_, 1, 0, 1, 6);

  listaSeries_ = new QComboBox(marco);
  listaSeries_->setObjectName(QStringLiteral("Combo1"));
  listaSeries_->setEditable(true);
  listaSeries_->setInsertPolicy(QComboBox::NoInsert);
  // Text i goes to botones_[i] and to the object name SSCommand1(i), so this order must follow the
  // button indices used below.
  static const char* const kTextos[kBotones] = {"&Salir",  "&General",    "&Designada",   "S&erie",
                                                "&Método", "&Listar",     "G&uardar",     "&Imprimir",
                                                "&Vel.Mínima", "&PUL",    "&Imprimir PUL"};
  for (int i = 0; i < kBotones; ++i) {
    botones_[i] = new QPushButton(QString::fromUtf8(kTextos[i]), marco);
    botones_[i]->setObjectName(QStringLiteral("SSCommand1(%1)").arg(i));
  }
  auto* botones = new QGridLayout;
  // Places of the buttons in a 4 by 3 grid. The -1 marks the series list's cell, in the third row
  // and third column.
  const int kPosicion[4][3] = {{kImprimir, kMetodo, kListar},
                               {kVelMinima, kGeneral, kDesignada},
                               {kPul, kSerie, -1},
                               {kImprimirPul, kGuardar, kSalir}};
  for (int fila = 0; fila < 4; ++fila)
    for (int col = 0; col < 3; ++col) {
      const int b = kPosicion[fila][col];
      botones->addWidget(b < 0 ? static_cast<QWidget*>(listaSeries_) : botones_[b], fila, col);
    }

  chkFormatoAnilla = new QCheckBox(QStringLiteral("Ocultar Anilla en Impresión"), marco);
  chkFormatoAnilla->setObjectName(QStringLiteral("chkFormatoAnilla"));
  lblPalomasPuntuan = new QLabel(QStringLiteral("Palomas que puntúan"), marco);
  txtPalomasPuntuan = new QLineEdit(marco);
  txtPalomasPuntuan->setObjectName(QStringLiteral("txtPalomasPuntuan"));
  txtPalomasPuntuan->setMaxLength(1);
  txtPalomasPuntuan->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), this));
  txtPalomasPuntuan->setFixedWidth(30);
  lblPalomasPuntuan->hide();
  txtPalomasPuntuan->hide();
  auto* pie = new QHBoxLayout;
  pie->addWidget(chkFormatoAnilla);
  pie->addStretch();
  pie->addWidget(lblPalomasPuntuan);
  pie->addWidget(txtPalomasPuntuan);
  auto* derecha = new QVBoxLayout;
  derecha->addLayout(botones);
  derecha->addLayout(pie);

  auto* capaMarco = new QHBoxLayout(marco);
  capaMarco->addLayout(datos, 1);
  capaMarco->addLayout(derecha);

  modelo_ = new ModeloResultados(this);
  rejillaResultados_ = new QTableView(this);
  rejillaResultados_->setObjectName(QStringLiteral("Grid1(1)"));
  ui::prepararRejilla(rejillaResultados_, modelo_);
  rejillaResultados_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The minimum width fits every visible results column, plus the vertical scroll bar and 4
  // pixels, without horizontal scrolling. It is measured once, here, so the extra pools columns
  // are not counted.
  int ancho = rejillaResultados_->verticalScrollBar()->sizeHint().width() + 4;
  for (int c = 0; c < ModeloResultados::kColumnas; ++c)
    if (!rejillaResultados_->isColumnHidden(c)) ancho += rejillaResultados_->columnWidth(c);
  rejillaResultados_->setMinimumSize(ancho, 320);

  etiquetaPista_ = new QLabel(this);
  etiquetaPista_->setObjectName(QStringLiteral("Label4"));
  etiquetaPista_->setAlignment(Qt::AlignCenter);
  etiquetaPista_->setStyleSheet(QStringLiteral("background: grey; color: white;"));
  etiquetaPista_->setMinimumHeight(fontMetrics().height() + 6);

  auto* capa = new QVBoxLayout(this);
  capa->addWidget(marco);
  capa->addWidget(rejillaResultados_, 1);
  capa->addWidget(etiquetaPista_);
  // The window takes its layout's size and cannot be resized.
  capa->setSizeConstraint(QLayout::SetFixedSize);

  // The pools pass and its printouts are offered for races with a pool type.
  for (int b : {kPul, kImprimirPul}) botones_[b]->hide();

  // These three boxes report their focus changes to eventFilter.
  for (QWidget* w : {static_cast<QWidget*>(cajaFecha_), static_cast<QWidget*>(cajaNumero_), static_cast<QWidget*>(listaSeries_)}) {
    w->installEventFilter(this);
    resaltarFoco(w);
  }
  // Any character, Enter included, picks the race of the current row.
  alPulsarOtra(rejillaConcursos_, [this](const QKeyEvent& k) {
    const bool intro = k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter;
    // Keys that type nothing, such as the arrows, are left to the grid, so moving through the list
    // does not pick a race.
    if (!intro && (k.text().isEmpty() || !k.text().at(0).isPrint())) return false;
    tomarDeRejilla(false);
    return true;
  });

  // Enter in the date box lists its races and F9 opens the quick search. The number box is
  // read-only, so Enter there reselects the race it holds, and Escape goes back to the date.
  alPulsar(cajaFecha_, Qt::Key_Return, [this] { listarConcursos(); });
  alPulsar(cajaFecha_, Qt::Key_F9, [this] { buscarConcurso(); });
  alPulsar(cajaNumero_, Qt::Key_Return, [this] { seleccionarConcurso(); });
  alPulsar(cajaNumero_, Qt::Key_Escape, [this] { cajaFecha_->setFocus(); });
  // Both Enter and Escape in the series list return to the number box.
  alPulsar(listaSeries_, Qt::Key_Return, [this] { cajaNumero_->setFocus(); });
  alPulsar(listaSeries_, Qt::Key_Escape, [this] { cajaNumero_->setFocus(); });
  // A click opens the row's race as Enter does, so the highlighted row is
  // always the race shown.
  connect(rejillaConcursos_, &QTableView::clicked, this, [this] { tomarDeRejilla(false); });
  // Only a double click passes true, and only that may open the scoring-pigeons box.
  connect(rejillaConcursos_, &QTableView::doubleClicked, this, [this] { tomarDeRejilla(true); });

  connect(botones_[kSalir], &QPushButton::clicked, this, &QDialog::reject);
  ui::alPulsarBoton(botones_[kGeneral], [this] { calcular(ModoResultado::General); });
  ui::alPulsarBoton(botones_[kDesignada], [this] { calcular(ModoResultado::Designada); });
  ui::alPulsarBoton(botones_[kSerie], [this] { calcular(ModoResultado::Serie); });
  ui::alPulsarBoton(botones_[kMetodo], [this] { abrirTipoCalc(sesion_, this); });
  ui::alPulsarBoton(botones_[kListar], [this] { listar(); });
  ui::alPulsarBoton(botones_[kGuardar], [this] { guardar(); });
  ui::alPulsarBoton(botones_[kImprimir], [this] { imprimir(); });
  ui::alPulsarBoton(botones_[kVelMinima], [this] { velocidadMinima(); });
  ui::alPulsarBoton(botones_[kPul], [this] { pul(); });
  ui::alPulsarBoton(botones_[kImprimirPul], [this] { imprimirPul(); });
}

// Centred after the base handling, once the window has its size, with the focus starting on the
// date.
void ResuConc::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ui::CentrarFormulario(this);
  cajaFecha_->setFocus();
}

bool ResuConc::eventFilter(QObject* o, QEvent* e) {
  // The hint line names what the box asks for; leaving the date box
  // checks it.
  auto* w = qobject_cast<QWidget*>(o);
  if (w && e->type() == QEvent::FocusIn) {
    // Only the three filtered boxes arrive here, so anything other than the date or number box is
    // the series list.
    etiquetaPista_->setText(w == cajaFecha_ ? kAyudaFecha : w == cajaNumero_ ? kAyudaNumero : kAyudaSerie);
  } else if (w && e->type() == QEvent::FocusOut) {
    const auto razon = static_cast<QFocusEvent*>(e)->reason();
    // Losing the focus to another window or a popup does not count as leaving. Otherwise the check
    // is deferred to the event loop, so it runs once the focus has settled on the new widget.
    if (w == cajaFecha_ && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
      QTimer::singleShot(0, this, &ResuConc::salirDeFecha);
  }
  // The event is never consumed, so the boxes keep their own focus handling.
  return QDialog::eventFilter(o, e);
}

// Returns nothing, so callers write return volverAFecha(...) to show the message, move the focus
// and stop in one step.
void ResuConc::volverAFecha(TipoMensaje tipo, const QString& texto) {
  Mensajes::mostrar(tipo, texto, QString(), this);
  cajaFecha_->setFocus();
}

// Leaving the date box: a valid or untouched date becomes the current
// race date; anything else is refused and the box takes the focus back.
// A button checks the boxes itself when it needs a race, so moving to a
// button (or closing the window) says nothing.
void ResuConc::salirDeFecha() {
  QWidget* foco = QApplication::focusWidget();
  // Says nothing while the window is hidden or closing, when the focus came back to the date box,
  // or when it went to a button.
  if (!isVisible() || foco == cajaFecha_ || qobject_cast<QPushButton*>(foco)) return;
  const QString texto = cajaFecha_->displayText();
  if (!ui::fechaSinTeclear(texto) && !fechaDesdeTexto(texto).isValid())
    return volverAFecha(TipoMensaje::Aviso, kFechaIncorrecta);
}

void ResuConc::listarConcursos() {
  const QDate fecha = fechaDesdeTexto(cajaFecha_->displayText());
  if (!fecha.isValid()) return volverAFecha(TipoMensaje::Aviso, kFechaIncorrecta);
  // The old list goes before the read, so a failed read leaves no races of another date on screen.
  concursos_->vaciar();
  // Kept in display form: tomarDeRejilla writes it back into the date box, so a row always goes
  // with the date it was listed for.
  fechaLista_ = fechaATexto(fecha);
  std::vector<Mensaje> avisos;
  std::vector<ConcursoDelDia> lista;
  if (!ui::protegido(this, [&] { lista = concursosDelDia(db_, fechaIso(fecha), avisos); })) return;
  for (const Mensaje& m : avisos) Mensajes::mostrar(m, this);
  // No races and no warnings means the date has none. When there were warnings, they already
  // explain the empty list.
  if (lista.empty() && avisos.empty()) return volverAFecha(TipoMensaje::Critico, kConcursoNoExiste);
  if (lista.empty()) return;
  concursos_->mostrar(std::move(lista));
  // The first row is made current and the grid takes the focus, so Enter or any typed key picks it
  // at once.
  rejillaConcursos_->setCurrentIndex(concursos_->index(0, 0));
  rejillaConcursos_->setFocus();
}

void ResuConc::buscarConcurso() {
  bool hay = false;
  // The quick search is skipped when the database holds no race at all.
  if (!ui::protegido(this, [&] { hay = hayConcursos(db_); })) return;
  if (!hay) {
    Mensajes::informacion(QStringLiteral("No existe ningún concurso."), QString(), this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  // If nothing was chosen, or the date and number form no race key, the focus goes back to the
  // date and nothing else changes.
  const auto clave = r.elegida ? ClaveConcurso::de(r.fecha, r.codigo) : std::nullopt;
  if (!clave) {
    cajaFecha_->setFocus();
    return;
  }
  sesion_.concurso = clave;
  cajaFecha_->setText(clave->fechaTexto());
  cajaNumero_->setText(r.codigo);
  listarConcursos();
  // The race picked is the race selected, and the list stands on its row,
  // so the next Enter there opens it again.
  const QString numero = r.codigo.trimmed();
  int fila = -1;
  // Numbers are compared trimmed, so a stored " 3" matches "3". When no row matches, the grid is
  // left with no current row.
  for (int i = 0; i < concursos_->rowCount() && fila < 0; ++i)
    if (concursos_->fila(i).numero.trimmed() == numero) fila = i;
  rejillaConcursos_->setCurrentIndex(fila < 0 ? QModelIndex() : concursos_->index(fila, 0));
  // seleccionarConcurso reads the boxes, not the grid row, and leaves the focus on the series
  // list. The grid takes it back only when the row was found.
  seleccionarConcurso();
  if (fila >= 0) rejillaConcursos_->setFocus();
}

void ResuConc::tomarDeRejilla(bool dobleClic) {
  // A race row stands for the race of the date it was listed for, whatever
  // the date box holds since: both boxes take it.
  const int fila = rejillaConcursos_->currentIndex().row();
  // With no current row, or a blank number, the boxes keep what they hold, and the race in them is
  // selected instead.
  const QString numero = concursos_->hayFila(fila) ? concursos_->fila(fila).numero : QString();
  if (!numero.trimmed().isEmpty()) {
    cajaFecha_->setText(fechaLista_);
    cajaNumero_->setText(numero);
  }
  cajaNumero_->setFocus();
  seleccionarConcurso();
  // The federation may try a national race out with another number of
  // scoring pigeons: the box starts at the championship's number.
  if (dobleClic && federacion() && elegido_ && elegido_->campeonatoNacional) {
    lblPalomasPuntuan->show();
    txtPalomasPuntuan->show();
    // The championship's number becomes the reference: calcularPeticion sends a trial number only
    // when the box differs from it.
    palomasPuntuanReferencia_ = elegido_->palomasPuntuan;
    txtPalomasPuntuan->setText(QString::number(palomasPuntuanReferencia_));
  }
}

// Selects the race of the boxes: the classification of another race no
// longer shows.
void ResuConc::seleccionarConcurso() {
  const QString numero = cajaNumero_->text().trimmed();
  const QDate fecha = fechaDesdeTexto(cajaFecha_->displayText());
  // Both a number and a real date are needed, otherwise a critical message is shown and the focus
  // returns to the date.
  if (numero.isEmpty() || !fecha.isValid()) return volverAFecha(TipoMensaje::Critico, kFaltaConcurso);
  std::optional<ConcursoElegido> c;
  if (!ui::protegido(this, [&] { c = elegirConcurso(db_, {fecha, numero}); })) return;
  if (!c) return volverAFecha(TipoMensaje::Critico, kConcursoNoExiste);
  // From here elegido_ names this race, and any earlier race's classification is cleared along
  // with its settlement.
  elegido_ = std::move(c);
  mostrarClasificacion(std::nullopt);
  listaSeries_->clear();
  listaSeries_->addItems(elegido_->series);
  // On the race's first series: never on one the race does not have.
  listaSeries_->setCurrentIndex(elegido_->series.isEmpty() ? -1 : 0);
  // The session race follows only when the date box text forms a valid key with the race's stored
  // number.
  if (const auto clave = ClaveConcurso::de(cajaFecha_->displayText(), elegido_->numero)) sesion_.concurso = clave;
  // On every selection the pools buttons follow the race's pool type, so a race without one hides
  // them again.
  for (int b : {kPul, kImprimirPul}) botones_[b]->setVisible(elegido_->apuestas);
  listaSeries_->setFocus();
}

// The race the boxes show must be the race picked: a date typed since, or
// no race picked at all, is refused before anything reads them.
bool ResuConc::concursoEnCajas() {
  const QDate fecha = fechaDesdeTexto(cajaFecha_->displayText());
  // Dates are compared in ISO form and numbers trimmed. After picking race 3 of one date and then
  // typing another date, every action is refused until a race is picked again.
  if (!elegido_ || !fecha.isValid() || fechaIso(fecha) != elegido_->fecha ||
      cajaNumero_->text().trimmed() != elegido_->numero.trimmed()) {
    volverAFecha(TipoMensaje::Critico, kFaltaConcurso);
    return false;
  }
  return true;
}

void ResuConc::mostrarClasificacion(std::optional<Clasificacion> c, std::optional<apuestas::Liquidacion> liquidacion) {
  clasificacion_ = std::move(c);
  // A settlement never stays without its classification, so a set liquidacion_ always comes with a
  // set clasificacion_.
  liquidacion_ = clasificacion_ ? std::move(liquidacion) : std::nullopt;
  if (clasificacion_)
    modelo_->mostrarClasificacion(*clasificacion_, liquidacion_ ? &*liquidacion_ : nullptr);
  else
    modelo_->vaciarRejilla();
}

void ResuConc::calcular(ModoResultado modo) {
  if (!concursoEnCajas()) return;
  // Recorded before the request is built, so pul sees this mode even when the request or the
  // calculation then fails.
  ultimoCalculo_ = modo;
  PeticionCalculo p;
  if (!ui::protegido(this, [&] {
        const ParametrosGenera& g = sesion_.parametros;
        // The series is the list's current text. The limits go as correction maximum and hour,
        // then checker maximum and hour.
        p = peticionPara(*elegido_, modo, listaSeries_->currentText(), sesion_.gMetodoCalculo,
                         {g.gMaxARCorreccion, g.gHoraARCorreccion, g.gMaxARComprobador, g.gHoraARComprobador});
      }))
    return;
  calcularPeticion(p, false);
  listaSeries_->setFocus();
}

void ResuConc::calcularPeticion(const PeticionCalculo& peticion, bool apuestas) {
  // The old result goes first, so a failed, refused or empty calculation leaves an empty grid
  // rather than the previous one.
  mostrarClasificacion(std::nullopt);
  ui::protegido(this, [&] {
    // With no basketed pigeon nothing is calculated, and no message is given.
    if (!hayEncestes(db_)) return;
    if (federacion() &&
        Mensajes::pregunta(QStringLiteral("¿Desea actualizar las palomas a concurso?"), QStringLiteral("Aviso"), this))
      ActualizarNumeroPalomasConcurso(db_, elegido_->clave());
    PeticionCalculo p = peticion;
    if (federacion()) p.zona = cmbZonas->currentText();
    if (!txtPalomasPuntuan->isHidden()) {
      bool numero = false;
      const int n = txtPalomasPuntuan->text().trimmed().toInt(&numero);
      // A trial is sent only when the box holds a number other than the reference. With a
      // reference of 5, typing 4 sends 4 and makes the result a simulation, while 5 or an empty
      // box sends none.
      if (numero && n != palomasPuntuanReferencia_) p.palomasPuntuan = n;
    }
    std::optional<Clasificacion> c;
    std::optional<apuestas::Liquidacion> liquidacion;
    QString errorLiquidacion;
    MensajesCalculo mensajes;
    // The lambda fills c, liquidacion, errorLiquidacion and mensajes on its own connection to the
    // same file. They are read only after ejecutarEnHilo returns, and a false return leaves the
    // grid empty.
    if (!ui::ejecutarEnHilo(this, {QStringLiteral("Calculando los resultados del concurso...")}, db_.databaseName(),
                            [&](const QSqlDatabase& propia, ui::Avance&) {
                              ResultadoCalculo r = calcularResultado(propia, p);
                              mensajes = std::move(r.mensajes);
                              // An unfinished calculation still hands back its messages, and they
                              // are listed below without a classification.
                              if (!r.calculado) return;
                              c = clasificacionCalculada(p, std::move(r));
                              // A settlement is made only in the pools pass, and only for a
                              // classification with rows.
                              if (!apuestas || c->filas.empty()) return;
                              // A settlement that fails leaves the classification without prizes.
                              try {
                                liquidacion = apuestas::liquidarApuestas(propia, *c);
                              } catch (const ErrorBD& e) {
                                // Reported after the thread as a critical message, while the
                                // classification is shown without prizes.
                                errorLiquidacion = e.texto();
                              }
                            }))
      return;
    if (liquidacion && liquidacion->catalogoLargo) mensajes.push_back({TipoMensaje::Aviso, QString(), apuestas::kMensajeCatalogoLargo});
    if (!errorLiquidacion.isEmpty())
      mensajes.push_back({TipoMensaje::Critico, QString(),
                          QStringLiteral("No se ha podido liquidar el PUL: ") + errorLiquidacion});
    // The grid is filled before the messages are listed.
    mostrarClasificacion(std::move(c), std::move(liquidacion));
    Mensajes::lista(mensajes.todos(), this);
  });
  // "&Imprimir" prints the results layout only.
  botones_[kImprimir]->setVisible(!liquidacion_);
}

// The pools pass over the last General or Serie classification: its race
// and series come from the classification on screen.
void ResuConc::pul() {
  const QString kAviso = QStringLiteral("Aviso");
  if (ultimoCalculo_ != ModoResultado::General && ultimoCalculo_ != ModoResultado::Serie) {
    Mensajes::informacion(QStringLiteral("Debe elegir primero <General> y después <PUL>."), kAviso, this);
    return;
  }
  const bool hayFilas = clasificacion_ && !clasificacion_->filas.empty();
  if (ultimoCalculo_ == ModoResultado::Serie) {
    // For a series, the classification on screen must be an unsettled Serie one whose first row
    // has a place, and that series must be set up for pools in its race.
    if (liquidacion_ || !hayFilas || clasificacion_->modo != ModoResultado::Serie ||
        !clasificacion_->filas.front().clas) {
      Mensajes::informacion(QStringLiteral("Debe elegir primero <Serie> y después <PUL>."), kAviso, this);
      return;
    }
    bool abierta = false;
    if (!ui::protegido(this, [&] {
          abierta = apuestas::ApuestasSerieConcurso(db_, clasificacion_->numero, clasificacion_->fecha,
                                                    clasificacion_->serie);
        }))
      return;
    if (!abierta) {
      Mensajes::aviso(QStringLiteral("Esta serie no está configurada para apuestas."), kAviso, this);
      return;
    }
  }
  // In the General case, only rows on screen and a picked race are needed.
  if (!hayFilas || !elegido_) return;
  PeticionCalculo p;
  if (!ui::protegido(this, [&] {
        const ParametrosGenera& g = sesion_.parametros;
        // The mode comes from ultimoCalculo_ and the series from the classification. The date and
        // number are then overwritten with the classification's own race, so a race picked since
        // does not change what is settled.
        p = peticionPara(*elegido_, ultimoCalculo_, clasificacion_->serie, sesion_.gMetodoCalculo,
                         {g.gMaxARCorreccion, g.gHoraARCorreccion, g.gMaxARComprobador, g.gHoraARComprobador});
      }))
    return;
  p.fecha = clasificacion_->fecha;
  p.numero = clasificacion_->numero;
  // The pools pass calculates again from scratch and settles what that gives.
  calcularPeticion(p, true);
}

void ResuConc::listar() {
  if (!concursoEnCajas()) return;
  // Cleared first, and filled only when the read succeeded.
  mostrarClasificacion(std::nullopt);
  std::optional<Clasificacion> guardada;
  if (ui::ejecutar(this, {QStringLiteral("Leyendo los resultados del concurso...")},
                   [&](ui::Avance&) { guardada = clasificacionGuardada(db_, elegido_->clave()); }))
    mostrarClasificacion(std::move(guardada));
}

// Stores the classification on screen into the race it belongs to, in
// its own mode.
void ResuConc::guardar() {
  if (!clasificacion_) return;
  // A trial classification is never stored, and the message ends with its number of scoring
  // pigeons.
  if (clasificacion_->palomasPuntuan) {
    Mensajes::informacion(textoSimulacion(QString::number(*clasificacion_->palomasPuntuan)), QString(), this);
    return;
  }
  // The method is read now, at storing time, and is both named in the question and stored with the
  // rows.
  const int metodo = sesion_.gMetodoCalculo;
  if (!Mensajes::pregunta(textoConfirmacionGuardar(metodo), QString(), this)) return;
  const bool guardado = ui::ejecutar(this, {QStringLiteral("Guardando los resultados del concurso...")}, [&](ui::Avance&) {
    // The classification and its pool prizes are stored as one.
    Transaccion t(db_);
    // The rows go into the classification's own race and mode, not the race in the boxes.
    GuardarResultados(db_, clasificacion_->clave(), clasificacion_->modo, metodo, clasificacion_->filas);
    if (liquidacion_) apuestas::GuardarResultadosApuestas(db_, *clasificacion_, *liquidacion_);
    t.confirmar();
  });
  // The confirmation shows only when ejecutar reports success.
  if (guardado) Mensajes::informacion(QStringLiteral("Los resultados han sido almacenados."), QString(), this);
}

void ResuConc::imprimir() {
  // Printing needs a classification with a first place.
  if (!clasificacion_ || !imprimible(*clasificacion_)) return;
  DatosListado d;
  d.titulo = sesion_.parametros.gNombreClubPorDefecto;
  d.fecha = clasificacion_->fecha;
  d.numero = clasificacion_->numero;
  d.modo = clasificacion_->modo;
  // Zone and ring hiding count only while their controls are visible.
  d.zona = cmbZonas->isHidden() ? QString() : cmbZonas->currentText();
  d.ocultarAnilla = !chkFormatoAnilla->isHidden() && chkFormatoAnilla->isChecked();
  d.filas = clasificacion_->filas;
  // The row count gives the expected pages, and the callback reports no message of its own.
  ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo,
               {QStringLiteral("Imprimiendo el listado de resultados..."), paginasListado(d.filas.size())},
               [&](Impresora& imp) -> std::optional<Mensaje> {
                 ImprimirResultados(imp, db_, d);
                 return std::nullopt;
               });
}

void ResuConc::velocidadMinima() {
  if (!clasificacion_ || !imprimible(*clasificacion_)) return;
  bool aplicada = false;
  // Changes the classification on screen in place, and false means it was not admitted.
  if (!ui::protegido(this, [&] { aplicada = aplicarVelocidadMinima(db_, *clasificacion_); })) return;
  if (!aplicada) {
    Mensajes::informacion(QStringLiteral("La velocidad mínima sólo se aplica a una clasificación General o "
                                         "Designada recién calculada."),
                          QString(), this);
    return;
  }
  // Prizes follow the places: a settlement does not outlive a change of them.
  if (liquidacion_) return mostrarClasificacion(std::move(clasificacion_));
  // Without a settlement only the rows are renewed, so the grid keeps its layout and scroll
  // position.
  modelo_->renovarClasificacion(*clasificacion_);
}

// Prints the pool summary or detail of the settled classification on screen.
void ResuConc::imprimirPul() {
  // Needs a settlement on screen and a first row whose place is present and other than 0.
  if (!clasificacion_ || !liquidacion_ || clasificacion_->filas.empty() ||
      clasificacion_->filas.front().clas.value_or(0) == 0)
    return;
  rejillaResultados_->setCurrentIndex(modelo_->index(0, 0));
  // Yes prints the one-page summary, and No prints the detail, paged by the row count.
  const bool resumen =
      Mensajes::pregunta(QStringLiteral("¿Desea imprimir el Resumen (Si) o del Detalle (No)?"), QString(), this);
  apuestas::DatosListadoApuestas d;
  d.titulo = sesion_.parametros.gNombreClubPorDefecto;
  d.zona = cmbZonas->isHidden() ? QString() : cmbZonas->currentText();
  d.ocultarAnilla = !chkFormatoAnilla->isHidden() && chkFormatoAnilla->isChecked();
  // The listing points at the shown classification and settlement instead of holding copies.
  d.clasificacion = &*clasificacion_;
  d.liquidacion = &*liquidacion_;
  if (resumen)
    ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el resumen del PUL..."), 1},
                 [&](Impresora& imp) -> std::optional<Mensaje> {
                   apuestas::ImprimirResumenApuestas(imp, db_, d);
                   return std::nullopt;
                 });
  else
    ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo,
                 {QStringLiteral("Imprimiendo el detalle del PUL..."),
                  apuestas::paginasDetalleApuestas(clasificacion_->filas.size())},
                 [&](Impresora& imp) -> std::optional<Mensaje> {
                   apuestas::ImprimirDetalleApuestas(imp, db_, d);
                   return std::nullopt;
                 });
}

void abrirResuConc(Sesion& sesion, QWidget* padre) {
  ui::protegido(padre, [&] {
    // A modal window on the stack that lives until exec returns. It is built inside ui::protegido
    // because the constructor reads the database.
    ResuConc ventana(sesion, padre);
    ventana.exec();
  });
}

}  // namespace vindaro::resultados
