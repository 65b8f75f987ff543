#include "import/Pasos.h"

namespace vindaro::importacion {

PasosImportacion pasosImportacion() {
  PasosImportacion p;
  p.push_back(pasoSocios());
  p.push_back(pasoPalomas());
  p.push_back(pasoPalomasConcurso());
  p.push_back(pasoConcursos());
  return p;
}

}  // namespace vindaro::importacion
