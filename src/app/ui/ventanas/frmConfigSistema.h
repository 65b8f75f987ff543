#pragma once
// How exchange packages are mailed, the race committee's secretary, and
// the connection with the federation's web database.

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
  explicit frmConfigSistema(const ConfiguracionSistema& valor, QWidget* padre = nullptr);

  // The values shown, to store after "&Aceptar".
  ConfiguracionSistema valor() const;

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
  QGroupBox* marcoWeb_ = nullptr;
  QLineEdit* servidorWeb_ = nullptr;
  QLineEdit* usuarioWeb_ = nullptr;
  QLineEdit* contrasenaWeb_ = nullptr;  // masked
  QCheckBox* cifradoWeb_ = nullptr;
  QLineEdit* certificadoWeb_ = nullptr;
};

// Opens the window modally; "&Aceptar" stores Genera's fields, the mail
// settings and the web's (a bad web port is refused and the window stays
// open), and the destination and account take effect at once.
void abrirfrmConfigSistema(Sesion& sesion, QWidget* padre);

}  // namespace vindaro
