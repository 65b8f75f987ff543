#pragma once
// What the palmarès and diploma windows share besides the pick lists: the
// layout in twips, the hint and highlight of a box, the busy pointer, the
// empty masked date box, and the filling of the championship and
// release-point lists at the first activation.

#include <QString>
#include <vector>

class QDialog;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class QSqlDatabase;

namespace vindaro::palmares {

class ParListas;

// Windows are laid out in twips, at 12 twips to the pixel.
inline int px(int twips) { return twips / 12; }
inline int twips(int pixeles) { return pixeles * 12; }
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

// A pick-list pair in its titled frame, placed in twips.
struct DefinicionPar {
  const char* titulo;
  const char* listas;   // the lists' name, "lstTCamp"
  const char* botones;  // the buttons' name, "cmdTCamp"
  const char* marco;    // the frame's name
  int x, y, ancho;
};
ParListas* crearPar(const DefinicionPar& d, QLabel* pista, QWidget* padre);

// Enter moves along the pairs' lists in order and then to `despues`; Esc
// moves back, and from the first list to `antes` with its text selected.
void encadenarListas(const std::vector<ParListas*>& pares, QLineEdit* antes, QWidget* despues);

// The read-only text of a result or listing: "Courier New" 8.25, no
// wrapping, tab stops every eight characters; named txtPalmares. A double
// click on it reaches `filtro`'s event filter through its viewport.
QPlainTextEdit* cajaResultado(QWidget* padre, QObject* filtro);

// The buttons at the foot: the window's command (`texto`, `nombre`) and
// "&Imprimir" in one place, one of them shown, and "&Salir" beside them.
struct BotonesPie {
  QPushButton* orden;
  QPushButton* imprimir;
  QPushButton* salir;
};
BotonesPie botonesPie(QDialog* ventana, const QString& texto, const QString& nombre);

}  // namespace vindaro::palmares
