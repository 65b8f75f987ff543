// The bets panel on the entries form, driven as a secretary would on the
// small race day with race 51 made a pool race whose pool series is S0: a
// pigeon typed, its races chosen, its stakes marked and accepted, the
// times typed; the stakes stored, shown in the grid and marked again when
// the entry is taken back. A race without pool goes straight on to the
// check time; a catalogue with an empty amount keeps the panel shut.

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "entries/PanelConcursos.h"
#include "entries/ui/ModeloEntradas.h"
#include "entries/ui/PaloConc.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using entradas::PaloConc;

class TestVentanaApuestas : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  static void abrirNumero(PaloConc* v, const QString& numero) {
    teclearIntro(v->cajaFecha(), "16052026");
    v->cajaNumero()->setFocus();
    v->cajaNumero()->clear();
    QTest::keyClicks(v->cajaNumero(), numero);
    QTest::keyClick(v->cajaNumero(), Qt::Key_Return);
  }
  // A flying pigeon of member 0001 of club 00101 that race 51 does not hold.
  QStringList palomaNueva() {
    const Fila f = fila(base->db,
                        "SELECT NAnilla, \"Año\" FROM Paloma p WHERE Club = '00101' AND Socio = '0001' AND AVuelo <> 0 "
                        "AND NOT EXISTS (SELECT 1 FROM PaloSeri s WHERE s.Fecha = '2026-05-16' AND s.NConcurso = '51' "
                        "AND s.Paloma = p.NAnilla AND s.\"Año\" = p.\"Año\") ORDER BY NAnilla LIMIT 1");
    return {f.value("NAnilla").toString(), f.value("Año").toString()};
  }
  // Ring and year typed, then the races panel opened from the rosor with
  // the "CO" of race 51 marked, and accepted.
  static void elegirCarreras(PaloConc* v, const QStringList& p) {
    teclearIntro(v->cajaLinea(0), p[0]);
    teclearIntro(v->cajaLinea(1), p[1]);
    teclearIntro(v->textoLinea(0), "7");
    QVERIFY(v->panelConcursos()->isVisible());
    v->modeloPanel()->vaciarMarcas();
    QVERIFY(v->modeloPanel()->pulsar(0, entradas::PanelConcursos::kColPrimeraModalidad + 3));
    QTest::mouseClick(v->panelConcursos()->findChild<QPushButton*>("cmdAceptar"), Qt::LeftButton);
  }
  // A click on the bets grid's cell of data row `fila` (from 0), as the user does.
  static void pulsar(PaloConc* v, int fila, int columna) {
    QTableView* g = v->rejillaApuestas();
    const QModelIndex i = g->model()->index(fila, columna);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
  }
  QString banderas(const QString& sql, const QVariantList& valores) {
    const Fila f = fila(base->db, sql, valores);
    if (f.isEmpty()) return {};
    QString r;
    for (int i = 1; i <= 7; ++i) r += f.value(QString::number(i)).toInt() != 0 ? u'1' : u'0';
    return r;
  }

 private slots:
  void init() {
    preparar([](const QSqlDatabase& db) {
      fixtures::cargarDiaPequeno(db);
      ejecutar(db, "UPDATE Concurso SET CodigoApuestaTipo = 1 WHERE Numero = '51'");
      ejecutar(db, "UPDATE Serie SET Apuesta = -1 WHERE Numero = '51' AND Codigo = 'S0'");
    });
  }
  void cleanup() { terminar(); }

  void apostarGuardarYVolverAAbrir() {
    const QStringList p = palomaNueva();
    QVERIFY(!p[0].isEmpty());
    auto v = abrirVentana<PaloConc>(sesion);
    abrirNumero(v.get(), "51");
    elegirCarreras(v.get(), p);
    QVERIFY(v->panelApuestas()->isVisible());
    QVERIFY(!v->panelConcursos()->isVisible());
    QCOMPARE(QApplication::focusWidget(), v->rejillaApuestas());
    QTableView* g = v->rejillaApuestas();
    QCOMPARE(g->model()->rowCount(), 2);
    QCOMPARE(g->model()->columnCount(), 12);
    QCOMPARE(g->model()->headerData(4, Qt::Horizontal).toString(), "0,5");
    QCOMPARE(g->model()->headerData(11, Qt::Horizontal).toString(), "Subtotal");
    QVERIFY(g->isColumnHidden(0) && g->isColumnHidden(2) && !g->isColumnHidden(3));
    QCOMPARE(g->model()->index(1, 0).data().toString(), "S");

    pulsar(v.get(), 0, 4 + 4);  // tier 5 of the "C" row
    pulsar(v.get(), 1, 4 + 1);  // tier 2 of the "S" row
    QCOMPARE(filasMostradas(g, "|").at(0).section('|', 4), "X|X|X|X|X|||11,50");
    QCOMPARE(filasMostradas(g, "|").at(1).section('|', 4), "X|X||||||1,50");
    QTest::mouseClick(v->panelApuestas()->findChild<QPushButton*>("cmdAceptarApuesta"), Qt::LeftButton);
    QVERIFY(!v->panelApuestas()->isVisible());
    QCOMPARE(v->textoLinea(4)->text(), "(51:C5)");
    QCOMPARE(v->textoLinea(4)->property("etiqueta").toString(), "(51:C5-S1)");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));

    teclearIntro(v->cajaLinea(2), "081530");
    teclearIntro(v->cajaLinea(3), "200005");
    QCOMPARE(textos(), QStringList());
    QCOMPARE(banderas("SELECT * FROM PaloSeriApuestas WHERE NConcurso = '51' AND Paloma = ?", {p[0]}), "1111100");
    QCOMPARE(banderas("SELECT * FROM PaloSeriApuestasSeries WHERE NConcurso = '51' AND Club = '00101' "
                      "AND CodigoSocio = '0001'", {}),
             "1100000");
    QCOMPARE(valor(base->db, "SELECT CodigoSerie FROM PaloSeriApuestasSeries").toString(), "S0");

    // Opened again: the grid shows the stake, the entry taken back marks it.
    v.reset();
    v = abrirVentana<PaloConc>(sesion);
    abrirNumero(v.get(), "51");
    int fila = -1;
    for (int i = 0; i < v->modeloEntradas()->rowCount(); ++i)
      if (v->modeloEntradas()->filas()[i].clave() == p[0] + "-" + p[1]) fila = i;
    QVERIFY(fila >= 0);
    QCOMPARE(v->modeloEntradas()->filas()[fila].apuestas, "(51:C5)");
    v->editarFila(fila);
    QCOMPARE(v->textoLinea(4)->text(), "(51:C5)");
    QCOMPARE(v->textoLinea(4)->property("etiqueta").toString(), "");
    v->seleccionarConcursos();
    v->aceptarPanel();
    QVERIFY(v->panelApuestas()->isVisible());
    QCOMPARE(filasMostradas(v->rejillaApuestas(), "|").at(0).section('|', 4), "X|X|X|X|X|||11,50");
    QCOMPARE(filasMostradas(v->rejillaApuestas(), "|").at(1).section('|', 4), "X|X||||||1,50");
    // Cancel keeps the texts as they were.
    QTest::mouseClick(v->panelApuestas()->findChild<QPushButton*>("cmdCancelarApuesta"), Qt::LeftButton);
    QVERIFY(!v->panelApuestas()->isVisible());
    QCOMPARE(v->textoLinea(4)->property("etiqueta").toString(), "");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
  }

  // The whole road by keys alone: the date and race typed, the pigeon, the
  // races panel (arrows and Enter), its Alt+A, then in the bets grid Space
  // and Enter tick the tier under the cursor as a click does, and Alt+A
  // accepts; the times typed store the stakes.
  void espacioEIntroMarcanLasApuestas() {
    const QStringList p = palomaNueva();
    QVERIFY(!p[0].isEmpty());
    auto v = abrirVentana<PaloConc>(sesion);
    v->cajaFecha()->setFocus();
    intro("16052026");
    intro("51");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(0));
    intro(p[0]);
    intro(p[1]);
    intro("7");
    QTableView* carreras = v->panelConcursos()->findChild<QTableView*>("grdConcurso");
    QCOMPARE(QApplication::focusWidget(), carreras);
    for (int i = 0; i < 3; ++i) QTest::keyClick(carreras, Qt::Key_Right);  // SD, SE, DE, CO
    QTest::keyClick(carreras, Qt::Key_Return);
    QTest::keyClick(carreras, Qt::Key_A, Qt::AltModifier);
    QTableView* g = v->rejillaApuestas();
    QTRY_VERIFY(v->panelApuestas()->isVisible());  // a button's letter clicks it a moment later
    QCOMPARE(QApplication::focusWidget(), g);

    // Tier 5 of the "C" row by Space; tier 2 of the "S" row by Enter.
    for (int i = 0; i < 4; ++i) QTest::keyClick(g, Qt::Key_Right);
    QTest::keyClick(g, Qt::Key_Space);
    QTest::keyClick(g, Qt::Key_Down);
    for (int i = 0; i < 3; ++i) QTest::keyClick(g, Qt::Key_Left);
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(filasMostradas(g, "|").at(0).section('|', 4), "X|X|X|X|X|||11,50");
    QCOMPARE(filasMostradas(g, "|").at(1).section('|', 4), "X|X||||||1,50");
    // Space on a ticked tier keeps those below it, as a click does.
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(filasMostradas(g, "|").at(1).section('|', 4), "X|||||||0,50");
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(filasMostradas(g, "|").at(1).section('|', 4), "X|X||||||1,50");

    QTest::keyClick(g, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!v->panelApuestas()->isVisible());
    QCOMPARE(v->textoLinea(4)->text(), "(51:C5)");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
    intro("081530");
    intro("200005");
    QCOMPARE(textos().join(" / "), QString());
    QCOMPARE(banderas("SELECT * FROM PaloSeriApuestas WHERE NConcurso = '51' AND Paloma = ?", {p[0]}), "1111100");
    QCOMPARE(banderas("SELECT * FROM PaloSeriApuestasSeries WHERE NConcurso = '51' AND Club = '00101' "
                      "AND CodigoSocio = '0001'", {}),
             "1100000");
  }

  void sinCarrerasDeApuestaSigueALaHora() {
    auto v = abrirVentana<PaloConc>(sesion);
    abrirNumero(v.get(), "52");
    QCOMPARE(v->marcasApuestas().ColumnasApuestas(), 0);
    const QStringList p = palomaNueva();
    teclearIntro(v->cajaLinea(0), p[0]);
    teclearIntro(v->cajaLinea(1), p[1]);
    teclearIntro(v->textoLinea(0), "7");
    v->aceptarPanel();
    QVERIFY(!v->panelApuestas()->isVisible());
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
  }

  void catalogoConImporteVacio() {
    ejecutar(base->db, "UPDATE ApuestasImportes SET Importe = NULL WHERE CodigoApuestaImporte = 4");
    auto v = abrirVentana<PaloConc>(sesion);
    abrirNumero(v.get(), "51");
    QCOMPARE(textos(), QStringList{"El importe 4 de las apuestas no tiene valor. Revise los importes de las apuestas."});
    QCOMPARE(v->marcasApuestas().ColumnasApuestas(), 0);
    mensajes.clear();
    const QStringList p = palomaNueva();
    elegirCarreras(v.get(), p);
    QVERIFY(!v->panelApuestas()->isVisible());
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
    teclearIntro(v->cajaLinea(2), "081530");
    teclearIntro(v->cajaLinea(3), "200005");
    QCOMPARE(textos(), QStringList());
    QVERIFY(RecordsetVacio(base->db, "SELECT 1 FROM PaloSeriApuestas"));
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE NConcurso = '51' AND Paloma = ?", {p[0]}).toInt(), 1);
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaApuestas)
#include "test_ventana_apuestas.moc"
