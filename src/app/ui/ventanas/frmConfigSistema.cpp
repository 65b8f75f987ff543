#include "app/ui/ventanas/frmConfigSistema.h"

#include "app/ui/EditarParametros.h"
#include "app/ui/Teclas.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro {

namespace {

QLineEdit* caja(const char* nombre, const QString& texto, QWidget* padre) {
  auto* c = new QLineEdit(texto, padre);
  c->setObjectName(QString::fromUtf8(nombre));
  c->setMaxLength(255);
  return c;
}

// Selects the whole text of a box each time it gets the focus.
class SeleccionAlEntrar : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn)
      if (auto* c = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, c, &QLineEdit::selectAll);
    return false;
  }
};

}  // namespace

frmConfigSistema::frmConfigSistema(const ConfiguracionCorreo& valor, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmConfigSistema"));
  setWindowTitle(QStringLiteral("Parámetros del Sistema"));
  setMinimumWidth(480);  // 7200 twips

  txtMail = caja("txtMail", valor.email, this);
  txtMail->setToolTip(QStringLiteral("Dirección de correo electrónico a la que se van a enviar los ficheros"));

  auto* Frame1 = new QGroupBox(QStringLiteral(" Configuración del envío del fichero "), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  txtControl = caja("txtControl", valor.cuenta, Frame1);
  txtControl->setToolTip(QStringLiteral("Cuenta de correo electrónico desde la que se enviará el fichero"));
  casillaOrdenExterna_ = new QCheckBox(QStringLiteral(" Enviar con la orden de correo externa"), Frame1);
  casillaOrdenExterna_->setObjectName(QStringLiteral("SSCheck2"));
  marcoServidor_ = new QGroupBox(QStringLiteral("Configuración Correo"), Frame1);
  marcoServidor_->setObjectName(QStringLiteral("Frame2"));
  txtSMTP = caja("txtSMTP", valor.hostSmtp, marcoServidor_);
  txtContrasena = caja("txtContraseña", valor.contrasena, marcoServidor_);
  txtContrasena->setEchoMode(QLineEdit::Password);
  txtPuerto = caja("txtPuerto", valor.puerto, marcoServidor_);
  // The external mail command: a program and its arguments, run without a
  // shell in the working folder.
  filaOrdenCorreo_ = new QWidget(Frame1);
  filaOrdenCorreo_->setObjectName(QStringLiteral("fraOrdenCorreo"));
  txtOrdenCorreo = caja("txtOrdenCorreo", valor.ordenCorreo, filaOrdenCorreo_);
  txtOrdenCorreo->setMaxLength(1024);
  txtOrdenCorreo->setToolTip(QStringLiteral("Programa y argumentos que envían el fichero de traspaso"));
  txtSecretario = new QLineEdit(valor.secretario, this);
  txtSecretario->setObjectName(QStringLiteral("txtSecretario"));

  auto* servidor = new QGridLayout(marcoServidor_);
  servidor->addWidget(new QLabel(QStringLiteral("SMTP"), marcoServidor_), 0, 0);
  servidor->addWidget(txtSMTP, 1, 0, 1, 2);
  servidor->addWidget(new QLabel(QStringLiteral("Contraseña"), marcoServidor_), 2, 0);
  servidor->addWidget(new QLabel(QStringLiteral("Puerto"), marcoServidor_), 2, 1);
  servidor->addWidget(txtContrasena, 3, 0);
  servidor->addWidget(txtPuerto, 3, 1);

  auto* envio = new QVBoxLayout(Frame1);
  envio->addWidget(new QLabel(QStringLiteral("Cuenta de correo del remitente (cuenta SMTP o de la orden de correo externa)"),
                              Frame1));
  envio->addWidget(txtControl);
  envio->addWidget(casillaOrdenExterna_);
  auto* orden = new QVBoxLayout(filaOrdenCorreo_);
  orden->setContentsMargins(0, 0, 0, 0);
  orden->addWidget(new QLabel(QStringLiteral("Orden de correo externa"), filaOrdenCorreo_));
  orden->addWidget(txtOrdenCorreo);
  envio->addWidget(filaOrdenCorreo_);
  envio->addWidget(marcoServidor_);

  auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
  aceptar->setObjectName(QStringLiteral("SSCommand1(1)"));
  auto* salir = new QPushButton(QStringLiteral("&Salir"), this);
  salir->setObjectName(QStringLiteral("SSCommand1(0)"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(aceptar);
  botones->addWidget(salir);

  auto* columna = new QVBoxLayout(this);
  columna->addWidget(new QLabel(QStringLiteral("Dirección de correo electrónico para el envío de fichero"), this));
  columna->addWidget(txtMail);
  columna->addWidget(Frame1);
  columna->addWidget(new QLabel(QStringLiteral("Secretario de la Comisión de Concurso"), this));
  columna->addWidget(txtSecretario);
  columna->addLayout(botones);
  columna->setSizeConstraint(QLayout::SetFixedSize);

  casillaOrdenExterna_->setChecked(valor.ordenExterna);
  // The server serves either way of sending; the command box only the
  // external command.
  filaOrdenCorreo_->setVisible(valor.ordenExterna);
  connect(casillaOrdenExterna_, &QCheckBox::toggled, filaOrdenCorreo_, &QWidget::setVisible);
  connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
  connect(salir, &QPushButton::clicked, this, &QDialog::reject);

  auto* seleccion = new SeleccionAlEntrar(this);
  for (QLineEdit* c : {txtMail, txtControl, txtSecretario}) c->installEventFilter(seleccion);
  alPulsar(txtMail, Qt::Key_Return, [this] { txtControl->setFocus(); });
  alPulsar(txtControl, Qt::Key_Return, [this] { txtSecretario->setFocus(); });
  alPulsar(txtControl, Qt::Key_Escape, [this] { txtMail->setFocus(); });
  alPulsar(txtSecretario, Qt::Key_Return, [aceptar] { aceptar->setFocus(); });
  alPulsar(txtSecretario, Qt::Key_Escape, [this] { txtControl->setFocus(); });
}

ConfiguracionCorreo frmConfigSistema::valor() const {
  return {txtMail->text(), txtControl->text(), txtSecretario->text(), casillaOrdenExterna_->isChecked(),
          txtSMTP->text(), txtPuerto->text(),   txtContrasena->text(), txtOrdenCorreo->text()};
}

void abrirfrmConfigSistema(Sesion& sesion, QWidget* padre) {
  editarParametros<frmConfigSistema>(sesion, padre, leerConfiguracionCorreo, guardarConfiguracionCorreo, {});
}

}  // namespace vindaro
