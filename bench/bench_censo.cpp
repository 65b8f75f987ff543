// Cost of the census download of the whole federation from the web
// database (the test server's, from the environment CTest gives the
// ServidorWeb fixture's tests): N active pigeons (and a tenth as many
// inactive ones the download leaves on the web), members a twenty-fifth
// of them, clubs of 50 members, into an empty census file, and again over
// the full file. Against the floor any such download pays, measured in the
// same run: the same rows read in one query each through the MariaDB
// client library's C API (rows streamed as they come, texts bound in place,
// numbers bound as numbers) and inserted into a new census file on the raw
// SQLite API in one transaction. The server's own time counts in neither
// processor time.
// At 20,000 and 200,000 active pigeons, each size in a database of its own
// on the server, loaded once; three rounds (`--rondas=N`), each size's floor
// then its two paths run `--repeticiones=N` times (3) in each: every round
// prints, per size, the steady call (the least) and the first one (right
// after the floor's work) on both clocks against the floor's least, their
// processor ratios (at most 2 into the empty file, 3 over the full one),
// the peak memory of each above what was resident, and the growth from the
// small size to the large one against the floor's (at most 1.2 times it).
// `--palomas=N` runs that size alone (the short run: 2,000, one round).

#include "app/comun/Memoria.h"
#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ServidorPruebas.h"
#include "web/BaseCenso.h"
#include "web/BaseWeb.h"
#include "web/DescargaCenso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <mysql.h>

#include "Informe.h"

#include <charconv>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vindaro;
using vindaro::bench::Cruda;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kSociosPorClub = 50;

DatosServidor servidor;     // the test server's own database
std::map<int, QString> bases;  // each size's database

// The server's account on the database of `palomas` pigeons.
DatosServidor servidorDe(int palomas) {
  DatosServidor d = servidor;
  d.base = bases.at(palomas);
  return d;
}

// A database of its own on the server holding the web's federation for
// `palomas` active pigeons.
void cargarWeb(int palomas) {
  if (bases.count(palomas)) return;
  const QString base = QStringLiteral("%1_censo_%2").arg(servidor.base).arg(palomas);
  {
    const Conexion admin(abrirMysql(servidor));
    ejecutar(admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(base));
    ejecutar(admin, QStringLiteral("CREATE DATABASE `%1`").arg(base));
  }
  bases[palomas] = base;
  const Conexion db(abrirMysql(servidorDe(palomas)));
  pruebas::cargarEsquemaWeb(db);
  const int socios = palomas / 25, clubes = std::max(1, socios / kSociosPorClub);
  QStringList filasSql;
  auto volcar = [&](const char* cabecera) {
    if (filasSql.isEmpty()) return;
    ejecutar(db, QString::fromLatin1(cabecera) + filasSql.join(u','));
    filasSql.clear();
  };
  for (int c = 1; c <= clubes; ++c)
    filasSql << QStringLiteral("(%1, '%2', 'CLUB %1')").arg(c).arg(c * 101, 5, 10, QLatin1Char('0'));
  volcar("INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES ");
  const char* cabeceraSocios = "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, "
                               "Licencia, LicenciaNacional) VALUES ";
  for (int s = 1; s <= socios; ++s) {
    filasSql << QStringLiteral("(%1, '%2', 'NOMBRE %1', 'APELLIDO UNO APELLIDO DOS', %3, 0, '%4X', 'LIC-%1', %5)")
                    .arg(s)
                    .arg((s - 1) % kSociosPorClub + 1, 4, 10, QLatin1Char('0'))
                    .arg((s - 1) / kSociosPorClub + 1)
                    .arg(10000000 + s)
                    .arg(s % 3 == 0 ? 1 : 0);
    if (filasSql.size() == 1000) volcar(cabeceraSocios);
  }
  volcar(cabeceraSocios);
  const int todas = palomas + palomas / 10;
  const char* cabecera = "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, "
                         "Estado, Baja, EnBaseDatosFederacion, EnListaViaje, Notas) VALUES ";
  for (int p = 1; p <= todas; ++p) {
    const int s = (p - 1) % socios + 1;
    filasSql << QStringLiteral("(%1, 'ESP%2', %3, %4, %5, 'AZUL PINTO', %6, %7, 0, %8, %9, '00101-01-03-2014')")
                    .arg(p)
                    .arg(p, 7, 10, QLatin1Char('0'))
                    .arg(2010 + p % 15)
                    .arg(s)
                    .arg((s - 1) / kSociosPorClub + 1)
                    .arg(p % 2)
                    .arg(p <= palomas ? 1 : 0)
                    .arg(p % 4 == 0 ? 1 : 0)
                    .arg(p % 5 == 0 ? 1 : 0);
    if (filasSql.size() == 1000) volcar(cabecera);
  }
  volcar(cabecera);
}

