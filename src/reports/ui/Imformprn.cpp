/*
 * Shows a report read from an SQL query as an on-screen sheet laid out for the chosen paper, lets
 * the user restyle it, and prints a range of its pages. mostrarInforme builds the dialog, and only
 * a successful preparar leads to exec: preparar opens the support database, reads the query in a
 * worker thread and creates paginacion_, then formatearPagina sizes the sheet and columns. Every
 * redraw goes through mostrarPagina, which composes the current page and lays the edited state
 * (diseno_, columnas_, dragged positions, fonts and backgrounds) over it. seleccion_ and
 * columnaActual_ are shared by the edit handlers to know what a font, colour, width or
 * justification change applies to. Salir writes the layout back with GuardarDefinicion before
 * closing.
 */
#include "Imformprn.h"

#include "app/comun/Formato.h"
#include "app/datos/Colacion.h"
#include "app/comun/Hoy.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/ImprimirFormulario.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QMouseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace vindaro::informes {

namespace {

// Twips per screen pixel, used both ways between the printed layout in twips and the widgets in
// pixels.
constexpr int kTp = Impresion::kTwipsPorPixel;
const QString kAtencion = QStringLiteral("ATENCION");

// Integer division truncates, so a twip value smaller than one pixel gives 0; callers that need a
// visible size clamp with std::max(1, ...).
int px(int twips) { return twips / kTp; }

// Builds one of the three sheet grids: no headers and no scroll bars of its own, because the whole
// sheet scrolls inside marcoHoja_. The minimum section size of 1 lets rows be as short as the twip
// row height gives.
QTableView* rejilla(QWidget* padre, const QString& nombre, ui::ModeloRejilla<LineaPagina>* modelo) {
  auto* v = new QTableView(padre);
  v->setObjectName(nombre);
  ui::prepararRejilla(v, modelo, ui::Seleccion::Celdas);
  v->horizontalHeader()->hide();
  v->verticalHeader()->hide();
  v->verticalHeader()->setMinimumSectionSize(1);
  // Row height is kAltoFila plus 15 twips, turned into pixels by integer division.
  v->verticalHeader()->setDefaultSectionSize((kAltoFila + 15) / kTp);
  v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A text wider than its column is cut, as on paper.
  v->setTextElideMode(Qt::ElideNone);
  v->setWordWrap(false);
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSizeF(8);
  v->setFont(f);
  return v;
}

// The column table of the grids: cell c of each line, aligned as the column.
ui::ModeloRejilla<LineaPagina>::Columnas columnasRejilla(const std::vector<ColumnaHoja>& columnas) {
  ui::ModeloRejilla<LineaPagina>::Columnas r;
  for (size_t c = 0; c < columnas.size(); ++c) {
    // Any alignment other than Derecha or Centro is shown left-aligned.
    const Qt::Alignment a = columnas[c].alineacion == Derecha  ? Qt::AlignRight
                            : columnas[c].alineacion == Centro ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
    // c is captured by value so each column's lambda reads its own cell; QStringList::value gives
    // an empty string when a line has fewer cells than there are columns.
    r.push_back({.ancho = std::max(1, px(columnas[c].ancho)),
                 .alineacion = a | Qt::AlignVCenter,
                 .texto = [c](const LineaPagina& l) { return l.celdas.value(static_cast<qsizetype>(c)); }});
  }
  return r;
}

}  // namespace

// The session is held by reference and must outlive the dialog. Nothing is read here; the data
// comes only from preparar.
Imformprn::Imformprn(Sesion& sesion, SolicitudInforme solicitud, QWidget* padre)
    : QDialog(padre), sesion_(sesion), solicitud_(std::move(solicitud)) {
  setObjectName(QStringLiteral("Imformprn"));
  setWindowTitle(QStringLiteral("INFORMES"));
  // CustomizeWindowHint with only the title hint leaves a title bar without the default window
  // buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Set before construir so the orientation option in the edit panel starts checked to match the
  // request.
  horizontal_ = solicitud_.Orientacion;
  construir();
}

Imformprn::~Imformprn() = default;

// The window from the top down: the commands, the edit panel, the print
// request, the sheet; then what the controls do.
void Imformprn::construir() {
  // The panels are built before being added, and conectar runs last because it links widgets made
  // by every builder.
  auto* principal = new QVBoxLayout(this);
  QHBoxLayout* barra = construirBarra();
  construirPanelEdicion();
  construirPanelImpresion();
  principal->addLayout(barra);
  principal->addWidget(panelEdicion_);
  principal->addWidget(panelImpresion_);
  construirHoja(principal);
  conectar();

  // The window covers the screen.
  if (const QScreen* s = screen()) resize(s->availableGeometry().size());
}

