#pragma once
// The two printouts of a settled pool, on landscape pages in character
// cells (120 x 240 twips), "Times New Roman": the one-page summary (per
// tier: stakes, winners, money collected, organisers' share, amounts to
// distribute and distributed, refunds) and the paginated detail (the
// classification with each row's prize per tier and its total, 35 rows a
// page). Both print the race header with its pools block on rows 1 to 7.
// The caller chooses the destination and ends the job. Database errors
// reach the caller as ErrorBD.

#include "pools/Liquidacion.h"
#include "results/ListadoResultados.h"

namespace vindaro::apuestas {

// What the results window hands to the printouts.
struct DatosListadoApuestas {
  QString titulo;              // the installation's name
  QString zona;                // the zone list's text when shown, else ""
  bool ocultarAnilla = false;  // "Ocultar Anilla en Impresión" shown and ticked
  const resultados::Clasificacion* clasificacion = nullptr;  // the settled classification
  const Liquidacion* liquidacion = nullptr;                  // its settlement
};

// The heading of tier i's column: its amount, "0,50".
QString tituloTramo(const FigurasApuestas& f, int tramo);

void ImprimirResumenApuestas(Impresora& imp, const QSqlDatabase& db, const DatosListadoApuestas& d);

// Pages of the detail of `filas` rows.
int paginasDetalleApuestas(std::size_t filas);
void ImprimirDetalleApuestas(Impresora& imp, const QSqlDatabase& db, const DatosListadoApuestas& d);

}  // namespace vindaro::apuestas
