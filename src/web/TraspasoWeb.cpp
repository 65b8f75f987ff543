#include "web/TraspasoWeb.h"

#include "app/comun/TextosWeb.h"
#include "app/datos/Datos.h"
#include "web/IdentificadoresWeb.h"

#include <exception>

namespace vindaro::web {

namespace {
// What a destination the web lacks leaves as it was.
const QString kNingunaPalomaSubida = QStringLiteral("no se ha subido ninguna paloma.");
// The run stopped by a failure that is not a lost server.
const QString kErrorActualizarPalomas = QStringLiteral("Error al actualizar las palomas en la WEB.");
const QString kNingunaSubida = QStringLiteral("No se ha subido ninguna paloma.");
// The main database failed before anything went up: no failure of the web.
const QString kErrorBaseVindaro =
    QStringLiteral("Error en la base de datos VINDARO: no se ha subido ninguna paloma a la WEB.");
// Some pigeons left out, the web would not take them as they are.
const QString kNoTodasActualizadas = QStringLiteral("No se han actualizado en la WEB todas las palomas traspasadas.");
const QString kPalomasNoAdmitidas =
    QStringLiteral("Palomas que la WEB no admite tal como están, sin actualizar (corrija el dato en la ficha de cada "
                   "una):");
// The command's text, with why below it when known.
ResultadoTraspasoWeb critico(const QString& texto, const QString& motivo = {}, bool esperar = false) {
  return {false, {TipoMensaje::Critico, QStringLiteral("Vindaro"), conCausa(texto, motivo, esperar)}};
}
ResultadoTraspasoWeb critico(const QString& texto, const ErrorBD& e) {
  return critico(texto, e.texto(), esperarPuedeArreglar(e));
}
}  // namespace

ResultadoTraspasoWeb subirTraspasoWeb(ConexionWeb& web, const QSqlDatabase& local, const FirmaWeb& firma,
                                      const traspaso::PalomasMovidas& movidas,
                                      const std::function<void(const QString&)>& progreso) {
  const ClaveSocio& destino = movidas.destino;
  std::vector<SubidaPalomaWeb> subidas;
  std::int64_t idClub = 0, idSocio = 0;
  try {
    web.db();
  } catch (const ErrorBD& e) {
    return critico(kErrorConectarWeb, e);
  }
  // A failure of the look-ups below stops the run before anything goes
  // up, told by what failed: the server lost, the web otherwise (its
  // tables), or the main database, which is no failure of the web.
  try {
    // The connection worked: a destination the web lacks is said as such.
    idClub = idWebClub(local, web, destino.Club);
    if (idClub == 0) return critico(clubNoEnWeb(destino.Club, kNingunaPalomaSubida));
    idSocio = idWebSocio(local, web, destino, idClub);
    if (idSocio == 0) return critico(socioNoEnWeb(destino.Codigo, destino.Club, kNingunaPalomaSubida));
  } catch (const ErrorBasePrincipal& e) {
    return critico(kErrorBaseVindaro, e);
  } catch (const ErrorBD& e) {
    return critico(e.unidadPerdida() ? kErrorConectarWeb : kErrorActualizarPalomas + u'\n' + kNingunaSubida, e);
  }
  try {
    for (const Anilla& a : movidas.movidas) {
      if (a.anio < kPrimerAnioTraspasoWeb) continue;
      const Fila p = fila(local, QStringLiteral("SELECT Color, Sexo, Baja FROM Paloma WHERE NAnilla = ? AND Año = ?"),
                          {a.numero.trimmed(), a.anio});
      if (p.isEmpty()) continue;
      SubidaPalomaWeb s;
      s.club = destino.Club;
      s.socio = destino.Codigo;
      s.tipo = a.numero.trimmed().left(3);
      s.serie = a.numero.trimmed().right(7);
      s.anio = a.anio;
      s.idWebClub = idClub;
      s.idWebSocio = idSocio;
      s.color = p.value(QStringLiteral("Color")).toString();
      s.sexo = p.value(QStringLiteral("Sexo")).toInt() != 0 ? 0 : 1;
      s.baja = p.value(QStringLiteral("Baja")).toInt() != 0 ? 1 : 0;
      s.estado = 0;
      s.categoria = true;
      s.soloPropietario = true;
      s.listaVuelo = 0;
      subidas.push_back(s);
    }
  } catch (const ErrorBD& e) {
    return critico(kErrorBaseVindaro, e);
  }
  const ResultadoSubida r = subirPalomasWeb(web, local, firma, subidas, [&](std::size_t, const SubidaPalomaWeb& s) {
    if (progreso) progreso(numeroAnillaWeb(s) + QLatin1Char('-') + QString::number(s.anio));
  });
  // How many went up of how many; where a stop stopped; those the web
  // would not take, named with why.
  QString cuenta = QStringLiteral("Palomas actualizadas en la WEB: %1 de %2").arg(r.subidas).arg(subidas.size());
  cuenta += r.detenidaEn.isEmpty() ? QStringLiteral(".")
                                   : QStringLiteral("; la actualización se ha detenido en la paloma %1, que no se ha "
                                                    "actualizado, ni las que le siguen.")
                                         .arg(r.detenidaEn);
  if (!r.rechazadas.empty()) cuenta += u'\n' + lineasRechazadas(kPalomasNoAdmitidas, r.rechazadas);
  // "Error al conectar" only when the server was lost; any other stop is
  // told as a failed update, why below either.
  if (!r)
    return critico((r.servidorPerdido ? kErrorConectarWeb : kErrorActualizarPalomas) + u'\n' + cuenta, r.error,
                   r.servidorPerdido);
  if (!r.rechazadas.empty())
    return {false, {TipoMensaje::Aviso, QStringLiteral("Vindaro"), kNoTodasActualizadas + u'\n' + cuenta}};
  return {true, {TipoMensaje::Informacion, QString(), kTraspasoWebHecho}};
}

}  // namespace vindaro::web