// The commands: page buttons, print, labels, exit.
QHBoxLayout* Imformprn::construirBarra() {
  auto* barra = new QHBoxLayout;
  // Buttons are named by index and appear in creation order, so the indices do not follow the
  // visual order (Salir, index 2, comes last). SP_CustomBase is used as a "no icon" marker.
  auto boton = [&](int i, const QString& texto, QStyle::StandardPixmap icono = QStyle::SP_CustomBase) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QStringLiteral("Command3d1(%1)").arg(i));
    if (icono != QStyle::SP_CustomBase) b->setIcon(style()->standardIcon(icono));
    barra->addWidget(b);
    return b;
  };
  auto* primera = boton(0, QString(), QStyle::SP_MediaSkipBackward);
  auto* anterior = boton(1, QString(), QStyle::SP_MediaSeekBackward);
  auto* siguiente = boton(3, QString(), QStyle::SP_MediaSeekForward);
  auto* ultima = boton(4, QString(), QStyle::SP_MediaSkipForward);
  auto* imprimir = boton(5, QStringLiteral("&Imprimir"));
  auto* etiquetasB = boton(8, QStringLiteral("&Etiquetas"));
  auto* salir = boton(2, QStringLiteral("&Salir"));
  barra->addStretch();
  // The page buttons use paginacion_ unchecked; they only work after exec, and exec only follows a
  // preparar that created paginacion_.
  ui::alPulsarBoton(primera, [this] { paginacion_->primera(); mostrarPagina(); });
  ui::alPulsarBoton(anterior, [this] { paginacion_->anterior(); mostrarPagina(); });
  ui::alPulsarBoton(siguiente, [this] { paginacion_->siguiente(); mostrarPagina(); });
  ui::alPulsarBoton(ultima, [this] { paginacion_->ultima(); mostrarPagina(); });
  ui::alPulsarBoton(imprimir, [this] { pedirImpresion(); });
  // This button gets a notice instead of an action; labels are edited by clicking them on the
  // sheet.
  ui::sinFuncion(etiquetasB, QStringLiteral("Sin función: cada etiqueta de la hoja se edita pulsando sobre ella."));
  ui::alPulsarBoton(salir, [this] {
    // The serialized layout is stored before accept so it is still available once the dialog is
    // closed.
    disenoDevuelto_ = GuardarDefinicion();
    accept();
  });
  return barra;
}

// The edit panel: the label's text, font, colour, width and justification,
// the printer and the orientation.
void Imformprn::construirPanelEdicion() {
  panelEdicion_ = new QFrame(this);
  panelEdicion_->setObjectName(QStringLiteral("Panel3D1"));
  auto* edicion = new QHBoxLayout(panelEdicion_);
  listaImpresoras_ = new QComboBox(panelEdicion_);
  listaImpresoras_->setObjectName(QStringLiteral("Combo2"));
  listaImpresoras_->addItems(Impresora::impresorasInstaladas());
  // No printer is current at first, so impresora_ keeps its initial value until the user activates
  // an entry.
  listaImpresoras_->setCurrentIndex(-1);
  auto* orientacion = new QGroupBox(QStringLiteral("Orientacion"), panelEdicion_);
  auto* lo = new QHBoxLayout(orientacion);
  vertical_ = new QRadioButton(QStringLiteral("Vertical"), orientacion);
  vertical_->setObjectName(QStringLiteral("SSOption1(0)"));
  horizontalOpcion_ = new QRadioButton(QStringLiteral("Horizontal"), orientacion);
  horizontalOpcion_->setObjectName(QStringLiteral("SSOption1(1)"));
  (horizontal_ ? horizontalOpcion_ : vertical_)->setChecked(true);
  lo->addWidget(vertical_);
  lo->addWidget(horizontalOpcion_);
  textoEtiqueta_ = new QLineEdit(panelEdicion_);
  textoEtiqueta_->setObjectName(QStringLiteral("Text1"));
  // The event filter installed below rewrites the selected label's caption on each key release.
  textoEtiqueta_->setMaxLength(50);
  textoEtiqueta_->setStyleSheet(QStringLiteral("QLineEdit#Text1 { background: #00C0C0; }"));
  textoEtiqueta_->installEventFilter(this);
  botonFuente_ = new QPushButton(QStringLiteral("Fuente"), panelEdicion_);
  botonFuente_->setObjectName(QStringLiteral("Command3D2(0)"));
  botonFondo_ = new QPushButton(QStringLiteral("Color fondo"), panelEdicion_);
  botonFondo_->setObjectName(QStringLiteral("Command3D2(1)"));
  barraAncho_ = new QScrollBar(Qt::Horizontal, panelEdicion_);
  barraAncho_->setObjectName(QStringLiteral("VScroll2"));
  // The bar's values are column widths in twips, the same unit as ColumnaHoja::ancho. cambiarAncho
  // ignores values of 30 and below.
  barraAncho_->setRange(0, 9000);
  barraAncho_->setSingleStep(75);
  barraAncho_->setPageStep(500);
  barraAncho_->setMinimumWidth(120);
  // The reading shows the real width, which can exceed the bar's maximum (see ponerBarra).
  lecturaAncho_ = new QLabel(panelEdicion_);
  lecturaAncho_->setObjectName(QStringLiteral("Label1"));
  lecturaAncho_->setAlignment(Qt::AlignCenter);
  lecturaAncho_->setFrameShape(QFrame::Box);
  lecturaAncho_->setAutoFillBackground(true);
  lecturaAncho_->setMinimumWidth(48);
  lecturaAncho_->setMaximumHeight(24);
  auto* justificacion = new QGroupBox(QStringLiteral("Justificación:"), panelEdicion_);
  auto* lj = new QHBoxLayout(justificacion);
  // The option's index is the value justificar stores as the alignment and the value seguirColumna
  // uses to pick the option back. This order must therefore follow the alignment values.
  const QString nombresAlineacion[3] = {QStringLiteral("Izquierda"), QStringLiteral("Derecha"), QStringLiteral("Centrado")};
  for (int i = 0; i < 3; ++i) {
    opcionesAlineacion_[i] = new QRadioButton(nombresAlineacion[i], justificacion);
    opcionesAlineacion_[i]->setObjectName(QStringLiteral("Option3D1(%1)").arg(i));
    lj->addWidget(opcionesAlineacion_[i]);
  }
  edicion->addWidget(textoEtiqueta_, 2);
  edicion->addWidget(botonFuente_);
  edicion->addWidget(botonFondo_);
  edicion->addWidget(barraAncho_, 1);
  edicion->addWidget(lecturaAncho_);
  edicion->addWidget(justificacion);
  edicion->addWidget(new QLabel(QStringLiteral("Impresora:"), panelEdicion_));
  edicion->addWidget(listaImpresoras_, 1);
  edicion->addWidget(orientacion);
}

