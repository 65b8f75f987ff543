// The criteria of the pick lists as the rows they keep and the points they
// sum, on a small fixture of race rows.

#include "../classifications/Filas.h"
#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "palmares/Criterios.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::palmares;
using namespace vindaro::pruebas;

namespace {

const QString kFecha = QStringLiteral("2005-05-07");

// Five race rows: A of race 01 (championship 02, point 101, speed), B
// likewise, C and D of race 02 (03, 102, long distance), E of race 03 (04,
// 101, middle distance).
class Criterios : public ::testing::Test {
 protected:
  void SetUp() override {
    concurso(b.db, kFecha, "01", "02", "VELOCIDAD", "101");
    concurso(b.db, kFecha, "02", "03", "FONDO", "102");
    concurso(b.db, kFecha, "03", "04", "MEDIO FONDO", "101");
    fila("01", "A", "CO", 0, 10, 0, 0);
    fila("01", "B", "DE", 1, 20, 5, 0);
    fila("02", "C", "SD", -1, 30, 7, 3);
    fila("02", "D", "SE", 0, 40, 0, 11);
    fila("03", "E", "FC", 0, 50, 0, 0);
  }
  void fila(const char* numero, const char* anilla, const char* modalidad, int pichon, int puntos, int puntosD,
            int puntosS) {
    filaSeri(b.db, kFecha, numero, anilla, 2004,
             {{"Modalidad", modalidad}, {"Pichon", pichon}, {"Puntos", puntos}, {"PuntosD", puntosD},
              {"PuntosS", puntosS}});
  }
  // The rings kept, and the points summed, by the criteria of the lists.
  std::pair<QString, qlonglong> seleccion(const ListasElegidas& l) {
    const CriteriosPalmares c = criteriosDe(l);
    const Condicion w = condicionCompleta(c);
    QString anillas;
    qlonglong suma = 0;
    for (const Fila& f : filas(b.db,
                               "SELECT ps.Paloma, " + expresionPuntos(c) +
                                   " AS P FROM PaloSeri ps LEFT JOIN Concurso c ON ps.NConcurso = c.Numero AND "
                                   "ps.Fecha = c.Fecha WHERE 1 = 1" +
                                   w.sql + " ORDER BY ps.Paloma",
                               w.valores)) {
      anillas += f.value("Paloma").toString();
      suma += f.value("P").toLongLong();
    }
    return {anillas, suma};
  }
  fixtures::BaseTemporal b;
};

TEST_F(Criterios, FilasQueQuedanYPuntosQueSuman) {
  struct Caso {
    const char* nombre;
    ListasElegidas listas;
    const char* anillas;
    qlonglong puntos;
  };
  const Caso casos[] = {
      {"nada elegido no restringe", {}, "ABCDE", 0},
      {"GENERAL solo: toda modalidad, Puntos", {.modalidades = {"GENERAL"}}, "ABCDE", 150},
      // With GENERAL every row counts, its general points beside the others.
      {"GENERAL y DESIGNADAS: toda modalidad, Puntos + PuntosD", {.modalidades = {"GENERAL", "DESIGNADAS"}}, "ABCDE", 162},
      {"SERIES y GENERAL: toda modalidad, PuntosS + Puntos", {.modalidades = {"SERIES", "GENERAL"}}, "ABCDE", 164},
      {"DESIGNADAS y SERIES: DE, SD y SE", {.modalidades = {"DESIGNADAS", "SERIES"}}, "BCD", 26},
      {"SERIES: SE y SD, PuntosS", {.modalidades = {"SERIES"}}, "CD", 14},
      {"en minúsculas", {.modalidades = {"general"}, .edades = {"pichones"}}, "BC", 50},
      {"campeonatos 02 y 03", {.campeonatos = {"02 - INSULAR", "03 - ZONAL"}}, "ABCD", 0},
      {"el nombre tras \" - \" no cuenta", {.campeonatos = {"02 - 03"}, .puntosSuelta = {"101 - 102"}}, "AB", 0},
      {"punto de suelta del concurso", {.puntosSuelta = {"102 - ÑORA"}}, "CD", 0},
      {"ADULTAS: Pichon 0", {.edades = {"ADULTAS"}}, "ADE", 0},
      {"PICHONES: Pichon -1 y 1", {.edades = {"PICHONES"}}, "BC", 0},
      {"tipos de concurso", {.tiposConcurso = {"FONDO", "MEDIO FONDO"}}, "CDE", 0},
      {"una entrada que no es ninguna palabra", {.edades = {"TODAS"}}, "ABCDE", 0},
  };
  for (const Caso& c : casos) {
    const auto [anillas, puntos] = seleccion(c.listas);
    EXPECT_EQ(anillas, QString::fromLatin1(c.anillas)) << c.nombre;
    EXPECT_EQ(puntos, c.puntos) << c.nombre;
  }
}

// A quote in an entry is only a character: it is a bound value.
TEST_F(Criterios, UnaComillaEsSoloUnCaracter) {
  EXPECT_EQ(seleccion({.campeonatos = {"0' - X"}, .tiposConcurso = {"FON'DO"}}).first, QString());
}

}  // namespace
