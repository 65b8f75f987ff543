// The data layer on both engines: the transaction guard's units on SQLite
// and on the MariaDB test server that CTest starts (scripts/servidor-web),
// one table of cases run on each; and the opening of a MariaDB database.

#include "app/datos/ControladorMariadb.h"
#include "app/datos/Datos.h"
#include "app/datos/Sentencia.h"
#include "fixtures/ServidorPruebas.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace vindaro;
using pruebas::servidorDePruebas;
using pruebas::Motor;
using pruebas::abridorDe;
using pruebas::kSinServidor;
using pruebas::nombreMotor;

namespace {


class Unidades : public ::testing::TestWithParam<Motor> {
 protected:
  void SetUp() override {
    abrir = abridorDe(GetParam(), dir.filePath("prueba.db"));
    if (!abrir) GTEST_SKIP() << kSinServidor;
    db = Conexion(abrir());
    ejecutar(db, "DROP TABLE IF EXISTS Prueba");
    ejecutar(db, "CREATE TABLE Prueba (Codigo VARCHAR(10) NOT NULL PRIMARY KEY, Nombre VARCHAR(40))");
  }

  void alta(const QString& codigo) { ejecutar(db, "INSERT INTO Prueba (Codigo, Nombre) VALUES (?, ?)", {codigo, "x"}); }
  // What the table holds, read on a connection of its own.
  QStringList codigos() {
    Conexion otra(abrir());
    QStringList r;
    for (const Fila& f : filas(otra, "SELECT Codigo FROM Prueba ORDER BY Codigo")) r << f["Codigo"].toString();
    return r;
  }

