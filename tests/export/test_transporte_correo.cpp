// The mail transport against the loopback test servers: what a sent
// message carries, the TLS and password rules, the failures it reports;
// reading messages back; the subject pattern and the plain names of
// received attachments.

#include "export/TransporteCorreo.h"
#include "fixtures/ServidoresCorreo.h"

#include <QString>
#include <gtest/gtest.h>

using namespace vindaro::exportacion;
using namespace vindaro::pruebas;

namespace {

AjustesTransporte ajustesSmtp(const ServidorCorreoPrueba& s) {
  AjustesTransporte a;
  a.hostSmtp = QStringLiteral("127.0.0.1");
  a.puertoSmtp = s.puerto();
  a.certificadoCA = certificadoPruebas().certificado;
  a.segundosConexion = 5;
  a.segundosTransferencia = 20;
  return a;
}

CorreoSaliente correoDePrueba() {
  CorreoSaliente c;
  c.remitente = QStringLiteral("club@vindaro.test");
  c.destinatario = QStringLiteral("federacion@vindaro.test");
  c.asunto = QStringLiteral("Exportación de datos: 00101. Socios/Palomas");
  c.cuerpo = QStringLiteral("Envío del club ");
  c.anexos.push_back({QStringLiteral("00101.ZIP"), QByteArray("PK\x03\x04\x00\xff\r\n.\r\nfin", 14)});
  return c;
}

// The failure text of a send, empty when it went.
QString fallo(const AjustesTransporte& a, const Credenciales& cuenta, const CorreoSaliente& c) {
  try {
    transporteCurl(a)->enviar(cuenta, c);
  } catch (const ErrorCorreo& e) {
    return e.texto.isEmpty() ? QStringLiteral("(sin texto)") : e.texto;
  }
  return {};
}

}  // namespace

TEST(TransporteCorreo, EnviaAsuntoTextoAnexoYAcuse) {
  ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
  auto c = correoDePrueba();
  c.acuseRecibo = true;
  ASSERT_EQ(fallo(ajustesSmtp(smtp), {}, c), QString());
  c.acuseRecibo = false;
  c.anexos.clear();
  ASSERT_EQ(fallo(ajustesSmtp(smtp), {}, c), QString());

  const auto crudos = smtp.mensajes();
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
  EXPECT_EQ(con->anexos[0].datos, QByteArray("PK\x03\x04\x00\xff\r\n.\r\nfin", 14));
  EXPECT_TRUE(crudos[0].contains("\nDisposition-Notification-To: <club@vindaro.test>"));
  EXPECT_TRUE(crudos[0].contains("\nTo: <federacion@vindaro.test>"));

  const auto sin = leerCorreo(crudos[1]);
  ASSERT_TRUE(sin);
  EXPECT_TRUE(sin->anexos.empty());
  EXPECT_FALSE(crudos[1].contains("Disposition-Notification-To"));
}

// Each way the account and the server can meet: with a password only over
// TLS checked against the test certificate; without, the clear session.
TEST(TransporteCorreo, ContrasenaSoloConTls) {
  const Credenciales cuenta{QStringLiteral("club@vindaro.test"), QStringLiteral("S3creta-ñ")};
  const OpcionesServidorCorreo conCuenta{ModoTls::StartTls, cuenta.usuario, cuenta.contrasena};
  struct Caso {
    const char* nombre;
    OpcionesServidorCorreo servidor;
    Credenciales cuenta;
    bool conCA;
    bool llega;
  };
  const Caso casos[] = {
      {"STARTTLS, cuenta y certificado", conCuenta, cuenta, true, true},
      {"certificado que no se reconoce", conCuenta, cuenta, false, false},
      {"contraseña rechazada", conCuenta, {cuenta.usuario, QStringLiteral("otra")}, true, false},
      {"servidor sin TLS y contraseña", {ModoTls::Ninguno, {}, {}}, cuenta, true, false},
      {"servidor sin TLS y sin contraseña", {ModoTls::Ninguno, {}, {}}, {cuenta.usuario, {}}, true, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"), caso.servidor);
    auto a = ajustesSmtp(smtp);
    if (!caso.conCA) a.certificadoCA.clear();
    const QString texto = fallo(a, caso.cuenta, correoDePrueba());
    EXPECT_EQ(texto.isEmpty(), caso.llega) << texto.toStdString();
    EXPECT_EQ(smtp.mensajes().size(), caso.llega ? 1 : 0);
    // The password and its base64 never show in a failure text.
    EXPECT_FALSE(texto.contains(cuenta.contrasena));
    EXPECT_FALSE(texto.contains(QString::fromLatin1(cuenta.contrasena.toUtf8().toBase64())));
  }
}

TEST(TransporteCorreo, FallosDelEnvio) {
  ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
  auto rechazado = correoDePrueba();
  rechazado.destinatario = QStringLiteral("rechazo@vindaro.test");
  auto vacio = correoDePrueba();
  vacio.destinatario = QStringLiteral("  ");
  auto cerrado = ajustesSmtp(smtp);
  cerrado.puertoSmtp = puertoCerrado();
  auto sinServidor = ajustesSmtp(smtp);
  sinServidor.hostSmtp.clear();

  EXPECT_NE(fallo(ajustesSmtp(smtp), {}, rechazado), QString());
  EXPECT_NE(fallo(ajustesSmtp(smtp), {}, vacio), QString());
  EXPECT_NE(fallo(cerrado, {}, correoDePrueba()), QString());
  EXPECT_EQ(fallo(sinServidor, {}, correoDePrueba()), QStringLiteral("No se ha configurado el servidor de correo (SMTP)."));
  EXPECT_TRUE(smtp.mensajes().isEmpty());
}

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
  transporteCurl(a)->recibir(cuenta, [&](const QByteArray& m) {
    leidos << m;
    return leidos.size() == 1;
  });
  ASSERT_EQ(leidos.size(), 2);
  EXPECT_EQ(leidos[0], uno);
  EXPECT_EQ(leidos[1], dos);
  const auto quedan = pop3.mensajes();
  ASSERT_EQ(quedan.size(), 1);
  EXPECT_EQ(quedan[0], dos);

  // A refused password: a failure, nothing deleted.
  bool llamado = false;
  EXPECT_THROW(transporteCurl(a)->recibir({cuenta.usuario, QStringLiteral("mala")},
                                          [&](const QByteArray&) { return llamado = true; }),
               ErrorCorreo);
  EXPECT_FALSE(llamado);
  EXPECT_EQ(pop3.mensajes().size(), 1);
}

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
  EXPECT_EQ(bueno->anexos[0].nombre, QStringLiteral("../../x.zip"));
  EXPECT_EQ(bueno->anexos[0].datos, QByteArray("\x00\x01\x02", 3));
  EXPECT_FALSE(leerCorreo("esto no es un mensaje"));
}

TEST(TransporteCorreo, PatronDelAsunto) {
  struct Caso {
    const char* patron;
    const char* asunto;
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
  for (const Caso& c : casos)
    EXPECT_EQ(coincideAsunto(QString::fromUtf8(c.asunto), QString::fromUtf8(c.patron)), c.resultado)
        << c.patron << " / " << c.asunto;
}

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
