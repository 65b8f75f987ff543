// The start-up window, the login and the main menu, driven as a user would.

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "ComandosMenu.h"
#include "app/comun/Constantes.h"
#include "app/comun/Sesion.h"
#include "app/ui/ventanas/Acceso1.h"
#include "app/ui/ventanas/CodigoProgramador.h"
#include "app/ui/Mensajes.h"
#include "app/ui/ventanas/MenuInic.h"
#include "app/ui/ventanas/ParaSiste.h"
#include "app/ui/ventanas/Programa.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/ui/MantClub.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/GuionPrograma.h"
#include "fixtures/Fixtures.h"
#include "fixtures/LecturaAjena.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <deque>
#include <functional>
#include <optional>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

// Whether some connection of this process holds a main database open.
bool baseAbierta() {
  for (const QString& n : QSqlDatabase::connectionNames()) {
    const QSqlDatabase c = QSqlDatabase::database(n, false);
    if (c.isOpen() && c.databaseName().endsWith(QLatin1String("Vindaro.mdb"))) return true;
  }
  return false;
}

QByteArray huella(const QString& ruta) {
  QFile f(ruta);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

class TestAccesoMenu : public QObject, public pruebas::GuionMensajes {
  Q_OBJECT

  QTemporaryDir trabajo, appdata;
  bool baseAbiertaEnAviso = false;
  QString codigoMostrado;  // the code the first start on `trabajo` showed

  QString bandera() { return BanderaEjecucion::ruta(); }
  QString valorBandera() {
    QSqlDatabase db = abrirSqlite(bandera(), true);
    const QString v = valor(db, "SELECT INTEGRIDAD FROM Integridad").toString();
    cerrarConexion(db);
    return v;
  }
  void cambiarGenera(const QString& sql, const QVariantList& valores = {}) {
    QSqlDatabase db = abrirSqlite(trabajo.filePath("Vindaro.mdb"));
    ejecutar(db, sql, valores);
    cerrarConexion(db);
  }

 private slots:
  void initTestCase() {
    qputenv("APPDATA", appdata.path().toUtf8());
    alMostrar = [this](const Mensaje& m) {
      if (m.texto == textoAvisoIntegridad()) baseAbiertaEnAviso = baseAbierta();
    };
  }
  void init() { instalarGuion(); }
  void cleanup() { quitarGuion(); }

  // The program runs inside the login that started it: the password and
  // Enter reaching the login window again while it runs (the window made
  // active when a message closes) start nothing a second time; after the
  // run the login ends.
  void unSegundoIntroNoArrancaOtraVez() {
    int entradas = 0;
    Acceso1* acceso = nullptr;
    Acceso1 ventana(
        [](const QString& texto) {
          return texto == QStringLiteral("CLAVE") ? ResultadoClave::Usuario : ResultadoClave::Incorrecta;
        },
        false,
        [&](int) {
          ++entradas;
          teclearIntro(acceso->cajaClave(), "CLAVE");
          return true;
        },
        [] {});
    acceso = &ventana;
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    teclearIntro(ventana.cajaClave(), "CLAVE");
    QCOMPARE(entradas, 1);
    QCOMPARE(ventana.result(), int(QDialog::Accepted));
  }

  // A new folder: the database is created, a wrong password is refused and
  // the box emptied; the right one first shows the installation's new
  // programmer code, once, with where to keep it (Esc does not hide it,
  // Enter does), then asks for the installation club, saying what to type,
  // and Cancel keeps "00000"; then the menu shows, and closing it ends the
  // run in order. Later starts on the folder (the tests below) go straight
  // to the menu.
  void primerArranqueYLogin() {
    Guion g;
    Acceso1* acceso = nullptr;
    g.agregar([&] { return (acceso = ventanaVisible<Acceso1>("Acceso1")) != nullptr; },
              [&] {
                QVERIFY(QFile::exists(trabajo.filePath("Vindaro.mdb")));
                QCOMPARE(acceso->cajaClave()->maxLength(), 13);
                QCOMPARE(acceso->cajaClave()->echoMode(), QLineEdit::Password);
                teclearIntro(acceso->cajaClave(), "vindaro");
                QCOMPARE(mensajes.size(), size_t(1));
                QCOMPARE(mensajes[0].texto, QStringLiteral("Clave incorrecta. Inténtelo de nuevo."));
                QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
                QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
                QVERIFY(acceso->cajaClave()->text().isEmpty());
                QCOMPARE(valorBandera(), QStringLiteral("1"));
                teclearIntro(acceso->cajaClave(), "VINDARO");
              });
    g.agregar([] { return ventanaVisible<CodigoProgramador>("CodigoProgramador") != nullptr; },
              [&] {
                auto* ventana = ventanaVisible<CodigoProgramador>("CodigoProgramador");
                QVERIFY(!ventanaVisible<ParaSiste>("ParaSiste"));
                codigoMostrado = ventana->findChild<QLabel*>("lblCodigo")->text();
                QVERIFY2(QRegularExpression("^[A-HJ-NP-Z2-9]{12}$").match(codigoMostrado).hasMatch(),
                         qPrintable(codigoMostrado));
                const QString aviso = ventana->findChild<QLabel*>("lblAviso")->text();
                QVERIFY2(aviso.contains("No se volverá a mostrar") && aviso.contains("fuera de este ordenador"),
                         qPrintable(aviso));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QVERIFY(ventana->isVisible());
                QCOMPARE(QApplication::focusWidget(), ventana->findChild<QPushButton*>("cmdAceptar"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
              });
    g.agregar([] { return ventanaVisible<ParaSiste>("ParaSiste") != nullptr; },
              [&] {
                auto* club = ventanaVisible<ParaSiste>("ParaSiste");
                QVERIFY(!ventanaVisible<MenuInic>("MenuInic"));
                auto* aviso = club->findChild<QLabel*>("lblAviso");
                QVERIFY(aviso && aviso->isVisible());
                QCOMPARE(aviso->text(), kAvisoClubInstalacion);
                QVERIFY(aviso->text().contains("38000"));
                QCOMPARE(club->findChild<QLineEdit*>("Text1")->text(), QStringLiteral("00000"));
                QVERIFY2(textos().filter("club no existe").isEmpty(), qPrintable(textos().join('|')));
                club->findChild<QPushButton*>("SSCommand1(0)")->click();  // Salir
              });
    g.agregar([] { return ventanaVisible<MenuInic>("MenuInic") != nullptr; },
              [&] {
                auto* menu = ventanaVisible<MenuInic>("MenuInic");
                QCOMPARE(menu->windowTitle(), QStringLiteral("Menu Principal - 00000 - ") + kTituloFederacion);
                QVERIFY(!menu->accion("mprogramador")->isVisible());
                QVERIFY2(!BloqueoCarpeta(trabajo.path()).tomado(), "the run holds its working folder");
                menu->accion("MSalir")->trigger();
              });
    g.iniciar();
    const int rc = ejecutarPrograma(trabajo.path(), {});
    QCOMPARE(rc, 0);
    QVERIFY(g.terminado());
    QCOMPARE(valorBandera(), QStringLiteral("0"));
    QVERIFY(!baseAbierta());
    // The new folder has the championship of the club's races, so the
    // basketing desk can open for them.
    QSqlDatabase db = abrirSqlite(trabajo.filePath("Vindaro.mdb"), true);
    QCOMPARE(valor(db, "SELECT Codigo FROM Campeonato WHERE Social <> 0").toString(), QStringLiteral("50"));
    // Neither the password nor the code is stored as it is typed.
    const QString clave = valor(db, "SELECT Clave FROM Genera").toString();
    const QString codigo = valor(db, "SELECT CodigoProgramador FROM Genera").toString();
    cerrarConexion(db);
    QVERIFY2(clave.startsWith("pbkdf2-sha256$") && !clave.contains("VINDARO"), qPrintable(clave));
    QVERIFY2(codigo.startsWith("pbkdf2-sha256$") && !codigo.contains(codigoMostrado), qPrintable(codigo));
  }

  // A first start whose club has no card yet, driven by keys: the club
  // typed is accepted with a word that its card must be made, and the club
  // card opens on a new club with that code; once its name is saved, the
  // main window's caption shows it in the same run.
  void primerArranqueConClubSinFicha() {
    QTemporaryDir nueva;
    Guion g;
    g.agregar([] { return ventanaVisible<Acceso1>("Acceso1") != nullptr; },
              [] { teclearIntro(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), "VINDARO"); });
    QString codigoNueva;
    g.agregar([] { return ventanaVisible<CodigoProgramador>("CodigoProgramador") != nullptr; },
              [&] {
                codigoNueva = ventanaVisible<CodigoProgramador>("CodigoProgramador")->findChild<QLabel*>("lblCodigo")->text();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
              });
    g.agregar([] { return ventanaVisible<ParaSiste>("ParaSiste") != nullptr; },
              [&] {
                auto* caja = ventanaVisible<ParaSiste>("ParaSiste")->findChild<QLineEdit*>("Text1");
                QTest::keyClicks(caja, "00777");  // the code shown starts selected: typing replaces it
                QCOMPARE(caja->text(), QStringLiteral("00777"));
                QTest::keyClick(caja, Qt::Key_A, Qt::AltModifier);
              });
    g.agregar([] { return ventanaVisible<registros::MantClub>("MantClub") != nullptr; },
              [&] {
                QVERIFY2(textos().contains(textoClubSinFicha("00777")), qPrintable(textos().join('|')));
                auto* ficha = ventanaVisible<registros::MantClub>("MantClub");
                QCOMPARE(ficha->findChild<QLineEdit*>("Text1_0")->text(), QStringLiteral("00777"));
                QWidget* nombre = ficha->findChild<QLineEdit*>("Text1_1");
                QTRY_VERIFY(nombre->hasFocus());
                QTest::keyClicks(nombre, "C.C. NUEVA INSTALACION");
                QTest::keyClick(nombre, Qt::Key_A, Qt::AltModifier);
                QTRY_VERIFY(ficha->boton(7)->isVisible());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
              });
    g.agregar([] { return ventanaVisible<MenuInic>("MenuInic") != nullptr; },
              [&] {
                auto* menu = ventanaVisible<MenuInic>("MenuInic");
                QCOMPARE(menu->windowTitle(), QStringLiteral("Menu Principal - 00777 - C.C. NUEVA INSTALACION"));
                menu->accion("MSalir")->trigger();
              });
    g.iniciar();
    QCOMPARE(ejecutarPrograma(nueva.path(), {}, registros::abrirMantClubInstalacion), 0);
    QVERIFY(g.terminado());
    QSqlDatabase db = abrirSqlite(nueva.filePath("Vindaro.mdb"), true);
    QCOMPARE(valor(db, "SELECT Nombre FROM Club WHERE Codigo = '00777'").toString(), QStringLiteral("C.C. NUEVA INSTALACION"));
    cerrarConexion(db);
    // Two installations, two codes.
    QVERIFY(!codigoNueva.isEmpty());
    QVERIFY(!codigoMostrado.isEmpty());
    QVERIFY(codigoNueva != codigoMostrado);
  }

  // A command that changes the installation club's name (its card saved):
  // the main window's caption follows as soon as the command returns.
  void tituloSigueAlClubTrasUnaOrden() {
    Sesion sesion;
    sesion.parametros.gClubPorDefecto = QStringLiteral("00777");
    sesion.parametros.gNombreClubPorDefecto = kTituloFederacion;
    MenuInic menu(sesion, {{"MClubs", [](Sesion& s, QWidget*) { s.parametros.gNombreClubPorDefecto = "C.C. NUEVO"; }}});
    QCOMPARE(menu.windowTitle(), QStringLiteral("Menu Principal - 00777 - ") + kTituloFederacion);
    menu.accion("MClubs")->trigger();
    QCOMPARE(menu.windowTitle(), QStringLiteral("Menu Principal - 00777 - C.C. NUEVO"));
  }

  // A killed run: the advice comes before the main database is opened;
  // Esc leaves in order.
  void arranqueTrasFinInterrumpido() {
    BanderaEjecucion::abrir(bandera());  // a run starts and is never closed
    Guion g;
    g.agregar([] { return ventanaVisible<Acceso1>("Acceso1") != nullptr; },
              [&] {
                QCOMPARE(mensajes.size(), size_t(1));
                QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
                QCOMPARE(mensajes[0].texto, textoAvisoIntegridad());
                QVERIFY(!baseAbiertaEnAviso);
                QTest::keyClick(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), Qt::Key_Escape);
              });
    g.iniciar();
    QCOMPARE(ejecutarPrograma(trabajo.path(), {}), 0);
    QVERIFY(g.terminado());
    QCOMPARE(valorBandera(), QStringLiteral("0"));
  }

  // Without pictures only the password box shows; a stored password
  // longer than the box can never be typed; the code compiled into earlier
  // versions opens nothing; the code this installation showed on its first
  // start enters, in programmer mode; toolbar button 4 ends the run.
  void sinDibujoYClaveLarga() {
    cambiarGenera("UPDATE Genera SET Dibujo = 0, Clave = ?", {"CATORCELETRAS1"});
    Guion g;
    g.agregar([] { return ventanaVisible<Acceso1>("Acceso1") != nullptr; },
              [&] {
                auto* acceso = ventanaVisible<Acceso1>("Acceso1");
                QVERIFY(!acceso->findChild<QLabel*>("Label1")->isVisible());
                QVERIFY(!acceso->findChild<QLabel*>("Label2")->isVisible());
                teclearIntro(acceso->cajaClave(), "CATORCELETRAS1");
                QCOMPARE(mensajes.size(), size_t(1));
                teclearIntro(acceso->cajaClave(), "TRUVENHALK");
                QCOMPARE(mensajes.size(), size_t(2));
                QCOMPARE(mensajes[1].texto, QStringLiteral("Clave incorrecta. Inténtelo de nuevo."));
                QVERIFY(!codigoMostrado.isEmpty());
                teclearIntro(acceso->cajaClave(), codigoMostrado);
              });
    g.agregar([] { return ventanaVisible<MenuInic>("MenuInic") != nullptr; },
              [&] {
                auto* menu = ventanaVisible<MenuInic>("MenuInic");
                QVERIFY(menu->accion("mprogramador")->isVisible());
                QVERIFY(!menu->findChild<QWidget*>("Picture1(0)")->isVisible());
                QVERIFY(menu->boton(4)->isEnabled());
                QVERIFY(!menu->boton(5)->isEnabled());  // no results window registered in this test
                QTest::mouseClick(menu->boton(4), Qt::LeftButton);
              });
    g.iniciar();
    QCOMPARE(ejecutarPrograma(trabajo.path(), {}), 0);
    QVERIFY(g.terminado());
    QCOMPARE(valorBandera(), QStringLiteral("0"));
    cambiarGenera("UPDATE Genera SET Dibujo = 1, Clave = 'VINDARO'");
  }

  // A later start in user mode on a folder that has its code goes straight
  // to the menu: the code is shown only once. The password set above as
  // typed (as with sqlite3) logs in, and is stored hashed from then on.
  void codigoSoloUnaVez() {
    Guion g;
    g.agregar([] { return ventanaVisible<Acceso1>("Acceso1") != nullptr; },
              [] { teclearIntro(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), "VINDARO"); });
    g.agregar([] { return ventanaVisible<MenuInic>("MenuInic") != nullptr; },
              [&] {
                QVERIFY(!ventanaVisible<CodigoProgramador>("CodigoProgramador"));
                auto* menu = ventanaVisible<MenuInic>("MenuInic");
                QVERIFY(!menu->accion("mprogramador")->isVisible());
                menu->accion("MSalir")->trigger();
              });
    g.iniciar();
    QCOMPARE(ejecutarPrograma(trabajo.path(), {}), 0);
    QVERIFY(g.terminado());
    QVERIFY(mensajes.empty());
    QSqlDatabase db = abrirSqlite(trabajo.filePath("Vindaro.mdb"), true);
    const QString clave = valor(db, "SELECT Clave FROM Genera").toString();
    cerrarConexion(db);
    QVERIFY2(clave.startsWith("pbkdf2-sha256$"), qPrintable(clave));
  }

  // The "Salir" label leaves like Esc.
  void etiquetaSalir() {
    Guion g;
    g.agregar([] { return ventanaVisible<Acceso1>("Acceso1") != nullptr; },
              [&] {
                QTest::mouseClick(ventanaVisible<Acceso1>("Acceso1")->findChild<QLabel*>("Label2"), Qt::LeftButton);
              });
    g.iniciar();
    QCOMPARE(ejecutarPrograma(trabajo.path(), {}), 0);
    QVERIFY(g.terminado());
    QCOMPARE(valorBandera(), QStringLiteral("0"));
  }

  // A second start on a folder that a run holds: one message naming the
  // folder, no login window, the run flag and the database untouched.
  void segundoArranqueEnCarpetaEnUso() {
    QTemporaryDir otra;
    {
      QSqlDatabase db = AbrirBaseDatos(otra.filePath("Vindaro.mdb"));
      CerrarBaseDatos(db);
    }
    BanderaEjecucion::cerrar(bandera());
    const QByteArray baseAntes = huella(otra.filePath("Vindaro.mdb"));
    const QByteArray banderaAntes = huella(bandera());
    bool ventanaAbierta = false;
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, this, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
          ventanaAbierta = true;
          w->close();
        }
    });
    vigia.start(50);
    {
      BloqueoCarpeta primerArranque(otra.path());
      QVERIFY(primerArranque.tomado());
      QCOMPARE(ejecutarPrograma(otra.path(), {}), 1);
    }
    QVERIFY(!ventanaAbierta);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QCOMPARE(mensajes[0].texto, textoCarpetaEnUso(otra.path()));
    QVERIFY(mensajes[0].texto.contains(QDir::toNativeSeparators(otra.path())));
    QCOMPARE(huella(bandera()), banderaAntes);
    QCOMPARE(valorBandera(), QStringLiteral("0"));
    QCOMPARE(huella(otra.filePath("Vindaro.mdb")), baseAntes);
    QVERIFY(!QFile::exists(otra.filePath("VindaroTerminal.mdb")));
  }

  // A main database copied from the Windows program: one critical message
  // naming it, no login window, the file untouched.
  void arranqueFallido() {
    QTemporaryDir otra;
    const QString ruta = otra.filePath("Vindaro.mdb");
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    const QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    f.write(jet);
    f.close();
    QCOMPARE(ejecutarPrograma(otra.path(), {}), 1);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(mensajes[0].texto.contains(ruta));
    QFile leido(ruta);
    leido.open(QIODevice::ReadOnly);
    QCOMPARE(leido.readAll(), jet);
  }

  // "Introduzca la Clave" before the pigeon download: only this
  // installation's code, typed exactly; an installation without a code
  // yet opens nothing.
  void codigoProgramador() {
    fixtures::BaseTemporal base;
    const QString codigo = fixtures::kCodigoProgramadorPruebas;
    const std::pair<std::optional<QString>, bool> casos[] = {
        {codigo, true},
        {codigo.toLower(), false},
        {codigo + " ", false},
        {QString("TRUVENHALK"), false},
        {QString(""), false},
        {std::nullopt, false}};
    for (const auto& [r, esperado] : casos) {
      respuestasTexto = {r};
      QVERIFY2(pedirCodigoProgramador(base.db, nullptr) == esperado, qPrintable(r.value_or("(cancelado)")));
    }
    ejecutar(base.db, "UPDATE Genera SET CodigoProgramador = NULL");
    respuestasTexto = {codigo};
    QVERIFY(!pedirCodigoProgramador(base.db, nullptr));
    QCOMPARE(preguntasTexto.last(), QStringLiteral("Introduzca la Clave"));
    QVERIFY(mensajes.empty());
  }

  // The programmer's maintenance commands from the menu. "&Vaciar BD dejar
  // datos minimos" ends with one message: its success only when every
  // table was emptied, otherwise a warning naming the table that kept rows
  // and no success after it. Another program that begins reading after
  // the emptying's commit does not make it a failure.
  void vaciarDesdeElMenu() {
    struct Caso {
      const char* que;
      bool socioProtegido;  // a dependency refuses deleting member 0001
      TipoMensaje tipo;
      QString texto;
      int sociosDespues;
      bool lecturaAjena = false;  // another connection begins reading after the commit
    };
    const Caso casos[] = {
        {"all emptied", false, TipoMensaje::Informacion, "Vaciado Realizado con éxito.", 0},
        {"a member kept", true, TipoMensaje::Aviso,
         "El vaciado no se ha completado: las demás tablas se han vaciado, pero estas han conservado registros:\n"
         "Socio: se han conservado 1 registros porque otros datos dependen de ellos.",
         1},
        {"a reader after the commit", false, TipoMensaje::Informacion, "Vaciado Realizado con éxito.", 0, true},
    };
    for (const Caso& c : casos) {
      mensajes.clear();
      QTemporaryDir otra;
      Sesion sesion = pruebas::sesionDeLogin(AbrirBaseDatos(RutasTrabajo::de(otra.path()).gRutaBD), otra.path());
      const QSqlDatabase& db = sesion.gBaseDatos;
      ejecutar(db, "INSERT INTO Socio (Club, Codigo) VALUES ('00101', '0001')");
      ejecutar(db, "INSERT INTO Club (Codigo) VALUES ('00101')");
      ejecutar(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES ('ESP0000001', 2024, '00101', '0001')");
      if (c.socioProtegido)
        ejecutar(db, "CREATE TRIGGER protegido BEFORE DELETE ON Socio BEGIN SELECT RAISE(ABORT, 'en uso'); END");
      sesion.gModoUsuario = 0;
      MenuInic menu(sesion, comandosMenu());
      std::optional<fixtures::LecturaAlAnalizar> lectura;
      if (c.lecturaAjena) lectura.emplace(db);
      QVERIFY(menu.accion("mnuVaciar")->isEnabled());
      menu.accion("mnuVaciar")->trigger();
      if (lectura) {
        QVERIFY(lectura->empezada());
        lectura.reset();
      }
      QVERIFY2(mensajes.size() == 1, c.que);
      QCOMPARE(mensajes[0].tipo, c.tipo);
      QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
      QCOMPARE(mensajes[0].texto, c.texto);
      QCOMPARE(valor(db, "SELECT COUNT(*) FROM Socio").toInt(), c.sociosDespues);
      QCOMPARE(valor(db, "SELECT COUNT(*) FROM Paloma").toInt(), 0);  // the other tables emptied
      QCOMPARE(valor(db, "SELECT COUNT(*) FROM Club").toInt(), 1);
      if (!c.socioProtegido) {
        menu.accion("mborrar")->trigger();
        QCOMPARE(mensajes.size(), size_t(1));  // "&Borrar" says nothing when all went
        QCOMPARE(valor(db, "SELECT COUNT(*) FROM Club").toInt(), 0);
      }
      CerrarBaseDatos(sesion.gBaseDatos);
    }
  }

  // The program's own commands: each one's item exists and is enabled,
  // and the toolbar buttons follow their items.
  void comandosDelPrograma() {
    Sesion sesion;
    sesion.gModoUsuario = 0;
    sesion.parametros.gClubPorDefecto = kClubFederacion;
    const ComandosMenu comandos = comandosMenu();
    MenuInic menu(sesion, comandos);
    QVERIFY(mensajes.empty());
    for (auto it = comandos.cbegin(); it != comandos.cend(); ++it) {
      QAction* a = menu.accion(it.key());
      QVERIFY2(a, qPrintable(it.key()));
      // A hidden item (the programmer's ring conversion) is wired but, out
      // of sight, out of reach: Qt keeps an invisible action disabled.
      QVERIFY2(a->isEnabled() || !a->isVisible(), qPrintable(it.key()));
    }
    QVERIFY(menu.boton(5)->isEnabled());   // results
    QVERIFY(menu.boton(0)->isEnabled());   // release points
    QVERIFY(menu.boton(1)->isEnabled());   // members
    QVERIFY(menu.boton(2)->isEnabled());   // pigeons
  }

  // A command under a name the menu does not have is reported by its name;
  // the menu is built with the others.
  void comandoConNombreDesconocido() {
    Sesion sesion;
    int llamadas = 0;
    const ComandosMenu comandos{{"mnoexiste", [&](Sesion&, QWidget*) { ++llamadas; }},
                                {"MPuntosSuelta", [&](Sesion&, QWidget*) { ++llamadas; }},
                                {"MMantenimiento", [&](Sesion&, QWidget*) { ++llamadas; }},
                                {"MSocios", [](Sesion&, QWidget*) { throw ErrorBD("fallo de prueba"); }}};
    MenuInic menu(sesion, comandos);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(mensajes[0].texto.contains("mnoexiste"));
    QVERIFY(mensajes[0].texto.contains("MMantenimiento"));  // a submenu is no command
    QVERIFY(menu.accion("MPuntosSuelta")->isEnabled());
    QVERIFY(menu.boton(0)->isEnabled());
    QTest::mouseClick(menu.boton(0), Qt::LeftButton);
    QCOMPARE(llamadas, 1);

    // A command that fails is shown as a message; the menu goes on.
    mensajes.clear();
    menu.accion("MSocios")->trigger();
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QCOMPARE(mensajes[0].texto, QStringLiteral("fallo de prueba"));
  }

  // Each toolbar button follows its menu command: enabled and running it
  // while the command is, disabled, faded and inert while it is not.
  void barraSigueASusOrdenes() {
    Sesion sesion;
    int palomas = 0;
    MenuInic menu(sesion, {{"MPalomas", [&](Sesion&, QWidget*) { ++palomas; }}});
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QToolButton* boton = menu.boton(2);  // MPalomas
    QVERIFY(boton->isEnabled());
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(palomas, 1);

    menu.accion("MPalomas")->setEnabled(false);
    QVERIFY(!boton->isEnabled());
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(palomas, 1);
    menu.accion("MPalomas")->setEnabled(true);
    QVERIFY(boton->isEnabled());

    // A command with no window in this build: its button does nothing.
    QVERIFY(!menu.accion("MPuntosSuelta")->isEnabled());
    QVERIFY(!menu.boton(0)->isEnabled());
    QTest::mouseClick(menu.boton(0), Qt::LeftButton);
    QVERIFY(mensajes.empty());

    // A disabled button shows much less ink than an enabled one: the
    // standard pictures are grey already, so a plain greying is not seen.
    auto tinta = [](const QImage& imagen) {
      double t = 0;
      const QImage i = imagen.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x) {
          const QRgb c = i.pixel(x, y);
          t += qAlpha(c) / 255.0 * (255 - qGray(c)) / 255.0;
        }
      return t;
    };
    for (int indice : {0, 1, 2, 3, 4, 5}) {
      QToolButton* b = menu.boton(indice);
      const double encendido = tinta(b->icon().pixmap(b->iconSize(), QIcon::Normal).toImage());
      const double apagado = tinta(b->icon().pixmap(b->iconSize(), QIcon::Disabled).toImage());
      QVERIFY2(encendido > 0, qPrintable(b->objectName()));
      QVERIFY2(apagado < 0.5 * encendido, qPrintable(QStringLiteral("%1: %2 / %3").arg(b->objectName()).arg(apagado).arg(encendido)));
    }
  }

  // Which items show, by login mode and installation club.
  void visibilidadDelMenu_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("club");
    QTest::addColumn<bool>("programador");
    QTest::addColumn<bool>("federacion");
    QTest::newRow("usuario, club") << 1 << "00101" << false << false;
    QTest::newRow("programador, club") << 0 << "00101" << true << false;
    QTest::newRow("usuario, federacion") << 1 << "38000" << false << true;
    QTest::newRow("programador, federacion") << 0 << "38000" << true << true;
    // The federation stored with a zero in front or a blank: its items all the same.
    QTest::newRow("usuario, federacion 038000") << 1 << "038000" << false << true;
    QTest::newRow("usuario, federacion con blanco") << 1 << " 38000" << false << true;
    QTest::newRow("usuario, club 00000") << 1 << "00000" << false << false;
  }
  void visibilidadDelMenu() {
    QFETCH(int, modo);
    QFETCH(QString, club);
    QFETCH(bool, programador);
    QFETCH(bool, federacion);
    Sesion sesion;
    sesion.gModoUsuario = static_cast<std::int16_t>(modo);
    sesion.parametros.gClubPorDefecto = club;
    sesion.parametros.gNombreClubPorDefecto = "Club";
    sesion.gDibujo = true;
    MenuInic menu(sesion, {});
    for (const char* n : {"mprogramador", "mparasiste", "mtrasdatoinic"}) QCOMPARE(menu.accion(n)->isVisible(), programador);
    for (const char* n : {"mnuImprimirTodosEncestes", "guion23", "mnuCensos"})
      QCOMPARE(menu.accion(n)->isVisible(), federacion);
    for (const char* n : {"mcampabso", "mgrafica", "mactuvers", "mactudato",
                          "mnuConvertirAnillasNuevoFormato(0)"})
      QVERIFY2(!menu.accion(n)->isVisible(), n);
    for (const char* n : {"MSalir", "mnuweb", "mnuMarcarPalomasFederativas", "mnuEnceste", "mnuDescargarPichones",
                          "mborrar", "mnuVaciar"})
      QVERIFY2(menu.accion(n)->isVisible(), n);
    QCOMPARE(menu.accion("mnuManRapPalomas")->shortcut(), QKeySequence("Ctrl+M"));
    QCOMPARE(menu.accion("mnuImportarToFichero")->shortcut(), QKeySequence("Ctrl+F"));
    QCOMPARE(menu.accion("mresuconc")->text(), QStringLiteral("&Resultado del Concurso"));
    QCOMPARE(menu.windowTitle(), "Menu Principal - " + club + " - Club");
    QVERIFY(menu.findChild<QWidget*>("Picture1(0)") != nullptr);
  }
};

VINDARO_PRUEBA_VENTANA(TestAccesoMenu)
#include "test_acceso_menu.moc"
