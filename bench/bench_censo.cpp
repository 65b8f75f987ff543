// Cost of the census download of the whole federation from the web
// database (the test server's, from the environment CTest gives the
// ServidorWeb fixture's tests): 2,000 members, 50,000 active pigeons
// (and 5,000 inactive ones the download leaves on the web) and 40 clubs
// into an empty census file, and again over the full file, against the
// floor any such download pays, measured in the same run: the same rows
// read in one query each through the same MariaDB driver and inserted into
// a new census file on the raw SQLite API in one transaction. Prints
// processor time beside real time and their ratio (at most 2 for the empty
// file, 3 for the full one; the server's own time counts in neither). The
// argument is the number of active pigeons (members a twenty-fifth of
// them); the short run is a tenth.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ServidorPruebas.h"
#include "web/BaseCenso.h"
#include "web/BaseWeb.h"
#include "web/DescargaCenso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace vindaro;
using vindaro::bench::Cruda;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kSociosPorClub = 50;

DatosServidor servidor;
int cargadas = 0;  // the active pigeons the web holds now

// The web's federation for `palomas` active pigeons, loaded afresh.
void cargarWeb(int palomas) {
  if (cargadas == palomas) return;
  const Conexion db(abrirMysql(servidor));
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
  for (int s = 1; s <= socios; ++s) {
    filasSql << QStringLiteral("(%1, '%2', 'NOMBRE %1', 'APELLIDO UNO APELLIDO DOS', %3, 0, '%4X', 'LIC-%1', %5)")
                    .arg(s)
                    .arg((s - 1) % kSociosPorClub + 1, 4, 10, QLatin1Char('0'))
                    .arg((s - 1) / kSociosPorClub + 1)
                    .arg(10000000 + s)
                    .arg(s % 3 == 0 ? 1 : 0);
    if (filasSql.size() == 1000)
      volcar("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, Licencia, "
             "LicenciaNacional) VALUES ");
  }
  volcar("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, Licencia, "
         "LicenciaNacional) VALUES ");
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
  cargadas = palomas;
}

