// The quick entry's printed listing, read back from the PDF: its text and
// where its words stand.

#include "app/comun/Hoy.h"
#include "app/impresion/Impresora.h"
#include "fixtures/Pdf.h"
#include "pigeontools/ListadoEntradaRapida.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::anillas;

namespace {

// Twips to millimetres: 25.4 mm over 1440 twips to the inch.
constexpr double kMmPorTwipListado = 25.4 / 1440;

// Lines ESP0000001 to ESP000000n; only the first is marked "E".
std::vector<LineaPaloma> palomas(int n) {
  std::vector<LineaPaloma> r;
  for (int i = 1; i <= n; ++i)
    r.push_back({"00101", "0001", QStringLiteral("ESP%1").arg(i, 7, 10, QLatin1Char('0')), 2023, "AZUL", kMacho,
                 kAVuelo, i == 1 ? "E" : ""});
  return r;
}

class ListadoEntradaRapida : public ::testing::Test {
 protected:
  // A fixed today backs the "20/05/2026" check, and TearDown clears it with an empty function so
  // later tests do not inherit it.
  void SetUp() override { FijarHoy([] { return QDate(2026, 5, 20); }); }
  void TearDown() override { FijarHoy({}); }

  // Prints on a PDF; the message given.
  Mensaje imprimir(const std::vector<LineaPaloma>& p, const std::vector<LineaIncidencia>& i,
                   const std::function<void(Impresora&)>& antes = {}) {
    Impresora imp(dir.path());
    imp.fijarSalidaPdf(QStringLiteral("palomas"));
    if (antes) antes(imp);
    const Mensaje m = imprimirListadoPalomas(imp, p, i, QStringLiteral("C.C. Altamar"));
    ruta = imp.rutaPdf();
    return m;
  }
  // Positions match within 1.5 mm of the twip value.
  static bool cerca(double mm, double twips) { return std::abs(mm - twips * kMmPorTwipListado) < 1.5; }

