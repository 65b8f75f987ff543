#include "web/ComandosFichas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "pigeontools/AsignacionAnillas.h"
#include "pigeontools/RangosAnillas.h"
#include "web/AccesoWeb.h"
#include "web/IdentificadoresWeb.h"
#include "web/SubidaSocios.h"

#include <tuple>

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
  return criticoFicha(clubNoEnWeb(codigo, nada), kTituloVindaro);
}

// The web's connection open now (opened if it was not).
bool conectada(ConexionWeb* web) { return web && web->conectar(); }

// A card's "no connection" message, with why below it: no server in the
// settings (`web` null), what the web threw (`fallo`), or why conectar()
// could not open the connection.
Mensaje sinConexionFicha(const ConexionWeb* web, const ErrorBD* fallo = nullptr) {
  if (!web) return criticoFicha(sinServidorWeb(kSinConexionWebFicha), kTituloVindaro);
  if (fallo) return criticoFicha(conCausa(kSinConexionWebFicha, *fallo), kTituloVindaro);
  return criticoFicha(web->conCausa(kSinConexionWebFicha), kTituloVindaro);
}

// A club card's bulk upload the server was lost in for good (`causa` the
// last failure): `perdido`, what went up is kept, when a connection of the
// run was open; else the connection was never made. The cause below either.
Mensaje servidorPerdidoFicha(const ConexionWeb& web, const QString& perdido, const QString& causa) {
  return criticoFicha(web.perdidaConCausa(perdido, kSinConexionWebFicha, ErrorBD(causa, TipoErrorBD::UnidadPerdida)),
                      kTituloVindaro);
}

// A card's failed upload (`texto` its own words) with why below it.
Mensaje falloFicha(const QString& texto, const ErrorBD& e) { return criticoFicha(conCausa(texto, e)); }
Mensaje falloFicha(const QString& texto, const ResultadoSubida& r) {
  return criticoFicha(conCausa(texto, r.error, r.servidorPerdido));
}

// How many pigeons of the ring-range year `anio` an upload of adults left
// out; a count that failed says why in `error` (the upload is done, its
// message is then no success).
struct DelAnioRangos {
  std::size_t palomas = 0;
  QString error;
};
DelAnioRangos delAnioRangos(const QSqlDatabase& local, std::int32_t anio, const QString& club, const QString& socio) {
  try {
    return {palomasDelAnioRangos(local, club, anio, socio), {}};
  } catch (const ErrorBD& e) {
    return {0, e.texto()};
  }
}

// Whether an upload of adults put every adult up and left nothing out:
// none refused or skipped, none of the ring-range year, that count made.
bool todasSubidas(const ResultadoMasivo& r, const DelAnioRangos& delAnio) {
  return r.subidas > 0 && r.sinSocioWeb + r.anillasIncorrectas + r.rechazadas.size() == 0 && delAnio.palomas == 0 &&
         delAnio.error.isEmpty();
}

// What an upload of adults that ran to its end tells: textoPalomasSubidas,
// and a count of the ring-range year's pigeons that failed, with why.
QString textoPalomasHechas(const ResultadoMasivo& r, std::int32_t anio, const DelAnioRangos& delAnio) {
  QString texto = textoPalomasSubidas(r, anio, delAnio.palomas);
  if (!delAnio.error.isEmpty())
    texto += conCausa(QStringLiteral("\nNo se han podido contar las palomas de %1, el año de los rangos de anillas, "
                                     "que no suben con esta orden.")
                          .arg(anio),
                      delAnio.error, false);
  return texto;
}

// "<texto>\nLa actualización se ha detenido en <que>: …": where a run that
// stopped stopped, when it named the row.
QString detenidaEn(const QString& texto, const QString& que, const QString& detenida) {
  if (detenida.isEmpty()) return texto;
  return texto + QStringLiteral("\nLa actualización se ha detenido en %1 %2, que no se ha actualizado, ni lo que le sigue.")
                     .arg(que, detenida);
}

// The latest ring-range year into `anio`. A ranges' file that cannot be
// read is neither the club's data nor the connection: a critical box with
// `nada` (what was not done) and the file named with what is wrong with
// it below.
std::optional<Mensaje> leerAnioRangos(const QString& rutaRangos, const QString& nada, std::int32_t& anio) {
  try {
    anio = anillas::AnioRangoAnillas(rutaRangos);
  } catch (const ErrorBD& e) {
    QString texto = nada;
    texto[0] = texto[0].toUpper();
    return criticoFicha(conCausa(texto, e.texto(), false));
  }
  return std::nullopt;
}

