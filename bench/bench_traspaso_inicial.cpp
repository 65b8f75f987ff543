// The initial data transfer's race step: a club's old history of `filas`
// rows over 300 race days (three races each) for 20,000 pigeons turned into
// entries and race rows, against a floor that reads the old table once with
// shapelib and writes as many PaloConc and PaloSeri rows in one transaction.

#include "app/datos/Datos.h"
#include "export/TraspasoInicial.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include "Informe.h"

#include <map>
#include <memory>
#include <string>

using namespace vindaro;
using vindaro::bench::Cruda;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kPalomas = 20000;
constexpr int kDias = 300;
const QDate kPrimerDia(2026, 3, 1);

std::string anillaVieja(int p) { return std::to_string(p + 1) + "-20"; }

struct Escenario {
  explicit Escenario(int filas) {
    ejecutar(base.db, QStringLiteral("INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38012', 'C.C. DOCE', 'CENTRO')"));
    Transaccion t(base.db);
    {
      Cruda carrera(manejadorSqlite(base.db),
                    "INSERT INTO Concurso (Fecha, Numero, TCampeonato, TConcurso) VALUES (?, ?, '01', 'V')");
      for (int d = 0; d < kDias; ++d)
        for (const char* n : {"01", "02", "04"}) {
          carrera.texto(1, kPrimerDia.addDays(d).toString(Qt::ISODate).toStdString());
          carrera.texto(2, n);
          sqlite3_step(carrera.s);
          sqlite3_reset(carrera.s);
        }
      Cruda paloma(manejadorSqlite(base.db),
                   "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES (?, 2020, '38012', '0001', 0)");
      for (int p = 0; p < kPalomas; ++p) {
        paloma.texto(1, QStringLiteral("ESP%1").arg(p + 1, 7, 10, QLatin1Char('0')).toStdString());
        sqlite3_step(paloma.s);
        sqlite3_reset(paloma.s);
      }
    }
    t.confirmar();
    DBFHandle pal = DBFCreate(QDir(viejas.path()).filePath(QStringLiteral("Palomas.dbf")).toLocal8Bit().constData());
    DBFAddField(pal, "ANILLA", FTString, 12, 0);
    DBFAddField(pal, "COD_CLUB", FTString, 3, 0);
    for (int p = 0; p < kPalomas; ++p) {
      DBFWriteStringAttribute(pal, p, 0, anillaVieja(p).c_str());
      DBFWriteStringAttribute(pal, p, 1, "12");
    }
    DBFClose(pal);
    DBFHandle h = DBFCreate(QDir(viejas.path()).filePath(QStringLiteral("HISTORIC.dbf")).toLocal8Bit().constData());
    for (const char* c : {"FECHA"}) DBFAddField(h, c, FTDate, 8, 0);
    DBFAddField(h, "ANILLA", FTString, 12, 0);
    DBFAddField(h, "H_COMPROBA", FTString, 8, 0);
    DBFAddField(h, "H_CIERRE", FTString, 8, 0);
    DBFAddField(h, "DIA", FTInteger, 2, 0);
    DBFAddField(h, "FEDE", FTString, 1, 0);
    for (const char* c : {"UNO", "DOS", "TRES", "CUATRO", "CINCO"}) DBFAddField(h, c, FTString, 1, 0);
    const int porDia = (filas + kDias - 1) / kDias;
    for (int i = 0; i < filas; ++i) {
      QByteArray fecha = kPrimerDia.addDays(i / porDia).toString(QStringLiteral("yyyyMMdd")).toLatin1();
      DBFWriteAttributeDirectly(h, i, 0, fecha.data());
      DBFWriteStringAttribute(h, i, 1, anillaVieja(i % kPalomas).c_str());
      DBFWriteStringAttribute(h, i, 2, "08:30:15");
      DBFWriteStringAttribute(h, i, 3, "20:15:00");
      DBFWriteIntegerAttribute(h, i, 4, 1);
      DBFWriteStringAttribute(h, i, 5, "S");
      DBFWriteStringAttribute(h, i, 6, "I");
      for (int c = 7; c < 11; ++c) DBFWriteStringAttribute(h, i, c, "");
    }
    DBFClose(h);
  }
  void vaciar() {
    ejecutar(base.db, QStringLiteral("DELETE FROM PaloConc"));
    ejecutar(base.db, QStringLiteral("DELETE FROM PaloSeri"));
  }
  fixtures::BaseTemporal base;
  QTemporaryDir viejas;
};

