/*
 * Tests the record helpers against an in-memory SQLite table keyed on (Codigo, Sub). They cover
 * saving a row by key with defaults filled in, refusing unknown fields, tables or incomplete keys,
 * deleting by key, and checking columns and empty queries. They also cover walking rows in key
 * order, nested transaction guards, and which side closes a connection. SetUp gives each test its
 * own fresh connection, and TearDown closes it.
 */
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace vindaro;

namespace {

// A table with one column of each kind the defaults rule knows.
class RegistroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = abrirSqlite(QStringLiteral(":memory:"));
    // Codigo is NOCASE, so key lookups on it ignore case; (Codigo, Sub) is the key list every
    // save, delete and navigator below is given.
    ejecutar(db, "CREATE TABLE Ficha (Codigo TEXT COLLATE NOCASE NOT NULL, Sub INTEGER NOT NULL, Nombre TEXT, "
                 "\"Año\" INTEGER, Peso REAL, Baja INTEGER, FAlta DATE, HCierre TIME, Foto BLOB, "
                 "PRIMARY KEY (Codigo, Sub))");
  }
  void TearDown() override { cerrarConexion(db); }

  Fila leer(const QString& codigo, int sub) {
    return fila(db, "SELECT * FROM Ficha WHERE Codigo = ? AND Sub = ?", {codigo, sub});
  }
  void alta(const QString& codigo, int sub, const QString& nombre) {
    // Only the key and Nombre are passed, so every other column gets whatever GuardarRegistro
    // fills in for a new row.
    GuardarRegistro(db, "Ficha", {{"Codigo", codigo}, {"Sub", sub}, {"Nombre", nombre}}, {"Codigo", "Sub"});
  }

  QSqlDatabase db;
};

}  // namespace

TEST_F(RegistroTest, UnaFichaNuevaNoGuardaCamposVacios) {
  // Empty text, zero and false are passed, and Año, FAlta and HCierre are not passed at all. Read
  // back, Nombre is a single space and the absent columns hold 0, 1900-01-01 and 00:00:00 rather
  // than null.
  GuardarRegistro(db, "Ficha", {{"Codigo", "001"}, {"Sub", 1}, {"Nombre", ""}, {"Peso", 0}, {"Baja", false}},
                  {"Codigo", "Sub"});
  const Fila f = leer("001", 1);
  EXPECT_EQ(f["Nombre"].toString(), " ");
  EXPECT_EQ(f["Año"].toInt(), 0);
  EXPECT_FALSE(f["Año"].isNull());
  EXPECT_EQ(f["Peso"].toDouble(), 0.0);
  EXPECT_EQ(f["Baja"].toInt(), 0);
  EXPECT_EQ(f["FAlta"].toString(), "1900-01-01");
  EXPECT_EQ(f["HCierre"].toString(), "00:00:00");
  EXPECT_TRUE(f["Foto"].isNull());  // byte strings are left as they are
}

TEST_F(RegistroTest, GuardarActualizaPorClaveYConservaLoDemas) {
  GuardarRegistro(db, "Ficha", {{"Codigo", "001"}, {"Sub", 1}, {"Nombre", "Ana"}, {"Peso", 2.5}}, {"Codigo", "Sub"});
  // Nulls FAlta outside the helper, so the next save shows that defaults are applied again to a
  // row that already exists.
  ejecutar(db, "UPDATE Ficha SET FAlta = NULL WHERE Codigo = '001'");
  // The key is compared without regard to case, as codes are.
  GuardarRegistro(db, "Ficha", {{"Codigo", "001"}, {"Sub", 1}, {"Nombre", "O'Brien"}}, {"Codigo", "Sub"});
  // One row means the second save updated by key instead of inserting; Peso, which that save did
  // not pass, keeps 2.5, and the apostrophe is stored as typed.
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Ficha").toInt(), 1);
  const Fila f = leer("001", 1);
  EXPECT_EQ(f["Nombre"].toString(), "O'Brien");
  EXPECT_EQ(f["Peso"].toDouble(), 2.5);
  EXPECT_EQ(f["FAlta"].toString(), "1900-01-01");  // a stored null gets its default on save
}

TEST_F(RegistroTest, CamposDesconocidosOClaveAusenteSeRechazan) {
  EXPECT_THROW(GuardarRegistro(db, "Ficha", {{"Codigo", "1"}, {"Sub", 1}, {"NoExiste", 1}}, {"Codigo", "Sub"}), ErrorBD);
  EXPECT_THROW(GuardarRegistro(db, "Ficha", {{"Codigo", "1"}}, {"Codigo", "Sub"}), ErrorBD);
  EXPECT_THROW(GuardarRegistro(db, "NoHay", {{"Codigo", "1"}}, {"Codigo"}), ErrorBD);
  // A count of zero shows that none of the three rejected calls left a row behind.
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Ficha").toInt(), 0);
}

