/*
 * Tests the storing of a race's results: each test classifies the small race day with the engine,
 * writes rows with GuardarResultados into the entries in PaloSeri and the race's Concurso row,
 * then reads them back with SQL or ListarResultados. Each test gets its own base, loaded in SetUp,
 * so calcular and guardar always act on that fresh day. Several tests make a save fail halfway and
 * check that the stored places and the race's mode stay as they were before it.
 */
#include "results/Almacen.h"
#include "results/Calculo.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vindaro;
using namespace vindaro::resultados;

namespace {

// The small race day, classified by the engine.
class AlmacenTest : public ::testing::Test {
 protected:
  // Runs before every test body, so the helpers below always find the day's races and entries on
  // b.db.
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }

  // Classifies the fixture's speed race in the given mode; the serie is passed on only for modes
  // that use it, and the limits are handed to the engine unchanged.
  ResultadoCalculo calcular(ModoResultado modo, const QString& serie = {}) {
    PeticionCalculo p;
    p.fecha = fixtures::kFechaDia;
    p.numero = fixtures::kConcursoVelocidad;
    p.modo = modo;
    p.serie = serie;
    p.limites = {60, 3600, 60, 3600};
    return calcularResultado(b.db, p);
  }
  // Saves rows under the same race key; the method defaults to kSueltaPalomar, which the first
  // test reads back in metcal as 3.
  void guardar(ModoResultado modo, const std::vector<FilaResultado>& filas, int metodo = kSueltaPalomar) {
    GuardarResultados(b.db, ClaveConcurso::deIso(fixtures::kFechaDia, fixtures::kConcursoVelocidad), modo, metodo, filas);
  }
  // Finds the stored entry by date, race, ring and year; the year is converted to a number to
  // match the column.
  Fila entrada(const FilaResultado& f) {
    return fila(b.db, "SELECT * FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?",
                {fixtures::kFechaDia, fixtures::kConcursoVelocidad, f.anilla, f.anio.toInt()});
  }
  // Reads the race's stored method (metcal) and result mode (tipres), which every save rewrites.
  Fila concurso() {
    return fila(b.db, "SELECT metcal, tipres FROM Concurso WHERE Fecha = ? AND Numero = ?",
                {fixtures::kFechaDia, fixtures::kConcursoVelocidad});
  }
  fixtures::BaseTemporal b;
};

}  // namespace

// Saving general and then designated results moves tipres from 1 to 2 and makes metcal follow the
// method of the last save (kBaricentro gives 1, the default 3), while the general place Clas stays
// beside the designated ClasD.
TEST_F(AlmacenTest, GeneralYDesignadaConviven) {
  const ResultadoCalculo general = calcular(ModoResultado::General);
  ASSERT_GE(general.filas.size(), 3u);
  guardar(ModoResultado::General, general.filas, kBaricentro);
  EXPECT_EQ(concurso()["metcal"].toInt(), 1);
  EXPECT_EQ(concurso()["tipres"].toInt(), 1);

  const ResultadoCalculo designada = calcular(ModoResultado::Designada);
  ASSERT_FALSE(designada.filas.empty());
  guardar(ModoResultado::Designada, designada.filas);
  EXPECT_EQ(concurso()["tipres"].toInt(), 2);
  EXPECT_EQ(concurso()["metcal"].toInt(), 3);
  const FilaResultado& d = designada.filas.front();
  const Fila e = entrada(d);
  EXPECT_EQ(e["ClasD"].toInt(), 1);
  EXPECT_GT(e["Clas"].toInt(), 0);  // the general place is still there

  // The stored general classification comes back with the same places.
  const std::vector<FilaResultado> listado = ListarResultados(b.db, ClaveConcurso::deIso(fixtures::kFechaDia, fixtures::kConcursoVelocidad));
  // ListarResultados gives back the general classification, in the calculated order, so rows are
  // compared index by index; speeds and coefficients are compared through their texts.
  ASSERT_EQ(listado.size(), general.filas.size());
  for (size_t i = 0; i < listado.size(); ++i) {
    EXPECT_EQ(listado[i].paloma(), general.filas[i].paloma());
    EXPECT_EQ(listado[i].clas, general.filas[i].clas);
    EXPECT_EQ(textoVelocidad(listado[i].velocidad), textoVelocidad(general.filas[i].velocidad));
    EXPECT_EQ(textoCoeficiente(listado[i].coeficiente), textoCoeficiente(general.filas[i].coeficiente));
    EXPECT_EQ(listado[i].club, general.filas[i].club);
    EXPECT_EQ(listado[i].hComprobacion, general.filas[i].hComprobacion);
  }
}

