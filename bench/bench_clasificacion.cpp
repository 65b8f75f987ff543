// Cost of the season standings and of the national recalculation against
// raw SQLite floors doing their unavoidable work in the same run, on
// processor time, at 1,000 and 10,000 entries a race (the national
// recalculation also at 50,000, each one unit). Prints the times, their
// ratios and their growth for ten times the entries.

#include "app/datos/Datos.h"
#include "classifications/ClasificacionFinal.h"
#include "classifications/RecalculoNacional.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Temporada.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace vindaro;
using namespace vindaro::clasificaciones;
using vindaro::bench::ejecutarCrudo;

namespace {

using vindaro::bench::Cruda;
using vindaro::bench::textoEn;

constexpr int kConcursosTemporada = 40;
constexpr int kConcursosNacionales = 5;

// One database per season, built once: races × entries; the national
// season carries championship "01".
std::map<std::pair<int, int>, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int concursos, int entradas) {
  auto& b = bases[{concursos, entradas}];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarTemporada(b->db, concursos, entradas,
                              concursos == kConcursosNacionales ? QStringLiteral("01") : QStringLiteral("02"));
    ejecutar(b->db, "ANALYZE");
  }
  return b->db;
}

FiltroClasificacion temporada(Modalidad m = Modalidad::GralSerDes) {
  FiltroClasificacion f;
  f.desde = QDate(2026, 1, 1);
  f.hasta = QDate(2026, 12, 31);
  f.campeonato = QStringLiteral("00-TODOS");
  f.tipoConcurso = QStringLiteral("TODOS");
  f.puntoSuelta = QStringLiteral("000-TODOS");
  f.modalidad = m;
  return f;
}

// The floor: what any standings must do, on the raw SQLite API (statements
// prepared once, text read in place, numbers as numbers, no QString). It
// reads the period's race rows of existing races once, sums them per
// pigeon, looks each pigeon up once for its owner, colour and sex (a
// pigeon missing from the register drops out), sums the pigeons per member
// for the members' standings, looks each member's name up once and sorts
// the standings. The rows lead the join: each looks its race up.
// A key compared as SQLite's NOCASE compares: ASCII letters folded.
void claveEn(std::string& k, std::string_view a, std::string_view b) {
  k.clear();
  for (char ch : a) k += (ch >= 'a' && ch <= 'z') ? char(ch - 32) : ch;
  k += '\x1f';
  for (char ch : b) k += (ch >= 'a' && ch <= 'z') ? char(ch - 32) : ch;
}

long long millon(sqlite3_stmt* s, int c) { return std::llround(sqlite3_column_double(s, c) * 1000000.0); }

struct Suma {
  std::string anilla, club, socio, nombre, color;
  long long anio = 0, total = 0, coef = 0;
  bool macho = false;
};

