// Cost of settling a race's pool in which every entry plays every tier,
// and of storing its prize rows, each against the floor any such work pays
// on the raw SQLite API in the same run. Prints the processor times, their
// ratios, the settlement's growth for ten times the entries and its peak
// memory. The settlement and its floor are each the least of many single
// calls (30 at 10,000 entries, 10 at 100,000), storing and its floor the
// least of five averages. The process's memory is set as the program sets
// it. Three rounds (`--rondas=N`), each with its verdicts.

#include "app/comun/Memoria.h"
#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "pools/Liquidacion.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <array>
#include <map>
#include <vector>
#include <memory>

using namespace vindaro;
using namespace vindaro::apuestas;
using resultados::Clasificacion;
using resultados::FilaResultado;
using resultados::ModoResultado;
using vindaro::bench::ejecutarCrudo;

namespace {

using vindaro::bench::Cruda;

const QString kIso = QStringLiteral("2011-05-14");

QString anilla(int i) { return QStringLiteral("ESP%1").arg(i, 7, 10, QLatin1Char('0')); }

struct Carrera {
  fixtures::BaseTemporal b;
  Clasificacion c;
};
std::map<int, std::unique_ptr<Carrera>> carreras;

// A pool race of n entries, every one staking on all seven tiers; the
// places follow no order of the rings (place i goes to ring 7919 i mod n,
// plus 1), as a race's arrivals do.
Carrera& carrera(int n) {
  auto& k = carreras[n];
  if (!k) {
    k = std::make_unique<Carrera>();
    const QSqlDatabase& db = k->b.db;
    ejecutar(db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, TConcurso, Duracion, "
                 "CodigoApuestaTipo) VALUES (?, '01', '77', '101', 'VELOCIDAD', 1, 1)",
             {kIso});
    ejecutar(db, "INSERT OR REPLACE INTO ApuestasTipo (CodigoApuestaTipo, Multiplicativo, Porcentaje, Minimo) "
                 "VALUES (1, 10, 10, 5)");
    ejecutar(db, "UPDATE Genera SET PorcentajeOrganizacionPUL = 10");
    Transaccion t(db);
    SentenciaRepetida s(db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\", "
                            "\"4\", \"5\", \"6\", \"7\") VALUES (?, '01', ?, 2011, -1, -1, -1, -1, -1, -1, -1)");
    s.ligar(0, kIso);
    k->c.fecha = kIso;
    k->c.numero = QStringLiteral("01");
    k->c.modo = ModoResultado::General;
    for (int i = 1; i <= n; ++i) {
      s.ligar(1, anilla(i));
      s.ejecutar();
      FilaResultado f;
      f.clas = i;
      f.anilla = anilla(int((7919LL * i) % n) + 1);
      f.anio = QStringLiteral("2011");
      f.club = QStringLiteral("00101");
      f.socio = QStringLiteral("0001");
      f.puntos = 1;
      k->c.filas.push_back(f);
    }
    t.confirmar();
  }
  return *k;
}

// The floor of a settlement, on the raw SQLite API: the race's stake rows
// read in one query in the order of their key, the ring's text read in
// place, the year and the seven flags as numbers, each row's flags added
// to its tiers' counts.
void BM_LeerApuestas(benchmark::State& state) {
  Carrera& k = carrera(int(state.range(0)));
  Cruda q(manejadorSqlite(k.b.db),
          "SELECT Paloma, \"Año\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\" FROM PaloSeriApuestas "
          "WHERE Fecha = ?1 AND NConcurso = ?2 ORDER BY Paloma, \"Año\"");
  const QByteArray fecha = kIso.toUtf8();
  sqlite3_bind_text(q.s, 1, fecha.constData(), int(fecha.size()), SQLITE_STATIC);
  sqlite3_bind_text(q.s, 2, "01", 2, SQLITE_STATIC);
  for (auto _ : state) {
    std::array<long long, kMaxTramos> n{};
    while (sqlite3_step(q.s) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(q.s, 0));
      benchmark::DoNotOptimize(sqlite3_column_bytes(q.s, 0));
      benchmark::DoNotOptimize(sqlite3_column_int64(q.s, 1));
      for (int i = 0; i < kMaxTramos; ++i) n[size_t(i)] += sqlite3_column_int(q.s, 2 + i) != 0;
    }
    sqlite3_reset(q.s);
    benchmark::DoNotOptimize(n.data());
  }
}

