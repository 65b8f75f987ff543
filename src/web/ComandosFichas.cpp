#include "web/ComandosFichas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "pigeontools/AsignacionAnillas.h"
#include "pigeontools/RangosAnillas.h"
#include "web/AccesoWeb.h"
#include "web/IdentificadoresWeb.h"
#include "web/SubidaSocios.h"

namespace vindaro::web {

namespace {

Mensaje informacionFicha(const QString& texto, const QString& titulo = {}) {
  return {TipoMensaje::Informacion, titulo, texto};
}
Mensaje criticoFicha(const QString& texto, const QString& titulo = {}) { return {TipoMensaje::Critico, titulo, texto}; }
// Why an upload that needs the latest ring-range year did not start.
Mensaje sinRangos() { return {TipoMensaje::Aviso, kTituloMensajes, kSinRangosAnillas}; }

// Why a club card's upload did not start: the web holds no club of the
// code typed; `nada` says what was left as it was.
Mensaje clubNoEnLaWeb(const QString& codigo, const QString& nada) {
  const QString club = codigo.trimmed();
  return criticoFicha(QStringLiteral("No existe el club%1 en la WEB: %2")
                          .arg(club.isEmpty() ? QString() : QLatin1Char(' ') + club, nada),
                      kTituloVindaro);
}

// The web's connection open now (opened if it was not).
bool conectada(ConexionWeb* web) { return web && web->conectar(); }

// A card's "no connection" message; with why below it when the connection
// could not be opened (`fallo`: what its opening threw, if it did).
Mensaje sinConexionFicha(const ConexionWeb* web, const ErrorBD* fallo = nullptr) {
  QString texto = kSinConexionWebFicha;
  if (web && fallo && !web->abierta())
    texto += QStringLiteral("\n\n") + fallo->texto();
  else if (web)
    texto = web->conCausa(texto);
  return criticoFicha(texto, kTituloVindaro);
}

}  // namespace

std::optional<Mensaje> subirPalomaFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                                        const FirmaWeb& firma, SubidaPalomaWeb paloma) {
  const Mensaje fallo = criticoFicha(kErrorPalomaWeb);
  if (!web) return fallo;
  try {
    paloma.idWebClub = idWebClub(local, *web, paloma.club.trimmed());
    if (paloma.idWebClub == 0) return criticoFicha(kClubNoExisteWeb, kTituloVindaro);
    paloma.idWebSocio = idWebSocio(local, *web, {paloma.club.trimmed(), paloma.socio.trimmed()}, paloma.idWebClub);
    // A member the web does not hold: nothing goes up, and the user is told.
    if (paloma.idWebSocio == 0)
      return criticoFicha(QStringLiteral("No existe el socio %1 del club %2 en la WEB: no se ha actualizado la paloma.")
                              .arg(paloma.socio.trimmed(), paloma.club.trimmed()),
                          kTituloVindaro);
    const std::int32_t limite = anillas::AnioRangoAnillas(rutaRangos);
    if (limite == 0) return sinRangos();
    if (paloma.anio >= limite) return informacionFicha(kPalomaNoAdulta);
  } catch (const ErrorBD&) {
    return fallo;
  }
  paloma.categoria = true;
  paloma.soloPropietario = false;
  paloma.estado = 1;
  paloma.listaVuelo = 0;
  if (!subirPalomasWeb(*web, local, firma, {paloma})) return fallo;
  return informacionFicha(kPalomaActualizadaWeb);
}

Mensaje subirSocioFicha(ConexionWeb* web, const QSqlDatabase& local, const ClaveSocio& socio) {
  const Mensaje fallo = criticoFicha(kErrorSocioActualizadoWeb);
  if (!web) return fallo;
  std::int64_t idClub = 0;
  try {
    idClub = idWebClub(local, *web, socio.Club.trimmed());
  } catch (const ErrorBD&) {
    return fallo;
  }
  if (idClub == 0) return criticoFicha(anillas::kClubNoEnWeb);
  if (!subirSocioWeb(*web, local, socio, idClub)) return fallo;
  return informacionFicha(kSocioActualizadoWeb);
}

