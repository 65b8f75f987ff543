/*
 * A modal window that edits a ConfiguracionSistema. The constructor fills the boxes from the mail
 * and web parts, and valor() reads every box back into a new value. "&Aceptar" closes the window
 * only when the web part passes validar. Reading and storing are left to editarParametros. Enter
 * and Escape walk most boxes in fixed chains, and some boxes select their whole text on entry
 * through one shared event filter.
 */
#include "app/ui/ventanas/frmConfigSistema.h"

#include "app/ui/EditarParametros.h"
#include "app/ui/Mensajes.h"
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
#include <vector>

namespace vindaro {

namespace {

// Every box made here is capped at 255 characters; the command box raises its own cap afterwards.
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
  // selectAll is queued to the event loop rather than called here, so it runs after the focus
  // change has been handled. Returning false lets the box handle the focus event as usual. Objects
  // that are not line edits pass through untouched.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn)
      if (auto* c = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, c, &QLineEdit::selectAll);
    return false;
  }
};

}  // namespace

frmConfigSistema::frmConfigSistema(const ConfiguracionSistema& valores, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmConfigSistema"));
  setWindowTitle(QStringLiteral("Parámetros del Sistema"));
  setMinimumWidth(480);  // 7200 twips
  const ConfiguracionCorreo& valor = valores.correo;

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
  // The command box keeps up to 1024 characters, above caja's 255.
  txtOrdenCorreo->setMaxLength(1024);
  txtOrdenCorreo->setToolTip(QStringLiteral("Programa y argumentos que envían el fichero de traspaso"));
  // Because this box is not made with caja, the 255-character cap does not apply to it.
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

  // The web database's connection.
  marcoWeb_ = new QGroupBox(QStringLiteral("Conexión con la WEB"), this);
  marcoWeb_->setObjectName(QStringLiteral("fraWeb"));
  servidorWeb_ = caja("txtServidorWeb", valores.web.servidor, marcoWeb_);
  servidorWeb_->setToolTip(QStringLiteral("Servidor de la base de datos WEB: nombre, nombre:puerto o ruta del socket"));
  usuarioWeb_ = caja("txtUsuarioWeb", valores.web.usuario, marcoWeb_);
  contrasenaWeb_ = caja("txtContraseñaWeb", valores.web.contrasena, marcoWeb_);
  contrasenaWeb_->setEchoMode(QLineEdit::Password);
  cifradoWeb_ = new QCheckBox(QStringLiteral("Conexión cifrada (TLS)"), marcoWeb_);
  cifradoWeb_->setObjectName(QStringLiteral("chkCifradoWeb"));
  cifradoWeb_->setChecked(valores.web.cifrado);
  certificadoWeb_ = caja("txtCertificadoWeb", valores.web.certificadoCA, marcoWeb_);
  certificadoWeb_->setToolTip(
      QStringLiteral("Fichero del certificado de la autoridad que firma el del servidor; vacío: las del sistema"));
  auto* web = new QGridLayout(marcoWeb_);
  web->addWidget(new QLabel(QStringLiteral("Servidor"), marcoWeb_), 0, 0, 1, 2);
  web->addWidget(servidorWeb_, 1, 0, 1, 2);
  web->addWidget(new QLabel(QStringLiteral("Usuario"), marcoWeb_), 2, 0);
  web->addWidget(new QLabel(QStringLiteral("Contraseña"), marcoWeb_), 2, 1);
  web->addWidget(usuarioWeb_, 3, 0);
  web->addWidget(contrasenaWeb_, 3, 1);
  web->addWidget(cifradoWeb_, 4, 0, 1, 2);
  web->addWidget(new QLabel(QStringLiteral("Certificado de la autoridad (CA)"), marcoWeb_), 5, 0, 1, 2);
  web->addWidget(certificadoWeb_, 6, 0, 1, 2);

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
  columna->addWidget(marcoWeb_);
  columna->addLayout(botones);
  columna->setSizeConstraint(QLayout::SetFixedSize);

  // The box is checked before the connection below exists, so the starting state reaches the
  // command row through the explicit setVisible that follows, not through the signal.
  casillaOrdenExterna_->setChecked(valor.ordenExterna);
  // The server serves either way of sending; the command box only the
  // external command.
  filaOrdenCorreo_->setVisible(valor.ordenExterna);
  connect(casillaOrdenExterna_, &QCheckBox::toggled, filaOrdenCorreo_, &QWidget::setVisible);
  // A web server whose port is no port is refused here, the window left
  // open on it.
  connect(aceptar, &QPushButton::clicked, this, [this] {
    // Only the web part is checked; the mail fields and the secretary are taken as typed. valor()
    // reads every box, so the check sees exactly what would be stored.
    if (const auto error = validar(this->valor().web)) {
      Mensajes::critico(*error, QString(), this);
      servidorWeb_->setFocus();
      return;
    }
    // accept() ends exec with the accepted result, after which the caller reads valor().
    accept();
  });
  connect(salir, &QPushButton::clicked, this, &QDialog::reject);

  // One filter object, owned by the window, serves every box that selects on entry: the mail
  // address, the sender account and the secretary here, and three web boxes below.
  auto* seleccion = new SeleccionAlEntrar(this);
  for (QLineEdit* c : {txtMail, txtControl, txtSecretario}) c->installEventFilter(seleccion);
  // Enter runs mail address, then sender account, then secretary, then "&Aceptar". The server,
  // password, port and command boxes are outside this chain and have no key handlers.
  alPulsar(txtMail, Qt::Key_Return, [this] { txtControl->setFocus(); });
  alPulsar(txtControl, Qt::Key_Return, [this] { txtSecretario->setFocus(); });
  alPulsar(txtControl, Qt::Key_Escape, [this] { txtMail->setFocus(); });
  alPulsar(txtSecretario, Qt::Key_Return, [aceptar] { aceptar->setFocus(); });
  alPulsar(txtSecretario, Qt::Key_Escape, [this] { txtControl->setFocus(); });
  // Through the web group: Enter to the next box, Escape back; from the
  // last one to "&Aceptar".
  const std::vector<QWidget*> webEnOrden{servidorWeb_, usuarioWeb_, contrasenaWeb_, cifradoWeb_, certificadoWeb_};
  // With five widgets, i = 0 to 3 sends Enter to webEnOrden[i + 1], and i = 4 (the certificate
  // box) sends it to "&Aceptar". The cast gives both branches of the conditional one type. Escape
  // is set only from i = 1, so the server box has none.
  for (size_t i = 0; i < webEnOrden.size(); ++i) {
    QWidget* siguiente = i + 1 < webEnOrden.size() ? webEnOrden[i + 1] : static_cast<QWidget*>(aceptar);
    alPulsar(webEnOrden[i], Qt::Key_Return, [siguiente] { siguiente->setFocus(); });
    if (i > 0) alPulsar(webEnOrden[i], Qt::Key_Escape, [anterior = webEnOrden[i - 1]] { anterior->setFocus(); });
  }
  // The web password box and the checkbox get no select-all. The filter would pass the checkbox
  // through anyway, since it is not a line edit.
  for (QLineEdit* c : {servidorWeb_, usuarioWeb_, certificadoWeb_}) c->installEventFilter(seleccion);
}

