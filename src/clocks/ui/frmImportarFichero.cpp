/*
 * A terminal card window built on VentanaFichaDe<FichaTerminal>, whose mode follows the session's
 * default club. In federation mode it edits a terminal's code, name, file and field layout. In
 * club mode the code and name are read-only, and the window picks the file, imports it into the
 * result grids and prints them. abrirBase() opens the terminal database inside a progress job
 * before the base class is built, and a child object keeps the connection. mostrarRegistro() and
 * leerRegistro() move records between FichaTerminal and the boxes, with the field layout held in
 * campos_ and mirrored into modeloCampos_. cargando_ marks changes made by the code so that the
 * focus and selection handlers leave them alone.
 */
#include "frmImportarFichero.h"

#include "app/datos/Arranque.h"
#include "app/comun/Constantes.h"
#include "app/impresion/Impresora.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "clocks/ListadosImportacion.h"
#include "clocks/ui/RejillasImportacion.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace vindaro::ui {

namespace {

// The window's own messages carry this title; the editor's and the
// search's carry the program's.

constexpr int kPixelesPorTwip = 15;
// Integer division drops remainders. For example, 8910 twips give 594 px and 8685 give 579.
int px(int twips) { return twips / kPixelesPorTwip; }

// Picks the grid's current row and shows it whole.
void situarFila(QTableView* grid, int fila) {
  // Rows outside the model, such as -1 or any row of an empty model, are ignored.
  if (fila < 0 || fila >= grid->model()->rowCount()) return;
  grid->setCurrentIndex(grid->model()->index(fila, 0));
  grid->selectRow(fila);
}

// The terminal's file layout: name, first position, length, value.
// Widths in proportion to the window's 3315, 1995, 1665 and 1695 twips,
// fitted to the frame so that no column hides behind a scroll bar.
std::vector<ColumnaRejilla<CampoFichero>> columnasCampos() {
  // Fixed pixel widths 208 + 124 + 104 + 104 = 540. construirCampos() sums them to size the view.
  constexpr Qt::Alignment kIzquierda = Qt::AlignLeft | Qt::AlignVCenter;
  constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;
  return {
      {.titulo = QStringLiteral("Nombre del Campo"), .ancho = 208, .alineacion = kIzquierda,
       .alineacionTitulo = kIzquierda, .texto = [](const CampoFichero& c) { return c.Campo; }},
      {.titulo = QStringLiteral("Posición Inicial"), .ancho = 124, .alineacion = kDerecha, .alineacionTitulo = kDerecha,
       .texto = [](const CampoFichero& c) { return QString::number(c.PosicionInicial); }},
      {.titulo = QStringLiteral("Longitud"), .ancho = 104, .alineacion = kDerecha, .alineacionTitulo = kDerecha,
       .texto = [](const CampoFichero& c) { return QString::number(c.Longitud); }},
      {.titulo = QStringLiteral("Valor"), .ancho = 104, .alineacion = kDerecha, .alineacionTitulo = kDerecha,
       .texto = [](const CampoFichero& c) { return c.Valor; }},
  };
}

// maximo caps the typed length; derecha right-aligns the text.
QLineEdit* caja(const QString& nombre, int maximo, bool derecha, QWidget* padre) {
  auto* c = new QLineEdit(padre);
  c->setObjectName(nombre);
  c->setMaxLength(maximo);
  if (derecha) c->setAlignment(Qt::AlignRight);
  return c;
}

// The command that imports, beside the card's ten.
constexpr int kImportar = 10;

// F7 opens the search, and command 10 is listed as a navigation button. The federation hides
// Import, and a club hides 5 and 6, named cmdNuevo and cmdEliminar in construirBotonera().
PresentacionFicha presentacionTerminales(bool federacion) {
  PresentacionFicha p;
  p.ventana = QStringLiteral("frmImportarFichero");
  p.titulo = QStringLiteral("Importar fichero");
  p.etiquetaPista = QStringLiteral("lblAyuda");
  p.teclaBusqueda = Qt::Key_F7;
  p.botonesDeNavegacion = {kImportar};
  // The federation keeps the terminals; a club imports with them.
  p.botonesOcultos = federacion ? std::vector<int>{kImportar} : std::vector<int>{5, 6};
  return p;
}

// Owns the terminal database's connection.
class PortadorConexion : public QObject {
 public:
  PortadorConexion(QSqlDatabase db, QObject* padre) : QObject(padre), conexion(std::move(db)) {}
  Conexion conexion;
};

}  // namespace

