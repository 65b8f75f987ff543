// Cost of the census printing run "Ambos" on the national form: every
// club's summary followed by its members' declaration sheets, in one PDF
// job, from the plan to the finished file. A federation of 20 clubs, ten
// pigeons a member, every member with a national licence and a loft in the
// main database; 2,000, 20,000 and 200,000 pigeons. Against the floor any
// such print pays, measured in the same run: the same pigeons read from the
// census file on the raw SQLite API (prepared once, text in place) and
// written as one PDF text line each, 62 to an A4 page, with QPdfWriter and
// QPainter. Each round prints, per size, processor time beside wall time,
// their ratios to the floor (target: at most 2), the peak memory above the
// process's while the run prints, and the growth from each size to the one
// ten times larger on both clocks against the floor's (target: at most
// 1.2 times the floor's, linear as the floor is). Three rounds by default
// (`--rondas=N`); the short run is one round at 2,000 and prints figures
// only. Needs no web. The run writes about 3.3 times the floor's glyphs
// (the sheets' fixed texts and five cells a ring against one line), and
// the PDF engine's cost per glyph written and compressed is the same for
// both: the ratio cannot come down to 2 while the sheets print as they do.
// The census file is made as the program makes it, with its indexes; the
// floor's query (every pigeon in the run's order) uses none of the
// member's, and the run's club summaries and plan do.

#include "app/comun/Memoria.h"
#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "fixtures/Fixtures.h"
#include "web/BaseCenso.h"
#include "web/ImpresionCensos.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace vindaro;
using vindaro::bench::Cruda;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kClubes = 20;
constexpr int kPalomasPorSocio = 10;
constexpr int kLineasPorPagina = 62;
const int kTamanos[] = {2000, 20000, 200000};

// The census file and main database of `palomas` pigeons, made once per size.
struct Datos {
  QTemporaryDir carpeta;
  std::unique_ptr<fixtures::BaseTemporal> principal;
  int palomas = 0;
};
std::map<int, std::unique_ptr<Datos>> porTamano;
Datos* datos = nullptr;
QImage emblema;

