// Cost of showing a listing in the report preview (read, laid out,
// paginated with running totals, page 1 filled) against the floor of
// reading the same rows in one query on the raw SQLite API, in processor
// time, alone and after other work of the process, with its growth; and of
// showing its last page against its first. Logic only, no window.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "reports/Informe.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace vindaro;
using namespace vindaro::informes;

namespace {

std::unique_ptr<fixtures::BaseTemporal> base;
const QString kSql = QStringLiteral("SELECT anilla, anio, nombre, puntos, importe FROM listado ORDER BY id");
const std::vector<TotalInforme> kTotales = {{3, 3}, {4, 4}};
const QString kFormato = QStringLiteral("#,##0.00 €");

// The listing's table, `n` rows, written once per size.
void cargar(int n) {
  static std::map<int, bool> hecho;
  if (hecho[n]) return;
  ejecutar(base->db, "DROP TABLE IF EXISTS listado");
  ejecutar(base->db, "CREATE TABLE listado (id INTEGER, anilla TEXT, anio INTEGER, nombre VARCHAR(40), puntos INTEGER, "
                     "importe REAL)");
  Transaccion t(base->db);
  SentenciaRepetida s(base->db, "INSERT INTO listado VALUES (?, ?, ?, ?, ?, ?)");
  for (int i = 0; i < n; ++i) {
    s.ligar(0, static_cast<long long>(i));
    s.ligar(1, QStringLiteral("%1").arg(5000000 + i, 7, 10, QChar('0')));
    s.ligar(2, static_cast<long long>(2020 + i % 6));
    s.ligar(3, QStringLiteral("Socio número %1").arg(i % 997));
    s.ligar(4, static_cast<long long>(i % 500));
    s.ligar(5, 0.25 * (i % 80));
    s.ejecutar();
  }
  t.confirmar();
  hecho.clear();
  hecho[n] = true;
}

void otroTrabajo();

// The floor: the same query on the raw SQLite API, prepared once, every
// row's cells read by their stored kind (numbers as numbers, text in place);
// alone, or each time after the same other work as the showing.
void leerFilas(benchmark::State& state, bool trasOtroTrabajo) {
  cargar(static_cast<int>(state.range(0)));
  sqlite3* db = manejadorSqlite(base->db);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, kSql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  for (auto _ : state) {
    if (trasOtroTrabajo) {
      state.PauseTiming();
      otroTrabajo();
      state.ResumeTiming();
    }
    long long filas = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) {
        switch (sqlite3_column_type(s, c)) {
          case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(s, c)); break;
          case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(s, c)); break;
          case SQLITE_NULL: break;
          default:
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            benchmark::DoNotOptimize(sqlite3_column_bytes(s, c));
        }
      }
      ++filas;
    }
    sqlite3_reset(s);
    benchmark::DoNotOptimize(filas);
  }
  sqlite3_finalize(s);
}
void BM_LeerFilas(benchmark::State& state) { leerFilas(state, false); }
void BM_LeerFilasTrasOtroTrabajo(benchmark::State& state) { leerFilas(state, true); }

// Other work of the same process before a showing: many small blocks and
// a large one taken and given back, as a listing shown before leaves them.
void otroTrabajo() {
  std::vector<QString> textos;
  textos.reserve(300000);
  for (int i = 0; i < 300000; ++i) textos.push_back(QStringLiteral("Texto %1").arg(i));
  std::vector<char> grande(64u << 20, 1);
  benchmark::DoNotOptimize(grande.data());
  benchmark::DoNotOptimize(textos.data());
}

const GeometriaHoja kHoja = geometriaHoja(11906, 16838);  // A4 portrait

// Showing the listing: read, columns, pages and running totals, page 1;
// alone, or each time after other work of the process.
void mostrarInforme(benchmark::State& state, bool trasOtroTrabajo) {
  cargar(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (trasOtroTrabajo) {
      state.PauseTiming();
      otroTrabajo();
      state.ResumeTiming();
    }
    auto listado = std::make_shared<const Listado>(leerListado(base->db, kSql));
    const auto columnas = calcularColumnas(listado->columnas, QString(), kHoja.rejillaAncho);
    Paginacion p(listado, kTotales, kFormato);
    p.paginar(filasPorPagina(kHoja));
    const PaginaHoja h = componerPagina(p, kHoja, columnas, Membrete{}, "Listado", "Fecha: 16/05/2026");
    benchmark::DoNotOptimize(h.pagina.filas.data());
  }
}
void BM_MostrarInforme(benchmark::State& state) { mostrarInforme(state, false); }
void BM_MostrarTrasOtroTrabajo(benchmark::State& state) { mostrarInforme(state, true); }

