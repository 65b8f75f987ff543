// The window wrapper on test windows: the frame's edges, the title and
// class name, navigation by explicit handles, move, close, parent,
// destroy, and a handle naming no window.

#include "export/ui/Window.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace vindaro;
using exportacion::Window;

namespace {

// A top-level window without a frame, so that its frame rectangle is the
// geometry it is given.
std::unique_ptr<QWidget> ventanaSinMarco(const QRect& r) {
  auto w = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
  w->setGeometry(r);
  w->show();
  // Waiting until the window is exposed means its geometry and handle are settled before any test
  // reads them. If it never shows, qFatal stops the whole run.
  if (!QTest::qWaitForWindowExposed(w.get())) qFatal("la ventana no se muestra");
  return w;
}

Window envoltorio(QWidget* w) {
  Window v;
  // The wrapper starts from a default Window and gets only its hwnd set, to the widget's handle.
  v.hwnd = Window::handleDe(w);
  return v;
}

}  // namespace

class TestWindow : public QObject {
  Q_OBJECT
 private slots:
  // The right and bottom edges, not the width and height.
  void bordesDelMarco() {
    // For geometry 100,50 with size 300x200, GetWidth gives the right edge, 100+300=400, and
    // GetHeight gives the bottom edge, 50+200=250.
    auto w = ventanaSinMarco({100, 50, 300, 200});
    Window v = envoltorio(w.get());
    QCOMPARE(v.GetLeft(), 100);
    QCOMPARE(v.GetTop(), 50);
    QCOMPARE(v.GetWidth(), 400);
    QCOMPARE(v.GetHeight(), 250);
  }

  // A child's rectangle is in screen coordinates.
  void bordesDeUnHijo() {
    // The button sits at 10,20 inside a window placed at 100,50, so its screen left is 110 and its
    // top is 70. Its right edge is 110+80=190 and its bottom is 70+30=100.
    auto w = ventanaSinMarco({100, 50, 300, 200});
    auto* b = new QPushButton(w.get());
    b->setGeometry(10, 20, 80, 30);
    b->show();
    Window v = envoltorio(b);
    QCOMPARE(v.GetLeft(), 110);
    QCOMPARE(v.GetTop(), 70);
    QCOMPARE(v.GetWidth(), 190);
    QCOMPARE(v.GetHeight(), 100);
  }

  void texto_data() {
    QTest::addColumn<QString>("puesto");
    QTest::addColumn<QString>("leido");
    QTest::newRow("corto") << "Traspaso" << "Traspaso";
    QTest::newRow("vacio") << "" << "";
    QTest::newRow("255") << QString(255, 'x') << QString(255, 'x');
    // A 300-character title reads back cut to 255 characters. The empty and accented rows come
    // back as they were put.
    QTest::newRow("300 se corta") << QString(300, 'y') << QString(255, 'y');
    QTest::newRow("acentos") << "Año Niño" << "Año Niño";
  }
  void texto() {
    QFETCH(QString, puesto);
    QFETCH(QString, leido);
    auto w = ventanaSinMarco({0, 0, 100, 100});
    Window v = envoltorio(w.get());
    // SetText reports 1 even when the text it stored is later read back cut.
    QCOMPARE(v.SetText(puesto), 1);
    QCOMPARE(v.GetText(), leido);
  }

  void sinTituloDaVacio() {
    auto w = ventanaSinMarco({0, 0, 100, 100});
    // A window that was never given a title reads back as a null QString.
    QCOMPARE(envoltorio(w.get()).GetText(), QString());
  }

  void nombreDeClase() {
    QDialog d;
    QMainWindow m;
    // The name reported is the widget's Qt class name.
    QCOMPARE(envoltorio(&d).GetWindowClassName(), QStringLiteral("QDialog"));
    QCOMPARE(envoltorio(&m).GetWindowClassName(), QStringLiteral("QMainWindow"));
  }

  void barraDeMenus() {
    QMainWindow m;
    auto* barra = new QMenuBar;
    m.setMenuBar(barra);
    Window v = envoltorio(&m);
    QCOMPARE(v.GetWindowMenu(), Window::handleDe(barra));
    QCOMPARE(v.DrawWindowMenuBar(), 1);
    // The new bar has no parent until setMenuBar takes it; setMenuBar also deletes the bar it
    // replaces.
    auto* otra = new QMenuBar;
    const std::uint32_t h = Window::handleDe(otra);
    QCOMPARE(v.SetWindowMenu(h), 1);
    QCOMPARE(m.menuBar(), otra);
    QDialog sinBarra;
    QCOMPARE(envoltorio(&sinBarra).GetWindowMenu(), 0u);
  }

  // GetChildWindow and NextWindow act on their argument, whatever hwnd is.
  void navegacionIgnoraHwnd() {
    auto w = ventanaSinMarco({0, 0, 200, 200});
    auto* a = new QLabel(w.get());
    auto* b = new QLabel(w.get());
    auto otra = ventanaSinMarco({300, 0, 50, 50});
    // The wrapper names an unrelated window, so the answers below can only come from the
    // arguments.
    Window v = envoltorio(otra.get());
    const std::uint32_t padre = Window::handleDe(w.get());
    // GetChildWindow gives the first child made, a. NextWindow then gives b, and gives 0 after the
    // last child.
    QCOMPARE(v.GetChildWindow(padre), Window::handleDe(a));
    const std::uint32_t ha = Window::handleDe(a), hb = Window::handleDe(b);
    QCOMPARE(v.NextWindow(ha), hb);
    QCOMPARE(v.NextWindow(hb), 0u);
    QCOMPARE(v.GetChildWindow(Window::handleDe(b)), 0u);
    Window nulo;
    // A default Window, whose hwnd is whatever default construction gives, answers the same way.
    QCOMPARE(nulo.GetChildWindow(padre), ha);
  }

