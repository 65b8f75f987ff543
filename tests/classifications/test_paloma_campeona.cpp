// The champion-pigeon listings: one row per pigeon with its points summed
// over every stored race of the championship, highest first.
#include "classifications/PalomaCampeona.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "registers/Clubes.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::clasificaciones;

namespace {

// Two clubs, three members (one missing from Socio), pigeons with results in
// the island championship over two seasons and one in each zone.
void cargar(const QSqlDatabase& db) {
  ejecutar(db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'NORTEÑO', 'NORTE'), ('00202', 'SUREÑO', 'SUR')");
  ejecutar(db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos) VALUES "
               "('00101', '0001', 'Ana', 'Pérez'), ('00202', '0002', 'Luis', 'O''Neill')");
  ejecutar(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Sexo) VALUES "
               "('0001234', 2024, '00101', '0001', 'AZUL', 1), ('0001111', 2025, '00202', '0002', 'ROJA', 0), "
               "('0000999', 2025, '00101', '0001', 'GRIS', 0), ('0005555', 2024, '00101', '0009', 'BLANCA', 1), "
               "('0001234', 2025, '00202', '0002', 'PARDA', 1)");
  const struct {
    const char *fecha, *numero, *anilla;
    int anio, puntos;
    const char* campeonato;
  } filas[] = {
      {"2025-05-10", "01", "0001234", 2024, 40, "02"}, {"2026-05-10", "01", "0001234", 2024, 30, "02"},
      {"2026-05-10", "01", "0001111", 2025, 70, "02"}, {"2026-05-10", "01", "0000999", 2025, 0, "02"},
      {"2026-05-17", "01", "0001234", 2025, 70, "02"}, {"2026-05-10", "01", "0005555", 2024, 90, "02"},
      {"2026-05-10", "02", "0001234", 2024, 99, "01"}, {"2026-05-10", "03", "0001234", 2024, 15, "03"},
      {"2026-05-10", "04", "0001111", 2025, 25, "05"},
  };
  for (const auto& f : filas)
    ejecutar(db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Puntos, TCampeonato) VALUES (?, ?, ?, ?, ?, ?)",
             {f.fecha, f.numero, f.anilla, f.anio, f.puntos, f.campeonato});
}

QStringList filasListado(const QSqlDatabase& db, ListadoCampeonas l) {
  const auto s = solicitudCampeonas(db, l);
  const informes::Listado listado = informes::leerListado(s.db, s.sql, s.valores);
  QStringList r;
  for (const auto& f : listado.filas) {
    QStringList celdas;
    for (size_t c = 0; c < f.size(); ++c) celdas << informes::textoCelda(listado.columnas[c].tipo, f[c], "#,##0.00 €");
    r << celdas.join('|');
  }
  return r;
}

}  // namespace

TEST(PalomaCampeona, ListadosPorCampeonato) {
  fixtures::BaseTemporal b;
  cargar(b.db);
  struct Caso {
    ListadoCampeonas listado;
    QString codigo, titulo;
    QStringList filas;
  } casos[] = {
      // Both seasons of 0001234/2024 count; equal sums by ring and year; the
      // pigeon with no points and the one whose owner is missing are left out.
      {ListadoCampeonas::Insular,
       "02",
       "Paloma Campeona Insular",
       {"0001111|2025|ROJA|Hembra|00202|0002|Luis|O'Neill|70", "0001234|2024|AZUL|Macho|00101|0001|Ana|Pérez|70",
        "0001234|2025|PARDA|Macho|00202|0002|Luis|O'Neill|70"}},
      {ListadoCampeonas::Norte, "03", "Paloma Campeona Municipal Zona Norte",
       {"0001234|2024|AZUL|Macho|00101|0001|Ana|Pérez|15"}},
      {ListadoCampeonas::Centro, "04", "Paloma Campeona Municipal Zona Centro", {}},
      {ListadoCampeonas::Sur, "05", "Paloma Campeona Municipal Zona Sur",
       {"0001111|2025|ROJA|Hembra|00202|0002|Luis|O'Neill|25"}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(campeonatoListado(c.listado), c.codigo);
    EXPECT_EQ(tituloListado(c.listado), c.titulo);
    EXPECT_EQ(filasListado(b.db, c.listado), c.filas) << c.titulo.toStdString();
  }
  // The columns, in their order.
  const auto s = solicitudCampeonas(b.db, ListadoCampeonas::Insular);
  QStringList nombres;
  for (const auto& col : informes::leerListado(s.db, s.sql, s.valores).columnas) nombres << col.nombre;
  EXPECT_EQ(nombres, QStringList({"Nº Anilla", "Año", "ColorP", "SexoP", "NClub", "CodigoS", "NombreS", "ApellidosS",
                                  "PuntosT"}));
}

TEST(PalomaCampeona, LaZonaYSuCampeonatoSonUnaSolaCorrespondencia) {
  // The zone filter sends a club's pigeons to the championship its zone
  // lists under; the listings read the same function.
  const struct {
    ListadoCampeonas listado;
    const char* zona;
  } casos[] = {{ListadoCampeonas::Norte, " norte "}, {ListadoCampeonas::Centro, "CENTRO"}, {ListadoCampeonas::Sur, "Sur"}};
  for (const auto& c : casos) EXPECT_EQ(campeonatoListado(c.listado), registros::campeonatoDeZona(c.zona)) << c.zona;
  EXPECT_EQ(registros::campeonatoDeZona("ESTE"), "");
}

TEST(PalomaCampeona, TablasDeTrabajoVaciasConSusCampos) {
  fixtures::BaseTemporal b;
  for (const char* t : {"PaloSeriAux", "PaloSeriAux2"}) {
    QStringList campos;
    for (const Fila& f : filas(b.db, "SELECT name FROM pragma_table_info(?) ORDER BY cid", {t}))
      campos << f.value("name").toString();
    EXPECT_EQ(campos, QStringList({"fecha", "paloma", "puntos", "tcampeonato"})) << t;
    EXPECT_EQ(valor(b.db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 0);
  }
  EXPECT_EQ(valor(b.db, "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = 'fecha'").toString(),
            "PaloSeriAux");
}
