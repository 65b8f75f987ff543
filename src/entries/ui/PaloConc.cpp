/*
 * A fixed-size dialog for entering pigeons into a race. A date, typed or found with F9, lists that
 * date's races, and a number opens one; opening fills the entries grid, the member's pigeon list,
 * the races panel and the bets panel, and records the race in the session. A line of input boxes,
 * placed under the grid's columns by LineaBajoColumnas, is walked with Enter and Escape. Each step
 * copies the boxes into linea_ with tomarLinea, calls a step function that returns messages, an
 * error flag and the next box, then shows linea_ back with mostrarLinea. Modalities come from the
 * races panel or from the panels driven by metodo_, and bets come from their own panel.
 */
#include "entries/ui/PaloConc.h"
#include "app/comun/Constantes.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "entries/PanelConcursos.h"
#include "entries/ui/ModeloEntradas.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro::entradas {

namespace {
// Shown when a date, or a date and number, finds no race.
const QString kNoExiste = QStringLiteral("El concurso no existe.");

// The input line under the entries grid, each piece under its column (a
// share of it): it follows the columns' widths and the grid's scrolling.
class LineaBajoColumnas : public QWidget {
 public:
  // One widget of the line and the column it sits under. desde and hasta are fractions of that
  // column's width, so 0 and 1 fill the whole column.
  struct Pieza {
    QWidget* w;
    int columna;
    double desde = 0, hasta = 1;  // the share of the column's width
  };
  // Each piece is reparented to the line, and the line's height is fixed at the tallest piece's
  // preferred height.
  LineaBajoColumnas(QTableView* tabla, std::vector<Pieza> piezas, QWidget* padre)
      : QWidget(padre), tabla_(tabla), piezas_(std::move(piezas)) {
    setObjectName(QStringLiteral("lineaEntrada"));
    int alto = 0;
    for (const Pieza& p : piezas_) {
      p.w->setParent(this);
      alto = std::max(alto, p.w->sizeHint().height());
    }
    setFixedHeight(alto);
    // Column resizes, header geometry changes and horizontal scrolling all lay the pieces out
    // again.
    QHeaderView* h = tabla_->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, [this] { colocar(); });
    connect(h, &QHeaderView::geometriesChanged, this, [this] { colocar(); });
    connect(tabla_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { colocar(); });
    // The grid's viewport moving or resizing moves the columns too.
    tabla_->installEventFilter(this);
    tabla_->viewport()->installEventFilter(this);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    colocar();
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    colocar();
  }
  // Move and Resize of the grid or its viewport trigger a new layout; the event still goes on to
  // its target.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize) colocar();
    return QWidget::eventFilter(o, e);
  }

 private:
  // Pieces are placed relative to the grid's viewport origin, translated into this widget's
  // coordinates through the shared window. For a ring column 140 wide at viewport position 0, the
  // ring piece spans 0 to int(140 × 0.64) = 89 and the year piece spans 89 to 140, both shifted by
  // origen.
  void colocar() {
    const QHeaderView* h = tabla_->horizontalHeader();
    const int origen = tabla_->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (const Pieza& p : piezas_) {
      const int x = origen + h->sectionViewportPosition(p.columna), ancho = h->sectionSize(p.columna);
      const int a = x + int(ancho * p.desde), b = x + int(ancho * p.hasta);
      // The width is clamped at zero, so a column scrolled or shrunk past its piece never gives a
      // negative geometry.
      p.w->setGeometry(a, 0, std::max(0, b - a), height());
    }
  }

  QTableView* tabla_;
  std::vector<Pieza> piezas_;
};

// The focus leaves a box because another window (a message box) came up:
// the box is not left, so what leaving it says is not said.
bool ventanaDesactivada(const QFocusEvent& e) {
  // Focus lost to another window or a popup counts as not leaving the box. The hour check uses
  // this so that its own warning box does not raise a second warning.
  return e.reason() == Qt::ActiveWindowFocusReason || e.reason() == Qt::PopupFocusReason;
}

// A length of zero keeps QLineEdit's default maximum length.
QLineEdit* caja(QWidget* padre, const QString& nombre, int largo = 0) {
  auto* c = new QLineEdit(padre);
  c->setObjectName(nombre);
  if (largo) c->setMaxLength(largo);
  resaltarFoco(c);
  return c;
}
}  // namespace

