#pragma once
// The window of a record card: command buttons 0 to 9 with the switch
// between browse and edit mode, the key rule (which keys typed in browse
// mode start an edit), Enter and Esc along the boxes with the padding of
// code boxes, the focus highlight and the hint line. A card derives from
// it, lays its boxes in cuerpo(), maps its fields in mostrarRegistro(),
// limpiarCajas() and leerRegistro(), and calls abrirFicha() last.

#include "app/Ficha.h"
#include "app/Sesion.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;

namespace vindaro::ui {

class VentanaFicha : public QDialog {
  Q_OBJECT
 public:
  VentanaFicha(const Sesion& sesion, FichaRegistro ficha, QWidget* padre = nullptr);

  const FichaRegistro& ficha() const { return ficha_; }
  // Button `indice` (0 to 9, and the card's further ones).
  QPushButton* boton(int indice) const { return botones_.value(indice); }
  QLabel* pista() const { return pista_; }
  // Set while the boxes are filled or emptied from code.
  bool cargando() const { return cargando_; }

  // Runs command 0 to 9 as its button does.
  void ejecutar(int comando);

  void reject() override;

 protected:
  // The card's parts.
  virtual void mostrarRegistro(const Fila& registro) = 0;
  virtual void limpiarCajas() = 0;
  // The card's own fields as the boxes hold them, keys included.
  virtual Fila leerRegistro() const = 0;
  // Opens the card's quick search; the key chosen, nothing when cancelled.
  // By default the BusqRapi search of the card's mode.
  virtual std::optional<QVariantList> pedirBusqueda();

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
  // A user's choice in this list, or click on this box, starts an edit.
  void editaAlElegir(QComboBox* lista);
  void editaAlPulsar(QAbstractButton* casilla);
  // Opening: the first record in browse mode.
  void abrirFicha();
  // Where the focus goes after a command: by default the first key box,
  // when it can take it.
  virtual void focoClave();
  bool navegando() const { return navegando_; }
  // The quick search of command 2, whatever the mode (a card's own command
  // may start it): the record chosen is shown and kept.
  void buscar();

  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void aplicar(const ResultadoFicha& r);
  void sincronizar();
  void entrarEdicion();
  bool teclaNavegacion(QKeyEvent* k);
  bool comprobarSalidas();
  void aceptar();
  void eliminar();
  int anchoClave(QLineEdit* caja) const;

  const Sesion& sesion_;
  FichaRegistro ficha_;
  QWidget* cuerpo_ = nullptr;
  QLabel* pista_ = nullptr;
  QHBoxLayout* filaPropios_ = nullptr;
  QHBoxLayout* comandos_ = nullptr;
  std::vector<QWidget*> fuera_;
  QMap<int, QPushButton*> botones_;
  std::vector<QLineEdit*> claves_;
  std::vector<QWidget*> otrasClaves_;
  std::vector<QWidget*> ordenFoco_;
  QMap<QWidget*, QString> pistas_;
  std::vector<std::pair<QLineEdit*, std::function<std::optional<QString>()>>> salidas_;
  bool cargando_ = false;
  bool cerrando_ = false;
  bool devolviendo_ = false;  // the focus is on its way back to a box that cannot be left
  bool navegando_ = true;     // the mode the buttons show
};

}  // namespace vindaro::ui