// Showing one page of a listing already shown: the first or the last.
void mostrarPagina(benchmark::State& state, bool ultima) {
  cargar(static_cast<int>(state.range(0)));
  auto listado = std::make_shared<const Listado>(leerListado(base->db, kSql));
  const auto columnas = calcularColumnas(listado->columnas, QString(), kHoja.rejillaAncho);
  Paginacion p(listado, kTotales, kFormato);
  p.paginar(filasPorPagina(kHoja));
  for (auto _ : state) {
    if (ultima)
      p.ultima();
    else
      p.primera();
    const PaginaHoja h = componerPagina(p, kHoja, columnas, Membrete{}, "Listado", "Fecha: 16/05/2026");
    benchmark::DoNotOptimize(h.pagina.filas.data());
  }
}
void BM_PrimeraPagina(benchmark::State& state) { mostrarPagina(state, false); }
void BM_UltimaPagina(benchmark::State& state) { mostrarPagina(state, true); }

// Five repetitions of the timed cases, each figure the least of them: on a
// shared machine a busy moment only ever adds, and floor and path are
// measured alike.
using vindaro::bench::minimo;

// 1,000 rows for the short run of the test suite; the targets are set at
// 10,000 and 100,000.
BENCHMARK(BM_LeerFilas)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
// After other work: a fixed number of showings, since the other work is
// untimed and would otherwise be repeated for as long as the timed part
// takes to add up.
BENCHMARK(BM_LeerFilasTrasOtroTrabajo)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(10)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostrarInforme)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostrarTrasOtroTrabajo)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(10)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimeraPagina)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UltimaPagina)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  base = std::make_unique<fixtures::BaseTemporal>();
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  // Processor time: the machine is shared.
  const auto cpu = [&](const char* caso, int n, const char* sufijo = "") {
    return informe.cpu(std::string(caso) + "/" + std::to_string(n) + sufijo);
  };
  // Each showing against the floor read in the same conditions.
  struct Caso {
    const char *mostrar, *piso, *nombre, *sufijo;
  } casos[] = {{"BM_MostrarInforme", "BM_LeerFilas", "sola", "/repeats:5_min"},
               {"BM_MostrarTrasOtroTrabajo", "BM_LeerFilasTrasOtroTrabajo", "tras otro trabajo",
                "/iterations:10/repeats:5_min"}};
  for (int n : {10000, 100000}) {
    for (const Caso& c : casos) {
      const double piso = cpu(c.piso, n, c.sufijo), mostrar = cpu(c.mostrar, n, c.sufijo);
      if (piso > 0 && mostrar > 0)
        std::printf("%d filas, %s: piso %.2f ms, mostrar %.2f ms de CPU, cociente %.2f (máximo 2): %s\n", n,
                    c.nombre, piso, mostrar, mostrar / piso, cumple(mostrar <= 2 * piso));
    }
    const double primera = cpu("BM_PrimeraPagina", n), ultima = cpu("BM_UltimaPagina", n);
    if (primera > 0 && ultima > 0)
      std::printf("%d filas: primera página %.1f µs, última %.1f µs de CPU, cociente %.2f (máximo 2): %s\n", n,
                  primera, ultima, ultima / primera, cumple(ultima <= 2 * primera));
  }
  // Growth for 10 times the rows: linear, within a fifth (the floor's own
  // growth, shown beside it, moves with the processor's caches).
  for (const Caso& c : casos) {
    const double p1 = cpu(c.piso, 10000, c.sufijo), p2 = cpu(c.piso, 100000, c.sufijo),
                 a = cpu(c.mostrar, 10000, c.sufijo), b = cpu(c.mostrar, 100000, c.sufijo);
    if (p1 > 0 && p2 > 0 && a > 0 && b > 0)
      std::printf("%s: crece %.1f veces para 10 veces las filas (máximo 12), el piso %.1f: %s\n", c.nombre, b / a,
                  p2 / p1, cumple(b / a <= 12));
  }
  benchmark::Shutdown();
  base.reset();
  return 0;
}
