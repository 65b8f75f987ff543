// The mail transport against the loopback test servers: what a sent
// message carries, the TLS and password rules, the failures it reports;
// reading messages back; the subject pattern and the plain names of
// received attachments.

#include "export/CorreoPruebas.h"
#include "export/TransporteCorreo.h"
#include "fixtures/ServidoresCorreo.h"

#include <QElapsedTimer>
#include <QString>
#include <gtest/gtest.h>

using namespace vindaro::exportacion;
using namespace vindaro::pruebas;

namespace {

// Settings for sending to one loopback test server: its port, and the test certificate as the
// trusted authority so STARTTLS can be verified. It bounds connecting at 5 seconds and
// transferring at 20. The answer bound keeps its default unless a case sets it.
AjustesTransporte ajustesSmtp(const ServidorCorreoPrueba& s) {
  AjustesTransporte a;
  a.hostSmtp = QStringLiteral("127.0.0.1");
  a.puertoSmtp = s.puerto();
  a.certificadoCA = certificadoPruebas().certificado;
  a.segundosConexion = 5;
  a.segundosTransferencia = 20;
  return a;
}

// The message every test starts from: a subject and body with non-ASCII letters, to exercise
// header and text encoding, and one attachment named 00101.ZIP.
CorreoSaliente correoDePrueba() {
  CorreoSaliente c;
  c.remitente = QStringLiteral("club@vindaro.test");
  c.destinatario = QStringLiteral("federacion@vindaro.test");
  c.asunto = QStringLiteral("Exportación de datos: 00101. Socios/Palomas");
  c.cuerpo = QStringLiteral("Envío del club ");
  // The length 14 is given because the bytes hold a NUL, which would end a plain C string. They
  // also carry a byte above 127 and a line holding only a dot between CRLFs, and all of them have
  // to come back unchanged.
  c.anexos.push_back({QStringLiteral("00101.ZIP"), QByteArray("PK\x03\x04\x00\xff\r\n.\r\nfin", 14)});
  return c;
}

}  // namespace

// Two sends to one server, the first with a receipt request and the attachment and the second with
// neither; each raw message the server stored is then checked and parsed back.
TEST(TransporteCorreo, EnviaAsuntoTextoAnexoYAcuse) {
  ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
  auto c = correoDePrueba();
  c.acuseRecibo = true;
  // falloDelEnvio gives an empty text on success and the failure text otherwise; the empty
  // credentials mean no sign-on.
  ASSERT_EQ(falloDelEnvio(ajustesSmtp(smtp), {}, c), QString());
  c.acuseRecibo = false;
  c.anexos.clear();
  ASSERT_EQ(falloDelEnvio(ajustesSmtp(smtp), {}, c), QString());

  const auto crudos = smtp.mensajes();
  // Exactly two messages; index 0 is taken as the first send, the one with the receipt request and
  // the attachment.
  ASSERT_EQ(crudos.size(), 2);
  // The subject travels encoded, no raw 8-bit byte in its header.
  EXPECT_FALSE(crudos[0].contains("Subject: Exportaci\xc3\xb3n"));
  const auto con = leerCorreo(crudos[0]);
  ASSERT_TRUE(con);
  EXPECT_EQ(con->asunto, QStringLiteral("Exportación de datos: 00101. Socios/Palomas"));
  EXPECT_EQ(con->remitente, QStringLiteral("club@vindaro.test"));
  EXPECT_EQ(con->cuerpo, QStringLiteral("Envío del club "));
  ASSERT_EQ(con->anexos.size(), 1u);
  EXPECT_EQ(con->anexos[0].nombre, QStringLiteral("00101.ZIP"));
  // The attachment comes back byte for byte, NUL and lone-dot line included.
  EXPECT_EQ(con->anexos[0].datos, QByteArray("PK\x03\x04\x00\xff\r\n.\r\nfin", 14));
  // The leading newline ties each header to the start of a line, so the same text inside another
  // header would not count.
  EXPECT_TRUE(crudos[0].contains("\nDisposition-Notification-To: <club@vindaro.test>"));
  EXPECT_TRUE(crudos[0].contains("\nTo: <federacion@vindaro.test>"));

  const auto sin = leerCorreo(crudos[1]);
  ASSERT_TRUE(sin);
  EXPECT_TRUE(sin->anexos.empty());
  // With acuseRecibo false the receipt header is left out altogether, not sent empty.
  EXPECT_FALSE(crudos[1].contains("Disposition-Notification-To"));
}

