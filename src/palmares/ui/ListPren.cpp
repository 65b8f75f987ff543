#include "ListPren.h"

#include "app/impresion/Impresora.h"
#include "app/ui/Guardia.h"
#include "app/ui/ImprimirFormulario.h"
#include "app/ui/ModeloRejilla.h"
#include "app/ui/Trabajo.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <array>

namespace vindaro::palmares {

namespace {

// The sheets are laid out in twips, as printed, at the form rendering's
// scale.
int pxPrensa(int twips) { return qRound(static_cast<double>(twips) / Impresion::kTwipsPorPixel); }
QRect rectTwips(int x, int y, int ancho, int alto) { return {pxPrensa(x), pxPrensa(y), pxPrensa(ancho), pxPrensa(alto)}; }

const QString kFuenteTitulos = QStringLiteral("Times New Roman");
constexpr int kAltoFila = 13;        // a grid row: 195 twips
constexpr int kAltoFilaTitulo = 16;  // the overall heading's row

// The twenty places of club boxes: the title's left and top, the box's
// left and top, in twips. Places 0 to 4 lie on sheet 1, places 5 to 19 on
// every later sheet.
struct SitioTwips {
  int xTitulo, yTitulo, xCaja, yCaja;
};
constexpr std::array<SitioTwips, 20> kSitios = {{
    {90, 7470, 90, 7770},     {3285, 7470, 3285, 7785},   {6480, 7485, 6480, 7785},
    {9660, 7485, 9660, 7785}, {12855, 7485, 12855, 7785}, {135, 345, 135, 555},
    {3330, 330, 3330, 555},   {6525, 330, 6525, 555},     {9750, 345, 9750, 570},
    {12945, 345, 12945, 570}, {135, 3570, 135, 3795},     {3330, 3570, 3330, 3795},
    {6525, 3570, 6525, 3795}, {9750, 3570, 9750, 3795},   {12930, 3585, 12930, 3810},
    {135, 6825, 135, 7050},   {3330, 6825, 3330, 7050},   {6525, 6825, 6525, 7050},
    {9750, 6840, 9750, 7065}, {12930, 6840, 12930, 7065},
}};
constexpr int kAnchoCaja = 2895;
int altoTituloCaja(int sitio) { return sitio < kCajasPrimeraHoja ? 330 : sitio == 13 ? 255 : 240; }

// The overall classification: seven blocks of place, name and a narrow
// spacer, and an eighth of place and name.
constexpr int kColumnasGeneral = 3 * kBloquesGeneral - 1;
constexpr int kAnchoClas = 400, kAnchoNombre = 1560, kAnchoSeparador = 20;

struct FilaGeneral {
  std::array<QString, kBloquesGeneral> clas, nombre;
};

std::vector<ui::ColumnaRejilla<FilaGeneral>> columnasGeneral() {
  std::vector<ui::ColumnaRejilla<FilaGeneral>> c;
  for (int b = 0; b < kBloquesGeneral; ++b) {
    const auto i = static_cast<std::size_t>(b);
    c.push_back({.ancho = pxPrensa(kAnchoClas), .alineacion = Qt::AlignCenter,
                 .texto = [i](const FilaGeneral& f) { return f.clas[i]; }});
    c.push_back({.ancho = pxPrensa(kAnchoNombre), .texto = [i](const FilaGeneral& f) { return f.nombre[i]; }});
    if (b + 1 < kBloquesGeneral) c.push_back({.ancho = pxPrensa(kAnchoSeparador), .texto = {}});
  }
  return c;
}

// The heading row: "Clas" over each place, "NOMBRE SOCIO" over each name;
// the first column keeps the grid's left alignment.
struct FilaTitulo {};
std::vector<ui::ColumnaRejilla<FilaTitulo>> columnasTitulo() {
  std::vector<ui::ColumnaRejilla<FilaTitulo>> c;
  for (int col = 0; col < kColumnasGeneral; ++col) {
    const int tipo = col % 3;
    const int ancho = tipo == 0 ? kAnchoClas : tipo == 1 ? kAnchoNombre : kAnchoSeparador;
    const QString texto = tipo == 0 ? QStringLiteral("Clas") : tipo == 1 ? QStringLiteral("NOMBRE SOCIO") : QString();
    c.push_back({.ancho = pxPrensa(ancho),
                 .alineacion = col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter,
                 .texto = [texto](const FilaTitulo&) { return texto; }});
  }
  return c;
}

std::vector<ui::ColumnaRejilla<LineaPrensa>> columnasCaja() {
  return {{.ancho = pxPrensa(2000), .texto = [](const LineaPrensa& l) { return l.nombre; }},
          {.ancho = pxPrensa(1000), .texto = [](const LineaPrensa& l) { return l.puestos; }}};
}

// The sheets show their text in the face they print it in.
QFont fuenteRejilla(double puntos, bool negrita) {
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSizeF(puntos);
  f.setBold(negrita);
  return f;
}

// A grid of the sheet: no headings, no scroll bars, rows of one height,
// framed when printed (tag "1"), nothing to select.
QTableView* nuevaRejilla(QWidget* hoja, const QString& nombre, ui::ModeloTabla* modelo, const QFont& fuente,
                         const QRect& sitio, int altoFila) {
  auto* t = new QTableView(hoja);
  t->setObjectName(nombre);
  t->setFont(fuente);
  t->horizontalHeader()->hide();
  // Columns as narrow as the sheet has them: the spacers are one pixel.
  t->horizontalHeader()->setMinimumSectionSize(1);
  ui::prepararRejilla(t, modelo);
  t->verticalHeader()->setMinimumSectionSize(1);
  t->verticalHeader()->setDefaultSectionSize(altoFila);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setSelectionMode(QAbstractItemView::NoSelection);
  t->setFocusPolicy(Qt::NoFocus);
  // A text wider than its column is cut, as on paper.
  t->setTextElideMode(Qt::ElideNone);
  t->setWordWrap(false);
  t->setProperty("Tag", QStringLiteral("1"));
  t->setGeometry(sitio);
  return t;
}

QLabel* nuevaEtiqueta(QWidget* hoja, const QString& nombre, const QString& texto, const QFont& fuente,
                      const QColor& color, const QRect& sitio) {
  auto* l = new QLabel(texto, hoja);
  l->setObjectName(nombre);
  l->setTextFormat(Qt::PlainText);
  l->setFont(fuente);
  l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  l->setGeometry(sitio);
  return l;
}

}  // namespace

ListPren::ListPren(Sesion& sesion, ListadoPrensa listado, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      sesion_(sesion),
      listado_(std::move(listado)) {
  setObjectName(QStringLiteral("ListPren"));
  setWindowTitle(QStringLiteral("Listado para la Prensa"));
  construir();
  // The window takes the whole screen, from its top left corner.
  const QRect pantalla = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  move(pantalla.topLeft());
  resize(pantalla.size());
  colocar();
  mostrarHoja(1);
}

int ListPren::hojaMostrada() const { return selectorHoja_->value(); }

QWidget* ListPren::nuevaHoja() {
  auto* h = new QWidget(viewport_);
  h->setObjectName(QStringLiteral("Picture1(%1)").arg(hojas_.size() + 1));
  h->setAutoFillBackground(true);
  QPalette p = h->palette();
  p.setColor(QPalette::Window, Qt::white);
  h->setPalette(p);
  h->setGeometry(0, 0, kAnchoHoja, kAltoHoja);
  h->hide();
  hojas_.push_back(h);
  desplazamientos_.emplace_back(0, 0);
  return h;
}

void ListPren::construirCabecera(QWidget* hoja) {
  QFont titulo(kFuenteTitulos);
  titulo.setPointSizeF(24);
  auto* federacion = nuevaEtiqueta(hoja, QStringLiteral("Label1"), QStringLiteral("Federación Colombófila de Corvanta"),
                                   titulo, QColor(255, 0, 0), rectTwips(4890, 405, 6900, 540));
  // Sized to its text about the same centre, so that no letter is lost.
  const int ancho = std::max(federacion->width(), federacion->fontMetrics().horizontalAdvance(federacion->text()) + 4);
  federacion->setGeometry(federacion->geometry().center().x() - ancho / 2, federacion->y(), ancho,
                          federacion->height());
  auto* marco = new QFrame(hoja);
  marco->setObjectName(QStringLiteral("Shape1(20)"));
  marco->setFrameShape(QFrame::Box);
  marco->setFrameShadow(QFrame::Plain);
  marco->setGeometry(rectTwips(4860, 990, 6990, 825));
  QFont linea(kFuenteTitulos);
  linea.setPointSizeF(12);
  nuevaEtiqueta(hoja, QStringLiteral("Label2(0)"), listado_.lineaFecha, linea, QColor(0, 0, 255),
                rectTwips(150, 1125, 16500, 330));
  nuevaEtiqueta(hoja, QStringLiteral("Label2(1)"), listado_.lineaSuelta, linea, QColor(0, 0, 255),
                rectTwips(240, 1395, 16500, 330));

  auto* titulos = new ui::ModeloRejilla<FilaTitulo>(columnasTitulo(), this);
  titulos->mostrar(std::vector<FilaTitulo>(1));
  nuevaRejilla(hoja, QStringLiteral("Grid3"), titulos, fuenteRejilla(6.75, true), rectTwips(60, 1995, 16155, 270),
               kAltoFilaTitulo);

  std::vector<FilaGeneral> filas(kFilasGeneral);
  for (int i = 0; i < static_cast<int>(listado_.general.size()); ++i) {
    const CeldaGeneral c = celdaGeneral(i);
    auto& f = filas[static_cast<std::size_t>(c.fila)];
    f.clas[static_cast<std::size_t>(c.bloque)] = QString::number(listado_.general[static_cast<std::size_t>(i)].clas);
    f.nombre[static_cast<std::size_t>(c.bloque)] = listado_.general[static_cast<std::size_t>(i)].propietario;
  }
  auto* general = new ui::ModeloRejilla<FilaGeneral>(columnasGeneral(), this);
  general->mostrar(std::move(filas));
  nuevaRejilla(hoja, QStringLiteral("Grid1"), general, fuenteRejilla(6, false), rectTwips(60, 2250, 16155, 4920),
               kAltoFila);

  // The rule at the right of the classification.
  auto* regla = new QFrame(hoja);
  regla->setObjectName(QStringLiteral("Line1"));
  regla->setFrameShape(QFrame::VLine);
  regla->setFrameShadow(QFrame::Plain);
  regla->setGeometry(pxPrensa(16080) - 1, pxPrensa(1995), 2, pxPrensa(7110 - 1995));
}

void ListPren::construirCajas(const std::vector<CajaPrensa>& cajas) {
  const QFont fuente = fuenteRejilla(6, false);
  QFont fuenteTitulo = fuenteRejilla(6, true);
  // Every place of a sheet gets its box; a place without lines stays
  // hidden, on screen and on paper.
  const int total = kCajasPrimeraHoja + (static_cast<int>(hojas_.size()) - 1) * kCajasHoja;
  for (int i = 0; i < total; ++i) {
    const SitioCaja s = sitioCaja(i);
    QWidget* hoja = hojas_[static_cast<std::size_t>(s.hoja)];
    const SitioTwips& t = kSitios[static_cast<std::size_t>(s.sitio)];
    const CajaPrensa* caja = i < static_cast<int>(cajas.size()) ? &cajas[static_cast<std::size_t>(i)] : nullptr;

    auto* titulo = nuevaEtiqueta(hoja, QStringLiteral("Label3(%1)").arg(i), caja ? caja->titulo : QString(),
                                 fuenteTitulo, palette().color(QPalette::WindowText),
                                 rectTwips(t.xTitulo, t.yTitulo, kAnchoCaja, altoTituloCaja(s.sitio)));
    titulo->setFrameShape(QFrame::Box);
    titulo->setAlignment(Qt::AlignCenter);
    auto* modelo = new ui::ModeloRejilla<LineaPrensa>(columnasCaja(), this);
    if (caja) modelo->mostrar(caja->lineas);
    auto* rejilla = nuevaRejilla(hoja, QStringLiteral("Grid2(%1)").arg(i), modelo, fuente,
                                 rectTwips(t.xCaja, t.yCaja, kAnchoCaja, kAnchoCaja), kAltoFila);
    // A box shows when it holds lines.
    const bool conLineas = caja && !caja->lineas.empty();
    titulo->setVisible(conLineas);
    rejilla->setVisible(conLineas);
  }
}

void ListPren::construir() {
  viewport_ = new QWidget(this);
  viewport_->setObjectName(QStringLiteral("Picture1(0)"));
  barraHorizontal_ = new QScrollBar(Qt::Horizontal, this);
  barraHorizontal_->setObjectName(QStringLiteral("HScroll1"));
  barraVertical_ = new QScrollBar(Qt::Vertical, this);
  barraVertical_->setObjectName(QStringLiteral("VScroll1"));
  for (QScrollBar* b : {barraHorizontal_, barraVertical_}) {
    b->setSingleStep(pxPrensa(150));
    b->setPageStep(pxPrensa(1500));
    connect(b, &QScrollBar::valueChanged, this, &ListPren::desplazar);
  }

  // How many member lines a box shows whole, measured on a box as the
  // sheets lay it out.
  {
    ui::ModeloRejilla<LineaPrensa> muestra(columnasCaja());
    QWidget hoja;
    const QTableView* t = nuevaRejilla(&hoja, QString(), &muestra, fuenteRejilla(6, false),
                                       rectTwips(0, 0, kAnchoCaja, kAnchoCaja), kAltoFila);
    lineasPorCaja_ = std::max(1, (t->height() - 2 * t->frameWidth()) / kAltoFila);
  }
  const std::vector<CajaPrensa> cajas = repartirEnCajas(listado_.clubes, lineasPorCaja_);
  const int n = hojasPrensa(static_cast<int>(cajas.size()));
  for (int i = 0; i < n; ++i) nuevaHoja();
  construirCabecera(hojas_.front());
  construirCajas(cajas);

  selectorHoja_ = new QSpinBox(this);
  selectorHoja_->setObjectName(QStringLiteral("SpinButton1"));
  selectorHoja_->setRange(1, n);
  selectorHoja_->setPrefix(QStringLiteral("Hoja "));
  selectorHoja_->setSuffix(QStringLiteral(" de %1").arg(n));
  selectorHoja_->setWrapping(false);
  connect(selectorHoja_, &QSpinBox::valueChanged, this, &ListPren::mostrarHoja);

  botonSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
  botonImprimir_ = new QPushButton(QStringLiteral("&Imprimir"), this);
  QPushButton* const botones[] = {botonSalir_, botonImprimir_};
  for (int i = 0; i < 2; ++i) {
    botones[i]->setObjectName(QStringLiteral("SSCommand1(%1)").arg(i));
    botones[i]->setAutoDefault(false);
  }
  connect(botonSalir_, &QPushButton::clicked, this, &QDialog::reject);
  botonImprimir_->setFocus();
  ui::alPulsarBoton(botonImprimir_, [this] { imprimir(); });
}

// PgUp and PgDn move the sheet shown a page of the viewport up or down.
void ListPren::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_PageDown || e->key() == Qt::Key_PageUp) {
    barraVertical_->triggerAction(e->key() == Qt::Key_PageDown ? QAbstractSlider::SliderPageStepAdd
                                                         : QAbstractSlider::SliderPageStepSub);
    return;
  }
  QDialog::keyPressEvent(e);
}

