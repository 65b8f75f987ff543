#pragma once
// The folder chooser of the program's windows: the toolkit's own dialog
// (the same on every desktop, driven by keys), opened at the folder last
// chosen under its settings key (the home folder the first time, or when
// that folder is gone), and remembering the one chosen.

#include <QString>
#include <optional>

class QWidget;

namespace vindaro::ui {

struct SelectorCarpeta {
  QString titulo;
  QString nombre;  // the dialog's object name (tests find it)
  QString clave;   // the general settings' key of its last folder
  bool soloLectura = false;
};

// The folder chosen; nothing when the chooser was cancelled. A folder that
// cannot be remembered (the settings file not writable) is still chosen,
// after a warning that names the file and the cause.
std::optional<QString> elegirCarpeta(QWidget* ventana, const SelectorCarpeta& s);

}  // namespace vindaro::ui
