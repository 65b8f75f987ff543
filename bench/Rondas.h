#pragma once
// The rounds of a benchmark that runs its cases again and judges each
// round: "--rondas=N" taken out of the arguments before Google Benchmark
// reads them.

#include <algorithm>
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

}  // namespace vindaro::bench