void BM_Liquidar(benchmark::State& state) {
  Carrera& k = carrera(int(state.range(0)));
  const auto liquidar = [&] {
    Liquidacion l = liquidarApuestas(k.b.db, k.c);
    benchmark::DoNotOptimize(l.filas.size());
  };
  // The process's peak while it settles, its fixtures included: the
  // settlement's memory comes from what the process already holds.
  state.counters["pico_MB"] = vindaro::bench::picoDe(liquidar);
  for (auto _ : state) liquidar();
}

// The floor of storing, on the raw SQLite API: in one transaction, the
// race's stored prizes deleted by its key and one row per classified row
// written with typed binds (the rings encoded before the run).
void BM_LeerYEscribirPremios(benchmark::State& state) {
  Carrera& k = carrera(int(state.range(0)));
  const Liquidacion l = liquidarApuestas(k.b.db, k.c);
  sqlite3* h = manejadorSqlite(k.b.db);
  Cruda borrar(h, "DELETE FROM PaloSeriApuestasResultados WHERE Fecha = ?1 AND NConcurso = ?2");
  Cruda alta(h, "INSERT INTO PaloSeriApuestasResultados (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\", "
                "\"4\", \"5\", \"6\", \"7\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  const QByteArray fecha = kIso.toUtf8();
  std::vector<QByteArray> anillas;
  for (const FilaResultado& f : k.c.filas) anillas.push_back(f.anilla.toUtf8());
  for (auto _ : state) {
    ejecutarCrudo(k.b.db, "BEGIN");
    for (sqlite3_stmt* s : {borrar.s, alta.s}) {
      sqlite3_bind_text(s, 1, fecha.constData(), int(fecha.size()), SQLITE_STATIC);
      sqlite3_bind_text(s, 2, "01", 2, SQLITE_STATIC);
    }
    sqlite3_step(borrar.s);
    sqlite3_reset(borrar.s);
    for (size_t r = 0; r < k.c.filas.size(); ++r) {
      sqlite3_bind_text(alta.s, 3, anillas[r].constData(), int(anillas[r].size()), SQLITE_STATIC);
      sqlite3_bind_int64(alta.s, 4, 2011);
      for (int i = 0; i < kMaxTramos; ++i)
        sqlite3_bind_double(alta.s, 5 + i, double(l.filas[r].celdas[size_t(i)].importe) / 10000.0);
      if (sqlite3_step(alta.s) != SQLITE_DONE) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)));
      sqlite3_reset(alta.s);
    }
    ejecutarCrudo(k.b.db, "COMMIT");
  }
}

void BM_GuardarPremios(benchmark::State& state) {
  Carrera& k = carrera(int(state.range(0)));
  const Liquidacion l = liquidarApuestas(k.b.db, k.c);
  for (auto _ : state) GuardarResultadosApuestas(k.b.db, k.c, l);
}

// Each figure is the least of several repetitions: on a shared machine a
// busy moment only ever adds, and floor and path are measured alike. The
// settlement and its floor are timed one call at a time, many calls (more
// at the small size, whose calls last a few milliseconds and swing the
// most): the least single call, not the least of averages over calls that
// each busy spell inflates. Storing, at hundreds of milliseconds a call,
// is the least of five averages.
using vindaro::bench::minimo;
constexpr int kLlamadasPequena = 30, kLlamadasGrande = 10;
// A figure's name as the run reports its least.
std::string tiempo(const std::string& caso, int n) {
  const bool porLlamada = caso == "BM_LeerApuestas" || caso == "BM_Liquidar";
  const std::string repeticiones =
      porLlamada ? "/iterations:1/repeats:" + std::to_string(n == 10000 ? kLlamadasPequena : kLlamadasGrande)
                 : "/repeats:5";
  return caso + "/" + std::to_string(n) + repeticiones + "_min";
}
void porLlamada(benchmark::internal::Benchmark* b, int n, int llamadas) {
  b->Arg(n)->Iterations(1)->Repetitions(llamadas)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LeerApuestas)->Apply([](auto* b) { porLlamada(b, 10000, kLlamadasPequena); });