  QTemporaryDir dir;
  std::function<QSqlDatabase()> abrir;
  Conexion db;
};

TEST_P(Unidades, ConfirmarDeshacerYAnidar) {
  struct Caso {
    const char* nombre;
    std::function<void()> guion;
    QStringList quedan;
  };
  const Caso casos[] = {
      {"confirmada",
       [&] {
         Transaccion t(db);
         alta("A");
         alta("B");
         t.confirmar();
       },
       {"A", "B"}},
      {"deshecha al salir sin confirmar",
       [&] {
         Transaccion t(db);
         alta("A");
       },
       {}},
      {"interior deshecha, exterior confirmada",
       [&] {
         Transaccion t(db);
         alta("A");
         {
           Transaccion interior(db);
           alta("B");
         }
         alta("C");
         t.confirmar();
       },
       {"A", "C"}},
      {"interior confirmada dentro de una exterior deshecha",
       [&] {
         Transaccion t(db);
         alta("A");
         {
           Transaccion interior(db);
           alta("B");
           interior.confirmar();
         }
       },
       {}},
      {"error de una fila en una interior: la exterior sigue",
       [&] {
         Transaccion t(db);
         alta("A");
         try {
           Transaccion interior(db);
           alta("B");
           alta("A");  // a repeated key: this row's own refusal
           interior.confirmar();
           ADD_FAILURE() << "the repeated key was accepted";
         } catch (const ErrorBD& e) {
           EXPECT_FALSE(e.unidadPerdida()) << e.texto().toStdString();
         }
         {
           Transaccion otra(db);  // a new savepoint after the undone one
           alta("C");
           otra.confirmar();
         }
         t.confirmar();
       },
       {"A", "C"}},
  };
  for (const Caso& c : casos) {
    ejecutar(db, "DELETE FROM Prueba");
    c.guion();
    EXPECT_EQ(codigos(), c.quedan) << c.nombre;
    // The connection is left with no unit open: a new one commits alone.
    {
      Transaccion t(db);
      alta("Z");
      t.confirmar();
    }
    EXPECT_EQ(codigos(), c.quedan + QStringList{"Z"}) << c.nombre;
  }
}

// The engine loses the transaction half-way: SQLite by a trigger's
// RAISE(ROLLBACK), MariaDB by the connection killed from another one.
TEST_P(Unidades, UnidadPerdidaNoSigueNiAbreOtra) {
  QString causa;
  std::function<void()> perder;
  if (GetParam() == Motor::Sqlite) {
    ejecutar(db, "CREATE TRIGGER Perder BEFORE INSERT ON Prueba WHEN NEW.Codigo = 'P' "
                 "BEGIN SELECT RAISE(ROLLBACK, 'deshecha por la prueba'); END");
    perder = [&] { alta("P"); };
    causa = "ha deshecho la transacción";
  } else {
    const QVariant id = valor(db, "SELECT CONNECTION_ID()");
    perder = [&, id] {
      Conexion otra(abrir());
      ejecutar(otra, QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong()));
      alta("P");
    };
    causa = "se ha cortado la conexión con el servidor en mitad de la operación";
  }
  auto esPerdida = [&](const std::function<void()>& paso, const char* que) {
    try {
      paso();
      ADD_FAILURE() << que << ": went on in a lost unit";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.unidadPerdida()) << que << ": " << e.texto().toStdString();
      EXPECT_TRUE(e.texto().startsWith("Se ha perdido la transacción (")) << que << ": " << e.texto().toStdString();
      EXPECT_TRUE(e.texto().contains(causa)) << que << ": " << e.texto().toStdString();
    }
  };
  {
    Transaccion t(db);
    alta("A");
    {
      Transaccion interior(db);
      alta("B");
      esPerdida(perder, "the failure itself");
      esPerdida([&] { alta("C"); }, "a later statement");
      esPerdida([&] { Transaccion otra(db); }, "a nested unit");
      esPerdida([&] { interior.confirmar(); }, "the inner confirmation");
    }
    esPerdida([&] { Transaccion otra(db); }, "a unit after the inner one ended");
    esPerdida([&] { t.confirmar(); }, "the outer confirmation");
  }
  EXPECT_EQ(codigos(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Motores, Unidades, ::testing::Values(Motor::Sqlite, Motor::Mariadb),
                         [](const ::testing::TestParamInfo<Motor>& i) { return nombreMotor(i.param); });

// Two workstations take the same two rows in opposite order, each holding
// its first before the other asks for it: InnoDB undoes the lighter
// transaction, ours, which is then a lost unit.
TEST(UnidadesMariadb, BloqueoMutuoPierdeLaUnidad) {
  const auto servidor = servidorDePruebas();
  if (!servidor) GTEST_SKIP() << kSinServidor;
  Conexion db(abrirMysql(*servidor));
  ejecutar(db, "DROP TABLE IF EXISTS Mutuo");
  ejecutar(db, "CREATE TABLE Mutuo (Codigo VARCHAR(10) NOT NULL PRIMARY KEY, Nombre VARCHAR(40))");
  ejecutar(db, "INSERT INTO Mutuo (Codigo, Nombre) VALUES ('A', ''), ('B', '')");
  const QString cambiar = QStringLiteral("UPDATE Mutuo SET Nombre = ? WHERE Codigo = ?");

  // Each side tells when it holds its first row and waits until the other
  // holds its own: neither can take both rows before the other has one.
  // A side that fails before telling still tells, so that no one waits in
  // vain.
  QSemaphore tieneA, tieneB;
  std::optional<ErrorBD> falloOtro;
  std::thread otro([&] {
    bool avisado = false;
    try {
      Conexion o(abrirMysql(*servidor));
      Transaccion t(o);
      for (int i = 0; i < 20; ++i) ejecutar(o, "INSERT INTO Mutuo (Codigo, Nombre) VALUES (?, 'o')", {QString::number(i)});
      ejecutar(o, cambiar, {"otro", "B"});
      avisado = true;
      tieneB.release();
      tieneA.acquire();
      ejecutar(o, cambiar, {"otro", "A"});  // waits for ours, until InnoDB undoes one of the two
      t.confirmar();
    } catch (const ErrorBD& e) {
      falloOtro = e;
    }
    if (!avisado) tieneB.release();
  });
  // InnoDB undoes one of the two units (the lighter one, ours, as a rule;
  // under load the other can be chosen): the one undone is a lost unit told
  // as a deadlock, the other commits whole.
  std::optional<ErrorBD> falloNuestro;
  {
    bool avisado = false;
    try {
      Transaccion t(db);
      ejecutar(db, cambiar, {"nuestro", "A"});
      avisado = true;
      tieneA.release();
      tieneB.acquire();
      try {
        ejecutar(db, cambiar, {"nuestro", "B"});
      } catch (const ErrorBD& e) {
        falloNuestro = e;
      }
      if (falloNuestro)
        EXPECT_THROW(t.confirmar(), ErrorBD);
      else
        t.confirmar();
    } catch (const ErrorBD& e) {
      ADD_FAILURE() << e.texto().toStdString();
    }
    if (!avisado) tieneA.release();
  }
  otro.join();
  ASSERT_NE(bool(falloNuestro), bool(falloOtro)) << "exactly one unit is undone";
  const ErrorBD& e = falloNuestro ? *falloNuestro : *falloOtro;
  EXPECT_TRUE(e.unidadPerdida()) << e.texto().toStdString();
  EXPECT_TRUE(e.texto().contains("bloqueo mutuo")) << e.texto().toStdString();
  EXPECT_EQ(valor(db, "SELECT GROUP_CONCAT(Nombre ORDER BY Codigo) FROM Mutuo WHERE Codigo IN ('A', 'B')").toString(),
            falloNuestro ? "otro,otro" : "nuestro,nuestro");
}

// The web driver takes a statement's values whole (Sentencia) as well as
// one at a time through Qt: each kind reaches the server as it is, a
// statement bound again runs with its new values, and a value bound
// through Qt after a whole list takes over from it.
TEST(SentenciasMariadb, ValoresLigadosEnteros) {
  const auto servidor = servidorDePruebas();
  if (!servidor) GTEST_SKIP() << kSinServidor;
  Conexion db(abrirMysql(*servidor));
  struct Caso {
    const char* nombre;
    QVariant valor;
    const char* esperado;  // the server's text of the value, "NULL" for none
  };
  const Caso casos[] = {
      {"texto nulo", QString(), "NULL"},
      {"texto vacío", QString(""), ""},
      {"texto con acento", QStringLiteral("Águila"), "Águila"},
      {"entero grande", qlonglong(1) << 40, "1099511627776"},
      {"sin signo", 4000000000u, "4000000000"},
      {"real", 2.5, "2.5"},
      {"lógico", true, "1"},
      {"bytes", QByteArray("\x01\xff", 2), "01FF"},
      {"fecha", QDate(2026, 6, 13), "2026-06-13"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const bool bytes = c.valor.typeId() == QMetaType::QByteArray;
    const QString sql = bytes ? QStringLiteral("SELECT COALESCE(HEX(?), 'NULL')")
                              : QStringLiteral("SELECT COALESCE(CAST(? AS CHAR), 'NULL')");
    Sentencia s(db, sql, {c.valor});
    ASSERT_TRUE(s.siguiente());
    EXPECT_EQ(s.texto(0), QString::fromUtf8(c.esperado));
  }

  Sentencia doble(db, "SELECT ? * 2, ?", {21, QStringLiteral("a")});
  ASSERT_TRUE(doble.siguiente());
  EXPECT_EQ(doble.entero(0), 42);
  doble.ligar({5, QStringLiteral("b")});
  ASSERT_TRUE(doble.siguiente());
  EXPECT_EQ(doble.entero(0), 10);
  EXPECT_EQ(doble.texto(1), "b");

  QSqlQuery q(db);
  ASSERT_TRUE(q.prepare("SELECT ? + 0"));
  ASSERT_TRUE(mariadb::ligarValores(q, {1}));
  q.bindValue(0, 7);
  ASSERT_TRUE(q.exec());
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 7);
}

// A statement that writes is kept prepared on its connection for the next
// one of the same text: each run takes its own values, a run that failed
// leaves nothing behind for the next, the table made anew under it (other
// columns in another order) is written by the same text, and more texts
// than are kept push none of them out of working.
TEST(SentenciasMariadb, PreparadasGuardadasPorSuTexto) {
  const auto servidor = servidorDePruebas();
  if (!servidor) GTEST_SKIP() << kSinServidor;
  Conexion db(abrirMysql(*servidor));
  const auto crear = [&](const char* columnas) {
    ejecutar(db, "DROP TABLE IF EXISTS Guardadas");
    ejecutar(db, QStringLiteral("CREATE TABLE Guardadas (%1) ENGINE=InnoDB").arg(QLatin1String(columnas)));
  };
  crear("Codigo INT NOT NULL PRIMARY KEY, Nombre VARCHAR(20)");
  const QString insertar = QStringLiteral("INSERT INTO Guardadas (Codigo, Nombre) VALUES (?, ?), (?, ?)");
  const auto volcado = [&] {
    QStringList r;
    for (const Fila& f : filas(db, "SELECT Codigo, Nombre FROM Guardadas ORDER BY Codigo"))
      r << f.value("Codigo").toString() + "=" + f.value("Nombre").toString();
    return r;
  };

  escribir(db, insertar, {1, "uno", 2, "dos"});
  escribir(db, insertar, {3, "tres", 4, "cuatro"});
  EXPECT_THROW(escribir(db, insertar, {5, "cinco", 1, "repetido"}), ErrorBD);
  escribir(db, insertar, {6, "seis", 7, "siete"});
  EXPECT_EQ(volcado(), QStringList({"1=uno", "2=dos", "3=tres", "4=cuatro", "6=seis", "7=siete"}));

  crear("Nombre VARCHAR(20), Extra INT NOT NULL DEFAULT 9, Codigo INT NOT NULL PRIMARY KEY");
  escribir(db, insertar, {8, "ocho", 9, "nueve"});
  EXPECT_EQ(volcado(), QStringList({"8=ocho", "9=nueve"}));
  EXPECT_EQ(valor(db, "SELECT SUM(Extra) FROM Guardadas").toInt(), 18);

  for (int i = 0; i < 40; ++i) escribir(db, QStringLiteral("UPDATE Guardadas SET Extra = ? WHERE Codigo = %1").arg(i), {i});
  escribir(db, insertar, {10, "diez", 11, "once"});
  EXPECT_EQ(volcado(), QStringList({"8=ocho", "9=nueve", "10=diez", "11=once"}));
  ejecutar(db, "DROP TABLE Guardadas");
}

TEST(AbrirMysql, JuegoUtf8mb4YFallosSinLaClave) {
  const auto servidor = servidorDePruebas();
  if (!servidor) GTEST_SKIP() << kSinServidor;
  {
    Conexion db(abrirMysql(*servidor));
    EXPECT_EQ(valor(db, "SELECT @@character_set_connection").toString(), "utf8mb4");
    ejecutar(db, "DROP TABLE IF EXISTS Nombres");
    ejecutar(db, "CREATE TABLE Nombres (Nombre VARCHAR(40)) CHARACTER SET utf8mb4");
    const QString nombre = QStringLiteral("PÉREZ ÑÚÑEZ 🕊");
    ejecutar(db, "INSERT INTO Nombres (Nombre) VALUES (?)", {nombre});
    EXPECT_EQ(valor(db, "SELECT Nombre FROM Nombres").toString(), nombre);
  }
  struct Caso {
    const char* nombre;
    std::function<void(DatosServidor&)> cambiar;
  };
  const Caso casos[] = {
      {"clave equivocada", [](DatosServidor& d) { d.clave = "clave-secreta-equivocada"; }},
      {"base que no existe", [](DatosServidor& d) { d.base = "no_existe"; }},
      {"socket sin servidor", [](DatosServidor& d) { d.socket += ".no"; }},
  };
  const auto abiertas = QSqlDatabase::connectionNames().size();
  for (const Caso& c : casos) {
    DatosServidor d = *servidor;
    c.cambiar(d);
    try {
      Conexion db(abrirMysql(d));
      ADD_FAILURE() << c.nombre << ": opened";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.texto().startsWith("No se ha podido abrir la base de datos")) << c.nombre << ": "
                                                                                  << e.texto().toStdString();
      EXPECT_FALSE(e.texto().contains(d.clave)) << c.nombre << ": " << e.texto().toStdString();
    }
  }
  EXPECT_EQ(QSqlDatabase::connectionNames().size(), abiertas);  // nothing left open
}


