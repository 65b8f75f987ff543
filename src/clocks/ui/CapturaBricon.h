#pragma once
// The Bricon capture as the desk's capture buttons run it: the read-out
// folder of the settings, the current moment, and any message of the
// conversion shown over the window.

#include "clocks/Bricon.h"

class QWidget;

namespace vindaro {

// Converts the read-out waiting in the read-out folder into the listing
// beside `camino` (the clock-file path ending in ".rdo"). On success the
// readers read `rutaListado` from line `primeraLineaPaloma`.
ResultadoBricon capturarLecturaBricon(QWidget* padre, const QString& carpetaTrabajo, const QString& camino);

}  // namespace vindaro
