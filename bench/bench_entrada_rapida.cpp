// The quick entry's interval load against its target: a run of N new
// rings loaded into a window whose grid already lists N pigeons costs at
// most three times inserting those N Paloma rows in one transaction and
// appending them to a grid model.

#include "Informe.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/ui/ModeloRejilla.h"
#include "fixtures/Fixtures.h"
#include "pigeontools/EntradaRapida.h"
#include "pigeontools/NumerosAnilla.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace vindaro;
using namespace vindaro::anillas;

namespace {

// The two ring ranges stay apart: the listed pigeons run from 1,000,000 up to 1,009,999 at most,
// so they never reach 2,000,000, and deleting from kPrimeraNueva upward leaves them in place.
constexpr qint64 kPrimeraListada = 1000000;
constexpr qint64 kPrimeraNueva = 2000000;
const QString kClub = QStringLiteral("00101"), kSocio = QStringLiteral("0001");

// Created in main before any benchmark runs and reset at its end; every function here reads it.
std::unique_ptr<fixtures::BaseTemporal> base;

// The pigeons the grid lists before the run, also registered.
FilasPalomas listadas(int n) {
  FilasPalomas f;
  // Rings are consecutive from kPrimeraListada, so n = 3 gives 1000000, 1000001 and 1000002.
  for (int i = 0; i < n; ++i)
    f.anadir({kClub, kSocio, AnillaEspCan(QStringLiteral("ESP"), kPrimeraListada + i), 2023, QStringLiteral("AZUL"),
              kMacho, kAVuelo, QString()});
  return f;
}

// Club and member rows are saved before the pigeons that name them. The pigeons go in one
// transaction, and a failing save throws before confirmar is reached.
void prepararBase(int n) {
  GuardarRegistro(base->db, "Club", {{"Codigo", kClub}, {"Nombre", "C.C. Altamar"}}, {"Codigo"});
  GuardarRegistro(base->db, "Socio", {{"Club", kClub}, {"Codigo", kSocio}, {"Nombre", "ANA"}, {"Licencia", "L"}},
                  {"Club", "Codigo"});
  const FilasPalomas filas = listadas(n);
  Transaccion t(base->db);
  for (const LineaPaloma& p : filas.filas())
    if (auto e = GuardarDatos(base->db, p)) throw ErrorBD(*e);
  t.confirmar();
}

void borrarNuevas() {
  // Runs untimed before each iteration so the interval's rings are new again, whatever the
  // previous iteration stored.
  ejecutar(base->db, "DELETE FROM Paloma WHERE NAnilla >= ?", {AnillaEspCan(QStringLiteral("ESP"), kPrimeraNueva)});
}

void BM_CargaIntervalo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Built once, outside the loop, so copying it into each iteration's grid is not what this case
  // builds.
  const FilasPalomas antes = listadas(n);
  // The interval is inclusive: n = 1000 covers rings 2000000 through 2000999, which is exactly n
  // rings.
  const PeticionIntervalo p{{kClub, kSocio, "ANA", "2023", "AZUL", kMacho, kAVuelo},
                            "ESP",
                            QString::number(kPrimeraNueva),
                            QString::number(kPrimeraNueva + n - 1)};
  for (auto _ : state) {
    state.PauseTiming();
    borrarNuevas();
    ui::ModeloRejilla<LineaPaloma, FilasPalomas> modelo;
    // Each iteration starts from a grid that lists the n registered pigeons, as the window would
    // show them.
    modelo.mostrar(antes);
    std::vector<LineaIncidencia> incidencias;
    state.ResumeTiming();
    // As the window does: classify, store in one unit, then apply.
    const CargaIntervalo c = clasificarIntervalo(base->db, modelo.almacen(), p);
    guardarIntervalo(base->db, c);
    // The store is copied, the interval applied to the copy, and the result handed back to the
    // grid.
    FilasPalomas filas = modelo.almacen();
    aplicarIntervalo(c, filas, incidencias);
    modelo.mostrar(std::move(filas));
    // The grid must end with the n listed rows plus the n new ones.
    if (modelo.cuantasFilas() != 2 * n) state.SkipWithError("no se cargó el intervalo entero");
  }
}

void BM_Referencia(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    borrarNuevas();
    ui::ModeloRejilla<LineaPaloma> modelo;
    // Only the inserts and the appends to an empty model are timed.
    state.ResumeTiming();
    Transaccion t(base->db);
    for (int i = 0; i < n; ++i) {
      LineaPaloma l{kClub, kSocio, AnillaEspCan(QStringLiteral("ESP"), kPrimeraNueva + i), 2023, "AZUL", kMacho, kAVuelo, ""};
      ejecutar(base->db,
               "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Sexo, AVuelo) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {l.NAnilla, l.Anio, l.Club, l.Socio, l.Color, 1, 1});
      modelo.anadir(std::move(l));
    }
    t.confirmar();
  }
}

BENCHMARK(BM_CargaIntervalo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Referencia)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  base = std::make_unique<fixtures::BaseTemporal>();
  // Registers 10,000 listed pigeons, enough for the larger case; the 1000 case's grid lists the
  // first 1000 of them.
  prepararBase(10000);

  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  for (const char* n : {"1000", "10000"}) {
    const std::string s(n);
    const double carga = informe.tiempo("BM_CargaIntervalo/" + s), referencia = informe.tiempo("BM_Referencia/" + s);
    // The ratio is printed only when both cases report a positive time.
    if (carga > 0 && referencia > 0)
      std::printf("%s anillas: carga %.0f ms, referencia %.0f ms, cociente %.2f (máximo 3): %s\n", n, carga, referencia,
                  carga / referencia, cumple(carga / referencia <= 3));
  }
  benchmark::Shutdown();
  // Reset explicitly so the temporary database goes while app still exists; as a global it would
  // otherwise be destroyed only after main returns.
  base.reset();
  return 0;
}
