#pragma once
// The palmarès of a member: for each year of a period of race dates and
// each chosen race type, his place among the members of one club (the
// ranking club) by the points their pigeons scored in the stored results,
// narrowed by the criteria of the pick lists.

#include "app/comun/Avance.h"
#include "palmares/Criterios.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>

namespace vindaro::palmares {

inline const QString kNingunConcurso =
    QStringLiteral("No se ha celebrado ningún concurso del tipo seleccionado en las fechas indicadas.");


// The title of a race type's line ("Campeonato de Velocidad", ...); empty
// for a text that is no race type.
QString tituloTipoConcurso(const QString& tipo);

// One line of the member palmarès: two tabs, the title padded to 27, the
// place ("3º con ", or " con " alone when he has none, -1) right-aligned
// in 9 (a place above 999 written in full), the points ("#,###", "0" for
// none, blank for -1) right-aligned in 9, and " puntos".
QString FormatearLinea(std::int64_t puesto, std::int64_t puntos, const QString& titulo);

// A member's place and summed points in one ranking; -1 both when he has
// no counted row.
struct PuestoSocio {
  std::int64_t puesto = -1;
  std::int64_t puntos = -1;
};

// The palmarès text, lines ended by CR LF: for each year with result rows
// in the period, a tab, "Año " and the year ("#,###"), then one line per
// chosen race type (speed, middle, long and extra long, in that order), then
// an empty line. Each row counts for the member who owns the pigeon now;
// rows out of competition ("FC") never count; members equal in points and
// tie-break are ordered by code. Nothing when the period holds no result
// row (kNingunConcurso). Tells `avance` each year as it is looked for.
// Throws ErrorBD.
std::optional<QString> palmaresSocio(const QSqlDatabase& db, const QString& clubRanking, const QString& socio,
                                     const QDate& desde, const QDate& hasta, const CriteriosPalmares& criterios,
                                     Avance& avance = ningunAvance());

}  // namespace vindaro::palmares
