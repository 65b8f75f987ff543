// Cost of merging a club's race day at the federation (" P. a Concurso":
// its race-day entries, then its race rows in three races with their
// checks and the member's quota) on a season, against the floor any such
// merge pays, done on the raw SQLite API in the same run: the package's
// rows read and as many rows written into the main database in one
// transaction, prepared once, typed binds, text in place. Prints processor
// time beside real time and their ratio. Arguments: the club's entries (its
// race rows are three times as many) and the season's race rows.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/Importar.h"
#include "import/Pasos.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>
#include <string>

using namespace vindaro;
using vindaro::bench::Cruda;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kClubes = 150;
constexpr int kSociosPorClub = 40;
const char* const kDia = "2026-05-16";

std::string codigo(int n, int ancho) { return QStringLiteral("%1").arg(n, ancho, 10, QLatin1Char('0')).toStdString(); }
std::string anilla(int n) { return "ESP" + codigo(n, 7); }

void paso(Cruda& q) {
  sqlite3_step(q.s);
  sqlite3_reset(q.s);
}

// One federation database and one club package per size, built once. The
// season holds a fifth of its race rows as pigeons, the measured club
// 00000 owning the package's; earlier race days of every club fill it.
struct Escenario {
  fixtures::BaseTemporal principal, paquete;
  QSqlDatabase lectura;  // the package, read-only
  ~Escenario() {
    const QString nombre = lectura.connectionName();
    lectura = QSqlDatabase();
    if (!nombre.isEmpty()) QSqlDatabase::removeDatabase(nombre);
  }
};
std::map<std::pair<int, int>, std::unique_ptr<Escenario>> escenarios;

