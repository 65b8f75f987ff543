// The user's road by keys alone, through the program's real start: a
// federation installation made from an empty folder (the new database's
// password, the programmer code shown once, the installation club asked
// for and its card made), then the registers the federation needs to send
// its races to the clubs, each typed on its card from the main menu's
// letters; then a club installation from an empty folder of its own, and a
// package each way through an exchange folder chosen by keys: the
// federation's races to the club, the club's member to the federation,
// each package read twice and the rows that arrived checked in the other
// database; then the club card's web buttons and the census console on
// the web database of the test server. Every message is read and checked by its text, in order.

#include "BaseWeb.h"
#include "ComandosMenu.h"
#include "app/datos/Datos.h"
#include "app/reglas/Ficha.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/ui/VentanaFicha.h"
#include "app/ui/ventanas/Acceso1.h"
#include "app/ui/ventanas/CodigoProgramador.h"
#include "app/ui/ventanas/MenuInic.h"
#include "app/ui/ventanas/ParaSiste.h"
#include "app/ui/ventanas/Programa.h"
#include "export/Entrega.h"
#include "export/Exportar.h"
#include "export/ui/ExporSPCzip.h"
#include "import/Importar.h"
#include "import/InformeIncidencias.h"
#include "import/ui/ImporSPCZip.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/GuionPrograma.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "fixtures/ServidorPruebas.h"
#include "pigeontools/PruebaRangos.h"
#include "registers/ui/MantClub.h"
#include "web/BaseCenso.h"
#include "web/ConexionWeb.h"
#include "web/ui/FrmCenso.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

// How long a window may take to come up on a busy machine.
constexpr int kEspera = 30000;

// Types where the focus is, then Enter there.
void escribirIntro(const QString& texto) {
  QWidget* w = QApplication::focusWidget();
  QVERIFY(w);
  if (!texto.isEmpty()) QTest::keyClicks(w, texto);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// The rows of a query, each as its values joined by "|".
QStringList volcar(const QSqlDatabase& db, const QString& sql) {
  QStringList r;
  QSqlQuery q = ejecutar(db, sql);
  while (q.next()) {
    QStringList c;
    for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
    r << c.join('|');
  }
  return r;
}

}  // namespace

class TestCaminoPorTeclas : public QObject, public GuionMensajes {
  Q_OBJECT

  QTemporaryDir federacion, club, traspasos, appdata;
  QString codigoFederacion, codigoClub;  // the programmer codes shown

  // The main window, active with no popup over it.
  static MenuInic* menuActivo() {
    auto* menu = ventanaVisible<MenuInic>("MenuInic");
    if (!menu || QApplication::activeModalWidget() != menu || QApplication::activePopupWidget()) return nullptr;
    // Without a window manager nobody gives the main window the activation
    // back when a window over it closes: the test does what one would.
    if (!menu->isActiveWindow()) {
      menu->activateWindow();
      return nullptr;
    }
    return menu;
  }
  // A window of that type and name, active, with the focus in it; made
  // active as a window manager would when it is the top modal window.
  template <typename T>
  static T* ventanaActiva(const char* nombre) {
    T* v = ventanaVisible<T>(nombre);
    if (!v) return nullptr;
    if (!v->isActiveWindow()) {
      if (QApplication::activeModalWidget() == v) v->activateWindow();
      return nullptr;
    }
    const QWidget* f = QApplication::focusWidget();
    return f && v->isAncestorOf(f) ? v : nullptr;
  }

  // Alt+`menu`, then `item` in the menu that drops. A letter more items
  // share only moves to the next of them: `veces` presses, then Enter.
  static void abrirPorTeclas(MenuInic* menu, Qt::Key letraMenu, Qt::Key letraItem, int veces = 0) {
    QTest::keyClick(menu, letraMenu, Qt::AltModifier);
    auto* desplegado = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(desplegado, "the menu did not drop");
    for (int i = 0; i < std::max(veces, 1); ++i) QTest::keyClick(desplegado, letraItem);
    if (veces > 0) QTest::keyClick(desplegado, Qt::Key_Return);
  }

