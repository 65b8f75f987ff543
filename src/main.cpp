#include "ComandosMenu.h"
#include "app/ui/ventanas/Programa.h"
#include "app/ui/Traducciones.h"
#include "registers/ui/MantClub.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
  vindaro::ui::fechasEnEspanol();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vindaro"));
  QApplication::setOrganizationName(QStringLiteral("Pembrilo"));
  // Standard buttons and dialogs in Spanish; without the translation
  // they stay in English and the program still runs.
  vindaro::ui::cargarTraduccionesQt();
  return vindaro::ejecutarPrograma(QDir::currentPath(), vindaro::comandosMenu(),
                                   vindaro::registros::abrirMantClubInstalacion);
}
