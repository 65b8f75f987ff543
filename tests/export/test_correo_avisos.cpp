// What a failed send tells the user (what happened, and what to change
// where a change helps), the addresses the transport takes, and the bound
// on a server that stops answering once it has the message.

#include "export/CorreoPruebas.h"
#include "export/TransporteCorreo.h"
#include "fixtures/ServidoresCorreo.h"

#include <QString>
#include <gtest/gtest.h>

using namespace vindaro::exportacion;
using namespace vindaro::pruebas;

namespace {

// The test servers' settings, a transfer long enough for any wait here.
AjustesTransporte ajustesAvisos(int puerto) {
  AjustesTransporte a = ajustesPrueba(puerto);
  a.segundosTransferencia = 60;
  return a;
}

CorreoSaliente correoAvisos(const QString& destinatario = QStringLiteral("federacion@vindaro.test")) {
  CorreoSaliente c;
  c.remitente = QStringLiteral("club@vindaro.test");
  c.destinatario = destinatario;
  c.asunto = QStringLiteral("Exportación de datos: 00101. Socios/Palomas");
  c.anexos.push_back({QStringLiteral("00101.ZIP"), QByteArray("PK\x03\x04 paquete", 13)});
  return c;
}

QString falloAvisos(const AjustesTransporte& a, const CorreoSaliente& c, const Credenciales& cuenta = {}) {
  return falloDelEnvio(a, cuenta, c);
}

}  // namespace

