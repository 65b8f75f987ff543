// The basketing desk driven as the club's operator would: clicks on the
// grids and buttons, with the messages read and answered in order.
#include "PruebaMesa.h"
#include "app/comun/Hoy.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "basketing/ui/FrmEnceste.h"
#include "basketing/ui/FrmEncesteInicial.h"
#include "fixtures/PruebasVentanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using namespace dia_mesa;
using vindaro::ui::FrmEnceste;

// Desk tests on PruebaMesa's day, with today fixed at 6 June 2014 and the race on 7 June. Each
// slot opens an FrmEnceste for an EntregaEnceste, drives it by clicks or keys, and checks the
// grids, the messages and the stored rows.
class VentanaMesa : public QObject, public PruebaMesa {
  Q_OBJECT

  std::unique_ptr<FrmEnceste> abrir(const EntregaEnceste& e = entrega()) { return abrirMesa(e); }
  // Reads the model's display text, so an index off the grid yields an empty string.
  static QString celda(QWidget* w, const char* grid, int fila, int columna) {
    auto* t = hijo<QTableView>(w, grid);
    return t->model()->index(fila, columna).data().toString();
  }
  // The horizontal header captions in column order.
  static QStringList titulos(QWidget* w, const char* grid) {
    auto* t = hijo<QTableView>(w, grid);
    QStringList l;
    for (int c = 0; c < t->model()->columnCount(); ++c) l << t->model()->headerData(c, Qt::Horizontal).toString();
    return l;
  }
  // Scrolls first so that visualRect lies in the viewport, then clicks the cell's centre. `doble`
  // sends a click followed by a double click, the order a real double click arrives in.
  static void pulsar(QWidget* w, const char* grid, int fila, int columna, bool doble = false) {
    auto* t = hijo<QTableView>(w, grid);
    const QModelIndex i = t->model()->index(fila, columna);
    t->scrollTo(i);
    const QPoint p = t->visualRect(i).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
    if (doble) QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
  }
  // The grid row of race `numero`.
  static int filaConcurso(QWidget* w, const QString& numero) {
    // Looks in column 2, the "NC" column. qFatal ends the whole run instead of returning a row
    // that does not exist.
    auto* t = hijo<QTableView>(w, "grdConcursos");
    for (int r = 0; r < t->model()->rowCount(); ++r)
      if (t->model()->index(r, 2).data().toString() == numero) return r;
    qFatal("no hay concurso %s", qPrintable(numero));
  }
  // Clicks the ring's cell in the flyable pigeons' list.
  static void elegir(QWidget* w, const QString& anilla) {
    // Every column is one year (2013, 2014), so all cells are scanned and the ring's own cell is
    // clicked.
    auto* t = hijo<QTableView>(w, "msfPalomas");
    for (int c = 0; c < t->model()->columnCount(); ++c)
      for (int r = 0; r < t->model()->rowCount(); ++r)
        if (t->model()->index(r, c).data().toString() == anilla) return pulsar(w, "msfPalomas", r, c);
    qFatal("no hay paloma %s", qPrintable(anilla));
  }
  // Runs a query on the test database and returns the first value.
  QVariant leer(const char* sql, const QVariantList& v = {}) { return valor(base->db, QString::fromUtf8(sql), v); }

 private slots:
  // The three flyable pigeons, two of 2014 and one of 2013, that the desk lists.
  void init() {
    FijarHoy([] { return QDate(2014, 6, 6); });
    preparar();
    paloma(base->db, "ESP0012345", 2014, true);
    paloma(base->db, "ESP0000002", 2013, false);
    paloma(base->db, "CAN1234567", 2014, true, true);
  }
  void cleanup() {
    FijarHoy({});
    terminar();
  }

