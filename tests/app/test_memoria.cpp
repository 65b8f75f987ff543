// The process's memory prepared at start-up: a thread that works after it
// writes on pages already in place.

#include "app/comun/Memoria.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace vindaro;

namespace {

// The page faults a new thread takes to allocate and write `mb` MB in
// blocks of 4 KB (a calculation's rows and a connection's pages).
long fallosAlEscribir(int mb) {
  long fallos = -1;
  std::thread hilo([&] {
    rusage antes{}, despues{};
    getrusage(RUSAGE_THREAD, &antes);
    std::vector<void*> bloques;
    for (int i = 0; i < mb * 256; ++i) {
      void* p = std::malloc(4096);
      std::memset(p, 1, 4096);
      asm volatile("" : : "r"(p) : "memory");
      bloques.push_back(p);
    }
    getrusage(RUSAGE_THREAD, &despues);
    for (void* p : bloques) std::free(p);
    fallos = despues.ru_minflt - antes.ru_minflt;
  });
  hilo.join();
  return fallos;
}

}  // namespace

// 32 MB are 8,192 pages of 4 KB: written on fresh memory each costs a
// fault; on the prepared memory, almost none does.
TEST(Memoria, UnHiloQueTrabajaTrasPrepararlaNoEstrenaPaginas) {
  prepararMemoria();
  const long fallos = fallosAlEscribir(32);
  EXPECT_GE(fallos, 0);
  EXPECT_LT(fallos, 8192 / 16) << "page faults for 32 MB written after the preparation";
}
