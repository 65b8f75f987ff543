// Every way the program writes keeps a lost unit lost: once the engine has
// undone a transaction, no write path may run its statement outside it,
// whether the loss came before the call or inside the call's own statement.
// One table of write paths × moment of the loss × engine (SQLite, and the
// MariaDB test server that CTest starts: scripts/servidor-web).

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/datos/Tabla.h"
#include "reports/Informe.h"
#include "fixtures/ServidorPruebas.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace vindaro;
using pruebas::servidorDePruebas;
using pruebas::Motor;
using pruebas::abridorDe;
using pruebas::kSinServidor;
using pruebas::nombreMotor;

namespace {


struct Prueba {
  QString Codigo, Nombre;
};

const Tabla<Prueba>& tablaPrueba() {
  static const Tabla<Prueba> t(QStringLiteral("Prueba"), {QStringLiteral("Codigo")},
                               {columna("Codigo", &Prueba::Codigo), columna("Nombre", &Prueba::Nombre)});
  return t;
}

// On SQLite the unit is lost by a trigger's RAISE(ROLLBACK), fired by the
// value `kPierde`: a row added with that code, a name changed to it, or
// the row deleted whose code it is (`kBorradoQuePierde`). On MariaDB the
// connection is killed from another one, and the next statement finds it.
const QString kPierde = QStringLiteral("P");
const QString kBorradoQuePierde = QStringLiteral("B");

// A write path: what it does with the value given; the value is neutral
// (`C`, or the committed `A`) when the loss came before the call, the one
// that fires the trigger when the call itself must lose the unit.
struct Camino {
  const char* nombre;
  std::function<void(const QSqlDatabase&, bool dentro)> escribe;
};

const Camino kCaminos[] = {
    {"escribir",
     [](const QSqlDatabase& db, bool dentro) {
       escribir(db, "INSERT INTO Prueba (Codigo, Nombre) VALUES (?, ?)", {dentro ? kPierde : "C", "n"});
     }},
    {"ejecutar",
     [](const QSqlDatabase& db, bool dentro) {
       ejecutar(db, "UPDATE Prueba SET Nombre = ? WHERE Codigo = ?", {dentro ? kPierde : "cambiado", "A"});
     }},
    {"Tabla::guardar nuevo",
     [](const QSqlDatabase& db, bool dentro) { tablaPrueba().guardar(db, {dentro ? kPierde : "C", "n"}); }},
    {"Tabla::guardar existente",
     [](const QSqlDatabase& db, bool dentro) { tablaPrueba().guardar(db, {"A", dentro ? kPierde : "cambiado"}); }},
    {"Tabla::borrar",
     [](const QSqlDatabase& db, bool dentro) { tablaPrueba().borrar(db, {dentro ? kBorradoQuePierde : "A"}); }},
    {"Tabla::alta",
     [](const QSqlDatabase& db, bool dentro) {
       auto alta = tablaPrueba().alta(db);
       alta.insertar({dentro ? kPierde : "C", "n"});
     }},
    {"Tabla::actualizar",
     [](const QSqlDatabase& db, bool dentro) {
       tablaPrueba().actualizar(db, {"A", dentro ? kPierde : "cambiado"}, {"Nombre"});
     }},
    {"GuardarRegistro",
     [](const QSqlDatabase& db, bool dentro) {
       GuardarRegistro(db, "Prueba", {{"Codigo", dentro ? kPierde : "C"}, {"Nombre", "n"}}, {"Codigo"});
     }},
    {"BorrarRegistro",
     [](const QSqlDatabase& db, bool dentro) {
       BorrarRegistro(db, "Prueba", {"Codigo"}, {dentro ? kBorradoQuePierde : "A"});
     }},
    {"leerListado",
     [](const QSqlDatabase& db, bool dentro) {
       informes::leerListado(db, "UPDATE Prueba SET Nombre = ? WHERE Codigo = ?", {dentro ? kPierde : "cambiado", "A"});
     }},
};

class UnidadPerdida : public ::testing::TestWithParam<Motor> {
 protected:
  void SetUp() override {
    abrir = abridorDe(GetParam(), dir.filePath("prueba.db"));
    if (!abrir) GTEST_SKIP() << kSinServidor;
  }

