// Cost of calculating a club race against the floor any calculation pays:
// reading the race's entries with their members and release point in one
// raw query (prepared once, text read in place, one transaction); and of
// calculating and storing it against that read plus writing the stored
// fields of every clocked entry by key in the same transaction. Each case
// runs three times in a row and is taken at its least. Prints the
// processor times, their ratios, the growth from 10,000 to 100,000 entries
// against the floor's own growth, the peak memory of each path, and the
// first calculation of a fresh process against its steady calls (the least
// of three fresh processes); then a single calculation after other work
// (the date opened on the entries form), calculated as the results window
// does it, against the same calculation repeated (the least of three such
// single calls), processor time beside wall time and page faults, and its
// growth from 10,000 to 100,000 against the steady one's. The process's
// memory is set as the program sets it. Three rounds (`--rondas=N`), each
// with its verdicts.

#include "app/comun/Memoria.h"
#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "entries/Entradas.h"
#include "entries/ui/ModeloEntradas.h"
#include "fixtures/Fixtures.h"
#include "results/Almacen.h"
#include "results/Calculo.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <thread>
#include <sys/resource.h>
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

// The floor of storing: the same read, keeping the key of every clocked
// entry (the rows a classification can hold), then writing the fields a
// general classification stores to each of those rows by its key, with
// typed binds, all in one transaction.
void BM_LeerYEscribir(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  SentenciaCruda q(db, kSqlLeerEntradas);
  q.texto(1, fixtures::kFechaDia.toUtf8()).texto(2, fixtures::kConcursoVelocidad.toUtf8());
  sqlite3* h = manejadorSqlite(db);
  sqlite3_stmt* u = nullptr;
  if (sqlite3_prepare_v2(h,
                         "UPDATE PaloSeri SET Clas = ?1, NPal = ?2, HReal = ?3, Distancia = ?4, Velocidad = ?5, "
                         "Puntos = ?6, CoeficienteDesempate = ?7 WHERE Fecha = ?8 AND NConcurso = ?9 AND "
                         "Paloma = ?10 AND \"Año\" = ?11",
                         -1, &u, nullptr) != SQLITE_OK)
    throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)));
  const QByteArray fecha = fixtures::kFechaDia.toUtf8(), numero = fixtures::kConcursoVelocidad.toUtf8();
  sqlite3_bind_text(u, 8, fecha.constData(), int(fecha.size()), SQLITE_STATIC);
  sqlite3_bind_text(u, 9, numero.constData(), int(numero.size()), SQLITE_STATIC);
  struct Clave {
    std::string anilla, hora;
    long long anio;
  };
  std::vector<Clave> claves;
  for (auto _ : state) {
    claves.clear();
    ejecutarCrudo(db, "BEGIN");
    q.correr([&](sqlite3_stmt* s) {
      const char* hora = reinterpret_cast<const char*>(sqlite3_column_text(s, 6));
      if (hora && std::strcmp(hora, "00:00:00") != 0)
        claves.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), hora, sqlite3_column_int64(s, 1)});
    });
    long long lugar = 0;
    for (const Clave& c : claves) {
      ++lugar;
      sqlite3_bind_int64(u, 1, lugar);
      sqlite3_bind_int64(u, 2, 1);
      sqlite3_bind_text(u, 3, c.hora.data(), int(c.hora.size()), SQLITE_STATIC);
      sqlite3_bind_int64(u, 4, 100000 + lugar);
      sqlite3_bind_double(u, 5, 1500.0 - 0.001 * double(lugar));
      sqlite3_bind_int64(u, 6, 0);
      sqlite3_bind_double(u, 7, 0.0);
      sqlite3_bind_text(u, 10, c.anilla.data(), int(c.anilla.size()), SQLITE_STATIC);
      sqlite3_bind_int64(u, 11, c.anio);
      if (sqlite3_step(u) != SQLITE_DONE) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)));
      sqlite3_reset(u);
    }
    ejecutarCrudo(db, "COMMIT");
  }
  sqlite3_finalize(u);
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

