// Cost of putting a club's adult pigeons on the web database when none of
// them is there yet: N active pigeons of the six years before the ring
// year, of 50 members known on the web, through the club's adults' upload
// (each a web pigeon with its content and category rows, and its local
// link), against a floor writing the same web rows by multi-row inserts of
// a batch each, values bound, in one transaction through the same driver,
// in the same run. Two sizes ten times apart; each round prints processor
// time beside wall time, both ratios (target: at most 2) and the growth
// from the small size to the large one on each clock against the floor's
// (target: at most 1.2 times the floor's, linear as the floor is), and
// the path's wall time against the `mariadb` command-line client's loading
// the same rows from a file of multi-row inserts with their ids written,
// in one transaction (target: at most 2 times; the client's own processor
// time is not this process's, so only its wall time is set beside). Each
// size also reports the peak memory above what was resident before it.
// Three rounds by default (`--rondas=N`); each round runs every size of
// the floor, then the client's, then the path's, the first of them after
// the round's preparation, none warmed on purpose.
// Needs the MariaDB test server (the environment CTest gives the tests of
// the fixture ServidorWeb, or scripts/servidor-web by hand with
// VINDARO_WEB_SOCKET and the rest set).

#include "app/datos/Datos.h"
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
#include "Rondas.h"

#include <cstdio>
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
  if (!servidor) servidor = pruebas::servidorDePruebas();
  if (!servidor) {
    estado.SkipWithError("Sin servidor de pruebas (VINDARO_WEB_SOCKET)");
    return false;
  }
  if (!admin.db().isOpen()) admin = Conexion(abrirMysql(*servidor));
  pruebas::cargarEsquemaWeb(admin);
  escribir(admin, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES (17, '00101', 'C.C. ALTAMAR')");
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

// The floor: the n pigeon rows, n content rows and n category rows by
// multi-row inserts of a batch each, values bound, in one transaction.
void BM_Suelo(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado, n)) return;
    bench::reiniciarPico();
    const double base = bench::memoriaMB("VmRSS:");
    estado.ResumeTiming();
    const Conexion db(abrirMysql(*servidor));
    Transaccion t(db);
    for (int desde = 0; desde < n; desde += kLote) {
      const int hasta = std::min(n, desde + kLote);
      const int filas = hasta - desde;
      QStringList marcas;
      QVariantList v;
      for (int i = desde; i < hasta; ++i) {
        marcas << "(?, ?, ?, 17, 'ROJO', ?, 0, 0, 1, ?, 0)";
        v << anilla(i) << anio(i) << kPrimerSocioWeb + socio(i) << (i % 2 ? 0 : 1) << kNotas;
      }
      escribir(db, "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, "
                   "EnBaseDatosFederacion, Notas, EnListaViaje) VALUES " + marcas.join(','), v);
      const qint64 primeraPaloma = valor(db, "SELECT LAST_INSERT_ID()").toLongLong();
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
    t.confirmar();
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
  auto nombre = [](const char* bm, int n) { return std::string(bm) + "/" + std::to_string(n) + "/iterations:1"; };
  std::printf("Ronda %d\n", ronda);
  for (const int n : {kPequeno, kGrande}) {
    const double sc = informe.cpu(nombre("BM_Suelo", n)), sr = informe.tiempo(nombre("BM_Suelo", n));
    const double rc = informe.cpu(nombre("BM_Adultas", n)), rr = informe.tiempo(nombre("BM_Adultas", n));
    if (sc <= 0 || rc <= 0) continue;
    std::printf("%d adultas nuevas: %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de CPU (%.1f ms reales); "
                "cociente de CPU %.2f, real %.2f (máximo %g): %s\n",
                n, rc, rr, sc, sr, rc / sc, rr / sr, kMaximo, bench::cumple(rc / sc <= kMaximo && rr / sr <= kMaximo));
    std::printf("  memoria máxima sobre la de antes: %.1f MB, suelo %.1f MB\n",
                informe.contador(nombre("BM_Adultas", n) + ".pico_MB"), informe.contador(nombre("BM_Suelo", n) + ".pico_MB"));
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

BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(kPequeno)->Arg(kGrande);
BENCHMARK(BM_Cliente)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(kPequeno)->Arg(kGrande);
BENCHMARK(BM_Adultas)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(kPequeno)->Arg(kGrande);

int main(int argc, char** argv) {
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
