#pragma once
// The main-menu commands of the program: every window the menu opens, by
// the name of its menu item.

#include "app/ui/ventanas/MenuInic.h"

namespace vindaro {

ComandosMenu comandosMenu();

}  // namespace vindaro
