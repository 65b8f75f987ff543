// Cost of the exchange's packages merged on arrival, each against the floor
// any such merge pays, done on the raw SQLite API in the same run (prepared
// once, typed binds, text in place, one transaction):
//
// - the entries step alone (" P. a Concurso": a club's race-day entries,
//   then its race rows in three races with their checks and the member's
//   quota) on a season, against the package's rows read and as many rows
//   written, each as the path stores it (a race row with its race's type
//   and its results at their defaults); arguments: the club's entries (its
//   race rows are three times as many) and the season's race rows;
// - a club's whole package at the federation (members, pigeons, race-day
//   entries and race rows) on a federation of 20 clubs, against a floor
//   that also does the point look-ups its checks need (the stored record,
//   the pigeon's and the member's, the licence and the DNI elsewhere, the
//   race once, the member's count once a race); argument: the members of
//   each club (ten pigeons each, half of the club's entered);
// - the federation's package at a club: the races' catalogue, then the
//   federative pigeons and the national licences (two runs, as the window
//   allows them), against the rows upserted by key and the flags set by
//   key; argument: the club's members (ten pigeons each).
//
// Two sizes ten times apart; three rounds by default (`--rondas=N`), each
// with its verdict: processor time beside real time, the ratio to the floor
// (at most 2), the first call after other work as well as the steady one,
// the growth from the small size to the large one against the floor's (at
// most 1.2 times it), and the peak memory above the run's start. In a
// round each size is visited twice, in turn with the other size: its path
// runs first right after the work before it, then its floor and its path
// take turns (three calls each a visit), so that a loaded machine weighs
// on both alike; the first calls and the steady ones are each taken at
// their least. The other cases' databases give back their page caches
// before a case's call, as the program, working in one database at a
// time, holds none of those it left. The process's memory is set as the
// program's start sets it. The entries
// step's path and floor alike bind the package's texts where its reading
// holds them, not copied.

#include "app/comun/Memoria.h"
#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/Importar.h"
#include "import/Pasos.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
void soltarLasDemas(const QSqlDatabase& actual);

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
  soltarLasDemas(e.principal.db);
  const QSqlDatabase& db = e.principal.db;
  importacion::SolicitudImportacion s{e.principal.dir.path(), "38000", "00000", {}, importacion::EdadesElegidas::Todas,
                                      QDate(2026, 5, 16), QDate(2026, 5, 16), {}, QDate(2026, 6, 1)};
  s.casillas.palomasConcurso = true;
  const auto pasoEntradas = importacion::pasoPalomasConcurso();
  long long filas = 0;
  const bench::PerfilSentencias perfil(db);
  bench::reiniciarPico();
  const double base = bench::memoriaMB("VmRSS:");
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
  estado.counters["pico_MB"] = std::max(0.0, bench::memoriaMB("VmHWM:") - base);
}

// A column's text of the source's current row bound where the source holds
// it, not copied: the statement runs before the source steps.
void enSitio(Cruda& q, int i, sqlite3_stmt* fuente, int c) {
  const std::string_view t = bench::textoEn(fuente, c);
  sqlite3_bind_text(q.s, i, t.data(), int(t.size()), SQLITE_STATIC);
}

// The floor: the package's rows read in place and written, one by one,
// into the main tables in one transaction.
void BM_SueloEntradas(benchmark::State& estado) {
  Escenario& e = escenario(int(estado.range(0)), int(estado.range(1)));
  soltarLasDemas(e.principal.db);
  sqlite3* h = manejadorSqlite(e.principal.db);
  sqlite3* hp = manejadorSqlite(e.lectura);
  long long filas = 0;
  const bench::PerfilSentencias perfil(e.principal.db);
  bench::reiniciarPico();
  const double base = bench::memoriaMB("VmRSS:");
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
        for (int c : textos) enSitio(escribirConc, c + 1, leerConc.s, c);
        for (int c : enteros) sqlite3_bind_int64(escribirConc.s, c + 1, sqlite3_column_int64(leerConc.s, c));
        paso(escribirConc);
        ++filas;
      }
      Cruda leerSeri(hp, "SELECT Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato, Pichon "
                         "FROM PaloSeri ORDER BY Fecha, NConcurso, Paloma, \"Año\"");
      // A new race row holds its race's type (the race's empty one as its
      // default, read once) and its results empty, each at its type's default,
      // as the path stores it.
      Cruda escribirSeri(h, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato, "
                            "Pichon, TConcurso, Clas, NPal, HReal, Distancia, Velocidad, Puntos, CoeficienteDesempate, "
                            "ClasD, PuntosD, CoeficienteDesempateD, ClasS, PuntosS, VelocidadS, CoeficienteDesempateS) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, '00:00:00', 0, 0.0, 0, 0.0, 0, 0, 0.0, 0, 0, 0.0, 0.0)");
      {
        Cruda tipo(h, "SELECT IFNULL(NULLIF(TConcurso, ''), ' ') FROM Concurso WHERE Fecha = '2026-05-16' AND Numero = '01'");
        sqlite3_step(tipo.s);
        sqlite3_bind_text(escribirSeri.s, 9, bench::textoEn(tipo.s, 0).data(), -1, SQLITE_TRANSIENT);
      }
      while (sqlite3_step(leerSeri.s) == SQLITE_ROW) {
        for (int c : {0, 1, 2, 4, 5, 6}) enSitio(escribirSeri, c + 1, leerSeri.s, c);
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
  estado.counters["pico_MB"] = std::max(0.0, bench::memoriaMB("VmHWM:") - base);
}

// ---- Helpers of the whole packages' floors ----------------------------------