  // The table as committed before each case: A and B.
  void preparar(const QSqlDatabase& db) {
    ejecutar(db, "DROP TABLE IF EXISTS Prueba");
    ejecutar(db, "CREATE TABLE Prueba (Codigo VARCHAR(10) NOT NULL PRIMARY KEY, Nombre VARCHAR(40))");
    ejecutar(db, "INSERT INTO Prueba (Codigo, Nombre) VALUES ('A', 'x'), ('B', 'x')");
    if (GetParam() == Motor::Sqlite) {
      const QString deshacer = QStringLiteral("BEGIN SELECT RAISE(ROLLBACK, 'deshecha por la prueba'); END");
      ejecutar(db, "CREATE TRIGGER PierdeAlta BEFORE INSERT ON Prueba WHEN NEW.Codigo = 'P' " + deshacer);
      ejecutar(db, "CREATE TRIGGER PierdeCambio BEFORE UPDATE ON Prueba WHEN NEW.Nombre = 'P' " + deshacer);
      ejecutar(db, "CREATE TRIGGER PierdeBaja BEFORE DELETE ON Prueba WHEN OLD.Codigo = 'B' " + deshacer);
    }
  }

  // Loses the unit open on `db`: on SQLite by the statement `pierde`, on
  // MariaDB by killing the connection (`pierde` then finds it gone).
  void matar(const QSqlDatabase& db) {
    if (GetParam() != Motor::Mariadb) return;
    const long long id = valor(db, "SELECT CONNECTION_ID()").toLongLong();
    Conexion otra(abrir());
    ejecutar(otra, QStringLiteral("KILL CONNECTION %1").arg(id));
  }

  // What the table holds, read on a connection of its own.
  std::string contenido() {
    Conexion otra(abrir());
    QStringList r;
    for (const Fila& f : filas(otra, "SELECT Codigo, Nombre FROM Prueba ORDER BY Codigo"))
      r << f["Codigo"].toString() + "=" + f["Nombre"].toString();
    return r.join(", ").toStdString();
  }

