// The diplomas: the selection on a fixture season against the records
// worked out by hand, the fields and listing line, and the printed pages.

#include "../classifications/Filas.h"
#include "app/impresion/Impresora.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "fixtures/Temporada.h"
#include "palmares/CertificadoPalmares.h"
#include "palmares/Diplomas.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vindaro;
using namespace vindaro::palmares;
using namespace vindaro::pruebas;
using namespace vindaro::fixtures;

namespace {

// Installation club 00101 (members 0001 ANA PEREZ, 0002 LUIS DIAZ, 0003
// EVA RUIZ) and club 00202 (0001 OTRO SOCIO, the same code as ANA).
// On 07/05/2005 race 01 (series S1 of 12 series): the other club's X first,
// then C (a young bird, SD), A (SE), B ("FC"), with F and G of ANA in the
// series; race 02, where no club pigeon is placed; race 12 won by A. On
// 14/05/2005 race 01: A, B, then D and E tied at the third place of the
// club; D designated; no series entry.
class Seleccion : public ::testing::Test {
 protected:
  void SetUp() override {
    club(b.db, "00101");
    club(b.db, "00202");
    socio(b.db, "00101", "0001", "ANA", "PEREZ");
    socio(b.db, "00101", "0002", "LUIS", "DIAZ");
    socio(b.db, "00101", "0003", "EVA", "RUIZ");
    socio(b.db, "00202", "0001", "OTRO", "SOCIO");
    GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "101"}, {"Nombre", "OLIVA"}}, {"Codigo"});
    paloma(b.db, "ESP0000001", 2004, "00101", "0001", "AZUL");  // A
    paloma(b.db, "ESP0000002", 2004, "00101", "0001", "ROJO");  // B
    paloma(b.db, "ESP0000003", 2004, "00101", "0002", "PINTO");  // C
    paloma(b.db, "ESP0000004", 2004, "00101", "0003", "GRIS");  // D
    paloma(b.db, "ESP0000005", 2004, "00101", "0002", "MULATO");  // E
    paloma(b.db, "ESP0000006", 2004, "00101", "0001", "BLANCO");  // F
    paloma(b.db, "ESP0000007", 2004, "00101", "0001", "NEGRO");  // G
    paloma(b.db, "ESP0000009", 2004, "00202", "0001", "AZUL");  // X
    concurso(b.db, "2005-05-07", "01", "02", "VELOCIDAD", "101", 250);
    concurso(b.db, "2005-05-07", "02", "02", "FONDO", "101", 100);
    concurso(b.db, "2005-05-07", "12", "02", "VELOCIDAD", "101", 30);
    concurso(b.db, "2005-05-14", "01", "02", "VELOCIDAD", "101", 80);
    ejecutar(b.db, "UPDATE Concurso SET CompeticionD = 40");
    GuardarRegistro(b.db, "Serie",
                    {{"Codigo", "S1"}, {"Fecha", "2005-05-07"}, {"Numero", "01"}, {"NSeries", 12}},
                    {"Fecha", "Numero", "Codigo"});
    fila("2005-05-07", "01", "ESP0000009", {{"Clas", 1}});
    fila("2005-05-07", "01", "ESP0000003",
         {{"Clas", 2}, {"Pichon", 1}, {"Modalidad", "SD"}, {"ClasD", 1}, {"Series", "S1"}, {"ClasS", 2}});
    fila("2005-05-07", "01", "ESP0000001",
         {{"Clas", 3}, {"Modalidad", "SE"}, {"Series", "S1"}, {"ClasS", 1}, {"Velocidad", 1234.567},
          {"VelocidadS", 1200.5}, {"Distancia", 123456}});
    fila("2005-05-07", "01", "ESP0000002", {{"Clas", 4}, {"Modalidad", "FC"}});
    fila("2005-05-07", "01", "ESP0000006", {{"Clas", 5}, {"Modalidad", "SE"}, {"Series", "S1"}, {"ClasS", 3}});
    fila("2005-05-07", "01", "ESP0000007", {{"Clas", 0}, {"Modalidad", "SD"}, {"Series", "S1"}, {"ClasS", 0}});
    fila("2005-05-07", "02", "ESP0000009", {{"Clas", 1}});
    fila("2005-05-07", "02", "ESP0000001", {{"Clas", 0}});
    fila("2005-05-07", "12", "ESP0000001", {{"Clas", 1}});
    fila("2005-05-14", "01", "ESP0000001", {{"Clas", 5}});
    fila("2005-05-14", "01", "ESP0000002", {{"Clas", 6}});
    fila("2005-05-14", "01", "ESP0000005", {{"Clas", 7}});
    fila("2005-05-14", "01", "ESP0000004", {{"Clas", 7}, {"Modalidad", "DE"}, {"ClasD", 1}});
  }
  void fila(const char* fecha, const char* numero, const char* anilla, Fila campos) {
    filaSeri(b.db, fecha, numero, anilla, 2004, campos);
  }
  // Each record as "number modality date race place ring-or-rings owner".
  static QStringList resumen(const Diplomas& d) {
    QStringList r;
    for (const RegistroDiploma& x : d.registros)
      r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
               .arg(x.Numero)
               .arg(x.Modalidad, x.Fecha, x.NConcurso, x.Puesto, x.NPaloma, x.Socio);
    return r;
  }
  std::optional<Diplomas> generar(std::optional<int> general, std::optional<int> designadas,
                                  std::optional<int> series, QDate desde, QDate hasta, QString de = "01",
                                  QString a = "99", ListasElegidas listas = {}) {
    PeticionDiplomas p;
    p.general = general;
    p.designadas = designadas;
    p.series = series;
    p.desde = desde;
    p.hasta = hasta;
    p.concursoDesde = de;
    p.concursoHasta = a;
    p.criterios = criteriosDe(listas);
    p.clubInstalacion = "00101";
    return generarDiplomas(b.db, p);
  }
  BaseTemporal b;
};

