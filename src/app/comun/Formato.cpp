/*
 * Provides the program's Spanish-style text conversions. Numbers are formatted with Windows-style
 * patterns, where analizar splits a pattern section into prefix, digit rules and suffix, and
 * aDecimal rounds the value on its 15-digit decimal text. aDecimal also backs redondearLejos.
 * Typed numbers and dates are read, and dates move between dd/mm/yyyy and ISO. Times of day are
 * read through segundosDelDia, which strips a leading date and a fraction of a second before
 * segundosDeVista splits the parts; horaDesdeSegundos writes them back.
 */
#include "app/comun/Formato.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace vindaro {

const QString kFechaVaciaIso = QStringLiteral("1900-01-01");
const QString kHoraVacia = QStringLiteral("00:00:00");

namespace {

// Decimal digits of |valor| rounded half away from zero at `decimales`
// places: integer digits and fraction digits as text. The double is first
// read as its 15-significant-digit decimal, which is what users typed.
struct Decimal {
  std::string entero;    // at least "0"
  std::string fraccion;  // exactly `decimales` digits
};

// Example: 2.675 at 2 decimals prints as "2.67500000000000e+00". That gives digitos
// "267500000000000" and punto 1. The digit after "267" is '5', so r becomes "268": entero "2",
// fraccion "68".
Decimal aDecimal(double valor, int decimales) {
  char buf[64];
  // The sign is dropped here; redondearLejos and formatear put it back themselves.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(valor));
  // buf: d.dddddddddddddde[+-]XX
  std::string s(buf);
  const auto e = s.find('e');
  // This skips the decimal point that "%.14e" places at index 1.
  std::string digitos = s.substr(0, 1) + s.substr(2, e - 2);  // 15 digits
  int exponente = std::stoi(s.substr(e + 1));
  // Value = 0.digitos × 10^(exponente + 1). Position of the decimal point
  // inside `digitos` is exponente + 1.
  int punto = exponente + 1;
  // Small values get leading zeros: 0.004 has exponent -3, so punto is -2 and two zeros go in
  // front, leaving punto 0.
  if (punto < 0) {
    digitos.insert(0, static_cast<size_t>(-punto), '0');
    punto = 0;
  }
  // Zeros are padded so the rounding digit exists even for large values or many decimals, e.g.
  // 1e20 has punto 21 against 15 digits.
  if (static_cast<int>(digitos.size()) < punto + decimales + 1)
    digitos.append(static_cast<size_t>(punto + decimales + 1 - static_cast<int>(digitos.size())), '0');
  // Keep punto + decimales digits, round on the next one.
  const int guardar = punto + decimales;
  const bool subir = digitos[static_cast<size_t>(guardar)] >= '5';
  std::string r = digitos.substr(0, static_cast<size_t>(guardar));
  if (subir) {
    int i = guardar - 1;
    // The carry ripples through nines: 9.996 at 2 decimals turns "999" into "1000" with punto 2,
    // giving entero "10" and fraccion "00".
    while (i >= 0 && r[static_cast<size_t>(i)] == '9') {
      r[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      r.insert(0, 1, '1');
      ++punto;
    } else {
      ++r[static_cast<size_t>(i)];
    }
  }
  Decimal d;
  d.entero = r.substr(0, static_cast<size_t>(punto));
  d.fraccion = r.substr(static_cast<size_t>(punto));
  // This strips the zeros added in front; all zeros leave "0".
  const auto nz = d.entero.find_first_not_of('0');
  d.entero = nz == std::string::npos ? std::string("0") : d.entero.substr(nz);
  return d;
}

// One section of a pattern split into literal prefix, number part and
// literal suffix.
struct Seccion {
  QString prefijo, sufijo;
  int minEnteros = 0;   // '0' placeholders before the point
  bool agrupar = false; // ',' between placeholders before the point
  int maxDecimales = 0;
  int minDecimales = 0; // up to the last '0' after the point
  bool porcentaje = false;
};

bool esMarcador(QChar c) { return c == '#' || c == '0'; }

// Example: "#,##0.00 €" gives an empty prefix, agrupar true, minEnteros 1, maxDecimales 2,
// minDecimales 2 and suffix " €". Once the number has ended, later placeholders are copied into
// the suffix as plain text.
Seccion analizar(const QString& patron) {
  Seccion s;
  // Literal text: quoted strings, backslash escapes, and any character
  // that is not a placeholder or separator.
  int i = 0;
  const int n = patron.size();
  QString* destino = &s.prefijo;
  bool enNumero = false, numeroAcabado = false, trasPunto = false;
  int decimalesVistos = 0;
  while (i < n) {
    const QChar c = patron[i];
    if (c == '"') {
      // A quote with no closing quote takes the rest of the pattern as literal text.
      const int fin = patron.indexOf('"', i + 1);
      const QString lit = patron.mid(i + 1, (fin < 0 ? n : fin) - i - 1);
      if (enNumero) { numeroAcabado = true; destino = &s.sufijo; }
      destino->append(lit);
      i = fin < 0 ? n : fin + 1;
      continue;
    }
    if (c == '\\' && i + 1 < n) {
      if (enNumero) { numeroAcabado = true; destino = &s.sufijo; }
      destino->append(patron[i + 1]);
      i += 2;
      continue;
    }
    // A ',' or '.' counts as part of the number only inside it or directly before a placeholder;
    // otherwise it is literal prefix text.
    const bool parteNumero = !numeroAcabado && (esMarcador(c) || ((c == ',' || c == '.') && (enNumero || (i + 1 < n && esMarcador(patron[i + 1])))));
    if (parteNumero) {
      enNumero = true;
      if (c == '.') {
        trasPunto = true;
      } else if (c == ',') {
        if (!trasPunto) s.agrupar = true;
      } else if (trasPunto) {
        ++decimalesVistos;
        if (c == '0') s.minDecimales = decimalesVistos;
      } else if (c == '0') {
        ++s.minEnteros;
      }
      ++i;
      continue;
    }
    if (enNumero) { numeroAcabado = true; destino = &s.sufijo; }
    // A bare '%' in the prefix or suffix multiplies by 100. A quoted or escaped '%' does not,
    // since those branches skip this test.
    if (c == '%') s.porcentaje = true;
    destino->append(c);
    ++i;
  }
  s.maxDecimales = decimalesVistos;
  return s;
}

// Example: "1234567" becomes "1.234.567", with a dot wherever the digits still to come are a
// multiple of three.
QString agrupar(const std::string& entero) {
  QString r;
  const int n = static_cast<int>(entero.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) r.append('.');
    r.append(QChar(entero[static_cast<size_t>(i)]));
  }
  return r;
}

}  // namespace

