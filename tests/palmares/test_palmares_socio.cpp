// The member palmarès: the line format, and the rankings of a fixture club
// against places and sums worked out by hand.

#include "../classifications/Filas.h"
#include "fixtures/Fixtures.h"
#include "palmares/PalmaresSocio.h"
#include "results/Almacen.h"
#include "results/Calculo.h"
#include "results/ResultadosConcurso.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::palmares;
using namespace vindaro::pruebas;

namespace {

const QString kTab2 = QStringLiteral("\t\t");

TEST(LineaSocio, Formato) {
  struct Caso {
    std::int64_t puesto, puntos;
    const char* titulo;
    QString esperado;
  };
  const Caso casos[] = {
      {3, 1250, "Campeonato de Velocidad",
       kTab2 + "Campeonato de Velocidad" + "    " + "  3º con " + "    1.250" + " puntos"},
      {-1, -1, "Campeonato de Fondo", kTab2 + "Campeonato de Fondo" + "        " + "     con " + "         " + " puntos"},
      {1, 0, "Campeonato de Medio Fondo", kTab2 + "Campeonato de Medio Fondo  " + "  1º con " + "        0" + " puntos"},
      {12, 40000, "Campeonato de Gran Fondo", kTab2 + "Campeonato de Gran Fondo   " + " 12º con " + "   40.000" + " puntos"},
      // A place past 999 is written whole; the field grows.
      {12345, 7, "Campeonato de Velocidad", kTab2 + "Campeonato de Velocidad    " + "12345º con " + "        7" + " puntos"},
  };
  for (const Caso& c : casos) EXPECT_EQ(FormatearLinea(c.puesto, c.puntos, c.titulo), c.esperado) << c.titulo;
}

// Club 00101 in 2005: member 0004 first with 40,000 points; 0002 (80: his
// pigeon and one that 0001 entered but has since given him) and 0003 (80,
// his "FC" row of 1,000 never counting) tie for second and third; 0001
// fourth with 10. Club 00202's member 0001 has 500 points. One row of 2006
// and nothing of club 00101 in it.
class PalmaresDeSocio : public ::testing::Test {
 protected:
  void SetUp() override {
    club(b.db, "00101");
    club(b.db, "00202");
    for (const char* s : {"0001", "0002", "0003", "0004"}) socio(b.db, "00101", s, "SOCIO", s);
    socio(b.db, "00202", "0001", "OTRO");
    concurso(b.db, "2005-05-07", "01", "02", "VELOCIDAD");
    concurso(b.db, "2005-06-04", "02", "02", "FONDO");
    concurso(b.db, "2006-05-06", "01", "02", "VELOCIDAD");
    paloma(b.db, "ESP0000001", 2004, "00101", "0001");
    paloma(b.db, "ESP0000002", 2004, "00101", "0002");  // entered by 0001, now 0002's
    paloma(b.db, "ESP0000003", 2004, "00101", "0002");
    paloma(b.db, "ESP0000004", 2004, "00101", "0003");
    paloma(b.db, "ESP0000005", 2004, "00101", "0004");
    paloma(b.db, "ESP0000006", 2004, "00101", "0003");
    paloma(b.db, "ESP0000007", 2004, "00202", "0001");
    entrada(b.db, "2005-05-07", "ESP0000002", 2004, "00101", "0001");
    fila("2005-05-07", "ESP0000001", 10);
    fila("2005-05-07", "ESP0000002", 30);
    fila("2005-05-07", "ESP0000003", 50);
    fila("2005-05-07", "ESP0000004", 80);
    fila("2005-05-07", "ESP0000005", 40000);
    fila("2005-05-07", "ESP0000006", 1000, "FC");
    fila("2005-05-07", "ESP0000007", 500);
    fila("2006-05-06", "ESP0000007", 60);
  }
  void fila(const char* fecha, const char* anilla, int puntos, const char* modalidad = "CO") {
    filaSeri(b.db, fecha, "01", anilla, 2004, {{"Puntos", puntos}, {"Modalidad", modalidad}});
  }
  std::optional<QString> palmares(const QString& club, const QString& socio, const QStringList& tipos,
                                  QDate desde = QDate(2005, 1, 1), QDate hasta = QDate(2006, 12, 31)) {
    return palmaresSocio(b.db, club, socio, desde, hasta,
                         criteriosDe({.modalidades = {"GENERAL"}, .tiposConcurso = tipos}));
  }
  fixtures::BaseTemporal b;
};

QString linea(std::int64_t puesto, std::int64_t puntos, const char* titulo) {
  return FormatearLinea(puesto, puntos, titulo) + "\r\n";
}

TEST_F(PalmaresDeSocio, PuestosDelClub) {
  struct Caso {
    const char* club;
    const char* socio;
    std::int64_t puesto, puntos;
  };
  const Caso casos[] = {
      {"00101", "0004", 1, 40000},  // past 32,767 he still has his line
      {"00101", "0002", 2, 80},     // equal sums: member code decides
      {"00101", "0003", 3, 80},     // his "FC" row does not count
      {"00101", "0001", 4, 10},     // the pigeon he gave away counts for its owner now
      {"00101", "0009", -1, -1},    // no counted row
  };
  for (const Caso& c : casos) {
    const QString esperado = "\tAño 2.005\r\n" + linea(c.puesto, c.puntos, "Campeonato de Velocidad") + "\r\n" +
                             "\tAño 2.006\r\n" + linea(-1, -1, "Campeonato de Velocidad") + "\r\n";
    EXPECT_EQ(palmares(c.club, c.socio, {"VELOCIDAD"}), esperado) << c.club << " " << c.socio;
  }
  // Club 00202's member 0001, ranked among his own club, is first in both
  // years; club 00101's member 0001 is not.
  EXPECT_EQ(palmares("00202", "0001", {"VELOCIDAD"}),
            "\tAño 2.005\r\n" + linea(1, 500, "Campeonato de Velocidad") + "\r\n" + "\tAño 2.006\r\n" +
                linea(1, 60, "Campeonato de Velocidad") + "\r\n");
}

TEST_F(PalmaresDeSocio, TiposEnSuOrdenYAniosDelPeriodo) {
  // The lines follow speed, middle, long and extra long whatever the order
  // chosen; a year without result rows of the club still has its header.
  EXPECT_EQ(palmares("00101", "0002", {"GRAN FONDO", "FONDO", "VELOCIDAD"}, QDate(2005, 1, 1), QDate(2005, 12, 31)),
            "\tAño 2.005\r\n" + linea(2, 80, "Campeonato de Velocidad") + linea(-1, -1, "Campeonato de Fondo") +
                linea(-1, -1, "Campeonato de Gran Fondo") + "\r\n");
  // Equal first and last dates.
  EXPECT_EQ(palmares("00101", "0001", {"VELOCIDAD"}, QDate(2005, 5, 7), QDate(2005, 5, 7)),
            "\tAño 2.005\r\n" + linea(4, 10, "Campeonato de Velocidad") + "\r\n");
  // Nothing stored in the period.
  EXPECT_FALSE(palmares("00101", "0001", {"VELOCIDAD"}, QDate(2007, 1, 1), QDate(2007, 12, 31)).has_value());
}

TEST_F(PalmaresDeSocio, DesempateMenorPrimero) {
  // 0002 and 0003 equal in points: the lower summed tie coefficient goes
  // first.
  ejecutar(b.db, "UPDATE PaloSeri SET CoeficienteDesempate = 0.5 WHERE Paloma = 'ESP0000003'");
  ejecutar(b.db, "UPDATE PaloSeri SET CoeficienteDesempate = 0.25 WHERE Paloma = 'ESP0000004'");
  EXPECT_TRUE(palmares("00101", "0003", {"VELOCIDAD"})->contains(linea(2, 80, "Campeonato de Velocidad")));
}

TEST_F(PalmaresDeSocio, TipoEscritoDeOtraManeraSumaConLosDemas) {
  // A row whose race type is written in small letters counts in the same
  // ranking as the others: 0002 keeps his 80 points and his second place.
  ejecutar(b.db, "UPDATE PaloSeri SET TConcurso = 'velocidad' WHERE Paloma = 'ESP0000003'");
  ejecutar(b.db, "UPDATE PaloSeri SET TConcurso = 'Velocidad' WHERE Paloma = 'ESP0000004'");
  EXPECT_EQ(palmares("00101", "0002", {"VELOCIDAD"}, QDate(2005, 1, 1), QDate(2005, 12, 31)),
            "\tAño 2.005\r\n" + linea(2, 80, "Campeonato de Velocidad") + "\r\n");
  EXPECT_EQ(palmares("00101", "0003", {"VELOCIDAD"}, QDate(2005, 1, 1), QDate(2005, 12, 31)),
            "\tAño 2.005\r\n" + linea(3, 80, "Campeonato de Velocidad") + "\r\n");
}

// A race stored as the results window stores it: the small day's entries
// as the entries leave them (no result yet), race 51's general
// classification calculated and stored. Its winner, 00202/0002's CO
// pigeon, scores 100; 00202/0001's SE pigeon, second, 90. With "GENERAL"
// among the modalities every pigeon's general points count, whatever
// else is chosen; "DESIGNADAS" beside it once left his CO pigeon out and
// him without a place.
TEST(PalmaresDeSocioCalculado, ElGanadorTieneSuPuestoYSusPuntosConCualquierModalidadGeneral) {
  using namespace vindaro::resultados;
  fixtures::BaseTemporal b;
  fixtures::cargarDiaPequeno(b.db);
  ejecutar(b.db,
           "UPDATE PaloSeri SET Clas = 0, Puntos = 0, CoeficienteDesempate = 0, ClasD = 0, PuntosD = 0,"
           " CoeficienteDesempateD = 0, ClasS = 0, PuntosS = 0, CoeficienteDesempateS = 0");
  const ClaveConcurso carrera = ClaveConcurso::deIso(fixtures::kFechaDia, fixtures::kConcursoVelocidad);
  const auto elegido = elegirConcurso(b.db, carrera);
  ASSERT_TRUE(elegido);
  const PeticionCalculo p =
      peticionPara(*elegido, ModoResultado::General, QString(), kSueltaPalomar, {60, 3600, 60, 3600});
  const ResultadoCalculo r = calcularResultado(b.db, p);
  ASSERT_TRUE(r.calculado);
  GuardarResultados(b.db, carrera, ModoResultado::General, kSueltaPalomar, r.filas);

  struct Caso {
    QStringList modalidades;
    const char* socio;
    std::int64_t puesto, puntos;
  };
  const Caso casos[] = {
      {{"GENERAL"}, "0002", 1, 100},
      {{"GENERAL", "DESIGNADAS"}, "0002", 1, 100},
      {{"SERIES", "GENERAL"}, "0002", 1, 100},
      {{"GENERAL", "DESIGNADAS", "SERIES"}, "0002", 1, 100},
      {{"GENERAL", "DESIGNADAS", "SERIES"}, "0001", 2, 90},
  };
  for (const Caso& c : casos) {
    const auto texto = palmaresSocio(b.db, fixtures::kClubSur, c.socio, QDate(2026, 1, 1), QDate(2026, 12, 31),
                                     criteriosDe({.modalidades = c.modalidades, .tiposConcurso = {"VELOCIDAD"}}));
    ASSERT_TRUE(texto);
    EXPECT_EQ(*texto, "\tAño 2.026\r\n" + linea(c.puesto, c.puntos, "Campeonato de Velocidad") + "\r\n")
        << c.socio << " " << c.modalidades.join(",").toStdString();
  }
}

}  // namespace
