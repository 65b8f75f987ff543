// Show/hide animation and grid emptying.

#include "app/ui/Controles.h"

#include <QTableWidget>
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

  void rejillas() {
    QTableWidget grid(25, 4);
    for (int f = 0; f < 25; ++f) grid.setItem(f, 0, new QTableWidgetItem("x"));
    ui::LimpiarGrid(&grid, 10);
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(grid.columnCount(), 4);
    for (int f = 0; f < 10; ++f) QVERIFY(!grid.item(f, 0) || grid.item(f, 0)->text().isEmpty());
    ui::VaciarGrid(&grid);
    QCOMPARE(grid.rowCount(), 1);
  }
};

QTEST_MAIN(TestControles)
#include "test_controles.moc"