// The open runs inside ui::ejecutar's progress job, and an ErrorBD thrown there becomes the error
// text. The handle is copied into a.db only when the open succeeded.
frmImportarFichero::Apertura frmImportarFichero::abrirBase(const Sesion& sesion, QWidget* padre) {
  Apertura a;
  bool abierta = false;
  ui::ejecutar(padre, {QStringLiteral("Abriendo la base de datos de terminales...")}, [&](Avance&) {
    QSqlDatabase db;
    try {
      abierta = AbrirBaseDatosTerminal(sesion.rutas.gRutaBDTerminal, a.error, db);
    } catch (const ErrorBD& e) {
      a.error = e.texto();
    }
    if (abierta) a.db = db;
  });
  // A failed open that left no reason gets a fixed message.
  if (!abierta && a.error.isEmpty()) a.error = QStringLiteral("No se ha podido abrir la base de datos de terminales.");
  return a;
}

// Delegates so that the database is already open when the base class, which takes apertura.db, is
// constructed.
frmImportarFichero::frmImportarFichero(const Sesion& sesion, QWidget* padre)
    : frmImportarFichero(sesion, abrirBase(sesion, padre), padre) {}

// The card model, the presentation and federacion_ all take the mode from the same
// esClubFederacion test.
frmImportarFichero::frmImportarFichero(const Sesion& sesion, Apertura apertura, QWidget* padre)
    : VentanaFichaDe<FichaTerminal>(sesion,
                                    fichaTerminales(apertura.db, esClubFederacion(sesion.parametros.gClubPorDefecto)),
                                    presentacionTerminales(esClubFederacion(sesion.parametros.gClubPorDefecto)), padre),
      federacion_(esClubFederacion(sesion.parametros.gClubPorDefecto)) {
  // A child: the connection closes after the card's copies of it are gone.
  base_ = new PortadorConexion(apertura.db, this);
  // construir() creates the widgets that the next three calls use. ajustarModoInstalacion() also
  // reads the header length of a grid that construir() built.
  construir();
  ajustarModoInstalacion();
  conectar();
  abrirFicha();
  // An unopened database is reported once the window exists. The card then does nothing, because
  // correr(), antesDeBuscar() and pedirBusqueda() return early.
  if (!baseTerminal().isValid()) Mensajes::informacion(QStringLiteral("ERROR: ") + apertura.error, kTituloVindaro, this);
}

frmImportarFichero::~frmImportarFichero() = default;

const QSqlDatabase& frmImportarFichero::baseTerminal() const {
  // base_ is set only in the constructor, to a PortadorConexion, which is what this cast relies
  // on.
  return static_cast<const PortadorConexion*>(base_)->conexion.db();
}

// Looks up the terminal by the first key of the card's position, reading it again from the
// database. An empty position or an invalid database gives nullopt.
std::optional<Terminal> frmImportarFichero::terminalActual() const {
  const QVariantList& posicion = ficha().estado().posicion;
  if (posicion.isEmpty() || !baseTerminal().isValid()) return std::nullopt;
  return terminalPorCodigo(baseTerminal(), posicion.front().toString());
}

// ---------------------------------------------------------------- building

void frmImportarFichero::construir() {
  // The card's boxes, the layout or the import panel, and the button row,
  // above the hint line.
  cuerpo()->setFixedSize(px(8910) - 12, px(8685) - 48);
  // Both middle panels have stretch 1. ajustarModoInstalacion() leaves just one of them visible,
  // and that one takes the spare height.
  auto* columna = new QVBoxLayout(cuerpo());
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(construirFicha());
  columna->addWidget(construirCampos(), 1);
  columna->addWidget(construirPalomas(), 1);
  columna->addWidget(construirBotonera());
}

