// Fuzz target: what a UNIKON clock may send, cleaned chunk by chunk and
// turned into both forms of the listing. The listing always opens with its
// title box and never holds more entry lines than the text has records.

#include "clocks/Terminales.h"
#include "clocks/Unikon.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
  // The first byte cuts the rest into two chunks, as two polling slices.
  const qsizetype corte = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes[0]) % (bytes.size());
  const QByteArray limpio = vindaro::limpiarTrozoUnikon(bytes.mid(1, corte)) + vindaro::limpiarTrozoUnikon(bytes.mid(1 + corte));
  for (const char c : {'\x02', '\x06', '\x81', '\x87', '\x8D', '\x8F', '\x03'})
    if (limpio.contains(c)) std::abort();
  QString texto = vindaro::deWindows1252(limpio);
  texto.remove(QChar(4));
  const vindaro::DatosListadoUnikon d{QStringLiteral("2014"), QStringLiteral("SOCIO"), QStringLiteral("v"),
                                      QStringLiteral("a"), QStringLiteral("c"), QDateTime(QDate(2014, 5, 12), QTime(9, 0))};
  for (const bool entradas : {true, false}) {
    const QStringList l = vindaro::GenerarListadoUnikon(texto, d, entradas);
    if (l.size() < 4 || !l[1].contains(QStringLiteral("U N I K O N"))) std::abort();
    if (l.size() > 4 + 24 + texto.count(QLatin1Char('\n')) + 38) std::abort();
    for (const QString& linea : l)
      if (linea.contains(QLatin1Char('\n'))) std::abort();
  }
  return 0;
}
