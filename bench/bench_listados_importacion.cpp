// The terminal import's listings of a club terminal's run (a hundred
// members, their lines mixed as the terminal read them, a tenth of them
// failed): member by member against the whole listing, both to PDF
// through the printing surface. Member by member prints the same lines
// with a header page per member, so it must stay within twice the whole
// listing; prints both with their peak memory.

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "clocks/ImportarFichero.h"
#include "clocks/ListadosImportacion.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace vindaro;
using vindaro::bench::memoriaMB;
using vindaro::bench::reiniciarPico;

namespace {

constexpr double kMaximoMB = 200;
constexpr int kSocios = 100;  // the members of club 01001 in the large day

std::unique_ptr<fixtures::BaseTemporal> base;
std::map<int, ResultadoImportacion> resultados;

const CabeceraListadoImportacion& cabecera() {
  static const CabeceraListadoImportacion c{QStringLiteral("Club 1"), QStringLiteral("00020"),
                                            QStringLiteral("TERMINAL DEL CLUB"), QStringLiteral("terminal.txt")};
  return c;
}

// A run of n lines of the club's members, in the terminal's order.
const ResultadoImportacion& resultado(int n) {
  ResultadoImportacion& r = resultados[n];
  if (!r.socios.empty()) return r;
  r.exito = true;
  for (int s = 1; s <= kSocios; ++s)
    r.socios.push_back({QStringLiteral("01001"), QStringLiteral("%1").arg(s, 4, 10, QChar('0'))});
  for (int i = 0; i < n; ++i) {
    const SocioImportado& s = r.socios[size_t(i % kSocios)];
    FilaImportacion f{QStringLiteral("16/05/2026"),
                      QStringLiteral("(51)(52)"),
                      QStringLiteral("ESP%1-2025").arg(5000000 + i),
                      s.Club,
                      s.Codigo,
                      QStringLiteral("(51/CO)(52/SE)"),
                      QStringLiteral("(51:)(52:S0)"),
                      QStringLiteral("10:%1:%2").arg(i / 60 % 60, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'))};
    if (i % 10 == 9) {
      f.Ultima = kMotivoPaloma;
      r.incidencias.push_back(std::move(f));
    } else {
      r.existentes.push_back(std::move(f));
    }
  }
  return r;
}

template <class Imprimir>
void listado(benchmark::State& state, Imprimir&& imprimir) {
  const ResultadoImportacion& r = resultado(int(state.range(0)));
  double pico = 0;
  for (auto _ : state) {
    reiniciarPico();
    QString ruta;
    {
      Impresora imp(QDir::currentPath());
      imp.fijarSalidaPdf(QStringLiteral("listado"));
      const Mensaje m = imprimir(imp, r);
      if (m.tipo != TipoMensaje::Aviso) state.SkipWithError(m.texto.toStdString().c_str());
      ruta = imp.rutaPdf();
    }
    pico = std::max(pico, memoriaMB("VmHWM:"));
    QFile::remove(ruta);
  }
  state.counters["pico_MB"] = pico;
}

void BM_ListadoEntero(benchmark::State& state) {
  listado(state, [](Impresora& imp, const ResultadoImportacion& r) {
    return imprimirResultadoImportacion(imp, cabecera(), r);
  });
}

void BM_ListadoPorSocio(benchmark::State& state) {
  listado(state, [](Impresora& imp, const ResultadoImportacion& r) {
    return imprimirImportacionPorSocio(imp, base->db, cabecera(), r);
  });
}

BENCHMARK(BM_ListadoEntero)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListadoPorSocio)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The listings' PDFs go to the temp folder under the working folder,
  // here a temporary one.
  QTemporaryDir carpeta;
  if (!carpeta.isValid() || !QDir::setCurrent(carpeta.path())) {
    std::fprintf(stderr, "No se ha podido crear la carpeta de trabajo temporal.\n");
    return 1;
  }
  base = std::make_unique<fixtures::BaseTemporal>();
  fixtures::cargarDiaGrande(base->db, kSocios * fixtures::kPalomasPorSocio);

  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  auto t = [&](const std::string& n) { return informe.tiempo(n); };
  for (const char* n : {"5000", "50000"}) {
    const std::string s(n);
    const double entero = t("BM_ListadoEntero/" + s), porSocio = t("BM_ListadoPorSocio/" + s);
    if (entero > 0 && porSocio > 0)
      std::printf("%s líneas: listado entero %.0f ms, por socio %.0f ms, cociente %.2f (máximo 2): %s\n", n, entero,
                  porSocio, porSocio / entero, cumple(porSocio / entero <= 2));
    for (const char* b : {"BM_ListadoEntero/", "BM_ListadoPorSocio/"}) {
      const double mb = informe.contador(b + s + ".pico_MB");
      if (mb > 0)
        std::printf("memoria máxima de %s%s: %.1f MB (máximo %.0f): %s\n", b, n, mb, kMaximoMB, cumple(mb <= kMaximoMB));
    }
  }
  benchmark::Shutdown();
  resultados.clear();
  base.reset();
  return 0;
}
