/*
 * Looks up club and member web identifiers, first in the main database's cached columns and then
 * on the web, and adds rows to the web's update log. Every step on the main database goes through
 * enPrincipal, so its failures reach callers as ErrorBasePrincipal while failures of the web stay
 * plain ErrorBD. Only the club look-up writes back what it found.
 */
#include "web/IdentificadoresWeb.h"

#include "app/comun/Hoy.h"
#include "registers/Clubes.h"
#include "registers/Socios.h"
#include "web/TablasWeb.h"

namespace vindaro::web {

namespace {
// A step on the main database: its failure thrown as that database's.
template <class F>
auto enPrincipal(F&& paso) -> decltype(paso()) {
  try {
    return paso();
  } catch (const ErrorBasePrincipal&) {
    throw;
  } catch (const ErrorBD& e) {
    throw ErrorBasePrincipal(e);
  }
}
}  // namespace

std::int64_t idWebClub(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub) {
  const auto& clubes = enPrincipal([&]() -> const auto& { return registros::tablaClubes(principal); });
  const auto club = enPrincipal([&] { return clubes.leer(principal, {codigoClub}); });
  // A cached 0 counts as nothing stored, so it falls through to asking the web.
  if (club && club->idPasarelaClub != 0) return club->idPasarelaClub;
  const auto hallados = web.lectura([&](const QSqlDatabase& db) {
    return tablaDireccionesWeb().leerDonde(db, QStringLiteral("codigoclub = ?"), {codigoClub});
  });
  if (hallados.empty()) return 0;
  // When the club code is on the web more than once, the first row read gives the identifier.
  const std::int64_t id = hallados.front().idDireccion;
  // Only a club that has a row in the main database gets the identifier stored, and only its
  // idPasarelaClub column is written.
  if (club) {
    registros::Club c = *club;
    c.idPasarelaClub = id;
    enPrincipal([&] { clubes.actualizar(principal, c, {QStringLiteral("idPasarelaClub")}); });
  }
  return id;
}

std::int64_t idWebSocio(const QSqlDatabase& principal, ConexionWeb& web, const ClaveSocio& socio,
                        std::int64_t idClubWeb) {
  const auto local = enPrincipal([&] { return tablaSocios(principal).leer(principal, socio.valores()); });
  if (local && local->idPasarelaSocio != 0) return local->idPasarelaSocio;
  const auto hallados = web.lectura([&](const QSqlDatabase& db) {
    return tablaSociosWeb().leerDonde(db, QStringLiteral("Codigo = ? AND idDireccion = ?"), {socio.Codigo, QVariant::fromValue<qlonglong>(idClubWeb)});
  });
  // The member is searched by his code within the club's web identifier, so the same code in
  // another club is not taken.
  return hallados.empty() ? 0 : hallados.front().idSocio;
}

bool registrarActualizacionWeb(ConexionWeb& web, int idProceso, const QString& club, bool exito, bool error,
                               const QString& observaciones, const QString& descripcion) {
  ActualizacionWeb a;
  a.idProceso = idProceso;
  a.club = club;
  a.exito = exito;
  a.error = error;
  a.observaciones = observaciones;
  a.descripcion = descripcion;
  a.Fecha = Hoy();
  // Any ErrorBD from the web, whether reaching it or inserting, becomes false; other exceptions
  // are not caught here.
  try {
    web.unidad([&](const QSqlDatabase& db) { insertarWeb(db, tablaActualizacionesWeb(), a); });
    return true;
  } catch (const ErrorBD&) {
    return false;
  }
}

}  // namespace vindaro::web
