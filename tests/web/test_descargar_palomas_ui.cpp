// The web pigeon download window on the test server, driven by keys: the
// year box on today's year, the re-download question, the messages and the
// progress line of a download, the member-code recoding, the web
// flight-roster push, the command without action shown disabled.

#include "BaseWeb.h"
#include "app/comun/Hoy.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/Palomas.h"
#include "web/DescargaPalomas.h"
#include "web/ui/FrmDescargarPalomas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using vindaro::web::FrmDescargarPalomas;

// Drives the pigeon download window against the web test database in `web` and the local register
// in `base`; each slot opens a fresh window with `abrir` and checks the messages, register rows
// and the `lblproceso` line that the window leaves behind.
class TestFrmDescargarPalomas : public QObject, public PruebaVentana {
  Q_OBJECT

  std::unique_ptr<BaseWeb> web;

  // Sends the key to whichever widget has focus now, so each press follows the focus moves that
  // the window makes itself.
  static void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // Gives an empty string when no widget has focus, so a comparison fails with a readable value
  // instead of crashing.
  static QString enFoco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

  // The server callback returns the captured optional every time it is called; passing
  // `std::nullopt` makes the window behave as if the settings name no web server.
  static web::AccesoWeb acceso(std::optional<DatosServidor> servidor) {
    web::AccesoWeb a;
    a.servidor = [servidor] { return servidor; };
    a.reintentos = reintentosBreves();
    return a;
  }

  // The default club is written into the session before the window is built, so the window opens
  // with that club.
  std::unique_ptr<FrmDescargarPalomas> abrir(const QString& club = QStringLiteral("00101")) {
    sesion.parametros.gClubPorDefecto = club;
    return abrirVentana<FrmDescargarPalomas>(sesion, acceso(web->datos));
  }

  // The register as "ring/year/club/member", in ring order.
  QStringList registro() const {
    QStringList r;
    // Club and member are trimmed so that padding stored around the codes does not reach the
    // compared strings.
    for (const Fila& f : filas(base->db, "SELECT NAnilla, \"Año\" AS A, Club, Socio FROM Paloma ORDER BY NAnilla"))
      r << QStringLiteral("%1/%2/%3/%4").arg(f["NAnilla"].toString(), f["A"].toString(), f["Club"].toString().trimmed(),
                                               f["Socio"].toString().trimmed());
    return r;
  }

