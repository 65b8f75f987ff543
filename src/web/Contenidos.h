#pragma once
// The web site's content registry as the uploads write it: a member or
// pigeon they create gets one content row and one category row.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace vindaro::web {

// Registers the row `idTabla` as a content of `tipo` in `categoria` (dated
// Hoy()), writing only what is missing: the lookups come first, so a unit
// run again after its commit reached the server writes nothing twice.
// Runs inside the caller's web transaction. Throws ErrorBD.
void registrarContenido(const QSqlDatabase& web, qint64 idTabla, int tipo, int categoria);

// A text as it goes up: an empty one as empty, never Null.
inline QString textoWeb(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }

// The id of the row an INSERT just added on this connection.
qint64 idInsertado(const QSqlDatabase& web);

}  // namespace vindaro::web