QWidget* frmImportarFichero::construirFicha() {
  pnlTerminal = new QFrame(this);
  pnlTerminal->setObjectName(QStringLiteral("pnlTerminal"));
  auto* exterior = new QVBoxLayout(pnlTerminal);
  exterior->setContentsMargins(0, 0, 0, 0);
  auto* marco = new QGroupBox(QStringLiteral("Datos de la Terminal"), pnlTerminal);
  marco->setObjectName(QStringLiteral("SSFrame1"));
  exterior->addWidget(marco);
  auto* rejilla = new QGridLayout(marco);

  // The code takes up to 5 characters in a fixed 70 px box, the name up to 50, and the file up to
  // 150. The file box is read-only and is filled by the chooser or by the record.
  cajaCodigo = caja(QStringLiteral("Text_0"), 5, true, marco);
  cajaCodigo->setFixedWidth(70);
  cajaNombre = caja(QStringLiteral("Text_1"), 50, false, marco);
  cajaFichero = caja(QStringLiteral("Text_2"), 150, false, marco);
  cajaFichero->setReadOnly(true);
  cmdFichero = new QPushButton(QStringLiteral("..."), marco);
  cmdFichero->setObjectName(QStringLiteral("cmdFichero"));
  cmdFichero->setFixedWidth(30);
  cmdFichero->setAutoDefault(false);

  rejilla->addWidget(new QLabel(QStringLiteral("Código"), marco), 0, 0);
  rejilla->addWidget(cajaCodigo, 0, 1, Qt::AlignLeft);
  rejilla->addWidget(new QLabel(QStringLiteral("Nombre"), marco), 1, 0);
  rejilla->addWidget(cajaNombre, 1, 1, 1, 2);
  rejilla->addWidget(new QLabel(QStringLiteral("Fichero"), marco), 2, 0);
  rejilla->addWidget(cajaFichero, 2, 1);
  rejilla->addWidget(cmdFichero, 2, 2);
  // Column 1 takes the extra width, so the name and file boxes grow while the "..." button stays
  // 30 px.
  rejilla->setColumnStretch(1, 1);

  fijarPista(cajaCodigo, QStringLiteral("Código del Terminal (F7 : Búsqueda Rápida)."));
  fijarPista(cajaNombre, QStringLiteral("Nombre del Terminal."));
  fijarPista(cajaFichero, QStringLiteral("Nombre del Fichero que genera."));
  return pnlTerminal;
}

QWidget* frmImportarFichero::construirCampos() {
  frmCamposTerminal = new QGroupBox(this);
  frmCamposTerminal->setObjectName(QStringLiteral("frmCamposTerminal"));
  auto* columna = new QVBoxLayout(frmCamposTerminal);

  modeloCampos_ = new ModeloRejilla<CampoFichero>(columnasCampos(), this);
  modeloCampos_->ponerFilaEnBlanco(true);
  GrdCampos = new QTableView(frmCamposTerminal);
  GrdCampos->setObjectName(QStringLiteral("GrdCampos"));
  prepararRejilla(GrdCampos, modeloCampos_);
  // Fixed sections and no horizontal scroll bar. The view's width is the column sum plus two frame
  // widths plus 18 px, that is 540 + 2·frame + 18.
  GrdCampos->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  GrdCampos->horizontalHeader()->setHighlightSections(false);
  GrdCampos->horizontalHeader()->setStretchLastSection(true);
  GrdCampos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GrdCampos->verticalHeader()->setDefaultSectionSize(18);
  int ancho = 0;
  for (const auto& c : modeloCampos_->tablaDeColumnas()) ancho += c.ancho;
  GrdCampos->setFixedWidth(ancho + 2 * GrdCampos->frameWidth() + 18);
  columna->addWidget(GrdCampos, 1, Qt::AlignLeft);

  // The edit line, one box under each column.
  auto* linea = new QHBoxLayout;
  linea->setSpacing(0);
  cboCampo = new QComboBox(frmCamposTerminal);
  cboCampo->setObjectName(QStringLiteral("cboCampo"));
  cboCampo->setEditable(false);
  // Each edit box takes the width of the grid column above it. The combo adds one frame width to
  // its column's width.
  cboCampo->setFixedWidth(GrdCampos->columnWidth(0) + GrdCampos->frameWidth());
  cajaPosicion = caja(QStringLiteral("Text_3"), 4, true, frmCamposTerminal);
  cajaLongitud = caja(QStringLiteral("Text_4"), 4, true, frmCamposTerminal);
  cajaValor = caja(QStringLiteral("Text_5"), 4, true, frmCamposTerminal);
  cajaPosicion->setFixedWidth(GrdCampos->columnWidth(1));
  cajaLongitud->setFixedWidth(GrdCampos->columnWidth(2));
  cajaValor->setFixedWidth(GrdCampos->columnWidth(3));
  linea->addWidget(cboCampo);
  linea->addWidget(cajaPosicion);
  linea->addWidget(cajaLongitud);
  linea->addWidget(cajaValor);
  linea->addStretch();
  columna->addLayout(linea);

  fijarPista(cboCampo, QStringLiteral("Campo que se buscará en el fichero."));
  fijarPista(cajaPosicion, QStringLiteral("Posición en la que comienza el campo en el fichero."));
  fijarPista(cajaLongitud, QStringLiteral("Tamaño del campo dentro del fichero."));
  fijarPista(cajaValor, QStringLiteral("Valor que tomará en el fichero."));
  // The combo is filled here and again after every grid reload, from campos_.nombresOfrecidos().
  cargarListaCampos();
  return frmCamposTerminal;
}

