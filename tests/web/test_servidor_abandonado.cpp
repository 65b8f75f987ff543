// No test server outlives its test: a test process killed with SIGKILL
// while its server runs leaves no server and no folder behind, and a ctest
// killed in the middle of a test leaves neither the fixture's server nor
// the test nor the test's own server running.

#include "BaseWeb.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/types.h>

namespace vindaro::pruebas {
namespace {

// True while process `pid` runs (a process ended but not yet reaped does not).
bool procesoVivo(pid_t pid) {
  QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!estado.open(QIODevice::ReadOnly)) return false;
  const QByteArray texto = estado.readAll();
  const qsizetype fin = texto.lastIndexOf(')');
  return fin >= 0 && texto.mid(fin + 2, 1) != "Z";
}

TEST(ServidorAbandonado, MuereConLaPruebaMatada) {
  QProcess prueba;
  prueba.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  prueba.start(QStringLiteral(VINDARO_SERVIDOR_ABANDONADO), {});
  ASSERT_TRUE(prueba.waitForStarted());
  QDeadlineTimer arranque(120000);
  while (!prueba.canReadLine() && prueba.state() == QProcess::Running && !arranque.hasExpired())
    prueba.waitForReadyRead(100);
  ASSERT_TRUE(prueba.canReadLine()) << "the server did not start";
  const QString carpeta = QString::fromLocal8Bit(prueba.readLine()).trimmed();
  QFile registro(carpeta + QStringLiteral("/mysqld.pid"));
  ASSERT_TRUE(registro.open(QIODevice::ReadOnly)) << carpeta.toStdString();
  const pid_t servidor = QString::fromLatin1(registro.readAll()).trimmed().toInt();
  ASSERT_GT(servidor, 0);
  ASSERT_TRUE(procesoVivo(servidor));

  ::kill(static_cast<pid_t>(prueba.processId()), SIGKILL);
  ASSERT_TRUE(prueba.waitForFinished(10000));

  EXPECT_TRUE(QTest::qWaitFor([&] { return !procesoVivo(servidor) && !QFileInfo::exists(carpeta); }, 60000));
  EXPECT_FALSE(procesoVivo(servidor)) << "the server outlived its test";
  EXPECT_FALSE(QFileInfo::exists(carpeta)) << carpeta.toStdString();
}

// The first number in file `ruta` (a process id), 0 when there is none.
pid_t pidEn(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return QString::fromLatin1(f.readAll()).split(QLatin1Char(' ')).value(0).trimmed().toInt();
}

// A bracket argument of a CTest script.
QString entreCorchetes(const QString& texto) { return QStringLiteral("[==[%1]==]").arg(texto); }

// A ctest killed with SIGKILL while a test runs: a small test project with
// the build's own setup step of the fixture ServidorWeb (its command and
// environment as CTest has them, on a folder of its own) and one test, a
// test program holding a server of its own. The fixture's server, the test
// process and its server all go, with their folders.
TEST(ServidorAbandonado, CtestMatado) {
  const QString ctest = QStandardPaths::findExecutable(QStringLiteral("ctest"));
  ASSERT_FALSE(ctest.isEmpty());
  QProcess lista;
  lista.start(ctest, {QStringLiteral("--test-dir"), QStringLiteral(VINDARO_CARPETA_COMPILACION),
                      QStringLiteral("--show-only=json-v1"), QStringLiteral("-R"),
                      QStringLiteral("^servidor_web_arrancar$")});
  ASSERT_TRUE(lista.waitForFinished(60000));
  const QJsonArray pruebas = QJsonDocument::fromJson(lista.readAllStandardOutput()).object().value("tests").toArray();
  ASSERT_EQ(pruebas.size(), 1);
  QStringList orden;
  for (const QJsonValue v : pruebas[0].toObject().value("command").toArray()) orden << v.toString();
  ASSERT_EQ(orden.value(1), QStringLiteral("arrancar"));
  QStringList entorno;
  for (const QJsonValue p : pruebas[0].toObject().value("properties").toArray())
    if (p.toObject().value("name").toString() == QStringLiteral("ENVIRONMENT"))
      for (const QJsonValue v : p.toObject().value("value").toArray()) entorno << v.toString();

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString temporal = dir.filePath(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(temporal));
  const QString fixture = dir.filePath(QStringLiteral("servidor-web"));
  orden[2] = fixture;
  QStringList argumentos;
  for (const QString& a : orden) argumentos << entreCorchetes(a);
  QFile guion(dir.filePath(QStringLiteral("CTestTestfile.cmake")));
  ASSERT_TRUE(guion.open(QIODevice::WriteOnly));
  guion.write(QStringLiteral("add_test(arrancar %1)\n"
                             "set_tests_properties(arrancar PROPERTIES FIXTURES_SETUP ServidorWeb ENVIRONMENT %2)\n"
                             "add_test(prueba %3)\n"
                             "set_tests_properties(prueba PROPERTIES FIXTURES_REQUIRED ServidorWeb)\n")
                  .arg(argumentos.join(QLatin1Char(' ')), entreCorchetes(entorno.join(QLatin1Char(';'))),
                       entreCorchetes(QStringLiteral(VINDARO_SERVIDOR_ABANDONADO)))
                  .toUtf8());
  guion.close();

  // The test's own server is made in the project's temporary folder.
  QProcess ejecucion;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(QStringLiteral("TMPDIR"), temporal);
  ejecucion.setProcessEnvironment(e);
  ejecucion.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ejecucion.start(ctest, {QStringLiteral("--test-dir"), dir.path()});
  ASSERT_TRUE(ejecucion.waitForStarted());
  QString propia;
  const auto enMarcha = [&] {
    const QStringList propias = QDir(temporal).entryList({QStringLiteral("vweb-*")}, QDir::Dirs);
    propia = propias.isEmpty() ? QString() : temporal + QLatin1Char('/') + propias.first();
    return pidEn(fixture + QStringLiteral("/mysqld.pid")) > 0 && !propia.isEmpty() &&
           pidEn(propia + QStringLiteral("/mysqld.pid")) > 0 && pidEn(propia + QStringLiteral("/dueno")) > 0;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return ejecucion.state() != QProcess::Running || enMarcha(); }, 120000));
  ASSERT_TRUE(enMarcha() && ejecucion.state() == QProcess::Running)
      << "the fixture's server or the test's own did not start";
  const pid_t servidorFixture = pidEn(fixture + QStringLiteral("/mysqld.pid"));
  const pid_t servidorPropio = pidEn(propia + QStringLiteral("/mysqld.pid"));
  const pid_t prueba = pidEn(propia + QStringLiteral("/dueno"));
  ASSERT_TRUE(procesoVivo(servidorFixture));
  ASSERT_TRUE(procesoVivo(servidorPropio));
  ASSERT_TRUE(procesoVivo(prueba));

  ::kill(static_cast<pid_t>(ejecucion.processId()), SIGKILL);
  ASSERT_TRUE(ejecucion.waitForFinished(10000));

  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return !procesoVivo(prueba) && !procesoVivo(servidorFixture) && !procesoVivo(servidorPropio) &&
               !QFileInfo::exists(fixture) && !QFileInfo::exists(propia);
      },
      60000));
  EXPECT_FALSE(procesoVivo(prueba)) << "the test outlived its ctest";
  EXPECT_FALSE(procesoVivo(servidorFixture)) << "the fixture's server outlived its ctest";
  EXPECT_FALSE(QFileInfo::exists(fixture)) << fixture.toStdString();
  EXPECT_FALSE(procesoVivo(servidorPropio)) << "the test's own server outlived its test";
  EXPECT_FALSE(QFileInfo::exists(propia)) << propia.toStdString();
}

