#include "import/Pasos.h"

namespace vindaro::importacion {

namespace {
class LectorPalomas : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.palomas; }
  void ejecutar(ContextoImportacion&) override {}
};
}  // namespace

std::unique_ptr<PasoImportacion> pasoPalomas() { return std::make_unique<LectorPalomas>(); }

}  // namespace vindaro::importacion
