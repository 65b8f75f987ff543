// Table descriptors on a real database, SQLite and the MariaDB test server
// that CTest starts (scripts/servidor-web): a record read, saved with the
// empty-field defaults by kind and read back; keys that name no row; a
// column an older database lacks.

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/datos/Tabla.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ServidorPruebas.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace vindaro;
using pruebas::servidorDePruebas;
using pruebas::Motor;
using pruebas::kSinServidor;
using pruebas::nombreMotor;

namespace {

// Part of a race row: one column of each kind.
struct Carrera {
  QDate Fecha;
  QString Numero, Nombre;
  qint64 Duracion = 0;
  QString HSuelta;
  bool Derby = false;
  double Porcentaje = 0;

  friend bool operator==(const Carrera&, const Carrera&) = default;
};

const Tabla<Carrera>& tablaCarrera() {
  static const Tabla<Carrera> t(QStringLiteral("Concurso"), {QStringLiteral("Fecha"), QStringLiteral("Numero")},
                                {columna("Fecha", &Carrera::Fecha), columna("Numero", &Carrera::Numero),
                                 columna("Nombre", &Carrera::Nombre), columna("Duracion", &Carrera::Duracion),
                                 columna("HSuelta", &Carrera::HSuelta, TipoColumna::Hora),
                                 columna("Derby", &Carrera::Derby), columna("Porcentaje", &Carrera::Porcentaje)});
  return t;
}

const QVariantList kClave = {fixtures::kFechaDia, fixtures::kConcursoVelocidad};

// The small race day's races, on SQLite in the program's own database; on
// MariaDB in a table of the columns the descriptor and the tests use,
// holding the same rows.
class TablaTest : public ::testing::TestWithParam<Motor> {
 protected:
  void SetUp() override {
    fixtures::cargarDiaPequeno(b.db);
    if (GetParam() == Motor::Sqlite) {
      db = b.db;
      return;
    }
    const auto servidor = servidorDePruebas();
    if (!servidor) GTEST_SKIP() << kSinServidor;
    web = Conexion(abrirMysql(*servidor));
    db = web.db();
    ejecutar(db, "DROP TABLE IF EXISTS Concurso");
    ejecutar(db, "CREATE TABLE Concurso (Fecha DATE NOT NULL, Numero VARCHAR(10) NOT NULL, Nombre VARCHAR(50), "
                 "TConcurso VARCHAR(10), Duracion INT, HSuelta TIME, Derby INT, Porcentaje DOUBLE, "
                 "PRIMARY KEY (Fecha, Numero))");
    const QString columnas = QStringLiteral("Fecha, Numero, Nombre, TConcurso, Duracion, HSuelta, Derby, Porcentaje");
    for (const Fila& f : filas(b.db, "SELECT " + columnas + " FROM Concurso")) {
      QVariantList v;
      for (const QString& c : columnas.split(", ")) v << f.value(c);
      ejecutar(db, "INSERT INTO Concurso (" + columnas + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)", v);
    }
  }
  Fila fila51() const {
    return fila(db, QStringLiteral("SELECT * FROM Concurso WHERE Fecha = ? AND Numero = ?"), kClave);
  }
  fixtures::BaseTemporal b;
  Conexion web;
  QSqlDatabase db;
};

}  // namespace

// A stored race read, changed, saved and read back: the same record, and
// the columns the descriptor does not name are left as they were.
TEST_P(TablaTest, LeidoGuardadoYReleidoIgual) {
  const auto leido = tablaCarrera().leer(db, kClave);
  ASSERT_TRUE(leido.has_value());
  EXPECT_EQ(leido->Fecha, QDate(2026, 5, 16));
  EXPECT_EQ(leido->Numero, "51");
  EXPECT_EQ(leido->HSuelta, fixtures::kHoraSuelta);
  EXPECT_EQ(tablaCarrera().claveDe(*leido), kClave);
  const QString otraColumna = fila51().value("TConcurso").toString();

  Carrera cambiado = *leido;
  cambiado.Nombre = "CARRERA 'DEL 50%'";
  cambiado.Duracion = 3;
  cambiado.Derby = true;
  cambiado.Porcentaje = 12.5;
  tablaCarrera().guardar(db, cambiado);
  EXPECT_EQ(tablaCarrera().leer(db, kClave), cambiado);
  EXPECT_EQ(fila51().value("TConcurso").toString(), otraColumna);
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Concurso WHERE Fecha = ?", {fixtures::kFechaDia}).toInt(), 2);
}