// The window hints leave only a title bar, without the close button.
PaloConc::PaloConc(Sesion& sesion, QWidget* padre) : QDialog(padre), sesion_(sesion), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("PaloConc"));
  setWindowTitle(QStringLiteral("Palomas a Concurso"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  construir();
  teclas();
  // The size is fixed after construir, so the layout works within 1000 × 680.
  setFixedSize(1000, 680);
  ui::CentrarFormulario(this);
}

// Index 0 is the old-method races panel, 1 the options panel and 2 the series panel.
QWidget* PaloConc::panelAntiguo(int i) const {
  QWidget* const paneles[] = {panelConcursosAntiguos_, panelOpciones_, panelSeriesAntiguas_};
  return paneles[i];
}

// Index order: ring, year, check hour, closing hour.
QLineEdit* PaloConc::cajaLinea(int i) const {
  QLineEdit* const cajas[] = {cajaAnilla_, cajaAnio_, cajaHoraComprobacion_, cajaHoraCierre_};
  return cajas[i];
}

// Index order: rosor, modality, series, day, bets.
QLineEdit* PaloConc::textoLinea(int i) const {
  QLineEdit* const cajas[] = {cajaRosor_, cajaModalidad_, cajaSeries_, cajaDia_, cajaApuestas_};
  return cajas[i];
}

// Index order: club, member, young/adult.
QLabel* PaloConc::etiquetaLinea(int i) const {
  QLabel* const etiquetas[] = {etiquetaClub_, etiquetaSocio_, etiquetaPichonAdulta_};
  return etiquetas[i];
}

// The window from the top down: the race, the entries, the message line
// and the buttons.
void PaloConc::construir() {
  auto* raiz = new QVBoxLayout(this);
  construirConcurso(raiz);
  construirEntradas(raiz);
  construirPie(raiz);
}

// The race's date and number, the races of the date and the member's pigeons.
void PaloConc::construirConcurso(QVBoxLayout* raiz) {
  // The race band: date and number boxes, the date's race list and the member's pigeon list, side
  // by side.
  auto* arriba = new QGroupBox(QStringLiteral(" Datos del Concurso "), this);
  arriba->setObjectName(QStringLiteral("SSFrame1_0"));
  auto* ga = new QGridLayout(arriba);
  ga->addWidget(new QLabel(QStringLiteral("Fecha Concurso"), arriba), 0, 0);
  ga->addWidget(new QLabel(QStringLiteral("Nº Concurso"), arriba), 0, 1);
  cajaFecha_ = caja(arriba, QStringLiteral("MaskEdBox1"));
  // Two digits, slash, two digits, slash, four digits, with '_' standing for each blank position.
  cajaFecha_->setInputMask(QStringLiteral("99/99/9999;_"));
  ui::prepararCajaConMascara(cajaFecha_);
  // The filter sets the date hint and checks the date when the focus leaves the box.
  cajaFecha_->installEventFilter(this);
  // A race number takes up to two characters.
  cajaNumero_ = caja(arriba, QStringLiteral("Text1"), 2);
  cajaNumero_->installEventFilter(this);
  ga->addWidget(cajaFecha_, 1, 0);
  ga->addWidget(cajaNumero_, 1, 1);
  // The list holds number, championship and release point for each race kept by
  // llenarListaConcursos.
  concursosListados_ = new ui::ModeloRejilla<ConcursoListado>(
      {{.titulo = QStringLiteral("NC"), .ancho = 40, .texto = [](const ConcursoListado& c) { return c.numero; }},
       {.titulo = QStringLiteral("Tipo Campeonato"), .ancho = 135,
        .texto = [](const ConcursoListado& c) { return c.campeonato; }},
       {.titulo = QStringLiteral("Punto Suelta"), .ancho = 220,
        .texto = [](const ConcursoListado& c) { return c.puntoSuelta; }}},
      this);
  concursosListados_->ponerFilaEnBlanco(true);
  listaConcursos_ = new QTableView(arriba);
  listaConcursos_->setObjectName(QStringLiteral("Grid1_0"));
  ui::prepararRejilla(listaConcursos_, concursosListados_);
  resaltarFoco(listaConcursos_);
  // The race list spans the band's three grid rows in the third column.
  ga->addWidget(listaConcursos_, 0, 2, 3, 1);
  etiquetaPalomasSocio_ = new QLabel(QStringLiteral("Palomas del Socio"), arriba);
  etiquetaPalomasSocio_->setObjectName(QStringLiteral("Label3_3"));
  palomasSocio_ = new ui::ModeloRejilla<QString>({{.ancho = 100, .texto = [](const QString& clave) { return clave; }}}, this);
  palomasSocio_->ponerFilaEnBlanco(true);
  listaPalomasSocio_ = new QTableView(arriba);
  listaPalomasSocio_->setObjectName(QStringLiteral("Grid1_1"));
  ui::prepararRejilla(listaPalomasSocio_, palomasSocio_);
  listaPalomasSocio_->horizontalHeader()->hide();
  ga->addWidget(etiquetaPalomasSocio_, 0, 3);
  ga->addWidget(listaPalomasSocio_, 1, 3, 2, 1);
  // The member's pigeons stay hidden until a race is opened, when abrirConcurso shows them.
  etiquetaPalomasSocio_->hide();
  listaPalomasSocio_->hide();
  // The band's height is fixed, so the entries frame takes all the extra space.
  arriba->setFixedHeight(170);
  raiz->addWidget(arriba);
}

// The entries' grid with the input line under it and the panels over it.
void PaloConc::construirEntradas(QVBoxLayout* raiz) {
  marcoEntradas_ = new QGroupBox(QStringLiteral(" Palomas a Concurso "), this);
  marcoEntradas_->setObjectName(QStringLiteral("SSFrame1_1"));
  auto* gb = new QGridLayout(marcoEntradas_);
  modelo_ = new ModeloEntradas(this);
  rejillaEntradas_ = new QTableView(marcoEntradas_);
  rejillaEntradas_->setObjectName(QStringLiteral("rejillaEntradas_"));
  ui::prepararRejilla(rejillaEntradas_, modelo_);
  // The grid spans all thirteen layout columns of the frame's first row.
  gb->addWidget(rejillaEntradas_, 0, 0, 1, 13);

  // The input line, under the grid: its keys come with the entering of a pigeon.
  cajaAnilla_ = caja(marcoEntradas_, QStringLiteral("MaskEdBox2_0"), 10);
  cajaAnio_ = caja(marcoEntradas_, QStringLiteral("MaskEdBox2_1"));
  cajaAnio_->setInputMask(QStringLiteral("9999;_"));
  ui::prepararCajaConMascara(cajaAnio_);
  cajaHoraComprobacion_ = caja(marcoEntradas_, QStringLiteral("MaskEdBox2_2"));
  cajaHoraCierre_ = caja(marcoEntradas_, QStringLiteral("MaskEdBox2_3"));
  // Both hour boxes take an hh:mm:ss mask, with '_' for blanks.
  for (QLineEdit* hora : {cajaHoraComprobacion_, cajaHoraCierre_}) {
    hora->setInputMask(QStringLiteral("99:99:99;_"));
    ui::prepararCajaConMascara(hora);
  }
  const auto etiqueta = [this](const QString& nombre) {
    auto* l = new QLabel(marcoEntradas_);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::Panel);
    l->setMinimumWidth(40);
    return l;
  };
  etiquetaClub_ = etiqueta(QStringLiteral("Label2_0"));
  etiquetaSocio_ = etiqueta(QStringLiteral("Label2_1"));
  etiquetaPichonAdulta_ = etiqueta(QStringLiteral("Label2_2"));
  cajaRosor_ = caja(marcoEntradas_, QStringLiteral("Text2_0"), 5);
  cajaModalidad_ = caja(marcoEntradas_, QStringLiteral("Text2_1"));
  cajaSeries_ = caja(marcoEntradas_, QStringLiteral("Text2_2"));
  cajaDia_ = caja(marcoEntradas_, QStringLiteral("Text2_3"));
  cajaApuestas_ = caja(marcoEntradas_, QStringLiteral("Text2_4"));
  // Modality, series and bets are read-only because the panels fill them.
  for (QLineEdit* c : {cajaModalidad_, cajaSeries_, cajaApuestas_}) c->setReadOnly(true);
  // The arrival day is a single character.
  cajaDia_->setMaxLength(1);
  lblIncidencia = new QLabel(marcoEntradas_);
  lblIncidencia->setObjectName(QStringLiteral("lblIncidencia"));
  lblIncidencia->setFrameShape(QFrame::Panel);
  lblIncidencia->setAlignment(Qt::AlignCenter);
  // Ring and year share the ring column; every other piece has its column.
  std::vector<LineaBajoColumnas::Pieza> piezas{{cajaAnilla_, 0, 0, 0.64}, {cajaAnio_, 0, 0.64, 1}};
  QWidget* columnas[] = {etiquetaClub_, etiquetaSocio_,         etiquetaPichonAdulta_, cajaRosor_,
                         cajaModalidad_, cajaSeries_,           cajaApuestas_,         cajaHoraComprobacion_,
                         cajaDia_,       cajaHoraCierre_,       lblIncidencia};
  // The eleven widgets go under grid columns 1 to 11 in order, matching ModeloEntradas' columns
  // from colClub to colIncidencia.
  for (int i = 0; i < 11; ++i) piezas.push_back({columnas[i], i + 1});
  gb->addWidget(new LineaBajoColumnas(rejillaEntradas_, std::move(piezas), marcoEntradas_), 1, 0, 1, 13);
  // The filter gives these eight boxes their hints and checks the hour boxes on leaving; the bets
  // box and the labels get neither.
  for (QWidget* w : {static_cast<QWidget*>(cajaAnilla_), static_cast<QWidget*>(cajaAnio_),
                     static_cast<QWidget*>(cajaHoraComprobacion_), static_cast<QWidget*>(cajaHoraCierre_),
                     static_cast<QWidget*>(cajaRosor_), static_cast<QWidget*>(cajaModalidad_),
                     static_cast<QWidget*>(cajaSeries_), static_cast<QWidget*>(cajaDia_)})
    w->installEventFilter(this);

  // The old-method panels and the races panel share the grid's layout row, so when shown they lie
  // over the grid.
  construirMetodoAnterior(gb);
  construirPanelConcurso(gb);
  construirPanelApuestas();
  // The whole entries frame stays hidden until a race is opened.
  marcoEntradas_->hide();
  raiz->addWidget(marcoEntradas_, 1);
  raiz->addStretch();
}

// The panel of the member's races, over the grid.
void PaloConc::construirPanelConcurso(QGridLayout* gb) {
  pnlConcurso = new QFrame(marcoEntradas_);
  pnlConcurso->setObjectName(QStringLiteral("pnlConcurso"));
  static_cast<QFrame*>(pnlConcurso)->setFrameShape(QFrame::Box);
  auto* gp = new QVBoxLayout(pnlConcurso);
  panel_ = new PanelConcursos(this);
  grdConcurso = new QTableView(pnlConcurso);
  grdConcurso->setObjectName(QStringLiteral("grdConcurso"));
  grdConcurso->setModel(panel_);
  grdConcurso->verticalHeader()->hide();
  grdConcurso->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdConcurso->setSelectionMode(QAbstractItemView::SingleSelection);
  // After every reset of the panel model, columns before the title are hidden, the title is 100
  // wide, the separator 8 and each other column 30, and rows fit their contents.
  connect(panel_, &QAbstractItemModel::modelReset, this, [this] {
    for (int c = 0; c < panel_->columnCount(); ++c) {
      grdConcurso->setColumnHidden(c, c < PanelConcursos::kColTitulo);
      grdConcurso->setColumnWidth(c, c == PanelConcursos::kColTitulo ? 100 : c == PanelConcursos::kColSeparador ? 8 : 30);
    }
    grdConcurso->resizeRowsToContents();
  });
  gp->addWidget(grdConcurso);
  auto* botonesPanel = new QHBoxLayout;
  auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), pnlConcurso);
  aceptar->setObjectName(QStringLiteral("cmdAceptar"));
  auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), pnlConcurso);
  cancelar->setObjectName(QStringLiteral("cmdCancelar"));
  botonesPanel->addWidget(aceptar);
  botonesPanel->addWidget(cancelar);
  gp->addLayout(botonesPanel);
  // The panel spans layout columns 4 to 11 of the grid's row, so it lies over the grid when shown.
  gb->addWidget(pnlConcurso, 0, 4, 1, 8);
  pnlConcurso->hide();
  ui::alPulsarBoton(aceptar, [this] { aceptarPanel(); });
  ui::alPulsarBoton(cancelar, [this] { cancelarPanel(); });
}