  // The club 00101 on the web as 17 with members 41 "0012" and 42 "0020";
  // 00202 as 18 with member 50 "0099".
  void cargarWeb() {
    // Members link to their club through `idDireccion`: 41 and 42 point to 17, and 50 points to
    // 18.
    escribir(web->db, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub) VALUES (17, '00101'), (18, '00202')");
    escribir(web->db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17), "
                      "(42, '0020', 17), (50, '0099', 18)");
  }

 private slots:
  // Skips the whole test when no web test server is reachable, after `preparar` has set up the
  // local side.
  void init() {
    preparar();
    web = std::make_unique<BaseWeb>();
    if (!web->disponible) QSKIP(kSinServidor);
    cargarWeb();
  }
  void cleanup() {
    // Clears the fixed date so that later tests read today's real date again.
    FijarHoy({});
    web.reset();
    terminar();
  }

  void abreEnElAnioActualConSusControles() {
    // The date is fixed at 2031-03-04, so the year box must show 2031 whatever the machine's clock
    // says.
    FijarHoy([] { return QDate(2031, 3, 4); });
    auto v = abrir();
    QCOMPARE(v->windowTitle(), QStringLiteral("Descargar Palomas WEB"));
    QCOMPARE(hijo(v.get(), "txtAnio")->text(), QStringLiteral("2031"));
    QCOMPARE(hijo(v.get(), "txtSocio")->text(), QString());
    QVERIFY(hijo<QRadioButton>(v.get(), "Option1(0)")->isChecked());
    QCOMPARE(hijo<QRadioButton>(v.get(), "Option1(1)")->text(), QStringLiteral("Adultas"));
    auto* linea = hijo<QLabel>(v.get(), "lblproceso");
    QVERIFY(linea->isVisible());
    QCOMPARE(linea->text(), QString());
    QVERIFY2(!hijo<QPushButton>(v.get(), "Command4")->isEnabled(), "the command without action is shown disabled");
    QVERIFY(hijo<QPushButton>(v.get(), "Command4")->isVisible());
    // Top to bottom: boxes, options, Descargar/Salir, the line, then
    // Command3 and Command2, and below them Command4 and Command5.
    auto y = [&](const char* n) { return hijo<QWidget>(v.get(), n)->geometry().center().y(); };
    auto x = [&](const char* n) { return hijo<QWidget>(v.get(), n)->geometry().center().x(); };
    // The layout is checked by widget centres: equal y means the same row, and a smaller x or y
    // means further left or higher up.
    QVERIFY(y("txtAnio") == y("txtSocio") && x("txtAnio") < x("txtSocio"));
    QVERIFY(y("txtAnio") < y("Option1(0)") && y("Option1(0)") < y("Command1(0)"));
    QVERIFY(y("Command1(0)") == y("Command1(1)") && x("Command1(0)") < x("Command1(1)"));
    QVERIFY(y("Command1(0)") < y("lblproceso") && y("lblproceso") < y("Command3"));
    QVERIFY(y("Command3") == y("Command2") && x("Command3") < x("Command2"));
    QVERIFY(y("Command3") < y("Command4") && y("Command4") == y("Command5") && x("Command4") < x("Command5"));
    // "Salir" by keys closes it.
    QCOMPARE(enFoco(), QStringLiteral("txtAnio"));
    // Focus is moved to "Salir" by code, and Enter then has to close the window.
    hijo<QPushButton>(v.get(), "Command1(1)")->setFocus();
    tecla(Qt::Key_Return);
    QVERIFY(!v->isVisible());
  }

  // Each row gives the club, year, member and adult choice typed in, the answer to the re-download
  // question, and the expected messages, register and progress line.
  void descarga_data() {
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("anio");
    QTest::addColumn<QString>("socio");
    QTest::addColumn<bool>("adultas");
    QTest::addColumn<bool>("respuesta");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QStringList>("registro");
    QTest::addColumn<QString>("linea");

    // The question appears only when a pigeon of the chosen year is already in the register; here
    // that is ESP0000305/2014, stored by `descarga`.
    const QString pregunta = QStringLiteral("Ya se han descargado las palomas PICHONES. ¿Desea volver a descargar?.");
    const QString hecho = QStringLiteral("Traspaso realizado.");
    const QString yaEstaba = QStringLiteral("ESP0000305/2014/00202/0099");
    // Answering "No" leaves the register untouched and the progress line empty.
    QTest::newRow("pichones, ya descargados, No") << "00101" << "2014" << "" << false << false << QStringList{pregunta}
                                                  << QStringList{yaEstaba} << "";
    // Answering "Sí" downloads both 2014 web pigeons of club 17 (rows 305 and 306), and 305 passes
    // from 00202/0099 to 00101/0012.
    QTest::newRow("pichones, ya descargados, Sí")
        << "00101" << "2014" << "" << false << true << QStringList{pregunta, hecho}
        << QStringList{"ESP0000305/2014/00101/0012", "ESP0000306/2014/00101/0020"} << "2/3-17/42/306";
    // With adults chosen, the 2013 and 2012 rows are downloaded instead, no question is asked, and
    // the held 2014 pigeon stays with 00202.
    QTest::newRow("adultas, sin pregunta")
        << "00101" << "2014" << "" << true << true << QStringList{hecho}
        << QStringList{"ESP0000305/2014/00202/0099", "ESP0000307/2013/00101/0012", "ESP0000308/2012/00101/0020"}
        << "2/3-17/42/308";
    // With member 0020 only his 2014 row, 306, is downloaded, so no question is asked even though
    // pigeon 305 is already held.
    QTest::newRow("un socio, sin pregunta") << "00101" << "2014" << "0020" << false << true << QStringList{hecho}
                                            << QStringList{yaEstaba, "ESP0000306/2014/00101/0020"} << "1/2-17/42/306";
    // Member 0099 belongs to web club 18, not to club 17 (00101), so he is reported as not
    // existing.
    QTest::newRow("socio de otro club") << "00101" << "2014" << "0099" << false << true
                                        << QStringList{"El socio no existe."} << QStringList{yaEstaba} << "";
    // With an empty year the transfer is reported as done, yet nothing changes and the progress
    // line stays empty.
    QTest::newRow("año vacío") << "00101" << "" << "" << false << true << QStringList{hecho} << QStringList{yaEstaba}
                               << "";
    // Mended: nothing was downloaded and the transfer was said done.
    QTest::newRow("club sin identificador web") << "00999" << "2014" << "" << true << true
                                                << QStringList{"No existe el club en la WEB."} << QStringList{yaEstaba}
                                                << "";
  }

  void descarga() {
    QFETCH(QString, club);
    QFETCH(QString, anio);
    QFETCH(QString, socio);
    QFETCH(bool, adultas);
    QFETCH(bool, respuesta);
    QFETCH(QStringList, mensajes);
    QFETCH(QStringList, registro);
    QFETCH(QString, linea);
    // Web rows: two 2014 pigeons (305 for member 41, 306 for member 42), a 2013 pigeon and a 2012
    // pigeon, all in club 17.
    escribir(web->db,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado) VALUES "
             "(305, 'ESP0000305', 2014, 41, 17, 1), (306, 'ESP0000306', 2014, 42, 17, 1), "
             "(307, 'ESP0000307', 2013, 41, 17, 1), (308, 'ESP0000308', 2012, 42, 17, 1)");
    // The local copy of ring 305 belongs to another club and is marked as dropped, with a sire;
    // these values let the re-download check what carries over.
    Paloma p;
    p.NAnilla = QStringLiteral("ESP0000305");
    p.Anio = 2014;
    p.Club = QStringLiteral("00202");
    p.Socio = QStringLiteral("0099");
    p.Baja = true;
    p.NAnillaP = QStringLiteral("ESP0000900");
    p.AnioP = 2010;
    tablaPalomas(base->db).guardar(base->db, p);
    // Both members of 00101 exist locally, so no web row is left out for a missing member.
    escribir(base->db, "INSERT INTO Socio (Club, Codigo) VALUES ('00101', '0012'), ('00101', '0020')");
    // Queues the answer given to the re-download question, if that question is asked.
    respuestas = {respuesta};

    auto v = abrir(club);
    bool vistaDeshabilitada = false;
    // A 1 ms timer records whether "Descargar" is ever disabled; it can only fire while the
    // download lets the event loop run.
    QTimer vigia;
    auto* descargar = hijo<QPushButton>(v.get(), "Command1(0)");
    connect(&vigia, &QTimer::timeout, this, [&] { vistaDeshabilitada |= !descargar->isEnabled(); });
    vigia.start(1);

    // By keys: the year, Enter, the member, then the options and the button.
    teclear(hijo(v.get(), "txtAnio"), anio);
    intro(hijo(v.get(), "txtAnio"));
    QCOMPARE(enFoco(), QStringLiteral("txtSocio"));
    teclear(hijo(v.get(), "txtSocio"), socio);
    // Adults path: Tab moves from the member box to the first option, Right selects "Adultas", and
    // Tab then reaches "Descargar"; otherwise Enter in the member box goes straight there.
    if (adultas) {
      tecla(Qt::Key_Tab);
      QCOMPARE(enFoco(), QStringLiteral("Option1(0)"));
      tecla(Qt::Key_Right);
      QVERIFY(hijo<QRadioButton>(v.get(), "Option1(1)")->isChecked());
      tecla(Qt::Key_Tab);
    } else {
      intro(hijo(v.get(), "txtSocio"));
    }
    QCOMPARE(enFoco(), QStringLiteral("Command1(0)"));
    tecla(Qt::Key_Return);
    vigia.stop();

    QCOMPARE(textos(), mensajes);
    QCOMPARE(this->registro(), registro);
    QCOMPARE(hijo<QLabel>(v.get(), "lblproceso")->text(), linea);
    // After the download the button must be enabled again, whatever the outcome.
    QVERIFY(descargar->isEnabled());
    // The disabled state is only required when rows were really processed; the empty-year row says
    // it is done but shows no line.
    if (mensajes.contains(QStringLiteral("Traspaso realizado.")) && !linea.isEmpty())
      QVERIFY2(vistaDeshabilitada, "the window's controls take no input while the download runs");
    // Two messages occur only in the "Sí" row: the question followed by "Traspaso realizado.".
    if (mensajes.size() == 2) {
      // Downloaded again: the pigeon held moves over and keeps its sire.
      const auto p2 = tablaPalomas(base->db).leer(base->db, {QStringLiteral("ESP0000305"), 2014});
      QVERIFY(p2 && !p2->Baja);
      QCOMPARE(p2->NAnillaP, QStringLiteral("ESP0000900"));
      // The downloaded pigeon keeps the web `idPaloma` (305) as its link to the web row.
      QCOMPARE(p2->idPasarelaPaloma, 305);
    }
  }

  // Web rows left out: the download, by keys, ends in a warning that names
  // each with why, never in "Traspaso realizado.". The register holds
  // member 0012 only: 0020's pigeon is left out under his code.
  void descargaConFilasDejadasLoAvisa() {
    // Only member 0012 exists locally, so 0020's pigeon (308) is left out.
    escribir(base->db, "INSERT INTO Socio (Club, Codigo) VALUES ('00101', '0012')");
    // Ring 306 has nine characters and ring 307 starts with POR, so only 305 passes every check.
    escribir(web->db,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado) VALUES "
             "(305, 'ESP0000305', 2014, 41, 17, 1), (306, 'ESP000306', 2014, 42, 17, 1), "
             "(307, 'POR0000307', 2014, 41, 17, 1), (308, 'ESP0000308', 2014, 42, 17, 1)");
    auto v = abrir();
    teclear(hijo(v.get(), "txtAnio"), QStringLiteral("2014"));
    intro(hijo(v.get(), "txtAnio"));
    QCOMPARE(enFoco(), QStringLiteral("txtSocio"));
    intro(hijo(v.get(), "txtSocio"));
    QCOMPARE(enFoco(), QStringLiteral("Command1(0)"));
    tecla(Qt::Key_Return);
    QCOMPARE(textos(), QStringList{"Traspaso realizado en parte.\nPalomas guardadas: 1.\nPalomas de la WEB que no se "
                                   "han traspasado: 3.\n1 porque su anilla no tiene 10 caracteres:\n- ESP000306/2014\n"
                                   "1 porque su anilla no es ESP ni CAN:\n- POR0000307/2014\n1 porque su socio "
                                   "00101/0020 no está en el registro de socios:\n- ESP0000308/2014"});
    // A partial transfer is shown as a warning, not as information.
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QCOMPARE(registro(), QStringList{"ESP0000305/2014/00101/0012"});
    QCOMPARE(hijo<QLabel>(v.get(), "lblproceso")->text(), QStringLiteral("4/3-17/41/307"));
  }

  // Codes 012 and 013 have three digits: 012 becomes 0012, and its pigeon follows it. 013 stays as
  // it is because 0013 already exists in the same club.
  void recodificacionDeSocios() {
    escribir(base->db, "INSERT INTO Socio (Club, Codigo) VALUES ('00101', '012'), ('00101', '0013'), ('00101', '013')");
    escribir(base->db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES ('ESP0000001', 2014, '00101', '012')");
    auto v = abrir();
    hijo<QPushButton>(v.get(), "Command2")->setFocus();
    tecla(Qt::Key_Return);
    QCOMPARE(textos(), QStringList{"Traspaso realizado en parte.\nNo se ha cambiado el código de estos socios, porque "
                                   "su club ya tiene un socio con el código de cuatro cifras: 00101/013"});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    // In rowid order the first row now reads 0012, so the code was changed in place rather than
    // added as a new row.
    QCOMPARE(valor(base->db, "SELECT group_concat(Codigo, ' ') FROM (SELECT Codigo FROM Socio ORDER BY rowid)").toString(),
             QStringLiteral("0012 0013 013"));
    QCOMPARE(registro(), QStringList{"ESP0000001/2014/00101/0012"});

    // No code of three digits left: nothing happens, and that is said.
    mensajes.clear();
    // With 013 gone, no three-digit code is left to recode.
    escribir(base->db, "DELETE FROM Socio WHERE Codigo = '013'");
    // Waits until the window is active again after the message, so that focus is back on Command2
    // before the next key press.
    QVERIFY(QTest::qWaitForWindowActive(v.get()));
    QCOMPARE(enFoco(), QStringLiteral("Command2"));
    tecla(Qt::Key_Return);
    QCOMPARE(textos(), QStringList{web::kNadaQueRecodificar});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
  }

  void listasDeViajeALaWeb() {
    // Three web rows are marked as on a flight list: 701 is flown locally, 702 is not, and 703 has
    // no local pigeon.
    escribir(web->db,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, EnListaViaje) "
             "VALUES (701, 'ESP0000701', 2014, 41, 17, 1, 1), (702, 'ESP0000702', 2014, 41, 17, 1, 1), "
             "(703, 'ESP0000703', 2014, 50, 18, 1, 1)");
    escribir(base->db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES ('ESP0000701', 2014, '00202', "
                       "'0099', 1), ('ESP0000702', 2014, '00101', '0012', 0)");
    auto v = abrir();
    hijo<QPushButton>(v.get(), "Command3")->setFocus();
    tecla(Qt::Key_Return);
    QCOMPARE(textos(), QStringList{});
    // Only 702 is cleared on the web; 703, with no local row, keeps its mark, giving "1,0,1".
    QCOMPARE(valor(web->db, "SELECT GROUP_CONCAT(EnListaViaje ORDER BY idPaloma) FROM vuv_contpalomas").toString(),
             QStringLiteral("1,0,1"));
    QCOMPARE(hijo<QLabel>(v.get(), "lblproceso")->text(), QStringLiteral("Paloma : ESP0000702/2014"));
  }

  void concursoFederativoConLaLineaDeLaVentana() {
    // The web marks ring ESP0000003 as in the federation's database, while the local pigeon has
    // `ConcursoFederativo` at 0.
    escribir(web->db,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, "
             "EnBaseDatosFederacion) VALUES (901, 'ESP0000003', 2014, 41, 17, 1, 1)");
    escribir(base->db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, ConcursoFederativo) VALUES ('ESP0000003', "
                       "2014, '00202', '0099', 0)");
    auto v = abrir();
    hijo<QPushButton>(v.get(), "Command1(0)")->setFocus();
    // From "Descargar", four Tabs pass through Salir, Command3 and Command2 to Command5, which
    // checks the tab order.
    for (int i = 0; i < 4; ++i) tecla(Qt::Key_Tab);  // Salir, Command3, Command2, Command5
    QCOMPARE(enFoco(), QStringLiteral("Command5"));
    tecla(Qt::Key_Return);
    // Only the second message is checked here.
    QCOMPARE(textos().value(1), QStringLiteral("Actualización realizada con éxito."));
    QVERIFY(valor(base->db, "SELECT ConcursoFederativo FROM Paloma").toInt() != 0);
    QCOMPARE(hijo<QLabel>(v.get(), "lblproceso")->text(), QStringLiteral("Paloma : ESP0000003/2014"));
    QVERIFY(hijo<QLabel>(v.get(), "lblproceso")->isVisible());
  }

  // No server in the settings: the download and the flight rosters' upload
  // say so below their own text (not to try later: waiting does not mend
  // it), and the register is left as it was.
  void sinAjustesDeLaWeb() {
    // Opens the window directly instead of through `abrir`, so that the access is given no server
    // at all.
    sesion.parametros.gClubPorDefecto = QStringLiteral("00101");
    auto v = abrirVentana<FrmDescargarPalomas>(sesion, acceso(std::nullopt));
    const QString esperado = QStringLiteral(
        "Error al establecer la conexión con la WEB.\n\nNo hay ningún servidor WEB en los parámetros del sistema.");
    hijo<QPushButton>(v.get(), "Command1(0)")->setFocus();
    // Queues a "yes" in case a question is asked before the connection fails.
    respuestas = {true};
    tecla(Qt::Key_Return);
    QCOMPARE(textos(), QStringList{esperado});
    mensajes.clear();
    // Offscreen no window gets the activation back after a message: the
    // window is made active again, as a user's click would.
    mostrarActiva(v.get());
    hijo<QPushButton>(v.get(), "Command3")->setFocus();
    tecla(Qt::Key_Return);
    QCOMPARE(textos(), QStringList{esperado});
    // The local register started empty and stays empty.
    QCOMPARE(registro(), QStringList{});
  }
};

// Registers the class as a window test run by the shared test fixture.
VINDARO_PRUEBA_VENTANA(TestFrmDescargarPalomas)
#include "test_descargar_palomas_ui.moc"
