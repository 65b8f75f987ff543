/*
 * Two function-local static slots hold optional replacement clocks; Hoy and Ahora each use their
 * own slot first, then the other's, and the system clock only when both are empty.
 */
#include "app/comun/Hoy.h"

namespace vindaro {

namespace {

std::function<QDate()>& fuenteHoy() {
  static std::function<QDate()> f;
  return f;
}

std::function<QDateTime()>& fuenteAhora() {
  static std::function<QDateTime()> f;
  return f;
}

}  // namespace

QDate Hoy() {
  if (fuenteHoy()) return fuenteHoy()();
  // With only the date and time fixed, today is that moment's date, so fixing Ahora alone moves
  // Hoy with it.
  if (fuenteAhora()) return fuenteAhora()().date();
  return QDate::currentDate();
}

void FijarHoy(std::function<QDate()> fuente) { fuenteHoy() = std::move(fuente); }

QDateTime Ahora() {
  if (fuenteAhora()) return fuenteAhora()();
  if (fuenteHoy()) return QDateTime(fuenteHoy()(), QTime::currentTime());
  return QDateTime::currentDateTime();
}

void FijarAhora(std::function<QDateTime()> fuente) { fuenteAhora() = std::move(fuente); }

}  // namespace vindaro
