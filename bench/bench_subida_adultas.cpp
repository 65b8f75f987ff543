// Cost of putting a club's adult pigeons on the web database when none of
// them is there yet: N active pigeons of the six years before the ring
// year, of 50 members known on the web, through the club's adults' upload
// (the pigeons read locally, each batch's rings looked up on the web, each
// new pigeon a web row with its content and category rows, and its local
// link), against a floor doing in the same run the work no such upload can
// leave out, raw: the same local selection read through SQLite's C API
// (prepared once, text read in place: the active members' codes, then the
// club's adults from its index by member, kept where the member is active,
// each member's put in order of year and ring in memory, as the path reads
// them), each batch's rings looked up on the web in one statement, the
// same web rows written by multi-row inserts of a batch each, values
// bound, in one transaction through the same driver, and each local link
// written by its rowid, prepared once, in one local transaction; the
// processor time of each of those three parts is printed. Two sizes ten
// times apart; each round prints processor time beside wall time, both
// ratios (target: at most 2) and the growth from the small size to the
// large one on each clock against the floor's (target: at most 1.2 times
// the floor's, linear as the floor is). Beside them: the web's rows alone
// (the floor without its local read, its look-ups and its links; the
// path's processor time is held to at most 2 times it as well), and the
// path's wall time against the `mariadb` command-line client's loading the
// same web rows from a file of multi-row inserts with their ids written,
// in one transaction (target: at most 2 times; the client's own processor
// time is not this process's, so only its wall time is set beside). Each
// size also reports the peak memory above what was resident before it.
// The process's memory is set as the program's start sets it
// (`prepararMemoria`): the pages the path writes are those of the pool, as
// in the program, not new ones. Three rounds by default (`--rondas=N`);
// each round runs every size of the floor twice, then of the web's rows
// alone, then the client's, then the path's, each case taken at its least
// (its peak memory the larger), none warmed on purpose.
// Needs the MariaDB test server (the environment CTest gives the tests of
// the fixture ServidorWeb, or scripts/servidor-web by hand with
// VINDARO_WEB_SOCKET and the rest set).

#include "app/comun/Memoria.h"
#include "app/datos/Datos.h"
#include "app/datos/Sentencia.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ServidorPruebas.h"
#include "pigeontools/RangosAnillas.h"
#include "web/BaseWeb.h"
#include "web/ConexionWeb.h"
#include "web/SubidasMasivas.h"
#include "web/TablasWeb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

#include "Informe.h"
#include "WebBanco.h"
#include "Rondas.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <cstring>
#include <memory>
#include <optional>

using namespace vindaro;

