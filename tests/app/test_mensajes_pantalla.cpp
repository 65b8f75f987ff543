// Message boxes as they reach a real screen: run on a virtual X display of
// its own (scripts/pantalla-prueba), with and without a window manager,
// the screen is read back where the box is: the box and the window under
// it are painted, and the box's text shows dark on its light background,
// also when the box comes up before its window has been painted once.

#include "app/comun/Mensaje.h"
#include "app/ui/Mensajes.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <optional>

using namespace vindaro;

namespace {

// The screen itself (the root window), not the widget's own drawing.
QImage pantalla(const QRect& r) {
  return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

struct Tonos {
  double negros = 0;  // share of pure black pixels
  int oscuros = 0;    // pixels darker than text's threshold
  int claros = 0;     // pixels of a light background
};

Tonos tonos(const QImage& img) {
  Tonos t;
  int total = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x, ++total) {
      const QRgb p = img.pixel(x, y);
      const int g = qGray(p);
      if ((p & 0xFFFFFF) == 0) t.negros += 1;
      if (g < 100) ++t.oscuros;
      if (g > 200) ++t.claros;
    }
  if (total > 0) t.negros /= total;
  return t;
}

// A window's client area on the screen.
QRect enPantalla(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// What was read of the screen while the box was up.
struct Lectura {
  Tonos caja, texto, ventana;
  QString error;
};

// Watches for the modal box, waits until the screen shows it painted (or
// gives up after a while), reads the screen, and closes the box.
class Vigia : public QObject {
 public:
  Vigia(QWidget* ventana, Lectura& l) : ventana_(ventana), l_(l) {
    reloj_.start();
    connect(&tic_, &QTimer::timeout, this, [this] { mirar(); });
    tic_.start(50);
  }

 private:
  void mirar() {
    auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!caja || !caja->windowHandle() || !caja->windowHandle()->isExposed()) {
      if (reloj_.elapsed() > 10000) {
        l_.error = QStringLiteral("no box came up");
        tic_.stop();
      }
      return;
    }
    // The text: the message box's label, or the list's text.
    QWidget* texto = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!texto) texto = caja->findChild<QPlainTextEdit*>(QStringLiteral("textoMensajes"));
    if (!texto) {
      l_.error = QStringLiteral("no text in the box");
      tic_.stop();
      caja->done(0);
      return;
    }
    l_.caja = tonos(pantalla(enPantalla(caja)));
    l_.texto = tonos(pantalla(enPantalla(texto)));
    // The window beside the box: its strip left of the box, or all of it.
    QRect v = enPantalla(ventana_);
    const QRect c = enPantalla(caja);
    if (c.left() > v.left() + 20) v.setRight(c.left() - 1);
    l_.ventana = tonos(pantalla(v));
    // A box still black is given a while to be painted, as a user would.
    const bool pintada = l_.caja.negros < 0.5 && l_.texto.oscuros > 0 && l_.ventana.negros < 0.5;
    if (!pintada && reloj_.elapsed() < 3000) return;
    tic_.stop();
    caja->done(0);
  }

  QWidget* ventana_;
  Lectura& l_;
  QTimer tic_;
  QElapsedTimer reloj_;
};

}  // namespace

class TestMensajesPantalla : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("Needs a real X display: run through scripts/pantalla-prueba.");
  }

  void cajaPintadaSobreSuVentana_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("lista");
    QTest::addColumn<bool>("antesDePintar");
    QTest::newRow("información") << int(TipoMensaje::Informacion) << false << false;
    QTest::newRow("crítico") << int(TipoMensaje::Critico) << false << false;
    QTest::newRow("pregunta") << int(TipoMensaje::Pregunta) << false << false;
    QTest::newRow("lista de mensajes") << int(TipoMensaje::Aviso) << true << false;
    QTest::newRow("antes de pintarse la ventana") << int(TipoMensaje::Aviso) << false << true;
  }
  void cajaPintadaSobreSuVentana() {
    QFETCH(int, tipo);
    QFETCH(bool, lista);
    QFETCH(bool, antesDePintar);
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Ficha de prueba"));
    auto* capa = new QVBoxLayout(&ventana);
    capa->addWidget(new QLabel(QStringLiteral("Hora de cierre"), &ventana));
    ventana.setGeometry(100, 100, 640, 420);
    ventana.show();
    // Most boxes come up over a window already on the screen; some as the
    // window opens, before it has been painted once.
    if (!antesDePintar) QVERIFY(QTest::qWaitForWindowExposed(&ventana));

    Lectura l;
    Vigia vigia(&ventana, l);
    const QString texto = QStringLiteral("Debe introducir la hora de cierre del concurso.");
    if (lista)
      Mensajes::lista({Mensaje{TipoMensaje(tipo), QString(), texto},
                       Mensaje{TipoMensaje::Critico, QString(), QStringLiteral("Segundo mensaje de la lista.")}},
                      &ventana);
    else
      Mensajes::mostrar(TipoMensaje(tipo), texto, QString(), &ventana);

    QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
    QVERIFY2(l.caja.negros < 0.5, qPrintable(QString::number(l.caja.negros)));
    QVERIFY2(l.ventana.negros < 0.5, qPrintable(QString::number(l.ventana.negros)));
    // Dark text on a light background where the text is.
    QVERIFY2(l.texto.oscuros > 30, qPrintable(QString::number(l.texto.oscuros)));
    QVERIFY2(l.texto.claros > 2 * l.texto.oscuros,
             qPrintable(QStringLiteral("%1 claros, %2 oscuros").arg(l.texto.claros).arg(l.texto.oscuros)));
  }
};

VINDARO_PRUEBA_VENTANA(TestMensajesPantalla)
#include "test_mensajes_pantalla.moc"
