/*
 * Gives input boxes key actions, an action on leaving after typing, and a focus highlight, all
 * through event filters parented to the box, so they end with it. alPulsar and alPulsarOtra share
 * one FiltroTeclas per box, found among its children. resaltarFoco likewise installs at most one
 * Resalte. Actions run through ui::protegido with the box's window.
 */
#include "app/ui/Teclas.h"

#include "app/ui/Guardia.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace vindaro {

namespace {

// One filter per box, holding the actions of its keys.
class FiltroTeclas : public QObject {
 public:
  explicit FiltroTeclas(QWidget* caja) : QObject(caja) { caja->installEventFilter(this); }
  QHash<int, std::function<void()>> acciones;
  std::function<bool(const QKeyEvent&)> otra;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // ShortcutOverride is handled as well, so a bound key is not taken first by a window shortcut.
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    QWidget* ventana = static_cast<QWidget*>(parent())->window();
    // Keypad Enter counts as Return, which is also how alPulsar stores it.
    const int tecla = k->key() == Qt::Key_Enter ? Qt::Key_Return : k->key();
    // Any modifier but the keypad's skips the bound keys. For example, Ctrl+Return goes on to
    // otra.
    const auto it = (k->modifiers() & ~Qt::KeypadModifier) ? acciones.constEnd() : acciones.constFind(tecla);
    if (it == acciones.constEnd()) {
      // otra is asked only on KeyPress, and the key is consumed only when it reports it used it.
      if (!otra || e->type() != QEvent::KeyPress) return false;
      // A copy, since the action may replace otra while running.
      const auto accion = otra;
      bool usada = false;
      ui::protegido(ventana, [&] { usada = accion(*k); });
      return usada;
    }
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();  // the key is this box's, not a shortcut's
      return true;
    }
    const auto accion = *it;  // the action may rebind keys
    ui::protegido(ventana, accion);
    return true;
  }
};

// Reusing the box's existing filter keeps all its keys in one table.
FiltroTeclas* filtroDe(QWidget* caja) {
  for (QObject* hijo : caja->children())
    if (auto* f = dynamic_cast<FiltroTeclas*>(hijo)) return f;
  return new FiltroTeclas(caja);
}

// The action of a box left with a text typed in it.
class SalidaTecleada : public QObject {
 public:
  SalidaTecleada(QLineEdit* caja, std::function<void()> accion) : QObject(caja), accion_(std::move(accion)) {
    caja->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::FocusOut) return false;
    auto* caja = static_cast<QLineEdit*>(o);
    const Qt::FocusReason razon = static_cast<QFocusEvent*>(e)->reason();
    // Focus lost to another window or to a popup is not leaving the box.
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) return false;
    // isModified is set by typing, so text set by code alone does not run the action.
    if (!caja->isModified() || !caja->isEnabled() || caja->isReadOnly() || !caja->isVisible()) return false;
    ui::protegido(caja->window(), accion_);
    // The event goes on, and the box loses the focus as usual.
    return false;
  }

 private:
  std::function<void()> accion_;
};

// Paints the box's background while it has the focus and gives it back
// its own colours when it leaves.
class Resalte : public QObject {
 public:
  // Every focus event starts from the palette the box had when this was installed.
  explicit Resalte(QWidget* caja) : QObject(caja), propia_(caja->palette()) { caja->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) return false;
    auto* caja = static_cast<QWidget*>(o);
    QPalette p = propia_;
    if (e->type() == QEvent::FocusIn) {
      p.setColor(QPalette::Base, Qt::cyan);
      p.setColor(QPalette::Button, Qt::cyan);  // a list without a text box
    }
    caja->setPalette(p);
    return false;
  }

 private:
  QPalette propia_;
};

}  // namespace

void alPulsar(QWidget* caja, int tecla, std::function<void()> accion) {
  filtroDe(caja)->acciones.insert(tecla == Qt::Key_Enter ? Qt::Key_Return : tecla, std::move(accion));
}

void alPulsarOtra(QWidget* caja, std::function<bool(const QKeyEvent&)> accion) {
  filtroDe(caja)->otra = std::move(accion);
}

void alDejarTecleada(QLineEdit* caja, std::function<void()> accion) { new SalidaTecleada(caja, std::move(accion)); }

bool letraConAlt(const QKeyEvent& k) {
  const Qt::KeyboardModifiers mods = k.modifiers();
  // Alt alone or with Shift qualifies. Any combination with Ctrl does not.
  if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier)) return false;
  const QString texto = k.text();
  return !texto.isEmpty() && texto.front().isPrint();
}

void resaltarFoco(QWidget* caja) {
  for (QObject* hijo : caja->children())
    if (dynamic_cast<Resalte*>(hijo)) return;
  new Resalte(caja);
}

}  // namespace vindaro
