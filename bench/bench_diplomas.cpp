// Cost of choosing the diplomas of a period (the installation club's best
// places in the general, designated and series classifications of each
// race) against the floor any such choice pays, done on the raw SQLite API
// in the same run, at two race sizes with the same club rows: the club has
// its 1,000 pigeons in every race, whether the race has 10,000 or 100,000.
// Prints the processor times, their ratio and the growth of each.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Temporada.h"
#include "palmares/Diplomas.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace vindaro;

namespace {

using vindaro::bench::Cruda;
using vindaro::bench::textoEn;
using vindaro::bench::minimo;

// Four races (one of each type), each with series S0 of the large day.
constexpr int kConcursos = 4;
constexpr int kPuestos = 10;  // places asked of each classification
const QDate kDesde(2026, 1, 1), kHasta(2026, 12, 31);
const char* const kClub = "01001";

std::map<int, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int entradas) {
  auto& b = bases[entradas];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarTemporada(b->db, kConcursos, entradas);
    ejecutar(b->db,
             "INSERT INTO Serie (Codigo, NPalomas, NSeries, NSPuntuan, PuntosS, IncrementoS, Fecha, Numero) "
             "SELECT s.Codigo, s.NPalomas, s.NSeries, s.NSPuntuan, s.PuntosS, s.IncrementoS, c.Fecha, c.Numero "
             "FROM Concurso c JOIN Serie s ON s.Fecha = ? AND s.Numero = c.Numero",
             {fixtures::kFechaDia});
    ejecutar(b->db, "ANALYZE");
  }
  return b->db;
}

// A place taken: what the diploma names.
struct Tomada {
  long long lugar = 0, anio = 0, total = 0;
  std::string paloma, socio, color, nombre;
  double velocidad = 0, distancia = 0;
};

// The floor: what any choice of the diplomas must do, on the raw SQLite API
// (statements prepared once, text read in place, typed binds). It finds
// the period's races in Concurso by date (and each race's series), reads
// each race's rows of the club's pigeons for each classification in place
// order, keeps the places up to the n-th and its ties, names each one's
// owner, and for a series reads the owner's pigeons of that series.
void BM_SueloDiplomas(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  sqlite3* h = manejadorSqlite(db);
  Cruda carreras(h, "SELECT c.Fecha, c.Numero, c.PuntoSuelta, IFNULL(se.Codigo, '') FROM Concurso c "
                    "LEFT JOIN Serie se ON se.Fecha = c.Fecha AND se.Numero = c.Numero "
                    "WHERE c.Fecha >= ?1 AND c.Fecha <= ?2 ORDER BY 1, 2, 4");
  const char* const clases[] = {"ps.Clas", "ps.ClasD", "ps.ClasS"};
  const char* const modalidades[] = {"", " AND ps.Modalidad IN ('DE', 'SD')", " AND ps.Modalidad IN ('SE', 'SD')"};
  std::vector<std::unique_ptr<Cruda>> puestos;
  for (int k = 0; k < 3; ++k)
    puestos.push_back(std::make_unique<Cruda>(
        h, std::string("SELECT ") + clases[k] +
               ", ps.Paloma, ps.\"Año\", p.Socio, p.Color, ps.Velocidad, ps.Distancia "
               "FROM Paloma p CROSS JOIN PaloSeri ps WHERE p.Club = ?1 AND ps.Fecha = ?2 AND ps.NConcurso = ?3 "
               "AND ps.Paloma = p.NAnilla AND ps.\"Año\" = p.\"Año\" AND IFNULL(" +
               clases[k] + ", 0) <> 0" + modalidades[k] + " ORDER BY 1, 2, 3"));
  Cruda socio(h, "SELECT Nombre, Apellidos FROM Socio WHERE Club = ?1 AND Codigo = ?2");
  Cruda punto(h, "SELECT c.Total, pu.Nombre FROM Concurso c JOIN PuntoSuelta pu ON pu.Codigo = c.PuntoSuelta "
                 "WHERE c.Fecha = ?1 AND c.Numero = ?2");
  Cruda serie(h, "SELECT ps.Paloma, ps.\"Año\", p.Color FROM Paloma p CROSS JOIN PaloSeri ps "
                 "WHERE p.Club = ?1 AND p.Socio = ?2 AND ps.Fecha = ?3 AND ps.NConcurso = ?4 "
                 "AND ps.Paloma = p.NAnilla AND ps.\"Año\" = p.\"Año\" AND instr(UPPER(ps.Series), UPPER(?5)) > 0 "
                 "AND ps.Modalidad IN ('SE', 'SD') ORDER BY IFNULL(ps.ClasS, 0) DESC, ps.Paloma, ps.\"Año\"");
  const QByteArray desde = fechaIso(kDesde).toUtf8(), hasta = fechaIso(kHasta).toUtf8();
  long long diplomas = 0;
  for (auto _ : state) {
    std::vector<Tomada> tomadas;
    std::string lista;
    carreras.texto(1, std::string_view(desde.constData(), std::size_t(desde.size())));
    carreras.texto(2, std::string_view(hasta.constData(), std::size_t(hasta.size())));
    while (sqlite3_step(carreras.s) == SQLITE_ROW) {
      const std::string fecha(textoEn(carreras.s, 0)), numero(textoEn(carreras.s, 1)),
          codigoSerie(textoEn(carreras.s, 3));
      punto.texto(1, fecha);
      punto.texto(2, numero);
      long long total = 0;
      std::string nombrePunto;
      if (sqlite3_step(punto.s) == SQLITE_ROW) {
        total = sqlite3_column_int64(punto.s, 0);
        nombrePunto = textoEn(punto.s, 1);
      }
      sqlite3_reset(punto.s);
      for (int k = 0; k < 3; ++k) {
        if (k == 2 && codigoSerie.empty()) continue;
        Cruda& q = *puestos[std::size_t(k)];
        q.texto(1, kClub);
        q.texto(2, fecha);
        q.texto(3, numero);
        int n = 0;
        long long corte = 0;
        while (sqlite3_step(q.s) == SQLITE_ROW) {
          const long long lugar = sqlite3_column_int64(q.s, 0);
          if (n >= kPuestos && lugar != corte) break;
          if (++n == kPuestos) corte = lugar;
          Tomada& t = tomadas.emplace_back();
          t.lugar = lugar;
          t.paloma = textoEn(q.s, 1);
          t.anio = sqlite3_column_int64(q.s, 2);
          t.socio = textoEn(q.s, 3);
          t.color = textoEn(q.s, 4);
          t.velocidad = sqlite3_column_double(q.s, 5);
          t.distancia = sqlite3_column_double(q.s, 6);
          t.total = total;
          socio.texto(1, kClub);
          socio.texto(2, t.socio);
          if (sqlite3_step(socio.s) == SQLITE_ROW)
            t.nombre.assign(textoEn(socio.s, 0)).append(" ").append(textoEn(socio.s, 1));
          sqlite3_reset(socio.s);
          if (k == 2) {
            serie.texto(1, kClub);
            serie.texto(2, t.socio);
            serie.texto(3, fecha);
            serie.texto(4, numero);
            serie.texto(5, codigoSerie);
            lista.clear();
            while (sqlite3_step(serie.s) == SQLITE_ROW) lista.append(textoEn(serie.s, 0)).append(", ");
            sqlite3_reset(serie.s);
          }
        }
        sqlite3_reset(q.s);
      }
    }
    sqlite3_reset(carreras.s);
    diplomas = static_cast<long long>(tomadas.size());
    benchmark::DoNotOptimize(tomadas.data());
    benchmark::DoNotOptimize(lista.data());
  }
  state.counters["diplomas"] = static_cast<double>(diplomas);
}

