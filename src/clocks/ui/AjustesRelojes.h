#pragma once
// The user's settings of the clock roads, read and written at the windows'
// edge and passed to the logic: the serial device of each terminal (chosen
// in its capture window) and the folder where the Bricon maker's program
// leaves its read-outs.

#include "app/reglas/Ajustes.h"

#include <QString>

namespace vindaro {

// The device terminal `codigo` opens: the one chosen in the settings, else
// the n-th serial device the system lists for port n (empty: none).
QString dispositivoTerminal(const QString& codigo, int puerto);
// The device kept for terminal `codigo` in the settings (empty: none).
QString dispositivoGuardadoTerminal(const QString& codigo);
// Keeps the device chosen for a terminal in the settings file: what the
// save did (guardarAjustes), which mensajePuertoNoGuardado tells.
[[nodiscard]] ResultadoAjustes fijarDispositivoTerminal(const QString& codigo, const QString& dispositivo);
// What the user is told of a device not kept for terminal `codigo`: the
// file and the cause, or kept but not yet sure on the disk; empty when kept.
QString mensajePuertoNoGuardado(const ResultadoAjustes& r, const QString& codigo);

// The Bricon read-out folder: the one set by hand in the settings file
// (key "Bricon/CarpetaLecturas"; no window chooses it), else under APPDATA
// when set, else under the user's data folder.
QString carpetaLecturasBriconAjustes();

}  // namespace vindaro
