// Cost of filling the exchange package's working copy for a club's race
// day (the basketing copies: 5,000 entries, their 15,000 race rows, the
// entries' pigeons and members) on a season of race rows, against the
// floor any such filling pays, done on the raw SQLite API in the same run:
// the same rows read by their keys, one query per table, and written into
// the attached working copy in one transaction. Prints processor time
// beside real time and their ratio. The season's size is the argument
// (race rows); the short run is a tenth of the season.

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "export/Exportar.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>
#include <string>

using namespace vindaro;
using vindaro::bench::Cruda;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kEntradasClub = 5000;  // the club's entries of the day
constexpr int kClubesPorDia = 4;     // clubs flying each day, the measured club among them
constexpr int kSociosPorClub = 50;
const char* const kDia = "2026-05-16";

// One season per size, built once: clubs of kEntradasClub pigeons each (the
// season's pigeons are a fifth of its race rows), the measured club 00000
// flying every day with all its pigeons, three others each day in turn,
// each entry in a federative race, a second one and the club's own race.
struct Temporada {
  fixtures::BaseTemporal base;
  int dias = 0;
};
std::map<int, std::unique_ptr<Temporada>> temporadas;

Temporada& temporada(int filas) {
  auto& t = temporadas[filas];
  if (t) return *t;
  t = std::make_unique<Temporada>();
  const QSqlDatabase& db = t->base.db;
  const int palomas = filas / 5;
  const int clubes = std::max(kClubesPorDia, palomas / kEntradasClub);
  sqlite3* h = manejadorSqlite(db);
  ejecutarCrudo(db, "BEGIN");
  {
    Cruda club(h, "INSERT INTO Club (Codigo, Nombre) VALUES (?, ?)");
    Cruda socio(h, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, LicenciaNacional) VALUES (?, ?, 'SOCIO', 0, 0)");
    Cruda paloma(h, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Baja, ConcursoFederativo) "
                    "VALUES (?, 2025, ?, ?, 0, 0)");
    for (int c = 0; c < clubes; ++c) {
      const std::string codigo = QStringLiteral("%1").arg(c, 5, 10, QLatin1Char('0')).toStdString();
      club.texto(1, codigo);
      club.texto(2, "CLUB " + codigo);
      sqlite3_step(club.s);
      sqlite3_reset(club.s);
      for (int s = 0; s < kSociosPorClub; ++s) {
        const std::string cs = QStringLiteral("%1").arg(s + 1, 4, 10, QLatin1Char('0')).toStdString();
        socio.texto(1, codigo);
        socio.texto(2, cs);
        sqlite3_step(socio.s);
        sqlite3_reset(socio.s);
      }
      for (int p = 0; p < kEntradasClub; ++p) {
        const std::string anilla = QStringLiteral("ESP%1").arg(c * kEntradasClub + p, 7, 10, QLatin1Char('0')).toStdString();
        const std::string cs = QStringLiteral("%1").arg(p % kSociosPorClub + 1, 4, 10, QLatin1Char('0')).toStdString();
        paloma.texto(1, anilla);
        paloma.texto(2, codigo);
        paloma.texto(3, cs);
        sqlite3_step(paloma.s);
        sqlite3_reset(paloma.s);
      }
    }
    Cruda conc(h, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon) "
                  "SELECT ?, NAnilla, \"Año\", Club, Socio, 1 FROM Paloma WHERE Club = ?");
    Cruda seri(h, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", TCampeonato, Clas) "
                  "SELECT pc.Fecha, n.numero, pc.Paloma, pc.\"Año\", n.campeonato, 0 FROM PaloConc pc, "
                  "(SELECT '01' AS numero, '02' AS campeonato UNION ALL SELECT '02', '03' UNION ALL "
                  "SELECT '51', '50') n WHERE pc.Fecha = ? AND pc.Club = ?");
    // Days before the measured one, then the measured day, until the
    // season holds its race rows.
    int escritas = 0;
    for (int d = 0; escritas < filas; ++d) {
      const QDate fecha = QDate(2026, 5, 16).addDays(d == 0 ? 0 : -7 * d);
      const std::string f = fecha.toString(Qt::ISODate).toStdString();
      for (int k = 0; k < kClubesPorDia && escritas < filas; ++k) {
        const int c = k == 0 ? 0 : 1 + (d * (kClubesPorDia - 1) + k - 1) % (clubes - 1);
        const std::string codigo = QStringLiteral("%1").arg(c, 5, 10, QLatin1Char('0')).toStdString();
        for (Cruda* q : {&conc, &seri}) {
          q->texto(1, f);
          q->texto(2, codigo);
          sqlite3_step(q->s);
          sqlite3_reset(q->s);
        }
        escritas += 3 * kEntradasClub;
      }
      t->dias = d + 1;
    }
  }
  ejecutarCrudo(db, "COMMIT");
  ejecutarCrudo(db, "ANALYZE");
  return *t;
}

exportacion::SolicitudExportacion solicitud(const Temporada& t) {
  exportacion::Casillas c;
  c.palomasEnceste = true;
  return {t.base.dir.path(), "00000", "00000", QDate(2026, 5, 16), QDate(2026, 5, 16), c};
}

