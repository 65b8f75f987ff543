#include "web/ui/FrmCenso.h"
