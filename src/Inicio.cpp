#include "Inicio.h"

#include "ComandosMenu.h"
#include "app/comun/Memoria.h"
#include "app/ui/ventanas/Programa.h"
#include "app/ui/Traducciones.h"
#include "registers/ui/MantClub.h"

#include <QApplication>
#include <QDir>
#include <csignal>
#include <thread>

namespace vindaro {

int iniciarPrograma(int argc, char* argv[]) {
  // A write past the size a file of this account may reach (`ulimit -f`)
  // fails with EFBIG, which the writer tells, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Prepared beside the start and the login, before any race is calculated.
  configurarMemoria();
  std::thread memoria(prepararMemoria);
  ui::fechasEnEspanol();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vindaro"));
  QApplication::setOrganizationName(QStringLiteral("Pembrilo"));
  // Standard buttons and dialogs in Spanish; without the translation
  // they stay in English and the program still runs.
  ui::cargarTraduccionesQt();
  const int salida = ejecutarPrograma(QDir::currentPath(), comandosMenu(), registros::abrirMantClubInstalacion);
  memoria.join();
  return salida;
}

}  // namespace vindaro
