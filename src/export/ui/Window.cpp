/*
 * Exposes the widget given by ventana() through a handle-style interface: windows and menus are
 * named by 32-bit numbers taken from Qt's native window ids, and those numbers are turned back
 * into widgets with QWidget::find. Most calls return 1 on success and 0 when there is no widget or
 * the handle does not resolve, and handle-returning calls give 0 for none. Titles and class names
 * are cut to 255 characters. NextWindow and GetChildWindow navigate among the non-window children
 * of a parent, or among the program's top-level windows.
 */
#include "export/ui/Window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

namespace vindaro::exportacion {

namespace {

// Cap on returned or set text: a 300-character title keeps its first 255.
constexpr int kLargoTexto = 255;

// The widgets among which navigation moves: the siblings of `w` that are
// not windows of their own, or the program's top-level windows.
QList<QWidget*> hermanos(QWidget* w) {
  QList<QWidget*> lista;
  if (w->isWindow()) {
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isWindow()) lista << t;
    return lista;
  }
  // A widget that is not a window always has a parent widget, so parentWidget() is non-null here.
  for (QObject* o : w->parentWidget()->children())
    if (auto* h = qobject_cast<QWidget*>(o); h && !h->isWindow()) lista << h;
  return lista;
}

}  // namespace

// A null widget gives 0; asking for winId gives a widget a native handle if it had none, and the
// id is narrowed to 32 bits.
std::uint32_t Window::handleDe(QWidget* w) { return w ? static_cast<std::uint32_t>(w->winId()) : 0; }

// 0 is never looked up; an unknown id also gives null.
QWidget* Window::widgetDe(std::uint32_t handle) { return handle == 0 ? nullptr : QWidget::find(WId(handle)); }

int Window::DrawWindowMenuBar() {
  QWidget* w = ventana();
  // Only a menu bar that is a direct child of the window counts.
  auto* barra = w ? w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!barra) return 0;
  barra->update();
  return 1;
}

int Window::SetWindowMenu(const std::uint32_t& hMenu) {
  auto* w = qobject_cast<QMainWindow*>(ventana());
  if (!w) return 0;
  if (hMenu == 0) {
    w->setMenuBar(nullptr);
    return 1;
  }
  // The handle must name a QMenuBar; any other widget is refused with 0.
  auto* barra = qobject_cast<QMenuBar*>(widgetDe(hMenu));
  if (!barra) return 0;
  w->setMenuBar(barra);
  return 1;
}

std::uint32_t Window::GetWindowMenu() {
  QWidget* w = ventana();
  auto* barra = w ? w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  return handleDe(barra);
}

int Window::SetText(const QString& sNewText) {
  QWidget* w = ventana();
  if (!w) return 0;
  w->setWindowTitle(sNewText.left(kLargoTexto));
  return 1;
}

QString Window::GetText() {
  QWidget* w = ventana();
  return w ? w->windowTitle().left(kLargoTexto) : QString();
}

QString Window::GetWindowClassName() {
  QWidget* w = ventana();
  // Comes from Qt's meta-object, so a subclass declared with Q_OBJECT reports its own class name.
  return w ? QString::fromLatin1(w->metaObject()->className()).left(kLargoTexto) : QString();
}

