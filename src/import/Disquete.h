#pragma once
// The package fetched from a folder the user chose (a floppy disk or a USB
// stick): <club code>.ZIP, in any letter case, copied into the working
// folder's temp folder, where the preparation looks for it.

#include "app/comun/Mensaje.h"
#include "import/PaqueteRecibido.h"

#include <QString>
#include <optional>

namespace vindaro::importacion {

struct CopiaDisquete {
  bool copiado = false;            // a package was copied into temp
  std::optional<Mensaje> mensaje;  // a failure's own text ("VINDARO"); the run goes on
};

// Deletes the package of the receiver's club (clubDelPaquete) from
// <carpetaTrabajo>/temp, in any letter case, and copies the one of
// `carpetaOrigen`, when it holds it, under its own name. A folder without
// it leaves temp without a package. The chosen folder being temp itself
// changes nothing.
CopiaDisquete copiarDesdeDisquete(const QString& carpetaOrigen, const QString& carpetaTrabajo, const Receptor& r);

}  // namespace vindaro::importacion