// The message line and the buttons.
void PaloConc::construirPie(QVBoxLayout* raiz) {
  auto* abajo = new QHBoxLayout;
  etiquetaPista_ = new QLabel(this);
  etiquetaPista_->setObjectName(QStringLiteral("Label4"));
  etiquetaPista_->setAlignment(Qt::AlignCenter);
  etiquetaPista_->setFrameShape(QFrame::Box);
  etiquetaPista_->setAutoFillBackground(true);
  etiquetaPista_->setStyleSheet(QStringLiteral("background: grey; color: white;"));
  // The hint label is filtered so that a click on it toggles the races panel.
  etiquetaPista_->installEventFilter(this);
  abajo->addWidget(etiquetaPista_, 1);
  auto* botones = new QGridLayout;
  vaciar_ = new QPushButton(QStringLiteral("&Vaciar"), this);
  vaciar_->setObjectName(QStringLiteral("cmdVaciar"));
  importar_ = new QPushButton(QStringLiteral("&Importar"), this);
  importar_->setObjectName(QStringLiteral("cmdImportar"));
  eliminar_ = new QPushButton(QStringLiteral("&Eliminar"), this);
  eliminar_->setObjectName(QStringLiteral("SSCommand1_1"));
  salir_ = new QPushButton(QStringLiteral("&Salir"), this);
  salir_->setObjectName(QStringLiteral("SSCommand1_0"));
  botones->addWidget(vaciar_, 0, 0);
  botones->addWidget(importar_, 1, 0);
  botones->addWidget(eliminar_, 0, 1);
  botones->addWidget(salir_, 1, 1);
  abajo->addLayout(botones);
  raiz->addLayout(abajo);
  // With auto-default off, Enter in the line's boxes reaches their key handlers instead of
  // pressing a button.
  for (auto* b : {vaciar_, importar_, eliminar_, salir_}) b->setAutoDefault(false);
  // Deleting works on the race open on this form: nothing until one is.
  eliminar_->setEnabled(false);
  // Emptying, like deleting, needs an open race; abrirConcurso enables both.
  vaciar_->setEnabled(false);
  ui::alPulsarBoton(importar_, [this] { importarPalomas(); });
}

void PaloConc::teclas() {
  // Enter in the date box lists the date's races, and Enter in the number box opens the race.
  alPulsar(cajaFecha_, Qt::Key_Return, [this] { listarConcursosFecha(); });
  alPulsar(cajaNumero_, Qt::Key_Return, [this] { abrirConcurso(); });
  // A race of the list is picked with a click or Enter: its number goes
  // into the race number box, which takes the focus.
  const auto elegirDeLista = [this](const QModelIndex& i) {
    // Invalid indexes, rows past the list's end and rows with a blank number are ignored.
    const auto& filas = concursosListados_->filas();
    if (!i.isValid() || i.row() >= int(filas.size()) || filas[size_t(i.row())].numero.trimmed().isEmpty()) return;
    cajaNumero_->setText(filas[size_t(i.row())].numero);
    cajaNumero_->setFocus();
  };
  connect(listaConcursos_, &QAbstractItemView::clicked, this, elegirDeLista);
  alPulsar(listaConcursos_, Qt::Key_Return, [this, elegirDeLista] { elegirDeLista(listaConcursos_->currentIndex()); });
  alPulsar(cajaNumero_, Qt::Key_Escape, [this] { cajaFecha_->setFocus(); });
  // F9 works anywhere in the dialog and opens the race search inside ui::protegido.
  auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  connect(f9, &QShortcut::activated, this, [this] { ui::protegido(this, [this] { busquedaRapida(); }); });
  // A click, or Enter on the current cell, passes that cell's row and column to the races panel
  // model.
  connect(grdConcurso, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { panel_->pulsar(i.row(), i.column()); });
  alPulsar(grdConcurso, Qt::Key_Return, [this] {
    const QModelIndex i = grdConcurso->currentIndex();
    if (i.isValid()) panel_->pulsar(i.row(), i.column());
  });
  // F12 in the races panel switches to the old method by clearing bolMetodoNuevo and selecting
  // again.
  alPulsar(grdConcurso, Qt::Key_F12, [this] {
    bolMetodoNuevo = false;
    seleccionarConcursos();
  });
  grdConcurso->installEventFilter(this);
  // Salir accepts the dialog, which ends exec in abrirPaloConc.
  ui::alPulsarBoton(salir_, [this] { accept(); });
  ui::alPulsarBoton(eliminar_, [this] { eliminarPaloma(); });
  ui::alPulsarBoton(vaciar_, [this] { vaciarConcurso(); });
  teclasLinea();
  teclasMetodoAnterior();
}

void PaloConc::teclasLinea() {
  QLineEdit* anilla = cajaAnilla_;
  QLineEdit* anio = cajaAnio_;
  QLineEdit* hComp = cajaHoraComprobacion_;
  QLineEdit* hCierre = cajaHoraCierre_;
  QLineEdit* rosor = cajaRosor_;
  QLineEdit* modalidad = cajaModalidad_;
  QLineEdit* series = cajaSeries_;
  QLineEdit* dia = cajaDia_;
  // Enter walks the line as ring, year, the box buscarAnilla chooses, rosor, the races panel,
  // series, check hour, the box horaComprobacion chooses, day, closing hour and finally the save;
  // Escape steps back one box.
  alPulsar(anilla, Qt::Key_Return, [this] { enfocar(Caja::Anio); });
  // Escape on the ring leaves the race: the entries frame and member list hide, and the focus
  // returns to the date.
  alPulsar(anilla, Qt::Key_Escape, [this] {
    marcoEntradas_->hide();
    listaPalomasSocio_->hide();
    etiquetaPalomasSocio_->hide();
    cajaFecha_->setFocus();
  });
  alPulsar(anio, Qt::Key_Return, [this] { buscarAnilla(); });
  alPulsar(anio, Qt::Key_Escape, [this] { enfocar(Caja::Anilla); });
  alPulsar(rosor, Qt::Key_Return, [this] { seleccionarConcursos(); });
  alPulsar(rosor, Qt::Key_Escape, [this] { enfocar(Caja::Anio); });
  // F12 in the rosor box flips between the races panel and the old method before selecting.
  alPulsar(rosor, Qt::Key_F12, [this] {
    bolMetodoNuevo = !bolMetodoNuevo;
    seleccionarConcursos();
  });
  alPulsar(modalidad, Qt::Key_Return, [this] { enfocar(Caja::Series); });
  alPulsar(modalidad, Qt::Key_Escape, [this] { enfocar(Caja::Rosor); });
  // Up or Down in the modality box enters the old-method race grid at its first cell, but only
  // while that panel is shown.
  for (int flecha : {Qt::Key_Up, Qt::Key_Down})
    alPulsar(modalidad, flecha, [this] {
      if (!panelConcursosAntiguos_->isVisible()) return;
      rejillaConcursosAntiguos_->setFocus();
      rejillaConcursosAntiguos_->setCurrentIndex(concursosAntiguos_->index(0, 0));
    });
  alPulsar(series, Qt::Key_Return, [this] { enfocar(Caja::HComprobacion); });
  alPulsar(series, Qt::Key_Escape, [this] { enfocar(Caja::Modalidad); });
  alPulsar(hComp, Qt::Key_Return, [this] { horaComprobacion(); });
  alPulsar(hComp, Qt::Key_Escape, [this] { enfocar(Caja::Series); });
  alPulsar(dia, Qt::Key_Return, [this] { diaLlegada(); });
  alPulsar(dia, Qt::Key_Escape, [this] { enfocar(Caja::HComprobacion); });
  alPulsar(hCierre, Qt::Key_Return, [this] { anadirPaloma(); });
  alPulsar(hCierre, Qt::Key_Escape, [this] { enfocar(Caja::Dia); });
  // A click on a member's pigeon enters it; a click on an entries row loads that row into the
  // line.
  connect(listaPalomasSocio_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { elegirPalomaSocio(i.row()); }); });
  connect(rejillaEntradas_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { editarFila(i.row()); }); });
}