// valor, fila, filas and escribir keep their statements prepared on a
// SQLite connection and bind and read values themselves: what a caller
// gets must be what the driver gives for the same statement.
struct CasoLectura {
  const char* nombre;
  const char* sql;
  QVariantList valores;
};

TEST(SentenciasPreparadas, LeenYLiganComoElControlador) {
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  ejecutar(db, "CREATE TABLE T (Codigo INTEGER, \"Año\" SMALLINT, Nombre VARCHAR(20), Importe DOUBLE, Fecha DATE, "
               "Foto BLOB, Nada VARCHAR(5))");
  ejecutar(db, "INSERT INTO T VALUES (7, 2025, 'Águila', 12.5, '2026-06-13', x'00ff10', NULL)");
  ejecutar(db, "INSERT INTO T VALUES (8, 2024, '', 0, '1900-01-01', NULL, ' ')");
  const CasoLectura casos[] = {
      {"toda la fila", "SELECT * FROM T WHERE Codigo = ?", {7}},
      {"vacíos y nulos", "SELECT * FROM T WHERE Codigo = ?", {qlonglong(8)}},
      {"expresiones y nombres", "SELECT COUNT(*), COUNT(\"Año\"), MAX(Importe), \"Año\" AS \"A\" FROM T", {}},
      {"texto nulo ligado", "SELECT ? IS NULL AS a, ? IS NULL AS b, ? IS NULL AS c, typeof(?) AS d", {QString(), QString(""), QVariant(), QString("x")}},
      {"números y lógicos ligados", "SELECT typeof(?) AS a, typeof(?) AS b, typeof(?) AS c, typeof(?) AS d, ? + ? AS e",
       {true, 3.25, 5u, qlonglong(1) << 40, 2, 0.5}},
      {"bytes ligados", "SELECT typeof(?) AS a, length(?) AS b, typeof(?) AS c", {QByteArray("\x01\x02", 2), QByteArray("ab"), QByteArray()}},
      {"fecha sin ligar a mano", "SELECT typeof(?) AS a, ? AS b", {QDate(2026, 6, 13), QDate(2026, 6, 13)}},
      {"sin filas", "SELECT * FROM T WHERE Codigo = ?", {99}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The driver's own reading, for reference.
    QSqlQuery q = ejecutar(db, c.sql, c.valores);
    std::vector<Fila> esperadas;
    while (q.next()) {
      Fila f;
      for (int i = 0; i < q.record().count(); ++i) f.insert(q.record().fieldName(i), q.value(i));
      esperadas.push_back(f);
    }
    q = QSqlQuery();
    for (int vez = 0; vez < 2; ++vez) {  // the second time from the kept statement
      const std::vector<Fila> leidas = filas(db, c.sql, c.valores);
      ASSERT_EQ(leidas.size(), esperadas.size());
      for (size_t i = 0; i < leidas.size(); ++i) {
        EXPECT_EQ(leidas[i].keys(), esperadas[i].keys());
        for (const QString& k : esperadas[i].keys()) {
          const QVariant& a = leidas[i][k];
          const QVariant& b = esperadas[i][k];
          EXPECT_EQ(a.typeId(), b.typeId()) << k.toStdString();
          EXPECT_EQ(a.isNull(), b.isNull()) << k.toStdString();
          EXPECT_EQ(a.isValid(), b.isValid()) << k.toStdString();
          EXPECT_EQ(a, b) << k.toStdString() << ": " << a.toString().toStdString();
        }
      }
      const Fila primera = fila(db, c.sql, c.valores);
      EXPECT_EQ(primera, esperadas.empty() ? Fila() : esperadas.front());
      const QVariant v = valor(db, c.sql, c.valores);
      EXPECT_EQ(v.isValid(), !esperadas.empty());
    }
  }
}

TEST(SentenciasPreparadas, CambiosDeEsquemaEscrituraYCierre) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("prueba.db");
  Conexion db(abrirSqlite(ruta));
  ejecutar(db, "CREATE TABLE T (Codigo INTEGER PRIMARY KEY, Nombre TEXT)");
  EXPECT_EQ(escribir(db, "INSERT INTO T (Codigo, Nombre) VALUES (?, ?)", {1, "uno"}), 1);
  EXPECT_EQ(escribir(db, "INSERT INTO T (Codigo, Nombre) VALUES (?, ?)", {2, "dos"}), 1);
  EXPECT_EQ(escribir(db, "UPDATE T SET Nombre = ? WHERE Codigo > ?", {"x", 0}), 2);
  EXPECT_EQ(escribir(db, "UPDATE T SET Nombre = ? WHERE Codigo > ?", {"x", 5}), 0);
  // A repeated key is the statement's own refusal, and the statement stays usable.
  EXPECT_THROW(escribir(db, "INSERT INTO T (Codigo, Nombre) VALUES (?, ?)", {1, "otro"}), ErrorBD);
  EXPECT_EQ(escribir(db, "INSERT INTO T (Codigo, Nombre) VALUES (?, ?)", {3, "tres"}), 1);

  // A kept statement sees a column added after it was prepared, and does
  // not stand in the way of dropping its table.
  EXPECT_EQ(fila(db, "SELECT * FROM T WHERE Codigo = ?", {1}).size(), 2);
  ejecutar(db, "ALTER TABLE T ADD COLUMN Zona TEXT DEFAULT 'NORTE'");
  EXPECT_EQ(fila(db, "SELECT * FROM T WHERE Codigo = ?", {1}).value("Zona").toString(), "NORTE");
  ejecutar(db, "CREATE TABLE U (A INTEGER)");
  EXPECT_FALSE(valor(db, "SELECT A FROM U").isValid());
  EXPECT_NO_THROW(ejecutar(db, "DROP TABLE U"));
  EXPECT_THROW(valor(db, "SELECT A FROM U"), ErrorBD);

  // Many distinct texts: the kept ones are let go, the answers stay right.
  for (int i = 0; i < 600; ++i)
    EXPECT_EQ(valor(db, QStringLiteral("SELECT %1 + Codigo FROM T WHERE Codigo = ?").arg(i), {2}).toInt(), i + 2);

  // Closing the connection closes the file: no descriptor of it is left.
  const auto abiertos = [&] {
    int n = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
      if (fd.symLinkTarget() == QFileInfo(ruta).canonicalFilePath()) ++n;
    return n;
  };
  EXPECT_GT(abiertos(), 0);
  db = Conexion();
  EXPECT_EQ(abiertos(), 0);
}

