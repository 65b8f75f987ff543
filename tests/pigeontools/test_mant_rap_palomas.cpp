// The quick pigeon entry driven from the keyboard, as a secretary would.

#include "PalomasPrueba.h"
#include "app/comun/Hoy.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "pigeontools/ui/MantRapPalomas.h"
#include "app/ui/BuRaCSP.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::anillas;
using namespace vindaro::pruebas;

// Window test that drives the quick pigeon entry from the keyboard; QtTest runs init before and
// cleanup after each private slot, so every slot opens its own window on freshly prepared data.
class TestMantRapPalomas : public QObject, PruebaVentana {
  Q_OBJECT

  std::unique_ptr<MantRapPalomas> abrir() {
    auto v = abrirVentana<MantRapPalomas>(sesion);
    return v;
  }
  // Entry boxes are found by object name with an index suffix: in these tests 0 is the club, 1 the
  // member, 2 the ring serial and 3 the year.
  static QLineEdit* caja(MantRapPalomas* v, int i) { return hijo(v, QStringLiteral("txtEntrada_%1").arg(i)); }
  // The three lists, in the order the grid rows show them: 0 colour, 1 sex, 2 state.
  static QComboBox* lista(MantRapPalomas* v, int i) { return hijo<QComboBox>(v, QStringLiteral("cboEntrada_%1").arg(i)); }
  static QString etiqueta(MantRapPalomas* v, const char* nombre) { return hijo<QLabel>(v, nombre)->text(); }
  // The application-wide focus widget, so checks see where a key actually moved focus, even into a
  // dialog.
  static QWidget* foco() { return QApplication::focusWidget(); }
  // Club 00101 and member 0001 typed and confirmed.
  void socio(MantRapPalomas* v, const QString& codigo = QStringLiteral("1")) {
    teclearIntro(caja(v, 0), "101");
    teclearIntro(caja(v, 1), codigo);
  }
  // Counts only rows of year 2023, the default year under the pinned date.
  int palomas(const QString& anilla) {
    return contar(base->db, "SELECT COUNT(*) FROM Paloma WHERE NAnilla = ? AND \"Año\" = 2023", {anilla});
  }

 private slots:
  // Today is pinned to 1 March 2024, so the year box proposes 2023, the current year minus one.
  void init() {
    preparar(cargarRegistroPalomas);
    FijarHoy([] { return QDate(2024, 3, 1); });
  }
  void cleanup() {
    // An empty function clears the pinned date before the shared teardown runs.
    FijarHoy({});
    terminar();
  }

