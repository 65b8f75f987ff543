#pragma once
// The window of a record card: command buttons 0 to 9 with the switch
// between browse and edit mode, the key rule (which keys typed in browse
// mode start an edit), Enter and Esc along the boxes with the padding of
// code boxes, the focus highlight and the hint line. A card derives from
// it, lays its boxes in cuerpo(), maps its fields in mostrarRegistro(),
// limpiarCajas() and leerRegistro(), and calls abrirFicha() last.

#include "app/reglas/Ficha.h"
#include "app/comun/Sesion.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;
class QKeyEvent;
class QGridLayout;

namespace vindaro::ui {

// What a card's window shows of itself: its name and caption, the hint
// line's control, the keys of its quick search, and how its key boxes lock.
struct PresentacionFicha {
  QString ventana;  // the window's name, "MantClub"
  QString titulo;   // its caption
  QString etiquetaPista;
  int teclaBusqueda = 0;  // Qt::Key of the quick search
  QString modoBusqueda;   // the BusqRapi mode of the default quick search
  int teclaIgnorada = 0;  // a further key that never enters edit mode (0: none)
  // The key boxes are disabled rather than made read-only when locked.
  bool clavesDeshabilitadas = false;
  std::vector<int> botonesDeEdicion;  // further buttons shown only in edit mode
  std::vector<int> botonesDeNavegacion;  // further buttons shown only in browse mode
  std::vector<int> botonesOcultos;       // buttons this card never shows (their commands do nothing)
};

// The property of a several-line box that holds the most characters it
// takes (a one-line box has its own maxLength): the hint line says it.
inline constexpr char kLongitudMaxima[] = "longitudMaxima";

class VentanaFicha : public QDialog {
  Q_OBJECT
 public:
  VentanaFicha(const Sesion& sesion, PresentacionFicha presentacion, QWidget* padre = nullptr);

  // Button `indice` (0 to 9, and the card's further ones).
  QPushButton* boton(int indice) const { return botones_.value(indice); }
  QLabel* pista() const { return pista_; }
  // Set while the boxes are filled or emptied from code.
  bool cargando() const { return cargando_; }

  // Runs command 0 to 9 as its button does.
  void ejecutar(int comando);

  void reject() override;

 protected:
  // The operations of the card on its record type (VentanaFichaDe).
  enum class Orden { Abrir, Primero, Anterior, Siguiente, Ultimo, Buscado, Nuevo, Aceptar, PedirEliminar, Eliminar, Cancelar };
  // Runs the operation (Buscado with `clave`), shows its messages and its
  // record or empty boxes, and hands back what it did.
  virtual SalidaFicha correr(Orden orden, const QVariantList& clave = {}) = 0;
  virtual const EstadoFicha& estadoFicha() const = 0;
  virtual const ValoresFicha& valoresFicha() const = 0;
  virtual void editarFicha() = 0;
  virtual std::optional<Mensaje> antesDeBuscar() const = 0;
  // Opens the card's quick search; the key chosen, nothing when cancelled.
  // By default the BusqRapi search of the presentation's mode, by code.
  virtual std::optional<QVariantList> pedirBusqueda();

  // Shows the messages of an operation, then the boxes through `cajas`,
  // then the mode and the focus.
  void aplicar(const SalidaFicha& r, const std::function<void()>& cajas);

  const Sesion& sesion() const { return sesion_; }

