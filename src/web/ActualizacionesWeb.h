#pragma once
// Two runs that copy the federation's web state into the main database:
// the pigeons' federative flag (Paloma.ConcursoFederativo) from the web
// flag EnBaseDatosFederacion of the installation club's active web
// pigeons, and the members' national licence (Socio.LicenciaNacional and
// Socio.Licencia) from the web members that hold one.
//
// Each run reads its web rows whole first, then changes the main database
// in one Transaccion, then appends its row to the web's update log. A
// failure before the commit (the web gone, a statement refused, the disk
// full) leaves the main database as it was. Values are bound, never
// pasted into a statement. Each run hands back the one message that ends
// it; the caller shows the opening notice (kAvisoActualizacionWeb) before
// and the message after.

#include "app/comun/Mensaje.h"
#include "app/comun/TextosWeb.h"
#include "web/ConexionWeb.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>

namespace vindaro::web {

// The opening notice says what is to come, nothing of how it ends: the
// closing message tells that.
inline const QString kAvisoActualizacionWeb = QStringLiteral(
    "Esta operación tardará unos minutos y necesita conexión a internet. Empezará cuando pulse Aceptar; al "
    "terminar, un mensaje le dirá si la actualización se ha realizado.");
inline const QString kActualizacionRealizada = QStringLiteral("Actualización realizada con éxito.");
// The first line of a run's closing warning when it left web rows out.
inline const QString kActualizacionEnParte = QStringLiteral("Actualización realizada en parte.");
// The flags' run when the web knows no club of the installation's code
// (the federation's own code is no club on the web): the web answered,
// with clubInstalacionNoEnWeb (TextosWeb).

// The update log's kinds of run and their descriptions.
inline constexpr int kProcesoFederados = 1;
inline constexpr int kProcesoLicenciasNacionales = 3;
inline const QString kDescripcionFederados = QStringLiteral("Actualizar Federados en VINDARO de Clubes.");
inline const QString kDescripcionLicenciasNacionales =
    QStringLiteral("Actualizar Números de Licencias Nacionales en VINDARO de Clubes.");

// Where a run tells the row it is on ("Paloma : ESP0000003/2014",
// "Socio : 0012-Ana Gil"); may be empty.
using ProgresoWeb = std::function<void(const QString&)>;

// The federative flag of every local pigeon with the ring and year of an
// active web pigeon of the installation club `clubInstalacion`: -1 when
// the web flag is 1, 0 for any other value, whoever owns the local pigeon.
// Local pigeons the web does not list keep their flag. A web ring is
// looked for without its blanks. Each web row read ends changed, already
// so, or left out: without a year, not in the register, or followed by
// another row of its ring and year (whose flag is taken). A club that is
// not on the web changes nothing and is told so (a warning, not the
// failure's advice to check the connection). The closing message, after
// the log row: information when no row was left out, else a warning
// (kActualizacionEnParte) with the counts and the rows left out named by
// why; the critical one on any failure.
Mensaje actualizarFederadosWeb(const QSqlDatabase& principal, ConexionWeb& web, const QString& clubInstalacion,
                               const ProgresoWeb& progreso = {});

// Every local member loses the national-licence flag; each web holder of
// the installation club (of every club when it is the federation, or when
// the club is not on the web) takes it back with the web's licence number.
// A holder is matched in the local club carrying the web club identifier
// (Club.idPasarelaClub) when the whole federation is read; in a club's
// installation, one of a club that no local club carries is another
// club's and passed over; in the federation's it is left out. Within the
// club, the member is found by the web's code as SociosDelRegistro finds
// it (trimmed, three digits the same member as four with a leading zero)
// and takes the flag under the register's own code. Each other
// web row ends taken, already so (the flag held with the same licence),
// or left out: its member not in the register, or followed by another row
// of the same member (which is taken). Closing message as above.
Mensaje actualizarLicenciasNacionalesWeb(const QSqlDatabase& principal, ConexionWeb& web,
                                         const QString& clubInstalacion, const ProgresoWeb& progreso = {});

// Whether a run's closing message says it succeeded.
inline bool actualizacionRealizada(const Mensaje& m) { return m.texto == kActualizacionRealizada; }

}  // namespace vindaro::web
