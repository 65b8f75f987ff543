// A unit the system's file size limit (`ulimit -f`, SIGXFSZ ignored as the
// program ignores it) stops: undone whole, and told as that limit in the
// system's words, never as the engine's "disk I/O error"; at the limit
// itself it commits.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;

namespace {

// A database of one table of blobs, and the unit that adds `filas` rows of
// 16 KB to it.
QString baseDeBlobs(const QTemporaryDir& dir, const QString& nombre) {
  const QString ruta = dir.filePath(nombre);
  Conexion c(abrirSqlite(ruta));
  ejecutar(c, "CREATE TABLE Blob (x BLOB)");
  ejecutar(c, "INSERT INTO Blob VALUES (zeroblob(100))");
  return ruta;
}

void anadirBlobs(const QSqlDatabase& db, int filas) {
  Transaccion t(db);
  for (int i = 0; i < filas; ++i) escribir(db, "INSERT INTO Blob VALUES (zeroblob(16 * 1024))", {});
  t.confirmar();
}

TEST(LimiteDeFichero, UnidadDeshechaYDichaConLasPalabrasDelSistema) {
  QTemporaryDir dir;
  // The size the unit leaves the file at, measured on a twin.
  qint64 lleno = 0;
  {
    Conexion gemela(abrirSqlite(baseDeBlobs(dir, "gemela.mdb")));
    anadirBlobs(gemela.db(), 20);
    lleno = QFileInfo(dir.filePath("gemela.mdb")).size();
  }
  for (const qint64 limite : {lleno, lleno - 1}) {
    SCOPED_TRACE(limite);
    const QString ruta = baseDeBlobs(dir, QStringLiteral("base%1.mdb").arg(limite));
    Conexion db(abrirSqlite(ruta));
    std::optional<ErrorBD> error;
    {
      fixtures::LimiteFicheros limitado{rlim_t(limite)};
      try {
        anadirBlobs(db.db(), 20);
      } catch (const ErrorBD& e) {
        error = e;
      }
    }
    if (limite == lleno) {
      EXPECT_FALSE(error) << error->texto().toStdString();
      EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Blob").toInt(), 21);
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->unidadPerdida());
    EXPECT_TRUE(esLimiteDeFichero(*error));
    EXPECT_EQ(error->texto(),
              "Se ha perdido la transacción (un fichero de la base de datos supera el tamaño máximo de fichero que el "
              "sistema permite a esta cuenta): no se ha guardado nada de esta operación.");
    // Nothing of the unit kept, and the next one works.
    EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Blob").toInt(), 1);
    anadirBlobs(db.db(), 2);
    EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Blob").toInt(), 3);
  }
}

// A write outside any unit, stopped the same way, says the same.
TEST(LimiteDeFichero, EscrituraSueltaLoDiceIgual) {
  QTemporaryDir dir;
  const QString ruta = baseDeBlobs(dir, "suelta.mdb");
  Conexion db(abrirSqlite(ruta));
  std::optional<ErrorBD> error;
  {
    fixtures::LimiteFicheros limitado(rlim_t(QFileInfo(ruta).size()));
    try {
      escribir(db, "INSERT INTO Blob VALUES (zeroblob(64 * 1024))", {});
    } catch (const ErrorBD& e) {
      error = e;
    }
  }
  ASSERT_TRUE(error);
  EXPECT_TRUE(esLimiteDeFichero(*error)) << error->texto().toStdString();
  EXPECT_FALSE(error->texto().contains("disk I/O error")) << error->texto().toStdString();
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Blob").toInt(), 1);
}

}  // namespace
