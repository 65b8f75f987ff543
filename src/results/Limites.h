#pragma once
// Member limits of a classification: how many pigeons a member may have in
// it and how many of them may score, by the race's championship.

#include "Calculo.h"

#include <QHash>
#include <memory>

namespace vindaro::resultados {

inline const QString kExcesoPalomas =
    QStringLiteral("La paloma excede el nº máximo permitidas para dicho campeonato.");

// The limits applied to the rows one by one, in classification order: a
// pigeon beyond the entry limit is left out (with a message and an
// incident row), one beyond the scoring limit is marked "X", each kept
// pigeon gets its member's running number. Opening it empties
// errortraspaso; with a championship that is not valid it says so, leaves
// every row as it is and rebuilds NumeroPalomas with zeros.
class LimitesSocios {
 public:
  // `socios` are the members with basketing records on the date;
  // `limitePuntuan` replaces the championship's scoring limit.
  LimitesSocios(const QSqlDatabase& db, const DatosConcurso& c, std::optional<int> limitePuntuan,
                const SociosDelDia& socios, ResultadoCalculo& r);
  ~LimitesSocios();
  LimitesSocios(const LimitesSocios&) = delete;
  LimitesSocios& operator=(const LimitesSocios&) = delete;

  // Whether the next row of the classification stays in it.
  bool admitir(FilaResultado& f);
  // Rebuilds NumeroPalomas with one row per member with basketing records
  // on the date and this run's counts, and appends the removed pigeons to
  // errortraspaso.
  void guardar();

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};

// The limits applied to the whole classification `r.filas`, kept rows
// compacted in place.
void CalculaNumPaloma(const QSqlDatabase& db, const DatosConcurso& c, std::optional<int> limitePuntuan,
                      const SociosDelDia& socios, ResultadoCalculo& r);

// The members with basketing records on a date, read on their own.
SociosDelDia sociosDelDia(const QSqlDatabase& db, const QString& fecha);

}  // namespace vindaro::resultados