  // The first start of a new folder, up to the main menu: the new
  // database's password, the programmer code shown once and kept, the
  // installation club typed. `clubSinFicha`: the club card that opens
  // for a club without one, given its name.
  void primerInicio(Guion& g, const QString& clubTecleado, QString* codigo, const QString& nombreClub) {
    g.agregar([] { return ventanaActiva<Acceso1>("Acceso1") != nullptr; },
              [] { teclearIntro(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), "VINDARO"); });
    g.agregar([] { return ventanaActiva<CodigoProgramador>("CodigoProgramador") != nullptr; }, [codigo] {
      auto* v = ventanaVisible<CodigoProgramador>("CodigoProgramador");
      *codigo = hijo<QLabel>(v, "lblCodigo")->text();
      QCOMPARE(QApplication::focusWidget(), hijo<QPushButton>(v, "cmdAceptar"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    g.agregar([] { return ventanaActiva<ParaSiste>("ParaSiste") != nullptr; }, [this, clubTecleado] {
      auto* v = ventanaVisible<ParaSiste>("ParaSiste");
      QCOMPARE(hijo<QLabel>(v, "lblAviso")->text(), kAvisoClubInstalacion);
      auto* caja = hijo<QLineEdit>(v, "Text1");
      QCOMPARE(QApplication::focusWidget(), caja);
      QTest::keyClicks(caja, clubTecleado);  // the code shown starts selected
      QTest::keyClick(caja, Qt::Key_A, Qt::AltModifier);
    });
    const QString codigoClub = rellenarCodigo(clubTecleado, 5);
    g.agregar([] { return ventanaActiva<registros::MantClub>("MantClub") != nullptr; }, [this, codigoClub, nombreClub] {
      // The new folder's exchange template gets the web's columns first.
      QCOMPARE(textos(), (QStringList{"Sistema actualizado a opción Web.", textoClubSinFicha(codigoClub)}));
      mensajes.clear();
      auto* ficha = ventanaVisible<registros::MantClub>("MantClub");
      QCOMPARE(hijo<QLineEdit>(ficha, "Text1_0")->text(), codigoClub);
      QWidget* nombre = hijo<QLineEdit>(ficha, "Text1_1");
      QTRY_VERIFY(nombre->hasFocus());
      QTest::keyClicks(nombre, nombreClub);
      QTest::keyClick(nombre, Qt::Key_A, Qt::AltModifier);
      QTRY_VERIFY_WITH_TIMEOUT(ficha->boton(7)->isVisible(), kEspera);
      QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    });
  }

  // "&Nuevo" by its Alt letter; the button presses a moment later, as a
  // click shows: the card is ready once "&Aceptar" shows.
  static void nuevo(ui::VentanaFicha* v) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(v->boton(8)->isVisible(), kEspera);
  }

  // A later start: the login's password.
  static void entrar(Guion& g) {
    g.agregar([] { return ventanaActiva<Acceso1>("Acceso1") != nullptr; },
              [] { teclearIntro(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), "VINDARO"); });
  }

  // The folder chooser of that name: the exchange folder's path typed in
  // its name box, then Enter (again once the completer's list has closed
  // when the first only closed it).
  void elegirTraspasos(Guion& g, const char* nombre) {
    g.agregar([nombre] { return ventanaActiva<QFileDialog>(nombre) != nullptr; }, [this, nombre] {
      auto* d = ventanaVisible<QFileDialog>(nombre);
      auto* caja = hijo<QLineEdit>(d, "fileNameEdit");
      QCOMPARE(QApplication::focusWidget(), caja);
      caja->selectAll();
      QTest::keyClicks(caja, traspasos.path());
      QTest::keyClick(caja, Qt::Key_Return);
      if (d->isVisible()) {
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(caja, Qt::Key_Return);
      }
    });
  }

  // Both dates typed, each with Enter: 16/05/2026.
  static void fechasPorIntro(QWidget* v) {
    QTRY_COMPARE(QApplication::focusWidget(), hijo<QWidget>(v, "MaskEdBox1"));
    escribirIntro("16052026");
    QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(v, "MaskEdBox2"));
    escribirIntro("16052026");
  }

