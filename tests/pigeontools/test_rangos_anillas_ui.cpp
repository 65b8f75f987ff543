// The member ring ranges window driven as the federation's secretary
// would, on club 00101's ranges of 2014 (ESP 1000-1999 and 5000-5499,
// CAN 100-199) with member 0001 holding ESP 1000-1200, the web database
// played by a script; and its opening from the member card.

#include "PruebaRangos.h"
#include "app/comun/Constantes.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "pigeontools/ui/FrmMantSociosConfiguracionRangoAnillas.h"
#include "registers/ui/MantSoci.h"

#include <stdexcept>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::anillas;
using namespace vindaro::pruebas;

using Ventana = FrmMantSociosConfiguracionRangoAnillas;

namespace {
// The window's web commands on `web`, a test's own; no server.
WebDeOrden prestada(WebRangosAnillas& web) {
  // The lambda ignores the connection and database it is given. It returns a shared_ptr that
  // points at `web` but has an empty owner, so the window never deletes the test's object. `web`
  // must therefore outlive every command the window runs with it.
  return [&web](web::ConexionWeb*, const QSqlDatabase&) {
    return std::shared_ptr<WebRangosAnillas>(std::shared_ptr<void>(), &web);
  };
}
// The server lookup always yields an empty optional. Each ring-range window opened directly in
// this file pairs it with prestada, so its web commands come from the script.
web::AccesoWeb sinServidor() {
  web::AccesoWeb a;
  a.servidor = [] { return std::optional<DatosServidor>(); };
  return a;
}
// What a done update tells, written out.
QString actualizadas(const QString& cuantas) {
  // For example, actualizadas("6 anillas asignadas") gives "...del club 00101: 6 anillas
  // asignadas.", the text asignarYActualizar expects.
  return "Se han actualizado en la WEB las anillas del socio 0001 del club 00101: " + cuantas + ".";
}
// Runs `f` in the window's thread, from a web command's own thread.
void enLaVentana(const std::function<void()>& f) {
  // On the GUI thread f runs directly, because a BlockingQueuedConnection to an object of the
  // calling thread would deadlock. From another thread the call blocks until the main thread has
  // run f, so the caller sees its effects.
  if (QThread::currentThread() == qApp->thread())
    f();
  else
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}
}  // namespace

// Each test opens the window on the ranges init wrote and drives its widgets by object name. It
// then checks the rows shown, the texts recorded in mensajes, the ranges stored at ruta and what
// the scripted web was asked.
class TestRangosAnillasUi : public QObject, PruebaVentana {
  Q_OBJECT

  QString ruta;
  // Reset in init by assignment, not replaced, so the reference that prestada captures keeps
  // pointing at the current script.
  WebGuion web;

