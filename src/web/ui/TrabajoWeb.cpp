#include "web/ui/TrabajoWeb.h"

#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace vindaro::web::ui {

namespace {

// The window's own controls take no input while it lives (dialogs it
// opens, such as the runner's progress, stay usable); they are given back
// as they were.
class VentanaInactiva {
 public:
  explicit VentanaInactiva(QWidget* v) {
    if (!v) return;
    for (QWidget* w : v->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isWindow() && w->isEnabled()) {
        w->setEnabled(false);
        desactivados_.emplace_back(w);
      }
  }
  ~VentanaInactiva() {
    for (const QPointer<QWidget>& w : desactivados_)
      if (w) w->setEnabled(true);
  }
  VentanaInactiva(const VentanaInactiva&) = delete;
  VentanaInactiva& operator=(const VentanaInactiva&) = delete;

 private:
  std::vector<QPointer<QWidget>> desactivados_;
};

}  // namespace

bool ejecutarWeb(QWidget* ventana, QLabel* linea, const QString& texto, const QSqlDatabase& principal,
                 const AccesoWeb& acceso, const std::function<std::optional<Mensaje>(EntornoWeb&)>& trabajo) {
  std::optional<Mensaje> mensaje;
  bool hecho = false;
  // The control that had the focus gets it back once the window takes
  // input again (disabling it moved the focus away).
  QPointer<QWidget> foco = QApplication::focusWidget();
  if (foco && (!ventana || !ventana->isAncestorOf(foco))) foco = nullptr;
  const auto devolverFoco = [&foco] {
    if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus(Qt::OtherFocusReason);
  };
  {
    VentanaInactiva inactiva(ventana);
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
                                     if (!destino) return;
                                     destino->setText(t);
                                     destino->repaint();
                                   },
                                   Qt::QueuedConnection);
                             },
                             [&](const Mensaje& m) {
                               bool si = false;
                               QMetaObject::invokeMethod(
                                   ventana, [&] { si = Mensajes::mostrar(m, ventana); },
                                   Qt::BlockingQueuedConnection);
                               return si;
                             }};
          mensaje = trabajo(entorno);
        });
  }
  devolverFoco();
  if (mensaje) Mensajes::mostrar(*mensaje, ventana);
  devolverFoco();
  return hecho;
}

}  // namespace vindaro::web::ui
