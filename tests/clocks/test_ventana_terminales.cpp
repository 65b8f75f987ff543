// The terminal window as a user drives it: both faces, the card and its
// checks, New, Delete and the search, and the layout editor with the
// forms of the check layouts kept.

#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Mensajes.h"
#include "clocks/MantenimientoTerminales.h"
#include "clocks/ui/frmImportarFichero.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace vindaro {

using namespace pruebas;
using ui::frmImportarFichero;

// Drives the terminal maintenance face of the window against the seeded terminal base, where init
// adds only an existing one-line file for the file chooser to pick. Helpers read the boxes Text_0
// to Text_5, the layout grid GrdCampos and the cboCampo name list, and answer the file chooser by
// typing into it. Tests press buttons and keys as a user would, then compare the boxes, the
// recorded messages and the rows actually stored in Terminal and CamposFicheros. An edit starts
// with the first change and ends with Accept or Cancel; Accept is refused while the terminal's
// file does not exist.
class PruebaVentanaTerminales : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  std::unique_ptr<Conexion> terminales;
  // Written in init, so choosing it passes Accept's check that the file exists.
  QString fichero;  // a file that exists

  // Defaults to the federation installation, which shows the layout editor, New and Delete; a club
  // code gives the import face instead.
  std::unique_ptr<frmImportarFichero> abrir(const QString& instalacion = kClubFederacion) {
    sesion.parametros.gClubPorDefecto = instalacion;
    return abrirVentana<frmImportarFichero>(sesion);
  }
  // As the tests use them, Text_0 is the code, 1 the name, 2 the file, 3 the position, 4 the
  // length and 5 the value.
  static QLineEdit* caja(QWidget* v, int i) { return hijo(v, QStringLiteral("Text_%1").arg(i)); }
  static QPushButton* boton(QWidget* v, const char* nombre) { return hijo<QPushButton>(v, nombre); }
  static void pulsar(QWidget* v, const char* nombre) { QTest::mouseClick(boton(v, nombre), Qt::LeftButton); }
  // isVisibleTo(v) asks whether the widget would show along with the window, whether or not the
  // window itself is on screen.
  static bool visible(QWidget* v, const char* nombre) { return hijo<QWidget>(v, nombre)->isVisibleTo(v); }
  // The grid's rows as "name|position|length|value".
  static QStringList rejilla(QWidget* v) { return filasMostradas(hijo<QTableView>(v, QStringLiteral("GrdCampos")), "|", 4); }
  // Names still offered in cboCampo: a name leaves the list once its row is in the grid and comes
  // back when that row is taken out.
  static QStringList ofrecidos(QWidget* v) {
    auto* c = hijo<QComboBox>(v, QStringLiteral("cboCampo"));
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  }
  // Chooses a field name as the user does and presses Enter in the list.
  static void elegirCampo(QWidget* v, const QString& nombre) {
    auto* c = hijo<QComboBox>(v, QStringLiteral("cboCampo"));
    c->setFocus();
    const int i = c->findText(nombre);
    QVERIFY2(i >= 0, qPrintable(nombre));
    c->setCurrentIndex(i);
    // QComboBox emits activated only on a user's choice, not on setCurrentIndex, so it is emitted
    // here before Enter confirms the name.
    emit c->activated(i);
    QTest::keyClick(c, Qt::Key_Return);
  }
  static void clicFila(QWidget* v, int fila) {
    auto* g = hijo<QTableView>(v, QStringLiteral("GrdCampos"));
    // Mouse events for a table go to its viewport, here at the centre of the cell's rectangle in
    // viewport coordinates.
    const QRect r = g->visualRect(g->model()->index(fila, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Answers the next file chooser with `ruta` through its own name box
  // and buttons (empty: cancels it).
  void responderFichero(const QString& ruta) {
    // Every test calls this before pressing cmdFichero; the lambda then works on the dialog that
    // opens.
    alAbrirse<QFileDialog>(this, [ruta](QFileDialog& d) {
      auto* botones = d.findChild<QDialogButtonBox*>();
      if (!botones) qFatal("el selector no tiene botones");
      if (ruta.isEmpty()) {
        QTest::mouseClick(botones->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        return;
      }
      // fileNameEdit is the name box of Qt's widget-based file dialog; Return accepts the typed
      // path, and a dialog still visible afterwards means the path was refused.
      auto* nombre = hijo(&d, QStringLiteral("fileNameEdit"));
      nombre->setText(ruta);
      QTest::keyClick(nombre, Qt::Key_Return);
      if (d.isVisible()) qFatal("el selector no aceptó %s", qPrintable(ruta));
    });
  }
  // Stored codes in code order, read from the base rather than from the window.
  QStringList codigos() {
    QStringList l;
    for (const Fila& f : filas(*terminales, QStringLiteral("SELECT Codigo FROM Terminal ORDER BY Codigo")))
      l << f.value(QStringLiteral("Codigo")).toString();
    return l;
  }
  // Stored layout rows as Campo|position|length|value|format, including the format, which the grid
  // does not show.
  QStringList camposGuardados(const QString& codigo) {
    QStringList l;
    for (const CampoFichero& c : camposPorNombre(*terminales, codigo))
      l << QStringLiteral("%1|%2|%3|%4|%5").arg(c.Campo).arg(c.PosicionInicial).arg(c.Longitud).arg(c.Valor, c.Formato);
    return l;
  }
  // Replaces every terminal with the given codes, named T plus the code and with no file;
  // CamposFicheros rows are left alone, so a code keeps whatever layout rows it still has.
  void dejarCodigos(const QStringList& lista) {
    ejecutar(*terminales, QStringLiteral("DELETE FROM Terminal"));
    for (const QString& c : lista)
      ejecutar(*terminales, QStringLiteral("INSERT INTO Terminal (Codigo, Nombre) VALUES (?, ?)"),
               {c, QStringLiteral("T") + c});
  }

 private slots:
  // No date is fixed here; beyond preparar and the connection, only the file is written.
  void init() {
    preparar();
    terminales = std::make_unique<Conexion>(
        abrirSqlite(QDir(base->dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
    fichero = QDir(base->dir.path()).filePath(QStringLiteral("terminal.txt"));
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("linea\r\n");
  }
  void cleanup() {
    terminales.reset();
    terminar();
  }

  void carasDeInstalacion_data() {
    QTest::addColumn<QString>("instalacion");
    QTest::addColumn<bool>("federacion");
    QTest::newRow("federación") << kClubFederacion << true;
    QTest::newRow("club") << QStringLiteral("00101") << false;
  }
  void carasDeInstalacion() {
    QFETCH(QString, instalacion);
    QFETCH(bool, federacion);
    auto v = abrir(instalacion);
    QCOMPARE(v->windowTitle(), QStringLiteral("Importar fichero"));
    // Both faces open on the first terminal, 00001.
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00001"));
    QCOMPARE(visible(v.get(), "frmCamposTerminal"), federacion);
    QCOMPARE(visible(v.get(), "cmdNuevo"), federacion);
    QCOMPARE(visible(v.get(), "cmdEliminar"), federacion);
    QCOMPARE(visible(v.get(), "pnlPalomas"), !federacion);
    QCOMPARE(visible(v.get(), "cmdImportar"), !federacion);
    QCOMPARE(boton(v.get(), "cmdImportar")->text(), QStringLiteral("&Importar"));
    // The club face locks code and name; the file box is read-only on both faces and changes only
    // through the chooser.
    QCOMPARE(caja(v.get(), 0)->isReadOnly(), !federacion);
    QCOMPARE(caja(v.get(), 1)->isReadOnly(), !federacion);
    QVERIFY(caja(v.get(), 2)->isReadOnly());
    QVERIFY(!visible(v.get(), "cmdAceptar"));
    QVERIFY(visible(v.get(), "cmdSalir"));
  }

  void clubSoloCambiaElFichero() {
    auto v = abrir(QStringLiteral("00101"));
    // Typing in the locked boxes changes nothing and starts no edit.
    teclear(caja(v.get(), 1), QStringLiteral("OTRO"));
    QCOMPARE(caja(v.get(), 1)->text(), QStringLiteral("Tauris v8.1"));
    QVERIFY(!v->enEdicion());
    // Choosing a file is the club face's only edit: it starts the edit, hides Import and shows
    // Accept until the save.
    responderFichero(fichero);
    pulsar(v.get(), "cmdFichero");
    QCOMPARE(caja(v.get(), 2)->text(), fichero);
    QVERIFY(v->enEdicion());
    QVERIFY(!visible(v.get(), "cmdImportar"));
    QVERIFY(visible(v.get(), "cmdAceptar"));
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('/')));
    QVERIFY(visible(v.get(), "cmdImportar"));
    // Saved both in the base and in the window's current terminal.
    QCOMPARE(terminalPorCodigo(*terminales, QStringLiteral("00001"))->NombreFichero, fichero);
    QCOMPARE(v->terminalActual()->NombreFichero, fichero);
    // The layout stays as seeded.
    QCOMPARE(camposGuardados(QStringLiteral("00001")).size(), 6);
  }

  void ficheroCanceladoNoCambiaNada() {
    auto v = abrir();
    responderFichero(QString());
    pulsar(v.get(), "cmdFichero");
    // Cancelling the chooser leaves 00001's empty file box as it was and starts no edit.
    QVERIFY(caja(v.get(), 2)->text().isEmpty());
    QVERIFY(!v->enEdicion());
  }

  void navegacionEnOrdenDeCodigo() {
    auto v = abrir();
    // Movement buttons: 3 goes to the next code, 4 to the last, 1 to the previous and 0 to the
    // first; Next on the last code stays put.
    pulsar(v.get(), "cmdMovimiento_3");
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00002"));
    pulsar(v.get(), "cmdMovimiento_4");
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00010"));
    pulsar(v.get(), "cmdMovimiento_3");
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00010"));
    pulsar(v.get(), "cmdMovimiento_1");
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00009"));
    QCOMPARE(caja(v.get(), 1)->text(), QStringLiteral("Unikon"));
    // The seeded rows outside the editor's names show too, sorted by name.
    QCOMPARE(rejilla(v.get()), QStringList({"Año|9|2|", "Dia|32|5|", "hComprobacion|39|8|", "nAnilla|12|7|",
                                            "TipoAnilla|7|1|"}));
    QVERIFY(!ofrecidos(v.get()).contains("Dia"));
    pulsar(v.get(), "cmdMovimiento_0");
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00001"));
  }

  void aceptarNuevoVacioDaLasTresLineas() {
    auto v = abrir();
    pulsar(v.get(), "cmdNuevo");
    // New proposes 00000 and puts the focus in the code box.
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00000"));
    QVERIFY(caja(v.get(), 0)->hasFocus());
    QCOMPARE(caja(v.get(), 1)->text(), QString());
    // With the code emptied and no name or file, all three checks fail in one message, one line
    // each.
    teclear(caja(v.get(), 0), QString());
    pulsar(v.get(), "cmdAceptar");
    QCOMPARE(textos(), QStringList({"ERROR: \n El código del Terminal no puede estar vacío.\n El nombre del Terminal "
                                    "no puede estar vacío.\n El fichero asignado al Terminal no existe.\n"}));
    QCOMPARE(mensajes[0].titulo, QStringLiteral("Vindaro"));
    // Focus returns to the code box, the edit stays open and nothing is stored: still the 8 seeded
    // terminals.
    QVERIFY(caja(v.get(), 0)->hasFocus());
    QVERIFY(v->enEdicion());
    QCOMPARE(codigos().size(), 8);
  }

  void nuevoSinNombreYLuegoConNombre() {
    auto v = abrir();
    pulsar(v.get(), "cmdMovimiento_3");  // on 00002
    pulsar(v.get(), "cmdNuevo");
    responderFichero(fichero);
    pulsar(v.get(), "cmdFichero");
    pulsar(v.get(), "cmdAceptar");
    QCOMPARE(textos(), QStringList({"ERROR: \n El nombre del Terminal no puede estar vacío.\n"}));
    // Only the name fails, so the focus moves to the name box; QTRY waits for it to arrive.
    QTRY_VERIFY(caja(v.get(), 1)->hasFocus());
    QVERIFY(v->enEdicion());
    QTest::keyClicks(caja(v.get(), 1), QStringLiteral("Terminal del club"));
    pulsar(v.get(), "cmdAceptar");
    QCOMPARE(mensajes.size(), size_t{1});
    QVERIFY(!v->enEdicion());
    // New was opened from 00002 but stores 00000 and leaves 00002 unchanged.
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00000"));
    QCOMPARE(terminalPorCodigo(*terminales, QStringLiteral("00000"))->Nombre, QStringLiteral("Terminal del club"));
    QCOMPARE(terminalPorCodigo(*terminales, QStringLiteral("00002"))->Nombre, QStringLiteral("Tauris v8.1"));
    QCOMPARE(codigos().size(), 9);
    // The next New offers the next free code.
    pulsar(v.get(), "cmdNuevo");
    // With 00000 now stored, New offers 00007 instead.
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00007"));
    pulsar(v.get(), "cmdCancelar");
    // Cancel returns to the record stored last.
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00000"));
  }

  void busquedaDuranteNuevoYCodigoRepetido() {
    auto v = abrir();
    pulsar(v.get(), "cmdNuevo");
    // The answer is arranged before F7 in the code box opens the search; picking Bricon during New
    // loads 00005 while the edit stays open, so Accept finds the code taken.
    elegirEnBusqueda(this, QStringLiteral("Bricon"));
    QTest::keyClick(caja(v.get(), 0), Qt::Key_F7);
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00005"));
    QCOMPARE(caja(v.get(), 1)->text(), QStringLiteral("Bricon"));
    QTRY_VERIFY(caja(v.get(), 1)->hasFocus());
    QVERIFY(v->enEdicion());
    pulsar(v.get(), "cmdAceptar");
    QCOMPARE(mensajes.size(), size_t{1});
    QVERIFY(mensajes[0].texto.contains(" Ya existe un Terminal con este código.\n"));
  }

  void codigoConCerosConIntroYConAceptar() {
    auto v = abrir();
    pulsar(v.get(), "cmdNuevo");
    teclear(caja(v.get(), 0), QStringLiteral("7"));
    // Return pads the code to five digits and moves on to the name box.
    QTest::keyClick(caja(v.get(), 0), Qt::Key_Return);
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00007"));
    QVERIFY(caja(v.get(), 1)->hasFocus());
    // Without Enter, Accept writes it the same way.
    teclear(caja(v.get(), 0), QStringLiteral("7"));
    teclear(caja(v.get(), 1), QStringLiteral("Siete"));
    responderFichero(fichero);
    pulsar(v.get(), "cmdFichero");
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('/')));
    // Stored as 00007, never as 7.
    QVERIFY(terminalPorCodigo(*terminales, QStringLiteral("00007")));
    QVERIFY(!terminalPorCodigo(*terminales, QStringLiteral("7")));
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00007"));
  }

  void eliminar_data() {
    // antes is the list of codes before the delete, borrado is how many times Next is pressed from
    // the first code, and mostrado is the code shown afterwards, empty when nothing is left.
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<int>("borrado");  // position in code order
    QTest::addColumn<QString>("mostrado");
    const QStringList cinco = {"00001", "00002", "00003", "00004", "00005"};
    QTest::newRow("primero de cinco") << cinco << 0 << "00003";
    QTest::newRow("segundo de cinco") << cinco << 1 << "00003";
    QTest::newRow("tercero de cinco") << cinco << 2 << "00002";
    QTest::newRow("último de cinco") << cinco << 4 << "00002";
    QTest::newRow("uno de dos") << QStringList({"00003", "00008"}) << 0 << "00008";
    QTest::newRow("el último") << QStringList({"00003"}) << 0 << "";
  }
  void eliminar() {
    QFETCH(QStringList, antes);
    QFETCH(int, borrado);
    QFETCH(QString, mostrado);
    dejarCodigos(antes);
    auto v = abrir();
    for (int i = 0; i < borrado; ++i) pulsar(v.get(), "cmdMovimiento_3");
    // Cancel first: nothing changes.
    respuesta = false;
    pulsar(v.get(), "cmdEliminar");
    QCOMPARE(textos(), QStringList({"¿Eliminar la terminal actual?"}));
    // OK and Cancel with a warning icon, Cancel the default.
    QCOMPARE(mensajes.front().tipo, TipoMensaje::PreguntaAceptar);
    QVERIFY(mensajes.front().noPorDefecto);
    // Refused: the stored codes are unchanged.
    QCOMPARE(codigos(), antes);
    respuesta = true;
    pulsar(v.get(), "cmdEliminar");
    QStringList quedan = antes;
    quedan.removeAt(borrado);
    // Only the chosen code goes.
    QCOMPARE(codigos(), quedan);
    QCOMPARE(caja(v.get(), 0)->text(), mostrado);
    // With no terminal left, the grid keeps one blank row, movement reports that none exists and
    // New still proposes 00000.
    if (quedan.isEmpty()) {
      QCOMPARE(rejilla(v.get()), QStringList({"|||"}));
      mensajes.clear();
      pulsar(v.get(), "cmdMovimiento_2");
      QCOMPARE(textos(), QStringList({"No existe ningun terminal."}));
      pulsar(v.get(), "cmdNuevo");
      QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00000"));
    }
  }

  void altConLetraNoEscribeEnLasCajas() {
    auto v = abrir();
    // After the delete's question, Alt+S closes the window: no "s" lands
    // in the name box that has the focus.
    respuesta = false;
    pulsar(v.get(), "cmdEliminar");
    caja(v.get(), 1)->setFocus();
    // Alt+X with the focus in the name box leaves its text alone and starts no edit.
    QTest::keyClick(caja(v.get(), 1), Qt::Key_X, Qt::AltModifier);
    QCOMPARE(caja(v.get(), 1)->text(), QStringLiteral("Tauris v8.1"));
    QVERIFY(!v->enEdicion());
    QTest::keyClick(caja(v.get(), 1), Qt::Key_S, Qt::AltModifier);
    // QTRY waits for the window to close; the stored name is untouched.
    QTRY_VERIFY(!v->isVisible());
    QCOMPARE(terminalPorCodigo(*terminales, QStringLiteral("00001"))->Nombre, QStringLiteral("Tauris v8.1"));
  }

  void editorFilasDeControlYOrdinarias() {
    auto v = abrir();
    pulsar(v.get(), "cmdMovimiento_4");
    pulsar(v.get(), "cmdMovimiento_1");  // 00009
    pulsar(v.get(), "cmdMovimiento_1");  // 00006
    pulsar(v.get(), "cmdMovimiento_1");  // 00005
    pulsar(v.get(), "cmdMovimiento_1");  // 00004, no layout
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00004"));
    QCOMPARE(rejilla(v.get()), QStringList({"|||"}));
    // No layout: the grid shows one blank row and all 17 names are offered.
    QCOMPARE(ofrecidos(v.get()).size(), 17);

    elegirCampo(v.get(), QStringLiteral("Linea"));
    QVERIFY(v->enEdicion());
    // Linea fixes position and length at 0, disables the position box and puts the focus on the
    // value.
    QCOMPARE(caja(v.get(), 3)->text(), QStringLiteral("0"));
    QCOMPARE(caja(v.get(), 4)->text(), QStringLiteral("0"));
    QVERIFY(!caja(v.get(), 3)->isEnabled());
    QVERIFY(caja(v.get(), 5)->hasFocus());
    QTest::keyClicks(caja(v.get(), 5), QStringLiteral("1a2"));  // the line number takes digits only
    intro();
    // Enter on the value adds the Linea row, and its name leaves the list.
    QCOMPARE(rejilla(v.get()), QStringList({"Linea|0|0|12"}));
    QVERIFY(!ofrecidos(v.get()).contains("Linea"));

    elegirCampo(v.get(), QStringLiteral("CaracterInicial"));
    // CaracterInicial, confirmed with an empty value, is stored with value 0.
    intro();
    elegirCampo(v.get(), QStringLiteral("nAnilla"));
    // An ordinary field puts the focus on the position box and disables the value box.
    QVERIFY(caja(v.get(), 3)->hasFocus());
    QVERIFY(!caja(v.get(), 5)->isEnabled());
    intro();       // empty position
    intro("7");    // length
    elegirCampo(v.get(), QStringLiteral("Año"));
    intro("9");
    intro("2");
    // While editing, rows keep the order they were entered in, and an empty position becomes 0.
    QCOMPARE(rejilla(v.get()), QStringList({"Linea|0|0|12", "CaracterInicial|0|0|0", "nAnilla|0|7|", "Año|9|2|"}));
    // Four names are taken, so 17 - 4 = 13 remain offered.
    QCOMPARE(ofrecidos(v.get()).size(), 13);
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.size() == 1, qPrintable(textos().join('/')));  // no file: the save is refused
    responderFichero(fichero);
    pulsar(v.get(), "cmdFichero");
    mensajes.clear();
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('/')));
    // Sorted by name once stored.
    QCOMPARE(rejilla(v.get()), QStringList({"Año|9|2|", "CaracterInicial|0|0|0", "Linea|0|0|12", "nAnilla|0|7|"}));
    QCOMPARE(camposGuardados(QStringLiteral("00004")).size(), 4);
  }

  void editorCaracterInicialTomaCualquierTexto() {
    auto v = abrir();
    elegirCampo(v.get(), QStringLiteral("CaracterInicial"));
    QTest::keyClicks(caja(v.get(), 5), QStringLiteral("'E;x9"));
    // Any character is accepted but only four are kept, so the 9 is dropped.
    QCOMPARE(caja(v.get(), 5)->text(), QStringLiteral("'E;x"));
    intro();
    responderFichero(fichero);
    pulsar(v.get(), "cmdFichero");
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('/')));
    // Stored with an empty format.
    QVERIFY(camposGuardados(QStringLiteral("00001")).contains("CaracterInicial|0|0|'E;x|"));
  }

  void editorErroresNumericos() {
    auto v = abrir();
    elegirCampo(v.get(), QStringLiteral("Fecha"));
    // A pasted text that is not a number.
    caja(v.get(), 3)->setText(QStringLiteral("x1"));
    intro();
    // Enter checks the pasted text: a critical message, the box emptied and the focus kept there.
    QCOMPARE(textos(), QStringList({"ERROR: La Posición Inicial debe ser un dato numérico"}));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(caja(v.get(), 3)->hasFocus());
    QVERIFY(caja(v.get(), 3)->text().isEmpty());
    // A valid position moves on to the length, which fails in the same way.
    intro("3");
    caja(v.get(), 4)->setText(QStringLiteral("4b"));
    intro();
    QCOMPARE(textos().last(), QStringLiteral("ERROR: La Longitud debe ser un dato numérico"));
    QVERIFY(caja(v.get(), 4)->text().isEmpty());
    intro("4");
    QVERIFY(rejilla(v.get()).contains("Fecha|3|4|"));
  }

  void editorSacarFilas() {
    auto v = abrir();  // 00001: Año, Dia, hComprobacion, nAnilla, Sexo, TipoAnilla
    QCOMPARE(rejilla(v.get()).size(), 6);
    QVERIFY(!ofrecidos(v.get()).contains("Sexo"));
    // Clicking a row takes it out of the grid into the editor: Sexo, the fifth row by name,
    // returns to the list with its position 19 loaded.
    clicFila(v.get(), 4);
    QVERIFY(v->enEdicion());
    QVERIFY(ofrecidos(v.get()).contains("Sexo"));
    QCOMPARE(hijo<QComboBox>(v.get(), "cboCampo")->currentText(), QStringLiteral("Sexo"));
    QCOMPARE(caja(v.get(), 3)->text(), QStringLiteral("19"));
    QCOMPARE(rejilla(v.get()).size(), 5);
    // Cancel brings the stored layout back.
    pulsar(v.get(), "cmdCancelar");
    QCOMPARE(rejilla(v.get()).size(), 6);

    // Taking out the only row leaves one blank row; Accept stores none.
    dejarCodigos({"00001"});
    // The lone terminal gets the existing file so Accept is allowed.
    ejecutar(*terminales, QStringLiteral("UPDATE Terminal SET NombreFichero = ?"), {fichero});
    ejecutar(*terminales, QStringLiteral("DELETE FROM CamposFicheros WHERE Codigo = '00001' AND Campo <> 'Dia'"));
    pulsar(v.get(), "cmdMovimiento_0");
    // Only Dia remains for 00001.
    QCOMPARE(rejilla(v.get()), QStringList({"Dia|23|2|"}));
    clicFila(v.get(), 0);
    QCOMPARE(rejilla(v.get()), QStringList({"|||"}));
    clicFila(v.get(), 0);  // the blank row: nothing
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('/')));
    // No layout rows remain stored for 00001.
    QVERIFY(camposGuardados(QStringLiteral("00001")).isEmpty());
  }

  void editorConservaLosFormatos() {
    auto v = abrir();
    // Every terminal gets the file so Accept passes.
    ejecutar(*terminales, QStringLiteral("UPDATE Terminal SET NombreFichero = ?"), {fichero});
    pulsar(v.get(), "cmdMovimiento_4");  // 00010
    const QStringList antes = camposGuardados(QStringLiteral("00010"));
    // Accepted as it stands.
    teclear(caja(v.get(), 1), QStringLiteral("Unikon C"));
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('/')));
    // Renaming leaves the layout rows, formats included, exactly as stored.
    QCOMPARE(camposGuardados(QStringLiteral("00010")), antes);
    // "Dia" taken out and added back under its name.
    clicFila(v.get(), 1);
    QCOMPARE(hijo<QComboBox>(v.get(), "cboCampo")->currentText(), QStringLiteral("Dia"));
    // Enter confirms Dia again; with position 32 and length 5 as before, the stored rows match,
    // including the dd.mm format the grid never shows.
    QTest::keyClick(hijo<QComboBox>(v.get(), "cboCampo"), Qt::Key_Return);
    intro("32");
    intro("5");
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('/')));
    QCOMPARE(camposGuardados(QStringLiteral("00010")), antes);
    QVERIFY(antes.contains("Dia|32|5||dd.mm"));
    QVERIFY(antes.contains("hComprobacion|39|8||hh-mm-ss"));
  }

  void codigoCambiadoYFalloAMitad() {
    ejecutar(*terminales, QStringLiteral("UPDATE Terminal SET NombreFichero = ?"), {fichero});
    // The trigger aborts the insert of the nAnilla layout row, so the save fails part way through.
    ejecutar(*terminales, QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON CamposFicheros WHEN NEW.Campo = "
                                         "'nAnilla' BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    auto v = abrir();
    const QStringList antes = camposGuardados(QStringLiteral("00001"));
    // Code 12 is padded to 00012 on save.
    teclear(caja(v.get(), 0), QStringLiteral("12"));
    pulsar(v.get(), "cmdAceptar");
    QCOMPARE(mensajes.size(), size_t{1});
    QVERIFY(mensajes[0].texto.startsWith("ERROR: \n"));
    QVERIFY(mensajes[0].texto.contains("disco lleno"));
    QVERIFY(v->enEdicion());
    // After the failure nothing is half moved: 00001 keeps its layout and 00012 does not exist.
    QCOMPARE(camposGuardados(QStringLiteral("00001")), antes);
    QVERIFY(!terminalPorCodigo(*terminales, QStringLiteral("00012")));

    ejecutar(*terminales, QStringLiteral("DROP TRIGGER falla"));
    mensajes.clear();
    // Without the trigger, the same Accept moves the terminal and its layout to 00012 and leaves
    // 00001 with none.
    pulsar(v.get(), "cmdAceptar");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('/')));
    QVERIFY(!terminalPorCodigo(*terminales, QStringLiteral("00001")));
    QCOMPARE(camposGuardados(QStringLiteral("00012")), antes);
    QVERIFY(camposGuardados(QStringLiteral("00001")).isEmpty());
    QCOMPARE(caja(v.get(), 0)->text(), QStringLiteral("00012"));
    // Once stored, the code box goes back to read-only.
    QVERIFY(caja(v.get(), 0)->isReadOnly());
  }
};

}  // namespace vindaro

// The class is declared with Q_OBJECT inside this source file, so its moc output is included right
// after.
VINDARO_PRUEBA_VENTANA(vindaro::PruebaVentanaTerminales)
#include "test_ventana_terminales.moc"