Mensaje subirSociosClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                             const QString& codigo, const std::function<void(const QString&)>& progreso) {
  std::int64_t idClub = 0;
  try {
    if (anillas::AnioRangoAnillas(rutaRangos) == 0) return sinRangos();
    if (!web) return sinConexionFicha(nullptr);
    idClub = idWebClub(local, *web, codigo.trimmed());
    if (idClub == 0) return clubNoEnLaWeb(codigo, kNingunSocioActualizado);
  } catch (const ErrorBD& e) {
    return sinConexionFicha(web, &e);
  }
  if (!conectada(web)) return sinConexionFicha(web);
  const bool hecho = subirSociosClubWeb(*web, local, idClub, codigo.trimmed(), progreso).hecho;
  if (!hecho && web->servidorPerdido()) return criticoFicha(kSociosServidorPerdido, kTituloVindaro);
  return informacionFicha(hecho ? QStringLiteral("Proceso de actualización de socios del club: %1 en la WEB, realizado con éxito.")
                                 .arg(codigo)
                           : QStringLiteral("ERROR: En Proceso de actualización de socios del club: %1 en la WEB.").arg(codigo),
                     kTituloVindaro);
}

std::optional<Mensaje> subirRangosClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                                            const FirmaWeb& firma, const QString& codigo, const Pregunta& preguntar,
                                            const Progreso& progreso) {
  const QString club = codigo.trimmed();
  if (club.isEmpty() || esClubFederacion(club)) return criticoFicha(kClubNoExisteWeb);
  std::int32_t anio = 0;
  try {
    anio = anillas::AnioRangoAnillas(rutaRangos);
  } catch (const ErrorBD&) {
    return informacionFicha(kAnillasNoSubidas);
  }
  if (anio == 0) return sinRangos();
  if (!web) return informacionFicha(kAnillasNoSubidas);
  return subirRangosAnillasWeb(*web, local, rutaRangos, firma, club, anio, preguntar, progreso).mensaje;
}

Mensaje subirPalomasClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                              const FirmaWeb& firma, const QString& codigo, const Progreso& progreso) {
  try {
    if (anillas::AnioRangoAnillas(rutaRangos) == 0) return sinRangos();
    if (!web) return sinConexionFicha(nullptr);
    if (idWebClub(local, *web, codigo.trimmed()) == 0) return clubNoEnLaWeb(codigo, kNingunaPalomaActualizada);
  } catch (const ErrorBD& e) {
    return sinConexionFicha(web, &e);
  }
  if (!conectada(web)) return sinConexionFicha(web);
  const bool hecho = subirPalomasAdultasWeb(*web, local, rutaRangos, firma, codigo.trimmed(), QString(), progreso).hecho;
  if (!hecho && web->servidorPerdido()) return criticoFicha(kPalomasServidorPerdido, kTituloVindaro);
  return informacionFicha(
      hecho ? QStringLiteral("Proceso de actualización de palomas adultas del club: %1 en la WEB, realizado con éxito.")
                  .arg(codigo)
            : QStringLiteral("ERROR: En Proceso de actualización de palomas adultas del club: %1 en la WEB.").arg(codigo),
      kTituloVindaro);
}

ResultadoMasivo subirPalomasSocioFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                                       const FirmaWeb& firma, const ClaveSocio& socio, const Progreso& progreso) {
  if (!web) {
    ResultadoMasivo r;
    r.hecho = false;
    r.error = kSinServidorWeb;
    return r;
  }
  return subirPalomasAdultasWeb(*web, local, rutaRangos, firma, socio.Club.trimmed(), socio.Codigo.trimmed(), progreso);
}

}  // namespace vindaro::web
