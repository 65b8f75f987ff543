#pragma once
// Qt's own Spanish texts for its standard buttons and dialogs (message
// boxes, file and print dialogs, input boxes).

namespace vindaro::ui {

// Installs Qt's Spanish translation (qtbase_es from Qt's translations
// folder) into the running application. False when it is not installed
// on this machine: the standard texts then stay in English. A
// QCoreApplication must exist; calling it again adds nothing.
bool cargarTraduccionesQt();

// Dates as Spain writes them in Qt's own dialogs (the file dialog's
// dates, its month and day names), whatever the machine's locale: the
// time category of the environment becomes Spanish, the others stay as
// they are. Called before the QApplication is made.
void fechasEnEspanol();

}  // namespace vindaro::ui
