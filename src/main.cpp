#include "app/ui/MenuInic.h"
#include "app/ui/Programa.h"
#include "results/ui/ResuConc.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vindaro"));
  QApplication::setOrganizationName(QStringLiteral("Pembrilo"));
  vindaro::MenuInic::registrarComando(QStringLiteral("mresuconc"), vindaro::resultados::abrirResuConc);
  return vindaro::ejecutarPrograma(QDir::currentPath());
}
