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
#include "web/BaseCenso.h"
#include "web/ConexionWeb.h"

#include <QSqlDatabase>
#include <QDate>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

namespace vindaro::web {

inline const QString kProcesoRealizadoCenso = QStringLiteral("Proceso Realizado con éxito.");
inline const QString kErrorTraspasoCenso = QStringLiteral("El proceso no se ha podido completar: ");
// The reason of a census operation stopped because the server went away.
inline const QString kCensoServidorPerdido = QStringLiteral(
    "se ha perdido la conexión con el servidor de la WEB. Lo hecho se conserva: cuando el servidor responda, "
    "repita el proceso y se completará lo que falta, nada dos veces.");

using ProgresoCenso = std::function<void(const QString&)>;

// The census operations' messages: information under "VINDARO"; a failure
// (a statement refused, a unit lost) critical, kErrorTraspasoCenso and its
// reason: kCensoServidorPerdido when the run's web connection `web` was
// lost for good after it had been open, with the connection's own cause
// below it, the failure's own text otherwise (a local unit lost names its
// cause, a full disk or an I/O error). A server never reached is told as a
// connection not made (kSinConexionWeb, its cause below).
Mensaje informacionCenso(const QString& texto);
Mensaje falloTraspasoCenso(const std::exception& e, const ConexionWeb* web = nullptr);

// What a copy from the web did with the web rows it read: each ends in
// one count, leidas = copiadas + yaEstaban + porRegla + dejadas.
struct CuentaCopiaCenso {
  int leidas = 0;
  int copiadas = 0;    // the value written
  int yaEstaban = 0;   // the target held the web's value already
  int porRegla = 0;    // passed over by a rule of the command (another club, another ring type): not told
  int dejadas = 0;     // left out, named in the closing warning
};

// Rows left out named in a copy's closing warning, the rest only counted.
inline constexpr qsizetype kFilasDejadasDichasCenso = 20;

// The flight-roster flag of every census pigeon with an active web row
// (Estado 1) takes the web's EnListaViaje, an empty one (Null) included;
// census pigeons the web does not list keep theirs. An active web pigeon
// the census lacks is left out ("ESP0000123/2014 (WEB 501)"). Progress
// "Paloma <ring>/<year>" per census pigeon; ends with
// kProcesoRealizadoCenso (plain) when none was left out, else a warning
// "Proceso realizado en parte: …" with the flags copied, those left out
// counted and named (kFilasDejadasDichasCenso) and how to take them.
// `cuenta`, when given, gets the counts once the unit is confirmed.
Mensaje marcarListaViajeCenso(const QString& carpetaTrabajo, ConexionWeb& web, const ProgresoCenso& progreso = {},
                              CuentaCopiaCenso* cuenta = nullptr);

// Every main member linked to a web member holding a national licence
// (Socio.idPasarelaSocio) takes the web's licence number (Socio.Licencia);
// his LicenciaNacional flag and the unlinked members are left as they are.
// A web member no main member is linked to is of another club when the
// main database holds no member of his club (by Club.idPasarelaClub): a
// rule, counted, not told; otherwise he is left out ("00101/0012 (WEB
// 41)"). Progress "Socio <code>" per web member linked; ends with
// kProcesoRealizadoCenso (plain) when none was left out, else a warning
// "Proceso realizado en parte: …" counting and naming them.
Mensaje descargarLicenciasCenso(const QSqlDatabase& principal, ConexionWeb& web, const ProgresoCenso& progreso = {},
                                CuentaCopiaCenso* cuenta = nullptr);

inline const QString kMarcadoFederacion = QStringLiteral("Proceso realizado con éxito");

// The web flag EnBaseDatosFederacion set to 1 on the club's (with a member
// code, the member's) active web pigeons (Estado 1) of years before
// `anioCenso` not yet marked, whose ring and year the main register holds
// under any owner. A club or member code not on the web stops before
// anything is read ("El club no existe.", "El socio no existe.",
// information); a year 0 is refused. The flags are set in batches, each
// one web unit, and only on rows still unmarked: a run stopped half-way is
// completed by running it again. Progress "Paloma <ring>/<year>"; ends
// with kMarcadoFederacion (plain), also when nothing was marked. A failure
// after some batches were confirmed: the critical message, then how many
// of the pigeons to mark were marked before it and how many were not.
// Each web row read ends in one count of `cuenta` (when given, once the
// run ends well): marked (copiadas), marked meanwhile by another run
// (yaEstaban), or, not in the register, passed over by the command's rule
// (porRegla): a pigeon the federation's database lacks is not marked.
Mensaje marcarEnBaseFederacion(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub,
                               const QString& codigoSocio, int anioCenso, const ProgresoCenso& progreso = {},
                               CuentaCopiaCenso* cuenta = nullptr);

inline const QString kTraspasoCensoRealizado = QStringLiteral("Traspaso realizado con éxito.");

inline const QString kCensoSinAnalizar = QStringLiteral(
    "Las palomas del censo no se han analizado. Ejecute antes \"Analizar Censo\" con la comprobación de "
    "las anillas y vuelva a traspasarlas.");

// Why a census pigeon of the selection was not taken into the register,
// as it follows "N porque " in the closing warning.
inline const QString kPorSinAnalizarCenso = QStringLiteral(
    "no se han analizado (ejecute antes \"Analizar Censo\" con la comprobación de las anillas y vuelva a "
    "traspasarlas)");
inline const QString kPorRepetidaCenso = QStringLiteral(
    "el análisis las ha marcado como repetidas (su socio tiene otra paloma con la misma anilla y año)");
inline const QString kPorIncidenciaCenso = QStringLiteral("tienen incidencias en el análisis del censo");
inline const QString kPorSinDuenoCenso = QStringLiteral("el censo no tiene su club o su socio, o les falta el año");
inline const QString kPorAnillaCenso = QStringLiteral("su anilla no tiene tres letras y siete cifras");

// The census file's active pigeons (Estado 1) into the main register: with
// `pichones` those of `anioCenso`, otherwise those of earlier years. When
// none of them is analysed nothing is written and the run ends with
// kCensoSinAnalizar (a warning). With `incidencias` only those with an
// incidence row are then read (the others are not). Each pigeon read is
// taken, already there, or left out and named with why (FilasDejadas),
// in this order of checks:
//   - never analysed (repetido Null): it may repeat the ring of another
//     club's;
//   - marked repeated by the analysis (repetido not 0);
//   - without `incidencias`, with an incidence row;
//   - its club or member without a code in the census file, or no year;
//   - its ring, the formatted one where the analysis gave one, else the
//     ring as stored, not of the register's form (three letters, seven
//     digits).
// Then, under that ring:
//   - a pigeon the register lacks is added: census owner, colour, sex (0 a
//     male), EnListaViaje as "a vuelo", not withdrawn, federative, linked
//     to its web row (idPasarelaPaloma), parents "0" with colour " ";
//   - one held by another owner moves to the census owner with those
//     fields, keeping its parents;
//   - one held by its census owner is already there, left as it is.
// All rows in one Transaccion. Progress "<ring>-<year>" per pigeon
// written. Ends with kTraspasoCensoRealizado (information) when none was
// left out; otherwise a warning with the pigeons taken and already there
// and those left out counted and named by why; an empty selection says
// there was nothing to take (information); a year 0 is refused.
std::vector<Mensaje> descargarPalomasCenso(const QSqlDatabase& principal, const QString& carpetaTrabajo,
                                           bool pichones, int anioCenso, bool incidencias,
                                           const ProgresoCenso& progreso = {});

inline const QString kSinConcursoNacional =
    QStringLiteral("No existe ningún concurso nacional en la fecha indicada.");
inline const QString kFechaIncorrectaCenso = QStringLiteral("La fecha introducida no es correcta.");

// The national race rows of a race day: each pigeon entered on `fecha` by
// the club `codigoClub`, whose owner holds a national licence
// (Socio.LicenciaNacional not 0) and which is federative
// (Paloma.ConcursoFederativo not 0), gets one row in the day's national
// race (TCampeonato "01", the lowest race number of them): its mode,
// series and race type copied from its row of the lowest race number of
// the day, "pichón" by the one young-bird rule, no result. A pigeon already
// in the national race is left as it is. No message when done; a day
// without national race adds nothing and says kSinConcursoNacional
// (information). One transaction.
std::vector<Mensaje> generarConcursoNacional(const QSqlDatabase& principal, const QDate& fecha,
                                             const QString& codigoClub);

}  // namespace vindaro::web
