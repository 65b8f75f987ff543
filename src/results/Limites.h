#pragma once
// Member limits of a classification: how many pigeons a member may have in
// it and how many of them may score, by the race's championship.

#include "Calculo.h"

namespace vindaro::resultados {

inline const QString kExcesoPalomas =
    QStringLiteral("La paloma excede el nº máximo permitidas para dicho campeonato.");

// Applies the limits in row order: removes the pigeons beyond the entry
// limit (with a message and an incident row each), marks "X" those beyond
// the scoring limit, numbers each member's kept pigeons. `limitePuntuan`
// replaces the championship's scoring limit when given. Empties
// errortraspaso first and appends the removed pigeons; rebuilds NumeroPalomas
// with one row per member with basketing records on the date and this
// run's counts.
void CalculaNumPaloma(const QSqlDatabase& db, const DatosConcurso& c, std::optional<int> limitePuntuan,
                      ResultadoCalculo& r);

}  // namespace vindaro::resultados