const QDate kDia1(2005, 5, 7), kDia2(2005, 5, 14);

TEST_F(Seleccion, Casos) {
  struct Caso {
    const char* nombre;
    std::optional<Diplomas> d;
    QStringList esperado;
  };
  const std::optional<int> nada;
  const Caso casos[] = {
      {"n = 3 con dos palomas del club empatadas en el tercer puesto", generar(3, nada, nada, kDia2, kDia2),
       {"1 GENERAL 14/05/2005 01 1º ESP0000001-2004 ANA PEREZ", "2 GENERAL 14/05/2005 01 2º ESP0000002-2004 ANA PEREZ",
        "3 GENERAL 14/05/2005 01 3º ESP0000004-2004 EVA RUIZ", "4 GENERAL 14/05/2005 01 4º ESP0000005-2004 LUIS DIAZ"}},
      {"general vacío, designadas 2: se numera desde 1", generar(nada, 2, nada, kDia1, kDia2),
       {"1 DESIGNADAS 07/05/2005 01 1º ESP0000003-2004 LUIS DIAZ",
        "2 DESIGNADAS 14/05/2005 01 1º ESP0000004-2004 EVA RUIZ"}},
      {"general, designadas y series en dos fechas: clasificación, fecha, concurso, serie",
       generar(1, 1, 1, kDia1, kDia2),
       {"1 GENERAL 07/05/2005 01 1º ESP0000003-2004 LUIS DIAZ", "2 GENERAL 07/05/2005 12 1º ESP0000001-2004 ANA PEREZ",
        "3 GENERAL 14/05/2005 01 1º ESP0000001-2004 ANA PEREZ",
        "4 DESIGNADAS 07/05/2005 01 1º ESP0000003-2004 LUIS DIAZ",
        "5 DESIGNADAS 14/05/2005 01 1º ESP0000004-2004 EVA RUIZ",
        "6 SERIES (S1) 07/05/2005 01 1º {ESP0000006-2004, ESP0000001-2004, ESP0000007-2004} ANA PEREZ"}},
      {"una paloma \"FC\" con puesto general cuenta", generar(3, nada, nada, kDia1, kDia1, "01", "01"),
       {"1 GENERAL 07/05/2005 01 1º ESP0000003-2004 LUIS DIAZ", "2 GENERAL 07/05/2005 01 2º ESP0000001-2004 ANA PEREZ",
        "3 GENERAL 07/05/2005 01 3º ESP0000002-2004 ANA PEREZ"}},
      {"un concurso sin paloma del club clasificada", generar(1, nada, nada, kDia1, kDia1, "02", "02"), {}},
      {"ADULTAS: la mejor adulta del club", generar(1, nada, nada, kDia1, kDia1, "01", "01", {.edades = {"ADULTAS"}}),
       {"1 GENERAL 07/05/2005 01 1º ESP0000001-2004 ANA PEREZ"}},
      {"concursos tecleados 1 y 5: del 01 al 05", generar(1, nada, nada, kDia1, kDia1, "1", "5"),
       {"1 GENERAL 07/05/2005 01 1º ESP0000003-2004 LUIS DIAZ"}},
      {"general 2 y series 2 sin concurso de series", generar(2, nada, 2, kDia2, kDia2),
       {"1 GENERAL 14/05/2005 01 1º ESP0000001-2004 ANA PEREZ", "2 GENERAL 14/05/2005 01 2º ESP0000002-2004 ANA PEREZ"}},
      {"los tres a 0", generar(0, 0, 0, kDia1, kDia2), {}},
  };
  for (const Caso& c : casos) {
    ASSERT_TRUE(c.d.has_value()) << c.nombre;
    EXPECT_EQ(resumen(*c.d), c.esperado) << c.nombre;
    EXPECT_EQ(c.d->listado.count("\r\n"), c.esperado.size()) << c.nombre;
  }
  // Nothing raced in the period.
  EXPECT_FALSE(generar(1, 1, nada, QDate(2006, 1, 1), QDate(2006, 12, 31)).has_value());
}

