#include "export/ui/CmdActDatos.h"

#include "app/datos/Ficheros.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"
#include "export/CifradoAnexos.h"
#include "export/ConexionRed.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>
#include <exception>
#include <optional>
#include <utility>

namespace vindaro::exportacion::ui {

namespace {

const QString kSalto = QStringLiteral("\r\n\r\n");

// Runs a transfer through the one job runner (busy pointer, progress, a
// thread of its own); its failure comes back here to be recorded by the
// control, never shown as a box.
template <class F>
void fueraDelHilo(QWidget* control, const QString& texto, F&& trabajo) {
  std::exception_ptr fallo;
  vindaro::ui::ejecutarEnHilo(control, {texto}, std::vector<vindaro::ui::ConexionTrabajo>{},
                              [&](const std::vector<QSqlDatabase>&, Avance&) {
                                try {
                                  trabajo();
                                } catch (...) {
                                  fallo = std::current_exception();
                                }
                              });
  if (fallo) std::rethrow_exception(fallo);
}

// The file name part of an attachment path: after its last "\" or "/".
QString nombreDeRuta(const QString& ruta) {
  const qsizetype corte = std::max(ruta.lastIndexOf(u'\\'), ruta.lastIndexOf(u'/'));
  return ruta.mid(corte + 1);
}

// The whole file, or why not by the system's cause in Spanish: one behind
// a folder this account may not enter (it may well be there) is not told
// as unreadable.
QByteArray leerFichero(const QString& ruta) {
  if (const int alcance = llegarA(ruta); alcance != 0 && alcance != ENOENT)
    throw ErrorCorreo{textoInalcanzable(QStringLiteral("el fichero ") + ruta, alcance)};
  int causa = 0;
  std::optional<QByteArray> datos = vindaro::leerFichero(ruta, causa);
  if (!datos)
    throw ErrorCorreo{QStringLiteral("No se ha podido leer el fichero %1: %2.").arg(ruta, causaIlegible(causa))};
  return std::move(*datos);
}

// The file whole on the disk, or the old one as it was and why.
void escribirFichero(const QString& ruta, const QByteArray& datos) {
  if (const QString error = escribirFicheroEntero(ruta, datos); !error.isEmpty()) throw ErrorCorreo{error};
}

const char* const kClaves[] = {"Font",  "PathFile",         "Password", "Mode",          "Email",       "EMSubject",
                               "EMBody", "ConectarInternet", "Enable",   "UsuarioCuenta", "PasswCuenta", "DeleteMsg"};

}  // namespace

cmdActDatos::cmdActDatos(QWidget* parent) : QWidget(parent) {
  cmdBoton = new QPushButton(QStringLiteral("&Enviar Datos"), this);
  cmdBoton->setObjectName(QStringLiteral("cmdBoton"));
  connect(cmdBoton, &QPushButton::clicked, this, &cmdActDatos::cmdBoton_Click);
  setPathFile(QString());
  setPassword(QString());
  setMode(1);
  setEmail(QString());
  setEMSubject(QString());
  setEMBody(QString());
  setConectarInternet(1);
  cmdBoton->setFont(font());
  setEnable(true);
  setUsuarioCuenta(QString());
  setPasswCuenta(QString());
  setDeleteMsg(false);
  // Design size 1965 x 720 twips.
  resize(131, 48);
}

cmdActDatos::~cmdActDatos() = default;

void cmdActDatos::setConfirmacionEntrega(bool v) {
  confirmacionEntrega_ = v;
  emit ConfirmacionEntregaChanged();
}
void cmdActDatos::setDeleteMsg(bool v) {
  deleteMsg_ = v;
  emit DeleteMsgChanged();
}
void cmdActDatos::setPasswCuenta(const QString& v) {
  passwCuenta_ = v;
  emit PasswCuentaChanged();
}
void cmdActDatos::setUsuarioCuenta(const QString& v) {
  usuarioCuenta_ = v;
  emit UsuarioCuentaChanged();
}
void cmdActDatos::setEnable(bool v) {
  enable_ = v;
  cmdBoton->setEnabled(v);
  emit EnableChanged();
}
void cmdActDatos::setConectarInternet(int v) {
  conectarInternet_ = v;
  emit ConectarInternetChanged();
}
void cmdActDatos::setPathFile(const QString& v) {
  pathFile_ = v;
  emit PathFileChanged();
}
void cmdActDatos::setEMBody(const QString& v) {
  emBody_ = v;
  emit EMBodyChanged();
}
void cmdActDatos::setEMSubject(const QString& v) {
  emSubject_ = v;
  emit EMSubjectChanged();
}
void cmdActDatos::setEmail(const QString& v) {
  email_ = v;
  emit EmailChanged();
}
void cmdActDatos::setPassword(const QString& v) {
  password_ = v;
  emit PasswordChanged();
}
void cmdActDatos::setMode(int v) {
  mode_ = v;
  cmdBoton->setText(v == 1 ? QStringLiteral("&Enviar Datos") : QStringLiteral("&Recibir Datos"));
  emit ModeChanged();
}
void cmdActDatos::setFontControl(const QFont& v) {
  setFont(v);
  cmdBoton->setFont(v);
  emit FontChanged();
}

void cmdActDatos::setAjustesTransporte(const AjustesTransporte& a) { ajustes_ = a; }
void cmdActDatos::setTransporte(std::shared_ptr<Transporte> t) { transporteDado_ = std::move(t); }

void cmdActDatos::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  cmdBoton->setGeometry(0, 0, width(), height());
}