namespace {

constexpr int kPequeno = 5000;
constexpr int kGrande = 50000;
constexpr int kSocios = 50;
constexpr int kPrimerSocioWeb = 100;
constexpr int kLote = 1000;
constexpr int kAnioRangos = 2014;
const char* const kNotas = "38000-07-03-2014";

std::optional<DatosServidor> servidor;
std::unique_ptr<fixtures::BaseTemporal> local;
Conexion admin;

QString rutaRangos() { return anillas::rutaRangosAnillas(local->dir.path()); }
QString codigoSocio(int s) { return QStringLiteral("%1").arg(s + 1, 4, 10, QLatin1Char('0')); }
QString anilla(int i) { return QStringLiteral("ESP%1").arg(i + 1, 7, 10, QLatin1Char('0')); }
int anio(int i) { return kAnioRangos - 1 - i % 6; }
int socio(int i) { return i % kSocios; }

// Empty web tables with the club 00101 as web club 17 and its members;
// locally the club, its members with their web ids, n active adults and a
// range of the ring year.
bool preparar(benchmark::State& estado, int n) {
  if (!bench::prepararWebClub17(estado, servidor, admin)) return false;
  QStringList filas;
  QVariantList v;
  for (int s = 0; s < kSocios; ++s) {
    filas << "(?, ?, 'Socio', 17)";
    v << kPrimerSocioWeb + s << codigoSocio(s);
  }
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES " + filas.join(','), v);

  local = std::make_unique<fixtures::BaseTemporal>();
  Transaccion t(local->db);
  escribir(local->db, "INSERT INTO Club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'C.C. ALTAMAR', 17)");
  for (int s = 0; s < kSocios; ++s)
    escribir(local->db, "INSERT INTO Socio (Club, Codigo, idPasarelaSocio) VALUES ('00101', ?, ?)",
             {codigoSocio(s), kPrimerSocioWeb + s});
  SentenciaRepetida p(local->db, "INSERT INTO Paloma (NAnilla, Año, Club, Socio, Color, Sexo, Baja) "
                                 "VALUES (?, ?, '00101', ?, 'ROJO', ?, 0)");
  for (int i = 0; i < n; ++i) {
    p.ligar(0, anilla(i));
    p.ligar(1, static_cast<long long>(anio(i)));
    p.ligar(2, codigoSocio(socio(i)));
    p.ligar(3, static_cast<long long>(i % 2));
    p.ejecutar();
  }
  t.confirmar();
  const Conexion rangos(anillas::abrirRangosAnillas(rutaRangos()));
  anillas::tablaRangoAnillas().guardar(rangos, {"00101", kAnioRangos, "ESP", 1, 10, true});
  return true;
}

// The path: the club's adults, all new to the web.
void BM_Adultas(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado, n)) return;
    bench::reiniciarPico();
    const double base = bench::memoriaMB("VmRSS:");
    estado.ResumeTiming();
    const bench::PerfilSentencias perfil(local->db);
    web::ConexionWeb web(*servidor);
    const auto r = web::subirPalomasAdultasWeb(web, local->db, rutaRangos(), {"38000"}, "00101", {}, {}, kLote);
    if (!r.hecho || r.subidas != static_cast<std::size_t>(n)) estado.SkipWithError("La subida de las adultas falló");
    estado.counters["pico_MB"] = bench::memoriaMB("VmHWM:") - base;
  }
}

// The web's rows of the pigeons [desde, hasta) by multi-row inserts of a
// batch each, values bound, in the caller's transaction: the n pigeon
// rows, n content rows and n category rows; the pigeons' new ids appended
// to `ids` (as LAST_INSERT_ID gives them, one after another).
struct FilaSuelo {
  QString anilla;
  int anio = 0;
  int socio = 0;
  int sexo = 0;
};
void insertarLote(const QSqlDatabase& db, const std::vector<FilaSuelo>& filasSuelo, int desde, int hasta,
                  std::vector<qint64>* ids) {
  const int filas = hasta - desde;
  QStringList marcas;
  QVariantList v;
  for (int i = desde; i < hasta; ++i) {
    const FilaSuelo& f = filasSuelo[static_cast<std::size_t>(i)];
    marcas << "(?, ?, ?, 17, 'ROJO', ?, 0, 0, 1, ?, 0)";
    v << f.anilla << f.anio << kPrimerSocioWeb + f.socio << (f.sexo ? 0 : 1) << kNotas;
  }
  escribir(db, "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, "
               "EnBaseDatosFederacion, Notas, EnListaViaje) VALUES " + marcas.join(','), v);
  const qint64 primeraPaloma = valor(db, "SELECT LAST_INSERT_ID()").toLongLong();
  if (ids)
    for (int i = 0; i < filas; ++i) ids->push_back(primeraPaloma + i);
  marcas.clear();
  v.clear();
  for (int i = 0; i < filas; ++i) {
    marcas << "(?, ?, '2014-03-07', NULL, NULL)";
    v << primeraPaloma + i << web::kContenidoPaloma;
  }
  escribir(db, "INSERT INTO vuv_ppalcontenidos (idTablaContenido, idTipoContenido, FechaAlta, FechaAprobacion, "
               "FechaCaducidad) VALUES " + marcas.join(','), v);
  const qint64 primerContenido = valor(db, "SELECT LAST_INSERT_ID()").toLongLong();
  marcas.clear();
  v.clear();
  for (int i = 0; i < filas; ++i) {
    marcas << "(?, ?, 0, 0, 1)";
    v << web::kCategoriaPalomaAdulta << primerContenido + i;
  }
  escribir(db, "INSERT INTO vuv_ppalcatcontenidos (idCategoria, idContenido, PrivLectura, PrivEscritura, Orden) "
               "VALUES " + marcas.join(','), v);
}

