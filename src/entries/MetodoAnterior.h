#pragma once
// The older way of choosing a pigeon's races on the entries form: a races
// grid marked "S"/"N", the five modality options and a series grid
// marked "S"/"N". Marking a race "S" with Space or a click holds the
// pigeon against the race's young/adult rule; the letters S and N set a
// mark as typed. Confirming a race moves its groups to the end of the
// pigeon's entry texts.

#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"
#include "entries/TextosEntrada.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace vindaro::entradas {

// A row of the races grid: number, championship, mark, young/adult rule.
struct CarreraAntigua {
  QString numero, campeonato, marca, regla;
};
// A row of the series grid: code, mark, pigeons and series counts.
struct SerieAntigua {
  QString codigo, marca;
  int nPalomas = 0, nSeries = 0;
};

// The options in their order on the form.
enum class OpcionModalidad { SerieDesignada = 0, Designada, Serie, Concurso, FueraConcurso };
QString codigoOpcion(OpcionModalidad o);
// The option of a race's present modality: "SD", "DE", "SE", "FC" their
// own; anything else (no group, or "CO") "Concurso".
OpcionModalidad opcionDeModalidad(const QString& codigo);

// The series of a race by code. Throws ErrorBD.
std::vector<SerieAntigua> seriesAntiguas(const QSqlDatabase& db, const ClaveConcurso& concurso);

class MetodoAnterior {
 public:
  void cargarConcursos(std::vector<CarreraAntigua> filas) { concursos_ = std::move(filas); }
  const std::vector<CarreraAntigua>& concursos() const { return concursos_; }
  const std::vector<SerieAntigua>& series() const { return series_; }

  // "S" on each race the modality text names, "N" on the others.
  void marcarDesdeTextos(const TextosEntrada& textos);

  // Space or a click on a race: "N" becomes "S" only when the rule takes
  // the pigeon (young "Pichón" or adult "Adulta"); "S" becomes "N". The
  // refusal, when there is one, and then nothing changed.
  std::optional<Mensaje> alternar(int fila, const QString& pichonAdulta);
  // The letters S and N (any case): the mark as typed, without the rule.
  // False for any other key.
  static bool esLetraMarca(QChar c);
  void letra(int fila, QChar c);
  void letraSerie(int fila, QChar c);
  void alternarSerie(int fila);

  // Enter on a race. Marked "S": the option to open on (the race's
  // present modality). Otherwise the race leaves both texts and nothing is
  // returned.
  std::optional<OpcionModalidad> intro(int fila, TextosEntrada& textos) const;

  // Enter on "Designada", "Concurso" or "Fuera Concurso" (and the series
  // grid's Enter for the series options): the race's groups move to the
  // end of the texts with the option's code and, for the series options,
  // the series marked "S".
  void confirmar(int fila, OpcionModalidad opcion, TextosEntrada& textos) const;

  // Loads the series grid of a race and marks those its group names.
  void cargarSeries(std::vector<SerieAntigua> series, const QString& numero, const TextosEntrada& textos);

 private:
  bool valida(int fila) const { return fila >= 0 && fila < int(concursos_.size()); }
  std::vector<CarreraAntigua> concursos_;
  std::vector<SerieAntigua> series_;
};

}  // namespace vindaro::entradas
