#pragma once
// The readers of the import run, one step each, in the order the driver
// runs them: the club's members, the club's pigeons, its race-day and
// race-number entries (one step: the race-number entries need the
// race-day entries just merged), and the federation's races.

#include "import/Importar.h"

#include <functional>

namespace vindaro::importacion {

// Called with an incoming member's key before his licence and DNI are
// looked up; what it throws (ErrorBD) is a check that failed. Tests only.
using GanchoComprobacion = std::function<void(const Propietario&)>;
// " Socios": the club's members into the federation's register, checked.
std::unique_ptr<PasoImportacion> pasoSocios(GanchoComprobacion gancho = {});
// " Palomas": the club's pigeons into the register.
std::unique_ptr<PasoImportacion> pasoPalomas();
// " P. a Concurso": race-day entries, then race-number entries with quotas.
std::unique_ptr<PasoImportacion> pasoPalomasConcurso();
// " Concursos Federativos": the federation's races.
std::unique_ptr<PasoImportacion> pasoConcursos();

// Every step in the driver's order.
PasosImportacion pasosImportacion();

}  // namespace vindaro::importacion
