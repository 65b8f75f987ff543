#pragma once
// The calculation of one race's classification: the race's data, the
// entries, the per-pigeon flight time, distance and speed, the order, and
// the closing steps (member limits, points). Club races and national or
// municipal championships share everything but the selection of entries
// and the points.

#include "ReglasVuelo.h"
#include "Resultado.h"
#include "app/reglas/ParametrosSistema.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace vindaro::resultados {

// The race and what the calculation reads about it.
struct DatosConcurso {
  QString fecha, numero;
  QString nombre, tCampeonato, puntoSuelta, tConcurso;
  QString nombreCampeonato;  // Campeonato.Campeonato of TCampeonato ("" when missing)
  int duracion = 1;
  std::int64_t horaApertura = 0, horaSuelta = 0, horaCierre = 0;
  // One text per opening, release or closing time that is not a time of
  // day, naming the race and the field: the race cannot be calculated.
  QStringList horasNoValidas;
  HorasSol sol;
  std::int64_t total = 0;
  std::int64_t puntos = 0, puntuan = 0, incremento = 0;
  std::int64_t puntosD = 0, puntuanD = 0, incrementoD = 0;
  std::array<std::int64_t, 8> porcentajes{};  // per arrival day 2..7
  // Release point.
  bool hayPuntoSuelta = false;
  std::int64_t xSuelta = 0, ySuelta = 0, distanciaMinima = 0;
  bool islaNoInsular = true;  // true or missing: the island limits apply
};

// Reads the race; nothing when there is no such race.
std::optional<DatosConcurso> cargarDatosConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso);

// National or municipal championship: calculated by the national rules.
bool esNacional(const DatosConcurso& c);
// The championship named exactly "NACIONAL" (blanks around it aside).
bool esCampeonatoNacional(const QString& nombreCampeonato);
bool esMunicipal(const DatosConcurso& c);

// The parameters of the distance methods are those of the calculation
// methods' window (leerParametrosMetodo).

// Why the parameters of `metodo` cannot measure the race: a fixed speed
// ticked with no speed above 0, or a barycentre on the race's release
// point (no line to measure along). Nothing when they can.
std::optional<QString> parametrosMetodoNoValidos(int metodo, const ParametrosMetodo& p, const DatosConcurso& c);

// Distance from the release point to the loft by a method; `tiempo` loses
// the leg flown at a fixed speed when the method uses one. Nothing for a
// method outside 1..3.
std::optional<std::int64_t> calcularDistancia(int metodo, const ParametrosMetodo& p, std::int64_t xs, std::int64_t ys,
                                              std::int64_t xp, std::int64_t yp, std::int64_t& tiempo);

// One entry of the race with its basketing record and its member's loft.
struct Entrada {
  std::int64_t id = 0;  // the entry's row, to store its result by
  QString anilla, anio, modalidad, series;
  bool hayCesta = false;  // PaloConc row found
  QString club, socio, hComprobacion, hCierre;
  int dia = 0;
  bool haySocio = false;  // Socio row found
  std::int64_t xPalomar = 0, yPalomar = 0;
};

// The two reads the entries are taken from, walked side by side in the
// order of their keys: each follows its table's key, with no sort.
inline constexpr const char* kSqlEntradasEnOrden =
    "SELECT Paloma, \"Año\", Modalidad, Series, rowid FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? "
    "ORDER BY Paloma, \"Año\"";
inline constexpr const char* kSqlEncestesEnOrden =
    "SELECT Paloma, \"Año\", Club, Socio, HComprobacion, HCierre, Dia FROM PaloConc WHERE Fecha = ? "
    "ORDER BY Paloma, \"Año\"";

// The race's entries in the order of their keys (date, number, ring, year).
std::vector<Entrada> entradasDelConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso);

// Whether an entry takes part in a classification.
bool entraEnClasificacion(ModoResultado modo, const QString& modalidad, const QString& series, const QString& numero,
                          const QString& serieElegida);

// Empties NumeroPalomas and refills it with one row per member with a
// basketing record on the date (dates bound as full dates).
void reconstruirNumeroPalomas(const QSqlDatabase& db, const QString& fecha);

// The rows of a speed classification and their order (positions in
// `palomas`, fastest first), left for the caller to place.
struct PorColocar {
  std::vector<FilaResultado> palomas;
  std::vector<size_t> orden;
};

// Classifies the entries into `r.filas` (speed order, or member blocks for
// a series), writing SerieAux and adding the messages of the pigeons left
// out. Needs the race's release point. `nacional` applies the national
// rules: the missing-basketing message does not name the pigeon, the
// one-day closing rule is not applied, and members over the series size
// are left out without a warning.
// A speed classification goes to `porColocar` instead, when given.
void clasificarEntradas(const QSqlDatabase& db, const PeticionCalculo& p, const DatosConcurso& c,
                        const std::vector<Entrada>& entradas, ResultadoCalculo& r, bool nacional = false,
                        PorColocar* porColocar = nullptr);

// The members with basketing records on a date: each club and member
// code once as spelled, in the order met.
using SociosDelDia = std::vector<std::pair<QString, QString>>;

// The same for a club race, reading its entries as it goes; `socios`,
// when given, receives the members of the race's date.
void clasificarEntradasDelConcurso(const QSqlDatabase& db, const PeticionCalculo& p, const DatosConcurso& c,
                                   ResultadoCalculo& r, SociosDelDia* socios = nullptr,
                                   PorColocar* porColocar = nullptr);

// The whole calculation of a race: refused with a message when the
// request or the race makes it impossible; otherwise the classification
// with its member limits, places, points and tie coefficients. Runs in one
// transaction on the work tables.
ResultadoCalculo calcularResultado(const QSqlDatabase& db, const PeticionCalculo& p);

}  // namespace vindaro::resultados