Escenario& escenario(int entradas, int temporada) {
  auto& e = escenarios[{entradas, temporada}];
  if (e) return *e;
  e = std::make_unique<Escenario>();
  const QSqlDatabase& db = e->principal.db;
  sqlite3* h = manejadorSqlite(db);
  const int palomas = std::max(temporada / 5, entradas * 2);
  ejecutarCrudo(db, "BEGIN");
  {
    Cruda club(h, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES (?, 'CLUB', 'NORTE')");
    Cruda socio(h, "INSERT INTO Socio (Club, Codigo, Nombre, Baja) VALUES (?, ?, 'SOCIO', 0)");
    for (int c = 0; c < kClubes; ++c) {
      club.texto(1, codigo(c, 5));
      paso(club);
      for (int s = 1; s <= kSociosPorClub; ++s) {
        socio.texto(1, codigo(c, 5));
        socio.texto(2, codigo(s, 4));
        paso(socio);
      }
    }
    // The measured club's pigeons first, then the other clubs' in turn.
    Cruda paloma(h, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Baja, AVuelo) VALUES (?, ?, ?, ?, 0, 1)");
    for (int p = 0; p < palomas; ++p) {
      const int c = p < entradas ? 0 : 1 + p % (kClubes - 1);
      paloma.texto(1, anilla(p));
      sqlite3_bind_int(paloma.s, 2, 2024 + p % 2);
      paloma.texto(3, codigo(c, 5));
      paloma.texto(4, codigo(1 + p / 7 % kSociosPorClub, 4));
      paso(paloma);
    }
    // Earlier race days: a slice of the pigeons each week, three races each.
    Cruda conc(h, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion) "
                  "SELECT ?, NAnilla, \"Año\", Club, Socio, 0, '10:00:00' FROM Paloma WHERE rowid > ? AND rowid <= ?");
    Cruda seri(h, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, TCampeonato, Clas) "
                  "SELECT pc.Fecha, n.numero, pc.Paloma, pc.\"Año\", 'CO', n.campeonato, 0 FROM PaloConc pc, "
                  "(SELECT '01' AS numero, '02' AS campeonato UNION ALL SELECT '02', '03' UNION ALL "
                  "SELECT '03', '02') n WHERE pc.Fecha = ?");
    const int porDia = std::max(1, std::min(palomas, temporada / 3 / 10));
    int escritas = 0, desde = 0;
    for (int d = 1; escritas < temporada; ++d) {
      const std::string f = QDate::fromString(kDia, Qt::ISODate).addDays(-7 * d).toString(Qt::ISODate).toStdString();
      const int n = std::min(porDia, (temporada - escritas + 2) / 3);
      conc.texto(1, f);
      sqlite3_bind_int(conc.s, 2, desde);
      sqlite3_bind_int(conc.s, 3, desde + n);
      paso(conc);
      seri.texto(1, f);
      paso(seri);
      escritas += 3 * n;
      desde = (desde + n) % palomas;
    }
    // The day's races, quotas from the championship: 300 a member in the
    // municipal one (the club's members hold about 500 pigeons each at
    // the long size), 1,000 in the island one.
    ejecutarCrudo(db, "INSERT INTO PuntoSuelta (Codigo, Nombre, IslaNoInsular) VALUES ('101', 'ORZOLA', 0)");
    ejecutarCrudo(db, "INSERT OR REPLACE INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasNoIsla) VALUES "
                      "('02', 'INSULAR', 1000, 1000), ('03', 'MUNICIPAL Z.NORTE', 300, 300)");
    ejecutarCrudo(db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, PichonAdulta) VALUES "
                      "('2026-05-16', '01', '02', '101', 2), ('2026-05-16', '02', '03', '101', 2), "
                      "('2026-05-16', '03', '02', '101', 2)");
  }
  ejecutarCrudo(db, "COMMIT");
  ejecutarCrudo(db, "ANALYZE");

  // The package: the club's entries of the day, every one in the three races.
  const QSqlDatabase& p = e->paquete.db;
  sqlite3* hp = manejadorSqlite(p);
  ejecutarCrudo(p, "BEGIN");
  {
    Cruda conc(hp, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, Dia, HCierre, "
                   "NumeroCesta, Rosor, SerieAnilla) VALUES ('2026-05-16', ?, ?, '00000', ?, 0, '11:22:33', 1, "
                   "'20:00:00', 4, 'R', 'S')");
    Cruda seri(hp, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato, Pichon) "
                   "VALUES ('2026-05-16', ?, ?, ?, 'CO', 'A', ?, 0)");
    for (int n = 0; n < entradas; ++n) {
      conc.texto(1, anilla(n));
      sqlite3_bind_int(conc.s, 2, 2024 + n % 2);
      conc.texto(3, codigo(1 + n / 7 % kSociosPorClub, 4));
      paso(conc);
    }
    for (const auto& [numero, campeonato] : {std::pair{"01", "02"}, {"02", "03"}, {"03", "02"}})
      for (int n = 0; n < entradas; ++n) {
        seri.texto(1, numero);
        seri.texto(2, anilla(n));
        sqlite3_bind_int(seri.s, 3, 2024 + n % 2);
        seri.texto(4, campeonato);
        paso(seri);
      }
  }
  ejecutarCrudo(p, "COMMIT");
  e->lectura = abrirSqlite(e->paquete.ruta(), true);
  return *e;
}

