// The installation's first-start work (its club asked for, championship 50
// "SOCIAL" made) done by the first login that gets that far, whatever
// earlier starts on the folder did: a first start left at the password box
// or killed before its login finished leaves it to the next login, which
// does it exactly as a first start that logs in at once; an installation
// set up is never asked again. The program is driven whole from its login;
// the starts that are killed run in a child process (this executable
// again), each killed at a certain point.

#include "app/comun/Constantes.h"
#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/ui/Mensajes.h"
#include "app/ui/ventanas/Acceso1.h"
#include "app/ui/ventanas/CodigoProgramador.h"
#include "app/ui/ventanas/MenuInic.h"
#include "app/ui/ventanas/ParaSiste.h"
#include "app/ui/ventanas/Programa.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/GuionPrograma.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

constexpr int kLimiteGuion = 120000;  // ms a whole run may take on a busy machine
const QString kClub = QStringLiteral("00777");
// Said by a new folder's first login, which brings the exchange template up to date.
const QString kActualizadoWeb = QStringLiteral("Sistema actualizado a opción Web.");

// ---- The child: a first start killed at a certain point --------------------

// Set by the child's club step: the first row the run writes into Campeonato
// (inside the first-start unit, after the club's row) kills the process.
bool matarEnCampeonato = false;

void alCambiarFilaHijo(void*, int, const char*, const char* tabla, sqlite3_int64) {
  if (matarEnCampeonato && qstrcmp(tabla, "Campeonato") == 0) ::raise(SIGKILL);
}

int vigilarConexionHijo(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_update_hook(db, alCambiarFilaHijo, nullptr);
  return SQLITE_OK;
}