// Only the editable boxes and the bets tag are read back. Club, member, young/adult and incidence
// flow only from linea_ to the labels.
void PaloConc::tomarLinea() {
  linea_.anilla = cajaAnilla_->text();
  linea_.anio = cajaAnio_->text();
  linea_.hComprobacion = cajaHoraComprobacion_->text();
  linea_.hCierre = cajaHoraCierre_->text();
  linea_.rosor = cajaRosor_->text();
  linea_.modalidad = cajaModalidad_->text();
  linea_.series = cajaSeries_->text();
  linea_.dia = cajaDia_->text();
  linea_.apuestas = cajaApuestas_->text();
  // The bets tag travels as the bets box's dynamic property "etiqueta", set by mostrarLinea and
  // aceptarApuestas.
  linea_.etiquetaApuestas = cajaApuestas_->property("etiqueta").toString();
}

void PaloConc::mostrarLinea() {
  // A cleared ring is held as ten blanks; the box shows it empty, so that
  // what is typed is not pushed out by the blanks.
  cajaAnilla_->setText(linea_.anilla.trimmed().isEmpty() ? QString() : linea_.anilla);
  cajaAnio_->setText(linea_.anio);
  cajaHoraComprobacion_->setText(linea_.hComprobacion);
  cajaHoraCierre_->setText(linea_.hCierre);
  etiquetaClub_->setText(linea_.club);
  etiquetaSocio_->setText(linea_.socio);
  etiquetaPichonAdulta_->setText(linea_.pichonAdulta);
  cajaRosor_->setText(linea_.rosor);
  cajaModalidad_->setText(linea_.modalidad);
  cajaSeries_->setText(linea_.series);
  cajaDia_->setText(linea_.dia);
  cajaApuestas_->setText(linea_.apuestas);
  cajaApuestas_->setProperty("etiqueta", linea_.etiquetaApuestas);
  lblIncidencia->setText(linea_.incidencia);
}

// Every Caja value maps to a box, and the box's text is selected so that typing replaces it.
void PaloConc::enfocar(Caja caja) {
  QLineEdit* c = nullptr;
  switch (caja) {
    case Caja::Anilla: c = cajaAnilla_; break;
    case Caja::Anio: c = cajaAnio_; break;
    case Caja::Rosor: c = cajaRosor_; break;
    case Caja::Modalidad: c = cajaModalidad_; break;
    case Caja::Series: c = cajaSeries_; break;
    case Caja::HComprobacion: c = cajaHoraComprobacion_; break;
    case Caja::Dia: c = cajaDia_; break;
    case Caja::HCierre: c = cajaHoraCierre_; break;
  }
  c->setFocus();
  c->selectAll();
}

void PaloConc::cargarPalomasSocio() {
  // Counts the loads of the member list.
  ++cargasListaSocio_;
  // The club and member come from linea_, as the ring step left them.
  const QStringList palomas = palomasAVueloDelSocio(db_, {linea_.club, linea_.socio});
  palomasSocio_->mostrar(std::vector<QString>(palomas.begin(), palomas.end()));
}

// Does nothing without an open race; the ring is checked against the rows already in the grid and
// the race's year.
void PaloConc::buscarAnilla() {
  if (!abierto_) return;
  tomarLinea();
  const PasoAnilla p = pasoAnilla(db_, linea_, modelo_->rejilla(), abierto_->fecha.year());
  // The error flag is only ever set here, never cleared.
  if (p.bolErrorEntrada) bolErrorEntrada = true;
  mostrarLinea();
  // When the ring is already entered, its row becomes current in the grid.
  if (p.filaExistente >= 0) rejillaEntradas_->setCurrentIndex(modelo_->index(p.filaExistente, 0));
  // A member change gives the list a new title and reloads it from the database.
  if (p.socioCambiado) {
    etiquetaPalomasSocio_->setText(p.tituloSocio);
    cargarPalomasSocio();
  }
  // All of the step's messages are shown in order before the focus moves.
  for (const Mensaje& m : p.mensajes) Mensajes::mostrar(m, this);
  enfocar(p.foco);
}

void PaloConc::horaComprobacion() {
  tomarLinea();
  // The race's length in days goes to the check-hour step, and only the day box is refreshed from
  // the linea_ it fills.
  const Paso p = pasoHoraComprobacion(linea_, intDiasConcurso);
  cajaDia_->setText(linea_.dia);
  for (const Mensaje& m : p.mensajes) Mensajes::mostrar(m, this);
  enfocar(p.foco);
}

void PaloConc::diaLlegada() {
  tomarLinea();
  const Paso p = pasoDia(linea_);
  if (p.bolErrorEntrada) bolErrorEntrada = true;
  for (const Mensaje& m : p.mensajes) Mensajes::mostrar(m, this);
  enfocar(p.foco);
}

// Returns whether a row was written; a save needs an open race.
bool PaloConc::anadirPaloma() {
  if (!abierto_) return false;
  tomarLinea();
  // The bets tag goes with the races of the accept that set it.
  const EscritorApuestas escritor = [carreras = carrerasApuestas_](const QSqlDatabase& db, const QString& texto,
                                                                    const QDate& fecha, const Anilla& paloma,
                                                                    const ClaveSocio& socio) {
    apuestas::GuardarDatosApuestas(db, {texto, carreras}, fecha, paloma, socio);
  };
  PasoGuardar p = pasoGuardar(db_, *abierto_, linea_, escritor);
  if (p.bolErrorEntrada) bolErrorEntrada = true;
  if (p.fila) {
    // The saved row replaces the row with the same ring or is appended, and the grid scrolls to
    // it.
    const int fila = modelo_->poner(*p.fila);
    rejillaEntradas_->scrollTo(modelo_->index(fila, 0));
    // The line shows linea_ as pasoGuardar left it.
    mostrarLinea();
  }
  for (const Mensaje& m : p.mensajes) Mensajes::mostrar(m, this);
  enfocar(p.foco);
  return p.fila.has_value();
}

void PaloConc::elegirPalomaSocio(int fila) {
  // An out-of-range row or a blank key is ignored.
  const QString clave = palomasSocio_->hayFila(fila) ? palomasSocio_->fila(fila).trimmed() : QString();
  if (clave.isEmpty()) return;
  tomarLinea();
  // The entry fields of linea_ are cleared before the chosen pigeon's ring and year are put in.
  linea_.vaciarEntrada();
  // The key's first ten characters are the ring and its last four the year.
  linea_.anilla = clave.left(10);
  linea_.anio = clave.right(4);
  mostrarLinea();
  // From here the pigeon follows the same path as a ring and year typed by hand and confirmed with
  // Enter.
  buscarAnilla();
}

void PaloConc::editarFila(int fila) {
  // For a row out of range, only the focus moves to the ring box.
  if (fila >= 0 && fila < modelo_->rowCount()) {
    tomarLinea();
    editarDesdeFila(linea_, modelo_->filas()[fila]);
    mostrarLinea();
  }
  enfocar(Caja::Anilla);
}

