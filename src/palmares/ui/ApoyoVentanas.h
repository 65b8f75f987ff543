#pragma once
// What the palmarès and diploma windows share besides the pick lists: the
// layout in twips, the hint and highlight of a box, the busy pointer, the
// empty masked date box, and the filling of the championship and
// release-point lists at the first activation.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class QSqlDatabase;

namespace vindaro::palmares {

class ParListas;

// Windows are laid out in twips, at 12 twips to the pixel.
inline int px(int twips) { return twips / 12; }
void colocar(QWidget* w, int izquierda, int arriba, int ancho, int alto);

// Highlights `caja` while it has the focus, selects its whole text on
// entering and shows `texto` on the hint line meanwhile.
void conPista(QLineEdit* caja, QLabel* linea, const QString& texto);

// A date box with its mask "##/##/####" and a blank as prompt.
void prepararFecha(QLineEdit* caja);
// Nothing typed in a masked date box: only its separators and blanks.
bool fechaSinTeclear(const QString& texto);

// The hint line at the foot of a window: white on grey, centred, boxed.
QLabel* lineaInformacion(QWidget* ventana);

// Fills the available championship and release-point lists; false, after
// its message (the window then closes), when either table is empty.
bool cargarListas(const QSqlDatabase& db, ParListas* campeonatos, ParListas* puntos, QWidget* ventana);

// The busy pointer while it lives.
struct Reloj {
  Reloj();
  ~Reloj();
  Reloj(const Reloj&) = delete;
  Reloj& operator=(const Reloj&) = delete;
};

}  // namespace vindaro::palmares