template <TipoListado tipo, Valoracion v>
void BM_Suelo(benchmark::State& state) {
  QSqlDatabase& db = base(kConcursosTemporada, static_cast<int>(state.range(0)));
  sqlite3* h = manejadorSqlite(db);
  const char* const sqlFilas =
      v == Valoracion::Puntos
          ? "SELECT ps.Paloma, ps.\"Año\", ps.PuntosS, ps.PuntosD, ps.Puntos, ps.CoeficienteDesempateS, "
            "ps.CoeficienteDesempateD, ps.CoeficienteDesempate FROM PaloSeri ps CROSS JOIN Concurso c ON c.Fecha = ps.Fecha "
            "AND c.Numero = ps.NConcurso WHERE ps.Fecha >= ?1 AND ps.Fecha <= ?2"
          : "SELECT ps.Paloma, ps.\"Año\", ps.Distancia FROM PaloSeri ps CROSS JOIN Concurso c ON c.Fecha = ps.Fecha "
            "AND c.Numero = ps.NConcurso WHERE ps.Fecha >= ?1 AND ps.Fecha <= ?2";
  Cruda leer(h, sqlFilas);
  Cruda paloma(h, "SELECT Club, Socio, Color, Sexo FROM Paloma WHERE NAnilla = ?1 AND \"Año\" = ?2");
  Cruda socio(h, "SELECT Apellidos, Nombre FROM Socio WHERE Club = ?1 AND Codigo = ?2");
  sqlite3_bind_text(leer.s, 1, "2026-01-01", -1, SQLITE_STATIC);
  sqlite3_bind_text(leer.s, 2, "2026-12-31", -1, SQLITE_STATIC);
  std::size_t puestos = 0;
  for (auto _ : state) {
    std::vector<Suma> palomas;
    std::unordered_map<std::string, std::size_t> indice;
    std::string clave;
    char anio[24];
    ejecutarCrudo(db, "BEGIN");
    while (sqlite3_step(leer.s) == SQLITE_ROW) {
      const long long a = sqlite3_column_int64(leer.s, 1);
      std::snprintf(anio, sizeof anio, "%lld", a);
      claveEn(clave, textoEn(leer.s, 0), anio);
      auto [it, nueva] = indice.try_emplace(clave, palomas.size());
      if (nueva) palomas.push_back({std::string(textoEn(leer.s, 0)), {}, {}, {}, {}, a, 0, 0, false});
      Suma& p = palomas[it->second];
      if (v == Valoracion::Puntos) {
        p.total += sqlite3_column_int64(leer.s, 2) + sqlite3_column_int64(leer.s, 3) + sqlite3_column_int64(leer.s, 4);
        p.coef += millon(leer.s, 5) + millon(leer.s, 6) + millon(leer.s, 7);
      } else {
        p.total += sqlite3_column_int64(leer.s, 2);
      }
    }
    sqlite3_reset(leer.s);
    std::vector<Suma> filas;
    indice.clear();
    for (Suma& p : palomas) {
      sqlite3_bind_text(paloma.s, 1, p.anilla.data(), int(p.anilla.size()), SQLITE_STATIC);
      sqlite3_bind_int64(paloma.s, 2, p.anio);
      if (sqlite3_step(paloma.s) == SQLITE_ROW) {
        p.club = textoEn(paloma.s, 0);
        p.socio = textoEn(paloma.s, 1);
        p.color = textoEn(paloma.s, 2);
        p.macho = sqlite3_column_int64(paloma.s, 3) != 0;
        if (tipo == TipoListado::Palomas) {
          filas.push_back(std::move(p));
        } else {
          claveEn(clave, p.club, p.socio);
          auto [it, nuevo] = indice.try_emplace(clave, filas.size());
          if (nuevo) filas.push_back({{}, p.club, p.socio, {}, {}, 0, 0, 0, false});
          filas[it->second].total += p.total;
          filas[it->second].coef += p.coef;
        }
      }
      sqlite3_reset(paloma.s);
    }
    for (Suma& f : filas) {
      sqlite3_bind_text(socio.s, 1, f.club.data(), int(f.club.size()), SQLITE_STATIC);
      sqlite3_bind_text(socio.s, 2, f.socio.data(), int(f.socio.size()), SQLITE_STATIC);
      if (sqlite3_step(socio.s) == SQLITE_ROW) {
        f.nombre = textoEn(socio.s, 0);
        f.nombre += ", ";
        f.nombre += textoEn(socio.s, 1);
      }
      sqlite3_reset(socio.s);
    }
    std::sort(filas.begin(), filas.end(), [](const Suma& a, const Suma& b) {
      if (a.total != b.total) return a.total > b.total;
      if (a.coef != b.coef) return a.coef < b.coef;
      if (tipo == TipoListado::Socios) {
        if (const int c = sqlite3_stricmp(a.club.c_str(), b.club.c_str())) return c < 0;
        return sqlite3_stricmp(a.socio.c_str(), b.socio.c_str()) < 0;
      }
      if (const int c = sqlite3_stricmp(a.anilla.c_str(), b.anilla.c_str())) return c < 0;
      return a.anio < b.anio;
    });
    ejecutarCrudo(db, "COMMIT");
    puestos = filas.size();
    benchmark::DoNotOptimize(filas.data());
  }
  state.counters["puestos"] = static_cast<double>(puestos);
}
void BM_SueloSociosPuntos(benchmark::State& s) { BM_Suelo<TipoListado::Socios, Valoracion::Puntos>(s); }
void BM_SueloSociosKilometros(benchmark::State& s) { BM_Suelo<TipoListado::Socios, Valoracion::Kilometros>(s); }
void BM_SueloPalomasPuntos(benchmark::State& s) { BM_Suelo<TipoListado::Palomas, Valoracion::Puntos>(s); }
void BM_SueloPalomasKilometros(benchmark::State& s) { BM_Suelo<TipoListado::Palomas, Valoracion::Kilometros>(s); }