TEST_F(RegistroTest, BorrarPorClave) {
  alta("001", 1, "Ana");
  alta("001", 2, "Luis");
  // (001, 3) matches nothing, so false means nothing was deleted; true means the matching row
  // went.
  EXPECT_FALSE(BorrarRegistro(db, "Ficha", {"Codigo", "Sub"}, {"001", 3}));
  EXPECT_TRUE(BorrarRegistro(db, "Ficha", {"Codigo", "Sub"}, {"001", 1}));
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Ficha").toInt(), 1);
}

TEST_F(RegistroTest, ExisteCampoYConsultaVacia) {
  // Table and column names match regardless of case, including Ñ against ñ.
  EXPECT_TRUE(ExisteCampo(db, "Ficha", "nombre"));
  EXPECT_TRUE(ExisteCampo(db, "ficha", "AÑO"));
  EXPECT_FALSE(ExisteCampo(db, "Ficha", "Licencia"));
  EXPECT_FALSE(ExisteCampo(db, "NoHay", "Nombre"));
  EXPECT_TRUE(RecordsetVacio(db, "SELECT * FROM Ficha"));
  alta("001", 1, "Ana");
  EXPECT_FALSE(RecordsetVacio(db, "SELECT * FROM Ficha WHERE Nombre = ?", {"Ana"}));
  // A query that fails is an error, not an empty answer.
  EXPECT_THROW(RecordsetVacio(db, "SELECT * FROM NoHay"), ErrorBD);
  ejecutar(db, "CREATE VIEW Rota AS SELECT * FROM Ficha");
  ejecutar(db, "DROP TABLE Ficha");
  // A view whose base table is gone makes the lookup throw instead of answering false.
  EXPECT_THROW(ExisteCampo(db, "Rota", "Nombre"), ErrorBD);
}

TEST_F(RegistroTest, NavegacionEnOrdenDeIndice) {
  // Rows are inserted out of key order, so every result below comes from the key ordering and not
  // from insertion order.
  for (const auto& [c, s] : std::vector<std::pair<QString, int>>{{"020", 1}, {"010", 2}, {"010", 1}, {"030", 1}})
    alta(c, s, "x");
  Navegador nav(db, "Ficha", {"Codigo", "Sub"});
  EXPECT_EQ(nav.claveDe(*nav.primero()), (QVariantList{"010", 1}));
  EXPECT_EQ(nav.claveDe(*nav.ultimo()), (QVariantList{"030", 1}));
  EXPECT_EQ(nav.claveDe(*nav.siguiente({"010", 1})), (QVariantList{"010", 2}));
  EXPECT_EQ(nav.claveDe(*nav.anterior({"020", 1})), (QVariantList{"010", 2}));
  EXPECT_FALSE(nav.siguiente({"030", 1}).has_value());
  // At either end the step gives an empty optional, not the same row.
  EXPECT_FALSE(nav.anterior({"010", 1}).has_value());

  // The greatest key not above the one given, else the first.
  struct Caso {
    QVariantList buscada;
    QVariantList hallada;
  };
  const Caso casos[] = {
      {{"020", 1}, {"020", 1}},  // exact
      {{"025", 9}, {"020", 1}},  // between
      {{"010", 5}, {"010", 2}},
      {{"001", 1}, {"010", 1}},  // every key is greater: the first
      {{"999", 1}, {"030", 1}},
      {{"015"}, {"010", 2}},     // leading column only
  };
  // Trace: ("025", 9) finds ("020", 1), the greatest key not above it. The lone "015" compares on
  // Codigo only, so it finds ("010", 2).
  for (const auto& c : casos) EXPECT_EQ(nav.claveDe(*nav.posicionar(c.buscada)), c.hallada) << c.buscada[0].toString().toStdString();

  // Ten rows from the first not before the text typed, within a filter.
  Navegador delDiez(db, "Ficha", {"Codigo", "Sub"}, "Codigo >= ?", {"015"});
  // The filter leaves only 020 and 030, and both come after "0", so the limit of ten yields two
  // rows, 020 first.
  const auto desde = delDiez.desde({"0"}, 10);
  ASSERT_EQ(desde.size(), 2u);
  EXPECT_EQ(desde[0]["Codigo"].toString(), "020");

  Navegador vacio(db, "Ficha", {"Codigo", "Sub"}, "Codigo = ?", {"nada"});
  // When the filter matches nothing, the "else the first" fallback has no row to give.
  EXPECT_FALSE(vacio.posicionar({"010"}).has_value());
}

