#include "web/ui/ImprimirCensos.h"

namespace vindaro::web::ui {

void imprimirCensos(QWidget*, const QSqlDatabase&, const QString&, const PeticionImpresionCensos&) {
  // built next
}

}  // namespace vindaro::web::ui