// The print request frame.
void Imformprn::construirPanelImpresion() {
  // Hidden until pedirImpresion. Aceptar hides it and prints; Cancelar only hides it.
  // alCambiarFoco also hides it when focus leaves.
  panelImpresion_ = new QGroupBox(QStringLiteral("Selección de Páginas"), this);
  panelImpresion_->setObjectName(QStringLiteral("panel3d3"));
  auto* pi = new QGridLayout(panelImpresion_);
  opcionTodo_ = new QRadioButton(QStringLiteral("Todo"), panelImpresion_);
  opcionTodo_->setObjectName(QStringLiteral("option3d2(0)"));
  opcionTodo_->setChecked(true);
  opcionActual_ = new QRadioButton(QStringLiteral("Pagina actual"), panelImpresion_);
  opcionActual_->setObjectName(QStringLiteral("option3d2(1)"));
  opcionPaginas_ = new QRadioButton(QStringLiteral("Paginas:"), panelImpresion_);
  opcionPaginas_->setObjectName(QStringLiteral("option3d2(2)"));
  // Free text, read by rangoImpresion only when the "Paginas:" option is checked.
  primeraPagina_ = new QLineEdit(panelImpresion_);
  primeraPagina_->setObjectName(QStringLiteral("Cslong1(0)"));
  ultimaPagina_ = new QLineEdit(panelImpresion_);
  ultimaPagina_->setObjectName(QStringLiteral("Cslong1(1)"));
  auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), panelImpresion_);
  aceptar->setObjectName(QStringLiteral("Command3d1(7)"));
  auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), panelImpresion_);
  cancelar->setObjectName(QStringLiteral("Command3d1(6)"));
  pi->addWidget(opcionTodo_, 0, 0);
  pi->addWidget(opcionActual_, 0, 1);
  pi->addWidget(opcionPaginas_, 1, 0);
  pi->addWidget(new QLabel(QStringLiteral("Primera página:"), panelImpresion_), 1, 1);
  pi->addWidget(primeraPagina_, 1, 2);
  pi->addWidget(new QLabel(QStringLiteral("Ultima página:"), panelImpresion_), 1, 3);
  pi->addWidget(ultimaPagina_, 1, 4);
  pi->addWidget(aceptar, 2, 2);
  pi->addWidget(cancelar, 2, 3);
  panelImpresion_->hide();
  ui::alPulsarBoton(cancelar, [this] { panelImpresion_->hide(); });
  ui::alPulsarBoton(aceptar, [this] {
    panelImpresion_->hide();
    imprimirInforme();
  });
}

