#pragma once
// The keyboard and the focus of a window's boxes. Enter and Esc (and any
// other key a box binds) do what each box says (moving on, going back,
// checking), and the key goes no further, so the window's default button
// and its cancel never see it. The box that has the focus is highlighted
// the same way in every window.

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace vindaro {

// Runs `accion` when `tecla` is pressed in `caja`, through the window
// guard (an error becomes a message). Qt::Key_Return also stands for the
// keypad's Enter. Several keys may be bound to one box.
void alPulsar(QWidget* caja, int tecla, std::function<void()> accion);

// Hands every other key pressed in `caja` (one that no alPulsar binds) to
// `accion`, through the window guard; the key goes no further when it
// answers true.
void alPulsarOtra(QWidget* caja, std::function<bool(const QKeyEvent&)> accion);

// Whether a key pressed with Alt (and without Ctrl, so AltGr typing on
// Windows is left alone) carries a character. Qt's boxes take it as
// typing: when no shortcut claims it, a selected text is replaced by the
// letter, and a masked box that refuses the letter ends up empty. Such a
// key is a shortcut that missed, never typing, so the boxes drop it.
bool letraConAlt(const QKeyEvent& k);

// Runs `accion`, through the window guard, when `caja` is left by Tab,
// Shift+Tab or the mouse with a text typed since the box was last set (Qt's
// modified mark, which setText clears): a code box's lookup without its
// message, so that its name shows as it does in the record cards, while
// Enter and the search key keep their own lookup. A message or another
// window taking the focus is no leaving.
void alDejarTecleada(QLineEdit* caja, std::function<void()> accion);

// Highlights `caja` while it has the focus: cyan background, its own
// colours again when it leaves.
void resaltarFoco(QWidget* caja);

}  // namespace vindaro
