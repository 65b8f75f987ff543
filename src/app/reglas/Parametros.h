#pragma once
// System parameters: the one Genera record and the values loaded from it.

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Sesion.h"

#include <QSqlDatabase>
#include <optional>

namespace vindaro {

// The parameter values of the first Genera record and the installation
// club's name. Throws ErrorBD when Genera has no record or a clock limit is
// not a time.
ParametrosGenera CargarParametros(const QSqlDatabase& db);
// The name of the installation club; the federation's title when the
// code is not a club.
QString nombreInstalacion(const QSqlDatabase& db, const QString& club);

// The first Genera record, every field (and its rowid). Throws ErrorBD
// when there is none.
Fila registroGenera(const QSqlDatabase& db);
// The same, nothing when Genera holds no record.
std::optional<Fila> registroGeneraSiHay(const QSqlDatabase& db);

// The text of the ErrorBD of a Genera with no record.
QString textoSinGenera();

// Columns of the first Genera record read into a typed row, each by its
// name. Throws ErrorBD when Genera has no record or lacks a column.
template <class R>
R leerRegistroGenera(const QSqlDatabase& db, std::vector<ColumnaTabla<R>> columnas) {
  auto r = leerFila<R>(db, QStringLiteral("SELECT * FROM Genera ORDER BY rowid LIMIT 1"), {}, std::move(columnas));
  if (!r) throw ErrorBD(textoSinGenera());
  return std::move(*r);
}

// Saves fields of the first Genera record with the empty-field defaults.
// Throws ErrorBD when there is no record or the write fails.
void GuardarGenera(const QSqlDatabase& db, const Fila& cambios);

}  // namespace vindaro
