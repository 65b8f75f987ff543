#pragma once
// Counts of a race kept from its entries: pigeons taken, pigeons in
// competition and pigeons that score. Every command that adds, removes or
// moves a race's entries, or changes their modality, recounts the races it
// touched, inside its own transaction.

#include "Claves.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vindaro {

// The scoring percentage of Genera for a race type ("VELOCIDAD",
// "MEDIO FONDO", "FONDO", "GRAN FONDO", written exactly); 0 for any other
// text or without a Genera record.
std::int64_t CalcularPorcentajePalomasPuntuan(const QSqlDatabase& db, const QString& tipoConcurso);

// Recounts Concurso.Total (entries of the race), Competicion (those not
// "FC") and Puntuan (the scoring percentage of the race type applied to
// Competicion, halves to even). A race that does not exist is left alone.
void ActualizarNumeroPalomasConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso);
// Both counts in one walk of the race's modality index (bound: date, race).
extern const QString kSqlTotalesConcurso;

// The same for each race of `numeros` (each once) of the date; every race
// of the date when `numeros` is empty.
void ActualizarNumeroPalomasConcursos(const QSqlDatabase& db, const QString& fecha, QStringList numeros = {});

}  // namespace vindaro
