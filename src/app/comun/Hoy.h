#pragma once
// The program's one clock. Everything that asks for today's date or the
// current time asks here, so that tests can fix them (an empty function
// restores the system clock).

#include <QDate>
#include <QDateTime>
#include <functional>

namespace vindaro {

QDate Hoy();
void FijarHoy(std::function<QDate()> fuente);

// The current date and time. When only today's date is fixed, the time of
// day of the system clock on that date.
QDateTime Ahora();
void FijarAhora(std::function<QDateTime()> fuente);

}  // namespace vindaro
