/*
 * Sends and receives mail through libcurl and reads received messages with GMime. A Sesion wraps
 * one libcurl handle set up from AjustesTransporte and an account. TransporteCurl uses it to build
 * the SMTP envelope, headers and MIME parts in enviar, or to list, fetch and delete POP3 messages
 * in recibir. Every transfer goes through Sesion::ejecutar, which turns a failure into an
 * ErrorCorreo whose text comes from causaFallo, with the password masked. leerAjustesTransporte
 * fills the settings from a QSettings, leerCorreo turns raw message bytes into a CorreoRecibido,
 * and coincideAsunto matches a subject against a pattern of ?, *, # and [ ] lists.
 */
#include "export/TransporteCorreo.h"

#include "app/reglas/ClaveAjustes.h"
#include "app/reglas/ParametrosSistema.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <curl/curl.h>
// GLib names a member "signals", which Qt makes a keyword.
#undef signals
#include <gmime/gmime.h>
#include <cstring>
#include <mutex>
#include <sys/socket.h>

namespace vindaro::exportacion {

namespace {

int puertoDe(const QVariant& v, int defecto) {
  // Any text that is not an integer from 1 to 65535 after trimming yields `defecto`; "0", "70000"
  // or "abc" with a default of 25 all give 25.
  bool ok = false;
  const int p = v.toString().trimmed().toInt(&ok);
  return ok && p > 0 && p < 65536 ? p : defecto;
}

void iniciarCurl() {
  // curl_global_init must run before any handle is made and is not thread-safe itself; call_once
  // makes concurrent first callers wait for the single initialisation.
  static std::once_flag hecho;
  std::call_once(hecho, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A password, and its base64 forms, never leave in a failure text.
QString sinClave(QString texto, const QString& clave) {
  // Without a password there is nothing to mask, so the text is returned unchanged.
  if (clave.isEmpty()) return texto;
  const QByteArray c = clave.toUtf8();
  // Both the password as typed and the base64 of its UTF-8 bytes are replaced by "***" wherever
  // they appear.
  for (const QString& secreto : {clave, QString::fromLatin1(c.toBase64())}) texto.replace(secreto, QStringLiteral("***"));
  return texto;
}

// A code in a libcurl failure text ("RCPT failed: 550"), or 0.
int codigoServidor(const QString& detalle) {
  const qsizetype i = detalle.indexOf(QLatin1String("failed: "));
  // The first space-delimited word after "failed: " is read as the code, so "RCPT failed: 550 no
  // such user" gives 550; a word that is not a number gives 0, and so does a text without "failed:
  // ".
  return i < 0 ? 0 : detalle.mid(i + 8).section(u' ', 0, 0).toInt();
}

// Where the settings of a session's server are changed: the SMTP server's
// in the system parameters window, the POP3 server's in the settings file.
constexpr const char* kSeccionCorreo = "en la sección [Correo] del fichero de configuración";

// What a failed session is about, for its cause in the user's words.
struct ContextoFallo {
  QString host;
  int puerto = 0;
  bool pop3 = false;
  // Set by Sesion when the account has a password; it forces STARTTLS there, and causaFallo offers
  // SinCifrado only when it is false.
  bool conClave = false;
  // Empty when the system's certificate authorities are used; Sesion sets CURLOPT_CAINFO only when
  // this is not empty.
  QString certificadoCA;
  QString remitente, destinatario;
  bool conectado = false;      // the connection to the server was made
  bool mensajeEntero = false;  // the whole message had been handed over
};

// The cause of a failed session in the user's words, and what to change
// where a change can help ("later" only where waiting can). `detalle`:
// libcurl's own text, read only to tell one refusal from another that share
// a code.
QString causaFallo(CURLcode r, const QString& detalle, const ContextoFallo& c) {
  const QString servidor = QStringLiteral("El servidor de correo %1").arg(c.host);
  const int codigo = codigoServidor(detalle);
  // Empty when no code was found, so the messages that append it read the same with or without a
  // code.
  const QString conCodigo = codigo ? QStringLiteral(" (código %1)").arg(codigo) : QString();
  const QString seccion = QString::fromUtf8(kSeccionCorreo);
  // POP3 settings are only in the [Correo] section of the settings file, while SMTP's are in the
  // system parameters window, so each message points to where this session's server is set.
  const QString dondeServidor = c.pop3 ? QStringLiteral("HostPOP3 y PuertoPOP3, ") + seccion
                                       : QStringLiteral("los Parámetros del Sistema");
  const QString masTarde = QStringLiteral(" Inténtelo más tarde.");
  switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return QStringLiteral("No se encuentra el servidor de correo %1. Revise su nombre en %2 y la conexión a Internet.")
          .arg(c.host, dondeServidor);
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("No se ha podido conectar con el servidor de correo %1 por el puerto %2. Revise el "
                            "servidor y el puerto en %3, o inténtelo más tarde.")
          .arg(c.host)
          .arg(c.puerto)
          .arg(dondeServidor);
    case CURLE_OPERATION_TIMEDOUT:
      // Whether the message arrived only the server knows.
      if (c.mensajeEntero)
        return servidor + QStringLiteral(" no ha respondido tras recibir el mensaje: puede que le haya llegado o no. "
                                         "Pregunte al destinatario antes de enviarlo de nuevo.");
      // `conectado` tells whether the timeout came while connecting or after the server was
      // reached.
      return (c.conectado ? QStringLiteral("El servidor de correo no responde.")
                          : QStringLiteral("El servidor de correo %1 no responde a la conexión.").arg(c.host)) +
             masTarde;
    // This code comes from CURLUSESSL_ALL when the server offers no STARTTLS. The suggested ports
    // 995 and 465 are the ones Sesion treats as encrypted from the start. The SinCifrado hint is
    // left out when there is a password, because Sesion then requires TLS whatever SinCifrado
    // says.
    case CURLE_USE_SSL_FAILED:
      return servidor +
             QStringLiteral(" no ofrece una conexión cifrada (STARTTLS): no se ha enviado nada. Escriba en %1 un "
                            "servidor de correo que la ofrezca, o el puerto %2 si el servidor cifra desde el principio.")
                 .arg(dondeServidor)
                 .arg(c.pop3 ? 995 : 465) +
             (c.conClave ? QString()
                         : QStringLiteral(" Para enviar sin cifrar, ponga SinCifrado=1 ") + seccion + u'.');
    case CURLE_SSL_CACERT_BADFILE:
      return QStringLiteral("No se puede leer el fichero del certificado de la autoridad %1 (CertificadoCA, %2).")
          .arg(c.certificadoCA, seccion);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
      // One code for every reason a certificate is not trusted.
      if (detalle.contains(QLatin1String("subject name"), Qt::CaseInsensitive) ||
          detalle.contains(QLatin1String("host name"), Qt::CaseInsensitive))
        return QStringLiteral("El certificado del servidor de correo %1 está hecho para otro nombre. Escriba en %2 el "
                              "nombre del servidor que figura en su certificado.")
            .arg(c.host, dondeServidor);
      if (detalle.contains(QLatin1String("unable to get"), Qt::CaseInsensitive) ||
          detalle.contains(QLatin1String("self signed"), Qt::CaseInsensitive) ||
          detalle.contains(QLatin1String("self-signed"), Qt::CaseInsensitive)) {
        // With no CertificadoCA set, the user is told how to name one; with one set, the message
        // names the file that did not vouch for the server.
        if (c.certificadoCA.isEmpty())
          return QStringLiteral("El certificado del servidor de correo %1 no está firmado por ninguna autoridad de "
                                "certificación del sistema. Si lo firma una autoridad propia, escriba el fichero de su "
                                "certificado en CertificadoCA, %2.")
              .arg(c.host, seccion);
        return QStringLiteral("El certificado del servidor de correo %1 no está firmado por la autoridad de "
                              "certificación del fichero %2 (CertificadoCA, %3).")
            .arg(c.host, c.certificadoCA, seccion);
      }
      [[fallthrough]];
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return QStringLiteral("El certificado del servidor de correo %1 no es válido o no es de confianza.").arg(c.host);
    // These handshake failures often come from a port that does not match the encryption mode, so
    // the message explains which port encrypts from the start.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
      return QStringLiteral("No se ha podido establecer la conexión cifrada con el servidor de correo %1. Revise el "
                            "puerto en %2: el %3 cifra desde el principio, los demás piden STARTTLS.")
          .arg(c.host, dondeServidor)
          .arg(c.pop3 ? 995 : 465);
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
      return servidor + QStringLiteral(" no acepta la cuenta o la contraseña. Revise la cuenta del remitente y la "
                                       "contraseña en los Parámetros del Sistema.");
    case CURLE_SEND_ERROR:
      // libcurl's detail begins with the SMTP command the server refused, and that decides which
      // address or step the message names; any other send error falls through to a cut connection.
      if (detalle.startsWith(QLatin1String("RCPT")))
        return servidor + QStringLiteral(" no acepta el destinatario %1%2. Revise la dirección de destino en los "
                                         "Parámetros del Sistema.")
                              .arg(c.destinatario, conCodigo);
      if (detalle.startsWith(QLatin1String("MAIL")))
        return servidor + QStringLiteral(" no acepta el remitente %1%2. Revise la cuenta del remitente en los "
                                         "Parámetros del Sistema.")
                              .arg(c.remitente, conCodigo);
      if (detalle.startsWith(QLatin1String("DATA")))
        return servidor + QStringLiteral(" no acepta el mensaje%1.").arg(conCodigo);
      [[fallthrough]];
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return servidor + QStringLiteral(" ha cortado la conexión.") + masTarde;
    case CURLE_WEIRD_SERVER_REPLY:
      return servidor + QStringLiteral(" ha dado una respuesta que no se esperaba%1.").arg(conCodigo);
    case CURLE_REMOTE_ACCESS_DENIED:
      return servidor + QStringLiteral(" no permite la operación%1.").arg(conCodigo);
    case CURLE_OUT_OF_MEMORY:
      return QStringLiteral("No hay memoria suficiente para el correo.");
    // Codes not handled above still name the host and give libcurl's numeric code.
    default:
      return QStringLiteral("Fallo de comunicación con el servidor de correo %1 (error %2 de libcurl).")
          .arg(c.host)
          .arg(int(r));
  }
}

// Whether the whole message has been handed to the server (libcurl's
// progress of the transfer).
struct AvanceEnvio {
  bool mensajeEntero = false;
  static int alAvanzar(void* p, curl_off_t, curl_off_t, curl_off_t total, curl_off_t subido) {
    // `total` is the upload size and `subido` the bytes sent so far. Once the size is known and
    // reached, the message counts as handed over; returning 0 lets the transfer go on, since a
    // non-zero value would abort it.
    if (total > 0 && subido >= total) static_cast<AvanceEnvio*>(p)->mensajeEntero = true;
    return 0;
  }
};

// One libcurl handle with the settings every transfer shares: TLS rules,
// certificates, limits and the account through libcurl's options.
class Sesion {
 public:
  Sesion(const AjustesTransporte& a, const Credenciales& cuenta, bool pop3) : cuenta_(cuenta) {
    iniciarCurl();
    h_ = curl_easy_init();
    if (!h_) throw ErrorCorreo{QStringLiteral("No se ha podido iniciar la conexión.")};
    contexto_.host = pop3 ? a.hostPop3 : a.hostSmtp;
    contexto_.puerto = pop3 ? a.puertoPop3 : a.puertoSmtp;
    contexto_.pop3 = pop3;
    contexto_.certificadoCA = a.certificadoCA;
    const bool implicito = contexto_.puerto == (pop3 ? 995 : 465);
    const QString esquema = pop3 ? (implicito ? "pop3s" : "pop3") : (implicito ? "smtps" : "smtp");
    // Callers append the path to base_: nothing for SMTP, "/" and "/<n>" for POP3.
    base_ = QStringLiteral("%1://%2:%3").arg(esquema, contexto_.host).arg(contexto_.puerto).toUtf8();
    // libcurl writes each failure's detail into error_, which ejecutar reads after a failed
    // perform.
    curl_easy_setopt(h_, CURLOPT_ERRORBUFFER, error_);
    // Timeouts then work without signals, which libcurl needs when handles are used in threads.
    curl_easy_setopt(h_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h_, CURLOPT_CONNECTTIMEOUT, long(a.segundosConexion));
    curl_easy_setopt(h_, CURLOPT_TIMEOUT, long(a.segundosTransferencia));
    // No step waits longer: an answer, or a transfer that has stalled.
    curl_easy_setopt(h_, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(a.segundosRespuesta));
    // A transfer moving less than 1 byte per second for segundosRespuesta seconds is aborted as
    // stalled.
    curl_easy_setopt(h_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h_, CURLOPT_LOW_SPEED_TIME, long(a.segundosRespuesta));
    curl_easy_setopt(h_, CURLOPT_XFERINFOFUNCTION, &AvanceEnvio::alAvanzar);
    curl_easy_setopt(h_, CURLOPT_XFERINFODATA, &avance_);
    // The progress callback set above is only called once CURLOPT_NOPROGRESS is 0.
    curl_easy_setopt(h_, CURLOPT_NOPROGRESS, 0L);
    // Only the two schemes of this session's protocol are allowed on the handle.
    curl_easy_setopt(h_, CURLOPT_PROTOCOLS_STR, pop3 ? "pop3,pop3s" : "smtp,smtps");
    if (!a.certificadoCA.isEmpty()) {
      ca_ = a.certificadoCA.toLocal8Bit();
      curl_easy_setopt(h_, CURLOPT_CAINFO, ca_.constData());
    }
    contexto_.conClave = !cuenta.contrasena.isEmpty();
    // With implicit TLS the connection is encrypted from the start. Otherwise STARTTLS is required
    // whenever there is a password or SinCifrado is off; only with no password and SinCifrado on
    // is it tried and plain text accepted.
    if (!implicito)
      curl_easy_setopt(h_, CURLOPT_USE_SSL,
                       long(contexto_.conClave || !a.sinCifrado ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // A login is sent only when the account has a password; a user name alone logs in with
    // nothing.
    if (contexto_.conClave) {
      usuario_ = cuenta.usuario.toUtf8();
      clave_ = cuenta.contrasena.toUtf8();
      curl_easy_setopt(h_, CURLOPT_USERNAME, usuario_.constData());
      curl_easy_setopt(h_, CURLOPT_PASSWORD, clave_.constData());
    }
  }
  ~Sesion() {
    if (h_) curl_easy_cleanup(h_);
    // The password bytes held for libcurl are overwritten when the session ends.
    clave_.fill('\0');
  }
  CURL* h() const { return h_; }
  const QByteArray& base() const { return base_; }
  // The addresses a refusal names.
  void nombrar(const QString& remitente, const QString& destinatario) {
    contexto_.remitente = remitente;
    contexto_.destinatario = destinatario;
  }
  void ejecutar() {
    // The error text and progress are reset so a failure's detail and mensajeEntero describe this
    // transfer alone; recibir runs several transfers on one session.
    error_[0] = '\0';
    avance_ = AvanceEnvio{};
    const CURLcode r = curl_easy_perform(h_);
    if (r == CURLE_OK) return;
    if (r == CURLE_OPERATION_TIMEDOUT) {
      // The server that did not answer in time is not waited for once more:
      // libcurl would say goodbye to it when the handle goes, and wait for
      // its answer again. The connection is cut instead.
      curl_socket_t conectado = CURL_SOCKET_BAD;
      if (curl_easy_getinfo(h_, CURLINFO_ACTIVESOCKET, &conectado) == CURLE_OK && conectado != CURL_SOCKET_BAD)
        ::shutdown(conectado, SHUT_RDWR);
    }
    curl_off_t conexion = 0;
    // The connect time stays 0 when no connection was completed, so any positive value means the
    // server was reached.
    curl_easy_getinfo(h_, CURLINFO_CONNECT_TIME_T, &conexion);
    // The failure context is copied so the stored contexto_ keeps only the session's settings.
    ContextoFallo c = contexto_;
    c.conectado = conexion > 0;
    c.mensajeEntero = avance_.mensajeEntero;
    const QString detalle = QString::fromUtf8(error_).trimmed();
    // The user's text is thrown as ErrorCorreo with the password and its base64 form masked.
    throw ErrorCorreo{sinClave(causaFallo(r, detalle, c), cuenta_.contrasena)};
  }

 private:
  CURL* h_ = nullptr;
  Credenciales cuenta_;
  ContextoFallo contexto_;
  AvanceEnvio avance_;
  QByteArray base_, ca_, usuario_, clave_;
  char error_[CURL_ERROR_SIZE] = {};
};

// An address as typed: "dirección" or "Nombre <dirección>".
struct Direccion {
  QString nombre, direccion;
};

// Control characters shown as escapes, so that a message can name them.
QString visible(const QString& texto) {
  QString r;
  for (const QChar c : texto) {
    if (c == u'\r') r += QLatin1String("\\r");
    else if (c == u'\n') r += QLatin1String("\\n");
    else if (c == u'\t') r += QLatin1String("\\t");
    else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
             c.category() == QChar::Separator_Paragraph)
      r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else r += c;
  }
  return r;
}

// The address part of `texto`: the address alone, or "Nombre <dirección>",
// blanks around; refused, before any session, when it holds a control
// character, which could end the command it is put in, or anything after
// the address, which would reach the command as parameters of its own
// ("a@b> NOTIFY=...").
Direccion leerDireccion(const QString& texto) {
  // The check runs on the text as given, before trimming, so a control character at either end is
  // refused too.
  for (const QChar c : texto)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      throw ErrorCorreo{QStringLiteral("La dirección de correo \"%1\" tiene un carácter de control y no se puede "
                                       "usar: no se ha enviado nada.")
                            .arg(visible(texto))};
  const QString t = texto.trimmed();
  Direccion d;
  // The last '<' is used and only when the text ends in '>'; otherwise the whole trimmed text is
  // the address.
  const qsizetype abre = t.lastIndexOf(u'<');
  if (t.endsWith(u'>') && abre >= 0) {
    d.nombre = t.left(abre).trimmed();
    if (d.nombre.size() >= 2 && d.nombre.startsWith(u'"') && d.nombre.endsWith(u'"'))
      d.nombre = d.nombre.mid(1, d.nombre.size() - 2)
                     .replace(QLatin1String("\\\""), QLatin1String("\""))
                     .replace(QLatin1String("\\\\"), QLatin1String("\\"));
    d.direccion = t.mid(abre + 1, t.size() - abre - 2).trimmed();
  } else {
    // An address may be left empty here; enviar refuses an empty recipient, and an empty sender
    // gives the envelope "<>" and no From header.
    d.direccion = t;
  }
  // One word: no blank, no bracket, no list separator.
  for (const QChar c : d.direccion)
    if (c.isSpace() || c == u'<' || c == u'>' || c == u',' || c == u';')
      throw ErrorCorreo{QStringLiteral("La dirección de correo \"%1\" no es válida: escriba solo la dirección "
                                       "(nombre@dominio) o el nombre y la dirección entre < y > (Nombre "
                                       "<nombre@dominio>), sin nada detrás. No se ha enviado nada.")
                            .arg(texto)};
  return d;
}

// An address as SMTP's envelope takes it.
QByteArray sobre(const Direccion& d) { return "<" + d.direccion.toUtf8() + ">"; }

// A header value with non-ASCII text as RFC 2047 encoded words (UTF-8,
// base64), each whole characters and short enough for its line.
QByteArray cabeceraCodificada(const QString& texto) {
  // CR or LF also force encoding, so a header value can never be split into two lines.
  const QByteArray utf8 = texto.toUtf8();
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') ascii = false;
  if (ascii) return utf8;
  QByteArrayList palabras;
  QByteArray trozo;
  // The text is walked by UTF-16 units; a high surrogate is joined to the next unit so a four-byte
  // character is never split between two words.
  for (const QChar* p = texto.constBegin(); p != texto.constEnd(); ++p) {
    QString caracter(*p);
    if (p->isHighSurrogate() && p + 1 != texto.constEnd()) caracter += *++p;
    const QByteArray b = caracter.toUtf8();
    // 45 bytes become 60 base64 characters, plus 12 for "=?UTF-8?B?" and "?=": 72, under the 75 an
    // encoded word may take. With 44 bytes gathered, a two-byte character makes 46 and starts a
    // new word.
    if (trozo.size() + b.size() > 45) {
      palabras << "=?UTF-8?B?" + trozo.toBase64() + "?=";
      trozo.clear();
    }
    trozo += b;
  }
  if (!trozo.isEmpty()) palabras << "=?UTF-8?B?" + trozo.toBase64() + "?=";
  // The words are joined by single spaces, which decoders drop between adjacent encoded words.
  return palabras.join(' ');
}

// An address as a header takes it: the name, when there is one, before
// it, encoded when not ASCII and quoted when it holds a special character.
QByteArray cabeceraDireccion(const Direccion& d) {
  // Without a name the header holds just "<dirección>", as in the envelope.
  if (d.nombre.isEmpty()) return sobre(d);
  QByteArray nombre = cabeceraCodificada(d.nombre);
  // An encoded name is left unquoted, since inside quotes it would not be decoded.
  if (!nombre.startsWith("=?")) {
    bool especial = false;
    for (const char c : nombre)
      if (c && std::strchr("()<>[]:;@\\,.\"", c)) especial = true;
    // Backslashes are escaped before quotes so the backslashes added for quotes are not doubled.
    if (especial) nombre = '"' + nombre.replace("\\", "\\\\").replace("\"", "\\\"") + '"';
  }
  return nombre + " " + sobre(d);
}

class TransporteCurl final : public Transporte {
 public:
  explicit TransporteCurl(AjustesTransporte a) : a_(std::move(a)) {}

  void enviar(const Credenciales& cuenta, const CorreoSaliente& c) override {
    if (a_.hostSmtp.trimmed().isEmpty())
      throw ErrorCorreo{QStringLiteral("No se ha configurado el servidor de correo (SMTP).")};
    // Both addresses are parsed before any session opens, so a bad one stops the send before any
    // connection.
    const Direccion remitente = leerDireccion(c.remitente), destinatario = leerDireccion(c.destinatario);
    if (destinatario.direccion.isEmpty()) throw ErrorCorreo{QStringLiteral("No se ha indicado el destinatario.")};
    Sesion s(a_, cuenta, false);
    s.nombrar(remitente.direccion, destinatario.direccion);
    CURL* h = s.h();
    curl_easy_setopt(h, CURLOPT_URL, s.base().constData());
    // The envelope uses bare "<dirección>"; an empty sender gives "<>".
    const QByteArray de = sobre(remitente), para = sobre(destinatario);
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    curl_slist* destinatarios = curl_slist_append(nullptr, para.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinatarios);

    // The date with its zone as +hhmm.
    const QDateTime ahora = QDateTime::currentDateTime();
    // The offset in minutes becomes hhmm: +90 gives 1*100+30 = 130, padded to "0130", so "+0130";
    // -300 gives "-0500".
    const int desfase = ahora.offsetFromUtc() / 60;
    // The C locale keeps day and month names in English, as mail dates need them.
    const QByteArray fecha = QLocale::c().toString(ahora, "ddd, dd MMM yyyy HH:mm:ss ").toLatin1() +
                             QByteArray(desfase < 0 ? "-" : "+") +
                             QByteArray::number(qAbs(desfase) / 60 * 100 + qAbs(desfase) % 60).rightJustified(4, '0');
    // With a MIME post, libcurl uses the CURLOPT_HTTPHEADER list as the message's own headers for
    // SMTP.
    QByteArrayList cabeceras{"Date: " + fecha};
    const bool conRemitente = !remitente.direccion.isEmpty();
    if (conRemitente) cabeceras << "From: " + cabeceraDireccion(remitente);
    cabeceras << "To: " + cabeceraDireccion(destinatario) << "Subject: " + cabeceraCodificada(c.asunto);
    // The receipt goes to the sender; without one there is nobody to ask it for.
    if (c.acuseRecibo && conRemitente) cabeceras << "Disposition-Notification-To: " + de;
    curl_slist* lista = nullptr;
    for (const QByteArray& x : cabeceras) lista = curl_slist_append(lista, x.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, lista);

    // The body is the first part, UTF-8 in quoted-printable; each attachment follows as its own
    // base64 application/octet-stream part.
    curl_mime* mime = curl_mime_init(h);
    curl_mimepart* texto = curl_mime_addpart(mime);
    const QByteArray cuerpo = c.cuerpo.toUtf8();
    curl_mime_data(texto, cuerpo.constData(), size_t(cuerpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    // The UTF-8 file names are kept in this vector for the whole call; reserve avoids reallocating
    // it while names are added.
    std::vector<QByteArray> nombres;
    nombres.reserve(c.anexos.size());
    for (const AnexoCorreo& anexo : c.anexos) {
      curl_mimepart* parte = curl_mime_addpart(mime);
      curl_mime_data(parte, anexo.datos.constData(), size_t(anexo.datos.size()));
      nombres.push_back(anexo.nombre.toUtf8());
      curl_mime_filename(parte, nombres.back().constData());
      curl_mime_type(parte, "application/octet-stream");
      curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    // The MIME tree and both header lists are freed whether the transfer succeeds or throws; the
    // rethrow passes the ErrorCorreo on unchanged.
    try {
      s.ejecutar();
    } catch (...) {
      curl_mime_free(mime);
      curl_slist_free_all(lista);
      curl_slist_free_all(destinatarios);
      throw;
    }
    curl_mime_free(mime);
    curl_slist_free_all(lista);
    curl_slist_free_all(destinatarios);
  }

  void recibir(const Credenciales& cuenta, const std::function<bool(const QByteArray&)>& tratar) override {
    // The settings are checked before a session is made, so a missing host fails without any
    // network use.
    if (a_.hostPop3.trimmed().isEmpty())
      throw ErrorCorreo{QStringLiteral("No se ha configurado el servidor de correo (POP3).")};
    Sesion s(a_, cuenta, true);
    CURL* h = s.h();
    QByteArray recibido;
    // The unary + turns the capture-less lambda into the plain function pointer libcurl's C option
    // needs; returning t * n tells libcurl every byte was taken.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, +[](char* p, size_t t, size_t n, void* destino) {
      static_cast<QByteArray*>(destino)->append(p, qsizetype(t * n));
      return t * n;
    });
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &recibido);
    // A URL ending in "/" lists the mailbox; each listing line starts with a message number.
    QByteArray url = s.base() + "/";
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    s.ejecutar();
    std::vector<QByteArray> numeros;
    for (const QByteArray& linea : recibido.split('\n')) {
      const QByteArray n = linea.trimmed().split(' ').value(0);
      bool ok = false;
      // Only lines whose first word is a positive integer are kept, so blank lines and anything
      // else yield no number.
      if (n.toInt(&ok) > 0 && ok) numeros.push_back(n);
    }
    for (const QByteArray& n : numeros) {
      recibido.clear();
      url = s.base() + "/" + n;
      curl_easy_setopt(h, CURLOPT_URL, url.constData());
      s.ejecutar();
      // When tratar returns false the message stays on the server; otherwise it is deleted before
      // the next is fetched.
      if (!tratar(recibido)) continue;
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "DELE");
      // DELE returns no body, so NOBODY is set; both options are restored afterwards so the next
      // URL fetches a message again.
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
      s.ejecutar();
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
      curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    }
  }

 private:
  AjustesTransporte a_;
};

void iniciarGMime() {
  static std::once_flag hecho;
  // g_mime_init must run before any GMime call; call_once keeps it to a single run.
  std::call_once(hecho, [] { g_mime_init(); });
}

QByteArray contenido(GMimePart* parte) {
  GMimeDataWrapper* envoltorio = g_mime_part_get_content(parte);
  if (!envoltorio) return {};
  GMimeStream* salida = g_mime_stream_mem_new();
  // The data wrapper writes the part's content with its transfer encoding undone, so base64
  // attachments come out as their raw bytes.
  g_mime_data_wrapper_write_to_stream(envoltorio, salida);
  GByteArray* b = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(salida));
  // The bytes are copied before the memory stream, which owns them, is released.
  QByteArray r(reinterpret_cast<const char*>(b->data), qsizetype(b->len));
  g_object_unref(salida);
  return r;
}

}  // namespace

AjustesTransporte leerAjustesTransporte(const QSettings& correo) {
  AjustesTransporte a;
  a.hostSmtp = correo.value(ClaveCorreo::kHostSMTP).toString().trimmed();
  // Ports fall back to 25 for SMTP and 110 for POP3 when the setting is missing or not a valid
  // port.
  a.puertoSmtp = puertoDe(correo.value(ClaveCorreo::kPuerto), 25);
  a.contrasena = abrirClaveAjustes(correo.value(ClaveCorreo::kContrasena).toString(), correo.fileName());
  a.hostPop3 = correo.value(ClaveCorreo::kHostPOP3).toString().trimmed();
  a.puertoPop3 = puertoDe(correo.value(ClaveCorreo::kPuertoPOP3), 110);
  a.certificadoCA = correo.value(ClaveCorreo::kCertificadoCA).toString().trimmed();
  const QString sinCifrado = correo.value(ClaveCorreo::kSinCifrado).toString().trimmed();
  // SinCifrado is on only for "1" or "SI" in any letter case; any other value keeps encryption
  // required.
  a.sinCifrado = sinCifrado == QLatin1String("1") || sinCifrado.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
  return a;
}

std::unique_ptr<Transporte> transporteCurl(const AjustesTransporte& ajustes) {
  return std::make_unique<TransporteCurl>(ajustes);
}

std::optional<CorreoRecibido> leerCorreo(const QByteArray& crudo) {
  iniciarGMime();
  GMimeStream* entrada = g_mime_stream_mem_new_with_buffer(crudo.constData(), size_t(crudo.size()));
  GMimeParser* lector = g_mime_parser_new_with_stream(entrada);
  GMimeMessage* m = g_mime_parser_construct_message(lector, nullptr);
  // The parser and input stream are released as soon as the message is built, and a text that
  // yields no message gives nothing.
  g_object_unref(lector);
  g_object_unref(entrada);
  if (!m) return std::nullopt;
  // Without headers or a body it is not a message the control can read.
  GMimeHeaderList* cabeceras = g_mime_object_get_header_list(GMIME_OBJECT(m));
  if (!g_mime_message_get_mime_part(m) || !cabeceras || g_mime_header_list_get_count(cabeceras) == 0) {
    g_object_unref(m);
    return std::nullopt;
  }
  CorreoRecibido r;
  r.asunto = QString::fromUtf8(g_mime_message_get_subject(m));
  InternetAddressList* de = g_mime_message_get_from(m);
  // Only the first From address is read: a mailbox gives its bare address, anything else, such as
  // a group, its text form.
  if (de && internet_address_list_length(de) > 0) {
    InternetAddress* primera = internet_address_list_get_address(de, 0);
    if (INTERNET_ADDRESS_IS_MAILBOX(primera)) {
      r.remitente = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(primera)));
    } else {
      char* texto = internet_address_to_string(primera, nullptr, FALSE);
      r.remitente = QString::fromUtf8(texto);
      g_free(texto);
    }
  }
  struct Recorrido {
    CorreoRecibido* r;
    bool conTexto = false;
  } recorrido{&r};
  // Each part is visited in order. One with a file name or an attachment disposition becomes an
  // attachment, named "" when it has no name; the first other text part becomes the body, and
  // later ones are ignored.
  g_mime_message_foreach(
      m,
      [](GMimeObject*, GMimeObject* parte, gpointer datos) {
        auto* rec = static_cast<Recorrido*>(datos);
        if (!GMIME_IS_PART(parte)) return;
        GMimePart* p = GMIME_PART(parte);
        const char* nombre = g_mime_part_get_filename(p);
        if (nombre || g_mime_part_is_attachment(p)) {
          rec->r->anexos.push_back({QString::fromUtf8(nombre ? nombre : ""), contenido(p)});
        } else if (!rec->conTexto && GMIME_IS_TEXT_PART(parte)) {
          char* texto = g_mime_text_part_get_text(GMIME_TEXT_PART(parte));
          rec->r->cuerpo = QString::fromUtf8(texto);
          g_free(texto);
          rec->conTexto = true;
        }
      },
      &recorrido);
  g_object_unref(m);
  return r;
}

