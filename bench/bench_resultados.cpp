// Cost of calculating a club race against the floor any calculation pays:
// reading the race's entries with their members and release point in one
// query; and of calculating and storing it against that read plus writing
// as many entries in one transaction. Prints the times, their ratios, the
// growth from 10,000 to 100,000 entries and the peak memory.

#include "app/Datos.h"
#include "fixtures/Fixtures.h"
#include "results/Almacen.h"
#include "results/Calculo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"
#include <sys/resource.h>

#include <map>
#include <memory>

using namespace vindaro;
using namespace vindaro::resultados;

namespace {

// One database per size, built once: a two-day race with series and
// member limits.
std::map<int, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int n) {
  auto& b = bases[n];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarDiaGrande(b->db, n);
    ejecutar(b->db, "UPDATE Concurso SET Duracion = 2, HPuestaSol2 = '20:30:00', HSalidaSol2 = '07:00:00', "
                    "Porcentaje2 = 10");
    ejecutar(b->db, "UPDATE PaloConc SET Dia = 2 WHERE rowid % 10 = 0 AND HComprobacion <> '00:00:00'");
    // Entries beyond a member's quota are refused when they are entered,
    // so few reach the results: one pigeon in ten is over the limit here,
    // and half of each member's pigeons score.
    ejecutar(b->db, "UPDATE Campeonato SET NPalomas = 9, NPalomasPuntuanIsla = 5");
  }
  return b->db;
}

PeticionCalculo peticion() {
  PeticionCalculo p;
  p.fecha = fixtures::kFechaDia;
  p.numero = fixtures::kConcursoVelocidad;
  p.modo = ModoResultado::General;
  p.metodo = kSueltaPalomar;
  p.limites = {60, 3600, 60, 3600};
  return p;
}

// The floor: the entries with their basketing records, members and release
// point, read in one query straight on SQLite, as the engine reads; each
// column is taken as the engine takes it (texts and whole numbers), and
// `fila` sees each row.
template <typename PorFila>
void leerEntradas(const QSqlDatabase& db, PorFila&& fila) {
  SentenciaRepetida q(db, QStringLiteral(
                              "SELECT s.Paloma, s.\"Año\", s.Modalidad, s.Series, c.Club, c.Socio, c.HComprobacion, "
                              "c.HCierre, c.Dia, so.CoordenadaX, so.CoordenadaY, p.CoordenadaX, p.CoordenadaY "
                              "FROM PaloSeri s JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND "
                              "c.\"Año\" = s.\"Año\" JOIN Socio so ON so.Club = c.Club AND so.Codigo = c.Socio "
                              "JOIN Concurso k ON k.Fecha = s.Fecha AND k.Numero = s.NConcurso "
                              "JOIN PuntoSuelta p ON p.Codigo = k.PuntoSuelta WHERE s.Fecha = ? AND s.NConcurso = ?"));
  q.ligar(0, fixtures::kFechaDia);
  q.ligar(1, fixtures::kConcursoVelocidad);
  while (q.siguiente()) {
    for (int i = 2; i < 8; ++i) benchmark::DoNotOptimize(q.texto(i));
    for (int i = 8; i < 13; ++i) benchmark::DoNotOptimize(q.entero(i));
    fila(q);
  }
}

void BM_LeerEntradas(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::int64_t filas = 0;
    leerEntradas(db, [&](SentenciaRepetida& q) {
      benchmark::DoNotOptimize(q.texto(0));
      benchmark::DoNotOptimize(q.texto(1));
      ++filas;
    });
    benchmark::DoNotOptimize(filas);
  }
}

// The whole calculation, member limits and points included.
void BM_CalcularConcurso(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const PeticionCalculo p = peticion();
  for (auto _ : state) {
    ResultadoCalculo r = calcularResultado(db, p);
    benchmark::DoNotOptimize(r.filas.size());
  }
}

// The floor of storing: the same read, plus writing as many PaloSeri rows
// by their key in one transaction.
void BM_LeerYEscribir(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::pair<QString, long long>> claves;
    leerEntradas(db, [&](SentenciaRepetida& q) { claves.emplace_back(q.texto(0), q.entero(1)); });
    Transaccion t(db);
    SentenciaRepetida u(db, QStringLiteral("UPDATE PaloSeri SET Clas = ?, Puntos = ? WHERE Fecha = ? AND "
                                           "NConcurso = ? AND Paloma = ? AND \"Año\" = ?"));
    u.ligar(1, 0LL);
    u.ligar(2, fixtures::kFechaDia);
    u.ligar(3, fixtures::kConcursoVelocidad);
    long long lugar = 0;
    for (const auto& [anilla, anio] : claves) {
      u.ligar(0, ++lugar);
      u.ligar(4, anilla);
      u.ligar(5, anio);
      u.ejecutar();
    }
    t.confirmar();
  }
}

// Calculating and storing the general classification.
void BM_CalcularYGuardar(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const PeticionCalculo p = peticion();
  for (auto _ : state) {
    ResultadoCalculo r = calcularResultado(db, p);
    GuardarResultados(db, p.fecha, p.numero, p.modo, p.metodo, r.filas);
  }
}

BENCHMARK(BM_LeerEntradas)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcularConcurso)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerYEscribir)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcularYGuardar)->Arg(100000)->Unit(benchmark::kMillisecond);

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
    const double piso = t(("BM_LeerEntradas/" + std::to_string(n)).c_str());
    const double calculo = t(("BM_CalcularConcurso/" + std::to_string(n)).c_str());
    if (piso > 0 && calculo > 0)
      std::printf("%d entradas: lectura %.1f ms, cálculo %.1f ms, cociente %.2f (máximo 3): %s\n", n, piso, calculo,
                  calculo / piso, cumple(calculo / piso <= 3));
  }
  const double pisoGuardar = t("BM_LeerYEscribir/100000"), guardar = t("BM_CalcularYGuardar/100000");
  if (pisoGuardar > 0 && guardar > 0)
    std::printf("100000 entradas: leer y escribir %.1f ms, calcular y guardar %.1f ms, cociente %.2f (máximo 2): %s\n",
                pisoGuardar, guardar, guardar / pisoGuardar, cumple(guardar / pisoGuardar <= 2));
  const double c10 = t("BM_CalcularConcurso/10000"), c100 = t("BM_CalcularConcurso/100000");
  if (c10 > 0 && c100 > 0)
    std::printf("de 10.000 a 100.000 entradas: %.2f veces (máximo 12): %s\n", c100 / c10, cumple(c100 / c10 <= 12));
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  const double memoria = static_cast<double>(uso.ru_maxrss) / 1024.0;
  std::printf("memoria máxima: %.1f MB (máximo 200): %s\n", memoria, cumple(memoria < 200));
  benchmark::Shutdown();
  bases.clear();  // close the databases while the application still exists
  return 0;
}
