#pragma once
// The run of the program: start-up, login, main menu and orderly end.

#include <QString>

namespace vindaro {

// Runs the program with `carpetaTrabajo` as its working folder. Returns
// the process exit code. A QApplication must exist.
int ejecutarPrograma(const QString& carpetaTrabajo);

}  // namespace vindaro
