// The program that writes the small race day into a working folder for
// trying Vindaro, run as a newcomer runs it.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;

namespace {

struct Ejecucion {
  int codigo;
  QString salida, errores;
};

// Runs the demo binary at the path VINDARO_DEMO gives, waiting up to 60 seconds; a timeout only
// fails the expectation, and the exit code and output are still read and returned.
Ejecucion ejecutarDemo(const QStringList& argumentos) {
  QProcess p;
  p.start(QStringLiteral(VINDARO_DEMO), argumentos);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Gives the SHA-256 of the whole file, or an empty array if it cannot be opened, so comparing two
// results shows any byte change.
QByteArray huellaDemo(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

}  // namespace

TEST(Demo, EscribeLaJornadaPequenaYNoSobrescribe) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString carpeta = dir.filePath(QStringLiteral("datos"));  // created by the program
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("Vindaro.mdb"));

  const Ejecucion primera = ejecutarDemo({carpeta});
  ASSERT_EQ(primera.codigo, 0) << primera.errores.toStdString();
  EXPECT_TRUE(primera.salida.contains(QStringLiteral("16/05/2026"))) << primera.salida.toStdString();
  // 0x0077 is the mask of Qt's group and other permission bits, so a zero result leaves only owner
  // bits set.
  EXPECT_EQ(QFile::permissions(ruta) & 0x0077, 0) << "the database is private to its owner";
  {
    // The block closes the connection before the second run reads and hashes the file.
    QSqlDatabase db = abrirSqlite(ruta, true);
    const auto concursos = filas(db, "SELECT Numero, Total FROM Concurso WHERE Fecha = ? ORDER BY Numero",
                                 {fixtures::kFechaDia});
    // Exactly two contests on the fixture day, ordered by number, so index 0 is the speed race and
    // index 1 the distance race.
    ASSERT_EQ(concursos.size(), 2u);
    EXPECT_EQ(concursos[0].value("Numero").toString(), fixtures::kConcursoVelocidad);
    EXPECT_EQ(concursos[0].value("Total").toInt(), fixtures::kEntradasVelocidad);
    EXPECT_EQ(concursos[1].value("Numero").toString(), fixtures::kConcursoFondo);
    EXPECT_EQ(concursos[1].value("Total").toInt(), fixtures::kEntradasFondo);
    EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?", {fixtures::kFechaDia}).toInt(),
              fixtures::kPalomasDiaPequeno);
    cerrarConexion(db);
  }

  // A second run on the same folder refuses and changes nothing.
  const QByteArray antes = huellaDemo(ruta);
  const Ejecucion segunda = ejecutarDemo({carpeta});
  // Exit code 1 means the database was already there; the run without a folder below expects 2 and
  // a usage message.
  EXPECT_EQ(segunda.codigo, 1);
  EXPECT_TRUE(segunda.errores.contains(QStringLiteral("Ya existe la base de datos"))) << segunda.errores.toStdString();
  // Matching hashes show the refused run left the file unchanged.
  EXPECT_EQ(huellaDemo(ruta), antes);

  const Ejecucion sinCarpeta = ejecutarDemo({});
  EXPECT_EQ(sinCarpeta.codigo, 2);
  EXPECT_TRUE(sinCarpeta.errores.startsWith(QStringLiteral("Uso:")));
}
