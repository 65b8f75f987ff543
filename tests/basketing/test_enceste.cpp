// The start of a member's basketing and the per-basket list, on the small
// race day (installation club 00101, race day 16/05/2026 at ORZOLA).
#include "basketing/Enceste.h"

#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/impresion/Impresora.h"
#include "app/datos/Registro.h"
#include "basketing/Cestas.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vindaro;

namespace {

// Each test gets a fresh temporary base holding the small race day; the helpers add release points
// and races on top of it, saved under their key fields.
class EncesteTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }
  void punto(const QString& codigo, const QString& nombre) {
    GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", codigo}, {"Nombre", nombre}}, {"Codigo"});
  }
  // The default championship is "50"; a race made with another, as "10" in the last test, is not
  // treated as a club race by the per-basket list.
  void carrera(const QString& fecha, const QString& numero, const QString& punto, const QString& campeonato = "50") {
    GuardarRegistro(b.db, "Concurso",
                    {{"Fecha", fecha}, {"Numero", numero}, {"PuntoSuelta", punto}, {"TCampeonato", campeonato},
                     {"TConcurso", "VELOCIDAD"}},
                    {"Fecha", "Numero"});
  }
  // Keeps the display text of each item in the order CarrerasTemporada returns them, so the tests
  // compare order as well as content.
  QStringList textos(int anio) {
    QStringList r;
    for (const auto& c : CarrerasTemporada(b.db, anio)) r << c.texto();
    return r;
  }
  fixtures::BaseTemporal b;
};

}  // namespace

TEST_F(EncesteTest, ListaDeCarrerasDeLaTemporada) {
  punto("102", "PUNTA - NORTE");
  punto("103", "ORZOLA");
  carrera("2026-06-01", "60", "102");
  carrera("2026-06-01", "61", "101");
  carrera("2026-06-08", "62", "101");
  carrera("2026-06-08", "63", "103");  // same name as 101 on one date: one item, the higher code
  carrera("2025-05-10", "60", "101");
  // Items run by date and then by point code, one per date and point name, shown as "dd/MM/yyyy -
  // name - code"; the 2025 race stays out of the 2026 list.
  EXPECT_EQ(textos(2026), (QStringList{"16/05/2026 - ORZOLA - 101", "01/06/2026 - ORZOLA - 101",
                                       "01/06/2026 - PUNTA - NORTE - 102", "08/06/2026 - ORZOLA - 103"}));
  EXPECT_EQ(textos(2025), QStringList{"10/05/2025 - ORZOLA - 101"});
  const auto l = CarrerasTemporada(b.db, 2026);
  // Item 2 is the 01/06 race at 102: the date is kept in ISO form while the text shows it as
  // dd/MM/yyyy.
  EXPECT_EQ(l[2].codigoPunto, "102");
  EXPECT_EQ(l[2].fecha, "2026-06-01");
  EXPECT_TRUE(textos(2014).isEmpty());
}

// A member is found only when club and code both match; an empty code, or one holding a quote,
// finds nothing and raises nothing.
TEST_F(EncesteTest, SocioDelClub) {
  GuardarRegistro(b.db, "Socio", {{"Club", "00202"}, {"Codigo", "0009"}, {"Nombre", "ANA"}}, {"Club", "Codigo"});
  struct Caso {
    const char *club, *socio;
    bool hallado;
  } casos[] = {{"00101", "0001", true}, {"00101", "9999", false}, {"00101", "", false},
               {"00101", "0009", false},  // only in club 00202
               {"00101", "00'1", false},  {"00202", "0009", true}};
  for (const auto& c : casos) EXPECT_EQ(SocioDelClub(b.db, {c.club, c.socio}).has_value(), c.hallado) << c.socio;
}

TEST_F(EncesteTest, RegistroDelEncesteDeUnSocio) {
  // Before any start there is no row, which reads as not finished.
  EXPECT_FALSE(EncesteFinalizado(b.db, {"00101", "0001"}, fixtures::kFechaDia, "101"));
  IniciarEnceste(b.db, {"00101", "0001"}, fixtures::kFechaDia, "101");
  // A second start for the same member, date and point adds no row.
  IniciarEnceste(b.db, {"00101", "0001"}, fixtures::kFechaDia, "101");
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Enceste").toInt(), 1);
  EXPECT_EQ(valor(b.db, "SELECT Finalizado FROM Enceste").toInt(), 0);
  EXPECT_FALSE(EncesteFinalizado(b.db, {"00101", "0001"}, fixtures::kFechaDia, "101"));
  // Finalized is stored as -1 for true; a later start must leave it set.
  ejecutar(b.db, "UPDATE Enceste SET Finalizado = -1");
  IniciarEnceste(b.db, {"00101", "0001"}, fixtures::kFechaDia, "101");
  EXPECT_TRUE(EncesteFinalizado(b.db, {"00101", "0001"}, fixtures::kFechaDia, "101"));
  EXPECT_FALSE(EncesteFinalizado(b.db, {"00101", "0002"}, fixtures::kFechaDia, "101"));
}