void BM_GenerarDiplomas(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  palmares::PeticionDiplomas p;
  p.general = p.designadas = p.series = kPuestos;
  p.desde = kDesde;
  p.hasta = kHasta;
  p.concursoDesde = QStringLiteral("01");
  p.concursoHasta = QStringLiteral("99");
  p.clubInstalacion = QString::fromLatin1(kClub);
  long long diplomas = 0;
  for (auto _ : state) {
    const auto d = palmares::generarDiplomas(db, p);
    diplomas = d ? static_cast<long long>(d->registros.size()) : 0;
    benchmark::DoNotOptimize(diplomas);
  }
  state.counters["diplomas"] = static_cast<double>(diplomas);
}

// Five repetitions at each size, each figure the least of them: on a shared
// machine a busy moment only ever adds, and the floor and the path are
// measured alike.
const std::string kTiempo = "/repeats:5_min";  // in the figures' names
BENCHMARK(BM_SueloDiplomas)->Arg(10000)->Arg(100000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerarDiplomas)->Arg(10000)->Arg(100000)->Repetitions(5)->ComputeStatistics("min", minimo)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  // Targets on processor time: at most twice the floor at each size, and
  // for ten times the race (the same club rows) growth within 1.2 times
  // the floor's.
  for (const char* n : {"10000", "100000"}) {
    const std::string suelo = std::string("BM_SueloDiplomas/") + n + kTiempo,
                      camino = std::string("BM_GenerarDiplomas/") + n + kTiempo;
    const double a = informe.cpu(suelo), b = informe.cpu(camino);
    if (a > 0 && b > 0)
      std::printf("%s palomas por concurso: diplomas %.2f ms de CPU (%.2f ms reales), suelo %.2f ms de CPU (%.2f ms "
                  "reales), cociente de CPU %.2f (máximo 2): %s\n",
                  n, b, informe.tiempo(camino), a, informe.tiempo(suelo), b / a, cumple(b / a <= 2));
  }
  const double s1 = informe.cpu("BM_SueloDiplomas/10000" + kTiempo), s2 = informe.cpu("BM_SueloDiplomas/100000" + kTiempo);
  const double d1 = informe.cpu("BM_GenerarDiplomas/10000" + kTiempo),
               d2 = informe.cpu("BM_GenerarDiplomas/100000" + kTiempo);
  // The club's rows are the same at both sizes: the choice must not grow
  // with the race (within a fifth, or the floor's own growth when larger).
  if (s1 > 0 && s2 > 0 && d1 > 0 && d2 > 0)
    std::printf("10x el concurso con las mismas filas del club: diplomas crecen %.2fx, suelo %.2fx (máximo 1,2 o 1,2 "
                "veces el del suelo): %s\n",
                d2 / d1, s2 / s1, cumple(d2 / d1 <= 1.2 * std::max(1.0, s2 / s1)));
  benchmark::Shutdown();
  bases.clear();
  return 0;
}
