#pragma once
// The reporter every benchmark prints its targets with: it keeps each
// run's time and counters so that the figures can be set beside their
// targets at the end of the run.

#include "app/datos/Datos.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vindaro::bench {

class Informe : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      tiempos_[r.benchmark_name()] = r.GetAdjustedRealTime();
      cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
      for (const auto& [nombre, c] : r.counters) contadores_[r.benchmark_name() + "." + nombre] = c.value;
    }
  }
  // The time of a run by its name ("BM_X/100000"); 0 when it did not run.
  double tiempo(const std::string& nombre) const { return buscar(tiempos_, nombre); }
  // Its processor time; 0 when it did not run.
  double cpu(const std::string& nombre) const { return buscar(cpu_, nombre); }
  // A counter of a run ("BM_X/100000.pico"); 0 when there is none.
  double contador(const std::string& nombre) const { return buscar(contadores_, nombre); }

 private:
  static double buscar(const std::map<std::string, double>& m, const std::string& n) {
    const auto it = m.find(n);
    return it == m.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> tiempos_, cpu_, contadores_;
};

// How a figure stands against its target.
inline const char* cumple(bool si) { return si ? "cumple" : "NO CUMPLE"; }

// The line of a path against its floor measured in the same run: both
// times, processor beside wall, their processor ratio and whether it stays
// within `maximo`. Nothing when either did not run.
inline void informarCociente(const Informe& informe, const std::string& que, const std::string& suelo,
                             const std::string& ruta, double maximo = 3) {
  const double a = informe.cpu(suelo), b = informe.cpu(ruta);
  if (a > 0 && b > 0)
    std::printf("%s en %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de CPU (%.1f ms reales), cociente de CPU "
                "%.2f (máximo %g): %s\n",
                que.c_str(), b, informe.tiempo(ruta), a, informe.tiempo(suelo), b / a, maximo, cumple(b / a <= maximo));
}

// Resident and peak resident memory of the process, in MB (VmRSS, VmHWM).
inline double memoriaMB(const char* campo) {
  std::ifstream f("/proc/self/status");
  std::string linea;
  while (std::getline(f, linea))
    if (linea.rfind(campo, 0) == 0) return std::stod(linea.substr(std::string(campo).size())) / 1024.0;
  return 0;
}

// Starts counting the peak resident memory again from what is resident now.
inline void reiniciarPico() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

// A floor's statement on a raw SQLite handle, prepared once; the floor binds
// and steps `s` itself.
class Cruda {
 public:
  Cruda(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(db)));
  }
  Cruda(sqlite3* db, const std::string& sql) : Cruda(db, sql.c_str()) {}
  ~Cruda() { sqlite3_finalize(s); }
  Cruda(const Cruda&) = delete;
  Cruda& operator=(const Cruda&) = delete;
  void texto(int i, std::string_view t) { sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT); }
  sqlite3_stmt* s = nullptr;
};

// A column's text read in place (empty for NULL).
inline std::string_view textoEn(sqlite3_stmt* s, int c) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
  return t ? std::string_view(t, std::size_t(sqlite3_column_bytes(s, c))) : std::string_view();
}

