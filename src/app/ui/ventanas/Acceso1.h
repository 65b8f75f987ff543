#pragma once
// The start-up window: the password box of the login.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace vindaro {

class Acceso1 : public QDialog {
  Q_OBJECT
 public:
  // `claveAcceso` is the password of Genera and `dibujo` its pictures
  // flag. `entrar` runs after a right password with the login mode (1
  // user, 0 programmer): the upgrades and the main menu; when it returns
  // true the program ends. `salir` is the orderly exit before login.
  Acceso1(const QString& claveAcceso, bool dibujo, std::function<bool(int modo)> entrar,
          std::function<void()> salir, QWidget* padre = nullptr);

  QLineEdit* cajaClave() const { return cajaClave_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void reject() override;

 private:
  void login();
  void salirPrograma();

  QString claveAcceso_;
  bool dibujo_ = false;
  std::function<bool(int)> entrar_;
  std::function<void()> salir_;
  QLabel* etiquetaClave_ = nullptr;
  QLabel* etiquetaSalir_ = nullptr;
  QLineEdit* cajaClave_ = nullptr;
  bool dentro_ = false;  // the program runs from this login
};

}  // namespace vindaro
