// Cost of opening a whole race date on the entries form (the rows of the
// entries grid with their texts and stakes, handed to its model) against
// the floor: one raw ordered query reading the same entry rows with their
// race rows, and the date's stake rows with the stake tiers' amounts that
// the stakes column shows. Prints the times, their ratio, the growth from 10,000 to
// 100,000 entries against the floor's own growth and the peak memory.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "entries/Entradas.h"
#include "entries/ui/ModeloEntradas.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>

using namespace vindaro;
using namespace vindaro::entradas;
using vindaro::bench::ejecutarCrudo;
using vindaro::bench::picoDe;
using vindaro::bench::SentenciaCruda;

namespace {

std::map<int, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int n) {
  auto& b = bases[n];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarDiaGrande(b->db, n);
  }
  return b->db;
}

// The floor: the same entry rows with their race rows, read raw in one
// ordered query, and the rows the stakes column is made of (the date's
// pigeon and series stakes, the tiers' amounts), each read raw once
// (prepared once, text read in place, one transaction).
void BM_LeerFecha(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  SentenciaCruda q(db,
                   "SELECT c.Paloma, c.\"Año\", c.Club, c.Socio, c.Pichon, c.Rosor, c.HComprobacion, c.Dia, "
                   "c.HCierre, s.NConcurso, s.Modalidad, s.Series FROM PaloConc c LEFT JOIN PaloSeri s INDEXED BY "
                   "FechaPaloma ON s.Fecha = c.Fecha AND s.Paloma = c.Paloma AND s.\"Año\" = c.\"Año\" "
                   "WHERE c.Fecha = ?1 ORDER BY c.Paloma, c.\"Año\", s.NConcurso");
  SentenciaCruda palomas(db,
                         "SELECT NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\" "
                         "FROM PaloSeriApuestas WHERE Fecha = ?1");
  SentenciaCruda socios(db,
                        "SELECT NConcurso, Club, CodigoSocio, \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\" "
                        "FROM PaloSeriApuestasSeries WHERE Fecha = ?1");
  SentenciaCruda tramos(db, "SELECT CodigoApuestaImporte, Importe FROM ApuestasImportes ORDER BY CodigoApuestaImporte");
  for (SentenciaCruda* s : {&q, &palomas, &socios}) s->texto(1, fixtures::kFechaDia.toUtf8());
  for (auto _ : state) {
    ejecutarCrudo(db, "BEGIN");
    for (SentenciaCruda* s : {&tramos, &palomas, &socios, &q}) benchmark::DoNotOptimize(s->correr());
    ejecutarCrudo(db, "COMMIT");
  }
}

void BM_AbrirFecha(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const ConcursoAbierto abierto{fechaDesdeIso(fixtures::kFechaDia), QString()};
  const auto abrir = [&] {
    ModeloEntradas modelo;
    modelo.mostrar(cargarEntradas(db, abierto));
    benchmark::DoNotOptimize(modelo.rowCount());
  };
  state.counters["pico_MB"] = picoDe(abrir);
  for (auto _ : state) abrir();
}

BENCHMARK(BM_LeerFecha)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbrirFecha)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  auto t = [&](const std::string& n) { return informe.tiempo(n); };
  for (int n : {10000, 100000}) {
    const double piso = t("BM_LeerFecha/" + std::to_string(n)), abrir = t("BM_AbrirFecha/" + std::to_string(n));
    if (piso > 0 && abrir > 0)
      std::printf("%d entradas: lectura %.1f ms, abrir la fecha %.1f ms, cociente %.2f (máximo 2): %s\n", n, piso,
                  abrir, abrir / piso, cumple(abrir / piso <= 2));
    const double mb = informe.contador("BM_AbrirFecha/" + std::to_string(n) + ".pico_MB");
    if (mb > 0) std::printf("%d entradas: memoria máxima %.1f MB (máximo 200): %s\n", n, mb, cumple(mb <= 200));
  }
  // Growth from 10,000 to 100,000 entries against the floor's own growth.
  const double a10 = t("BM_AbrirFecha/10000"), a100 = t("BM_AbrirFecha/100000");
  const double p10 = t("BM_LeerFecha/10000"), p100 = t("BM_LeerFecha/100000");
  if (a10 > 0 && a100 > 0 && p10 > 0 && p100 > 0)
    std::printf("de 10.000 a 100.000 entradas: %.2f veces, el suelo %.2f veces (máximo %.2f): %s\n", a100 / a10,
                p100 / p10, 1.2 * p100 / p10, cumple(a100 / a10 <= 1.2 * p100 / p10));
  benchmark::Shutdown();
  bases.clear();
  return 0;
}
