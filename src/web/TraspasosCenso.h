#pragma once
// The census transfers: runs that copy between the federation's web
// database, the census file of the working folder (BaseCenso.h) and the
// main database.
//
// Each run reads its web rows whole first, on the run's connection, then
// writes its one target in one Transaccion: a failure of any kind (the web
// gone, a file that cannot be read or written, a statement refused) leaves
// the target as it was and the run ends with kErrorTraspasoCenso and the
// reason. Values are bound, never pasted into a statement. Each run hands
// back the one message that ends it; `progreso` gets one text per row
// written, for the progress line.

#include "app/comun/Mensaje.h"
#include "web/ConexionWeb.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace vindaro::web {

inline const QString kProcesoRealizadoCenso = QStringLiteral("Proceso Realizado con éxito.");
inline const QString kErrorTraspasoCenso = QStringLiteral("El proceso no se ha podido completar: ");

using ProgresoCenso = std::function<void(const QString&)>;

// The flight-roster flag of every census pigeon with an active web row
// (Estado 1) takes the web's EnListaViaje, an empty one (Null) included;
// census pigeons the web does not list keep theirs. Progress
// "Paloma <ring>/<year>"; ends with kProcesoRealizadoCenso (plain).
Mensaje marcarListaViajeCenso(const QString& carpetaTrabajo, ConexionWeb& web, const ProgresoCenso& progreso = {});

// Every main member linked to a web member holding a national licence
// (Socio.idPasarelaSocio) takes the web's licence number (Socio.Licencia);
// his LicenciaNacional flag and the unlinked members are left as they are.
// Progress "Socio <code>"; ends with kProcesoRealizadoCenso (plain).
Mensaje descargarLicenciasCenso(const QSqlDatabase& principal, ConexionWeb& web, const ProgresoCenso& progreso = {});

inline const QString kMarcadoFederacion = QStringLiteral("Proceso realizado con éxito");
inline const QString kClubNoExisteCenso = QStringLiteral("El club no existe.");
inline const QString kSocioNoExisteCenso = QStringLiteral("El socio no existe.");
inline const QString kFaltaAnioCenso = QStringLiteral("Debe indicar el año del censo.");

// The web flag EnBaseDatosFederacion set to 1 on the club's (with a member
// code, the member's) active web pigeons (Estado 1) of years before
// `anioCenso` not yet marked, whose ring and year the main register holds
// under any owner. A club or member code not on the web stops before
// anything is read ("El club no existe.", "El socio no existe.",
// information); a year 0 is refused. The flags are set in batches, each
// one web unit, and only on rows still unmarked: a run stopped half-way is
// completed by running it again. Progress "Paloma <ring>/<year>"; ends
// with kMarcadoFederacion (plain), also when nothing was marked.
Mensaje marcarEnBaseFederacion(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub,
                               const QString& codigoSocio, int anioCenso, const ProgresoCenso& progreso = {});

}  // namespace vindaro::web