// The same text read again while a first reading of it is half-way: each
// reading keeps its own place.
TEST(SentenciasPreparadas, LecturasAnidadasDelMismoTexto) {
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  ejecutar(db, "CREATE TABLE T (Codigo INTEGER PRIMARY KEY)");
  for (int i = 1; i <= 3; ++i) escribir(db, "INSERT INTO T (Codigo) VALUES (?)", {i});
  const QString sql = QStringLiteral("SELECT Codigo FROM T WHERE Codigo >= ? ORDER BY Codigo");
  QStringList pares;
  for (int vez = 0; vez < 2; ++vez) {
    pares.clear();
    SentenciaRepetida fuera(db, sql);
    fuera.ligar(0, 1LL);
    while (fuera.siguiente()) {
      SentenciaRepetida dentro(db, sql);
      dentro.ligar(0, fuera.entero(0));
      while (dentro.siguiente()) pares << QStringLiteral("%1%2").arg(fuera.entero(0)).arg(dentro.entero(0));
      EXPECT_EQ(filas(db, sql, {fuera.entero(0)}).size(), size_t(4 - fuera.entero(0)));
    }
  }
  EXPECT_EQ(pares, QStringList({"11", "12", "13", "22", "23", "33"}));
}

// Values bound where the reading holds them are written as they were read,
// each kind of value, also when the reading's next row holds another: the
// written row does not take its neighbour's bytes.
TEST(SentenciasPreparadas, LigadosEnSitioSeEscribenComoSeLeyeron) {
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  ejecutar(db, "CREATE TABLE Origen (Id INTEGER PRIMARY KEY, Valor)");
  ejecutar(db, "CREATE TABLE Destino (Id INTEGER PRIMARY KEY, Valor)");
  ejecutar(db, "INSERT INTO Origen VALUES (1, 'Peñíscola 12'), (2, ''), (3, X''), (4, X'00FF41'), (5, NULL), "
               "(6, -9000000000), (7, 2.5), (8, 'a' || char(0) || 'b'), (9, 'otro texto más largo')");
  {
    SentenciaRepetida origen(db, QStringLiteral("SELECT Id, Valor FROM Origen ORDER BY Id"));
    SentenciaRepetida destino(db, QStringLiteral("INSERT INTO Destino (Id, Valor) VALUES (?, ?)"));
    while (origen.siguiente()) {
      destino.ligarEnSitio(0, origen, 0);
      destino.ligarEnSitio(1, origen, 1);
      destino.ejecutar();
    }
  }
  // The stored kind, and the bytes where they say more than "IS" does.
  const struct {
    int id;
    const char* tipo;
    const char* hex;  // null: not compared
  } casos[] = {
      {1, "text", "5065C3B1C3AD73636F6C61203132"}, {2, "text", ""}, {3, "blob", ""}, {4, "blob", "00FF41"},
      {5, "null", nullptr}, {6, "integer", nullptr}, {7, "real", nullptr}, {8, "text", "610062"},
      {9, "text", nullptr},
  };
  for (const auto& c : casos) {
    const Fila f = fila(db,
                        "SELECT typeof(d.Valor) AS tipo, hex(d.Valor) AS hex, d.Valor IS o.Valor AS igual "
                        "FROM Destino d JOIN Origen o ON o.Id = d.Id WHERE d.Id = ?",
                        {c.id});
    EXPECT_EQ(f.value("tipo").toString().toStdString(), c.tipo) << c.id;
    EXPECT_EQ(f.value("igual").toLongLong(), 1) << c.id;
    if (c.hex) { EXPECT_EQ(f.value("hex").toString().toStdString(), c.hex) << c.id; }
  }
}

