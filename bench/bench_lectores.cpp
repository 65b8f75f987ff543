// The clock and terminal readers on a file just under the size limit and
// on a 2 MB file: peak memory above the process's baseline (at most 64 MB
// at both sizes: memory must not grow with the file) and time against the
// floor of reading the same file line by line as text and doing nothing
// with it (at most twice), measured in the same run. The Bricon capture
// (read-out staged and listed) and the UNIKON listing written from a
// received text are measured for their peak memory at the same sizes.

#include "clocks/Bricon.h"
#include "clocks/ImportarFichero.h"
#include "clocks/LectorComprobaciones.h"
#include "clocks/LectorEnceste.h"
#include "clocks/Terminales.h"
#include "clocks/Unikon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace vindaro;

namespace {

enum Lector { kTerminal, kComprobaciones, kEnceste, kBricon };
const char* const kNombres[] = {"terminal", "comprobaciones", "enceste", "bricon"};
// Sizes in KB: 2 MB, just under the limit, and the small size of the
// tests' short run.
constexpr int kPequeno = 2 * 1024;
constexpr int kGrande = int(kTamanoMaximoFichero / 1024) - 512;
constexpr int kCorto = 256;

const QDate kFecha(2026, 6, 13);

FormatoFicheroTerminal capaClub() {
  FormatoFicheroTerminal f = {
      {"Linea", 0, 0, "2", ""},          {"TipoAnilla", 1, 1, "", ""}, {"nAnilla", 2, 7, "", ""},
      {"Año", 9, 2, "", ""},             {"Fecha", 11, 4, "", ""},     {"hComprobacion", 15, 6, "", ""},
      {"Dia", 21, 1, "", ""},            {"pSuelta", 22, 2, "", ""},
  };
  for (int b = 0; b < kNumeroBanderas; ++b) f.push_back({nombreBandera(static_cast<Bandera>(b)), 25 + b, 1, "", ""});
  return f;
}
// The TAURIS check (00002) and basketing (00001) layouts.
FormatoFicheroTerminal capaComprobaciones() {
  return {{"TipoAnilla", 10, 2, {}, {}}, {"nAnilla", 12, 7, {}, {}}, {"Año", 22, 2, {}, {}},
          {"Dia", 28, 2, {}, "dd"},      {"hComprobacion", 31, 8, {}, {}}};
}
FormatoFicheroTerminal capaEnceste() {
  return {{"TipoAnilla", 5, 2, {}, {}}, {"nAnilla", 7, 7, {}, {}}, {"Año", 17, 2, {}, {}}, {"Sexo", 19, 1, {}, {}}};
}
Terminal terminal(const char* codigo) {
  Terminal t;
  t.Codigo = QString::fromLatin1(codigo);
  t.LineaInicioLectura = 12;
  t.CadenaFin = QStringLiteral("------");
  return t;
}

// One line (or record) of the reader's file, number i.
std::string linea(Lector lector, int i) {
  char b[400];
  const int seg = 28800 + i % 30000;
  switch (lector) {
    case kTerminal:
      std::snprintf(b, sizeof b, "E%07d%s1306%02d%02d%02d101 000001000\r\n", 5000000 + i % 4000000,
                    i % 2 ? "24" : "25", seg / 3600, seg / 60 % 60, seg % 60);
      break;
    case kComprobaciones:
      std::snprintf(b, sizeof b, "%04d     E %07d   14M   %02d %02d:%02d:%02d\r\n", i % 10000, i % 10000000,
                    13 + i % 2, seg / 3600, seg / 60 % 60, seg % 60);
      break;
    case kEnceste:
      std::snprintf(b, sizeof b, "%04dES%07d   20M    01 08:00:00\r\n", i % 10000, i % 10000000);
      break;
    case kBricon:
      std::snprintf(b, sizeof b,
                    "  <Pigeons>\r\n    <ClubID>38012</ClubID>\r\n    <FlightID>7</FlightID>\r\n"
                    "    <FedBand>ES-14-%07d</FedBand>\r\n    <ElBand>%08d</ElBand>\r\n"
                    "    <Time>2026-06-13T%02d:%02d:%02d</Time>\r\n    <Position1>%d</Position1>\r\n"
                    "    <Evaluation>1</Evaluation>\r\n  </Pigeons>\r\n",
                    i % 10000000, i, seg / 3600, seg / 60 % 60, seg % 60, i);
      break;
  }
  return b;
}

QTemporaryDir& carpeta() {
  static QTemporaryDir d;
  return d;
}

// The reader's file of about `kb` KB, written once.
QString fichero(Lector lector, int kb) {
  static std::map<std::pair<int, int>, QString> hechos;
  QString& ruta = hechos[{lector, kb}];
  if (!ruta.isEmpty()) return ruta;
  ruta = carpeta().filePath(QStringLiteral("%1_%2.txt").arg(QLatin1String(kNombres[lector])).arg(kb));
  std::ofstream f(ruta.toStdString(), std::ios::binary);
  const qint64 tope = qint64(kb) * 1024;
  qint64 escritos = 0;
  const auto poner = [&](const std::string& s) {
    f << s;
    escritos += qint64(s.size());
  };
  if (lector == kBricon) {
    poner("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<ReadOutDataSet>\r\n  <Fancier>\r\n    <License>1</License>\r\n"
          "    <Name>PEREZ</Name>\r\n  </Fancier>\r\n");
  } else {
    for (int i = 1; i <= (lector == kTerminal ? 1 : 11); ++i) poner("CABECERA DEL RELOJ\r\n");
  }
  const std::string fin = lector == kBricon ? "</ReadOutDataSet>\r\n" : "";
  for (int i = 0; escritos + 400 + qint64(fin.size()) < tope; ++i) poner(linea(lector, i));
  poner(fin);
  return ruta;
}

// The process's resident memory now and its peak since the last reset, in
// bytes; the peak is reset to the present (Linux's clear_refs).
qint64 memoria(const char* campo) {
  std::ifstream s("/proc/self/status");
  std::string nombre;
  while (s >> nombre) {
    if (nombre == campo) {
      qint64 kb = 0;
      s >> kb;
      return kb * 1024;
    }
    std::getline(s, nombre);
  }
  return 0;
}
void reiniciarPico() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs the reader once over the file, doing nothing with what it reads;
// the number of lines or records it handed over.
qint64 leer(Lector lector, const QString& ruta) {
  QFile f(ruta);
  if (abrirFicheroLectura(f)) return -1;
  qint64 n = 0;
  switch (lector) {
    case kTerminal:
      recorrerFicheroTerminal(f, capaClub(), kFecha, [&n](const LineaTerminal&) { return ++n, true; });
      break;
    case kComprobaciones:
      recorrerFicheroComprobaciones(f, QStringLiteral("00002"), terminal("00002"), capaComprobaciones(), kFecha,
                                    [&n](const LineaComprobacion&) { return ++n, true; });
      break;
    case kEnceste:
      recorrerFicheroEnceste(f, QStringLiteral("00001"), terminal("00001"), capaEnceste(),
                             [&n](const LineaEnceste&) { return ++n, true; });
      break;
    case kBricon:
      recorrerLecturaBricon(f, [&n](const RegistroBricon&) { ++n; });
      break;
  }
  return n;
}

// The floor: the same file read line by line as text (Windows-1252), and
// nothing done with its lines.
qint64 suelo(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  qint64 caracteres = 0;
  char b[8192];
  for (qint64 n; (n = f.readLine(b, sizeof b)) > 0;) caracteres += deWindows1252(QByteArray::fromRawData(b, n)).size();
  return caracteres;
}

void medir(benchmark::State& state, const std::function<qint64()>& trabajo) {
  qint64 pico = 0, cuenta = 0;
  for (auto _ : state) {
    reiniciarPico();
    const qint64 base = memoria("VmRSS:");
    cuenta = trabajo();
    pico = std::max(pico, memoria("VmHWM:") - base);
  }
  if (cuenta < 0) state.SkipWithError("no se puede leer el fichero");
  state.counters["pico_MB"] = double(pico) / (1024 * 1024);
  state.counters["leidas"] = double(cuenta);
}

void BM_Lector(benchmark::State& state) {
  const auto lector = Lector(state.range(0));
  const QString ruta = fichero(lector, int(state.range(1)));
  medir(state, [&] { return leer(lector, ruta); });
}

void BM_Suelo(benchmark::State& state) {
  const QString ruta = fichero(Lector(state.range(0)), int(state.range(1)));
  medir(state, [&] { return suelo(ruta); });
}

enum Escritura { kCapturaBricon, kListadoUnikon };
const char* const kEscrituras[] = {"captura bricon", "listado unikon"};

// A UNIKON read-out of about `kb` KB: the header record, entries whose
// listing stays within the size limit, the empty record that ends them and
// blanks up to the size.
QString lecturaUnikon(int kb) {
  const QString entrada = QStringLiteral("E14   123456MAB12CD34   0815301205\r\n");
  QString t = QStringLiteral("001    0120001234510051407000010051407050010051407001003 10 05 MADRID\r\n");
  const qint64 tope = qint64(kb) * 1024;
  // An entry's listing line takes 50 bytes: 60 MB of them at most.
  const qint64 entradas = std::min<qint64>((tope - t.size() - 1) / entrada.size(), 60LL * 1024 * 1024 / 50);
  t.reserve(tope);
  for (qint64 i = 0; i < entradas; ++i) t += entrada;
  t += QLatin1Char('\n');
  t.append(QString(tope - t.size(), QLatin1Char(' ')));
  return t;
}

void BM_Escritura(benchmark::State& state) {
  const auto escritura = Escritura(state.range(0));
  const int kb = int(state.range(1));
  QTemporaryDir dir;
  const QString lecturas = dir.filePath(QStringLiteral("ReadOuts"));
  QDir().mkpath(lecturas);
  const QString destino = dir.filePath(QStringLiteral("B-0012C.rdo"));
  const QString origen = escritura == kCapturaBricon ? fichero(kBricon, kb) : QString();
  const QString texto = escritura == kListadoUnikon ? lecturaUnikon(kb) : QString();
  const DatosListadoUnikon datos{QStringLiteral("2026"), QStringLiteral("PEREZ"), {}, {}, {}, QDateTime(kFecha, QTime(9, 0))};
  qint64 pico = 0;
  bool hecho = true;
  for (auto _ : state) {
    state.PauseTiming();
    if (escritura == kCapturaBricon) QFile::copy(origen, QDir(lecturas).filePath(QStringLiteral("lectura.rdo")));
    state.ResumeTiming();
    reiniciarPico();
    const qint64 base = memoria("VmRSS:");
    if (escritura == kCapturaBricon) {
      const ResultadoBricon r = CapturarFicheroBricon(dir.path(), lecturas, destino, QDateTime(kFecha, QTime(9, 0)));
      hecho = hecho && r.hecho;
    } else {
      hecho = hecho && !guardarListadoUnikon(dir.filePath(QStringLiteral("U.txt")), texto, datos, true);
    }
    pico = std::max(pico, memoria("VmHWM:") - base);
  }
  if (!hecho) state.SkipWithError("no se ha escrito el listado");
  state.counters["pico_MB"] = double(pico) / (1024 * 1024);
}

void tamanos(benchmark::internal::Benchmark* b) {
  for (int lector : {kTerminal, kComprobaciones, kEnceste, kBricon})
    for (int kb : {kCorto, kPequeno, kGrande}) b->Args({lector, kb});
}

BENCHMARK(BM_Suelo)->Apply(tamanos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lector)->Apply(tamanos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Escritura)->Apply([](benchmark::internal::Benchmark* b) {
  for (int escritura : {kCapturaBricon, kListadoUnikon})
    for (int kb : {kCorto, kPequeno, kGrande}) b->Args({escritura, kb});
})->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (int lector : {kTerminal, kComprobaciones, kEnceste, kBricon})
    for (int kb : {kCorto, kPequeno, kGrande}) {
      const std::string sufijo = "/" + std::to_string(lector) + "/" + std::to_string(kb);
      const double s = informe.tiempo("BM_Suelo" + sufijo), l = informe.tiempo("BM_Lector" + sufijo);
      if (s <= 0 || l <= 0) continue;
      const double pico = informe.contador("BM_Lector" + sufijo + ".pico_MB");
      std::printf("%-14s %6.1f MB: pico %.1f MB sobre la base (máximo 64): %s; leer %.1f ms, suelo %.1f ms, "
                  "cociente %.2f (máximo 2): %s\n",
                  kNombres[lector], kb / 1024.0, pico, cumple(pico <= 64), l, s, l / s, cumple(l / s <= 2));
    }
  for (int escritura : {kCapturaBricon, kListadoUnikon})
    for (int kb : {kCorto, kPequeno, kGrande}) {
      const std::string nombre = "BM_Escritura/" + std::to_string(escritura) + "/" + std::to_string(kb);
      if (informe.tiempo(nombre) <= 0) continue;
      const double pico = informe.contador(nombre + ".pico_MB");
      std::printf("%-14s %6.1f MB: pico %.1f MB sobre la base (máximo 64): %s\n", kEscrituras[escritura], kb / 1024.0,
                  pico, cumple(pico <= 64));
    }
  benchmark::Shutdown();
  return 0;
}