bool PaloConc::eventFilter(QObject* o, QEvent* e) {
  if (o == cajaFecha_ && e->type() == QEvent::FocusIn)
    pista(QStringLiteral("Fecha del concurso en el que se van a incluir las palomas (F9 : Búsqueda rápida)"));
  else if (o == cajaNumero_ && e->type() == QEvent::FocusIn)
    pista(QStringLiteral("Número del concurso, para dicha fecha, en el que va a incluir las palomas"));
  else if (o == cajaFecha_ && e->type() == QEvent::FocusOut && isVisible())
    ui::protegido(this, [this] { comprobarFecha(); });
  else if (e->type() == QEvent::FocusIn && (o == cajaAnilla_ || o == cajaAnio_ || o == cajaHoraComprobacion_ ||
                                            o == cajaHoraCierre_ || o == cajaRosor_ || o == cajaModalidad_ ||
                                            o == cajaSeries_ || o == cajaDia_)) {
    static const QString pistas[] = {
        QStringLiteral("Nº de anilla de la paloma que va a concurso"),
        QStringLiteral("Año correspondiente al nº de anilla de la paloma"),
        QStringLiteral("Hora de comprobación de la paloma"),
        QStringLiteral("Hora de cierre del comprobador"),
        QStringLiteral("Número de rosor de la paloma a concurso (F12: Introducción de palomas a concurso mediante "
                       "método anterior)"),
        QStringLiteral("Campeonatos y Modalidades en los que participa la paloma (S=participa/N=no participa)"),
        QStringLiteral("Series en las que participa la paloma"),
        QStringLiteral("Día en el que llegó la paloma")};
    QObject* cajas[] = {cajaAnilla_, cajaAnio_, cajaHoraComprobacion_, cajaHoraCierre_,
                        cajaRosor_,      cajaModalidad_,      cajaSeries_,      cajaDia_};
    for (int i = 0; i < 8; ++i)
      if (o == cajas[i]) pista(pistas[i]);
    // Entering any line box hides the races and bets panels, and entering the ring or year also
    // closes the old-method panels.
    pnlConcurso->hide();
    pnlApuestas->hide();
    if (o == cajaAnilla_ || o == cajaAnio_) cerrarMetodoAnterior();
  } else if (e->type() == QEvent::FocusOut && (o == cajaHoraComprobacion_ || o == cajaHoraCierre_) && isVisible() &&
             !ventanaDesactivada(*static_cast<QFocusEvent*>(e))) {
    // An hour that horaIncorrecta rejects gives a warning; the focus is not held back in the box.
    if (horaIncorrecta(static_cast<QLineEdit*>(o)->text()))
      ui::protegido(this, [this] { Mensajes::aviso(kHoraIncorrecta, QStringLiteral("AVISO"), this); });
  } else if (o == grdConcurso && e->type() == QEvent::FocusIn) {
    pista(QStringLiteral("F12: Introducción de palomas a concurso mediante método anterior"));
  } else if (e->type() == QEvent::FocusIn && qobject_cast<QRadioButton*>(o)) {
    // Moving among the options moves the choice with the focus.
    static_cast<QRadioButton*>(o)->setChecked(true);
  } else if (o == etiquetaPista_ && e->type() == QEvent::MouseButtonPress)
    pnlConcurso->setVisible(!pnlConcurso->isVisible());
  // Every event is still passed on to QDialog after these side effects.
  return QDialog::eventFilter(o, e);
}

void PaloConc::pista(const QString& texto) { etiquetaPista_->setText(texto); }

// A date needs a full mask and a real calendar date. The out value is written even when the date
// is invalid.
bool PaloConc::fechaValida(QDate* fecha) const {
  const QDate d = fechaDesdeTexto(cajaFecha_->text());
  if (fecha) *fecha = d;
  return cajaFecha_->hasAcceptableInput() && d.isValid();
}

bool PaloConc::comprobarFecha() {
  // A date box with nothing but its slashes counts as fine, so leaving it blank is no error.
  if (QString(cajaFecha_->text()).remove(u'/').trimmed().isEmpty() || fechaValida()) return true;
  Mensajes::aviso(QStringLiteral("La fecha introducida no es correcta."), kTituloMensajes, this);
  cajaFecha_->setFocus();
  return false;
}

// Races whose release point or championship fail validation are skipped, so both lists come from
// the same kept races. The result is how many races were kept.
int PaloConc::llenarListaConcursos(const std::vector<ConcursoDeFecha>& concursos, bool tambienAntiguos) {
  std::vector<ConcursoListado> lista;
  std::vector<CarreraAntigua> antiguos;
  for (const auto& c : concursos) {
    const auto punto = ui::ValidarPuntoSuelta(db_, c.puntoSuelta, this);
    const auto campeonato = ui::ValidarCampeonato(db_, c.tCampeonato, this);
    if (!punto || !campeonato) continue;
    lista.push_back({c.numero, campeonato->gNombreCampeonato, punto->gNombrePuntoSuelta});
    const FilaConcursoAntiguo a = filaConcursoAntiguo(c, campeonato->gNombreCampeonato);
    antiguos.push_back({a.numero, a.campeonato, a.marca, a.pichonAdulta});
  }
  const int n = int(lista.size());
  concursosListados_->mostrar(std::move(lista));
  // The old-method race list is filled only when a race is opened, not when a date is merely
  // listed.
  if (tambienAntiguos) concursosAntiguos_->mostrar(std::move(antiguos));
  return n;
}

void PaloConc::listarConcursosFecha() {
  QDate fecha;
  // An invalid date returns without a message; the focus-out check gives the warning instead.
  if (!fechaValida(&fecha)) return;
  const auto concursos = concursosDeFecha(db_, fecha);
  if (concursos.empty()) {
    Mensajes::critico(kNoExiste, kTituloMensajes, this);
    cajaFecha_->setFocus();
    return;
  }
  // The list shows the date's races (a Tab away); the race number is
  // typed next, so the number box takes the focus.
  if (llenarListaConcursos(concursos) > 0) listaConcursos_->setCurrentIndex(concursosListados_->index(0, 0));
  cajaNumero_->setFocus();
  cajaNumero_->selectAll();
}

void PaloConc::abrirConcurso() {
  QDate fecha;
  if (!fechaValida(&fecha)) return;
  // A blank number is passed as an empty string instead of the spaces in the box.
  const QString numero = cajaNumero_->text().trimmed().isEmpty() ? QString() : cajaNumero_->text();
  const auto concursos = concursosDeFecha(db_, fecha, numero);
  if (concursos.empty()) {
    bolErrorEntrada = true;
    Mensajes::critico(kNoExiste, kTituloMensajes, this);
    cajaFecha_->setFocus();
    return;
  }
  // The first race's length is kept for the check-hour step.
  intDiasConcurso = concursos.front().duracion;
  // When every race found is skipped for failed lookups, nothing is opened and the error flag is
  // set.
  if (llenarListaConcursos(concursos, true) == 0) {
    bolErrorEntrada = true;
    return;
  }

  const ConcursoAbierto abierto{fecha, numero};
  abierto_ = abierto;
  // The session's race is set only when ClaveConcurso::de accepts the date text and number.
  if (const auto clave = ClaveConcurso::de(fechaATexto(fecha), cajaNumero_->text())) sesion_.concurso = clave;
  eliminar_->setEnabled(true);
  vaciar_->setEnabled(true);

  marcoEntradas_->show();
  etiquetaPalomasSocio_->show();
  palomasSocio_->vaciar();
  etiquetaPalomasSocio_->setText(QStringLiteral("Palomas del Socio"));
  listaPalomasSocio_->show();
  // The line is cleared before the race's entries load, so nothing typed for a previous race
  // remains.
  vaciarEntrada();
  modelo_->mostrar(cargarEntradas(db_, abierto));
  panel_->cargar(concursosDelPanel(db_, fecha, numero));
  pnlConcurso->hide();
  // The bets panel is rebuilt for this race's date and number.
  cargarPanelApuestas(abierto);
  cajaAnilla_->setFocus();
}

void PaloConc::vaciarEntrada() {
  linea_ = LineaPaloma{};
  mostrarLinea();
}

