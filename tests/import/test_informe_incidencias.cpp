// The incident report's request: its columns, its order (date, club,
// member, year, ring, then the description descending), title, layout; and
// the championship name look-up.

#include "import/InformeIncidencias.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/Importar.h"

#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace {

TEST(InformeIncidencias, ListaElRegistroEnSuOrden) {
  fixtures::BaseTemporal b;
  // Inserted out of order; each pair differs in one key only.
  ejecutar(b.db,
           "INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", Descripcion) VALUES "
           "('2026-05-17', '00101', '0001', 'ESP0000001', 2025, 'A'), "
           "('2026-05-16', '00101', '0002', 'ESP0000001', 2025, 'A'), "
           "('2026-05-16', '00101', '0001', 'ESP0000001', 2026, 'A'), "
           "('2026-05-16', '00101', '0001', 'ESP0000009', 2025, 'A'), "
           "('2026-05-16', '00101', '0001', 'ESP0000009', 2025, 'CL: B'), "
           "('2026-05-16', '00100', '0009', 'ESP0000099', 2026, 'Z')");
  const informes::SolicitudInforme s = solicitudInformeIncidencias(b.db, "00101", "C.C. ALTAMAR");
  EXPECT_EQ(s.titulo, "Errores en la importación: 00101, C.C. ALTAMAR");
  EXPECT_EQ(s.FormatoColumnas, "15^|15^|15^|15^|15^|110<");
  EXPECT_TRUE(s.Orientacion);
  const informes::Listado l = informes::leerListado(s.db, s.sql, s.valores);
  QStringList columnas;
  for (const auto& c : l.columnas) columnas << c.nombre;
  EXPECT_EQ(columnas,
            QStringList({"Fecha", "Club", "Socio/NºConc", "Paloma", "Año", "Error (Estado Fed, Estado Club)"}));
  QStringList filas;
  for (const auto& f : l.filas) {
    QStringList celdas;
    for (size_t c = 0; c < f.size(); ++c) celdas << informes::textoCelda(l.columnas[c].tipo, f[c], {});
    filas << celdas.join('|');
  }
  EXPECT_EQ(filas, QStringList({
                       "16/05/2026|00100|0009|ESP0000099|2026|Z",
                       "16/05/2026|00101|0001|ESP0000009|2025|CL: B",
                       "16/05/2026|00101|0001|ESP0000009|2025|A",
                       "16/05/2026|00101|0001|ESP0000001|2026|A",
                       "16/05/2026|00101|0002|ESP0000001|2025|A",
                       "17/05/2026|00101|0001|ESP0000001|2025|A",
                   }));
}

// A row of no pigeon shows no ring and no year, never "0": a race's error
// (ring blank, year 0) and the run's summaries (ring "0", year 0); a
// pigeon's ring and year show.
TEST(InformeIncidencias, SinPalomaSinAnio) {
  fixtures::BaseTemporal b;
  ejecutar(b.db,
           "INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", Descripcion) VALUES "
           "('2026-05-16', '01', ' ', ' ', 0, 'Error TRASPASANDO LA INFORMACIÓN DEL CONCURSO'), "
           "('2026-05-17', '00101', '0001', 'ESP0000001', 2025, 'A'), "
           "('2026-05-18', '00101', ' ', '0', 0, '  PALOMAS A  CONCURSO:  Enviadas: 3 - Importadas: 2')");
  const informes::SolicitudInforme s = solicitudInformeIncidencias(b.db, "00101", "C.C. ALTAMAR");
  const informes::Listado l = informes::leerListado(s.db, s.sql, s.valores);
  QStringList celdas;
  for (const auto& f : l.filas)
    celdas << informes::textoCelda(l.columnas[3].tipo, f[3], {}) + "|" + informes::textoCelda(l.columnas[4].tipo, f[4], {});
  EXPECT_EQ(celdas, QStringList({" |", "ESP0000001|2025", "|"}));
}

TEST(InformeIncidencias, PreguntaTrasLaEjecucion) {
  EXPECT_EQ(preguntaInformeIncidencias("00101"), "¿Desea ver el informe de incidencias del Club 00101?");
}

TEST(NombreCampeonato, NombreOVacio) {
  fixtures::BaseTemporal b;
  ejecutar(b.db, "INSERT INTO Campeonato (Codigo, Campeonato) VALUES ('02', 'INSULAR'), ('03', 'MUNICIPAL Z.NORTE')");
  const std::vector<std::pair<QString, QString>> casos = {
      {"02", "INSULAR"}, {"03", "MUNICIPAL Z.NORTE"}, {"07", ""}, {"", ""}, {"02' OR '1'='1", ""}};
  for (const auto& [codigo, nombre] : casos) EXPECT_EQ(NombreCampeonato(b.db, codigo), nombre) << codigo.toStdString();
  // A table that cannot be read gives no name and no failure.
  ejecutar(b.db, "DROP TABLE Campeonato");
  EXPECT_EQ(NombreCampeonato(b.db, "02"), "");
}

}  // namespace
}  // namespace vindaro::importacion
