// Cost of the season standings against the floor any standings pay:
// reading the period's race rows joined with their pigeon and race in one
// query; and of the national recalculation against reading the selected
// rows and writing as many rows in one transaction. Prints the times and
// their ratios.

#include "app/datos/Datos.h"
#include "classifications/ClasificacionFinal.h"
#include "classifications/RecalculoNacional.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Temporada.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>

using namespace vindaro;
using namespace vindaro::clasificaciones;

namespace {

constexpr int kConcursosTemporada = 40;
constexpr int kConcursosNacionales = 5;

// One database per season, built once: races × entries; the national
// season carries championship "01".
std::map<std::pair<int, int>, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int concursos, int entradas) {
  auto& b = bases[{concursos, entradas}];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarTemporada(b->db, concursos, entradas,
                              concursos == kConcursosNacionales ? QStringLiteral("01") : QStringLiteral("02"));
    ejecutar(b->db, "ANALYZE");
  }
  return b->db;
}

FiltroClasificacion temporada(Modalidad m = Modalidad::GralSerDes) {
  FiltroClasificacion f;
  f.desde = QDate(2026, 1, 1);
  f.hasta = QDate(2026, 12, 31);
  f.campeonato = QStringLiteral("00-TODOS");
  f.tipoConcurso = QStringLiteral("TODOS");
  f.puntoSuelta = QStringLiteral("000-TODOS");
  f.modalidad = m;
  return f;
}

// The floor: the period's rows with their pigeon's owner and their race.
void BM_LeerTemporada(benchmark::State& state) {
  QSqlDatabase& db = base(kConcursosTemporada, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SentenciaRepetida q(db, QStringLiteral("SELECT ps.Paloma, ps.\"Año\", ps.Puntos, ps.Distancia, p.Club, p.Socio "
                                           "FROM PaloSeri ps JOIN Paloma p ON p.NAnilla = ps.Paloma AND "
                                           "p.\"Año\" = ps.\"Año\" JOIN Concurso c ON c.Fecha = ps.Fecha AND "
                                           "c.Numero = ps.NConcurso WHERE ps.Fecha >= ? AND ps.Fecha <= ?"));
    q.ligar(0, QStringLiteral("2026-01-01"));
    q.ligar(1, QStringLiteral("2026-12-31"));
    std::int64_t filas = 0;
    while (q.siguiente()) {
      benchmark::DoNotOptimize(q.texto(0));
      benchmark::DoNotOptimize(q.entero(2));
      benchmark::DoNotOptimize(q.texto(4));
      ++filas;
    }
    benchmark::DoNotOptimize(filas);
  }
}

template <TipoListado tipo, Valoracion v>
void BM_Clasificacion(benchmark::State& state) {
  QSqlDatabase& db = base(kConcursosTemporada, static_cast<int>(state.range(0)));
  const FiltroClasificacion f = temporada();
  for (auto _ : state) {
    Clasificacion c = calcularClasificacion(db, f, tipo, v);
    benchmark::DoNotOptimize(c.filas.size());
  }
}
void BM_SociosPuntos(benchmark::State& s) { BM_Clasificacion<TipoListado::Socios, Valoracion::Puntos>(s); }
void BM_SociosKilometros(benchmark::State& s) { BM_Clasificacion<TipoListado::Socios, Valoracion::Kilometros>(s); }
void BM_PalomasPuntos(benchmark::State& s) { BM_Clasificacion<TipoListado::Palomas, Valoracion::Puntos>(s); }
void BM_PalomasKilometros(benchmark::State& s) { BM_Clasificacion<TipoListado::Palomas, Valoracion::Kilometros>(s); }

// The floor of the recalculation: the selected rows read, and as many rows
// written into the work table in one transaction.
void BM_LeerYEscribirNacional(benchmark::State& state) {
  QSqlDatabase& db = base(kConcursosNacionales, static_cast<int>(state.range(0)));
  const Condicion c = construirClausulaWhere(temporada(Modalidad::General));
  for (auto _ : state) {
    Transaccion t(db);
    ejecutar(db, QStringLiteral("DELETE FROM PaloseriClasificacionFinal"));
    QSqlQuery q = ejecutar(db,
                           QStringLiteral("SELECT ps.* FROM PaloSeri ps JOIN PaloConc pc ON pc.Paloma = ps.Paloma AND "
                                          "pc.Fecha = ps.Fecha AND pc.\"Año\" = ps.\"Año\" JOIN Concurso c ON "
                                          "c.Fecha = ps.Fecha AND c.Numero = ps.NConcurso WHERE ") +
                               c.sql + QStringLiteral(" AND ps.Modalidad = 'CO' AND ps.Clas <> 0"),
                           c.valores);
    const int n = q.record().count();
    QStringList marcas;
    for (int i = 0; i < n; ++i) marcas << QStringLiteral("?");
    QSqlQuery escribir(db);
    escribir.prepare(QStringLiteral("INSERT INTO PaloseriClasificacionFinal VALUES (%1)").arg(marcas.join(',')));
    int filas = 0;
    while (q.next()) {
      for (int i = 0; i < n; ++i) escribir.bindValue(i, q.value(i));
      if (!escribir.exec()) throw ErrorBD(QStringLiteral("No se escribe la fila"));
      ++filas;
    }
    t.confirmar();
    state.counters["filas"] = filas;
  }
}

void BM_RecalcularNacional(benchmark::State& state) {
  QSqlDatabase& db = base(kConcursosNacionales, static_cast<int>(state.range(0)));
  const FiltroClasificacion f = temporada(Modalidad::General);
  int filas = 0;
  for (auto _ : state) filas = CalcularClasificacionFinalPaloSeri(db, f, MetodoNacional::VelocidadPrimeraPaloma);
  state.counters["filas"] = filas;
}

BENCHMARK(BM_LeerTemporada)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SociosPuntos)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SociosKilometros)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PalomasPuntos)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PalomasKilometros)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerYEscribirNacional)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcularNacional)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  auto t = [&](const std::string& n) { return informe.tiempo(n); };
  for (int n : {1000, 10000}) {
    const std::string tam = "/" + std::to_string(n);
    const double piso = t("BM_LeerTemporada" + tam);
    for (const char* b : {"BM_SociosPuntos", "BM_SociosKilometros", "BM_PalomasPuntos", "BM_PalomasKilometros"}) {
      const double x = t(b + tam);
      if (piso > 0 && x > 0)
        std::printf("40 concursos x %d entradas: %s %.1f ms, lectura %.1f ms, cociente %.2f (máximo 3): %s\n", n, b,
                    x, piso, x / piso, cumple(x / piso <= 3));
    }
    const double pisoNac = t("BM_LeerYEscribirNacional" + tam), nac = t("BM_RecalcularNacional" + tam);
    if (pisoNac > 0 && nac > 0)
      std::printf("5 nacionales x %d entradas: recálculo %.1f ms, leer y escribir %.1f ms, cociente %.2f (máximo 3): "
                  "%s\n",
                  n, nac, pisoNac, nac / pisoNac, cumple(nac / pisoNac <= 3));
  }
  benchmark::Shutdown();
  bases.clear();  // close the databases while the application still exists
  return 0;
}