// The least of a run's repetitions: on a shared machine a busy moment only
// ever adds (`ComputeStatistics("min", minimo)`).
inline double minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
// The largest: a peak of memory over the repetitions (`ComputeStatistics("max", maximo)`).
inline double maximo(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
// A case run `N` times, reported as its least ("…/repeats:N_min") and its
// largest ("…/repeats:N_max", for a peak of memory): `->Apply(repetido<N>)`.
template <int N>
void repetido(benchmark::internal::Benchmark* b) {
  b->Repetitions(N)
      ->ComputeStatistics("min", minimo)
      ->ComputeStatistics("max", maximo)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}
// The first of a run's repetitions: the first call after the other work
// before it (`ComputeStatistics("primera", primera)`).
inline double primera(const std::vector<double>& v) { return v.front(); }
// One case of a benchmark measured by single calls: `repeticiones` calls
// of `f` with `arg`, reported as their least and their first.
inline void registrarLlamadas(const char* nombre, void (*f)(benchmark::State&), int arg, int repeticiones) {
  benchmark::RegisterBenchmark(nombre, f)
      ->Arg(arg)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(repeticiones)
      ->ComputeStatistics("min", minimo)
      ->ComputeStatistics("primera", primera)
      ->ReportAggregatesOnly(true);
}

// Takes `--nombre=N` out of the arguments (before benchmark::Initialize
// sees them): its value, or `porDefecto` when it is not there.
inline int tomarOpcion(int& argc, char** argv, const std::string& nombre, int porDefecto) {
  const std::string prefijo = "--" + nombre + "=";
  int valor = porDefecto;
  for (int i = 1; i < argc;)
    if (std::string_view(argv[i]).rfind(prefijo, 0) == 0) {
      valor = std::atoi(argv[i] + prefijo.size());
      for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
      --argc;
    } else {
      ++i;
    }
  return valor;
}

// One round's verdict of a path against its floor, both registered with
// one iteration and `repeticiones` repetitions per size (aggregates "min"
// and "primera"), each size's path run right after its floor. For each
// size: the steady call (the least of the repetitions) and the first one,
// processor time beside wall time, against the floor's least, and the
// path's peak memory (counter "pico", MB above what was resident before
// the call) beside the floor's; each verdict on the processor ratios of
// both calls (at most `maximo`). Then, with two sizes or more, the growth
// of the steady call from the smallest to the largest against the
// floor's (at most `maximoCrecimiento` times it).
inline void veredictoRonda(const Informe& informe, const std::string& que, const std::string& suelo,
                           const std::string& ruta, const std::vector<int>& tamanos, int repeticiones,
                           double maximo, double maximoCrecimiento = 1.2) {
  auto nombre = [&](const std::string& bm, int n, const char* estadistica) {
    return bm + "/" + std::to_string(n) + "/iterations:1/repeats:" + std::to_string(repeticiones) + "_" + estadistica;
  };
  for (const int n : tamanos) {
    const double sc = informe.cpu(nombre(suelo, n, "min")), sr = informe.tiempo(nombre(suelo, n, "min"));
    const double ec = informe.cpu(nombre(ruta, n, "min")), er = informe.tiempo(nombre(ruta, n, "min"));
    const double pc = informe.cpu(nombre(ruta, n, "primera")), pr = informe.tiempo(nombre(ruta, n, "primera"));
    if (sc <= 0 || ec <= 0 || pc <= 0) continue;
    std::printf("%s, %d: estable %.1f ms de CPU (%.1f ms reales), primera llamada %.1f ms de CPU (%.1f ms reales), "
                "suelo %.1f ms de CPU (%.1f ms reales); cociente de CPU %.2f y %.2f la primera, real %.2f y %.2f "
                "(máximo %g): %s; memoria %.1f MB, suelo %.1f MB\n",
                que.c_str(), n, ec, er, pc, pr, sc, sr, ec / sc, pc / sc, er / sr, pr / sr, maximo,
                cumple(ec / sc <= maximo && pc / sc <= maximo), informe.contador(nombre(ruta, n, "min") + ".pico"),
                informe.contador(nombre(suelo, n, "min") + ".pico"));
  }
  if (tamanos.size() < 2) return;
  const int a = tamanos.front(), b = tamanos.back();
  const double r1 = informe.cpu(nombre(ruta, a, "min")), r2 = informe.cpu(nombre(ruta, b, "min"));
  const double s1 = informe.cpu(nombre(suelo, a, "min")), s2 = informe.cpu(nombre(suelo, b, "min"));
  if (r1 <= 0 || r2 <= 0 || s1 <= 0 || s2 <= 0) return;
  std::printf("%s, crecimiento de CPU de %d a %d: %.1f veces, suelo %.1f veces (máximo %.1f): %s\n", que.c_str(), a, b,
              r2 / r1, s2 / s1, maximoCrecimiento * s2 / s1, cumple(r2 / r1 <= maximoCrecimiento * s2 / s1));
}

// A floor's statement: prepared once on the connection's SQLite handle,
// bound by position from 1, its rows' columns read in place as text.
class SentenciaCruda {
 public:
  SentenciaCruda(const QSqlDatabase& db, const char* sql) : db_(manejadorSqlite(db)) {
    if (sqlite3_prepare_v2(db_, sql, -1, &s_, nullptr) != SQLITE_OK)
      throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(db_)));
  }
  ~SentenciaCruda() { sqlite3_finalize(s_); }
  SentenciaCruda(const SentenciaCruda&) = delete;
  SentenciaCruda& operator=(const SentenciaCruda&) = delete;
  SentenciaCruda& texto(int i, const QByteArray& t) {
    sqlite3_bind_text(s_, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SentenciaCruda& entero(int i, long long v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  // Runs it, reading every column of every row in place and handing each
  // row to `fila`; the rows read.
  template <class Fila>
  long long correr(Fila&& fila) {
    long long filas = 0;
    int rc;
    while ((rc = sqlite3_step(s_)) == SQLITE_ROW) {
      for (int c = 0, n = sqlite3_column_count(s_); c < n; ++c) {
        benchmark::DoNotOptimize(sqlite3_column_text(s_, c));
        benchmark::DoNotOptimize(sqlite3_column_bytes(s_, c));
      }
      fila(s_);
      ++filas;
    }
    sqlite3_reset(s_);
    if (rc != SQLITE_DONE) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(db_)));
    return filas;
  }
  long long correr() {
    return correr([](sqlite3_stmt*) {});
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// With VINDARO_PERFIL set, the time SQLite spends in each statement of the
// connection is summed by its text and printed, slowest first, when the
// returned guard goes: where a path's time goes, statement by statement.
class PerfilSentencias {
 public:
  explicit PerfilSentencias(const QSqlDatabase& db) : db_(std::getenv("VINDARO_PERFIL") ? manejadorSqlite(db) : nullptr) {
    if (db_) sqlite3_trace_v2(db_, SQLITE_TRACE_PROFILE, &PerfilSentencias::anotar, this);
  }
  ~PerfilSentencias() {
    if (!db_) return;
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    std::vector<std::pair<std::string, std::pair<double, long long>>> l(suma_.begin(), suma_.end());
    std::sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    for (const auto& [sql, v] : l)
      std::fprintf(stderr, "%10.3f ms %8lld x  %s\n", v.first / 1e6, v.second, sql.substr(0, 300).c_str());
  }
  PerfilSentencias(const PerfilSentencias&) = delete;
  PerfilSentencias& operator=(const PerfilSentencias&) = delete;

 private:
  static int anotar(unsigned, void* yo, void* sentencia, void* ns) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(sentencia));
    auto& v = static_cast<PerfilSentencias*>(yo)->suma_[sql ? sql : "?"];
    v.first += double(*static_cast<sqlite3_int64*>(ns));
    ++v.second;
    return 0;
  }
  sqlite3* db_;
  std::map<std::string, std::pair<double, long long>> suma_;
};

