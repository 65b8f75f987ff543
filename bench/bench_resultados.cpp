// Cost of calculating a club race against the floor any calculation pays:
// reading the race's entries with their members and release point in one
// raw query (prepared once, text read in place, one transaction); and of
// calculating and storing it against that read plus writing as many
// entries by key in the same transaction. Prints the times, their ratios,
// the growth from 10,000 to 100,000 entries against the floor's own growth
// and the peak memory of each path.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "results/Almacen.h"
#include "results/Calculo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>

using namespace vindaro;
using namespace vindaro::resultados;
using vindaro::bench::ejecutarCrudo;
using vindaro::bench::picoDe;
using vindaro::bench::SentenciaCruda;

namespace {

// One database per size, built once: a two-day race with series and
// member limits.
std::map<int, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int n) {
  auto& b = bases[n];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarDiaGrande(b->db, n);
    ejecutar(b->db, "UPDATE Concurso SET Duracion = 2, HPuestaSol2 = '20:30:00', HSalidaSol2 = '07:00:00', "
                    "Porcentaje2 = 10");
    ejecutar(b->db, "UPDATE PaloConc SET Dia = 2 WHERE rowid % 10 = 0 AND HComprobacion <> '00:00:00'");
    // Entries beyond a member's quota are refused when they are entered,
    // so few reach the results: one pigeon in ten is over the limit here,
    // and half of each member's pigeons score.
    ejecutar(b->db, "UPDATE Campeonato SET NPalomas = 9, NPalomasPuntuanIsla = 5");
  }
  return b->db;
}

PeticionCalculo peticion() {
  PeticionCalculo p;
  p.fecha = fixtures::kFechaDia;
  p.numero = fixtures::kConcursoVelocidad;
  p.modo = ModoResultado::General;
  p.metodo = kSueltaPalomar;
  p.limites = {60, 3600, 60, 3600};
  return p;
}

// The floor: the entries with their basketing records, members and release
// point, read in one query straight on SQLite, prepared once, every column
// read in place, in one read transaction; `fila` sees each row.
const char* const kSqlLeerEntradas =
    "SELECT s.Paloma, s.\"Año\", s.Modalidad, s.Series, c.Club, c.Socio, c.HComprobacion, "
    "c.HCierre, c.Dia, so.CoordenadaX, so.CoordenadaY, p.CoordenadaX, p.CoordenadaY "
    "FROM PaloSeri s JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND "
    "c.\"Año\" = s.\"Año\" JOIN Socio so ON so.Club = c.Club AND so.Codigo = c.Socio "
    "JOIN Concurso k ON k.Fecha = s.Fecha AND k.Numero = s.NConcurso "
    "JOIN PuntoSuelta p ON p.Codigo = k.PuntoSuelta WHERE s.Fecha = ?1 AND s.NConcurso = ?2";

void BM_LeerEntradas(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  SentenciaCruda q(db, kSqlLeerEntradas);
  q.texto(1, fixtures::kFechaDia.toUtf8()).texto(2, fixtures::kConcursoVelocidad.toUtf8());
  for (auto _ : state) {
    ejecutarCrudo(db, "BEGIN");
    benchmark::DoNotOptimize(q.correr());
    ejecutarCrudo(db, "COMMIT");
  }
}

// The whole calculation, member limits and points included.
void BM_CalcularConcurso(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const PeticionCalculo p = peticion();
  const auto calcular = [&] {
    ResultadoCalculo r = calcularResultado(db, p);
    benchmark::DoNotOptimize(r.filas.size());
  };
  state.counters["pico_MB"] = picoDe(calcular);
  const vindaro::bench::PerfilSentencias perfil(db);
  for (auto _ : state) calcular();
}

// The floor of storing: the same read, plus writing as many PaloSeri rows
// by their key, all in one transaction.
void BM_LeerYEscribir(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  SentenciaCruda q(db, kSqlLeerEntradas);
  q.texto(1, fixtures::kFechaDia.toUtf8()).texto(2, fixtures::kConcursoVelocidad.toUtf8());
  SentenciaCruda u(db, "UPDATE PaloSeri SET Clas = ?1, Puntos = 0 WHERE Fecha = ?2 AND NConcurso = ?3 AND "
                       "Paloma = ?4 AND \"Año\" = ?5");
  u.texto(2, fixtures::kFechaDia.toUtf8()).texto(3, fixtures::kConcursoVelocidad.toUtf8());
  for (auto _ : state) {
    std::vector<std::pair<std::string, long long>> claves;
    ejecutarCrudo(db, "BEGIN");
    q.correr([&](sqlite3_stmt* s) {
      claves.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int64(s, 1));
    });
    long long lugar = 0;
    for (const auto& [anilla, anio] : claves)
      u.entero(1, ++lugar).texto(4, QByteArray::fromStdString(anilla)).entero(5, anio).correr();
    ejecutarCrudo(db, "COMMIT");
  }
}

// Calculating and storing the general classification.
void BM_CalcularYGuardar(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const PeticionCalculo p = peticion();
  const auto calcularYGuardar = [&] {
    ResultadoCalculo r = calcularResultado(db, p);
    GuardarResultados(db, p.clave(), p.modo, p.metodo, r.filas);
  };
  state.counters["pico_MB"] = picoDe(calcularYGuardar);
  for (auto _ : state) calcularYGuardar();
}

BENCHMARK(BM_LeerEntradas)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcularConcurso)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerYEscribir)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcularYGuardar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  auto t = [&](const std::string& n) { return informe.tiempo(n); };
  const auto cociente = [&](const char* que, const std::string& piso, const std::string& camino) {
    for (const char* n : {"10000", "100000"}) {
      const double a = t(piso + "/" + n), b = t(camino + "/" + n);
      if (a > 0 && b > 0)
        std::printf("%s entradas: %s, suelo %.1f ms, %.1f ms, cociente %.2f (máximo 2): %s\n", n, que, a, b, b / a,
                    cumple(b / a <= 2));
    }
    // Growth from 10,000 to 100,000 entries against the floor's own growth.
    const double a10 = t(piso + "/10000"), a100 = t(piso + "/100000"), b10 = t(camino + "/10000"),
                 b100 = t(camino + "/100000");
    if (a10 > 0 && a100 > 0 && b10 > 0 && b100 > 0)
      std::printf("%s, de 10.000 a 100.000 entradas: %.2f veces, el suelo %.2f veces (máximo %.2f): %s\n", que,
                  b100 / b10, a100 / a10, 1.2 * a100 / a10, cumple(b100 / b10 <= 1.2 * a100 / a10));
    for (const char* n : {"10000", "100000"}) {
      const double mb = informe.contador(camino + "/" + n + ".pico_MB");
      if (mb > 0) std::printf("%s, %s entradas: memoria máxima %.1f MB (máximo 200): %s\n", que, n, mb, cumple(mb <= 200));
    }
  };
  cociente("cálculo", "BM_LeerEntradas", "BM_CalcularConcurso");
  cociente("cálculo y guardado", "BM_LeerYEscribir", "BM_CalcularYGuardar");
  benchmark::Shutdown();
  bases.clear();  // close the databases while the application still exists
  return 0;
}