// Starts from a default ConfiguracionSistema, so any member that no box fills keeps its default,
// not the value the window opened with.
ConfiguracionSistema frmConfigSistema::valor() const {
  ConfiguracionSistema v;
  // This is positional aggregate initialisation: the braces must follow ConfiguracionCorreo's
  // declaration order, not the order of the boxes in the window.
  v.correo = {txtMail->text(), txtControl->text(), txtSecretario->text(), casillaOrdenExterna_->isChecked(),
              txtSMTP->text(), txtPuerto->text(),   txtContrasena->text(), txtOrdenCorreo->text()};
  v.web.servidor = servidorWeb_->text();
  v.web.usuario = usuarioWeb_->text();
  v.web.contrasena = contrasenaWeb_->text();
  v.web.cifrado = cifradoWeb_->isChecked();
  v.web.certificadoCA = certificadoWeb_->text();
  return v;
}

void abrirfrmConfigSistema(Sesion& sesion, QWidget* padre) {
  // Reading, showing and storing are left to editarParametros, which receives
  // leerConfiguracionSistema and guardarConfiguracionSistema; the last argument is empty.
  editarParametros<frmConfigSistema>(sesion, padre, leerConfiguracionSistema, guardarConfiguracionSistema, {});
}

}  // namespace vindaro
