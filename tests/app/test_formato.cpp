/*
 * Checks the shared formatting and parsing helpers against fixed expected texts. These cover
 * numbers written with Spanish separators under format patterns, even and away-from-zero rounding,
 * number and date texts typed by users, ISO dates, the Spanish long date, and times of day as
 * seconds. Most tests feed a table of inputs through one helper and report the failing input with
 * the mismatch.
 */
#include "app/comun/Formato.h"
#include "app/datos/Claves.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vindaro;

// One input, the pattern applied to it, and the exact text expected.
struct CasoFormato {
  double valor;
  const char* patron;
  const char* esperado;
};

// Patterns are written with '.' for decimals and ',' for grouping, and the output swaps them to
// Spanish use. So 1234.5 under "#,0.00" gives "1.234,50".
TEST(Formatear, PatronesDelPrograma) {
  const CasoFormato casos[] = {
      {998.3355, "#.##0", "998,336"},       // half away on the decimal value, not the binary one
      {998.3, "#.##0", "998,300"},          // the last "0" fixes three decimals
      {1234.5, "#,0.00", "1.234,50"},       // grouping of a four-digit number
      {352000, "#,#", "352.000"},
      {1234567.891, "#,##0.00 €", "1.234.567,89 €"},
      {0.5, "#0.000000", "0,500000"},
      {2.675, "0.00", "2,68"},              // 2.675 is 2.67499... in binary
      {-2.5, "0", "-3"},                    // away from zero
      {-1234.5, "#,0.00", "-1.234,50"},
      {999.9996, "#.##0", "1000,000"},      // the carry reaches the integer part
      {0, "#,#", ""},                       // "#" shows no zero
      {0, "#,##0.00 €", "0,00 €"},
      {12.5, "0.0#", "12,5"},               // optional decimals are dropped
      {0.25, "0%", "25%"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(formatear(c.valor, QString::fromUtf8(c.patron)).toStdString(), c.esperado)
        << c.valor << " con " << c.patron;
  }
}

TEST(Redondeo, ParYLejosDeCero) {
  // 0.5, 1.5 and 2.5 show ties going to the even neighbour. 3.5000001 is just above the tie, so it
  // goes up whatever the rule.
  const std::pair<double, long> pares[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.4999, 2}, {3.5000001, 4}};
  for (const auto& [v, r] : pares) EXPECT_EQ(redondearPar(v), r) << v;
  EXPECT_DOUBLE_EQ(redondearLejos(2.5), 3);
  EXPECT_DOUBLE_EQ(redondearLejos(-2.5), -3);
  // 1.005 sits just below the tie in binary, yet rounds up, like the 998.3355 case.
  EXPECT_DOUBLE_EQ(redondearLejos(1.005, 2), 1.01);
  EXPECT_DOUBLE_EQ(redondearLejos(580.2705, 3), 580.271);
}

// A dot is taken only as a thousands separator in groups of three, so "12.34" and "1.2345" are
// refused. Blanks around the text are ignored, and more than one comma or an exponent makes it no
// number.
TEST(LeerNumero, TextosConSeparadoresEspanoles) {
  EXPECT_EQ(leerNumero("1.234,5"), 1234.5);
  EXPECT_EQ(leerNumero(" 12,5 "), 12.5);
  EXPECT_EQ(leerNumero("-7"), -7);
  for (const char* malo : {"", "abc", "1,2,3", "12.34", "1.2345", "1e5"})
    EXPECT_FALSE(leerNumero(malo).has_value()) << malo;
}

TEST(Fechas, TextoIsoYPivote) {
  EXPECT_EQ(fechaDesdeTexto("16/05/2026"), QDate(2026, 5, 16));
  // Two-digit years pivot between 29 and 30: 29 reads as 2029 and 30 as 1930.
  EXPECT_EQ(fechaDesdeTexto("1/2/29"), QDate(2029, 2, 1));
  EXPECT_EQ(fechaDesdeTexto("1/2/30"), QDate(1930, 2, 1));
  for (const char* mala : {"", "31/02/2026", "2026-05-16", "16/05", "aa/bb/cccc"})
    EXPECT_FALSE(fechaDesdeTexto(mala).isValid()) << mala;
  EXPECT_EQ(fechaIso(QDate(2026, 5, 6)), "2026-05-06");
  EXPECT_EQ(isoATexto("2026-05-06"), "06/05/2026");
  EXPECT_EQ(isoATexto(""), "");
  EXPECT_EQ(nombreMes(9), QStringLiteral("septiembre"));
  EXPECT_EQ(nombreDiaSemana(QDate(2026, 12, 12).dayOfWeek()), QStringLiteral("sábado"));
}