// A floor's statement run to its end: throws on the engine's failure.
void correr(Cruda& q) {
  const int rc = sqlite3_step(q.s);
  sqlite3_reset(q.s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw ErrorBD(QString::fromUtf8(sqlite3_errstr(rc)));
}

// A point look-up: its first row's columns read in place; whether it found one.
bool buscar(Cruda& q) {
  const bool hallada = sqlite3_step(q.s) == SQLITE_ROW;
  if (hallada)
    for (int c = 0, n = sqlite3_column_count(q.s); c < n; ++c) {
      benchmark::DoNotOptimize(sqlite3_column_text(q.s, c));
      benchmark::DoNotOptimize(sqlite3_column_bytes(q.s, c));
    }
  sqlite3_reset(q.s);
  return hallada;
}

// Binds the column `c` of the source's current row to `q`'s parameter `i`, as it is.
void ligar(Cruda& q, int i, sqlite3_stmt* fuente, int c) { sqlite3_bind_value(q.s, i, sqlite3_column_value(fuente, c)); }

int columna(sqlite3_stmt* s, const char* nombre) {
  for (int c = 0, n = sqlite3_column_count(s); c < n; ++c)
    if (std::strcmp(sqlite3_column_name(s, c), nombre) == 0) return c;
  throw ErrorBD(QStringLiteral("sin la columna %1").arg(QString::fromUtf8(nombre)));
}

// The floor's store of a package row in the main table of the same name:
// every package column updated by key, the row added when the update found
// none; values bound as the package holds them.
class CopiaCruda {
 public:
  CopiaCruda(sqlite3* principal, sqlite3_stmt* fuente, const std::string& tabla, const std::vector<std::string>& clave)
      : db_(principal), fuente_(fuente) {
    std::string sets, columnas, marcas, donde;
    for (int c = 0, n = sqlite3_column_count(fuente); c < n; ++c) {
      const std::string nombre = sqlite3_column_name(fuente, c);
      columnas += (columnas.empty() ? "\"" : ", \"") + nombre + "\"";
      marcas += marcas.empty() ? "?" : ", ?";
      insertados_.push_back(c);
      if (std::find(clave.begin(), clave.end(), nombre) == clave.end()) {
        sets += (sets.empty() ? "\"" : ", \"") + nombre + "\" = ?";
        actualizados_.push_back(c);
      }
    }
    for (const std::string& k : clave) {
      donde += (donde.empty() ? "\"" : " AND \"") + k + "\" = ?";
      actualizados_.push_back(columna(fuente, k.c_str()));
    }
    actualizar_ = std::make_unique<Cruda>(principal, "UPDATE " + tabla + " SET " + sets + " WHERE " + donde);
    insertar_ = std::make_unique<Cruda>(principal, "INSERT INTO " + tabla + " (" + columnas + ") VALUES (" + marcas + ")");
  }
  bool actualizar() {
    int i = 1;
    for (int c : actualizados_) ligar(*actualizar_, i++, fuente_, c);
    correr(*actualizar_);
    return sqlite3_changes(db_) > 0;
  }
  void insertar() {
    int i = 1;
    for (int c : insertados_) ligar(*insertar_, i++, fuente_, c);
    correr(*insertar_);
  }
  void guardar() {
    if (!actualizar()) insertar();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* fuente_;
  std::vector<int> actualizados_, insertados_;
  std::unique_ptr<Cruda> actualizar_, insertar_;
};

// The peak resident memory since `reiniciarPico`, above `base`, as a counter.
void contarPico(benchmark::State& estado, double base) {
  estado.counters["pico_MB"] = std::max(0.0, bench::memoriaMB("VmHWM:") - base);
}

// ---- A club's package at the federation --------------------------------------

constexpr int kClubesFederacion = 20;
constexpr int kPalomasPorSocio = 10;
const char* const kClubMedido = "00000";

std::string anillaNueva(int n) { return "ESN" + codigo(n, 7); }

// One federation and one package of its club 00000 per size, built once:
// every club with `socios` members of ten pigeons each, four earlier race
// days of a quarter of the pigeons each in three races; the package holds
// the club's members (all known, renamed), its pigeons (the last tenth new
// rings) and half of them entered on the day in three races.
struct Federacion {
  fixtures::BaseTemporal principal, paquete;
  QSqlDatabase lectura;
  ~Federacion() {
    const QString nombre = lectura.connectionName();
    lectura = QSqlDatabase();
    if (!nombre.isEmpty()) QSqlDatabase::removeDatabase(nombre);
  }
};
std::map<int, std::unique_ptr<Federacion>> federaciones;

void diaDeCarreras(const QSqlDatabase& db) {
  ejecutarCrudo(db, "INSERT OR REPLACE INTO PuntoSuelta (Codigo, Nombre, IslaNoInsular) VALUES ('101', 'ORZOLA', 0)");
  ejecutarCrudo(db, "INSERT OR REPLACE INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasNoIsla) VALUES "
                    "('02', 'INSULAR', 1000, 1000), ('03', 'MUNICIPAL Z.NORTE', 300, 300)");
  ejecutarCrudo(db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, PichonAdulta) VALUES "
                    "('2026-05-16', '01', '02', '101', 2), ('2026-05-16', '02', '03', '101', 2), "
                    "('2026-05-16', '03', '02', '101', 2)");
}

Federacion& federacion(int socios) {
  auto& f = federaciones[socios];
  if (f) return *f;
  f = std::make_unique<Federacion>();
  const int palomasClub = socios * kPalomasPorSocio;
  const int nuevas = palomasClub / 10;
  const QSqlDatabase& db = f->principal.db;
  sqlite3* h = manejadorSqlite(db);
  ejecutarCrudo(db, "BEGIN");
  {
    Cruda club(h, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES (?, 'CLUB', 'NORTE')");
    Cruda socio(h, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, Licencia, DNI) VALUES (?, ?, 'SOCIO', 0, ?, ?)");
    Cruda paloma(h, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Baja, AVuelo, Color) "
                    "VALUES (?, ?, ?, ?, 0, 1, 'AZUL')");
    for (int c = 0; c < kClubesFederacion; ++c) {
      club.texto(1, codigo(c, 5));
      correr(club);
      for (int s = 1; s <= socios; ++s) {
        socio.texto(1, codigo(c, 5));
        socio.texto(2, codigo(s, 4));
        socio.texto(3, "L" + codigo(c, 5) + codigo(s, 4));
        socio.texto(4, "D" + codigo(c, 5) + codigo(s, 4));
        correr(socio);
      }
      for (int n = 0; n < palomasClub; ++n) {
        const int p = c * palomasClub + n;
        paloma.texto(1, anilla(p));
        sqlite3_bind_int(paloma.s, 2, 2024 + p % 2);
        paloma.texto(3, codigo(c, 5));
        paloma.texto(4, codigo(1 + n / kPalomasPorSocio, 4));
        correr(paloma);
      }
    }
    Cruda conc(h, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion) "
                  "SELECT ?, NAnilla, \"Año\", Club, Socio, 0, '10:00:00' FROM Paloma WHERE rowid % 4 = ?");
    Cruda seri(h, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, TCampeonato, Clas) "
                  "SELECT pc.Fecha, n.numero, pc.Paloma, pc.\"Año\", 'CO', n.campeonato, 0 FROM PaloConc pc, "
                  "(SELECT '01' AS numero, '02' AS campeonato UNION ALL SELECT '02', '03' UNION ALL "
                  "SELECT '03', '02') n WHERE pc.Fecha = ?");
    for (int d = 1; d <= 4; ++d) {
      const std::string dia = QDate(2026, 5, 16).addDays(-7 * d).toString(Qt::ISODate).toStdString();
      conc.texto(1, dia);
      sqlite3_bind_int(conc.s, 2, d - 1);
      correr(conc);
      seri.texto(1, dia);
      correr(seri);
    }
    diaDeCarreras(db);
  }
  ejecutarCrudo(db, "COMMIT");
  ejecutarCrudo(db, "ANALYZE");

  const QSqlDatabase& p = f->paquete.db;
  sqlite3* hp = manejadorSqlite(p);
  ejecutarCrudo(p, "BEGIN");
  {
    Cruda socio(hp, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, Licencia, DNI) VALUES (?, ?, 'SOCIO NUEVO', 0, ?, ?)");
    for (int s = 1; s <= socios; ++s) {
      socio.texto(1, kClubMedido);
      socio.texto(2, codigo(s, 4));
      socio.texto(3, std::string("L") + kClubMedido + codigo(s, 4));
      socio.texto(4, std::string("D") + kClubMedido + codigo(s, 4));
      correr(socio);
    }
    Cruda paloma(hp, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Baja, AVuelo, Color) "
                     "VALUES (?, ?, ?, ?, 0, 1, 'ROJO')");
    for (int n = 0; n < palomasClub; ++n) {
      paloma.texto(1, n < palomasClub - nuevas ? anilla(n) : anillaNueva(n));
      sqlite3_bind_int(paloma.s, 2, 2024 + n % 2);
      paloma.texto(3, kClubMedido);
      paloma.texto(4, codigo(1 + n / kPalomasPorSocio, 4));
      correr(paloma);
    }
    Cruda conc(hp, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, Dia, HCierre, "
                   "NumeroCesta, Rosor, SerieAnilla) SELECT '2026-05-16', NAnilla, \"Año\", Club, Socio, 0, "
                   "'11:22:33', 1, '20:00:00', 4, 'R', 'S' FROM Paloma WHERE rowid % 2 = 1 AND NAnilla LIKE 'ESP%'");
    correr(conc);
    Cruda seri(hp, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato, Pichon) "
                   "SELECT pc.Fecha, n.numero, pc.Paloma, pc.\"Año\", 'CO', 'A', n.campeonato, 0 FROM PaloConc pc, "
                   "(SELECT '01' AS numero, '02' AS campeonato UNION ALL SELECT '02', '03' UNION ALL "
                   "SELECT '03', '02') n");
    correr(seri);
  }
  ejecutarCrudo(p, "COMMIT");
  f->lectura = abrirSqlite(f->paquete.ruta(), true);
  return *f;
}

