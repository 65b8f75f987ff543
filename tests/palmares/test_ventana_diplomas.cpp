// The diploma window and its print window driven as a user would: the
// checks in their order, the listing, and the runs of "Todo", "Diploma"
// and "Desde " printed to PDF.

#include "../classifications/Filas.h"
#include "ComandosMenu.h"
#include "app/comun/Hoy.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "palmares/ui/ParListas.h"
#include "palmares/ui/frmDiplomaSocio.h"
#include "palmares/ui/frmImprimirDiploma.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

using namespace vindaro;
using namespace vindaro::palmares;
using namespace vindaro::pruebas;

namespace {

QStringList paginasPdfDiplomas(const QString& ruta) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {"-layout", ruta, "-"});
  p.waitForFinished(30000);
  QStringList r = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
  if (!r.isEmpty() && r.last().trimmed().isEmpty()) r.removeLast();
  return r;
}

// Club 00101 (the installation) with members 0001 ANA PEREZ and 0002 LUIS
// DIAZ; race 01 of 07/05/2005 where five of its pigeons are placed 1 to 5.
void cargarDiplomas(const QSqlDatabase& db) {
  Transaccion t(db);
  ejecutar(db, "UPDATE Genera SET ClubPorDefecto = '00101', SecretarioComisionConcurso = 'JUAN GARCIA'");
  GuardarRegistro(db, "Campeonato", {{"Codigo", "02"}, {"Campeonato", "INSULAR"}}, {"Codigo"});
  GuardarRegistro(db, "PuntoSuelta", {{"Codigo", "101"}, {"Nombre", "OLIVA"}}, {"Codigo"});
  club(db, "00101");
  socio(db, "00101", "0001", "ANA", "PEREZ");
  socio(db, "00101", "0002", "LUIS", "DIAZ");
  concurso(db, "2005-05-07", "01", "02", "VELOCIDAD", "101", 250);
  for (int i = 1; i <= 5; ++i) {
    const QString anilla = QStringLiteral("ESP000000%1").arg(i);
    paloma(db, anilla, 2004, "00101", i % 2 ? "0001" : "0002");
    filaSeri(db, "2005-05-07", "01", anilla, 2004, {{"Clas", i}, {"Velocidad", 1300 - i}, {"Distancia", 123456}});
  }
  t.confirmar();
}

}  // namespace

class TestVentanaDiplomas : public QObject, public PruebaVentana {
  Q_OBJECT

  std::unique_ptr<frmDiplomaSocio> v;

  QLineEdit* caja(const QString& nombre) { return hijo(v.get(), nombre); }
  void pulsar(const char* nombre) { QTest::mouseClick(hijo<QPushButton>(v.get(), nombre), Qt::LeftButton); }
  // The filter of the general places of the race.
  void filtro(const QString& general = "5") {
    teclear(caja("txtModalidad(0)"), general);
    teclear(caja("txtFecha(0)"), "07052005");
    teclear(caja("txtFecha(1)"), "07052005");
    teclear(caja("txtConcurso(0)"), "1");
    teclear(caja("txtConcurso(1)"), "1");
  }
  // Runs `paso` in the print window that "&Imprimir" opens.
  void enImpresion(const std::function<void(frmImprimirDiploma&)>& paso) {
    alAbrirse<frmImprimirDiploma>(this, paso);
    pulsar("cmdImprimir");
  }
  static void elegir(frmImprimirDiploma& d, int opcion) {
    QTest::mouseClick(hijo<QRadioButton>(&d, QStringLiteral("optDiploma(%1)").arg(opcion)), Qt::LeftButton);
  }
  static void imprimirEn(frmImprimirDiploma& d) {
    QTest::mouseClick(hijo<QPushButton>(&d, "cmdImprimir"), Qt::LeftButton);
  }

 private slots:
  void init() {
    preparar(cargarDiplomas);
    FijarHoy([] { return QDate(2026, 5, 16); });
    v = abrirVentana<frmDiplomaSocio>(sesion);
  }
  void cleanup() {
    v.reset();
    FijarHoy({});
    terminar();
  }

  // Each box's label shows whole with at least a blank before its box
  // ("Fecha Diploma" touched its box).
  void etiquetasSeparadasDeSuCaja() {
    int vistas = 0;
    for (const QLineEdit* c : v->findChildren<QLineEdit*>()) {
      if (!c->isVisible()) continue;
      // The label on the box's line that ends nearest its left edge.
      const QLabel* rotulo = nullptr;
      for (const QLabel* l : c->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->isVisible() && !l->text().isEmpty() && std::abs(l->geometry().center().y() - c->geometry().center().y()) < 10 &&
            l->x() < c->x() && (!rotulo || l->x() > rotulo->x()))
          rotulo = l;
      if (!rotulo) continue;
      ++vistas;
      const QFontMetrics fm = rotulo->fontMetrics();
      QVERIFY2(rotulo->x() + fm.horizontalAdvance(rotulo->text() + ' ') <= c->x(), qPrintable(rotulo->text()));
    }
    QVERIFY(vistas >= 8);
  }

