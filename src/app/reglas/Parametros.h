#pragma once
// System parameters: the one Genera record and the values loaded from it.

#include "app/datos/Datos.h"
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

// Saves fields of the first Genera record with the empty-field defaults.
// Throws ErrorBD when there is no record or the write fails.
void GuardarGenera(const QSqlDatabase& db, const Fila& cambios);

}  // namespace vindaro
