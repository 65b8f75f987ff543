#pragma once
// System parameters: the one Genera record loaded into the shared values.

#include <QSqlDatabase>

namespace vindaro {

// Loads the parameter values of Globales from the first Genera record and
// the installation club's name (the federation title when the code is not
// a club). Throws ErrorBD when Genera has no record or a field is missing.
void CargarParametros(const QSqlDatabase& db);

}  // namespace vindaro
