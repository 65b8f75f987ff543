#pragma once
// The national recalculation: the scoring race rows ("CO", placed) that
// pass the standings filter are copied into the work table
// PaloseriClasificacionFinal, and a member's later pigeons of a race date
// that scored nothing get points there, either from the speed of the best
// scoring pigeon of the member's zone in that race, or by a rule of three
// from the member's previous pigeon; their tie coefficients are computed
// again. The national standings then read the work table.

#include "ClasificacionFinal.h"
#include "app/comun/Avance.h"

#include <QSqlDatabase>

namespace vindaro::clasificaciones {

enum class MetodoNacional {
  VelocidadPrimeraPaloma,  // 1000 x speed / the zone's reference speed
  ReglaDeTres,             // previous points x speed / previous speed
};

// The question the window asks before the recalculation (Yes: first-pigeon
// speed, No: rule of three).
inline const QString kPreguntaMetodoNacional =
    QStringLiteral("¿Método Velocidad Primera Paloma(Si) o Regla de Tres(No)?");

// Rebuilds the work table from the rows that pass `f` and returns how many
// rows it holds. One unit: when a row cannot be written the table keeps
// its previous contents and ErrorBD says so. Tells `avance` the rows
// written so far, every few thousand. Throws ErrorBD.
int CalcularClasificacionFinalPaloSeri(const QSqlDatabase& db, const FiltroClasificacion& f, MetodoNacional metodo,
                                       Avance& avance = ningunAvance());

}  // namespace vindaro::clasificaciones
