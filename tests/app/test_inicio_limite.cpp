// The program started on an account whose files may not grow past a size
// (`ulimit -f`), its first database reaching that size while it is made:
// the start tells the user so in the words of the size limit and ends,
// instead of being killed by the system's signal (SIGXFSZ). The start runs
// in a child process (this executable again) as the program's binary runs
// it, from a process whose signals are as any new process has them.

#include "Inicio.h"
#include "app/comun/Constantes.h"
#include "app/ui/Mensajes.h"
#include "fixtures/PruebasVentanas.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace vindaro;

namespace {

// One page of a SQLite database: a new database's first table reaches the
// limit when its second page is written.
constexpr rlim_t kLimite = 4096;
constexpr int kEsperaMs = 120000;  // what a start may take on a busy machine

// Starts the program on the current folder as its binary does, no file
// growing past argv[1] bytes and SIGXFSZ at its default action (ending the
// process) until the start-up says otherwise. Each message it shows is
// written on the standard output and closed.
int hijoInicioLimite(int argc, char** argv) {
  if (argc < 2) return 2;
  rlimit nucleo{};
  getrlimit(RLIMIT_CORE, &nucleo);
  nucleo.rlim_cur = 0;  // a kill leaves no core file
  setrlimit(RLIMIT_CORE, &nucleo);
  rlimit limite{};
  getrlimit(RLIMIT_FSIZE, &limite);
  limite.rlim_cur = std::strtoull(argv[1], nullptr, 10);
  if (setrlimit(RLIMIT_FSIZE, &limite) != 0) return 2;
  std::signal(SIGXFSZ, SIG_DFL);
  Mensajes::fijarRespondedor([](const Mensaje& m) {
    std::fputs(m.texto.toUtf8().constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return false;
  });
  char* argumentos[] = {argv[0], nullptr};
  return iniciarPrograma(1, argumentos);
}

[[maybe_unused]] const bool hijoRegistrado = fixtures::registrarPruebaVentana("HijoInicioLimite", hijoInicioLimite);

}  // namespace

class TestInicioLimite : public QObject {
  Q_OBJECT

 private slots:
  void primeraBaseEnElLimite() {
    QTemporaryDir carpeta;
    QTemporaryDir cuenta;  // the account's settings and run flag
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("APPDATA"), cuenta.filePath(QStringLiteral("appdata")));
    entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), cuenta.filePath(QStringLiteral("config")));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setWorkingDirectory(carpeta.path());
    hijo.setProcessChannelMode(QProcess::SeparateChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("HijoInicioLimite"), QString::number(kLimite)});
    if (!hijo.waitForFinished(kEsperaMs)) {
      hijo.kill();
      hijo.waitForFinished();
      QFAIL("the start neither ended nor was killed");
    }
    const QString dicho = QString::fromUtf8(hijo.readAllStandardOutput());
    QVERIFY2(hijo.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("killed by signal %1").arg(hijo.exitCode())));
    QCOMPARE(hijo.exitCode(), 1);
    QVERIFY2(dicho.startsWith(QStringLiteral("No se puede iniciar Vindaro.\n")), qPrintable(dicho));
    QVERIFY2(dicho.contains(kSuperaLimiteFichero), qPrintable(dicho));
    // Nothing made half is left: neither the database nor its temporary.
    const QDir vindaro(cuenta.filePath(QStringLiteral("appdata/Vindaro")));
    QVERIFY2(vindaro.entryList(QDir::Files | QDir::Hidden).isEmpty(), qPrintable(vindaro.entryList().join(' ')));
  }
};

VINDARO_PRUEBA_VENTANA(TestInicioLimite)
#include "test_inicio_limite.moc"