void preparar(int palomas) {
  auto& d = porTamano[palomas];
  datos = d.get();
  if (datos) return;
  d = std::make_unique<Datos>();
  datos = d.get();
  datos->palomas = palomas;
  datos->principal = std::make_unique<fixtures::BaseTemporal>();
  const int socios = palomas / kPalomasPorSocio, porClub = std::max(1, socios / kClubes);
  auto codigoClub = [](int c) {
    char t[16];
    std::snprintf(t, sizeof t, "%05d", c * 101);
    return std::string(t);
  };
  auto codigoSocio = [&](int s) {
    char t[16];
    std::snprintf(t, sizeof t, "%04d", (s - 1) % porClub + 1);
    return std::string(t);
  };
  auto clubDe = [&](int s) { return (s - 1) / porClub + 1; };
  {
    const Conexion censo(web::abrirOCrearBDCenso(datos->carpeta.path()));
    sqlite3* h = manejadorSqlite(censo);
    ejecutarCrudo(censo, "BEGIN");
    {
      Cruda club(h, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES (?, ?, ?)");
      for (int c = 1; c <= kClubes; ++c) {
        club.texto(1, codigoClub(c));
        club.texto(2, "C.C. Colombófilo de la Federación " + std::to_string(c));
        sqlite3_bind_int64(club.s, 3, c);
        sqlite3_step(club.s);
        sqlite3_reset(club.s);
      }
      Cruda socio(h, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia, "
                     "LicenciaNacional, TanDem) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0)");
      for (int s = 1; s <= socios; ++s) {
        sqlite3_bind_int64(socio.s, 1, s);
        socio.texto(2, codigoSocio(s));
        socio.texto(3, "Francisco Javier");
        socio.texto(4, "Rodríguez Hernández " + std::to_string(s));
        sqlite3_bind_int64(socio.s, 5, clubDe(s));
        socio.texto(6, std::to_string(40000000 + s) + "Z");
        socio.texto(7, std::to_string(100000 + s));
        sqlite3_step(socio.s);
        sqlite3_reset(socio.s);
      }
      Cruda paloma(h, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, "
                      "Estado, NumeroAnillaFormateado, repetido) VALUES (?, ?, ?, ?, ?, 'AZUL PIZARRA', ?, 1, ?, 0)");
      // Pigeons by member in turn, so that a member's rings are spread
      // over the file as a download leaves them.
      for (int p = 1; p <= palomas; ++p) {
        const int s = (p - 1) % socios + 1;
        char anilla[16];
        std::snprintf(anilla, sizeof anilla, "ESP%07d", p);
        sqlite3_bind_int64(paloma.s, 1, p);
        paloma.texto(2, anilla);
        sqlite3_bind_int64(paloma.s, 3, 2010 + p % 5);
        sqlite3_bind_int64(paloma.s, 4, s);
        sqlite3_bind_int64(paloma.s, 5, clubDe(s));
        sqlite3_bind_int64(paloma.s, 6, p % 2);
        paloma.texto(7, anilla);
        sqlite3_step(paloma.s);
        sqlite3_reset(paloma.s);
      }
    }
    ejecutarCrudo(censo, "COMMIT");
  }
  const QSqlDatabase& db = datos->principal->db;
  sqlite3* h = manejadorSqlite(db);
  ejecutarCrudo(db, "BEGIN");
  {
    Cruda club(h, "INSERT INTO Club (Codigo, Nombre, Localidad) VALUES (?, 'CLUB', 'La Laguna')");
    for (int c = 1; c <= kClubes; ++c) {
      club.texto(1, codigoClub(c));
      sqlite3_step(club.s);
      sqlite3_reset(club.s);
    }
    Cruda socio(h, "INSERT INTO Socio (Club, Codigo, Nombre, LocalidadP, CalleP, NumP, Localidad, Calle, Num) "
                   "VALUES (?, ?, 'SOCIO', 'Tacoronte', 'Camino de la Villa', '12', 'Tacoronte', 'Real', '3')");
    for (int s = 1; s <= socios; ++s) {
      socio.texto(1, codigoClub(clubDe(s)));
      socio.texto(2, codigoSocio(s));
      sqlite3_step(socio.s);
      sqlite3_reset(socio.s);
    }
  }
  ejecutarCrudo(db, "COMMIT");
}

// The floor: every pigeon that prints read in the run's order, one text
// line each, 62 to a page.
void BM_Suelo(benchmark::State& estado) {
  preparar(static_cast<int>(estado.range(0)));
  const QString ruta = QDir(datos->carpeta.path()).filePath(QStringLiteral("suelo.pdf"));
  for (auto _ : estado) {
    const Conexion censo(web::abrirBDCenso(datos->carpeta.path()));
    Cruda leer(manejadorSqlite(censo),
               "SELECT p.NumeroAnillaFormateado, p.anio, p.Sexo, p.Color FROM vuv_contpalomas p "
               "WHERE p.Estado = 1 ORDER BY p.idDireccion, p.idSocio, p.NumeroAnillaFormateado, p.anio");
    QPdfWriter pdf(ruta);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&pdf);
    QFont fuente(Impresora::familiaInstalada(QStringLiteral("Arial")));
    fuente.setPointSizeF(9);
    p.setFont(fuente);
    const double paso = double(pdf.height()) / (kLineasPorPagina + 8);
    int enPagina = 0;
    while (sqlite3_step(leer.s) == SQLITE_ROW) {
      if (enPagina == kLineasPorPagina) {
        pdf.newPage();
        enPagina = 0;
      }
      const auto anilla = vindaro::bench::textoEn(leer.s, 0);
      const auto color = vindaro::bench::textoEn(leer.s, 3);
      char linea[96];
      const int n = std::snprintf(linea, sizeof linea, "%.*s %lld %s %.*s", int(anilla.size()), anilla.data(),
                                  sqlite3_column_int64(leer.s, 1), sqlite3_column_int64(leer.s, 2) == 0 ? "M" : "H",
                                  int(color.size()), color.data());
      p.drawText(QPointF(300, paso * (4 + enPagina++)), QString::fromUtf8(linea, n));
    }
    p.end();
  }
  QFile::remove(ruta);
  estado.counters["palomas"] = double(estado.range(0));
}