// The floor: a new census file, the three reads and the inserts.
void BM_SueloCenso(benchmark::State& estado) {
  cargarWeb(static_cast<int>(estado.range(0)));
  for (auto _ : estado) {
    estado.PauseTiming();
    QTemporaryDir carpeta;
    estado.ResumeTiming();
    const Conexion censo(abrirSqlite(web::rutaBDCenso(carpeta.path())));
    web::crearEsquemaCenso(censo);
    const Conexion db(abrirMysql(servidor));
    sqlite3* h = manejadorSqlite(censo);
    ejecutarCrudo(censo, "BEGIN");
    {
      Cruda socio(h, "INSERT INTO vuv_contsocios VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ' ', ' ', ' ', ' ', ' ', ' ', "
                     "' ', ' ')");
      QSqlQuery q(db);
      q.setForwardOnly(true);
      q.prepare(QStringLiteral("SELECT idSocio, Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, Licencia, "
                            "LicenciaNacional FROM vuv_contsocios"));
      q.exec();
      while (q.next()) {
        for (int i : {0, 4, 5, 8}) sqlite3_bind_int64(socio.s, i + 1, q.value(i).toLongLong());
        for (int i : {1, 2, 3, 6, 7}) socio.texto(i + 1, q.value(i).toString().toStdString());
        sqlite3_step(socio.s);
        sqlite3_reset(socio.s);
      }
    }
    {
      Cruda paloma(h, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, "
                      "Estado, Baja, EnBaseDatosFederacion, EnListaViaje, Notas) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      QSqlQuery q(db);
      q.setForwardOnly(true);
      q.prepare(QStringLiteral("SELECT idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, "
                            "EnBaseDatosFederacion, EnListaViaje, Notas FROM vuv_contpalomas WHERE Estado = 1"));
      q.exec();
      while (q.next()) {
        for (int i : {0, 2, 3, 4, 6, 7, 8, 9, 10}) sqlite3_bind_int64(paloma.s, i + 1, q.value(i).toLongLong());
        for (int i : {1, 5, 11}) paloma.texto(i + 1, q.value(i).toString().toStdString());
        sqlite3_step(paloma.s);
        sqlite3_reset(paloma.s);
      }
    }
    {
      Cruda club(h, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES (?, ?, ?)");
      QSqlQuery q(db);
      q.setForwardOnly(true);
      q.prepare(QStringLiteral("SELECT idDireccion, codigoclub, nombre FROM vuv_contdirecciones"));
      q.exec();
      while (q.next()) {
        club.texto(1, q.value(1).toString().toStdString());
        club.texto(2, q.value(2).toString().toStdString());
        sqlite3_bind_int64(club.s, 3, q.value(0).toLongLong());
        sqlite3_step(club.s);
        sqlite3_reset(club.s);
      }
    }
    ejecutarCrudo(censo, "COMMIT");
  }
  estado.counters["palomas"] = double(estado.range(0));
}

// The program's download into an empty folder: the file created, filled.
void BM_DescargaVacio(benchmark::State& estado) {
  cargarWeb(static_cast<int>(estado.range(0)));
  fixtures::BaseTemporal principal;
  QString linea;
  for (auto _ : estado) {
    estado.PauseTiming();
    QTemporaryDir carpeta;
    estado.ResumeTiming();
    web::ConexionWeb conexion(servidor);
    const auto r = web::descargarCensoWeb(principal.db, conexion, carpeta.path(), {}, {},
                                          [&](const QString& t) { linea = t; });
    if (!r.exito) estado.SkipWithError(r.mensaje.texto.toStdString().c_str());
  }
  estado.counters["palomas"] = double(estado.range(0));
}

// The same download again over the file the first one filled.
void BM_DescargaLleno(benchmark::State& estado) {
  cargarWeb(static_cast<int>(estado.range(0)));
  fixtures::BaseTemporal principal;
  QTemporaryDir carpeta;
  QString linea;
  {
    web::ConexionWeb conexion(servidor);
    web::descargarCensoWeb(principal.db, conexion, carpeta.path(), {}, {});
  }
  for (auto _ : estado) {
    web::ConexionWeb conexion(servidor);
    const auto r = web::descargarCensoWeb(principal.db, conexion, carpeta.path(), {}, {},
                                          [&](const QString& t) { linea = t; });
    if (!r.exito) estado.SkipWithError(r.mensaje.texto.toStdString().c_str());
  }
  estado.counters["palomas"] = double(estado.range(0));
}

constexpr int kRepeticiones = 5;

}  // namespace

// Each size's three in a row, so that the web is loaded once per size.
#define VINDARO_CENSO(F, N)                                                                                       \
  BENCHMARK(F)->Arg(N)->Unit(benchmark::kMillisecond)->Repetitions(kRepeticiones)->ComputeStatistics(           \
      "min", vindaro::bench::minimo)->ReportAggregatesOnly(true)
VINDARO_CENSO(BM_SueloCenso, 5000);
VINDARO_CENSO(BM_DescargaVacio, 5000);
VINDARO_CENSO(BM_DescargaLleno, 5000);
VINDARO_CENSO(BM_SueloCenso, 50000);
VINDARO_CENSO(BM_DescargaVacio, 50000);
VINDARO_CENSO(BM_DescargaLleno, 50000);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const auto d = pruebas::servidorDePruebas();
  if (!d) {
    std::fprintf(stderr, "%s\n", pruebas::kSinServidor);
    return 1;
  }
  servidor = *d;
  vindaro::bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const char* n : {"5000", "50000"}) {
    const std::string suelo = std::string("BM_SueloCenso/") + n + "/repeats:5_min";
    vindaro::bench::informarCociente(informe, std::string(n) + " palomas: censo descargado en un fichero vacío", suelo,
                                     std::string("BM_DescargaVacio/") + n + "/repeats:5_min", 2);
    vindaro::bench::informarCociente(informe, std::string(n) + " palomas: censo descargado de nuevo sobre el lleno",
                                     suelo, std::string("BM_DescargaLleno/") + n + "/repeats:5_min", 3);
  }
  benchmark::Shutdown();
  return 0;
}