// textoIgual answers as texto(columna) == t, without building the text
// when it is ASCII.
TEST(SentenciasPreparadas, TextoIgualComoLeerYComparar) {
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  const struct {
    QVariant guardado;
    QString comparado;
  } casos[] = {
      {"01001", "01001"}, {"01001", "01002"}, {"01001", "0100"},  {"Año", "Año"},   {"Año", "Ano"},
      {"Año", "AÑO"},     {"ñ", "ñx"},        {"", ""},           {"", QString()}, {QVariant(), QString()},
      {QVariant(), ""},   {QVariant(), "x"},  {"20:00:00", "20:00:00 "},
  };
  for (const auto& c : casos) {
    SentenciaRepetida q(db, QStringLiteral("SELECT ?"));
    if (c.guardado.isNull())
      q.ligarNulo(0);
    else
      q.ligar(0, c.guardado.toString());
    ASSERT_TRUE(q.siguiente());
    EXPECT_EQ(q.textoIgual(0, c.comparado), q.texto(0) == c.comparado)
        << c.guardado.toString().toStdString() << " / " << c.comparado.toStdString();
  }
}

// A column's repeated texts, kept by TextosRepetidos: each row gets the
// text as read (NULL a null text, "" an empty one), and a row whose text
// is among those kept gets the kept copy (the same characters in memory). Two kept here: a third text
// takes the place of the oldest.
TEST(SentenciasPreparadas, TextosRepetidosComoLeidosYCompartidos) {
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  const struct {
    std::optional<QString> guardado;
    int comparteCon;  // the earlier row whose copy it shares, or -1
  } filas[] = {
      {"A", -1}, {"B", -1}, {"A", 0}, {std::nullopt, -1}, {"", -1}, {"A", -1}, {"", 4}, {std::nullopt, -1},
  };
  ejecutar(db, QStringLiteral("CREATE TABLE t (n INTEGER, v TEXT)"));
  for (int i = 0; i < int(std::size(filas)); ++i)
    ejecutar(db, QStringLiteral("INSERT INTO t VALUES (?, ?)"),
             {i, filas[i].guardado ? QVariant(*filas[i].guardado) : QVariant()});
  SentenciaRepetida q(db, QStringLiteral("SELECT v FROM t ORDER BY n"));
  TextosRepetidos textos(2);
  std::vector<QString> leidos;
  for (const auto& f : filas) {
    ASSERT_TRUE(q.siguiente());
    leidos.push_back(textos.de(q, 0));
    const QString& l = leidos.back();
    const int i = int(leidos.size()) - 1;
    EXPECT_EQ(l.isNull(), !f.guardado) << i;
    if (f.guardado) { EXPECT_EQ(l, *f.guardado) << i; }
    if (f.comparteCon >= 0) { EXPECT_EQ(l.constData(), leidos[size_t(f.comparteCon)].constData()) << i; }
  }
  // A text met again after its place was taken is made anew, not shared.
  EXPECT_NE(leidos[5].constData(), leidos[0].constData());
  EXPECT_FALSE(leidos[4].isNull());
}