// Saving again without the last row resets that entry's place, points, speed and time instead of
// keeping the old values.
TEST_F(AlmacenTest, UnaPalomaQueSaleDeLaClasificacionNoConservaSuPuesto) {
  std::vector<FilaResultado> filas = calcular(ModoResultado::General).filas;
  guardar(ModoResultado::General, filas);
  const FilaResultado fuera = filas.back();
  ASSERT_GT(entrada(fuera)["Clas"].toInt(), 0);
  filas.pop_back();
  guardar(ModoResultado::General, filas);
  const Fila e = entrada(fuera);
  EXPECT_EQ(e["Clas"].toInt(), 0);
  EXPECT_EQ(e["Puntos"].toInt(), 0);
  EXPECT_EQ(e["Velocidad"].toDouble(), 0.0);
  EXPECT_EQ(e["HReal"].toString(), "00:00:00");
}

// Rows calculated before their entries changed: an entry whose ring is now
// another loses its stored place, one whose ring only changed case keeps it.
TEST_F(AlmacenTest, UnaEntradaCambiadaTrasElCalculo) {
  const std::vector<FilaResultado> filas = calcular(ModoResultado::General).filas;
  ASSERT_GE(filas.size(), 2u);
  guardar(ModoResultado::General, filas);
  const FilaResultado& otra = filas[0];
  const FilaResultado& minusculas = filas[1];
  const auto renombrar = [&](const FilaResultado& f, const QString& anilla) {
    // Edits the ring through the rowid in idEntrada, so the stored rows no longer match the
    // calculated ring.
    ejecutar(b.db, "UPDATE PaloSeri SET Paloma = ? WHERE rowid = ?", {anilla, qlonglong(f.idEntrada)});
  };
  renombrar(otra, "ESP9999999");
  renombrar(minusculas, minusculas.anilla.toLower());
  guardar(ModoResultado::General, filas);
  const auto lugar = [&](const FilaResultado& f) {
    return valor(b.db, "SELECT Clas FROM PaloSeri WHERE rowid = ?", {qlonglong(f.idEntrada)}).toInt();
  };
  EXPECT_EQ(lugar(otra), 0);
  // A ring that differs only in case still matches its row, so the place is written again.
  EXPECT_EQ(lugar(minusculas), *minusculas.clas);
}

TEST_F(AlmacenTest, UnFalloDejaElResultadoAnteriorEntero) {
  const std::vector<FilaResultado> filas = calcular(ModoResultado::General).filas;
  guardar(ModoResultado::General, filas);
  const QString antes = fila(b.db, "SELECT group_concat(Clas || '/' || Puntos) AS t FROM PaloSeri")["t"].toString();
  // Aborts any update that gives the last calculated ring a place, so the next save fails partway
  // through.
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE OF Clas ON PaloSeri WHEN NEW.Paloma = '%1' AND "
                                "NEW.Clas > 0 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                     .arg(filas.back().anilla));
  std::vector<FilaResultado> otras = filas;
  std::reverse(otras.begin(), otras.end());
  // Places renumbered from 1 in reversed order, so every row would change if the save went
  // through.
  for (size_t i = 0; i < otras.size(); ++i) otras[i].clas = static_cast<std::int64_t>(i + 1);
  EXPECT_THROW(guardar(ModoResultado::General, otras), ErrorBD);
  // The earlier places, points and tipres 1 all survive, so no part of the failed save is kept.
  EXPECT_EQ(fila(b.db, "SELECT group_concat(Clas || '/' || Puntos) AS t FROM PaloSeri")["t"].toString(), antes);
  EXPECT_EQ(concurso()["tipres"].toInt(), 1);
}