QWidget* frmImportarFichero::construirPalomas() {
  pnlPalomas = new QFrame(this);
  pnlPalomas->setObjectName(QStringLiteral("pnlPalomas"));
  auto* columna = new QVBoxLayout(pnlPalomas);
  columna->setContentsMargins(0, 0, 0, 0);
  // The two result grids of the import: pigeons staged and lines failed.
  rejillas_ = new RejillasImportacion(pnlPalomas);
  columna->addWidget(rejillas_, 1);
  auto* fila = new QHBoxLayout;
  fila->addStretch();
  cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"), pnlPalomas);
  cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
  cmdImprimirPorSocio = new QPushButton(QStringLiteral("&Imprimir por socio"), pnlPalomas);
  cmdImprimirPorSocio->setObjectName(QStringLiteral("cmdImprimirPorSocio"));
  // Neither print button is an auto-default button, so Return in a box does not print.
  for (auto* b : {cmdImprimir, cmdImprimirPorSocio}) {
    b->setAutoDefault(false);
    fila->addWidget(b);
  }
  columna->addLayout(fila);
  return pnlPalomas;
}

QTableView* frmImportarFichero::palomasExistentes() const { return rejillas_->rejillaExistentes(); }
QTableView* frmImportarFichero::incidencias() const { return rejillas_->rejillaIncidencias(); }

QWidget* frmImportarFichero::construirBotonera() {
  auto* marco = frmBotonera = new QFrame(this);
  marco->setObjectName(QStringLiteral("frmBotonera"));
  marco->setFrameShape(QFrame::StyledPanel);
  auto* fila = new QHBoxLayout(marco);
  // The card's buttons in this row, in the window's own order and names.
  colocarBotones(fila, {0, 1, 2, 3, 4});
  for (int i = 0; i < 5; ++i) boton(i)->setObjectName(QStringLiteral("cmdMovimiento_%1").arg(i));
  fila->addStretch();
  colocarBotones(fila, {5, 6});
  // anadirBoton registers command kImportar with the card, so boton(kImportar) can be named in the
  // loop below.
  cmdImportar = anadirBoton(kImportar, QStringLiteral("&Importar"), fila);
  colocarBotones(fila, {8, 9, 7});
  const std::pair<int, const char*> nombres[] = {{5, "cmdNuevo"},    {6, "cmdEliminar"}, {kImportar, "cmdImportar"},
                                                 {8, "cmdAceptar"},  {9, "cmdCancelar"}, {7, "cmdSalir"}};
  for (const auto& [indice, nombre] : nombres) boton(indice)->setObjectName(QString::fromLatin1(nombre));
  return marco;
}

void frmImportarFichero::ajustarModoInstalacion() {
  // Only one middle panel shows: the layout editor for the federation, the import results for a
  // club.
  frmCamposTerminal->setVisible(federacion_);
  pnlPalomas->setVisible(!federacion_);
  // The club's card: only the file can change.
  cajaCodigo->setReadOnly(!federacion_);
  cajaNombre->setReadOnly(!federacion_);
  if (!federacion_) {
    // The club's window is as wide as the result grids' eight columns, so
    // the check time and the reason show without scrolling.
    const QTableView* g = palomasExistentes();
    // The width needed is the header's total section length, both frames, a scroll bar's extent
    // and 40 px. Because of std::max the body only ever widens here.
    const int grid = g->horizontalHeader()->length() + 2 * g->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 40;
    cuerpo()->setFixedWidth(std::max(cuerpo()->width(), grid));
  }
}