// The shown form is made once for each text kept; a text kept from the
// start is the one the rows that read it get.
TEST(SentenciasPreparadas, TextosRepetidosMostradosUnaVezYDeInicio) {
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  SentenciaRepetida q(db, QStringLiteral("SELECT 'a' UNION ALL SELECT 'a' UNION ALL SELECT 'b' UNION ALL SELECT 'a' "
                                         "UNION ALL SELECT 'CO'"));
  TextosRepetidos textos(4);
  const QString propio = QStringLiteral("CO");
  textos.anadir(propio);
  int mostrados = 0;
  QStringList leidos;
  while (q.siguiente()) leidos << textos.de(q, 0, [&](const QString& t) {
    ++mostrados;
    return t.toUpper();
  });
  EXPECT_EQ(leidos, QStringList({"A", "A", "B", "A", "CO"}));
  EXPECT_EQ(mostrados, 2);
  EXPECT_EQ(leidos[4].constData(), propio.constData());
}

// On the web's engine whole numbers and texts are read where the client
// library holds them: each value as Qt's reading of the same row gives it,
// for every kind of column; the other kinds are left to Qt. Through the
// data layer's statement (a prepared one) and on a query run as text.
TEST(SentenciasMariadb, ValoresEnSitioComoLosDaQt) {
  const auto abrir = abridorDe(Motor::Mariadb, {});
  if (!abrir) GTEST_SKIP() << kSinServidor;
  Conexion db(abrir());
  ejecutar(db, "DROP TABLE IF EXISTS PruebaEnSitio");
  ejecutar(db, "CREATE TABLE PruebaEnSitio (Id INT NOT NULL PRIMARY KEY, Grande BIGINT, Texto VARCHAR(20), "
               "Fecha DATETIME, Importe DECIMAL(8,2), Bits BIT(8), Logico TINYINT(1), Sin INT UNSIGNED)");
  ejecutar(db, "INSERT INTO PruebaEnSitio VALUES (1, -9000000000, 'Peñíscola 12', '2014-03-07 10:00:00', 12.50, "
               "b'101', 1, 4000000000), (2, NULL, '', NULL, NULL, NULL, NULL, NULL), "
               "(3, 0, '  7', '2014-03-07 00:00:00', -0.5, b'0', 0, 0), (4, 5, NULL, NULL, 3, NULL, NULL, 1)");
  const QString sql = QStringLiteral("SELECT * FROM PruebaEnSitio ORDER BY Id");
  {
    SCOPED_TRACE("sentencia preparada");
    QSqlQuery referencia = ejecutar(db, sql);
    Sentencia q(db, sql);
    int filasLeidas = 0;
    while (q.siguiente()) {
      ASSERT_TRUE(referencia.next());
      ++filasLeidas;
      for (int c = 0; c < q.columnas(); ++c) {
        SCOPED_TRACE(q.nombreColumna(c).toStdString() + " de la fila " + std::to_string(filasLeidas));
        const QVariant v = referencia.value(c);
        EXPECT_EQ(q.entero(c), v.toLongLong());
        EXPECT_EQ(q.texto(c), v.toString());
        EXPECT_EQ(q.texto(c).isNull(), v.toString().isNull());
        EXPECT_EQ(q.utf8(c).isNull(), v.isNull());
        if (!v.isNull()) { EXPECT_EQ(q.utf8(c).toByteArray(), v.toString().toUtf8()); }
      }
      if (filasLeidas == 1) {
        EXPECT_EQ(q.entero(1), -9000000000LL);
        EXPECT_EQ(q.texto(2), QString::fromUtf8("Peñíscola 12"));
        EXPECT_EQ(q.entero(7), 4000000000LL);
      }
    }
    EXPECT_EQ(filasLeidas, 4);
  }
  {
    SCOPED_TRACE("texto");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec(sql));
    int filasLeidas = 0;
    while (q.next()) {
      ++filasLeidas;
      for (int c = 0; c < q.record().count(); ++c) {
        SCOPED_TRACE(q.record().fieldName(c).toStdString() + " de la fila " + std::to_string(filasLeidas));
        const auto t = mariadb::textoEnSitio(q.result(), c);
        const bool enSitio = c <= 2 || c == 7;  // Id, Grande, Texto, Sin
        if (enSitio) { EXPECT_TRUE(t.has_value()); }
        if (c >= 3 && c <= 5) { EXPECT_FALSE(t.has_value()); }  // a date, a decimal, bits
        if (!t) continue;
        EXPECT_EQ(t->isNull(), q.value(c).isNull());
        if (!t->isNull()) { EXPECT_EQ(QString::fromUtf8(t->data(), t->size()), q.value(c).toString()); }
      }
    }
    EXPECT_EQ(filasLeidas, 4);
  }
  ejecutar(db, "DROP TABLE PruebaEnSitio");
}

TEST(SentenciasPreparadas, NadaCorreEnUnaUnidadPerdida) {
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  ejecutar(db, "CREATE TABLE T (Codigo INTEGER PRIMARY KEY)");
  ejecutar(db, "CREATE TRIGGER Deshace BEFORE INSERT ON T WHEN NEW.Codigo = 99 BEGIN SELECT RAISE(ROLLBACK, 'no'); END");
  Transaccion t(db);
  escribir(db, "INSERT INTO T (Codigo) VALUES (?)", {1});
  try {
    escribir(db, "INSERT INTO T (Codigo) VALUES (?)", {99});
    FAIL() << "el disparador debía deshacer la transacción";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.unidadPerdida()) << e.texto().toStdString();
  }
  for (const auto& paso : std::vector<std::function<void()>>{
           [&] { escribir(db, "INSERT INTO T (Codigo) VALUES (?)", {2}); },
           [&] { valor(db, "SELECT COUNT(*) FROM T"); },
           [&] { fila(db, "SELECT * FROM T"); },
           [&] { filas(db, "SELECT * FROM T"); }}) {
    try {
      paso();
      ADD_FAILURE() << "siguió en una unidad perdida";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.unidadPerdida());
    }
  }
}

}  // namespace
