/*
 * Walks a window's child widgets depth-first and draws each one on an Impresora at its geometry
 * converted to twips. Tables go through imprimirRejilla, labels and line edits through
 * imprimirTexto, plain frames through imprimirFigura, and marked pixmap labels become images.
 * Panels and scroll-area pages are entered recursively, while other scroll areas, combo boxes and
 * spin boxes are skipped. Each drawing routine sets the printer's font, colours, fill and line
 * width it needs before drawing.
 */
#include "app/ui/ImprimirFormulario.h"

#include "app/comun/Formato.h"
#include "app/impresion/Impresion.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QTableView>
#include <QTextDocumentFragment>
#include <algorithm>

namespace vindaro::Impresion {

namespace {

constexpr double kSangriaIzquierda = 45;  // a left-aligned cell text starts this far into its column
constexpr double kSangriaDerecha = 30;    // a right-aligned one ends this far short of its right edge

// For example, a 100-pixel width gives 1500 twips.
double twips(int pixeles) { return static_cast<double>(pixeles) * kTwipsPorPixel; }

// Only the exact string "1" counts as marked; a widget without the property reads as an empty
// string.
bool marcado(const QWidget* w) { return w->property("Tag").toString() == QLatin1String("1"); }

// Alignment code of a Qt alignment: 0 left, 1 right, 2 centred.
int codigoAlineacion(Qt::Alignment a) {
  // Right is tested first, so a value with both the right and centre bits yields 1; justify, or no
  // horizontal bit at all, gives 0.
  if (a & Qt::AlignRight) return 1;
  if (a & Qt::AlignHCenter) return 2;
  return 0;
}

// A font sized in pixels reports a point size of -1, so the size QFontInfo actually resolved is
// used instead.
double puntosDe(const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF(); }

// Sets the printer's X for a text of printed width `w` in the span from x
// of width `ancho`, by alignment code.
void colocarX(Impresora& imp, int alineacion, double x, double ancho, double w, double sangriaIzq, double sangriaDer) {
  // Centred text ignores both indents, and an unknown code leaves X unchanged. For example,
  // right-aligned text 600 wide in a span from 0 of width 1500 starts at 1500 - 600 - 30 = 870.
  switch (alineacion) {
    case 0: imp.fijarX(x + sangriaIzq); break;
    case 1: imp.fijarX(x + ancho - w - sangriaDer); break;
    case 2: imp.fijarX(x + (ancho - w) / 2); break;
    default: break;
  }
}

void imprimirRejilla(Impresora& imp, const QTableView* t, const QString& fuente) {
  const QRect g = t->geometry();
  const double izq = twips(g.x()), arriba = twips(g.y()), ancho = twips(g.width());
  const double abajo = arriba + twips(g.height());
  const QAbstractItemModel* modelo = t->model();
  const int filas = modelo ? modelo->rowCount(t->rootIndex()) : 0;
  const int columnas = modelo ? modelo->columnCount(t->rootIndex()) : 0;
  const QColor fondo = t->palette().color(QPalette::Base);

  // The frame is drawn with fill style 0 in the view's base colour and a line width of 2. Fill
  // style 1 and line width 1 are then set back before the column separators are drawn.
  if (marcado(t)) {
    imp.fijarGrosorLinea(1);
    imp.fijarColorRelleno(fondo);
    imp.fijarEstiloRelleno(0);
    imp.fijarGrosorLinea(2);
    imp.fijarColorRelleno(fondo);
    imp.rectangulo(izq, arriba, izq + ancho, abajo);
    imp.fijarEstiloRelleno(1);
    imp.fijarGrosorLinea(1);
    double x = izq;
    // A separator follows every column except the last, whose right edge is drawn by the frame.
    for (int c = 0; c + 1 < columnas; ++c) {
      x += twips(t->columnWidth(c));
      imp.linea(x, arriba, x, abajo, Qt::black);
    }
  }

  imp.fijarTamanoFuente(puntosDe(t->font()));
  FuenteImpresora(imp, fuente);
  imp.fijarNegrita(t->font().bold());
  imp.fijarColorTexto(t->palette().color(QPalette::Text));
  // The font is still set when there are no rows; an empty model or a zero first-row height stops
  // here, before the division below.
  if (filas == 0 || t->rowHeight(0) <= 0) return;

  // rowAt(0) is -1 for an empty viewport, hence the clamp; printing starts at the first row
  // scrolled into view.
  const int primera = std::max(0, t->rowAt(0));
  // The number of rows in view is the table's height over the first row's height. For example, 300
  // px over 30 px rows gives 10, so with primera 4 and 50 rows the last row printed is 13.
  const int enVista = static_cast<int>(redondearPar(static_cast<double>(g.height()) / t->rowHeight(0)));
  // A single row prints alone; otherwise the last row is capped at the model's last row.
  const int ultima = filas == 1 ? 0 : std::min(primera + enVista - 1, filas - 1);
  double x = izq;
  for (int c = 0; c < columnas; ++c) {
    const double anchoColumna = twips(t->columnWidth(c));
    double y = arriba;
    for (int f = primera; f <= ultima; ++f) {
      const QModelIndex i = modelo->index(f, c, t->rootIndex());
      // A text wider than its column ends at a word, inside the column's
      // margins.
      const int alineacion = codigoAlineacion(Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt()));
      // Only the indent of the text's own side is taken off the cut width, so centred text may use
      // the whole column.
      const double margen = alineacion == 0 ? kSangriaIzquierda : alineacion == 1 ? kSangriaDerecha : 0;
      const QString texto =
          TextoCortadoEnPalabra(imp, i.data(Qt::DisplayRole).toString(), std::max(0.0, anchoColumna - margen));
      colocarX(imp, alineacion, x, anchoColumna, imp.anchoTexto(texto), kSangriaIzquierda, kSangriaDerecha);
      imp.fijarY(y);
      imp.imprimirLinea(texto);
      // Each row advances by its own height, keeping the window's spacing when rows differ; every
      // column restarts at the top.
      y += twips(t->rowHeight(f));
    }
    x += anchoColumna;
  }
}

void imprimirTexto(Impresora& imp, const QWidget* w, const QString& texto, Qt::Alignment alineacion,
                   const QString& fuente) {
  const QFont& f = w->font();
  imp.fijarTamanoFuente(puntosDe(f));
  FuenteImpresora(imp, fuente);
  imp.fijarNegrita(f.bold());
  imp.fijarColorTexto(w->palette().color(w->foregroundRole()));
  imp.fijarSubrayado(f.underline());
  const QRect g = w->geometry();
  colocarX(imp, codigoAlineacion(alineacion), twips(g.x()), twips(g.width()), imp.anchoTexto(texto), 0, 0);
  imp.fijarY(twips(g.y()));
  imp.imprimirLinea(texto);
}

// A rich-text label prints as plain text without markup. AutoText counts as rich only when Qt's
// guess says so.
QString textoEtiqueta(const QLabel* l) {
  const bool rico = l->textFormat() == Qt::RichText ||
                    (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
  return rico ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text();
}

void imprimirFigura(Impresora& imp, const QFrame* f) {
  const QRect g = f->geometry();
  const QColor borde = f->palette().color(f->foregroundRole());
  imp.fijarGrosorLinea(f->lineWidth());
  // The border colour is passed as the text colour, which is the colour used for the printer's
  // lines.
  imp.fijarColorTexto(borde);
  if (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine) {
    const bool horizontal = f->frameShape() == QFrame::HLine;
    // A line frame is drawn through the middle of its box. For example, an HLine at y 100 px that
    // is 3 px high lies at 1500 + 22.5 = 1522.5 twips.
    const double x1 = twips(g.x()) + (horizontal ? 0 : twips(g.width()) / 2);
    const double y1 = twips(g.y()) + (horizontal ? twips(g.height()) / 2 : 0);
    imp.linea(x1, y1, horizontal ? x1 + twips(g.width()) : x1, horizontal ? y1 : y1 + twips(g.height()));
    return;
  }
  imp.fijarColorRelleno(f->palette().color(f->backgroundRole()));
  // Fill style 0 fills with the background colour only when the frame paints its background. Style
  // 1 draws the outline alone and is set back after the rectangle.
  imp.fijarEstiloRelleno(f->autoFillBackground() ? 0 : 1);
  // QRect's right() and bottom() are the last pixels inside, so adding 1 gives the far edges.
  imp.rectangulo(twips(g.x()), twips(g.y()), twips(g.right() + 1), twips(g.bottom() + 1));
  imp.fijarEstiloRelleno(1);
}

// A plain QFrame drawn as a box or a line, holding no controls.
bool esFigura(const QWidget* w) {
  const auto* f = qobject_cast<const QFrame*>(w);
  // The exact meta-object test rules out QFrame subclasses such as labels and item views, which
  // are handled by branches of their own or treated as panels.
  return f && f->metaObject() == &QFrame::staticMetaObject && f->frameShape() != QFrame::NoFrame &&
         f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

void recorrer(Impresora& imp, const QWidget* contenedor, const FuentesFormato& fuentes) {
  for (const QWidget* w : contenedor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // isHidden reads the widget's own flag, so a window that was never shown still prints, and a
    // panel is entered whether or not it is hidden.
    const bool mostrado = !w->isHidden();
    // Pixmap labels are tested first so they never fall into the text branch; an unmarked one
    // prints nothing.
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->pixmap().isNull()) {
      if (marcado(l)) {
        const QRect g = l->geometry();
        ImprimirImagen(imp, l->pixmap().toImage(), twips(g.x()), twips(g.y()), twips(g.width()), twips(g.height()));
      }
    } else if (const auto* t = qobject_cast<const QTableView*>(w)) {
      if (mostrado) imprimirRejilla(imp, t, fuentes.gFuenteDetalle);
    } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
      if (mostrado) imprimirTexto(imp, l, textoEtiqueta(l), l->alignment(), fuentes.gFuenteGeneral);
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
      if (mostrado) imprimirTexto(imp, e, e->text(), e->alignment(), fuentes.gFuenteGeneral);
    } else if (esFigura(w)) {
      if (mostrado) imprimirFigura(imp, static_cast<const QFrame*>(w));
    } else if (const auto* s = qobject_cast<const QScrollArea*>(w)) {
      // Only the scroll area's page is walked, not its bars or viewport.
      if (s->widget()) recorrer(imp, s->widget(), fuentes);
    } else if (!qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QComboBox*>(w) &&
               !w->inherits("QAbstractSpinBox")) {
      // A panel: its controls are laid out within it.
      recorrer(imp, w, fuentes);
    }
  }
}

}  // namespace

// Each call fills one page and closes it, so successive calls put one window on each page.
void ImprimirFormulario(Impresora& imp, QWidget* ventana, const FuentesFormato& fuentes) {
  recorrer(imp, ventana, fuentes);
  imp.nuevaPagina();
}

}  // namespace vindaro::Impresion
