// Cost of a member's palmarès over five seasons of stored results (all
// four race types chosen) against the floor any palmarès pays, done on the
// raw SQLite API in the same run, at two sizes. Prints the processor
// times, their ratio and the growth of each.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Temporada.h"
#include "palmares/PalmaresSocio.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <map>
#include <memory>

using namespace vindaro;
using vindaro::bench::SentenciaCruda;

namespace {

using vindaro::bench::minimo;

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
    // Read once, so that the first timed run does not pay the first reads.
    valor(b->db, "SELECT SUM(Puntos) FROM PaloSeri");
  }
  return b->db;
}

// The floor: what any member palmarès must do, on the raw SQLite API
// (statements prepared once, text read in place, numbers as numbers, typed
// binds). It finds each year of the period with one index seek, sums the
// points and tie-break of the ranking club's rows of the chosen race types
// per year, race type and owner, and orders each ranking to find the
// member's place.
struct SumaCruda {
  std::string anio, tipo, socio;
  long long puntos = 0;
  double desempate = 0;
};

void BM_SumarPorSocio(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  SentenciaCruda primera(db, "SELECT MIN(Fecha) FROM PaloSeri WHERE Fecha >= ?1 AND Fecha <= ?2");
  SentenciaCruda sumas(db,
                       "SELECT substr(ps.Fecha, 1, 4), ps.TConcurso, p.Socio, SUM(ps.Puntos), "
                       "SUM(ps.CoeficienteDesempate) FROM PaloSeri ps "
                       "CROSS JOIN Paloma p ON ps.\"Año\" = p.\"Año\" AND ps.Paloma = p.NAnilla "
                       "JOIN Concurso c ON ps.NConcurso = c.Numero AND ps.Fecha = c.Fecha "
                       "WHERE ps.Fecha >= ?1 AND ps.Fecha <= ?2 AND ps.TConcurso IN (?3, ?4, ?5, ?6) "
                       "AND ps.Modalidad <> 'FC' AND p.Club = ?7 GROUP BY 1, 2, 3");
  const QByteArray hasta = fechaIso(kHasta).toUtf8();
  sumas.texto(1, fechaIso(kDesde).toUtf8()).texto(2, hasta).texto(3, "VELOCIDAD").texto(4, "MEDIO FONDO");
  sumas.texto(5, "FONDO").texto(6, "GRAN FONDO").texto(7, "01001");
  primera.texto(2, hasta);
  long long puesto = 0;
  for (auto _ : state) {
    std::vector<std::string> anios;
    for (QDate desde = kDesde; desde <= kHasta;) {
      primera.texto(1, fechaIso(desde).toUtf8());
      std::string fecha;
      primera.correr([&fecha](sqlite3_stmt* s) {
        if (const auto* t = sqlite3_column_text(s, 0)) fecha.assign(reinterpret_cast<const char*>(t), 4);
      });
      if (fecha.empty()) break;
      anios.push_back(fecha);
      desde = QDate(std::stoi(fecha) + 1, 1, 1);
    }
    std::vector<SumaCruda> filas;
    sumas.correr([&filas](sqlite3_stmt* s) {
      filas.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), sqlite3_column_int64(s, 3),
                       sqlite3_column_double(s, 4)});
    });
    std::sort(filas.begin(), filas.end(), [](const SumaCruda& a, const SumaCruda& b) {
      if (a.anio != b.anio) return a.anio < b.anio;
      if (a.tipo != b.tipo) return a.tipo < b.tipo;
      if (a.puntos != b.puntos) return a.puntos > b.puntos;
      if (a.desempate != b.desempate) return a.desempate < b.desempate;
      return a.socio < b.socio;
    });
    for (std::size_t i = 0, k = 0; i < filas.size(); ++i) {
      k = i == 0 || filas[i].anio != filas[i - 1].anio || filas[i].tipo != filas[i - 1].tipo ? 1 : k + 1;
      if (filas[i].socio == "0001") puesto += static_cast<long long>(k);
    }
    benchmark::DoNotOptimize(anios.data());
    benchmark::DoNotOptimize(puesto);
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

// Five repetitions at each size, each figure the least of them: on a shared
// machine a busy moment only ever adds, and the floor and the palmarès are
// measured alike.
const std::string kTiempo = "/repeats:5_min";  // in the figures' names
BENCHMARK(BM_SumarPorSocio)->Arg(40)->Arg(770)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PalmaresSocio)->Arg(40)->Arg(770)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  // Targets on processor time: at most twice the floor at each size, and
  // the growth for the larger within 1.2 times the floor's.
  for (int n : {40, 770}) {
    const std::string s = "/" + std::to_string(n) + kTiempo;
    const double piso = informe.cpu("BM_SumarPorSocio" + s), palmares = informe.cpu("BM_PalmaresSocio" + s);
    if (piso > 0 && palmares > 0)
      std::printf("%d filas: palmarés %.2f ms de CPU (%.2f ms reales), suelo %.2f ms de CPU (%.2f ms reales), "
                  "cociente de CPU %.2f (máximo 2): %s\n",
                  n * kConcursos, palmares, informe.tiempo("BM_PalmaresSocio" + s), piso,
                  informe.tiempo("BM_SumarPorSocio" + s), palmares / piso, cumple(palmares <= 2 * piso));
  }
  const double s1 = informe.cpu("BM_SumarPorSocio/40" + kTiempo), s2 = informe.cpu("BM_SumarPorSocio/770" + kTiempo);
  const double p1 = informe.cpu("BM_PalmaresSocio/40" + kTiempo), p2 = informe.cpu("BM_PalmaresSocio/770" + kTiempo);
  if (s1 > 0 && s2 > 0 && p1 > 0 && p2 > 0)
    std::printf("%.1fx las filas: palmarés crece %.2fx, suelo %.2fx (máximo 1,2 veces el del suelo): %s\n", 770.0 / 40,
                p2 / p1, s2 / s1, cumple(p2 / p1 <= 1.2 * (s2 / s1)));
  benchmark::Shutdown();
  bases.clear();
  return 0;
}