  // From the focus on, the boxes named in turn, one Tab apart (an empty
  // name is passed by), each ticked by Space.
  static void marcar(QWidget* v, std::initializer_list<const char*> nombres) {
    bool primera = true;
    for (const char* nombre : nombres) {
      if (!primera) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      primera = false;
      if (!*nombre) continue;
      auto* casilla = hijo<QCheckBox>(v, nombre);
      QTRY_COMPARE(QApplication::focusWidget(), casilla);
      QTest::keyClick(casilla, Qt::Key_Space);
      QVERIFY2(casilla->isChecked(), nombre);
    }
  }

  // One start on `carpeta`: the login, "&Traspasar Datos" > the item of
  // `letra`, the window of that name filled by `rellenar` by keys up to its
  // run key (no message before it), the exchange folder typed in the
  // chooser `dialogo`, the messages `esperados` read, the window left by
  // Alt+S.
  template <typename V>
  void traspasoPorCarpeta(const QString& carpeta, Qt::Key letra, const char* nombre, const char* dialogo,
                          std::function<void(V*)> rellenar, const QStringList& esperados) {
    Guion g(120000);
    QStringList vistos;
    entrar(g);
    g.agregar([] { return menuActivo() != nullptr; }, [letra] { abrirPorTeclas(menuActivo(), Qt::Key_T, letra); });
    g.agregar([nombre] { return ventanaActiva<V>(nombre) != nullptr; }, [&, nombre] {
      vistos << "abierta";
      // Returns when the run has ended.
      rellenar(ventanaVisible<V>(nombre));
      vistos << "corrida";
    });
    elegirTraspasos(g, dialogo);
    g.agregar([&, nombre] { return vistos.contains("corrida") && ventanaActiva<V>(nombre); }, [&] {
      QCOMPARE(textos(), esperados);
      mensajes.clear();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    });
    correr(g, carpeta, vistos);
  }

  // Runs the program on `carpeta` with the script's steps, then checks
  // that every step ran.
  void correr(Guion& g, const QString& carpeta, QStringList& vistos) {
    g.agregar([] { return menuActivo() != nullptr; }, [] { menuActivo()->accion("MSalir")->trigger(); });
    g.iniciar();
    QCOMPARE(ejecutarPrograma(carpeta, comandosMenu(), registros::abrirMantClubInstalacion), 0);
    QVERIFY2(g.terminado(), qPrintable(QStringLiteral("%1 pasos sin hacer tras: %2; mensajes: %3")
                                           .arg(g.pendientes())
                                           .arg(vistos.join(", "), textos().join(" | "))));
  }

 private slots:
  void initTestCase() {
    // The run flag of this test's own.
    qputenv("APPDATA", appdata.path().toUtf8());
    fixtures::ajustesPropios();
    QVERIFY(federacion.isValid() && appdata.isValid());
  }
  void init() { instalarGuion(); }
  void cleanup() { quitarGuion(); }

