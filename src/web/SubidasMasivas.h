#pragma once
// The two long uploads of a club to the federation web database:
//
// - its adult pigeons (or one member's): the active pigeons of active
//   members whose ring year lies in the six years before the current ring
//   year, each put on the web under its member, a pigeon already there only
//   moved to its current owner;
// - the rings of its ring ranges of a year, as pigeons without owner, colour
//   or sex, so that they stand on the web before members are given them;
//   each range is marked as uploaded once all its rings are up.
//
// Both run on the batch road of the pigeon upload (one lookup, multi-row
// inserts and updates per web transaction, a batch redone whole after a lost
// connection) on the run's one connection, which stays closed when there is
// nothing to upload. A stopped run is finished by running it again: what is
// up is found, not written twice. Nothing here shows a window: the question
// and the progress reach the caller through its callbacks, the message to
// show comes back with the result.

#include "app/comun/Mensaje.h"
#include "web/ConexionWeb.h"
#include "web/SubidaPalomas.h"

#include <QSqlDatabase>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::web {

inline const QString kRangosYaSubidos = QStringLiteral("Ya está actualizado el rango en la web.");
// Every upload that needs the latest ring-range year, when there is none.
inline const QString kSinRangosAnillas = QStringLiteral(
    "No hay rangos de anillas: la WEB se actualiza con el año de los últimos rangos de anillas y no hay "
    "ninguno. Copie en la carpeta de trabajo el archivo vindarorangos.mdb de la federación, con los rangos "
    "de anillas de los clubes, y repita la orden.");
// The ring upload stopped because the server went away.
inline const QString kAnillasServidorPerdido = QStringLiteral(
    "Se ha perdido la conexión con el servidor de la WEB y no se han insertado todas las anillas. Lo "
    "insertado se conserva: cuando el servidor responda, vuelva a actualizar los rangos de anillas del club "
    "y se insertarán las que faltan, ninguna dos veces.");

// How a bulk upload ended.
struct ResultadoMasivo {
  bool hecho = true;
  QString error;                    // the reason of a failure (never a password)
  std::optional<Mensaje> mensaje;   // what the caller shows, when anything
  std::size_t seleccionadas = 0;    // pigeons selected, or rings of the ranges to upload
  std::size_t subidas = 0;          // of them, those that went up
  std::size_t sinSocioWeb = 0;      // adults skipped: their member is not on the web
  std::size_t anillasIncorrectas = 0;  // adults skipped: a ring not ten characters long
  std::vector<FilaRechazada> rechazadas;  // pigeons or rings the web would not take, left out
  QString detenidaEn;                     // the pigeon a stopped run stopped at, where one did
  explicit operator bool() const { return hecho; }
};

using Progreso = std::function<void(const QString&)>;
// Asks the user the question of the message; true for Yes.
using Pregunta = std::function<bool(const Mensaje&)>;

// The adult pigeons of `club`, or of its member `socio` when not empty,
// with the current ring year of the ring-range database `rutaRangos`: false
// when there is none (year 0) or the club is not on the web. A pigeon whose
// member has no web id is skipped and counted, as is one whose ring is not
// ten long. `progreso` gets "n/total- Paloma Adulta : ring-year del
// Socio:member" after each batch, n counting the skipped pigeons too.
ResultadoMasivo subirPalomasAdultasWeb(ConexionWeb& web, const QSqlDatabase& local, const QString& rutaRangos,
                                       const FirmaWeb& firma, const QString& club, const QString& socio,
                                       const Progreso& progreso = {}, std::size_t tamLote = 1000);

// The club's pigeons (or its member `socio`'s, when not empty) of the
// ring-range year `anio` that the adults' upload leaves out (active, of an
// active member): they go up as the rings of the club's ranges. Throws
// ErrorBD.
std::size_t palomasDelAnioRangos(const QSqlDatabase& local, const QString& club, std::int32_t anio,
                                 const QString& socio = {});

// The rings of the club's ranges of `anio` not yet marked as uploaded. The
// user is asked first ("El club tiene N rangos. ¿Desea Actualizarlos
// ahora?", N the ranges to upload, in the singular for one); No ends the
// run, done. With every range marked the result carries "Ya está
// actualizado el rango en la web."; a run that put every ring up ends with
// a message of success that counts them. A ring a member already holds on
// the web is left as it is. A range ending below its start uploads nothing
// and stays unmarked, as does a range with a ring the web would not take
// (the other rings go up): the run then ends with a warning that counts
// the rings that went up and names those ranges and rings, with why. A club without code
// or the federation's is refused ("No existe el club en la WEB."); a club
// not on the web or no range end with "No se han insertado las anillas.
// Compruebe los datos" and why below it (the club named, the year); any
// other failure (the web's refusal) in a critical box with
// kAnillasNoInsertadas and why below it when nothing had gone up; the
// ranges completed before it stay marked. A server lost on the way, after a
// connection was open, ends with kAnillasServidorPerdido (critical), since
// running again finishes the job; one never reached with
// kSinConexionWebFicha; the connection's own cause below either. A run
// stopped after rings went up (or ranges were left out) says so instead of
// kAnillasNoInsertadas ("No se han insertado todas las anillas: …"), and
// either stop counts the rings that went up and the ranges marked of those
// to upload, names the ranges not finished and what was left out before
// it, each with why.
// `progreso` gets "Rango: (type-first-last) - Anilla insertada:
// digits-year" after each batch.
ResultadoMasivo subirRangosAnillasWeb(ConexionWeb& web, const QSqlDatabase& local, const QString& rutaRangos,
                                      const FirmaWeb& firma, const QString& club, std::int32_t anio,
                                      const Pregunta& preguntar, const Progreso& progreso = {},
                                      std::size_t tamLote = 1000);

}  // namespace vindaro::web
