#pragma once
// The reporter every benchmark prints its targets with: it keeps each
// run's time and counters so that the figures can be set beside their
// targets at the end of the run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vindaro::bench {

class Informe : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      tiempos_[r.benchmark_name()] = r.GetAdjustedRealTime();
      for (const auto& [nombre, c] : r.counters) contadores_[r.benchmark_name() + "." + nombre] = c.value;
    }
  }
  // The time of a run by its name ("BM_X/100000"); 0 when it did not run.
  double tiempo(const std::string& nombre) const { return buscar(tiempos_, nombre); }
  // A counter of a run ("BM_X/100000.pico"); 0 when there is none.
  double contador(const std::string& nombre) const { return buscar(contadores_, nombre); }

 private:
  static double buscar(const std::map<std::string, double>& m, const std::string& n) {
    const auto it = m.find(n);
    return it == m.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> tiempos_, contadores_;
};

// How a figure stands against its target.
inline const char* cumple(bool si) { return si ? "cumple" : "NO CUMPLE"; }

}  // namespace vindaro::bench