void PaloConc::busquedaRapida() {
  // With no race in the database at all, the search is not opened.
  if (!hayConcursos(db_)) {
    Mensajes::informacion(QStringLiteral("No existe ningún concurso."), kTituloMensajes, this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  // The boxes are filled only for a chosen result with a code and a valid date, and the date is
  // rewritten in the form's own format.
  if (r.elegida && !r.codigo.isEmpty() && fechaDesdeTexto(r.fecha).isValid()) {
    cajaFecha_->setText(fechaATexto(fechaDesdeTexto(r.fecha)));
    cajaNumero_->setText(r.codigo);
    listarConcursosFecha();
  }
  // Once the search has closed and given the focus back.
  QTimer::singleShot(0, cajaFecha_, [this] { cajaFecha_->setFocus(); });
}

bool PaloConc::eliminarFila(int fila) {
  if (!abierto_ || fila < 0 || fila >= modelo_->rowCount()) return false;
  const FilaEntrada f = modelo_->filas()[fila];
  rejillaEntradas_->setCurrentIndex(modelo_->index(fila, 0));
  // The row is made current before the question, so the user can see which pigeon is meant. Only a
  // Yes deletes, first from the database and then from the grid.
  if (!Mensajes::preguntaDestructiva(QStringLiteral("¿Eliminar la paloma : ") + f.clave() + u'?', kTituloMensajes, this)) return false;
  entradas::eliminarPaloma(db_, *abierto_, {f.anilla, f.anio});
  modelo_->quitar(fila);
  return true;
}

void PaloConc::eliminarPaloma() { eliminarFila(rejillaEntradas_->currentIndex().row()); }

void PaloConc::vaciarConcurso() {
  if (!abierto_ ||
      !Mensajes::preguntaDestructiva(QStringLiteral("Esta opción borra todas las palomas que van a dicho concurso, no "
                                                    "pudiendo recuperarlas. ¿Está seguro de realizar dicha operación?"),
                                     QStringLiteral("AVISO"), this))
    return;
  // Each pigeon is asked about once, from the top; those answered Yes go
  // together, in one transaction and one reset of the grid.
  std::vector<bool> quitadas(size_t(modelo_->rowCount()), false);
  // quitadas has one flag per grid row, while palomas holds only the rings answered Yes.
  std::vector<entradas::PalomaAQuitar> palomas;
  for (int fila = 0; fila < modelo_->rowCount(); ++fila) {
    const FilaEntrada& f = modelo_->filas()[size_t(fila)];
    rejillaEntradas_->setCurrentIndex(modelo_->index(fila, 0));
    if (!Mensajes::pregunta(QStringLiteral("¿Eliminar la paloma : ") + f.clave() + u'?', kTituloMensajes, this)) continue;
    quitadas[size_t(fila)] = true;
    palomas.push_back({f.anilla, f.anio});
  }
  // When no pigeon is answered Yes, nothing is written.
  if (palomas.empty()) return;
  entradas::eliminarPalomas(db_, *abierto_, palomas);
  modelo_->quitar(quitadas);
}

void PaloConc::seleccionarConcursos() {
  // When bolMetodoNuevo is false, the old-method panels are used instead of the races panel.
  if (!bolMetodoNuevo) {
    abrirMetodoAnterior();
    return;
  }
  cerrarMetodoAnterior();
  // The panel is marked from the modality and series texts now in the line.
  panel_->marcar(TextosEntrada::leer(cajaModalidad_->text(), cajaSeries_->text()));
  pnlConcurso->show();
  pnlConcurso->raise();
  grdConcurso->setFocus();
  // The first row starts at its first modality column.
  if (panel_->rowCount() > 0) grdConcurso->setCurrentIndex(panel_->index(0, PanelConcursos::kColPrimeraModalidad));
}

void PaloConc::aceptarPanel() {
  QString error;
  // When the panel refuses, it gives no texts and the reason comes back through error.
  const auto textos = panel_->aceptar(&error);
  if (!textos) {
    Mensajes::informacion(error, kTituloMensajes, this);
    return;
  }
  cajaModalidad_->setText(textos->textoModalidad());
  cajaSeries_->setText(textos->textoSeries());
  pnlConcurso->hide();
  // With no bet columns, or no open race, the bets panel is skipped and the check hour is next.
  if (apuestas_.ColumnasApuestas() == 0 || !abierto_) {
    cajaHoraComprobacion_->setFocus();
    return;
  }
  // When the opening of the bets panel fails inside ui::protegido, the line goes on to the check
  // hour.
  if (!ui::protegido(this, [this] {
        apuestas::abrirPanel(db_, apuestas_, abierto_->fecha,
                             ClaveSocio{etiquetaClub_->text(), etiquetaSocio_->text()}, cajaApuestas_->text());
      })) {
    cajaHoraComprobacion_->setFocus();
    return;
  }
  mostrarApuestas();
  pnlApuestas->show();
  pnlApuestas->raise();
  grdApuestas->setFocus();
  // The first row's first tier cell becomes current.
  grdApuestas->setCurrentIndex(modeloApuestas_->index(0, apuestas::PanelApuestas::kColPrimerTramo));
}

void PaloConc::construirPanelApuestas() {
  // Over the entries grid, at its own place and size.
  pnlApuestas = new QFrame(marcoEntradas_);
  pnlApuestas->setObjectName(QStringLiteral("pnlApuestas"));
  static_cast<QFrame*>(pnlApuestas)->setFrameShape(QFrame::Box);
  pnlApuestas->setAutoFillBackground(true);
  // The panel is placed by fixed geometry rather than by the layout, so it lies over the grid.
  pnlApuestas->setGeometry(8, 21, 713, 227);
  modeloApuestas_ = new ui::ModeloRejilla<apuestas::FilaApuesta>({}, this);
  grdApuestas = new QTableView(pnlApuestas);
  grdApuestas->setObjectName(QStringLiteral("grdApuestas"));
  ui::prepararRejilla(grdApuestas, modeloApuestas_, ui::Seleccion::Celdas);
  grdApuestas->verticalHeader()->hide();
  // Every row fits in the grid, all of one height.
  grdApuestas->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdApuestas->setGeometry(5, 11, 707, 193);
  // Panel rows are counted from 1, so a click on the grid's first row calls pulsarApuesta(1,
  // column).
  connect(grdApuestas, &QTableView::clicked, this,
          [this](const QModelIndex& i) { pulsarApuesta(i.row() + 1, i.column()); });
  // From the keyboard: Space or Enter on a tier does what a click on it
  // does, as Enter does in the races panel; the arrows move between tiers.
  for (int tecla : {Qt::Key_Space, Qt::Key_Return})
    alPulsar(grdApuestas, tecla, [this] {
      const QModelIndex i = grdApuestas->currentIndex();
      if (i.isValid()) pulsarApuesta(i.row() + 1, i.column());
    });
  auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), pnlApuestas);
  aceptar->setObjectName(QStringLiteral("cmdAceptarApuesta"));
  aceptar->setGeometry(565, 206, 69, 21);
  auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), pnlApuestas);
  cancelar->setObjectName(QStringLiteral("cmdCancelarApuesta"));
  cancelar->setGeometry(637, 206, 69, 21);
  for (auto* b : {aceptar, cancelar}) b->setAutoDefault(false);
  ui::alPulsarBoton(aceptar, [this] { aceptarApuestas(); });
  ui::alPulsarBoton(cancelar, [this] { cancelarApuestas(); });
  pnlApuestas->hide();
}

void PaloConc::cargarPanelApuestas(const ConcursoAbierto& abierto) {
  // The panel state and its races are reset first, so a failed load leaves an empty panel with no
  // races to save.
  apuestas_ = {};
  carrerasApuestas_.clear();
  pnlApuestas->hide();
  ui::protegido(this, [&] {
    apuestas::PanelCargado c = apuestas::CargarApuestasConcursos(db_, abierto.fecha, abierto.numero);
    apuestas_ = std::move(c.panel);
    if (c.aviso) Mensajes::mostrar(*c.aviso, this);
  });
  // The columns follow the catalogue's tiers.
  using Col = ui::ColumnaRejilla<apuestas::FilaApuesta>;
  using P = apuestas::PanelApuestas;
  std::vector<Col> columnas;
  // The columns are rebuilt on every load, since the number of tiers depends on the race.
  const int total = apuestas_.ColumnasApuestas();
  for (int c = 0; c < total; ++c) {
    Col col{.titulo = apuestas_.cabecera(c),
            .texto = [this, c](const apuestas::FilaApuesta& f) { return apuestas_.texto(f, c); }};
    // Columns before the description are hidden.
    if (c < P::kColDescripcion) col.oculta = true;
    if (c == P::kColDescripcion) col.ancho = 100;
    if (c >= P::kColPrimerTramo && c < apuestas_.colSubtotal()) {
      // The tier width comes from the column count: with 10 columns it is round((1060.5 − 5) / 15)
      // = 70 pixels.
      col.ancho = int(std::lround((10605.0 / total - 5) / 15));
      col.alineacion = Qt::AlignCenter;
    }
    if (c == apuestas_.colSubtotal()) {
      col.ancho = 100;
      col.alineacion = Qt::AlignRight | Qt::AlignVCenter;
    }
    // Every heading is centred, whatever its column's alignment.
    col.alineacionTitulo = Qt::AlignCenter;
    columnas.push_back(std::move(col));
  }
  modeloApuestas_->ponerColumnas(std::move(columnas));
  mostrarApuestas();
}

void PaloConc::mostrarApuestas() { modeloApuestas_->renovar(apuestas_.filas()); }

void PaloConc::pulsarApuesta(int fila, int columna) {
  // The grid is refreshed only when pulsar reports a change. The current cell is then set on the
  // grid row for fila, which is fila − 1.
  if (apuestas_.pulsar(fila, columna)) mostrarApuestas();
  if (fila >= 1) grdApuestas->setCurrentIndex(modeloApuestas_->index(fila - 1, columna));
}

