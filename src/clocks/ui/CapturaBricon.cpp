/*
 * Runs the Bricon conversion with the settings' read-out folder and the current moment, showing
 * any message it returns over the window.
 */
#include "CapturaBricon.h"

#include "app/comun/Hoy.h"
#include "app/ui/Mensajes.h"
#include "clocks/ui/AjustesRelojes.h"

namespace vindaro {

ResultadoBricon capturarLecturaBricon(QWidget* padre, const QString& carpetaTrabajo, const QString& camino) {
  ResultadoBricon r = CapturarFicheroBricon(carpetaTrabajo, carpetaLecturasBriconAjustes(), camino, Ahora());
  if (r.mensaje) Mensajes::mostrar(*r.mensaje, padre);
  return r;
}

}  // namespace vindaro
