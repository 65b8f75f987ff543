// Cost of a member's palmarès over five seasons of stored results (all
// four race types chosen) against the floor any palmarès pays: summing
// the points per member of the same rows in one grouped query. Prints the
// times and their ratio (target: at most 3).

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Temporada.h"
#include "palmares/PalmaresSocio.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <cstdio>
#include <map>
#include <memory>

using namespace vindaro;

namespace {

// Five seasons of weekly races: 260 races of `entradas` result rows each.
constexpr int kConcursos = 260;
const QDate kDesde(2026, 1, 1), kHasta(2030, 12, 31);

std::map<int, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int entradas) {
  auto& b = bases[entradas];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarTemporada(b->db, kConcursos, entradas);
    ejecutar(b->db, "ANALYZE");
  }
  return b->db;
}

// The floor: the points of the period's rows summed per member.
void BM_SumarPorSocio(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SentenciaRepetida q(db, QStringLiteral("SELECT p.Club, p.Socio, SUM(ps.Puntos) FROM PaloSeri ps "
                                           "JOIN Paloma p ON p.NAnilla = ps.Paloma AND p.\"Año\" = ps.\"Año\" "
                                           "JOIN Concurso c ON c.Fecha = ps.Fecha AND c.Numero = ps.NConcurso "
                                           "WHERE ps.Fecha >= ? AND ps.Fecha <= ? GROUP BY p.Club, p.Socio"));
    q.ligar(0, fechaIso(kDesde));
    q.ligar(1, fechaIso(kHasta));
    std::int64_t suma = 0;
    while (q.siguiente()) suma += q.entero(2);
    benchmark::DoNotOptimize(suma);
  }
}

void BM_PalmaresSocio(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const palmares::CriteriosPalmares c = palmares::criteriosDe(
      {.modalidades = {"GENERAL"}, .tiposConcurso = {"VELOCIDAD", "MEDIO FONDO", "FONDO", "GRAN FONDO"}});
  for (auto _ : state) {
    const auto texto = palmares::palmaresSocio(db, QStringLiteral("01001"), QStringLiteral("0001"), kDesde, kHasta, c);
    benchmark::DoNotOptimize(texto);
  }
}

BENCHMARK(BM_SumarPorSocio)->Arg(40)->Arg(770)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PalmaresSocio)->Arg(40)->Arg(770)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (int n : {40, 770}) {
    const std::string s = "/" + std::to_string(n);
    const double piso = informe.tiempo("BM_SumarPorSocio" + s), palmares = informe.tiempo("BM_PalmaresSocio" + s);
    if (piso > 0 && palmares > 0)
      std::printf("%d filas: sumar por socio %.2f ms, palmarés %.2f ms, cociente %.2f (máximo 3): %s\n",
                  n * kConcursos, piso, palmares, palmares / piso, cumple(palmares <= 3 * piso));
  }
  benchmark::Shutdown();
  bases.clear();
  return 0;
}
