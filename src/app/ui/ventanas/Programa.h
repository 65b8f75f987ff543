#pragma once
// The run of the program: start-up, login, main menu and orderly end.

#include "app/ui/ventanas/MenuInic.h"

#include <QString>

namespace vindaro {

// Runs the program with `carpetaTrabajo` as its working folder and the
// main-menu commands `comandos`. Returns the process exit code. A
// QApplication must exist.
int ejecutarPrograma(const QString& carpetaTrabajo, const ComandosMenu& comandos);

}  // namespace vindaro