// An upload of adults that ran to its end: information when every adult
// went up, a warning when some were left out (their member, their ring,
// the web's refusal) or the ring-range year's pigeons could not be counted.
Mensaje palomasSubidas(const ResultadoMasivo& r, const DelAnioRangos& delAnio, const QString& texto,
                       const QString& titulo) {
  const bool fuera = r.sinSocioWeb + r.anillasIncorrectas + r.rechazadas.size() > 0 || !delAnio.error.isEmpty();
  return {fuera ? TipoMensaje::Aviso : TipoMensaje::Informacion, titulo, texto};
}

// "n paloma(s)" with its words in the singular for one.
QString palomas(std::size_t n, const char* una, const char* varias) {
  return QString::fromUtf8(n == 1 ? una : varias).arg(n);
}

}  // namespace

QString textoPalomasSubidas(const ResultadoMasivo& r, std::int32_t anioRangos, std::size_t delAnioRangos) {
  QStringList lineas;
  lineas << (r.subidas == 0 ? QStringLiteral("No se ha actualizado ninguna paloma adulta en la WEB.")
                            : palomas(r.subidas, "Se ha actualizado %1 paloma adulta en la WEB.",
                                      "Se han actualizado %1 palomas adultas en la WEB."));
  // Those left out that this command could send once mended.
  const std::tuple<std::size_t, const char*, const char*> fuera[] = {
      {r.sinSocioWeb,
       "%1 paloma no se ha actualizado porque su socio no está en la WEB: actualice antes los socios del club "
       "(\"Actualizar Web Socios\").",
       "%1 palomas no se han actualizado porque su socio no está en la WEB: actualice antes los socios del club "
       "(\"Actualizar Web Socios\")."},
      {r.anillasIncorrectas,
       "%1 paloma no se ha actualizado porque su anilla no tiene 10 caracteres: corríjala en la ficha de la paloma.",
       "%1 palomas no se han actualizado porque su anilla no tiene 10 caracteres: corríjalas en la ficha de cada "
       "paloma."},
  };
  for (const auto& [n, una, varias] : fuera)
    if (n > 0) lineas << palomas(n, una, varias);
  if (!r.rechazadas.empty())
    lineas << lineasRechazadas(
        palomas(r.rechazadas.size(),
                "%1 paloma no se ha actualizado porque la WEB no la admite tal como está: corríjala en la ficha de "
                "la paloma.",
                "%1 palomas no se han actualizado porque la WEB no las admite tal como están: corríjalas en la ficha "
                "de cada paloma."),
        r.rechazadas);
  if (delAnioRangos > 0)
    lineas << palomas(delAnioRangos,
                      "%1 paloma es de %2, el año de los rangos de anillas: no es adulta y no sube con esta orden. "
                      "Las palomas de ese año suben a la WEB con las anillas de los rangos del club (\"Actualizar "
                      "Rango Anillas Web\").",
                      "%1 palomas son de %2, el año de los rangos de anillas: no son adultas y no suben con esta "
                      "orden. Las palomas de ese año suben a la WEB con las anillas de los rangos del club "
                      "(\"Actualizar Rango Anillas Web\").")
                  .arg(anioRangos);
  return lineas.join(u'\n');
}

std::optional<Mensaje> subirPalomaFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                                        const FirmaWeb& firma, SubidaPalomaWeb paloma) {
  if (!web) return criticoFicha(sinServidorWeb(kErrorPalomaWeb));
  try {
    paloma.idWebClub = idWebClub(local, *web, paloma.club.trimmed());
    if (paloma.idWebClub == 0) return criticoFicha(kClubNoEnWeb, kTituloVindaro);
    paloma.idWebSocio = idWebSocio(local, *web, {paloma.club.trimmed(), paloma.socio.trimmed()}, paloma.idWebClub);
    // A member the web does not hold: nothing goes up, and the user is told.
    if (paloma.idWebSocio == 0)
      return criticoFicha(socioNoEnWeb(paloma.socio, paloma.club, QStringLiteral("no se ha actualizado la paloma.")),
                          kTituloVindaro);
    const std::int32_t limite = anillas::AnioRangoAnillas(rutaRangos);
    if (limite == 0) return sinRangos();
    if (paloma.anio >= limite) return informacionFicha(kPalomaNoAdulta);
  } catch (const ErrorBD& e) {
    return falloFicha(kErrorPalomaWeb, e);
  }
  paloma.categoria = true;
  paloma.soloPropietario = false;
  paloma.estado = 1;
  paloma.listaVuelo = 0;
  const ResultadoSubida r = subirPalomasWeb(*web, local, firma, {paloma});
  if (!r) return falloFicha(kErrorPalomaWeb, r);
  // The web would not take it as it is: why below, no advice to wait.
  if (!r.rechazadas.empty()) return criticoFicha(conCausa(kErrorPalomaWeb, r.rechazadas.front().causa, false));
  return informacionFicha(kPalomaActualizadaWeb);
}

