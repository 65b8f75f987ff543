#pragma once
// Enter and Esc of a window's boxes: each box says what the key does there
// (moving on, going back, checking), and the key goes no further, so the
// window's default button and its cancel never see it.

#include <functional>

class QWidget;

namespace vindaro {

// Runs `accion` when `tecla` is pressed in `caja`, through the window
// guard (an error becomes a message). Qt::Key_Return also stands for the
// keypad's Enter. Several keys may be bound to one box.
void alPulsar(QWidget* caja, int tecla, std::function<void()> accion);

}  // namespace vindaro
