// The pigeon palmarès: the race line, and the palmarès of a fixture pigeon
// with its places worked out by hand.

#include "../classifications/Filas.h"
#include "app/impresion/Impresora.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "palmares/CertificadoPalmares.h"
#include "palmares/PalmaresPaloma.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::palmares;
using namespace vindaro::pruebas;

namespace {

TEST(LineaPaloma, Formato) {
  struct Caso {
    PuestoPaloma p;
    const char* esperado;
  };
  const Caso casos[] = {
      {{3, 123456, 80, 250}, "      07/05/2005  123.456 Km  02  entre     250 palomas      3ª       80 puntos (0,01)"},
      {{1, 0, 0, 0}, "      07/05/2005        0 Km  02  entre       0 palomas      1ª        0 puntos (-)"},
      // A figure as wide as its field leaves no blank before it.
      {{1, 1234567, 1500, 4}, "      07/05/20051.234.567 Km  02  entre       4 palomas      1ª    1.500 puntos (0,25)"},
      {{1234, 5, 5, 12345678}, "      07/05/2005        5 Km  02  entre 12.345.678 palomas   1234ª        5 puntos (0,00)"},
  };
  for (const Caso& c : casos) EXPECT_EQ(lineaConcurso(QDate(2005, 5, 7), "02", c.p), QString::fromUtf8(c.esperado));
}

// Pigeon ESP0000001-2004 of club 00101. In 2005: at OLIVA on 07/05 in
// championship 02 (third of its club behind 100 and 90 points, a pigeon of
// another club with 200 not counting) and in championship 03 (a race
// without pigeons counted), and on 02/07; at ÑORA on 04/06 (designated).
// One race at OLIVA in 2006 (tied with ESP0000011 of its club), one at ÑORA
// in 2007 out of competition. A row of 06/08/2005 without its race.
class PalmaresDePaloma : public ::testing::Test {
 protected:
  void SetUp() override {
    club(b.db, "00101");
    club(b.db, "00202");
    socio(b.db, "00101", "0001", "ANA", "PEREZ");
    GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "101"}, {"Nombre", "OLIVA"}}, {"Codigo"});
    GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "102"}, {"Nombre", "ÑORA"}}, {"Codigo"});
    paloma(b.db, "ESP0000001", 2004, "00101", "0001");
    paloma(b.db, "ESP0000011", 2004, "00101", "0001");
    paloma(b.db, "ESP0000012", 2004, "00101", "0001");
    paloma(b.db, "esp0000031", 2004, "00101", "0001");
    paloma(b.db, "ESP0000021", 2004, "00202", "0001");
    concurso(b.db, "2005-05-07", "01", "02", "VELOCIDAD", "101", 250);
    concurso(b.db, "2005-05-07", "02", "03", "VELOCIDAD", "101", 0);
    concurso(b.db, "2005-06-04", "01", "02", "FONDO", "102", 100);
    concurso(b.db, "2005-07-02", "01", "02", "VELOCIDAD", "101", 10);
    concurso(b.db, "2006-05-06", "01", "02", "VELOCIDAD", "101", 50);
    concurso(b.db, "2007-05-05", "01", "02", "VELOCIDAD", "102", 4);
    fila("2005-05-07", "01", "ESP0000001", 123456, 80);
    fila("2005-05-07", "01", "ESP0000011", 100000, 100);
    fila("2005-05-07", "01", "ESP0000012", 100000, 90);
    fila("2005-05-07", "01", "ESP0000021", 100000, 200);
    fila("2005-05-07", "02", "ESP0000001", 0, 0);
    fila("2005-06-04", "01", "ESP0000001", 200000, 50, "DE", 7);
    fila("2005-07-02", "01", "ESP0000001", 150000, 20);
    fila("2005-08-06", "09", "ESP0000001", 150000, 20);
    fila("2006-05-06", "01", "ESP0000001", 100000, 10);
    fila("2006-05-06", "01", "ESP0000011", 100000, 10);
    fila("2006-05-06", "01", "esp0000031", 90000, 30);
    fila("2007-05-05", "01", "ESP0000001", 50000, 5, "FC");
  }
  void fila(const char* fecha, const char* numero, const char* anilla, int metros, int puntos,
            const char* modalidad = "CO", int puntosD = 0) {
    filaSeri(b.db, fecha, numero, anilla, 2004,
             {{"Distancia", metros}, {"Puntos", puntos}, {"Modalidad", modalidad}, {"PuntosD", puntosD}});
  }
  std::optional<QString> palmares(const QString& anilla, const QStringList& modalidades = {"GENERAL"},
                                  const QString& club = "00101", QDate desde = QDate(2005, 1, 1),
                                  QDate hasta = QDate(2007, 12, 31)) {
    return palmaresPaloma(b.db, {anilla, 2004}, club, desde, hasta, criteriosDe({.modalidades = modalidades}));
  }
  fixtures::BaseTemporal b;
};

