// Cost of opening a whole race date on the entries form (the rows of the
// entries grid with their texts and stakes, handed to its model) against
// the floor: one raw ordered query reading the same entry rows with their
// race rows, and the date's stake rows with the stake tiers' amounts that
// the stakes column shows. Prints the times, their ratio, the growth from 10,000 to
// 100,000 entries against the floor's own growth and the peak memory; each
// case runs three times in a row and is taken at its least.
// Then a single opening of the date after other work (the race calculated
// as the results window does it: a thread and a connection of its own;
// the least of three such single openings) against the same opening
// repeated, processor time beside wall time and
// page faults, and the single opening's growth from 10,000 to 100,000
// against the steady one's; and the same in a fresh process started as
// the program starts (its memory prepared, the database opened by
// AbrirBaseDatos), measured by three children of this program, the least
// taken. The process's
// memory is set as the program sets it. Three rounds (`--rondas=N`), each
// with its verdicts.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Memoria.h"
#include "app/datos/Arranque.h"
#include "entries/Entradas.h"
#include "entries/ui/ModeloEntradas.h"
#include "fixtures/Fixtures.h"
#include "results/Calculo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>
#include <string_view>
#include <thread>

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

// The whole date opened as the entries form opens it: its rows read and
// handed to the grid's model.
void abrirFecha(const QSqlDatabase& db) {
  const ConcursoAbierto abierto{fechaDesdeIso(fixtures::kFechaDia), QString()};
  ModeloEntradas modelo;
  modelo.mostrar(cargarEntradas(db, abierto));
  benchmark::DoNotOptimize(modelo.rowCount());
}

void BM_AbrirFecha(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  state.counters["pico_MB"] = picoDe([&] { abrirFecha(db); });
  for (auto _ : state) abrirFecha(db);
}

// Other work of the program between two openings: the date's race
// calculated as the results window does it, on a thread of its own with a
// connection of its own.
void calcularComoLaVentana(const QString& ruta) {
  resultados::PeticionCalculo p;
  p.fecha = fixtures::kFechaDia;
  p.numero = fixtures::kConcursoVelocidad;
  p.modo = resultados::ModoResultado::General;
  p.metodo = kSueltaPalomar;
  p.limites = {60, 3600, 60, 3600};
  std::thread hilo([&] {
    Conexion propia(abrirSqlite(ruta));
    resultados::ResultadoCalculo r = resultados::calcularResultado(propia.db(), p);
    benchmark::DoNotOptimize(r.filas.size());
  });
  hilo.join();
}

// Each case three times in a row, taken at its least: a busy spell of the
// shared machine only ever adds.
BENCHMARK(BM_LeerFecha)->Arg(10000)->Arg(100000)->Apply(vindaro::bench::repetido<3>);
BENCHMARK(BM_AbrirFecha)->Arg(10000)->Arg(100000)->Apply(vindaro::bench::repetido<3>);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

void veredicto(const Informe& informe, int ronda, const char* programa);

// Run as a child process that did nothing before: starts as the program
// does, calculates the date's race as the results window does, then opens
// the date once after it and again five times in a row; prints the first
// opening's processor time, wall time and page faults, then the steady
// one's (the least of the five).
int primeraApertura(const QString& ruta) {
  prepararMemoria();
  QSqlDatabase principal = AbrirBaseDatos(ruta);
  calcularComoLaVentana(ruta);
  const auto abrir = [&] { abrirFecha(principal); };
  const vindaro::bench::Medida primera = vindaro::bench::medir(abrir);
  const vindaro::bench::Medida estable = vindaro::bench::menorDe(5, [&] { return vindaro::bench::medir(abrir); });
  std::printf("%.3f %.3f %ld %.3f %.3f %ld\n", primera.cpu, primera.real, primera.fallos, estable.cpu, estable.real,
              estable.fallos);
  CerrarBaseDatos(principal);
  return 0;
}

