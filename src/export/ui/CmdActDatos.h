#pragma once
// The mail control: a button that sends a mail with attachments, or
// receives the attachments of the messages whose subject matches a
// pattern, with an optional attachment cipher. Placed hidden on a window
// under the object name "wwwCorreo" and driven through its properties.
//
// Each setter announces its property by its own signal (`<Property>Changed`)
// so that the host keeps the properties; `guardarPropiedades` and
// `cargarPropiedades` write and read them in a store the host gives.

#include "export/TransporteCorreo.h"

#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPushButton;
class QTemporaryDir;

namespace vindaro::exportacion {
class clsCryptoAPI;
class CNetConnect;
}  // namespace vindaro::exportacion

namespace vindaro::exportacion::ui {

// The host's store of the control's properties: key and value, in the
// order written.
using PropiedadesGuardadas = std::vector<std::pair<QString, QVariant>>;

class cmdActDatos : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool ConfirmacionEntrega READ ConfirmacionEntrega WRITE setConfirmacionEntrega NOTIFY ConfirmacionEntregaChanged)
  Q_PROPERTY(bool DeleteMsg READ DeleteMsg WRITE setDeleteMsg NOTIFY DeleteMsgChanged)
  Q_PROPERTY(QString PasswCuenta READ PasswCuenta WRITE setPasswCuenta NOTIFY PasswCuentaChanged)
  Q_PROPERTY(QString UsuarioCuenta READ UsuarioCuenta WRITE setUsuarioCuenta NOTIFY UsuarioCuentaChanged)
  Q_PROPERTY(bool Enable READ Enable WRITE setEnable NOTIFY EnableChanged)
  Q_PROPERTY(int ConectarInternet READ ConectarInternet WRITE setConectarInternet NOTIFY ConectarInternetChanged)
  Q_PROPERTY(QString PathFile READ PathFile WRITE setPathFile NOTIFY PathFileChanged)
  Q_PROPERTY(QString EMBody READ EMBody WRITE setEMBody NOTIFY EMBodyChanged)
  Q_PROPERTY(QString EMSubject READ EMSubject WRITE setEMSubject NOTIFY EMSubjectChanged)
  Q_PROPERTY(QString Email READ Email WRITE setEmail NOTIFY EmailChanged)
  Q_PROPERTY(QString Password READ Password WRITE setPassword NOTIFY PasswordChanged)
  Q_PROPERTY(int Mode READ Mode WRITE setMode NOTIFY ModeChanged)
  Q_PROPERTY(QFont Font READ Font WRITE setFontControl NOTIFY FontChanged)

 public:
  explicit cmdActDatos(QWidget* parent = nullptr);
  ~cmdActDatos() override;

  bool ConfirmacionEntrega() const { return confirmacionEntrega_; }
  void setConfirmacionEntrega(bool v);
  bool DeleteMsg() const { return deleteMsg_; }
  void setDeleteMsg(bool v);
  QString PasswCuenta() const { return passwCuenta_; }
  void setPasswCuenta(const QString& v);
  QString UsuarioCuenta() const { return usuarioCuenta_; }
  void setUsuarioCuenta(const QString& v);
  bool Enable() const { return enable_; }
  void setEnable(bool v);
  int ConectarInternet() const { return conectarInternet_; }
  void setConectarInternet(int v);
  QString PathFile() const { return pathFile_; }
  void setPathFile(const QString& v);
  QString EMBody() const { return emBody_; }
  void setEMBody(const QString& v);
  QString EMSubject() const { return emSubject_; }
  void setEMSubject(const QString& v);
  QString Email() const { return email_; }
  void setEmail(const QString& v);
  QString Password() const { return password_; }
  void setPassword(const QString& v);
  int Mode() const { return mode_; }
  void setMode(int v);
  QFont Font() const { return font(); }
  void setFontControl(const QFont& v);

  // True when the last action failed.
  bool bolErrorEnviar = false;
  // The failure texts of the last action, the latest first; the sending
  // module puts them in front of the session's transport failure text.
  QString ErroresCorreo() const { return errores_; }

  // The transport settings; without them the action reads the section
  // "Correo" of the settings file.
  void setAjustesTransporte(const AjustesTransporte& a);
  // The transport used instead of the libcurl one (tests).
  void setTransporte(std::shared_ptr<Transporte> t);

  void DesConectar();
  void LogOff();

  // Writes the properties in their order, leaving out those at their
  // default; reads them back through the setters.
  void guardarPropiedades(PropiedadesGuardadas& almacen) const;
  void cargarPropiedades(const PropiedadesGuardadas& almacen);

 public Q_SLOTS:
  void cmdBoton_Click();

 Q_SIGNALS:
  void BeforeAction(bool& bolCancelar);
  void TerminatedAction();

  void ConfirmacionEntregaChanged();
  void DeleteMsgChanged();
  void PasswCuentaChanged();
  void UsuarioCuentaChanged();
  void EnableChanged();
  void ConectarInternetChanged();
  void PathFileChanged();
  void EMBodyChanged();
  void EMSubjectChanged();
  void EmailChanged();
  void PasswordChanged();
  void ModeChanged();
  void FontChanged();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool CargarFicheroAnexo(const QString& ruta);
  bool EncriptarFicheroAnexo(const QString& ruta);
  bool Conectar();
  bool EnviarMail();
  bool RecibirMail();

  void anotar(const QString& texto);
  Credenciales credenciales() const;
  Transporte& transporte();
  clsCryptoAPI& cifrado();
  CNetConnect& conexion();

  QPushButton* cmdBoton = nullptr;

  bool confirmacionEntrega_ = false, deleteMsg_ = false, enable_ = true;
  QString passwCuenta_, usuarioCuenta_, pathFile_, emBody_, emSubject_, email_, password_;
  int conectarInternet_ = 1, mode_ = 1;

  bool bolCancelar = false;
  QString strRutaAnexo;
  QByteArray arFichero;
  QByteArray arPassword;
  QString errores_;
  bool sesionAbierta_ = false;
  // The enciphered copies of the attachments of the send under way, by
  // their original paths; the files themselves stay as they were.
  std::unique_ptr<QTemporaryDir> copias_;
  std::vector<std::pair<QString, QString>> cifrados_;

  std::optional<AjustesTransporte> ajustes_;
  std::shared_ptr<Transporte> transporteDado_;
  std::unique_ptr<Transporte> transporteAccion_;  // the libcurl one of the action under way
  std::unique_ptr<clsCryptoAPI> cifrado_;
  std::unique_ptr<CNetConnect> conexion_;
};

}  // namespace vindaro::exportacion::ui
