#include "web/TraspasoWeb.h"

#include "app/comun/TextosWeb.h"
#include "app/datos/Datos.h"
#include "web/IdentificadoresWeb.h"

#include <exception>

namespace vindaro::web {

namespace {
// What a destination the web lacks leaves as it was.
const QString kNingunaPalomaSubida = QStringLiteral("no se ha subido ninguna paloma.");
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
  try {
    // The connection worked: a destination the web lacks is said as such.
    idClub = idWebClub(local, web, destino.Club);
    if (idClub == 0) return critico(clubNoEnWeb(destino.Club, kNingunaPalomaSubida));
    idSocio = idWebSocio(local, web, destino, idClub);
    if (idSocio == 0) return critico(socioNoEnWeb(destino.Codigo, destino.Club, kNingunaPalomaSubida));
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
    return critico(kErrorConectarWeb, e);
  }
  const ResultadoSubida r = subirPalomasWeb(web, local, firma, subidas, [&](std::size_t, const SubidaPalomaWeb& s) {
    if (progreso) progreso(numeroAnillaWeb(s) + QLatin1Char('-') + QString::number(s.anio));
  });
  // A stop says how many went up before it, and where it stopped.
  if (!r)
    return critico(kErrorConectarWeb + QStringLiteral("\nPalomas actualizadas en la WEB: %1 de %2; la actualización se "
                                                      "ha detenido en la paloma %3, que no se ha actualizado, ni las "
                                                      "que le siguen.")
                                           .arg(r.subidas)
                                           .arg(subidas.size())
                                           .arg(r.subidas < subidas.size()
                                                    ? numeroAnillaWeb(subidas[r.subidas]) + QLatin1Char('-') +
                                                          QString::number(subidas[r.subidas].anio)
                                                    : QString()),
                   r.error, r.servidorPerdido);
  return {true, {TipoMensaje::Informacion, QString(), kTraspasoWebHecho}};
}

}  // namespace vindaro::web