  // The federation from an empty folder: its first start, then the club
  // 00101, the colour, the release point and one federative race of
  // 16/05/2026, each typed on its card.
  void federacionDesdeCero() {
    Guion g(120000);
    QStringList vistos;
    primerInicio(g, "38000", &codigoFederacion, "FEDERACION INSULAR");
    // The club.
    g.agregar([] { return menuActivo() != nullptr; }, [] { abrirPorTeclas(menuActivo(), Qt::Key_M, Qt::Key_C); });
    g.agregar([] { return ventanaActiva<ui::VentanaFicha>("MantClub") != nullptr; }, [&] {
      auto* v = ventanaVisible<ui::VentanaFicha>("MantClub");
      nuevo(v);
      QTRY_VERIFY(hijo<QLineEdit>(v, "Text1_0")->hasFocus());
      escribirIntro("101");
      QCOMPARE(hijo<QLineEdit>(v, "Text1_0")->text(), QStringLiteral("00101"));
      QTest::keyClicks(QApplication::focusWidget(), "C.C. ALTAMAR");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
      QTRY_VERIFY_WITH_TIMEOUT(v->boton(7)->isVisible(), kEspera);
      QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
      vistos << "club";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    });
    // The colour.
    g.agregar([] { return menuActivo() != nullptr; }, [] { abrirPorTeclas(menuActivo(), Qt::Key_M, Qt::Key_O); });
    g.agregar([] { return ventanaActiva<ui::VentanaFicha>("MantColo") != nullptr; }, [&] {
      auto* v = ventanaVisible<ui::VentanaFicha>("MantColo");
      nuevo(v);
      QTRY_VERIFY(hijo<QLineEdit>(v, "Text1_0")->hasFocus());
      escribirIntro("1");
      QTest::keyClicks(QApplication::focusWidget(), "AZUL");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
      QTRY_VERIFY_WITH_TIMEOUT(v->boton(7)->isVisible(), kEspera);
      QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
      vistos << "color";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    });
    // The release point.
    g.agregar([] { return menuActivo() != nullptr; }, [] { abrirPorTeclas(menuActivo(), Qt::Key_M, Qt::Key_U); });
    g.agregar([] { return ventanaActiva<ui::VentanaFicha>("MantPuSu") != nullptr; }, [&] {
      auto* v = ventanaVisible<ui::VentanaFicha>("MantPuSu");
      nuevo(v);
      QTRY_VERIFY(hijo<QLineEdit>(v, "Text1_0")->hasFocus());
      escribirIntro("1");
      escribirIntro("ORZOLA");
      escribirIntro("645210");
      QTest::keyClicks(QApplication::focusWidget(), "3230000");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
      QTRY_VERIFY_WITH_TIMEOUT(v->boton(7)->isVisible(), kEspera);
      QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
      vistos << "punto de suelta";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    });
    // The race: 01 of 16/05/2026, championship 50, from 001. At the
    // federation "&Concurso" shares its letter with "&Censos": C moves on
    // from the first item, "&Concurso", to "&Censos"; Enter opens the first.
    g.agregar([] { return menuActivo() != nullptr; }, [] { abrirPorTeclas(menuActivo(), Qt::Key_C, Qt::Key_Return); });
    g.agregar([] { return ventanaActiva<ui::VentanaFicha>("MantConc") != nullptr; }, [&] {
      auto* v = ventanaVisible<ui::VentanaFicha>("MantConc");
      nuevo(v);
      QTRY_VERIFY(hijo<QLineEdit>(v, "MaskEdBox1_0")->hasFocus());
      escribirIntro("16052026");
      escribirIntro("1");
      escribirIntro("SUELTA DE ORZOLA");
      escribirIntro("50");
      auto* campeonatos = hijo<QComboBox>(v, "Combo1_0");
      QVERIFY2(campeonatos->currentText().endsWith(" - 50"), qPrintable(campeonatos->currentText()));
      escribirIntro("");
      escribirIntro("1");
      auto* puntos = hijo<QComboBox>(v, "Combo1_1");
      QCOMPARE(puntos->currentText(), QStringLiteral("ORZOLA - 001"));
      escribirIntro("");
      escribirIntro("VELOCIDAD");
      escribirIntro("1");
      escribirIntro("");  // Derby
      escribirIntro("");  // series type
      escribirIntro("073000");
      escribirIntro("200000");
      for (const char* t : {"", "", "", "100", "-10", "", "", "", ""}) escribirIntro(t);
      escribirIntro("");  // " Común"
      escribirIntro("200000");
      escribirIntro("");  // age option
      escribirIntro("Calma");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
      QTRY_VERIFY_WITH_TIMEOUT(v->boton(7)->isVisible(), kEspera);
      QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
      vistos << "concurso";
      // Storing the race leaves no window active here, where no window
      // manager gives the card the activation back: the test does.
      v->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(v));
      QTRY_VERIFY(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    });
    correr(g, federacion.path(), vistos);
    QSqlDatabase db = abrirSqlite(QDir(federacion.path()).filePath("Vindaro.mdb"), true);
    const QString registros =
        valor(db, "SELECT (SELECT Nombre FROM Club WHERE Codigo = '00101') || '|' || "
                  "(SELECT Color FROM Color WHERE Codigo = '01') || '|' || "
                  "(SELECT Nombre || ' ' || CoordenadaX || ' ' || CoordenadaY FROM PuntoSuelta WHERE Codigo = '001') || '|' || "
                  "(SELECT Nombre || ' ' || PuntoSuelta || ' ' || TCampeonato FROM Concurso WHERE Fecha = '2026-05-16' AND Numero = '01')")
            .toString();
    cerrarConexion(db);
    QCOMPARE(registros, QStringLiteral("C.C. ALTAMAR|AZUL|ORZOLA 645210 3230000|SUELTA DE ORZOLA 001 50"));
  }