// What the race and the owner of a placed row must have for the row to take
// a place: an owner in the register (a pigeon of a member missing from it
// takes none, and the next one takes its place), the race's release point
// in the register, and the release point chosen when one is.
TEST_F(Seleccion, SinSocioOSinPuntoDeSueltaNoHayPuesto) {
  paloma(b.db, "ESP0000008", 2004, "00101", "0009", "AZUL");  // H, of a member not in the register
  fila("2005-05-14", "01", "ESP0000008", {{"Clas", 4}});
  concurso(b.db, "2005-05-21", "01", "02", "VELOCIDAD", "102", 60);  // release point 102 is not in the register
  ejecutar(b.db, "INSERT INTO Serie (Codigo, Fecha, Numero, NSeries) VALUES ('S1', '2005-05-21', '01', 3)");
  filaSeri(b.db, "2005-05-21", "01", "ESP0000001", 2004, {{"Clas", 1}, {"Modalidad", "SE"}, {"Series", "S1"}, {"ClasS", 1}});
  const std::optional<int> nada;
  const QDate kDia3(2005, 5, 21);
  struct Caso {
    const char* nombre;
    std::optional<Diplomas> d;
    std::optional<QStringList> esperado;  // none: no race of the period gives any
  } casos[] = {
      {"H, primera del club, no tiene socio: A y B toman los dos puestos", generar(2, nada, nada, kDia2, kDia2),
       QStringList{"1 GENERAL 14/05/2005 01 1º ESP0000001-2004 ANA PEREZ", "2 GENERAL 14/05/2005 01 2º ESP0000002-2004 ANA PEREZ"}},
      {"un concurso sin su punto de suelta no da diplomas", generar(1, nada, 1, kDia2, kDia3),
       QStringList{"1 GENERAL 14/05/2005 01 1º ESP0000001-2004 ANA PEREZ"}},
      {"punto de suelta elegido 101", generar(1, nada, nada, kDia2, kDia2, "01", "99", {.puntosSuelta = {"101 - OLIVA"}}),
       QStringList{"1 GENERAL 14/05/2005 01 1º ESP0000001-2004 ANA PEREZ"}},
      {"punto de suelta elegido 103, de ningún concurso", generar(1, nada, nada, kDia1, kDia2, "01", "99", {.puntosSuelta = {"103 - OTRO"}}),
       std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ASSERT_EQ(c.d.has_value(), c.esperado.has_value());
    if (c.d) { EXPECT_EQ(resumen(*c.d), *c.esperado); }
  }
}

TEST_F(Seleccion, CamposDelDiploma) {
  const auto d = generar(3, std::nullopt, 1, kDia1, kDia1, "01", "01");
  ASSERT_TRUE(d.has_value());
  ASSERT_EQ(d->registros.size(), 4u);
  const RegistroDiploma& a = d->registros[1];  // A, general 2º
  EXPECT_EQ(a.Total, "250");
  EXPECT_EQ(a.Velocidad, "1.234,57");
  EXPECT_EQ(a.Distancia, "123,46");
  EXPECT_EQ(a.Color, "AZUL");
  EXPECT_EQ(a.Series, "-1");
  EXPECT_EQ(a.CodPtoSuelta, "101");
  EXPECT_EQ(a.PtoSuelta, "OLIVA");
  EXPECT_EQ(a.CodSocio, "0001");
  const RegistroDiploma& s = d->registros[3];  // the series
  EXPECT_EQ(s.Modalidad, "SERIES (S1)");
  EXPECT_EQ(s.Color, "{BLANCO, AZUL, NEGRO}");
  EXPECT_EQ(s.Series, "12");
  EXPECT_EQ(s.Total, "40");
  EXPECT_EQ(s.Velocidad, "1.200,50");
  EXPECT_EQ(s.Puesto, "1º");
  EXPECT_EQ(d->listado.split("\r\n").at(1), lineaDiploma(a));
}

TEST(CamposDiploma, TextosYLinea) {
  EXPECT_EQ(textoTotal(0), "0");
  EXPECT_EQ(textoTotal(1234), "1.234");
  EXPECT_EQ(textoTotal(1234567), "1.234.567");
  EXPECT_EQ(textoDecimales(0), "0");
  EXPECT_EQ(textoDecimales(1234.567), "1.234,57");
  EXPECT_EQ(textoDecimales(123456 / 1000.0), "123,46");
  EXPECT_EQ(FechaLarga("07/05/2005"), "7 de mayo de 2005");
  EXPECT_EQ(FechaLarga("31/02/2005"), "");

  RegistroDiploma r;
  r.Numero = 7;
  r.Fecha = "07/05/2005";
  r.NConcurso = "01";
  r.Modalidad = "SERIES (S1)";
  r.Socio = "ANA PEREZ";
  r.NPaloma = "{ESP0000001-2004}";
  r.Puesto = "1º";
  r.Total = "1.234";
  r.Velocidad = "1.234,57";
  r.Distancia = "123,46";
  const QString esperado = QStringLiteral("  7  07/05/2005 01 ") + QStringLiteral("SERIES (S1)").leftJustified(20) +
                           QStringLiteral("ANA PEREZ").leftJustified(35) +
                           QStringLiteral("{ESP0000001-2004}").rightJustified(60) + QStringLiteral("  1º ") +
                           QString("1.234").rightJustified(14) + " " + QString("1.234,57").rightJustified(14) + " " +
                           QString("123,46").rightJustified(14);
  EXPECT_EQ(lineaDiploma(r), esperado);
  // Past 999 the number is written whole.
  r.Numero = 1234;
  EXPECT_TRUE(lineaDiploma(r).startsWith("1234  07/05/2005"));
}

}  // namespace