// An address is the address alone or "Nombre <dirección>", and nothing
// after it: what follows would reach the server's commands as parameters
// of its own (a delivery notice asked for, another size declared). Such an
// address is refused before any connection.
TEST(DireccionesCorreo, NadaDetrasDeLaDireccion) {
  struct Caso {
    const char* nombre;
    const char* remitente;
    const char* destinatario;
  };
  const Caso casos[] = {
      {"parametro tras el cierre", "club@vindaro.test", "fed@vindaro.test> NOTIFY=SUCCESS,FAILURE ORCPT=rfc822;x@y"},
      {"parametro sin cierre", "club@vindaro.test", "fed@vindaro.test NOTIFY=NEVER"},
      {"parametro dentro", "club@vindaro.test", "Federación <fed@vindaro.test> NOTIFY=NEVER>"},
      {"texto tras el nombre y la direccion", "club@vindaro.test", "Federación <fed@vindaro.test> otra cosa"},
      {"dos direcciones", "club@vindaro.test", "fed@vindaro.test otra@vindaro.test"},
      {"sin cierre", "club@vindaro.test", "Federación <fed@vindaro.test"},
      {"remitente con parametro", "club@vindaro.test> SIZE=1 BODY=8BITMIME", "fed@vindaro.test"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    auto correo = correoAvisos(QString::fromUtf8(c.destinatario));
    correo.remitente = QString::fromUtf8(c.remitente);
    const QString mala = correo.remitente != QLatin1String("club@vindaro.test") ? correo.remitente : correo.destinatario;
    EXPECT_EQ(falloAvisos(ajustesAvisos(smtp.puerto()), correo),
              QStringLiteral("La dirección de correo \"%1\" no es válida: escriba solo la dirección "
                             "(nombre@dominio) o el nombre y la dirección entre < y > (Nombre <nombre@dominio>), sin "
                             "nada detrás. No se ha enviado nada.")
                  .arg(mala));
    EXPECT_EQ(smtp.ordenes(), QStringList()) << "the server was reached";
  }
  // What stays good: the address alone, a name before it, blanks around.
  ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
  for (const char* bien : {"fed@vindaro.test", " Federación Canaria <fed@vindaro.test> ", "<fed@vindaro.test>"})
    EXPECT_EQ(falloAvisos(ajustesAvisos(smtp.puerto()), correoAvisos(QString::fromUtf8(bien))), QString()) << bien;
  EXPECT_EQ(smtp.ordenes().filter(QStringLiteral("RCPT")),
            QStringList(3, QStringLiteral("RCPT TO:<fed@vindaro.test>")));
}

// Each failure says what happened and what to change where a change can
// help; "later" only where waiting can.
TEST(AvisosCorreo, QueCambiar) {
  ServidorCorreoPrueba sinTls(QStringLiteral("servidor_smtp.py"), {ModoTls::Ninguno, {}, {}});
  ServidorCorreoPrueba tls(QStringLiteral("servidor_smtp.py"));
  ServidorCorreoPrueba cortado(QStringLiteral("servidor_smtp.py"), {ModoTls::StartTls, {}, {}, ServicioSmtp::Cortado});
  auto sinAutoridad = ajustesAvisos(tls.puerto());
  sinAutoridad.certificadoCA.clear();
  auto autoridadQueFalta = ajustesAvisos(tls.puerto());
  autoridadQueFalta.certificadoCA = QStringLiteral("/nonexistent/vindaro/ca.pem");
  auto cerrado = ajustesAvisos(puertoCerrado());
  auto aCortado = ajustesAvisos(cortado.puerto());
  aCortado.segundosRespuesta = 5;
  const Credenciales conClave{QStringLiteral("club@vindaro.test"), QStringLiteral("clave")};
  struct Caso {
    const char* nombre;
    AjustesTransporte ajustes;
    Credenciales cuenta;
    CorreoSaliente correo;
    QString texto;
  };
  const Caso casos[] = {
      {"sin STARTTLS y con contraseña", ajustesAvisos(sinTls.puerto()), conClave, correoAvisos(),
       "El servidor de correo 127.0.0.1 no ofrece una conexión cifrada (STARTTLS): no se ha enviado nada. Escriba en "
       "los Parámetros del Sistema un servidor de correo que la ofrezca, o el puerto 465 si el servidor cifra desde el "
       "principio."},
      {"sin STARTTLS ni contraseña", ajustesAvisos(sinTls.puerto()), {}, correoAvisos(),
       "El servidor de correo 127.0.0.1 no ofrece una conexión cifrada (STARTTLS): no se ha enviado nada. Escriba en "
       "los Parámetros del Sistema un servidor de correo que la ofrezca, o el puerto 465 si el servidor cifra desde el "
       "principio. Para enviar sin cifrar, ponga SinCifrado=1 en la sección [Correo] del fichero de configuración."},
      {"certificado de una autoridad que el sistema no tiene", sinAutoridad, {}, correoAvisos(),
       "El certificado del servidor de correo 127.0.0.1 no está firmado por ninguna autoridad de certificación del "
       "sistema. Si lo firma una autoridad propia, escriba el fichero de su certificado en CertificadoCA, en la sección "
       "[Correo] del fichero de configuración."},
      {"certificado de otra autoridad", [&] {
         auto a = ajustesAvisos(tls.puerto());
         a.certificadoCA = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
         return a;
       }(), {}, correoAvisos(),
       "El certificado del servidor de correo 127.0.0.1 no está firmado por la autoridad de certificación del fichero "
       "/etc/ssl/certs/ca-certificates.crt (CertificadoCA, en la sección [Correo] del fichero de configuración)."},
      {"autoridad que no existe", autoridadQueFalta, {}, correoAvisos(),
       "No se puede leer el fichero del certificado de la autoridad /nonexistent/vindaro/ca.pem (CertificadoCA, en la "
       "sección [Correo] del fichero de configuración)."},
      {"puerto cerrado", cerrado, {}, correoAvisos(),
       QStringLiteral("No se ha podido conectar con el servidor de correo 127.0.0.1 por el puerto %1. Revise el "
                      "servidor y el puerto en los Parámetros del Sistema, o inténtelo más tarde.")
           .arg(cerrado.puertoSmtp)},
      {"destinatario rechazado", ajustesAvisos(tls.puerto()), {}, correoAvisos(QStringLiteral("rechazo@vindaro.test")),
       "El servidor de correo 127.0.0.1 no acepta el destinatario rechazo@vindaro.test (código 550). Revise la "
       "dirección de destino en los Parámetros del Sistema."},
      {"servidor que corta", aCortado, {}, correoAvisos(),
       "El servidor de correo 127.0.0.1 ha cortado la conexión. Inténtelo más tarde."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(falloAvisos(c.ajustes, c.correo, c.cuenta), c.texto);
  }
}

// A server that takes the message and then never answers its end: the
// send waits for its answer once, the bound of one answer, and is not held
// for a second one by a goodbye (QUIT) to the silent server; and the user
// is told the message may have arrived.
TEST(AvisosCorreo, SinRespuestaTrasElMensaje) {
  ServidorCorreoPrueba mudo(QStringLiteral("servidor_smtp.py"), {ModoTls::Ninguno, {}, {}, ServicioSmtp::Mudo});
  auto a = ajustesAvisos(mudo.puerto());
  a.sinCifrado = true;
  a.segundosRespuesta = 2;
  EXPECT_EQ(falloAvisos(a, correoAvisos()),
            QStringLiteral("El servidor de correo 127.0.0.1 no ha respondido tras recibir el mensaje: puede que "
                           "le haya llegado o no. Pregunte al destinatario antes de enviarlo de nuevo."));
  const QStringList ordenes = mudo.ordenes();
  EXPECT_TRUE(ordenes.contains(QStringLiteral("FIN DATOS"))) << ordenes.join(" | ").toStdString();
  // Every line the client sent has been written down once the send has
  // ended: a goodbye would be among them, and its answer waited for again.
  EXPECT_FALSE(ordenes.contains(QStringLiteral("QUIT"))) << ordenes.join(" | ").toStdString();
}
