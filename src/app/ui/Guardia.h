#pragma once
// The edge of every window: a key, button or menu handler runs through
// `protegido`, so that an error of the data layer (a locked database, a
// failed write) or any other exception becomes a critical message instead
// of crossing Qt's event loop and ending the program. The window stays as
// it was, with what the user typed.

#include <QObject>
#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

namespace vindaro::ui {

// Runs `accion`; an exception is shown as a critical message over `padre`.
// True when the handler ended without one.
bool protegido(QWidget* padre, const std::function<void()>& accion);

// Connects a button's click (or a menu action's trigger) to `accion`, run
// through `protegido` over the button's window.
void alPulsarBoton(QAbstractButton* boton, std::function<void()> accion);
void alElegir(QAction* accion, QWidget* padre, std::function<void()> orden);

}  // namespace vindaro::ui
