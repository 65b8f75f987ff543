#pragma once
// Moving every pigeon that a club, or one member of it, entered in one race
// to another modality, in one statement.

#include "app/datos/Claves.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vindaro::entradas {

// What the change needs; an empty `socio` means every member of the club.
struct CambioModalidad {
  QDate fecha;
  QString numero, club, socio, modalidad;
};

// The fields of the form in the order they are checked.
enum class CampoCambio { Fecha, Concurso, Club, Modalidad };

struct FaltaCambio {
  CampoCambio campo;
  QString mensaje;
};

// The first item missing or wrong: date, race number, club, modality (one
// of the five codes, compared in capitals); nothing when all is there.
std::optional<FaltaCambio> validarCambioModalidad(const CambioModalidad& c);

// Whether the club register holds anything (the quick searches
// have something to show), and a race's name. Throw ErrorBD.
bool hayClubes(const QSqlDatabase& db);
QString nombreConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso);

// Sets the modality of the race rows of `numero` on `fecha` whose pigeons
// the club (or the member) entered on that date; the other races of the
// date keep theirs. One transaction: a refused row leaves every row as it
// was. Returns how many rows changed. Throws ErrorBD.
int cambiarModalidad(const QSqlDatabase& db, const CambioModalidad& c);

}  // namespace vindaro::entradas