void frmImportarFichero::conectar() {
  alPulsarBoton(cmdFichero, [this] { elegirFichero(); });
  alPulsarBoton(cmdImportar, [this] { importar(); });
  alPulsarBoton(cmdImprimir, [this] { imprimir(false); });
  alPulsarBoton(cmdImprimirPorSocio, [this] { imprimir(true); });

  // F7 searches in either mode: a search during New shows the terminal
  // found and keeps the edit.
  auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
  // The shortcut works from any control in the window, and buscar() runs through protegido().
  f7->setContext(Qt::WindowShortcut);
  connect(f7, &QShortcut::activated, this, [this] { protegido(this, [this] { buscar(); }); });

  // Controls outside the record, and boxes that are not typed in (the
  // file; in a club, the code and the name), start no edit.
  for (QWidget* w : std::initializer_list<QWidget*>{cajaFichero, cmdFichero, GrdCampos, cmdImprimir,
                                                     cmdImprimirPorSocio, palomasExistentes(), incidencias()})
    fueraDeFicha(w);
  if (!federacion_) {
    fueraDeFicha(cajaCodigo);
    fueraDeFicha(cajaNombre);
  }

  // Card boxes.
  soloCifras(cajaCodigo);
  // Return on the code formats it. Escape there is bound to an empty action.
  alPulsar(cajaCodigo, Qt::Key_Return, [this] { enterCodigo(); });
  alPulsar(cajaCodigo, Qt::Key_Escape, [] {});
  alPulsar(cajaNombre, Qt::Key_Return, [this] { foco(cajaFichero); });
  alPulsar(cajaNombre, Qt::Key_Escape, [this] { foco(cajaCodigo); });
  // In the federation, Return on the file goes to the layout editor. In a club it goes to Accept
  // (button 8), or to Import when Accept is hidden.
  alPulsar(cajaFichero, Qt::Key_Return, [this] {
    if (federacion_)
      foco(cboCampo);
    else
      foco(boton(8)->isHidden() ? cmdImportar : boton(8));
  });
  alPulsar(cajaFichero, Qt::Key_Escape, [this] { foco(cajaNombre); });

  // The layout's edit line.
  editaAlElegir(cboCampo);
  alPulsar(cboCampo, Qt::Key_Return, [this] { enterCampo(); });
  alPulsar(cboCampo, Qt::Key_Escape, [this] { foco(cajaFichero); });
  soloCifras(cajaPosicion);
  soloCifras(cajaLongitud);
  alPulsar(cajaPosicion, Qt::Key_Return, [this] { enterPosicion(); });
  alPulsar(cajaPosicion, Qt::Key_Escape, [this] { foco(cboCampo); });
  alPulsar(cajaLongitud, Qt::Key_Return, [this] { enterLongitudOValor(cajaLongitud); });
  alPulsar(cajaLongitud, Qt::Key_Escape, [this] { foco(cajaPosicion); });
  alPulsar(cajaValor, Qt::Key_Return, [this] { enterLongitudOValor(cajaValor); });
  alPulsar(cajaValor, Qt::Key_Escape, [this] { foco(cboCampo); });
  // The value of "Linea" is a line number; "CaracterInicial" takes any text.
  alPulsarOtra(cajaValor, [this](const QKeyEvent& k) {
    // The lambda answers true only for a printable key without Ctrl that is not a digit while the
    // combo reads Linea, compared case-insensitively. So typing "a" with Linea gives true, and
    // with CaracterInicial gives false.
    const QString t = k.text();
    if (t.isEmpty() || !t.front().isPrint() || (k.modifiers() & Qt::ControlModifier)) return false;
    const bool linea = cboCampo->currentText().compare(QLatin1String("Linea"), Qt::CaseInsensitive) == 0;
    return linea && !t.front().isDigit();
  });
  // A click on a layout row takes that row out into the edit line.
  connect(GrdCampos, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { protegido(this, [this, fila = i.row()] { sacarFila(fila); }); });
  // Moving the current cell selects the whole row, except during reloads when cargando_ is set.
  connect(GrdCampos->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
    if (!cargando_) situarFila(GrdCampos, i.row());
  });
}

bool frmImportarFichero::eventFilter(QObject* objeto, QEvent* evento) {
  // The result grids page through their rows with the paging keys, which
  // elsewhere move the card from terminal to terminal.
  if (evento->type() == QEvent::KeyPress && objeto == QApplication::focusWidget() &&
      (objeto == palomasExistentes() || objeto == incidencias())) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown || tecla == Qt::Key_Home || tecla == Qt::Key_End)
      return false;
  }
  // Focus into one of the window's editable line edits selects all its text when not reloading.
  // The call is queued so it runs after the focus change has been handled.
  if (evento->type() == QEvent::FocusIn)
    if (auto* c = qobject_cast<QLineEdit*>(objeto); c && isAncestorOf(c) && !cargando_ && !cargando() && !c->isReadOnly())
      QMetaObject::invokeMethod(c, &QLineEdit::selectAll, Qt::QueuedConnection);
  return VentanaFichaDe<FichaTerminal>::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------- the card

