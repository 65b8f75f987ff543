#pragma once
// The main menu: every command of the program, the toolbar and the
// installation caption. Closing it is the orderly shutdown.

#include <QMainWindow>
#include <QMap>
#include <functional>

class QAction;
class QLabel;
class QToolButton;

namespace vindaro {

class MenuInic : public QMainWindow {
  Q_OBJECT
 public:
  explicit MenuInic(QWidget* padre = nullptr);

  // The menu item of that name (a command, a submenu or a separator).
  QAction* accion(const QString& nombre) const { return acciones_.value(nombre); }
  // Toolbar button 0..5 (the numbering of the picture buttons).
  QToolButton* boton(int indice) const { return botones_.value(indice); }

  // Shows the window maximised and returns when it has been closed.
  void ejecutar();

  // Commands whose windows live in the subsystems' libraries, which build
  // on this one: the program registers them before the menu is made, and
  // each menu made afterwards enables the item and runs the command with
  // the menu as parent.
  using Comando = std::function<void(QWidget* padre)>;
  static void registrarComando(const QString& nombre, Comando comando);

 signals:
  void cerrado();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void construirMenus();
  void conectarComandos();
  // Enables a menu item and makes it run `comando`.
  void conectar(const QString& nombre, std::function<void()> comando);
  void construirBarra();
  void construirCuerpo();

  QMap<QString, QAction*> acciones_;
  QMap<int, QToolButton*> botones_;
  QWidget* SSPanel1 = nullptr;
  QWidget* Picture1_0 = nullptr;
  QWidget* Picture1_1 = nullptr;
};

// Asks for the master access code ("Introduzca la Clave"); true only for
// that exact text. A wrong text, an empty one or a cancel say nothing.
bool pedirCodigoMaestro(QWidget* padre);

// Who may see an item of the main menu.
enum class Visibilidad { Siempre, NoEnModoUsuario, Federacion, Oculto };
// Whether an item with that rule shows for a login mode and installation club.
bool itemVisible(Visibilidad v, int modoUsuario, const QString& clubPorDefecto);

}  // namespace vindaro
