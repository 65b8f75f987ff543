#pragma once
// The web site's content registry as the uploads write it: a member or
// pigeon they create gets one content row and one category row.

#include <QSqlDatabase>
#include <cstdint>

namespace vindaro::web {

// Registers the row `idTabla` as a content of `tipo` in `categoria` (dated
// Hoy()), writing only what is missing: the lookups come first and seek
// the category written, so a unit run again after its commit reached the
// server writes nothing twice. Runs inside the caller's web transaction.
// Throws ErrorBD.
void registrarContenido(const QSqlDatabase& web, std::int64_t idTabla, int tipo, int categoria);

}  // namespace vindaro::web
