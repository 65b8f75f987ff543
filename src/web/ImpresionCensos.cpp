#include "web/ImpresionCensos.h"
