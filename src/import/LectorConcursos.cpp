#include "import/Pasos.h"

namespace vindaro::importacion {

namespace {
class LectorConcursos : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.concursosFederativos; }
  void ejecutar(ContextoImportacion&) override {}
};
}  // namespace

std::unique_ptr<PasoImportacion> pasoConcursos() { return std::make_unique<LectorConcursos>(); }

}  // namespace vindaro::importacion