  QTemporaryDir dir;
  QString ruta;
};

TEST_F(ListadoEntradaRapida, SinNadaEntrado) {
  const Mensaje m = imprimir({}, {});
  EXPECT_EQ(m.texto, "La impresión ha finalizado.");
  const QStringList paginas = fixtures::paginasPdf(ruta);
  ASSERT_EQ(paginas.size(), 1);
  const QString& p = paginas[0];
  for (const char* t : {"LISTADO DE PALOMAS", "CLUB:", "C.C. ALTAMAR", "Fecha:", "20/05/2026", "Nº Hoja:",
                        "NUEVAS/MODIFICADAS (Total Palomas: 0):", "INCIDENCIAS (Total Incidencias: 0):"})
    EXPECT_TRUE(p.contains(QString::fromUtf8(t))) << t;
  EXPECT_FALSE(p.contains("ESP"));

  // The headings at their columns.
  const auto palabras = fixtures::palabrasPdf(ruta);
  ASSERT_EQ(palabras.size(), 1);
  struct Titulo {
    const char* texto;
    double x;
    int cual;  // which of the words with this text
  };
  // cual picks the second "Socio", at 2820. "Anilla" is checked against its own offset with a
  // looser 6 mm tolerance.
  const Titulo titulos[] = {{"Club", 1300, 0}, {"Socio", 2250, 0}, {"Anilla", 3140 + 500, 0}, {"Año", 4510, 0},
                            {"Color", 5295, 0}, {"Sexo", 7310, 0},  {"Estado", 8455, 0},      {"Inciden.", 9870, 0},
                            {"Palomas", 1300, 0}, {"Socio", 2820, 1}};
  for (const Titulo& t : titulos) {
    SCOPED_TRACE(t.texto);
    const auto w = fixtures::palabrasQueDicen(palabras[0], QString::fromUtf8(t.texto));
    ASSERT_GT(static_cast<int>(w.size()), t.cual);
    if (QString::fromUtf8(t.texto) == "Anilla")
      EXPECT_LT(std::abs(w[0].x - t.x * kMmPorTwipListado), 6);  // "Nº Anilla": the second word
    else
      EXPECT_TRUE(cerca(w[static_cast<size_t>(t.cual)].x, t.x)) << w[static_cast<size_t>(t.cual)].x;
  }
}

TEST_F(ListadoEntradaRapida, SaltosDeHoja) {
  // 53 lines on the first sheet; the 54th starts sheet 2 under the
  // repeated headings, at Y 2440; the incidents follow there.
  ASSERT_EQ(imprimir(palomas(54), {{"ESP0000060-2023", "0002"}}).texto, "La impresión ha finalizado.");
  const QStringList paginas = fixtures::paginasPdf(ruta);
  ASSERT_EQ(paginas.size(), 2);
  EXPECT_TRUE(paginas[0].contains("ESP0000053"));
  EXPECT_FALSE(paginas[0].contains("ESP0000054"));
  // Either spacing after "Nº Hoja:" is accepted.
  EXPECT_TRUE(paginas[1].contains("Nº Hoja:  2") || paginas[1].contains(QRegularExpression("Nº Hoja:\\s+2")));
  EXPECT_TRUE(paginas[1].contains("Inciden."));
  EXPECT_TRUE(paginas[1].contains("INCIDENCIAS (Total Incidencias: 1):"));
  EXPECT_TRUE(paginas[0].contains("NUEVAS/MODIFICADAS (Total Palomas: 54):"));
  const auto palabras = fixtures::palabrasPdf(ruta);
  const auto w = fixtures::palabrasQueDicen(palabras[1], "ESP0000054");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_TRUE(cerca(w[0].y, 2440)) << w[0].y;
  EXPECT_TRUE(cerca(w[0].x, 3140));
}

TEST_F(ListadoEntradaRapida, TituloDeSeccionEnHojaNueva) {
  // 51 lines end the pigeons at Y 2840 + 51 * 240 + 300 = 15380, below
  // which the incidents' title (15380) still fits; with 52 the title would
  // start at 15620 and goes to sheet 2, right after the page header,
  // without headings before it.
  ASSERT_EQ(imprimir(palomas(52), {{"ESP0000060-2023", "0002"}}).texto, "La impresión ha finalizado.");
  const auto palabras = fixtures::palabrasPdf(ruta);
  ASSERT_EQ(palabras.size(), 2);
  const auto t = fixtures::palabrasQueDicen(palabras[1], "INCIDENCIAS");
  ASSERT_EQ(t.size(), 1u);
  // At 2200 twips the title sits right after the page header on sheet 2.
  EXPECT_TRUE(cerca(t[0].y, 2200)) << t[0].y;
  EXPECT_TRUE(fixtures::palabrasQueDicen(palabras[1], "Inciden.").empty());
}

TEST_F(ListadoEntradaRapida, A4VerticalAunqueElTrabajoAnteriorFueraApaisado) {
  ASSERT_EQ(imprimir(palomas(53), {}, [](Impresora& imp) { imp.fijarOrientacion(Impresora::Orientacion::Horizontal); })
                .texto,
            "La impresión ha finalizado.");
  const QString info = fixtures::ejecutarPoppler("pdfinfo", {ruta});
  // The height may read 841 or 842 points; both are A4 upright.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))) << info.toStdString();
  // The last line, below 11906 twips, is on the page.
  EXPECT_TRUE(fixtures::paginasPdf(ruta)[0].contains("ESP0000053"));
}

TEST_F(ListadoEntradaRapida, UnFalloAbandonaElTrabajo) {
  // The progress callback returns false from page 2 on, and 120 lines need more than one sheet, so
  // the job is abandoned mid-way.
  const Mensaje m = imprimir(palomas(120), {}, [](Impresora& imp) { imp.fijarProgreso([](int pagina) { return pagina < 2; }); });
  EXPECT_NE(m.texto, "La impresión ha finalizado.");
  EXPECT_FALSE(m.texto.isEmpty());
  EXPECT_TRUE(ruta.isEmpty() || !QFile::exists(ruta));
  // Neither the output path nor the temp folder keeps a PDF.
  EXPECT_TRUE(QDir(dir.filePath("temp")).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

}  // namespace
