#pragma once
// Prints a window laid out like a sheet of paper: its grids, labels, text
// boxes, shapes, lines and marked pictures, each at its own place, on the
// printer's current page.

#include "app/impresion/Impresion.h"

class QWidget;

namespace vindaro {
namespace Impresion {

// Window measures become printer units at 15 twips to the pixel (a
// 96-dpi screen), so a window laid out in twips prints at its place when
// the printer's scale is twips.
inline constexpr int kTwipsPorPixel = 15;

// Draws the controls of `ventana` on the printer's current page, then
// starts a new page. Controls lie inside the window or inside its panels
// (plain widgets, frames, group boxes, the page of a scroll area), and
// their positions are taken relative to their own container:
// - a QLabel showing a pixmap is a picture, printed when its "Tag"
//   property is "1", shown or hidden;
// - a shown QTableView prints the cells of its rows in view (its header is
//   not a row), framed with column separators when its "Tag" is "1", in
//   the detail font of `fuentes`;
// - a shown QLabel or QLineEdit prints its text as one line in the general
//   font of `fuentes`, aligned as in the window;
// - a shown plain QFrame with a box shape prints as a rectangle (filled
//   when it fills its background), one with a line shape as a line.
// Anything else is passed over.
void ImprimirFormulario(Impresora& imp, QWidget* ventana, const FuentesFormato& fuentes);

}  // namespace Impresion
}  // namespace vindaro
