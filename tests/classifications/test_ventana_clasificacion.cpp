// The final-classification window driven as a user would: default dates,
// the standings grids, the national frame and switch, the printouts, and
// the messages read and answered.

#include "Filas.h"
#include "app/comun/Hoy.h"
#include "app/reglas/Validaciones.h"
#include "classifications/ClasificacionFinal.h"
#include "classifications/RecalculoNacional.h"
#include "classifications/ui/FRESULTADOFINAL.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

using namespace vindaro;
using namespace vindaro::clasificaciones;
using namespace vindaro::pruebas;

namespace {

// Prefix of the message that reports where a printout was saved; ultimoPdf cuts it off, along with
// the one character after the path, to get the PDF's path.
const QString kGuardadoEn = QStringLiteral("El listado se ha guardado en ");


// A season of two national races and one island race: members 00101/0001
// (ANA PEREZ) and 00101/0002 (LUIS), three pigeons.
void cargarTemporada(const QSqlDatabase& db) {
  // The whole season goes into one Transaccion, which is confirmed only after the last result row.
  Transaccion t(db);
  // Championship 01 is the one whose name ends in NACIONAL and 02 the insular one; the tests pick
  // them from lista(1) by those name endings.
  GuardarRegistro(db, "Campeonato", {{"Codigo", "01"}, {"Campeonato", "NACIONAL"}}, {"Codigo"});
  GuardarRegistro(db, "Campeonato", {{"Codigo", "02"}, {"Campeonato", "INSULAR"}}, {"Codigo"});
  GuardarRegistro(db, "PuntoSuelta", {{"Codigo", "101"}, {"Nombre", "ORZOLA"}}, {"Codigo"});
  club(db, "00101", "NORTE");
  socio(db, "00101", "0001", "ANA", "PEREZ");
  socio(db, "00101", "0002", "LUIS");
  // Two national races of different types (VELOCIDAD and MEDIO FONDO) let marcoNacional filter the
  // race list by type; the third race, on 16 May, is insular and never appears in the national
  // grid.
  concurso(db, "2026-05-02", "01", "01", "VELOCIDAD", "101", 200, "NACIONAL UNO");
  concurso(db, "2026-05-09", "01", "01", "MEDIO FONDO", "101", 200, "NACIONAL DOS");
  concurso(db, "2026-05-16", "01", "02", "VELOCIDAD", "101", 200, "INSULAR");
  // The last argument is the sex: ESP0000001, passed true, shows as "Macho" in the pigeon
  // standings.
  paloma(db, "ESP0000001", 2025, "00101", "0001", "AZUL", true);
  paloma(db, "ESP0000002", 2025, "00101", "0001", "ROJO", false);
  paloma(db, "ESP0000003", 2025, "00101", "0002", "PINTO", true);
  // Worked totals: ANA's rows give 600+0+400 = 1000 points and LUIS's give 500+100 = 600, as the
  // first member standings show; with only the two national races counted, LUIS keeps 500.
  const struct {
    const char *fecha, *anilla;
    int npal, clas;
    double velocidad;
    int puntos;
  } filas[] = {
      {"2026-05-02", "ESP0000001", 1, 1, 1200, 600}, {"2026-05-02", "ESP0000002", 2, 3, 1100, 0},
      {"2026-05-02", "ESP0000003", 1, 2, 1150, 500}, {"2026-05-09", "ESP0000001", 1, 2, 1000, 400},
      {"2026-05-16", "ESP0000003", 1, 1, 1300, 100},
  };
  for (const auto& f : filas) {
    // The owner follows from the ring: only ESP0000003 is LUIS's (0002); every other pigeon is
    // ANA's.
    const QString socioDe = QString(f.anilla) == "ESP0000003" ? "0002" : "0001";
    // Each result needs an entry row and a result row; every race here is number 01.
    entrada(db, f.fecha, f.anilla, 2025, "00101", socioDe);
    // Distance is a fixed 150000 per row, so kilometres count rows: ANA has 3 rows = 450 and LUIS
    // 2 = 300. The tie-break coefficient is 0.1×place, so ANA's places 1+3+2 give 0,600000 and
    // LUIS's 2+1 give 0,300000.
    filaSeri(db, f.fecha, "01", f.anilla, 2025,
             {{"NPal", f.npal}, {"Clas", f.clas}, {"Velocidad", f.velocidad}, {"Puntos", f.puntos},
              {"Distancia", 150000}, {"CoeficienteDesempate", 0.1 * f.clas}});
  }
  // Nothing is confirmed until every race, pigeon and result has been written.
  t.confirmar();
}

}  // namespace

