// Cost of the census transfer of pigeons into the main register at a
// federation's size: a census file of `palomas` active pigeons of earlier
// years, rings of the register's form, of 20 clubs of members holding ten
// pigeons each, all added to a register that lacks them, in one unit,
// committed. Against the floor any such transfer pays, in the same run on
// the same files: the census pigeons read in one query and as many
// register rows written in one transaction on the raw SQLite API. Between
// runs the register is emptied (untimed). Prints processor time beside
// wall time and their ratio; no speed is asked of the transfer, the ratio
// is held to a loose 10 only to flag a path gone far astray. Needs no web.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "web/BaseCenso.h"
#include "web/TraspasosCenso.h"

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

constexpr int kClubes = 20;
constexpr int kPalomasPorSocio = 10;
constexpr int kAnioCenso = 2014;

struct Datos {
  QTemporaryDir carpeta;
  fixtures::BaseTemporal principal;
  int palomas = 0;
};
std::unique_ptr<Datos> datos;

void preparar(int palomas) {
  if (datos && datos->palomas == palomas) return;
  datos = std::make_unique<Datos>();
  datos->palomas = palomas;
  const int socios = palomas / kPalomasPorSocio;
  const Conexion censo(web::abrirOCrearBDCenso(datos->carpeta.path()));
  sqlite3* h = manejadorSqlite(censo);
  ejecutarCrudo(censo, "BEGIN");
  {
    Cruda club(h, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES (?, 'CLUB', ?)");
    for (int c = 1; c <= kClubes; ++c) {
      char codigo[16];
      std::snprintf(codigo, sizeof codigo, "%05d", 1000 + c);
      club.texto(1, codigo);
      sqlite3_bind_int64(club.s, 2, c);
      sqlite3_step(club.s);
      sqlite3_reset(club.s);
    }
    Cruda socio(h, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (?, ?, ?)");
    for (int s = 1; s <= socios; ++s) {
      char codigo[16];
      std::snprintf(codigo, sizeof codigo, "%04d", (s - 1) / kClubes + 1);
      sqlite3_bind_int64(socio.s, 1, s);
      socio.texto(2, codigo);
      sqlite3_bind_int64(socio.s, 3, (s - 1) % kClubes + 1);
      sqlite3_step(socio.s);
      sqlite3_reset(socio.s);
    }
    Cruda paloma(h, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, "
                    "EnBaseDatosFederacion, EnListaViaje, Sexo, Color, repetido) VALUES (?, ?, ?, ?, ?, 1, 0, 1, ?, "
                    "'AZUL', 0)");
    for (int p = 1; p <= palomas; ++p) {
      const int s = (p - 1) / kPalomasPorSocio + 1;
      char anilla[16];
      std::snprintf(anilla, sizeof anilla, "ESP%07d", p);
      sqlite3_bind_int64(paloma.s, 1, p);
      paloma.texto(2, anilla);
      sqlite3_bind_int64(paloma.s, 3, kAnioCenso - 1 - p % 3);
      sqlite3_bind_int64(paloma.s, 4, s);
      sqlite3_bind_int64(paloma.s, 5, (s - 1) % kClubes + 1);
      sqlite3_bind_int64(paloma.s, 6, p % 2);
      sqlite3_step(paloma.s);
      sqlite3_reset(paloma.s);
    }
  }
  ejecutarCrudo(censo, "COMMIT");
}

int palomasEnRegistro() { return valor(datos->principal.db, "SELECT count(*) FROM Paloma").toInt(); }

void BM_SueloPalomasCenso(benchmark::State& estado) {
  preparar(int(estado.range(0)));
  const QSqlDatabase& db = datos->principal.db;
  for (auto _ : estado) {
    {
      const Conexion censo(web::abrirBDCenso(datos->carpeta.path()));
      Cruda leer(manejadorSqlite(censo),
                 "SELECT p.NumeroAnilla, p.anio, c.Codigo, s.Codigo, p.Color, p.Sexo, p.idPaloma FROM vuv_contpalomas p "
                 "JOIN vuv_contsocios s ON s.idSocio = p.idSocio JOIN club c ON c.idPasarelaClub = p.idDireccion "
                 "WHERE p.Estado = 1 AND p.anio < ?");
      sqlite3_bind_int64(leer.s, 1, kAnioCenso);
      ejecutarCrudo(db, "BEGIN");
      {
        Cruda escribir(manejadorSqlite(db),
                       "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Sexo, AVuelo, Baja, "
                       "ConcursoFederativo, idPasarelaPaloma, NAnillaP, NAnillaM, ColorP, ColorM) "
                       "VALUES (?, ?, ?, ?, ?, ?, 1, 0, 1, ?, '0', '0', ' ', ' ')");
        while (sqlite3_step(leer.s) == SQLITE_ROW) {
          escribir.texto(1, vindaro::bench::textoEn(leer.s, 0));
          sqlite3_bind_int64(escribir.s, 2, sqlite3_column_int64(leer.s, 1));
          escribir.texto(3, vindaro::bench::textoEn(leer.s, 2));
          escribir.texto(4, vindaro::bench::textoEn(leer.s, 3));
          escribir.texto(5, vindaro::bench::textoEn(leer.s, 4));
          sqlite3_bind_int(escribir.s, 6, sqlite3_column_int(leer.s, 5) == 0);
          sqlite3_bind_int64(escribir.s, 7, sqlite3_column_int64(leer.s, 6));
          sqlite3_step(escribir.s);
          sqlite3_reset(escribir.s);
        }
      }
      ejecutarCrudo(db, "COMMIT");
    }
    estado.PauseTiming();
    if (palomasEnRegistro() != estado.range(0)) estado.SkipWithError("el suelo no escribió todas las palomas");
    ejecutarCrudo(db, "DELETE FROM Paloma");
    estado.ResumeTiming();
  }
  estado.counters["palomas"] = double(estado.range(0));
}

void BM_PalomasCenso(benchmark::State& estado) {
  preparar(int(estado.range(0)));
  const QSqlDatabase& db = datos->principal.db;
  for (auto _ : estado) {
    const std::vector<Mensaje> m = web::descargarPalomasCenso(db, datos->carpeta.path(), false, kAnioCenso, false);
    estado.PauseTiming();
    if (m.size() != 1 || m.front().texto != web::kTraspasoCensoRealizado || palomasEnRegistro() != estado.range(0))
      estado.SkipWithError(m.empty() ? "no se traspasó nada" : m.front().texto.toStdString().c_str());
    ejecutarCrudo(db, "DELETE FROM Paloma");
    estado.ResumeTiming();
  }
  estado.counters["palomas"] = double(estado.range(0));
}

constexpr int kFederacion = 200000;

void tamanos(benchmark::internal::Benchmark* b) { b->Arg(5000)->Arg(kFederacion); }

}  // namespace

BENCHMARK(BM_SueloPalomasCenso)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);
BENCHMARK(BM_PalomasCenso)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vindaro::bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const std::string n : {"/5000", "/200000"})
    vindaro::bench::informarCociente(informe, "Palomas del censo al registro" + n,
                                     "BM_SueloPalomasCenso" + n + "/repeats:3_min",
                                     "BM_PalomasCenso" + n + "/repeats:3_min", 10);
  benchmark::Shutdown();
  datos.reset();
  return 0;
}
