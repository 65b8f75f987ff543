#include "export/ui/EnvioCorreo.h"

#include "app/ui/Mensajes.h"
#include "export/ui/CmdActDatos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace vindaro::exportacion::ui {

namespace {
// The longest sleep between two readings of the wait's clock.
constexpr qint64 kTramoEsperaMs = 50;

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
  // The thread sleeps until an event comes or the timer rings: the window
  // system runs and the processor rests. The timer is short, so that the
  // clock is read again soon whatever clock it is.
  QTimer pulso;
  pulso.setSingleShot(true);
  for (qint64 ahora = ahoraMs(); ahora < fin; ahora = ahoraMs()) {
    pulso.start(int(qMin<qint64>(fin - ahora, kTramoEsperaMs)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

bool EnviarCorreo(const QString& direccion, const QString& asunto, const QString& cuerpo, const QString& anexos,
                  bool acuseRecibo, QWidget* ventana, const QString& cuentaCorreo, QString& gErrorCorreo) {
  // Each address starts with no failure of an earlier one.
  gErrorCorreo.clear();
  QString texto = cuerpo;
  // One character at each attachment position.
  if (!anexos.isEmpty()) texto += QString(anexos.count(u'|') + 1, u' ');
  auto* control = ventana ? ventana->findChild<cmdActDatos*>(QStringLiteral("wwwCorreo")) : nullptr;
  if (!control) return false;
  control->setUsuarioCuenta(cuentaCorreo);
  control->setPasswCuenta(QString());
  control->setConectarInternet(2);
  control->setEmail(direccion);
  control->setEMSubject(asunto);
  control->setEMBody(texto);
  control->setConfirmacionEntrega(acuseRecibo);
  control->setMode(1);
  control->setPassword(QString());
  control->setPathFile(anexos);
  control->cmdBoton_Click();
  gErrorCorreo.prepend(control->ErroresCorreo());
  Esperar(1, gErrorCorreo);
  if (control->bolErrorEnviar) {
    control->DesConectar();
    control->LogOff();
    // The step the failure was found at, on a line of its own; what to do
    // is the failure's own text's to say (waiting helps only some).
    gErrorCorreo += QStringLiteral("\r\n\r\n(Paso 12 del envío.)");
    Mensajes::critico(QStringLiteral("EnviarRecibirDatos - ") + gErrorCorreo, QStringLiteral("ERROR"), ventana);
    return false;
  }
  Esperar(1, gErrorCorreo);
  control->DesConectar();
  control->LogOff();
  return true;
}

EnvioCorreos EnviarCorreosPorDireccion(const QString& direcciones, const QString& asunto, const QString& cuerpo,
                                       const QString& anexos, bool acuseRecibo, QWidget* ventana,
                                       const QString& cuentaCorreo, QString& gErrorCorreo) {
  // Without the control nothing can be sent: no address is tried.
  const bool hayControl = ventana && ventana->findChild<cmdActDatos*>(QStringLiteral("wwwCorreo"));
  EnvioCorreos r;
  for (const QString& pieza : direcciones.split(u';')) {
    const QString direccion = pieza.trimmed();
    // Empty pieces (";", ";;", a final ";") are no address.
    if (direccion.isEmpty()) continue;
    const bool servida =
        hayControl && EnviarCorreo(direccion, asunto, cuerpo, anexos, acuseRecibo, ventana, cuentaCorreo, gErrorCorreo);
    (servida ? r.enviadas : r.noEnviadas) << direccion;
  }
  return r;
}

bool EnviarCorreos(const QString& direcciones, const QString& asunto, const QString& cuerpo, const QString& anexos,
                   bool acuseRecibo, QWidget* ventana, const QString& cuentaCorreo, QString& gErrorCorreo) {
  if (!ventana || !ventana->findChild<cmdActDatos*>(QStringLiteral("wwwCorreo"))) return false;
  return EnviarCorreosPorDireccion(direcciones, asunto, cuerpo, anexos, acuseRecibo, ventana, cuentaCorreo, gErrorCorreo)
      .noEnviadas.isEmpty();
}

}  // namespace vindaro::exportacion::ui