QString formatear(double valor, const QString& patron) {
  // NaN is formatted as 0.
  if (std::isnan(valor)) valor = 0;
  const QStringList secciones = patron.split(';');
  QString pat = secciones.value(0);
  bool negativoConSeccion = false;
  // The negative section is used without an added minus sign, since its own literals are expected
  // to show the sign. An empty second section falls back to the first with "-".
  if (valor < 0 && secciones.size() > 1 && !secciones[1].isEmpty()) {
    pat = secciones[1];
    negativoConSeccion = true;
  }
  // An empty pattern gives up to 15 significant digits with a decimal comma.
  if (pat.isEmpty()) return QString::number(valor, 'g', 15).replace('.', ',');
  Seccion s = analizar(pat);
  double v = s.porcentaje ? valor * 100.0 : valor;
  Decimal d = aDecimal(v, s.maxDecimales);
  // Trailing optional decimals are dropped.
  std::string frac = d.fraccion;
  while (static_cast<int>(frac.size()) > s.minDecimales && !frac.empty() && frac.back() == '0') frac.pop_back();
  std::string ent = d.entero;
  // With no '0' before the point, a zero whole part disappears: "#.##" formats 0.5 as ",5".
  if (ent == "0" && s.minEnteros == 0) ent.clear();
  while (static_cast<int>(ent.size()) < s.minEnteros) ent.insert(0, 1, '0');
  // esCero tests the rounded value, so -0.004 under "0.00" prints "0,00" with no minus sign, or
  // uses the third section when one exists.
  const bool esCero = (d.entero == "0") && d.fraccion.find_first_not_of('0') == std::string::npos;
  if (esCero && secciones.size() > 2 && !secciones[2].isEmpty()) {
    return formatear(0.0, secciones[2]);
  }
  QString numero = s.agrupar ? agrupar(ent) : QString::fromStdString(ent);
  if (!frac.empty()) numero += ',' + QString::fromStdString(frac);
  QString signo = (valor < 0 && !esCero && !negativoConSeccion) ? QStringLiteral("-") : QString();
  return signo + s.prefijo + numero + s.sufijo;
}

// Rounding half away from zero: 2.675 at 2 decimals gives 2.68, and -2.5 at 0 decimals gives -3.
double redondearLejos(double valor, int decimales) {
  const Decimal d = aDecimal(valor, decimales);
  const std::string texto = d.entero + (decimales > 0 ? "." + d.fraccion : std::string());
  const double r = std::stod(texto);
  return valor < 0 ? -r : r;
}