// A base at schema version 3 gets the Enceste table on upgrade, and the table refuses a second row
// for the same club, member, date and point.
TEST(EsquemaEnceste, UnaBaseAnteriorRecibeLaTablaEnceste) {
  fixtures::BaseTemporal b;
  ejecutar(b.db, "DROP TABLE Enceste");
  ejecutar(b.db, "PRAGMA user_version = 3");
  aplicarEsquema(b.db);
  EXPECT_EQ(versionEsquema(b.db), kVersionEsquema);
  IniciarEnceste(b.db, {"00101", "0001"}, "2026-05-16", "101");
  EXPECT_THROW(ejecutar(b.db, "INSERT INTO Enceste (Club, Socio, FechaConcurso, PuntoSuelta) VALUES "
                              "('00101', '0001', '2026-05-16', '101')"),
               ErrorBD);
}

// The date source can be swapped for a fixed one; passing an empty function brings back the system
// date.
TEST(HoyEnceste, FuenteReemplazable) {
  FijarHoy([] { return QDate(2026, 5, 1); });
  EXPECT_EQ(Hoy(), QDate(2026, 5, 1));
  FijarHoy({});
  EXPECT_EQ(Hoy(), QDate::currentDate());
}

// The per-basket list printed to PDF.
class ListadoCestasTest : public EncesteTest {
 protected:
  // Prints the list to a PDF named "cestas" under the test folder and returns each page's text; on
  // failure, or when no file was made, it returns an empty list. `bien`, when given, receives the
  // print result.
  QStringList imprimir(bool conSocio, const QString& punto = "101", bool* bien = nullptr) {
    Impresora imp(b.dir.path());
    imp.fijarSalidaPdf(QStringLiteral("cestas"));
    const bool r = ImprimirEncesteCestas(imp, b.db, fixtures::kFechaDia, "00101", "ORZOLA", punto, conSocio);
    if (bien) *bien = r;
    if (!r || imp.rutaPdf().isEmpty()) return {};
    return fixtures::paginasPdf(imp.rutaPdf());
  }
  // Adds n pigeons of member 0001 entered in race 51 in `cesta`.
  void encestar(int n, int cesta, const QString& modalidad = "CO", const QString& prefijo = "ESP9") {
    // Rings are the prefix plus 100000 + i, so n = 2 gives ESP9100000 and ESP9100001; every pigeon
    // is a 2025 male of member 0001 of club 00101, entered in race 51.
    for (int i = 0; i < n; ++i) {
      const QString anilla = prefijo + QString::number(100000 + i);
      GuardarRegistro(b.db, "Paloma",
                      {{"NAnilla", anilla}, {"Año", 2025}, {"Club", "00101"}, {"Socio", "0001"}, {"Sexo", -1}},
                      {"NAnilla", "Año"});
      GuardarRegistro(b.db, "PaloConc",
                      {{"Fecha", fixtures::kFechaDia}, {"Paloma", anilla}, {"Año", 2025}, {"Club", "00101"},
                       {"NumeroCesta", cesta}},
                      {"Fecha", "Paloma", "Año"});
      GuardarRegistro(b.db, "PaloSeri",
                      {{"Fecha", fixtures::kFechaDia}, {"NConcurso", "51"}, {"Paloma", anilla}, {"Año", 2025},
                       {"Modalidad", modalidad}},
                      {"Fecha", "NConcurso", "Paloma", "Año"});
    }
  }
  // Number of times the piece appears in a page's text.
  int cuenta(const QString& texto, const QString& trozo) { return int(texto.count(trozo)); }
};

// Without member data the page holds the title, the header fields and each basket heading just
// once.
TEST_F(ListadoCestasTest, CabeceraYCestas) {
  const QStringList p = imprimir(false);
  ASSERT_EQ(p.size(), 1);
  EXPECT_TRUE(p[0].contains("PALOMAS DEL ENCESTE POR CESTA"));
  // pdftotext only approximates the gaps after the labels.
  EXPECT_TRUE(p[0].simplified().contains("Fecha: 16/05/2026")) << p[0].toStdString();
  EXPECT_TRUE(p[0].simplified().contains("Punto Suelta: ORZOLA"));
  EXPECT_TRUE(p[0].contains("Club : C.C. ALTAMAR"));
  EXPECT_EQ(cuenta(p[0], "Cesta nº 1"), 1);
  EXPECT_EQ(cuenta(p[0], "Cesta nº 2"), 1);
  EXPECT_FALSE(p[0].contains("Socio"));
  EXPECT_FALSE(p[0].contains("Fuera de Concurso"));
  EXPECT_FALSE(p[0].contains("(0001)"));
  // Pigeons of the other club are not listed.
  const QString ajena = valor(b.db, "SELECT Paloma FROM PaloConc WHERE Club = '00202' LIMIT 1").toString();
  // Guards the check below: the fixture must hold a pigeon of club 00202, or its absence from the
  // page would prove nothing.
  ASSERT_FALSE(ajena.isEmpty());
  EXPECT_FALSE(p[0].contains(ajena));
}