  // Building, from the card's constructor.
  QWidget* cuerpo() const { return cuerpo_; }
  // A further button, laid under the commands (or in `donde`); the mode
  // switch leaves it alone unless the card's values say it follows the
  // edit mode.
  QPushButton* anadirBoton(int indice, const QString& texto, QBoxLayout* donde = nullptr);
  // Lays the step buttons 0 to 4 in `fila` instead of beside the commands
  // (a card whose steps sit on one of its tabs).
  void colocarPasos(QBoxLayout* fila);
  // Lays the buttons `indices` in `fila`, in that order (a card with a
  // button row of its own).
  void colocarBotones(QBoxLayout* fila, const std::vector<int>& indices);
  // Starts an edit as the key rule does (a choice made in a dialog).
  void entrarEdicion();
  // A control that is no part of the record (a search box): keys typed
  // there never start an edit.
  void fueraDeFicha(QWidget* control);
  // Shows the record with that key, ending an edit first as Cancel ends
  // it. The caller knows the record exists.
  void irARegistro(const QVariantList& clave);
  // The key boxes in key order (the first takes the focus after each
  // command); code boxes are padded to their width on Enter and on leaving.
  void fijarClaves(const std::vector<QLineEdit*>& cajas);
  // Further controls of the key that are not boxes (a ring-type list):
  // locked and unlocked with the key boxes.
  void fijarOtrasClaves(const std::vector<QWidget*>& controles) { otrasClaves_ = controles; }
  // The boxes in the order Enter follows and Esc goes back along.
  void fijarOrden(const std::vector<QWidget*>& orden);
  // The hint line's text while `control` has the focus; the control is
  // highlighted while it has it.
  void fijarPista(QWidget* control, const QString& texto);
  // A box that cannot be left while `comprobar` gives a message (a date);
  // going to Cancel is always possible, and Accept checks again.
  void alSalir(QLineEdit* caja, std::function<std::optional<QString>()> comprobar);
  // A code box whose name is looked up: `buscar` (a lookup without its
  // message, the name shown or cleared) runs when the box is left by Tab,
  // Shift+Tab or the mouse with a code typed since the last lookup, so that
  // what follows (the name, a list beside it) shows the code typed. Enter
  // and the lookup key keep their own lookup with its message.
  void buscarAlSalir(QLineEdit* caja, std::function<void()> buscar);
  // A user's choice in this list, or click on this box, starts an edit.
  void editaAlElegir(QComboBox* lista);
  void editaAlPulsar(QAbstractButton* casilla);
  // Opening: the first record in browse mode.
  void abrirFicha();
  // Where the focus goes after a command: by default the first key box,
  // when it can take it.
  virtual void focoClave();
  // The place the last refusal named (SalidaFicha::foco), handed once.
  int tomarFoco() { return std::exchange(foco_, 0); }
  bool navegando() const { return navegando_; }
  // The quick search of command 2, whatever the mode (a card's own command
  // may start it): the record chosen is shown and kept.
  void buscar();

  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void sincronizar();
  bool oculto(int indice) const;
  bool teclaNavegacion(QKeyEvent* k);
  bool comprobarSalidas();
  void aceptar();
  void eliminar();
  int anchoClave(QLineEdit* caja) const;
  // The hint of a control, with the size of a box that takes a limited
  // number of characters.
  QString textoPista(QWidget* control) const;
  // A character typed into a box that is full: the hint line says so.
  void avisarSiLlena(QWidget* caja, const QKeyEvent& k);

  const Sesion& sesion_;
  PresentacionFicha presentacion_;
  QWidget* cuerpo_ = nullptr;
  QLabel* pista_ = nullptr;
  QHBoxLayout* filaPropios_ = nullptr;
  QHBoxLayout* comandos_ = nullptr;
  QGridLayout* lugares_ = nullptr;
  std::vector<QWidget*> fuera_;
  QMap<int, QPushButton*> botones_;
  std::vector<QLineEdit*> claves_;
  std::vector<QWidget*> otrasClaves_;
  std::vector<QWidget*> ordenFoco_;
  QMap<QWidget*, QString> pistas_;
  std::vector<std::pair<QLineEdit*, std::function<std::optional<QString>()>>> salidas_;
  std::vector<std::pair<QLineEdit*, std::function<void()>>> busquedas_;
  bool cargando_ = false;
  int foco_ = 0;
  bool cerrando_ = false;
  bool devolviendo_ = false;  // the focus is on its way back to a box that cannot be left
  bool navegando_ = true;     // the mode the buttons show
};

// The window of a card on records of type R.
template <class R>
class VentanaFichaDe : public VentanaFicha {
 public:
  VentanaFichaDe(const Sesion& sesion, FichaRegistro<R> ficha, PresentacionFicha presentacion,
                 QWidget* padre = nullptr)
      : VentanaFicha(sesion, std::move(presentacion), padre), ficha_(std::move(ficha)) {}

  const FichaRegistro<R>& ficha() const { return ficha_; }

 protected:
  // Shows a record in the boxes.
  virtual void mostrarRegistro(const R& registro) = 0;
  virtual void limpiarCajas() = 0;
  // The record as the boxes hold it, keys included.
  virtual R leerRegistro() const = 0;

  SalidaFicha correr(Orden orden, const QVariantList& clave = {}) override {
    ResultadoFicha<R> r;
    switch (orden) {
      case Orden::Abrir: r = ficha_.abrir(); break;
      case Orden::Primero: r = ficha_.primero(); break;
      case Orden::Anterior: r = ficha_.anterior(); break;
      case Orden::Siguiente: r = ficha_.siguiente(); break;
      case Orden::Ultimo: r = ficha_.ultimo(); break;
      case Orden::Buscado: r = ficha_.buscado(clave); break;
      case Orden::Nuevo: r = ficha_.nuevo(); break;
      case Orden::Aceptar: r = ficha_.aceptar(leerRegistro()); break;
      case Orden::PedirEliminar: r = ficha_.pedirEliminar(); break;
      case Orden::Eliminar: r = ficha_.eliminar(); break;
      case Orden::Cancelar: r = ficha_.cancelar(); break;
    }
    aplicar(r, [&] {
      if (r.cajas == SalidaFicha::Cajas::Registro)
        mostrarRegistro(r.registro);
      else
        limpiarCajas();
    });
    return r;
  }
  const EstadoFicha& estadoFicha() const override { return ficha_.estado(); }
  const ValoresFicha& valoresFicha() const override { return ficha_.valores(); }
  void editarFicha() override { ficha_.editar(); }
  std::optional<Mensaje> antesDeBuscar() const override { return ficha_.antesDeBuscar(); }

 private:
  FichaRegistro<R> ficha_;
};

}  // namespace vindaro::ui
