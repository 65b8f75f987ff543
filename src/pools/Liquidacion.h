#pragma once
// The settlement of a race's pool on the classification on screen, the
// storage of its prizes and the figures of its printed summary.
//
// Per stake tier (the catalogue's, at most seven) the settlement counts the
// stakes of the race (general pass: pigeon stakes; series pass: the member
// stakes of the classification's series), derives the winners from the
// race's pool type, refunds a tier below its minimum and pays the classified
// entries that play the tier, in classification order. Money is held in
// ten-thousandths; prizes and net stakes are rounded to cents half away from
// zero on the exact value, the number of winners to tenths.

#include "app/datos/Tabla.h"
#include "pools/Apuestas.h"
#include "results/ResultadosConcurso.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace vindaro::apuestas {

// One prize cell of a row and tier: not played (no cell), "0" (plays the
// tier and wins nothing in it) or an amount.
struct Celda {
  enum class Estado : std::uint8_t { Vacia, Cero, Premio };
  Estado estado = Estado::Vacia;
  Importe importe = 0;
  bool hay() const { return estado != Estado::Vacia; }
  // "", "0" or the amount with two decimals ("45,00").
  QString texto() const;
};

// The prizes of one classification row, tier i at [i - 1].
struct PremiosFila {
  std::array<Celda, kMaxTramos> celdas{};
  bool hayCelda() const;
  Importe total() const;
  // "#,0.00" of the sum of its cells; "" for a row without cells.
  QString textoTotal() const;
};

// The pool figures of a settlement.
struct FigurasApuestas {
  int tramos = 0;                           // tiers settled: the catalogue's, at most seven
  std::array<Importe, kMaxTramos> importes{};  // ImportesApuestas
  std::array<int, kMaxTramos> palomas{};       // NumeroPalomasApuesta
  Importe multiplicativo = 0;               // MultiplicativoApuesta (x 10000)
  Importe porcentaje = 0;                   // PorcentajeApuesta (x 10000)
  Importe minimo = 0;                       // MinimoApuesta (x 10000)
  // True when tier i (1..7) is refunded: it has stakes but fewer than the minimum.
  bool devuelta(int tramo) const;
};

struct Liquidacion {
  FigurasApuestas figuras;
  // The catalogue holds more than seven amounts: only the first seven are settled.
  bool catalogoLargo = false;
  // One per classification row, in its order; every row without cells
  // when no tier has winners.
  std::vector<PremiosFila> filas;
};

inline const QString kMensajeCatalogoLargo =
    QStringLiteral("El catálogo de apuestas tiene más de siete importes: sólo se liquidan los siete primeros.");

// Settles the pool of the classification's race: the series pass for a
// Serie classification (stakes of its series), the general pass otherwise.
// The stake rows are read in one query. A tier without an amount throws
// ErrorBD naming it; a database error throws ErrorBD. Nothing is changed.
Liquidacion liquidarApuestas(const QSqlDatabase& db, const resultados::Clasificacion& c);

// True when the race's series `serie` takes part in its pool (Serie.Apuesta
// set); false when it does not or does not exist. `fecha` is ISO. Throws
// ErrorBD.
bool ApuestasSerieConcurso(const QSqlDatabase& db, const QString& numero, const QString& fecha, const QString& serie);

// A pigeon's stored pool prizes in a race (a row of
// PaloSeriApuestasResultados): tier i's prize in premios[i - 1], 0 when
// it won nothing in it. Key: Fecha, NConcurso, Paloma and "Año".
struct ResultadoApuestas {
  QDate Fecha;
  QString NConcurso;
  QString Paloma;
  qint64 Anio = 0;  // column "Año"
  std::array<double, kMaxTramos> premios{};

  friend bool operator==(const ResultadoApuestas&, const ResultadoApuestas&) = default;
};
const Tabla<ResultadoApuestas>& tablaResultadosApuestas();

// A member's stored prizes in a race's pool series (a row of
// PaloSeriApuestasSeriesResultados). Key: Fecha, NConcurso, Club,
// CodigoSocio and CodigoSerie.
struct ResultadoApuestasSerie {
  QDate Fecha;
  QString NConcurso;
  QString Club;
  QString CodigoSocio;
  QString CodigoSerie;
  std::array<double, kMaxTramos> premios{};

  friend bool operator==(const ResultadoApuestasSerie&, const ResultadoApuestasSerie&) = default;
};
const Tabla<ResultadoApuestasSerie>& tablaResultadosApuestasSeries();

// Stores the prizes of a settled classification: removes every stored pool
// result of its race (of every series in the series pass), then writes one
// row per classified row with cells, with 0 for a tier without a cell, into
// PaloSeriApuestasResultados (general) or PaloSeriApuestasSeriesResultados
// (series, with the classification's series). Runs in one Transaccion (a
// savepoint inside the caller's). Throws ErrorBD.
void GuardarResultadosApuestas(const QSqlDatabase& db, const resultados::Clasificacion& c, const Liquidacion& l);

// The summary's figures per tier, recomputed from the stake tables of the
// settled race and series and the organisers' percentage.
struct ResumenApuestas {
  std::array<int, kMaxTramos> palomas{};        // line 19
  std::array<Importe, kMaxTramos> ganan{};      // line 21, x 10000 (two decimals shown)
  std::array<Importe, kMaxTramos> recaudado{};  // line 23
  Importe porcentajeOrganizacion = 0;           // x 10000
  std::array<Importe, kMaxTramos> organizacion{};  // line 25, cents x 100
  std::array<Importe, kMaxTramos> aRepartir{};     // line 27
  std::array<Importe, kMaxTramos> repartido{};     // line 29
  std::array<Importe, kMaxTramos> aDevolver{};     // line 31
  std::array<bool, kMaxTramos> devuelta{};
};
// Throws ErrorBD.
ResumenApuestas resumirApuestas(const QSqlDatabase& db, const resultados::Clasificacion& c, const Liquidacion& l);

// Genera.PorcentajeOrganizacionPUL in ten-thousandths; 0 when it is not a
// number or there is no row. Throws ErrorBD.
Importe porcentajeOrganizacion(const QSqlDatabase& db);

// Money with a format pattern ("0.00", "#,0.00").
QString textoDinero(Importe importe, const QString& patron = QStringLiteral("0.00"));

}  // namespace vindaro::apuestas