template <TipoListado tipo, Valoracion v>
void BM_Clasificacion(benchmark::State& state) {
  QSqlDatabase& db = base(kConcursosTemporada, static_cast<int>(state.range(0)));
  const FiltroClasificacion f = temporada();
  for (auto _ : state) {
    Clasificacion c = calcularClasificacion(db, f, tipo, v);
    benchmark::DoNotOptimize(c.filas.size());
    state.counters["puestos"] = static_cast<double>(c.filas.size());
  }
}
void BM_SociosPuntos(benchmark::State& s) { BM_Clasificacion<TipoListado::Socios, Valoracion::Puntos>(s); }
void BM_SociosKilometros(benchmark::State& s) { BM_Clasificacion<TipoListado::Socios, Valoracion::Kilometros>(s); }
void BM_PalomasPuntos(benchmark::State& s) { BM_Clasificacion<TipoListado::Palomas, Valoracion::Puntos>(s); }
void BM_PalomasKilometros(benchmark::State& s) { BM_Clasificacion<TipoListado::Palomas, Valoracion::Kilometros>(s); }

// The floor of the recalculation, on the raw SQLite API: the work table
// emptied, the scoring rows of the period read in the order the
// recalculation walks them (a member's pigeons of a date together) with
// the lookups it needs on each row (the pigeon's owner, his club's zone,
// the race's total), and every row written as it was read, in one
// transaction.
void BM_LeerYEscribirNacional(benchmark::State& state) {
  QSqlDatabase& db = base(kConcursosNacionales, static_cast<int>(state.range(0)));
  sqlite3* h = manejadorSqlite(db);
  Cruda leer(h,
             "SELECT ps.*, p.NAnilla IS NOT NULL, p.Club, p.Socio, cl.Codigo IS NOT NULL, cl.Zona, c.Total"
             " FROM PaloSeri ps"
             " JOIN PaloConc pc ON pc.Paloma = ps.Paloma AND pc.Fecha = ps.Fecha AND pc.\"Año\" = ps.\"Año\""
             " JOIN Concurso c ON c.Fecha = ps.Fecha AND c.Numero = ps.NConcurso"
             " LEFT JOIN Paloma p ON p.NAnilla = ps.Paloma AND p.\"Año\" = ps.\"Año\""
             " LEFT JOIN Club cl ON cl.Codigo = p.Club"
             " WHERE ps.Fecha >= ?1 AND ps.Fecha <= ?2 AND ps.Modalidad = 'CO' AND COALESCE(ps.Clas, 0) <> 0"
             " ORDER BY ps.Fecha, pc.Club, pc.Socio, ps.NPal, ps.NConcurso, ps.Paloma, ps.\"Año\"");
  Cruda borrar(h, "DELETE FROM PaloseriClasificacionFinal");
  const int n = sqlite3_column_count(leer.s) - 6;
  std::string marcas;
  for (int i = 0; i < n; ++i) marcas += i ? ",?" : "?";
  Cruda escribir(h, ("INSERT INTO PaloseriClasificacionFinal VALUES (" + marcas + ")").c_str());
  sqlite3_bind_text(leer.s, 1, "2026-01-01", -1, SQLITE_STATIC);
  sqlite3_bind_text(leer.s, 2, "2026-12-31", -1, SQLITE_STATIC);
  long long filas = 0;
  for (auto _ : state) {
    filas = 0;
    ejecutarCrudo(db, "BEGIN");
    sqlite3_step(borrar.s);
    sqlite3_reset(borrar.s);
    while (sqlite3_step(leer.s) == SQLITE_ROW) {
      benchmark::DoNotOptimize(textoEn(leer.s, n + 1));
      benchmark::DoNotOptimize(textoEn(leer.s, n + 2));
      benchmark::DoNotOptimize(textoEn(leer.s, n + 4));
      benchmark::DoNotOptimize(sqlite3_column_int64(leer.s, n + 5));
      for (int i = 0; i < n; ++i) sqlite3_bind_value(escribir.s, i + 1, sqlite3_column_value(leer.s, i));
      if (sqlite3_step(escribir.s) != SQLITE_DONE) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)));
      sqlite3_reset(escribir.s);
      ++filas;
    }
    sqlite3_reset(leer.s);
    ejecutarCrudo(db, "COMMIT");
  }
  state.counters["filas"] = static_cast<double>(filas);
}

