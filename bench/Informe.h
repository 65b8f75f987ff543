#pragma once
// The reporter every benchmark prints its targets with: it keeps each
// run's time and counters so that the figures can be set beside their
// targets at the end of the run.

#include <benchmark/benchmark.h>

#include <fstream>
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

}  // namespace vindaro::bench
