// The basketing sheet's windows on the small race day: the copies panel the
// desk hosts, and the print-all run of the start form (mode "2") on the
// federation's installation, with the messages read in order.
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "basketing/HojaEnceste.h"
#include "basketing/ui/FrmEncesteInicial.h"
#include "basketing/ui/PanelImpresion.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using vindaro::ui::FrmEncesteInicial;
using vindaro::ui::PanelImpresion;

// Window tests for the basketing sheet on the small race day, with club 38000, created in init, as
// the default club. The first two slots drive a PanelImpresion hosted by a bare QWidget standing
// in for the desk. The rest run the start form in mode "2", which prints every sheet of a race.
class VentanaHoja : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  static QPushButton* boton(QWidget* w, int i) { return hijo<QPushButton>(w, QStringLiteral("Command1(%1)").arg(i)); }
  // Chooses the race item whose text ends with " - <punto>", so "101" picks "16/05/2026 - ORZOLA -
  // 101".
  static void elegir(QWidget* w, const QString& punto) { elegirTerminadoEn(hijo<QComboBox>(w, "Combo1"), " - " + punto); }
  // Types the club code and leaves the box, which runs the club lookup;
  // imprimirTodosPideClubYConcurso shows that an unknown code empties the box.
  static void club(QWidget* w, const QString& codigo) { rellenarYSalir(hijo(w, "Text3"), codigo); }
  // Splits pdftotext's layout text into pages on form feeds. The text ends with a form feed, so
  // the empty piece after it is dropped: "a\fb\f" gives "a", "b". A timeout after 30 seconds or a
  // non-zero exit returns an empty list, so page counts fail instead of the test hanging.
  static QStringList paginasPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-layout", ruta, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QStringList r = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!r.isEmpty() && r.last().trimmed().isEmpty()) r.removeLast();
    return r;
  }
  // The names of the PDFs in the working folder's temp, taken before and after a print to see
  // whether a file was written.
  QStringList pdfs() const { return QDir(base->dir.filePath("temp")).entryList({"*.pdf"}); }

 private slots:
  // The federation code 38000 becomes the default club, and its Club row is stored so that lookups
  // of that code succeed.
  void init() {
    preparar(fixtures::cargarDiaPequeno);
    sesion.parametros.gClubPorDefecto = "38000";
    GuardarRegistro(base->db, "Club", {{"Codigo", "38000"}, {"Nombre", "FEDERACION"}}, {"Codigo"});
    // A national race "01" listed last at point 101; members 00101/0001,
    // 00101/0002 and 00202/0001 fly it, the first and the last with a
    // national licence.
    GuardarRegistro(base->db, "Campeonato", {{"Codigo", "01"}, {"Campeonato", "NACIONAL"}, {"Orden", 99}, {"Nacional", 1}},
                    {"Codigo"});
    // Race "01" of championship "01" at point 101 on the fixture day; its Orden of 99 puts it
    // after the other championships.
    GuardarRegistro(base->db, "Concurso",
                    {{"Fecha", fixtures::kFechaDia}, {"Numero", "01"}, {"PuntoSuelta", "101"}, {"TCampeonato", "01"}},
                    {"Fecha", "Numero"});
    // For each of the three members, the pigeon read from PaloConc, in ring order, is entered in
    // race 01 as CO. The year column is read back under the ASCII alias Anio and stored under its
    // own name "Año".
    for (const auto& [c, s] : {std::pair{"00101", "0001"}, {"00101", "0002"}, {"00202", "0001"}}) {
      const Fila f = fila(base->db, "SELECT Paloma, \"Año\" AS Anio FROM PaloConc WHERE Club = ? AND Socio = ? "
                                 "ORDER BY Paloma",
                          {c, s});
      GuardarRegistro(base->db, "PaloSeri",
                      {{"Fecha", fixtures::kFechaDia}, {"NConcurso", "01"}, {"Paloma", f.value("Paloma")},
                       {"Año", f.value("Anio")}, {"Modalidad", "CO"}},
                      {"Fecha", "NConcurso", "Paloma", "Año"});
    }
    // Only 00101/0001 and 00202/0001 get the national licence, so 00101/0002 flies race 01 without
    // one.
    ejecutar(base->db, "UPDATE Socio SET LicenciaNacional = 1 WHERE (Club = '00101' AND Codigo = '0001') OR "
                    "(Club = '00202' AND Codigo = '0001')");
  }
  void cleanup() {
    terminar();
  }

  // The last-copy code offered against how many copy boxes are visible: "01" shows five, "10"
  // four, "02" and "05" three, "50" two.
  void panelDeCopias_data() {
    QTest::addColumn<QString>("ultimo");
    QTest::addColumn<int>("mostradas");
    QTest::newRow("01") << "01" << 5;
    QTest::newRow("10") << "10" << 4;
    QTest::newRow("02") << "02" << 3;
    QTest::newRow("05") << "05" << 3;
    QTest::newRow("50") << "50" << 2;
  }
  // The panel stays hidden until ofrecer. Every box starts ticked, but only the first `mostradas`
  // are visible. Button 6 hands over the visible ticked boxes, so with "02" and box 1 unticked the
  // copies are true, false, true and false for the rest. A callback that returns true hides the
  // panel.
  void panelDeCopias() {
    QFETCH(QString, ultimo);
    QFETCH(int, mostradas);
    QWidget desk;
    auto* panel = new PanelImpresion(&desk);
    desk.show();
    QVERIFY(panel->isHidden());
    // The object name "panelImpresion" is how the desk tests find the panel.
    QCOMPARE(desk.findChild<PanelImpresion*>("panelImpresion"), panel);
    panel->ofrecer(CopiasOfrecidas(ultimo));
    QVERIFY(panel->isVisible());
    for (int i = 0; i < kCopiasHoja; ++i) {
      auto* c = hijo<QCheckBox>(panel, QStringLiteral("chkCopia(%1)").arg(i));
      QCOMPARE(c->text(), NombresCopia()[i]);
      QVERIFY(c->isChecked());
      QCOMPARE(c->isVisible(), i < mostradas);
    }
    std::optional<CopiasHoja> elegidas;
    panel->fijarAlImprimir([&](const CopiasHoja& c) {
      elegidas = c;
      return true;
    });
    hijo<QCheckBox>(panel, "chkCopia(1)")->setChecked(false);
    boton(panel, 6)->click();
    QVERIFY(elegidas.has_value());
    for (int i = 0; i < kCopiasHoja; ++i) QCOMPARE((*elegidas)[std::size_t(i)], i < mostradas && i != 1);
    QVERIFY(panel->isHidden());
  }

  // The desk's use of the panel: only the member's copy, printed as one
  // job; with every box unticked nothing prints and the panel goes away;
  // a failed print keeps it for another try.
  void panelImprimeLaHoja() {
    // The sheet of member 00101/0001 for the race at point 101.
    auto hoja = CargarHojaEnceste(base->db, fixtures::kFechaDia, "101", {"00101", "0001"});
    QVERIFY(hoja.has_value());
    // A copy of the offered copies. The callback overwrites hoja->copias, and the panel is offered
    // these three times.
    const CopiasHoja ofrecidas = hoja->copias;
    QWidget desk;
    auto* panel = new PanelImpresion(&desk);
    desk.show();
    QString pdf;
    QString carpeta = base->dir.path();
    panel->fijarAlImprimir([&](const CopiasHoja& c) {
      hoja->copias = c;
      return ui::imprimirHojas(carpeta, {*hoja}, &desk, &pdf);
    });
    panel->ofrecer(ofrecidas);
    // Only box 0, the member's copy, stays ticked.
    for (int i = 1; i < kCopiasHoja; ++i) hijo<QCheckBox>(panel, QStringLiteral("chkCopia(%1)").arg(i))->setChecked(false);
    boton(panel, 6)->click();
    QCOMPARE(pdfNombrado(), pdf);  // without a printer, where the sheet went
    QVERIFY(panel->isHidden());
    const QStringList p = paginasPdf(pdf);
    // One page: the single copy printed as one job, ending with its copy name and carrying every
    // ring of the sheet.
    QCOMPARE(p.size(), 1);
    QVERIFY(p[0].trimmed().endsWith("Ejemplar para el Colombófilo"));
    for (const PalomaHoja& paloma : hoja->palomas) QVERIFY(p[0].contains(paloma.anilla));
    QVERIFY(p[0].contains("SOC."));

    // All boxes unticked: the panel still hides, but no PDF is added and nothing is said.
    panel->ofrecer(ofrecidas);
    for (int i = 0; i < kCopiasHoja; ++i) hijo<QCheckBox>(panel, QStringLiteral("chkCopia(%1)").arg(i))->setChecked(false);
    const auto antes = pdfs();
    mensajes.clear();
    boton(panel, 6)->click();
    QVERIFY(panel->isHidden());
    QCOMPARE(pdfs(), antes);
    QVERIFY(mensajes.empty());

    // A working folder whose temp cannot be made: the message and its cause.
    QVERIFY(QDir(base->dir.path()).mkpath("otra2"));
    // A plain file named temp inside otra2 stops the temp folder from being made there, so the
    // third print fails.
    QFile tempComoFichero(base->dir.filePath("otra2/temp"));
    QVERIFY(tempComoFichero.open(QIODevice::WriteOnly));
    tempComoFichero.close();
    carpeta = base->dir.filePath("otra2");
    panel->ofrecer(ofrecidas);
    boton(panel, 6)->click();
    // The message is longer than its 18-character heading "Error al Imprimir\n", so a cause
    // follows the heading.
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY2(mensajes[0].texto.startsWith("Error al Imprimir\n") && mensajes[0].texto.size() > 20,
             qPrintable(mensajes[0].texto));
    // A failed print keeps the panel for another try.
    QVERIFY(panel->isVisible());
  }

  // Mode "2": the club box can be typed, buttons 2 and 3 are hidden, button 0 reads "Imprimir",
  // and the box starts with the default club.
  void imprimirTodosPideClubYConcurso() {
    FrmEncesteInicial f(sesion, "2");
    QVERIFY(!hijo(&f, "Text3")->isReadOnly());
    QVERIFY(boton(&f, 2)->isHidden());
    QVERIFY(boton(&f, 3)->isHidden());
    QCOMPARE(boton(&f, 0)->text().remove(u'&'), QStringLiteral("Imprimir"));
    QCOMPARE(hijo(&f, "Text3")->text(), QStringLiteral("38000"));
    // A click with no race chosen, and a click with a race but an emptied club box, each give the
    // same critical "Debe elegir el club" warning, which makes the two messages checked below.
    boton(&f, 0)->click();  // no race
    elegir(&f, "101");
    club(&f, "99999");  // not a club: the box is emptied
    QCOMPARE(hijo(&f, "Text3")->text(), QString());
    boton(&f, 0)->click();
    QCOMPARE(mensajes.size(), size_t(2));
    for (const Mensaje& m : mensajes) {
      QCOMPARE(m.texto, QStringLiteral("Debe elegir el club"));
      QCOMPARE(m.titulo, QStringLiteral("Aviso"));
      QCOMPARE(m.tipo, TipoMensaje::Critico);
    }
    // Neither refusal writes a PDF.
    QVERIFY(pdfs().isEmpty());
  }

  // The club typed against the club names expected, one page each in order: the federation code
  // prints both clubs, and 00202 prints only its own.
  void imprimirTodos_data() {
    QTest::addColumn<QString>("club");
    QTest::addColumn<QStringList>("clubes");
    QTest::newRow("federación") << "38000" << QStringList{"C.C. ALTAMAR", "C.C. LOS ALISIOS"};
    QTest::newRow("un club") << "00202" << QStringList{"C.C. LOS ALISIOS"};
  }
  // Each run writes one PDF. Every page carries "Z.I.V.E." and ends with the national federation's
  // copy name.
  void imprimirTodos() {
    QFETCH(QString, club);
    QFETCH(QStringList, clubes);
    FrmEncesteInicial f(sesion, "2");
    elegir(&f, "101");
    VentanaHoja::club(&f, club);
    boton(&f, 0)->click();
    // pdfNombrado, the file named in the message, matches the form's last PDF.
    QCOMPARE(pdfNombrado(), f.ultimoPdf());  // without a printer, where the sheets went
    QCOMPARE(pdfs().size(), 1);
    const QStringList p = paginasPdf(f.ultimoPdf());
    QCOMPARE(p.size(), clubes.size());
    for (int i = 0; i < p.size(); ++i) {
      QVERIFY(p[i].contains("Z.I.V.E."));
      QVERIFY(p[i].trimmed().endsWith("Ejemplar para la Federación Nacional"));
      QVERIFY2(p[i].contains(clubes[i]), qPrintable(p[i]));
    }
  }

  // A member row whose member is gone prints nothing and is named after
  // the run; the others print under their own names.
  void imprimirTodosSinSocio() {
    // The member's row goes, but its PaloSeri entry for race 01 stays.
    ejecutar(base->db, "DELETE FROM Socio WHERE Club = '00101' AND Codigo = '0001'");
    FrmEncesteInicial f(sesion, "2");
    elegir(&f, "101");
    // Runs with the default club 38000.
    boton(&f, 0)->click();
    // One message: the member left out, then where the sheets went.
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(mensajes[0].texto.contains("00101/0001"));
    // The single message names the member left out and ends with the saved listing's path.
    QVERIFY(mensajes[0].texto.endsWith("El listado se ha guardado en " + f.ultimoPdf() + "."));
    const QStringList p = paginasPdf(f.ultimoPdf());
    // The one page left is the other club's; no page names C.C. ALTAMAR.
    QCOMPARE(p.size(), 1);
    QVERIFY(p[0].contains("C.C. LOS ALISIOS"));
    QVERIFY(!p[0].contains("C.C. ALTAMAR"));
  }
};

VINDARO_PRUEBA_VENTANA(VentanaHoja)
#include "test_ventana_hoja.moc"
