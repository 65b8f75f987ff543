#include "app/ui/Traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vindaro::ui {

void fechasEnEspanol() {
  // A LC_ALL would override the time category: its value moves to the
  // categories it stood for, so that only the dates change.
  const QByteArray todo = qgetenv("LC_ALL");
  if (!todo.isEmpty()) {
    for (const char* categoria : {"LANG", "LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"})
      qputenv(categoria, todo);
    qunsetenv("LC_ALL");
  }
  qputenv("LC_TIME", "es_ES.UTF-8");
}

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