  QTemporaryDir dir;
  std::function<QSqlDatabase()> abrir;
};

TEST_P(UnidadPerdida, NingunCaminoDeEscrituraSigueFueraDeLaUnidad) {
  const std::string confirmado = "A=x, B=x";
  for (const Camino& camino : kCaminos) {
    for (const bool dentro : {false, true}) {
      SCOPED_TRACE(std::string(camino.nombre) + (dentro ? ": pérdida dentro de la llamada" : ": pérdida antes"));
      {
        Conexion db(abrir());
        preparar(db);
        Transaccion t(db);
        escribir(db, "INSERT INTO Prueba (Codigo, Nombre) VALUES (?, ?)", {"D", "en la unidad"});
        if (!dentro) {
          // A statement of the command before this one loses the unit.
          matar(db);
          EXPECT_THROW(escribir(db, "INSERT INTO Prueba (Codigo, Nombre) VALUES (?, ?)", {kPierde, "n"}), ErrorBD);
        } else {
          matar(db);
        }
        try {
          camino.escribe(db, dentro);
          ADD_FAILURE() << "went on in a lost unit";
        } catch (const ErrorBD& e) {
          EXPECT_TRUE(e.unidadPerdida()) << e.texto().toStdString();
        }
        EXPECT_THROW(t.confirmar(), ErrorBD);
      }
      EXPECT_EQ(contenido(), confirmado);
    }
  }
}

// Another program holds the database: every write path, on its own or in
// a unit, and a read under a lock on everything, are refused with the
// system's Spanish lock message and none of the engine's English words;
// the table stays as committed.
TEST(BloqueoEnEspanol, CadaCaminoDaElMensajeDelSistema) {
  const QString kBloqueo = QStringLiteral(
      "La base de datos está bloqueada por otro programa o puesto de trabajo. Espere a que termine e inténtelo de "
      "nuevo.");
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  ejecutar(db, "CREATE TABLE Prueba (Codigo VARCHAR(10) NOT NULL PRIMARY KEY, Nombre VARCHAR(40))");
  ejecutar(db, "INSERT INTO Prueba (Codigo, Nombre) VALUES ('A', 'x'), ('B', 'x')");
  // Refused at once rather than after the wait a user's connection has.
  ejecutar(db, "PRAGMA busy_timeout = 0");
  Conexion otra(abrirSqlite(dir.filePath("prueba.db")));
  const auto comprobar = [&](const std::function<void()>& accion, bool unidad) {
    try {
      accion();
      ADD_FAILURE() << "no lock met";
    } catch (const ErrorBD& e) {
      // On its own the message is the lock's, or ends with it after what
      // could not be done; a lost unit says so, then why.
      if (unidad)
        EXPECT_TRUE(e.texto().contains(kBloqueo)) << e.texto().toStdString();
      else
        EXPECT_TRUE(e.texto() == kBloqueo || e.texto().endsWith('\n' + kBloqueo)) << e.texto().toStdString();
      EXPECT_FALSE(e.texto().contains("locked", Qt::CaseInsensitive)) << e.texto().toStdString();
      EXPECT_TRUE(esErrorDeBloqueo(e)) << e.texto().toStdString();
    }
  };
  ejecutar(otra, "BEGIN IMMEDIATE");
  for (const Camino& c : kCaminos) {
    SCOPED_TRACE(c.nombre);
    comprobar([&] { c.escribe(db, false); }, false);
    comprobar(
        [&] {
          Transaccion t(db);
          c.escribe(db, false);
          t.confirmar();
        },
        true);
  }
  ejecutar(otra, "ROLLBACK");
  ejecutar(otra, "BEGIN EXCLUSIVE");
  ejecutar(otra, "UPDATE Prueba SET Nombre = 'y'");
  comprobar([&] { valor(db, "SELECT COUNT(*) FROM Prueba"); }, false);
  comprobar([&] { filas(db, "SELECT Codigo FROM Prueba"); }, false);
  ejecutar(otra, "ROLLBACK");
  EXPECT_EQ(valor(db, "SELECT group_concat(Codigo || '=' || Nombre) FROM Prueba").toString(), "A=x,B=x");
}

// A unit opened for writing holds the write lock from its start, before
// it reads anything: another connection can neither write nor open such a
// unit until it ends (an ordinary unit takes the lock at its first write
// only). A guard nested in a unit that has not written cannot take it
// first and is refused, leaving the unit as it was.
TEST(UnidadDeEscritura, TomaLaEscrituraAntesDeLeer) {
  QTemporaryDir dir;
  Conexion db(abrirSqlite(dir.filePath("prueba.db")));
  ejecutar(db, "CREATE TABLE Prueba (Codigo VARCHAR(10) NOT NULL PRIMARY KEY, Nombre VARCHAR(40))");
  ejecutar(db, "INSERT INTO Prueba (Codigo, Nombre) VALUES ('A', 'x')");
  Conexion otra(abrirSqlite(dir.filePath("prueba.db")));
  ejecutar(otra, "PRAGMA busy_timeout = 0");  // told at once instead of waiting
  // Whether the other connection takes the write lock (a unit opened for
  // writing), and writes and confirms when `confirmar`; the write lock
  // alone when not (its commit would wait for the reader in any case).
  const auto otraEscribe = [&](bool confirmar) {
    try {
      Transaccion t(otra, Transaccion::Inicio::Escritura);
      if (!confirmar) return true;
      ejecutar(otra, "UPDATE Prueba SET Nombre = Nombre");
      t.confirmar();
      return true;
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(esErrorDeBloqueo(e)) << e.texto().toStdString();
      return false;
    }
  };
  struct Caso {
    const char* que;
    Transaccion::Inicio inicio;
    bool otraEscribe;  // takes the write lock while the unit has only read
  };
  const Caso casos[] = {{"unidad corriente", Transaccion::Inicio::AlEscribir, true},
                        {"unidad de escritura", Transaccion::Inicio::Escritura, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Transaccion t(db, c.inicio);
    EXPECT_EQ(valor(db, "SELECT Nombre FROM Prueba").toString(), "x");
    EXPECT_EQ(otraEscribe(false), c.otraEscribe);
    t.confirmar();
    EXPECT_TRUE(otraEscribe(true)) << "the lock goes with the unit";
  }

  Transaccion exterior(db);
  EXPECT_EQ(valor(db, "SELECT Nombre FROM Prueba").toString(), "x");
  EXPECT_THROW(Transaccion anidada(db, Transaccion::Inicio::Escritura), ErrorBD);
  ejecutar(db, "UPDATE Prueba SET Nombre = 'y'");
  {
    Transaccion anidada(db, Transaccion::Inicio::Escritura);
    ejecutar(db, "UPDATE Prueba SET Nombre = 'z'");
    anidada.confirmar();
  }
  exterior.confirmar();
  EXPECT_EQ(valor(otra, "SELECT Nombre FROM Prueba").toString(), "z");
}

INSTANTIATE_TEST_SUITE_P(Motores, UnidadPerdida, ::testing::Values(Motor::Sqlite, Motor::Mariadb),
                         [](const ::testing::TestParamInfo<Motor>& i) { return nombreMotor(i.param); });

}  // namespace
