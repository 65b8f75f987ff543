#pragma once
// The window that shows the installation's programmer code, once, when the
// first login in user mode has made it: the code, and where to keep it.
// Only "Aceptar" closes it (Enter, Alt+A or a click), so that no stray Esc
// hides the code before it has been written down.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vindaro {

class CodigoProgramador : public QDialog {
  Q_OBJECT
 public:
  explicit CodigoProgramador(const QString& codigo, QWidget* padre = nullptr);

 protected:
  void reject() override {}
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* etiquetaCodigo_ = nullptr;
  QPushButton* aceptar_ = nullptr;
};

// The sentence under the code: what it opens and where to keep it.
extern const QString kAvisoCodigoProgramador;

// Shows `codigo` modally until "Aceptar".
void mostrarCodigoProgramador(const QString& codigo, QWidget* padre = nullptr);

}  // namespace vindaro
