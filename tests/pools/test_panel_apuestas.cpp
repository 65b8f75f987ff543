// The bets panel's rules without a display: its rows, the clicks on the
// tiers, the marks from the texts when it opens, and what accept gives.

#include "pools/PanelApuestas.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::apuestas;

namespace {

const std::vector<Tramo> kCatalogo{{1, 5000}, {2, 10000}, {3, 20000}, {4, 30000}, {5, 50000}, {6, 100000}, {7, 200000}};
constexpr int kT = PanelApuestas::kColPrimerTramo;  // grid column of tier 1

// Races 01 and 03, both with a pool series: rows 1 C01, 2 S01, 3 C03, 4 S03.
PanelApuestas dosCarreras() {
  return PanelApuestas(kCatalogo, {{"01", "LOCAL", "ORZOLA", "101", "77", "S0"}, {"03", "LOCAL", "ORZOLA", "101", "77", "S1"}});
}
// The tier marks of a data row as "1110000".
QString marcas(const PanelApuestas& p, int fila) {
  QString r;
  for (bool m : p.filas()[size_t(fila - 1)].marcas) r += m ? u'1' : u'0';
  return r;
}
// Marks a data row up to tier k by clicking it.
void hasta(PanelApuestas& p, int fila, int k) { p.pulsar(fila, kT + k - 1); }

TEST(PanelApuestas, ClicsEnLosTramos) {
  struct Caso {
    int antes, tramo;  // marked up to `antes`, then a click on `tramo`
    QString marcas, subtotal;
  } casos[] = {
      {0, 3, "1110000", "3,50"},
      {4, 2, "1000000", "0,50"},
      {4, 1, "0000000", "0,00"},
      {2, 7, "1111111", "41,50"},
      {5, 5, "1111000", "6,50"},
  };
  for (const auto& c : casos) {
    PanelApuestas p = dosCarreras();
    if (c.antes) hasta(p, 2, c.antes);
    EXPECT_TRUE(p.pulsar(2, kT + c.tramo - 1));
    EXPECT_EQ(marcas(p, 2), c.marcas) << c.antes << "/" << c.tramo;
    EXPECT_EQ(p.texto(p.filas()[1], p.colSubtotal()), c.subtotal);
    EXPECT_EQ(p.texto(p.filas()[1], kT), c.marcas[0] == u'1' ? "X" : "");
  }
}

TEST(PanelApuestas, ClicsFueraDeLosTramosNoCambianNada) {
  PanelApuestas p = dosCarreras();
  hasta(p, 1, 3);
  const std::pair<int, int> celdas[] = {{0, kT}, {0, kT + 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, p.colSubtotal()},
                                        {5, kT}, {-1, kT}, {1, p.colSubtotal() + 1}};
  for (const auto& [fila, columna] : celdas) {
    EXPECT_FALSE(p.pulsar(fila, columna)) << fila << "," << columna;
    EXPECT_EQ(marcas(p, 1), "1110000");
  }
  for (int f = 2; f <= 4; ++f) EXPECT_EQ(marcas(p, f), "0000000");
}

TEST(PanelApuestas, Aceptar) {
  struct Caso {
    std::vector<std::pair<int, int>> marcas;  // data row, up to tier
    QString visible, cambio;
  } casos[] = {
      {{}, "", "BORRAR"},
      {{{4, 3}}, "(03:)", "(03:S2)"},
      {{{1, 5}, {2, 6}, {3, 3}}, "(01:C5)(03:C2)", "(01:C5-S10)(03:C2)"},
      {{{1, 1}}, "(01:C0,5)", "(01:C0,5)"},
      {{{2, 2}, {3, 7}}, "(01:)(03:C20)", "(01:S1)(03:C20)"},
  };
  for (const auto& c : casos) {
    PanelApuestas p = dosCarreras();
    for (const auto& [fila, k] : c.marcas) hasta(p, fila, k);
    const auto a = p.aceptar();
    EXPECT_EQ(a.visible, c.visible);
    EXPECT_EQ(a.cambio.texto, c.cambio);
    EXPECT_EQ(a.cambio.carreras, (std::vector<CarreraListada>{{"01", true}, {"03", true}}));
  }
}

TEST(PanelApuestas, MarcasAlAbrir) {
  PanelApuestas p = dosCarreras();
  hasta(p, 3, 7);
  std::vector<QString> pedidas;
  const auto serie = [&](const QString& n) {
    pedidas.push_back(n);
    return n == "01" ? 2 : 0;  // the member's stored series stakes
  };
  p.VaciarApuestasGrid();
  p.CargarApuestaTextGrid("(01:C5)(03:)(09:C1)(xx", serie);
  EXPECT_EQ(marcas(p, 1), "1111100");
  EXPECT_EQ(p.texto(p.filas()[0], p.colSubtotal()), "11,50");
  EXPECT_EQ(marcas(p, 2), "1100000");
  EXPECT_EQ(marcas(p, 3), "0000000");
  EXPECT_EQ(marcas(p, 4), "0000000");
  EXPECT_EQ(pedidas, (std::vector<QString>{"01", "03"}));
  // Each "S" row's subtotal is its own.
  EXPECT_EQ(p.texto(p.filas()[1], p.colSubtotal()), "1,50");
  // An amount no tier has ("0": a flag the catalogue lost) marks nothing.
  p.CargarApuestaTextGrid("(03:C0)", {});
  EXPECT_EQ(marcas(p, 3), "0000000");
}

TEST(PanelApuestas, FilasYColumnas) {
  const PanelApuestas tres(std::vector<Tramo>(kCatalogo.begin(), kCatalogo.begin() + 3),
                           {{"01", "LOCAL", "ORZOLA", "101", "77", "S0"}, {"03", "LOCAL", "ORZOLA", "101", "77", {}}});
  EXPECT_EQ(tres.filas().size(), 3u);
  EXPECT_EQ(tres.ColumnasApuestas(), 8);
  EXPECT_EQ(tres.FilasSerieApuestas(), 1);
  const QStringList cabeceras{"", "", "", "", "0,5", "1", "2", "Subtotal"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(tres.cabecera(c), cabeceras[c]) << c;
  EXPECT_EQ(tres.filas()[0].descripcion, "01\nLOCAL\nORZOLA");
  EXPECT_EQ(tres.texto(tres.filas()[1], 0), "S");
  EXPECT_EQ(PanelApuestas(kCatalogo, {}).ColumnasApuestas(), 0);
  EXPECT_EQ(PanelApuestas({}, {{"01", "LOCAL", "ORZOLA", "101", "77", "S0"}}).ColumnasApuestas(), 0);
}

}  // namespace
