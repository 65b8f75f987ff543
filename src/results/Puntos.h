#pragma once
// Places, points and tie coefficients of a club race's classification.

#include "Calculo.h"

namespace vindaro::resultados {

// A points scale: first points, scoring pigeons, step after each scorer.
struct Escala {
  std::int64_t puntos = 0, puntuan = 0, incremento = 0;
};

// The scale of a classification (General, Designada, or the chosen series).
Escala escalaDe(const QSqlDatabase& db, const DatosConcurso& c, ModoResultado modo, const QString& serie);

// Tie coefficient of a place: place × 1000 / (Total × km), 0 without a
// distance or without a Total.
double coeficienteDesempate(std::int64_t lugar, std::int64_t total, std::int64_t distancia);

// Numbers the rows and gives the scorers their points and coefficients.
// A series classification is scored by member blocks (first row of each).
// Points below zero are written as 0 unless `negativos` (national series).
void CalcularPuntos(const DatosConcurso& c, ModoResultado modo, const Escala& escala,
                    std::vector<FilaResultado>& filas, bool negativos = false);

}  // namespace vindaro::resultados