void BM_EntradasImportadas(benchmark::State& estado) {
  Escenario& e = escenario(int(estado.range(0)), int(estado.range(1)));
  const QSqlDatabase& db = e.principal.db;
  importacion::SolicitudImportacion s{e.principal.dir.path(), "38000", "00000", {}, importacion::EdadesElegidas::Todas,
                                      QDate(2026, 5, 16), QDate(2026, 5, 16), {}, QDate(2026, 6, 1)};
  s.casillas.palomasConcurso = true;
  const auto pasoEntradas = importacion::pasoPalomasConcurso();
  long long filas = 0;
  for (auto _ : estado) {
    {
      Transaccion unidad(db);  // never confirmed: each run starts from the same season
      importacion::RegistroIncidencias incidencias(db);
      importacion::ContextoImportacion ctx{e.lectura, db, s, incidencias, "00000", importacion::condicionZona("NORTE")};
      pasoEntradas->ejecutar(ctx);
      estado.PauseTiming();
      filas = fila(db, "SELECT (SELECT COUNT(*) FROM PaloConc WHERE Fecha = '2026-05-16') + "
                       "(SELECT COUNT(*) FROM PaloSeri WHERE Fecha = '2026-05-16') AS n")
                  .value("n")
                  .toLongLong();
    }
    estado.ResumeTiming();
  }
  estado.counters["filas"] = double(filas);
}

// The floor: the package's rows read in place and written, one by one,
// into the main tables in one transaction.
void BM_SueloEntradas(benchmark::State& estado) {
  Escenario& e = escenario(int(estado.range(0)), int(estado.range(1)));
  sqlite3* h = manejadorSqlite(e.principal.db);
  sqlite3* hp = manejadorSqlite(e.lectura);
  long long filas = 0;
  for (auto _ : estado) {
    filas = 0;
    ejecutarCrudo(e.principal.db, "BEGIN");
    {
      Cruda leerConc(hp, "SELECT Fecha, Paloma, \"Año\", Club, Socio, Pichon, Rosor, HComprobacion, Dia, HCierre, "
                         "NumeroCesta, SerieAnilla FROM PaloConc ORDER BY rowid");
      Cruda escribirConc(h, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, Rosor, HComprobacion, "
                            "Dia, HCierre, NumeroCesta, SerieAnilla) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      const int textos[] = {0, 1, 3, 4, 6, 7, 9, 11};
      const int enteros[] = {2, 5, 8, 10};
      while (sqlite3_step(leerConc.s) == SQLITE_ROW) {
        for (int c : textos) escribirConc.texto(c + 1, bench::textoEn(leerConc.s, c));
        for (int c : enteros) sqlite3_bind_int64(escribirConc.s, c + 1, sqlite3_column_int64(leerConc.s, c));
        paso(escribirConc);
        ++filas;
      }
      Cruda leerSeri(hp, "SELECT Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato, Pichon "
                         "FROM PaloSeri ORDER BY Fecha, NConcurso, Paloma, \"Año\"");
      Cruda escribirSeri(h, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato, "
                            "Pichon) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
      while (sqlite3_step(leerSeri.s) == SQLITE_ROW) {
        for (int c : {0, 1, 2, 4, 5, 6}) escribirSeri.texto(c + 1, bench::textoEn(leerSeri.s, c));
        for (int c : {3, 7}) sqlite3_bind_int64(escribirSeri.s, c + 1, sqlite3_column_int64(leerSeri.s, c));
        paso(escribirSeri);
        ++filas;
      }
    }
    estado.PauseTiming();
    ejecutarCrudo(e.principal.db, "ROLLBACK");
    estado.ResumeTiming();
  }
  estado.counters["filas"] = double(filas);
}

constexpr int kRepeticiones = 5;

void tamanos(benchmark::internal::Benchmark* b) {
  b->Args({2000, 100000})->Args({20000, 1000000});
}

}  // namespace

BENCHMARK(BM_SueloEntradas)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(kRepeticiones)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);
BENCHMARK(BM_EntradasImportadas)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(kRepeticiones)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vindaro::bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const char* n : {"2000/100000", "20000/1000000"}) {
    const std::string suelo = std::string("BM_SueloEntradas/") + n + "/repeats:5_min",
                      ruta = std::string("BM_EntradasImportadas/") + n + "/repeats:5_min";
    vindaro::bench::informarCociente(informe, std::string(n) + " (entradas/filas de temporada): entradas importadas",
                                     suelo, ruta);
  }
  benchmark::Shutdown();
  escenarios.clear();
  return 0;
}
