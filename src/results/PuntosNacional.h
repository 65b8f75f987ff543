#pragma once
// Places, points and tie coefficients of a national or municipal
// classification: General and Designada points measure each scorer's speed
// against the best pigeon in competition; a series is scored by its scale.

#include "Puntos.h"

namespace vindaro::resultados {

// The speed the points are measured against: that of the first "CO" row,
// else that of the first row (a Designada classification has no "CO").
double velocidadReferencia(const std::vector<FilaResultado>& filas);

// Numbers the rows and gives the scorers their points and coefficients.
// General, Designada (and any mode but Serie): the first `escala.puntuan`
// rows that are neither "FC" nor marked "X" score 1000 × speed / reference
// speed, rounded half to even; the scale's points and step play no part.
// Serie: the series scale, by member blocks, negative points kept.
void CalcularPuntosNacional(const DatosConcurso& c, ModoResultado modo, const Escala& escala,
                            std::vector<FilaResultado>& filas);

// Scoring pigeons per member of the championship of that name
// (NPalomasPuntuanIsla); 0 when no championship has the name.
std::int64_t PalomasPuntuanCampeonato(const QSqlDatabase& db, const QString& campeonato);

}  // namespace vindaro::resultados