namespace {
// The frame rectangle in screen coordinates, as left, top, right, bottom
// with the right and bottom edges past the last pixel.
struct Marco {
  int izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
};
// A missing widget gives an all-zero frame.
Marco marcoDe(QWidget* w) {
  if (!w) return {};
  QRect r = w->frameGeometry();
  // A child's frame is relative to its parent, so it is mapped to screen coordinates: at (10,20)
  // with size 100x50 it gives {10,20,110,70} after the shift.
  if (!w->isWindow()) r.moveTopLeft(w->parentWidget()->mapToGlobal(r.topLeft()));
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
}  // namespace

int Window::GetTop() { return marcoDe(ventana()).arriba; }
int Window::GetLeft() { return marcoDe(ventana()).izquierda; }
int Window::GetWidth() { return marcoDe(ventana()).derecha; }
int Window::GetHeight() { return marcoDe(ventana()).abajo; }

// Screen coordinates; 0 when no widget of this program lies there.
std::uint32_t Window::GetFromXY(int X, int Y) { return handleDe(QApplication::widgetAt(X, Y)); }

int Window::Terminate() {
  // close() may be refused by the widget's close handling; the result is 0 either way.
  if (QWidget* w = ventana()) w->close();
  return 0;
}

int Window::Minimize() {
  QWidget* w = ventana();
  if (!w || !w->isWindow()) return 0;
  w->showMinimized();
  return 1;
}

int Window::Destroy() {
  QWidget* w = ventana();
  if (!w) return 0;
  // Hidden at once and deleted when control returns to the event loop; its handle no longer
  // resolves after that.
  w->hide();
  w->deleteLater();
  return 1;
}

std::uint32_t Window::SetWindowParent(const std::uint32_t& hwndNewParent) {
  QWidget* w = ventana();
  QWidget* nuevo = widgetDe(hwndNewParent);
  // Refused with 0: no window, a nonzero handle that does not resolve, or the window as its own
  // parent.
  if (!w || (hwndNewParent != 0 && !nuevo) || nuevo == w) return 0;
  const std::uint32_t anterior = handleDe(w->parentWidget());
  const bool visible = w->isVisible();
  if (nuevo) w->setParent(nuevo);
  else w->setParent(nullptr, Qt::Window);
  // setParent hides the widget, so a widget that was showing is shown again.
  if (visible) w->show();
  return anterior;
}

int Window::Flash() {
  QWidget* w = ventana();
  if (!w) return 0;
  // Alerts the top-level window that holds the widget.
  QApplication::alert(w->window());
  return 1;
}

int Window::BringToTop() {
  QWidget* w = ventana();
  if (!w) return 0;
  w->raise();
  if (w->isWindow()) w->activateWindow();
  return 1;
}

void Window::Move(const int& Left, const int& Top, const int& Width, const int& Height, const bool& bRepaint) {
  QWidget* w = ventana();
  if (!w) return;
  if (w->isWindow()) {
    // The frame goes to the rectangle: the client area is what is left
    // inside the frame's margins.
    const QRect marco = w->frameGeometry();
    const QRect cliente = w->geometry();
    w->move(Left, Top);
    // Frame 810x630 around a 800x600 client, asked for 1000x700: resized to 990x670 so that the
    // frame fills the rectangle.
    w->resize(Width - (marco.width() - cliente.width()), Height - (marco.height() - cliente.height()));
  } else {
    // A child widget has no frame margins; the rectangle is taken in its parent's coordinates.
    w->setGeometry(Left, Top, Width, Height);
  }
  // repaint() paints at once rather than waiting for the event loop.
  if (bRepaint) w->repaint();
}

std::uint32_t Window::GetChildWindow(const std::uint32_t& hwndParent) {
  QWidget* padre = widgetDe(hwndParent);
  if (!padre) return 0;
  // Gives the first widget in the parent's child list that is not a window of its own.
  for (QObject* o : padre->children())
    if (auto* h = qobject_cast<QWidget*>(o); h && !h->isWindow()) return handleDe(h);
  return 0;
}

std::uint32_t Window::NextWindow(const std::uint32_t& hwndDado) {
  QWidget* w = widgetDe(hwndDado);
  if (!w) return 0;
  const QList<QWidget*> lista = hermanos(w);
  const qsizetype i = lista.indexOf(w);
  // With siblings [a,b,c], b gives c, while c and a widget not in the list give 0.
  return i >= 0 && i + 1 < lista.size() ? handleDe(lista[i + 1]) : 0;
}

std::uint32_t Window::DesktopWindow() {
  // The program's windows have no root of their own among them.
  return 0;
}

}  // namespace vindaro::exportacion