std::int64_t redondearPar(double valor) {
  // Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<std::int64_t>(std::nearbyint(valor));
}

std::optional<double> leerNumero(const QString& texto) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // The regex takes plain digits or dot-grouped thousands, with an optional comma fraction.
  // "12.34" is rejected, and "1.234" reads as 1234.
  static const QRegularExpression formato(
      QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
  if (!formato.match(t).hasMatch()) return std::nullopt;
  t.remove('.');
  t.replace(',', '.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

QDate fechaDesdeTexto(const QString& texto) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
  const auto m = re.match(texto);
  if (!m.hasMatch()) return {};
  int anio = m.captured(3).toInt();
  // Two-digit years use the pivot: "29" reads as 2029 and "30" as 1930.
  if (m.captured(3).size() == 2) anio += anio < kPivoteAnio ? 2000 : 1900;
  // Out-of-range parts such as 31/02 give an invalid QDate.
  return QDate(anio, m.captured(2).toInt(), m.captured(1).toInt());
}

QString fechaATexto(const QDate& fecha) {
  return fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString fechaIso(const QDate& fecha) {
  if (!fecha.isValid()) return QString();
  int anio = 0, mes = 0, dia = 0;
  fecha.getDate(&anio, &mes, &dia);
  // A year of four digits written by hand: a key of every race is written
  // so, and Qt's formatting builds and parses the pattern each time.
  if (anio < 1000 || anio > 9999) return fecha.toString(QStringLiteral("yyyy-MM-dd"));
  const char16_t t[10] = {char16_t(u'0' + anio / 1000),     char16_t(u'0' + anio / 100 % 10),
                          char16_t(u'0' + anio / 10 % 10),  char16_t(u'0' + anio % 10),
                          u'-',                             char16_t(u'0' + mes / 10),
                          char16_t(u'0' + mes % 10),        u'-',
                          char16_t(u'0' + dia / 10),        char16_t(u'0' + dia % 10)};
  return QString(reinterpret_cast<const QChar*>(t), 10);
}

QDate fechaDesdeIso(const QString& iso) {
  // The stored form, "yyyy-MM-dd" with nothing or a time after it, read by
  // hand; any other text as Qt's parser of that pattern reads it.
  const auto cifra = [&](qsizetype i) { return iso[i] >= u'0' && iso[i] <= u'9' ? iso[i].unicode() - u'0' : -1; };
  // The fast path needs eight digits at fixed places; any other text goes to Qt's parser. A month
  // like 13 still yields an invalid QDate.
  if (iso.size() >= 10 && iso[4] == u'-' && iso[7] == u'-') {
    const int c[8] = {cifra(0), cifra(1), cifra(2), cifra(3), cifra(5), cifra(6), cifra(8), cifra(9)};
    if (std::all_of(std::begin(c), std::end(c), [](int x) { return x >= 0; }))
      return QDate(c[0] * 1000 + c[1] * 100 + c[2] * 10 + c[3], c[4] * 10 + c[5], c[6] * 10 + c[7]);
  }
  // left(10) drops a time after the date.
  return QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
}

QString isoATexto(const QString& iso) { return fechaATexto(fechaDesdeIso(iso)); }

namespace {

// Example: "9:05" gives parts 9, 5, 0, so 32700 seconds. The first part may have up to three
// digits; range checks are left to segundosDelDia.
std::optional<std::int64_t> segundosDeVista(QStringView hora) {
  // Read by hand: the results engine converts several times per pigeon.
  const QChar* c = hora.data();
  const QChar* fin = c + hora.size();
  while (c < fin && c->isSpace()) ++c;
  while (fin > c && (fin - 1)->isSpace()) --fin;
  std::int64_t partes[3] = {0, 0, 0};
  int numPartes = 0;
  while (c < fin && numPartes < 3) {
    int digitos = 0;
    std::int64_t n = 0;
    // Reading stops after three digits, so "1234:00" meets '4' where a ':' is needed and is
    // rejected.
    while (c < fin && c->unicode() >= '0' && c->unicode() <= '9' && digitos < 3) {
      n = n * 10 + (c->unicode() - '0');
      ++c;
      ++digitos;
    }
    if (digitos == 0 || (numPartes > 0 && digitos > 2)) return std::nullopt;
    partes[numPartes++] = n;
    if (c == fin) break;
    if (*c != QLatin1Char(':')) return std::nullopt;
    ++c;
    // A trailing colon, as in "10:", is rejected.
    if (c == fin) return std::nullopt;
  }
  // At least hours and minutes are needed: "10" alone is rejected, and so is a fourth part.
  if (c != fin || numPartes < 2) return std::nullopt;
  if (partes[1] > 59 || partes[2] > 59) return std::nullopt;
  return partes[0] * 3600 + partes[1] * 60 + partes[2];
}

}  // namespace

std::optional<std::int64_t> segundosDelDia(const QString& hora) {
  const QString texto = hora.trimmed();
  QStringView parteHora(texto);
  // A date before the time: ISO "yyyy-mm-dd" or "dd/mm/yyyy", then a blank
  // or "T".
  qsizetype corte = texto.indexOf(QLatin1Char(' '));
  if (corte < 0) corte = texto.indexOf(QLatin1Char('T'));
  if (corte >= 0) {
    const QString fecha = texto.left(corte);
    // The text before the cut must be a 10-character ISO date or dd/mm/yyyy; anything else rejects
    // the whole text.
    if (!(fecha.size() == 10 && fechaDesdeIso(fecha).isValid()) && !fechaDesdeTexto(fecha).isValid())
      return std::nullopt;
    parteHora = QStringView(texto).mid(corte + 1).trimmed();
  }
  // A fraction of a second, only after the seconds of "h:mm:ss" or
  // "hh:mm:ss", is left out.
  if (const qsizetype punto = parteHora.indexOf(QLatin1Char('.')); punto >= 0) {
    const QStringView fraccion = parteHora.sliced(punto + 1);
    parteHora = parteHora.first(punto);
    const auto cifra = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype h = parteHora.size() - 6;  // digits of the hour
    if (fraccion.isEmpty() || !std::all_of(fraccion.begin(), fraccion.end(), cifra) || h < 1 || h > 2 ||
        parteHora[h] != u':' || parteHora[h + 3] != u':')
      return std::nullopt;
  }
  const auto s = segundosDeVista(parteHora);
  // The full-day bound rejects "24:00:00", which is 86400 seconds.
  if (!s || *s >= 86400) return std::nullopt;
  return s;
}

std::optional<QString> horaDelDia(const QString& guardada) {
  const auto s = segundosDelDia(guardada);
  if (!s) return std::nullopt;
  return horaDesdeSegundos(*s);
}

bool esHoraVacia(const QString& guardada, const std::optional<std::int64_t>& segundos) {
  // A readable time is empty only when it is midnight. An unreadable text is empty only when it is
  // blank, so "abc" is not empty.
  return segundos ? *segundos == 0 : guardada.trimmed().isEmpty();
}

bool esHoraVacia(const QString& guardada) { return esHoraVacia(guardada, segundosDelDia(guardada)); }

// Example: -3725 gives "-01:02:05". Hours of 100 or more are written in full, so 360000 gives
// "100:00:00".
QString horaDesdeSegundos(std::int64_t segundos) {
  const bool negativa = segundos < 0;
  if (negativa) segundos = -segundos;
  // Built by hand: the results engine writes one per pigeon.
  char16_t texto[32];
  int n = 0;
  if (negativa) texto[n++] = u'-';
  const std::int64_t horas = segundos / 3600;
  if (horas >= 100) {
    const QString h = QString::number(horas);
    for (QChar ch : h) texto[n++] = ch.unicode();
  } else {
    texto[n++] = static_cast<char16_t>(u'0' + horas / 10);
    texto[n++] = static_cast<char16_t>(u'0' + horas % 10);
  }
  for (const std::int64_t parte : {(segundos / 60) % 60, segundos % 60}) {
    texto[n++] = u':';
    texto[n++] = static_cast<char16_t>(u'0' + parte / 10);
    texto[n++] = static_cast<char16_t>(u'0' + parte % 10);
  }
  return QString(reinterpret_cast<const QChar*>(texto), n);
}

QString nombreMes(int mes) {
  static const char* const nombres[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio",
                                        "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
  // A number outside 1 to 12 gives an empty text.
  return (mes >= 1 && mes <= 12) ? QString::fromUtf8(nombres[mes - 1]) : QString();
}

QString nombreDiaSemana(int dia) {
  static const char* const nombres[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
  // The order follows QDate::dayOfWeek, where 1 is Monday.
  return (dia >= 1 && dia <= 7) ? QString::fromUtf8(nombres[dia - 1]) : QString();
}

QString fechaLarga(const QDate& fecha) {
  if (!fecha.isValid()) return QString();
  return QStringLiteral("%1, %2 de %3 de %4")
      .arg(nombreDiaSemana(fecha.dayOfWeek()))
      .arg(fecha.day())
      .arg(nombreMes(fecha.month()))
      .arg(fecha.year());
}

}  // namespace vindaro
