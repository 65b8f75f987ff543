/*
 * Holds the state of the older entry method: a races grid and a series grid whose rows each carry
 * an "S" or "N" mark, and turns those marks into edits of a TextosEntrada. The races grid is
 * loaded whole by cargarConcursos and seeded from the texts by marcarDesdeTextos. The series grid
 * is loaded per race by cargarSeries, whose rows come from seriesAntiguas. Enter on a race (intro)
 * either drops the race from the texts or gives the option to open on, and confirmar then rewrites
 * that race's group with the chosen code and the series marked "S". Out-of-range rows are ignored.
 */
#include "entries/MetodoAnterior.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"
#include "entries/Entrar.h"

namespace vindaro::entradas {

QString codigoOpcion(OpcionModalidad o) {
  switch (o) {
    case OpcionModalidad::SerieDesignada: return kSerieDesignada;
    case OpcionModalidad::Designada: return kDesignada;
    case OpcionModalidad::Serie: return kSerie;
    case OpcionModalidad::Concurso: return kConcurso;
    case OpcionModalidad::FueraConcurso: return kFueraConcurso;
  }
  // Reached only for a value outside the five enumerators, which then maps to "CO".
  return kConcurso;
}

OpcionModalidad opcionDeModalidad(const QString& codigo) {
  if (codigo == kSerieDesignada) return OpcionModalidad::SerieDesignada;
  if (codigo == kDesignada) return OpcionModalidad::Designada;
  if (codigo == kSerie) return OpcionModalidad::Serie;
  if (codigo == kFueraConcurso) return OpcionModalidad::FueraConcurso;
  // "CO", an empty code and any unknown code all land here.
  return OpcionModalidad::Concurso;
}

std::vector<SerieAntigua> seriesAntiguas(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  std::vector<SerieAntigua> r = leerFilas<SerieAntigua>(
      db, QStringLiteral("SELECT Codigo, NPalomas, NSeries FROM Serie WHERE Fecha = ? AND Numero = ? ORDER BY Codigo"),
      concurso.valores(),
      {columna("Codigo", &SerieAntigua::codigo), columna("NPalomas", &SerieAntigua::nPalomas),
       columna("NSeries", &SerieAntigua::nSeries)});
  // The query has no mark column, so every series starts "N" until cargarSeries sets marks from
  // the texts.
  for (SerieAntigua& s : r) s.marca = QStringLiteral("N");
  return r;
}

void MetodoAnterior::marcarDesdeTextos(const TextosEntrada& textos) {
  // Any group for the race, whatever its modality, counts as marked.
  for (auto& c : concursos_) c.marca = textos.grupo(c.numero) ? QStringLiteral("S") : QStringLiteral("N");
}

std::optional<Mensaje> MetodoAnterior::alternar(int fila, const QString& pichonAdulta) {
  if (!valida(fila)) return std::nullopt;
  auto& c = concursos_[size_t(fila)];
  // Unmarking needs no check; only the move to "S" consults ValidarPichonAdulta, and a refusal
  // leaves the mark "N".
  if (c.marca == QLatin1String("S")) {
    c.marca = QStringLiteral("N");
    return std::nullopt;
  }
  if (auto rechazo = ValidarPichonAdulta(pichonAdulta, c.regla)) return rechazo;
  c.marca = QStringLiteral("S");
  return std::nullopt;
}

bool MetodoAnterior::esLetraMarca(QChar c) {
  // Lower case is accepted but stored upper case, so the comparisons with "S" elsewhere in this
  // class still match.
  const QChar m = c.toUpper();
  return m == u'S' || m == u'N';
}

void MetodoAnterior::letra(int fila, QChar c) {
  if (valida(fila) && esLetraMarca(c)) concursos_[size_t(fila)].marca = QString(c.toUpper());
}

void MetodoAnterior::letraSerie(int fila, QChar c) {
  if (fila >= 0 && fila < int(series_.size()) && esLetraMarca(c)) series_[size_t(fila)].marca = QString(c.toUpper());
}

void MetodoAnterior::alternarSerie(int fila) {
  if (fila < 0 || fila >= int(series_.size())) return;
  auto& m = series_[size_t(fila)].marca;
  // Anything not exactly "S", including an empty mark, becomes "S".
  m = m == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
}

std::optional<OpcionModalidad> MetodoAnterior::intro(int fila, TextosEntrada& textos) const {
  if (!valida(fila)) return std::nullopt;
  const auto& c = concursos_[size_t(fila)];
  // A race not marked "S" leaves both texts together: for race "53", "(01/CO)(53/SE)" becomes
  // "(01/CO)".
  if (c.marca != QLatin1String("S")) {
    textos.quitarConcurso(c.numero);
    return std::nullopt;
  }
  const GrupoEntrada* g = textos.grupo(c.numero);
  // A race marked but without a group yet gives an empty code and so opens on Concurso.
  return opcionDeModalidad(g ? g->modalidad : QString());
}

void MetodoAnterior::confirmar(int fila, OpcionModalidad opcion, TextosEntrada& textos) const {
  if (!valida(fila)) return;
  const QString& numero = concursos_[size_t(fila)].numero;
  const QString codigo = codigoOpcion(opcion);
  QStringList marcadas;
  // Series are gathered only for "SD" and "SE"; rows with an empty code are skipped.
  if (llevaSeries(codigo))
    for (const auto& s : series_)
      if (s.marca == QLatin1String("S") && !s.codigo.isEmpty()) marcadas << s.codigo;
  // Removing first leaves the race with a single group, placed last, even if it had several.
  textos.quitarConcurso(numero);
  textos.anadirModalidad(numero, codigo, marcadas);
}

void MetodoAnterior::cargarSeries(std::vector<SerieAntigua> series, const QString& numero, const TextosEntrada& textos) {
  series_ = std::move(series);
  QStringList codigos;
  for (const auto& s : series_) codigos << s.codigo;
  const auto marcas = textos.marcarSeries(numero, codigos);
  // marcarSeries returns one flag per code in the given order, so index i matches series_[i].
  for (size_t i = 0; i < series_.size(); ++i) series_[i].marca = marcas[i] ? QStringLiteral("S") : QStringLiteral("N");
}

}  // namespace vindaro::entradas
