#include "Traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vindaro::ui {

bool cargarTraduccionesQt() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  static const char* const kNombre = "vindaroTraduccionQt";
  if (app->findChild<QTranslator*>(QLatin1String(kNombre), Qt::FindDirectChildrenOnly)) return true;
  auto* traductor = new QTranslator(app);
  traductor->setObjectName(QLatin1String(kNombre));
  if (!traductor->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(traductor)) {
    delete traductor;
    return false;
  }
  return true;
}

}  // namespace vindaro::ui