void ListPren::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  colocar();
}

// The viewport takes the window but for the scroll bars and the row of
// buttons beneath; the bars reach the sheet's far edges.
void ListPren::colocar() {
  if (!viewport_) return;
  const int barraH = barraHorizontal_->sizeHint().height();
  const int barraV = barraVertical_->sizeHint().width();
  const int altoBotones = 30;
  const int ancho = std::max(100, width() - barraV);
  const int alto = std::max(100, height() - barraH - altoBotones);
  viewport_->setGeometry(0, 0, ancho, alto);
  barraVertical_->setGeometry(ancho, 0, barraV, alto);
  barraHorizontal_->setGeometry(0, alto, ancho, barraH);
  const int y = alto + barraH + 4;
  selectorHoja_->setGeometry(pxPrensa(6450), y, 110, 22);
  botonImprimir_->setGeometry(pxPrensa(6450) + 118, y, pxPrensa(960), 22);
  botonSalir_->setGeometry(pxPrensa(6450) + 118 + pxPrensa(960) + 6, y, pxPrensa(960), 22);
  barraHorizontal_->setRange(0, std::max(0, kAnchoHoja - ancho));
  barraVertical_->setRange(0, std::max(0, kAltoHoja - alto));
  // The bars may have pulled their values in: the shown sheet follows.
  desplazar();
}

