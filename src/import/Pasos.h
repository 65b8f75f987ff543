#pragma once
// The readers of the import run, one step each, in the order the driver
// runs them: the club's members, the club's pigeons, its race-day and
// race-number entries (one step: the race-number entries need the
// race-day entries just merged), the federation's race catalogue (races,
// series, championships, release points, colours), then its federative pigeons and
// national licences.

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
// " Concursos Federativos", after the races: their series, then the
// championships, then the release points.
std::unique_ptr<PasoImportacion> pasoSeries();
std::unique_ptr<PasoImportacion> pasoCampeonatos();
std::unique_ptr<PasoImportacion> pasoPuntosSuelta();
// " Concursos Federativos" at a club, last of the catalogue: the
// federation's colours, when the package carries them.
std::unique_ptr<PasoImportacion> pasoColores();
// " Palomas de Base de Datos Federativa": the federative flag of the
// pigeons the federation holds.
std::unique_ptr<PasoImportacion> pasoPalomasFederativas();
// " Socios con Licencia Nacional": the members with a national licence.
std::unique_ptr<PasoImportacion> pasoLicenciasNacionales();

// Every step in the driver's order.
PasosImportacion pasosImportacion();

}  // namespace vindaro::importacion
