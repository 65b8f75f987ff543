#pragma once
// The main menu: every command of the program, the toolbar and the
// installation caption. Closing it is the orderly shutdown.

#include "app/comun/Sesion.h"

#include <QMainWindow>
#include <QMap>
#include <functional>

class QAction;
class QLabel;
class QToolButton;

namespace vindaro {

// A command of the main menu: opens its window over `padre` with the
// session of the run.
using Comando = std::function<void(Sesion& sesion, QWidget* padre)>;
// The commands by the name of their menu item.
using ComandosMenu = QMap<QString, Comando>;

class MenuInic : public QMainWindow {
  Q_OBJECT
 public:
  // The menu of the session's login mode and installation club. Each item
  // named in `comandos` is enabled and runs its command; a name the menu
  // does not have is reported with its name. The other items stay
  // disabled.
  MenuInic(Sesion& sesion, const ComandosMenu& comandos, QWidget* padre = nullptr);

  // The menu item of that name (a command, a submenu or a separator).
  QAction* accion(const QString& nombre) const { return acciones_.value(nombre); }
  // Toolbar button 0..5 (the numbering of the picture buttons).
  QToolButton* boton(int indice) const { return botones_.value(indice); }

  // Shows the window maximised and returns when it has been closed.
  void ejecutar();

 signals:
  void cerrado();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void construirMenus();
  void conectarComandos(const ComandosMenu& comandos);
  // Enables a menu item and makes it run `comando`; false when the menu
  // has no command item of that name.
  bool conectar(const QString& nombre, std::function<void()> comando);
  void construirBarra();
  void construirCuerpo();
  // The caption: the installation club's code and name as the session holds them.
  void ponerTitulo();

  Sesion& sesion_;
  QMap<QString, QAction*> acciones_;
  QMap<int, QToolButton*> botones_;
  QWidget* panelBotones_ = nullptr;
  QWidget* emblemaGrande_ = nullptr;
  QWidget* emblemaPequeno_ = nullptr;
};

// Asks for the installation's programmer code ("Introduzca la Clave");
// true only for that exact text. A wrong text, an empty one, a cancel or an
// installation that has no code yet say nothing; a database that cannot be
// read is reported.
bool pedirCodigoProgramador(const QSqlDatabase& db, QWidget* padre);

// Who may see an item of the main menu.
enum class Visibilidad { Siempre, NoEnModoUsuario, Federacion, Oculto };
// Whether an item with that rule shows for a login mode and installation club.
bool itemVisible(Visibilidad v, int modoUsuario, const QString& clubPorDefecto);

}  // namespace vindaro