// The frame and the sheet with its labels and grids.
void Imformprn::construirHoja(QVBoxLayout* principal) {
  marcoHoja_ = new QScrollArea(this);
  marcoHoja_->setObjectName(QStringLiteral("Picture1"));
  marcoHoja_->setStyleSheet(QStringLiteral("QScrollArea#Picture1 { background: #FFFFE0; }"));
  marcoHoja_->horizontalScrollBar()->setObjectName(QStringLiteral("HScroll1"));
  marcoHoja_->verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
  // hoja_ gets its fixed size in pixels from the paper geometry in formatearPagina.
  hoja_ = new QWidget;
  hoja_->setObjectName(QStringLiteral("Picture2"));
  hoja_->setAutoFillBackground(true);
  QPalette pal = hoja_->palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  hoja_->setPalette(pal);
  marcoHoja_->setWidget(hoja_);
  principal->addWidget(marcoHoja_, 1);

  // Eight floating labels on the sheet. mostrarPagina shows that 0–3 take the letterhead lines, 5
  // anchors 6 and 7, and 7 keeps its composed text. The event filter lets each one be selected and
  // dragged.
  for (int i = 0; i < 8; ++i) {
    etiquetas_[i] = new QLabel(hoja_);
    etiquetas_[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
    etiquetas_[i]->setAutoFillBackground(true);
    QPalette p = etiquetas_[i]->palette();
    p.setColor(QPalette::Window, Qt::white);
    etiquetas_[i]->setPalette(p);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(i == 0 ? 14.25 : i == 4 ? 12 : 9.75);
    f.setBold(true);
    etiquetas_[i]->setFont(f);
    etiquetas_[i]->installEventFilter(this);
  }
  // The models start with no columns; ponerAnchos fills all three with the same column table.
  modeloTitulos_ = new ui::ModeloRejilla<LineaPagina>({}, this);
  modeloPagina_ = new ui::ModeloRejilla<LineaPagina>({}, this);
  modeloTotales_ = new ui::ModeloRejilla<LineaPagina>({}, this);
  rejillaTitulos_ = rejilla(hoja_, QStringLiteral("Grid2"), modeloTitulos_);
  rejillaPagina_ = rejilla(hoja_, QStringLiteral("Grid1"), modeloPagina_);
  rejillaTotales_ = rejilla(hoja_, QStringLiteral("Grid3"), modeloTotales_);
}

// What the sheet, the printer, the orientation and the edit panel do.
void Imformprn::conectar() {
  // A double-click on a page row hides that row's record from the report.
  connect(rejillaPagina_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { ocultarRegistro(i); }); });
  // activated fires only on a user choice, and the new printer's paper may change the whole sheet.
  connect(listaImpresoras_, &QComboBox::activated, this, [this](int i) {
    ui::protegido(this, [&] {
      impresora_ = listaImpresoras_->itemText(i);
      formatearPagina();
    });
  });
  connect(horizontalOpcion_, &QRadioButton::toggled, this, [this](bool si) {
    // toggled fires both when the option is checked and when it is unchecked. The comparison with
    // horizontal_ drops signals that do not change the orientation.
    if (!paginacion_ || si == horizontal_) return;
    ui::protegido(this, [&] {
      horizontal_ = si;
      formatearPagina();
    });
  });
  // Watched application-wide so the print frame can close when focus moves out of it.
  connect(qApp, &QApplication::focusChanged, this, &Imformprn::alCambiarFoco);

  // Layout editing: the grids select themselves and their column, the
  // options justify, the bar sets widths, the dialogs fonts and colours.
  connect(rejillaPagina_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    seleccion_ = kPagina;
    if (i.isValid()) seguirColumna(i.column());
  });
  connect(rejillaTitulos_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    seleccion_ = kTitulos;
    if (i.isValid()) seguirColumna(i.column());
    ponerBarra();
  });
  // The totals grid does not follow the clicked cell; the bar shows the width of the column last
  // followed.
  connect(rejillaTotales_, &QTableView::clicked, this, [this](const QModelIndex&) {
    ponerBarra();
    seleccion_ = kTotales;
  });
  for (int i = 0; i < 3; ++i)
    connect(opcionesAlineacion_[i], &QRadioButton::clicked, this, [this, i] { justificar(i); });
  // valueChanged also fires on setValue, which is why ponerBarra blocks the bar's signals.
  connect(barraAncho_, &QScrollBar::valueChanged, this, &Imformprn::cambiarAncho);
  ui::alPulsarBoton(botonFuente_, [this] { elegirFuente(); });
  ui::alPulsarBoton(botonFondo_, [this] { elegirFondo(); });
}

bool Imformprn::preparar() {
  // Each stage runs under ui::protegido, and its false result ends preparation without opening the
  // dialog.
  if (!ui::protegido(this, [&] {
        soporte_ = Conexion(abrirSoporteInforme(sesion_.rutas.gCarpetaTrabajo));
        membrete_ = leerMembrete(soporte_);
      }))
    return false;
  // The query may be any the user wrote: it is read in a thread of its own
  // on a connection of its own to the same file, with the rows read so far
  // and Cancelar; the pages are laid out once it has been read whole. A
  // cancelled read shows nothing.
  std::optional<Listado> leido;
  // Only the database name is passed, so the worker opens its own connection. The Spanish
  // collation is registered on that connection because registration applies per connection.
  if (!ui::ejecutarEnHilo(this, {QStringLiteral("Leyendo el informe..."), true, QStringLiteral("progresoInforme")},
                          solicitud_.db.databaseName(), [&](const QSqlDatabase& propia, ui::Avance& avance) {
                            registrarColacionEspanola(propia);
                            leido = leerListado(propia, solicitud_.sql, solicitud_.valores, avance);
                          }))
    return false;
  // A cancelled read leaves leido empty.
  if (!leido) return false;
  bool listo = false;
  ui::protegido(this, [&] {
    // The list is shared, read-only, with Paginacion.
    auto listado = std::make_shared<const Listado>(std::move(*leido));
    // An empty result warns and leaves listo false, so the dialog is never shown.
    if (listado->filas.empty()) {
      Mensajes::aviso(QStringLiteral("Este informe no contiene ningún dato."), kAtencion, this);
      return;
    }
    paginacion_ = std::make_unique<Paginacion>(listado, solicitud_.totales, sesion_.gFormatoNormal);
    fecha_ = QStringLiteral("Fecha: ") + fechaATexto(Hoy());
    if (solicitud_.usuario) {
      // For a user report, blank lines are clamped to 0–5 and a record takes its data lines (at
      // least 1) plus those blanks. For example, 2 data lines and 1 blank give 3 lines per record.
      // Other reports keep the members' initial values.
      lineasBlanco_ = std::clamp(solicitud_.usuario->lineasBlanco, 0, 5);
      lineasPorRegistro_ = std::max(1, solicitud_.usuario->lineasDatos) + lineasBlanco_;
    }
    // Label texts, fonts, colours and anchoring come from a first composition made before any
    // geometry exists. Clearing columnas_ then sends formatearPagina down its first-layout branch.
    estilosIniciales();
    columnas_.clear();
    listo = formatearPagina();
  });
  return listo;
}