// A fresh working copy, outside the timing.
QString copiaNueva(const Temporada& t) {
  const exportacion::CopiaPreparada c = exportacion::prepararCopia(t.base.dir.path(), "00000");
  if (c.mensaje) throw ErrorBD(c.mensaje->texto);
  return c.ruta;
}

void BM_LlenarCopia(benchmark::State& estado) {
  Temporada& t = temporada(int(estado.range(0)));
  const auto s = solicitud(t);
  long long filas = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    copiaNueva(t);
    estado.ResumeTiming();
    const exportacion::ResultadoExportacion r = exportacion::llenarCopia(t.base.db, s);
    if (!r.hecho) estado.SkipWithError(r.mensaje ? qPrintable(r.mensaje->texto) : "sin datos");
    filas = 0;
    for (const auto& [tabla, n] : r.filas) filas += n;
  }
  estado.counters["filas"] = double(filas);
}

// The floor: the keys of the rows the package holds, gathered beforehand,
// and each table's rows read by key and written into the attached copy in
// one transaction; the working copy's tables laid out as the template has
// them already.
void BM_SueloLlenar(benchmark::State& estado) {
  Temporada& t = temporada(int(estado.range(0)));
  const QSqlDatabase& db = t.base.db;
  ejecutarCrudo(db, "DROP TABLE IF EXISTS temp.kc; DROP TABLE IF EXISTS temp.ks; DROP TABLE IF EXISTS temp.kp; "
                    "DROP TABLE IF EXISTS temp.ko");
  ejecutarCrudo(db, "CREATE TEMP TABLE kc AS SELECT Fecha, Paloma, \"Año\" FROM PaloConc "
                    "WHERE Fecha = '2026-05-16' AND Club = '00000'");
  ejecutarCrudo(db, "CREATE TEMP TABLE ks AS SELECT ps.Fecha, ps.NConcurso, ps.Paloma, ps.\"Año\" FROM PaloSeri ps "
                    "JOIN temp.kc USING (Fecha, Paloma, \"Año\")");
  ejecutarCrudo(db, "CREATE TEMP TABLE kp AS SELECT DISTINCT Paloma AS NAnilla, \"Año\" FROM temp.kc");
  ejecutarCrudo(db, "CREATE TEMP TABLE ko AS SELECT DISTINCT Club, Socio AS Codigo FROM PaloConc "
                    "WHERE Fecha = '2026-05-16' AND Club = '00000'");
  sqlite3* h = manejadorSqlite(db);
  long long filas = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    const QString ruta = copiaNueva(t);
    estado.ResumeTiming();
    Cruda adjuntar(h, "ATTACH DATABASE ? AS suelo");
    adjuntar.texto(1, ruta.toStdString());
    sqlite3_step(adjuntar.s);
    ejecutarCrudo(db, "BEGIN");
    ejecutarCrudo(db, "INSERT INTO suelo.PaloconcEnceste SELECT t.* FROM temp.kc k CROSS JOIN main.PaloConc t "
                      "ON t.Fecha = k.Fecha AND t.Paloma = k.Paloma AND t.\"Año\" = k.\"Año\"");
    filas = sqlite3_changes(h);
    ejecutarCrudo(db, "INSERT INTO suelo.PaloseriEnceste SELECT t.* FROM temp.ks k CROSS JOIN main.PaloSeri t "
                      "ON t.Fecha = k.Fecha AND t.NConcurso = k.NConcurso AND t.Paloma = k.Paloma AND "
                      "t.\"Año\" = k.\"Año\"");
    filas += sqlite3_changes(h);
    ejecutarCrudo(db, "INSERT INTO suelo.PalomaEnceste SELECT t.* FROM temp.kp k CROSS JOIN main.Paloma t "
                      "ON t.NAnilla = k.NAnilla AND t.\"Año\" = k.\"Año\"");
    filas += sqlite3_changes(h);
    ejecutarCrudo(db, "INSERT INTO suelo.SocioEnceste SELECT t.* FROM temp.ko k CROSS JOIN main.Socio t "
                      "ON t.Club = k.Club AND t.Codigo = k.Codigo");
    filas += sqlite3_changes(h);
    ejecutarCrudo(db, "COMMIT");
    estado.PauseTiming();
    sqlite3_finalize(adjuntar.s);
    adjuntar.s = nullptr;
    ejecutarCrudo(db, "DETACH DATABASE suelo");
    estado.ResumeTiming();
  }
  estado.counters["filas"] = double(filas);
}

constexpr int kRepeticiones = 5;

}  // namespace

BENCHMARK(BM_SueloLlenar)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(kRepeticiones)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);
BENCHMARK(BM_LlenarCopia)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(kRepeticiones)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vindaro::bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const char* n : {"100000", "1000000"}) {
    const std::string suelo = std::string("BM_SueloLlenar/") + n + "/repeats:5_min",
                      ruta = std::string("BM_LlenarCopia/") + n + "/repeats:5_min";
    vindaro::bench::informarCociente(informe, std::string(n) + " filas de carrera: copia de trabajo llenada", suelo, ruta);
  }
  benchmark::Shutdown();
  temporadas.clear();
  return 0;
}