void PaloConc::aceptarApuestas() {
  // The visible text goes into the box, the tag into its "etiqueta" property, and the races are
  // kept for the writer anadirPaloma builds.
  const apuestas::PanelApuestas::Aceptado a = apuestas_.aceptar();
  cajaApuestas_->setText(a.visible);
  cajaApuestas_->setProperty("etiqueta", a.cambio.texto);
  carrerasApuestas_ = a.cambio.carreras;
  cajaHoraComprobacion_->setFocus();
  pnlApuestas->hide();
}

// Cancelling leaves the bets box unchanged and moves on to the check hour.
void PaloConc::cancelarApuestas() {
  cajaHoraComprobacion_->setFocus();
  pnlApuestas->hide();
}

// The rosor box's text is selected again, ready for another Enter or F12.
void PaloConc::cancelarPanel() {
  ui::SeleccionarTexto(cajaRosor_);
  pnlConcurso->hide();
}

void PaloConc::construirMetodoAnterior(QGridLayout* marco) {
  // Each panel starts hidden, with its own background so it covers the grid beneath it.
  const auto panel = [this](int i) {
    auto* p = new QFrame(marcoEntradas_);
    p->setObjectName(QStringLiteral("SSPanel2_%1").arg(i));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
  };
  const auto cabecera = [](QWidget* padre, const QString& texto, const QString& nombre, int ancho) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    if (ancho) l->setFixedWidth(ancho);
    return l;
  };
  // The model is configured before the view is prepared over it, with cell selection and the
  // grid's own header hidden.
  const auto rejilla = [](QWidget* padre, const QString& nombre, ui::ModeloTabla* modelo) {
    modelo->ponerFilaEnBlanco(true);
    auto* g = new QTableView(padre);
    g->setObjectName(nombre);
    ui::prepararRejilla(g, modelo, ui::Seleccion::Celdas);
    g->horizontalHeader()->hide();
    return g;
  };
  // Races: number, championship, mark; the race's young/adult rule is
  // never shown.
  QWidget* p0 = panelConcursosAntiguos_ = panel(0);
  auto* g0 = new QGridLayout(p0);
  g0->setSpacing(0);
  g0->addWidget(cabecera(p0, QStringLiteral("NC"), QStringLiteral("SSPanel3_0"), 30), 0, 0);
  g0->addWidget(cabecera(p0, QStringLiteral("Tipo Campeonato"), QStringLiteral("SSPanel3_1"), 160), 0, 1);
  g0->addWidget(cabecera(p0, QString(), QStringLiteral("SSPanel3_2"), 22), 0, 2);
  // The hidden fourth column carries the race's rule, which metodo_ reads when a race is toggled.
  concursosAntiguos_ = new ui::ModeloRejilla<CarreraAntigua>(
      {{.ancho = 28, .texto = [](const CarreraAntigua& c) { return c.numero; }},
       {.ancho = 158, .texto = [](const CarreraAntigua& c) { return c.campeonato; }},
       {.ancho = 20, .texto = [](const CarreraAntigua& c) { return c.marca; }},
       {.oculta = true, .texto = [](const CarreraAntigua& c) { return c.regla; }}},
      this);
  rejillaConcursosAntiguos_ = rejilla(p0, QStringLiteral("rejillaConcursosAntiguos_"), concursosAntiguos_);
  g0->addWidget(rejillaConcursosAntiguos_, 1, 0, 1, 4);
  p0->setFixedWidth(260);
  // The panel sits at the top left of the frame's grid row, over the entries grid.
  marco->addWidget(p0, 0, 0, 1, 4, Qt::AlignTop | Qt::AlignLeft);

  // The five modality options.
  QWidget* p1 = panelOpciones_ = panel(1);
  auto* g1 = new QVBoxLayout(p1);
  const QString opciones[] = {QStringLiteral("Serie-Designada"), QStringLiteral("Designada"), QStringLiteral("Serie"),
                              QStringLiteral("Concurso"), QStringLiteral("Fuera Concurso")};
  // The buttons' order must follow OpcionModalidad, since confirmarOpcion converts the index
  // straight into it.
  for (int i = 0; i < 5; ++i) {
    opcionesModalidad_[i] = new QRadioButton(opciones[i], p1);
    opcionesModalidad_[i]->setObjectName(QStringLiteral("SSOption1_%1").arg(i));
    // Filtered so that focus on an option checks it.
    opcionesModalidad_[i]->installEventFilter(this);
    g1->addWidget(opcionesModalidad_[i]);
  }
  g1->addStretch();
  marco->addWidget(p1, 0, 4, 1, 2, Qt::AlignTop);

  // Series: code, mark; the pigeons and series counts are never shown.
  QWidget* p2 = panelSeriesAntiguas_ = panel(2);
  auto* g2 = new QGridLayout(p2);
  g2->setSpacing(0);
  g2->addWidget(cabecera(p2, QStringLiteral("Nº de Serie"), QStringLiteral("SSPanel3_3"), 85), 0, 0);
  g2->addWidget(cabecera(p2, QString(), QStringLiteral("SSPanel3_4"), 22), 0, 1);
  seriesAntiguas_ = new ui::ModeloRejilla<SerieAntigua>(
      {{.ancho = 83, .texto = [](const SerieAntigua& s) { return s.codigo; }},
       {.ancho = 20, .texto = [](const SerieAntigua& s) { return s.marca; }},
       {.oculta = true, .texto = [](const SerieAntigua& s) { return QString::number(s.nPalomas); }},
       {.oculta = true, .texto = [](const SerieAntigua& s) { return QString::number(s.nSeries); }}},
      this);
  rejillaSeriesAntiguas_ = rejilla(p2, QStringLiteral("rejillaSeriesAntiguas_"), seriesAntiguas_);
  g2->addWidget(rejillaSeriesAntiguas_, 1, 0, 1, 3);
  p2->setFixedWidth(140);
  marco->addWidget(p2, 0, 6, 1, 3, Qt::AlignTop | Qt::AlignLeft);
}

void PaloConc::teclasMetodoAnterior() {
  // The current row, or −1 when the grid has no current index.
  const auto filaActual = [](QTableView* g) { return g->currentIndex().row(); };
  alPulsar(rejillaConcursosAntiguos_, Qt::Key_Space, [=, this] { pulsarConcursoAntiguo(filaActual(rejillaConcursosAntiguos_)); });
  alPulsar(rejillaConcursosAntiguos_, Qt::Key_Return, [=, this] { introConcursoAntiguo(filaActual(rejillaConcursosAntiguos_)); });
  alPulsar(rejillaConcursosAntiguos_, Qt::Key_Escape, [this] {
    cerrarMetodoAnterior();
    enfocar(Caja::Modalidad);
  });
  // Any other key that is a single mark letter sets that mark on the current race and repaints.
  // The lambda reports whether it handled the key.
  alPulsarOtra(rejillaConcursosAntiguos_, [this](const QKeyEvent& k) {
    const QString t = k.text();
    if (t.size() != 1 || !MetodoAnterior::esLetraMarca(t[0])) return false;
    metodo_.letra(rejillaConcursosAntiguos_->currentIndex().row(), t[0]);
    pintarConcursosAntiguos();
    return true;
  });
  connect(rejillaConcursosAntiguos_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { pulsarConcursoAntiguo(i.row()); }); });

  for (int i = 0; i < 5; ++i) {
    // Enter confirms the focused option, and Escape hides the options and returns to the race
    // grid.
    alPulsar(opcionesModalidad_[i], Qt::Key_Return, [this, i] { confirmarOpcion(i); });
    alPulsar(opcionesModalidad_[i], Qt::Key_Escape, [this] {
      panelOpciones_->hide();
      rejillaConcursosAntiguos_->setFocus();
    });
  }

  alPulsar(rejillaSeriesAntiguas_, Qt::Key_Space, [this] {
    metodo_.alternarSerie(rejillaSeriesAntiguas_->currentIndex().row());
    pintarSeriesAntiguas();
  });
  alPulsarOtra(rejillaSeriesAntiguas_, [this](const QKeyEvent& k) {
    const QString t = k.text();
    if (t.size() != 1 || !MetodoAnterior::esLetraMarca(t[0])) return false;
    metodo_.letraSerie(rejillaSeriesAntiguas_->currentIndex().row(), t[0]);
    pintarSeriesAntiguas();
    return true;
  });
  // Enter confirms the marked series; the marks reach the line's texts only here.
  alPulsar(rejillaSeriesAntiguas_, Qt::Key_Return, [this] { confirmarSeries(); });
  alPulsar(rejillaSeriesAntiguas_, Qt::Key_Escape, [this] {
    panelSeriesAntiguas_->hide();
    // Escape returns to the checked option, or to Concurso when none is checked.
    const int o = opcionElegida();
    opcionesModalidad_[o < 0 ? int(OpcionModalidad::Concurso) : o]->setFocus();
  });
  // A click marks or unmarks a series; the marks reach the texts with Enter.
  connect(rejillaSeriesAntiguas_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    metodo_.alternarSerie(i.row());
    pintarSeriesAntiguas();
  });
}

