/*
 * Out-of-line helpers for the record cards: zero-padding of key codes, case-blind key comparison,
 * the text of a field for guards and messages, the numeric-code test, and conversion between date
 * boxes and stored ISO dates.
 */
#include "app/reglas/Ficha.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"

#include <QRegularExpression>
#include <QtCore/qnamespace.h>
#include <algorithm>
#include <stdexcept>

namespace vindaro {

QString rellenarCodigo(const QString& texto, int ancho) {
  const QString t = texto.trimmed();
  // A width of 0 leaves the code unpadded; rightJustified never cuts, so "7" at width 3 gives
  // "007" and "12345" stays whole.
  if (t.isEmpty() || ancho <= 0) return t;
  return t.rightJustified(ancho, QLatin1Char('0'));
}

namespace detalle {

Mensaje mensajeFicha(TipoMensaje tipo, const QString& texto) { return {tipo, kTituloMensajes, texto}; }

bool mismaClave(const QVariantList& a, const QVariantList& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (a[i].toString().compare(b[i].toString(), Qt::CaseInsensitive) != 0) return false;
  return true;
}

QString textoCampo(const ValoresFicha& v, const QString& campo, const QVariant& valor) {
  const QString t = valor.toString();
  return v.camposFecha.contains(campo) ? isoATexto(t) : t;
}

bool claveNumerica(const QString& codigo) {
  bool esNumero = false;
  // Only a whole trimmed integer counts: "0042" is numeric; "A42" and an empty code are not.
  codigo.trimmed().toLongLong(&esNumero);
  return esNumero;
}

}  // namespace detalle

}  // namespace vindaro

namespace vindaro {

std::optional<QString> fechaDeCaja(const QString& texto) {
  QString t = texto;
  t.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  // A blank mask such as "__/__/____" leaves nothing once separators go, and stores the no-date
  // value.
  if (t.remove(QLatin1Char('/')).isEmpty()) return kFechaVaciaIso;
  static const QRegularExpression completa(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
  QString limpio = texto;
  limpio.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  // The regular expression needs exactly two, two and four digits, so "1/02/2024" is refused
  // before parsing.
  if (!completa.match(limpio).hasMatch()) return std::nullopt;
  const QDate d = fechaDesdeTexto(limpio);
  if (!d.isValid()) return std::nullopt;
  return fechaIso(d);
}

QString fechaParaCaja(const QVariant& iso) {
  // left(10) keeps the date part of a stored value that carries a time; dates up to the no-date
  // value show empty.
  const QDate d = fechaDesdeIso(iso.toString().left(10));
  if (!d.isValid() || d <= fechaDesdeIso(kFechaVaciaIso)) return QString();
  return fechaATexto(d);
}

}  // namespace vindaro
