// Cost of showing a listing in the report preview (read, laid out,
// paginated with running totals, page 1 filled) against the floor of
// reading the same rows in one query; and of showing its last page against
// its first. Logic only, no window.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "reports/Informe.h"

#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <cstdio>
#include <map>
#include <memory>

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

// The floor: the same rows read in one query into memory.
void BM_LeerFilas(benchmark::State& state) {
  cargar(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QSqlQuery q = ejecutar(base->db, kSql);
    q.setForwardOnly(true);
    std::vector<std::vector<QVariant>> filas;
    while (q.next()) {
      std::vector<QVariant> f(5);
      for (int c = 0; c < 5; ++c) f[static_cast<size_t>(c)] = q.value(c);
      filas.push_back(std::move(f));
    }
    benchmark::DoNotOptimize(filas.data());
  }
}

const GeometriaHoja kHoja = geometriaHoja(11906, 16838);  // A4 portrait

// Showing the listing: read, columns, pages and running totals, page 1.
void BM_MostrarInforme(benchmark::State& state) {
  cargar(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto listado = std::make_shared<const Listado>(leerListado(base->db, kSql));
    const auto columnas = calcularColumnas(listado->columnas, QString(), kHoja.rejillaAncho);
    Paginacion p(listado, kTotales, kFormato);
    p.paginar(filasPorPagina(kHoja));
    const PaginaHoja h = componerPagina(p, kHoja, columnas, Membrete{}, "Listado", "Fecha: 16/05/2026");
    benchmark::DoNotOptimize(h.pagina.filas.data());
  }
}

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

BENCHMARK(BM_LeerFilas)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostrarInforme)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimeraPagina)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UltimaPagina)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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
  for (int n : {1000, 100000}) {
    const std::string s = "/" + std::to_string(n);
    const double piso = informe.tiempo("BM_LeerFilas" + s), mostrar = informe.tiempo("BM_MostrarInforme" + s);
    const double primera = informe.tiempo("BM_PrimeraPagina" + s), ultima = informe.tiempo("BM_UltimaPagina" + s);
    if (piso > 0 && mostrar > 0)
      std::printf("%d filas: leer %.2f ms, mostrar %.2f ms, cociente %.2f (máximo 2): %s\n", n, piso, mostrar,
                  mostrar / piso, cumple(mostrar <= 2 * piso));
    if (primera > 0 && ultima > 0)
      std::printf("%d filas: primera página %.1f µs, última %.1f µs, cociente %.2f (máximo 2): %s\n", n, primera,
                  ultima, ultima / primera, cumple(ultima <= 2 * primera));
  }
  benchmark::Shutdown();
  base.reset();
  return 0;
}
