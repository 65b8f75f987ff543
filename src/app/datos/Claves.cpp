/*
 * Builds race and ring keys from window or row texts, giving nothing when a text is not a real
 * date, a whole number or a year above 0.
 */
#include "app/datos/Claves.h"

namespace vindaro {

std::optional<ClaveConcurso> ClaveConcurso::de(const QString& fecha, const QString& numero) {
  const QString f = fecha.trimmed();
  QDate d = QDate::fromString(f, QStringLiteral("dd/MM/yyyy"));
  // Tried only when the "dd/MM/yyyy" reading fails.
  if (!d.isValid()) d = QDate::fromString(f, QStringLiteral("yyyy-MM-dd"));
  bool esNumero = false;
  const int n = numero.trimmed().toInt(&esNumero);
  if (!d.isValid() || !esNumero || n < 0) return std::nullopt;
  // Pads to at least two digits: " 5" gives "05", while "123" stays "123".
  return ClaveConcurso{d, QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))};
}

std::optional<Anilla> Anilla::de(const QString& numero, const QString& anio) {
  bool esNumero = false;
  const int a = anio.trimmed().toInt(&esNumero);
  if (numero.trimmed().isEmpty() || !esNumero || a <= 0) return std::nullopt;
  return Anilla{numero.trimmed(), a};
}

}  // namespace vindaro
