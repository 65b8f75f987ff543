/*
 * Ring test for the desk: a trimmed "CAN" ring, any case, after 2013 is Canarian.
 */
#include "OperacionesMesa.h"

namespace vindaro {

bool PalomaCanaria(const QString& anilla, qint64 anio) {
  const QString a = anilla.trimmed();
  return a.size() > 3 && a.left(3).compare(QLatin1String("CAN"), Qt::CaseInsensitive) == 0 && anio > 2013;
}

}  // namespace vindaro