void borrarBases() {
  const Conexion admin(abrirMysql(servidor));
  for (const auto& [n, base] : bases) ejecutar(admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(base));
  bases.clear();
}

// The floor's connection: the client library's own, on the server's socket.
class Cliente {
 public:
  explicit Cliente(const DatosServidor& d) : m_(mysql_init(nullptr)) {
    mysql_optionsv(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m_, nullptr, d.usuario.toUtf8().constData(), d.clave.toUtf8().constData(),
                            d.base.toUtf8().constData(), 0, d.socket.toUtf8().constData(), 0))
      throw std::runtime_error(mysql_error(m_));
  }
  ~Cliente() { mysql_close(m_); }
  Cliente(const Cliente&) = delete;
  Cliente& operator=(const Cliente&) = delete;

  // Runs `sql` and hands each row (its values and their lengths, a null
  // value for NULL) to `fila` as the server sends it.
  template <class Fila>
  void filas(const char* sql, Fila&& fila) {
    if (mysql_query(m_, sql) != 0) throw std::runtime_error(mysql_error(m_));
    MYSQL_RES* r = mysql_use_result(m_);
    if (!r) throw std::runtime_error(mysql_error(m_));
    while (MYSQL_ROW f = mysql_fetch_row(r)) fila(f, mysql_fetch_lengths(r));
    const bool fallo = mysql_errno(m_) != 0;
    mysql_free_result(r);
    if (fallo) throw std::runtime_error(mysql_error(m_));
  }

 private:
  MYSQL* m_;
};

// A value of a row bound to a raw statement as it came: a number as a
// number, a text in place, NULL as NULL.
void ligarNumero(sqlite3_stmt* s, int i, const char* v, unsigned long n) {
  if (!v) {
    sqlite3_bind_null(s, i);
    return;
  }
  long long x = 0;
  std::from_chars(v, v + n, x);
  sqlite3_bind_int64(s, i, x);
}
void ligarTexto(sqlite3_stmt* s, int i, const char* v, unsigned long n) {
  if (v) sqlite3_bind_text(s, i, v, int(n), SQLITE_STATIC);
  else sqlite3_bind_null(s, i);
}

// The floor: a new census file, the three reads and the inserts.
void suelo(int palomas) {
  QTemporaryDir carpeta;
  const Conexion censo(abrirSqlite(web::rutaBDCenso(carpeta.path())));
  web::crearEsquemaCenso(censo);
  Cliente web(servidorDe(palomas));
  sqlite3* h = manejadorSqlite(censo);
  ejecutarCrudo(censo, "BEGIN");
  {
    Cruda socio(h, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, Licencia, "
                   "LicenciaNacional) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    web.filas("SELECT idSocio, Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, Licencia, LicenciaNacional "
              "FROM vuv_contsocios",
              [&](MYSQL_ROW f, unsigned long* n) {
                for (int i : {0, 4, 5, 8}) ligarNumero(socio.s, i + 1, f[i], n[i]);
                for (int i : {1, 2, 3, 6, 7}) ligarTexto(socio.s, i + 1, f[i], n[i]);
                sqlite3_step(socio.s);
                sqlite3_reset(socio.s);
              });
    Cruda paloma(h, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, "
                    "Estado, Baja, EnBaseDatosFederacion, EnListaViaje, Notas) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    web.filas("SELECT idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, "
              "EnBaseDatosFederacion, EnListaViaje, Notas FROM vuv_contpalomas WHERE Estado = 1 ORDER BY idPaloma",
              [&](MYSQL_ROW f, unsigned long* n) {
                for (int i : {0, 2, 3, 4, 6, 7, 8, 9, 10}) ligarNumero(paloma.s, i + 1, f[i], n[i]);
                for (int i : {1, 5, 11}) ligarTexto(paloma.s, i + 1, f[i], n[i]);
                sqlite3_step(paloma.s);
                sqlite3_reset(paloma.s);
              });
    Cruda club(h, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES (?, ?, ?)");
    web.filas("SELECT idDireccion, codigoclub, nombre FROM vuv_contdirecciones", [&](MYSQL_ROW f, unsigned long* n) {
      ligarTexto(club.s, 1, f[1], n[1]);
      ligarTexto(club.s, 2, f[2], n[2]);
      ligarNumero(club.s, 3, f[0], n[0]);
      sqlite3_step(club.s);
      sqlite3_reset(club.s);
    });
  }
  ejecutarCrudo(censo, "COMMIT");
}

// The program's download into the folder, as the census window runs it
// (its progress line kept).
web::ResultadoDescargaCenso descarga(const QSqlDatabase& principal, int palomas, const QString& carpeta) {
  QString linea;
  web::ConexionWeb conexion(servidorDe(palomas));
  return web::descargarCensoWeb(principal, conexion, carpeta, {}, {}, [&](const QString& t) { linea = t; });
}

// Each size's peak memory above what was resident, floor and paths, in a
// call of its own before the process's memory is prepared (prepared, the
// pool hides what a call takes).
struct Picos {
  double suelo = 0, vacio = 0, lleno = 0;
};
std::map<int, Picos> picos;

void BM_SueloCenso(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) suelo(n);
  estado.counters["pico"] = picos[n].suelo;
}

