// Cost of the census analysis of the whole census, both questions answered
// Yes: every ring outside the federation's database formatted anew, the
// duplicate check and the comparison with the main database. Members (a
// twenty-fifth of the pigeons) of clubs of 50, pigeons whose rings all
// need formatting, in the web's various forms (one in ten without type,
// one in a hundred repeated within its member and one in a hundred in
// another club), and as many pigeons in the main database (one in a
// hundred under another club). Against the floor any such analysis pays,
// measured in the same run on the same two files: the census and main
// pigeons read in one query each and each census pigeon's ring formatted
// (by the program's rule: the work itself, which the floor cannot skip)
// and written in one transaction, on the raw SQLite API. So the floor
// leaves the file as the path does, and the path's first call after it
// finds what its steady calls find.
// At 20,000 and 200,000 pigeons, three rounds (`--rondas=N`), each size's
// floor then path run `--repeticiones=N` times (3) in each: every round
// prints, per size, the steady call (the least) and the first one (right
// after the floor's work) on both clocks against the floor's least, their
// processor ratios (at most 2), the peak memory of each above what was
// resident, and the growth from the small size to the large one against
// the floor's (at most 1.2 times it). `--palomas=N` runs that size alone
// (the short run: 2,000, one round); no web is needed: a whole-census run
// asks it nothing.

#include "app/comun/Memoria.h"
#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "web/AnalisisCenso.h"
#include "web/BaseCenso.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
// each census pigeon's ring formatted and written back, in one transaction.
void suelo() {
  const Conexion censo(web::abrirBDCenso(datos->carpeta.path()));
  sqlite3* h = manejadorSqlite(censo);
  ejecutarCrudo(censo, "BEGIN");
  {
    vindaro::bench::SentenciaCruda principal(datos->principal.db, "SELECT NAnilla, \"Año\", Club, Socio FROM Paloma");
    principal.correr();
    Cruda leer(h, "SELECT idPaloma, NumeroAnilla, anio, idSocio, idDireccion FROM vuv_contpalomas");
    Cruda escribir(h, "UPDATE vuv_contpalomas SET NumeroAnillaFormateado = ? WHERE idPaloma = ?");
    while (sqlite3_step(leer.s) == SQLITE_ROW) {
      const QByteArray anilla =
          web::formatearAnillaCenso(QString::fromUtf8(vindaro::bench::textoEn(leer.s, 1))).anilla.toUtf8();
      escribir.texto(1, std::string_view(anilla.constData(), std::size_t(anilla.size())));
      sqlite3_bind_int64(escribir.s, 2, sqlite3_column_int64(leer.s, 0));
      sqlite3_step(escribir.s);
      sqlite3_reset(escribir.s);
    }
  }
  ejecutarCrudo(censo, "COMMIT");
}

// The program's analysis of the whole census, both answers Yes.
web::ResultadoAnalisisCenso analisis() {
  DatosServidor ninguno;
  ninguno.socket = QStringLiteral("/nonexistent/mysqld.sock");
  web::ConexionWeb conexion(ninguno);
  return web::analizarCenso(datos->carpeta.path(), datos->principal.db, conexion, {}, {}, 2014, true, true);
}

// Each size's peak memory above what was resident, path and floor, in a
// call of its own before the process's memory is prepared (prepared, the
// pool hides what a call takes).
std::map<int, std::pair<double, double>> picos;

void BM_SueloAnalisis(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  preparar(n);
  for (auto _ : estado) suelo();
  estado.counters["pico"] = picos[n].second;
}

void BM_Analisis(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  preparar(n);
  for (auto _ : estado) {
    const auto r = analisis();
    if (!r.exito) {
      estado.SkipWithError(r.mensaje.texto.toStdString().c_str());
      break;
    }
    estado.counters["incidencias"] = double(r.incidencias[0] + r.incidencias[1] + r.incidencias[2]);
    estado.counters["marcadas"] = double(r.marcadas);
  }
  estado.counters["pico"] = picos[n].first;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  const int repeticiones = std::max(1, vindaro::bench::tomarOpcion(argc, argv, "repeticiones", 3));
  const int solo = vindaro::bench::tomarOpcion(argc, argv, "palomas", 0);
  const std::vector<int> tamanos = solo > 0 ? std::vector<int>{solo} : std::vector<int>{20000, 200000};
  benchmark::Initialize(&argc, argv);
  for (const int n : tamanos) {
    preparar(n);
    // Each from the memory the one before it gave back.
    auto pico = [](auto&& f) {
      malloc_trim(0);
      const double base = vindaro::bench::memoriaMB("VmRSS:");
      return vindaro::bench::picoDe(f) - base;
    };
    const double ruta = pico([] { analisis(); });
    picos[n] = {ruta, pico(suelo)};
  }
  // The process's memory as the program prepares it at its start.
  prepararMemoria();
  // Each size's floor, then its path: the files are made once per size,
  // and the path's first call comes after the floor's work.
  for (const int n : tamanos)
    for (auto* f : {BM_SueloAnalisis, BM_Analisis})
      vindaro::bench::registrarLlamadas(f == BM_Analisis ? "BM_Analisis" : "BM_SueloAnalisis", f, n, repeticiones);
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    vindaro::bench::Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    std::printf("Ronda %d\n", ronda);
    vindaro::bench::veredictoRonda(informe, "Análisis del censo entero", "BM_SueloAnalisis", "BM_Analisis", tamanos,
                                   repeticiones, 2);
  }
  datos.reset();
  benchmark::Shutdown();
  return 0;
}
