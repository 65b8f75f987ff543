// The printed record of a transfer, read back from its PDF: the member
// transfer on one page, the pigeon list breaking after 37 pigeons, portrait
// A4 whatever the job before left, and a failed job leaving no file.

#include "app/impresion/Impresora.h"
#include "fixtures/Pdf.h"
#include "pigeontools/InformeTraspaso.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::traspaso;
using fixtures::Palabra;

namespace {

// There are 1440 twips and 25.4 mm to the inch, so this converts layout positions in twips to the
// millimetres that Palabra positions are compared in.
constexpr double kMmPorTwip = 25.4 / 1440;

// The fixed date backs the "Fecha: 12/12/2026" check. Rings are "ESP" plus the index padded to 7
// digits, so i = 38 gives "ESP0000038", all of year 2024.
DatosInformeTraspaso datos(bool palomas, int nPalomas = 0) {
  DatosInformeTraspaso d;
  d.palomas = palomas;
  d.origen = {"00101", "C.C. ALTAMAR", "0001", "JUAN", "PEREZ LEON"};
  d.destino = {"00202", "C.C. LOS ALISIOS", "0009", "JUAN", "PEREZ LEON"};
  for (int i = 1; i <= nPalomas; ++i) d.anillas.push_back({QStringLiteral("ESP%1").arg(i, 7, 10, QLatin1Char('0')), 2024});
  d.fecha = QDate(2026, 12, 12);
  return d;
}

// Owns the temporary folder so the PDF exists until the result is dropped.
struct Impreso {
  QTemporaryDir dir;
  QString pdf;
  Mensaje mensaje;
};

// The optional landscape job printed first checks that the transfer report sets its own
// orientation.
std::unique_ptr<Impreso> imprimir(const DatosInformeTraspaso& d, bool apaisadoAntes = false) {
  auto r = std::make_unique<Impreso>();
  Impresora imp(r->dir.path());
  imp.fijarSalidaPdf(QStringLiteral("traspaso"));
  if (apaisadoAntes) {
    imp.fijarOrientacion(Impresora::Orientacion::Horizontal);
    imp.imprimir(QStringLiteral("otro listado"));
    EXPECT_TRUE(imp.finalizarDocumento());
  }
  r->mensaje = imprimirTraspaso(imp, d);
  r->pdf = imp.rutaPdf();
  return r;
}

// Returns the first word with that text, pointing into the list, so it is only valid while the
// list lives.
const Palabra* buscar(const QList<Palabra>& pagina, const QString& texto) {
  for (const Palabra& p : pagina)
    if (p.texto == texto) return &p;
  return nullptr;
}

// A rule across the page at that height (twips): dark pixels near it at
// both ends and in the middle.
bool regla(const QImage& img, int y) {
  for (int x : {800, 5000, 10900}) {
    bool hay = false;
    for (double d = -0.3; d <= 0.3; d += 0.1) hay = hay || fixtures::oscuro(img, x * kMmPorTwip, y * kMmPorTwip + d);
    if (!hay) return false;
  }
  return true;
}

// The member-only transfer is positioned in twips, with a tolerance of 1 mm across and 2 mm down.
TEST(InformeTraspaso, SocioEnUnaPagina) {
  const auto r = imprimir(datos(false));
  EXPECT_EQ(r->mensaje.texto, "La impresión ha finalizado.");
  const QStringList paginas = fixtures::paginasPdf(r->pdf);
  ASSERT_EQ(paginas.size(), 1);
  const QString& t = paginas[0];
  EXPECT_TRUE(t.contains("DATOS DEL TRASPASO DE SOCIO"));
  EXPECT_LT(t.indexOf("SOCIO ORIGEN"), t.indexOf("SOCIO DESTINO"));
  EXPECT_TRUE(t.contains(QRegularExpression("Club:\\s+00101\\s+C\\.C\\. ALTAMAR")));
  EXPECT_TRUE(t.contains(QRegularExpression("Socio:\\s+0001\\s+JUAN PEREZ LEON")));
  EXPECT_TRUE(t.contains(QRegularExpression("Club:\\s+00202\\s+C\\.C\\. LOS ALISIOS")));
  EXPECT_TRUE(t.contains(QRegularExpression("Socio:\\s+0009\\s+JUAN PEREZ LEON")));
  EXPECT_TRUE(t.contains("Fecha: 12/12/2026"));
  EXPECT_TRUE(t.contains("Página: 1"));
  EXPECT_FALSE(t.contains("PALOMAS"));

  const auto palabras = fixtures::palabrasPdf(r->pdf);
  const Palabra* titulo = buscar(palabras[0], "DATOS");
  ASSERT_TRUE(titulo);
  EXPECT_NEAR(titulo->x, 3000 * kMmPorTwip, 1.0);
  EXPECT_NEAR(titulo->y, 500 * kMmPorTwip, 2.0);
  const Palabra* pagina = buscar(palabras[0], "Página:");
  ASSERT_TRUE(pagina);
  EXPECT_NEAR(pagina->x, 10000 * kMmPorTwip, 1.0);
  EXPECT_NEAR(pagina->y, 15700 * kMmPorTwip, 2.0);
  const Palabra* fecha = buscar(palabras[0], "Fecha:");
  ASSERT_TRUE(fecha);
  EXPECT_NEAR(fecha->x, 750 * kMmPorTwip, 1.0);
  // The footer's rules above and below it.
  const QImage img = fixtures::imagenPdf(r->pdf, r->dir.path());
  EXPECT_TRUE(regla(img, 15600));
  EXPECT_TRUE(regla(img, 16000));
  // A height with no rule must fail, so regla does not pass on any dark area.
  EXPECT_FALSE(regla(img, 15300));
}

TEST(InformeTraspaso, PalomasSaltanDePaginaTrasLaTrigesimoSeptima) {
  struct Caso {
    int palomas, paginas;
  } casos[] = {{0, 1}, {37, 1}, {38, 2}, {37 + 45 + 1, 3}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.palomas);
    const auto r = imprimir(datos(true, c.palomas));
    const QStringList paginas = fixtures::paginasPdf(r->pdf);
    ASSERT_EQ(paginas.size(), c.paginas);
    EXPECT_TRUE(paginas[0].contains("LISTADO DE PALOMAS TRASPASADAS"));
    EXPECT_TRUE(paginas[0].contains("PALOMAS\n") || paginas[0].contains(QRegularExpression("\\n\\s*PALOMAS\\s*\\n")));
    int impresas = 0;
    for (int p = 0; p < paginas.size(); ++p) {
      // Counting the rings page by page and summing them shows no ring is dropped or repeated
      // across breaks.
      impresas += int(paginas[p].count(QRegularExpression("ESP\\d{7}-2024")));
      EXPECT_TRUE(paginas[p].contains(QStringLiteral("Página: %1").arg(p + 1)));
      // Later pages repeat the title and heading but not the member block.
      if (p > 0) {
        EXPECT_TRUE(paginas[p].contains("LISTADO DE PALOMAS TRASPASADAS"));
        EXPECT_TRUE(paginas[p].contains(QRegularExpression("\\n?\\s*PALOMAS\\s*\\n")));
        EXPECT_FALSE(paginas[p].contains("SOCIO ORIGEN"));
      }
    }
    EXPECT_EQ(impresas, c.palomas);
    if (c.palomas >= 37) {
      EXPECT_TRUE(paginas[0].contains("ESP0000037-2024"));
      EXPECT_FALSE(paginas[0].contains("ESP0000038-2024"));
    }
    if (c.palomas == 38) {
      const auto palabras = fixtures::palabrasPdf(r->pdf);
      // The 38th ring opens page 2 at 900 by 1500 twips.
      const Palabra* p38 = buscar(palabras[1], "ESP0000038-2024");
      ASSERT_TRUE(p38);
      EXPECT_NEAR(p38->x, 900 * kMmPorTwip, 1.0);
      EXPECT_NEAR(p38->y, 1500 * kMmPorTwip, 2.0);
    }
  }
}