// The import's run on an opened package, as the driver runs it (the log
// emptied, its start row, the ticked steps) inside a unit never confirmed:
// each call starts from the same database. The rows of the day after it.
long long ejecutarPasos(const QSqlDatabase& paquete, const QSqlDatabase& db,
                        const std::vector<importacion::SolicitudImportacion>& ejecuciones, const QString& club,
                        const QString& zona, benchmark::State& estado) {
  long long filas = 0;
  Transaccion unidad(db);
  importacion::RegistroIncidencias incidencias(db);
  const importacion::PasosImportacion pasos = importacion::pasosImportacion();
  for (const importacion::SolicitudImportacion& s : ejecuciones) {
    importacion::ContextoImportacion ctx{paquete, db, s, incidencias, club, zona};
    incidencias.vaciar();
    incidencias.inicio(s.hoy, club, s.desde, s.hasta);
    for (const auto& paso : pasos)
      if (paso->marcado(s.casillas)) paso->ejecutar(ctx);
  }
  estado.PauseTiming();
  filas = valor(db, "SELECT COUNT(*) FROM errortraspaso").toLongLong();
  return filas;  // the unit is undone (untimed) as it goes
}

importacion::SolicitudImportacion solicitudClub(const Federacion& f) {
  importacion::SolicitudImportacion s{f.principal.dir.path(), "38000", kClubMedido, {}, importacion::EdadesElegidas::Todas,
                                      QDate(2026, 5, 16), QDate(2026, 5, 16), {}, QDate(2026, 6, 1)};
  s.casillas.socios = s.casillas.palomas = s.casillas.palomasConcurso = true;
  return s;
}