// The work of choosing the diplomas, in SQLite's virtual-machine steps, for
// the installation club's 1,000 pigeons in four races of `entradas`
// pigeons each (series S0 in each).
long long pasosDiplomas(int entradas) {
  BaseTemporal b;
  cargarTemporada(b.db, 4, entradas);
  ejecutar(b.db,
           "INSERT INTO Serie (Codigo, NSeries, Fecha, Numero) SELECT s.Codigo, s.NSeries, c.Fecha, c.Numero "
           "FROM Concurso c JOIN Serie s ON s.Fecha = ? AND s.Numero = c.Numero",
           {kFechaDia});
  PeticionDiplomas p;
  p.general = p.designadas = p.series = 3;
  p.desde = QDate(2026, 1, 1);
  p.hasta = QDate(2026, 12, 31);
  p.concursoDesde = "01";
  p.concursoHasta = "99";
  p.clubInstalacion = "01001";
  long long pasos = 0;
  sqlite3_progress_handler(
      manejadorSqlite(b.db), 100,
      [](void* n) {
        ++*static_cast<long long*>(n);
        return 0;
      },
      &pasos);
  const auto d = generarDiplomas(b.db, p);
  sqlite3_progress_handler(manejadorSqlite(b.db), 0, nullptr, nullptr);
  EXPECT_TRUE(d.has_value());
  EXPECT_EQ(d ? d->registros.size() : 0u, 36u) << entradas;  // 3 places x 3 classifications x 4 races
  return pasos;
}

// The races of the period and the club's places are found without reading
// every row of each race: ten times the race with the same club rows costs
// about the same, not ten times as much.
TEST(SeleccionGrande, CreceConLasFilasDelClubNoConElConcurso) {
  const long long pequeno = pasosDiplomas(1500), grande = pasosDiplomas(15000);
  EXPECT_LT(double(grande), 1.5 * double(pequeno)) << pequeno << " " << grande;
}
