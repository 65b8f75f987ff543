// A unit that changes many pages that were already there before it commits
// whole. Each statement of a unit keeps the pages it changes in a journal
// of its own (to undo the statement alone); when that journal grows past
// what is held in memory it goes to a temporary file. Here each statement
// adds rows whose keys fall between those of a table of some 8 MB, so
// that each one changes every page of its index (some 5 MB), the second
// and third times on a journal already moved to a file.

#include "app/datos/Datos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

using namespace vindaro;

namespace {

constexpr int kFilasPrevias = 30000;
constexpr int kFilasPorSentencia = 3000;
constexpr int kSentencias = 3;

// Keys of 120 digits: the rows already there take the multiples of 100,
// statement i the keys ending in i, spread over the whole index.
const QString kLlenarPrevias = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
    "INSERT INTO Grande (N, Clave) SELECT x, printf('%0120d', x * 100) FROM c");
const QString kAnadirNuevas = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
    "INSERT INTO Grande (N, Clave) SELECT x, printf('%0120d', x * 100 * 10 + ?) FROM c");

struct FormaUnidad {
  const char* nombre;
  bool anidadas;  // each statement in a unit of its own inside the whole
};
void PrintTo(const FormaUnidad& f, std::ostream* os) { *os << f.nombre; }

class UnidadGrande : public ::testing::TestWithParam<FormaUnidad> {};

TEST_P(UnidadGrande, SeConfirmaEnteraSinDarElDiscoPorLleno) {
  QTemporaryDir carpeta;
  ASSERT_TRUE(carpeta.isValid());
  const QString ruta = carpeta.filePath(QStringLiteral("grande.db"));
  {
    QSqlDatabase db = abrirSqlite(ruta);
    ejecutar(db, "CREATE TABLE Grande (N INTEGER NOT NULL, Clave TEXT NOT NULL)");
    ejecutar(db, "CREATE INDEX GrandeClave ON Grande (Clave)");
    ejecutar(db, kLlenarPrevias, {kFilasPrevias});
    {
      Transaccion unidad(db);
      for (int i = 1; i <= kSentencias; ++i) {
        if (GetParam().anidadas) {
          Transaccion paso(db);
          ejecutar(db, kAnadirNuevas, {kFilasPorSentencia, i});
          paso.confirmar();
        } else {
          ejecutar(db, kAnadirNuevas, {kFilasPorSentencia, i});
        }
      }
      unidad.confirmar();
    }
    cerrarConexion(db);
  }
  // Read back on a new connection: every row of the unit is there, and the
  // index agrees with the table.
  QSqlDatabase db = abrirSqlite(ruta, true);
  EXPECT_EQ(valor(db, "SELECT count(*) FROM Grande").toInt(), kFilasPrevias + kSentencias * kFilasPorSentencia);
  EXPECT_EQ(valor(db, "SELECT count(*) FROM Grande WHERE Clave LIKE '%3'").toInt(), kFilasPorSentencia);
  EXPECT_EQ(valor(db, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
  cerrarConexion(db);
}

INSTANTIATE_TEST_SUITE_P(Formas, UnidadGrande,
                         ::testing::Values(FormaUnidad{"SentenciasSeguidas", false},
                                           FormaUnidad{"UnidadesAnidadas", true}),
                         [](const ::testing::TestParamInfo<FormaUnidad>& i) { return std::string(i.param.nombre); });

}  // namespace
