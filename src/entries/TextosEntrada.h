#pragma once
// A pigeon's participation in the races of a date, as the entries form
// carries it: one group per race with its modality code and, for the
// series modalities, its series codes. It is kept as two texts in the
// grid and on the input line, the modality text "(01/CO)(53/SE)" and the
// series text "(01:)(53:S0,S1)", which always name the same races in the
// same order; this value reads and writes both at once.

#include <QString>
#include <QStringList>
#include <vector>

namespace vindaro::entradas {

// The five modality codes.
inline const QString kSerieDesignada = QStringLiteral("SD");
inline const QString kSerie = QStringLiteral("SE");
inline const QString kDesignada = QStringLiteral("DE");
inline const QString kConcurso = QStringLiteral("CO");
inline const QString kFueraConcurso = QStringLiteral("FC");

// True for "SD" and "SE", the modalities that carry series.
bool llevaSeries(const QString& modalidad);

struct GrupoEntrada {
  QString concurso;    // race number, two characters as stored
  QString modalidad;   // one of the five codes
  QStringList series;  // series codes; empty unless the modality carries series
  bool operator==(const GrupoEntrada&) const = default;
};

class TextosEntrada {
 public:
  TextosEntrada() = default;
  explicit TextosEntrada(std::vector<GrupoEntrada> grupos) : grupos_(std::move(grupos)) {}

  // Reads the two texts; the n-th series group goes with the n-th modality
  // group. Text that does not follow the grammar is skipped.
  static TextosEntrada leer(const QString& textoModalidad, const QString& textoSeries);

  QString textoModalidad() const;
  QString textoSeries() const;

  const std::vector<GrupoEntrada>& grupos() const { return grupos_; }
  bool vacio() const { return grupos_.empty(); }
  // The group of a race, or nullptr.
  const GrupoEntrada* grupo(const QString& concurso) const;

  // Takes the race's groups out of both texts; the others keep their order.
  void quitarConcurso(const QString& concurso);
  // Appends a race's groups at the end; the series stay only with "SE"
  // and "SD".
  void anadirModalidad(const QString& concurso, const QString& modalidad, const QStringList& series);
  // Appends a group as it was read (the loading of stored rows).
  void anadir(GrupoEntrada g);

  // For each race of a list, whether the texts name it.
  std::vector<bool> marcarConcursos(const QStringList& concursos) const;
  // For each series code of a list, whether the race's group holds it.
  // Codes are compared whole: "S1" is not held by a group with "S10".
  std::vector<bool> marcarSeries(const QString& concurso, const QStringList& codigos) const;

  bool operator==(const TextosEntrada&) const = default;

 private:
  std::vector<GrupoEntrada> grupos_;
};

}  // namespace vindaro::entradas
