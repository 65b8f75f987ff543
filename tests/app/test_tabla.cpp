// Table descriptors on a real database: a record read, saved with the
// empty-field defaults by kind and read back; keys that name no row; a
// column an older database lacks.

#include "app/datos/Datos.h"
#include "app/datos/Tabla.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;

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

class TablaTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }
  Fila fila51() const {
    return fila(b.db, QStringLiteral("SELECT * FROM Concurso WHERE Fecha = ? AND Numero = ?"), kClave);
  }
  fixtures::BaseTemporal b;
};

}  // namespace

// A stored race read, changed, saved and read back: the same record, and
// the columns the descriptor does not name are left as they were.
TEST_F(TablaTest, LeidoGuardadoYReleidoIgual) {
  const auto leido = tablaCarrera().leer(b.db, kClave);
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
  tablaCarrera().guardar(b.db, cambiado);
  EXPECT_EQ(tablaCarrera().leer(b.db, kClave), cambiado);
  EXPECT_EQ(fila51().value("TConcurso").toString(), otraColumna);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Concurso WHERE Fecha = ?", {fixtures::kFechaDia}).toInt(), 2);
}

// A new record with every field empty is stored with its kind's default
// (text one blank, numbers and Yes/No 0, date 1900-01-01, time 00:00:00)
// and reads back as empty again, the time as midnight.
TEST_F(TablaTest, CamposVaciosSeGuardanPorSuTipo) {
  Carrera nueva;
  nueva.Fecha = QDate(2026, 6, 1);
  nueva.Numero = "07";
  tablaCarrera().guardar(b.db, nueva);
  const Fila f = fila(b.db, "SELECT * FROM Concurso WHERE Fecha = '2026-06-01' AND Numero = '07'");
  ASSERT_FALSE(f.isEmpty());
  EXPECT_EQ(f.value("Nombre").toString(), " ");
  EXPECT_EQ(f.value("Duracion").toLongLong(), 0);
  EXPECT_EQ(f.value("HSuelta").toString(), "00:00:00");
  EXPECT_EQ(f.value("Derby").toLongLong(), 0);
  EXPECT_EQ(f.value("Porcentaje").toDouble(), 0.0);

  Carrera esperado = nueva;
  esperado.HSuelta = "00:00:00";
  EXPECT_EQ(tablaCarrera().leer(b.db, tablaCarrera().claveDe(nueva)), esperado);

  // An empty date in a key stores the no-date value.
  Carrera sinFecha;
  sinFecha.Numero = "01";
  EXPECT_EQ(tablaCarrera().claveDe(sinFecha), (QVariantList{"1900-01-01", "01"}));
}

// Keys that name no row: nothing read, nothing deleted; the one that does
// is deleted once. Reading by a condition binds its values.
TEST_F(TablaTest, ClaveInexistenteYLecturaPorCondicion) {
  for (const QVariantList& clave : {QVariantList{fixtures::kFechaDia, "99"}, QVariantList{"2001-01-01", "51"},
                                    QVariantList{"16/05/2026", "51"}}) {
    EXPECT_FALSE(tablaCarrera().leer(b.db, clave).has_value()) << clave[0].toString().toStdString();
    EXPECT_FALSE(tablaCarrera().borrar(b.db, clave));
  }
  const auto fondo = tablaCarrera().leerDonde(b.db, "Fecha = ? AND Duracion > ?", {fixtures::kFechaDia, 1});
  ASSERT_EQ(fondo.size(), 1u);
  EXPECT_EQ(fondo[0].Numero, fixtures::kConcursoFondo);
  EXPECT_EQ(tablaCarrera().leerDonde(b.db, "Nombre = ?", {"x' OR 1=1 --"}).size(), 0u);

  EXPECT_TRUE(tablaCarrera().borrar(b.db, kClave));
  EXPECT_FALSE(tablaCarrera().borrar(b.db, kClave));
  EXPECT_TRUE(fila51().isEmpty());
}

// An older database whose table lacks a column: reading, saving and
// reading by condition are database errors naming the column.
TEST_F(TablaTest, ColumnaQueFaltaEsErrorDeBaseDeDatos) {
  ejecutar(b.db, "ALTER TABLE Concurso DROP COLUMN Derby");
  const auto leido = [&] { tablaCarrera().leer(b.db, kClave); };
  const auto guardado = [&] {
    Carrera c;
    c.Fecha = QDate(2026, 6, 1);
    c.Numero = "07";
    tablaCarrera().guardar(b.db, c);
  };
  const auto donde = [&] { tablaCarrera().leerDonde(b.db, "Duracion > 0"); };
  for (const std::function<void()>& orden : {std::function<void()>(leido), std::function<void()>(guardado),
                                             std::function<void()>(donde)}) {
    try {
      orden();
      ADD_FAILURE() << "sin error";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.texto().contains("Derby")) << e.texto().toStdString();
    }
  }
  EXPECT_TRUE(valor(b.db, "SELECT 1 FROM Concurso WHERE Fecha = '2026-06-01'").isNull());
}

// A partial update rewrites the named columns only (an empty one as its
// kind's default) and leaves the row's others as stored; a key that names
// no row changes nothing; a name that is no column is refused.
TEST_F(TablaTest, ActualizacionParcialSoloDeLasColumnasNombradas) {
  const Fila antes = fila51();
  Carrera c;
  c.Fecha = QDate(2026, 5, 16);
  c.Numero = fixtures::kConcursoVelocidad;
  c.Nombre = "NUEVO NOMBRE";
  c.Duracion = 9;  // not named: stays
  EXPECT_TRUE(tablaCarrera().actualizar(b.db, c, {"Nombre", "HSuelta"}));
  const Fila despues = fila51();
  EXPECT_EQ(despues.value("Nombre").toString(), "NUEVO NOMBRE");
  EXPECT_EQ(despues.value("HSuelta").toString(), "00:00:00");
  EXPECT_EQ(despues.value("Duracion"), antes.value("Duracion"));
  EXPECT_EQ(despues.value("TConcurso"), antes.value("TConcurso"));

  c.Numero = "99";
  EXPECT_FALSE(tablaCarrera().actualizar(b.db, c, {"Nombre"}));
  EXPECT_TRUE(valor(b.db, "SELECT 1 FROM Concurso WHERE Numero = '99'").isNull());
  EXPECT_THROW(tablaCarrera().actualizar(b.db, c, {"NoExiste"}), ErrorBD);
}
