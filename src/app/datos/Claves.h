#pragma once
// The keys that cross function boundaries: a race, a member, a ring. A key
// is built from typed values (a date, codes as stored) and hands back the
// values a bound query takes, so no caller builds or parses key text.

#include "app/comun/Formato.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <compare>
#include <optional>

namespace vindaro {

// A race: its date and its two-digit number as stored ("05").
struct ClaveConcurso {
  QDate fecha;
  QString numero;

  // A key with a valid date and a number.
  bool valida() const { return fecha.isValid() && !numero.trimmed().isEmpty(); }
  // The date as stored ("yyyy-MM-dd") and as typed and shown ("dd/MM/yyyy").
  QString fechaIso() const { return vindaro::fechaIso(fecha); }
  QString fechaTexto() const { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }
  // The bound values of "Fecha = ? AND Numero = ?".
  QVariantList valores() const { return {fechaIso(), numero}; }

  // From the texts a window or a row holds: the date as "dd/MM/yyyy" or
  // "yyyy-MM-dd", the number padded to two digits. Nothing when the date is
  // not a real date or the number is empty or not a number.
  static std::optional<ClaveConcurso> de(const QString& fecha, const QString& numero);
  // From a stored date ("yyyy-MM-dd", a time after it ignored) and a
  // number kept as it is.
  static ClaveConcurso deIso(const QString& fecha, const QString& numero) {
    return {fechaDesdeIso(fecha), numero};
  }

  friend bool operator==(const ClaveConcurso& a, const ClaveConcurso& b) {
    return a.fecha == b.fecha && a.numero == b.numero;
  }
};

// A member: his club's code and his own, as stored ("00020", "0001").
struct ClaveSocio {
  QString Club, Codigo;

  QVariantList valores() const { return {Club, Codigo}; }
  friend bool operator==(const ClaveSocio& a, const ClaveSocio& b) = default;
};

// A ring: its number as stored and its year.
struct Anilla {
  QString numero;
  int anio = 0;

  QVariantList valores() const { return {numero, anio}; }
  // From the texts of a ring box and a year box: the ring trimmed, the
  // year a whole number above 0. Nothing when the ring is empty or the
  // year is no such number.
  static std::optional<Anilla> de(const QString& numero, const QString& anio);

  friend bool operator==(const Anilla& a, const Anilla& b) = default;
};

}  // namespace vindaro