// Runs the program on folder argv[1] from its first start and kills it at
// point argv[2]: "clave" at the password box, "codigo" with the new
// programmer code on screen (not stored yet), "club" at the club question,
// "unidad" inside the first-start unit. Ends with 3 when the point was
// never reached.
int hijoPrimerArranque(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString carpeta = QString::fromLocal8Bit(argv[1]);
  const QString punto = QString::fromLocal8Bit(argv[2]);
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(vigilarConexionHijo));
  GuionMensajes mensajes;
  mensajes.instalarGuion();
  Guion g(kLimiteGuion);
  g.agregar([] { return ventanaVisible<Acceso1>("Acceso1") != nullptr; },
            [&] {
              if (punto == QLatin1String("clave")) ::raise(SIGKILL);
              teclearIntro(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), QStringLiteral("VINDARO"));
            });
  g.agregar([] { return ventanaVisible<CodigoProgramador>("CodigoProgramador") != nullptr; },
            [&] {
              if (punto == QLatin1String("codigo")) ::raise(SIGKILL);
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
  g.agregar([] { return ventanaVisible<ParaSiste>("ParaSiste") != nullptr; },
            [&] {
              if (punto == QLatin1String("club")) ::raise(SIGKILL);
              matarEnCampeonato = punto == QLatin1String("unidad");
              auto* caja = ventanaVisible<ParaSiste>("ParaSiste")->findChild<QLineEdit*>("Text1");
              QTest::keyClicks(caja, kClub);
              QTest::keyClick(caja, Qt::Key_A, Qt::AltModifier);
            });
  g.agregar([] { return ventanaVisible<MenuInic>("MenuInic") != nullptr; },
            [] { ventanaVisible<MenuInic>("MenuInic")->accion("MSalir")->trigger(); });
  g.iniciar();
  ejecutarPrograma(carpeta, {});
  return 3;
}

[[maybe_unused]] const bool hijoRegistrado =
    fixtures::registrarPruebaVentana("HijoPrimerArranque", hijoPrimerArranque);

// ---- The child: a start at the same moment as others -----------------------

// Says "listo" on its standard output, waits until its standard input is
// closed (the parent closes every child's at once), then starts the program
// on folder argv[1] and leaves it with Escape at the password box. Each
// message shown is written on the standard output. Ends with the program's
// exit status.
int hijoArranqueALaVez(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  std::fputs("listo\n", stdout);
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  GuionMensajes mensajes;
  mensajes.instalarGuion();
  mensajes.alMostrar = [](const Mensaje& m) {
    std::fputs((m.texto + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
  };
  Guion g(kLimiteGuion);
  g.agregar([] { return ventanaVisible<Acceso1>("Acceso1") != nullptr; },
            [] { QTest::keyClick(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), Qt::Key_Escape); });
  g.iniciar();
  return ejecutarPrograma(QString::fromLocal8Bit(argv[1]), {});
}

[[maybe_unused]] const bool hijoALaVezRegistrado =
    fixtures::registrarPruebaVentana("HijoArranqueALaVez", hijoArranqueALaVez);

// What the main database of a folder holds of the first-start work: the
// installation club and pictures flag, whether it has its programmer code,
// and every column of every championship.
QString contenidoBase(const QString& carpeta) {
  QSqlDatabase db = AbrirBaseDatos(QDir(carpeta).filePath(QStringLiteral("Vindaro.mdb")));
  QStringList t{valor(db, "SELECT ClubPorDefecto || '/' || Dibujo FROM Genera").toString(),
                tieneCodigoProgramador(db) ? QStringLiteral("con código") : QStringLiteral("sin código")};
  for (const Fila& f : filas(db, "SELECT * FROM Campeonato ORDER BY Codigo")) {
    QStringList campos;
    for (auto it = f.cbegin(); it != f.cend(); ++it) campos << it.key() + '=' + it.value().toString();
    t << campos.join(',');
  }
  CerrarBaseDatos(db);
  return t.join('\n');
}

}  // namespace

class TestPrimerArranque : public QObject, public GuionMensajes {
  Q_OBJECT

  QTemporaryDir appdata;
  QStringList vistos;            // windows and messages of a run, in the order they showed
  bool avisoIntegridad = false;  // whether the run began with the advice after a cut run
  QStringList vistosReferencia;  // a first start that logs in at once
  QString baseReferencia;

  // A run that logs in with the password: the programmer code taken with
  // Enter when it shows, the club question (when it comes) answered with
  // `club` or left with "Salir", the main menu left. What showed is kept.
  void entrar(const QString& carpeta, const std::optional<QString>& club = kClub) {
    vistos.clear();
    avisoIntegridad = false;
    Guion g(kLimiteGuion);
    const auto visible = [](auto* ventana) { return ventana != nullptr; };
    g.agregar([&] { return visible(ventanaVisible<Acceso1>("Acceso1")); },
              [] { teclearIntro(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), QStringLiteral("VINDARO")); });
    g.agregar(
        [&] {
          return visible(ventanaVisible<CodigoProgramador>("CodigoProgramador")) ||
                 visible(ventanaVisible<ParaSiste>("ParaSiste")) || visible(ventanaVisible<MenuInic>("MenuInic"));
        },
        [&] {
          if (!ventanaVisible<CodigoProgramador>("CodigoProgramador")) return;
          vistos << QStringLiteral("CodigoProgramador");
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    g.agregar(
        [&] { return visible(ventanaVisible<ParaSiste>("ParaSiste")) || visible(ventanaVisible<MenuInic>("MenuInic")); },
        [&] {
          auto* pregunta = ventanaVisible<ParaSiste>("ParaSiste");
          if (!pregunta) return;
          auto* aviso = pregunta->findChild<QLabel*>("lblAviso");
          vistos << QStringLiteral("ParaSiste: ") + (aviso->isVisible() ? aviso->text() : QString());
          auto* caja = pregunta->findChild<QLineEdit*>("Text1");
          if (club) {
            QTest::keyClicks(caja, *club);
            QTest::keyClick(caja, Qt::Key_A, Qt::AltModifier);
          } else {
            QTest::keyClick(caja, Qt::Key_S, Qt::AltModifier);
          }
        });
    g.agregar([&] { return visible(ventanaVisible<MenuInic>("MenuInic")); },
              [&] {
                auto* menu = ventanaVisible<MenuInic>("MenuInic");
                vistos << QStringLiteral("MenuInic: ") + menu->windowTitle();
                menu->accion("MSalir")->trigger();
              });
    g.iniciar();
    QCOMPARE(ejecutarPrograma(carpeta, {}), 0);
    QVERIFY2(g.terminado(), qPrintable(vistos.join('|')));
  }

 private slots:
  void initTestCase() {
    qputenv("APPDATA", appdata.path().toUtf8());
    fixtures::ajustesPropios();
    // The reference: a new folder whose first start logs in at once.
    instalarGuion();
    alMostrar = [this](const Mensaje& m) {
      if (m.texto == textoAvisoIntegridad())
        avisoIntegridad = true;
      else
        vistos << m.texto;
    };
    QTemporaryDir carpeta;
    entrar(carpeta.path());
    QVERIFY(!avisoIntegridad);
    vistosReferencia = vistos;
    baseReferencia = contenidoBase(carpeta.path());
    QCOMPARE(vistosReferencia,
             (QStringList{QStringLiteral("CodigoProgramador"), kActualizadoWeb,
                          QStringLiteral("ParaSiste: ") + kAvisoClubInstalacion, textoClubSinFicha(kClub),
                          QStringLiteral("MenuInic: Menu Principal - 00777 - ") + kTituloFederacion}));
    QVERIFY2(baseReferencia.startsWith(QStringLiteral("00777/1\ncon código\n")), qPrintable(baseReferencia));
    QVERIFY2(baseReferencia.contains(QStringLiteral("Campeonato=SOCIAL")) &&
                 baseReferencia.contains(QStringLiteral("Codigo=50")) &&
                 baseReferencia.contains(QStringLiteral("Social=1")),
             qPrintable(baseReferencia));
    QCOMPARE(baseReferencia.count('\n'), 2);  // one championship
  }
  void init() {
    const auto mostrar = alMostrar;
    instalarGuion();
    alMostrar = mostrar;
    vistos.clear();
    avisoIntegridad = false;
  }
  void cleanup() { quitarGuion(); }

  // A first start that ends before its login has done the first-start
  // work: left at the password box (Escape, or the "Salir" label), or
  // killed at the password box, with the new programmer code on screen,
  // at the club question, or inside the first-start unit. The next start,
  // logging in, asks for the club and makes championship 50 "SOCIAL" as a
  // first start that logs in at once does (the programmer code shown
  // again only where it was not stored); a killed start is followed by the
  // advice after a cut run.
  void terminadoAntesDeEntrar_data() {
    QTest::addColumn<QString>("como");
    QTest::addColumn<QStringList>("hechos");  // what the first start did of the login's work
    // The programmer code stored, the exchange template brought up to date.
    const QStringList hastaLaPregunta{QStringLiteral("CodigoProgramador"), kActualizadoWeb};
    QTest::newRow("Escape en la clave") << "Escape" << QStringList();
    QTest::newRow("Salir en la clave") << "Salir" << QStringList();
    QTest::newRow("matado en la clave") << "clave" << QStringList();
    QTest::newRow("matado con el código a la vista") << "codigo" << QStringList();
    QTest::newRow("matado en la pregunta del club") << "club" << hastaLaPregunta;
    QTest::newRow("matado a mitad de la unidad") << "unidad" << hastaLaPregunta;
  }
  void terminadoAntesDeEntrar() {
    QFETCH(QString, como);
    QFETCH(QStringList, hechos);
    QTemporaryDir carpeta;
    const bool matado = como != QLatin1String("Escape") && como != QLatin1String("Salir");
    if (matado) {
      QProcess hijo;
      hijo.setProcessChannelMode(QProcess::ForwardedChannels);
      hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("HijoPrimerArranque"), carpeta.path(), como});
      QVERIFY(hijo.waitForFinished(kLimiteGuion));
      QCOMPARE(hijo.exitStatus(), QProcess::CrashExit);
      QCOMPARE(hijo.exitCode(), int(SIGKILL));
      // Killed inside the unit: what it wrote waits in its journal, to be
      // undone by the next start.
      QCOMPARE(QFile::exists(carpeta.filePath("Vindaro.mdb-journal")), como == QLatin1String("unidad"));
    } else {
      Guion g(kLimiteGuion);
      g.agregar([] { return ventanaVisible<Acceso1>("Acceso1") != nullptr; },
                [&] {
                  auto* acceso = ventanaVisible<Acceso1>("Acceso1");
                  if (como == QLatin1String("Escape"))
                    QTest::keyClick(acceso->cajaClave(), Qt::Key_Escape);
                  else
                    QTest::mouseClick(acceso->findChild<QLabel*>("Label2"), Qt::LeftButton);
                });
      g.iniciar();
      QCOMPARE(ejecutarPrograma(carpeta.path(), {}), 0);
      QVERIFY(g.terminado());
      QVERIFY2(vistos.isEmpty(), qPrintable(vistos.join('|')));
    }
    QVERIFY(QFile::exists(carpeta.filePath("Vindaro.mdb")));

    entrar(carpeta.path());
    QCOMPARE(avisoIntegridad, matado);
    QStringList esperados = vistosReferencia;
    for (const QString& h : hechos) QVERIFY(esperados.removeAll(h) == 1);
    QCOMPARE(vistos, esperados);
    QCOMPARE(contenidoBase(carpeta.path()), baseReferencia);

    // Set up now: the next login goes straight to the menu.
    entrar(carpeta.path());
    QCOMPARE(vistos, QStringList{vistosReferencia.last()});
  }

  // Starts at the same moment on an account that has no run flag yet, each
  // on a new folder of its own: every one reaches its password box and
  // ends there in order, telling nothing but, where another run was going
  // on, the advice after a run that did not end in order; the account's
  // flag is one row, cleared. Several rounds, for a race shows only now
  // and then.
  void arranquesALaVez() {
    constexpr int kArranques = 3;
    constexpr int kRondas = 5;
    for (int ronda = 0; ronda < kRondas; ++ronda) {
      QTemporaryDir cuenta;
      QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
      entorno.insert(QStringLiteral("APPDATA"), cuenta.path());
      std::vector<std::unique_ptr<QTemporaryDir>> carpetas;
      std::vector<std::unique_ptr<QProcess>> hijos;
      for (int i = 0; i < kArranques; ++i) {
        carpetas.push_back(std::make_unique<QTemporaryDir>());
        hijos.push_back(std::make_unique<QProcess>());
        hijos.back()->setProcessEnvironment(entorno);
        hijos.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hijos.back()->start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("HijoArranqueALaVez"), carpetas.back()->path()});
      }
      // Every child ready, then all released at once.
      for (auto& h : hijos) {
        while (!h->canReadLine()) QVERIFY2(h->waitForReadyRead(kLimiteGuion), "a start never got ready");
        QCOMPARE(h->readLine(), QByteArray("listo\n"));
      }
      for (auto& h : hijos) h->closeWriteChannel();
      for (int i = 0; i < kArranques; ++i) {
        QProcess& h = *hijos[i];
        QVERIFY(h.waitForFinished(kLimiteGuion));
        const QString dicho = QString::fromUtf8(h.readAllStandardOutput());
        const QString que = QStringLiteral("ronda %1, arranque %2: %3").arg(ronda).arg(i).arg(dicho);
        QVERIFY2(h.exitStatus() == QProcess::NormalExit && h.exitCode() == 0, qPrintable(que));
        QVERIFY2(dicho.isEmpty() || dicho == textoAvisoIntegridad() + '\n', qPrintable(que));
      }
      const QString bandera = cuenta.filePath(QStringLiteral("Vindaro/winsetco.mdb"));
      const Conexion db(abrirSqlite(bandera, true));
      QCOMPARE(valor(db, "SELECT COUNT(*) || '/' || MIN(INTEGRIDAD) FROM Integridad").toString(), QStringLiteral("1/0"));
      QCOMPARE(QDir(cuenta.filePath(QStringLiteral("Vindaro"))).entryList(QDir::Files | QDir::Hidden),
               QStringList{QStringLiteral("winsetco.mdb")});
    }
  }

  // An installation that was set up is not asked again, whichever version
  // set it up: its club chosen, with or without a social championship (a
  // database of an earlier version). Its championships stay as they are.
  void instalacionPreparadaNoSePregunta_data() {
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("campeonato");  // a championship row (Codigo, Campeonato, Social), or empty
    QTest::newRow("club elegido, sin campeonato social") << "00101" << "";
    QTest::newRow("la federación, con su campeonato social") << "38000" << "('07', 'LOCAL', 1)";
  }
  void instalacionPreparadaNoSePregunta() {
    QFETCH(QString, club);
    QFETCH(QString, campeonato);
    QTemporaryDir carpeta;
    {
      QSqlDatabase db = fixtures::crearBaseVacia(carpeta.path());
      ejecutar(db, "UPDATE Genera SET ClubPorDefecto = ?", {club});
      if (!campeonato.isEmpty())
        ejecutar(db, QStringLiteral("INSERT INTO Campeonato (Codigo, Campeonato, Social) VALUES ") + campeonato);
      cerrarConexion(db);
    }
    const QString antes = contenidoBase(carpeta.path());
    entrar(carpeta.path());
    QCOMPARE(vistos.size(), 1);
    QVERIFY2(vistos[0].startsWith(QStringLiteral("MenuInic: Menu Principal - ") + club), qPrintable(vistos[0]));
    QCOMPARE(contenidoBase(carpeta.path()), antes);
  }

  // A first start whose club question is left with "Salir": the folder
  // keeps "00000" and gets its social championship; later logins do not
  // ask again.
  void preguntaDejadaNoVuelve() {
    QTemporaryDir carpeta;
    entrar(carpeta.path(), std::nullopt);
    QCOMPARE(vistos, (QStringList{QStringLiteral("CodigoProgramador"), kActualizadoWeb,
                                  QStringLiteral("ParaSiste: ") + kAvisoClubInstalacion,
                                  QStringLiteral("MenuInic: Menu Principal - 00000 - ") + kTituloFederacion}));
    const QString base = contenidoBase(carpeta.path());
    QVERIFY2(base.startsWith(QStringLiteral("00000/1\ncon código\n")) && base.contains(QStringLiteral("Codigo=50")),
             qPrintable(base));
    entrar(carpeta.path());
    QCOMPARE(vistos, QStringList{QStringLiteral("MenuInic: Menu Principal - 00000 - ") + kTituloFederacion});
  }
};

VINDARO_PRUEBA_VENTANA(TestPrimerArranque)
#include "test_primer_arranque.moc"