void cmdActDatos::guardarPropiedades(PropiedadesGuardadas& almacen) const {
  const QVariant valores[] = {font().toString(), pathFile_, password_, mode_,  email_,         emSubject_,
                              emBody_,           conectarInternet_, enable_, usuarioCuenta_, passwCuenta_, deleteMsg_};
  const QVariant defectos[] = {QVariant(), QString(), QString(), 1,    QString(), QString(),
                               QString(),  1,         true,      QString(), QString(), false};
  for (size_t i = 0; i < std::size(kClaves); ++i) {
    // The font is always written: its default is whatever font the control has.
    if (i > 0 && valores[i] == defectos[i]) continue;
    almacen.emplace_back(QString::fromLatin1(kClaves[i]), valores[i]);
  }
}

void cmdActDatos::cargarPropiedades(const PropiedadesGuardadas& almacen) {
  auto valor = [&](const char* clave, const QVariant& defecto) {
    for (const auto& [k, v] : almacen)
      if (k == QLatin1String(clave)) return v;
    return defecto;
  };
  QFont f = font();
  if (const QVariant v = valor("Font", QVariant()); v.isValid()) f.fromString(v.toString());
  setFontControl(f);
  setPathFile(valor("PathFile", QString()).toString());
  setPassword(valor("Password", QString()).toString());
  setMode(valor("Mode", 1).toInt());
  setEmail(valor("Email", QString()).toString());
  setEMSubject(valor("EMSubject", QString()).toString());
  setEMBody(valor("EMBody", QString()).toString());
  setConectarInternet(valor("ConectarInternet", 1).toInt());
  setEnable(valor("Enable", true).toBool());
  setUsuarioCuenta(valor("UsuarioCuenta", QString()).toString());
  setPasswCuenta(valor("PasswCuenta", QString()).toString());
  setDeleteMsg(valor("DeleteMsg", false).toBool());
}

void cmdActDatos::anotar(const QString& texto) {
  bolErrorEnviar = true;
  errores_.prepend(texto);
}

Credenciales cmdActDatos::credenciales() const {
  return {usuarioCuenta_, passwCuenta_.isEmpty() && ajustes_ ? ajustes_->contrasena : passwCuenta_};
}

Transporte& cmdActDatos::transporte() {
  if (transporteDado_) return *transporteDado_;
  if (!transporteAccion_) transporteAccion_ = transporteCurl(*ajustes_);
  return *transporteAccion_;
}

clsCryptoAPI& cmdActDatos::cifrado() {
  if (!cifrado_) cifrado_ = std::make_unique<clsCryptoAPI>();
  return *cifrado_;
}

CNetConnect& cmdActDatos::conexion() {
  if (!conexion_) conexion_ = std::make_unique<CNetConnect>();
  return *conexion_;
}

