// Cost of the census analysis of the whole census, both questions answered
// Yes: every ring outside the federation's database formatted anew, the
// duplicate check and the comparison with the main database. 2,000
// members (a twenty-fifth of the pigeons) of 40 clubs, 50,000 pigeons
// whose rings all need formatting, in the web's various forms (one in ten
// without type, one in a hundred repeated within its member and one in a
// hundred in another club), and as many pigeons in the main database (one
// in a hundred under another club). Against the floor any such analysis
// pays, measured in the same run on the same two files: the census and
// main pigeons read in one query each and one formatted ring written per
// pigeon in one transaction, on the raw SQLite API. Prints processor time
// beside real time and their ratio (at most 4). The argument is the number
// of pigeons; the short run (5,000) needs no web: a whole-census run asks
// it nothing.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "web/AnalisisCenso.h"
#include "web/BaseCenso.h"

#include <QCoreApplication>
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

// The census file and main database of `palomas` pigeons, made once per size.
struct Datos {
  QTemporaryDir carpeta;
  fixtures::BaseTemporal principal;
  int palomas = 0;
};
std::unique_ptr<Datos> datos;

// Ring number `n` as the web may hold it, in one of ten forms.
std::string anillaWeb(int forma, int n) {
  char t[32];
  switch (forma) {
    case 0: std::snprintf(t, sizeof t, "%d", n); break;             // no type
    case 1: std::snprintf(t, sizeof t, "esp %d", n); break;
    case 2: std::snprintf(t, sizeof t, "ESP-%07d", n); break;
    case 3: std::snprintf(t, sizeof t, "E %d", n); break;
    case 4: std::snprintf(t, sizeof t, "(C)%d", n); break;
    case 5: std::snprintf(t, sizeof t, "can%d", n); break;
    case 6: std::snprintf(t, sizeof t, "ESP%dO", n / 10); break;
    case 7: std::snprintf(t, sizeof t, "C %d", n); break;
    case 8: std::snprintf(t, sizeof t, "Esp %07d", n); break;
    default: std::snprintf(t, sizeof t, "es%d", n); break;
  }
  return t;
}

