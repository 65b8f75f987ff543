// A test's own server never outlives the test: a test process killed with
// SIGKILL while its server runs leaves no server and no folder behind.

#include "BaseWeb.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

  QTest::qWaitFor([&] { return !procesoVivo(servidor) && !QFileInfo::exists(carpeta); }, 60000);
  EXPECT_FALSE(procesoVivo(servidor)) << "the server outlived its test";
  EXPECT_FALSE(QFileInfo::exists(carpeta)) << carpeta.toStdString();
}

}  // namespace
}  // namespace vindaro::pruebas