// The n pigeons' rows as generated.
std::vector<FilaSuelo> filasGeneradas(int n) {
  std::vector<FilaSuelo> r;
  r.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) r.push_back({anilla(i), anio(i), socio(i), i % 2});
  return r;
}

// The web's part of the floor alone, as the floor first was: the n
// pigeons' web rows by multi-row inserts in one transaction, nothing read
// or written locally and no pigeon looked up.
void BM_SueloWeb(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado, n)) return;
    const std::vector<FilaSuelo> filasSuelo = filasGeneradas(n);
    bench::reiniciarPico();
    const double base = bench::memoriaMB("VmRSS:");
    estado.ResumeTiming();
    const Conexion db(abrirMysql(*servidor));
    Transaccion t(db);
    for (int desde = 0; desde < n; desde += kLote) insertarLote(db, filasSuelo, desde, std::min(n, desde + kLote), nullptr);
    t.confirmar();
    estado.counters["pico_MB"] = bench::memoriaMB("VmHWM:") - base;
  }
}

// The floor: the work no upload of new pigeons can leave out, done raw.
// The club's adults read locally by the upload's own selection (SQLite's C
// API, prepared once, text read in place; each row's rowid, ring, year,
// member and sex kept); each batch's rings looked up on the web in one
// statement (none is there); the web's rows as BM_SueloWeb writes them, in
// one transaction; then each local pigeon's link written by its rowid,
// prepared once, in one local transaction.
void BM_Suelo(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado, n)) return;
    bench::reiniciarPico();
    const double base = bench::memoriaMB("VmRSS:");
    estado.ResumeTiming();
    sqlite3* l = manejadorSqlite(local->db);
    const double t0 = bench::cpuProcesoMs();
    std::vector<FilaSuelo> filasSuelo;
    std::vector<sqlite3_int64> rowids;
    {
      // The active members' codes, then the club's adults from its index
      // by member, each kept where its member is active, each member's put
      // in order of year and ring in memory.
      std::set<std::string, std::less<>> activos;
      bench::Cruda socios(l, "SELECT Codigo FROM Socio WHERE Club = ? AND COALESCE(Baja, 0) = 0");
      socios.texto(1, "00101");
      while (sqlite3_step(socios.s) == SQLITE_ROW) {
        std::string c;
        const std::string_view codigo = bench::textoEn(socios.s, 0);
        anadirPlegadoNocase(c, QByteArrayView(codigo.data(), qsizetype(codigo.size())));
        activos.insert(std::move(c));
      }
      struct Leida {
        sqlite3_int64 rowid;
        int grupo, anio, socio, sexo;
        char anilla[16];
        int largo;
      };
      std::vector<Leida> leidas;
      bench::Cruda s(l, "SELECT p.rowid, p.NAnilla, p.Año, p.Socio, p.Color, p.Sexo FROM Paloma p WHERE p.Club = ? "
                        "AND p.Año < ? AND p.Año >= ? AND COALESCE(p.Baja, 0) = 0 ORDER BY p.Socio");
      s.texto(1, "00101");
      sqlite3_bind_int(s.s, 2, kAnioRangos);
      sqlite3_bind_int(s.s, 3, kAnioRangos - 6);
      std::string anterior, plegado;
      int grupo = -1;
      bool activo = false;
      while (sqlite3_step(s.s) == SQLITE_ROW) {
        const std::string_view a = bench::textoEn(s.s, 1), socioLocal = bench::textoEn(s.s, 3);
        if (grupo < 0 || compararNocase(QByteArrayView(socioLocal.data(), qsizetype(socioLocal.size())),
                                        QByteArrayView(anterior.data(), qsizetype(anterior.size()))) != 0) {
          ++grupo;
          anterior = socioLocal;
          plegado.clear();
          anadirPlegadoNocase(plegado, QByteArrayView(socioLocal.data(), qsizetype(socioLocal.size())));
          activo = activos.count(plegado) != 0;
        }
        if (!activo) continue;
        benchmark::DoNotOptimize(bench::textoEn(s.s, 4));
        int numeroSocio = 0;  // the member's code is its number from 1
        for (const char c : socioLocal) numeroSocio = numeroSocio * 10 + (c - '0');
        Leida& f = leidas.emplace_back();
        f.rowid = sqlite3_column_int64(s.s, 0);
        f.grupo = grupo;
        f.anio = sqlite3_column_int(s.s, 2);
        f.socio = numeroSocio - 1;
        f.sexo = sqlite3_column_int(s.s, 5);
        f.largo = static_cast<int>(std::min<std::size_t>(a.size(), sizeof f.anilla));  // the fixture's rings: ten
        std::memcpy(f.anilla, a.data(), static_cast<std::size_t>(f.largo));
      }
      std::sort(leidas.begin(), leidas.end(), [](const Leida& x, const Leida& y) {
        if (x.grupo != y.grupo) return x.grupo < y.grupo;
        if (x.anio != y.anio) return x.anio < y.anio;
        return compararNocase(QByteArrayView(x.anilla, x.largo), QByteArrayView(y.anilla, y.largo)) < 0;
      });
      filasSuelo.reserve(leidas.size());
      rowids.reserve(leidas.size());
      for (const Leida& f : leidas) {
        rowids.push_back(f.rowid);
        filasSuelo.push_back({QString::fromLatin1(f.anilla, f.largo), f.anio, f.socio, f.sexo});
      }
    }
    const double t1 = bench::cpuProcesoMs();
    std::vector<qint64> ids;
    ids.reserve(filasSuelo.size());
    {
      const Conexion db(abrirMysql(*servidor));
      Transaccion t(db);
      const int filas = static_cast<int>(filasSuelo.size());
      for (int desde = 0; desde < filas; desde += kLote) {
        const int hasta = std::min(filas, desde + kLote);
        QVariantList anillas;
        for (int i = desde; i < hasta; ++i) anillas << filasSuelo[static_cast<std::size_t>(i)].anilla;
        Sentencia buscar(db,
                         "SELECT idPaloma, NumeroAnilla, anio, idSocio FROM vuv_contpalomas WHERE NumeroAnilla IN (" +
                             QStringList(QList<QString>(hasta - desde, QStringLiteral("?"))).join(',') + ")",
                         anillas);
        while (buscar.siguiente()) benchmark::DoNotOptimize(buscar.entero(0));
        insertarLote(db, filasSuelo, desde, hasta, &ids);
      }
      t.confirmar();
    }
    const double t2 = bench::cpuProcesoMs();
    {
      bench::Cruda empezar(l, "BEGIN"), confirmar(l, "COMMIT");
      bench::Cruda enlace(l, "UPDATE Paloma SET idPasarelaPaloma = ? WHERE rowid = ?");
      sqlite3_step(empezar.s);
      for (std::size_t i = 0; i < ids.size(); ++i) {
        sqlite3_bind_int64(enlace.s, 1, ids[i]);
        sqlite3_bind_int64(enlace.s, 2, rowids[i]);
        if (sqlite3_step(enlace.s) != SQLITE_DONE) estado.SkipWithError("El enlace local del suelo falló");
        sqlite3_reset(enlace.s);
      }
      if (sqlite3_step(confirmar.s) != SQLITE_DONE) estado.SkipWithError("La unidad local del suelo falló");
    }
    const double t3 = bench::cpuProcesoMs();
    estado.counters["lectura_ms"] = t1 - t0;
    estado.counters["web_ms"] = t2 - t1;
    estado.counters["enlaces_ms"] = t3 - t2;
    if (ids.size() != static_cast<std::size_t>(n)) estado.SkipWithError("El suelo no leyó todas las palomas");
    estado.counters["pico_MB"] = bench::memoriaMB("VmHWM:") - base;
  }
}

