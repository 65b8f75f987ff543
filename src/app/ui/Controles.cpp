#include "Controles.h"

#include <QTableWidget>
#include <QWidget>

namespace vindaro::ui {

void AnimarControl(QWidget* control, int modo, int pasos, QWidget* contenedor) {
  const QRect original = control->geometry();
  const bool visible = control->isVisible();
  const double w = original.width(), h = original.height(), n = pasos > 0 ? pasos : 1;
  // Per-step changes of left, top, width and height, and where a hidden
  // control starts, by anchor.
  double dl = 0, dt = 0, dw = 0, dh = 0;
  double l = original.left(), t = original.top(), ancho = w, alto = h;
  switch (modo) {
    case 1: dw = w / n; dh = h / n; ancho = 0; alto = 0; break;
    case 2: dh = h / n; alto = 0; break;
    case 3: dl = -w / n; dw = w / n; dh = h / n; l += w; ancho = 0; alto = 0; break;
    case 4: dw = w / n; ancho = 0; break;
    case 5: dl = -w / (2 * n); dt = -h / (2 * n); dw = w / n; dh = h / n; l += w / 2; t += h / 2; ancho = 0; alto = 0; break;
    case 6: dl = -w / n; dw = w / n; l += w; ancho = 0; break;
    case 7: dt = -h / n; dw = w / n; dh = h / n; t += h; ancho = 0; alto = 0; break;
    case 8: dt = -h / n; dh = h / n; t += h; alto = 0; break;
    case 9: dl = -w / n; dt = -h / n; dw = w / n; dh = h / n; l += w; t += h; ancho = 0; alto = 0; break;
    default: break;
  }
  if (visible) {
    // A shown control shrinks from its full size toward the anchor.
    dl = -dl; dt = -dt; dw = -dw; dh = -dh;
    l = original.left(); t = original.top(); ancho = w; alto = h;
  }
  control->setGeometry(qRound(l), qRound(t), qRound(ancho), qRound(alto));
  control->setVisible(true);
  for (int i = 1; i < pasos; ++i) {
    l += dl; t += dt; ancho += dw; alto += dh;
    control->setGeometry(qRound(l), qRound(t), qRound(ancho), qRound(alto));
    if (contenedor) contenedor->repaint();
  }
  control->setVisible(!visible);
  control->setGeometry(original);
}

void LimpiarGrid(QTableWidget* grid, int filas) {
  grid->clearContents();
  grid->setRowCount(0);
  grid->setRowCount(filas);
}

void VaciarGrid(QTableWidget* grid) { LimpiarGrid(grid, 1); }

}  // namespace vindaro::ui
