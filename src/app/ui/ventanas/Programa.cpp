#include "app/ui/ventanas/Programa.h"

#include "app/ui/ventanas/Acceso1.h"
#include "app/ui/ventanas/CodigoProgramador.h"
#include "app/ui/Mensajes.h"
#include "app/ui/ventanas/ParaSiste.h"
#include "app/datos/Actualizaciones.h"
#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/reglas/Parametros.h"
#include "app/reglas/Validaciones.h"
#include "app/ui/Guardia.h"
#include "app/comun/Sesion.h"

#include <optional>

namespace vindaro {

namespace {

// The orderly end: closes the main database and lowers the run flag.
// A failure is reported; the flag then stays up for the next start.
void cerrarEnOrden(Sesion& sesion) {
  CerrarBaseDatos(sesion.gBaseDatos);
  try {
    BanderaEjecucion::cerrar(BanderaEjecucion::ruta());
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se ha podido anotar el cierre ordenado del programa.\n") + e.texto());
  }
}

// An installation without its programmer code (a new database, or an
// older one) gets one at its first login in user mode: made at random,
// shown once, then stored as its hash only. A code that could not be
// stored is said so; the next login makes another.
void crearCodigoSiFalta(const QSqlDatabase& db) {
  bool falta = false;
  if (!ui::protegido(nullptr, [&] { falta = !tieneCodigoProgramador(db); }) || !falta) return;
  QString codigo, resumen;
  if (!ui::protegido(nullptr, [&] {
        codigo = nuevoCodigoProgramador();
        resumen = resumirClave(codigo);
      }))
    return;
  mostrarCodigoProgramador(codigo);
  try {
    guardarCodigoProgramador(db, resumen);
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se ha podido guardar el código de programador: no sirve el que se ha "
                                     "mostrado. El próximo inicio le dará otro.\n") +
                      e.texto());
  }
}

// After a right password: brings the databases up to date, loads the
// parameters and shows the main menu until it is closed. False when the
// menu could not be shown. An installation whose first-start work is
// still to be done (read from its database: a new folder, or one whose
// first start ended before a login did it) is asked for its club before
// the menu.
bool entrar(Sesion& sesion, const ComandosMenu& comandos, const Comando& clubNuevo) {
  const AvisosActualizacion avisos = ejecutarActualizaciones(sesion.gBaseDatos, rutaPlantillaExportar(sesion.rutas.gCarpetaTrabajo),
                                                               sesion.rutas.gRutaBDTerminal, sesion.gModoUsuario);
  for (const QString& t : avisos.informacion) Mensajes::informacion(t);
  for (const QString& t : avisos.avisos) Mensajes::aviso(t);
  try {
    sesion.parametros = CargarParametros(sesion.gBaseDatos);
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se han podido cargar los parámetros del sistema.\n") + e.texto());
    return false;
  }
  bool porPreparar = false;
  ui::protegido(nullptr, [&] { porPreparar = instalacionPorPreparar(sesion.gBaseDatos); });
  if (porPreparar) {
    // A club chosen that has no card yet is not taken without a word: its
    // card is made now, and the session takes its name once it is saved.
    if (abrirParaSisteInicial(sesion, nullptr)) {
      const QString club = sesion.parametros.gClubPorDefecto.trimmed();
      bool sinFicha = false;
      ui::protegido(nullptr, [&] { sinFicha = !club.isEmpty() && !ValidarClub(sesion.gBaseDatos, club).valido; });
      if (sinFicha) {
        Mensajes::informacion(textoClubSinFicha(club));
        if (clubNuevo) clubNuevo(sesion, nullptr);
      }
    }
  }
  {
    MenuInic menu(sesion, comandos);
    menu.ejecutar();
  }
  cerrarEnOrden(sesion);
  return true;
}

}  // namespace

int ejecutarPrograma(const QString& carpetaTrabajo, const ComandosMenu& comandos, const Comando& clubNuevo) {
  // The folder stays held until this function returns; a second start on
  // it ends here, before the run flag or any database is touched.
  std::optional<BloqueoCarpeta> bloqueo;
  try {
    bloqueo.emplace(carpetaTrabajo);
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se puede iniciar Vindaro.\n") + e.texto());
    return 1;
  }
  if (!bloqueo->tomado()) {
    Mensajes::aviso(textoCarpetaEnUso(carpetaTrabajo));
    return 1;
  }
  Sesion sesion;
  sesion.rutas = RutasTrabajo::de(carpetaTrabajo);
  const QString bandera = BanderaEjecucion::ruta();
  try {
    if (BanderaEjecucion::abrir(bandera)) Mensajes::informacion(textoAvisoIntegridad());
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se puede iniciar Vindaro.\n") + e.texto());
    return 1;
  }
  DatosAcceso acceso;
  try {
    sesion.gBaseDatos = AbrirBaseDatos(sesion.rutas.gRutaBD);
    acceso = leerGenera(sesion.gBaseDatos);
    sesion.gDibujo = acceso.dibujo;
    sesion.gFormatoNormal = CargarMonedas(sesion.gBaseDatos);
  } catch (const ErrorBD& e) {
    CerrarBaseDatos(sesion.gBaseDatos);
    Mensajes::critico(QStringLiteral("No se puede iniciar Vindaro.\n") + e.texto());
    return 1;
  }
  Acceso1 ventana(
      [&](const QString& texto) { return entrarConClave(sesion.gBaseDatos, texto); }, acceso.dibujo,
      [&](int modo) {
        sesion.gModoUsuario = static_cast<std::int16_t>(modo);
        if (modo == 1) crearCodigoSiFalta(sesion.gBaseDatos);
        return entrar(sesion, comandos, clubNuevo);
      },
      [&] { cerrarEnOrden(sesion); });
  ventana.exec();
  return 0;
}

}  // namespace vindaro
