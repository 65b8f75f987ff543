// Show/hide animation and the caret of masked boxes.

#include "app/ui/Controles.h"
#include "fixtures/PruebasVentanas.h"

#include <QLineEdit>
#include <QtTest>

using namespace vindaro;

class TestControles : public QObject {
  Q_OBJECT

  // Records the geometries a control goes through.
  struct Registro : QWidget {
    std::vector<QRect> pasos;
    using QWidget::QWidget;
    void moveEvent(QMoveEvent* e) override { pasos.push_back(geometry()); QWidget::moveEvent(e); }
    void resizeEvent(QResizeEvent* e) override { pasos.push_back(geometry()); QWidget::resizeEvent(e); }
  };

 private slots:
  void animacion_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QRect>("inicio");  // where a hidden control starts growing
    QTest::newRow("centro") << 5 << QRect(60, 45, 0, 0);
    QTest::newRow("arriba izquierda") << 1 << QRect(10, 20, 0, 0);
    QTest::newRow("abajo derecha") << 9 << QRect(110, 70, 0, 0);
    QTest::newRow("borde izquierdo") << 4 << QRect(10, 20, 0, 50);
  }
  void animacion() {
    QFETCH(int, modo);
    QFETCH(QRect, inicio);
    QWidget ventana;
    ventana.resize(300, 200);
    Registro control(&ventana);
    control.setGeometry(10, 20, 100, 50);
    ventana.show();
    control.hide();
    control.pasos.clear();
    ui::AnimarControl(&control, modo, 4, &ventana);
    QVERIFY(control.isVisible());
    QCOMPARE(control.geometry(), QRect(10, 20, 100, 50));
    QVERIFY(!control.pasos.empty());
    QCOMPARE(control.pasos.front(), inicio);
    // Shrinking hides it and keeps the geometry for the next showing.
    ui::AnimarControl(&control, modo, 4, &ventana);
    QVERIFY(!control.isVisible());
    QCOMPARE(control.geometry(), QRect(10, 20, 100, 50));
  }

  void unSoloPasoSoloCambiaLaVisibilidad() {
    QWidget ventana;
    Registro control(&ventana);
    control.setGeometry(10, 20, 100, 50);
    ventana.show();
    control.hide();
    control.pasos.clear();
    ui::AnimarControl(&control, 5, 1, &ventana);
    QVERIFY(control.isVisible());
    QCOMPARE(control.geometry(), QRect(10, 20, 100, 50));
    for (const QRect& r : control.pasos) QVERIFY(r == QRect(60, 45, 0, 0) || r == QRect(10, 20, 100, 50));
  }

  // A masked date box clicked somewhere, then typed into. A click on an
  // empty position starts at the first empty one; a click on a filled
  // position stays there to correct it.
  void cajaConMascara_data() {
    QTest::addColumn<QString>("antes");
    QTest::addColumn<int>("columna");  // character cell clicked
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("despues");
    QTest::newRow("vacía, en medio") << "" << 5 << "16052026" << "16/05/2026";
    QTest::newRow("vacía, al final") << "" << 12 << "16052026" << "16/05/2026";
    QTest::newRow("a medias, tras lo escrito") << "1605" << 8 << "2026" << "16/05/2026";
    QTest::newRow("llena, sobre el mes") << "16052026" << 3 << "06" << "16/06/2026";
  }
  void cajaConMascara() {
    QFETCH(QString, antes);
    QFETCH(int, columna);
    QFETCH(QString, tecleado);
    QFETCH(QString, despues);
    QWidget ventana;
    auto* otra = new QLineEdit(&ventana);
    auto* caja = new QLineEdit(&ventana);
    caja->setInputMask(QStringLiteral("00/00/0000; "));
    ui::prepararCajaConMascara(caja);
    caja->setText(antes);
    caja->setFont(QFont(QStringLiteral("Liberation Mono"), 12));
    caja->setGeometry(10, 40, 200, 30);
    ventana.resize(240, 100);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    otra->setFocus();
    // Where that character cell lies: the box's own mapping from a
    // position to its pixel.
    caja->setCursorPosition(columna);
    const QRect celda = caja->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint punto(celda.center().x() + 1, caja->height() / 2);
    caja->setCursorPosition(0);
    QTest::mouseClick(caja, Qt::LeftButton, {}, punto);
    QVERIFY(caja->hasFocus());
    QTest::keyClicks(caja, tecleado);
    QCOMPARE(caja->text(), despues);
  }

  // Entered by the keyboard, a half-filled box goes on where it stopped.
  void cajaConMascaraEntradaPorTeclado() {
    QWidget ventana;
    auto* otra = new QLineEdit(&ventana);
    auto* caja = new QLineEdit(&ventana);
    caja->setGeometry(0, 40, 200, 30);
    caja->setInputMask(QStringLiteral("99:99:99;_"));
    ui::prepararCajaConMascara(caja);
    caja->setText(QStringLiteral("01"));
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    otra->setFocus();
    QTest::keyClick(otra, Qt::Key_Tab);
    QVERIFY(caja->hasFocus());
    QTRY_COMPARE(caja->cursorPosition(), 3);
    QTest::keyClicks(caja, "3045");
    QCOMPARE(caja->text(), QStringLiteral("01:30:45"));
  }

  // Keys typed ahead, before the program gets back to its event loop after
  // moving the focus (a busy machine), land where the caret would have gone:
  // at the first empty position, or over the selection the program made.
  void cajaConMascaraTecleoAnticipado_data() {
    QTest::addColumn<QString>("antes");
    QTest::addColumn<bool>("seleccionada");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("despues");
    QTest::newRow("vacía") << "" << false << "081530" << "08:15:30";
    QTest::newRow("a medias") << "08" << false << "1530" << "08:15:30";
    QTest::newRow("llena y seleccionada") << "200005" << true << "081530" << "08:15:30";
  }
  void cajaConMascaraTecleoAnticipado() {
    QFETCH(QString, antes);
    QFETCH(bool, seleccionada);
    QFETCH(QString, tecleado);
    QFETCH(QString, despues);
    QWidget ventana;
    auto* otra = new QLineEdit(&ventana);
    auto* caja = new QLineEdit(&ventana);
    caja->setGeometry(0, 40, 200, 30);
    caja->setInputMask(QStringLiteral("99:99:99;_"));
    ui::prepararCajaConMascara(caja);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    otra->setFocus();
    caja->setText(antes);  // the caret at the end, past the empty positions
    caja->setFocus();
    QVERIFY(caja->hasFocus());
    if (seleccionada) caja->selectAll();
    QTest::keyClicks(caja, tecleado);
    QCOMPARE(caja->text(), despues);
  }

  // Alt with a character that no shortcut takes leaves a masked box's
  // selected text as it was; plain digits still replace it, and Ctrl+Alt
  // (AltGr on some keyboards) is left to the box.
  void cajaConMascaraAltNoEscribe_data() {
    QTest::addColumn<int>("tecla");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<QString>("despues");
    QTest::newRow("Alt+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << "16/05/2026";
    QTest::newRow("Alt+1") << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::AltModifier) << "16/05/2026";
    QTest::newRow("Alt+Mayús+7") << int(Qt::Key_7) << (Qt::AltModifier | Qt::ShiftModifier) << "16/05/2026";
    QTest::newRow("1 sin Alt") << int(Qt::Key_1) << Qt::KeyboardModifiers() << "1_/__/____";
    QTest::newRow("Ctrl+Alt+1") << int(Qt::Key_1) << (Qt::ControlModifier | Qt::AltModifier) << "1_/__/____";
  }
  void cajaConMascaraAltNoEscribe() {
    QFETCH(int, tecla);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(QString, despues);
    QWidget ventana;
    auto* caja = new QLineEdit(&ventana);
    caja->setInputMask(QStringLiteral("99/99/9999;_"));
    ui::prepararCajaConMascara(caja);
    caja->setText(QStringLiteral("16052026"));
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    caja->setFocus();
    caja->selectAll();
    QTest::keyClick(caja, static_cast<Qt::Key>(tecla), mods);
    QCOMPARE(caja->displayText(), despues);
  }
};

VINDARO_PRUEBA_VENTANA(TestControles)
#include "test_controles.moc"
