#include "app/datos/Datos.h"
#include "app/reglas/Mantenimiento.h"

#include "fixtures/Fixtures.h"
#include "fixtures/LecturaAjena.h"

#include <gtest/gtest.h>
#include <optional>

using namespace vindaro;

namespace {

int cuenta(const QSqlDatabase& db, const QString& tabla) {
  return valor(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(ident(tabla))).toInt();
}

class MantenimientoTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }
  fixtures::BaseTemporal b;
};

}  // namespace

TEST_F(MantenimientoTest, VaciarDejaLosDatosMinimos) {
  EXPECT_TRUE(VaciarBaseDatos(b.db).isEmpty());
  for (const char* t : {"Concurso", "PaloConc", "Paloma", "PaloSeri", "Socio", "Ejercicios", "Moneda"})
    EXPECT_EQ(cuenta(b.db, t), 0) << t;
  for (const char* t : {"Campeonato", "Club", "Color", "PuntoSuelta", "Serie", "Genera"})
    EXPECT_GT(cuenta(b.db, t), 0) << t;
}

TEST_F(MantenimientoTest, BorrarVaciaRegistrosYConservaParametros) {
  EXPECT_TRUE(BorrarRegistros(b.db).isEmpty());
  for (const char* t : {"Campeonato", "Club", "Color", "Concurso", "PaloConc", "Paloma", "PaloSeri", "PuntoSuelta",
                        "Serie", "Socio"})
    EXPECT_EQ(cuenta(b.db, t), 0) << t;
  for (const char* t : {"Genera", "Ejercicios", "Moneda", "TipoAnilla"}) EXPECT_GT(cuenta(b.db, t), 0) << t;
  // On an empty database it runs again without error.
  EXPECT_TRUE(BorrarRegistros(b.db).isEmpty());
}

TEST_F(MantenimientoTest, LoQueOtrosDatosNecesitanSeConservaYSeDice) {
  // A dependency that refuses deleting one club.
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER protegido BEFORE DELETE ON Club WHEN OLD.Codigo = '%1' "
                                "BEGIN SELECT RAISE(ABORT, 'en uso'); END")
                     .arg(fixtures::kClubNorte));
  const Conservadas c = BorrarRegistros(b.db);
  ASSERT_EQ(c.size(), 1);
  EXPECT_TRUE(c[0].startsWith("Club: se han conservado 1 registros")) << c[0].toStdString();
  EXPECT_EQ(cuenta(b.db, "Club"), 1);
  EXPECT_EQ(cuenta(b.db, "Socio"), 0);  // the later tables were still emptied
}

// The planner's figures are measured again after each command: those of a
// full season (here made up) do not outlive the rows they described.
TEST_F(MantenimientoTest, LasEstadisticasSeMidenDeNuevo) {
  for (auto* orden : {&BorrarRegistros, &VaciarBaseDatos}) {
    ejecutar(b.db, "ANALYZE");
    ejecutar(b.db, "UPDATE sqlite_stat1 SET stat = '1000000 10' WHERE tbl = 'PaloConc'");
    ASSERT_GT(valor(b.db, "SELECT COUNT(*) FROM sqlite_stat1 WHERE stat = '1000000 10'").toInt(), 0);
    orden(b.db);
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM sqlite_stat1 WHERE stat = '1000000 10'").toInt(), 0);
    fixtures::cargarDiaPequeno(b.db);
  }
}

// Another program begins reading between the emptying's commit and the
// planner's refresh: the refresh cannot write, but the tables are empty
// and the command is told done, not the lock.
TEST_F(MantenimientoTest, UnaLecturaAjenaTrasElVaciadoNoLoDaPorFallido) {
  for (auto* orden : {&BorrarRegistros, &VaciarBaseDatos}) {
    std::optional<Mensaje> dicho;
    {
      const fixtures::LecturaAlAnalizar lectura(b.db);
      try {
        dicho = mensajeVaciado(orden(b.db));
      } catch (const ErrorBD& e) {
        ADD_FAILURE() << e.texto().toStdString();
      }
      EXPECT_TRUE(lectura.empezada());
    }
    if (dicho) {
      EXPECT_EQ(dicho->tipo, TipoMensaje::Informacion);
      EXPECT_EQ(dicho->texto, "Vaciado Realizado con éxito.");
    }
    for (const char* t : {"Concurso", "PaloConc", "Paloma", "PaloSeri", "Socio"}) EXPECT_EQ(cuenta(b.db, t), 0) << t;
    fixtures::cargarDiaPequeno(b.db);
  }
}