bool Imformprn::formatearPagina() {
  // Each call prepares the paper for the selected printer and orientation and derives the sheet
  // geometry from it. It returns true whenever it runs to the end; failures surface as exceptions
  // caught by the callers' ui::protegido.
  Impresora imp(sesion_.rutas.gCarpetaTrabajo);
  const PapelInforme papel = prepararPapel(imp, soporte_, impresora_, horizontal_);
  const GeometriaHoja nueva = geometriaHoja(papel.ancho, papel.alto);
  if (columnas_.empty()) {
    // First lay-out: the columns for a portrait sheet, then turned with it.
    // A record over several lines has the columns of its first line.
    const GeometriaHoja vertical = geometriaHoja(std::min(papel.ancho, papel.alto), std::max(papel.ancho, papel.alto));
    auto campos = paginacion_->listado().columnas;
    // Only the first line's fields become columns. For example, 10 fields over 3 data lines give
    // ceil(10/3) = 4 columns (see columnasUsuario).
    campos.resize(static_cast<size_t>(std::min(static_cast<int>(campos.size()), columnasUsuario())));
    columnas_ = calcularColumnas(campos, solicitud_.FormatoColumnas,
                                 horizontal_ ? vertical.rejillaAncho : nueva.rejillaAncho);
    // The layout kept with a user report.
    if (solicitud_.usuario && !solicitud_.usuario->diseno.trimmed().isEmpty()) {
      diseno_.columnas = columnas_;
      aplicarDiseno(solicitud_.usuario->diseno, diseno_);
      columnas_ = diseno_.columnas;
    }
    // Scaling comes after the saved layout, so saved widths count as portrait widths. For example,
    // a portrait width of 11906 and a landscape width of 16838 widen every column by about 1.41.
    if (horizontal_ && vertical.ancho > 0) escalarColumnas(columnas_, double(nueva.ancho) / vertical.ancho);
  } else {
    // A later layout rescales by new width over previous width, using geometria_ before it is
    // replaced below. The check on ancho avoids a division by zero.
    if (geometria_.ancho > 0) escalarColumnas(columnas_, double(nueva.ancho) / geometria_.ancho);
    // The letterhead returns to the support database's text.
    for (int i = 0; i < 4; ++i) diseno_.etiquetas[static_cast<size_t>(i)].texto = membrete_.lineas.value(i);
  }
  // Font and colour first, then the pixel geometry of the sheet and the three grids.
  mostrarEstilosRejillas();
  geometria_ = nueva;

  hoja_->setFixedSize(px(geometria_.ancho), px(geometria_.alto));
  const auto& g = geometria_;
  rejillaTitulos_->setGeometry(px(g.rejillaIzquierda), px(g.titulosArriba), px(g.rejillaAncho), px(g.titulosAlto));
  rejillaPagina_->setGeometry(px(g.rejillaIzquierda), px(g.paginaArriba), px(g.rejillaAncho), px(g.paginaAlto));
  rejillaTotales_->setGeometry(px(g.rejillaIzquierda), px(g.totalesArriba), px(g.rejillaAncho), px(g.totalesAlto));
  ponerAnchos();

  // The rows per page follow the new geometry, so the current page count can change.
  paginacion_->paginar(filasPorPagina(geometria_), lineasPorRegistro_, lineasBlanco_);
  mostrarPagina();
  return true;
}

// Number of columns on the first line of a record: every field for a plain report, otherwise the
// fields divided by the data lines, rounded up.
int Imformprn::columnasUsuario() const {
  const int n = static_cast<int>(paginacion_->listado().columnas.size());
  if (!solicitud_.usuario) return n;
  const int lineas = std::max(1, lineasPorRegistro_ - lineasBlanco_);
  return std::max(1, (n + lineas - 1) / lineas);
}

void Imformprn::ponerAnchos() {
  const auto tabla = columnasRejilla(columnas_);
  // The three grids share one column table, so titles, rows and totals stay aligned.
  for (auto* m : {modeloTitulos_, modeloPagina_, modeloTotales_}) m->ponerColumnas(tabla);
  for (auto* v : {rejillaTitulos_, rejillaPagina_, rejillaTotales_})
    for (size_t c = 0; c < columnas_.size(); ++c)
      v->setColumnWidth(static_cast<int>(c), std::max(1, px(columnas_[c].ancho)));
}

void Imformprn::estilosIniciales() {
  // Called before geometria_ and columnas_ are set, so only per-label style data is taken from
  // this page, not positions.
  const PaginaHoja p = componerPagina(*paginacion_, geometria_, columnas_, membrete_, solicitud_.titulo, fecha_);
  for (int i = 0; i < 8; ++i) {
    const EtiquetaHoja& e = p.etiquetas[static_cast<size_t>(i)];
    auto& d = diseno_.etiquetas[static_cast<size_t>(i)];
    d.texto = e.texto;
    d.fuente = e.fuente;
    d.tamano = e.tamano;
    d.color = valorColor(e.color);
    d.alineacion = e.anclaDerecha ? Derecha : Izquierda;
    // Label fonts start from the fonts set on the QLabels in construirHoja, which keep the bold
    // setting.
    fuentesEtiquetas_[static_cast<size_t>(i)] = etiquetas_[i]->font();
    fondosEtiquetas_[static_cast<size_t>(i)] = e.fondo;
  }
  // Every grid style starts from the page grid's font family and size, with colour value 0.
  for (auto& r : diseno_.rejillas) r = EstiloRejilla{rejillaPagina_->font().family(), 0, rejillaPagina_->font().pointSizeF()};
}

