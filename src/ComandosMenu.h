#pragma once
// The main-menu commands that open windows of the subsystems built on top
// of the start-up library.

namespace vindaro {

void registrarComandosMenu();

}  // namespace vindaro
