// Cost of building a race's press listing (Prensa refilled in one
// transaction, the club boxes and the overall cells) against the floor any
// such build pays: reading the race's placed rows with their entry rows,
// clubs and members in one raw query. Prints the times and their ratio.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "palmares/Prensa.h"
#include "results/Almacen.h"
#include "results/Calculo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <string>
#include <memory>

using namespace vindaro;
using vindaro::bench::ejecutarCrudo;
using vindaro::bench::SentenciaCruda;

namespace {

// One database per size, built once: the large day with its general
// classification calculated and stored.
std::map<int, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int n) {
  auto& b = bases[n];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarDiaGrande(b->db, n);
    resultados::PeticionCalculo p;
    p.fecha = fixtures::kFechaDia;
    p.numero = fixtures::kConcursoVelocidad;
    p.modo = resultados::ModoResultado::General;
    p.metodo = kSueltaPalomar;
    p.limites = {60, 3600, 60, 3600};
    const resultados::ResultadoCalculo r = resultados::calcularResultado(b->db, p);
    resultados::GuardarResultados(b->db, p.clave(), p.modo, p.metodo, r.filas);
  }
  return b->db;
}

const char* const kSqlPuestos =
    "SELECT s.Clas, s.Paloma, s.\"Año\", c.Club, c.Socio, cl.Nombre, so.Nombre, so.Apellidos "
    "FROM PaloSeri s JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" "
    "JOIN Club cl ON cl.Codigo = c.Club JOIN Socio so ON so.Club = c.Club AND so.Codigo = c.Socio "
    "WHERE s.Fecha = ?1 AND s.NConcurso = ?2 AND s.Clas > 0 ORDER BY s.Clas";

void BM_LeerPuestos(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  SentenciaCruda q(db, kSqlPuestos);
  q.texto(1, fixtures::kFechaDia.toUtf8()).texto(2, fixtures::kConcursoVelocidad.toUtf8());
  long long filas = 0;
  for (auto _ : state) {
    ejecutarCrudo(db, "BEGIN");
    filas = q.correr();
    ejecutarCrudo(db, "COMMIT");
  }
  state.counters["clasificadas"] = static_cast<double>(filas);
}

void BM_ConstruirPrensa(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const ClaveConcurso c = *ClaveConcurso::de(fixtures::kFechaDia, fixtures::kConcursoVelocidad);
  for (auto _ : state) {
    const palmares::ListadoPrensa l = palmares::construirPrensa(db, c);
    benchmark::DoNotOptimize(l.clubes.size());
  }
}

BENCHMARK(BM_LeerPuestos)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstruirPrensa)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const char* n : {"10000", "100000"}) {
    const double a = informe.tiempo(std::string("BM_LeerPuestos/") + n);
    const double b = informe.tiempo(std::string("BM_ConstruirPrensa/") + n);
    // The target holds for the large race; the small one shows the fixed
    // cost of the transaction's commit.
    if (a > 0 && b > 0 && std::string(n) == "100000")
      std::printf("%s palomas: listado de prensa %.1f ms, suelo %.1f ms, cociente %.2f (máximo 3): %s\n", n, b, a,
                  b / a, cumple(b / a <= 3));
    else if (a > 0 && b > 0)
      std::printf("%s palomas: listado de prensa %.1f ms, suelo %.1f ms, cociente %.2f\n", n, b, a, b / a);
  }
  benchmark::Shutdown();
  bases.clear();  // close the databases while the application still exists
  return 0;
}