void BM_PaqueteClub(benchmark::State& estado) {
  Federacion& f = federacion(int(estado.range(0)));
  soltarLasDemas(f.principal.db);
  const std::vector<importacion::SolicitudImportacion> ejecuciones{solicitudClub(f)};
  const QString zona = importacion::condicionZona("NORTE");
  const bench::PerfilSentencias perfil(f.principal.db);
  bench::reiniciarPico();
  const double base = bench::memoriaMB("VmRSS:");
  long long incidencias = 0;
  for (auto _ : estado) {
    incidencias = ejecutarPasos(f.lectura, f.principal.db, ejecuciones, kClubMedido, zona, estado);
    estado.ResumeTiming();
  }
  estado.counters["incidencias"] = double(incidencias);
  contarPico(estado, base);
}

// The floor: members, pigeons, race-day entries and race rows read in place
// and stored by key, each after the look-ups its checks need; the race read
// once, the member's count once a race.
void BM_SueloPaqueteClub(benchmark::State& estado) {
  Federacion& f = federacion(int(estado.range(0)));
  soltarLasDemas(f.principal.db);
  sqlite3* h = manejadorSqlite(f.principal.db);
  sqlite3* hp = manejadorSqlite(f.lectura);
  bench::reiniciarPico();
  const double base = bench::memoriaMB("VmRSS:");
  for (auto _ : estado) {
    ejecutarCrudo(f.principal.db, "BEGIN");
    {
      Cruda socios(hp, "SELECT * FROM Socio");
      const int sClub = columna(socios.s, "Club"), sCodigo = columna(socios.s, "Codigo"),
                sLicencia = columna(socios.s, "Licencia"), sDni = columna(socios.s, "DNI");
      Cruda socio(h, "SELECT Baja, Licencia, DNI FROM Socio WHERE Club = ? AND Codigo = ?");
      Cruda licencia(h, "SELECT Club, Codigo, Baja FROM Socio WHERE Licencia = ? AND Club <> ? ORDER BY Club, Codigo");
      Cruda dni(h, "SELECT Club, Codigo FROM Socio WHERE DNI = ? AND NOT (Club = ? AND Codigo = ?) "
                   "ORDER BY Club, Codigo LIMIT 1");
      CopiaCruda copiaSocio(h, socios.s, "Socio", {"Club", "Codigo"});
      while (sqlite3_step(socios.s) == SQLITE_ROW) {
        ligar(socio, 1, socios.s, sClub);
        ligar(socio, 2, socios.s, sCodigo);
        const bool existe = buscar(socio);
        ligar(licencia, 1, socios.s, sLicencia);
        ligar(licencia, 2, socios.s, sClub);
        buscar(licencia);
        ligar(dni, 1, socios.s, sDni);
        ligar(dni, 2, socios.s, sClub);
        ligar(dni, 3, socios.s, sCodigo);
        buscar(dni);
        if (!existe || !copiaSocio.actualizar()) copiaSocio.insertar();
      }

      Cruda palomas(hp, "SELECT * FROM Paloma ORDER BY NAnilla, \"Año\"");
      const int pAnilla = columna(palomas.s, "NAnilla"), pAnio = columna(palomas.s, "Año"),
                pClub = columna(palomas.s, "Club"), pSocio = columna(palomas.s, "Socio");
      Cruda paloma(h, "SELECT Club, Socio, Baja, AVuelo FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?");
      Cruda socioBaja(h, "SELECT Baja FROM Socio WHERE Club = ? AND Codigo = ?");
      CopiaCruda copiaPaloma(h, palomas.s, "Paloma", {"NAnilla", "Año"});
      while (sqlite3_step(palomas.s) == SQLITE_ROW) {
        ligar(paloma, 1, palomas.s, pAnilla);
        ligar(paloma, 2, palomas.s, pAnio);
        const bool existe = buscar(paloma);
        ligar(socioBaja, 1, palomas.s, pClub);
        ligar(socioBaja, 2, palomas.s, pSocio);
        buscar(socioBaja);
        if (existe)
          copiaPaloma.actualizar();
        else
          copiaPaloma.insertar();
      }

      Cruda entradas(hp, "SELECT * FROM PaloConc ORDER BY rowid");
      const int eFecha = columna(entradas.s, "Fecha"), eAnilla = columna(entradas.s, "Paloma"),
                eAnio = columna(entradas.s, "Año");
      Cruda entrada(h, "SELECT Club, Socio FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?");
      Cruda palomaEntrada(h, "SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?");
      Cruda socioEntrada(h, "SELECT 1 FROM Socio WHERE Club = ? AND Codigo = ?");
      CopiaCruda copiaEntrada(h, entradas.s, "PaloConc", {"Fecha", "Paloma", "Año"});
      while (sqlite3_step(entradas.s) == SQLITE_ROW) {
        ligar(entrada, 1, entradas.s, eFecha);
        ligar(entrada, 2, entradas.s, eAnilla);
        ligar(entrada, 3, entradas.s, eAnio);
        const bool existe = buscar(entrada);
        ligar(palomaEntrada, 1, entradas.s, eAnilla);
        ligar(palomaEntrada, 2, entradas.s, eAnio);
        if (sqlite3_step(palomaEntrada.s) == SQLITE_ROW) {
          sqlite3_bind_value(socioEntrada.s, 1, sqlite3_column_value(palomaEntrada.s, 0));
          sqlite3_bind_value(socioEntrada.s, 2, sqlite3_column_value(palomaEntrada.s, 1));
          buscar(socioEntrada);
        }
        sqlite3_reset(palomaEntrada.s);
        if (!existe || !copiaEntrada.actualizar()) copiaEntrada.insertar();
      }

      Cruda carreras(hp, "SELECT Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato FROM PaloSeri "
                         "ORDER BY Fecha, NConcurso, Paloma, \"Año\"");
      Cruda concurso(h, "SELECT PichonAdulta, TConcurso FROM Concurso WHERE Fecha = ? AND Numero = ?");
      Cruda palomaCarrera(h, "SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?");
      Cruda entradaCarrera(h, "SELECT Club, Socio FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?");
      Cruda guardada(h, "SELECT Modalidad FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? "
                        "AND \"Año\" = ?");
      Cruda cuenta(h, "SELECT COUNT(*) FROM Paloma p INDEXED BY Paloma_ClubSocio JOIN PaloSeri s ON s.Fecha = ?3 "
                      "AND s.NConcurso = ?4 AND s.Paloma = p.NAnilla AND s.\"Año\" = p.\"Año\" "
                      "WHERE p.Club = ?1 AND p.Socio = ?2 AND s.Modalidad <> 'FC'");
      CopiaCruda copiaCarrera(h, carreras.s, "PaloSeri", {"Fecha", "NConcurso", "Paloma", "Año"});
      std::string carrera;
      std::set<std::string> contados;  // the members counted in the race
      while (sqlite3_step(carreras.s) == SQLITE_ROW) {
        const std::string_view fecha = bench::textoEn(carreras.s, 0), numero = bench::textoEn(carreras.s, 1);
        if (carrera.size() != fecha.size() + numero.size() || carrera.compare(0, fecha.size(), fecha) != 0 ||
            carrera.compare(fecha.size(), numero.size(), numero) != 0) {
          carrera = std::string(fecha) + std::string(numero);
          contados.clear();
          ligar(concurso, 1, carreras.s, 0);
          ligar(concurso, 2, carreras.s, 1);
          buscar(concurso);
        }
        ligar(palomaCarrera, 1, carreras.s, 2);
        ligar(palomaCarrera, 2, carreras.s, 3);
        buscar(palomaCarrera);
        ligar(entradaCarrera, 1, carreras.s, 0);
        ligar(entradaCarrera, 2, carreras.s, 2);
        ligar(entradaCarrera, 3, carreras.s, 3);
        if (sqlite3_step(entradaCarrera.s) == SQLITE_ROW) {
          const std::string_view club = bench::textoEn(entradaCarrera.s, 0), socio = bench::textoEn(entradaCarrera.s, 1);
          if (contados.insert(std::string(club) + '|' + std::string(socio)).second) {
            cuenta.texto(1, club);
            cuenta.texto(2, socio);
            ligar(cuenta, 3, carreras.s, 0);
            ligar(cuenta, 4, carreras.s, 1);
            buscar(cuenta);
          }
        }
        sqlite3_reset(entradaCarrera.s);
        for (int c = 0; c < 4; ++c) ligar(guardada, c + 1, carreras.s, c);
        const bool existe = buscar(guardada);
        if (!existe || !copiaCarrera.actualizar()) copiaCarrera.insertar();
      }
    }
    estado.PauseTiming();
    ejecutarCrudo(f.principal.db, "ROLLBACK");
    estado.ResumeTiming();
  }
  contarPico(estado, base);
}

