#pragma once
// Small window routines shared by the windows: showing or hiding a
// control with a growing or shrinking animation, and the caret of masked
// boxes.

#include <QList>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QRadioButton;
class QString;
class QWidget;

namespace vindaro::ui {

// Shows a hidden control by growing it from an anchor, or hides a shown
// one by shrinking it toward that anchor, in `pasos` steps, repainting
// `contenedor` after each. Anchors laid out like a keypad: 1 top-left,
// 2 top, 3 top-right, 4 left, 5 centre, 6 right, 7 bottom-left,
// 8 bottom, 9 bottom-right; any other mode only toggles the visibility.
// The control ends with its original geometry.
void AnimarControl(QWidget* control, int modo, int pasos, QWidget* contenedor);

// Makes a masked box (a QLineEdit with an input mask) take typed digits
// in order: when it is entered, or clicked on an empty position, the
// caret goes to its first empty position, so a date typed into an empty
// box clicked in the middle does not come out scrambled. A click on a
// filled position leaves the caret there, to correct that character.
// Every window that builds a masked box calls it once, after setting
// the mask.
void prepararCajaConMascara(QLineEdit* caja);

// A date box "dd/mm/yyyy" of `padre`, named as the old control, its mask
// prepared as above.
QLineEdit* cajaFechaConMascara(QWidget* padre, const QString& nombre);

// The white framed label beside a code box that shows the name looked up.
QLabel* etiquetaNombre(QWidget* padre, const QString& nombre);

// The grey foot bar under a window's boxes that tells what the box with the
// focus takes.
QLabel* barraPistas(QWidget* padre, const QString& nombre);

// Nothing typed in a masked date box: its text holds only the separators
// and blanks.
bool fechaSinTeclear(const QString& texto);

// Makes a box take typed digits only: any other character typed there is
// dropped, while Backspace, the arrows and the keys with Ctrl work as
// usual. What the box already holds (a grouped number, a value stored
// elsewhere) stays editable.
void soloCifras(QLineEdit* caja);

// A button kept in its place that does nothing in this system: shown
// disabled, its hint (tooltip and status tip) saying why.
void sinFuncion(QAbstractButton* boton, const QString& porque);

// Tab and Shift+Tab reach a group of options on the one selected, also when
// the window selects it from a record: Qt leaves Tab only on the option that
// last had the focus, so the selected one takes it whenever it changes. The
// options should stand side by side in the window's Tab chain.
void tabEnLaOpcionElegida(const QList<QRadioButton*>& opciones);

}  // namespace vindaro::ui
