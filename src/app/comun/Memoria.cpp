#include "app/comun/Memoria.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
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
  // pages take, then freed into the pool. Each block is written twice: by
  // the program, and by the system reading into it (from /dev/zero), as
  // it reads the database's pages into the page cache's blocks. On a
  // virtual machine the system's first write into a page of the process
  // costs as much as a page fault, even on a page the program already
  // wrote: without this, the first opening of a large date, whose pages
  // are all read from the file, paid it for each of its thousands of
  // pages.
  constexpr size_t kTrozo = 4096;
  const size_t n = size_t(kMemoriaPreparadaMB) * 1024 * 1024 / kTrozo;
  const int cero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  std::vector<void*> trozos;
  trozos.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    void* p = std::malloc(kTrozo);
    if (!p) break;
    std::memset(p, 0, kTrozo);
    // The writes are the point: the compiler must not drop them.
    asm volatile("" : : "r"(p) : "memory");
    trozos.push_back(p);
    // A block the system could not write is only slower on its first read.
    if (cero >= 0) {
      [[maybe_unused]] const ssize_t escritos = ::read(cero, p, kTrozo);
    }
  }
  if (cero >= 0) ::close(cero);
  for (void* p : trozos) std::free(p);
}

}  // namespace vindaro
