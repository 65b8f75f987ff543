#pragma once
// System parameters: the one Genera record loaded into the shared values.

#include "Datos.h"

#include <QSqlDatabase>

namespace vindaro {

// Loads the parameter values of Globales from the first Genera record and
// the installation club's name (the federation title when the code is not
// a club). Throws ErrorBD when Genera has no record or a field is missing.
void CargarParametros(const QSqlDatabase& db);

// The first Genera record, every field.
Fila registroGenera(const QSqlDatabase& db);

// Saves fields of the first Genera record with the empty-field defaults.
// Throws ErrorBD when there is no record or the write fails.
void GuardarGenera(const QSqlDatabase& db, const Fila& cambios);

}  // namespace vindaro
