/*
 * Assembles the import steps, one factory call each, in the fixed order the driver runs them.
 */
#include "import/Pasos.h"

namespace vindaro::importacion {

PasosImportacion pasosImportacion() {
  PasosImportacion p;
  // Built with an empty check hook: only tests pass one.
  p.push_back(pasoSocios());
  p.push_back(pasoPalomas());
  p.push_back(pasoPalomasConcurso());
  p.push_back(pasoConcursos());
  p.push_back(pasoSeries());
  p.push_back(pasoCampeonatos());
  p.push_back(pasoPuntosSuelta());
  p.push_back(pasoColores());
  p.push_back(pasoPalomasFederativas());
  p.push_back(pasoLicenciasNacionales());
  return p;
}

}  // namespace vindaro::importacion
