#pragma once
// The mail transport of the mail control: the server settings, the message
// sent (sender, recipient, subject, text, attachments, receipt request),
// the messages read back from a mailbox, the subject pattern and the plain
// name a received attachment is saved under. The transport is an
// interface; the program's one speaks SMTP and POP3 through libcurl.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vindaro::exportacion {

// Where and how the transport reaches the servers. Port 465 (SMTP) and 995
// (POP3) speak TLS from the start; elsewhere every session asks for
// STARTTLS and ends, having sent nothing, on a server that does not offer
// it. Only `sinCifrado` lets a session without a password go on in clear;
// a password never travels outside TLS.
struct AjustesTransporte {
  QString hostSmtp;
  int puertoSmtp = 25;
  QString hostPop3;
  int puertoPop3 = 110;
  QString contrasena;     // the account's password when the control has none
  QString certificadoCA;  // a PEM file the servers' certificates are checked against; empty: the system's store
  bool sinCifrado = false;
  int segundosConexion = 15;
  // Each step of a session: the server's answer to one command, or a
  // transfer that moves no byte for this long, ends the session.
  int segundosRespuesta = 60;
  int segundosTransferencia = 300;
};

// The transport settings of the section "Correo" of the settings file
// (`correo` positioned inside it): "HostSMTP", "Puerto", "Contraseña"
// (sealed or, as stored before sealing, as it stands), "HostPOP3",
// "PuertoPOP3", "CertificadoCA" and "SinCifrado" (1 or SI: a session
// without password may go in clear).
AjustesTransporte leerAjustesTransporte(const QSettings& correo);

struct AnexoCorreo {
  QString nombre;  // the file name it travels under
  QByteArray datos;
};

struct CorreoSaliente {
  QString remitente;  // also the address the receipt goes to
  QString destinatario;
  QString asunto;
  QString cuerpo;
  bool acuseRecibo = false;
  std::vector<AnexoCorreo> anexos;
};

struct CorreoRecibido {
  QString asunto;  // decoded
  QString remitente;
  QString cuerpo;
  std::vector<AnexoCorreo> anexos;  // names as the sender gave them
};

// The account a session signs on with; no password: no sign-on.
struct Credenciales {
  QString usuario;
  QString contrasena;
};

// A failed transfer, with its cause in Spanish (never a password).
struct ErrorCorreo {
  QString texto;
};

class Transporte {
 public:
  virtual ~Transporte() = default;
  // Sends one message. The sender and the recipient are an address or
  // "Nombre <dirección>", nothing after it; any other, or one holding a
  // control character, is refused before any session. Throws ErrorCorreo,
  // whose text says what to change where a change helps.
  virtual void enviar(const Credenciales& cuenta, const CorreoSaliente& correo) = 0;
  // Reads every message of the mailbox in order, handing each one's raw
  // text to `tratar`, whose true deletes it; the deletions take effect
  // when the session ends well. Throws ErrorCorreo.
  virtual void recibir(const Credenciales& cuenta, const std::function<bool(const QByteArray&)>& tratar) = 0;
};

// The transport over libcurl with these settings.
std::unique_ptr<Transporte> transporteCurl(const AjustesTransporte& ajustes);

// A message read with GMime; nothing when it cannot be read.
std::optional<CorreoRecibido> leerCorreo(const QByteArray& crudo);

// Whether the whole `asunto` matches `patron`, with case: "?" one
// character, "*" any run (none too), "#" one digit, "[…]" one of the list
// (ranges such as "a-z"), "[!…]" one not in it, any other character
// itself. Nothing when the pattern is invalid (a "[" without "]").
std::optional<bool> coincideAsunto(const QString& asunto, const QString& patron);

// The plain name a received attachment is saved under: what follows the
// last "/" or "\". Nothing when that is empty, "." or "..".
std::optional<QString> nombreSimpleAnexo(const QString& nombre);

}  // namespace vindaro::exportacion