// A new record with every field empty is stored with its kind's default
// (text one blank, numbers and Yes/No 0, date 1900-01-01, time 00:00:00)
// and reads back as empty again, the time as midnight.
TEST_P(TablaTest, CamposVaciosSeGuardanPorSuTipo) {
  Carrera nueva;
  nueva.Fecha = QDate(2026, 6, 1);
  nueva.Numero = "07";
  tablaCarrera().guardar(db, nueva);
  const Fila f = fila(db, "SELECT * FROM Concurso WHERE Fecha = '2026-06-01' AND Numero = '07'");
  ASSERT_FALSE(f.isEmpty());
  EXPECT_EQ(f.value("Nombre").toString(), " ");
  EXPECT_EQ(f.value("Duracion").toLongLong(), 0);
  EXPECT_EQ(f.value("HSuelta").toString(), "00:00:00");
  EXPECT_EQ(f.value("Derby").toLongLong(), 0);
  EXPECT_EQ(f.value("Porcentaje").toDouble(), 0.0);

  Carrera esperado = nueva;
  esperado.HSuelta = "00:00:00";
  EXPECT_EQ(tablaCarrera().leer(db, tablaCarrera().claveDe(nueva)), esperado);

  // An empty date in a key stores the no-date value.
  Carrera sinFecha;
  sinFecha.Numero = "01";
  EXPECT_EQ(tablaCarrera().claveDe(sinFecha), (QVariantList{"1900-01-01", "01"}));
}

// Keys that name no row: nothing read, nothing deleted; the one that does
// is deleted once. Reading by a condition binds its values.
TEST_P(TablaTest, ClaveInexistenteYLecturaPorCondicion) {
  for (const QVariantList& clave : {QVariantList{fixtures::kFechaDia, "99"}, QVariantList{"2001-01-01", "51"},
                                    QVariantList{"16/05/2026", "51"}}) {
    EXPECT_FALSE(tablaCarrera().leer(db, clave).has_value()) << clave[0].toString().toStdString();
    EXPECT_FALSE(tablaCarrera().borrar(db, clave));
  }
  const auto fondo = tablaCarrera().leerDonde(db, "Fecha = ? AND Duracion > ?", {fixtures::kFechaDia, 1});
  ASSERT_EQ(fondo.size(), 1u);
  EXPECT_EQ(fondo[0].Numero, fixtures::kConcursoFondo);
  EXPECT_EQ(tablaCarrera().leerDonde(db, "Nombre = ?", {"x' OR 1=1 --"}).size(), 0u);

  EXPECT_TRUE(tablaCarrera().borrar(db, kClave));
  EXPECT_FALSE(tablaCarrera().borrar(db, kClave));
  EXPECT_TRUE(fila51().isEmpty());
}

// An older database whose table lacks a column: reading, saving and
// reading by condition are database errors naming the column.
TEST_P(TablaTest, ColumnaQueFaltaEsErrorDeBaseDeDatos) {
  ejecutar(db, "ALTER TABLE Concurso DROP COLUMN Derby");
  const auto leido = [&] { tablaCarrera().leer(db, kClave); };
  const auto guardado = [&] {
    Carrera c;
    c.Fecha = QDate(2026, 6, 1);
    c.Numero = "07";
    tablaCarrera().guardar(db, c);
  };
  const auto donde = [&] { tablaCarrera().leerDonde(db, "Duracion > 0"); };
  for (const std::function<void()>& orden : {std::function<void()>(leido), std::function<void()>(guardado),
                                             std::function<void()>(donde)}) {
    try {
      orden();
      ADD_FAILURE() << "sin error";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.texto().contains("Derby")) << e.texto().toStdString();
    }
  }
  EXPECT_TRUE(valor(db, "SELECT 1 FROM Concurso WHERE Fecha = '2026-06-01'").isNull());
}

