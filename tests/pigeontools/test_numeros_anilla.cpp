#include "pigeontools/NumerosAnilla.h"
#include "registers/Palomas.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::anillas;

TEST(NumerosAnilla, NumeroDeTipoYSerie) {
  EXPECT_EQ(AnillaEspCan("ESP", 12), "ESP0000012");
  EXPECT_EQ(AnillaEspCan("CAN", "123"), "CAN0000123");
  EXPECT_EQ(AnillaEspCan("ESP", "1234567"), "ESP1234567");
}

// The pigeon card's ring boxes give the same ring number.
TEST(NumerosAnilla, LaFichaDePalomasConstruyeLaMismaAnilla) {
  for (const char* serie : {"12", "0000012", "1234567", " 5 "}) {
    SCOPED_TRACE(serie);
    EXPECT_EQ(AnillaEspCan("ESP", serie), anillaDeCajas("ESP", serie));
  }
}

TEST(NumerosAnilla, TextoDePalomaYLineaDeLista) {
  const Anilla a{"ESP0001234", 2023};
  EXPECT_EQ(TextoAnillaAño(a), "ESP0001234-2023");
  EXPECT_EQ(anillaDeTexto("ESP0001234-2023"), a);
  EXPECT_EQ(anillaDeTexto(" ESP0001234 - 2023 "), a);
  EXPECT_FALSE(anillaDeTexto("ESP0001234"));
  EXPECT_FALSE(anillaDeTexto("ESP0001234-20a3"));
  // The same ring number in two years is two pigeons.
  EXPECT_NE(*anillaDeTexto("ESP0001234-2022"), a);

  EXPECT_EQ(lineaListaRapida(a), "ESP0001234 - 2023");
  EXPECT_EQ(anillaDeLineaListaRapida("ESP0001234 - 2023"), a);
  EXPECT_FALSE(anillaDeLineaListaRapida("ESP0001234"));
}

TEST(NumerosAnilla, AnillaNumericaAntigua) {
  struct Caso {
    const char* valor;
    const char* canaria;  // nullptr: not a Canary ring
    const char* convertida;
  };
  const Caso casos[] = {
      {"90000123", "CAN0000123", "CAN0000123"},
      {"9000012", nullptr, "ESP9000012"},   // seven characters beginning with 90: national
      {"123", nullptr, "ESP0000123"},
      {"12345678", nullptr, "ESP2345678"},  // eight characters, not Canary: its last seven
      {"123456789", nullptr, "ESP3456789"}, // too long: its last seven characters
      {"9000a123", nullptr, "ESP000a123"},
      {"CAN0000123", nullptr, "CAN0000123"},
      {"ESP0000123", nullptr, "ESP0000123"}, // rerun over a converted ring
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    const auto canaria = anillaCanariaDeNumerica(c.valor);
    if (c.canaria) {
      ASSERT_TRUE(canaria);
      EXPECT_EQ(*canaria, c.canaria);
    } else {
      EXPECT_FALSE(canaria);
    }
    // The two steps in their order: Canary first, then national.
    EXPECT_EQ(anillaNacionalDeNumerica(canaria.value_or(c.valor)), c.convertida);
  }
}