  // The club 00101 from an empty folder of its own: its first start (the
  // code stored as typed, so typed whole), its card made with the name the
  // federation knows it by.
  void clubDesdeCero() {
    Guion g(120000);
    QStringList vistos;
    primerInicio(g, "00101", &codigoClub, "C.C. ALTAMAR");
    correr(g, club.path(), vistos);
    QVERIFY(!codigoClub.isEmpty());
    QSqlDatabase db = abrirSqlite(QDir(club.path()).filePath("Vindaro.mdb"), true);
    const QString instalacion =
        valor(db, "SELECT (SELECT ClubPorDefecto FROM Genera) || '|' || (SELECT Nombre FROM Club WHERE Codigo = '00101')")
            .toString();
    cerrarConexion(db);
    QCOMPARE(instalacion, QStringLiteral("00101|C.C. ALTAMAR"));
  }

  // The federation's races of 16/05/2026 to the club: exported for 00101
  // into the exchange folder, then taken by the club's import from there,
  // twice: the second brings nothing twice.
  void concursosALaClub() {
    traspasoPorCarpeta<exportacion::ExporSPCzip>(
        federacion.path(), Qt::Key_E, "ExporSPCzip", "dlgCarpetaDestino",
        [](exportacion::ExporSPCzip* v) {
          fechasPorIntro(v);
          auto* caja = hijo<QLineEdit>(v, "Text1");
          QTRY_COMPARE(QApplication::focusWidget(), caja);
          // The installation's code, selected: the club's typed replaces it.
          QTRY_COMPARE(caja->selectedText(), QStringLiteral("38000"));
          escribirIntro("00101");
          QCOMPARE(hijo<QLabel>(v, "Label2")->text(), QStringLiteral("C.C. ALTAMAR"));
          auto* exportar = hijo<QPushButton>(v, "SSCommand1(0)");
          QCOMPARE(QApplication::focusWidget(), exportar);
          QVERIFY(hijo<QCheckBox>(v, "Check4")->isChecked());
          QTest::keyClick(exportar, Qt::Key_Tab, Qt::ShiftModifier);
          marcar(v, {"chkDisquetera"});
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        },
        {exportacion::kAvisoLargo, exportacion::kFinalizado, exportacion::kPreguntaDisquete});
    QVERIFY(QFileInfo::exists(QDir(traspasos.path()).filePath("00101.ZIP")));
    for (int vez = 0; vez < 2; ++vez) {
      traspasoPorCarpeta<importacion::ImporSPCZip>(
          club.path(), Qt::Key_I, "ImporSPCZip", "dlgDisquetera",
          [](importacion::ImporSPCZip* v) {
            QTRY_COMPARE(QApplication::focusWidget(), hijo<QWidget>(v, "MaskEdBox1"));
            escribirIntro("16052026");
            QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(v, "MaskEdBox2"));
            QTest::keyClicks(QApplication::focusWidget(), "16052026");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(hijo<QCheckBox>(v, "Check4")->isChecked());
            marcar(v, {"chkDisquetera"});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
          },
          {importacion::kAvisoLargo, importacion::kFinalizado});
      QSqlDatabase db = abrirSqlite(QDir(club.path()).filePath("Vindaro.mdb"), true);
      const QString concursos =
          valor(db, "SELECT (SELECT COUNT(*) || '|' || MAX(Nombre || ' ' || PuntoSuelta || ' ' || TCampeonato) "
                    "FROM Concurso WHERE Fecha = '2026-05-16' AND Numero = '01') || '|' || "
                    "(SELECT COUNT(*) || '|' || MAX(Nombre || ' ' || CoordenadaX || ' ' || CoordenadaY) "
                    "FROM PuntoSuelta WHERE Codigo = '001')")
              .toString();
      cerrarConexion(db);
      // The race and its release point, each once.
      QCOMPARE(concursos, QStringLiteral("1|SUELTA DE ORZOLA 001 50|1|ORZOLA 645210 3230000"));
    }
  }

  // The club's member typed on its card, exported into the exchange
  // folder, and taken twice by the federation's import for 00101 from
  // there: one member arrives, once.
  void socioALaFederacion() {
    {
      Guion g(120000);
      QStringList vistos;
      entrar(g);
      g.agregar([] { return menuActivo() != nullptr; }, [] { abrirPorTeclas(menuActivo(), Qt::Key_M, Qt::Key_S); });
      g.agregar([] { return ventanaActiva<ui::VentanaFicha>("MantSoci") != nullptr; }, [&] {
        auto* v = ventanaVisible<ui::VentanaFicha>("MantSoci");
        nuevo(v);
        QTRY_VERIFY(hijo<QLineEdit>(v, "Text1_0")->hasFocus());
        escribirIntro("00101");
        QTRY_VERIFY(hijo<QLineEdit>(v, "Text1_1")->hasFocus());
        escribirIntro("1");
        escribirIntro("JUAN");
        escribirIntro("PEREZ LEON");
        escribirIntro("");  // the date of joining
        escribirIntro("");  // DNI
        // A member is not taken without a licence.
        QTRY_VERIFY(hijo<QLineEdit>(v, "Text1_4")->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "30001");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(v->boton(7)->isVisible(), kEspera);
        QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
        vistos << "socio";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
      });
      correr(g, club.path(), vistos);
    }
    // The federation's package for 00101 lies in the shared folder under
    // the name the club's takes: asked first, then replaced.
    const QDateTime escrito = QFileInfo(QDir(traspasos.path()).filePath("00101.ZIP")).lastModified();
    const QString reemplazar = "En la carpeta " + traspasos.path() + " ya hay un fichero 00101.ZIP, del " +
                               escrito.toString("dd/MM/yyyy") + " a las " + escrito.toString("HH:mm") +
                               ". ¿Desea reemplazarlo por el que acaba de exportar?\n\n"
                               "Si responde No, podrá elegir otra carpeta.";
    respuestas = {true, true, false};  // copied to the folder over the federation's; no report
    traspasoPorCarpeta<exportacion::ExporSPCzip>(
        club.path(), Qt::Key_E, "ExporSPCzip", "dlgCarpetaDestino",
        [](exportacion::ExporSPCzip* v) {
          QTRY_COMPARE(QApplication::focusWidget(), hijo<QWidget>(v, "MaskEdBox1"));
          QTest::keyClicks(QApplication::focusWidget(), "16052026");
          // Socios ticked; the folder box four Tabs on, past Palomas,
          // P. a Concurso and P. Enceste.
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          marcar(v, {"Check1", "", "", "", "chkDisquetera"});
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        },
        {exportacion::kAvisoLargo, exportacion::kFinalizado, exportacion::kPreguntaDisquete, reemplazar,
         exportacion::kPreguntaInforme});
    for (int vez = 0; vez < 2; ++vez) {
      respuestas = {false};  // no incidence report
      traspasoPorCarpeta<importacion::ImporSPCZip>(
          federacion.path(), Qt::Key_I, "ImporSPCZip", "dlgDisquetera",
          [](importacion::ImporSPCZip* v) {
            fechasPorIntro(v);
            QTRY_COMPARE(QApplication::focusWidget(), hijo<QWidget>(v, "Text1"));
            escribirIntro("00101");
            QCOMPARE(hijo<QLabel>(v, "Label2")->text(), QStringLiteral("C.C. ALTAMAR"));
            // Past the member box (every member), the folder box, then Socios.
            QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(v, "txtSocio"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            marcar(v, {"chkDisquetera", "Check1"});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
          },
          {importacion::kAvisoLargo, importacion::kFinalizado, importacion::preguntaInformeIncidencias("00101")});
      QSqlDatabase db = abrirSqlite(QDir(federacion.path()).filePath("Vindaro.mdb"), true);
      const QString socios =
          valor(db, "SELECT COUNT(*) || '|' || MAX(Nombre || ' ' || Apellidos) FROM Socio WHERE Club = '00101'").toString();
      cerrarConexion(db);
      QCOMPARE(socios, QStringLiteral("1|JUAN PEREZ LEON"));
    }
  }
  // Club 00101's card at the federation on the web, the server's account
  // saved in the settings as a user saves it: "Actualizar &Web Socios" by
  // Alt+W first without a ring range (a new installation has none) says
  // why and what to do; with the ranges file in the working folder the same
  // keys put the member the club sent on the web, Alt+R its ranges' rings
  // after the question, and Alt+P its pigeons (none). The focus stays on
  // the button pressed.
  void fichaDeClubEnLaWeb() {
    const auto servidor = servidorDePruebas();
    if (!servidor) QSKIP("Sin servidor MariaDB de pruebas (VINDARO_WEB_SOCKET)");
    DatosServidor programa = *servidor;
    programa.base = web::kBaseWeb;
    std::optional<Conexion> suya;
    try {
      suya.emplace(abrirMysql(programa));
    } catch (const ErrorBD& e) {
      QFAIL(qPrintable(e.texto()));
    }
    cargarEsquemaWeb(suya->db());
    escribirClubWeb17(suya->db());
    guardarAjustesWeb({servidor->socket, servidor->usuario, servidor->clave, true, QString()});
    const QString carpeta = federacion.path();
    Guion g(120000);
    QStringList vistos;
    entrar(g);
    g.agregar([] { return menuActivo() != nullptr; }, [] { abrirPorTeclas(menuActivo(), Qt::Key_M, Qt::Key_C); });
    g.agregar([] { return ventanaActiva<ui::VentanaFicha>("MantClub") != nullptr; }, [&] {
      auto* v = ventanaVisible<ui::VentanaFicha>("MantClub");
      QTRY_COMPARE(hijo<QLineEdit>(v, "Text1_0")->text(), QStringLiteral("00101"));
      QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
      QTRY_COMPARE_WITH_TIMEOUT(textos(),
                                QStringList{"No hay rangos de anillas: la WEB se actualiza con el año de los últimos "
                                            "rangos de anillas y no hay ninguno. Copie en la carpeta de trabajo el "
                                            "archivo vindarorangos.mdb de la federación, con los rangos de anillas de "
                                            "los clubes, y repita la orden."},
                                kEspera);
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->boton(14)));
      QCOMPARE(volcar(suya->db(), "SELECT COUNT(*) FROM vuv_contsocios"), QStringList{"0"});
      mensajes.clear();
      vistos << "sin rangos";
      // The federation's ranges file copied in: ESP 5000-5499, CAN 100-199
      // and ESP 1000-1999 of 2014 for 00101.
      escribirRangosAnillas(carpeta);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
      QTRY_COMPARE_WITH_TIMEOUT(
          textos(),
          QStringList{"Proceso de actualización de socios del club: 00101 en la WEB, realizado con éxito."}, kEspera);
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->boton(14)));
      QCOMPARE(volcar(suya->db(), "SELECT Codigo, Nombre, Apellidos, idDireccion FROM vuv_contsocios"),
               QStringList{"0001|JUAN|PEREZ LEON|17"});
      mensajes.clear();
      vistos << "socios";
      respuestas = {true};
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
      QTRY_COMPARE_WITH_TIMEOUT(textos(),
                                (QStringList{"El club tiene 3 rangos. ¿Desea Actualizarlos ahora?",
                                             "Proceso de actualización de los rangos de anillas del club: 00101 en la "
                                             "WEB, realizado con éxito. Anillas actualizadas: 1600."}),
                                kEspera);
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->boton(13)));
      QCOMPARE(volcar(suya->db(),
                      "SELECT COUNT(*) FROM vuv_contpalomas "
                      "WHERE idSocio = 0 AND idDireccion = 17 AND Sexo = -1 AND Estado = 0"),
               QStringList{"1600"});
      mensajes.clear();
      vistos << "rangos";
      // The club's pigeons: none at the federation, so none goes up, and
      // the message says so, with no success over it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
      QTRY_COMPARE_WITH_TIMEOUT(textos(), QStringList{"No se ha actualizado ninguna paloma adulta en la WEB."},
                                kEspera);
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->boton(15)));
      QCOMPARE(volcar(suya->db(), "SELECT COUNT(*) FROM vuv_contpalomas"), QStringList{"1600"});
      mensajes.clear();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    });
    correr(g, carpeta, vistos);
  }
  // The census console from the federation's menu by keys: "&Censos"
  // after "&Concurso" under the same letter; Tab up to the main group's
  // chosen option, the arrows up to "Descargar Censos de la WEB", Space,
  // Tab to its club box, 00101, "&Aceptar" by Alt+A: the club's census
  // comes down from the web into the census database (the member the
  // club sent, on the web since its card's upload), and "&Salir" by Alt+S.
  void censoDesdeLaWeb() {
    const auto servidor = servidorDePruebas();
    if (!servidor) QSKIP("Sin servidor MariaDB de pruebas (VINDARO_WEB_SOCKET)");
    const QString carpeta = federacion.path();
    Guion g(120000);
    QStringList vistos;
    entrar(g);
    g.agregar([] { return menuActivo() != nullptr; }, [] { abrirPorTeclas(menuActivo(), Qt::Key_C, Qt::Key_C, 1); });
    g.agregar([] { return ventanaActiva<web::FrmCenso>("frmCenso") != nullptr; }, [&] {
      auto* v = ventanaVisible<web::FrmCenso>("frmCenso");
      const auto foco = [] { return QApplication::focusWidget(); };
      QCOMPARE(foco()->objectName(), QStringLiteral("txtAnio"));
      for (int i = 0; i < 40 && foco()->objectName() != QLatin1String("Option1(2)"); ++i)
        QTest::keyClick(foco(), Qt::Key_Tab);
      QCOMPARE(foco()->objectName(), QStringLiteral("Option1(2)"));
      QTest::keyClick(foco(), Qt::Key_Up);
      QTest::keyClick(foco(), Qt::Key_Up);
      QCOMPARE(foco()->objectName(), QStringLiteral("Option1(0)"));
      QTest::keyClick(foco(), Qt::Key_Space);
      QVERIFY(hijo<QRadioButton>(v, "Option1(0)")->isChecked());
      QTest::keyClick(foco(), Qt::Key_Tab);
      QCOMPARE(foco()->objectName(), QStringLiteral("Text2"));
      QTest::keyClicks(foco(), "00101");
      QTest::keyClick(foco(), Qt::Key_A, Qt::AltModifier);
      QTRY_COMPARE_WITH_TIMEOUT(textos(), QStringList{"Proceso realizado con éxito"}, kEspera);
      mensajes.clear();
      vistos << "censo";
      QTRY_VERIFY(foco() && v->isAncestorOf(foco()));
      QTest::keyClick(foco(), Qt::Key_S, Qt::AltModifier);
    });
    correr(g, carpeta, vistos);
    const QSqlDatabase censo = web::abrirOCrearBDCenso(carpeta);
    QCOMPARE(volcar(censo, "SELECT Codigo FROM vuv_contsocios"), QStringList{"0001"});
    // The ranges' rings on the web are no one's pigeons yet: none in a census.
    QCOMPARE(volcar(censo, "SELECT COUNT(*) FROM vuv_contpalomas"), QStringList{"0"});
  }
};

VINDARO_PRUEBA_VENTANA(TestCaminoPorTeclas)
#include "test_camino_por_teclas.moc"