// The edited texts, fonts, colours and places over a composed page.
void Imformprn::aplicarEstilos(PaginaHoja& p) const {
  // Label 7 keeps the text the composition produced; the design never replaces it.
  for (size_t i = 0; i < 8 && i < p.etiquetas.size(); ++i) {
    EtiquetaHoja& e = p.etiquetas[i];
    const EstiloTexto& d = diseno_.etiquetas[i];
    if (i != 7) e.texto = d.texto;
    e.fuente = d.fuente;
    e.tamano = d.tamano;
    e.color = colorDeValor(d.color);
    e.alineacion = d.alineacion;
    e.negrita = fuentesEtiquetas_[i].bold();
    e.fondo = fondosEtiquetas_[i];
    // A dragged label is placed at its stored pixel position turned into twips. px on this value
    // gives back the same pixel, so a dragged label does not drift.
    if (posiciones_[i]) {
      e.fija = true;
      e.x = posiciones_[i]->x() * kTp;
      e.y = posiciones_[i]->y() * kTp;
    }
  }
  // The same {page, titles, totals} order indexes diseno_.rejillas everywhere.
  RejillaHoja* r[3] = {&p.pagina, &p.titulos, &p.totales};
  for (size_t g = 0; g < 3; ++g) {
    r[g]->fuente = diseno_.rejillas[g].fuente;
    r[g]->tamano = diseno_.rejillas[g].tamano;
    r[g]->color = colorDeValor(diseno_.rejillas[g].color);
  }
}

void Imformprn::mostrarEstilosRejillas() {
  QTableView* v[3] = {rejillaPagina_, rejillaTitulos_, rejillaTotales_};
  for (size_t g = 0; g < 3; ++g) {
    QFont f = v[g]->font();
    // A size of 0 keeps the view's current point size.
    if (diseno_.rejillas[g].tamano > 0) f.setPointSizeF(diseno_.rejillas[g].tamano);
    v[g]->setFont(f);
    QPalette pal = v[g]->palette();
    // Only the text colour comes from the design; a grid's background exists only in the view's
    // palette (see elegirFondo).
    pal.setColor(QPalette::Text, colorDeValor(diseno_.rejillas[g].color));
    v[g]->setPalette(pal);
  }
}

void Imformprn::seguirColumna(int columna) {
  // Clicks on cells past the known columns are ignored.
  if (columna < 0 || columna >= static_cast<int>(columnas_.size())) return;
  columnaActual_ = columna;
  // Moving the titles grid's current cell marks the followed column.
  rejillaTitulos_->setCurrentIndex(modeloTitulos_->index(0, columna));
  // justificar returns at once while this flag is raised. The clamp keeps an out-of-range
  // alignment from indexing past the three options.
  siguiendoColumna_ = true;
  opcionesAlineacion_[std::clamp(columnas_[static_cast<size_t>(columna)].alineacion, 0, 2)]->setChecked(true);
  siguiendoColumna_ = false;
}

void Imformprn::ponerBarra() {
  if (columnaActual_ < 0 || columnaActual_ >= static_cast<int>(columnas_.size())) return;
  const int ancho = columnas_[static_cast<size_t>(columnaActual_)].ancho;
  // A column wider than the bar's end shows its width; the bar stays at the end.
  const QSignalBlocker b(barraAncho_);
  barraAncho_->setValue(std::min(ancho, barraAncho_->maximum()));
  lecturaAncho_->setText(QString::number(ancho));
}

void Imformprn::justificar(int alineacion) {
  if (siguiendoColumna_ || !paginacion_) return;
  // A label selection changes that label's alignment; a grid selection changes the followed column
  // in all three grids.
  if (seleccion_ < 8) {
    diseno_.etiquetas[static_cast<size_t>(seleccion_)].alineacion = alineacion;
    mostrarPagina(false);
    return;
  }
  if (columnaActual_ < 0 || columnaActual_ >= static_cast<int>(columnas_.size())) return;
  columnas_[static_cast<size_t>(columnaActual_)].alineacion = alineacion;
  ponerAnchos();
  mostrarPagina(false);
}

void Imformprn::cambiarAncho(int v) {
  // Widths apply only to grid selections and a valid followed column; values of 30 or below are
  // dropped.
  if (!paginacion_ || seleccion_ < 8 || v <= 30) return;
  if (columnaActual_ < 0 || columnaActual_ >= static_cast<int>(columnas_.size())) return;
  lecturaAncho_->setText(QString::number(v));
  columnas_[static_cast<size_t>(columnaActual_)].ancho = v;
  ponerAnchos();
  mostrarPagina(false);
}

