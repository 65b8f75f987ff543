#include "Programa.h"

#include "Acceso1.h"
#include "Mensajes.h"
#include "MenuInic.h"
#include "app/Actualizaciones.h"
#include "app/Arranque.h"
#include "app/Datos.h"
#include "app/Globales.h"
#include "app/Parametros.h"

namespace vindaro {

namespace {

// The orderly end: closes the main database and lowers the run flag.
// A failure is reported; the flag then stays up for the next start.
void cerrarEnOrden() {
  CerrarBaseDatos();
  try {
    BanderaEjecucion::cerrar(BanderaEjecucion::ruta());
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se ha podido anotar el cierre ordenado del programa.\n") + e.texto());
  }
}

// After a right password: brings the databases up to date, loads the
// parameters and shows the main menu until it is closed. False when the menu could not be shown.
bool entrar() {
  const AvisosActualizacion avisos = ejecutarActualizaciones(Globales::gModoUsuario);
  for (const QString& t : avisos.informacion) Mensajes::informacion(t);
  for (const QString& t : avisos.avisos) Mensajes::aviso(t);
  try {
    CargarParametros(Globales::gBaseDatos);
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se han podido cargar los parámetros del sistema.\n") + e.texto());
    return false;
  }
  {
    MenuInic menu;
    menu.ejecutar();
  }
  cerrarEnOrden();
  return true;
}

}  // namespace

int ejecutarPrograma(const QString& carpetaTrabajo) {
  fijarRutas(carpetaTrabajo);
  const QString bandera = BanderaEjecucion::ruta();
  try {
    if (BanderaEjecucion::abrir(bandera)) Mensajes::informacion(textoAvisoIntegridad());
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se puede iniciar Vindaro.\n") + e.texto());
    return 1;
  }
  try {
    AbrirBaseDatos();
    leerGenera();
    CargarMonedas();
  } catch (const ErrorBD& e) {
    CerrarBaseDatos();
    Mensajes::critico(QStringLiteral("No se puede iniciar Vindaro.\n") + e.texto());
    return 1;
  }
  Acceso1 acceso(entrar, cerrarEnOrden);
  acceso.exec();
  return 0;
}

}  // namespace vindaro
