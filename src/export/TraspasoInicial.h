#pragma once
// The transfer of a club's initial data from the older system's tables
// (Socios, Palomas, HISTORIC, already unpacked into a folder): the members
// and pigeons the registers lack, and for every race day of a period the
// old history of the club's pigeons as race-day entries and race rows.
// Each step is one unit with a nested unit per old row; a row of the club
// that cannot be taken is logged in errortraspaso with why (appended,
// never emptied), counted in its step's message, and the step goes on:
// every old row of the club (of the period, for the race history) is
// taken, already there, or left out and told, and the step's end counts
// each kind.

#include "app/comun/Mensaje.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vindaro::exportacion {

struct PeticionTraspaso {
  QString carpeta;  // the folder holding the unpacked old tables
  QString club;     // the club code as typed (five characters)
  QDate desde, hasta;
  bool socios = false, palomas = false, concursos = true;
};

// What a step did with the club's old rows it read (for the race history,
// those of the club's rings on a day of the period, or whose date does not
// read): each one is taken, already there or left out, so that
// tomadas + yaEstaban + fuera == leidas.
struct CuentaPaso {
  long long leidas = 0;
  long long tomadas = 0;    // written (race step: those taken in part too)
  // The register held it under the club, or an earlier row with the same
  // data; race step: the register held the ring's entry of the day and
  // its race rows as the row gives them (its first row of the day).
  long long yaEstaban = 0;
  long long fuera = 0;    // left out, each logged with why
  long long enParte = 0;  // race step: taken, but some of its races not (logged)
  // Race step: of yaEstaban, those a race of whose row the day lacks
  // (logged, as when it was taken in part).
  long long yaEstabanNoEnteras = 0;
};

struct ResultadoTraspaso {
  // Every message of the run, in order: the steps' texts and one "Error"
  // per member or pigeon that could not be taken. A step's end is a
  // warning when rows of it were left out (or, in the race step, taken in
  // part), information otherwise.
  std::vector<Mensaje> mensajes;
  // True when the run stopped (a missing table or club before any write, or
  // a lost unit): the last message says why, as a failure.
  bool detenido = false;
  long long socios = 0, palomas = 0, entradas = 0, filasConcurso = 0;
  // Lines written to errortraspaso (one old row may give several), and
  // the club's old rows they are about: left out, or taken in part.
  long long incidencias = 0, filasFuera = 0;
  // Each ticked step's rows.
  CuentaPaso pasoSocios, pasoPalomas, pasoConcursos;
};

// Runs the ticked steps in order: members, pigeons, race days.
ResultadoTraspaso traspasarDatosIniciales(const QSqlDatabase& db, const PeticionTraspaso& p);

// The letters of a race day from its race numbers in ascending order:
// " N " for 01, " I " for 02, one " M " for 03 to 05, " A " 06, " B " 07,
// " E " 08, nothing for the others.
QString letrasDelDia(const QStringList& numeros);

// An old time as "hh:mm:ss": "hhmmss", or any form a stored time of day
// is read in (horaDelDia: "hh:mm:ss", "h:mm", ...); empty gives
// "00:00:00"; nothing when it is no time.
std::optional<QString> horaAntigua(const QString& texto);

}  // namespace vindaro::exportacion
