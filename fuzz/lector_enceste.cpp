// The parse stage of the basketing clock-file reader on any bytes, with
// the layout of the TAURIS V8.1 basketing terminal.

#include "clocks/LectorEnceste.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  using namespace vindaro;
  Terminal t;
  t.Codigo = QStringLiteral("00001");
  t.LineaInicioLectura = 12;
  t.CadenaFin = QStringLiteral("------");
  const FormatoFicheroTerminal formato{{QStringLiteral("TipoAnilla"), 5, 2, {}, {}},
                                       {QStringLiteral("nAnilla"), 7, 7, {}, {}},
                                       {QStringLiteral("Año"), 17, 2, {}, {}},
                                       {QStringLiteral("Sexo"), 19, 1, {}, {}}};
  const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(tamano));
  const LecturaEnceste l = leerFicheroEnceste(bytes, t.Codigo, t, formato);
  // A refused file has nothing to act on.
  if (l.rechazo && !l.lineas.empty()) __builtin_trap();
  return 0;
}