  void comandoDelMenu() { QVERIFY(comandosMenu().contains("mnuDiploma")); }

  void validacionEnOrden() {
    QCOMPARE(v->windowTitle(), QString("Diploma de Socios"));
    QCOMPARE(caja("txtFecha(2)")->text(), QString("16/05/2026"));
    QCOMPARE(QApplication::focusWidget(), caja("txtModalidad(0)"));
    struct Paso {
      std::function<void()> hacer;
      QString mensaje;
      QString foco;
    };
    const std::vector<Paso> pasos = {
        {[] {}, "Debe seleccionar al menos una Modalidad.", "txtModalidad(0)"},
        {[&] { teclear(caja("txtModalidad(1)"), "0"); }, "Debe asignar una Fecha de Inicio.", "txtFecha(0)"},
        {[&] { teclear(caja("txtFecha(0)"), "32052005"); }, "Debe asignar una Fecha de Inicio válida. ", "txtFecha(0)"},
        {[&] { teclear(caja("txtFecha(0)"), "07052005"); }, "Debe asignar una Fecha Final.", "txtFecha(1)"},
        {[&] { teclear(caja("txtFecha(1)"), "0705"); }, "Debe asignar una Fecha Final válida.", "txtFecha(1)"},
        {[&] { teclear(caja("txtFecha(1)"), "06052005"); }, "La Fecha Inicio debe ser menor que la Fecha Final.",
         "txtFecha(1)"},
        {[&] {
           teclear(caja("txtFecha(1)"), "07052005");
           caja("txtFecha(2)")->clear();
         },
         "Debe asignar una Fecha para la Firma del Diploma.", "txtFecha(2)"},
        {[&] { teclear(caja("txtFecha(2)"), "16052026"); }, "Debe indicar el Número de Concurso Inicial y Final.",
         "txtConcurso(0)"},
    };
    for (const Paso& p : pasos) {
      p.hacer();
      mensajes.clear();
      pulsar("cmdDiploma");
      QCOMPARE(textos(), QStringList{p.mensaje});
      QCOMPARE(QApplication::focusWidget(), caja(p.foco));
    }
    // A count of 0 passes and adds nothing; the build succeeds.
    teclear(caja("txtConcurso(0)"), "1");
    teclear(caja("txtConcurso(1)"), "5");
    mensajes.clear();
    pulsar("cmdDiploma");
    QVERIFY(textos().isEmpty());
    QVERIFY(v->viendoListado());
    QVERIFY(v->diplomas().empty());
    // With nothing to print "Todo" says so.
    enImpresion([this](frmImprimirDiploma& d) { imprimirEn(d); });
    QCOMPARE(textos(), QStringList{"No hay ningún diploma que imprimir."});
  }

