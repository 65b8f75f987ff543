#pragma once
// Counts of a race kept from its entries: pigeons taken, pigeons in
// competition and pigeons that score. Every command that adds, removes or
// moves a race's entries, or changes their modality, brings the counts of
// the races it touched up to date inside its own transaction: the commands
// of one pigeon (the desk, the entries form) by what the pigeon's rows
// changed, the others by counting the races again.

#include "app/datos/Claves.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>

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

// What one write did to the counts of the races it touched, kept by race
// number: a change of one pigeon's rows moves the counts by the difference
// instead of counting the race again, so that entering or basketing one
// pigeon costs the same on a race of ten thousand entries as on one of a
// hundred thousand.
struct CambioCuentas {
  std::int64_t total = 0, competicion = 0;
};
using CambiosCuentas = std::map<QString, CambioCuentas>;

// A pigeon's races in the date, each with whether it flies there in
// competition (modality other than "FC"), read by the pigeon's key.
std::map<QString, bool> ConcursosDePaloma(const QSqlDatabase& db, const QString& fecha, const Anilla& paloma);
// Bound: date, ring, year.
extern const QString kSqlConcursosPaloma;

// Adds to `cambios` what went from `antes` to `despues` (as ConcursosDePaloma
// reads them before and after a write of the pigeon's rows).
void AnotarCambio(CambiosCuentas& cambios, const std::map<QString, bool>& antes, const std::map<QString, bool>& despues);

// Moves Total and Competicion of each race by its change and works Puntuan
// out again, as ActualizarNumeroPalomasConcurso would leave them when the
// stored counts were right. A race without stored counts, with counts
// that are not the program's own count (typed on the race card, or a row
// that came from elsewhere), or whose counts would leave their range, is
// counted again in full. Inside the caller's transaction.
void AplicarCambiosCuentas(const QSqlDatabase& db, const QString& fecha, const CambiosCuentas& cambios);

}  // namespace vindaro
