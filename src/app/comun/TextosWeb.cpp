/*
 * Builds the user-facing texts of the commands that reach the web database and decides which
 * database failures are worth waiting out. servidorAusente and esperarPuedeArreglar classify an
 * ErrorBD, and conCausa uses that verdict to decide whether to strip the text's trailing advice
 * before placing the cause under it. lineasRechazadas and cuentaSubidaWeb format the result of an
 * upload, passing the refused rows through listaEnMensaje with a fixed cap.
 */
#include "app/comun/TextosWeb.h"

#include "app/comun/Mensaje.h"

#include <QStringList>

namespace vindaro::web {

QString clubNoEnWeb(const QString& club, const QString& consecuencia) {
  const QString c = club.trimmed();
  return QStringLiteral("No existe el club%1 en la WEB").arg(c.isEmpty() ? QString() : QLatin1Char(' ') + c) +
         (consecuencia.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + consecuencia);
}

QString socioNoEnWeb(const QString& socio, const QString& club, const QString& consecuencia) {
  return QStringLiteral("No existe el socio %1 del club %2 en la WEB").arg(socio.trimmed(), club.trimmed()) +
         (consecuencia.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + consecuencia);
}

QString clubInstalacionNoEnWeb(const QString& clubInstalacion) {
  return QStringLiteral("El club %1 de esta instalación no existe en la WEB: no tiene palomas en la WEB que marcar "
                        "como federativas. La conexión con la WEB es correcta y no se ha cambiado nada.")
      .arg(clubInstalacion.trimmed());
}

bool servidorAusente(int codigoMotor) {
  switch (codigoMotor) {
    case 2002:  // no server at the socket or the port
    case 2003:  // no server at the host
    case 2006:  // gone away
    case 2013:  // lost while connecting
    case 2055:  // lost, system error
      return true;
    default: return false;
  }
}

bool esperarPuedeArreglar(const ErrorBD& e) {
  // Too big is tested first, so it wins even when the engine code or another test would call the
  // server away.
  if (esDemasiadoGrande(e)) return false;
  return servidorAusente(e.codigoMotor()) || e.unidadPerdida() || esConexionCortada(e) || esSinRespuesta(e);
}

QString conCausa(const QString& texto, const QString& causa, bool esperar) {
  if (causa.isEmpty()) return texto;
  QString propio = texto;
  if (!esperar) {
    // Each advice is removed only when it ends the text at that moment, in this order: a text
    // ending with the internet advice and then the wait advice loses both.
    for (const QString& consejo : {kIntenteloMasTarde, kCompruebeInternet})
      if (propio.endsWith(consejo)) propio.chop(consejo.size());
  }
  // The cause follows a blank line whether or not advice was removed.
  return propio + QStringLiteral("\n\n") + causa;
}

QString conCausa(const QString& texto, const ErrorBD& causa) {
  return conCausa(texto, causa.texto(), esperarPuedeArreglar(causa));
}

QString lineasRechazadas(const QString& encabezado, const std::vector<FilaRechazada>& filas) {
  if (filas.empty()) return {};
  QStringList elementos;
  for (const FilaRechazada& f : filas) elementos << QStringLiteral("%1: %2").arg(f.fila, f.causa);
  // Past the cap rows are only counted: with 25 refused rows, 20 lines and then "- y 5 más.".
  return listaEnMensaje(encabezado, elementos, qsizetype(kFilasRechazadasDichas));
}

QString cuentaSubidaWeb(const QString& rotulo, std::size_t subidas, std::size_t total,
                        const std::vector<FilaRechazada>& rechazadas, const QString& encabezadoRechazadas) {
  QString texto = QStringLiteral("%1: %2 de %3.").arg(rotulo).arg(subidas).arg(total);
  // The refused rows start on a line of their own; with none, only the count line is returned.
  if (!rechazadas.empty()) texto += u'\n' + lineasRechazadas(encabezadoRechazadas, rechazadas);
  return texto;
}

// A missing server setting is never mended by waiting, so any trailing advice is dropped.
QString sinServidorWeb(const QString& texto) { return conCausa(texto, kSinServidorWeb, false); }

}  // namespace vindaro::web
