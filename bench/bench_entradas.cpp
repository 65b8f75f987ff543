// Cost of opening a whole race date on the entries form (the rows of the
// entries grid with their texts and stakes, handed to its model) against
// the floor: one ordered query reading the same entry rows with their race
// rows. Prints the times, their ratio and the growth from 10,000 to
// 100,000 entries.

#include "app/Datos.h"
#include "app/Formato.h"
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

void BM_LeerFecha(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SentenciaRepetida q(db, QStringLiteral(
                                "SELECT c.Paloma, c.\"Año\", c.Club, c.Socio, c.Pichon, c.Rosor, c.HComprobacion, c.Dia, "
                                "c.HCierre, s.NConcurso, s.Modalidad, s.Series FROM PaloConc c LEFT JOIN PaloSeri s INDEXED BY FechaPaloma "
                                "ON s.Fecha = c.Fecha AND s.Paloma = c.Paloma AND s.\"Año\" = c.\"Año\" "
                                "WHERE c.Fecha = ? ORDER BY c.Paloma, c.\"Año\", s.NConcurso"));
    q.ligar(0, fixtures::kFechaDia);
    std::int64_t filas = 0;
    while (q.siguiente()) {
      for (int i : {0, 2, 3, 5, 6, 8, 9, 10, 11}) benchmark::DoNotOptimize(q.texto(i));
      for (int i : {1, 4, 7}) benchmark::DoNotOptimize(q.entero(i));
      ++filas;
    }
    benchmark::DoNotOptimize(filas);
  }
}

void BM_AbrirFecha(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const ConcursoAbierto abierto{fechaDesdeIso(fixtures::kFechaDia), QString()};
  for (auto _ : state) {
    ModeloEntradas modelo;
    modelo.mostrar(cargarEntradas(db, abierto));
    benchmark::DoNotOptimize(modelo.rowCount());
  }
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
      std::printf("%d entradas: lectura %.1f ms, abrir la fecha %.1f ms, cociente %.2f (máximo 3): %s\n", n, piso,
                  abrir, abrir / piso, cumple(abrir / piso <= 3));
  }
  const double a10 = t("BM_AbrirFecha/10000"), a100 = t("BM_AbrirFecha/100000");
  if (a10 > 0 && a100 > 0)
    std::printf("de 10.000 a 100.000 entradas: %.2f veces (máximo 12): %s\n", a100 / a10, cumple(a100 / a10 <= 12));
  benchmark::Shutdown();
  bases.clear();
  return 0;
}