// The first opening of a fresh process against its steady one, measured in
// three children one after another, each figure taken at its least: a
// fresh process's first opening can be measured only once in it, and a
// single call swings on the shared machine by a third either way.
void primeraAperturaEnHijos(const char* programa, int n, int ronda, const QString& ruta) {
  vindaro::bench::Medida primera, estable;
  for (int hijo = 0; hijo < 3; ++hijo) {
    const std::optional<QByteArray> salida = vindaro::bench::enHijo(programa, {QStringLiteral("--primera-apertura"), ruta});
    vindaro::bench::Medida p, e;
    if (!salida || std::sscanf(salida->constData(), "%lf %lf %ld %lf %lf %ld", &p.cpu, &p.real, &p.fallos, &e.cpu,
                               &e.real, &e.fallos) != 6 || e.cpu <= 0) {
      std::printf("%d entradas: no se ha podido medir la primera apertura de un proceso nuevo: NO CUMPLE\n", n);
      return;
    }
    if (hijo == 0 || p.cpu < primera.cpu) primera = p;
    if (hijo == 0 || e.cpu < estable.cpu) estable = e;
  }
  vindaro::bench::informarSuelta(std::to_string(n) + " entradas, primera apertura de un proceso nuevo", ronda, 3,
                                 primera, estable, 1.5);
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--primera-apertura") {
    configurarMemoria();
    QCoreApplication app(argc, argv);
    return primeraApertura(QString::fromLocal8Bit(argv[2]));
  }
  // The process's memory set as the program sets it at its start.
  configurarMemoria();
  QCoreApplication app(argc, argv);
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    veredicto(informe, ronda, argv[0]);
  }
  benchmark::Shutdown();
  bases.clear();
  return 0;
}

void veredicto(const Informe& informe, int ronda, const char* programa) {
  std::printf("ronda %d\n", ronda);
  // Targets are on processor time (the machine is shared); wall time is
  // shown beside it.
  auto t = [&](const std::string& n) { return informe.cpu(n + "/repeats:3_min"); };
  auto real = [&](const std::string& n) { return informe.tiempo(n + "/repeats:3_min"); };
  for (int n : {10000, 100000}) {
    const std::string s = std::to_string(n);
    const double piso = t("BM_LeerFecha/" + s), abrir = t("BM_AbrirFecha/" + s);
    if (piso > 0 && abrir > 0)
      std::printf("%d entradas: lectura %.1f ms de CPU (%.1f ms reales), abrir la fecha %.1f ms de CPU (%.1f ms "
                  "reales), cociente de CPU %.2f (máximo 2): %s\n",
                  n, piso, real("BM_LeerFecha/" + s), abrir, real("BM_AbrirFecha/" + s), abrir / piso,
                  cumple(abrir / piso <= 2));
    const double mb = informe.contador("BM_AbrirFecha/" + s + "/repeats:3_min.pico_MB");
    if (mb > 0) std::printf("%d entradas: memoria máxima %.1f MB (máximo 200): %s\n", n, mb, cumple(mb <= 200));
  }
  // Growth from 10,000 to 100,000 entries against the floor's own growth.
  const double a10 = t("BM_AbrirFecha/10000"), a100 = t("BM_AbrirFecha/100000");
  const double p10 = t("BM_LeerFecha/10000"), p100 = t("BM_LeerFecha/100000");
  if (a10 > 0 && a100 > 0 && p10 > 0 && p100 > 0)
    std::printf("de 10.000 a 100.000 entradas: %.2f veces de CPU, el suelo %.2f veces (máximo %.2f): %s\n",
                a100 / a10, p100 / p10, 1.2 * p100 / p10, cumple(a100 / a10 <= 1.2 * p100 / p10));
  // A single opening after other work, on each date the benchmarks built.
  std::map<int, std::pair<vindaro::bench::Medida, vindaro::bench::Medida>> sueltas;
  for (int n : {10000, 100000})
    if (bases.count(n) && bases[n])
      sueltas[n] = vindaro::bench::llamadaSuelta(
          std::to_string(n) + " entradas, abrir la fecha", ronda, [&] { calcularComoLaVentana(bases[n]->ruta()); },
          [&] { abrirFecha(bases[n]->db); }, 1.5);
  if (sueltas.size() == 2) {
    const double s = sueltas[100000].first.cpu / sueltas[10000].first.cpu,
                 e = sueltas[100000].second.cpu / sueltas[10000].second.cpu;
    std::printf("abrir la fecha tras otro trabajo, de 10.000 a 100.000 entradas: %.2f veces de CPU, la llamada "
                "estable %.2f veces (máximo %.2f): %s\n",
                s, e, 1.2 * e, cumple(s <= 1.2 * e));
  }
  for (const auto& [n, medidas] : sueltas) primeraAperturaEnHijos(programa, n, ronda, bases[n]->ruta());
}
