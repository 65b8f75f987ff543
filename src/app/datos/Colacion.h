#pragma once
// Spanish sort order of names: one collator for lists sorted in C++, and
// the same order as a SQLite collation, so that queries can order and
// compare names with "COLLATE ESPANOL".

#include <QCollator>
#include <QSqlDatabase>
#include <QString>

namespace vindaro {

// Name of the collation on the connection.
inline const QString kColacionEspanola = QStringLiteral("ESPANOL");

// Spanish (Spain) order without regard to case: "ñ" after "n", accents
// after the plain letter.
QCollator colacionEspanola();

// Adds the collation to a SQLite connection when it lacks it (a connection
// keeps it until it closes). Throws ErrorBD when the connection is not an
// open SQLite one.
void registrarColacionEspanola(const QSqlDatabase& db);

}  // namespace vindaro