// Run as a child process that did nothing before: starts as the program
// does (its memory prepared, the database at `ruta` opened and checked),
// then calculates the race as the results window does, on a thread of its
// own with a connection of its own, once and then three times more; prints
// the processor time and the page faults of the first calculation and the
// median of the others.
int medirPrimerCalculo(const QString& ruta) {
  prepararMemoria();
  QSqlDatabase principal = AbrirBaseDatos(ruta);
  const PeticionCalculo p = peticion();
  const auto medir = [&] {
    rusage antes{}, despues{};
    getrusage(RUSAGE_SELF, &antes);
    const double inicio = vindaro::bench::cpuProcesoMs();
    std::thread hilo([&] {
      Conexion propia(abrirSqlite(ruta));
      ResultadoCalculo r = calcularResultado(propia.db(), p);
      benchmark::DoNotOptimize(r.filas.size());
    });
    hilo.join();
    const double ms = vindaro::bench::cpuProcesoMs() - inicio;
    getrusage(RUSAGE_SELF, &despues);
    return std::make_pair(ms, despues.ru_minflt - antes.ru_minflt);
  };
  const auto primera = medir();
  std::vector<std::pair<double, long>> otras;
  for (int i = 0; i < 3; ++i) otras.push_back(medir());
  std::sort(otras.begin(), otras.end());
  std::printf("%.3f %ld %.3f %ld\n", primera.first, primera.second, otras[1].first, otras[1].second);
  CerrarBaseDatos(principal);
  return 0;
}

// The race calculated as the results window does it: on a thread of its
// own with a connection of its own.
void calcularComoLaVentana(const QString& ruta) {
  const PeticionCalculo p = peticion();
  std::thread hilo([&] {
    Conexion propia(abrirSqlite(ruta));
    ResultadoCalculo r = calcularResultado(propia.db(), p);
    benchmark::DoNotOptimize(r.filas.size());
  });
  hilo.join();
}

// Other work of the program between two calculations: the whole date
// opened on the entries form, on the session's connection.
void abrirFecha(const QSqlDatabase& db) {
  entradas::ModeloEntradas modelo;
  modelo.mostrar(entradas::cargarEntradas(db, {fechaDesdeIso(fixtures::kFechaDia), QString()}));
  benchmark::DoNotOptimize(modelo.rowCount());
}

// The first calculation in a fresh process against a steady one, on the
// database of `n` entries, measured by three children of this program one
// after another, each figure taken at its least: a fresh process's first
// call can be measured only once in it, and a single call swings on the
// shared machine by a third either way.
void primerCalculo(int n, const char* programa) {
  const QString ruta = bases[n] ? bases[n]->ruta() : QString();
  if (ruta.isEmpty()) return;
  double primera = 0, estable = 0;
  long fallosPrimera = 0, fallosEstable = 0;
  for (int hijo = 0; hijo < 3; ++hijo) {
    const std::optional<QByteArray> salida =
        vindaro::bench::enHijo(programa, {QStringLiteral("--primer-calculo=") + ruta});
    double p = 0, e = 0;
    long fp = 0, fe = 0;
    if (!salida || std::sscanf(salida->constData(), "%lf %ld %lf %ld", &p, &fp, &e, &fe) != 4 || e <= 0) {
      std::printf("%d entradas: no se ha podido medir el primer cálculo: NO CUMPLE\n", n);
      return;
    }
    if (hijo == 0 || p < primera) {
      primera = p;
      fallosPrimera = fp;
    }
    if (hijo == 0 || e < estable) {
      estable = e;
      fallosEstable = fe;
    }
  }
  std::printf("%d entradas: primer cálculo tras el arranque (el menor de tres procesos) %.1f ms de procesador (%ld "
              "fallos de página), estable %.1f ms (%ld), cociente %.2f (máximo 1.3): %s\n",
              n, primera, fallosPrimera, estable, fallosEstable, primera / estable,
              vindaro::bench::cumple(primera / estable <= 1.3));
}