// The stored date, both ways: a time after it ignored, a date that does not
// exist is no date.
TEST(Fechas, Iso) {
  const struct {
    const char* iso;
    QDate fecha;
  } casos[] = {
      {"2026-05-16", QDate(2026, 5, 16)},      {"2026-05-16 07:30:00", QDate(2026, 5, 16)},
      {"2024-02-29", QDate(2024, 2, 29)},      {"2026-02-29", QDate()},
      {"2026-13-01", QDate()},                 {"2026-00-10", QDate()},
      {"1000-01-01", QDate(1000, 1, 1)},       {"9999-12-31", QDate(9999, 12, 31)},
      {"2026/05/16", QDate()},
      {"", QDate()},                           {"20a6-05-16", QDate()},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(fechaDesdeIso(c.iso), c.fecha) << c.iso;
    // A race key built from the same ISO text with race number "01" must carry the same date,
    // valid or not.
    EXPECT_EQ(ClaveConcurso::deIso(c.iso, "01").fecha, c.fecha) << c.iso;
  }
  // Round trips through the ISO text, including the earliest and latest years accepted and a leap
  // day.
  for (const QDate& d : {QDate(2026, 5, 6), QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(2024, 2, 29)})
    EXPECT_EQ(fechaDesdeIso(fechaIso(d)), d) << fechaIso(d).toStdString();
  EXPECT_EQ(fechaIso(QDate(1999, 12, 31)), "1999-12-31");
  EXPECT_EQ(ClaveConcurso({QDate(2026, 10, 3), "05"}).fechaIso(), "2026-10-03");
  EXPECT_EQ(fechaIso(QDate()), "");
}

// The long date in words is Spanish whatever the machine's locale.
TEST(Fechas, FechaLarga) {
  // The default locale is saved and restored by hand. Only EXPECT is used in between, so the
  // restore is always reached.
  const QLocale antes;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(fechaLarga(QDate(2005, 5, 7)), QStringLiteral("sábado, 7 de mayo de 2005"));
  EXPECT_EQ(fechaLarga(QDate(2026, 5, 16)), QStringLiteral("sábado, 16 de mayo de 2026"));
  EXPECT_EQ(fechaLarga(QDate(2026, 12, 31)), QStringLiteral("jueves, 31 de diciembre de 2026"));
  EXPECT_EQ(fechaLarga(QDate()), QString());
  QLocale::setDefault(antes);
}

TEST(Horas, SegundosYTexto) {
  EXPECT_EQ(segundosDelDia("00:01:30"), 90);
  EXPECT_EQ(segundosDelDia("23:59:59"), 86399);
  EXPECT_FALSE(segundosDelDia("12:60:00").has_value());
  EXPECT_FALSE(segundosDelDia("doce").has_value());
  EXPECT_EQ(horaDesdeSegundos(90), "00:01:30");
  // Seconds past a day are not wrapped: 100000 s is 27 h 46 min 40 s. segundosDelDia refuses such
  // a text.
  EXPECT_EQ(horaDesdeSegundos(100000), "27:46:40");
}

TEST(Horas, TextosQueNoSonHoras) {
  for (const char* mala :
       {"", ":", "12:", "12", "1:2:3:4", "12:5a:00", "12:345:00", "1234:00:00", " : : ", "100:00:00", "25:00:00"})
    EXPECT_FALSE(segundosDelDia(mala).has_value()) << mala;
  // Blanks around the time are ignored, and seconds may be left out: 7:05 is 25500 s.
  EXPECT_EQ(segundosDelDia(" 7:05 "), 7 * 3600 + 5 * 60);
}

TEST(Horas, HoraDelDia) {
  const std::pair<const char*, std::optional<std::int64_t>> casos[] = {
      {"10:05:00", 36300},
      {"23:59:59", 86399},
      {"00:00:00", 0},
      {"24:00:00", std::nullopt},  // past the day
      {"25:10:00", std::nullopt},
      {"10.05.00", std::nullopt},
      {"7h00", std::nullopt},
      {"", std::nullopt},
      {"1899-12-30 10:05:00", 36300},  // a date and a time: read by its time
      {"2026-06-06T10:05:00.000", 36300},
      {"30/12/1899 10:05:00", 36300},
      {"1899-12-30 24:00:00", std::nullopt},
      {"mañana 10:05:00", std::nullopt},
  };
  // 36300 is 10 h 5 min. A date in front, in any of the shown forms, is skipped, while 24:00:00
  // and a word in front are refused.
  for (const auto& [texto, segundos] : casos) EXPECT_EQ(segundosDelDia(texto), segundos) << texto;
}

// Empty or midnight, however written, is no time; a text that holds no
// time of day is not "no time", nor is the day's first second.
TEST(Horas, VaciaOMedianoche) {
  const std::pair<const char*, bool> casos[] = {
      {"", true},          {" ", true},          {"00:00:00", true},      {"0:00:00", true},
      {"00:00", true},     {" 0:00 ", true},     {"1899-12-30 00:00:00", true}, {"00:00:00.500", true},
      {"00:00:01", false}, {"23:59:59", false},  {"24:00:00", false},     {"pronto", false},
  };
  for (const auto& [texto, vacia] : casos) {
    EXPECT_EQ(esHoraVacia(texto), vacia) << "'" << texto << "'";
    // The overload given seconds already parsed must agree with the one that parses. So 24:00:00,
    // unreadable, still counts as not empty.
    EXPECT_EQ(esHoraVacia(texto, segundosDelDia(texto)), vacia) << "'" << texto << "'";
  }
}
