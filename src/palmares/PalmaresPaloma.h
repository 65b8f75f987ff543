#pragma once
// The palmarès of a pigeon: its races of a period of dates, year by year
// and release point by release point, each with its place among the
// pigeons of its club, its points and the place's ratio to the race's
// pigeons.

#include "app/datos/Claves.h"
#include "app/comun/Avance.h"
#include "palmares/Criterios.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>

namespace vindaro::palmares {

inline const QString kPalomaSinConcursos =
    QStringLiteral("La Paloma seleccionada no ha participado en ningún concurso en las fechas indicadas.");

// A pigeon looked up by ring and year, with its owner.
struct PalomaHallada {
  QString anilla;  // as stored
  int anio = 0;
  QString club, socio;
  QString lineaSocio;  // "0001 - Nombre Apellidos"; empty when the owner is not registered
};
// Nothing when the register has no such pigeon. Throws ErrorBD.
std::optional<PalomaHallada> buscarPaloma(const QSqlDatabase& db, const Anilla& paloma);
// "0001 - Nombre Apellidos" of a member; empty when he is not registered.
QString lineaSocio(const QSqlDatabase& db, const ClaveSocio& socio);
// Whether the pigeon register holds any pigeon.
bool hayPalomas(const QSqlDatabase& db);

// The pigeon's place in one race among its club's pigeons.
struct PuestoPaloma {
  std::int64_t puesto = 0;
  std::int64_t metros = 0;
  std::int64_t puntos = 0;
  std::int64_t total = 0;  // Concurso.Total, the race's pigeons
};

// One race line: six blanks, the date, the metres ("#,###", "0") in 9,
// " Km  ", the championship code and a blank, " entre ", the race's
// pigeons in 7, " palomas ", the place with "ª" in 7, the points in 9,
// " puntos" and the place over the pigeons (" (0,01)", " (-)" when the
// race has none).
QString lineaConcurso(const QDate& fecha, const QString& campeonato, const PuestoPaloma& p);

// The palmarès text, lines ended by CR LF: per year "  Año " and the year
// ("#,###"), a blank line before each year but the first; under it the
// release points in Spanish order of their names (four blanks and the
// name), and under each its race lines by date, one per race (its date
// and number), so two races of one date, championship and release point
// give two lines, each with its own figures. A race gives a line only
// when the pigeon is among its club's ranked pigeons. Nothing when the
// pigeon has no race of the period under the criteria (kPalomaSinConcursos).
// The ring is matched without regard to case. Throws ErrorBD.
// Tells `avance` each year as it is written.
std::optional<QString> palmaresPaloma(const QSqlDatabase& db, const Anilla& paloma, const QString& club,
                                      const QDate& desde, const QDate& hasta, const CriteriosPalmares& criterios,
                                      Avance& avance = ningunAvance());

}  // namespace vindaro::palmares
