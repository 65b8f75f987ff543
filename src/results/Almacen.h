#pragma once
// Storing a classification into the race's entries and reading the stored
// general classification back.

#include "Resultado.h"

#include <QSqlDatabase>

namespace vindaro::resultados {

// Stores the rows into the result fields of `modo` of the race's PaloSeri
// rows, found by the race's key and each pigeon's ring and year, and
// records the method and the mode in Concurso.metcal and tipres. The
// mode's fields of every entry of the race are cleared first, so a pigeon
// no longer classified keeps no old place or points. One transaction: a
// failure leaves the previous result whole (throws ErrorBD). Mode Ninguno
// writes no field but the race's method and mode.
void GuardarResultados(const QSqlDatabase& db, const ClaveConcurso& concurso, ModoResultado modo, int metodo,
                       const std::vector<FilaResultado>& filas);

// The stored general classification of the race in place order (place 1
// and after), with each pigeon's club, member and clocked time.
std::vector<FilaResultado> ListarResultados(const QSqlDatabase& db, const ClaveConcurso& concurso);

// The result mode stored with the race (Concurso.tipres; Ninguno when empty).
ModoResultado modoGuardado(const QSqlDatabase& db, const ClaveConcurso& concurso);

}  // namespace vindaro::resultados
