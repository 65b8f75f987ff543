// The pigeon card driven as a secretary would, on the small race day.

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/ui/MantPalo.h"
#include "PruebaFicha.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using registros::MantPalo;

class TestMantPalo : public QObject, pruebas::PruebaFicha {
  Q_OBJECT


 private slots:
  void init() { preparar(); }
  void cleanup() { terminar(); }

  // A new pigeon typed by keyboard: the ring box fills to seven digits on
  // Enter and the pigeon is stored under type and digits.
  void nuevaPalomaPorTeclado() {
    auto v = abrir<MantPalo>(fixtures::kClubNorte);
    QVERIFY(!hijo(v.get(), "MaskEdBox1_0")->isEnabled());
    QVERIFY(!hijo<QComboBox>(v.get(), "Combo1_3")->isEnabled());
    QVERIFY(!v->boton(15)->isVisible());  // a club installation
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    auto* anilla = hijo(v.get(), "MaskEdBox1_0");
    QVERIFY(anilla->isEnabled());
    QTest::keyClicks(anilla, "12a3");
    QTest::keyClick(anilla, Qt::Key_Return);
    QCOMPARE(anilla->text(), "0000123");
    teclear(hijo(v.get(), "MaskEdBox1_1"), "2005");
    teclear(hijo(v.get(), "Text1_0"), "101");
    QTest::keyClick(hijo(v.get(), "Text1_0"), Qt::Key_Return);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), fixtures::kClubNorte);
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_0")->text(), "C.C. ALTAMAR");
    teclear(hijo(v.get(), "Text1_1"), "1");
    QTest::keyClick(hijo(v.get(), "Text1_1"), Qt::Key_Return);
    QVERIFY(mensajes.empty());
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QVERIFY(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE NAnilla = 'ESP0000123' AND \"Año\" = 2005").toInt() == 1);
    QVERIFY(!anilla->isEnabled());
    QVERIFY(v->boton(5)->isVisible());
  }

  // The owner's codes left by Tab are padded and looked up as Enter does,
  // without the lookup's message: the names of a club and member on file,
  // none for a member who is not.
  void duenoPorTab_data() {
    QTest::addColumn<QString>("socio");
    QTest::addColumn<QString>("codigo");  // the member box after Tab
    QTest::addColumn<QString>("nombre");
    QTest::newRow("socio del club") << "1" << "0001" << "JUAN";
    QTest::newRow("socio que no existe") << "987" << "0987" << "";
  }
  void duenoPorTab() {
    QFETCH(QString, socio);
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    auto v = abrir<MantPalo>(fixtures::kClubNorte);
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    auto* club = hijo(v.get(), "Text1_0");
    club->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(club, "101");
    QTest::keyClick(club, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_1"));
    QCOMPARE(club->text(), fixtures::kClubNorte);
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_0")->text(), "C.C. ALTAMAR");
    QTest::keyClicks(QApplication::focusWidget(), socio);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), codigo);
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_1")->text(), nombre);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
  }

  // Tab and Shift+Tab reach the selected option of each pair, whichever
  // of the two it is (a new pigeon keeps the previous one's).
  void tabLlegaALaOpcionElegida_data() {
    QTest::addColumn<bool>("enReserva");
    QTest::addColumn<bool>("hembra");
    QTest::newRow("a vuelo, macho") << false << false;
    QTest::newRow("a vuelo, hembra") << false << true;
    QTest::newRow("en reserva, macho") << true << false;
    QTest::newRow("en reserva, hembra") << true << true;
  }
  void tabLlegaALaOpcionElegida() {
    QFETCH(bool, enReserva);
    QFETCH(bool, hembra);
    auto v = abrir<MantPalo>(fixtures::kClubNorte);
    QTest::keyClick(v.get(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(hijo(v.get(), "MaskEdBox1_0")->isEnabled());
    auto* estado = hijo<QAbstractButton>(v.get(), enReserva ? "optEstado_1" : "optEstado_0");
    auto* sexo = hijo<QAbstractButton>(v.get(), hembra ? "SSOption1_1" : "SSOption1_0");
    auto* baja = hijo<QAbstractButton>(v.get(), "SSCheck1_1");
    estado->setChecked(true);
    sexo->setChecked(true);
    hijo<QComboBox>(v.get(), "Combo1_0")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), estado);
    QTest::keyClick(estado, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), sexo);
    QTest::keyClick(sexo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), baja);
    QTest::keyClick(baja, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), sexo);
    QTest::keyClick(sexo, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), estado);
    QVERIFY(estado->isChecked() && sexo->isChecked() && !baja->isChecked());
  }

  // The search line finds a ring in any letter case; another year is
  // answered "La paloma no existe.".
  void busquedaPorAnilla() {
    auto v = abrir<MantPalo>(fixtures::kClubNorte);
    teclear(hijo(v.get(), "Text2"), "esp1203457");
    teclear(hijo(v.get(), "Text3"), "2024");
    QTest::mouseClick(v->boton(12), Qt::LeftButton);
    QVERIFY(mensajes.empty());
    QCOMPARE(hijo(v.get(), "MaskEdBox1_0")->text(), "1203457");
    teclear(hijo(v.get(), "Text3"), "2023");
    QTest::mouseClick(v->boton(12), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"La paloma no existe."});
    QCOMPARE(hijo(v.get(), "MaskEdBox1_0")->text(), "1203457");
  }

  // A colour shown from the record is no choice of the user's: leaving the
  // colour list in browse mode, or after Cancel, starts no edit.
  void colorMostradoNoEmpiezaEdicion() {
    auto v = abrir<MantPalo>(fixtures::kClubNorte);
    auto* color = hijo<QComboBox>(v.get(), "Combo1_0");
    QVERIFY(!color->currentText().isEmpty());
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
      color->setFocus(Qt::MouseFocusReason);
      if (vuelta == 1) {
        QTest::keyClicks(QApplication::focusWidget(), "X");
        QVERIFY(v->boton(9)->isVisible());
        QTest::mouseClick(v->boton(9), Qt::LeftButton);
        color->setFocus(Qt::MouseFocusReason);
      }
      hijo(v.get(), "Text1_0")->setFocus(Qt::MouseFocusReason);
      QVERIFY2(v->boton(5)->isVisible(), vuelta == 0 ? "al salir" : "tras Cancelar");
    }
  }

  // Typing a ring to search for starts an edit, so the typed search stays
  // when the user goes on; the search shows the pigeon and keeps the mode
  // and the focus, and Cancel returns to browse mode on the pigeon found.
  void busquedaTecleadaEntraEnEdicion() {
    auto v = abrir<MantPalo>(fixtures::kClubNorte);
    const QString primera = hijo(v.get(), "MaskEdBox1_0")->text();
    QVERIFY(primera != "1203457");
    auto* anilla = hijo(v.get(), "Text2");
    anilla->setFocus();
    QTest::keyClicks(anilla, "esp1203457");
    QVERIFY(v->boton(8)->isVisible());
    QVERIFY(!v->boton(5)->isVisible());
    QTest::keyClick(anilla, Qt::Key_Return);
    auto* anio = hijo(v.get(), "Text3");
    QCOMPARE(QApplication::focusWidget(), anio);
    QTest::keyClicks(anio, "2024");
    QTest::keyClick(anio, Qt::Key_Return);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(hijo(v.get(), "MaskEdBox1_0")->text(), "1203457");
    QVERIFY(v->boton(8)->isVisible());  // still editing
    QCOMPARE(QApplication::focusWidget(), anio);
    QCOMPARE(anilla->text(), "esp1203457");
    QTest::mouseClick(v->boton(9), Qt::LeftButton);
    QVERIFY(v->boton(5)->isVisible());
    QCOMPARE(hijo(v.get(), "MaskEdBox1_0")->text(), "1203457");
  }
};

VINDARO_PRUEBA_VENTANA(TestMantPalo)
#include "test_mant_palo.moc"