// The `mariadb` client's load of the same web rows, their ids written, from
// a file of multi-row inserts of a batch each in one transaction; only its
// wall time means anything here.
void BM_Cliente(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    QString cliente = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    if (cliente.isEmpty()) cliente = QStandardPaths::findExecutable(QStringLiteral("mysql"));
    if (cliente.isEmpty()) {
      estado.SkipWithError("Sin el cliente mariadb");
      return;
    }
    if (!preparar(estado, n)) return;
    QTemporaryFile sql;
    if (!sql.open()) {
      estado.SkipWithError("No se puede escribir el fichero de la carga");
      return;
    }
    QByteArray texto = "START TRANSACTION;\n";
    for (int desde = 0; desde < n; desde += kLote) {
      const int hasta = std::min(n, desde + kLote);
      QByteArrayList filas;
      for (int i = desde; i < hasta; ++i)
        filas << QStringLiteral("(%1, '%2', %3, %4, 17, 'ROJO', %5, 0, 0, 1, '%6', 0)")
                     .arg(i + 1)
                     .arg(anilla(i))
                     .arg(anio(i))
                     .arg(kPrimerSocioWeb + socio(i))
                     .arg(i % 2 ? 0 : 1)
                     .arg(QLatin1String(kNotas))
                     .toLatin1();
      texto += "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
               "Baja, EnBaseDatosFederacion, Notas, EnListaViaje) VALUES " +
               filas.join(',') + ";\n";
      filas.clear();
      for (int i = desde; i < hasta; ++i)
        filas << QStringLiteral("(%1, %1, %2, '2014-03-07', NULL, NULL)").arg(i + 1).arg(web::kContenidoPaloma).toLatin1();
      texto += "INSERT INTO vuv_ppalcontenidos (idContenido, idTablaContenido, idTipoContenido, FechaAlta, "
               "FechaAprobacion, FechaCaducidad) VALUES " +
               filas.join(',') + ";\n";
      filas.clear();
      for (int i = desde; i < hasta; ++i)
        filas << QStringLiteral("(%1, %2, 0, 0, 1)").arg(web::kCategoriaPalomaAdulta).arg(i + 1).toLatin1();
      texto += "INSERT INTO vuv_ppalcatcontenidos (idCategoria, idContenido, PrivLectura, PrivEscritura, Orden) VALUES " +
               filas.join(',') + ";\n";
    }
    texto += "COMMIT;\n";
    sql.write(texto);
    sql.close();
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("MYSQL_PWD"), servidor->clave);
    p.setProcessEnvironment(entorno);
    p.setStandardInputFile(sql.fileName());
    p.setProgram(cliente);
    p.setArguments({QStringLiteral("--no-defaults"), QStringLiteral("--batch"), QStringLiteral("--socket=") + servidor->socket,
                    QStringLiteral("--user=") + servidor->usuario, QStringLiteral("--database=") + servidor->base});
    estado.ResumeTiming();
    p.start();
    const bool bien = p.waitForStarted(-1) && p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit &&
                      p.exitCode() == 0;
    estado.PauseTiming();
    if (!bien) {
      estado.SkipWithError(("El cliente mariadb falló: " + p.readAllStandardError().trimmed()).constData());
      return;
    }
    if (valor(admin, "SELECT COUNT(*) FROM vuv_ppalcatcontenidos").toInt() != n)
      estado.SkipWithError("El cliente mariadb no cargó todas las filas");
    estado.ResumeTiming();
  }
}

