/*
 * Keeps a race's stored entry counts in step with its entries. ActualizarNumeroPalomasConcursos
 * picks the races of a date, or all of them when no numbers are given, and hands each one to
 * ActualizarNumeroPalomasConcurso. That function counts the PaloSeri entries, looks up the race
 * type in Concurso, gets the Genera percentage for that type from
 * CalcularPorcentajePalomasPuntuan, and writes Total, Competicion and Puntuan back with
 * GuardarRegistro, keyed on Fecha and Numero.
 */
#include "app/NumeroPalomas.h"

#include "app/Datos.h"
#include "app/Formato.h"
#include "app/Parametros.h"
#include "app/Registro.h"

namespace vindaro {

std::int64_t CalcularPorcentajePalomasPuntuan(const QSqlDatabase& db, const QString& tipoConcurso) {
  const auto g = registroGeneraSiHay(db);
  // Without a Genera record the percentage is 0, not an error, so Puntuan becomes 0.
  if (!g) return 0;
  // The match is on the exact text: "Fondo" or "FONDO " falls through to the final 0.
  static const std::pair<const char*, const char*> campos[] = {
      {"VELOCIDAD", "PorcentajePuntos"},
      {"MEDIO FONDO", "PorcentajePuntosMedioFondo"},
      {"FONDO", "PorcentajePuntosFondo"},
      {"GRAN FONDO", "PorcentajePuntosGranFondo"},
  };
  for (const auto& [tipo, campo] : campos)
    if (tipoConcurso == QLatin1String(tipo)) return g->value(QString::fromLatin1(campo)).toLongLong();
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
  // When the query yields no row, both counts are 0.
  const bool hay = cuentas.siguiente();
  const std::int64_t total = hay ? cuentas.entero(0) : 0;
  const std::int64_t competicion = hay ? cuentas.entero(1) : 0;
  const Fila concurso =
      fila(db, QStringLiteral("SELECT TConcurso FROM Concurso WHERE Fecha = ? AND Numero = ?"), clave.valores());
  // The counts were taken first, but nothing is written for a race missing from Concurso.
  if (concurso.isEmpty()) return;
  const std::int64_t porcentaje =
      CalcularPorcentajePalomasPuntuan(db, concurso.value(QStringLiteral("TConcurso")).toString());
  // The result is rounded half to even: 50% of 7 competing is 3.5, giving 4, and 50% of 5 is 2.5,
  // giving 2.
  const std::int64_t puntuan =
      redondearPar(static_cast<double>(porcentaje) / 100.0 * static_cast<double>(competicion));
  GuardarRegistro(db, QStringLiteral("Concurso"),
                  {{"Fecha", fecha},
                   {"Numero", numero},
                   {"Total", qlonglong(total)},
                   {"Competicion", qlonglong(competicion)},
                   {"Puntuan", qlonglong(puntuan)}},
                  {"Fecha", "Numero"});
}

void ActualizarNumeroPalomasConcursos(const QSqlDatabase& db, const QString& fecha, QStringList numeros) {
  if (numeros.isEmpty())
    for (const Fila& f : filas(db, QStringLiteral("SELECT Numero FROM Concurso WHERE Fecha = ?"), {fecha}))
      numeros << f.value(QStringLiteral("Numero")).toString();
  // Removing duplicates means a number passed twice is recounted only once.
  numeros.removeDuplicates();
  for (const QString& n : numeros) ActualizarNumeroPalomasConcurso(db, ClaveConcurso::deIso(fecha, n));
}

}  // namespace vindaro