// Each case three times in a row, taken at its least: a busy spell of the
// shared machine only ever adds.
BENCHMARK(BM_LeerEntradas)->Arg(10000)->Arg(100000)->Apply(vindaro::bench::repetido<3>);
BENCHMARK(BM_CalcularConcurso)->Arg(10000)->Arg(100000)->Apply(vindaro::bench::repetido<3>);
BENCHMARK(BM_LeerYEscribir)->Arg(10000)->Arg(100000)->Apply(vindaro::bench::repetido<3>);
BENCHMARK(BM_CalcularYGuardar)->Arg(10000)->Arg(100000)->Apply(vindaro::bench::repetido<3>);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

void veredicto(const Informe& informe, int ronda, const char* programa);

int main(int argc, char** argv) {
  // The process's memory set as the program sets it at its start.
  configurarMemoria();
  QCoreApplication app(argc, argv);
  const QString kPrimer = QStringLiteral("--primer-calculo=");
  if (argc == 2 && QString::fromLocal8Bit(argv[1]).startsWith(kPrimer))
    return medirPrimerCalculo(QString::fromLocal8Bit(argv[1]).mid(kPrimer.size()));
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    veredicto(informe, ronda, argv[0]);
  }
  benchmark::Shutdown();
  bases.clear();  // close the databases while the application still exists
  return 0;
}

void veredicto(const Informe& informe, int ronda, const char* programa) {
  std::printf("ronda %d\n", ronda);
  // Targets are on processor time: the machine is shared.
  auto t = [&](const std::string& n) { return informe.cpu(n + "/repeats:3_min"); };
  const auto cociente = [&](const char* que, const std::string& piso, const std::string& camino) {
    for (const char* n : {"10000", "100000"}) {
      const double a = t(piso + "/" + n), b = t(camino + "/" + n);
      if (a > 0 && b > 0)
        std::printf("%s entradas: %s, suelo %.1f ms, %.1f ms de procesador, cociente %.2f (máximo 2): %s\n", n, que, a, b, b / a,
                    cumple(b / a <= 2));
    }
    // Growth from 10,000 to 100,000 entries against the floor's own growth.
    const double a10 = t(piso + "/10000"), a100 = t(piso + "/100000"), b10 = t(camino + "/10000"),
                 b100 = t(camino + "/100000");
    if (a10 > 0 && a100 > 0 && b10 > 0 && b100 > 0)
      std::printf("%s, de 10.000 a 100.000 entradas: %.2f veces, el suelo %.2f veces (máximo %.2f): %s\n", que,
                  b100 / b10, a100 / a10, 1.2 * a100 / a10, cumple(b100 / b10 <= 1.2 * a100 / a10));
    for (const char* n : {"10000", "100000"}) {
      const double mb = informe.contador(camino + "/" + n + "/repeats:3_min.pico_MB");
      if (mb > 0) std::printf("%s, %s entradas: memoria máxima %.1f MB (máximo 200): %s\n", que, n, mb, cumple(mb <= 200));
    }
  };
  cociente("cálculo", "BM_LeerEntradas", "BM_CalcularConcurso");
  cociente("cálculo y guardado", "BM_LeerYEscribir", "BM_CalcularYGuardar");
  for (const int n : {10000, 100000}) primerCalculo(n, programa);
  // A single calculation after other work, on each database the benchmarks built.
  std::map<int, std::pair<vindaro::bench::Medida, vindaro::bench::Medida>> sueltas;
  for (const int n : {10000, 100000})
    if (bases.count(n) && bases[n])
      sueltas[n] = vindaro::bench::llamadaSuelta(
          std::to_string(n) + " entradas, cálculo como la ventana", ronda, [&] { abrirFecha(bases[n]->db); },
          [&] { calcularComoLaVentana(bases[n]->ruta()); }, 1.5);
  if (sueltas.size() == 2) {
    const double s = sueltas[100000].first.cpu / sueltas[10000].first.cpu,
                 e = sueltas[100000].second.cpu / sueltas[10000].second.cpu;
    std::printf("cálculo tras otro trabajo, de 10.000 a 100.000 entradas: %.2f veces de CPU, la llamada estable "
                "%.2f veces (máximo %.2f): %s\n",
                s, e, 1.2 * e, cumple(s <= 1.2 * e));
  }
}