// Runs SQL text (several statements allowed) straight on SQLite.
inline void ejecutarCrudo(const QSqlDatabase& db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(manejadorSqlite(db), sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const QString t = QString::fromUtf8(error);
    sqlite3_free(error);
    throw ErrorBD(t);
  }
}

// The peak resident memory while `f` runs once, in MB: measured on a run
// of its own, so that reading it costs the timed runs nothing.
template <class F>
double picoDe(F&& f) {
  reiniciarPico();
  f();
  return memoriaMB("VmHWM:");
}

// The rounds a benchmark runs (`--rondas=N`, at least 1, taken out of the
// command line before the benchmark library reads it); `porDefecto`
// without it.
inline int leerRondas(int& argc, char** argv, int porDefecto = 3) {
  return std::max(1, tomarOpcion(argc, argv, "rondas", porDefecto));
}

// Processor time of the whole process so far (every thread), in ms.
inline double cpuProcesoMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One call's processor and wall time, in ms, and the page faults it took.
struct Medida {
  double cpu = 0, real = 0;
  long fallos = 0;
};

template <class F>
Medida medir(F&& f) {
  rusage antes{}, despues{};
  getrusage(RUSAGE_SELF, &antes);
  const double cpu = cpuProcesoMs();
  const auto inicio = std::chrono::steady_clock::now();
  f();
  const std::chrono::duration<double, std::milli> real = std::chrono::steady_clock::now() - inicio;
  getrusage(RUSAGE_SELF, &despues);
  return {cpuProcesoMs() - cpu, real.count(), despues.ru_minflt - antes.ru_minflt + despues.ru_majflt - antes.ru_majflt};
}

