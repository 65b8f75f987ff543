// A test process that starts a server of its own and waits to be killed:
// prints the server's folder on one line once the server answers, then
// waits for ever. test_servidor_abandonado.cpp kills it.

#include "BaseWeb.h"

#include <cstdio>
#include <unistd.h>

int main() {
  vindaro::pruebas::ServidorPropio servidor;
  if (!servidor.listo()) {
    std::fprintf(stderr, "%s\n", qPrintable(servidor.salida()));
    return 1;
  }
  std::printf("%s\n", qPrintable(servidor.carpeta()));
  std::fflush(stdout);
  for (;;) pause();
}
