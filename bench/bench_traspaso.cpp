// Cost of the two transfers of pigeon tools on a federation's database (a
// race day of `palomas` pigeons: 200,000 pigeons of 20,000 members in 200
// clubs, each pigeon entered): a whole member re-keyed to a free code of
// another club in every table that carries his key, and all of a member's
// pigeons moved to another member, each one unit, committed. Against a
// floor that re-keys the same rows by the same tables' plain updates in
// one transaction on the raw SQLite API. Between runs the rows go back
// (untimed). Prints processor time beside wall time and their ratio; no
// speed is asked of the transfers, the ratio is held to a loose 10 only
// to flag a path gone far astray.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "pigeontools/Traspaso.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <memory>
#include <string>

using namespace vindaro;
using namespace vindaro::traspaso;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kFederacion = 200000;

std::unique_ptr<fixtures::BaseTemporal> b;
int palomasBase = 0;

QSqlDatabase& base(int palomas) {
  if (!b || palomasBase != palomas) {
    b = std::make_unique<fixtures::BaseTemporal>();
    palomasBase = palomas;
    fixtures::cargarDiaGrande(b->db, palomas);
    ejecutar(b->db, "ANALYZE");
  }
  return b->db;
}

const ClaveSocio kOrigen{QStringLiteral("01001"), QStringLiteral("0001")};
const ClaveSocio kSocioNuevo{QStringLiteral("01002"), QStringLiteral("9999")};
const ClaveSocio kOtroSocio{QStringLiteral("01002"), QStringLiteral("0001")};

// The rings of the member moved: the day gives each member consecutive rings.
struct Rango {
  std::string desde, hasta;
};

// Every table of kTablasConSocio re-keyed from one member to another by
// plain updates in one transaction; with `rango`, only the tables the
// pigeon move touches, and there the rows of the rings in it.
int rekeyCrudo(const QSqlDatabase& db, const ClaveSocio& de, const ClaveSocio& a, const Rango* rango = nullptr) {
  sqlite3* h = manejadorSqlite(db);
  int filas = 0;
  ejecutarCrudo(db, "BEGIN");
  for (const TablaConSocio& t : kTablasConSocio) {
    if (rango && (!t.anilla || std::string(t.tabla) == "Prensa")) continue;
    std::string sql = std::string("UPDATE \"") + t.tabla + "\" SET \"" + t.club + "\" = ?1, \"" + t.socio +
                      "\" = ?2 WHERE \"" + t.club + "\" = ?3 AND \"" + t.socio + "\" = ?4";
    if (rango) sql += std::string(" AND \"") + t.anilla + "\" BETWEEN ?5 AND ?6";
    bench::Cruda s(h, sql);
    s.texto(1, a.Club.toStdString());
    s.texto(2, a.Codigo.toStdString());
    s.texto(3, de.Club.toStdString());
    s.texto(4, de.Codigo.toStdString());
    if (rango) {
      s.texto(5, rango->desde);
      s.texto(6, rango->hasta);
    }
    if (sqlite3_step(s.s) != SQLITE_DONE) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)));
    filas += sqlite3_changes(h);
  }
  ejecutarCrudo(db, "COMMIT");
  return filas;
}

std::vector<Anilla> anillasDe(const QSqlDatabase& db, const ClaveSocio& socio) {
  std::vector<Anilla> anillas;
  for (const PalomaSocio& p : palomasDeSocio(db, socio)) anillas.push_back(p.anilla);
  return anillas;
}

void BM_SueloTraspasoSocio(benchmark::State& state) {
  QSqlDatabase& db = base(int(state.range(0)));
  int filas = 0;
  for (auto _ : state) {
    filas = rekeyCrudo(db, kOrigen, kSocioNuevo);
    state.PauseTiming();
    rekeyCrudo(db, kSocioNuevo, kOrigen);
    state.ResumeTiming();
  }
  state.counters["filas"] = filas;
}

void BM_TraspasoSocio(benchmark::State& state) {
  QSqlDatabase& db = base(int(state.range(0)));
  int filas = 0;
  for (auto _ : state) {
    const SocioTraspasado r = traspasarSocio(db, kOrigen, kSocioNuevo);
    state.PauseTiming();
    if (!r.comprobacion.valido || r.cancelado) state.SkipWithError("el traspaso del socio no se hizo");
    filas = r.total();
    rekeyCrudo(db, kSocioNuevo, kOrigen);
    state.ResumeTiming();
  }
  state.counters["filas"] = filas;
}

void BM_SueloMoverPalomas(benchmark::State& state) {
  QSqlDatabase& db = base(int(state.range(0)));
  const std::vector<Anilla> anillas = anillasDe(db, kOrigen);
  if (anillas.empty()) {
    state.SkipWithError("el socio no tiene palomas");
    return;
  }
  const Rango rango{anillas.front().numero.toStdString(), anillas.back().numero.toStdString()};
  int filas = 0;
  for (auto _ : state) {
    filas = rekeyCrudo(db, kOrigen, kOtroSocio, &rango);
    state.PauseTiming();
    rekeyCrudo(db, kOtroSocio, kOrigen, &rango);
    state.ResumeTiming();
  }
  state.counters["filas"] = filas;
}

void BM_MoverPalomas(benchmark::State& state) {
  QSqlDatabase& db = base(int(state.range(0)));
  const std::vector<Anilla> anillas = anillasDe(db, kOrigen);
  int movidas = 0;
  for (auto _ : state) {
    const PalomasMovidas r = moverPalomas(db, kOrigen, kOtroSocio, anillas);
    state.PauseTiming();
    if (!r.comprobacion.valido || r.movidas.size() != anillas.size()) state.SkipWithError("las palomas no se movieron");
    movidas = int(r.movidas.size());
    moverPalomas(db, kOtroSocio, kOrigen, r.movidas);
    state.ResumeTiming();
  }
  state.counters["palomas"] = movidas;
}

void tamanos(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(kFederacion); }

}  // namespace

BENCHMARK(BM_SueloTraspasoSocio)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);
BENCHMARK(BM_TraspasoSocio)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);
BENCHMARK(BM_SueloMoverPalomas)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);
BENCHMARK(BM_MoverPalomas)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vindaro::bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const std::string n : {"/10000", "/200000"}) {
    const std::string m = n + "/repeats:3_min";
    vindaro::bench::informarCociente(informe, "Traspaso de un socio" + n, "BM_SueloTraspasoSocio" + m,
                                     "BM_TraspasoSocio" + m, 10);
    vindaro::bench::informarCociente(informe, "Palomas de un socio a otro" + n, "BM_SueloMoverPalomas" + m,
                                     "BM_MoverPalomas" + m, 10);
  }
  benchmark::Shutdown();
  b.reset();
  return 0;
}