void frmImportarFichero::foco(QWidget* control) {
  // Moves focus only to an enabled control that is visible within this window; otherwise nothing
  // happens.
  if (control && control->isEnabled() && control->isVisibleTo(this)) control->setFocus();
}

// Order: the boxes, then campos_, then the edit line is cleared, then the grid and the combo are
// reloaded from campos_.
void frmImportarFichero::mostrarRegistro(const FichaTerminal& terminal) {
  cajaCodigo->setText(terminal.Codigo);
  cajaNombre->setText(terminal.Nombre);
  cajaFichero->setText(terminal.NombreFichero);
  campos_.cargar(terminal.campos);
  limpiarLineaCampo();
  cargarRejilla();
}

void frmImportarFichero::limpiarCajas() {
  for (QLineEdit* c : {cajaCodigo, cajaNombre, cajaFichero, cajaPosicion, cajaLongitud, cajaValor}) c->clear();
  campos_.vaciar();
  cargarRejilla();
}

// The fields come from campos_, not from the grid's model.
FichaTerminal frmImportarFichero::leerRegistro() const {
  return {cajaCodigo->text(), cajaNombre->text(), cajaFichero->text(), campos_.filas()};
}

SalidaFicha frmImportarFichero::correr(Orden orden, const QVariantList& clave) {
  // Without its database the card does nothing.
  if (!baseTerminal().isValid()) return {};
  // Each move to another record, and Delete, drops the import result before the base class acts.
  // New, Accept, Cancel and the other commands keep it.
  switch (orden) {
    case Orden::Primero:
    case Orden::Anterior:
    case Orden::Siguiente:
    case Orden::Ultimo:
    case Orden::Buscado:
    case Orden::Eliminar:
      // Another terminal: the last import's result goes.
      vaciarResultados();
      break;
    default:
      break;
  }
  SalidaFicha r = VentanaFichaDe<FichaTerminal>::correr(orden, clave);
  // The federation types the code of a new terminal, and may retype a
  // stored one's until an Accept or Cancel ends the card's first edit.
  if (federacion_) {
    if (orden == Orden::Nuevo) cajaCodigo->setReadOnly(false);
    if ((orden == Orden::Aceptar && r.guardado) || orden == Orden::Cancelar) cajaCodigo->setReadOnly(true);
  }
  return r;
}

// With no database, nullopt is returned without asking the base class.
std::optional<Mensaje> frmImportarFichero::antesDeBuscar() const {
  if (!baseTerminal().isValid()) return std::nullopt;
  return VentanaFichaDe<FichaTerminal>::antesDeBuscar();
}

// The edit line and the results are cleared even when the search is then cancelled. trasBusqueda_
// is set before the dialog opens.
std::optional<QVariantList> frmImportarFichero::pedirBusqueda() {
  limpiarLineaCampo();
  vaciarResultados();
  if (!baseTerminal().isValid()) return std::nullopt;
  trasBusqueda_ = true;
  const RespuestaBusqueda r = buscarRapido(this, sesion(), QStringLiteral("Terminal"), baseTerminal());
  // A cancelled search or an empty code gives nullopt; otherwise the key list holds just the code.
  if (!r.elegida || r.codigo.isEmpty()) return std::nullopt;
  return QVariantList{r.codigo};
}

void frmImportarFichero::focoClave() {
  // A refused Accept names the box of its first failing check; a search
  // ends on the name.
  const int caja = tomarFoco();
  // exchange clears the flag, so only the first focus step after a search goes to the name.
  if (std::exchange(trasBusqueda_, false)) {
    foco(cajaNombre);
    return;
  }
  // A failing file check focuses the chooser button rather than the read-only file box.
  switch (static_cast<CajaTerminal>(caja)) {
    case CajaTerminal::Nombre: foco(cajaNombre); break;
    case CajaTerminal::Fichero: foco(cmdFichero); break;
    case CajaTerminal::Codigo:
      foco(cajaCodigo);
      cajaCodigo->selectAll();
      break;
  }
}

// cargando_ covers the model reload so the currentChanged handler leaves rows alone. The combo is
// refilled afterwards because the names offered depend on campos_.
void frmImportarFichero::cargarRejilla() {
  cargando_ = true;
  modeloCampos_->mostrar(campos_.filas());
  cargando_ = false;
  cargarListaCampos();
}

void frmImportarFichero::cargarListaCampos() {
  cargando_ = true;
  cboCampo->clear();
  cboCampo->addItems(campos_.nombresOfrecidos());
  // After a refill no entry is chosen, so the edit line starts with an empty field.
  cboCampo->setCurrentIndex(-1);
  cargando_ = false;
}

