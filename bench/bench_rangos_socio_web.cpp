// Cost of "Actualizar WEB" of a member given a federation range of N rings
// (10,000 and 100,000), on the MariaDB test server: the look-up of whom
// the web holds the rings for (the rings' named locks taken, then the
// look-up, in one web unit), and the whole update (the same look-up, each
// ring put on the web for the member, the member's ranges stored). Against
// a floor in the same run: the same look-up by batches of 1,000 rings and
// the rows written by multi-row inserts, in one transaction, no lock.
// Prints processor time beside wall time (most of the work is the
// server's: wall time is the one that shows it) and the growth from
// 10,000 to 100,000 rings (target: at most 12 times, wall time, for the
// look-up and for the update). Needs the MariaDB test server (the
// environment CTest gives the tests of the fixture ServidorWeb, or
// scripts/servidor-web by hand with VINDARO_WEB_SOCKET and the rest set).

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ServidorPruebas.h"
#include "pigeontools/AsignacionAnillas.h"
#include "pigeontools/RangosAnillas.h"
#include "web/BaseWeb.h"
#include "web/RangosAnillasWeb.h"

#include <QCoreApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "Informe.h"
#include "WebBanco.h"

#include <memory>
#include <optional>

using namespace vindaro;

namespace {

constexpr int kPequeno = 10000;
constexpr int kGrande = 100000;
constexpr int kLote = 1000;
const ClaveSocio kSocio{QStringLiteral("00101"), QStringLiteral("0001")};

std::optional<DatosServidor> servidor;
std::unique_ptr<fixtures::BaseTemporal> local;
Conexion admin;

QString rutaRangos() { return anillas::rutaRangosAnillas(local->dir.path()); }

// Empty web tables, the club 00101 as web club 17 with its member 0001 as
// web member 51, on both sides; no ring anywhere.
bool preparar(benchmark::State& estado) {
  if (!bench::prepararWebClub17(estado, servidor, admin)) return false;
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES (51, '0001', 'Juan', 17)");
  local = std::make_unique<fixtures::BaseTemporal>();
  escribir(local->db, "INSERT INTO Club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'C.C. ALTAMAR', 17)");
  escribir(local->db, "INSERT INTO Socio (Club, Codigo, idPasarelaSocio) VALUES ('00101', '0001', 51)");
  const Conexion db(anillas::abrirRangosAnillas(rutaRangos()));
  return true;
}

// The federation's range ESP 1-n of 2014, every ring marked.
std::vector<anillas::AnillaLista> rango(int n) {
  auto r = anillas::anillasDeTramo({QStringLiteral("ESP"), 1, n}, 2014);
  for (auto& a : r) a.federacion = true;
  return r;
}

std::unique_ptr<web::RangosAnillasWeb> nuevaWeb() {
  return std::make_unique<web::RangosAnillasWeb>(*servidor, local->db, web::FirmaWeb{QStringLiteral("38000")});
}

// The look-up: in one web unit, whom the web holds each ring for.
void BM_Titulares(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado)) return;
    const auto lista = rango(n);
    auto web = nuevaWeb();
    estado.ResumeTiming();
    std::size_t halladas = 0;
    web->unidadWeb([&] { halladas = web->titularesWeb(lista, 2014).size(); });
    if (halladas != lista.size()) estado.SkipWithError("La consulta de titulares no dio cada anilla");
  }
}

// The update of the member with the range.
void BM_Actualizar(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado)) return;
    const auto lista = rango(n);
    auto web = nuevaWeb();
    estado.ResumeTiming();
    const auto r = anillas::actualizarRangosSocio(rutaRangos(), kSocio, 2014, lista, std::nullopt, *web);
    if (!r.hecho) estado.SkipWithError(r.mensaje ? r.mensaje->texto.toStdString().c_str() : "La actualización falló");
  }
}

// The floor: the look-up by batches, then the n pigeon rows, n content rows
// and n category rows by multi-row inserts of a batch each, values bound,
// in one transaction.
void BM_Suelo(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  for (auto _ : estado) {
    estado.PauseTiming();
    if (!preparar(estado)) return;
    estado.ResumeTiming();
    const Conexion db(abrirMysql(*servidor));
    Transaccion t(db);
    for (int desde = 1; desde <= n; desde += kLote) {
      const int hasta = std::min(n, desde + kLote - 1);
      QStringList marcas;
      QVariantList v;
      for (int r = desde; r <= hasta; ++r) {
        marcas << "?";
        v << QStringLiteral("ESP%1").arg(r, 7, 10, QLatin1Char('0'));
      }
      Sentencia s(db, "SELECT idPaloma, NumeroAnilla, anio, idSocio FROM vuv_contpalomas WHERE NumeroAnilla IN (" +
                          marcas.join(',') + ") ORDER BY idPaloma",
                  v);
      while (s.siguiente()) {
      }
    }
    for (int desde = 1; desde <= n; desde += kLote) {
      const int hasta = std::min(n, desde + kLote - 1);
      bench::insertarAnillasSuelo(db, desde, hasta, 51);
    }
    t.confirmar();
  }
}

// Growth of a path from the small range to the big one, wall time and
// processor time, against `maximo`.
void informarCrecimiento(const bench::Informe& informe, const std::string& que, const std::string& bm, double maximo) {
  const std::string a = bm + "/" + std::to_string(kPequeno) + "/iterations:1";
  const std::string b = bm + "/" + std::to_string(kGrande) + "/iterations:1";
  const double r1 = informe.tiempo(a), r2 = informe.tiempo(b), c1 = informe.cpu(a), c2 = informe.cpu(b);
  if (r1 <= 0 || r2 <= 0) return;
  std::printf("%s de %d a %d anillas: %.1f ms reales (%.1f ms de CPU) a %.1f ms reales (%.1f ms de CPU), "
              "crecimiento real %.1f veces, de CPU %.1f (máximo %g, real): %s\n",
              que.c_str(), kPequeno, kGrande, r1, c1, r2, c2, r2 / r1, c1 > 0 ? c2 / c1 : 0.0, maximo,
              bench::cumple(r2 / r1 <= maximo));
}

}  // namespace

BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(kPequeno)->Arg(kGrande);
BENCHMARK(BM_Titulares)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(kPequeno)->Arg(kGrande);
BENCHMARK(BM_Actualizar)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(kPequeno)->Arg(kGrande);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  informarCrecimiento(informe, "Suelo", "BM_Suelo", 12);
  informarCrecimiento(informe, "Consulta de titulares", "BM_Titulares", 12);
  informarCrecimiento(informe, "Actualizar WEB de un socio", "BM_Actualizar", 12);
  for (const int n : {kPequeno, kGrande}) {
    const std::string a = "/" + std::to_string(n) + "/iterations:1";
    const double s = informe.tiempo("BM_Suelo" + a), t = informe.tiempo("BM_Titulares" + a),
                 u = informe.tiempo("BM_Actualizar" + a);
    if (s > 0 && t > 0 && u > 0)
      std::printf("%d anillas: consulta %.1f ms reales, actualización %.1f ms reales, suelo %.1f ms reales "
                  "(actualización/suelo %.1f)\n",
                  n, t, u, s, u / s);
  }
  benchmark::Shutdown();
  local.reset();
  admin = Conexion();
  return 0;
}
