#pragma once
// Opening the web pigeon download window (FrmDescargarPalomas) from the
// main menu, modally over `padre`, once the installation's programmer code
// was typed (pedirCodigoProgramador).

#include "app/comun/Sesion.h"

class QWidget;

namespace vindaro::web::ui {

void abrirDescargarPalomas(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::web::ui

namespace vindaro::web::ui {

// Opening the federation's census console (frmCenso) from the main menu,
// modally over `padre`, with the session.
void abrirCenso(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::web::ui