TEST_F(AlmacenTest, UnaFilaIlegibleDetieneElGuardadoSinConfirmarNada) {
  const std::vector<FilaResultado> filas = calcular(ModoResultado::General).filas;
  guardar(ModoResultado::General, filas);
  // A stored place whose ring is longer than the connection may read: the
  // clearing of old places cannot read it.
  ejecutar(b.db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Clas, Puntos) VALUES (?, ?, ?, 2024, 7, 1)",
           {fixtures::kFechaDia, fixtures::kConcursoVelocidad, QString(2000, u'9')});
  const QString antes = fila(b.db, "SELECT group_concat(Clas || '/' || Puntos) AS t FROM PaloSeri")["t"].toString();
  // A length limit of 1000 makes the 2000-character ring inserted above unreadable, so clearing
  // old places throws.
  sqlite3_limit(manejadorSqlite(b.db), SQLITE_LIMIT_LENGTH, 1000);
  std::vector<FilaResultado> otras = filas;
  std::reverse(otras.begin(), otras.end());
  for (size_t i = 0; i < otras.size(); ++i) otras[i].clas = static_cast<std::int64_t>(i + 1);
  EXPECT_THROW(guardar(ModoResultado::General, otras, kBaricentro), ErrorBD);
  EXPECT_EQ(fila(b.db, "SELECT group_concat(Clas || '/' || Puntos) AS t FROM PaloSeri")["t"].toString(), antes);
  EXPECT_EQ(concurso()["tipres"].toInt(), 1);
  // Although kBaricentro was passed, metcal keeps the value of the earlier save, since nothing was
  // committed.
  EXPECT_EQ(concurso()["metcal"].toInt(), kSueltaPalomar);
}

TEST_F(AlmacenTest, CeldasVaciasSeGuardanComoCero) {
  FilaResultado serie;
  const Fila e0 = fila(b.db, "SELECT Paloma, \"Año\" FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? LIMIT 1",
                       {fixtures::kFechaDia, fixtures::kConcursoVelocidad});
  serie.anilla = e0["Paloma"].toString();
  serie.anio = e0["Año"].toString();
  // A serie row holding only ring and year is stored with ClasS, VelocidadS and
  // CoeficienteDesempateS at 0, and tipres becomes 3.
  guardar(ModoResultado::Serie, {serie});  // a member's later row: no place, speed or coefficient
  const Fila e = entrada(serie);
  EXPECT_EQ(e["ClasS"].toInt(), 0);
  EXPECT_EQ(e["VelocidadS"].toDouble(), 0.0);
  EXPECT_EQ(e["CoeficienteDesempateS"].toDouble(), 0.0);
  EXPECT_EQ(concurso()["tipres"].toInt(), 3);

  // A general row without a coefficient stores 0 and lists back empty.
  serie.clas = 1;
  serie.velocidad = 1000.0;
  guardar(ModoResultado::General, {serie});
  EXPECT_EQ(entrada(serie)["CoeficienteDesempate"].toDouble(), 0.0);
  const auto listado = ListarResultados(b.db, ClaveConcurso::deIso(fixtures::kFechaDia, fixtures::kConcursoVelocidad));
  ASSERT_EQ(listado.size(), 1u);
  // A coefficient stored as 0 comes back as no value at all.
  EXPECT_FALSE(listado[0].coeficiente.has_value());

  // No mode: only the race's method and mode are written.
  guardar(ModoResultado::Ninguno, {serie}, kBaricentro);
  EXPECT_EQ(concurso()["tipres"].toInt(), 0);
  EXPECT_EQ(concurso()["metcal"].toInt(), 1);
  EXPECT_EQ(entrada(serie)["Clas"].toInt(), 1);
  EXPECT_EQ(modoGuardado(b.db, ClaveConcurso::deIso(fixtures::kFechaDia, fixtures::kConcursoVelocidad)), ModoResultado::Ninguno);
}