// A server stopped through a symbolic link to its folder is the folder's
// own server: "detener" stops it and keeps its data, "parar" stops it and
// removes the folder itself (either used to leave it running and remove
// its pid file, and "parar" the link alone).
TEST(ServidorPorEnlace, DetenerYPararPorUnEnlaceALaCarpeta) {
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  QTemporaryDir enlaces;
  ASSERT_TRUE(enlaces.isValid());
  const QString enlace = enlaces.filePath(QStringLiteral("servidor"));
  ASSERT_TRUE(QFile::link(servidor.carpeta(), enlace));
  const QString registro = servidor.carpeta() + QStringLiteral("/mysqld.pid");
  const struct {
    const char* orden;
    bool quedaLaCarpeta;
  } casos[] = {{"detener", true}, {"parar", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.orden);
    if (pidEn(registro) == 0) ASSERT_TRUE(servidor.reanudar()) << servidor.salida().toStdString();
    const pid_t pid = pidEn(registro);
    ASSERT_TRUE(pid > 0 && procesoVivo(pid));
    QProcess guion;
    guion.setProcessChannelMode(QProcess::MergedChannels);
    guion.start(fixtures::carpetaFixtures() + QStringLiteral("/../../scripts/servidor-web"),
                {QString::fromLatin1(c.orden), enlace});
    ASSERT_TRUE(guion.waitForFinished(120000));
    EXPECT_EQ(guion.exitCode(), 0) << guion.readAll().toStdString();
    // The script waits for the server's end before it returns.
    EXPECT_FALSE(procesoVivo(pid)) << "the server still runs";
    if (procesoVivo(pid)) ::kill(pid, SIGKILL);
    EXPECT_FALSE(QFileInfo::exists(registro));
    EXPECT_EQ(QFileInfo::exists(servidor.carpeta() + QStringLiteral("/datos")), c.quedaLaCarpeta);
    EXPECT_EQ(QFileInfo::exists(servidor.carpeta()), c.quedaLaCarpeta);
  }
}

}  // namespace
}  // namespace vindaro::pruebas