BENCHMARK(BM_Liquidar)->Apply([](auto* b) { porLlamada(b, 10000, kLlamadasPequena); });
BENCHMARK(BM_LeerApuestas)->Apply([](auto* b) { porLlamada(b, 100000, kLlamadasGrande); });
BENCHMARK(BM_Liquidar)->Apply([](auto* b) { porLlamada(b, 100000, kLlamadasGrande); });
BENCHMARK(BM_LeerYEscribirPremios)->Arg(10000)->Arg(100000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuardarPremios)->Arg(10000)->Arg(100000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

void veredicto(const Informe& informe, int ronda);

int main(int argc, char** argv) {
  // The process's memory set as the program sets it at its start.
  configurarMemoria();
  QCoreApplication app(argc, argv);
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    veredicto(informe, ronda);
  }
  benchmark::Shutdown();
  carreras.clear();  // close the databases while the application still exists
  return 0;
}

void veredicto(const Informe& informe, int ronda) {
  std::printf("ronda %d\n", ronda);
  // Targets are set on processor time (the commit's flush shows in real
  // time only); real time is shown beside it.
  std::array<double, 2> pisos{}, liquidaciones{};
  for (size_t k = 0; k < 2; ++k) {
    const int n = k == 0 ? 10000 : 100000;
    auto cpu = [&](const std::string& caso) { return informe.cpu(tiempo(caso, n)); };
    auto real = [&](const std::string& caso) { return informe.tiempo(tiempo(caso, n)); };
    const double piso = cpu("BM_LeerApuestas"), liquidar = cpu("BM_Liquidar");
    pisos[k] = piso;
    liquidaciones[k] = liquidar;
    if (piso > 0 && liquidar > 0)
      std::printf("%d apuestas: liquidación %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de CPU (%.1f ms reales), "
                  "cociente de CPU %.2f (máximo 2): %s\n",
                  n, liquidar, real("BM_Liquidar"), piso, real("BM_LeerApuestas"), liquidar / piso,
                  cumple(liquidar / piso <= 2));
    const double pisoG = cpu("BM_LeerYEscribirPremios"), guardar = cpu("BM_GuardarPremios");
    if (pisoG > 0 && guardar > 0)
      std::printf("%d premios: guardar %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de CPU (%.1f ms reales), "
                  "cociente de CPU %.2f (máximo 2): %s\n",
                  n, guardar, real("BM_GuardarPremios"), pisoG, real("BM_LeerYEscribirPremios"),
                  guardar / pisoG, cumple(guardar / pisoG <= 2));
    const double mb = informe.contador(tiempo("BM_Liquidar", n) + ".pico_MB");
    if (liquidar > 0) std::printf("%d apuestas: memoria máxima del proceso al liquidar %.1f MB\n", n, mb);
  }
  // Growth for ten times the entries: the settlement's against the floor's.
  if (pisos[0] > 0 && pisos[1] > 0 && liquidaciones[0] > 0 && liquidaciones[1] > 0) {
    const double gPiso = pisos[1] / pisos[0], gLiq = liquidaciones[1] / liquidaciones[0];
    std::printf("liquidación ×10 apuestas: crece %.1f×, el suelo %.1f×, razón %.2f (máximo 1,2): %s\n", gLiq, gPiso,
                gLiq / gPiso, cumple(gLiq / gPiso <= 1.2));
  }
}