  // The club is always kClubRangos; the name parts come back joined in lblSocio, as "(0001)-JUAN
  // PEREZ GARCIA".
  std::unique_ptr<Ventana> abrir(const QString& socio = QStringLiteral("0001")) {
    return abrirVentana<Ventana>(sesion, SocioRangos{{kClubRangos, socio}, "C.C. ALTAMAR", "JUAN", "PEREZ GARCIA"},
                                 sinServidor(), prestada(web));
  }
  // Lookups by object name, typed to the widget each name is expected to be.
  static QLabel* etiqueta(Ventana* v, const char* nombre) { return hijo<QLabel>(v, nombre); }
  static QPushButton* boton(Ventana* v, const char* nombre) { return hijo<QPushButton>(v, nombre); }
  static QTableView* rejilla(Ventana* v, const char* nombre) { return hijo<QTableView>(v, nombre); }
  static void pulsar(Ventana* v, const char* nombre) { QTest::mouseClick(boton(v, nombre), Qt::LeftButton); }
  // Scrolls the row's first cell into view before clicking its centre. Without that, a row far
  // down the list, such as row 100 of 201, would have a visual rect outside the viewport.
  static void pulsarFila(QTableView* t, int fila) {
    t->scrollTo(t->model()->index(fila, 0));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(fila, 0)).center());
  }
  // Types the entry line and presses the assign button `boton`.
  static void asignar(Ventana* v, const QString& tipo, const QString& inicial, const QString& final_,
                      const char* nombreBoton = "Command3") {
    // An empty tipo goes through findText like any other; the "sin tipo" row relies on that
    // leaving no type chosen.
    auto* lista = hijo<QComboBox>(v, "Combo1");
    lista->setCurrentIndex(lista->findText(tipo));
    // The serials are typed rather than set, so the boxes' input limits apply, as
    // asignacionesEnLaLista checks.
    teclear(hijo(v, "Text1(0)"), inicial);
    teclear(hijo(v, "Text1(1)"), final_);
    pulsar(v, nombreBoton);
  }
  // The entry line filled from the keyboard: the type chosen by typing it,
  // Enter from box to box.
  static void porTeclas(Ventana* v, const QString& tipo, const QString& inicial, const QString& final_) {
    // A failing QCOMPARE here returns from this helper only; the failure is still recorded for the
    // test.
    auto* lista = hijo<QComboBox>(v, "Combo1");
    lista->setFocus();
    QTest::keyClicks(lista, tipo);
    QCOMPARE(lista->currentText(), tipo);
    QTest::keyClick(lista, Qt::Key_Return);
    // Enter on the type list must move focus to the first serial box.
    QCOMPARE(QApplication::focusWidget(), hijo(v, "Text1(0)"));
    QTest::keyClicks(QApplication::focusWidget(), inicial);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), hijo(v, "Text1(1)"));
    // The final serial is left without Enter; the caller then presses the button it wants.
    QTest::keyClicks(QApplication::focusWidget(), final_);
  }
  // A button reached by Tab and pressed with the space bar.
  static void pulsarPorTeclado(QPushButton* b) {
    // Focus is given with the Tab reason, as keyboard navigation would give it. The space bar then
    // clicks the focused push button.
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Space);
  }
  // Each row of the pending ring list reads "ring|year|mark", with "X" when marked. An empty list
  // shows as a single "||" row.
  static QStringList anillas(Ventana* v) { return filasMostradas(rejilla(v, "grdListaAnillas")); }
  // Label10 holds the edit mode: "" when idle, "NUEVO" after new assignments, or "Rango
  // Anillas:ESP - 1000-1200" while a stored range is loaded.
  static QString modo(Ventana* v) { return etiqueta(v, "Label10")->text(); }

 private slots:
  // The member card's window reads the web settings: this process's own.
  void initTestCase() { fixtures::ajustesPropios(); }
  // Each test starts from a fresh fixture with the federation's club as default. The ranges file
  // is rewritten and its path kept in ruta for rangosGuardados, and the web script is reset.
  void init() {
    preparar();
    sesion.parametros.gClubPorDefecto = kClubFederacion;
    ruta = escribirRangosAnillas(sesion.rutas.gCarpetaTrabajo);
    web = WebGuion{};
  }
  void cleanup() { terminar(); }

  // Label1 joins the club's national ranges as "(lo-hi)" pieces, and Label2 does the same for the
  // Canary ones. The year sits in a hidden label, and index -1 on Combo1 means no type is chosen.
  void apertura() {
    auto v = abrir();
    QCOMPARE(v->windowTitle(), "Configurar Rango Anillas");
    QCOMPARE(etiqueta(v.get(), "lblClub")->text(), "(00101)-C.C. ALTAMAR");
    QCOMPARE(etiqueta(v.get(), "lblSocio")->text(), "(0001)-JUAN PEREZ GARCIA");
    QCOMPARE(etiqueta(v.get(), "Label3")->text(), "Rango Anillas Nacionales");
    QCOMPARE(etiqueta(v.get(), "Label1")->text(), "(1000-1999)(5000-5499)");
    QCOMPARE(etiqueta(v.get(), "Label4")->text(), "Rango Anillas Canarias");
    QCOMPARE(etiqueta(v.get(), "Label2")->text(), "(100-199)");
    QCOMPARE(filasMostradas(rejilla(v.get(), "grdRangoAnillas")), QStringList({"ESP|1000|1200"}));
    QCOMPARE(etiqueta(v.get(), "lblidanio")->text(), "2014");
    QVERIFY(!etiqueta(v.get(), "lblidanio")->isVisible());
    QCOMPARE(hijo<QComboBox>(v.get(), "Combo1")->currentIndex(), -1);
    QVERIFY(boton(v.get(), "Command5")->isVisible());
    QCOMPARE(anillas(v.get()), QStringList({"||"}));
    QVERIFY(mensajes.empty());

    // Enter moves along the entry line, Esc in the last box goes back.
    auto* tipo = hijo<QComboBox>(v.get(), "Combo1");
    // Enter moves on even with no type chosen.
    tipo->setFocus();
    QTest::keyClick(tipo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1(0)"));
    intro(hijo(v.get(), "Text1(0)"));
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1(1)"));
    // Esc only steps back to the first box; the window must stay open.
    QTest::keyClick(hijo(v.get(), "Text1(1)"), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1(0)"));
    QVERIFY(v->isVisible());

    // Clicks on the empty rows do nothing.
    pulsarFila(rejilla(v.get(), "grdListaAnillas"), 0);
    QCOMPARE(anillas(v.get()), QStringList({"||"}));
    // Member 0002 has no stored range. Clicking its empty row must not enter edit mode or lock the
    // assign button.
    auto otro = abrir("0002");
    QCOMPARE(filasMostradas(rejilla(otro.get(), "grdRangoAnillas")), QStringList({"||"}));
    pulsarFila(rejilla(otro.get(), "grdRangoAnillas"), 0);
    QCOMPARE(modo(otro.get()), "");
    QVERIFY(boton(otro.get(), "Command3")->isEnabled());
    QCOMPARE(anillas(otro.get()), QStringList({"||"}));
  }

  // Shared endpoints count as overlap: 900-1000 ends on 1000, the first ring of 0001's ESP
  // 1000-1200, and 1200-1300 starts on its last. An initial serial of 0 counts as missing.
  // 2000-2005 lies past ESP 1000-1999, and CAN 190-200 runs past 199.
  void validacion_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("final_");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin tipo") << "" << "1300" << "1305" << kSinTipoAnilla;
    QTest::newRow("sin inicial") << "ESP" << "" << "1305" << kSinAnillaInicial;
    QTest::newRow("inicial 0") << "ESP" << "0" << "1305" << kSinAnillaInicial;
    QTest::newRow("sin final") << "ESP" << "1300" << "" << kSinAnillaFinal;
    QTest::newRow("final menor") << "ESP" << "1305" << "1300" << kInicialMayorQueFinal;
    QTest::newRow("acaba en su primera") << "ESP" << "900" << "1000" << "Intervalo ya asignado al Socio:0001";
    QTest::newRow("empieza en su última") << "ESP" << "1200" << "1300" << "Intervalo ya asignado al Socio:0001";
    QTest::newRow("dentro") << "ESP" << "1100" << "1150" << "Intervalo ya asignado al Socio:0001";
    QTest::newRow("lo rodea") << "ESP" << "999" << "1201" << "Intervalo ya asignado al Socio:0001";
    QTest::newRow("fuera del club") << "ESP" << "2000" << "2005" << kIntervaloNoDelClub;
    QTest::newRow("canaria fuera") << "CAN" << "190" << "200" << kIntervaloNoDelClub;
  }
  // Every refusal leaves one Informacion message, an empty list, an idle mode and the typed
  // initial still in its box.
  void validacion() {
    QFETCH(QString, tipo);
    QFETCH(QString, inicial);
    QFETCH(QString, final_);
    QFETCH(QString, mensaje);
    auto v = abrir();
    asignar(v.get(), tipo, inicial, final_);
    QCOMPARE(textos(), QStringList({mensaje}));
    QCOMPARE(mensajes.front().tipo, TipoMensaje::Informacion);
    QCOMPARE(anillas(v.get()), QStringList({"||"}));
    QCOMPARE(modo(v.get()), "");
    QCOMPARE(hijo(v.get(), "Text1(0)")->text(), inicial);
  }

  // Equal serials give one ring; rings already waiting cannot be assigned
  // again; eight digits cannot be typed.
  void asignacionesEnLaLista() {
    // CAN 150-150 gives the single row CAN0000150, serials padded to seven digits. ESP 1300-1302
    // then adds three, making 4. 1290-1300 and 1302-1302 each touch a waiting ring and are
    // refused, while 1303 is free and makes 5.
    auto v = abrir();
    asignar(v.get(), "CAN", "150", "150");
    QCOMPARE(anillas(v.get()), QStringList({"CAN0000150|2014|X"}));
    asignar(v.get(), "ESP", "1300", "1302");
    QCOMPARE(anillas(v.get()).size(), 4);
    asignar(v.get(), "ESP", "1290", "1300");
    asignar(v.get(), "ESP", "1302", "1302");
    QCOMPARE(textos(), QStringList({"Intervalo ya asignado al Socio:0001", "Intervalo ya asignado al Socio:0001"}));
    QCOMPARE(anillas(v.get()).size(), 4);
    asignar(v.get(), "ESP", "1303", "1303");
    QCOMPARE(anillas(v.get()).size(), 5);

    // The box keeps at most seven digits and drops letters: "12345678" becomes "1234567" and
    // "12a3" becomes "123".
    teclear(hijo(v.get(), "Text1(1)"), "12345678");
    QCOMPARE(hijo(v.get(), "Text1(1)")->text(), "1234567");
    teclear(hijo(v.get(), "Text1(1)"), "12a3");
    QCOMPARE(hijo(v.get(), "Text1(1)")->text(), "123");
  }

  // Command1 sends the six rings and stores them as one new range beside 1000-1200. It then clears
  // the list, the mode and the entry box.
  void asignarYActualizar() {
    auto v = abrir();
    asignar(v.get(), "ESP", "1300", "1305");
    QCOMPARE(modo(v.get()), "NUEVO");
    QCOMPARE(anillas(v.get()), QStringList({"ESP0001300|2014|X", "ESP0001301|2014|X", "ESP0001302|2014|X",
                                            "ESP0001303|2014|X", "ESP0001304|2014|X", "ESP0001305|2014|X"}));
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({actualizadas("6 anillas asignadas")}));
    QCOMPARE(mensajes.front().tipo, TipoMensaje::Informacion);
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1305"}));
    QCOMPARE(filasMostradas(rejilla(v.get(), "grdRangoAnillas")), QStringList({"ESP|1000|1200", "ESP|1300|1305"}));
    QCOMPARE(anillas(v.get()), QStringList({"||"}));
    QCOMPARE(modo(v.get()), "");
    QCOMPARE(hijo(v.get(), "Text1(0)")->text(), "");
    // The expected call order is club, member, one connection, the holders query, one upload per
    // ring and a single close.
    QCOMPARE(web.llamadas.join(' '), "club socio conectar titulares subir subir subir subir subir subir cerrar");
    const SubidaPalomaWeb& s = web.aceptadas.front();
    // The first upload carries the padded serial, the year and the web ids 7 and 70 that the
    // script gives for club and member.
    QCOMPARE(QStringList({s.club, s.socio, s.tipo, s.serie}), QStringList({"00101", "0001", "ESP", "0001300"}));
    QCOMPARE(s.anio, 2014);
    QCOMPARE(s.idWebClub, 7);
    QCOMPARE(s.idWebSocio, 70);
    QVERIFY(s.soloPropietario && !s.conectarAntes);
  }

  // Editing a stored range: its rings marked in the list, the assign and
  // the range grid locked; unmarked rings are freed on the web for this
  // member and the marked ones stored as runs in place of the range.
  void editarRango_data() {
    // Row i of the loaded list is ring 1000+i. Unmarking row 100 (ring 1100) splits 1000-1200 into
    // 1000-1099 and 1101-1200, leaving 200 assigned and 1 freed.
    QTest::addColumn<QList<int>>("desmarcar");  // rows of the ring list
    QTest::addColumn<QStringList>("guardados");
    QTest::addColumn<int>("liberadas");
    QTest::addColumn<QString>("dicho");
    QTest::newRow("la del medio") << QList<int>{100} << QStringList({"ESP 1000-1099", "ESP 1101-1200"}) << 1
                                  << actualizadas("200 anillas asignadas y 1 anilla liberada");
    QList<int> todas;
    // Rows 0 to 200 inclusive: all 201 rings unmarked, so nothing is stored and everything is
    // freed.
    for (int i = 0; i <= 200; ++i) todas << i;
    QTest::newRow("todas") << todas << QStringList() << 201
                           << actualizadas("0 anillas asignadas y 201 anillas liberadas");
  }
  void editarRango() {
    QFETCH(QList<int>, desmarcar);
    QFETCH(QStringList, guardados);
    QFETCH(int, liberadas);
    QFETCH(QString, dicho);
    auto v = abrir();
    // Clicking the stored range loads its 201 rings, 1000 to 1200, all marked.
    pulsarFila(rejilla(v.get(), "grdRangoAnillas"), 0);
    QCOMPARE(modo(v.get()), "Rango Anillas:ESP - 1000-1200");
    QCOMPARE(anillas(v.get()).size(), 201);
    QCOMPARE(anillas(v.get()).front(), "ESP0001000|2014|X");
    QVERIFY(!boton(v.get(), "Command3")->isEnabled());
    QVERIFY(!rejilla(v.get(), "grdRangoAnillas")->isEnabled());
    auto* lista = rejilla(v.get(), "grdListaAnillas");
    for (int f : desmarcar) pulsarFila(lista, f);
    // An unmarked row loses its "X". For row 100 the expected text is "ESP0001100|2014|", with the
    // serial padded to seven digits with zeros.
    QCOMPARE(anillas(v.get())[desmarcar.front()], QString("ESP%1|2014|").arg(1000 + desmarcar.front(), 7, 10, QChar('0')));
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({dicho}));
    QCOMPARE(rangosGuardados(ruta), guardados);
    QCOMPARE(web.liberadas.size(), liberadas);
    // The freed entry pairs ring and year with the same 7/70 ids seen on uploads.
    QCOMPARE(web.liberadas.front(), QString("ESP%1-2014 7/70").arg(1000 + desmarcar.front(), 7, 10, QChar('0')));
    // After the update the edit ends and both the assign button and the range grid are unlocked
    // again.
    QCOMPARE(modo(v.get()), "");
    QVERIFY(boton(v.get(), "Command3")->isEnabled());
    QVERIFY(rejilla(v.get(), "grdRangoAnillas")->isEnabled());
  }

  // The keyboard reaches what the clicks do.
  void teclado() {
    // Return on a range row loads it as a click does. Space on a ring row toggles its mark, so row
    // 1 (ring 1001) is unmarked and then marked again.
    auto v = abrir();
    auto* rangos = rejilla(v.get(), "grdRangoAnillas");
    rangos->setFocus();
    rangos->setCurrentIndex(rangos->model()->index(0, 0));
    QTest::keyClick(rangos, Qt::Key_Return);
    QCOMPARE(modo(v.get()), "Rango Anillas:ESP - 1000-1200");
    auto* lista = rejilla(v.get(), "grdListaAnillas");
    lista->setFocus();
    lista->setCurrentIndex(lista->model()->index(1, 0));
    QTest::keyClick(lista, Qt::Key_Space);
    QCOMPARE(anillas(v.get()).mid(0, 3), QStringList({"ESP0001000|2014|X", "ESP0001001|2014|", "ESP0001002|2014|X"}));
    QTest::keyClick(lista, Qt::Key_Space);
    QCOMPARE(anillas(v.get())[1], "ESP0001001|2014|X");
  }

  // Command5 is the federation's assign; the typed assign's own button is Command3.
  void asignacionFederacion() {
    auto v = abrir();
    // Its own checks only: a type, both serials, in order.
    asignar(v.get(), "", "1305", "1305", "Command5");
    asignar(v.get(), "ESP", "", "1305", "Command5");
    asignar(v.get(), "ESP", "1305", "", "Command5");
    asignar(v.get(), "ESP", "1306", "1305", "Command5");
    QCOMPARE(textos(), QStringList({kSinTipoAnilla, kSinAnillaInicial, kSinAnillaFinal, kInicialMayorQueFinal}));
    QCOMPARE(anillas(v.get()), QStringList({"||"}));
    // Cleared so that the next check sees only what the second pair of assigns produces.
    mensajes.clear();
    // Rings outside the club's ranges, of two types one after the other.
    asignar(v.get(), "ESP", "1305", "1305", "Command5");
    // CAN 1306 lies outside the club's CAN 100-199, yet no message is expected.
    asignar(v.get(), "CAN", "1306", "1306", "Command5");
    QVERIFY(mensajes.empty());
    QCOMPARE(modo(v.get()), "NUEVO");
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({actualizadas("2 anillas asignadas")}));
    QCOMPARE(rangosGuardados(ruta), QStringList({"CAN 1306-1306", "ESP 1000-1200", "ESP 1305-1305"}));
  }

  // The federation's assign during an edit keeps it: the edited range is
  // still replaced by the update.
  void asignacionFederacionEnEdicion() {
    // Row 0 of the list is unmarked (ring 1000) and 1201-1205 is added, so 201 + 5 = 206 rows.
    // Updating assigns 200 + 5 = 205 and frees 1. The kept 1001-1200 and 1201-1205 meet, so they
    // are stored as the single run 1001-1205.
    auto v = abrir();
    pulsarFila(rejilla(v.get(), "grdRangoAnillas"), 0);
    pulsarFila(rejilla(v.get(), "grdListaAnillas"), 0);
    asignar(v.get(), "ESP", "1201", "1205", "Command5");
    QCOMPARE(modo(v.get()), "Rango Anillas:ESP - 1000-1200");
    QCOMPARE(anillas(v.get()).size(), 206);
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({actualizadas("205 anillas asignadas y 1 anilla liberada")}));
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1001-1205"}));
    QCOMPARE(web.liberadas, QStringList({"ESP0001000-2014 7/70"}));
  }

  // The federation's assign over rings waiting in the list or the
  // member's own stored range is refused as the typed assign is, the list
  // left as it was; the update counts and stores each ring once.
  void asignacionFederacionSolapada() {
    // 1300-1305 is taken, making 6 rows. 1305-1310 hits 1305, 1290-1300 hits 1300, and 1100-1150
    // lies inside the stored 1000-1200, so there are three refusals. 1306-1310 then adds five,
    // making 11, stored adjacent to 1300-1305 as the single range 1300-1310.
    auto v = abrir();
    asignar(v.get(), "ESP", "1300", "1305", "Command5");
    asignar(v.get(), "ESP", "1305", "1310", "Command5");
    asignar(v.get(), "ESP", "1290", "1300", "Command5");
    asignar(v.get(), "ESP", "1100", "1150", "Command5");
    QCOMPARE(textos(), QStringList({"Intervalo ya asignado al Socio:0001", "Intervalo ya asignado al Socio:0001",
                                    "Intervalo ya asignado al Socio:0001"}));
    QCOMPARE(mensajes.front().tipo, TipoMensaje::Informacion);
    QCOMPARE(anillas(v.get()).size(), 6);
    asignar(v.get(), "ESP", "1306", "1310", "Command5");
    QCOMPARE(anillas(v.get()).size(), 11);
    mensajes.clear();
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({actualizadas("11 anillas asignadas")}));
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1310"}));

    // During an edit, over the loaded range's rings: refused, the edit kept.
    mensajes.clear();
    // Loading the stored range starts an edit. An assign over its rings must not end it or change
    // the 201 loaded rows.
    pulsarFila(rejilla(v.get(), "grdRangoAnillas"), 0);
    asignar(v.get(), "ESP", "1150", "1250", "Command5");
    QCOMPARE(textos(), QStringList({"Intervalo ya asignado al Socio:0001"}));
    QCOMPARE(modo(v.get()), "Rango Anillas:ESP - 1000-1200");
    QCOMPARE(anillas(v.get()).size(), 201);
  }

  // By keys alone: the federation gives member 0002 ESP 1100-1105, inside
  // 0001's ESP 1000-1200. The message names 0001 and the six rings, 0001's
  // range is cut around them, and updating either of his two ranges as it
  // is sends none of the six back to him.
  void federacionSobreElRangoDeOtroSocio() {
    // Member 0002's window is driven by keys alone. Command5 is reached by Tab and pressed with
    // the space bar, with no message before the update.
    auto v = abrir("0002");
    porTeclas(v.get(), "ESP", "1100", "1105");
    pulsarPorTeclado(boton(v.get(), "Command5"));
    QVERIFY(mensajes.empty());
    QCOMPARE(anillas(v.get()).size(), 6);
    pulsarPorTeclado(boton(v.get(), "Command1"));
    QCOMPARE(textos(), QStringList({"Se han actualizado en la WEB las anillas del socio 0002 del club 00101: 6 anillas "
                                    "asignadas.\nSe han quitado de los rangos del socio 0001: ESP0001100 a "
                                    "ESP0001105."}));
    QCOMPARE(mensajes.front().tipo, TipoMensaje::Informacion);
    QCOMPARE(web.aceptadas.front().socio, "0002");
    QCOMPARE(rangosGuardados(ruta, "0002"), QStringList({"ESP 1100-1105"}));
    // 0001's 1000-1200 is cut around 1100-1105 into two runs.
    QCOMPARE(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1200"}));
    v.reset();

    auto uno = abrir("0001");
    QCOMPARE(filasMostradas(rejilla(uno.get(), "grdRangoAnillas")), QStringList({"ESP|1000|1099", "ESP|1106|1200"}));
    // Each stored range of 0001 is loaded by Return and updated unchanged. Row 0 sends 1000-1099,
    // which is 100 rings; row 1 sends 1106-1200, which is 1200 - 1106 + 1 = 95.
    for (int fila : {0, 1}) {
      mensajes.clear();
      // Cleared on each pass so the check below covers only that pass's uploads.
      web.aceptadas.clear();
      auto* rangos = rejilla(uno.get(), "grdRangoAnillas");
      rangos->setFocus();
      rangos->setCurrentIndex(rangos->model()->index(fila, 0));
      QTest::keyClick(rangos, Qt::Key_Return);
      pulsarPorTeclado(boton(uno.get(), "Command1"));
      QCOMPARE(textos(), QStringList({actualizadas(fila == 0 ? "100 anillas asignadas" : "95 anillas asignadas")}));
      for (const SubidaPalomaWeb& s : web.aceptadas)
        QVERIFY2(s.serie < "0001100" || s.serie > "0001105", qPrintable(s.serie));
    }
    QCOMPARE(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1200"}));
    QCOMPARE(rangosGuardados(ruta, "0002"), QStringList({"ESP 1100-1105"}));
  }

  // Ranges stored overlapping before: updating 0001's range as it is is
  // refused, naming 0002, the rings and whom the web holds them for (0002),
  // the list and the edit kept; with the six unmarked by the space bar it
  // goes, and 0002 keeps them (on the web too: none of the six was 0001's
  // to free, and none is told freed).
  void solapeAntiguoPorTeclas() {
    // 0002's ESP 1100-1105 is stored directly over 0001's 1000-1200. The script is told those six
    // rings belong to someone else and are held on the web by member 0002 of the club.
    GuardarRangoAnillasSocio(ruta, {kClubRangos, "0002"}, {"ESP", 1100, 1105}, kAnioRangos);
    for (int serie = 1100; serie <= 1105; ++serie) {
      web.ajenas << AnillaEspCan("ESP", serie);
      web.titulares[AnillaEspCan("ESP", serie)] = TitularWeb{71, "0002", kClubRangos};
    }
    auto v = abrir();
    auto* rangos = rejilla(v.get(), "grdRangoAnillas");
    rangos->setFocus();
    rangos->setCurrentIndex(rangos->model()->index(0, 0));
    QTest::keyClick(rangos, Qt::Key_Return);
    pulsarPorTeclado(boton(v.get(), "Command1"));
    QCOMPARE(textos(), QStringList({"No se han actualizado los datos.\n\nEstas anillas del rango están también en los "
                                    "rangos de otro socio:\nSocio 0002: ESP0001100 a ESP0001105.\nEn la WEB son del "
                                    "socio 0002: ESP0001100 a ESP0001105.\nDesmárquelas en la lista para dejárselas a "
                                    "ese socio, o quíteselas antes en sus rangos para asignárselas a este."}));
    // The refusal is an Aviso, not Informacion. Nothing may have been uploaded or freed, and the
    // loaded edit must survive.
    QCOMPARE(mensajes.front().tipo, TipoMensaje::Aviso);
    QVERIFY2(!web.llamadas.contains("subir") && !web.llamadas.contains("liberar"), qPrintable(web.llamadas.join(' ')));
    QCOMPARE(modo(v.get()), "Rango Anillas:ESP - 1000-1200");
    QCOMPARE(anillas(v.get()).size(), 201);

    mensajes.clear();
    auto* lista = rejilla(v.get(), "grdListaAnillas");
    lista->setFocus();
    // Rows 100 to 105 are rings 1100 to 1105; Space unmarks each one.
    for (int fila = 100; fila <= 105; ++fila) {
      lista->setCurrentIndex(lista->model()->index(fila, 0));
      QTest::keyClick(lista, Qt::Key_Space);
    }
    pulsarPorTeclado(boton(v.get(), "Command1"));
    // 201 - 6 = 195 rings sent. The stored ranges of both members end as the earlier test left
    // them.
    QCOMPARE(textos(), QStringList({actualizadas("195 anillas asignadas")}));
    QCOMPARE(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1200"}));
    QCOMPARE(rangosGuardados(ruta, "0002"), QStringList({"ESP 1100-1105"}));
  }

  void webQueRechaza() {
    auto v = abrir();
    asignar(v.get(), "ESP", "1300", "1309");
    // The scripted web is set to reject an upload. The window must report kNoActualizado as
    // Critico, store nothing and keep the list and the mode, and the connection is still closed
    // last.
    web.rechazarSubida = 3;
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({kNoActualizado}));
    QCOMPARE(mensajes.front().tipo, TipoMensaje::Critico);
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
    QCOMPARE(anillas(v.get()).size(), 10);
    QCOMPARE(modo(v.get()), "NUEVO");
    QCOMPARE(web.llamadas.last(), "cerrar");

    // Sent again, all ten go.
    mensajes.clear();
    // Cleared so the size below counts only the resend: all ten go again, not only those after the
    // rejected one.
    web.aceptadas.clear();
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({actualizadas("10 anillas asignadas")}));
    QCOMPARE(web.aceptadas.size(), size_t(10));
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1309"}));

    // No connection: nothing sent, nothing stored.
    asignar(v.get(), "ESP", "1400", "1401");
    // With no connection nothing is uploaded or stored, and the two new rings stay waiting.
    web.conecta = false;
    web.aceptadas.clear();
    mensajes.clear();
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({kSinConexionWeb}));
    QVERIFY(web.aceptadas.empty());
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1309"}));
    QCOMPARE(anillas(v.get()).size(), 2);

    // A member the web does not know: said, not to try later.
    mensajes.clear();
    web.conecta = true;
    // Member id 0 from the script makes the window name the member and club as missing from the
    // web.
    web.idSocio = 0;
    pulsar(v.get(), "Command1");
    QCOMPARE(textos(), QStringList({"No se han actualizado los datos.\n\nNo existe el socio 0001 del club 00101 en la WEB."}));
    QVERIFY(web.aceptadas.empty());
  }

  // v is the window on the test's own script. A second window, w, uses a script that samples
  // lblEstado at each freeing.
  void borrarRango() {
    auto v = abrir();
    QStringList estados;
    auto* lblEstado = etiqueta(v.get(), "lblEstado");
    struct WebQueMira : WebGuion {
      std::function<void()> alLiberar;
      anillas::Liberacion liberarAnilla(const QString& n, std::int32_t a, qint64 c, qint64 s) override {
        alLiberar();
        return WebGuion::liberarAnilla(n, a, c, s);
      }
    } mira;
    // Freeing can run on a web command's own thread, so the label is read on the window's thread
    // through enLaVentana.
    mira.alLiberar = [&] { enLaVentana([&] { estados << lblEstado->text(); }); };
    auto w = abrirVentana<Ventana>(sesion, SocioRangos{{kClubRangos, "0001"}, "C.C. ALTAMAR", "JUAN", "PEREZ"},
                                   sinServidor(), prestada(mira));
    // The lambda captures lblEstado by reference, so pointing it at w's label makes the samples
    // come from w.
    lblEstado = etiqueta(w.get(), "lblEstado");
    pulsarFila(rejilla(w.get(), "grdRangoAnillas"), 0);
    // Unmarking row 3 makes no difference: deleting frees all 201 rings of the range.
    pulsarFila(rejilla(w.get(), "grdListaAnillas"), 3);
    pulsar(w.get(), "Command4");
    QCOMPARE(textos(), QStringList({"¿Desea borrar el rango de anillas elegido?", kProcesoRealizado}));
    QCOMPARE(mira.liberadas.size(), 201);
    QCOMPARE(mira.liberadas.first(), "ESP0001000-2014 7/70");
    QCOMPARE(mira.liberadas.last(), "ESP0001200-2014 7/70");
    // The sample taken before the third freeing names the second ring, ESP0001001.
    QCOMPARE(estados.value(2), "1001/1200 Anilla borrada:ESP0001001-2014");
    // A single connection and a single close are expected for all 201 freeings.
    QCOMPARE(mira.llamadas.count("conectar"), 1);
    QCOMPARE(mira.llamadas.count("cerrar"), 1);
    QCOMPARE(rangosGuardados(ruta), QStringList());
    QCOMPARE(filasMostradas(rejilla(w.get(), "grdRangoAnillas")), QStringList({"||"}));
    QCOMPARE(anillas(w.get()), QStringList({"||"}));
    QCOMPARE(modo(w.get()), "");
    QCOMPARE(lblEstado->text(), "");
    QVERIFY(boton(w.get(), "Command3")->isEnabled());

    // Answering No, or a club the web does not know, keeps the range.
    GuardarRangoAnillasSocio(ruta, {kClubRangos, "0001"}, {"ESP", 1000, 1200}, kAnioRangos);
    mensajes.clear();
    // The queued answer No to the confirmation leaves the range untouched.
    respuestas = {false};
    pulsarFila(rejilla(v.get(), "grdRangoAnillas"), 0);
    pulsar(v.get(), "Command4");
    QCOMPARE(textos(), QStringList({"¿Desea borrar el rango de anillas elegido?"}));
    // v's script reports the club as unknown. The second press asks again, stops at the club check
    // and frees nothing.
    web.idClub = 0;
    mensajes.clear();
    pulsar(v.get(), "Command4");
    QCOMPARE(textos(), QStringList({"¿Desea borrar el rango de anillas elegido?", kClubNoExisteEnWeb}));
    QVERIFY(web.liberadas.isEmpty());
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));

    // A connection lost half-way frees none of the rings and leaves the
    // range stored.
    struct WebQueSeCae : WebGuion {
      anillas::Liberacion liberarAnilla(const QString& n, std::int32_t a, qint64 c, qint64 s) override {
        // Throws on the sixth call, once five frees are recorded.
        if (liberadas.size() == 5) throw std::runtime_error("Lost connection to server during query");
        return WebGuion::liberarAnilla(n, a, c, s);
      }
    } cae;
    auto x = abrirVentana<Ventana>(sesion, SocioRangos{{kClubRangos, "0001"}, "C.C. ALTAMAR", "JUAN", "PEREZ"},
                                   sinServidor(), prestada(cae));
    mensajes.clear();
    pulsarFila(rejilla(x.get(), "grdRangoAnillas"), 0);
    pulsar(x.get(), "Command4");
    QCOMPARE(textos(), QStringList({"¿Desea borrar el rango de anillas elegido?", kErrorConexionBorrado}));
    // Zero, not five: after the failure the deletion is expected to leave nothing recorded as
    // freed, and the range stays stored.
    QCOMPARE(cae.liberadas.size(), 0);
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
  }

  // The ranges file is rewritten with the false argument, and the window must say kSinRangosClub
  // and show year 0.
  void sinRangosDeClub() {
    QFile::remove(ruta);
    escribirRangosAnillas(sesion.rutas.gCarpetaTrabajo, false);
    auto v = abrir();
    // QTRY_COMPARE lets the event loop run until the message arrives, since it may come after the
    // window is shown.
    QTRY_COMPARE(textos(), QStringList({kSinRangosClub}));
    QCOMPARE(etiqueta(v.get(), "lblidanio")->text(), "0");
    QStringList activos;
    // A widget counts as active when it is visible, enabled and either a push button or able to
    // take focus. The only one expected is Command2(0), which closes the window.
    for (QWidget* w : v->findChildren<QWidget*>())
      if (w->isVisible() && w->isEnabled() && (qobject_cast<QPushButton*>(w) || w->focusPolicy() != Qt::NoFocus))
        activos << w->objectName();
    QCOMPARE(activos.join(','), "Command2(0)");
    pulsar(v.get(), "Command2(0)");
    QVERIFY(!v->isVisible());
  }

  // The program as shipped: opened from the member card on the federation's
  // installation only, the two web commands enabled and without a hint.
  void desdeLaFichaDelSocio() {
    // The member card is opened with its own data. Its button 12 must be visible and enabled on
    // the federation's installation.
    fixtures::cargarDiaPequeno(base->db);
    auto ficha = abrirVentana<registros::MantSoci>(sesion);
    QPushButton* rango = ficha->boton(12);
    QVERIFY(rango->isVisible());
    QVERIFY(rango->isEnabled());
    bool abierta = false;
    // The hook checks the window as it opens and closes it with Command2(0) so the test can go on.
    // abierta proves the hook ran, and any texts shown instead are printed on failure.
    alAbrirse<Ventana>(this, [&](Ventana& v) {
      abierta = true;
      QCOMPARE(etiqueta(&v, "lblClub")->text(), "(00101)-C.C. ALTAMAR");
      QCOMPARE(etiqueta(&v, "lblSocio")->text(), "(0001)-JUAN PEREZ GARCIA");
      QCOMPARE(etiqueta(&v, "lblCodigoClub")->text(), "00101");
      QCOMPARE(etiqueta(&v, "lblCodigoSocio")->text(), "0001");
      QCOMPARE(filasMostradas(rejilla(&v, "grdRangoAnillas")), QStringList({"ESP|1000|1200"}));
      for (const char* b : {"Command1", "Command4"}) {
        QVERIFY(boton(&v, b)->isEnabled());
        QVERIFY(boton(&v, b)->toolTip().isEmpty());
      }
      QVERIFY(boton(&v, "Command3")->isEnabled());
      QTest::mouseClick(boton(&v, "Command2(0)"), Qt::LeftButton);
    });
    QTest::mouseClick(rango, Qt::LeftButton);
    QVERIFY2(abierta, qPrintable(textos().join('|')));
    QVERIFY(mensajes.empty());

    // A file that is not a ring-range database: told by name, no window.
    QFile::remove(ruta);
    {
      // Overwrites the ranges file with plain text; the card must report one message naming
      // vindarorangos.mdb.
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("esto no es una base de datos");
    }
    QTest::mouseClick(rango, Qt::LeftButton);
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY2(mensajes.front().texto.contains("vindarorangos.mdb"), qPrintable(mensajes.front().texto));
    // No ranges window may stay open as the active modal one; at most the card itself.
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == ficha.get());

    // A club's installation shows no such button.
    sesion.parametros.gClubPorDefecto = kClubRangos;
    auto club = abrirVentana<registros::MantSoci>(sesion);
    QVERIFY(!club->boton(12)->isVisible());
  }
};

VINDARO_PRUEBA_VENTANA(TestRangosAnillasUi)
#include "test_rangos_anillas_ui.moc"