TextosEntrada PaloConc::textosLinea() const { return TextosEntrada::leer(cajaModalidad_->text(), cajaSeries_->text()); }

void PaloConc::ponerTextos(const TextosEntrada& t) {
  cajaModalidad_->setText(t.textoModalidad());
  cajaSeries_->setText(t.textoSeries());
}

// Returns −1 when no option is checked.
int PaloConc::opcionElegida() const {
  for (int i = 0; i < 5; ++i)
    if (opcionesModalidad_[i]->isChecked()) return i;
  return -1;
}

void PaloConc::abrirMetodoAnterior() {
  pnlConcurso->hide();
  // The races as the race's opening listed them.
  metodo_.cargarConcursos(concursosAntiguos_->filas());
  metodo_.marcarDesdeTextos(textosLinea());
  pintarConcursosAntiguos();
  panelConcursosAntiguos_->show();
  panelConcursosAntiguos_->raise();
  rejillaConcursosAntiguos_->setFocus();
  rejillaConcursosAntiguos_->setCurrentIndex(concursosAntiguos_->index(0, 0));
}

void PaloConc::cerrarMetodoAnterior() {
  for (QWidget* p : {panelConcursosAntiguos_, panelOpciones_, panelSeriesAntiguas_}) p->hide();
}

void PaloConc::pintarConcursosAntiguos() {
  const auto& c = metodo_.concursos();
  // Row by row, so that the cell the user stands on stays current.
  for (int f = 0; f < int(c.size()) && f < concursosAntiguos_->cuantasFilas(); ++f)
    concursosAntiguos_->reemplazar(f, c[size_t(f)]);
}

void PaloConc::pintarSeriesAntiguas() {
  const auto& s = metodo_.series();
  // When the series count changed, the list is shown afresh; otherwise rows are replaced in place.
  if (seriesAntiguas_->cuantasFilas() != int(s.size())) {
    seriesAntiguas_->mostrar(s);
    return;
  }
  // Row by row, so that the cell the user stands on stays current.
  for (int f = 0; f < int(s.size()); ++f) seriesAntiguas_->reemplazar(f, s[size_t(f)]);
}

void PaloConc::pulsarConcursoAntiguo(int fila) {
  if (fila < 0 || fila >= int(metodo_.concursos().size())) return;
  const int columna = rejillaConcursosAntiguos_->currentIndex().column();
  rejillaConcursosAntiguos_->setCurrentIndex(concursosAntiguos_->index(fila, columna < 0 ? 0 : columna));
  // The toggle is checked against the line's young/adult label. A rejection is shown, and the race
  // is neither repainted nor entered.
  if (const auto rechazo = metodo_.alternar(fila, etiquetaPichonAdulta_->text())) {
    Mensajes::mostrar(*rechazo, this);
    return;
  }
  pintarConcursosAntiguos();
  introConcursoAntiguo(fila);
}

void PaloConc::introConcursoAntiguo(int fila) {
  if (fila < 0 || fila >= int(metodo_.concursos().size())) return;
  // The row is remembered for confirmarOpcion and confirmarSeries.
  filaAntigua_ = fila;
  TextosEntrada textos = textosLinea();
  const auto opcion = metodo_.intro(fila, textos);
  // When intro needs no option, it has already edited the texts and they go straight into the
  // line; otherwise the options panel opens at the option it proposes.
  if (!opcion) {
    ponerTextos(textos);
    return;
  }
  panelOpciones_->show();
  panelOpciones_->raise();
  QRadioButton* b = opcionesModalidad_[int(*opcion)];
  b->setChecked(true);
  b->setFocus();
}

void PaloConc::confirmarOpcion(int opcion) {
  const auto o = OpcionModalidad(opcion);
  // Both series options need the race's series, loaded from the database for the open date and the
  // remembered race's number.
  if (o == OpcionModalidad::Serie || o == OpcionModalidad::SerieDesignada) {
    // Without an open race or a remembered row, nothing happens.
    if (!abierto_ || filaAntigua_ < 0) return;
    const QString numero = metodo_.concursos()[size_t(filaAntigua_)].numero;
    metodo_.cargarSeries(seriesAntiguas(db_, {abierto_->fecha, numero}), numero, textosLinea());
    pintarSeriesAntiguas();
    panelSeriesAntiguas_->show();
    panelSeriesAntiguas_->raise();
    rejillaSeriesAntiguas_->setFocus();
    rejillaSeriesAntiguas_->setCurrentIndex(seriesAntiguas_->index(0, 0));
    return;
  }
  TextosEntrada textos = textosLinea();
  // The other options are confirmed at once against the remembered row, and the texts go back into
  // the line.
  metodo_.confirmar(filaAntigua_, o, textos);
  ponerTextos(textos);
  panelSeriesAntiguas_->hide();
  panelOpciones_->hide();
  rejillaConcursosAntiguos_->setFocus();
}

void PaloConc::confirmarSeries() {
  const int o = opcionElegida();
  TextosEntrada textos = textosLinea();
  // The checked option applies, or Serie when none is checked.
  metodo_.confirmar(filaAntigua_, o < 0 ? OpcionModalidad::Serie : OpcionModalidad(o), textos);
  ponerTextos(textos);
  panelSeriesAntiguas_->hide();
  panelOpciones_->hide();
  rejillaConcursosAntiguos_->setFocus();
}

// The dialog lives on the stack and runs modally until the user leaves it.
void abrirPaloConc(Sesion& sesion, QWidget* padre) {
  PaloConc ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::entradas

namespace vindaro::entradas {

// Clears the number, the member list, the grid and the three line labels; the input boxes keep
// their text.
void PaloConc::vaciarPantalla() {
  cajaNumero_->clear();
  palomasSocio_->vaciar();
  modelo_->vaciar();
  for (QLabel* l : {etiquetaClub_, etiquetaSocio_, etiquetaPichonAdulta_}) l->clear();
}

void PaloConc::importarPalomas() {
  QDate fecha;
  // Importing needs a valid date in the date box.
  if (!fechaValida(&fecha)) {
    Mensajes::informacion(QStringLiteral("ERROR: Introduzca una fecha valida y vuelva a intentarlo"),
                          kTituloVindaro, this);
    cajaFecha_->setFocus();
    return;
  }
  if (!Mensajes::pregunta(QStringLiteral("Se va a realizar la importación de las palomas desde la Base de Datos "
                                         "Temporal a la aplicación.\r\n¿Desea continuar?"),
                          kTituloMensajes, this))
    return;
  InformeImportacion informe;
  const bool corrida = ui::ejecutar(
      this, {QStringLiteral("Importando las palomas de la Base de Datos Temporal..."), true}, [&](ui::Avance& avance) {
        // Progress is reported one-based: with 0 done of 25 it reads "1 de 25". Returning false
        // once the user cancels asks the import to stop.
        informe = importarEntradasTemporal(db_, sesion_.rutas.gRutaBDTerminal, fecha, [&](int hechas, int total) {
          avance.informar(QStringLiteral("Importando la paloma %1 de %2...").arg(hechas + 1).arg(total), hechas,
                          total);
          return !avance.cancelado();
        });
      });
  // When ui::ejecutar gives false, nothing further is shown.
  if (!corrida) return;
  // The report's messages come before its error or closing message.
  for (const Mensaje& m : informe.mensajes) Mensajes::mostrar(m, this);
  if (informe.error) {
    // A run that had started leaves the form as empty as it found the date.
    if (informe.leidas > 0) {
      vaciarPantalla();
      marcoEntradas_->show();
    }
    Mensajes::mostrar(*informe.error, this);
    return;
  }
  // The closing message is shown only when the import reports no error.
  Mensajes::mostrar(informe.cierre, this);
  // Every race of the date with all its entries.
  cajaNumero_->clear();
  abrirConcurso();
}

}  // namespace vindaro::entradas