// Each way the account and the server can meet: TLS for every session
// unless the installation lets one without a password go in clear; a
// password only over TLS, checked against the test certificate. What the
// server took is read from its own record.
TEST(TransporteCorreo, TlsSalvoQueSeDigaOtraCosa) {
  // The password holds ñ, so its UTF-8 base64 form, searched for below, differs from a Latin-1
  // one.
  const Credenciales cuenta{QStringLiteral("club@vindaro.test"), QStringLiteral("S3creta-ñ")};
  // A server that offers STARTTLS and accepts this account. sinTls offers neither TLS nor
  // accounts, and sinClave keeps the user with an empty password.
  const OpcionesServidorCorreo conCuenta{ModoTls::StartTls, cuenta.usuario, cuenta.contrasena};
  const OpcionesServidorCorreo sinTls{ModoTls::Ninguno, {}, {}};
  const Credenciales sinClave{cuenta.usuario, {}};
  struct Caso {
    const char* nombre;
    OpcionesServidorCorreo servidor;
    Credenciales cuenta;
    bool conCA;
    bool sinCifrado;
    bool llega;
  };
  // Read each row as server, credentials, CA kept, SinCifrado, arrives; only rows one, two, eight
  // and nine arrive. Trace row six: a plain server, a password and SinCifrado still fail, because
  // SinCifrado lets only a session without a password go in clear.
  const Caso casos[] = {
      {"STARTTLS, cuenta y certificado", conCuenta, cuenta, true, false, true},
      {"STARTTLS sin cuenta", {}, sinClave, true, false, true},
      {"certificado que no se reconoce", conCuenta, cuenta, false, false, false},
      {"contraseña rechazada", conCuenta, {cuenta.usuario, QStringLiteral("otra")}, true, false, false},
      {"servidor sin TLS y contraseña", sinTls, cuenta, true, false, false},
      {"servidor sin TLS, contraseña y SinCifrado", sinTls, cuenta, true, true, false},
      {"servidor sin TLS y sin contraseña", sinTls, sinClave, true, false, false},
      {"servidor sin TLS, sin contraseña y SinCifrado", sinTls, sinClave, true, true, true},
      {"STARTTLS, sin contraseña y SinCifrado", {}, sinClave, true, true, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // A new server per case, so its records of messages and commands hold only that case's
    // session.
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"), caso.servidor);
    auto a = ajustesSmtp(smtp);
    // Without the test certificate as authority, the server's certificate is not recognized, which
    // is the failure row three expects.
    if (!caso.conCA) a.certificadoCA.clear();
    a.sinCifrado = caso.sinCifrado;
    const QString texto = falloDelEnvio(a, caso.cuenta, correoDePrueba());
    EXPECT_EQ(texto.isEmpty(), caso.llega) << texto.toStdString();
    // Arrival is also checked on the server's side: one stored message when the text is empty,
    // none otherwise.
    EXPECT_EQ(smtp.mensajes().size(), caso.llega ? 1 : 0);
    // A refused session left no sender, recipient or message; a server
    // without TLS saw no sign-on either.
    if (!caso.llega) {
      // Commands are matched by prefix. AUTH is forbidden only where the server had no TLS, since
      // the rejected-password row has to send AUTH over TLS to be refused.
      for (const QString& o : smtp.ordenes()) {
        EXPECT_FALSE(o.startsWith("MAIL") || o.startsWith("RCPT") || o.startsWith("DATA") ||
                     (caso.servidor.tls == ModoTls::Ninguno && o.startsWith("AUTH")))
            << o.toStdString();
      }
    }
    // The password and its base64 never show in a failure text.
    EXPECT_FALSE(texto.contains(cuenta.contrasena));
    // Sign-on carries credentials base64-encoded, so that form is searched for too, built from the
    // password's UTF-8 bytes.
    EXPECT_FALSE(texto.contains(QString::fromLatin1(cuenta.contrasena.toUtf8().toBase64())));
  }
  // Without STARTTLS the user is told why, what to change, and how to
  // send in clear.
  ServidorCorreoPrueba claro(QStringLiteral("servidor_smtp.py"), sinTls);
  // sinClave without SinCifrado, against a plain server: nothing goes out, and the whole advice
  // text is compared, naming the host, port 465 and the configuration key.
  EXPECT_EQ(falloDelEnvio(ajustesSmtp(claro), sinClave, correoDePrueba()),
            QStringLiteral("El servidor de correo 127.0.0.1 no ofrece una conexión cifrada (STARTTLS): no se ha enviado "
                           "nada. Escriba en los Parámetros del Sistema un servidor de correo que la ofrezca, o el puerto "
                           "465 si el servidor cifra desde el principio. Para enviar sin cifrar, ponga SinCifrado=1 en la "
                           "sección [Correo] del fichero de configuración."));
}

// Every failure told in Spanish, each step bounded: a server that greets
// and then says nothing ends the send at the bound of one answer, not
// before it and not long after.
TEST(TransporteCorreo, FallosDelEnvio) {
  ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
  // Colgado greets and then answers nothing, while Cortado ends the connection; both keep STARTTLS
  // and no account.
  ServidorCorreoPrueba colgado(QStringLiteral("servidor_smtp.py"), {ModoTls::StartTls, {}, {}, ServicioSmtp::Colgado});
  ServidorCorreoPrueba cortado(QStringLiteral("servidor_smtp.py"), {ModoTls::StartTls, {}, {}, ServicioSmtp::Cortado});
  auto rechazado = correoDePrueba();
  rechazado.destinatario = QStringLiteral("rechazo@vindaro.test");
  auto vacio = correoDePrueba();
  // Only spaces count as no recipient, as does a name with empty angle brackets, and both get the
  // same text.
  vacio.destinatario = QStringLiteral("  ");
  auto soloNombre = correoDePrueba();
  soloNombre.destinatario = QStringLiteral("Federación <>");
  auto cerrado = ajustesSmtp(smtp);
  // A port with nothing listening; the expected text puts that same port number in through arg.
  cerrado.puertoSmtp = puertoCerrado();
  auto sinServidor = ajustesSmtp(smtp);
  // An empty host has its own text, distinct from a refused connection.
  sinServidor.hostSmtp.clear();
  auto aColgado = ajustesSmtp(colgado);
  // An answer bound of 2 seconds keeps the hanging case short; the timer below checks that the
  // send waited for it.
  aColgado.segundosRespuesta = 2;
  auto aCortado = ajustesSmtp(cortado);
  aCortado.segundosRespuesta = 2;

  struct Caso {
    const char* nombre;
    AjustesTransporte ajustes;
    CorreoSaliente correo;
    QString texto;
    bool alLimite = false;  // ends at the bound of one answer
  };
  const Caso casos[] = {
      {"destinatario rechazado", ajustesSmtp(smtp), rechazado,
       "El servidor de correo 127.0.0.1 no acepta el destinatario rechazo@vindaro.test (código 550). Revise la "
       "dirección de destino en los Parámetros del Sistema."},
      {"sin destinatario", ajustesSmtp(smtp), vacio, "No se ha indicado el destinatario."},
      {"nombre sin dirección", ajustesSmtp(smtp), soloNombre, "No se ha indicado el destinatario."},
      {"puerto cerrado", cerrado, correoDePrueba(),
       QStringLiteral("No se ha podido conectar con el servidor de correo 127.0.0.1 por el puerto %1. Revise el "
                      "servidor y el puerto en los Parámetros del Sistema, o inténtelo más tarde.")
           .arg(cerrado.puertoSmtp)},
      {"sin servidor", sinServidor, correoDePrueba(), "No se ha configurado el servidor de correo (SMTP)."},
      {"servidor que corta", aCortado, correoDePrueba(),
       "El servidor de correo 127.0.0.1 ha cortado la conexión. Inténtelo más tarde."},
      {"servidor que no responde", aColgado, correoDePrueba(), "El servidor de correo no responde. Inténtelo más tarde.",
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QElapsedTimer reloj;
    reloj.start();
    // No credentials in any case, and the whole failure text is compared.
    EXPECT_EQ(falloDelEnvio(c.ajustes, {}, c.correo), c.texto);
    // It waited for the answer (and, below, said no goodbye to wait for).
    if (c.alLimite) { EXPECT_GE(reloj.elapsed(), 1900); }
  }
  // The rejected recipient and the missing ones left the working server with no message stored.
  EXPECT_TRUE(smtp.mensajes().isEmpty());
  // The hanging server had the greeting answered, and nothing after it:
  // no goodbye, whose answer the send would have waited for once more.
  EXPECT_EQ(colgado.ordenes().value(0), QStringLiteral("CONEXION"));
  EXPECT_TRUE(colgado.ordenes().value(1).startsWith(QStringLiteral("EHLO ")));
  // Two entries only: after the unanswered EHLO came neither STARTTLS nor QUIT.
  EXPECT_EQ(colgado.ordenes().size(), 2);
}

// The recipient and the sender as typed: the address part of "Nombre
// <dirección>" goes to the envelope, the name to the header; one holding a
// control character is refused before any connection, with the address
// shown and what it holds made visible.
TEST(TransporteCorreo, Direcciones) {
  struct Caso {
    const char* nombre;
    QString remitente, destinatario;
    QString rcpt;         // the envelope's recipient; empty: refused
    QByteArray cabecera;  // the To header the server got
    QString texto;        // the refusal
  };
  const QString club = QStringLiteral("club@vindaro.test");
  const Caso casos[] = {
      {"dirección sola", club, "federacion@vindaro.test", "RCPT TO:<federacion@vindaro.test>",
       "\nTo: <federacion@vindaro.test>\r\n", {}},
      {"nombre y dirección", club, "Federación Canaria <federacion@vindaro.test>", "RCPT TO:<federacion@vindaro.test>",
       "\nTo: =?UTF-8?B?RmVkZXJhY2nDs24gQ2FuYXJpYQ==?= <federacion@vindaro.test>\r\n", {}},
      {"nombre entre comillas", club, " \"Pérez, Ana\" <ana@vindaro.test> ", "RCPT TO:<ana@vindaro.test>",
       "\nTo: =?UTF-8?B?UMOpcmV6LCBBbmE=?= <ana@vindaro.test>\r\n", {}},
      {"nombre con coma en ASCII", club, "Club, Norte <norte@vindaro.test>", "RCPT TO:<norte@vindaro.test>",
       "\nTo: \"Club, Norte\" <norte@vindaro.test>\r\n", {}},
      {"remitente con nombre", "Club 00101 <club@vindaro.test>", "federacion@vindaro.test",
       "RCPT TO:<federacion@vindaro.test>", "\nTo: <federacion@vindaro.test>\r\n", {}},
      {"cabeceras inyectadas", club, "federacion@vindaro.test\r\nX-Inyectada: si\r\nBcc: otro@vindaro.test", {}, {},
       "La dirección de correo \"federacion@vindaro.test\\r\\nX-Inyectada: si\\r\\nBcc: otro@vindaro.test\" tiene un "
       "carácter de control y no se puede usar: no se ha enviado nada."},
      {"salto de línea solo", club, "federacion@vindaro.test\nRCPT TO:<otro@vindaro.test>", {}, {},
       "La dirección de correo \"federacion@vindaro.test\\nRCPT TO:<otro@vindaro.test>\" tiene un carácter de control y "
       "no se puede usar: no se ha enviado nada."},
      {"tabulador", club, "Fede\tracion <federacion@vindaro.test>", {}, {},
       "La dirección de correo \"Fede\\tracion <federacion@vindaro.test>\" tiene un carácter de control y no se puede "
       "usar: no se ha enviado nada."},
      {"remitente con control", "club@vindaro.test\r\nRCPT TO:<otro@vindaro.test>", "federacion@vindaro.test", {}, {},
       "La dirección de correo \"club@vindaro.test\\r\\nRCPT TO:<otro@vindaro.test>\" tiene un carácter de control y no "
       "se puede usar: no se ha enviado nada."},
      {"separador de línea", club, QStringLiteral("federacion@vindaro.test") + QChar(0x2028) + "x", {}, {},
       "La dirección de correo \"federacion@vindaro.test\\u2028x\" tiene un carácter de control y no se puede usar: no "
       "se ha enviado nada."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    auto correo = correoDePrueba();
    correo.remitente = c.remitente;
    correo.destinatario = c.destinatario;
    const QString texto = falloDelEnvio(ajustesSmtp(smtp), {}, correo);
    EXPECT_EQ(texto, c.texto);
    // An empty expected RCPT marks a case refused before sending.
    if (c.rcpt.isEmpty()) {
      // Nothing reached the server, not even a connection.
      EXPECT_EQ(smtp.ordenes(), QStringList());
      EXPECT_TRUE(smtp.mensajes().isEmpty());
      continue;
    }
    EXPECT_TRUE(smtp.ordenes().contains(c.rcpt)) << smtp.ordenes().join(" | ").toStdString();
    // The envelope sender is the bare address in every delivered case, including the one typed
    // with a name.
    EXPECT_TRUE(smtp.ordenes().contains("MAIL FROM:<club@vindaro.test>")) << smtp.ordenes().join(" | ").toStdString();
    const auto crudos = smtp.mensajes();
    ASSERT_EQ(crudos.size(), 1);
    EXPECT_TRUE(crudos[0].contains(c.cabecera)) << crudos[0].left(600).toStdString();
    const auto leido = leerCorreo(crudos[0]);
    ASSERT_TRUE(leido);
    // Parsed back, the sender is the address alone, without the name.
    EXPECT_EQ(leido->remitente, QStringLiteral("club@vindaro.test"));
  }
}

// Two messages are deposited on a POP3 test server that requires STARTTLS and this account; the
// callback returns true only for the first message it sees.
TEST(TransporteCorreo, RecibeYBorraLoPedido) {
  const Credenciales cuenta{QStringLiteral("federacion"), QStringLiteral("clave-pop")};
  ServidorCorreoPrueba pop3(QStringLiteral("servidor_pop3.py"), {ModoTls::StartTls, cuenta.usuario, cuenta.contrasena});
  const QByteArray uno = "From: a@vindaro.test\r\nSubject: Uno\r\n\r\nLinea\r\n.punto al principio\r\n";
  const QByteArray dos = "From: b@vindaro.test\r\nSubject: Dos\r\n\r\nOtro\r\n";
  pop3.depositar(uno);
  pop3.depositar(dos);
  AjustesTransporte a;
  a.hostPop3 = QStringLiteral("127.0.0.1");
  a.puertoPop3 = pop3.puerto();
  a.certificadoCA = certificadoPruebas().certificado;
  QList<QByteArray> leidos;
  // recibir hands each message to the callback, and the callback's answer decides deletion. It
  // answers true when leidos has 1 entry and false when it has 2, so only uno is deleted.
  transporteCurl(a)->recibir(cuenta, [&](const QByteArray& m) {
    leidos << m;
    return leidos.size() == 1;
  });
  ASSERT_EQ(leidos.size(), 2);
  // uno comes back byte for byte, its line starting with a dot included.
  EXPECT_EQ(leidos[0], uno);
  EXPECT_EQ(leidos[1], dos);
  const auto quedan = pop3.mensajes();
  ASSERT_EQ(quedan.size(), 1);
  // Only dos remains on the server, the message the callback answered false to.
  EXPECT_EQ(quedan[0], dos);

  // A refused password: a failure, nothing deleted.
  bool llamado = false;
  // A wrong password ends in ErrorCorreo; the callback is never reached, and the one stored
  // message stays.
  EXPECT_THROW(transporteCurl(a)->recibir({cuenta.usuario, QStringLiteral("mala")},
                                          [&](const QByteArray&) { return llamado = true; }),
               ErrorCorreo);
  EXPECT_FALSE(llamado);
  EXPECT_EQ(pop3.mensajes().size(), 1);
}

// A multipart message parsed: the encoded subject decoded, the name dropped from From, the text
// part without its closing CRLF, and the base64 attachment decoded.
TEST(TransporteCorreo, LeeMensajes) {
  const auto bueno = leerCorreo(
      "From: \"Club\" <club@vindaro.test>\r\nSubject: =?UTF-8?B?RXhwb3J0YWNpw7Nu?=\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=XX\r\n\r\n--XX\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n"
      "Hola\r\n--XX\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
      "filename=\"../../x.zip\"\r\nContent-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--XX--\r\n");
  ASSERT_TRUE(bueno);
  EXPECT_EQ(bueno->asunto, QStringLiteral("Exportación"));
  EXPECT_EQ(bueno->remitente, QStringLiteral("club@vindaro.test"));
  EXPECT_EQ(bueno->cuerpo, QStringLiteral("Hola"));
  ASSERT_EQ(bueno->anexos.size(), 1u);
  // leerCorreo keeps the attachment name as sent, path parts and all; nombreSimpleAnexo is what
  // reduces it.
  EXPECT_EQ(bueno->anexos[0].nombre, QStringLiteral("../../x.zip"));
  EXPECT_EQ(bueno->anexos[0].datos, QByteArray("\x00\x01\x02", 3));
  // Text that is not a message gives an empty result.
  EXPECT_FALSE(leerCorreo("esto no es un mensaje"));
}

// coincideAsunto takes the subject first and the pattern second. The pattern has to cover the
// whole subject and case matters: * is any run, ? one character, # one digit, [..] a set or range
// and [!..] its complement. So ##### against 001010 fails on the sixth digit.
TEST(TransporteCorreo, PatronDelAsunto) {
  struct Caso {
    const char* patron;
    const char* asunto;
    // nullopt when the pattern itself is malformed, as with an unclosed bracket.
    std::optional<bool> resultado;
  };
  const Caso casos[] = {
      {"Exportación*", "Exportación de datos: 00101.", true},
      {"exportación*", "Exportación de datos: 00101.", false},
      {"#####", "00101", true},
      {"#####", "0010A", false},
      {"#####", "001010", false},
      {"?ola", "Hola", true},
      {"?ola", "ola", false},
      {"[A-C]*", "Bravo", true},
      {"[!A-C]*", "Bravo", false},
      {"[!A-C]*", "Delta", true},
      {"[xyz]", "y", true},
      {"*", "", true},
      {"a*b", "ab", true},
      {"a*b", "abc", false},
      {"Exportación de datos: #####.*", "Exportación de datos: 00202. Socios", true},
      {"Exportación de datos: #####.*", "Hola", false},
      {"[", "[", std::nullopt},
      {"abc[A-Z", "abcD", std::nullopt},
  };
  // Both strings go through fromUtf8, so the ó in the literals compares as one character.
  for (const Caso& c : casos)
    EXPECT_EQ(coincideAsunto(QString::fromUtf8(c.asunto), QString::fromUtf8(c.patron)), c.resultado)
        << c.patron << " / " << c.asunto;
}

// nombreSimpleAnexo keeps what follows the last slash or backslash, so C:\temp\00202.ZIP gives
// 00202.ZIP. An empty name, a dot, two dots, or a name ending in a separator gives nullopt.
TEST(TransporteCorreo, NombreSimpleDelAnexo) {
  const std::pair<const char*, std::optional<QString>> casos[] = {
      {"00101.ZIP", QStringLiteral("00101.ZIP")},   {"../../x", QStringLiteral("x")},
      {"/x", QStringLiteral("x")},                  {"C:\\temp\\00202.ZIP", QStringLiteral("00202.ZIP")},
      {"", std::nullopt},                           {".", std::nullopt},
      {"..", std::nullopt},                         {"carpeta/", std::nullopt},
      {"a\\..", std::nullopt},
  };
  for (const auto& [nombre, esperado] : casos) EXPECT_EQ(nombreSimpleAnexo(QString::fromUtf8(nombre)), esperado) << nombre;
}