TEST(InformeTraspaso, VerticalAunqueElTrabajoAnteriorFueraApaisado) {
  const auto r = imprimir(datos(true, 38), true);
  const QString info = fixtures::ejecutarPoppler("pdfinfo", {r->pdf});
  // 595 by 842 points is A4 upright.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)?"))) << info.toStdString();
  const auto palabras = fixtures::palabrasPdf(r->pdf);
  // Thirty-eight pigeons give two pages, and the second still carries the footer.
  ASSERT_EQ(palabras.size(), 2);
  EXPECT_TRUE(buscar(palabras[1], "Página:"));
}

TEST(InformeTraspaso, FalloNoDejaFicheroYDiceElMotivo) {
  QTemporaryDir dir;
  // The temp folder cannot be made: a file holds its name.
  QFile tapon(QDir(dir.path()).filePath("temp"));
  ASSERT_TRUE(tapon.open(QIODevice::WriteOnly));
  tapon.close();
  Impresora imp(dir.path());
  imp.fijarSalidaPdf(QStringLiteral("traspaso"));
  const Mensaje m = imprimirTraspaso(imp, datos(false));
  EXPECT_EQ(m.tipo, TipoMensaje::Informacion);
  EXPECT_FALSE(m.texto.isEmpty());
  EXPECT_NE(m.texto, "La impresión ha finalizado.");
  EXPECT_TRUE(imp.rutaPdf().isEmpty());
  // Only the blocking file remains, so a failed job leaves no PDF behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"temp"});
}

}  // namespace
