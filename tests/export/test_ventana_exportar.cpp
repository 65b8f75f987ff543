// The export window driven as a club secretary and the federation would:
// its two modes, the searches and the club box, the activation's club
// check, the run by keys alone with its messages, and the menu command.

#include "ComandosMenu.h"
#include "app/datos/Datos.h"
#include "app/ui/ventanas/MenuInic.h"
#include "export/BaseExportar.h"
#include "export/Paquetes.h"
#include "export/CorreoPruebas.h"
#include "export/Entrega.h"
#include "export/TransporteCorreo.h"
#include "export/ui/EnvioCorreo.h"
#include "export/ui/ExporSPCzip.h"
#include "app/reglas/ParametrosSistema.h"
#include "fixtures/Fixtures.h"
#include "reports/ui/Imformprn.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QThread>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using exportacion::ExporSPCzip;

namespace {
// The exact text shown when the installation's club is not on file. It is compared word for word,
// so a change in the window's wording must be made here too.
const QString kClubNoExiste =
    QStringLiteral("El código del club no existe. Si desea buscarlo pulse la tecla <F4>.");
}  // namespace

// Only the private slots below are run by QtTest as tests; the members above them are helpers that
// the slots call. Each slot runs between init(), which rebuilds the data, and cleanup(), which
// restores the wait clock and ends the session.
class TestVentanaExportar : public QObject, public PruebaVentana {
  Q_OBJECT

