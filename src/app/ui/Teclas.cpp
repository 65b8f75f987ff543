#include "Teclas.h"

#include "Guardia.h"

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QWidget>

namespace vindaro {

namespace {

// One filter per box, holding the actions of its keys.
class FiltroTeclas : public QObject {
 public:
  explicit FiltroTeclas(QWidget* caja) : QObject(caja) { caja->installEventFilter(this); }
  QHash<int, std::function<void()>> acciones;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const int tecla = k->key() == Qt::Key_Enter ? Qt::Key_Return : k->key();
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    const auto it = acciones.constFind(tecla);
    if (it == acciones.constEnd()) return false;
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();  // the key is this box's, not a shortcut's
      return true;
    }
    const auto accion = *it;  // the action may rebind keys
    ui::protegido(static_cast<QWidget*>(parent())->window(), accion);
    return true;
  }
};

}  // namespace

void alPulsar(QWidget* caja, int tecla, std::function<void()> accion) {
  FiltroTeclas* filtro = nullptr;
  for (QObject* hijo : caja->children())
    if (!filtro) filtro = dynamic_cast<FiltroTeclas*>(hijo);
  if (!filtro) filtro = new FiltroTeclas(caja);
  filtro->acciones.insert(tecla == Qt::Key_Enter ? Qt::Key_Return : tecla, std::move(accion));
}

}  // namespace vindaro
