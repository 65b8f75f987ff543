// Fuzz target: the Bricon read-out parser. Whatever the bytes, it returns
// records of the three tables with their start lines, or a refusal, and
// never both.

#include "clocks/Bricon.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
  const vindaro::LecturaBricon l = vindaro::leerLecturaBricon(bytes);
  if (l.defecto && !l.registros.empty()) std::abort();
  for (const auto& r : l.registros) {
    if (r.tabla != QLatin1String("FANCIER") && r.tabla != QLatin1String("PIGEONS") && r.tabla != QLatin1String("TIMERS"))
      std::abort();
    if (r.linea < 1) std::abort();
    for (const auto& [nombre, valor] : r.campos)
      if (nombre.isEmpty() || valor.isEmpty() || valor != valor.trimmed()) std::abort();
  }
  return 0;
}
