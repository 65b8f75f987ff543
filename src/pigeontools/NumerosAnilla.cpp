/*
 * Builds and reads back the text forms of a ring with free functions that share no state.
 */
#include "pigeontools/NumerosAnilla.h"

#include "registers/Palomas.h"

namespace vindaro::anillas {

// Compilation fails if this serial width and the pigeon card's ring digit count ever differ.
static_assert(kDigitosSerie == kDigitosAnilla);

// The serial is padded by the pigeon card's rule, so that the card and
// these windows build the same ring number.
QString AnillaEspCan(const QString& tipo, const QString& serie) {
  // A blank or all-space serial is padded as "0".
  return tipo + rellenarAnilla(serie.trimmed().isEmpty() ? QStringLiteral("0") : serie);
}

QString AnillaEspCan(const QString& tipo, qint64 serie) {
  return AnillaEspCan(tipo, QString::number(serie));
}

QString TextoAnillaAño(const Anilla& anilla) {
  return anilla.numero + QLatin1Char('-') + QString::number(anilla.anio);
}

namespace {
std::optional<int> anio(const QString& texto) {
  bool ok = false;
  const int a = texto.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return a;
}
}  // namespace

std::optional<Anilla> anillaDeTexto(const QString& texto) {
  // "ESP0001234-2023" splits at index 10 into ESP0001234 and 2023; spaces around either part are
  // dropped.
  const qsizetype guion = texto.indexOf(QLatin1Char('-'));
  if (guion < 0) return std::nullopt;
  const auto a = anio(texto.mid(guion + 1));
  if (!a) return std::nullopt;
  return Anilla{texto.left(guion).trimmed(), *a};
}

QString lineaListaRapida(const Anilla& anilla) {
  return anilla.numero + QStringLiteral(" - ") + QString::number(anilla.anio);
}

std::optional<Anilla> anillaDeLineaListaRapida(const QString& linea) {
  // Fourteen characters at least; "ESP0001234 - 2023" gives the first ten as the ring and "2023"
  // as the year, whatever lies between.
  if (linea.size() < 3 + kDigitosSerie + 4) return std::nullopt;
  const auto a = anio(linea.right(4));
  if (!a) return std::nullopt;
  return Anilla{linea.left(3 + kDigitosSerie), *a};
}

std::optional<QString> anillaCanariaDeNumerica(const QString& valor) {
  if (valor.size() != 8 || !valor.startsWith(QLatin1String("90"))) return std::nullopt;
  for (QChar c : valor)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return QStringLiteral("CAN0") + valor.right(6);
}

QString anillaNacionalDeNumerica(const QString& valor) {
  if (valor.startsWith(QLatin1String("CAN"), Qt::CaseInsensitive)) return valor;
  // "1234" becomes "00000001234", whose last seven give ESP0001234; more than seven digits keep
  // only the last seven.
  return QStringLiteral("ESP") + (QStringLiteral("0000000") + valor).right(kDigitosSerie);
}

}  // namespace vindaro::anillas
