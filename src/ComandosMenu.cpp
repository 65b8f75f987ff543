#include "ComandosMenu.h"

#include "app/ui/MenuInic.h"
#include "results/ui/ResuConc.h"

namespace vindaro {

void registrarComandosMenu() {
  MenuInic::registrarComando(QStringLiteral("mresuconc"), resultados::abrirResuConc);
}

}  // namespace vindaro