// The program's run: the plan, then every page of it in one PDF job.
void BM_Ambos(benchmark::State& estado) {
  preparar(static_cast<int>(estado.range(0)));
  const web::PeticionImpresionCensos peticion{{}, {}, 2014, true, web::ListadoCenso::Ambos,
                                              QStringLiteral("04/05/2014")};
  double pico = 0, paginas = 0;
  for (auto _ : estado) {
    const double antes = vindaro::bench::memoriaMB("VmRSS:");
    vindaro::bench::reiniciarPico();
    web::PlanImpresionCensos plan;
    {
      const Conexion censo(web::abrirBDCenso(datos->carpeta.path()));
      auto r = web::planificarImpresionCensos(censo, peticion);
      if (auto* m = std::get_if<Mensaje>(&r)) {
        estado.SkipWithError(m->texto.toStdString().c_str());
        break;
      }
      plan = std::get<web::PlanImpresionCensos>(std::move(r));
    }
    Impresora imp(datos->carpeta.path());
    imp.fijarSalidaPdf(QStringLiteral("censo"));
    imp.fijarProgreso([&](int pagina) {
      paginas = pagina;
      return true;
    });
    const web::ImpresoCenso impreso{datos->principal->db, 2014, true, plan.fecha, EmblemasHoja{emblema, emblema, {}}};
    if (const auto error = web::imprimirPlanCensos(imp, datos->carpeta.path(), impreso, plan, {})) {
      estado.SkipWithError(error->texto.toStdString().c_str());
      break;
    }
    pico = std::max(pico, vindaro::bench::memoriaMB("VmHWM:") - antes);
    QFile::remove(imp.rutaPdf());
  }
  estado.counters["pico_MB"] = pico;
  estado.counters["paginas"] = paginas;
}

std::string nombre(const char* bm, int n) { return std::string(bm) + "/" + std::to_string(n) + "/iterations:1"; }

// One round's verdict: each size's ratios and memory, then each growth.
void veredicto(int ronda, const bench::Informe& informe) {
  constexpr double kMaximo = 2, kMaximoCrecimiento = 1.2;
  std::printf("Ronda %d\n", ronda);
  for (const int n : kTamanos) {
    const double sc = informe.cpu(nombre("BM_Suelo", n)), sr = informe.tiempo(nombre("BM_Suelo", n));
    const double rc = informe.cpu(nombre("BM_Ambos", n)), rr = informe.tiempo(nombre("BM_Ambos", n));
    if (sc <= 0 || rc <= 0) continue;
    std::printf("%d palomas, \"Ambos\" nacional (%.0f páginas): %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de "
                "CPU (%.1f ms reales); cociente de CPU %.2f, real %.2f (máximo %g): %s; memoria máxima %.1f MB\n",
                n, informe.contador(nombre("BM_Ambos", n) + ".paginas"), rc, rr, sc, sr, rc / sc, rr / sr, kMaximo,
                bench::cumple(rc / sc <= kMaximo && rr / sr <= kMaximo),
                informe.contador(nombre("BM_Ambos", n) + ".pico_MB"));
  }
  for (std::size_t i = 0; i + 1 < std::size(kTamanos); ++i) {
    const int a = kTamanos[i], b = kTamanos[i + 1];
    for (const bool cpu : {true, false}) {
      auto t = [&](const char* bm, int n) { return cpu ? informe.cpu(nombre(bm, n)) : informe.tiempo(nombre(bm, n)); };
      const double r1 = t("BM_Ambos", a), r2 = t("BM_Ambos", b), s1 = t("BM_Suelo", a), s2 = t("BM_Suelo", b);
      if (r1 <= 0 || r2 <= 0 || s1 <= 0 || s2 <= 0) continue;
      std::printf("Crecimiento %s de %d a %d palomas: %.1f veces, suelo %.1f veces (máximo %.1f): %s\n",
                  cpu ? "de CPU" : "real", a, b, r2 / r1, s2 / s1, kMaximoCrecimiento * s2 / s1,
                  bench::cumple(r2 / r1 <= kMaximoCrecimiento * s2 / s1));
    }
  }
}

}  // namespace

// Each size's floor and path in a row, so that the files are made once per size.
BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000);
BENCHMARK(BM_Ambos)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000);
BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(20000);
BENCHMARK(BM_Ambos)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(20000);
BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(200000);
BENCHMARK(BM_Ambos)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(200000);

int main(int argc, char** argv) {
  // The process's memory as the program's start leaves it.
  configurarMemoria();
  prepararMemoria();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  benchmark::Initialize(&argc, argv);
  // A small emblem, as the working folder's pictures are.
  emblema = QImage(64, 64, QImage::Format_RGB32);
  emblema.fill(Qt::darkBlue);
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    bench::Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    veredicto(ronda, informe);
  }
  benchmark::Shutdown();
  porTamano.clear();
  return 0;
}
