#pragma once
// Start-up schema upgrades of the main database, the exchange template and
// the clock-terminal database. Each step tests a marker column in the
// database it is about to change and changes each file in one transaction,
// so a step is done once per file and an interrupted one is completed at
// the next login.

#include "app/datos/Esquema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vindaro {

// What the upgrades have to tell the user, in order.
struct AvisosActualizacion {
  QStringList informacion;  // "Sistema actualizado a opción Web."
  QStringList avisos;       // seed rows refused, a database that could not be upgraded
};

// The steps. `principal` is the main database, `plantilla` the exchange
// template. Each throws ErrorBD when a change fails (that file's change is
// then rolled back whole).
void CrearCamposWeb(const QSqlDatabase& principal, const QSqlDatabase& plantilla, AvisosActualizacion& avisos);
void CrearConcursoCestaDesglose(const QSqlDatabase& principal, const QSqlDatabase& plantilla);
void CrearTablasEnceste(const QSqlDatabase& principal, const QSqlDatabase& plantilla);
void CrearCampeonatoTConcurso(const QSqlDatabase& principal, const QSqlDatabase& plantilla,
                              AvisosActualizacion& avisos);
void ActualizarBDTerminal(const QSqlDatabase& terminal, AvisosActualizacion& avisos);

// Runs the upgrades of a login on the open main database `principal` and
// on the side databases at `rutaPlantilla` (the exchange template) and
// `rutaTerminal` (the clock-terminal database), which are created when
// missing: programmer mode (modoUsuario 0) runs the web links step only,
// user mode all five. A failure is reported in the warnings and the
// remaining steps still run.
AvisosActualizacion ejecutarActualizaciones(const QSqlDatabase& principal, const QString& rutaPlantilla,
                                            const QString& rutaTerminal, int modoUsuario);

}  // namespace vindaro