// ---- The federation's package at a club -------------------------------------

constexpr int kFechasCatalogo = 30;  // race dates of the season, three races each
const char* const kClubRecibe = "00101";

// One club and one package of the federation per size, built once: the club
// with `socios` members of ten pigeons each and half the season's races;
// the package with the whole season's catalogue, four fifths of the club's
// pigeons as federative (and a few the club does not hold), and every
// second member with a national licence.
struct ClubReceptor {
  fixtures::BaseTemporal principal, paquete;
  QSqlDatabase lectura;
  ~ClubReceptor() {
    const QString nombre = lectura.connectionName();
    lectura = QSqlDatabase();
    if (!nombre.isEmpty()) QSqlDatabase::removeDatabase(nombre);
  }
};
std::map<int, std::unique_ptr<ClubReceptor>> clubes;

void catalogo(sqlite3* h, int fechas) {
  Cruda concurso(h, "INSERT INTO Concurso (Fecha, Numero, Nombre, TCampeonato, PuntoSuelta, PichonAdulta) "
                    "VALUES (?, ?, 'CONCURSO', '02', ?, 2)");
  Cruda serie(h, "INSERT INTO Serie (Codigo, NPalomas, NSeries, NSPuntuan, PuntosS, IncrementoS, Fecha, Numero) "
                 "VALUES (?, 10, 2, 1, 100, 5, ?, ?)");
  for (int d = 0; d < fechas; ++d) {
    const std::string dia = QDate(2026, 3, 7).addDays(7 * d).toString(Qt::ISODate).toStdString();
    for (int n = 1; n <= 3; ++n) {
      concurso.texto(1, dia);
      concurso.texto(2, codigo(n, 2));
      concurso.texto(3, codigo(100 + d, 3));
      correr(concurso);
      for (const char* c : {"A", "B", "C", "D"}) {
        serie.texto(1, c);
        serie.texto(2, dia);
        serie.texto(3, codigo(n, 2));
        correr(serie);
      }
    }
  }
  Cruda punto(h, "INSERT OR REPLACE INTO PuntoSuelta (Codigo, Nombre, IslaNoInsular, DistanciaM) VALUES (?, 'PUNTO', 0, ?)");
  for (int d = 0; d < kFechasCatalogo; ++d) {
    punto.texto(1, codigo(100 + d, 3));
    sqlite3_bind_int(punto.s, 2, 100000 + d);
    correr(punto);
  }
  Cruda campeonato(h, "INSERT OR REPLACE INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasNoIsla) "
                      "VALUES (?, 'CAMPEONATO', 1000, 1000)");
  Cruda color(h, "INSERT OR REPLACE INTO Color (Codigo, Color) VALUES (?, 'COLOR')");
  for (int c = 1; c <= 20; ++c) {
    campeonato.texto(1, codigo(c, 2));
    correr(campeonato);
    color.texto(1, codigo(c, 2));
    correr(color);
  }
}

