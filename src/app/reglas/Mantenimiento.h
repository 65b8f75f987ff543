#pragma once
// Bulk emptying of the main database: the programmer's maintenance
// commands.

#include "app/comun/Mensaje.h"

#include <QSqlDatabase>
#include <QStringList>

namespace vindaro {

// What a command left behind: one line per table that kept rows because
// other data depends on them (empty when everything listed was emptied).
using Conservadas = QStringList;

// "&Borrar": empties the registers, races and entries. Keeps Genera, the
// catalogues and every table not listed.
Conservadas BorrarRegistros(const QSqlDatabase& db);

// "&Vaciar BD dejar datos minimos": empties members, pigeons, races,
// entries, pools and the accounting data; keeps championships, clubs,
// colours, release points and series.
Conservadas VaciarBaseDatos(const QSqlDatabase& db);

// The one message that ends "&Vaciar BD dejar datos minimos": its success
// (information) only when every table listed was emptied; otherwise a
// warning that the emptying was partial, with the tables that kept rows.
Mensaje mensajeVaciado(const Conservadas& conservadas);

}  // namespace vindaro
