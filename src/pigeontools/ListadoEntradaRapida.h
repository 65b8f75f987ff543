#pragma once
// The quick entry's printed "LISTADO DE PALOMAS": a page header on every
// sheet, the pigeons entered or changed and the incidents met while the
// window was open, each section with its total, headings and lines; drawn
// in twips on portrait A4.

#include "app/impresion/Impresora.h"
#include "app/comun/Mensaje.h"
#include "pigeontools/EntradaRapida.h"

#include <QString>
#include <vector>

namespace vindaro::anillas {

// Draws the listing and ends the job: "La impresión ha finalizado." when
// it was sent, else the reason (the job is then abandoned: nothing printed,
// no file). `nombreClub` is the installation club's name; today's date
// comes from the clock.
Mensaje imprimirListadoPalomas(Impresora& imp, const std::vector<LineaPaloma>& palomas,
                               const std::vector<LineaIncidencia>& incidencias, const QString& nombreClub);

}  // namespace vindaro::anillas
