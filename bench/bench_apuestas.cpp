// Cost of settling a race's pool in which every entry plays every tier
// against the floor of reading the race's stake rows in one query; and of
// storing its prize rows against reading those rows and writing as many
// rows in one transaction. Prints the times and their ratios.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "pools/Liquidacion.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>

using namespace vindaro;
using namespace vindaro::apuestas;
using resultados::Clasificacion;
using resultados::FilaResultado;
using resultados::ModoResultado;

namespace {

const QString kIso = QStringLiteral("2011-05-14");

QString anilla(int i) { return QStringLiteral("ESP%1").arg(i, 7, 10, QLatin1Char('0')); }

struct Carrera {
  fixtures::BaseTemporal b;
  Clasificacion c;
};
std::map<int, std::unique_ptr<Carrera>> carreras;

// A pool race of n entries, every one staking on all seven tiers and
// classified in ring order.
Carrera& carrera(int n) {
  auto& k = carreras[n];
  if (!k) {
    k = std::make_unique<Carrera>();
    const QSqlDatabase& db = k->b.db;
    ejecutar(db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, TConcurso, Duracion, "
                 "CodigoApuestaTipo) VALUES (?, '01', '77', '101', 'VELOCIDAD', 1, 1)",
             {kIso});
    ejecutar(db, "INSERT OR REPLACE INTO ApuestasTipo (CodigoApuestaTipo, Multiplicativo, Porcentaje, Minimo) "
                 "VALUES (1, 10, 10, 5)");
    ejecutar(db, "UPDATE Genera SET PorcentajeOrganizacionPUL = 10");
    Transaccion t(db);
    SentenciaRepetida s(db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\", "
                            "\"4\", \"5\", \"6\", \"7\") VALUES (?, '01', ?, 2011, -1, -1, -1, -1, -1, -1, -1)");
    s.ligar(0, kIso);
    k->c.fecha = kIso;
    k->c.numero = QStringLiteral("01");
    k->c.modo = ModoResultado::General;
    for (int i = 1; i <= n; ++i) {
      s.ligar(1, anilla(i));
      s.ejecutar();
      FilaResultado f;
      f.clas = i;
      f.anilla = anilla(i);
      f.anio = QStringLiteral("2011");
      f.club = QStringLiteral("00101");
      f.socio = QStringLiteral("0001");
      f.puntos = 1;
      k->c.filas.push_back(f);
    }
    t.confirmar();
  }
  return *k;
}

// The floor of a settlement: the race's stake rows read in one query.
void BM_LeerApuestas(benchmark::State& state) {
  Carrera& k = carrera(int(state.range(0)));
  for (auto _ : state) {
    SentenciaRepetida q(k.b.db, "SELECT Paloma, \"Año\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\" "
                                "FROM PaloSeriApuestas WHERE Fecha = ? AND NConcurso = ?");
    q.ligar(0, kIso);
    q.ligar(1, QStringLiteral("01"));
    long long suma = 0;
    while (q.siguiente()) {
      benchmark::DoNotOptimize(q.texto(0));
      for (int i = 1; i < 9; ++i) suma += q.entero(i);
    }
    benchmark::DoNotOptimize(suma);
  }
}

void BM_Liquidar(benchmark::State& state) {
  Carrera& k = carrera(int(state.range(0)));
  for (auto _ : state) {
    Liquidacion l = liquidarApuestas(k.b.db, k.c);
    benchmark::DoNotOptimize(l.filas.size());
  }
}

// The floor of storing: the prize rows read, and as many rows written in
// one transaction.
void BM_LeerYEscribirPremios(benchmark::State& state) {
  Carrera& k = carrera(int(state.range(0)));
  const Liquidacion l = liquidarApuestas(k.b.db, k.c);
  for (auto _ : state) {
    Transaccion t(k.b.db);
    ejecutar(k.b.db, "DELETE FROM PaloSeriApuestasResultados");
    SentenciaRepetida s(k.b.db, "INSERT INTO PaloSeriApuestasResultados (Fecha, NConcurso, Paloma, \"Año\", \"1\", "
                                "\"2\", \"3\", \"4\", \"5\", \"6\", \"7\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t r = 0; r < k.c.filas.size(); ++r) {
      s.ligar(0, k.c.fecha);
      s.ligar(1, k.c.numero);
      s.ligar(2, k.c.filas[r].anilla);
      s.ligar(3, 2011LL);
      for (int i = 0; i < kMaxTramos; ++i) s.ligar(4 + i, double(l.filas[r].celdas[size_t(i)].importe) / 10000.0);
      s.ejecutar();
    }
    t.confirmar();
  }
}

void BM_GuardarPremios(benchmark::State& state) {
  Carrera& k = carrera(int(state.range(0)));
  const Liquidacion l = liquidarApuestas(k.b.db, k.c);
  for (auto _ : state) GuardarResultadosApuestas(k.b.db, k.c, l);
}

BENCHMARK(BM_LeerApuestas)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Liquidar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerYEscribirPremios)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuardarPremios)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  auto t = [&](const std::string& n) { return informe.tiempo(n); };
  for (int n : {10000, 100000}) {
    const std::string s = "/" + std::to_string(n);
    const double piso = t("BM_LeerApuestas" + s), liquidar = t("BM_Liquidar" + s);
    if (piso > 0 && liquidar > 0)
      std::printf("%d apuestas: lectura %.1f ms, liquidación %.1f ms, cociente %.2f (máximo 3): %s\n", n, piso, liquidar,
                  liquidar / piso, cumple(liquidar / piso <= 3));
    const double pisoG = t("BM_LeerYEscribirPremios" + s), guardar = t("BM_GuardarPremios" + s);
    if (pisoG > 0 && guardar > 0)
      std::printf("%d premios: leer y escribir %.1f ms, guardar %.1f ms, cociente %.2f (máximo 2): %s\n", n, pisoG,
                  guardar, guardar / pisoG, cumple(guardar / pisoG <= 2));
  }
  benchmark::Shutdown();
  carreras.clear();  // close the databases while the application still exists
  return 0;
}