// One round's verdict: each size's ratios, then the growth.
void veredicto(int ronda, const bench::Informe& informe) {
  constexpr double kMaximo = 2, kMaximoCrecimiento = 1.2;
  // Each case's least of its runs; its peak memory the larger.
  auto nombre = [](const char* bm, int n) {
    return std::string(bm) + "/" + std::to_string(n) + "/iterations:1/repeats:2_min";
  };
  auto pico = [&](const char* bm, int n) {
    return informe.contador(std::string(bm) + "/" + std::to_string(n) + "/iterations:1/repeats:2_max.pico_MB");
  };
  std::printf("Ronda %d\n", ronda);
  for (const int n : {kPequeno, kGrande}) {
    const double sc = informe.cpu(nombre("BM_Suelo", n)), sr = informe.tiempo(nombre("BM_Suelo", n));
    const double rc = informe.cpu(nombre("BM_Adultas", n)), rr = informe.tiempo(nombre("BM_Adultas", n));
    if (sc <= 0 || rc <= 0) continue;
    std::printf("%d adultas nuevas: %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de CPU (%.1f ms reales); "
                "cociente de CPU %.2f, real %.2f (máximo %g): %s\n",
                n, rc, rr, sc, sr, rc / sc, rr / sr, kMaximo, bench::cumple(rc / sc <= kMaximo && rr / sr <= kMaximo));
    std::printf("  memoria máxima sobre la de antes: %.1f MB, suelo %.1f MB\n",
                pico("BM_Adultas", n), pico("BM_Suelo", n));
    const std::string suelo = nombre("BM_Suelo", n);
    std::printf("  el suelo por partes, de CPU: lectura local %.1f ms, WEB (búsquedas y filas) %.1f ms, enlaces "
                "locales %.1f ms\n",
                informe.contador(suelo + ".lectura_ms"), informe.contador(suelo + ".web_ms"),
                informe.contador(suelo + ".enlaces_ms"));
    const double wc = informe.cpu(nombre("BM_SueloWeb", n)), wr = informe.tiempo(nombre("BM_SueloWeb", n));
    if (wc > 0)
      // Beside it, the whole floor against the same rows: what any upload
      // that reads and links its pigeons locally pays above them, raw.
      std::printf("  solo las filas de la WEB: %.1f ms de CPU (%.1f ms reales); la subida, %.2f veces de CPU (máximo "
                  "%g): %s, y %.2f reales; el suelo entero, %.2f veces de CPU y %.2f reales\n",
                  wc, wr, rc / wc, kMaximo, bench::cumple(rc / wc <= kMaximo), rr / wr, sc / wc, sr / wr);
    const double cr = informe.tiempo(nombre("BM_Cliente", n));
    if (cr > 0)
      std::printf("  cliente mariadb: %.1f ms reales; la subida, %.2f veces (máximo %g): %s\n", cr, rr / cr, kMaximo,
                  bench::cumple(rr / cr <= kMaximo));
  }
  // Growth on each clock, path beside floor.
  for (const bool cpu : {true, false}) {
    auto t = [&](const char* bm, int n) { return cpu ? informe.cpu(nombre(bm, n)) : informe.tiempo(nombre(bm, n)); };
    bench::informarCrecimiento(cpu, kPequeno, kGrande, "adultas", t("BM_Adultas", kPequeno), t("BM_Adultas", kGrande),
                               t("BM_Suelo", kPequeno), t("BM_Suelo", kGrande), kMaximoCrecimiento);
  }
}

}  // namespace

// Each case run twice in a round and taken at its least: a single run
// swings on the shared machine by a third either way, and a busy moment
// only ever adds.
BENCHMARK(BM_Suelo)->Iterations(1)->Arg(kPequeno)->Arg(kGrande)->Apply(bench::repetido<2>);
BENCHMARK(BM_SueloWeb)->Iterations(1)->Arg(kPequeno)->Arg(kGrande)->Apply(bench::repetido<2>);
BENCHMARK(BM_Cliente)->Iterations(1)->Arg(kPequeno)->Arg(kGrande)->Apply(bench::repetido<2>);
BENCHMARK(BM_Adultas)->Iterations(1)->Arg(kPequeno)->Arg(kGrande)->Apply(bench::repetido<2>);

int main(int argc, char** argv) {
  // The process's memory as the program's start sets it.
  prepararMemoria();
  QCoreApplication app(argc, argv);
  const int rondas = bench::leerRondas(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    bench::Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    veredicto(ronda, informe);
  }
  benchmark::Shutdown();
  local.reset();
  admin = Conexion();
  return 0;
}
