#pragma once
// What the mail tests share: the transport settings pointed at the
// loopback test servers (given to the control, or written into the
// settings file) and messages written as a mail program would.

#include "app/reglas/ClaveAjustes.h"
#include "app/reglas/ParametrosSistema.h"
#include "export/TransporteCorreo.h"
#include "fixtures/ServidoresCorreo.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace vindaro::pruebas {

inline const QString kAsuntoExportacion = QStringLiteral("Exportación de datos: 00101. Socios/Palomas");

inline exportacion::AjustesTransporte ajustesPrueba(int puertoSmtp, int puertoPop3 = 0) {
  exportacion::AjustesTransporte a;
  a.hostSmtp = a.hostPop3 = QStringLiteral("127.0.0.1");
  a.puertoSmtp = puertoSmtp;
  a.puertoPop3 = puertoPop3;
  a.certificadoCA = certificadoPruebas().certificado;
  a.segundosConexion = 5;
  a.segundosTransferencia = 20;
  return a;
}

// The failure text of a send through the libcurl transport, empty when
// it went.
inline QString falloDelEnvio(const exportacion::AjustesTransporte& a, const exportacion::Credenciales& cuenta,
                             const exportacion::CorreoSaliente& c) {
  try {
    exportacion::transporteCurl(a)->enviar(cuenta, c);
  } catch (const exportacion::ErrorCorreo& e) {
    return e.texto.isEmpty() ? QStringLiteral("(sin texto)") : e.texto;
  }
  return {};
}

// The section "Correo" of the settings file (fixtures::ajustesPropios()
// first) with the SMTP server at `puerto` and the account's password,
// sealed as the program stores it or as stored before sealing.
inline void escribirAjustesCorreo(int puerto, const QString& contrasena = QString(), bool sellada = true) {
  const QString g = ClaveCorreo::kGrupo + QLatin1Char('/');
  const QString causa =
      guardarAjustes(CambiosAjustes()
                         .quitar(ClaveCorreo::kGrupo)
                         .fijar(g + ClaveCorreo::kHostSMTP, QStringLiteral("127.0.0.1"))
                         .fijar(g + ClaveCorreo::kPuerto, QString::number(puerto))
                         .fijar(g + ClaveCorreo::kContrasena,
                                sellada ? sellarClaveAjustes(contrasena, rutaAjustes()) : contrasena)
                         .fijar(g + QStringLiteral("CertificadoCA"), certificadoPruebas().certificado)).causa;
  if (!causa.isEmpty()) throw ErrorBD(causa);
}

// A received message: subject (encoded), sender, text and attachments.
inline QByteArray mensajeRecibido(const QString& asunto, const QString& de, const QString& cuerpo,
                                  const std::vector<std::pair<QString, QByteArray>>& anexos = {}) {
  QByteArray m = "From: <" + de.toUtf8() + ">\r\nTo: <federacion@vindaro.test>\r\nSubject: =?UTF-8?B?" +
                 asunto.toUtf8().toBase64() + "?=\r\nMIME-Version: 1.0\r\n" +
                 "Content-Type: multipart/mixed; boundary=\"LIMITE\"\r\n\r\n--LIMITE\r\n" +
                 "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                 cuerpo.toUtf8().toBase64() + "\r\n";
  for (const auto& [nombre, datos] : anexos)
    m += "--LIMITE\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" +
         nombre.toUtf8() + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + datos.toBase64() + "\r\n";
  return m + "--LIMITE--\r\n";
}

}  // namespace vindaro::pruebas
