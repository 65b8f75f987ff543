#pragma once
// The web identifiers of clubs and members, with their cache in the main
// database (Club.idPasarelaClub, Socio.idPasarelaSocio; Null and 0 both
// mean none stored), and the log of the update runs that read the web.
//
// Cache rules: a cached identifier is answered without asking the web; a
// missing one means "ask the web". A club found on the web is stored in
// the cache; a member found is not (the member upload stores it). Nothing
// here shows a message: a club or member not found answers 0 and each
// caller reports it in its own words. The web is asked on the run's
// connection, which stays open.

#include "app/datos/Claves.h"
#include "web/ConexionWeb.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace vindaro::web {

// A failure of the main database met by a look-up below (reading a cached
// identifier, storing a club's): the program's own database, not the web,
// for a caller that tells the two apart. Any caller may catch it as the
// ErrorBD it is.
class ErrorBasePrincipal : public ErrorBD {
 public:
  explicit ErrorBasePrincipal(const ErrorBD& e) : ErrorBD(e) {}
};

// The club's web identifier (vuv_contdirecciones.idDireccion); 0 when it is
// on the web nowhere. Throws ErrorBD when the web fails, ErrorBasePrincipal
// when the main database does.
std::int64_t idWebClub(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub);

// The member's web identifier (vuv_contsocios.idSocio) within the club of
// web identifier `idClubWeb`; 0 when not on the web. Throws as idWebClub.
std::int64_t idWebSocio(const QSqlDatabase& principal, ConexionWeb& web, const ClaveSocio& socio,
                        std::int64_t idClubWeb);

// Adds a row to the web's update log (vuv_actualizaciones): the run's kind,
// the installation club, its outcome and remarks, and today (Hoy) as a
// date. False, silently, when the web cannot be reached or refuses it.
bool registrarActualizacionWeb(ConexionWeb& web, int idProceso, const QString& club, bool exito, bool error,
                               const QString& observaciones, const QString& descripcion);

}  // namespace vindaro::web