  void letrasDescartadasYTeclas() {
    QLineEdit* n = caja("txtModalidad(0)");
    QTest::keyClicks(n, "3a");
    QCOMPARE(n->text(), QString("3"));
    intro(n);
    QCOMPARE(QApplication::focusWidget(), caja("txtModalidad(1)"));
    QTest::keyClick(caja("txtModalidad(1)"), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), n);
    QTest::keyClick(caja("txtConcurso(1)"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), hijo<QListWidget>(v.get(), "lstTCamp(0)"));
    QTest::keyClick(hijo<QListWidget>(v.get(), "lstTCamp(1)"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), hijo<QListWidget>(v.get(), "lstConc(0)"));
    QTest::keyClick(hijo<QListWidget>(v.get(), "lstTCamp(0)"), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), caja("txtConcurso(1)"));
  }

  void listadoEImpresion() {
    filtro();
    pulsar("cmdDiploma");
    QVERIFY(mensajes.empty());
    QCOMPARE(v->diplomas().size(), size_t(5));
    const QString listado = hijo<QPlainTextEdit>(v.get(), "txtPalmares")->toPlainText();
    QCOMPARE(listado.split('\n', Qt::SkipEmptyParts).size(), 5);
    QVERIFY(listado.startsWith("  1  07/05/2005 01 GENERAL"));

    // "Diploma" 0 refused; "Desde " 3 to 2 refused; out of range refused.
    enImpresion([](frmImprimirDiploma& d) {
      elegir(d, 1);
      QTest::keyClicks(hijo(&d, "txtDiploma"), "0");
      imprimirEn(d);
      elegir(d, 2);
      QVERIFY(hijo(&d, "txtDiploma")->text().isEmpty());
      QVERIFY(!hijo(&d, "txtDiploma")->isEnabled());
      QTest::keyClicks(hijo(&d, "txtDH(0)"), "3");
      QTest::keyClicks(hijo(&d, "txtDH(1)"), "2");
      imprimirEn(d);
      hijo(&d, "txtDH(1)")->setText("6");
      imprimirEn(d);
    });
    QCOMPARE(textos(), (QStringList{"El número de Diploma debe estar comprendido entre 1 y 5",
                                    "El número del primer Diploma debe ser menor o igual que el del último.",
                                    "Los números del primer y último Diploma deben estar comprendidos entre 1 y 5"}));

    // "Todo": five landscape pages.
    mensajes.clear();
    QString pdf;
    enImpresion([&pdf](frmImprimirDiploma& d) {
      imprimirEn(d);
      pdf = d.ultimoPdf();
    });
    // Without a printer the message says where the file went.
    QCOMPARE(textos(), QStringList{"La impresión ha finalizado con éxito\n\nEl listado se ha guardado en " + pdf + "."});
    QVERIFY(QFile::exists(pdf));
    QStringList paginas = paginasPdfDiplomas(pdf);
    QCOMPARE(paginas.size(), 5);
    QVERIFY(paginas[0].simplified().contains("Diploma de Honor"));
    QVERIFY(paginas[1].simplified().contains("Diploma de Mérito"));
    QVERIFY(paginas[0].simplified().contains("SANTA CRUZ DE CORVANTA, 16 de mayo de 2026"));

    // "Desde " 1 to 2: two pages.
    enImpresion([&pdf](frmImprimirDiploma& d) {
      elegir(d, 2);
      QTest::keyClicks(hijo(&d, "txtDH(0)"), "1");
      QTest::keyClicks(hijo(&d, "txtDH(1)"), "2");
      imprimirEn(d);
      pdf = d.ultimoPdf();
    });
    QCOMPARE(paginasPdfDiplomas(pdf).size(), 2);

    // A double click on the listing returns to the filter.
    QTest::mouseDClick(hijo<QPlainTextEdit>(v.get(), "txtPalmares")->viewport(), Qt::LeftButton);
    QVERIFY(!v->viendoListado());
    QVERIFY(hijo<QPushButton>(v.get(), "cmdDiploma")->isVisible());
  }

  // The installation club missing from Club: its message titled " VINDARO",
  // nothing printed.
  void sinClubDeLaInstalacion() {
    filtro();
    pulsar("cmdDiploma");
    ejecutar(base->db, "DELETE FROM Club");
    mensajes.clear();
    enImpresion([](frmImprimirDiploma& d) { imprimirEn(d); });
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].titulo, QString(" VINDARO"));
    QVERIFY(mensajes[0].texto.contains("00101"));
    QVERIFY(QDir(QDir(base->dir.path()).filePath("temp")).entryList(QDir::Files).isEmpty());
  }

  // A page that cannot be composed (the third of five): its message titled
  // " VINDARO", no file.
  void fallaLaTerceraPagina() {
    filtro();
    pulsar("cmdDiploma");
    std::vector<RegistroDiploma> r = v->diplomas();
    QCOMPARE(r.size(), size_t(5));
    r[2].Fecha = "31/02/2005";
    frmImprimirDiploma d(sesion, r, "16/05/2026", v.get());
    mostrarActiva(&d);
    mensajes.clear();
    imprimirEn(d);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].titulo, QString(" VINDARO"));
    QVERIFY(mensajes[0].texto.contains("31/02/2005"));
    QVERIFY(d.ultimoPdf().isEmpty());
    QVERIFY(QDir(QDir(base->dir.path()).filePath("temp")).entryList(QDir::Files).isEmpty());
  }

  // A run of "&Diploma" by its Alt letter hands the keys back: without a
  // diploma (no race in the period) to the box it was pressed in; with the
  // listing to "&Imprimir", whose Space opens the print window.
  void teclasTrasLosDiplomas() {
    filtro();
    teclear(caja("txtFecha(0)"), "01012006");
    teclear(caja("txtFecha(1)"), "31122006");
    QLineEdit* antes = caja("txtConcurso(1)");
    antes->setFocus();
    mensajes.clear();
    // The button presses a moment after its letter, as a click shows.
    QTest::keyClick(antes, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(textos(), QStringList{"No se ha celebrado ningún concurso del tipo seleccionado en las fechas indicadas."});
    QVERIFY(!v->viendoListado());
    QTRY_COMPARE(QApplication::focusWidget(), antes);
    teclear(caja("txtFecha(0)"), "07052005");
    teclear(caja("txtFecha(1)"), "07052005");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(v->viendoListado());
    QTRY_COMPARE(QApplication::focusWidget(), hijo<QWidget>(v.get(), "cmdImprimir"));
    bool abierta = false;
    alAbrirse<frmImprimirDiploma>(this, [&abierta](frmImprimirDiploma& d) {
      abierta = true;
      d.reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(abierta);
  }

  void sinConcursos() {
    filtro();
    teclear(caja("txtFecha(0)"), "01012006");
    teclear(caja("txtFecha(1)"), "31122006");
    pulsar("cmdDiploma");
    QCOMPARE(textos(), QStringList{"No se ha celebrado ningún concurso del tipo seleccionado en las fechas indicadas."});
    QVERIFY(!v->viendoListado());
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaDiplomas)
#include "test_ventana_diplomas.moc"