// PruebaVentana supplies the session, the base, the recorded messages and queued answers, and
// preparar and terminar; v holds the window under test and is reset in cleanup.
class TestVentanaClasificacion : public QObject, public PruebaVentana {
  Q_OBJECT

  std::unique_ptr<FRESULTADOFINAL> v;

  // The default club decides the installation: the club 00101 opens as a club, while
  // kClubFederacion opens as the federation, the only case where the national frame can appear.
  void abrir(const QString& club = "00101") {
    sesion.parametros.gClubPorDefecto = club;
    sesion.parametros.gNombreClubPorDefecto = "FEDERACION DE PRUEBA";
    v = abrirVentana<FRESULTADOFINAL>(sesion);
  }
  // The date boxes and the option buttons are found by names carrying their index in parentheses,
  // such as "MaskEdBox1(0)" and "Option1(4)".
  QLineEdit* fecha(int i) { return hijo(v.get(), QStringLiteral("MaskEdBox1(%1)").arg(i)); }
  QComboBox* lista(int i) { return hijo<QComboBox>(v.get(), QStringLiteral("Combo%1").arg(i)); }
  QRadioButton* opcion(int grupo, int i) { return hijo<QRadioButton>(v.get(), QStringLiteral("Option%1(%2)").arg(grupo).arg(i)); }
  QTableView* grid() { return hijo<QTableView>(v.get(), "Grid1"); }
  QTableView* nacionales() { return hijo<QTableView>(v.get(), "grdConcursos"); }
  QGroupBox* marco() { return hijo<QGroupBox>(v.get(), "fraConcursos"); }
  QLineEdit* puntuan() { return hijo(v.get(), "txtPalomasPuntuan"); }
  // After a click that opened a message the window can be left inactive; waiting until it is
  // active again keeps the later focus and key checks on it.
  void pulsar(const char* boton) {
    QTest::mouseClick(hijo<QPushButton>(v.get(), boton), Qt::LeftButton);
    if (v->isVisible() && !v->isActiveWindow()) QVERIFY(QTest::qWaitForWindowActive(v.get()));
  }
  // Each heading is paired with its width, as in "Clas:45", so the layout and the sizes are
  // checked together.
  QStringList titulos() {
    QStringList t;
    for (int c = 0; c < grid()->model()->columnCount(); ++c)
      t << grid()->model()->headerData(c, Qt::Horizontal).toString() + ":" + QString::number(grid()->columnWidth(c));
    return t;
  }
  // A period covering all of 2026, and so every race of the season.
  void periodo() {
    fecha(0)->setText("01/01/2026");
    fecha(1)->setText("31/12/2026");
  }
  // The PDF of the last printout, from its message.
  QString ultimoPdf() {
    // Searched newest first, so the last printout's path wins over earlier ones.
    for (auto i = mensajes.rbegin(); i != mensajes.rend(); ++i)
      if (i->texto.startsWith(kGuardadoEn)) return i->texto.mid(kGuardadoEn.size()).chopped(1);
    return QString();
  }

 private slots:
  // Each test gets fresh data, and "today" is fixed at 15 June 2026, so empty dates default to the
  // year 2026.
  void init() {
    preparar(cargarTemporada);
    FijarHoy([] { return QDate(2026, 6, 15); });
  }
  // The window is destroyed before the clock is restored and the fixture finishes, so nothing it
  // does on closing sees the real date.
  void cleanup() {
    v.reset();
    FijarHoy({});
    terminar();
  }