void cmdActDatos::cmdBoton_Click() {
  bolErrorEnviar = false;
  bolCancelar = false;
  errores_.clear();
  emit BeforeAction(bolCancelar);
  if (bolCancelar) return;

  strRutaAnexo.clear();
  // The settings are read when the action runs unless the host gave them.
  const bool ajustesDados = ajustes_.has_value();
  if (!ajustesDados) ajustes_ = leerAjustesTransporte(*abrirAjustesCorreo());
  bool hecho = false;
  try {
    if (conectarInternet_ != 1 || Conectar()) {
      if (mode_ == 1) {
        cifrados_.clear();
        copias_.reset();
        // An attachment that cannot be enciphered stops the send: it never
        // travels in clear. Without attachments there is nothing to
        // encipher, and the mail goes without.
        bool anexosListos = true;
        if (!password_.isEmpty() && !pathFile_.isEmpty())
          for (const QString& ruta : pathFile_.split(u'|'))
            if (!CargarFicheroAnexo(ruta) || !EncriptarFicheroAnexo(ruta)) {
              anexosListos = false;
              break;
            }
        hecho = anexosListos && EnviarMail();
        cifrados_.clear();
        copias_.reset();
      } else {
        hecho = RecibirMail();
      }
    }
  } catch (const std::exception& e) {
    anotar(QString::fromLocal8Bit(e.what()));
    hecho = false;
  } catch (const ErrorCorreo& e) {
    anotar(e.texto);
    hecho = false;
  }
  transporteAccion_.reset();
  if (!ajustesDados) ajustes_.reset();
  if (hecho)
    emit TerminatedAction();
  else
    bolErrorEnviar = true;
}

bool cmdActDatos::Conectar() {
  int flags = 2;
  conexion().Dial(flags);
  const QString error = conexion().Error();
  if (error.isEmpty()) return true;
  anotar(QStringLiteral("Error al Establecer Conexión.") + kSalto + error);
  return false;
}

void cmdActDatos::DesConectar() {
  conexion().HangUp();
  const QString error = conexion().Error();
  if (!error.isEmpty()) anotar(QStringLiteral("Error al Finalizar la Conexión.") + kSalto + error);
}

void cmdActDatos::LogOff() { sesionAbierta_ = false; }

bool cmdActDatos::CargarFicheroAnexo(const QString& ruta) {
  if (pathFile_.isEmpty()) return false;
  try {
    arFichero = leerFichero(ruta);
  } catch (const ErrorCorreo& e) {
    anotar(QStringLiteral("Error al Cargar el Fichero Anexo.") + kSalto + e.texto);
    return false;
  }
  arFichero.append('\0');  // the cipher's spare last element
  cifrado().setInputData(arFichero);
  arPassword = cifrado().StringToByteArray(password_);
  cifrado().setPassword(arPassword);
  return true;
}

bool cmdActDatos::EncriptarFicheroAnexo(const QString& ruta) {
  cifrado().Encrypt();
  arFichero = cifrado().OutputData();
  if (arFichero.isEmpty()) {
    anotar(QStringLiteral("No se ha podido cifrar el fichero anexo %1.").arg(ruta));
    return false;
  }
  // A private copy, under the attachment's own name; the file on disk
  // stays as it was.
  try {
    if (!copias_) {
      copias_ = std::make_unique<QTemporaryDir>();
      // A folder not made has no name: the system's temporary folder is
      // told, with the system's cause.
      if (!copias_->isValid()) {
        const int causa = errno;
        copias_.reset();
        throw ErrorCorreo{QStringLiteral("No se ha podido crear una carpeta temporal en %1: %2.")
                              .arg(QDir::toNativeSeparators(QDir::tempPath()), causaDelSistema(causa))};
      }
    }
    const QString carpeta = copias_->filePath(QString::number(cifrados_.size()));
    QDir().mkpath(carpeta);
    const QString copia = QDir(carpeta).filePath(nombreDeRuta(ruta));
    // Said of the file the user chose: the copy is the program's own. It
    // is read back in this run, so a name in place whose folder did not
    // reach the disk serves.
    FicheroEntero f(copia);
    if (!(f.abrir() && f.escribir(arFichero.constData(), arFichero.size() - 1) && f.confirmar()) && !f.colocado())
      throw ErrorCorreo{QStringLiteral("No se ha podido preparar la copia cifrada del fichero anexo %1: %2.")
                            .arg(QDir::toNativeSeparators(ruta), f.causa())};
    cifrados_.emplace_back(ruta, copia);
  } catch (const ErrorCorreo& e) {
    anotar(e.texto);
    return false;
  }
  return true;
}