  // Three consecutive rings entered by Enter alone after the first serial.
  void recorridoDelTeclado() {
    auto v = abrir();
    QCOMPARE(caja(v.get(), 3)->text(), "2023");  // the current year minus one
    // No button is default in this window, so the Enter keys below are handled by the boxes and
    // lists.
    QVERIFY(botonesPorDefecto(v.get()).isEmpty());
    // An empty club confirmed by Enter becomes five zeros and focus still moves on to the member.
    teclearIntro(caja(v.get(), 0), "");
    QCOMPARE(caja(v.get(), 0)->text(), "00000");
    QCOMPARE(foco(), caja(v.get(), 1));
    // Escape steps focus back to the previous box.
    QTest::keyClick(caja(v.get(), 1), Qt::Key_Escape);
    QCOMPARE(foco(), caja(v.get(), 0));
    socio(v.get());
    QCOMPARE(caja(v.get(), 0)->text(), "00101");
    QCOMPARE(caja(v.get(), 1)->text(), "0001");
    QCOMPARE(etiqueta(v.get(), "lblNomSocio"), "ANA PRUEBA");
    // With the member confirmed, focus lands on the ring-type list, preset to ESP.
    QCOMPARE(foco(), hijo<QComboBox>(v.get(), "Combo1"));
    QCOMPARE(hijo<QComboBox>(v.get(), "Combo1")->currentText(), "ESP");
    intro(foco());
    QCOMPARE(foco(), caja(v.get(), 2));
    // "4x1" becomes "0000041": the letter is dropped and the serial is left-padded to seven
    // digits.
    QTest::keyClicks(caja(v.get(), 2), "4x1");
    intro(caja(v.get(), 2));
    QCOMPARE(caja(v.get(), 2)->text(), "0000041");
    QCOMPARE(foco(), caja(v.get(), 3));
    QTest::keyClick(caja(v.get(), 3), Qt::Key_Escape);
    QCOMPARE(foco(), caja(v.get(), 2));
    intro(caja(v.get(), 2));
    // The year takes digits only.
    teclear(caja(v.get(), 3), "20N23");
    QCOMPARE(caja(v.get(), 3)->text(), "2023");
    intro(caja(v.get(), 3));
    QCOMPARE(foco(), lista(v.get(), 0));
    QTest::keyClick(lista(v.get(), 0), Qt::Key_Escape);
    QCOMPARE(foco(), caja(v.get(), 3));
    intro(caja(v.get(), 3));
    intro(lista(v.get(), 0));
    QCOMPARE(foco(), lista(v.get(), 1));
    intro(lista(v.get(), 1));
    QCOMPARE(foco(), lista(v.get(), 2));
    // Enter on the last list, the state, commits the line; an empty message list means no question
    // or error was raised.
    intro(lista(v.get(), 2));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(palomas("ESP0000041"), 1);
    // After a commit the serial moves on by one and focus returns to the serial box, so a
    // following ring needs only Enters.
    QCOMPARE(caja(v.get(), 2)->text(), "0000042");
    QCOMPARE(foco(), caja(v.get(), 2));
    // Two more by Enter alone: serial, year, colour, sex, state.
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 5; ++k) intro(foco());
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(palomas("ESP0000042"), 1);
    QCOMPARE(palomas("ESP0000043"), 1);
    // Rows are joined by '|'; the last column is empty for rings entered here, while rows brought
    // from stored pigeons show "E" in the other tests.
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdPalomas")),
             QStringList({"00101|0001|ESP0000041|2023|AZUL|Macho|A Vuelo|",
                          "00101|0001|ESP0000042|2023|AZUL|Macho|A Vuelo|",
                          "00101|0001|ESP0000043|2023|AZUL|Macho|A Vuelo|"}));
    QCOMPARE(etiqueta(v.get(), "lblPalomas"), "Nº Palomas: 3");
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdPaloSoc")).size(), 3);
    // "N" proposes the next serial.
    QCOMPARE(caja(v.get(), 2)->text(), "0000044");
    // N replaces the proposed 44 with the next serial, 45, left unpadded until Escape pads it;
    // Escape from the serial box goes to the member box, skipping the type list.
    QTest::keyClick(caja(v.get(), 2), Qt::Key_N);
    QCOMPARE(caja(v.get(), 2)->text(), "45");
    QTest::keyClick(caja(v.get(), 2), Qt::Key_Escape);
    QCOMPARE(caja(v.get(), 2)->text(), "0000045");
    QCOMPARE(foco(), caja(v.get(), 1));
  }

  // Another member's ring: No brings the line's club and member back; Yes
  // lists it as an incident and stores it under its owner.
  void anillaDeOtroSocio() {
    // Ring 60 belongs to member 0002 of the same club, and ring 70 to member 0001 of another club.
    registrarPaloma(base->db, "ESP0000060", 2023, kClub, "0002");
    registrarPaloma(base->db, "ESP0000070", 2023, kOtroClub, "0001");
    auto v = abrir();
    socio(v.get());
    // Queued answers to the next questions, consumed in order; false answers No.
    respuestas = {false};
    teclearIntro(caja(v.get(), 2), "70");
    // Enter on the year is the step that checks the ring's owner.
    intro(caja(v.get(), 3));
    QCOMPARE(textos(), QStringList{kPreguntaOtroSocio});
    // The question defaults to No, so an Enter typed ahead cannot accept it.
    QVERIFY(mensajes[0].noPorDefecto);
    // After No, the line gets its club and member back and the serial is cleared.
    QCOMPARE(caja(v.get(), 0)->text(), kClub);
    QCOMPARE(caja(v.get(), 1)->text(), "0001");
    QCOMPARE(caja(v.get(), 2)->text(), "");
    mensajes.clear();
    respuestas = {true};
    teclearIntro(caja(v.get(), 2), "60");
    intro(caja(v.get(), 3));
    QCOMPARE(textos(), QStringList{kPreguntaOtroSocio});
    // After Yes, the member box switches to the ring's owner, and the window gives a red notice.
    QCOMPARE(caja(v.get(), 1)->text(), "0002");
    QVERIFY(v->mensajeOculto().contains("CAMBIO DE SOCIO"));
    QVERIFY(hijo<QLabel>(v.get(), "lblInformacion")->styleSheet().contains("red"));
    // Colour, sex and state confirmed commit the line as an incident, listed as "ring-year|owner";
    // it is not counted among the pigeons, and the stored owner stays 0002.
    for (int k = 0; k < 3; ++k) intro(foco());
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdErrorMasivo")), QStringList{"ESP0000060-2023|0002"});
    QCOMPARE(etiqueta(v.get(), "lblIncidencias"), "Nº Incidencias: 1");
    QCOMPARE(etiqueta(v.get(), "lblPalomas"), "Nº Palomas: 0");
    QCOMPARE(valor(base->db, "SELECT Socio FROM Paloma WHERE NAnilla = 'ESP0000060'").toString(), "0002");
    // The next line is the member's own again.
    QCOMPARE(caja(v.get(), 0)->text(), kClub);
    QCOMPARE(caja(v.get(), 1)->text(), "0001");
    // The next proposed serial follows the incident ring: 60 + 1 = 61.
    QCOMPARE(caja(v.get(), 2)->text(), "0000061");
  }

  // "No" to another member's ring: the question comes once, and neither
  // that pigeon's owner nor its colour, sex and state pass to the next new
  // ring, which takes the line's own member and lists; whether the member
  // was confirmed by Enter or left by Tab.
  void noAUnaAnillaAjenaNoDejaSusDatos_data() {
    // Each row runs the test once: the member confirmed with Return, or left with Tab.
    QTest::addColumn<bool>("conIntro");
    QTest::newRow("socio con Intro") << true;
    QTest::newRow("socio con Tab") << false;
  }
  void noAUnaAnillaAjenaNoDejaSusDatos() {
    QFETCH(bool, conIntro);
    // The foreign pigeon is GRIS and registered with both flags false; its Sexo reads back as 0
    // below.
    registrarPaloma(base->db, "ESP0000070", 2023, kClub, "0002", "GRIS", false, false);
    auto v = abrir();
    teclearIntro(caja(v.get(), 0), "101");
    QTest::keyClicks(caja(v.get(), 1), "1");
    QTest::keyClick(caja(v.get(), 1), conIntro ? Qt::Key_Return : Qt::Key_Tab);
    QCOMPARE(foco(), hijo<QComboBox>(v.get(), "Combo1"));
    // End selects the last entry of the colour list.
    QTest::keyClick(lista(v.get(), 0), Qt::Key_End);  // ROJO, the last colour
    QCOMPARE(lista(v.get(), 0)->currentText(), "ROJO");
    intro(foco());
    respuestas = {false};
    teclearIntro(caja(v.get(), 2), "70");
    intro(caja(v.get(), 3));
    QCOMPARE(textos(), QStringList{kPreguntaOtroSocio});
    QCOMPARE(caja(v.get(), 0)->text(), kClub);
    QCOMPARE(caja(v.get(), 1)->text(), "0001");
    QCOMPARE(caja(v.get(), 2)->text(), "");
    // The lists keep the line's own choices (ROJO, male, flying) and not the foreign pigeon's
    // GRIS.
    QCOMPARE(lista(v.get(), 0)->currentText(), "ROJO");
    QCOMPARE(lista(v.get(), 1)->currentText(), kMacho);
    QCOMPARE(lista(v.get(), 2)->currentText(), kAVuelo);
    // The next ring by keys alone: type, serial, year, colour, sex, state.
    intro(foco());
    QCOMPARE(foco(), caja(v.get(), 2));
    QTest::keyClicks(caja(v.get(), 2), "80");
    for (int k = 0; k < 5; ++k) intro(foco());
    // Still only the first question: messages were not cleared, so ring 80 raised none.
    QCOMPARE(textos(), QStringList{kPreguntaOtroSocio});
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdPalomas")),
             QStringList{"00101|0001|ESP0000080|2023|ROJO|Macho|A Vuelo|"});
    const Fila f = fila(base->db, "SELECT Socio, Color, Sexo, AVuelo FROM Paloma WHERE NAnilla = 'ESP0000080'");
    // The new ring is stored under the line's member with the line's colour, and with sex and
    // state both 1.
    QCOMPARE(f.value("Socio").toString(), "0001");
    QCOMPARE(f.value("Color").toString(), "ROJO");
    QCOMPARE(f.value("Sexo").toInt(), 1);
    QCOMPARE(f.value("AVuelo").toInt(), 1);
    // The foreign pigeon's own row keeps its owner, colour and sex.
    const Fila otra = fila(base->db, "SELECT Socio, Color, Sexo FROM Paloma WHERE NAnilla = 'ESP0000070'");
    QCOMPARE(otra.value("Socio").toString(), "0002");
    QCOMPARE(otra.value("Color").toString(), "GRIS");
    QCOMPARE(otra.value("Sexo").toInt(), 0);
  }

  // Checks of the commit select the box at fault.
  void comprobaciones() {
    auto v = abrir();
    teclearIntro(caja(v.get(), 0), "101");
    // Member 0003 is withdrawn in the fixture data.
    teclearIntro(caja(v.get(), 1), "3");  // withdrawn
    // Messages raised while entering the member are dropped, so only the commit's message is
    // checked.
    mensajes.clear();
    teclearIntro(caja(v.get(), 2), "5");
    intro(caja(v.get(), 3));
    for (int k = 0; k < 3; ++k) intro(foco());
    QCOMPARE(textos(), QStringList{"No se puede añadir palomas a este socio debido a que ha sido dado de baja."});
    // Focus goes back to the member box, the one the refusal is about, and nothing is stored.
    QCOMPARE(foco(), caja(v.get(), 1));
    QCOMPARE(contar(base->db, "SELECT COUNT(*) FROM Paloma"), 0);
  }

  void sinColores() {
    // Colours are removed before the window opens; it warns once and stays open, and the sex list
    // still holds its two entries.
    ejecutar(base->db, "DELETE FROM Color");
    auto v = abrir();
    QCOMPARE(textos(), QStringList{"No existe ningún color."});
    QVERIFY(v->isVisible());
    QCOMPARE(lista(v.get(), 1)->count(), 2);
  }

  // Delete asks, removes the row, and a pigeon with race entries stays.
  void eliminarEInicializar() {
    auto v = abrir();
    socio(v.get());
    teclearIntro(caja(v.get(), 2), "12");
    // Four Enters go through the year, colour, sex and state, and commit ring 12.
    for (int k = 0; k < 4; ++k) intro(foco());
    QCOMPARE(etiqueta(v.get(), "lblPalomas"), "Nº Palomas: 1");
    respuestas = {true};
    QTest::mouseClick(hijo<QPushButton>(v.get(), "cmdEliminar"), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"¿Eliminar la paloma : ESP0000012-2023?"});
    // Like the owner question, the delete question defaults to No.
    QVERIFY(mensajes[0].noPorDefecto);  // an Enter typed ahead answers No
    QCOMPARE(palomas("ESP0000012"), 0);
    QCOMPARE(etiqueta(v.get(), "lblPalomas"), "Nº Palomas: 0");
    // The grid keeps one blank row when no pigeon is listed.
    QCOMPARE(hijo<QTableView>(v.get(), "grdPalomas")->model()->rowCount(), 1);  // the blank row

    mensajes.clear();
    teclearIntro(caja(v.get(), 2), "13");
    for (int k = 0; k < 4; ++k) intro(foco());
    // A race entry for ring 13 makes the deletion be refused and the pigeon stay.
    ejecutar(base->db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio) VALUES ('2024-05-01', 'ESP0000013', 2023, '00101', '0001')");
    QTest::mouseClick(hijo<QPushButton>(v.get(), "cmdEliminar"), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"No se puede eliminar la Paloma porque hay concursos asociados a ella."});
    QCOMPARE(palomas("ESP0000013"), 1);

    // The year is changed first so the reset is seen to bring back the proposed 2023 and keep the
    // club.
    caja(v.get(), 3)->setText("1999");
    QTest::mouseClick(hijo<QPushButton>(v.get(), "cmdInicializar"), Qt::LeftButton);
    QCOMPARE(caja(v.get(), 0)->text(), kClub);
    QCOMPARE(caja(v.get(), 1)->text(), "");
    QCOMPARE(caja(v.get(), 2)->text(), "");
    QCOMPARE(caja(v.get(), 3)->text(), "2023");
    QCOMPARE(etiqueta(v.get(), "lblPalomas"), "Nº Palomas: 0");
    QCOMPARE(foco(), caja(v.get(), 1));
  }

  // A click on a listed pigeon's colour cell stores the colour list's value.
  void clicEnColor() {
    auto v = abrir();
    socio(v.get());
    teclearIntro(caja(v.get(), 2), "12");
    for (int k = 0; k < 4; ++k) intro(foco());
    // Only the list changes; nothing is stored until the cell is clicked.
    lista(v.get(), 0)->setCurrentText("ROJO");
    auto* grid = hijo<QTableView>(v.get(), "grdPalomas");
    // Column 4 of the grid is the colour (club, member, ring, year, colour).
    const QRect r = grid->visualRect(grid->model()->index(0, 4));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(valor(base->db, "SELECT Color FROM Paloma WHERE NAnilla = 'ESP0000012'").toString(), "ROJO");
    QCOMPARE(grid->model()->index(0, 4).data().toString(), "ROJO");
    // A store the database refuses puts the cell back and says so.
    ejecutar(base->db, "CREATE TRIGGER rechazo BEFORE UPDATE ON Paloma BEGIN SELECT RAISE(ABORT, 'cambio rechazado'); END");
    lista(v.get(), 0)->setCurrentText("GRIS");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(mensajes[0].texto.startsWith(kNoSePudoGuardar));
    QVERIFY(mensajes[0].texto.contains("cambio rechazado"));
    // On failure the cell goes back to the stored colour and the row stays unchanged.
    QCOMPARE(grid->model()->index(0, 4).data().toString(), "ROJO");
    QCOMPARE(valor(base->db, "SELECT Color FROM Paloma WHERE NAnilla = 'ESP0000012'").toString(), "ROJO");
  }

  // The interval load: refused without a member; otherwise handed the
  // line's values, its keys, and the grids refreshed when it closes.
  void cargaIntervalos() {
    auto v = abrir();
    teclearIntro(caja(v.get(), 0), "101");
    // Without a member the load is refused before any dialog opens.
    QTest::mouseClick(hijo<QPushButton>(v.get(), "cmdCargaIntervalos"), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Debe indicar un socio antes de iniciar la carga masiva."});
    mensajes.clear();
    socio(v.get());
    teclearIntro(caja(v.get(), 2), "2");
    for (int k = 0; k < 4; ++k) intro(foco());
    DatosIntervalo recibidos;
    // The handler is registered before the click below that opens the dialog, and runs inside it;
    // the data it received is copied out for the checks after it closes.
    alAbrirse<frmCargaIntervalos>(this, [&](frmCargaIntervalos& d) {
      recibidos = d.datos();
      auto* inicial = hijo(&d, "txtAnillaInic");
      QCOMPARE(QApplication::focusWidget(), inicial);
      // The letter in "1a" is dropped: the range becomes 1 to 4, four pigeons.
      QTest::keyClicks(inicial, "1a");
      intro(inicial);
      auto* final = hijo(&d, "txtAnillaFin");
      QCOMPARE(QApplication::focusWidget(), final);
      QTest::keyClicks(final, "4");
      // Escape from the last ring box returns to the first one, and the typed "4" stays.
      QTest::keyClick(final, Qt::Key_Escape);
      QCOMPARE(QApplication::focusWidget(), inicial);
      intro(inicial);
      intro(final);
      QCOMPARE(QApplication::focusWidget(), hijo<QPushButton>(&d, "cmdGenerar"));
      // No to the question: nothing changes and the window stays.
      respuestas = {false, true};
      intro(QApplication::focusWidget());
      QVERIFY(d.isVisible());
      QCOMPARE(contar(base->db, "SELECT COUNT(*) FROM Paloma"), 1);
      intro(QApplication::focusWidget());
    });
    QTest::mouseClick(hijo<QPushButton>(v.get(), "cmdCargaIntervalos"), Qt::LeftButton);
    QCOMPARE(recibidos.strClub, kClub);
    QCOMPARE(recibidos.strSocio, "0001");
    QCOMPARE(recibidos.strNomSocio, "ANA PRUEBA");
    QCOMPARE(recibidos.strAño, "2023");
    QCOMPARE(recibidos.strColor, "AZUL");
    QCOMPARE(recibidos.strSexo, "Macho");
    QCOMPARE(recibidos.strAVuelo, "A Vuelo");
    QVERIFY(textos().value(0).startsWith("Se va a añadir de forma automática 4 palomas para el socio ANA PRUEBA"));
    // Only the first three columns are compared; ring 2, already listed, keeps its place and is
    // not added again.
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdPalomas"), "|", 3),
             QStringList({"00101|0001|ESP0000002", "00101|0001|ESP0000001", "00101|0001|ESP0000003",
                          "00101|0001|ESP0000004"}));
    // Pigeons brought in by the load show "E" in the last column.
    QCOMPARE(hijo<QTableView>(v.get(), "grdPalomas")->model()->index(0, 7).data().toString(), "E");
    QCOMPARE(etiqueta(v.get(), "lblPalomas"), "Nº Palomas: 4");
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdPaloSoc")).size(), 4);
  }

  // A run over rings of other members lists each incident once: one
  // registered to another member and not listed, one listed in the grid
  // under another member; the same run again, and a ring whose incident
  // the entry line listed already, add no second row.
  void cargaIntervalosIncidenciasUnaVez() {
    // Rings 3 and 60 belong to member 0002 of the same club.
    registrarPaloma(base->db, "ESP0000003", 2023, kClub, "0002");
    registrarPaloma(base->db, "ESP0000060", 2023, kClub, "0002");
    auto v = abrir();
    // The run from `desde` to `hasta` for member 0001, by keys.
    const auto cargar = [&](const char* desde, const char* hasta) {
      // The member box is cleared and 0001 entered again, so each run is for 0001 even after the
      // line switched to another member.
      caja(v.get(), 1)->clear();
      socio(v.get());
      alAbrirse<frmCargaIntervalos>(this, [&](frmCargaIntervalos& d) {
        QTest::keyClicks(hijo(&d, "txtAnillaInic"), desde);
        intro(hijo(&d, "txtAnillaInic"));
        QTest::keyClicks(hijo(&d, "txtAnillaFin"), hasta);
        intro(hijo(&d, "txtAnillaFin"));
        respuestas = {true};
        intro(QApplication::focusWidget());
      });
      QTest::mouseClick(hijo<QPushButton>(v.get(), "cmdCargaIntervalos"), Qt::LeftButton);
    };
    // Ring 2 is first entered as member 0002's own pigeon, so the run meets it in the grid under
    // another member.
    socio(v.get(), "2");
    teclearIntro(caja(v.get(), 2), "2");
    for (int k = 0; k < 4; ++k) intro(foco());
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdPalomas"), "|", 3), QStringList{"00101|0002|ESP0000002"});
    // Both passes expect the same two incidents; the second run adds no row.
    for (int vez = 0; vez < 2; ++vez) {
      cargar("1", "4");
      QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdErrorMasivo")),
               QStringList({"ESP0000002-2023|0002", "ESP0000003-2023|0002"}));
      QCOMPARE(etiqueta(v.get(), "lblIncidencias"), "Nº Incidencias: 2");
    }
    // Ring 3 is not listed as a pigeon because it belongs to 0002; rings 1 and 4 are added for
    // 0001.
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdPalomas"), "|", 3),
             QStringList({"00101|0002|ESP0000002", "00101|0001|ESP0000001", "00101|0001|ESP0000004"}));
    // A ring listed as an incident by the entry line (Yes to the question).
    respuestas = {true};
    // Yes makes ring 60 an incident from the entry line, then the colour, sex and state Enters
    // commit it.
    teclearIntro(caja(v.get(), 2), "60");
    intro(caja(v.get(), 3));
    for (int k = 0; k < 3; ++k) intro(lista(v.get(), k));
    QCOMPARE(etiqueta(v.get(), "lblIncidencias"), "Nº Incidencias: 3");
    // A run over only ring 60 finds it already listed and adds no incident.
    cargar("60", "60");
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdErrorMasivo")),
             QStringList({"ESP0000002-2023|0002", "ESP0000003-2023|0002", "ESP0000060-2023|0002"}));
  }

  // F4 and F5 fill the boxes from the quick searches; the member comes
  // back with his club.
  void busquedasRapidas() {
    auto v = abrir();
    // The next quick search is answered with the entry matching "C.C. Los"; F4 fills the club and
    // moves focus to the member box.
    elegirEnBusqueda(this, "C.C. Los");
    QTest::keyClick(caja(v.get(), 0), Qt::Key_F4);
    QCOMPARE(caja(v.get(), 0)->text(), kOtroClub);
    QCOMPARE(v->focusWidget(), caja(v.get(), 1));
    alAbrirse<BuRaCSP>(this, [](BuRaCSP& d) {
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // C.C. Altamar
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // ANA, 0001
      QTest::mouseClick(d.botonAceptar(), Qt::LeftButton);
    });
    // F5 opens the member search; its answer fills both the club and the member.
    QTest::keyClick(caja(v.get(), 1), Qt::Key_F5);
    QCOMPARE(caja(v.get(), 0)->text(), kClub);
    QCOMPARE(caja(v.get(), 1)->text(), "0001");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
  }

  // The member's live pigeons; a double click lists one without storing.
  void palomasDelSocio() {
    registrarPaloma(base->db, "ESP0001234", 2023, kClub, "0001", "GRIS");
    registrarPaloma(base->db, "ESP0000001", 2022, kClub, "0001");
    auto v = abrir();
    teclearIntro(caja(v.get(), 0), "101");
    // Member 99 does not exist, so the name label says so; that lookup's messages are then
    // dropped.
    teclearIntro(caja(v.get(), 1), "99");
    QCOMPARE(etiqueta(v.get(), "lblNomSocio"), "No encontrado");
    mensajes.clear();
    socio(v.get());
    auto* lista = hijo<QTableView>(v.get(), "grdPaloSoc");
    // Both live pigeons are listed, of either year, the 2023 ring first.
    QCOMPARE(filasMostradas(lista), QStringList({"ESP0001234 - 2023", "ESP0000001 - 2022"}));
    const QPoint p = lista->visualRect(lista->model()->index(0, 0)).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
    // The double click fills serial and year from the row and lists it with the stored colour,
    // marked "E", without adding a row to the database: still two pigeons.
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(caja(v.get(), 2)->text(), "0001234");
    QCOMPARE(caja(v.get(), 3)->text(), "2023");
    QCOMPARE(filasMostradas(hijo<QTableView>(v.get(), "grdPalomas")),
             QStringList{"00101|0001|ESP0001234|2023|GRIS|Macho|A Vuelo|E"});
    QCOMPARE(etiqueta(v.get(), "lblPalomas"), "Nº Palomas: 1");
    QCOMPARE(contar(base->db, "SELECT COUNT(*) FROM Paloma"), 2);
  }

  // Printing writes the listing and says so, and, without a printer,
  // where its file is.
  void imprimir() {
    auto v = abrir();
    socio(v.get());
    teclearIntro(caja(v.get(), 2), "12");
    for (int k = 0; k < 4; ++k) intro(foco());
    mensajes.clear();
    QTest::mouseClick(hijo<QPushButton>(v.get(), "cmdImprimir"), Qt::LeftButton);
    QCOMPARE(textos().size(), 1);
    // The single message must name a PDF file by absolute path; the capture is checked to exist
    // inside the test's directory.
    const auto m = QRegularExpression("^La impresión ha finalizado\\.\n\nEl listado se ha guardado en (/.+\\.pdf)\\.$")
                       .match(textos()[0]);
    QVERIFY2(m.hasMatch(), qPrintable(textos()[0]));
    QVERIFY(QFile::exists(m.captured(1)));
    QVERIFY(m.captured(1).startsWith(base->dir.path()));
  }
};

// The moc output included after the macro supplies the meta-object that Q_OBJECT needs for a class
// defined in this .cpp, through which QtTest finds the private slots.
VINDARO_PRUEBA_VENTANA(TestMantRapPalomas)
#include "test_mant_rap_palomas.moc"