Mensaje subirSocioFicha(ConexionWeb* web, const QSqlDatabase& local, const ClaveSocio& socio) {
  if (!web) return criticoFicha(sinServidorWeb(kErrorSocioActualizadoWeb));
  std::int64_t idClub = 0;
  try {
    idClub = idWebClub(local, *web, socio.Club.trimmed());
  } catch (const ErrorBD& e) {
    return falloFicha(kErrorSocioActualizadoWeb, e);
  }
  if (idClub == 0) return criticoFicha(kClubNoExisteEnWeb);
  if (const ResultadoSubida r = subirSocioWeb(*web, local, socio, idClub); !r) {
    if (!r.rechazadas.empty())
      return criticoFicha(conCausa(QStringLiteral("ERROR: La WEB no admite el socio %1 del club %2 tal como está: no "
                                                  "se ha actualizado en la WEB.")
                                       .arg(socio.Codigo.trimmed(), socio.Club.trimmed()),
                                   r.error, false));
    return falloFicha(kErrorSocioActualizadoWeb, r);
  }
  return informacionFicha(kSocioActualizadoWeb);
}

Mensaje subirSociosClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                             const QString& codigo, const std::function<void(const QString&)>& progreso) {
  std::int32_t anio = 0;
  if (const auto m = leerAnioRangos(rutaRangos, kNingunSocioActualizado, anio)) return *m;
  if (anio == 0) return sinRangos();
  std::int64_t idClub = 0;
  try {
    if (!web) return sinConexionFicha(nullptr);
    idClub = idWebClub(local, *web, codigo.trimmed());
    if (idClub == 0) return clubNoEnLaWeb(codigo, kNingunSocioActualizado);
  } catch (const ErrorBD& e) {
    return sinConexionFicha(web, &e);
  }
  if (!conectada(web)) return sinConexionFicha(web);
  const ResultadoSubida subida = subirSociosClubWeb(*web, local, idClub, codigo.trimmed(), progreso);
  // How many went up of how many, and those the web would not take.
  const QString cuenta =
      cuentaSubidaWeb(QStringLiteral("Socios actualizados en la WEB"), subida.subidas, subida.total, subida.rechazadas,
                      QStringLiteral("Socios que la WEB no admite tal como están, sin actualizar (corrija el dato en "
                                     "la ficha de cada uno y vuelva a actualizar los socios del club):"));
  if (!subida.hecho && web->servidorPerdido())
    return servidorPerdidoFicha(*web, kSociosServidorPerdido + QStringLiteral("\n") + cuenta, subida.error);
  if (!subida.hecho) {
    QString texto = QStringLiteral("ERROR: En Proceso de actualización de socios del club: %1 en la WEB.").arg(codigo);
    if (subida.total > 0) texto = detenidaEn(texto, QStringLiteral("el socio"), subida.detenidaEn) + u'\n' + cuenta;
    return criticoFicha(conCausa(texto, subida.error, subida.servidorPerdido), kTituloVindaro);
  }
  if (subida.total == 0)
    return informacionFicha(QStringLiteral("El club %1 no tiene socios activos: ").arg(codigo.trimmed()) +
                                kNingunSocioActualizado,
                            kTituloVindaro);
  if (!subida.rechazadas.empty())
    return {TipoMensaje::Aviso, kTituloVindaro,
            QStringLiteral("Proceso de actualización de socios del club: %1 en la WEB: no se han actualizado todos "
                           "los socios.\n")
                    .arg(codigo) +
                cuenta};
  return informacionFicha(
      QStringLiteral("Proceso de actualización de socios del club: %1 en la WEB, realizado con éxito.").arg(codigo),
      kTituloVindaro);
}

