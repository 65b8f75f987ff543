#pragma once
// How exchange packages are mailed, and the race committee's secretary.

#include "app/reglas/ParametrosSistema.h"

#include "app/comun/Sesion.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vindaro {

class frmConfigSistema : public QDialog {
  Q_OBJECT
 public:
  explicit frmConfigSistema(const ConfiguracionCorreo& valor, QWidget* padre = nullptr);

  // The values shown, to store after "&Aceptar".
  ConfiguracionCorreo valor() const;

 private:
  QLineEdit* txtMail = nullptr;
  QLineEdit* txtControl = nullptr;
  QCheckBox* casillaOrdenExterna_ = nullptr;
  QGroupBox* marcoServidor_ = nullptr;
  QLineEdit* txtSMTP = nullptr;
  QLineEdit* txtContrasena = nullptr;
  QLineEdit* txtPuerto = nullptr;
  QWidget* filaOrdenCorreo_ = nullptr;  // the command box with its label
  QLineEdit* txtOrdenCorreo = nullptr;
  QLineEdit* txtSecretario = nullptr;
};

// Opens the window modally; "&Aceptar" stores Genera's fields and the
// mail settings, and the destination and account take effect at once.
void abrirfrmConfigSistema(Sesion& sesion, QWidget* padre);

}  // namespace vindaro
