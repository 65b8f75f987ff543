#include "ComandosMenu.h"
#include "app/ui/Programa.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vindaro"));
  QApplication::setOrganizationName(QStringLiteral("Pembrilo"));
  return vindaro::ejecutarPrograma(QDir::currentPath(), vindaro::comandosMenu());
}