std::map<int, std::unique_ptr<Escenario>> escenarios;
Escenario& escenario(int filas) {
  auto& e = escenarios[filas];
  if (!e) e = std::make_unique<Escenario>(filas);
  return *e;
}

void BM_TraspasoConcursos(benchmark::State& estado) {
  Escenario& e = escenario(int(estado.range(0)));
  exportacion::PeticionTraspaso p{e.viejas.path(), QStringLiteral("38012"), kPrimerDia,
                                  kPrimerDia.addDays(kDias - 1), false, false, true};
  long long filas = 0;
  for (auto _ : estado) {
    const auto r = exportacion::traspasarDatosIniciales(e.base.db, p);
    filas = r.entradas + r.filasConcurso;
    estado.PauseTiming();
    e.vaciar();
    estado.ResumeTiming();
  }
  estado.counters["filas"] = double(filas);
}

// The floor: the old history read once, its fields as text, and one entry
// and three race rows written per old row in one transaction.
void BM_SueloConcursos(benchmark::State& estado) {
  Escenario& e = escenario(int(estado.range(0)));
  sqlite3* h = manejadorSqlite(e.base.db);
  long long filas = 0;
  for (auto _ : estado) {
    filas = 0;
    ejecutarCrudo(e.base.db, "BEGIN");
    {
      DBFHandle d = DBFOpen(QDir(e.viejas.path()).filePath(QStringLiteral("HISTORIC.dbf")).toLocal8Bit().constData(), "rb");
      Cruda conc(h, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, HComprobacion, HCierre, Dia) "
                    "VALUES (?, ?, 2020, '38012', '0001', ?, ?, ?)");
      Cruda seri(h, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, TCampeonato, TConcurso) "
                    "VALUES (?, ?, ?, 2020, 'FC', '01', 'V')");
      const int n = DBFGetRecordCount(d);
      for (int i = 0; i < n; ++i) {
        std::string fecha = DBFReadStringAttribute(d, i, 0);
        fecha = fecha.substr(0, 4) + "-" + fecha.substr(4, 2) + "-" + fecha.substr(6, 2);
        const std::string anilla = DBFReadStringAttribute(d, i, 1);
        conc.texto(1, fecha);
        conc.texto(2, anilla);
        conc.texto(3, DBFReadStringAttribute(d, i, 2));
        conc.texto(4, DBFReadStringAttribute(d, i, 3));
        sqlite3_bind_int64(conc.s, 5, DBFReadIntegerAttribute(d, i, 4));
        for (int c = 5; c < 11; ++c) (void)DBFReadStringAttribute(d, i, c);
        sqlite3_step(conc.s);
        sqlite3_reset(conc.s);
        for (const char* nc : {"01", "02", "04"}) {
          seri.texto(1, fecha);
          seri.texto(2, nc);
          seri.texto(3, anilla);
          sqlite3_step(seri.s);
          sqlite3_reset(seri.s);
        }
        filas += 4;
      }
      DBFClose(d);
    }
    estado.PauseTiming();
    ejecutarCrudo(e.base.db, "ROLLBACK");
    estado.ResumeTiming();
  }
  estado.counters["filas"] = double(filas);
}

constexpr int kRepeticiones = 3;

void tamanos(benchmark::internal::Benchmark* b) { b->Arg(20000)->Arg(200000); }

}  // namespace

BENCHMARK(BM_SueloConcursos)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(kRepeticiones)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);
BENCHMARK(BM_TraspasoConcursos)->Apply(tamanos)->Unit(benchmark::kMillisecond)->Repetitions(kRepeticiones)
    ->ComputeStatistics("min", vindaro::bench::minimo)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  vindaro::bench::Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const char* n : {"20000", "200000"}) {
    const std::string suelo = std::string("BM_SueloConcursos/") + n + "/repeats:3_min",
                      ruta = std::string("BM_TraspasoConcursos/") + n + "/repeats:3_min";
    vindaro::bench::informarCociente(informe, std::string(n) + " filas de historial: traspaso", suelo, ruta);
  }
  benchmark::Shutdown();
  escenarios.clear();
  return 0;
}