void frmImportarFichero::limpiarLineaCampo() {
  cargando_ = true;
  cboCampo->setCurrentIndex(-1);
  cajaPosicion->clear();
  cajaLongitud->clear();
  cajaValor->clear();
  cargando_ = false;
}

// Drops both the stored result that imprimir() prints and the rows in both grids.
void frmImportarFichero::vaciarResultados() {
  resultado_ = ResultadoImportacion();
  rejillas_->vaciar();
}

// ---------------------------------------------------------------- commands

void frmImportarFichero::elegirFichero() {
  // The chooser does not open without a code.
  if (cajaCodigo->text().isEmpty()) return;
  QFileDialog dialogo(this);
  dialogo.setObjectName(QStringLiteral("cmdDialog"));
  // Qt's own dialog with ReadOnly and ExistingFile, so only an existing file can be picked and the
  // dialog allows no renames or deletes.
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setOption(QFileDialog::ReadOnly);
  dialogo.setFileMode(QFileDialog::ExistingFile);
  dialogo.setNameFilter(QStringLiteral("Fichero generado por el Terminal (*)"));
  dialogo.setDirectory(carpetaInicialFichero(cajaFichero->text(), sesion().rutas.gCarpetaTrabajo));
  const bool elegido = dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty();
  // The window takes the activation back from the closed chooser at once,
  // so the focus moves below land in it.
  activateWindow();
  if (!elegido) return;
  // The file box is outside the card and starts no edit by itself, so edit mode is entered here
  // and the focus goes to Accept.
  cargando_ = true;
  cajaFichero->setText(dialogo.selectedFiles().first());
  cargando_ = false;
  entrarEdicion();
  foco(boton(8));
}

void frmImportarFichero::importar() {
  const auto terminal = terminalActual();
  if (!terminal) {
    // No terminal: the run refuses before it touches anything, and the
    // grids keep what they show.
    Mensajes::mostrar(importarFicheroTerminal(sesion().gBaseDatos, baseTerminal(), QString(), QString()).mensaje, this);
    return;
  }
  // A "no" to the question leaves the grids and the stored result unchanged.
  if (!Mensajes::mostrar(preguntaImportarFichero(), this)) return;
  // Whatever the run gives, success or failure, is now the last result.
  vaciarResultados();
  ResultadoImportacion r;
  // If ejecutar reports false, the run is dropped. resultado_ and the grids stay empty, because
  // vaciarResultados() has already run.
  if (!ui::ejecutar(this, {QStringLiteral("Importando el fichero del terminal...")}, [&](Avance&) {
        r = importarFicheroTerminal(sesion().gBaseDatos, baseTerminal(), terminal->Codigo, terminal->NombreFichero);
      }))
    return;
  // Kept for imprimir(), which prints resultado_ in either listing.
  resultado_ = std::move(r);
  rejillas_->mostrar(resultado_);
  Mensajes::mostrar(resultado_.mensaje, this);
}

void frmImportarFichero::imprimir(bool porSocio) {
  // The header takes the club name and the three boxes as they are now.
  const CabeceraListadoImportacion cabecera{sesion().parametros.gNombreClubPorDefecto, cajaCodigo->text(),
                                            cajaNombre->text(), cajaFichero->text()};
  // The command buttons stay out of reach while the listing prints.
  frmBotonera->hide();
  const ResultadoImpresion r =
      ui::imprimir(this, sesion().rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el listado de la importación...")},
                   [&](Impresora& imp) -> std::optional<Mensaje> {
                     return porSocio ? imprimirImportacionPorSocio(imp, sesion().gBaseDatos, cabecera, resultado_)
                                     : imprimirResultadoImportacion(imp, cabecera, resultado_);
                   });
  // The buttons come back whatever the print returned, and ultimoPdf_ keeps the PDF path it
  // reported.
  frmBotonera->show();
  ultimoPdf_ = r.rutaPdf;
}

// ---------------------------------------------------------------- keys

void frmImportarFichero::enterCodigo() {
  // Formatting applies only to an editable, non-empty code outside a reload, and a change of text
  // enters edit mode. In every case the focus then moves on to the name.
  if (!cargando_ && !cajaCodigo->isReadOnly() && !cajaCodigo->text().trimmed().isEmpty()) {
    const QString conFormato = formatoCodigoTerminal(cajaCodigo->text().trimmed());
    if (conFormato != cajaCodigo->text()) {
      cajaCodigo->setText(conFormato);
      entrarEdicion();
    }
  }
  foco(cajaNombre);
}

