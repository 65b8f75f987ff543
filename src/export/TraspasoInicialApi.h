#pragma once
// The initial transfer of a club's data from the older system, as the
// window hands it to the logic: the package's preparation (copy into the
// working folder's temp, unpacking, checks of the tables the ticked steps
// need) and the run of the ticked steps. Both return what the user must
// be told, in order; the window only shows it.

#include "app/comun/Avance.h"
#include "app/comun/Mensaje.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace vindaro::exportacion {

// What the user asked for, gathered by the window.
struct SolicitudTraspasoInicial {
  QString carpetaCopia;    // the folder chosen, which holds copia.lzh
  QString carpetaTrabajo;  // the installation's working folder (its temp is used)
  QString codigoClub;      // the club box, five characters ("38012")
  QDate desde;             // first race date of the period
  QDate hasta;             // last race date of the period
  bool socios = false;     // " Socios"
  bool palomas = false;    // " Palomas"
  bool concursos = true;   // " Concursos"
};

// The package copied and unpacked into a folder of its own, its tables
// checked; `mensaje` when the run must end (nothing written then).
struct PreparacionTraspaso {
  std::optional<Mensaje> mensaje;
  QString carpetaTablas;  // where the unpacked tables are
};

PreparacionTraspaso prepararTraspasoInicial(const SolicitudTraspasoInicial& s);

// The ticked steps' outcome: their messages in the order they are to be
// shown, the last one the end of the run.
struct ResultadoTraspasoInicial {
  std::vector<Mensaje> mensajes;
};

// Runs the ticked steps on `db` (the main database, a connection of the
// worker's own) with the tables of `carpetaTablas`.
ResultadoTraspasoInicial ejecutarTraspasoInicial(const QSqlDatabase& db, const SolicitudTraspasoInicial& s,
                                                 const QString& carpetaTablas, Avance& avance);

}  // namespace vindaro::exportacion