// A partial update rewrites the named columns only (an empty one as its
// kind's default) and leaves the row's others as stored; a key that names
// no row changes nothing; a name that is no column is refused.
TEST_P(TablaTest, ActualizacionParcialSoloDeLasColumnasNombradas) {
  const Fila antes = fila51();
  Carrera c;
  c.Fecha = QDate(2026, 5, 16);
  c.Numero = fixtures::kConcursoVelocidad;
  c.Nombre = "NUEVO NOMBRE";
  c.Duracion = 9;  // not named: stays
  EXPECT_TRUE(tablaCarrera().actualizar(db, c, {"Nombre", "HSuelta"}));
  const Fila despues = fila51();
  EXPECT_EQ(despues.value("Nombre").toString(), "NUEVO NOMBRE");
  EXPECT_EQ(despues.value("HSuelta").toString(), "00:00:00");
  EXPECT_EQ(despues.value("Duracion"), antes.value("Duracion"));
  EXPECT_EQ(despues.value("TConcurso"), antes.value("TConcurso"));

  c.Numero = "99";
  EXPECT_FALSE(tablaCarrera().actualizar(db, c, {"Nombre"}));
  EXPECT_TRUE(valor(db, "SELECT 1 FROM Concurso WHERE Numero = '99'").isNull());
  EXPECT_THROW(tablaCarrera().actualizar(db, c, {"NoExiste"}), ErrorBD);
}

// A typed row's text: read with columnaTal it keeps what the statement
// gives, blanks included (a code bound again finds the same row); read with
// columna, a text of blanks only is empty. A column the statement lacks is
// refused.
TEST_P(TablaTest, TextoDeFilaTipadaTalCualOVacio) {
  struct Textos {
    QString tal, leido;
  };
  using T = Textos;
  const std::vector<ColumnaTabla<T>> columnas = {columnaTal("Tal", &T::tal), columna("Leido", &T::leido)};
  const struct {
    QVariant guardado;
    QString tal, leido;
  } casos[] = {
      {QStringLiteral(" "), QStringLiteral(" "), QString()},
      {QStringLiteral("   "), QStringLiteral("   "), QString()},
      {QString(""), QString(), QString()},
      {QVariant(), QString(), QString()},
      {QStringLiteral(" 7 "), QStringLiteral(" 7 "), QStringLiteral(" 7 ")},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.guardado.isNull() ? QStringLiteral("NULL").toStdString() : ("'" + c.guardado.toString() + "'").toStdString());
    const QString numero = QStringLiteral("T%1").arg(++n);
    ejecutar(db, "INSERT INTO Concurso (Fecha, Numero, Nombre) VALUES ('2026-06-02', ?, ?)", {numero, c.guardado});
    const auto f = leerFila<T>(db,
                               QStringLiteral("SELECT Nombre AS Tal, Nombre AS Leido FROM Concurso "
                                              "WHERE Fecha = '2026-06-02' AND Numero = ?"),
                               {numero}, columnas);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->tal, c.tal);
    EXPECT_EQ(f->leido, c.leido);
  }
  EXPECT_THROW(leerFila<T>(db, QStringLiteral("SELECT 1 AS Tal"), {}, columnas), ErrorBD);
}

INSTANTIATE_TEST_SUITE_P(Motores, TablaTest, ::testing::Values(Motor::Sqlite, Motor::Mariadb),
                         [](const ::testing::TestParamInfo<Motor>& i) { return nombreMotor(i.param); });