  // Both date boxes empty: the current year; the grids' columns by listing
  // and valuation.
  void fechasPorDefectoYRejillas() {
    abrir();
    QCOMPARE(titulos().size(), 6);
    // Both date boxes are still empty here, so the standings take the whole current year from the
    // fixed date.
    pulsar("Command2");
    QCOMPARE(fecha(0)->text(), QString("01/01/2026"));
    QCOMPARE(fecha(1)->text(), QString("31/12/2026"));
    QCOMPARE(titulos(), (QStringList{"Clas:45", "Club:66", "Socio:66", "Nombre:375", "Puntos:83", "Coefic.:83"}));
    QCOMPARE(filasMostradas(grid()),
             (QStringList{"1|00101|0001|PEREZ, ANA|1000|0,600000", "2|00101|0002|LUIS|600|0,300000"}));
    QVERIFY(grid()->model()->index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    // Kilometres replaces Puntos and drops the Coefic. column, leaving five headings.
    opcion(1, 4)->setChecked(true);  // Kilometros
    pulsar("Command2");
    QCOMPARE(titulos(), (QStringList{"Clas:45", "Club:66", "Socio:66", "Nombre:375", "Kms.:83"}));
    QCOMPARE(filasMostradas(grid()), (QStringList{"1|00101|0001|PEREZ, ANA|450", "2|00101|0002|LUIS|300"}));
    // Command4 gives the pigeon standings; ESP0000001 has 300 km from its two rows of 150.
    pulsar("Command4");
    QCOMPARE(titulos().size(), 8);
    QCOMPARE(filasMostradas(grid()).value(0), QString("1|ESP0000001-2025|00101|0001|PEREZ, ANA|AZUL|Macho|300"));
    opcion(1, 3)->setChecked(true);  // Puntos
    pulsar("Command4");
    // "Clas" is wider than its 33 pixels: a column never hides its heading;
    // "Sexo", 54 pixels, widens to "Macho" as shown.
    QStringList anchos = titulos();
    // The width of "Sexo" depends on the font, so it is taken out of the list and checked only
    // against its minimum and its contents.
    const int sexo = anchos.value(6).section(':', 1).toInt();
    anchos[6] = QStringLiteral("Sexo");
    QCOMPARE(anchos, (QStringList{"Clas:41", "Anilla:125", "Club:50", "Socio:50", "Nombre:183", "Color:91", "Sexo",
                                  "Puntos:58", "Coefic.:83"}));
    QVERIFY(sexo >= 54);
    QVERIFY(sexo >= static_cast<QAbstractItemView*>(grid())->sizeHintForColumn(6));
    // Nothing passes: headings only.
    fecha(0)->setText("01/01/2020");
    fecha(1)->setText("31/12/2020");
    // A period with no results still lays out all nine headings of the pigeon Puntos layout, with
    // no message.
    pulsar("Command4");
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(titulos().size(), 9);
    QVERIFY(mensajes.empty());
  }

  void fechaIncorrectaAlSalir() {
    abrir();
    fecha(0)->setFocus();
    // The day 32 is impossible; the check runs only when the focus leaves the box.
    QTest::keyClicks(fecha(0), "32132026");
    lista(1)->setFocus();
    QTRY_COMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].texto, QString("La fecha introducida no es correcta."));
    QCOMPARE(mensajes[0].titulo, QString("AVISO"));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    // After the warning the focus goes back to the wrong date.
    QTRY_VERIFY(fecha(0)->hasFocus());
    // Pressing a standings button takes the default date.
    pulsar("Command2");
    QCOMPARE(fecha(0)->text(), QString("01/01/2026"));
  }

  void teclas() {
    abrir();
    const struct {
      QWidget* desde;
      int tecla;
      QWidget* hasta;
    } casos[] = {
        {fecha(0), Qt::Key_Return, fecha(1)},  {fecha(1), Qt::Key_Return, lista(1)},
        {fecha(1), Qt::Key_Escape, fecha(0)},  {lista(1), Qt::Key_Return, lista(2)},
        {lista(3), Qt::Key_Return, opcion(1, 2)}, {opcion(1, 2), Qt::Key_Return, opcion(2, 2)},
        {opcion(2, 2), Qt::Key_Return, hijo<QPushButton>(v.get(), "Command2")},
        {opcion(2, 2), Qt::Key_Escape, opcion(1, 2)}, {opcion(1, 3), Qt::Key_Escape, lista(3)},
    };
    // Return moves the focus forward and Escape moves it back; each case starts from its own
    // widget, so the cases do not depend on one another.
    for (const auto& c : casos) {
      c.desde->setFocus();
      QTest::keyClick(c.desde, static_cast<Qt::Key>(c.tecla));
      QCOMPARE(QApplication::focusWidget(), c.hasta);
    }
    fecha(0)->setText("01/01/2026");  // valid dates leave no message on the way
  }

  void marcoNacional() {
    // A club installation never shows it.
    abrir();
    periodo();
    elegirTerminadoEn(lista(1), "NACIONAL");
    QVERIFY(marco()->isHidden());
    v.reset();

    abrir(kClubFederacion);
    elegirTerminadoEn(lista(1), "NACIONAL");  // dates still empty
    QVERIFY(marco()->isHidden());
    // lugarGrid1 is in units twelve times the pixel, as the geometry check below shows (3720/12 =
    // 310): showing the frame moves the grid down from 1920 to 3720 and shortens it from 5125 to
    // 3315.
    QCOMPARE(v->lugarGrid1(), QRect(150, 1920, 9195, 5125));
    periodo();
    elegirTerminadoEn(lista(1), "NACIONAL");
    QVERIFY(!marco()->isHidden());
    QCOMPARE(v->lugarGrid1(), QRect(150, 3720, 9195, 3315));
    QCOMPARE(grid()->geometry().top(), 3720 / 12);
    QCOMPARE(puntuan()->text(), QString("3"));
    // Both national races are listed and ticked; the insular race never appears.
    QCOMPARE(filasMostradas(nacionales()),
             (QStringList{"X|02/05/2026|01|NACIONAL UNO", "X|09/05/2026|01|NACIONAL DOS"}));
    // "VEL + M.FON" lists both types.
    elegirTerminadoEn(lista(2), "VEL + M.FON");
    QCOMPARE(nacionales()->model()->rowCount(), 2);
    elegirTerminadoEn(lista(2), "FONDO");  // "MEDIO FONDO"
    QCOMPARE(filasMostradas(nacionales()), (QStringList{"X|09/05/2026|01|NACIONAL DOS"}));
    elegirTerminadoEn(lista(2), "TODOS");

    // A click on a tick toggles it; on another column nothing.
    auto clic = [&](int fila, int col) {
      const QRect r = nacionales()->visualRect(nacionales()->model()->index(fila, col));
      QTest::mouseClick(nacionales()->viewport(), Qt::LeftButton, {}, r.center());
    };
    // The first click unticks the second race; the second lands on the name column and changes
    // nothing, so one tick and one race remain in the filter.
    clic(1, 0);
    clic(0, 2);
    QCOMPARE(filasMostradas(nacionales(), "|", 1), (QStringList{"X", ""}));
    QCOMPARE(v->filtro().concursos.size(), size_t(1));
    // Another championship: the list empties, the frame hides.
    elegirTerminadoEn(lista(1), "INSULAR");
    QVERIFY(marco()->isHidden());
    QCOMPARE(v->lugarGrid1(), QRect(150, 1920, 9195, 5125));
    QVERIFY(v->concursosListados().empty());
    QVERIFY(v->filtro().concursos.empty());
    // A period without national races: one empty row, whose tick does nothing.
    fecha(0)->setText("01/01/2020");
    fecha(1)->setText("31/12/2020");
    elegirTerminadoEn(lista(1), "NACIONAL");
    // With no races in the period, the grid holds one blank row, and neither a tick on it nor a
    // header click fills it.
    QCOMPARE(nacionales()->model()->rowCount(), 1);
    clic(0, 0);
    QCOMPARE(filasMostradas(nacionales()), (QStringList{"|||"}));
    QTest::mouseClick(nacionales()->horizontalHeader()->viewport(), Qt::LeftButton);
    QCOMPARE(filasMostradas(nacionales()), (QStringList{"|||"}));
    QVERIFY(mensajes.empty());
  }

  void interruptorNacional() {
    abrir(kClubFederacion);
    periodo();
    elegirTerminadoEn(lista(1), "NACIONAL");
    // "3", a letter or nothing: the ordinary standings of the ticked races, no question.
    for (const QString& texto : {QString("3"), QString("a"), QString()}) {
      puntuan()->setText(texto);
      pulsar("Command2");
      QCOMPARE(filasMostradas(grid()),
               (QStringList{"1|00101|0001|PEREZ, ANA|1000|0,600000", "2|00101|0002|LUIS|500|0,200000"}));
      QVERIFY(mensajes.empty());
    }
    // "5" asks, recalculates (rule of three: ESP0000002 gets 550), and
    // shows the national standings in the points layout, also with
    // "Kilometros".
    opcion(1, 4)->setChecked(true);
    puntuan()->setText("5");
    // One answer is queued for the method question the recalculation asks.
    respuestas = {false};
    pulsar("Command2");
    QCOMPARE(textos(), (QStringList{kPreguntaMetodoNacional}));
    QCOMPARE(mensajes[0].titulo, QString("Aviso"));
    // Kilometres is chosen, yet the national standings keep the six-column points layout.
    QCOMPARE(titulos().size(), 6);
    QCOMPARE(filasMostradas(grid()),
             (QStringList{"1|00101|0001|PEREZ, ANA|1550|0,400000", "2|00101|0002|LUIS|500|0,200000"}));
    // The national printout prints those standings.
    mensajes.clear();
    pulsar("Command3");
    const QString pdf = ultimoPdf();
    QVERIFY2(!pdf.isEmpty(), qPrintable(textos().join('\n')));
    const QString texto = textoPdf(pdf);
    QVERIFY(texto.contains("1550"));
    QVERIFY(texto.contains("COEFICIENTE"));

    // An empty selection still asks and leaves the work table empty.
    mensajes.clear();
    // Clicking each tick removes both, so no race is left ticked.
    for (int r = 0; r < 2; ++r) {
      const QRect c = nacionales()->visualRect(nacionales()->model()->index(r, 0));
      QTest::mouseClick(nacionales()->viewport(), Qt::LeftButton, {}, c.center());
    }
    // With every tick removed, every race of the other filters counts.
    QVERIFY(v->filtro().concursos.empty());
    opcion(1, 3)->setChecked(true);  // Puntos
    puntuan()->setText("3");
    pulsar("Command2");
    QCOMPARE(filasMostradas(grid()),
             (QStringList{"1|00101|0001|PEREZ, ANA|1000|0,600000", "2|00101|0002|LUIS|500|0,200000"}));
    QVERIFY(mensajes.empty());
    puntuan()->setText("5");
    opcion(2, 0)->setChecked(true);  // Designada: no "CO" row passes
    pulsar("Command4");
    QCOMPARE(textos(), (QStringList{kPreguntaMetodoNacional}));
    // The recalculation ran, since the question was asked, but with no qualifying row its work
    // table stays empty.
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloseriClasificacionFinal").toInt(), 0);
    QCOMPARE(grid()->model()->rowCount(), 0);
  }

  void fallosDeLaBase() {
    abrir(kClubFederacion);
    periodo();
    elegirTerminadoEn(lista(1), "NACIONAL");
    // Dropping the work table makes the national recalculation fail: the question comes first and
    // a critical message second, and the grid is left empty with its headings kept.
    ejecutar(base->db, "DROP TABLE PaloseriClasificacionFinal");
    puntuan()->setText("5");
    pulsar("Command2");
    QCOMPARE(mensajes.size(), size_t(2));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Critico);
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(titulos().size(), 6);
    mensajes.clear();
    // With Paloma gone and 3 as the value, there is no question, only one critical message; the
    // pigeon layout still gets its nine headings.
    ejecutar(base->db, "DROP TABLE Paloma");
    puntuan()->setText("3");
    pulsar("Command4");
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(titulos().size(), 9);
  }

  void impresiones() {
    abrir();
    // Before any standings: the member printout of the empty grid.
    pulsar("Command3");
    QString texto = textoPdf(ultimoPdf());
    // The empty grid prints as the member standings of every championship, in the points layout.
    QVERIFY(texto.contains("CAMPEONATO : 00-TODOS"));
    QVERIFY(texto.contains("PUNTOS"));
    QVERIFY(!texto.contains("ANILLA"));
    QVERIFY(texto.contains("MODALIDAD : GENERAL"));
    // After "Paloma Campeona" by kilometres, the pigeon printout in that
    // layout, even with "Puntos" and another modality chosen since.
    opcion(1, 4)->setChecked(true);
    pulsar("Command4");
    opcion(1, 3)->setChecked(true);
    opcion(2, 4)->setChecked(true);
    mensajes.clear();
    // The printout follows the last standings shown, the pigeon ones by kilometres, while the
    // modality printed is the one chosen now.
    pulsar("Command3");
    QCOMPARE(mensajes.size(), size_t(1));  // only where the PDF went
    texto = textoPdf(ultimoPdf());
    QVERIFY(texto.contains("ANILLA"));
    QVERIFY(texto.contains("KMS"));
    QVERIFY(!texto.contains("COEFIC."));
    QVERIFY(texto.contains("MODALIDAD : GRAL+SER+DES"));
    QVERIFY(texto.contains("ESP0000001-2025"));
  }

  void anillaOculta() {
    // FormatoAnilla 3 makes the ring-format box visible; ticking it prints rings in the form
    // anillaParaListado gives, never as stored.
    ejecutar(base->db, "UPDATE Genera SET FormatoAnilla = 3");
    abrir();
    auto* casilla = hijo<QCheckBox>(v.get(), "chkFormatoAnilla");
    QVERIFY(!casilla->isHidden());
    casilla->setChecked(true);
    periodo();
    pulsar("Command4");
    pulsar("Command3");
    const QString texto = textoPdf(ultimoPdf());
    QVERIFY(!texto.contains("ESP0000001"));
    QVERIFY(texto.contains(anillaParaListado("ESP0000001", 2025, 3)));
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaClasificacion)
#include "test_ventana_clasificacion.moc"