ClubReceptor& clubReceptor(int socios) {
  auto& c = clubes[socios];
  if (c) return *c;
  c = std::make_unique<ClubReceptor>();
  const int palomas = socios * kPalomasPorSocio;
  const QSqlDatabase& db = c->principal.db;
  sqlite3* h = manejadorSqlite(db);
  ejecutarCrudo(db, "BEGIN");
  {
    Cruda club(h, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES (?, 'CLUB', 'NORTE')");
    club.texto(1, kClubRecibe);
    correr(club);
    Cruda socio(h, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, LicenciaNacional) VALUES (?, ?, 'SOCIO', 0, 0)");
    for (int s = 1; s <= socios; ++s) {
      socio.texto(1, kClubRecibe);
      socio.texto(2, codigo(s, 4));
      correr(socio);
    }
    Cruda paloma(h, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Baja, AVuelo, ConcursoFederativo) "
                    "VALUES (?, ?, ?, ?, 0, 1, 0)");
    for (int n = 0; n < palomas; ++n) {
      paloma.texto(1, anilla(n));
      sqlite3_bind_int(paloma.s, 2, 2024 + n % 2);
      paloma.texto(3, kClubRecibe);
      paloma.texto(4, codigo(1 + n / kPalomasPorSocio, 4));
      correr(paloma);
    }
    catalogo(h, kFechasCatalogo / 2);
  }
  ejecutarCrudo(db, "COMMIT");
  ejecutarCrudo(db, "ANALYZE");

  const QSqlDatabase& p = c->paquete.db;
  sqlite3* hp = manejadorSqlite(p);
  ejecutarCrudo(p, "BEGIN");
  {
    catalogo(hp, kFechasCatalogo);
    Cruda paloma(hp, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Baja, AVuelo, ConcursoFederativo) "
                     "VALUES (?, ?, ?, ?, 0, 1, 1)");
    for (int n = 0; n < palomas; ++n) {
      if (n % 5 == 0) continue;
      paloma.texto(1, n % 50 == 1 ? anillaNueva(n) : anilla(n));
      sqlite3_bind_int(paloma.s, 2, 2024 + n % 2);
      paloma.texto(3, kClubRecibe);
      paloma.texto(4, codigo(1 + n / kPalomasPorSocio, 4));
      correr(paloma);
    }
    Cruda socio(hp, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, LicenciaNacional) VALUES (?, ?, 'SOCIO', 0, 1)");
    for (int s = 1; s <= socios; s += 2) {
      socio.texto(1, kClubRecibe);
      socio.texto(2, codigo(s, 4));
      correr(socio);
    }
  }
  ejecutarCrudo(p, "COMMIT");
  c->lectura = abrirSqlite(c->paquete.ruta(), true);
  return *c;
}

// The two runs a club makes of the federation's package: its races, then
// its federative pigeons with the national licences.
std::vector<importacion::SolicitudImportacion> solicitudesClub(const ClubReceptor& c) {
  importacion::SolicitudImportacion s{c.principal.dir.path(), kClubRecibe, "38000", {}, importacion::EdadesElegidas::Todas,
                                      QDate(2026, 3, 1), QDate(2026, 10, 31), {}, QDate(2026, 6, 1)};
  importacion::SolicitudImportacion carreras = s, marcas = s;
  carreras.casillas.concursosFederativos = true;
  marcas.casillas.palomasFederativas = marcas.casillas.licenciasNacionales = true;
  return {carreras, marcas};
}

void BM_PaqueteFederacion(benchmark::State& estado) {
  ClubReceptor& c = clubReceptor(int(estado.range(0)));
  soltarLasDemas(c.principal.db);
  const std::vector<importacion::SolicitudImportacion> ejecuciones = solicitudesClub(c);
  const bench::PerfilSentencias perfil(c.principal.db);
  bench::reiniciarPico();
  const double base = bench::memoriaMB("VmRSS:");
  long long incidencias = 0;
  for (auto _ : estado) {
    incidencias = ejecutarPasos(c.lectura, c.principal.db, ejecuciones, kClubRecibe, {}, estado);
    estado.ResumeTiming();
  }
  estado.counters["incidencias"] = double(incidencias);
  contarPico(estado, base);
}

