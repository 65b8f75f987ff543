// The diploma pages printed to PDF and read back: the body, the titles in
// the chancery face, the club name, the place and date, the signatures,
// and a run that fails printing nothing.

#include "app/impresion/Impresora.h"
#include "fixtures/Pdf.h"
#include "palmares/CertificadoPalmares.h"
#include "palmares/Diplomas.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::palmares;
using namespace vindaro::fixtures;

namespace {

// Builds one complete single-pigeon record with mixed-case place, owner and colour; the page body
// is expected to show them in capitals (OLIVA, ANA PÉREZ, AZUL). Only the number and the place
// differ between the pages of a run.
RegistroDiploma unaPaloma(int numero, const QString& puesto) {
  RegistroDiploma r;
  r.Numero = numero;
  r.Fecha = "07/05/2005";
  r.NConcurso = "01";
  r.Modalidad = "GENERAL";
  r.CodPtoSuelta = "101";
  r.PtoSuelta = "Oliva";
  r.CodSocio = "0001";
  r.Socio = "Ana Pérez";
  r.NPaloma = "ESP0000001-2004";
  r.Color = "azul";
  r.Puesto = puesto;
  r.Total = "250";
  r.Velocidad = "1.234,57";
  r.Distancia = "123,46";
  r.Series = "-1";
  return r;
}

// A series record taken from the single one: rings and colours in braces, and Series set to 12,
// which the page prints as "entre las 12 series concursantes" in place of the pigeon total.
RegistroDiploma serie() {
  RegistroDiploma r = unaPaloma(1, "1º");
  r.Modalidad = "SERIES (S1)";
  r.NPaloma = "{ESP0000006-2004, ESP0000001-2004}";
  r.Color = "{blanco, azul}";
  r.Series = "12";
  return r;
}

// The first name heads the page as the club name, and the last two are printed after "Fdo:" under
// the signatures.
const FirmaDiploma kFirma{"C.C. ALTAMAR", "  ", "PEDRO LOPEZ", "JUAN GARCIA"};

class PaginasDiploma : public ::testing::Test {
 protected:
  // Sets the PDF output before each print, so every call yields a fresh file. The record range is
  // inclusive: 1 to 2 prints two pages, and 4 to 5 prints the last two of five.
  QString imprimir(const std::vector<RegistroDiploma>& r, int primero, int ultimo) {
    imp.fijarSalidaPdf(QStringLiteral("diplomas"));
    imprimirDiplomas(imp, r, primero, ultimo, kFirma, "16/05/2026");
    return imp.rutaPdf();
  }
  // dir is declared before imp because members are initialised in declaration order and imp takes
  // dir's path.
  QTemporaryDir dir;
  Impresora imp{dir.path()};
};

TEST_F(PaginasDiploma, CuerpoFirmasYTitulos) {
  // The first place gets "Diploma de Honor" and the second "Diploma de Mérito", so two records
  // check both titles.
  const QString pdf = imprimir({unaPaloma(1, "1º"), unaPaloma(2, "2º")}, 1, 2);
  const QStringList paginas = paginasPdf(pdf);
  ASSERT_EQ(paginas.size(), 2);
  const QString p1 = paginas[0].simplified();
  for (const char* esperado :
       {"C.C. ALTAMAR", "Diploma de Honor",
        "Concedido a D. ANA PÉREZ en el concurso GENERAL, efectuado el 7 de mayo de 2005 desde OLIVA (123,46 "
        "kilómetros) por su paloma color AZUL sortija ESP0000001-2004, clasificada en 1º lugar entre las 250 palomas "
        "concursantes, con una velocidad de 1.234,57 metros por minuto.",
        "SANTA CRUZ DE CORVANTA, 16 de mayo de 2026", "VºBº", "El Presidente", "El Secretario",
        "de la Comisión de Concursos", "Fdo: PEDRO LOPEZ", "Fdo: JUAN GARCIA"})
    EXPECT_TRUE(p1.contains(QString::fromUtf8(esperado))) << esperado << "\n" << p1.toStdString();
  EXPECT_TRUE(paginas[1].simplified().contains(QStringLiteral("Diploma de Mérito")));
  EXPECT_FALSE(paginas[1].contains(QStringLiteral("Honor")));

  // Landscape; the title in the chancery face at (85, 52); the club name
  // centred by the 5 mm rule at y 32: (297 - 5 * 12) / 2 = 118.5, 119.
  const QImage img = imagenPdf(pdf, dir.path());
  // 2970 pixels means the page is 297 mm wide at ten pixels per millimetre, that is, landscape;
  // the portrait certificate below measures 2100.
  EXPECT_NEAR(img.width(), 2970, 2);
  bool tinta = false;
  // Scans a box just right of and below the title's position at half-millimetre steps, stopping at
  // the first dark pixel.
  for (double x = 86; x < 100 && !tinta; x += 0.5)
    for (double y = 53; y < 70 && !tinta; y += 0.5) tinta = oscuro(img, x, y);
  EXPECT_TRUE(tinta);
  const auto palabras = palabrasPdf(pdf);
  ASSERT_FALSE(palabras.isEmpty());
  bool club = false, titulo = false;
  // Only the first page's words are checked; their x and y are in millimetres, to match the 119
  // and 32 worked out above.
  for (const Palabra& p : palabras[0]) {
    if (p.texto == "C.C.") {
      club = true;
      EXPECT_NEAR(p.x, 119, 1.0);
      EXPECT_NEAR(p.y, 32, 3.0);
    }
    if (p.texto == "Diploma") {
      titulo = true;
      EXPECT_NEAR(p.x, 85, 1.5);
    }
  }
  EXPECT_TRUE(club && titulo);
  // pdffonts lists the fonts embedded in the file. The chancery face may appear under either name,
  // so the check accepts both.
  QProcess fuentes;
  fuentes.start("pdffonts", {pdf});
  fuentes.waitForFinished(30000);
  const QString lista = QString::fromUtf8(fuentes.readAllStandardOutput());
  EXPECT_TRUE(lista.contains("Z003") || lista.contains("Chancery")) << lista.toStdString();
  EXPECT_TRUE(lista.contains("LiberationMono")) << lista.toStdString();
  EXPECT_TRUE(lista.contains("LiberationSerif")) << lista.toStdString();
}

TEST_F(PaginasDiploma, Serie) {
  // The pages are joined and whitespace is collapsed, so a sentence wrapped across lines still
  // matches as one string.
  const QString p = paginasPdf(imprimir({serie()}, 1, 1)).join(' ').simplified();
  for (const char* esperado :
       {"en el concurso SERIES (S1) efectuado el 7 de mayo de 2005, desde OLIVA",
        "por sus palomas colores {BLANCO, AZUL} sortijas {ESP0000006-2004, ESP0000001-2004} clasificadas en 1º lugar "
        "entre las 12 series concursantes, con una velocidad media de 1.234,57 metros por minuto."})
    EXPECT_TRUE(p.contains(QString::fromUtf8(esperado))) << esperado << "\n" << p.toStdString();
}

// A pigeon without a colour is named by its ring alone, singly and in a
// series where none of the pigeons has one; a series where one has a
// colour keeps the colours.
TEST_F(PaginasDiploma, SinColorNoDiceColor) {
  RegistroDiploma una = unaPaloma(1, "1º");
  una.Color = "";
  RegistroDiploma serieSinColor = serie();
  // Two empty colours: neither pigeon of the series has one, so the page must drop "colores"
  // entirely.
  serieSinColor.Color = "{, }";
  RegistroDiploma serieUnColor = serie();
  serieUnColor.Color = "{, azul}";
  struct Caso {
    RegistroDiploma r;
    const char* esperado;
    bool conColor;
  };
  const Caso casos[] = {
      {una, "kilómetros) por su paloma sortija ESP0000001-2004, clasificada en 1º lugar", false},
      {serieSinColor, "kilómetros) por sus palomas sortijas {ESP0000006-2004, ESP0000001-2004} clasificadas", false},
      {serieUnColor, "kilómetros) por sus palomas colores {, AZUL} sortijas {ESP0000006-2004", true},
  };
  for (const Caso& c : casos) {
    const QString p = paginasPdf(imprimir({c.r}, 1, 1)).join(' ').simplified();
    EXPECT_TRUE(p.contains(QString::fromUtf8(c.esperado))) << c.esperado << "\n" << p.toStdString();
    // "color" also matches "colores", so this one check covers both the single and the series
    // wording.
    EXPECT_EQ(p.contains("color"), c.conColor) << p.toStdString();
  }
}

// A page that cannot be composed (the third of five) leaves nothing: no
// file, no job; a portrait job after the diplomas is portrait again.
TEST_F(PaginasDiploma, UnFalloNoImprimeNada) {
  std::vector<RegistroDiploma> r;
  for (int i = 1; i <= 5; ++i) r.push_back(unaPaloma(i, QStringLiteral("%1º").arg(i)));
  // A day that does not exist, which FechaLarga turns into an empty text, so the third page cannot
  // be composed.
  r[2].Fecha = "31/02/2005";
  imp.fijarSalidaPdf(QStringLiteral("diplomas"));
  // Besides throwing, the failed run must leave no document open and no file in the temp folder.
  EXPECT_THROW(imprimirDiplomas(imp, r, 1, 5, kFirma, "16/05/2026"), std::runtime_error);
  EXPECT_FALSE(imp.documentoEnCurso());
  EXPECT_TRUE(QDir(dir.filePath("temp")).entryList(QDir::Files).isEmpty());

  // The same printer works again after the failure; records 4 and 5 skip the bad third one.
  EXPECT_EQ(paginasPdf(imprimir(r, 4, 5)).size(), 2);
  Certificado c;
  c.tipo = TipoCertificado::Socio;
  c.palmares = "x\r\n";
  c.hoy = QDate(2005, 5, 7);
  imp.fijarSalidaPdf(QStringLiteral("certificado"));
  // A certificate printed after the diplomas must come out portrait (2100 wide), not keep the
  // diplomas' landscape.
  ASSERT_TRUE(imprimirCertificado(imp, c));
  EXPECT_NEAR(imagenPdf(imp.rutaPdf(), dir.path()).width(), 2100, 2);
}

}  // namespace
