#pragma once
// Qt's own Spanish texts for its standard buttons and dialogs (message
// boxes, file and print dialogs, input boxes).

namespace vindaro::ui {

// Installs Qt's Spanish translation (qtbase_es from Qt's translations
// folder) into the running application. False when it is not installed
// on this machine: the standard texts then stay in English. A
// QCoreApplication must exist; calling it again adds nothing.
bool cargarTraduccionesQt();

}  // namespace vindaro::ui
