/*
 * Runs web work in a thread of its own through ejecutarEnHilo while the window is busy. The work
 * gets an EntornoWeb: progress goes to the runner and, queued, to the window's label; each
 * question blocks the worker until the user answers it on the window's thread. The message the
 * work returns is shown only after the thread has ended and the window takes input again.
 */
#include "web/ui/TrabajoWeb.h"

#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace vindaro::web::ui {

bool ejecutarWeb(QWidget* ventana, QLabel* linea, const QString& texto, const QSqlDatabase& principal,
                 const AccesoWeb& acceso, const std::function<std::optional<Mensaje>(EntornoWeb&)>& trabajo) {
  std::optional<Mensaje> mensaje;
  bool hecho = false;
  {
    // No input meanwhile; the keys come back where they were.
    vindaro::ui::VentanaOcupada ocupada(ventana);
    // The QPointer drops progress texts that arrive after the label has been destroyed.
    const QPointer<QLabel> destino(linea);
    hecho = vindaro::ui::ejecutarEnHilo(
        ventana, {texto}, principal.databaseName(), [&](const QSqlDatabase& local, Avance& avance) {
          // Made and closed in this thread, the only one that uses it.
          const std::unique_ptr<ConexionWeb> web = acceso.conexion();
          EntornoWeb entorno{web.get(), local, [&](const QString& t) {
                               avance.informar(t);
                               if (!destino) return;
                               QMetaObject::invokeMethod(
                                   destino.data(),
                                   [destino, t] {
                                     // Checked again because the label may go between posting and
                                     // running.
                                     if (!destino) return;
                                     destino->setText(t);
                                     // repaint draws the text at once rather than at the next
                                     // paint event.
                                     destino->repaint();
                                   },
                                   Qt::QueuedConnection);
                             },
                             [&](const Mensaje& m) {
                               bool si = false;
                               // BlockingQueuedConnection makes the worker wait for the answer, so
                               // si is set by the time it is read.
                               QMetaObject::invokeMethod(
                                   ventana, [&] { si = Mensajes::mostrar(m, ventana); },
                                   Qt::BlockingQueuedConnection);
                               return si;
                             }};
          mensaje = trabajo(entorno);
        });
  }
  // This runs after the busy scope has closed, so the window takes input again before the message
  // shows.
  if (mensaje) Mensajes::mostrar(*mensaje, ventana);
  // For example, a finished run returning an Informacion message gives true, while one returning a
  // Critico message gives false.
  return hecho && !(mensaje && mensaje->tipo == TipoMensaje::Critico);
}

}  // namespace vindaro::web::ui
