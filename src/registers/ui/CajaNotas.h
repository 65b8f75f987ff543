#pragma once
// The several-line boxes of the register cards (notes, a location): a
// text of at most a given length with a vertical scroll bar, where Enter
// starts a new line and Tab leaves the box.

class QPlainTextEdit;
class QWidget;

namespace vindaro::registros {

QPlainTextEdit* crearCajaNotas(QWidget* padre, const char* nombre, int longitud);

// Enter starts a new line again: call it after the card has laid its
// Enter order, which binds Enter in every box to moving on.
void enterNuevaLinea(QPlainTextEdit* caja);

}  // namespace vindaro::registros
