#pragma once
// The growth verdict of a benchmark that runs its cases again and judges
// each round (its rounds read by leerRondas, Informe.h).

#include "Informe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vindaro::bench {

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
