#pragma once
// Creation of the databases: the numbered schema steps and the default
// rows of a new main database, the base schemas of the side databases,
// and structure copies of tables.

#include <QSqlDatabase>
#include <QString>

#include "app/reglas/ResumenClave.h"

namespace vindaro {

// Access password of a new database (the README tells it to new users);
// the database stores only its hash.
inline const QString kClaveInicial = QStringLiteral("VINDARO");

// Schema version written by the steps below (PRAGMA user_version).
inline constexpr int kVersionEsquema = 13;

// Brings an empty or older database up to kVersionEsquema, one numbered
// step after the other, each in its own transaction. Step 1 is the base
// schema with its default rows, the access password hashed with
// `iteracionesClave` rounds (the program always uses the default; test
// databases are made faster with fewer); step 2 adds the stake tables of
// the pools; step 12 the column of the programmer code;
// step 13 the basket index with the entries' keys. Throws ErrorBD.
void aplicarEsquema(const QSqlDatabase& db, int iteracionesClave = kIteracionesClave);

// The version a database carries (0 for a file no step has touched).
int versionEsquema(const QSqlDatabase& db);

// Base schemas of the clock-terminal database and of the exchange
// template, for a new empty file. Throws ErrorBD.
void crearEsquemaTerminal(const QSqlDatabase& db);
void crearEsquemaPlantilla(const QSqlDatabase& db);

// Base schema of the support database with its letterhead row and the
// report paper format 6 (A4). Throws ErrorBD.
void crearEsquemaSoporte(const QSqlDatabase& db);
// Writes the general reports that ship with the catalogue of the support
// database, when its `Informes` holds no row; a catalogue with any report
// is left as it is.
void sembrarInformesGenerales(const QSqlDatabase& soporte);

// Base schema of the ring-range database: its two tables, no rows.
// Throws ErrorBD.
void crearEsquemaRangosAnillas(const QSqlDatabase& db);

// Copies the structure of a table (columns with their types and collations,
// key and indexes, no rows) into `destino` under a new name. Nothing is
// done when the source table does not exist.
void CopiarEstructuraTabla(const QSqlDatabase& origen, const QString& tablaOrigen, const QSqlDatabase& destino,
                           const QString& tablaNueva);

// Runs a text of SQL statements, one per ";" at the end of a line.
void ejecutarGuion(const QSqlDatabase& db, const QString& guion);

}  // namespace vindaro