TEST_F(PalmaresDePaloma, AniosPuntosDeSueltaYConcursos) {
  // Three year blocks, a blank line before the second and third; ÑORA before
  // OLIVA; two championships of one date under one heading; "FC" counts
  // with "GENERAL" alone; the row without its race gives nothing.
  const QString esperado = QString::fromUtf8(
      "  Año 2.005\r\n"
      "    ÑORA\r\n"
      "      04/06/2005  200.000 Km  02  entre     100 palomas      1ª       50 puntos (0,01)\r\n"
      "    OLIVA\r\n"
      "      07/05/2005  123.456 Km  02  entre     250 palomas      3ª       80 puntos (0,01)\r\n"
      "      07/05/2005        0 Km  03  entre       0 palomas      1ª        0 puntos (-)\r\n"
      "      02/07/2005  150.000 Km  02  entre      10 palomas      1ª       20 puntos (0,10)\r\n"
      "\r\n"
      "  Año 2.006\r\n"
      "    OLIVA\r\n"
      "      06/05/2006  100.000 Km  02  entre      50 palomas      2ª       10 puntos (0,04)\r\n"
      "\r\n"
      "  Año 2.007\r\n"
      "    ÑORA\r\n"
      "      05/05/2007   50.000 Km  02  entre       4 palomas      1ª        5 puntos (0,25)\r\n");
  EXPECT_EQ(palmares("ESP0000001"), esperado);
}

TEST_F(PalmaresDePaloma, Casos) {
  struct Caso {
    const char* nombre;
    std::optional<QString> obtenido;
    std::optional<QString> esperado;
  };
  const Caso casos[] = {
      // With GENERAL every race of the pigeon stays, its designated points
      // added where it has them.
      {"GENERAL y DESIGNADAS: toda modalidad, Puntos + PuntosD",
       palmares("ESP0000001", {"GENERAL", "DESIGNADAS"}, "00101", QDate(2005, 1, 1), QDate(2005, 12, 31)),
       QString::fromUtf8("  Año 2.005\r\n"
                         "    ÑORA\r\n"
                         "      04/06/2005  200.000 Km  02  entre     100 palomas      1ª       57 puntos (0,01)\r\n"
                         "    OLIVA\r\n"
                         "      07/05/2005  123.456 Km  02  entre     250 palomas      3ª       80 puntos (0,01)\r\n"
                         "      07/05/2005        0 Km  03  entre       0 palomas      1ª        0 puntos (-)\r\n"
                         "      02/07/2005  150.000 Km  02  entre      10 palomas      1ª       20 puntos (0,10)\r\n")},
      {"DESIGNADAS sola: sólo DE y SD, PuntosD", palmares("ESP0000001", {"DESIGNADAS"}),
       QString::fromUtf8("  Año 2.005\r\n    ÑORA\r\n"
                         "      04/06/2005  200.000 Km  02  entre     100 palomas      1ª        7 puntos (0,01)\r\n")},
      {"empate con la misma suma: por anilla", palmares("ESP0000011", {"GENERAL"}, "00101", QDate(2006, 1, 1)),
       QString::fromUtf8("  Año 2.006\r\n    OLIVA\r\n"
                         "      06/05/2006  100.000 Km  02  entre      50 palomas      3ª       10 puntos (0,06)\r\n")},
      {"la anilla guardada en minúsculas", palmares("ESP0000031", {"GENERAL"}, "00101", QDate(2006, 1, 1)),
       QString::fromUtf8("  Año 2.006\r\n    OLIVA\r\n"
                         "      06/05/2006   90.000 Km  02  entre      50 palomas      1ª       30 puntos (0,02)\r\n")},
      {"fuera de los puestos de su club: encabezados sin línea",
       palmares("ESP0000001", {"GENERAL"}, "00202", QDate(2006, 1, 1), QDate(2006, 12, 31)),
       QString::fromUtf8("  Año 2.006\r\n    OLIVA\r\n")},
      {"nada en el periodo", palmares("ESP0000001", {"GENERAL"}, "00101", QDate(2008, 1, 1), QDate(2008, 12, 31)),
       std::nullopt},
      {"una comilla en la anilla", palmares("ESP'000001"), std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.obtenido, c.esperado) << c.nombre;
}

TEST_F(PalmaresDePaloma, BuscarPaloma) {
  const auto p = buscarPaloma(b.db, {"esp0000001", 2004});
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->anilla, "ESP0000001");
  EXPECT_EQ(p->club, "00101");
  EXPECT_EQ(p->lineaSocio, "0001 - ANA PEREZ");
  EXPECT_FALSE(buscarPaloma(b.db, {"ESP0000001", 2005}).has_value());
  EXPECT_EQ(buscarPaloma(b.db, {"ESP0000021", 2004})->lineaSocio, QString());  // owner not registered
}