bool cmdActDatos::EnviarMail() {
  if (sesionAbierta_) LogOff();
  sesionAbierta_ = true;
  try {
    CorreoSaliente c;
    c.remitente = usuarioCuenta_;
    c.destinatario = email_;
    c.asunto = emSubject_;
    c.cuerpo = emBody_;
    c.acuseRecibo = confirmacionEntrega_;
    if (!pathFile_.isEmpty())
      for (const QString& ruta : pathFile_.split(u'|')) {
        QString fuente = ruta;
        for (const auto& [original, copia] : cifrados_)
          if (original == ruta) fuente = copia;
        c.anexos.push_back({nombreDeRuta(ruta), leerFichero(fuente)});
      }
    const Credenciales cuenta = credenciales();
    Transporte& t = transporte();
    fueraDelHilo(this, QStringLiteral("Enviando el correo..."), [&] { t.enviar(cuenta, c); });
  } catch (const ErrorCorreo& e) {
    anotar(QStringLiteral("Error al Enviar el Mail.") + kSalto + e.texto);
    return false;
  }
  return true;
}

bool cmdActDatos::RecibirMail() {
  if (sesionAbierta_) LogOff();
  sesionAbierta_ = true;
  const QString carpeta = pathFile_;
  const QString patron = emSubject_;
  const bool borrar = deleteMsg_;
  struct Guardado {
    QString remitente, cuerpo;
    QStringList rutas;
  };
  std::vector<Guardado> guardados;
  QStringList avisos;  // what was refused, in order
  try {
    if (!coincideAsunto(QString(), patron))
      throw ErrorCorreo{QStringLiteral("El patrón del asunto no es válido: %1").arg(patron)};
    const Credenciales cuenta = credenciales();
    Transporte& t = transporte();
    // Each copy is deciphered as it is saved: a later attachment of the
    // same name replaces a copy already deciphered, never one to decipher
    // twice. The cipher is made here, on the window's thread.
    std::function<QByteArray(const QByteArray&)> descifrar;
    if (!password_.isEmpty()) {
      clsCryptoAPI& cifra = cifrado();
      const QByteArray frase = cifra.StringToByteArray(password_);
      arPassword = frase;
      descifrar = [&cifra, frase](const QByteArray& datos) {
        cifra.setInputData(datos + '\0');  // the cipher's spare last element
        cifra.setPassword(frase);
        cifra.Decrypt();
        const QByteArray salida = cifra.OutputData();
        // An empty output (the cipher failed and said so) keeps the copy as it came.
        return salida.isEmpty() ? datos : salida.chopped(1);
      };
    }
    fueraDelHilo(this, QStringLiteral("Recibiendo el correo..."), [&] {
      int numero = 0;
      t.recibir(cuenta, [&](const QByteArray& crudo) {
        ++numero;
        const auto correo = leerCorreo(crudo);
        if (!correo) {
          avisos << QStringLiteral("No se ha podido leer el mensaje %1: se ha dejado en el buzón.").arg(numero);
          return false;
        }
        if (!*coincideAsunto(correo->asunto, patron)) return false;
        Guardado g{correo->remitente, correo->cuerpo, {}};
        bool todos = true;
        for (const AnexoCorreo& anexo : correo->anexos) {
          const auto nombre = nombreSimpleAnexo(anexo.nombre);
          if (!nombre) {
            avisos << QStringLiteral("No se ha guardado el fichero anexo \"%1\" del mensaje %2: su nombre no es válido.")
                          .arg(anexo.nombre)
                          .arg(numero);
            todos = false;
            continue;
          }
          const QString destino = QDir(carpeta).filePath(*nombre);
          try {
            escribirFichero(destino, descifrar ? descifrar(anexo.datos) : anexo.datos);
            g.rutas << destino;
          } catch (const ErrorCorreo& e) {
            avisos << e.texto;
            todos = false;
          }
        }
        guardados.push_back(std::move(g));
        // A message is deleted only once all its attachments are saved.
        return borrar && todos;
      });
    });
  } catch (const ErrorCorreo& e) {
    for (const QString& a : avisos) anotar(a);
    Mensajes::critico(QStringLiteral("Error al Recibir el Mail.") + kSalto + e.texto, QStringLiteral("Error"), this);
    bolErrorEnviar = true;
    return false;
  }
  for (const QString& a : avisos) anotar(a);
  for (const Guardado& g : guardados) {
    setEmail(g.remitente);
    setEMBody(g.cuerpo);
    for (const QString& ruta : g.rutas) {
      strRutaAnexo = ruta;
      setPathFile(ruta);
    }
  }
  return true;
}

}  // namespace vindaro::exportacion::ui