// The floor: the catalogue's rows upserted by key, then the federative flag
// and the national licence set by key (all licences cleared first).
void BM_SueloPaqueteFederacion(benchmark::State& estado) {
  ClubReceptor& c = clubReceptor(int(estado.range(0)));
  soltarLasDemas(c.principal.db);
  sqlite3* h = manejadorSqlite(c.principal.db);
  sqlite3* hp = manejadorSqlite(c.lectura);
  bench::reiniciarPico();
  const double base = bench::memoriaMB("VmRSS:");
  for (auto _ : estado) {
    ejecutarCrudo(c.principal.db, "BEGIN");
    {
      const std::pair<const char*, std::vector<std::string>> tablas[] = {{"Concurso", {"Fecha", "Numero"}},
                                                                         {"Serie", {"Fecha", "Numero", "Codigo"}},
                                                                         {"Campeonato", {"Codigo"}},
                                                                         {"PuntoSuelta", {"Codigo"}},
                                                                         {"Color", {"Codigo"}}};
      for (const auto& [tabla, clave] : tablas) {
        Cruda fuente(hp, std::string("SELECT * FROM ") + tabla);
        CopiaCruda copia(h, fuente.s, tabla, clave);
        while (sqlite3_step(fuente.s) == SQLITE_ROW) copia.guardar();
      }
      Cruda palomas(hp, "SELECT NAnilla, \"Año\" FROM Paloma ORDER BY NAnilla, \"Año\"");
      Cruda marcar(h, "UPDATE Paloma SET ConcursoFederativo = 1 WHERE NAnilla = ? AND \"Año\" = ?");
      while (sqlite3_step(palomas.s) == SQLITE_ROW) {
        ligar(marcar, 1, palomas.s, 0);
        ligar(marcar, 2, palomas.s, 1);
        correr(marcar);
      }
      ejecutarCrudo(c.principal.db, "UPDATE Socio SET LicenciaNacional = 0");
      Cruda socios(hp, "SELECT Club, Codigo FROM Socio ORDER BY Club, Codigo");
      Cruda licencia(h, "UPDATE Socio SET LicenciaNacional = 1 WHERE Club = ? AND Codigo = ?");
      while (sqlite3_step(socios.s) == SQLITE_ROW) {
        ligar(licencia, 1, socios.s, 0);
        ligar(licencia, 2, socios.s, 1);
        correr(licencia);
      }
    }
    estado.PauseTiming();
    ejecutarCrudo(c.principal.db, "ROLLBACK");
    estado.ResumeTiming();
  }
  contarPico(estado, base);
}

// ---- Sizes, rounds and verdicts ----------------------------------------------

// A round visits each size of a case kPasadas times, in turn with the
// other size; each visit is kVeces calls of the path (the first right
// after the other size's or the other case's work, then the steady ones)
// and kVeces of the floor.
constexpr int kVeces = 3, kPasadas = 2;
const std::pair<const char*, const char*> kEntradas[] = {{"2000/100000", "20000/1000000"}};
constexpr int kSociosPequeno = 100, kSociosGrande = 1000;  // members of a club; ten pigeons each
constexpr double kMaximo = 2, kMaximoCrecimiento = 1.2;

// Keeps every call of a round apart (the console shows only the figures
// over the calls): the first call and the steady ones are judged apart.
class InformeRonda : public bench::Informe {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> agregados;
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate || r.repetitions <= 1) agregados.push_back(r);  // printed
      if (r.run_type == Run::RT_Aggregate) continue;
      auto& l = llamadas_[r.run_name.function_name + "/" + r.run_name.args];
      const auto pico = r.counters.find("pico_MB");
      l.push_back({r.GetAdjustedCPUTime(), r.GetAdjustedRealTime(), pico == r.counters.end() ? 0.0 : pico->second.value});
    }
    if (!agregados.empty()) bench::Informe::ReportRuns(agregados);
  }
  struct Llamada {
    double cpu, real, pico;
  };
  // The calls of a case ("BM_X/100"), in order; empty when it did not run.
  const std::vector<Llamada>& llamadas(const std::string& caso) const {
    static const std::vector<Llamada> ninguna;
    const auto it = llamadas_.find(caso);
    return it == llamadas_.end() ? ninguna : it->second;
  }

 private:
  std::map<std::string, std::vector<Llamada>> llamadas_;
};

struct Cifras {
  double cpu = 0, real = 0, primeraCpu = 0, primeraReal = 0, pico = 0;
  bool hay() const { return cpu > 0; }
};

// The least of the steady calls (all calls for a floor), the least of the
// first calls (one a visit: each after other work), the peak. A single call
// on a shared machine swings as much as a third either way; the least of a
// round's first calls keeps what every first call pays and reads past the
// machine, as the least of the steady ones does.
Cifras cifras(const InformeRonda& informe, const std::string& caso, bool suelo) {
  Cifras c;
  const auto& l = informe.llamadas(caso);
  if (l.empty()) return c;
  c.cpu = c.real = c.primeraCpu = c.primeraReal = 1e300;
  for (std::size_t i = 0; i < l.size(); ++i) {
    const bool primera = !suelo && i % kVeces == 0;
    if (primera) {
      c.primeraCpu = std::min(c.primeraCpu, l[i].cpu);
      c.primeraReal = std::min(c.primeraReal, l[i].real);
    }
    if (!primera || l.size() == 1) {
      c.cpu = std::min(c.cpu, l[i].cpu);
      c.real = std::min(c.real, l[i].real);
    }
  }
  if (suelo) c.primeraCpu = c.primeraReal = 0;
  for (const auto& x : l) c.pico = std::max(c.pico, x.pico);
  return c;
}

void veredictoPaquete(const InformeRonda& informe, const char* que, const char* ruta, const char* suelo) {
  Cifras r[2], s[2];
  const int tamanos[] = {kSociosPequeno, kSociosGrande};
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(tamanos[i]);
    r[i] = cifras(informe, std::string(ruta) + "/" + n, false);
    s[i] = cifras(informe, std::string(suelo) + "/" + n, true);
    if (!r[i].hay() || !s[i].hay()) continue;
    const double cociente = r[i].cpu / s[i].cpu, primera = r[i].primeraCpu / s[i].cpu;
    std::printf("%s, %d socios (%d palomas): %.1f ms de CPU (%.1f ms reales), primera llamada %.1f ms de CPU "
                "(%.1f ms reales); suelo %.1f ms de CPU (%.1f ms reales); cociente de CPU %.2f, primera %.2f, "
                "real %.2f (máximo %g): %s; memoria %.1f MB sobre la inicial, suelo %.1f MB\n",
                que, tamanos[i], tamanos[i] * kPalomasPorSocio, r[i].cpu, r[i].real, r[i].primeraCpu, r[i].primeraReal,
                s[i].cpu, s[i].real, cociente, primera, r[i].real / s[i].real, kMaximo,
                bench::cumple(cociente <= kMaximo && primera <= kMaximo), r[i].pico, s[i].pico);
  }
  if (r[0].hay() && r[1].hay() && s[0].hay() && s[1].hay()) {
    const double cr = r[1].cpu / r[0].cpu, cs = s[1].cpu / s[0].cpu;
    std::printf("%s, crecimiento de CPU de %d a %d socios: %.1f veces, suelo %.1f veces (máximo %.1f): %s\n", que,
                kSociosPequeno, kSociosGrande, cr, cs, kMaximoCrecimiento * cs,
                bench::cumple(cr <= kMaximoCrecimiento * cs));
  }
}