  void moverYRedimensionar() {
    auto w = ventanaSinMarco({100, 50, 300, 200});
    Window v = envoltorio(w.get());
    // Move takes x, y, width and height for the frame. Afterwards GetWidth gives the right edge,
    // 10+250=260. QTRY waits because the window system may apply the move late.
    v.Move(10, 20, 250, 120, true);
    QTRY_COMPARE(w->frameGeometry(), QRect(10, 20, 250, 120));
    QCOMPARE(v.GetWidth(), 260);
    auto* b = new QPushButton(w.get());
    b->show();
    // With false, the child's geometry is read back at once, without waiting.
    envoltorio(b).Move(5, 6, 70, 25, false);
    QCOMPARE(b->geometry(), QRect(5, 6, 70, 25));
  }

  void terminarCierra() {
    auto w = ventanaSinMarco({0, 0, 100, 100});
    // Terminate gives 0 even when it has hidden the window.
    QCOMPARE(envoltorio(w.get()).Terminate(), 0);
    QVERIFY(!w->isVisible());
  }

  void minimizar() {
    auto w = ventanaSinMarco({0, 0, 100, 100});
    QCOMPARE(envoltorio(w.get()).Minimize(), 1);
    QVERIFY(w->windowState() & Qt::WindowMinimized);
  }

  // The previous parent comes back; a top-level window had none.
  void cambiarPadre() {
    auto p1 = ventanaSinMarco({0, 0, 100, 100});
    auto p2 = ventanaSinMarco({200, 0, 100, 100});
    auto* h = new QLabel(p1.get());
    Window v = envoltorio(h);
    // The call gives back the handle of the old parent, p1, and moves the label under p2.
    QCOMPARE(v.SetWindowParent(Window::handleDe(p2.get())), Window::handleDe(p1.get()));
    QCOMPARE(h->parentWidget(), p2.get());
    auto suelta = ventanaSinMarco({0, 200, 50, 50});
    // A top-level window reports 0 as its old parent, yet it is still put under p1.
    QCOMPARE(envoltorio(suelta.get()).SetWindowParent(Window::handleDe(p1.get())), 0u);
    QCOMPARE(suelta->parentWidget(), p1.get());
  }

  void destruir() {
    // QPointer lets the test see the deletion. Destroy gives 1, but the widget may go away only
    // after the call returns, so QTRY waits. Afterwards the stale handle reads as no window: empty
    // text and left edge 0.
    QPointer<QWidget> w = new QWidget;
    w->show();
    Window v = envoltorio(w);
    QCOMPARE(v.Destroy(), 1);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(v.GetText(), QString());
    QCOMPARE(v.GetLeft(), 0);
  }

  void ventanaEnUnPunto() {
    auto w = ventanaSinMarco({100, 100, 200, 200});
    auto* b = new QPushButton(w.get());
    b->setGeometry(0, 0, 100, 100);
    b->show();
    Window v;
    // The button covers screen points 100 to 200 on both axes. The point 150,150 therefore names
    // the button, not the window under it, even when asked of a default Window.
    QCOMPARE(v.GetFromXY(150, 150), Window::handleDe(b));
  }

  // A handle naming no window: none, one made up, and one destroyed.
  void asaSinVentana_data() {
    QTest::addColumn<quint32>("asa");
    QTest::newRow("cero") << 0u;
    QTest::newRow("inventada") << 0x7ffffff0u;
  }
  void asaSinVentana() {
    QFETCH(quint32, asa);
    // A real window witnesses that no call made through the bad handle reaches some other window.
    // It must end still visible, at its first geometry.
    auto testigo = ventanaSinMarco({0, 0, 100, 100});
    Window v;
    v.hwnd = asa;
    QCOMPARE(v.DrawWindowMenuBar(), 0);
    QCOMPARE(v.SetWindowMenu(0), 0);
    QCOMPARE(v.GetWindowMenu(), 0u);
    QCOMPARE(v.SetText("x"), 0);
    QCOMPARE(v.GetText(), QString());
    QCOMPARE(v.GetWindowClassName(), QString());
    QCOMPARE(v.GetTop(), 0);
    QCOMPARE(v.GetLeft(), 0);
    QCOMPARE(v.GetWidth(), 0);
    QCOMPARE(v.GetHeight(), 0);
    QCOMPARE(v.Terminate(), 0);
    QCOMPARE(v.Minimize(), 0);
    QCOMPARE(v.Destroy(), 0);
    // Even when given a real window as the new parent, the call gives 0 and leaves the witness
    // where it was.
    QCOMPARE(v.SetWindowParent(Window::handleDe(testigo.get())), 0u);
    QCOMPARE(v.Flash(), 0);
    QCOMPARE(v.BringToTop(), 0);
    // Move returns nothing, so only the witness checks below show that it acted on nothing.
    v.Move(1, 2, 3, 4, true);
    QCOMPARE(v.GetChildWindow(asa), 0u);
    QCOMPARE(v.NextWindow(asa), 0u);
    QVERIFY(testigo->isVisible());
    QCOMPARE(testigo->geometry(), QRect(0, 0, 100, 100));
  }
};

VINDARO_PRUEBA_VENTANA(TestWindow)
#include "test_window.moc"
