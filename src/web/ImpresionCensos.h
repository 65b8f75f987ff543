#pragma once
// The census printing run: a member's census list, a club's summary, or
// every club's summary followed by its members' lists, in one print job.

#include "app/comun/Mensaje.h"

#include <QString>

namespace vindaro::web {

enum class ListadoCenso { CensoSocio, ResumenClub, Ambos };

// The console's boxes for the run: codes as typed (trimmed by the run),
// the census year, the federation ("Española": true; "Canaria": false),
// the listing kind and the print date as typed ("dd/mm/aaaa").
struct PeticionImpresionCensos {
  QString club, socio;
  int anio = 0;
  bool espanola = true;
  ListadoCenso listado = ListadoCenso::CensoSocio;
  QString fecha;
};

}  // namespace vindaro::web