// The program's download into an empty folder: the file created, filled.
void BM_DescargaVacio(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  fixtures::BaseTemporal principal;
  for (auto _ : estado) {
    estado.PauseTiming();
    QTemporaryDir carpeta;
    estado.ResumeTiming();
    const auto r = descarga(principal.db, n, carpeta.path());
    if (!r.exito) estado.SkipWithError(r.mensaje.texto.toStdString().c_str());
  }
  estado.counters["pico"] = picos[n].vacio;
}

// The same download again over the file the first one filled.
void BM_DescargaLleno(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  fixtures::BaseTemporal principal;
  QTemporaryDir carpeta;
  descarga(principal.db, n, carpeta.path());
  for (auto _ : estado) {
    const auto r = descarga(principal.db, n, carpeta.path());
    if (!r.exito) estado.SkipWithError(r.mensaje.texto.toStdString().c_str());
  }
  estado.counters["pico"] = picos[n].lleno;
}

void medirMemoria(int n) {
  fixtures::BaseTemporal principal;
  QTemporaryDir vacia, llena;
  descarga(principal.db, n, llena.path());
  // Each from the memory the one before it gave back.
  auto pico = [](auto&& f) {
    malloc_trim(0);
    const double base = vindaro::bench::memoriaMB("VmRSS:");
    return vindaro::bench::picoDe(f) - base;
  };
  Picos& p = picos[n];
  p.vacio = pico([&] { descarga(principal.db, n, vacia.path()); });
  p.lleno = pico([&] { descarga(principal.db, n, llena.path()); });
  p.suelo = pico([&] { suelo(n); });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  const int repeticiones = std::max(1, vindaro::bench::tomarOpcion(argc, argv, "repeticiones", 3));
  const int solo = vindaro::bench::tomarOpcion(argc, argv, "palomas", 0);
  const std::vector<int> tamanos = solo > 0 ? std::vector<int>{solo} : std::vector<int>{20000, 200000};
  benchmark::Initialize(&argc, argv);
  const auto d = pruebas::servidorDePruebas();
  if (!d) {
    std::fprintf(stderr, "%s\n", pruebas::kSinServidor);
    return 1;
  }
  servidor = *d;
  int salida = 0;
  try {
    for (const int n : tamanos) {
      cargarWeb(n);
      medirMemoria(n);
    }
    // The process's memory as the program prepares it at its start.
    prepararMemoria();
    // Each size's floor, then its paths: the paths' first calls come after
    // the floor's work.
    for (const int n : tamanos)
      for (auto* f : {BM_SueloCenso, BM_DescargaVacio, BM_DescargaLleno})
        vindaro::bench::registrarLlamadas(f == BM_SueloCenso      ? "BM_SueloCenso"
                                          : f == BM_DescargaVacio ? "BM_DescargaVacio"
                                                                  : "BM_DescargaLleno",
                                          f, n, repeticiones);
    for (int ronda = 1; ronda <= rondas; ++ronda) {
      vindaro::bench::Informe informe;
      benchmark::RunSpecifiedBenchmarks(&informe);
      std::printf("Ronda %d\n", ronda);
      vindaro::bench::veredictoRonda(informe, "Censo descargado en un fichero vacío", "BM_SueloCenso",
                                     "BM_DescargaVacio", tamanos, repeticiones, 2);
      vindaro::bench::veredictoRonda(informe, "Censo descargado de nuevo sobre el lleno", "BM_SueloCenso",
                                     "BM_DescargaLleno", tamanos, repeticiones, 3);
    }
  } catch (const ErrorBD& e) {
    std::fprintf(stderr, "%s\n", e.texto().toStdString().c_str());
    salida = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    salida = 1;
  }
  try {
    borrarBases();
  } catch (const ErrorBD& e) {
    std::fprintf(stderr, "%s\n", e.texto().toStdString().c_str());
    salida = 1;
  }
  benchmark::Shutdown();
  return salida;
}
