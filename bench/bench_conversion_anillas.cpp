// Cost of converting a database of the earlier numeric ring format to the
// ten-character ring numbers (both passes over the eleven ring-bearing
// tables, one unit), against one plain update of the same rows in one
// transaction. Each run works on a fresh copy of the same database of
// 1,000,000 old rings in all (a tenth of them Canary), spread over the
// eleven tables. Prints the times and their ratio (target: at most 3).

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "pigeontools/ConversionAnillas.h"
#include "pigeontools/NumerosAnilla.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <memory>

using namespace vindaro;

namespace {

constexpr int kAnillas = 1000000;

std::unique_ptr<fixtures::BaseTemporal> b;
int anillasPlantilla = 0;

// The database of `anillas` old rings, built once for each size; each run
// converts a copy of it.
QString plantilla(int anillas) {
  if (!b || anillasPlantilla != anillas) {
    b = std::make_unique<fixtures::BaseTemporal>();
    anillasPlantilla = anillas;
    const int porTabla = anillas / int(anillas::kTablasConAnilla.size()) + 1;
    Transaccion t(b->db);
    int hechas = 0;
    for (const auto& tabla : anillas::kTablasConAnilla) {
      const int n = std::min(porTabla, anillas - hechas);
      hechas += n;
      const QString nombre = QString::fromUtf8(tabla.tabla);
      // The tables' other key columns, where they have them.
      QString columnas, valores;
      if (nombre == "PaloConc") {
        columnas = ", Fecha";
        valores = ", '2005-05-01'";
      } else if (nombre.startsWith("PaloSeri")) {
        columnas = ", Fecha, NConcurso";
        valores = ", '2005-05-01', '01'";
      }
      ejecutar(b->db,
               QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                              "INSERT INTO %1 (%2, \"Año\"%3) SELECT CASE WHEN n % 10 = 0 THEN "
                              "CAST(90000000 + n AS TEXT) ELSE CAST(n AS TEXT) END, 2005%4 FROM s")
                   .arg(ident(nombre), ident(QString::fromUtf8(tabla.anilla)), columnas, valores),
               {n});
    }
    t.confirmar();
  }
  return b->ruta();
}

// A fresh copy of the database, open.
Conexion copia(benchmark::State& state) {
  plantilla(int(state.range(0)));
  const QString ruta = b->dir.filePath("copia.mdb");
  QFile::remove(ruta);
  if (!QFile::copy(plantilla(int(state.range(0))), ruta)) state.SkipWithError("no se pudo copiar la base");
  return Conexion(abrirSqlite(ruta));
}

void BM_ActualizacionSimple(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Conexion c = copia(state);
    state.ResumeTiming();
    int filas = 0;
    Transaccion t(c.db());
    for (const auto& tabla : anillas::kTablasConAnilla) {
      const QString anilla = ident(QString::fromUtf8(tabla.anilla));
      filas += ejecutar(c.db(), QStringLiteral("UPDATE %1 SET %2 = 'X' || %2").arg(ident(QString::fromUtf8(tabla.tabla)), anilla))
                   .numRowsAffected();
    }
    t.confirmar();
    if (filas != state.range(0)) state.SkipWithError("no se actualizaron todas las filas");
  }
}

void BM_ConversionNuevoFormato(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Conexion c = copia(state);
    state.ResumeTiming();
    const anillas::ConversionNuevoFormato r = anillas::convertirNuevoFormato(c.db());
    if (!r.hecha || r.canarias.total() + r.espanolas.total() != state.range(0))
      state.SkipWithError("la conversión no cambió todas las filas");
  }
}

BENCHMARK(BM_ActualizacionSimple)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(10000)->Arg(kAnillas);
BENCHMARK(BM_ConversionNuevoFormato)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(10000)->Arg(kAnillas);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  const std::string n = "/" + std::to_string(kAnillas) + "/iterations:2";
  const double simple = informe.tiempo("BM_ActualizacionSimple" + n),
               conversion = informe.tiempo("BM_ConversionNuevoFormato" + n);
  if (simple > 0 && conversion > 0)
    std::printf("%d anillas al nuevo formato: actualización simple %.0f ms, conversión %.0f ms, cociente %.2f "
                "(máximo 3): %s\n",
                kAnillas, simple, conversion, conversion / simple, cumple(conversion / simple <= 3.0));
  benchmark::Shutdown();
  b.reset();
  return 0;
}
