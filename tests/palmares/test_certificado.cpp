// The palmarès certificates printed to PDF and read back.

#include "../classifications/Filas.h"
#include "app/impresion/Impresora.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "palmares/CertificadoPalmares.h"

#include <QDir>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

using namespace vindaro;
using namespace vindaro::palmares;
using namespace vindaro::fixtures;

namespace {

Certificado certificado(TipoCertificado tipo, const QString& palmares) {
  Certificado c;
  c.tipo = tipo;
  c.primeraLinea = tipo == TipoCertificado::Paloma ? primeraLineaPaloma("ESP0000001", "2004", "0001 - Ana Pérez")
                                                   : primeraLineaSocio("0001", "Ana Pérez");
  c.fechaInicial = "01/01/2005";
  c.fechaFinal = "31/12/2005";
  c.palmares = palmares;
  c.nombreClub = "C.C. ALTAMAR";
  c.secretario = "JUAN GARCIA";
  c.hoy = QDate(2005, 5, 7);
  return c;
}

// The page is scaled to 295 units along its long side, which measures
// 297 mm on A4: millimetres of a position along it.
constexpr double kLargo = 297.0 / 295.0;

// A palmarès of `n` numbered lines.
QString largo(int n) {
  QString t;
  for (int i = 1; i <= n; ++i) t += QStringLiteral("      LINEA%1 del palmares\r\n").arg(i, 3, 10, QLatin1Char('0'));
  return t;
}

class Certificados : public ::testing::Test {
 protected:
  // The PDF of the certificate; empty when nothing was printed.
  QString imprimir(const Certificado& c) {
    imp.fijarSalidaPdf(QStringLiteral("certificado"));
    if (!imprimirCertificado(imp, c)) return QString();
    return imp.rutaPdf();
  }
  QTemporaryDir dir;
  Impresora imp{dir.path()};
};

TEST_F(Certificados, TextoDelCertificadoDePaloma) {
  Certificado c = certificado(TipoCertificado::Paloma, "  Año 2.005\r\n    OLIVA\r\n      07/05/2005  123.456 Km\r\n");
  c.listas.campeonatos = {"02 - INSULAR"};
  c.listas.modalidades = {"GENERAL", "DESIGNADAS"};
  const QString pdf = imprimir(c);
  ASSERT_FALSE(pdf.isEmpty());
  const QStringList paginas = paginasPdf(pdf);
  ASSERT_EQ(paginas.size(), 1);
  const QString texto = paginas[0].simplified();
  for (const char* esperado :
       {"INFORME DE PALMARÉS DE LA PALOMA", "PALOMA: ESP0000001-2004", "(0001 - ANA PÉREZ)",
        "FECHA INICIAL: 01/01/2005", "FECHA FINAL: 31/12/2005", "TIPOS DE CAMPEONATO: 02 - INSULAR",
        "TIPOS DE MODALIDAD: GENERAL DESIGNADAS",
        "D. JUAN GARCIA, Secretario de la Comisión de Concursos del C.C. ALTAMAR",
        "CERTIFICA: que de los datos obrantes en los archivos de este Club, se desprende que la paloma ostenta el "
        "siguiente palmarés deportivo:",
        "Año 2.005 OLIVA 07/05/2005 123.456 Km",
        "Y para que así conste, se extiende el presente certificado a sábado, 7 de mayo de 2005",
        "VºBº Por la Comisión de Concursos EL PRESIDENTE EL SECRETARIO", "Página 1"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
  // Lists with nothing chosen give no heading.
  for (const char* ausente : {"TIPOS DE CONCURSOS:", "PUNTOS DE SUELTA:", "PALOMAS:"})
    EXPECT_FALSE(texto.contains(QString::fromUtf8(ausente))) << ausente;

  // Landscape, the title at (110, 15), the page number at (245, 202.5).
  const QImage img = imagenPdf(pdf, dir.path());
  EXPECT_NEAR(img.width(), 2970, 2);
  EXPECT_NEAR(img.height(), 2100, 2);
  const auto palabras = palabrasPdf(pdf);
  ASSERT_FALSE(palabras.isEmpty());
  for (const Palabra& p : palabras[0]) {
    if (p.texto == "INFORME") {
      EXPECT_NEAR(p.x, 110 * kLargo, 0.6);
      EXPECT_NEAR(p.y, 15, 1.5);
    }
    if (p.texto == QStringLiteral("Página")) {
      EXPECT_NEAR(p.x, 245 * kLargo, 0.6);
      EXPECT_NEAR(p.y, 202.5, 1.5);
    }
  }
}

TEST_F(Certificados, CertificadoDeSocioVertical) {
  const QString pdf = imprimir(certificado(TipoCertificado::Socio, "\tAño 2.005\r\n"));
  ASSERT_FALSE(pdf.isEmpty());
  const QString texto = paginasPdf(pdf).join(' ').simplified();
  EXPECT_TRUE(texto.contains(QStringLiteral("INFORME DE PALMARÉS DEL SOCIO")));
  EXPECT_TRUE(texto.contains(QStringLiteral("SOCIO: 0001 ANA PÉREZ")));
  EXPECT_TRUE(texto.contains(QStringLiteral("se desprende que el socio ostenta el siguiente palmarés deportivo:")));
  EXPECT_NEAR(imagenPdf(pdf, dir.path()).width(), 2100, 2);
  const auto palabras = palabrasPdf(pdf);
  ASSERT_FALSE(palabras.isEmpty());
  for (const Palabra& p : palabras[0]) {
    if (p.texto == "INFORME") {
      EXPECT_NEAR(p.x, 70, 0.6);
    }
    if (p.texto == QStringLiteral("Página")) {
      EXPECT_NEAR(p.x, 160, 0.6);
      EXPECT_NEAR(p.y, 287.5 * kLargo, 1.5);
    }
  }
}

// A long palmarès fills each page down to its last line above the foot:
// tops 25 to 193 on the first landscape page (43 lines), 15 to 191 on the
// next (45); 25 to 277 (64) and 15 to 279 (67) in portrait. Every page has
// its number, the last included, and no blank page follows.
TEST_F(Certificados, PaginasLargas) {
  struct Caso {
    TipoCertificado tipo;
    double primeraUltima, siguienteUltima;  // in units
  };
  for (const Caso& c : {Caso{TipoCertificado::Paloma, 193, 191}, Caso{TipoCertificado::Socio, 277, 279}}) {
    const QString pdf = imprimir(certificado(c.tipo, largo(200)));
    ASSERT_FALSE(pdf.isEmpty());
    const auto paginas = palabrasPdf(pdf);
    ASSERT_GE(paginas.size(), 3);
    for (int i = 0; i < paginas.size(); ++i) {
      std::set<int> tops;  // line tops of the body, in tenths of a millimetre
      bool numero = false;
      for (const Palabra& p : paginas[i]) {
        if (p.texto == QStringLiteral("Página")) numero = true;
        else if (p.texto != "INFORME" && p.y < (c.tipo == TipoCertificado::Paloma ? 200 : 285) && p.y > 20 - 10 * (i > 0))
          tops.insert(qRound(p.y * 10));
      }
      EXPECT_TRUE(numero) << "página " << i + 1;
      ASSERT_FALSE(tops.empty());
      // Tops in units down the page.
      const double escala = c.tipo == TipoCertificado::Socio ? kLargo : 1.0;
      const double primera = *tops.begin() / 10.0 / escala, ultima = *tops.rbegin() / 10.0 / escala;
      // pdftotext's boxes start a little below the line's top.
      EXPECT_NEAR(primera, i == 0 ? 25 : 15, 1.5) << "página " << i + 1;
      if (i == 0) {
        EXPECT_NEAR(ultima, c.primeraUltima, 1.5);
      } else if (i + 1 < paginas.size()) {
        EXPECT_NEAR(ultima, c.siguienteUltima, 1.5) << "página " << i + 1;
      }
    }
    const QStringList texto = paginasPdf(pdf);
    EXPECT_TRUE(texto.last().contains(QStringLiteral("EL SECRETARIO")));
    EXPECT_TRUE(texto.last().contains(QStringLiteral("Página %1").arg(texto.size())));
  }
}

// Without a secretary in the parameters the line that names him is left
// blank: no "D. , Secretario" naming nobody; the rest stands.
TEST_F(Certificados, SinSecretarioElNombreQuedaEnBlancoYElClubNombrado) {
  Certificado c = certificado(TipoCertificado::Socio, "\tAño 2.005\r\n");
  c.secretario = "";
  const QString pdf = imprimir(c);
  ASSERT_FALSE(pdf.isEmpty());
  const QString texto = paginasPdf(pdf).join(' ').simplified();
  EXPECT_FALSE(texto.contains(QStringLiteral("D. ,"))) << texto.toStdString();
  // The name is a blank to fill in; the club is still named.
  EXPECT_TRUE(texto.contains(QRegularExpression(
      QStringLiteral("D\\. _{10,}, Secretario de la Comisión de Concursos del ") +
      QRegularExpression::escape(c.nombreClub))))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("CERTIFICA: que de los datos obrantes"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("EL PRESIDENTE EL SECRETARIO"))) << texto.toStdString();
  // The blank line keeps its place: the body starts as low as with a name.
  const auto inicioCertifica = [&](const QString& ruta) {
    for (const Palabra& p : palabrasPdf(ruta).value(0))
      if (p.texto == QStringLiteral("CERTIFICA:")) return p.y;
    return -1.0;
  };
  const double sinNombre = inicioCertifica(pdf);
  const double conNombre = inicioCertifica(imprimir(certificado(TipoCertificado::Socio, "\tAño 2.005\r\n")));
  ASSERT_GT(conNombre, 0);
  EXPECT_NEAR(sinNombre, conNombre, 0.5);
}

TEST_F(Certificados, PalmaresVacioNoImprimeNada) {
  EXPECT_TRUE(imprimir(certificado(TipoCertificado::Paloma, QString())).isEmpty());
  EXPECT_FALSE(imp.documentoEnCurso());
  EXPECT_TRUE(QDir(dir.filePath("temp")).entryList(QDir::Files).isEmpty());
}

// Every certificate sets its own orientation: a member's after a pigeon's
// is portrait again.
TEST_F(Certificados, VerticalTrasApaisado) {
  ASSERT_FALSE(imprimir(certificado(TipoCertificado::Paloma, "x\r\n")).isEmpty());
  const QString pdf = imprimir(certificado(TipoCertificado::Socio, "x\r\n"));
  EXPECT_NEAR(imagenPdf(pdf, dir.path()).width(), 2100, 2);
}

TEST(FirmaCertificado, ClubDeLaInstalacion) {
  BaseTemporal b;
  pruebas::club(b.db, "00101");
  ejecutar(b.db, "UPDATE Genera SET SecretarioComisionConcurso = 'JUAN GARCIA'");
  QString error;
  const auto f = firmaCertificado(b.db, "00101", &error);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->nombreClub, "CLUB 00101");
  EXPECT_EQ(f->secretario, "JUAN GARCIA");
  EXPECT_FALSE(firmaCertificado(b.db, "00999", &error).has_value());
  EXPECT_TRUE(error.contains("00999")) << error.toStdString();
}

}  // namespace
