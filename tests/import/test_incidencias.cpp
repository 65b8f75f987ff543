// The import's incident log: emptied at the start of a run, its start row,
// and an incident's empty fields stored as the defaults.

#include "import/RegistroIncidencias.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace {

// Reads every errortraspaso row in insertion (rowid) order as six strings in table column order,
// so a test can compare whole rows, order included.
std::vector<QStringList> filasLog(const QSqlDatabase& db) {
  std::vector<QStringList> r;
  for (const Fila& f : filas(db, QStringLiteral("SELECT Fecha, Club, Socio, Paloma, \"Año\", Descripcion "
                                                "FROM errortraspaso ORDER BY rowid")))
    r.push_back({f.value("Fecha").toString(), f.value("Club").toString(), f.value("Socio").toString(),
                 f.value("Paloma").toString(), f.value("Año").toString(), f.value("Descripcion").toString()});
  return r;
}

TEST(RegistroIncidencias, VaciaElRegistroAnteriorYEscribeLaFilaDeInicio) {
  fixtures::BaseTemporal b;
  // A results calculation's and an earlier import's rows.
  ejecutar(b.db, QStringLiteral("INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", Descripcion) VALUES "
                                "('2026-05-01', '00101', '0001', 'ESP0000001', 2025, 'LIMITE'), "
                                "('2026-05-02', '00202', ' ', ' ', 0, 'INICIO ANTERIOR')"));
  RegistroIncidencias log(b.db);
  // vaciar runs before inicio. The expected log holds only the new start row, so both earlier rows
  // are gone, including the earlier start row.
  log.vaciar();
  log.inicio(QDate(2026, 6, 1), QStringLiteral("00101"), QDate(2026, 5, 16), QDate(2026, 5, 17));
  // The start row's date is the run's date, and its member and ring are a single space with year
  // 0. The description carries the two period dates as dd/MM/yyyy, e.g. 16/05/2026 - 17/05/2026.
  const std::vector<QStringList> esperado = {
      {"2026-06-01", "00101", " ", " ", "0", "INICIO DEL TRASPASO DE INFORMACIÓN. 16/05/2026 - 17/05/2026"}};
  EXPECT_EQ(filasLog(b.db), esperado);
}

TEST(RegistroIncidencias, UnaIncidenciaGuardaSusCamposVaciosComoLosValoresPorDefecto) {
  fixtures::BaseTemporal b;
  RegistroIncidencias log(b.db);
  ErrorTraspaso completa{QDate(2026, 5, 16), "00101", "0003", "ESP0000012", 2025, "CL: texto"};
  // An empty member is stored as " ", as the second expected row shows.
  ErrorTraspaso sinSocio{QDate(2026, 5, 16), "00101", {}, "ESP0000013", 2025, "CL: otro"};
  // An empty club, member and ring each become " ", and year 0 stays "0".
  ErrorTraspaso sinNada{QDate(2026, 5, 16), {}, {}, {}, 0, "Error"};
  log.anotar(completa);
  log.anotar(sinSocio);
  log.anotar(sinNada);
  const std::vector<QStringList> esperado = {
      {"2026-05-16", "00101", "0003", "ESP0000012", "2025", "CL: texto"},
      {"2026-05-16", "00101", " ", "ESP0000013", "2025", "CL: otro"},
      {"2026-05-16", " ", " ", " ", "0", "Error"},
  };
  EXPECT_EQ(filasLog(b.db), esperado);
  // After three anotar calls and nothing else, anotadas reports 3.
  EXPECT_EQ(log.anotadas(), 3);
}

}  // namespace
}  // namespace vindaro::importacion
