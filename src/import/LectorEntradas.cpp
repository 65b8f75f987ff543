#include "import/Pasos.h"

namespace vindaro::importacion {

namespace {
class LectorEntradas : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.palomasConcurso; }
  void ejecutar(ContextoImportacion&) override {}
};
}  // namespace

std::unique_ptr<PasoImportacion> pasoPalomasConcurso() { return std::make_unique<LectorEntradas>(); }

}  // namespace vindaro::importacion