// Two races of one date with the same championship and release point:
// race 01 (speed, 19 pigeons), where ESP0000001 flew 235,625 m and scored
// 90 behind its club mate's 100, and race 02 (long distance, 17 pigeons),
// where it scored nothing behind the mate's 50. Each race is its own
// line with its own figures, on screen and on the certificate.
TEST(PalmaresDePalomaDosConcursos, CadaConcursoDeLaFechaEsSuLinea) {
  fixtures::BaseTemporal b;
  club(b.db, "00101");
  GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "101"}, {"Nombre", "OLIVA"}}, {"Codigo"});
  paloma(b.db, "ESP0000001", 2004, "00101", "0001");
  paloma(b.db, "ESP0000002", 2004, "00101", "0002");
  concurso(b.db, "2005-05-07", "01", "02", "VELOCIDAD", "101", 19);
  concurso(b.db, "2005-05-07", "02", "02", "FONDO", "101", 17);
  filaSeri(b.db, "2005-05-07", "01", "ESP0000001", 2004, {{"Distancia", 235625}, {"Puntos", 90}});
  filaSeri(b.db, "2005-05-07", "01", "ESP0000002", 2004, {{"Distancia", 235625}, {"Puntos", 100}});
  filaSeri(b.db, "2005-05-07", "02", "ESP0000001", 2004, {{"Distancia", 0}, {"Puntos", 0}});
  filaSeri(b.db, "2005-05-07", "02", "ESP0000002", 2004, {{"Distancia", 310000}, {"Puntos", 50}});

  const QString carrera01 = QString::fromUtf8(
      "      07/05/2005  235.625 Km  02  entre      19 palomas      2ª       90 puntos (0,11)");
  const QString carrera02 = QString::fromUtf8(
      "      07/05/2005        0 Km  02  entre      17 palomas      2ª        0 puntos (0,12)");
  const auto texto = palmaresPaloma(b.db, {"ESP0000001", 2004}, "00101", QDate(2005, 1, 1), QDate(2005, 12, 31),
                                    criteriosDe({.modalidades = {"GENERAL"}}));
  ASSERT_TRUE(texto);
  EXPECT_EQ(*texto, QString::fromUtf8("  Año 2.005\r\n    OLIVA\r\n") + carrera01 + "\r\n" + carrera02 + "\r\n");

  QTemporaryDir dir;
  Impresora imp(dir.path());
  imp.fijarSalidaPdf(QStringLiteral("certificado"));
  Certificado c;
  c.tipo = TipoCertificado::Paloma;
  c.primeraLinea = primeraLineaPaloma("ESP0000001", "2004", "0001 - ANA PEREZ");
  c.palmares = *texto;
  c.nombreClub = "C.C. ALTAMAR";
  c.secretario = "JUAN GARCIA";
  c.hoy = QDate(2005, 5, 8);
  ASSERT_TRUE(imprimirCertificado(imp, c));
  const QString impreso = fixtures::paginasPdf(imp.rutaPdf()).join(QChar(' ')).simplified();
  for (const QString& l : {carrera01, carrera02})
    EXPECT_TRUE(impreso.contains(l.simplified())) << l.toStdString() << "\n" << impreso.toStdString();
}

}  // namespace