  // A login on an installation of `club` whose destination is `email`.
  void instalacion(const QString& club, const QString& email = QString()) {
    // The update has no WHERE, so it sets every row of Genera. It runs before entrar(), so the
    // login that follows, and the window opened after it, start from this club and destination.
    ejecutar(base->db, "UPDATE Genera SET ClubPorDefecto = ?, EMail = ?", {club, email});
    entrar();
  }
  std::unique_ptr<ExporSPCzip> abrir() {
    auto v = abrirVentana<ExporSPCzip>(sesion);
    // Events queued while the window opens are delivered here, so focus, the box visibility and
    // any message raised on activation are settled before a test looks at them.
    QApplication::processEvents();
    return v;
  }
  static QLineEdit* caja(ExporSPCzip* v, const char* n) { return hijo<QLineEdit>(v, n); }
  // The check boxes are named Check1 to Check7, so index i picks "Check<i>". In club mode 1–3 and
  // 7 show; in federation mode 4–7 show.
  static QCheckBox* casilla(ExporSPCzip* v, int i) { return hijo<QCheckBox>(v, QStringLiteral("Check%1").arg(i)); }
  static QPushButton* boton(ExporSPCzip* v, int i) {
    // Index 0 is the button that starts the run ("&Exportar"), and index 2 opens the reports
    // ("&Informes"). Button 2 is hidden in federation mode.
    return hijo<QPushButton>(v, QStringLiteral("SSCommand1(%1)").arg(i));
  }
  // The run writes the package "<code>.ZIP" and the working copy "exportar.mdb" into this folder
  // under the test base.
  QString temporal() const { return QDir(base->dir.path()).filePath("temp"); }
  static QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    // An unreadable or missing file gives an empty array. Two missing files therefore compare
    // equal, so a test that needs a file to exist must check that on its own.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Tab from where the focus is until it reaches `destino`.
  static void tabularHasta(QWidget* destino) {
    // At most 20 Tabs are sent, so a focus chain that never reaches `destino` still ends, and the
    // QCOMPARE then fails. A QtTest failure returns only from this helper, and the calling slot
    // goes on.
    for (int i = 0; i < 20 && QApplication::focusWidget() != destino; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), destino);
  }
  // The window active again once the search over it has closed, as the
  // window manager makes it.
  static void volverAActivar(QWidget* v) {
    // The window is activated by hand and the test waits until it really is active. The
    // processEvents that follows lets the window's own activation handling, such as the club
    // lookup, run before the caller checks anything.
    QApplication::setActiveWindow(v);
    QVERIFY(QTest::qWaitForWindowActive(v));
    QApplication::processEvents();
  }
  static void teclearFecha(QLineEdit* c, const QString& fecha) {
    c->setFocus();
    // Selecting all and pressing Delete empties the whole mask. The digits are then typed without
    // slashes because the mask supplies its own separators: "16/05/2026" is typed as "16052026".
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, QString(fecha).remove('/'));
  }

  // The club's road by keys: the day, the boxes `marcar`, "&Exportar".
  void exportarPorTeclas(ExporSPCzip* v, std::initializer_list<int> marcar) {
    teclearFecha(caja(v, "MaskEdBox1"), "16/05/2026");
    // Enter from the first date is what copies it into the last date in club mode, as modoClub
    // checks.
    intro(caja(v, "MaskEdBox1"));
    for (int i : marcar) {
      tabularHasta(casilla(v, i));
      // Space toggles a box, so a box that is already ticked ends up unticked. Callers that run
      // this twice must untick first.
      QTest::keyClick(casilla(v, i), Qt::Key_Space);
    }
    tabularHasta(boton(v, 0));
    QTest::keyClick(boton(v, 0), Qt::Key_Return);
  }
  // Closes every preview that opens, keeping its title, until it goes.
  std::unique_ptr<QTimer> vigilarInformes(QStringList& titulos) {
    // A 10 ms timer polls for the active modal widget. When that widget is a visible report
    // preview, it records the text of "Label2(4)" as the title and rejects the preview. The lambda
    // holds `titulos` by reference, so the list must outlive the returned timer. The watch runs
    // while the caller keeps the timer and stops when it is destroyed.
    auto t = std::make_unique<QTimer>();
    t->setInterval(10);
    QObject::connect(t.get(), &QTimer::timeout, [&titulos] {
      auto* p = qobject_cast<informes::Imformprn*>(QApplication::activeModalWidget());
      if (!p || !p->isVisible()) return;
      titulos << hijo<QLabel>(p, "Label2(4)")->text();
      p->reject();
    });
    t->start();
    return t;
  }
  // Answers the next folder choosers, one after another, each with its
  // folder by keys (Escape for an empty one), keeping their titles.
  void responderCarpetas(QStringList carpetas, QStringList* titulos) {
    // The recursion ends here, once every folder has been handed to a chooser.
    if (carpetas.isEmpty()) return;
    const QString carpeta = carpetas.takeFirst();
    // The remaining folders are captured by value, so each handler owns its own tail. Registering
    // the next handler before answering means the chooser reopened after a "No" to the replace
    // question is also caught.
    alAbrirse<QFileDialog>(this, [this, carpeta, carpetas, titulos](QFileDialog& d) {
      *titulos << d.windowTitle();
      // The next chooser is waited for once this one has its answer.
      responderCarpetas(carpetas, titulos);
      if (carpeta.isEmpty()) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return;
      }
      // The folder path goes into the dialog's file name box, and Return accepts it as the chosen
      // folder.
      auto* nombre = hijo<QLineEdit>(&d, QStringLiteral("fileNameEdit"));
      nombre->setText(carpeta);
      QTest::keyClick(nombre, Qt::Key_Return);
    });
  }

 private slots:
  // Runs once, before the first slot.
  void initTestCase() { fixtures::ajustesPropios(); }
  void init() {
    // QSettings::remove with an empty key clears every key of the mail settings, so a mail setting
    // written by one slot never reaches the next.
    abrirAjustesCorreo()->remove(QString());
    preparar([](const QSqlDatabase& db) {
      cargarRegistros(db);
      // INSERT OR IGNORE keeps any row the fixtures already hold with these codes. 38000 is the
      // code that makes the window open in federation mode, and 00012 is the club that the typed
      // "12" pads to.
      sql(db, "INSERT OR IGNORE INTO Club (Codigo, Nombre) VALUES ('38000', 'FEDERACION'), ('00012', 'C.C. DOCE')");
    });
  }
  void cleanup() {
    // An empty clock is set after every slot, so the counting clocks installed by the delivery
    // tests do not carry into the next one.
    exportacion::ui::fijarRelojEspera({});
    terminar();
  }

  void modoClub() {
    instalacion("00101");
    auto v = abrir();
    QVERIFY(!v->esFederacion());
    // In club mode the club box and its labels are hidden, because the club is the installation's
    // own.
    for (const char* oculto : {"Text1", "Label1(1)", "Label1(2)", "Label2"})
      QVERIFY2(!hijo<QWidget>(v.get(), oculto)->isVisible(), oculto);
    for (int i = 1; i <= 3; ++i) QVERIFY(casilla(v.get(), i)->isVisible());
    for (int i = 4; i <= 6; ++i) QVERIFY(!casilla(v.get(), i)->isVisible());
    QVERIFY(casilla(v.get(), 7)->isVisible());
    // The last date cannot be edited in club mode; it is filled from the first date.
    QVERIFY(!caja(v.get(), "MaskEdBox2")->isEnabled());
    QVERIFY(boton(v.get(), 2)->isVisible());
    QVERIFY(boton(v.get(), 2)->isEnabled());
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    // The last date follows the first.
    teclearFecha(caja(v.get(), "MaskEdBox1"), "16/05/2026");
    intro(caja(v.get(), "MaskEdBox1"));
    QCOMPARE(caja(v.get(), "MaskEdBox2")->text(), QStringLiteral("16/05/2026"));
    // No message appears on opening, because club 00101 exists.
    QVERIFY(textos().isEmpty());
  }

  void modoFederacion() {
    instalacion("38000");
    auto v = abrir();
    QVERIFY(v->esFederacion());
    // Box 4 is ticked as soon as the window opens in federation mode. Box 4 is also where Tab
    // lands after the club box.
    QVERIFY(casilla(v.get(), 4)->isChecked());
    for (int i = 1; i <= 3; ++i) QVERIFY(!casilla(v.get(), i)->isVisible());
    for (int i = 4; i <= 7; ++i) QVERIFY(casilla(v.get(), i)->isVisible());
    for (const char* visible : {"Text1", "Label1(1)", "Label1(2)", "Label2"})
      QVERIFY2(hijo<QWidget>(v.get(), visible)->isVisible(), visible);
    QVERIFY(!boton(v.get(), 2)->isVisible());
    QVERIFY(caja(v.get(), "MaskEdBox2")->isEnabled());
    QVERIFY(textos().isEmpty());
  }

  void laDisqueteraSigueAlDestino_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("marcada");
    // A leading space and a trailing backslash still count as the floppy destination. The tests
    // use " a:\\" here and "a:" in entregaEnCarpeta.
    QTest::newRow("disquete") << " a:\\" << true;
    QTest::newRow("correo") << "club@altamar.es" << false;
    QTest::newRow("vacio") << "" << false;
  }
  void laDisqueteraSigueAlDestino() {
    QFETCH(QString, email);
    QFETCH(bool, marcada);
    instalacion("00101", email);
    auto v = abrir();
    QCOMPARE(hijo<QCheckBox>(v.get(), "chkDisquetera")->isChecked(), marcada);
  }

  void f9LlenaLasFechas_data() {
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("ultima");
    // In club mode the chosen contest's date fills both dates. In federation mode only the first
    // date is filled, and the last one stays an empty mask.
    QTest::newRow("club") << "00101" << "16/05/2026";
    QTest::newRow("federacion") << "38000" << "";
  }
  void f9LlenaLasFechas() {
    QFETCH(QString, club);
    QFETCH(QString, ultima);
    // This loads the contest dated 16/05/2026 that the search offers.
    cargarDiaClub(base->db);
    instalacion(club);
    auto v = abrir();
    // The answer is registered before F9 because the search opens as a modal window and blocks the
    // key press until it closes.
    elegirEnBusqueda(this, "16/05/2026");
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_F9);
    QCOMPARE(caja(v.get(), "MaskEdBox1")->text(), QStringLiteral("16/05/2026"));
    // A trimmed display text of "/  /" is an empty mask, and it is compared as an empty string.
    // text() alone would still return the separators.
    QCOMPARE(caja(v.get(), "MaskEdBox2")->displayText().trimmed() == "/  /" ? QString()
                                                                           : caja(v.get(), "MaskEdBox2")->text(),
             ultima);
    QVERIFY(sesion.concurso.has_value());
    // The search has closed, so the window is activated again. QTRY lets the focus return to the
    // first date on a later event.
    volverAActivar(v.get());
    QTRY_COMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
  }

  // Enter from the date reaches the club's box with its code chosen: the
  // code typed replaces the federation's full five digits.
  void introDesdeLaFechaEligeElClub() {
    instalacion("38000");
    auto v = abrir();
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("38000"));
    caja(v.get(), "MaskEdBox2")->setFocus();
    QTest::keyClick(caja(v.get(), "MaskEdBox2"), Qt::Key_Return);
    // Enter from the last date moves to the club box. The code is selected on a later event, hence
    // the QTRY. Typing "12" replaces all five digits "38000", and Enter pads it to "00012".
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "Text1"));
    QTRY_VERIFY(caja(v.get(), "Text1")->hasSelectedText());
    QTest::keyClicks(QApplication::focusWidget(), "12");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00012"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("C.C. DOCE"));
  }

  // Left by Tab, a club code typed is padded and its name shows, as the
  // record cards do, without a message; a club not on file shows none; passed
  // through with nothing typed, the box keeps its name.
  void tabDesdeElClubMuestraSuNombre() {
    instalacion("38000");
    auto v = abrir();
    QLineEdit* club = caja(v.get(), "Text1");
    caja(v.get(), "MaskEdBox2")->setFocus();
    QTest::keyClick(caja(v.get(), "MaskEdBox2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), club);
    // Messages from opening are dropped, so the final check covers only the Tab-driven lookups.
    mensajes.clear();
    const struct {
      const char* tecleado;
      const char* codigo;
      const char* nombre;
    } casos[] = {{"12", "00012", "C.C. DOCE"}, {"778", "00778", ""}, {"00012", "00012", "C.C. DOCE"}};
    for (const auto& k : casos) {
      // Each pass comes back by Backtab, which selects the code again before the next one is
      // typed.
      QTRY_VERIFY(club->hasSelectedText());
      QTest::keyClicks(club, k.tecleado);
      QTest::keyClick(club, Qt::Key_Tab);
      // Leaving the club box by Tab lands on box 4, the first box shown in federation mode.
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(casilla(v.get(), 4)));
      QCOMPARE(club->text(), QString::fromUtf8(k.codigo));
      QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QString::fromUtf8(k.nombre));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(QApplication::focusWidget(), club);
    }
    // Through the box and on without typing: the name stays.
    QTest::keyClick(club, Qt::Key_Tab);
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("C.C. DOCE"));
    QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
  }

  void f9SinConcursos() {
    instalacion("00101");
    auto v = abrir();
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_F9);
    // With no contest loaded, F9 gives an information message and fills nothing.
    QCOMPARE(textos(), QStringList{"No existe ningún concurso."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
  }

  void cajaDelClubConF4EIntro() {
    instalacion("38000");
    auto v = abrir();
    // The search answer is set before F4, because F4 opens the modal club search. "C.C. ALT"
    // selects club 00101, C.C. ALTAMAR.
    elegirEnBusqueda(this, "C.C. ALT");
    QTest::keyClick(caja(v.get(), "Text1"), Qt::Key_F4);
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("C.C. ALTAMAR"));
    volverAActivar(v.get());
    teclearIntro(caja(v.get(), "Text1"), "12");
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00012"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("C.C. DOCE"));
    // Enter in the club box pads "12" to "00012", shows its name and moves the focus straight to
    // the run button.
    QCOMPARE(QApplication::focusWidget(), boton(v.get(), 0));
    QVERIFY(textos().isEmpty());
  }

  // Each activation looks up the installation's own club.
  void cadaActivacionBuscaElClubPropio() {
    // Club 00999 is not on file, so the first activation, while the window opens, already shows
    // the message.
    instalacion("00999");
    auto v = abrir();
    QCOMPARE(textos(), QStringList{kClubNoExiste});
    {
      // The dialog is shown over the window and destroyed inside this block, before the window is
      // activated again. Only that second activation should add the second message.
      QDialog encima;
      mostrarActiva(&encima);
      encima.close();
    }
    volverAActivar(v.get());
    QTRY_COMPARE(textos(), QStringList({kClubNoExiste, kClubNoExiste}));
  }

  // The club secretary's road by keys alone: the day, the boxes, "&Exportar".
  void exportarPorTeclas() {
    cargarDiaClub(base->db);
    instalacion("00101");
    auto v = abrir();
    // `respuesta` answers No to the report question, so no preview opens.
    respuesta = false;
    exportarPorTeclas(v.get(), {1, 2, 3});
    // The messages come in this order: the long-run notice, "finished", then the report question.
    // The first two are information messages.
    QCOMPARE(textos(), QStringList({exportacion::kAvisoLargo, exportacion::kFinalizado, exportacion::kPreguntaInforme}));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Informacion);
    const QString paquete = QDir(temporal()).filePath("00101.ZIP");
    QCOMPARE(v->ultimoPaquete(), paquete);
    // The package is named after the club code and holds one entry. The copy keeps the fixture's 2
    // Socio and 2 PaloSeri rows.
    QCOMPARE(entradasZip(paquete).size(), size_t(1));
    const QString copia = QDir(temporal()).filePath("exportar.mdb");
    QCOMPARE(filasDe(copia, "Socio"), 2LL);
    QCOMPARE(filasDe(copia, "PaloSeri"), 2LL);
  }

  // A code typed without Enter is padded and looked up when the run starts.
  void codigoSinIntroSeRellena() {
    cargarFederacion(base->db);
    sql(base->db, "INSERT INTO Socio (Club, Codigo, LicenciaNacional) VALUES ('00012', '0001', 1)");
    instalacion("38000");
    auto v = abrir();
    teclearFecha(caja(v.get(), "MaskEdBox1"), "01/05/2026");
    teclearFecha(caja(v.get(), "MaskEdBox2"), "31/05/2026");
    // teclear types the code without Enter, so only the start of the run pads it and looks it up.
    teclear(caja(v.get(), "Text1"), "12");
    tabularHasta(casilla(v.get(), 6));
    QTest::keyClick(casilla(v.get(), 6), Qt::Key_Space);
    tabularHasta(boton(v.get(), 0));
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00012"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("C.C. DOCE"));
    // This federation run with box 6 asks no report question and leaves only the package, named
    // after the padded club, and the copy in temp. The single Socio row matches the one member
    // inserted above for club 00012.
    QCOMPARE(textos(), QStringList({exportacion::kAvisoLargo, exportacion::kFinalizado}));
    QCOMPARE(ficherosDe(temporal()), QStringList({"00012.ZIP", "exportar.mdb"}));
    QCOMPARE(filasDe(QDir(temporal()).filePath("exportar.mdb"), "Socio"), 1LL);
  }

  void ejecucionesRechazadas_data() {
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QList<int>>("marcar");
    QTest::addColumn<QString>("texto");
    // The message type is stored as an int, so the data column needs no registered metatype for
    // the enum.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("sin fecha") << "" << QList<int>{1} << exportacion::kFaltanDatos
                               << int(TipoMensaje::Informacion) << "AVISO";
    QTest::newRow("ambas entradas") << "16/05/2026" << QList<int>{3, 7} << exportacion::kAmbasCasillas
                                    << int(TipoMensaje::Critico) << "VINDARO";
  }
  // Refused before anything in temp is touched.
  void ejecucionesRechazadas() {
    QFETCH(QString, fecha);
    QFETCH(QList<int>, marcar);
    QFETCH(QString, texto);
    QFETCH(int, tipo);
    QFETCH(QString, titulo);
    cargarDiaClub(base->db);
    instalacion("00101");
    // A copy left by an earlier run, with known content, shows after the refusal that temp was
    // neither cleared nor written.
    QVERIFY(QDir(base->dir.path()).mkpath("temp"));
    QFile anterior(QDir(temporal()).filePath("exportar.mdb"));
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    anterior.close();
    auto v = abrir();
    if (!fecha.isEmpty()) teclearFecha(caja(v.get(), "MaskEdBox1"), fecha);
    for (int i : marcar) casilla(v.get(), i)->setChecked(true);
    boton(v.get(), 0)->setFocus();
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos(), QStringList{texto});
    QCOMPARE(int(mensajes[0].tipo), tipo);
    QCOMPARE(mensajes[0].titulo, titulo);
    // Only the missing-date refusal puts the focus back on the first date.
    if (texto == exportacion::kFaltanDatos) QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    QCOMPARE(ficherosDe(temporal()), QStringList{"exportar.mdb"});
    QVERIFY(anterior.open(QIODevice::ReadOnly));
    QCOMPARE(anterior.readAll(), QByteArray("anterior"));
  }

  void fechaIncorrectaAlSalir() {
    instalacion("00101");
    auto v = abrir();
    // 31/02/2026 fits the mask but is not a real date. Leaving the box gives a warning, and the
    // focus comes back to the box on a later event.
    teclearFecha(caja(v.get(), "MaskEdBox1"), "31/02/2026");
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_Tab);
    QTRY_COMPARE(textos(), QStringList{"La fecha introducida no es correcta."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    QTRY_COMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
  }

  // A packing that fails: its text, critical, kept in the session; no
  // "Traspaso finalizado." and no archive.
  void falloAlEmpaquetar() {
    instalacion("00101");
    // A folder with a child entry sits where the package should go, so writing "00101.ZIP" fails.
    // isFile() is false afterwards because that folder remains.
    QVERIFY(QDir(base->dir.path()).mkpath("temp/00101.ZIP/ocupado"));
    auto v = abrir();
    teclearFecha(caja(v.get(), "MaskEdBox1"), "16/05/2026");
    casilla(v.get(), 1)->setChecked(true);
    boton(v.get(), 0)->setFocus();
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos().size(), 2);
    QCOMPARE(textos()[0], exportacion::kAvisoLargo);
    QVERIFY2(textos()[1].contains("No se pudo realizar la copia de seguridad"), qPrintable(textos()[1]));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Critico);
    // The packing error text is kept in the session as gErrorCorreo, the same text as the critical
    // message.
    QCOMPARE(sesion.gErrorCorreo, textos()[1]);
    QVERIFY(v->ultimoPaquete().isEmpty());
    QVERIFY(!QFileInfo(QDir(temporal()).filePath("00101.ZIP")).isFile());
  }

  // A floppy destination ticks the box at load; Yes opens the chooser, the
  // package lands there as "<código>.ZIP", the folder is remembered, then
  // the report question. A folder already holding a package of that name
  // asks first: Yes replaces it, No opens the chooser again for another
  // folder. A cancelled chooser copies nothing and ends the run; a folder
  // that cannot take it says so.
  void entregaEnCarpeta_data() {
    QTest::addColumn<QString>("eleccion");  // "vacia", "reemplazar", "otra", "cancelar", "mala"
    QTest::newRow("copia") << "vacia";
    QTest::newRow("reemplazar: sí") << "reemplazar";
    QTest::newRow("reemplazar: no, otra carpeta") << "otra";
    QTest::newRow("cancelar") << "cancelar";
    QTest::newRow("carpeta que no existe") << "mala";
  }
  void entregaEnCarpeta() {
    QFETCH(QString, eleccion);
    cargarDiaClub(base->db);
    // "a:" as the destination ticks the floppy box at load.
    instalacion("00101", "a:");
    QTemporaryDir compartida, vacia;
    const QString vieja = QDir(compartida.path()).filePath("00101.ZIP");
    QFile viejo(vieja);
    QVERIFY(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.flush();
    // The old package's time, 16/05/2026 at 10:32, is the one the replace question quotes in its
    // text.
    QVERIFY(viejo.setFileTime(QDateTime(QDate(2026, 5, 16), QTime(10, 32)), QFileDevice::FileModificationTime));
    viejo.close();
    // A folder where the copy's name is taken by a folder: it cannot be replaced.
    QTemporaryDir ocupada;
    // A folder named "00101.ZIP" with an entry inside takes the copy's name, so the copy cannot
    // land there.
    QVERIFY(QDir(ocupada.path()).mkpath("00101.ZIP/dentro"));
    const QString mala = ocupada.path();
    auto v = abrir();
    QVERIFY(hijo<QCheckBox>(v.get(), "chkDisquetera")->isChecked());
    const QString reemplazar = "En la carpeta " + compartida.path() +
                               " ya hay un fichero 00101.ZIP, del 16/05/2026 a las 10:32. ¿Desea reemplazarlo por el "
                               "que acaba de exportar?\n\nSi responde No, podrá elegir otra carpeta.";
    QStringList carpetas;
    // The answers are given in order. Every case starts with Yes to the floppy question.
    // "reemplazar" then answers Yes to the replace question, and "otra" answers No, which reopens
    // the chooser. The last answer in each list is No, for the report question.
    if (eleccion == "vacia") {
      respuestas = {true, false};
      carpetas = {vacia.path()};
    } else if (eleccion == "reemplazar") {
      respuestas = {true, true, false};
      carpetas = {compartida.path()};
    } else if (eleccion == "otra") {
      respuestas = {true, false, false};
      carpetas = {compartida.path(), vacia.path()};
    } else {
      respuestas = {true, false};
      carpetas = {eleccion == "mala" ? mala : QString()};
    }
    QStringList titulos;
    // The chooser handlers are registered before the run, since each chooser opens modally during
    // it.
    responderCarpetas(carpetas, &titulos);
    exportarPorTeclas(v.get(), {1});
    // The choosers are answered on later events, so the count is awaited. Every chooser carries
    // the fixed destination-folder title.
    QTRY_COMPARE(titulos.size(), carpetas.size());
    for (const QString& t : titulos) QCOMPARE(t, exportacion::kTituloCarpetaDestino);
    const QString paquete = QDir(temporal()).filePath("00101.ZIP");
    const QStringList inicio = {exportacion::kAvisoLargo, exportacion::kFinalizado, exportacion::kPreguntaDisquete};
    if (eleccion == "vacia") {
      QCOMPARE(textos(), inicio + QStringList{exportacion::kPreguntaInforme});
      QCOMPARE(leer(QDir(vacia.path()).filePath("00101.ZIP")), leer(paquete));
      // The folder that received the copy is remembered under Exportar/CarpetaTraspaso.
      QCOMPARE(abrirAjustes()->value("Exportar/CarpetaTraspaso").toString(), vacia.path());
    } else if (eleccion == "reemplazar" || eleccion == "otra") {
      QCOMPARE(textos(), inicio + QStringList({reemplazar, exportacion::kPreguntaInforme}));
      // Message 3 is the replace question, and No is its default answer.
      QCOMPARE(mensajes[3].tipo, TipoMensaje::Pregunta);
      QVERIFY(mensajes[3].noPorDefecto);
      const QString destino = eleccion == "reemplazar" ? compartida.path() : vacia.path();
      QCOMPARE(leer(QDir(destino).filePath("00101.ZIP")), leer(paquete));
      // After choosing another folder, the old package keeps its content.
      if (eleccion == "otra") QCOMPARE(leer(vieja), QByteArray("viejo"));
      QCOMPARE(abrirAjustes()->value("Exportar/CarpetaTraspaso").toString(), destino);
    } else {
      QCOMPARE(leer(vieja), QByteArray("viejo"));
      if (eleccion == "mala") {
        QCOMPARE(textos().size(), 4);
        // A folder that cannot take the copy gives a critical message naming that folder. No
        // report question follows it.
        QVERIFY2(textos()[3].startsWith("No se ha podido copiar el fichero de traspaso en " + mala + ". "),
                 qPrintable(textos()[3]));
        QCOMPARE(mensajes[3].tipo, TipoMensaje::Critico);
      } else {
        QCOMPARE(textos(), inicio);
      }
    }
    // The empty folder receives a file only in the "vacia" and "otra" cases.
    QVERIFY(QDir(vacia.path()).isEmpty() == (eleccion != "vacia" && eleccion != "otra"));
    // The window is enabled again after every run, whatever happens to the copy.
    QVERIFY(v->isEnabled());
  }

  // "&Informes" after " Socios": one preview, "Socios Exportados"; Yes to
  // the question after " P. a Concurso" shows the entries. Without a
  // working copy: the message and its cause.
  void informeDeLaExportacion() {
    cargarDiaClub(base->db);
    instalacion("00101");
    auto v = abrir();
    QStringList titulos;
    {
      // Pressing the reports button before any export gives a critical message:
      // kSinDatosExportados, a newline, then a cause that must not be empty.
      QTest::keyClick(boton(v.get(), 2), Qt::Key_Return);
      QCOMPARE(textos().size(), 1);
      QVERIFY2(textos()[0].startsWith(exportacion::kSinDatosExportados + "\n"), qPrintable(textos()[0]));
      QVERIFY(textos()[0].size() > exportacion::kSinDatosExportados.size() + 1);
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
      mensajes.clear();
    }
    // From here on, every preview that opens is recorded and closed.
    auto vigia = vigilarInformes(titulos);
    respuesta = false;
    exportarPorTeclas(v.get(), {1});
    // No to the report question opens no preview. Pressing the reports button afterwards opens
    // exactly one, for the members.
    QVERIFY(titulos.isEmpty());
    boton(v.get(), 2)->setFocus();
    QTest::keyClick(boton(v.get(), 2), Qt::Key_Return);
    QCOMPARE(titulos, QStringList{"Socios Exportados"});
    volverAActivar(v.get());

    titulos.clear();
    mensajes.clear();
    respuesta = true;
    // Box 1 stays ticked from the first run. It is unticked directly, so Space ticks only box 3
    // for the second run.
    casilla(v.get(), 1)->setChecked(false);
    exportarPorTeclas(v.get(), {3});
    QCOMPARE(textos(), QStringList({exportacion::kAvisoLargo, exportacion::kFinalizado, exportacion::kPreguntaInforme}));
    // Yes to the report question after the entries run shows the entries preview.
    QCOMPARE(titulos, QStringList{"Palomas a Concurso Exportadas"});
  }

  // "NO" with a command: "Files" and "Subject" written before it runs once
  // in the working folder; the window stays disabled over the 15-second
  // wait; a command that does not exist gets its box.
  void entregaConOrdenExterna() {
    cargarDiaClub(base->db);
    instalacion("00101");
    QTemporaryDir carpeta;
    const QString guion = QDir(carpeta.path()).filePath("orden.sh");
    const QString registro = QDir(carpeta.path()).filePath("registro");
    {
      QFile f(guion);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The script copies its second argument, the settings file, to "<register>.ini". It adds a
      // line to "<register>.veces" on each run and writes its working folder into the register.
      f.write("#!/bin/sh\ncp \"$2\" \"$1.ini\"\necho x >> \"$1.veces\"\npwd > \"$1\"\n");
      f.close();
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      // An empty causa means the settings were saved. The command line passes the register path
      // and the settings path as the script's two arguments.
      QCOMPARE(guardarAjustes(CambiosAjustes()
                                  .fijar("Correo/CorreoMAPI", "NO")
                                  .fijar("Correo/To", "federacion@vindaro.test")
                                  .fijar("Correo/OrdenCorreo", guion + " " + registro + " " + rutaAjustes())).causa,
               QString());
    }
    auto v = abrir();
    std::vector<bool> habilitada;
    qint64 reloj = 0;
    // The clock is read during the wait. Each read records whether the window or its run button is
    // enabled and moves the clock on by 1000 ms, so 15 reads cover the 15-second wait.
    exportacion::ui::fijarRelojEspera([&] {
      habilitada.push_back(v->isEnabled() || boton(v.get(), 0)->isEnabled());
      return reloj += 1000;
    });
    respuesta = false;
    exportarPorTeclas(v.get(), {1, 3});
    QCOMPARE(textos(), QStringList({exportacion::kAvisoLargo, exportacion::kFinalizado, exportacion::kPreguntaInforme}));
    QVERIFY(habilitada.size() >= 15);
    QVERIFY(std::none_of(habilitada.begin(), habilitada.end(), [](bool b) { return b; }));
    QVERIFY(v->isEnabled());
    // The script may finish after the run returns, so the test waits up to 10 seconds for the
    // register to fill.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(registro).size() > 0, 10000);
    QCOMPARE(QString::fromUtf8(leer(registro)).trimmed(), QDir(base->dir.path()).canonicalPath());
    // One line in ".veces" means the command ran once.
    QCOMPARE(leer(registro + ".veces"), QByteArray("x\n"));
    QSettings leido(registro + ".ini", QSettings::IniFormat);
    leido.beginGroup("Correo");
    // The settings the command received already hold the package path as Files and the run's
    // subject as Subject.
    QCOMPARE(leido.value("Files").toString(), QDir(temporal()).filePath("00101.ZIP"));
    QCOMPARE(leido.value("Subject").toString(), QStringLiteral("Exportación de datos: 00101. Socios/Palomas Concurso: 16/05/2026"));

    mensajes.clear();
    // The second run keeps the date and boxes from the first. Only the command changes, and now it
    // points to a missing file.
    QCOMPARE(guardarAjustes(CambiosAjustes().fijar("Correo/OrdenCorreo", QDir(carpeta.path()).filePath("no_existe"))).causa,
             QString());
    boton(v.get(), 0)->setFocus();
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos(), QStringList({exportacion::kAvisoLargo, exportacion::kFinalizado,
                                    exportacion::kOrdenCorreoFallida, exportacion::kPreguntaInforme}));
    // The failed command gives a critical box titled "Correo" and still ends with the report
    // question.
    QCOMPARE(mensajes[2].tipo, TipoMensaje::Critico);
    QCOMPARE(mensajes[2].titulo, QStringLiteral("Correo"));
  }

  // Mail to the destination (the setting absent or "SI"): one mail with
  // the subject, a one-blank text, the package and a receipt asked, then
  // the report question. With the server stopped: the module's box, the
  // window's warning once, then the question.
  void entregaPorCorreo_data() {
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("parado");
    QTest::addColumn<bool>("rechazo");
    QTest::newRow("sin ajuste") << "" << false << false;
    QTest::newRow("SI") << "SI" << false << false;
    QTest::newRow("servidor parado") << "" << true << false;
    QTest::newRow("una dirección rechazada") << "" << false << true;
  }
  void entregaPorCorreo() {
    QFETCH(QString, modo);
    QFETCH(bool, parado);
    QFETCH(bool, rechazo);
    cargarDiaClub(base->db);
    // ControlEnvio supplies the sender and the address asked for the receipt, as the checks of the
    // sender and of Disposition-Notification-To show.
    ejecutar(base->db, "UPDATE Genera SET ControlEnvio = 'club@vindaro.test'");
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    // The mail settings point at the local test server's port. For the "SI" row they are then
    // changed to set CorreoMAPI.
    escribirAjustesCorreo(smtp.puerto());
    if (!modo.isEmpty()) QCOMPARE(guardarAjustes(CambiosAjustes().fijar("Correo/CorreoMAPI", modo)).causa, QString());
    // The server is stopped before the login, so sending fails.
    if (parado) smtp.parar();
    instalacion("00101", rechazo ? "federacion@vindaro.test; rechazo@vindaro.test" : "federacion@vindaro.test");
    qint64 reloj = 0;
    // Each read of the clock moves it on by 250 ms, so any wait in the run goes by without real
    // time passing.
    exportacion::ui::fijarRelojEspera([&] { return reloj += 250; });
    auto v = abrir();
    respuesta = false;
    exportarPorTeclas(v.get(), {1, 3});
    // The server took the package for one address and refused the other:
    // the module's box for that one, then which went, which did not and
    // where the package stays.
    if (rechazo) {
      // Five texts: the notice, "finished", the module's box, the partial-delivery warning, and
      // the report question.
      QCOMPARE(textos().size(), 5);
      QVERIFY2(textos()[2].startsWith("EnviarRecibirDatos - "), qPrintable(textos()[2]));
      const QString paquete = QDir(temporal()).filePath("00101.ZIP");
      QCOMPARE(textos().mid(3),
               QStringList({"Se ha enviado por correo el fichero de traspaso " + paquete +
                                " a federacion@vindaro.test, pero no se ha podido enviar a rechazo@vindaro.test. El "
                                "fichero de traspaso queda en " + paquete +
                                ": puede enviarlo usted mismo a rechazo@vindaro.test.",
                            exportacion::kPreguntaInforme}));
      QCOMPARE(mensajes[3].tipo, TipoMensaje::Aviso);
      const auto crudos = smtp.mensajes();
      QCOMPARE(crudos.size(), 1);
      // Only the accepted address received the one message the server recorded.
      QVERIFY(crudos[0].contains("\nTo: <federacion@vindaro.test>"));
      return;
    }
    if (parado) {
      QCOMPARE(textos().size(), 5);
      QVERIFY2(textos()[2].startsWith("EnviarRecibirDatos - "), qPrintable(textos()[2]));
      // A stopped server gives the module's critical box titled "ERROR", then a warning that says
      // where the package stays. The error is kept in gErrorCorreo, and the server records no
      // mail.
      QCOMPARE(mensajes[2].tipo, TipoMensaje::Critico);
      QCOMPARE(mensajes[2].titulo, QStringLiteral("ERROR"));
      QCOMPARE(textos().mid(3),
               QStringList({"No se ha podido enviar el correo. El fichero de traspaso queda en " +
                                QDir(temporal()).filePath("00101.ZIP") + ": puede enviarlo usted mismo.",
                            exportacion::kPreguntaInforme}));
      QCOMPARE(mensajes[3].tipo, TipoMensaje::Aviso);
      QVERIFY(!sesion.gErrorCorreo.isEmpty());
      QVERIFY(smtp.mensajes().isEmpty());
      return;
    }
    QCOMPARE(textos(), QStringList({exportacion::kAvisoLargo, exportacion::kFinalizado,
                                    "Se ha enviado por correo el fichero de traspaso " +
                                        QDir(temporal()).filePath("00101.ZIP") + " a federacion@vindaro.test.",
                                    exportacion::kPreguntaInforme}));
    QCOMPARE(mensajes[2].tipo, TipoMensaje::Informacion);
    const auto crudos = smtp.mensajes();
    QCOMPARE(crudos.size(), 1);
    // leerCorreo parses the raw message into its subject, body, sender and attachments.
    const auto correo = exportacion::leerCorreo(crudos[0]);
    QVERIFY(correo);
    QCOMPARE(correo->asunto, QStringLiteral("Exportación de datos: 00101. Socios/Palomas Concurso: 16/05/2026"));
    // The body is a single blank.
    QCOMPARE(correo->cuerpo, QStringLiteral(" "));
    QCOMPARE(correo->remitente, QStringLiteral("club@vindaro.test"));
    QCOMPARE(correo->anexos.size(), size_t(1));
    QCOMPARE(correo->anexos[0].nombre, QStringLiteral("00101.ZIP"));
    // The one attachment matches the package left in temp byte for byte.
    QCOMPARE(correo->anexos[0].datos, leer(QDir(temporal()).filePath("00101.ZIP")));
    QVERIFY(crudos[0].contains("\nTo: <federacion@vindaro.test>"));
    QVERIFY(crudos[0].contains("Disposition-Notification-To: <club@vindaro.test>"));
  }

  void comandoDelMenu() {
    instalacion("00101");
    MenuInic menu(sesion, comandosMenu());
    // For a club login, the menu holds the export command "mExpoSPC", enabled and visible.
    QAction* a = menu.accion("mExpoSPC");
    QVERIFY(a);
    QVERIFY(a->isEnabled());
    QVERIFY(a->isVisible());
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaExportar)
#include "test_ventana_exportar.moc"
