#pragma once
// The user's settings of the clock roads, read and written at the windows'
// edge and passed to the logic: the serial device of each terminal and the
// folder where the Bricon maker's program leaves its read-outs.

#include <QString>

namespace vindaro {

// The device terminal `codigo` opens: the one chosen in the settings, else
// the n-th serial device the system lists for port n (empty: none).
QString dispositivoTerminal(const QString& codigo, int puerto);
// Keeps the device chosen for a terminal. False when the settings cannot
// be written.
bool fijarDispositivoTerminal(const QString& codigo, const QString& dispositivo);

// The Bricon read-out folder: the one chosen in the settings, else under
// APPDATA when set, else under the user's data folder.
QString carpetaLecturasBriconAjustes();
bool fijarCarpetaLecturasBricon(const QString& carpeta);

}  // namespace vindaro