void Imformprn::elegirFuente() {
  if (!paginacion_) return;
  QTableView* v[3] = {rejillaPagina_, rejillaTitulos_, rejillaTotales_};
  // A label's current family comes from the design, because the QLabel's font may show an older
  // choice.
  QFont actual = seleccion_ < 8 ? etiquetas_[seleccion_]->font() : v[seleccion_ - 8]->font();
  if (seleccion_ < 8) actual.setFamily(diseno_.etiquetas[static_cast<size_t>(seleccion_)].fuente);
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, actual, this, QStringLiteral("Fuente"));
  if (!ok) return;
  if (seleccion_ < 8) {
    auto& d = diseno_.etiquetas[static_cast<size_t>(seleccion_)];
    d.fuente = f.family();
    d.tamano = f.pointSizeF();
    fuentesEtiquetas_[static_cast<size_t>(seleccion_)] = f;
  } else {
    auto& r = diseno_.rejillas[static_cast<size_t>(seleccion_ - 8)];
    r.fuente = f.family();
    r.tamano = f.pointSizeF();
    v[seleccion_ - 8]->setFont(f);
    mostrarEstilosRejillas();
    // Only a font change on the page grid repaginates.
    if (seleccion_ == kPagina) paginacion_->paginar(filasPorPagina(geometria_), lineasPorRegistro_, lineasBlanco_);
  }
  mostrarPagina(false);
}

void Imformprn::elegirFondo() {
  if (!paginacion_) return;
  QTableView* v[3] = {rejillaPagina_, rejillaTitulos_, rejillaTotales_};
  const QColor actual = seleccion_ < 8 ? fondosEtiquetas_[static_cast<size_t>(seleccion_)]
                                       : v[seleccion_ - 8]->palette().color(QPalette::Base);
  const QColor c = QColorDialog::getColor(actual, this, QStringLiteral("Color fondo"));
  // An invalid colour means the dialog was cancelled.
  if (!c.isValid()) return;
  if (seleccion_ < 8) {
    fondosEtiquetas_[static_cast<size_t>(seleccion_)] = c;
  } else {
    QPalette pal = v[seleccion_ - 8]->palette();
    pal.setColor(QPalette::Base, c);
    v[seleccion_ - 8]->setPalette(pal);
  }
  mostrarPagina(false);
}

QString Imformprn::GuardarDefinicion() const {
  // A copy of the design is taken with the current columns, and label 7 gets its text from
  // paginacion_ before serialization.
  EstadoDiseno e = diseno_;
  e.columnas = columnas_;
  if (paginacion_) e.etiquetas[7].texto = paginacion_->etiquetaPagina();
  return escribirDiseno(e);
}