// The least, on the processor's clock, of `veces` measures that `medida`
// takes (each a Medida).
template <class F>
Medida menorDe(int veces, F&& medida) {
  Medida menor;
  for (int i = 0; i < veces; ++i) {
    const Medida m = medida();
    if (i == 0 || m.cpu < menor.cpu) menor = m;
  }
  return menor;
}

// The verdict line of a single call (the least of `veces`) against the steady one.
inline void informarSuelta(const std::string& que, int ronda, int veces, const Medida& suelta, const Medida& estable,
                           double maximo) {
  std::printf("%s, ronda %d: llamada suelta tras otro trabajo (la menor de %d) %.1f ms de CPU (%.1f ms reales, %ld "
              "fallos de página), estable %.1f ms de CPU (%.1f ms reales, %ld), cociente de CPU %.2f, real %.2f "
              "(máximo %g): %s\n",
              que.c_str(), ronda, veces, suelta.cpu, suelta.real, suelta.fallos, estable.cpu, estable.real,
              estable.fallos, suelta.cpu / estable.cpu, suelta.real / estable.real, maximo,
              cumple(suelta.cpu / estable.cpu <= maximo));
  std::fflush(stdout);
}

// A single call after other work against the same call repeated: `otro`
// runs, then `llamada` once (the single call), `veces` times over; then
// `llamada` `estables` times in a row, the steady call their least. The
// single call is the least of its `veces`: a single call swings on a
// shared machine by a third either way, and the least keeps what every
// call after other work pays while reading past the machine, as the
// steady call's least does. Prints both, processor time beside wall time
// and page faults, and the processor ratio against `maximo`; gives the
// single call and the steady one.
template <class Otro, class Llamada>
std::pair<Medida, Medida> llamadaSuelta(const std::string& que, int ronda, Otro&& otro, Llamada&& llamada,
                                        double maximo, int estables = 5, int veces = 3) {
  const Medida suelta = menorDe(veces, [&] {
    otro();
    return medir(llamada);
  });
  const Medida estable = menorDe(estables, [&] { return medir(llamada); });
  informarSuelta(que, ronda, veces, suelta, estable, maximo);
  return {suelta, estable};
}

// Runs `programa` (this benchmark) again as a child process with
// `argumentos` and waits for it up to ten minutes, its errors passed
// through: a measure taken in a process that did nothing before. Its
// output, or nothing when it did not end well.
inline std::optional<QByteArray> enHijo(const char* programa, const QStringList& argumentos) {
  std::fflush(stdout);
  QProcess hijo;
  hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  hijo.start(QString::fromLocal8Bit(programa), argumentos);
  const bool bien = hijo.waitForFinished(600000) && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0;
  if (!bien) {
    hijo.kill();
    hijo.waitForFinished(10000);
    return std::nullopt;
  }
  return hijo.readAllStandardOutput();
}

}  // namespace vindaro::bench
