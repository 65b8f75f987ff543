#include "export/ui/EnvioCorreo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vindaro::exportacion::ui {

namespace {
RelojEspera& relojEspera() {
  static RelojEspera r;
  return r;
}
qint64 ahoraMs() {
  if (relojEspera()) return relojEspera()();
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t.elapsed();
}
}  // namespace

void fijarRelojEspera(RelojEspera reloj) { relojEspera() = std::move(reloj); }

bool Esperar(int segundos, QString&) {
  const qint64 fin = ahoraMs() + qint64(segundos) * 1000;
  while (ahoraMs() < fin)
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return true;
}

// Placeholder until the mail control is built: nothing is sent.
bool EnviarCorreo(const QString&, const QString&, const QString&, const QString&, bool, QWidget*, const QString&,
                  QString&) {
  return false;
}

bool EnviarCorreos(const QString&, const QString&, const QString&, const QString&, bool, QWidget*, const QString&,
                   QString&) {
  return false;
}

}  // namespace vindaro::exportacion::ui
