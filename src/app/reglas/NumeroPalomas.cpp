/*
 * Keeps each race's Total, Competicion and Puntuan in Concurso in line with its PaloSeri rows,
 * either by counting a race again or by moving the stored counts by a difference. A one-pigeon
 * write reads ConcursosDePaloma before and after, folds both maps into a CambiosCuentas with
 * AnotarCambio, and hands that to AplicarCambiosCuentas. AplicarCambiosCuentas falls back to
 * ActualizarNumeroPalomasConcurso whenever the stored counts cannot be trusted. Puntuan always
 * comes from CalcularPorcentajePalomasPuntuan applied to the competition count and rounded half to
 * even.
 */
#include "app/reglas/NumeroPalomas.h"

#include "app/datos/Datos.h"
#include "app/registros/Concurso.h"
#include "app/comun/Formato.h"
#include "app/reglas/Parametros.h"
#include "app/datos/Registro.h"

#include <optional>

namespace vindaro {

// Matching is exact and case-sensitive, so "Velocidad" or any other spelling returns 0 without
// querying the database.
std::int64_t CalcularPorcentajePalomasPuntuan(const QSqlDatabase& db, const QString& tipoConcurso) {
  // Only the type's column of Genera's record (its first row), not the
  // whole record: every pigeon entered or basketed asks for it.
  static const std::pair<const char*, const char*> campos[] = {
      {"VELOCIDAD", "PorcentajePuntos"},
      {"MEDIO FONDO", "PorcentajePuntosMedioFondo"},
      {"FONDO", "PorcentajePuntosFondo"},
      {"GRAN FONDO", "PorcentajePuntosGranFondo"},
  };
  for (const auto& [tipo, campo] : campos)
    if (tipoConcurso == QLatin1String(tipo))
      return valor(db, QStringLiteral("SELECT %1 FROM Genera ORDER BY rowid LIMIT 1").arg(QLatin1String(campo)))
          .toLongLong();
  return 0;
}

// Paloma is never null: counting rows counts pigeons.
const QString kSqlTotalesConcurso =
    QStringLiteral("SELECT COUNT(*), COALESCE(SUM(Modalidad <> 'FC'), 0) FROM PaloSeri "
                   "INDEXED BY PaloSeri_FechaConcursoModalidad WHERE Fecha = ? AND NConcurso = ?");

void ActualizarNumeroPalomasConcurso(const QSqlDatabase& db, const ClaveConcurso& clave) {
  const QString fecha = clave.fechaIso();
  const QString& numero = clave.numero;
  SentenciaRepetida cuentas(db, kSqlTotalesConcurso);
  cuentas.ligar(0, fecha);
  cuentas.ligar(1, numero);
  const bool hay = cuentas.siguiente();
  const std::int64_t total = hay ? cuentas.entero(0) : 0;
  const std::int64_t competicion = hay ? cuentas.entero(1) : 0;
  const auto& concursos = registros::tablaConcursos();
  // The counts are taken before the race is read; a missing race returns here with nothing
  // written.
  auto concurso = concursos.leer(db, clave.valores());
  if (!concurso) return;
  const std::int64_t porcentaje = CalcularPorcentajePalomasPuntuan(db, concurso->TConcurso);
  concurso->Total = total;
  concurso->Competicion = competicion;
  // Example: a type percentage of 30 with 15 pigeons in competition gives 4.5, rounded to even as
  // 4; with 25 pigeons, 7.5 gives 8.
  concurso->Puntuan = redondearPar(static_cast<double>(porcentaje) / 100.0 * static_cast<double>(competicion));
  // Counted here: a later change of one pigeon may move them by its difference.
  concurso->CuentasAlDia = 1;
  // Only these four columns are written, so the rest of the race record stays as it was read.
  concursos.actualizar(db, *concurso,
                       {QStringLiteral("Total"), QStringLiteral("Competicion"), QStringLiteral("Puntuan"),
                        QStringLiteral("CuentasAlDia")});
}

void ActualizarNumeroPalomasConcursos(const QSqlDatabase& db, const QString& fecha, QStringList numeros) {
  // `numeros` is taken by value, so filling it with the date's races changes nothing of the
  // caller's list.
  if (numeros.isEmpty())
    for (const registros::Concurso& c : registros::tablaConcursos().leerDonde(db, QStringLiteral("Fecha = ?"), {fecha}))
      numeros << c.Numero;
  numeros.removeDuplicates();
  for (const QString& n : numeros) ActualizarNumeroPalomasConcurso(db, ClaveConcurso::deIso(fecha, n));
}

const QString kSqlConcursosPaloma = QStringLiteral(
    "SELECT NConcurso, Modalidad <> 'FC' FROM PaloSeri INDEXED BY FechaPaloma "
    "WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?");

// Keyed by race number: a pigeon with several rows in one race shows once, and the last row read
// decides its flag.
std::map<QString, bool> ConcursosDePaloma(const QSqlDatabase& db, const QString& fecha, const Anilla& paloma) {
  std::map<QString, bool> r;
  SentenciaRepetida q(db, kSqlConcursosPaloma);
  q.ligar(0, fecha);
  q.ligar(1, paloma.numero);
  q.ligar(2, static_cast<long long>(paloma.anio));
  while (q.siguiente()) r[q.texto(0)] = q.entero(1) != 0;
  return r;
}

// Each race the pigeon left takes one off and each race it entered puts one on, so a race in both
// maps nets zero in total. Example: a pigeon switched in race "3" from competition to "FC" gives
// {total 0, competicion -1}.
void AnotarCambio(CambiosCuentas& cambios, const std::map<QString, bool>& antes, const std::map<QString, bool>& despues) {
  for (const auto& [numero, competicion] : antes) {
    CambioCuentas& c = cambios[numero];
    --c.total;
    if (competicion) --c.competicion;
  }
  for (const auto& [numero, competicion] : despues) {
    CambioCuentas& c = cambios[numero];
    ++c.total;
    if (competicion) ++c.competicion;
  }
}

void AplicarCambiosCuentas(const QSqlDatabase& db, const QString& fecha, const CambiosCuentas& cambios) {
  // Prepared on the first change that is not zero, so a write that changed nothing prepares no
  // statement.
  std::optional<SentenciaRepetida> leer, escribir;
  for (const auto& [numero, c] : cambios) {
    if (c.total == 0 && c.competicion == 0) continue;
    if (!leer) {
      leer.emplace(db, QStringLiteral("SELECT TConcurso, Total, Competicion, CuentasAlDia FROM Concurso "
                                      "WHERE Fecha = ? AND Numero = ?"));
      escribir.emplace(db, QStringLiteral("UPDATE Concurso SET Total = ?, Competicion = ?, Puntuan = ? "
                                          "WHERE Fecha = ? AND Numero = ?"));
    }
    leer->ligar(0, fecha);
    leer->ligar(1, numero);
    if (!leer->siguiente()) continue;  // no such race
    // Counts typed on the race card, or of unknown origin, are not moved:
    // the race is counted again, as a full count would leave it.
    const bool contadas = !leer->nulo(1) && !leer->nulo(2) && leer->entero(3) == 1;
    const QString tipo = leer->texto(0);
    const std::int64_t total = leer->entero(1) + c.total, competicion = leer->entero(2) + c.competicion;
    // Reads out any further rows, so the read statement is finished before the race is recounted
    // or written and before it is bound again.
    while (leer->siguiente()) {
    }
    // Example: stored Total 5 and Competicion 5 with a change of {-1, -1} gives 4 and 4, which are
    // written; a change that would make Competicion 6 of a Total of 5 recounts the race instead.
    if (!contadas || total < 0 || competicion < 0 || competicion > total) {
      ActualizarNumeroPalomasConcurso(db, ClaveConcurso::deIso(fecha, numero));
      continue;
    }
    // Puntuan is worked out from the new competition count with the stored percentage of the race
    // type, as a full count does.
    const std::int64_t puntuan = redondearPar(static_cast<double>(CalcularPorcentajePalomasPuntuan(db, tipo)) / 100.0 *
                                              static_cast<double>(competicion));
    escribir->ligar(0, static_cast<long long>(total));
    escribir->ligar(1, static_cast<long long>(competicion));
    escribir->ligar(2, static_cast<long long>(puntuan));
    escribir->ligar(3, fecha);
    escribir->ligar(4, numero);
    escribir->ejecutar();
  }
}

}  // namespace vindaro
