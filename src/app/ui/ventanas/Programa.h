#pragma once
// The run of the program: start-up, login, main menu and orderly end.

#include "app/ui/ventanas/MenuInic.h"

#include <QString>

namespace vindaro {

// Runs the program with `carpetaTrabajo` as its working folder and the
// main-menu commands `comandos`. `clubNuevo` opens the club card on a new
// club with the installation's code: the first-start work (at the first
// login that gets that far) runs it when the club chosen there has no card. Returns the process exit code. A QApplication
// must exist.
int ejecutarPrograma(const QString& carpetaTrabajo, const ComandosMenu& comandos, const Comando& clubNuevo = {});

}  // namespace vindaro