void BM_RecalcularNacional(benchmark::State& state) {
  QSqlDatabase& db = base(kConcursosNacionales, static_cast<int>(state.range(0)));
  const FiltroClasificacion f = temporada(Modalidad::General);
  int filas = 0;
  for (auto _ : state) filas = CalcularClasificacionFinalPaloSeri(db, f, MetodoNacional::VelocidadPrimeraPaloma);
  state.counters["filas"] = filas;
}

// Five repetitions of each, each figure the least of them: on a shared
// machine a busy moment only ever adds, and floor and path are measured
// alike.
using vindaro::bench::minimo;
const std::string kTiempo = "/repeats:5_min";  // in the figures' names
BENCHMARK(BM_SueloSociosPuntos)->Arg(1000)->Arg(10000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SueloSociosKilometros)->Arg(1000)->Arg(10000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SueloPalomasPuntos)->Arg(1000)->Arg(10000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SueloPalomasKilometros)->Arg(1000)->Arg(10000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SociosPuntos)->Arg(1000)->Arg(10000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SociosKilometros)->Arg(1000)->Arg(10000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PalomasPuntos)->Arg(1000)->Arg(10000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PalomasKilometros)->Arg(1000)->Arg(10000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerYEscribirNacional)->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcularNacional)->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  // Targets on processor time: at every size at most twice the floor, and
  // for ten times the entries a growth at most 1.2 times the floor's. The
  // national recalculation is also run at 50,000 entries a race.
  auto linea = [&](const char* que, const std::string& camino, const std::string& suelo) {
    const char* tam[] = {"/1000", "/10000", "/50000"};
    for (int i = 0; i < 3; ++i) {
      const double x = informe.cpu(camino + tam[i] + kTiempo), p = informe.cpu(suelo + tam[i] + kTiempo);
      if (x <= 0 || p <= 0) continue;
      std::printf("%s x %s entradas: %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de CPU, cociente %.2f (máximo 2): "
                  "%s\n",
                  que, tam[i] + 1, x, informe.tiempo(camino + tam[i] + kTiempo), p, x / p, cumple(x / p <= 2));
    }
    const double x0 = informe.cpu(camino + tam[0] + kTiempo), x1 = informe.cpu(camino + tam[1] + kTiempo);
    const double p0 = informe.cpu(suelo + tam[0] + kTiempo), p1 = informe.cpu(suelo + tam[1] + kTiempo);
    if (x0 > 0 && x1 > 0 && p0 > 0 && p1 > 0)
      std::printf("%s: crecimiento por 10x las entradas %.1f, suelo %.1f, razón %.2f (máximo 1,2): %s\n", que, x1 / x0,
                  p1 / p0, (x1 / x0) / (p1 / p0), cumple((x1 / x0) / (p1 / p0) <= 1.2));
  };
  for (const char* b : {"SociosPuntos", "SociosKilometros", "PalomasPuntos", "PalomasKilometros"})
    linea((std::string("40 concursos, ") + b).c_str(), std::string("BM_") + b, std::string("BM_Suelo") + b);
  linea("5 nacionales, recálculo", "BM_RecalcularNacional", "BM_LeerYEscribirNacional");
  benchmark::Shutdown();
  bases.clear();  // close the databases while the application still exists
  return 0;
}