bool Imformprn::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == textoEtiqueta_) {
    // The caption follows each key released, for a label only.
    if (evento->type() == QEvent::KeyRelease && seleccion_ < 8) {
      diseno_.etiquetas[static_cast<size_t>(seleccion_)].texto = textoEtiqueta_->text();
      mostrarPagina(false);
    }
    // Returning false lets the key reach the line edit normally.
    return false;
  }
  for (int i = 0; i < 8; ++i) {
    if (objeto != etiquetas_[i]) continue;
    // The cast is only used in the press and release branches, after the event type is checked.
    auto* m = static_cast<QMouseEvent*>(evento);
    if (evento->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
      textoEtiqueta_->setText(etiquetas_[i]->text());
      seleccion_ = i;
      // The grab point is kept in the label's own coordinates.
      agarre_ = m->position().toPoint();
      etiquetaArrastrada_ = i;
      return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease && etiquetaArrastrada_ == i) {
      etiquetaArrastrada_ = -1;
      // Dropped on the sheet, the point grabbed lies under the drop point.
      const QPoint sobreHoja = etiquetas_[i]->mapTo(hoja_, m->position().toPoint());
      // A drop outside the sheet, or one that leaves the label where it was, changes nothing.
      // Mouse moves are not handled, so the label jumps only on release.
      if (hoja_->rect().contains(sobreHoja) && sobreHoja - agarre_ != etiquetas_[i]->pos()) {
        posiciones_[static_cast<size_t>(i)] = sobreHoja - agarre_;
        mostrarPagina(false);
      }
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// Composes the current page, lays the edited styles over it, then updates the labels and the three
// grid models. desplazar lets the page buttons scroll the frame; edits pass false so the view
// stays put.
void Imformprn::mostrarPagina(bool desplazar) {
  if (!paginacion_) return;
  PaginaHoja p = componerPagina(*paginacion_, geometria_, columnas_, membrete_, solicitud_.titulo, fecha_);
  aplicarEstilos(p);
  int izquierdaDeFecha = 0;
  for (int i = 0; i < 8; ++i) {
    const EtiquetaHoja& e = p.etiquetas[static_cast<size_t>(i)];
    QLabel* l = etiquetas_[i];
    QFont f = fuentesEtiquetas_[static_cast<size_t>(i)];
    f.setFamily(e.fuente);
    if (e.tamano > 0) f.setPointSizeF(e.tamano);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, e.fondo);
    pal.setColor(QPalette::WindowText, e.color);
    l->setPalette(pal);
    l->setAlignment((e.alineacion == Derecha ? Qt::AlignRight : e.alineacion == Centro ? Qt::AlignHCenter : Qt::AlignLeft) |
                    Qt::AlignVCenter);
    l->setText(e.texto);
    l->adjustSize();
    // A right-anchored label is placed so its right edge falls at x, using its width after
    // adjustSize.
    int x = e.anclaDerecha ? px(e.x) - l->width() : px(e.x);
    // The loop must run in index order: labels 6 and 7 take their place from label 5's left edge.
    // For example, label 5 at 600 px puts label 6 at 600 − px(1200) and label 7 at 600.
    if (i == 5) izquierdaDeFecha = x;
    if (i == 6) x = izquierdaDeFecha - px(1200);
    if (i == 7) x = izquierdaDeFecha;
    // A dragged label overrides the computed place. Label 5's edge used above is its computed one
    // even when label 5 itself was dragged.
    if (e.fija)
      l->move(px(e.x), px(e.y));
    else
      l->move(x, px(e.y));
  }
  auto lineas = [](const std::vector<QStringList>& filas) {
    std::vector<LineaPagina> r;
    // Title and total rows carry record -1, the value ocultarRegistro ignores.
    for (const auto& f : filas) r.push_back({-1, f});
    return r;
  };
  modeloTitulos_->mostrar(lineas(p.titulos.filas));
  modeloPagina_->mostrar(paginacion_->lineasPagina(paginacion_->PaginaActual()));
  modeloTotales_->mostrar(lineas(p.totales.filas));
  // The totals show at the foot of the sheet on the last page.
  if (desplazar && paginacion_->conTotales()) {
    QScrollBar* v = marcoHoja_->verticalScrollBar();
    // On the last page the frame scrolls to the bottom, where the totals are; on page 1 it scrolls
    // to the top.
    if (paginacion_->PaginaActual() == paginacion_->NumPaginas())
      v->setValue(v->maximum());
    else if (paginacion_->PaginaActual() == 1)
      v->setValue(v->minimum());
  }
}

void Imformprn::ocultarRegistro(const QModelIndex& i) {
  // Only page rows that belong to a record can hide it.
  if (!i.isValid() || !modeloPagina_->hayFila(i.row())) return;
  const int registro = modeloPagina_->fila(i.row()).registro;
  if (registro < 0) return;
  // When paginacion_ refuses to hide the record, the dialog warns and closes with reject, so
  // Salir's layout is not stored.
  if (!paginacion_->ocultar(registro)) {
    Mensajes::aviso(QStringLiteral("El informe no dispone de datos."), kAtencion, this);
    reject();
    return;
  }
  mostrarPagina();
}

void Imformprn::pedirImpresion() {
  panelImpresion_->show();
  // Focus starts inside the frame so that alCambiarFoco can later see it leave.
  opcionTodo_->setFocus();
}

void Imformprn::alCambiarFoco(QWidget* antes, QWidget* ahora) {
  // Moving to any control outside the print frame closes it unprinted.
  if (!panelImpresion_->isVisible() || !ahora || !antes) return;
  if (!panelImpresion_->isAncestorOf(antes) || panelImpresion_->isAncestorOf(ahora)) return;
  if (ahora->window() != this) return;
  panelImpresion_->hide();
}

void Imformprn::imprimirInforme() {
  const OpcionImpresion opcion = opcionTodo_->isChecked()     ? OpcionImpresion::Todo
                                 : opcionActual_->isChecked() ? OpcionImpresion::PaginaActual
                                                              : OpcionImpresion::Paginas;
  // The range is clamped to 1..NumPaginas. For example, pages 8–15 of a 10-page report print 8–10.
  // A reversed range gives a page count of 0.
  const auto [primera, ultima] = rangoImpresion(opcion, paginacion_->PaginaActual(), paginacion_->NumPaginas(),
                                                primeraPagina_->text(), ultimaPagina_->text());
  const int desde = std::max(1, primera), hasta = std::min(paginacion_->NumPaginas(), ultima);
  // The edit panel is hidden while printing and shown again afterwards.
  panelEdicion_->hide();
  const ui::ResultadoImpresion r = ui::imprimir(
      this, sesion_.rutas.gCarpetaTrabajo,
      {QStringLiteral("Imprimiendo el informe..."), std::max(0, hasta - desde + 1)},
      [&](Impresora& imp) -> std::optional<Mensaje> {
        // The paper is prepared again on this job's printer with the same printer and orientation
        // as the screen layout.
        prepararPapel(imp, soporte_, impresora_, horizontal_);
        // Every page from 1 is visited with irA; only pages in the range are composed and printed.
        // A cancel on the printer stops the loop.
        for (int i = 1; i <= paginacion_->NumPaginas(); ++i) {
          paginacion_->irA(i);
          if (i >= desde && i <= hasta) {
            PaginaHoja hoja = componerPagina(*paginacion_, geometria_, columnas_, membrete_, solicitud_.titulo, fecha_);
            aplicarEstilos(hoja);
            imprimirPagina(imp, hoja, membrete_.milimetro());
            if (imp.cancelado()) break;
          }
        }
        return std::nullopt;
      });
  ultimoPdf_ = r.rutaPdf;
  // Printing leaves paginacion_ on the last visited page, so the view is moved to the last page
  // and redrawn.
  paginacion_->ultima();
  mostrarPagina();
  panelEdicion_->show();
}

void mostrarInforme(Sesion& sesion, SolicitudInforme solicitud, QWidget* padre) {
  // The dialog lives on the stack and is shown modally, only if preparar found data to show.
  Imformprn v(sesion, std::move(solicitud), padre);
  if (!v.preparar()) return;
  v.exec();
}

}  // namespace vindaro::informes
