#include "app/comun/Memoria.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace vindaro {

void configurarMemoria() {
  // One pool: the pages a calculation's thread writes are those the
  // previous work freed, whatever thread freed them.
  mallopt(M_ARENA_MAX, 1);
  // Freed memory stays in the pool up to well past what a large race needs;
  // only blocks of a whole listing or file (32 MB and more) are mapped on
  // their own and given back when freed.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

void prepararMemoria() {
  configurarMemoria();
  // Touched in blocks of the size the calculations' rows and the database
  // pages take, then freed into the pool.
  constexpr size_t kTrozo = 4096;
  const size_t n = size_t(kMemoriaPreparadaMB) * 1024 * 1024 / kTrozo;
  std::vector<void*> trozos;
  trozos.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    void* p = std::malloc(kTrozo);
    if (!p) break;
    std::memset(p, 0, kTrozo);
    // The writes are the point: the compiler must not drop them.
    asm volatile("" : : "r"(p) : "memory");
    trozos.push_back(p);
  }
  for (void* p : trozos) std::free(p);
}

}  // namespace vindaro
