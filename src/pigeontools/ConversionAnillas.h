#pragma once
// The conversions of the rings stored in a database of the earlier numeric
// format, over the eleven ring-bearing tables: a range of one year's
// numeric rings marked as Canary rings, and every numeric ring turned into
// a ten-character ring number. Each conversion is one unit: every row of
// every table, or none.

#include "app/comun/Avance.h"
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace vindaro::anillas {

// A ring of the earlier numeric format: digits only, at least one.
bool esAnillaNumerica(const QString& valor);
// The new ring number of a stored value, as the conversion to the new
// format gives it: the Canary step for "90" and six digits, else the
// national step for a numeric ring; nothing for any other value (a ring
// number already, a ring of another type, a blank).
std::optional<QString> anillaNuevoFormato(const QString& valor);

// Adds to a SQLite connection the functions the conversions' statements
// use, each NULL where it does not apply: anilla_canaria(valor) and
// anilla_nacional(valor), the two steps of the mapping above, and
// anilla_numerica(valor), 1 for a numeric ring, else 0. Throws ErrorBD.
void registrarFuncionesAnilla(const QSqlDatabase& db);

// Rows changed in each ring-bearing table (kTablasConAnilla's order).
struct FilasPorTabla {
  std::array<int, 11> filas{};
  int total() const;
};

// "Convertir Anillas": the numeric rings of year `anio` whose number lies
// between `inicial` and `final` (both included, compared as numbers) get
// 90000000 added in every ring-bearing table. Throws ErrorBD; a row whose
// new key exists already is named ("Paloma: la anilla 90000123 del año
// 2005 ya existe."), and nothing is changed.
// Tells `avance` each table before it.
FilasPorTabla convertirRangoCanarias(const QSqlDatabase& db, int anio, qint64 inicial, qint64 final,
                                     Avance& avance = ningunAvance());

// "Nuevo Formato de Anilla (CAN y ESP)": the Canary pass over every table,
// then the national pass, in one unit.
struct ConversionNuevoFormato {
  enum class Pasada { Canarias, Espanolas };
  bool hecha = false;
  Pasada fallida = Pasada::Canarias;  // when not done: the pass that failed
  QString error;                      // and why (nothing has changed)
  FilasPorTabla canarias, espanolas;  // when done: rows changed by each pass
};
// Tells `avance` each table of each pass before it.
ConversionNuevoFormato convertirNuevoFormato(const QSqlDatabase& db, Avance& avance = ningunAvance());

}  // namespace vindaro::anillas