  void abreConSusListasYBotones() {
    const auto f = abrir();
    // The title keeps its leading space.
    QCOMPARE(f->windowTitle(), QStringLiteral(" Enceste"));
    QCOMPARE(titulos(f.get(), "grdConcursos"),
             (QStringList{"F", "Fecha", "NC", "T Campeonato", "Punto Suelta", "SD", "SE", "DE", "CO", "FC"}));
    // The first row is race 50, on 07/06/2014.
    QCOMPARE(celda(f.get(), "grdConcursos", 0, 2), QStringLiteral("50"));
    QCOMPARE(celda(f.get(), "grdConcursos", 0, 1), QStringLiteral("07/06/2014"));
    // One column per year of the flyable pigeons.
    QCOMPARE(titulos(f.get(), "msfPalomas"), (QStringList{"2013", "2014"}));
    // After the six fixed columns comes one column per race: 50, 01 and 03.
    QCOMPARE(titulos(f.get(), "msfPalomasConcurso"),
             (QStringList{"Año", "Paloma", "Rossor", "Color", "Sexo", "Cesta", "50", "01", "03"}));
    QCOMPARE(hijo<QTableView>(f.get(), "msfPalomasConcurso")->model()->rowCount(), 1);
    // The Canarian ring is dark blue.
    auto* palomas = hijo<QTableView>(f.get(), "msfPalomas");
    // Row 0, column 1 is CAN1234567 in the 2014 column, drawn in the colour (0, 0, 0xC0).
    QCOMPARE(palomas->model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 0xC0));
    QVERIFY(boton(f.get(), 4)->isVisible());
    QVERIFY(hijo<QLabel>(f.get(), "lblLicenciaNacional")->isVisible());
    QCOMPARE(hijo<QLabel>(f.get(), "lblPalomasSerie")->text(), QStringLiteral("4"));
    QCOMPARE(hijo<QLineEdit>(f.get(), "txtRossor")->text(), QStringLiteral("Chip"));
    QVERIFY(!hijo<QWidget>(f.get(), "panelImpresion")->isVisible());
    // These buttons are enabled on opening even without a pigeon chosen.
    for (int i : {2, 7, 8, 9, 10}) QVERIFY2(boton(f.get(), i)->isEnabled(), qPrintable(QString::number(i)));
    QVERIFY(!hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->isVisible());
    QVERIFY(!hijo<QLabel>(f.get(), "lblEncesteFinalizado")->isVisible());
    QVERIFY(textos().isEmpty());
  }

  // "Imprimir CN1" needs a finalised basketing; then the copies chosen in
  // the panel print as one job.
  void imprimeLaHojaDelEnceste() {
    const auto f = abrir();
    boton(f.get(), 2)->click();
    QCOMPARE(textos(), QStringList{"Debe finalizar el enceste para imprimir."});
    QVERIFY(!hijo<QWidget>(f.get(), "panelImpresion")->isVisible());
    mensajes.clear();
    // The basketing is finalised through the desk's own object, and the desk is shown again before
    // its print button is clicked.
    QVERIFY(f->mesa().finalizar(true).hecho());
    f->mostrar();
    boton(f.get(), 2)->click();
    auto* panel = hijo<QWidget>(f.get(), "panelImpresion");
    QVERIFY(panel->isVisible());
    // The copy boxes belong to the desk's panel. Unticking 1 to 4 leaves copy 0 only.
    for (int i = 1; i < 5; ++i)
      hijo<QCheckBox>(f.get(), QStringLiteral("chkCopia(%1)").arg(i).toUtf8().constData())->setChecked(false);
    boton(f.get(), 6)->click();
    QVERIFY(!panel->isVisible());
    // Exactly one PDF was written in temp.
    const QStringList pdfs = QDir(base->dir.filePath("temp")).entryList({"*.pdf"});
    QCOMPARE(pdfs.size(), 1);
    // Without a printer, the one message says where the sheet went.
    QCOMPARE(pdfNombrado(), QDir(base->dir.filePath("temp")).filePath(pdfs[0]));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-layout", QDir(base->dir.filePath("temp")).filePath(pdfs[0]), "-"});
    // The test needs pdftotext on the path.
    QVERIFY(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(texto.contains(QStringLiteral("Ejemplar para el Colombófilo")));
    QVERIFY(!texto.contains(QStringLiteral("Ejemplar para el Club")));
  }

  // The clock buttons ask the desk for its clock type and its pigeons.
  void botonesDeRelojSinTipoDeReloj() {
    const auto f = abrir();
    // The clock list is emptied so that buttons 7 and 9 both refuse.
    f->findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(-1);
    for (int i : {7, 9}) boton(f.get(), i)->click();
    QCOMPARE(textos(), (QStringList{"Debe elegir el tipo de Reloj.", "Debe elegir el tipo de Reloj."}));
  }

  void eligeMarcaYGuarda() {
    const auto f = abrir();
    // Column 8 (CO) clicked with no pigeon chosen is refused.
    pulsar(f.get(), "grdConcursos", 0, 8);
    QCOMPARE(textos(), QStringList{"Debe elegir una paloma."});
    elegir(f.get(), "ESP0012345");
    QVERIFY(hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->isVisible());
    QCOMPARE(hijo<QLabel>(f.get(), "lblPalomaSeleccionada(1)")->text(), QStringLiteral("2014"));
    QCOMPARE(hijo<QComboBox>(f.get(), "cmbSexo")->currentText(), QStringLiteral("Macho"));
    QVERIFY(!hijo<QLabel>(f.get(), "lblConcursoFederativo")->isVisible());
    // SE, then CO, on race 50: the second click moves the only mark, so SE is left empty.
    const int social = filaConcurso(f.get(), "50");
    pulsar(f.get(), "grdConcursos", social, 6);  // SE
    pulsar(f.get(), "grdConcursos", social, 8);  // then CO: the only mark
    QCOMPARE(celda(f.get(), "grdConcursos", social, 6), QString());
    QCOMPARE(celda(f.get(), "grdConcursos", social, 8), QStringLiteral("X"));
    auto* rossor = hijo<QLineEdit>(f.get(), "txtRossor");
    rossor->clear();
    QTest::keyClicks(rossor, "R77");
    // Accepting basketing the pigeon in basket 1 with the mark CO under race 50. It clears the
    // race marks and the selection, and the race's stored Total becomes 1.
    boton(f.get(), 0)->click();
    QCOMPARE(celda(f.get(), "msfPalomasConcurso", 0, 1), QStringLiteral("ESP0012345"));
    QCOMPARE(celda(f.get(), "msfPalomasConcurso", 0, 2), QStringLiteral("R77"));
    QCOMPARE(celda(f.get(), "msfPalomasConcurso", 0, 5), QStringLiteral("1"));
    QCOMPARE(celda(f.get(), "msfPalomasConcurso", 0, 6), QStringLiteral("CO"));
    QCOMPARE(celda(f.get(), "grdConcursos", social, 8), QString());
    QVERIFY(!hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->isVisible());
    QCOMPARE(leer("SELECT Total FROM Concurso WHERE Fecha = ? AND Numero = '50'", {kFechaMesa}).toInt(), 1);
    // Picking it again is refused: it is entered on the date.
    elegir(f.get(), "ESP0012345");
    QCOMPARE(textos().last(), QStringLiteral("Paloma ya seleccionada."));
  }

  // The desk from the keyboard: Space on a pigeon's cell picks it and on a
  // modality cell ticks it as clicks do (the arrows move to another
  // modality, whose Space makes it the only mark); Tab leaves a grid; every
  // button has its Alt letter, each its own.
  void mesaConTeclado() {
    // Space on the current cell picks the pigeon as a click does; the label then shows that cell's
    // ring.
    const auto f = abrir();
    mostrarActiva(f.get());
    auto* palomas = hijo<QTableView>(f.get(), "msfPalomas");
    palomas->setFocus();
    palomas->setCurrentIndex(palomas->model()->index(0, 1));
    QTest::keyClick(palomas, Qt::Key_Space);
    QCOMPARE(hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->text(), palomas->model()->index(0, 1).data().toString());
    auto* concursos = hijo<QTableView>(f.get(), "grdConcursos");
    const int social = filaConcurso(f.get(), "50");
    concursos->setFocus();
    concursos->setCurrentIndex(concursos->model()->index(social, 8));
    QTest::keyClick(concursos, Qt::Key_Space);
    QCOMPARE(celda(f.get(), "grdConcursos", social, 8), QStringLiteral("X"));
    // Left moves from CO (8) to DE (7), and Space moves the only mark there.
    QTest::keyClick(concursos, Qt::Key_Left);
    QTest::keyClick(concursos, Qt::Key_Space);
    QCOMPARE(celda(f.get(), "grdConcursos", social, 7), QStringLiteral("X"));
    QCOMPARE(celda(f.get(), "grdConcursos", social, 8), QString());
    QTest::keyClick(concursos, Qt::Key_Tab);
    QVERIFY(!concursos->hasFocus());
    QVERIFY(textos().isEmpty());
    // Collects the letter after '&' in each visible button. The set is as large as the list only
    // if no two buttons share a letter; a button without '&' fails the check.
    QStringList letras;
    for (const QPushButton* b : f->findChildren<QPushButton*>()) {
      if (!b->isVisible()) continue;
      const qsizetype i = b->text().indexOf(u'&');
      QVERIFY2(i >= 0 && i + 1 < b->text().size(), qPrintable(b->objectName() + ": " + b->text()));
      letras << b->text().mid(i + 1, 1).toUpper();
    }
    QCOMPARE(QSet<QString>(letras.begin(), letras.end()).size(), letras.size());
  }

  // By keys alone: Tab to the flyable pigeons, the arrows to a ring, Tab to
  // the races, the arrows to a modality, Space, Alt+A. The pigeon under the
  // list's cursor is the one chosen, marked and basketed.
  void laPalomaDelCursorSeEncesta() {
    // The Tab loop is bounded to 40 steps, so a focus chain that never reaches the target fails
    // the comparison instead of looping.
    const auto f = abrir();
    mostrarActiva(f.get());
    const auto tabularHasta = [](QWidget* destino) {
      for (int i = 0; i < 40 && QApplication::focusWidget() != destino; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), destino);
    };
    auto* palomas = hijo<QTableView>(f.get(), "msfPalomas");
    tabularHasta(palomas);
    // 2013 | 2014 over ESP0000002 | CAN1234567 and - | ESP0012345.
    QTest::keyClick(palomas, Qt::Key_Right);
    QTest::keyClick(palomas, Qt::Key_Down);
    QCOMPARE(palomas->currentIndex().data().toString(), QStringLiteral("ESP0012345"));
    auto* concursos = hijo<QTableView>(f.get(), "grdConcursos");
    tabularHasta(concursos);
    const int social = filaConcurso(f.get(), "50");
    // Ctrl+Home goes to the first row; Down `social` times reaches race 50.
    QTest::keyClick(concursos, Qt::Key_Home, Qt::ControlModifier);  // the first race
    for (int i = 0; i < social; ++i) QTest::keyClick(concursos, Qt::Key_Down);
    // Stops at column 8, or on an invalid index whose column is -1, so the loop cannot run
    // forever.
    while (concursos->currentIndex().column() < 8 && concursos->currentIndex().column() >= 0)
      QTest::keyClick(concursos, Qt::Key_Right);
    QCOMPARE(concursos->currentIndex(), concursos->model()->index(social, 8));  // CO
    QTest::keyClick(concursos, Qt::Key_Space);
    QCOMPARE(textos(), QStringList());
    QCOMPARE(hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->text(), QStringLiteral("ESP0012345"));
    QCOMPARE(celda(f.get(), "grdConcursos", social, 8), QStringLiteral("X"));
    // The Alt letter clicks "Aceptar" a moment later, so the stored mark is polled with QTRY.
    QTest::keyClick(concursos, Qt::Key_A, Qt::AltModifier);
    // A button's letter clicks it a moment later.
    QTRY_COMPARE(leer("SELECT Modalidad FROM PaloSeri WHERE Fecha = ? AND NConcurso = '50' AND Paloma = 'ESP0012345' "
                      "AND \"Año\" = 2014", {kFechaMesa}).toString(),
                 QStringLiteral("CO"));
    QCOMPARE(celda(f.get(), "msfPalomasConcurso", 0, 1), QStringLiteral("ESP0012345"));
    QCOMPARE(textos(), QStringList());
  }

  // "Aceptar" without a mark is refused and the selection is kept. Picking ESP0000002 then brings
  // a message titled "Pembrilo". Button 5 drops the selection, and nothing is stored for the date.
  void aceptarSinMarcaYCancelar() {
    const auto f = abrir();
    elegir(f.get(), "ESP0012345");
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), QStringList{"Debe marcar algún concurso."});
    QVERIFY(hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->isVisible());
    elegir(f.get(), "ESP0000002");
    QCOMPARE(mensajes.back().titulo, QStringLiteral("Pembrilo"));
    boton(f.get(), 5)->click();
    QVERIFY(!hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->isVisible());
    QCOMPARE(leer("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?", {kFechaMesa}).toInt(), 0);
  }

  void concursoFederativo() {
    const auto f = abrir();
    // CAN1234567 shows the federative label. Button 4 marks CO on federative race 03 but not on
    // the national race 01.
    elegir(f.get(), "CAN1234567");
    QVERIFY(hijo<QLabel>(f.get(), "lblConcursoFederativo")->isVisible());
    boton(f.get(), 4)->click();
    QCOMPARE(celda(f.get(), "grdConcursos", filaConcurso(f.get(), "01"), 8), QString());  // national, Canarian 2014
    QCOMPARE(celda(f.get(), "grdConcursos", filaConcurso(f.get(), "03"), 8), QStringLiteral("X"));
    boton(f.get(), 5)->click();
    elegir(f.get(), "ESP0012345");
    // For the club pigeon, button 4 gives the refusal, and so does Space on race 03's CO below,
    // which makes the two equal messages.
    boton(f.get(), 4)->click();
    // Space on a federative race's CO refuses the club pigeon with the same
    // words, the cell left unmarked.
    auto* concursos = hijo<QTableView>(f.get(), "grdConcursos");
    const int federativo = filaConcurso(f.get(), "03");
    concursos->setFocus();
    concursos->setCurrentIndex(concursos->model()->index(federativo, 8));
    QTest::keyClick(concursos, Qt::Key_Space);
    QCOMPARE(celda(f.get(), "grdConcursos", federativo, 8), QString());
    const QString noFederativa =
        "La Paloma no puede participar en Concursos Federativos.\n\n"
        "Sólo participan las palomas federativas: la Federación sube la paloma a la WEB y la activa allí, y el club "
        "la marca después con \"Marcar Palomas Federativas desde la WEB\" (menú WEB).";
    QCOMPARE(textos(), (QStringList{noFederativa, noFederativa}));
  }

  // The basket box shows the selected pigeon's basket and takes nothing
  // typed: a move of basket goes through "Cambiar" of the baskets window.
  void laCestaNoSeTeclea() {
    // The pigeon is stored as already basketed in race 50 with the mark SE in basket 1.
    entrada(base->db, "ESP0012345", 2014, {{"50", "SE"}}, 1);
    const auto f = abrir();
    pulsar(f.get(), "msfPalomasConcurso", 0, 1);
    auto* cesta = hijo<QLineEdit>(f.get(), "txtCesta");
    QVERIFY(cesta->isVisible());
    const QString antes = cesta->text();
    QVERIFY(!antes.isEmpty());
    // The box is read-only, so typing and Backspace leave its text as it was.
    QVERIFY(cesta->isReadOnly());
    cesta->setFocus();
    QTest::keyClicks(cesta, "7");
    QTest::keyClick(cesta, Qt::Key_Backspace);
    QCOMPARE(cesta->text(), antes);
    // Accepting keeps the stored basket.
    const int guardada = leer("SELECT NumeroCesta FROM PaloConc WHERE Fecha = ?", {kFechaMesa}).toInt();
    // "Aceptar" keeps the basket number stored.
    boton(f.get(), 0)->click();
    QCOMPARE(leer("SELECT NumeroCesta FROM PaloConc WHERE Fecha = ?", {kFechaMesa}).toInt(), guardada);
  }

  void reseleccionCambiarYQuitar() {
    entrada(base->db, "ESP0012345", 2014, {{"50", "SE"}}, 1);
    const auto f = abrir();
    // Clicking the basketed pigeon reselects it with its stored mark and rossor.
    pulsar(f.get(), "msfPalomasConcurso", 0, 1);
    QCOMPARE(hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->text(), QStringLiteral("ESP0012345"));
    QCOMPARE(celda(f.get(), "grdConcursos", filaConcurso(f.get(), "50"), 6), QStringLiteral("X"));
    QCOMPARE(hijo<QLineEdit>(f.get(), "txtRossor")->text(), QStringLiteral("R-345"));
    // Two clicks of Command2 give the same sex, Hembra, and basket 2 each time.
    for (int vez = 0; vez < 2; ++vez) {
      hijo<QPushButton>(f.get(), "Command2")->click();
      QCOMPARE(hijo<QComboBox>(f.get(), "cmbSexo")->currentText(), QStringLiteral("Hembra"));
      QCOMPARE(hijo<QLineEdit>(f.get(), "txtCesta")->text(), QStringLiteral("2"));
      QVERIFY(hijo<QLineEdit>(f.get(), "txtCesta")->isVisible());
    }
    // A double click offers the removal; No keeps the pigeon selected.
    boton(f.get(), 5)->click();
    // The question that follows is answered No, and its default button is No.
    respuestas = {false};
    pulsar(f.get(), "msfPalomasConcurso", 0, 1, true);
    QCOMPARE(textos().last(), QStringLiteral("¿Desea quitar del enceste la paloma <2014-ESP0012345?"));
    QVERIFY(mensajes.back().noPorDefecto);  // taking a pigeon out defaults to No
    QVERIFY(hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->isVisible());
    QCOMPARE(leer("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?", {kFechaMesa}).toInt(), 1);
    // Yes takes it out; the list keeps its captions and one empty row.
    boton(f.get(), 5)->click();
    // This time the removal goes through; the list keeps one empty row and the selection goes.
    pulsar(f.get(), "msfPalomasConcurso", 0, 1, true);
    QCOMPARE(leer("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?", {kFechaMesa}).toInt(), 0);
    QCOMPARE(hijo<QTableView>(f.get(), "msfPalomasConcurso")->model()->rowCount(), 1);
    QCOMPARE(celda(f.get(), "msfPalomasConcurso", 0, 1), QString());
    QVERIFY(!hijo<QLabel>(f.get(), "lblPalomaSeleccionada(0)")->isVisible());
  }

  void finalizarYReabrir() {
    entrada(base->db, "ESP0012345", 2014, {{"50", "CO"}}, 1);
    {
      const auto f = abrir();
      // Finalising asks first, then shows the label and stores the finalised state; a later pick
      // is refused.
      boton(f.get(), 1)->click();
      QCOMPARE(textos(), QStringList{"¿Desea finalizar el enceste?"});
      QVERIFY(hijo<QLabel>(f.get(), "lblEncesteFinalizado")->isVisible());
      QVERIFY(EncesteFinalizado(base->db, {kClub, kSocio}, kFechaMesa, "101"));
      elegir(f.get(), "ESP0000002");
      QCOMPARE(textos().last(),
               QStringLiteral("No se puede elegir otra paloma debido a que se ha finalizado el enceste."));
    }
    // Reopened the day before the race.
    EntregaEnceste e = entrega();
    // Reopened with a finalised hand-over on 6 June: button 1 reads "Modificar Enceste", and
    // clicking it asks, then unmarks the basketing.
    e.finalizado = true;
    {
      mensajes.clear();
      const auto f = abrir(e);
      QCOMPARE(boton(f.get(), 1)->text().remove(u'&'), QStringLiteral("Modificar Enceste"));
      boton(f.get(), 1)->click();
      QCOMPARE(textos(), QStringList{"El enceste está finalizado. ¿Desea volver a desmarcarlo?"});
      QVERIFY(!hijo<QLabel>(f.get(), "lblEncesteFinalizado")->isVisible());
      QCOMPARE(boton(f.get(), 1)->text().remove(u'&'), QStringLiteral("Finalizar Enceste"));
      QVERIFY(!EncesteFinalizado(base->db, {kClub, kSocio}, kFechaMesa, "101"));
    }
    // On the race day nothing happens.
    FinalizarEnceste(base->db, {kClub, kSocio}, kFechaMesa, "101", true);
    // On the race day a finalised basketing shows "Finalizar Enceste", and clicking it says
    // nothing and changes nothing.
    FijarHoy([] { return QDate(2014, 6, 7); });
    mensajes.clear();
    const auto f = abrir(e);
    QCOMPARE(boton(f.get(), 1)->text().remove(u'&'), QStringLiteral("Finalizar Enceste"));
    boton(f.get(), 1)->click();
    QVERIFY(textos().isEmpty());
    QVERIFY(hijo<QLabel>(f.get(), "lblEncesteFinalizado")->isVisible());
  }

  void salirGuardaElReloj() {
    const auto f = abrir();
    auto* relojes = hijo<QComboBox>(f.get(), "Combo1");
    // Four clocks, none chosen on opening.
    QCOMPARE(relojes->count(), 4);
    QCOMPARE(relojes->currentIndex(), -1);
    relojes->setCurrentIndex(relojes->findText("BRICON"));
    // "Salir" hides the desk and stores the chosen clock's id, 3 here, in the member's row.
    boton(f.get(), 3)->click();
    QVERIFY(!f->isVisible());
    QCOMPARE(leer("SELECT idReloj FROM Socio WHERE Club = ? AND Codigo = ?", {kClub, kSocio}).toInt(), 3);
  }

  void palomasRecargaLaLista() {
    const auto f = abrir();
    // The pigeons window is replaced by a callback that adds a 2012 pigeon. Command3 reloads the
    // list, so a 2012 column comes first.
    f->fijarAbrirPalomas([this] { paloma(base->db, "ESP0099999", 2012); });
    hijo<QPushButton>(f.get(), "Command3")->click();
    QCOMPARE(titulos(f.get(), "msfPalomas"), (QStringList{"2012", "2013", "2014"}));
    QCOMPARE(celda(f.get(), "msfPalomas", 0, 0), QStringLiteral("ESP0099999"));
  }

  // The start form's "Aceptar" opens the desk for the member.
  void elInicioAbreLaMesa() {
    // The race of 7 June gets its basket sizes beforehand, so the start form's "Aceptar" has sizes
    // to use. ON CONFLICT keeps a row already there.
    ejecutar(base->db, "INSERT INTO ConcursoCesta (Fecha, PuntoSuelta, NPalomasCestaMacho, NPalomasCestaHembra, "
                    "SepararPorModalidad) VALUES ('2014-06-07', '101', 2, 2, 0) ON CONFLICT DO NOTHING");
    ui::FrmEncesteInicial inicio(sesion, "0");
    hijo<QLineEdit>(&inicio, "Text2")->clear();
    QTest::keyClicks(hijo<QLineEdit>(&inicio, "Text2"), "2014");
    auto* carreras = hijo<QComboBox>(&inicio, "Combo1");
    // setCurrentIndex does not emit activated, so the signal the form listens to is emitted by
    // hand.
    for (int i = 0; i < carreras->count(); ++i)
      if (carreras->itemText(i).startsWith("07/06/2014")) {
        carreras->setCurrentIndex(i);
        emit carreras->activated(i);
      }
    hijo<QLineEdit>(&inicio, "Text1")->setText(kSocio);
    // editingFinished runs the member lookup without moving the focus.
    emit hijo<QLineEdit>(&inicio, "Text1")->editingFinished();
    bool vista = false;
    // The click below blocks while the modal desk runs its own loop, so this timer runs inside
    // that loop. It waits up to 5 seconds for a modal window. It checks the desk and closes it
    // with button 3, or closes any other modal window, so the test cannot hang.
    QTimer::singleShot(0, this, [&] {
      // Whatever modal window is up is closed, so that a failure cannot hang.
      if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) return;
      auto* mesa = QApplication::activeModalWidget();
      if (!mesa) return;
      if (mesa->objectName() == QLatin1String("FrmEnceste")) {
        vista = QTest::qWaitFor([&] { return hijo<QTableView>(mesa, "msfPalomas")->isVisible(); }, 5000) &&
                hijo<QLabel>(mesa, "lblSocio")->text().contains("PEDRO");
        boton(mesa, 3)->click();
      } else {
        mesa->close();
      }
    });
    boton(&inicio, 0)->click();
    // True only if the modal window was the desk, its pigeons' list was shown, and its member
    // label named PEDRO.
    QVERIFY(vista);
  }
};

VINDARO_PRUEBA_VENTANA(VentanaMesa)
#include "test_ventana_mesa.moc"