void veredicto(int ronda, const InformeRonda& informe) {
  std::printf("Ronda %d\n", ronda);
  Cifras r[2], s[2];
  int i = 0;
  for (const char* n : {kEntradas[0].first, kEntradas[0].second}) {
    r[i] = cifras(informe, std::string("BM_EntradasImportadas/") + n, false);
    s[i] = cifras(informe, std::string("BM_SueloEntradas/") + n, true);
    if (r[i].hay() && s[i].hay()) {
      const double cociente = r[i].cpu / s[i].cpu, primera = r[i].primeraCpu / s[i].cpu;
      std::printf("%s (entradas/filas de temporada): entradas importadas en %.1f ms de CPU (%.1f ms reales), "
                  "primera llamada %.1f ms de CPU; suelo %.1f ms de CPU (%.1f ms reales); cociente de CPU %.2f, "
                  "primera %.2f (máximo %g): %s; memoria %.1f MB sobre la inicial, suelo %.1f MB\n",
                  n, r[i].cpu, r[i].real, r[i].primeraCpu, s[i].cpu, s[i].real, cociente, primera, kMaximo,
                  bench::cumple(cociente <= kMaximo && primera <= kMaximo), r[i].pico, s[i].pico);
    }
    ++i;
  }
  if (r[0].hay() && r[1].hay() && s[0].hay() && s[1].hay()) {
    const double cr = r[1].cpu / r[0].cpu, cs = s[1].cpu / s[0].cpu;
    std::printf("Entradas importadas, crecimiento de CPU de %s a %s: %.1f veces, suelo %.1f veces (máximo %.1f): %s\n",
                kEntradas[0].first, kEntradas[0].second, cr, cs, kMaximoCrecimiento * cs,
                bench::cumple(cr <= kMaximoCrecimiento * cs));
  }
  veredictoPaquete(informe, "Paquete de un club en la federación", "BM_PaqueteClub", "BM_SueloPaqueteClub");
  veredictoPaquete(informe, "Paquete de la federación en un club", "BM_PaqueteFederacion", "BM_SueloPaqueteFederacion");
}

// Each visit of a size: the path's first call, right after the work before
// it (the other size's, or the other case's), then the floor and the path
// in turn, so that both are measured as often and under the same load;
// each taken at its least. The sizes take turns, kPasadas visits each.
void registrar(const char* ruta, void (*fRuta)(benchmark::State&), const char* suelo,
               void (*fSuelo)(benchmark::State&), const std::vector<std::vector<int64_t>>& tamanos) {
  const auto una = [](const char* nombre, void (*f)(benchmark::State&), const std::vector<int64_t>& args) {
    benchmark::RegisterBenchmark(nombre, f)->Args(args)->Unit(benchmark::kMillisecond)->Iterations(1);
  };
  for (int pasada = 0; pasada < kPasadas; ++pasada)
    for (const auto& args : tamanos) {
      una(ruta, fRuta, args);
      for (int i = 0; i < kVeces; ++i) {
        una(suelo, fSuelo, args);
        if (i + 1 < kVeces) una(ruta, fRuta, args);
      }
    }
}

// The program works in one database at a time: one it has left holds no
// page cache. Before a case's call, the databases of the other cases and
// sizes give theirs back to the process's pool (SQLite frees every page no
// statement holds), as closing them would; kept open, they held up to
// 32 MB each, and the first call after them wrote its pages into memory
// the process had never touched (up to 20 MB, about 100 ms of page faults
// at 20,000 entries). The case's own databases keep theirs.
void soltarLasDemas(const QSqlDatabase& actual) {
  sqlite3* propia = manejadorSqlite(actual);
  const auto soltar = [propia](auto& mapa) {
    for (auto& [tamano, caso] : mapa) {
      if (!caso || manejadorSqlite(caso->principal.db) == propia) continue;
      for (const QSqlDatabase* db : {&caso->principal.db, &caso->paquete.db, &caso->lectura})
        if (db->isOpen()) sqlite3_db_release_memory(manejadorSqlite(*db));
    }
  };
  soltar(escenarios);
  soltar(federaciones);
  soltar(clubes);
}

void registrarTodo() {
  registrar("BM_EntradasImportadas", BM_EntradasImportadas, "BM_SueloEntradas", BM_SueloEntradas,
            {{2000, 100000}, {20000, 1000000}});
  registrar("BM_PaqueteClub", BM_PaqueteClub, "BM_SueloPaqueteClub", BM_SueloPaqueteClub,
            {{kSociosPequeno}, {kSociosGrande}});
  registrar("BM_PaqueteFederacion", BM_PaqueteFederacion, "BM_SueloPaqueteFederacion", BM_SueloPaqueteFederacion,
            {{kSociosPequeno}, {kSociosGrande}});
}

}  // namespace

int main(int argc, char** argv) {
  // The process's memory as the program's start sets it.
  vindaro::prepararMemoria();
  QCoreApplication app(argc, argv);
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  registrarTodo();
  benchmark::Initialize(&argc, argv);
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    InformeRonda informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    veredicto(ronda, informe);
  }
  benchmark::Shutdown();
  escenarios.clear();
  federaciones.clear();
  clubes.clear();
  return 0;
}
