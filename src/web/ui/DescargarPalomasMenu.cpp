/*
 * Each opener builds its window on the stack with a default AccesoWeb and runs it modally with
 * exec, so the window is destroyed when closed.
 */
#include "web/ui/DescargarPalomasMenu.h"

#include "web/ui/FrmCenso.h"
#include "web/ui/FrmDescargarPalomas.h"

namespace vindaro::web::ui {

void abrirDescargarPalomas(Sesion& sesion, QWidget* padre) {
  FrmDescargarPalomas ventana(sesion, AccesoWeb{}, padre);
  ventana.exec();
}

void abrirCenso(Sesion& sesion, QWidget* padre) {
  FrmCenso ventana(sesion, AccesoWeb{}, padre);
  ventana.exec();
}

}  // namespace vindaro::web::ui