std::optional<Mensaje> subirRangosClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                                            const FirmaWeb& firma, const QString& codigo, const Pregunta& preguntar,
                                            const Progreso& progreso) {
  const QString club = codigo.trimmed();
  if (club.isEmpty() || esClubFederacion(club)) return criticoFicha(kClubNoEnWeb);
  std::int32_t anio = 0;
  if (const auto m = leerAnioRangos(rutaRangos, kAnillasNoInsertadas, anio)) return *m;
  if (anio == 0) return sinRangos();
  if (!web) return criticoFicha(sinServidorWeb(kAnillasNoInsertadas));
  return subirRangosAnillasWeb(*web, local, rutaRangos, firma, club, anio, preguntar, progreso).mensaje;
}

Mensaje subirPalomasClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                              const FirmaWeb& firma, const QString& codigo, const Progreso& progreso) {
  std::int32_t anio = 0;
  if (const auto m = leerAnioRangos(rutaRangos, kNingunaPalomaActualizada, anio)) return *m;
  if (anio == 0) return sinRangos();
  try {
    if (!web) return sinConexionFicha(nullptr);
    if (idWebClub(local, *web, codigo.trimmed()) == 0) return clubNoEnLaWeb(codigo, kNingunaPalomaActualizada);
  } catch (const ErrorBD& e) {
    return sinConexionFicha(web, &e);
  }
  if (!conectada(web)) return sinConexionFicha(web);
  const ResultadoMasivo r =
      subirPalomasAdultasWeb(*web, local, rutaRangos, firma, codigo.trimmed(), QString(), progreso);
  // How many went up of those the upload tried.
  const QString cuenta = cuentaSubidaWeb(QStringLiteral("Palomas adultas actualizadas en la WEB"), r.subidas,
                                         r.seleccionadas - r.sinSocioWeb - r.anillasIncorrectas, r.rechazadas,
                                         QStringLiteral("Palomas que la WEB no admite tal como están, sin actualizar "
                                                        "(corrija el dato en la ficha de cada una):"));
  if (!r.hecho && web->servidorPerdido())
    return servidorPerdidoFicha(*web, kPalomasServidorPerdido + QStringLiteral("\n") + cuenta, r.error);
  if (!r.hecho) {
    QString texto =
        QStringLiteral("ERROR: En Proceso de actualización de palomas adultas del club: %1 en la WEB.").arg(codigo);
    if (r.seleccionadas > 0) texto = detenidaEn(texto, QStringLiteral("la paloma"), r.detenidaEn) + u'\n' + cuenta;
    return criticoFicha(conCausa(texto, r.error, false), kTituloVindaro);
  }
  const DelAnioRangos delAnio = delAnioRangos(local, anio, codigo.trimmed(), {});
  // The success said only when every adult went up and none was left out,
  // as the member card says it; else the counts alone.
  const QString cuentas = textoPalomasHechas(r, anio, delAnio);
  return palomasSubidas(
      r, delAnio,
      todasSubidas(r, delAnio)
          ? QStringLiteral("Proceso de actualización de palomas adultas del club: %1 en la WEB, realizado con éxito.")
                    .arg(codigo) +
                QStringLiteral("\n\n") + cuentas
          : cuentas,
      kTituloVindaro);
}

Mensaje subirPalomasSocioFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                               const FirmaWeb& firma, const ClaveSocio& socio, const Progreso& progreso) {
  const auto fallo = [](const QString& error) {
    return criticoFicha(QStringLiteral("Ha habido algún error al actualizar las palomas.  ERROR:") + error);
  };
  std::int32_t anio = 0;
  try {
    anio = anillas::AnioRangoAnillas(rutaRangos);
  } catch (const ErrorBD& e) {
    return fallo(e.texto());
  }
  if (anio == 0) return sinRangos();
  if (!web) return fallo(kSinServidorWeb);
  const QString club = socio.Club.trimmed(), codigo = socio.Codigo.trimmed();
  const ResultadoMasivo r = subirPalomasAdultasWeb(*web, local, rutaRangos, firma, club, codigo, progreso);
  if (!r.hecho) return fallo(r.error);
  const DelAnioRangos delAnio = delAnioRangos(local, anio, club, codigo);
  // Its own words only when every adult went up and none was left out.
  return palomasSubidas(r, delAnio,
                        todasSubidas(r, delAnio) ? QStringLiteral("Proceso realizado correctamente.")
                                                 : textoPalomasHechas(r, anio, delAnio),
                        kTituloMensajes);
}

}  // namespace vindaro::web