TEST_F(RegistroTest, TransaccionConfirmaODeshaceTodo) {
  {
    Transaccion t(db);
    alta("001", 1, "Ana");
    alta("001", 2, "Luis");
    // Leaving without confirming (an error thrown half-way) undoes both.
  }
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Ficha").toInt(), 0);
  try {
    Transaccion t(db);
    alta("001", 1, "Ana");
    {
      Transaccion interior(db);  // confirmed into the outer one
      alta("001", 2, "Luis");
      interior.confirmar();
    }
    // The inner confirm only handed its row to the outer guard; the throw leaves the outer
    // unconfirmed, so both rows go.
    throw ErrorBD("fallo");
  } catch (const ErrorBD&) {
  }
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Ficha").toInt(), 0);
  {
    Transaccion t(db);
    alta("001", 1, "Ana");
    t.confirmar();
  }
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Ficha").toInt(), 1);
}

TEST_F(RegistroTest, TransaccionInteriorSinConfirmarSoloDeshaceLoSuyo) {
  auto nombres = [this] {
    QStringList r;
    for (const Fila& f : filas(db, "SELECT Nombre FROM Ficha ORDER BY Sub")) r << f["Nombre"].toString();
    return r;
  };
  {
    Transaccion t(db);
    alta("001", 1, "Ana");
    try {
      Transaccion interior(db);
      alta("001", 2, "Luis");
      {
        // Trace: Luis and Eva are undone with `interior`; Pedro stays while Rosa is undone. The
        // count of 3 at the check is Ana, Pedro and Rosa, and Marta is added afterwards.
        Transaccion honda(db);  // confirmed into `interior`, which is then undone
        alta("001", 3, "Eva");
        honda.confirmar();
      }
      throw ErrorBD("fallo");
    } catch (const ErrorBD&) {
    }
    {
      Transaccion interior(db);
      alta("001", 4, "Pedro");
      {
        Transaccion honda(db);  // left unconfirmed: only its row goes
        alta("001", 5, "Rosa");
        EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Ficha").toInt(), 3);
      }
      interior.confirmar();
    }
    alta("001", 6, "Marta");
    t.confirmar();
  }
  EXPECT_EQ(nombres(), (QStringList{"Ana", "Pedro", "Marta"}));

  // The outer unit stays usable after an inner one was undone, and a new
  // outer guard starts a transaction of its own again.
  {
    // This outer guard is left unconfirmed, so Sara is undone and the count stays at three.
    Transaccion t(db);
    alta("002", 1, "Sara");
  }
  EXPECT_EQ(nombres().size(), 3);
}

TEST(Conexion, SeCierraAlSalirTambienPorUnError) {
  QString nombre;
  try {
    // Conexion owns the connection; the throw from ejecutar leaves this scope, and the connection
    // is removed before the catch runs.
    Conexion c(abrirSqlite(":memory:"));
    nombre = c.db().connectionName();
    EXPECT_TRUE(QSqlDatabase::contains(nombre));
    ejecutar(c, "SELECT * FROM NoHay");
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("no such table")) << e.texto().toStdString();
  }
  EXPECT_FALSE(QSqlDatabase::contains(nombre));

  // Handed on, it stays open for its new owner.
  QSqlDatabase suelta;
  {
    Conexion c(abrirSqlite(":memory:"));
    // soltar takes the connection out of the guard so its destructor does not close it, and the
    // receiver must close it.
    suelta = c.soltar();
  }
  EXPECT_TRUE(suelta.isOpen());
  cerrarConexion(suelta);
}

TEST(SentenciaRepetida, LosErroresDeLigarLlevanElTextoDelMotor) {
  Conexion c(abrirSqlite(":memory:"));
  ejecutar(c, "CREATE TABLE T (A INTEGER)");
  SentenciaRepetida s(c, "INSERT INTO T (A) VALUES (?)");
  // The statement has one parameter and positions count from zero, so 1, -1 and 3 each throw
  // carrying the engine's "out of range" text.
  for (const auto& ligar : std::vector<std::function<void()>>{[&] { s.ligar(1, 5LL); }, [&] { s.ligar(-1, 1.5); },
                                                              [&] { s.ligar(3, QStringLiteral("x")); }}) {
    try {
      ligar();
      ADD_FAILURE() << "a position that does not exist was accepted";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.texto().contains("out of range")) << e.texto().toStdString();
    }
  }
  s.ligar(0, 7LL);
  EXPECT_TRUE(s.ejecutar());
  EXPECT_EQ(valor(c, "SELECT A FROM T").toInt(), 7);
}

TEST(AbrirSqlite, UnFicheroQueNoEsUnaBaseSeRechazaConElTextoDelMotor) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("otro.mdb");
  // The count taken before opening proves that a failed open leaves no registered connection
  // behind.
  const auto abiertas = QSqlDatabase::connectionNames().size();
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' give a file that exists but has no database header.
  f.write(QByteArray(4096, 'x'));
  f.close();
  try {
    QSqlDatabase db = abrirSqlite(ruta);
    cerrarConexion(db);
    ADD_FAILURE() << "a file that is not a database was opened";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("not a database")) << e.texto().toStdString();
  }
  EXPECT_EQ(QSqlDatabase::connectionNames().size(), abiertas);  // nothing left open
}
