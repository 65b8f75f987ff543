// Cost of putting a club's ring range on the web database: N new rings
// (each a web pigeon with its content row and category row) through the
// club's range upload, and the same range run again over rings already
// there without owner (one lookup per batch, the rings rewritten), against
// a floor writing as many rows by multi-row inserts in one transaction on
// the same server, in the same run. Prints processor time beside wall time
// and their ratio (target: at most 3, both runs). Needs the MariaDB test
// server (the environment CTest gives the tests of the fixture ServidorWeb,
// or scripts/servidor-web by hand with VINDARO_WEB_SOCKET and the rest
// set).

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ServidorPruebas.h"
#include "pigeontools/RangosAnillas.h"
#include "web/BaseWeb.h"
#include "web/ConexionWeb.h"
#include "web/SubidasMasivas.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "Informe.h"
#include "WebBanco.h"

#include <memory>
#include <optional>

using namespace vindaro;

namespace {

constexpr int kAnillas = 50000;
constexpr int kLote = 1000;

std::optional<DatosServidor> servidor;
std::unique_ptr<fixtures::BaseTemporal> local;
Conexion admin;

QString rutaRangos() { return anillas::rutaRangosAnillas(local->dir.path()); }

void marcarRango(int n, bool marcado) {
  const Conexion db(anillas::abrirRangosAnillas(rutaRangos()));
  anillas::tablaRangoAnillas().guardar(db, {"00101", 2014, "ESP", 1, n, marcado});
}

// Empty web tables, the club 00101 as web club 17, and its range ESP 1-n
// of 2014 unmarked.
bool preparar(benchmark::State& estado, int n) {
  if (!bench::prepararWebClub17(estado, servidor, admin)) return false;
  local = std::make_unique<fixtures::BaseTemporal>();
  escribir(local->db, "INSERT INTO Club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'C.C. ALTAMAR', 17)");
  marcarRango(n, false);
  return true;
}

bool subirRango() {
  web::ConexionWeb web(*servidor);
  const auto r = web::subirRangosAnillasWeb(web, local->db, rutaRangos(), {"38000"}, "00101", 2014,
                                            [](const Mensaje&) { return true; }, {}, kLote);
  return r.hecho;
}

// The path: a range of new rings.
void BM_RangoNuevo(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado, n)) return;
    estado.ResumeTiming();
    if (!subirRango()) estado.SkipWithError("La subida del rango falló");
  }
}

// The path again over the same rings, present and ownerless.
void BM_RangoPresente(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado, n) || !subirRango()) {
      estado.SkipWithError("No se pudo preparar el rango presente");
      return;
    }
    marcarRango(n, false);
    estado.ResumeTiming();
    if (!subirRango()) estado.SkipWithError("La segunda subida del rango falló");
  }
}

// The floor: the n pigeon rows, n content rows and n category rows by
// multi-row inserts of a batch each, values bound, in one transaction.
void BM_Suelo(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado, n)) return;
    estado.ResumeTiming();
    const Conexion db(abrirMysql(*servidor));
    Transaccion t(db);
    for (int desde = 1; desde <= n; desde += kLote) {
      const int hasta = std::min(n, desde + kLote - 1);
      bench::insertarAnillasSuelo(db, desde, hasta, 0);
    }
    t.confirmar();
  }
}

}  // namespace

BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000)->Arg(kAnillas);
BENCHMARK(BM_RangoNuevo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000)->Arg(kAnillas);
BENCHMARK(BM_RangoPresente)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000)->Arg(kAnillas);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const int n : {2000, kAnillas}) {
    const std::string a = "/" + std::to_string(n) + "/iterations:1";
    bench::informarCociente(informe, std::to_string(n) + " anillas nuevas de un rango", "BM_Suelo" + a,
                            "BM_RangoNuevo" + a);
    bench::informarCociente(informe, std::to_string(n) + " anillas de un rango ya presentes", "BM_Suelo" + a,
                            "BM_RangoPresente" + a);
  }
  benchmark::Shutdown();
  local.reset();
  admin = Conexion();
  return 0;
}
