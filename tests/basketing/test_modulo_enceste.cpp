/*
 * Checks the per-race pigeon counts kept in Concurso: Total, Competicion and Puntuan. SetUp writes
 * one race, 51 on 2026-06-06, and entradas replaces its PaloSeri rows with a chosen mix of CO and
 * FC entries. ActualizarNumeroPalomasConcurso recounts a race from those rows, and
 * CalcularPorcentajePalomasPuntuan reads the scoring percentage from Genera by race type. The last
 * test checks that counts moved one change at a time through ConcursosDePaloma, AnotarCambio and
 * AplicarCambiosCuentas equal a full recount.
 */
#include "app/reglas/NumeroPalomas.h"

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"

#include <array>
#include <gtest/gtest.h>

using namespace vindaro;

namespace {
class RecuentoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuardarRegistro(b.db, "Concurso", {{"Fecha", "2026-06-06"}, {"Numero", "51"}, {"TConcurso", "VELOCIDAD"}},
                    {"Fecha", "Numero"});
  }
  // Deletes every PaloSeri row, then stores co CO entries followed by fc FC entries for race 51;
  // rings are zero-padded to seven digits, so i = 3 gives ESP0000003 and never collides with
  // ESP9999999.
  void entradas(int co, int fc) {
    ejecutar(b.db, "DELETE FROM PaloSeri");
    for (int i = 0; i < co + fc; ++i)
      GuardarRegistro(b.db, "PaloSeri",
                      {{"Fecha", "2026-06-06"}, {"NConcurso", "51"}, {"Paloma", QStringLiteral("ESP%1").arg(i, 7, 10, QChar('0'))},
                       {"Año", 2025}, {"Modalidad", i < co ? "CO" : "FC"}},
                      {"Fecha", "NConcurso", "Paloma", "Año"});
  }
  // Reads Concurso with no filter, which relies on SetUp leaving a single race row.
  Fila cuentas() { return fila(b.db, "SELECT Total, Competicion, Puntuan FROM Concurso"); }
  fixtures::BaseTemporal b;
};
}  // namespace

TEST_F(RecuentoTest, TotalCompeticionYPuntuan) {
  struct Caso {
    int porcentaje, co, fc, puntuan;
  };
  // Puntuan is taken from the CO count, not the total: 30% of 11 is 3.3 and gives 3, where 13
  // would give 4; the expected halves go to the even side, 2.5 to 2 and 3.5 to 4.
  const Caso casos[] = {{50, 5, 1, 2}, {50, 7, 0, 4}, {30, 11, 2, 3}, {10, 0, 3, 0}, {10, 0, 0, 0}};
  for (const auto& c : casos) {
    ejecutar(b.db, "UPDATE Genera SET PorcentajePuntos = ?", {c.porcentaje});
    entradas(c.co, c.fc);
    ActualizarNumeroPalomasConcurso(b.db, {QDate(2026, 6, 6), "51"});
    const Fila f = cuentas();
    EXPECT_EQ(f["Total"].toInt(), c.co + c.fc);
    EXPECT_EQ(f["Competicion"].toInt(), c.co);
    EXPECT_EQ(f["Puntuan"].toInt(), c.puntuan) << c.porcentaje << "% de " << c.co;
  }
}

TEST_F(RecuentoTest, TipoDeConcursoExactoYConcursoInexistente) {
  ejecutar(b.db, "UPDATE Genera SET PorcentajePuntos = 50, PorcentajePuntosGranFondo = 20");
  EXPECT_EQ(CalcularPorcentajePalomasPuntuan(b.db, "VELOCIDAD"), 50);
  EXPECT_EQ(CalcularPorcentajePalomasPuntuan(b.db, "GRAN FONDO"), 20);
  // The type is matched exactly, so a different case or a trailing space finds no percentage and
  // yields 0.
  EXPECT_EQ(CalcularPorcentajePalomasPuntuan(b.db, "velocidad"), 0);
  EXPECT_EQ(CalcularPorcentajePalomasPuntuan(b.db, "VELOCIDAD "), 0);
  entradas(4, 0);
  ActualizarNumeroPalomasConcurso(b.db, {QDate(2026, 6, 6), "52"});  // no such race: nothing written
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Concurso").toInt(), 1);
  // Race 51 keeps its unset counts, read as 0, even though entries for it exist.
  EXPECT_EQ(cuentas()["Total"].toInt(), 0);
}

// One pigeon's rows changed one write at a time: the counts moved by each
// change are the ones a full recount leaves, also from stored counts that
// are missing or cannot be right.
TEST_F(RecuentoTest, CambiosDeUnaPalomaComoUnRecuento) {
  ejecutar(b.db, "UPDATE Genera SET PorcentajePuntos = 50");
  entradas(5, 1);
  ActualizarNumeroPalomasConcurso(b.db, ClaveConcurso::deIso("2026-06-06", "51"));
  struct Paso {
    const char* que;
    const char* modalidad;  // null: the pigeon leaves the race
    const char* antes;      // run on the stored counts first
  };
  // Steps run in order on shared state, each starting from what the previous step and its recount
  // left; leaving twice checks a change with nothing to remove, and the last two steps spoil the
  // stored counts first.
  const Paso pasos[] = {
      {"entra en competición", "CO", nullptr},
      {"pasa a fuera de concurso", "FC", nullptr},
      {"vuelve a competición", "SE", nullptr},
      {"sale del concurso", nullptr, nullptr},
      {"vuelve a salir", nullptr, nullptr},
      {"entra sin cuentas guardadas", "CO", "UPDATE Concurso SET Total = NULL"},
      {"sale con cuentas imposibles", nullptr, "UPDATE Concurso SET Total = 0, Competicion = 0"},
  };
  const auto comoEntero = [](const Fila& f) {
    return std::array<int, 3>{f["Total"].toInt(), f["Competicion"].toInt(), f["Puntuan"].toInt()};
  };
  for (const Paso& p : pasos) {
    if (p.antes) ejecutar(b.db, p.antes);
    const auto antes = ConcursosDePaloma(b.db, "2026-06-06", {"ESP9999999", 2025});
    ejecutar(b.db, "DELETE FROM PaloSeri WHERE Paloma = 'ESP9999999'");
    if (p.modalidad)
      GuardarRegistro(b.db, "PaloSeri",
                      {{"Fecha", "2026-06-06"}, {"NConcurso", "51"}, {"Paloma", "ESP9999999"}, {"Año", 2025},
                       {"Modalidad", p.modalidad}},
                      {"Fecha", "NConcurso", "Paloma", "Año"});
    CambiosCuentas cambios;
    // The difference between the pigeon's races before and after the write is what gets applied as
    // deltas.
    AnotarCambio(cambios, antes, ConcursosDePaloma(b.db, "2026-06-06", {"ESP9999999", 2025}));
    AplicarCambiosCuentas(b.db, "2026-06-06", cambios);
    const auto movidas = comoEntero(cuentas());
    ActualizarNumeroPalomasConcurso(b.db, ClaveConcurso::deIso("2026-06-06", "51"));
    EXPECT_EQ(movidas, comoEntero(cuentas())) << p.que;
  }
}
