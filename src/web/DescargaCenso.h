#pragma once
// The census download: the web's members and active pigeons, for the
// whole federation, one club or one member, copied into the census file of
// the working folder (BaseCenso.h), which it creates when missing.
//
// The web's members, pigeons and clubs are each read once, whole, on the
// run's connection; the census file changes in one transaction, so a
// failure of any kind (a lost connection, a file that cannot be written)
// leaves it as it was and the run ends with "Error en la descarga. " and
// the reason; success is reported only after the commit. It only adds and
// refreshes:
//   - a web member the file lacks is added (LicenciaNacional from the web,
//     the columns it does not copy 0 or one blank); one the file holds is
//     left as it is;
//   - an active web pigeon is added or takes the web's ring, year, owner,
//     club, colour, sex, state, withdrawal, federation flag, flight-roster
//     flag and note as they come, keeping the analysis's
//     NumeroAnillaFormateado and repetido (empty on a new one);
//   - a web club whose code the file lacks is added; one the file holds
//     under the same web identifier is already there; one whose code the
//     file (or an earlier web club of the run) holds under another
//     identifier is left out, named with why: the file's is kept.
// Every web row read ends in one of the counts of ResultadoDescargaCenso.
// Nothing left out ends with kCensoDescargado (information); a club left
// out, with a warning that the members and pigeons were copied, counting
// the clubs left out and naming them (kFilasRechazadasDichas at most).
// With a club, the members and pigeons of that club only; with a member
// too, that member and his pigeons. A club that is not on the web stops
// with "No existe el club en la WEB."; a member needs his club ("No existe
// el socio"); nothing is copied in either case. The web's connection and
// the codes are checked before the file is opened: a refused download (a
// code not found, a web that cannot be reached) creates no file.

#include "app/comun/Mensaje.h"
#include "app/comun/TextosWeb.h"
#include "web/ConexionWeb.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace vindaro::web {

inline const QString kCensoDescargado = QStringLiteral("Proceso realizado con éxito");
inline const QString kErrorDescargaCenso = QStringLiteral("Error en la descarga. ");

// What the download did with the web's rows of one table it read:
// leidos = anadidos + yaEstaban + dejados. A pigeon already there is
// refreshed (yaEstaban); a member or club already there is left as it is.
struct CuentaDescargaCenso {
  int leidos = 0, anadidos = 0, yaEstaban = 0, dejados = 0;
};

// A web club left out of the census file: "00101 (WEB 19): el censo ya
// tiene ese código con el identificador WEB 17."
inline const QString kClubesNoCopiadosCenso = QStringLiteral("Clubes de la WEB que no se han copiado en el censo: ");

struct ResultadoDescargaCenso {
  Mensaje mensaje;
  // The progress line stays shown (a member not on the web); otherwise
  // the caller hides it.
  bool lineaVisible = false;
  bool exito = false;
  // Counted once the census file's unit is confirmed; all 0 otherwise.
  CuentaDescargaCenso socios, palomas, clubes;
};

// Runs the download. `principal` is the main database, whose Club and
// Socio cache the web identifiers (IdentificadoresWeb.h); `avance` gets
// one text per member added ("<club id>/<member id>") and per pigeon
// copied ("<club id>/<member id>/<pigeon id>"), for the progress line.
ResultadoDescargaCenso descargarCensoWeb(const QSqlDatabase& principal, ConexionWeb& web,
                                         const QString& carpetaTrabajo, const QString& codigoClub,
                                         const QString& codigoSocio,
                                         const std::function<void(const QString&)>& avance = {});

}  // namespace vindaro::web