void frmImportarFichero::enterCampo() {
  cargando_ = true;
  // A control field has no position or length: both are set to 0 and locked, and only the value is
  // typed. Any other field takes a position and a length, with the value box disabled.
  if (esCampoDeControl(cboCampo->currentText())) {
    cajaPosicion->setText(QStringLiteral("0"));
    cajaLongitud->setText(QStringLiteral("0"));
    cajaPosicion->setEnabled(false);
    cajaLongitud->setEnabled(false);
    cajaValor->clear();
    cajaValor->setEnabled(true);
    // cargando_ is cleared before the focus move, so eventFilter treats the focus change as a
    // normal one.
    cargando_ = false;
    foco(cajaValor);
  } else {
    cajaPosicion->clear();
    cajaLongitud->clear();
    cajaValor->clear();
    cajaPosicion->setEnabled(true);
    cajaLongitud->setEnabled(true);
    cajaValor->setEnabled(false);
    cargando_ = false;
    foco(cajaPosicion);
  }
}

void frmImportarFichero::enterPosicion() {
  // The check runs only once a field is chosen. An empty position becomes 0 before the number
  // test, so Return on an empty box passes.
  if (!cboCampo->currentText().isEmpty()) {
    if (cajaPosicion->text().isEmpty()) cajaPosicion->setText(QStringLiteral("0"));
    if (!esNumeroCaja(cajaPosicion->text())) {
      Mensajes::critico(kErrorPosicion, kTituloMensajes, this);
      cajaPosicion->clear();
      cajaPosicion->setFocus();
      return;
    }
  }
  foco(cajaLongitud);
}

void frmImportarFichero::enterLongitudOValor(QLineEdit* caja) {
  const QString campo = cboCampo->currentText();
  // With no field chosen, Return leaves the edit line: to Accept, or to the first navigation
  // button when Accept is hidden.
  if (campo.isEmpty()) {
    foco(boton(8)->isHidden() ? boton(0) : boton(8));
    return;
  }
  cargando_ = true;
  if (caja->text().isEmpty()) caja->setText(QStringLiteral("0"));
  // CaracterInicial's value is free text, and every other length or value must pass esNumeroCaja.
  // For example, Linea with value "x" is refused, while CaracterInicial with "#" is added.
  const bool libre = campo.compare(QLatin1String("CaracterInicial"), Qt::CaseInsensitive) == 0 && caja == cajaValor;
  if (!libre && !esNumeroCaja(caja->text())) {
    cargando_ = false;
    Mensajes::critico(caja == cajaLongitud ? kErrorLongitud : kErrorValor, kTituloMensajes, this);
    caja->clear();
    caja->setFocus();
    return;
  }
  // The row is built from all three boxes, whichever one Return came from. The grid is then
  // reloaded from campos_ and its last row selected.
  campos_.anadir(campo, cajaPosicion->text(), cajaLongitud->text(), cajaValor->text());
  cargando_ = false;
  cargarRejilla();
  situarFila(GrdCampos, modeloCampos_->cuantasFilas() - 1);
  limpiarLineaCampo();
  // Focus goes to the first navigation button, or to Accept when that button is hidden.
  foco(boton(0)->isHidden() ? boton(8) : boton(0));
}

void frmImportarFichero::sacarFila(int fila) {
  // Rows outside the model and rows whose field name is empty are ignored.
  if (!modeloCampos_->hayFila(fila) || modeloCampos_->fila(fila).Campo.isEmpty()) return;
  entrarEdicion();
  // The row leaves campos_ first, and its values then fill the edit line for retyping; Return on
  // the line adds it back.
  const CampoFichero c = campos_.sacar(fila);
  cargarRejilla();
  cargando_ = true;
  // MatchFixedString compares case-insensitively. A name that is not offered gives index -1, which
  // leaves the combo with no entry.
  cboCampo->setCurrentIndex(cboCampo->findText(c.Campo, Qt::MatchFixedString));
  cajaPosicion->setText(QString::number(c.PosicionInicial));
  cajaLongitud->setText(QString::number(c.Longitud));
  cajaValor->setText(c.Valor);
  cargando_ = false;
  cboCampo->setFocus();
}

// Modal, so the call returns after the window closes, and the child that holds the connection goes
// with it.
void abrirImportarFichero(Sesion& sesion, QWidget* padre) {
  frmImportarFichero f(sesion, padre);
  f.exec();
}

}  // namespace vindaro::ui
