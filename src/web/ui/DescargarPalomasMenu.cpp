#include "web/ui/DescargarPalomasMenu.h"

#include <QDialog>

namespace vindaro::web::ui {

// Until the download window is built: an empty modal window of its name
// and caption, so that the menu's road to it can be walked.
void abrirDescargarPalomas(Sesion&, QWidget* padre) {
  QDialog v(padre);
  v.setObjectName(QStringLiteral("FrmDescargarPalomas"));
  v.setWindowTitle(QStringLiteral("Descargar Palomas WEB"));
  v.exec();
}

}  // namespace vindaro::web::ui
