// The parse stage of the check clock-file reader on any bytes, with the
// layout of the TAURIS V8.1 check terminal.

#include "clocks/LectorComprobaciones.h"

#include <cstddef>
#include <cstdint>

// Any bytes go to the check reader; a line not marked faulty must have a day from 1 to 32767 and
// an eight-character hour, or the run traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  using namespace vindaro;
  Terminal t;
  t.Codigo = QStringLiteral("00002");
  t.LineaInicioLectura = 12;
  // The start places and widths each line is cut by; only the day field carries a pattern, "dd".
  const FormatoFicheroTerminal formato{{QStringLiteral("TipoAnilla"), 10, 2, {}, {}},
                                       {QStringLiteral("nAnilla"), 12, 7, {}, {}},
                                       {QStringLiteral("Año"), 22, 2, {}, {}},
                                       {QStringLiteral("Dia"), 28, 2, {}, QStringLiteral("dd")},
                                       {QStringLiteral("hComprobacion"), 31, 8, {}, {}}};
  const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(tamano));
  // A fixed date keeps each input's result the same across runs.
  const LecturaComprobaciones l = leerFicheroComprobaciones(bytes, t.Codigo, t, formato, QDate(2014, 3, 28));
  for (const auto& linea : l.lineas)
    if (!linea.defecto && (linea.dia < 1 || linea.dia > 32767 || linea.hora.size() != 8)) __builtin_trap();
  return 0;
}
