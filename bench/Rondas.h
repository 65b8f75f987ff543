#pragma once
// The rounds of a benchmark that runs its cases again and judges each
// round: "--rondas=N" taken out of the arguments before Google Benchmark
// reads them.

#include "Informe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vindaro::bench {

// The rounds asked for (at least 1), or `porDefecto`; the argument is
// removed from argc/argv.
inline int tomarRondas(int& argc, char** argv, int porDefecto = 3) {
  int rondas = porDefecto;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rondas=", 9) == 0) {
      rondas = std::max(1, std::atoi(argv[i] + 9));
      for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  return rondas;
}

// The growth of a path from the small size to the large one, on the
// processor's clock or the wall's, against its floor's: within `maximo`
// times the floor's. Nothing when a figure is missing.
inline void informarCrecimiento(bool cpu, int pequeno, int grande, const char* que, double ruta1, double ruta2,
                                double suelo1, double suelo2, double maximo = 1.2) {
  if (ruta1 <= 0 || ruta2 <= 0 || suelo1 <= 0 || suelo2 <= 0) return;
  const double r = ruta2 / ruta1, s = suelo2 / suelo1;
  std::printf("Crecimiento %s de %d a %d %s: %.1f veces, suelo %.1f veces (máximo %.1f): %s\n", cpu ? "de CPU" : "real",
              pequeno, grande, que, r, s, maximo * s, cumple(r <= maximo * s));
}

}  // namespace vindaro::bench