namespace {

// One piece of a subject pattern.
struct Pieza {
  // Literal matches its own character, Uno any one, Cualquiera any run including none, Digito one
  // of 0-9, and Lista one character in or, when negated, outside its ranges.
  enum Tipo { Literal, Uno, Cualquiera, Digito, Lista } tipo = Literal;
  QChar c;
  bool negada = false;
  std::vector<std::pair<QChar, QChar>> rangos;
  bool acepta(QChar x) const {
    switch (tipo) {
      case Literal: return x == c;
      case Uno: return true;
      case Digito: return x >= u'0' && x <= u'9';
      case Lista: {
        bool dentro = false;
        for (const auto& [de, a] : rangos)
          if (x >= de && x <= a) dentro = true;
        // Comparing with `negada` flips the result for a [!...] list, so an empty negated list
        // accepts every character.
        return dentro != negada;
      }
      case Cualquiera: return true;
    }
    return false;
  }
};

// Splits a pattern into pieces; nothing when a '[' has no closing ']'.
std::optional<std::vector<Pieza>> piezas(const QString& patron) {
  std::vector<Pieza> r;
  for (qsizetype i = 0; i < patron.size(); ++i) {
    const QChar c = patron[i];
    Pieza p;
    p.c = c;
    if (c == u'?') p.tipo = Pieza::Uno;
    else if (c == u'*') p.tipo = Pieza::Cualquiera;
    else if (c == u'#') p.tipo = Pieza::Digito;
    else if (c == u'[') {
      const qsizetype cierre = patron.indexOf(u']', i + 1);
      if (cierre < 0) return std::nullopt;
      p.tipo = Pieza::Lista;
      QString lista = patron.mid(i + 1, cierre - i - 1);
      if (lista.startsWith(u'!')) {
        p.negada = true;
        lista.remove(0, 1);
      }
      for (qsizetype j = 0; j < lista.size(); ++j) {
        // "a-z" is a range, while a '-' at either end is literal: "[a-]" holds 'a' and '-'.
        if (j + 2 < lista.size() && lista[j + 1] == u'-') {
          p.rangos.push_back({lista[j], lista[j + 2]});
          j += 2;
        } else {
          p.rangos.push_back({lista[j], lista[j]});
        }
      }
      i = cierre;
    }
    r.push_back(std::move(p));
  }
  return r;
}

}  // namespace

