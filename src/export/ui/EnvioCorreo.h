#pragma once
// The mail sending module: one mail per address of a list, each through
// the hidden mail control "wwwCorreo" of the window given, and a wait that
// keeps the window system running.

#include "export/Entrega.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace vindaro::exportacion::ui {

// Sends to each address of `direcciones` (separated by ";", blanks around
// each removed). `anexos`: full paths joined by "|" (empty: none).
// `cuentaCorreo` is the installation's mail account; `gErrorCorreo` the
// session's transport failure text, which the sends add to. True when
// every address was served; a box has been shown for each one that failed.
bool EnviarCorreos(const QString& direcciones, const QString& asunto, const QString& cuerpo, const QString& anexos,
                   bool acuseRecibo, QWidget* ventana, const QString& cuentaCorreo, QString& gErrorCorreo);
// The same send, telling which addresses were served and which were not
// (all of them, none tried, when the window has no mail control).
EnvioCorreos EnviarCorreosPorDireccion(const QString& direcciones, const QString& asunto, const QString& cuerpo,
                                       const QString& anexos, bool acuseRecibo, QWidget* ventana,
                                       const QString& cuentaCorreo, QString& gErrorCorreo);
bool EnviarCorreo(const QString& direccion, const QString& asunto, const QString& cuerpo, const QString& anexos,
                  bool acuseRecibo, QWidget* ventana, const QString& cuentaCorreo, QString& gErrorCorreo);

// Waits `segundos` seconds on a monotonic clock while the window system
// runs, the thread asleep between events; true when the wait ran out.
bool Esperar(int segundos, QString& gErrorCorreo);

// The clock of Esperar in milliseconds, monotonic; tests set their own
// (an empty function puts back the steady clock).
using RelojEspera = std::function<qint64()>;
void fijarRelojEspera(RelojEspera reloj);

}  // namespace vindaro::exportacion::ui
