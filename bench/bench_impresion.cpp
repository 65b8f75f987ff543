// Cost of printing a race's result listing to PDF against the floor any
// listing pays: writing the same lines of text to a PDF in one pass with
// QPdfWriter and QPainter. Prints the times, their ratio, the peak memory
// of the process while the listing prints and what it keeps afterwards.

#include "app/impresion/Impresora.h"
#include "fixtures/Fixtures.h"
#include "results/ListadoResultados.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace vindaro;
using namespace vindaro::resultados;
using vindaro::bench::memoriaMB;
using vindaro::bench::reiniciarPico;

namespace {

constexpr double kMaximoMB = 200;   // peak memory while printing
constexpr int kLineasPorPagina = 35;

// The small race day for the listing's header and member names, built once.
std::unique_ptr<fixtures::BaseTemporal> base;

// A pigeon line as the results window hands it; members of the small day
// in turn, so their names are looked up as in a real listing.
FilaResultado fila(int n) {
  static const std::pair<QString, QString> socios[] = {
      {fixtures::kClubNorte, QStringLiteral("0001")}, {fixtures::kClubNorte, QStringLiteral("0002")},
      {fixtures::kClubNorte, QStringLiteral("0003")}, {fixtures::kClubSur, QStringLiteral("0001")},
      {fixtures::kClubSur, QStringLiteral("0002")},
  };
  FilaResultado f;
  f.clas = n;
  f.anilla = QStringLiteral("ESP%1").arg(5000000 + n);
  f.anio = QStringLiteral("2024");
  f.club = socios[n % 5].first;
  f.socio = socios[n % 5].second;
  f.np = 1 + n % 9;
  f.modalidad = QStringLiteral("CO");
  f.hComprobacion = QStringLiteral("11:10:04");
  f.hReal = QStringLiteral("11:10:00");
  f.distancia = 294580 - n;
  f.velocidad = 1339.0 - n * 0.001;
  f.puntos = n < 1000 ? 1000 - n : 0;
  f.coeficiente = 0.0000123 * n;
  return f;
}

std::map<int, DatosListado> listados;

const DatosListado& listado(int n) {
  DatosListado& d = listados[n];
  if (d.filas.empty()) {
    d.fecha = fixtures::kFechaDia;
    d.numero = fixtures::kConcursoVelocidad;
    d.modo = ModoResultado::General;
    d.filas.reserve(n);
    for (int i = 1; i <= n; ++i) d.filas.push_back(fila(i));
  }
  return d;
}

// The floor: each pigeon line as one text, 35 to a landscape A4 page in
// the listing's font, written in one pass.
void BM_EscribirLineasPdf(benchmark::State& state) {
  const DatosListado& d = listado(static_cast<int>(state.range(0)));
  const QString ruta = QDir::current().filePath(QStringLiteral("piso.pdf"));
  for (auto _ : state) {
    QPdfWriter pdf(ruta);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter p(&pdf);
    QFont fuente(Impresora::familiaInstalada(QStringLiteral("Times New Roman")));
    fuente.setPointSizeF(10);
    p.setFont(fuente);
    const double paso = QFontMetricsF(fuente, &pdf).lineSpacing();
    int enPagina = 0;
    for (const FilaResultado& f : d.filas) {
      if (enPagina == kLineasPorPagina) {
        pdf.newPage();
        enPagina = 0;
      }
      const QString texto = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                                .arg(*f.clas)
                                .arg(f.club, f.socio, f.paloma(), f.modalidad, f.hComprobacion, f.hReal)
                                .arg(*f.distancia)
                                .arg(textoVelocidad(f.velocidad));
      p.drawText(QPointF(100, paso * (10 + enPagina++)), texto);
    }
    p.end();
  }
  QFile::remove(ruta);
}

// The listing through the printing surface, from the rows to the PDF.
void BM_ImprimirListado(benchmark::State& state) {
  const DatosListado& d = listado(static_cast<int>(state.range(0)));
  double pico = 0, retenida = 0;
  for (auto _ : state) {
    const double antes = memoriaMB("VmRSS:");
    reiniciarPico();
    QString ruta;
    {
      Impresora imp(QDir::currentPath());
      imp.fijarSalidaPdf(QStringLiteral("listado"));
      int paginas = 0;
      imp.fijarProgreso([&](int pagina) {
        paginas = pagina;
        return true;
      });
      ImprimirResultados(imp, base->db, d);
      QString error;
      if (!imp.finalizarDocumento(&error)) state.SkipWithError(error.toStdString().c_str());
      ruta = imp.rutaPdf();
      benchmark::DoNotOptimize(paginas);
    }
    pico = std::max(pico, memoriaMB("VmHWM:"));
    retenida = std::max(retenida, memoriaMB("VmRSS:") - antes);
    QFile::remove(ruta);
  }
  state.counters["pico_MB"] = pico;
  state.counters["retenida_MB"] = retenida;
  state.counters["paginas"] = paginasListado(d.filas.size());
}

BENCHMARK(BM_EscribirLineasPdf)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImprimirListado)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The listings' PDFs go to the temp folder under the working folder,
  // here the current one.
  QTemporaryDir carpeta;
  if (!carpeta.isValid() || !QDir::setCurrent(carpeta.path())) {
    std::fprintf(stderr, "No se ha podido crear la carpeta de trabajo temporal.\n");
    return 1;
  }
  base = std::make_unique<fixtures::BaseTemporal>();
  fixtures::cargarDiaPequeno(base->db);

  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (int n : {1000, 100000}) {
    const std::string sufijo = "/" + std::to_string(n);
    const double piso = informe.tiempo("BM_EscribirLineasPdf" + sufijo);
    const double listado = informe.tiempo("BM_ImprimirListado" + sufijo);
    if (listado <= 0) continue;
    const double paginas = informe.contador("BM_ImprimirListado" + sufijo + ".paginas");
    if (piso > 0)
      std::printf("%d filas (%.0f páginas): líneas a PDF %.1f ms, listado %.1f ms, cociente %.2f (sin objetivo fijado)\n",
                  n, paginas, piso, listado, listado / piso);
    const double pico = informe.contador("BM_ImprimirListado" + sufijo + ".pico_MB");
    const double retenida = informe.contador("BM_ImprimirListado" + sufijo + ".retenida_MB");
    std::printf("%d filas: memoria máxima al imprimir %.1f MB (máximo %.0f): %s\n", n, pico, kMaximoMB,
                cumple(pico < kMaximoMB));
    std::printf("%d filas: memoria retenida al terminar %.1f MB\n", n, retenida);
  }
  benchmark::Shutdown();
  listados.clear();
  base.reset();  // close the database while the application still exists
  QDir::setCurrent(QDir::tempPath());
  return 0;
}