TEST_F(ListadoCestasTest, ConDatosDelSocio) {
  const QStringList p = imprimir(true);
  ASSERT_EQ(p.size(), 1);
  EXPECT_TRUE(p[0].contains("Socio"));
  const QString nombre = valor(b.db, "SELECT Nombre || ' ' || Apellidos FROM Socio WHERE Club = '00101' AND "
                                     "Codigo = '0001'").toString();
  // With member data each member reads as "(code) name surnames".
  EXPECT_TRUE(p[0].contains("(0001) " + nombre)) << p[0].toStdString();
}

TEST_F(ListadoCestasTest, SinCestaTieneSuPropioEncabezado) {
  // Basket 0 holds pigeons with no basket; they get their own heading, printed before basket 1.
  encestar(2, 0);
  const QStringList p = imprimir(false);
  ASSERT_EQ(p.size(), 1);
  const int cero = int(p[0].indexOf("Cesta nº 0"));
  ASSERT_GE(cero, 0);
  EXPECT_LT(cero, p[0].indexOf("ESP9100000"));
  EXPECT_LT(p[0].indexOf("ESP9100001"), p[0].indexOf("Cesta nº 1"));
}

TEST_F(ListadoCestasTest, FueraDeConcursoSoloConSeparar) {
  encestar(2, 3, "FC");
  // Without the separate-by-modality setting, an out-of-competition basket carries no suffix.
  EXPECT_FALSE(imprimir(false).join("").contains("Fuera de Concurso"));
  ASSERT_NO_THROW(GuardarConfiguracionCestas(b.db, fixtures::kFechaDia, "101", 20, 20, true));
  ejecutar(b.db, "UPDATE PaloConc SET NumeroCesta = 3 WHERE Paloma LIKE 'ESP9%'");
  const QString t = imprimir(false).join("");
  EXPECT_TRUE(t.contains("Cesta nº 3 - Fuera de Concurso"));
  // Basket 1 holds only CO pigeons, so it keeps its plain heading.
  EXPECT_FALSE(t.contains("Cesta nº 1 - Fuera"));
}

TEST_F(ListadoCestasTest, UnaCestaQueSigueEnOtraPagina) {
  // Forty pigeons in one basket overflow the first page; the second page repeats the title and
  // marks the basket as continued.
  encestar(40, 3);
  const QStringList p = imprimir(false);
  ASSERT_EQ(p.size(), 2);
  EXPECT_TRUE(p[1].contains("..... Cesta nº 3"));
  EXPECT_TRUE(p[1].contains("PALOMAS DEL ENCESTE POR CESTA"));
  // Rings ESP9100000 to ESP9100039 all contain "ESP91000", so 40 hits means each pigeon is printed
  // once.
  EXPECT_EQ(cuenta(p.join(""), "ESP91000"), 40);
}

// The last line reaching the page's end adds no page with the header alone.
TEST_F(ListadoCestasTest, SinPaginaFinalVacia) {
  // Old ESP9 rows are removed first so each run holds exactly n pigeons; over 20 to 40 one count
  // makes the last line land at the page's end, and the last page must still hold a ring.
  for (int n = 20; n <= 40; ++n) {
    ejecutar(b.db, "DELETE FROM PaloSeri WHERE Paloma LIKE 'ESP9%'");
    ejecutar(b.db, "DELETE FROM PaloConc WHERE Paloma LIKE 'ESP9%'");
    encestar(n, 3);
    const QStringList p = imprimir(false);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(p.last().contains("ESP9")) << n;
  }
}

TEST_F(ListadoCestasTest, SinConcursoSocialSoloLaCabecera) {
  // Point 102 only has race 60 of championship 10, so it has no club race on the date.
  punto("102", "TEGUISE");
  carrera(fixtures::kFechaDia, "60", "102", "10");
  const QStringList p = imprimir(false, "102");
  ASSERT_EQ(p.size(), 1);
  EXPECT_TRUE(p[0].contains("PALOMAS DEL ENCESTE POR CESTA"));
  EXPECT_FALSE(p[0].contains("Cesta nº"));
}

TEST_F(ListadoCestasTest, UnErrorNoImprimeNada) {
  // Without PaloSeri the reading fails: the print reports false and no PDF is left in the temp
  // folder.
  ejecutar(b.db, "DROP TABLE PaloSeri");
  bool bien = true;
  EXPECT_TRUE(imprimir(false, "101", &bien).isEmpty());
  EXPECT_FALSE(bien);
  EXPECT_TRUE(QDir(b.dir.filePath("temp")).entryList({"*.pdf"}).isEmpty());
}
