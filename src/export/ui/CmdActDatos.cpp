#include "export/ui/CmdActDatos.h"

// Placeholder until the mail control is built.
namespace vindaro::exportacion::ui {

cmdActDatos::cmdActDatos(QWidget* parent) : QWidget(parent) {}
cmdActDatos::~cmdActDatos() = default;

}  // namespace vindaro::exportacion::ui
