// The member palmarès of a race calculated and stored in the results
// window, everything driven by keys alone: the race's date typed, its row
// picked, General and Guardar by their access keys; then the member
// palmarès with its lists filled from the keyboard (">>" reached by Tab),
// and its certificate.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "palmares/PalmaresSocio.h"
#include "palmares/ui/frmPalmaresSocio.h"
#include "results/ui/ResuConc.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {


void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWidget* w = QApplication::focusWidget();
  QVERIFY(w);
  QTest::keyClick(w, Qt::Key(k), m);
}

// The small day in an installation of club 00202, its entries as the
// entries leave them: no result stored yet.
void cargarCalculado(const QSqlDatabase& db) {
  fixtures::cargarDiaPequeno(db);
  ejecutar(db, "UPDATE Genera SET ClubPorDefecto = '00202', SecretarioComisionConcurso = 'JUAN GARCIA'");
  ejecutar(db,
           "UPDATE PaloSeri SET Clas = 0, Puntos = 0, CoeficienteDesempate = 0, ClasD = 0, PuntosD = 0,"
           " CoeficienteDesempateD = 0, ClasS = 0, PuntosS = 0, CoeficienteDesempateS = 0");
}

}  // namespace

class TestVentanaPalmaresCalculado : public QObject, public PruebaVentana {
  Q_OBJECT

 private slots:
  void init() { preparar(cargarCalculado); }
  void cleanup() { terminar(); }

  // Race 51's winner is 00202/0002's CO pigeon with 100 points. A keyboard
  // user fills a pair with ">>", so all three modalities are chosen: the
  // member keeps his place and points.
  void elGanadorDeUnConcursoGuardadoTieneSuPuestoYSusPuntos() {
    {
      auto r = abrirVentana<resultados::ResuConc>(sesion);
      QLineEdit* fecha = hijo(r.get(), "MaskEdBox1");
      fecha->setFocus();
      QTest::keyClicks(fecha, "16/05/2026");
      tecla(Qt::Key_Return);
      auto* concursos = hijo<QTableView>(r.get(), "Grid1(0)");
      QCOMPARE(QApplication::focusWidget(), concursos);
      QCOMPARE(concursos->currentIndex().data().toString(), fixtures::kConcursoVelocidad);
      tecla(Qt::Key_Return);
      tecla(Qt::Key_G, Qt::AltModifier);  // &General
      if (!r->isActiveWindow()) QVERIFY(QTest::qWaitForWindowActive(r.get()));
      QTRY_VERIFY_WITH_TIMEOUT(hijo<QTableView>(r.get(), "Grid1(1)")->model()->rowCount() > 0, 20000);
      QTRY_VERIFY_WITH_TIMEOUT(r->isActiveWindow() && QApplication::focusWidget(), 20000);
      mensajes.clear();
      tecla(Qt::Key_U, Qt::AltModifier);  // G&uardar, its question answered Yes
      QTRY_VERIFY_WITH_TIMEOUT(r->isActiveWindow() && mensajes.size() >= 2, 20000);
      QCOMPARE(mensajes.back().texto, QStringLiteral("Los resultados han sido almacenados."));
    }
    QCOMPARE(valor(base->db, "SELECT Puntos FROM PaloSeri WHERE NConcurso = '51' AND Clas = 1").toInt(), 100);

    auto v = abrirVentana<palmares::frmPalmaresSocio>(sesion);
    auto lista = [&](const char* nombre, int i) {
      return hijo<QListWidget>(v.get(), QStringLiteral("%1(%2)").arg(nombre).arg(i));
    };
    QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(v.get(), "txtSocio"));
    intro("2");
    intro("01012026");
    intro("31122026");
    // Championships: Enter through the pair, nothing chosen.
    QCOMPARE(QApplication::focusWidget(), lista("lstTCamp", 0));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    // Modalities: from the chosen list Tab reaches ">>"; Space presses it.
    QCOMPARE(QApplication::focusWidget(), lista("lstMod", 0));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(v.get(), "cmdMod(0)"));
    tecla(Qt::Key_Space);
    QCOMPARE(lista("lstMod", 1)->count(), 3);
    tecla(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), lista("lstMod", 1));
    tecla(Qt::Key_Return);
    // Release points and ages: nothing chosen.
    for (int i = 0; i < 4; ++i) tecla(Qt::Key_Return);
    // Race types: all four.
    QCOMPARE(QApplication::focusWidget(), lista("lstConc", 0));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(v.get(), "cmdTConc(0)"));
    tecla(Qt::Key_Space);
    tecla(Qt::Key_Backtab);
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(v.get(), "cmdPalmares"));
    mensajes.clear();
    tecla(Qt::Key_Space);
    QVERIFY(mensajes.empty());

    const QString linea = palmares::FormatearLinea(1, 100, "Campeonato de Velocidad");
    const QString texto = hijo<QPlainTextEdit>(v.get(), "txtPalmares")->toPlainText();
    QVERIFY2(texto.contains(linea), qPrintable(texto));
    QVERIFY(texto.contains("1º con       100 puntos"));

    // The run hands the keys to "&Imprimir".
    auto* imprimir = hijo<QPushButton>(v.get(), "cmdImprimir");
    QCOMPARE(QApplication::focusWidget(), imprimir);
    tecla(Qt::Key_Space);
    auto* w = static_cast<palmares::VentanaPalmares*>(v.get());
    QVERIFY(!w->ultimoPdf().isEmpty());
    const QString pdf = textoPdf(w->ultimoPdf()).simplified();
    QVERIFY2(pdf.contains("Campeonato de Velocidad 1º con 100 puntos"), qPrintable(pdf));
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaPalmaresCalculado)
#include "test_ventana_palmares_calculado.moc"
