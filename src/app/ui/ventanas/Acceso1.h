#pragma once
// The start-up window: the password box of the login.

#include "app/datos/Arranque.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace vindaro {

class Acceso1 : public QDialog {
  Q_OBJECT
 public:
  // `comprobar` checks a text typed (entrarConClave on the main database)
  // and `dibujo` is the pictures flag of Genera. `entrar` runs after a
  // right password with the login mode (1 user, 0 programmer): the
  // upgrades and the main menu; when it returns true the program ends.
  // `salir` is the orderly exit before login.
  Acceso1(std::function<ResultadoClave(const QString&)> comprobar, bool dibujo, std::function<bool(int modo)> entrar,
          std::function<void()> salir, QWidget* padre = nullptr);

  QLineEdit* cajaClave() const { return cajaClave_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void reject() override;

 private:
  void login();
  void salirPrograma();

  std::function<ResultadoClave(const QString&)> comprobar_;
  bool dibujo_ = false;
  std::function<bool(int)> entrar_;
  std::function<void()> salir_;
  QLabel* etiquetaClave_ = nullptr;
  QLabel* etiquetaSalir_ = nullptr;
  QLineEdit* cajaClave_ = nullptr;
  bool dentro_ = false;  // the program runs from this login
};

}  // namespace vindaro