// Shows sheet `hoja` (from 1) at its own offset, which the bars take.
void ListPren::mostrarHoja(int hoja) {
  const int i = std::clamp(hoja, 1, static_cast<int>(hojas_.size())) - 1;
  for (int k = 0; k < static_cast<int>(hojas_.size()); ++k) hojas_[static_cast<std::size_t>(k)]->setVisible(k == i);
  const QPoint d = desplazamientos_[static_cast<std::size_t>(i)];
  const QSignalBlocker bh(barraHorizontal_), bv(barraVertical_);
  barraHorizontal_->setValue(d.x());
  barraVertical_->setValue(d.y());
  desplazar();
}

// The bars move the sheet on screen only.
void ListPren::desplazar() {
  if (hojas_.empty() || !selectorHoja_) return;
  const auto i = static_cast<std::size_t>(hojaMostrada() - 1);
  desplazamientos_[i] = QPoint(barraHorizontal_->value(), barraVertical_->value());
  hojas_[i]->move(-desplazamientos_[i]);
}

// Every sheet, in order, on landscape A4 with the headings' own font for
// all the text; what is on screen stays as it is.
void ListPren::imprimir() {
  const Impresion::FuentesFormato fuentes{kFuenteTitulos, kFuenteTitulos};
  const ui::ResultadoImpresion r =
      ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo,
                   {QStringLiteral("Imprimiendo el listado de prensa..."), hojas()},
                   [&](Impresora& imp) -> std::optional<Mensaje> {
                     imp.fijarOrientacion(Impresora::Orientacion::Horizontal);
                     imp.fijarEscala(Impresora::Escala::Twips);
                     for (QWidget* h : hojas_) {
                       if (imp.cancelado()) break;
                       Impresion::ImprimirFormulario(imp, h, fuentes);
                     }
                     return std::nullopt;
                   });
  ultimoPdf_ = r.rutaPdf;
}

}  // namespace vindaro::palmares
