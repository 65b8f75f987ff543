#pragma once
// The web runs a window starts with its own progress line: the pigeons'
// federative flags and the members' national licences from the web. The
// progress line is the window's label named "lblProceso" (in any letter
// case); the run shows it, writes into it the row it is on, and leaves it
// as each run says (the flags' run leaves it showing its last row, the
// licences' run hides it after success). The main menu runs both from its
// "&WEB" menu; the pigeon download window runs the flags' one.

#include "app/comun/Sesion.h"
#include "app/ui/ventanas/MenuInic.h"
#include "web/AccesoWeb.h"

class QLabel;
class QWidget;

namespace vindaro::web::ui {

// The window's progress line; null when it has none.
QLabel* lineaProceso(QWidget* ventana);

// The opening notice, then the run on the session's database and the
// installation club, with `ventana`'s progress line; its closing message
// over `ventana`.
void actualizarFederadosDesde(QWidget* ventana, const Sesion& sesion, const AccesoWeb& acceso = {});
void actualizarLicenciasNacionalesDesde(QWidget* ventana, const Sesion& sesion, const AccesoWeb& acceso = {});

// The main menu's commands of the two runs (the menu is the window).
Comando comandoFederadosWeb(AccesoWeb acceso = {});
Comando comandoLicenciasNacionalesWeb(AccesoWeb acceso = {});

}  // namespace vindaro::web::ui