void preparar(int palomas) {
  if (datos && datos->palomas == palomas) return;
  datos = std::make_unique<Datos>();
  datos->palomas = palomas;
  const int socios = palomas / 25, clubes = std::max(1, socios / kSociosPorClub);
  {
    const Conexion censo(web::abrirOCrearBDCenso(datos->carpeta.path()));
    sqlite3* h = manejadorSqlite(censo);
    ejecutarCrudo(censo, "BEGIN");
    {
      Cruda club(h, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES (?, ?, ?)");
      for (int c = 1; c <= clubes; ++c) {
        char codigo[16];
        std::snprintf(codigo, sizeof codigo, "%05d", c * 101);
        club.texto(1, codigo);
        club.texto(2, "CLUB");
        sqlite3_bind_int64(club.s, 3, c);
        sqlite3_step(club.s);
        sqlite3_reset(club.s);
      }
      Cruda socio(h, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (?, ?, ?)");
      for (int s = 1; s <= socios; ++s) {
        char codigo[16];
        std::snprintf(codigo, sizeof codigo, "%04d", (s - 1) % kSociosPorClub + 1);
        sqlite3_bind_int64(socio.s, 1, s);
        socio.texto(2, codigo);
        sqlite3_bind_int64(socio.s, 3, (s - 1) / kSociosPorClub + 1);
        sqlite3_step(socio.s);
        sqlite3_reset(socio.s);
      }
      Cruda paloma(h, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, "
                      "EnBaseDatosFederacion, Sexo, Color) VALUES (?, ?, ?, ?, ?, 1, 0, 0, 'AZUL')");
      for (int p = 1; p <= palomas; ++p) {
        // Pigeon p belongs to member p's remainder by the members; one in a
        // hundred repeats the ring and year of its member's pigeon before
        // (p - members), and one in a hundred, moved to a member of
        // another club, those of pigeon p - 10.
        const bool otroClub = p % 100 == 52;
        const int s = otroClub ? (p - 1 + socios / 2) % socios + 1 : (p - 1) % socios + 1;
        const int n = p % 100 == 1 && p > socios ? p - socios : otroClub ? p - 10 : p;
        sqlite3_bind_int64(paloma.s, 1, p);
        paloma.texto(2, anillaWeb(p % 10, n));
        sqlite3_bind_int64(paloma.s, 3, 2005 + p % 10);
        sqlite3_bind_int64(paloma.s, 4, s);
        sqlite3_bind_int64(paloma.s, 5, (s - 1) / kSociosPorClub + 1);
        sqlite3_step(paloma.s);
        sqlite3_reset(paloma.s);
      }
    }
    ejecutarCrudo(censo, "COMMIT");
  }
  const QSqlDatabase& db = datos->principal.db;
  sqlite3* h = manejadorSqlite(db);
  ejecutarCrudo(db, "BEGIN");
  {
    Cruda paloma(h, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES (?, ?, ?, ?)");
    for (int p = 1; p <= palomas; ++p) {
      const int s = (p - 1) % socios + 1;
      char anilla[16], club[16], socio[16];
      std::snprintf(anilla, sizeof anilla, "ESP%07d", p);
      std::snprintf(club, sizeof club, "%05d", (p % 100 == 12 ? (s - 1) / kSociosPorClub % clubes + 2 : (s - 1) / kSociosPorClub + 1) * 101);
      std::snprintf(socio, sizeof socio, "%04d", (s - 1) % kSociosPorClub + 1);
      paloma.texto(1, anilla);
      sqlite3_bind_int64(paloma.s, 2, 2005 + p % 10);
      paloma.texto(3, club);
      paloma.texto(4, socio);
      sqlite3_step(paloma.s);
      sqlite3_reset(paloma.s);
    }
  }
  ejecutarCrudo(db, "COMMIT");
}

// The floor: the census pigeons and the main pigeons read in one query each,
// each census pigeon's ring written back as its formatted one, in one
// transaction.
void BM_SueloAnalisis(benchmark::State& estado) {
  preparar(static_cast<int>(estado.range(0)));
  for (auto _ : estado) {
    const Conexion censo(web::abrirBDCenso(datos->carpeta.path()));
    sqlite3* h = manejadorSqlite(censo);
    ejecutarCrudo(censo, "BEGIN");
    {
      vindaro::bench::SentenciaCruda principal(datos->principal.db,
                                               "SELECT NAnilla, \"Año\", Club, Socio FROM Paloma");
      principal.correr();
      Cruda leer(h, "SELECT idPaloma, NumeroAnilla, anio, idSocio, idDireccion FROM vuv_contpalomas");
      Cruda escribir(h, "UPDATE vuv_contpalomas SET NumeroAnillaFormateado = ? WHERE idPaloma = ?");
      while (sqlite3_step(leer.s) == SQLITE_ROW) {
        escribir.texto(1, vindaro::bench::textoEn(leer.s, 1));
        sqlite3_bind_int64(escribir.s, 2, sqlite3_column_int64(leer.s, 0));
        sqlite3_step(escribir.s);
        sqlite3_reset(escribir.s);
      }
    }
    ejecutarCrudo(censo, "COMMIT");
  }
  estado.counters["palomas"] = double(estado.range(0));
}

// The program's analysis of the whole census, both answers Yes.
void BM_Analisis(benchmark::State& estado) {
  preparar(static_cast<int>(estado.range(0)));
  DatosServidor ninguno;
  ninguno.socket = QStringLiteral("/nonexistent/mysqld.sock");
  for (auto _ : estado) {
    web::ConexionWeb conexion(ninguno);
    const auto r = web::analizarCenso(datos->carpeta.path(), datos->principal.db, conexion, {}, {}, 2014, true, true);
    if (!r.exito) {
      estado.SkipWithError(r.mensaje.texto.toStdString().c_str());
      break;
    }
    estado.counters["incidencias"] = double(r.incidencias[0] + r.incidencias[1] + r.incidencias[2]);
    estado.counters["marcadas"] = double(r.marcadas);
  }
  estado.counters["palomas"] = double(estado.range(0));
}

constexpr int kRepeticiones = 5;

}  // namespace

// Each size's two in a row, so that the files are made once per size.
#define VINDARO_ANALISIS(F, N)                                                                                    \
  BENCHMARK(F)->Arg(N)->Unit(benchmark::kMillisecond)->Repetitions(kRepeticiones)->ComputeStatistics(           \
      "min", vindaro::bench::minimo)->ReportAggregatesOnly(true)
VINDARO_ANALISIS(BM_SueloAnalisis, 5000);
VINDARO_ANALISIS(BM_Analisis, 5000);
VINDARO_ANALISIS(BM_SueloAnalisis, 50000);
VINDARO_ANALISIS(BM_Analisis, 50000);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vindaro::bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const char* n : {"5000", "50000"})
    vindaro::bench::informarCociente(informe, std::string(n) + " palomas: análisis del censo entero",
                                     std::string("BM_SueloAnalisis/") + n + "/repeats:5_min",
                                     std::string("BM_Analisis/") + n + "/repeats:5_min", 4);
  datos.reset();
  benchmark::Shutdown();
  return 0;
}