// Matches the whole subject, case-sensitive; nothing when the pattern cannot be parsed, and an
// empty pattern matches only an empty subject.
std::optional<bool> coincideAsunto(const QString& asunto, const QString& patron) {
  const auto p = piezas(patron);
  if (!p) return std::nullopt;
  // puede[j]: the first i pieces match the first j characters.
  std::vector<char> puede(size_t(asunto.size()) + 1, 0);
  puede[0] = 1;
  for (const Pieza& pieza : *p) {
    std::vector<char> sig(puede.size(), 0);
    for (size_t j = 0; j < puede.size(); ++j) {
      // A Cualquiera piece matches j characters if the earlier pieces matched j (it takes none) or
      // it already matched j-1 (it takes one more); every other piece takes exactly one character.
      if (pieza.tipo == Pieza::Cualquiera) sig[j] = puede[j] || (j > 0 && sig[j - 1]);
      else sig[j] = j > 0 && puede[j - 1] && pieza.acepta(asunto[qsizetype(j - 1)]);
    }
    puede.swap(sig);
  }
  return puede.back() != 0;
}

std::optional<QString> nombreSimpleAnexo(const QString& nombre) {
  // Everything up to the last '/' or '\' is dropped: "../x/a.txt" gives "a.txt", while "dir/" and
  // ".." give nothing.
  const qsizetype corte = std::max(nombre.lastIndexOf(u'/'), nombre.lastIndexOf(u'\\'));
  const QString simple = nombre.mid(corte + 1);
  if (simple.isEmpty() || simple == QLatin1String(".") || simple == QLatin1String("..")) return std::nullopt;
  return simple;
}

}  // namespace vindaro::exportacion
