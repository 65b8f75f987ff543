#pragma once
// Number, date and time formatting of the whole program (Spanish regional
// settings), and the two rounding rules.

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace vindaro {

// Formats a number with a Windows format pattern ("#.##0", "#,0.00",
// "#,##0.00 €", "#0.000000", "#,#", "0.00"). In the pattern "." marks the
// decimal point and "," grouping; the output uses the decimal comma and the
// grouping dot, rounding half away from zero on the decimal value.
QString formatear(double valor, const QString& patron);

// Rounds half away from zero to the given number of decimals, on the
// decimal value that the double stands for (15 significant digits).
double redondearLejos(double valor, int decimales = 0);

// Conversion of a computed value to a whole number: half to the even
// neighbour, as the program has always converted.
std::int64_t redondearPar(double valor);

// Reads a number typed with Spanish separators ("1.234,5", "12,5", "7").
// Returns nothing for text that is not a number.
std::optional<double> leerNumero(const QString& texto);

// Dates: people type and read dd/mm/yyyy; the databases hold ISO text.
inline constexpr int kPivoteAnio = 30;  // two-digit years below it are 20xx, the rest 19xx
extern const QString kFechaVaciaIso;     // "1900-01-01": no date
extern const QString kHoraVacia;         // "00:00:00": no time

// "dd/mm/yyyy" (also d/m/yy) to a date; invalid date when the text is not one.
QDate fechaDesdeTexto(const QString& texto);
QString fechaATexto(const QDate& fecha);            // "dd/mm/yyyy"
QString fechaIso(const QDate& fecha);               // "yyyy-mm-dd"
QDate fechaDesdeIso(const QString& iso);
// ISO text of the database shown as dd/mm/yyyy ("" when it is not a date).
QString isoATexto(const QString& iso);

// A time of day, 00:00:00 to 23:59:59, to seconds from midnight: the one
// reading of a stored time of day (a check or closing time, a race's
// times), whoever wrote it. "hh:mm:ss" as the program writes it, and what
// older databases and other installations hold: hours of one digit or no
// seconds ("9:05"), a fraction of a second after the seconds, left out
// ("21:00:00.500"), a date before the time, read by its time ("1899-12-30
// 10:05:00", ISO with "T", dd/mm/yyyy), blanks around. Nothing for any
// other text ("24:00:00", "10.05.00", "21:00.5").
std::optional<std::int64_t> segundosDelDia(const QString& hora);
// A stored time of day read so (segundosDelDia), as "hh:mm:ss"; nothing
// when the text holds none.
std::optional<QString> horaDelDia(const QString& guardada);
// Empty or midnight is no time: a stored time of day that is blank, or
// that reads as midnight however it is written ("00:00:00", "0:00:00",
// "1899-12-30 00:00"), is a time never given (the column's default): a
// pigeon not checked, a clock not closed, a sun time not set. A text that
// holds no time of day is not this; each reader tells it as it does.
// `segundos`: the text's reading (segundosDelDia), for a reader that has
// it already.
bool esHoraVacia(const QString& guardada);
bool esHoraVacia(const QString& guardada, const std::optional<std::int64_t>& segundos);
// Seconds to "hh:mm:ss" (hours may pass 23 for durations).
QString horaDesdeSegundos(std::int64_t segundos);

// Spanish month and day names, whatever the machine's locale.
QString nombreMes(int mes);        // 1..12: "enero" ...
QString nombreDiaSemana(int dia);  // 1 (lunes) .. 7 (domingo)
// The long date in words: "sábado, 7 de mayo de 2005"; "" for an invalid
// date.
QString fechaLarga(const QDate& fecha);

}  // namespace vindaro
