// The printing surface and the shared printing routines, printed to PDF
// and read back with pdftotext (text) and pdftoppm (lines and boxes).

#include "app/datos/Datos.h"
#include "app/impresion/Impresion.h"
#include "app/impresion/Impresora.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace vindaro;
using namespace vindaro::Impresion;
using namespace vindaro::fixtures;


namespace {

// The non-empty lines of a page, without their surrounding blanks.
QStringList lineas(const QString& pagina) {
  QStringList r;
  for (const QString& l : pagina.split(u'\n'))
    if (!l.trimmed().isEmpty()) r << l.trimmed();
  return r;
}

// A printer writing PDF into a temporary working folder.
class ImpresionPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    imp = std::make_unique<Impresora>(dir.path());
    imp->fijarSalidaPdf(QStringLiteral("prueba"));
  }
  void TearDown() override {
    imp.reset();
    cerrarConexion(soporte);
  }

  QString terminar() {
    QString error;
    EXPECT_TRUE(imp->finalizarDocumento(&error)) << error.toStdString();
    return imp->rutaPdf();
  }

  QStringList pdfsEnTemp() const {
    return QDir(dir.filePath(QStringLiteral("temp"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  }

  void celdasCourier() {
    imp->fijarEscala(Impresora::Escala::Caracteres);
    imp->fijarFuente(QStringLiteral("Courier New"));
    imp->fijarTamanoFuente(10);
  }

  QTemporaryDir dir;
  QSqlDatabase soporte;
  std::unique_ptr<Impresora> imp;
};

}  // namespace

TEST(Impresora, NombresDeFuenteDeWindowsImprimenConSuGemeloInstalado) {
  const struct {
    const char* windows;
    const char* instalada;
  } casos[] = {
      {"Courier New", "Liberation Mono"},     {"courier new", "Liberation Mono"},
      {"Arial", "Liberation Sans"},           {"MS Sans Serif", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"Monotype Corsiva", "Z003"},
  };
  for (const auto& c : casos) {
    const QString familia = Impresora::familiaInstalada(QString::fromUtf8(c.windows));
    EXPECT_EQ(familia, QString::fromUtf8(c.instalada)) << c.windows;
    EXPECT_TRUE(QFontInfo(QFont(familia)).family().startsWith(familia)) << familia.toStdString() << " no instalada";
  }
}

TEST(Impresora, EscalasSobreLaHojaA4) {
  Impresora imp(QDir::tempPath());
  const struct {
    Impresora::Escala escala;
    double ancho, alto;
  } casos[] = {
      {Impresora::Escala::Twips, 11906, 16838},
      {Impresora::Escala::Milimetros, 11906 * 25.4 / 1440, 16838 * 25.4 / 1440},
      {Impresora::Escala::Caracteres, 11906 / 120.0, 16838 / 240.0},
  };
  for (const auto& c : casos) {
    imp.fijarEscala(c.escala);
    EXPECT_NEAR(imp.anchoEscala(), c.ancho, 1e-6);
    EXPECT_NEAR(imp.altoEscala(), c.alto, 1e-6);
  }

  // A position keeps its place on the sheet when the scale changes.
  imp.fijarEscala(Impresora::Escala::Milimetros);
  imp.fijarX(25.4);
  imp.fijarY(50.8);
  imp.fijarEscala(Impresora::Escala::Caracteres);
  EXPECT_NEAR(imp.x(), 1440 / 120.0, 1e-9);
  EXPECT_NEAR(imp.y(), 2880 / 240.0, 1e-9);

  // A scale of one's own maps the sheet onto the extent given.
  imp.fijarEscala(Impresora::Escala::Twips);
  imp.fijarIzquierdaEscala(100);
  imp.fijarAnchoEscala(1000);
  EXPECT_EQ(imp.escala(), Impresora::Escala::Usuario);
  EXPECT_NEAR(imp.x(), 100 + 1440 * 1000.0 / 11906, 1e-9);
  EXPECT_NEAR(imp.altoEscala(), 16838, 1e-9);

  // Landscape turns the page; a paper side the printer cannot take is refused.
  imp.fijarOrientacion(Impresora::Orientacion::Horizontal);
  EXPECT_EQ(imp.anchoPapel(), 16838);
  EXPECT_EQ(imp.altoPapel(), 11906);
  EXPECT_FALSE(imp.fijarAnchoPapel(40000));
  EXPECT_FALSE(imp.fijarAltoPapel(0));
  EXPECT_EQ(imp.anchoPapel(), 16838);
}

// The width of a text with spaces, which the surface adds up from its
// words', is the width of the whole text as the font shapes it, to the
// last bit, in every face the listings print with: a paragraph broken or
// justified on it breaks where the whole text's width says.
TEST(Impresora, AnchoDeUnTextoConEspaciosEsElDelTextoEntero) {
  Impresora imp(QDir::tempPath());  // in twips
  const struct {
    const char* fuente;
    double puntos;
    bool negrita;
  } fuentes[] = {{"Arial", 10, false}, {"Arial", 9, true}, {"Arial", 7, false}, {"Times New Roman", 12, false},
                 {"Courier New", 10, true}, {"Monotype Corsiva", 14, false}};
  const char* textos[] = {
      "   Declaración que presenta el socio D. Ana Gil Pérez D.N.I.: 1234Z y con licencia nº 77 ",
      "oficial office fluffy affix Waving AVA To Ty Yo",  // ligatures and kerning pairs within words
      "aa  bb   cc    dd ",                              // spaces doubled, as justification adds them
      " x", "x ", "  ",
      "Ñandú, cigüeña: «Año» — ‘ok’ ½ €",
      "a\tb c",           // a tab: measured whole
      "pa\u00adlo ma",    // a soft hyphen: measured whole
  };
  for (const auto& f : fuentes) {
    imp.fijarFuente(QString::fromUtf8(f.fuente), f.puntos, f.negrita, false);
    QFont qt(Impresora::familiaInstalada(QString::fromUtf8(f.fuente)));
    qt.setPixelSize(qRound(f.puntos * 20));
    qt.setBold(f.negrita);
    qt.setKerning(false);
    qt.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetricsF metricas(qt);
    for (const char* t : textos) {
      const QString texto = QString::fromUtf8(t);
      EXPECT_EQ(imp.anchoTexto(texto), metricas.horizontalAdvance(texto)) << f.fuente << " " << f.puntos << ": " << t;
    }
  }
}

TEST_F(ImpresionPdf, JustificarLineaEnsanchaLosHuecosDeIzquierdaADerecha) {
  celdasCourier();  // one character per cell
  const struct {
    const char* linea;
    int ancho;
    const char* resultado;
  } casos[] = {
      {"aa bb cc dd", 20, "aa    bb    cc    dd"},  // one space per gap, then doubling
      {"aa bb cc dd", 13, "aa  bb  cc dd"},          // stops as soon as the width is reached
      {"aa bb", 8, "aa    bb"},
      {"aa bb ", 8, "aa  bb  "},  // a space at the end is a gap too
      {"aabbccdd", 20, "aabbccdd"},
      {"", 20, ""},
      {"aa bb cc dd", 5, "aa bb cc dd"},  // already as wide
  };
  for (const auto& c : casos) {
    QString linea = QString::fromUtf8(c.linea);
    JustificarLinea(*imp, linea, static_cast<std::int16_t>(c.ancho));
    EXPECT_EQ(linea, QString::fromUtf8(c.resultado)) << c.linea << " / " << c.ancho;
  }
}

TEST_F(ImpresionPdf, TextoAjustadoSeCortaAlAnchoYSeAlineaEnSuCelda) {
  celdasCourier();
  const struct {
    const char* texto;
    int ancho;
    int alineacion;
    const char* cortado;
    int columna;  // where the printed text starts
  } casos[] = {
      {"0123456789", 10, 0, "0123456789", 10},
      {"ABCDEFGHIJKLMNOP", 6, 0, "ABCDEF", 10},
      {"XY", 10, 1, "XY", 18},     // flush with the cell's right edge
      {"MID", 9, 2, "MID", 13},    // centred
      {"WIDE", 0, 0, "W", 10},     // one character always stays
      {"QRSTUV", 3, 3, "QRS", 30},  // cut, printed at the current X
  };
  int fila = 2;
  for (const auto& c : casos) {
    imp->fijarX(30);
    imp->fijarY(fila++);
    QString texto = QString::fromUtf8(c.texto);
    ImprimirTextoAjustado(*imp, texto, c.ancho, static_cast<std::int16_t>(c.alineacion), 10.0f);
    EXPECT_EQ(texto, QString::fromUtf8(c.cortado));
    EXPECT_DOUBLE_EQ(imp->x(), 0) << "the position goes to the left edge";
    EXPECT_DOUBLE_EQ(imp->y(), fila - 1 + imp->altoTexto());
  }

  const QString ruta = terminar();
  const QStringList texto = lineas(paginasPdf(ruta).value(0));
  const auto palabras = palabrasPdf(ruta).value(0);
  ASSERT_EQ(palabras.size(), std::size(casos));
  for (size_t i = 0; i < std::size(casos); ++i) {
    EXPECT_EQ(texto.value(int(i)), QString::fromUtf8(casos[i].cortado));
    EXPECT_EQ(palabras[int(i)].texto, QString::fromUtf8(casos[i].cortado));
    EXPECT_NEAR(palabras[int(i)].x / (120 * 25.4 / 1440), casos[i].columna, 0.01) << casos[i].cortado;
  }
}

// A text printed again is drawn from what its first printing shaped: every
// printing reads the same, starts at the x given and is as wide as the
// first, one row lower each time; so are the texts drawn as text every
// time (other than Latin letters, an underlined font).
TEST_F(ImpresionPdf, TextoRepetidoSeImprimeComoLaPrimeraVez) {
  imp->fijarEscala(Impresora::Escala::Milimetros);
  const struct {
    const char* texto;
    double puntos;
    bool negrita, subrayado;
  } casos[] = {
      {"Suma y Sigue ....", 9, false, false},
      {"DETALLE DE LA ANILLA", 10, true, false},
      {"Año Número", 9, false, true},
      {"Ωμέγα", 9, false, false},
  };
  // Case i in the band 40 mm high from 30 + 40 i, printed 10 mm apart.
  constexpr int kVeces = 3;
  for (int i = 0; i < int(std::size(casos)); ++i) {
    imp->fijarFuente(QStringLiteral("Arial"), casos[i].puntos, casos[i].negrita, casos[i].subrayado);
    for (int vez = 0; vez < kVeces; ++vez) imp->imprimirEn(20, 30 + 40 * i + 10 * vez, QString::fromUtf8(casos[i].texto));
  }
  std::vector<std::vector<std::vector<Palabra>>> leidas(std::size(casos), std::vector<std::vector<Palabra>>(kVeces));
  for (const Palabra& w : palabrasPdf(terminar()).value(0)) {
    const int caso = int((w.y - 25) / 40), vez = qRound((w.y - 30 - 40 * caso) / 10);
    ASSERT_TRUE(caso >= 0 && caso < int(std::size(casos)) && vez >= 0 && vez < kVeces) << w.texto.toStdString();
    leidas[caso][vez].push_back(w);
  }
  for (int i = 0; i < int(std::size(casos)); ++i) {
    const QStringList esperadas = QString::fromUtf8(casos[i].texto).split(u' ', Qt::SkipEmptyParts);
    const auto& veces = leidas[i];
    for (int vez = 0; vez < kVeces; ++vez) {
      ASSERT_EQ(veces[vez].size(), std::size_t(esperadas.size())) << casos[i].texto << " vez " << vez;
      for (int k = 0; k < esperadas.size(); ++k) {
        const Palabra& w = veces[vez][k];
        const Palabra& primera = veces[0][k];
        EXPECT_EQ(w.texto, esperadas[k]) << casos[i].texto;
        EXPECT_NEAR(w.x, primera.x, 0.01) << casos[i].texto << " vez " << vez;
        EXPECT_NEAR(w.xFin, primera.xFin, 0.01) << casos[i].texto << " vez " << vez;
        EXPECT_NEAR(w.y - primera.y, 10.0 * vez, 0.01) << casos[i].texto << " vez " << vez;
      }
    }
    EXPECT_NEAR(veces[0][0].x, 20, 0.5) << casos[i].texto;
  }
}

TEST_F(ImpresionPdf, ParrafoJustificadoCruzaLaPaginaConSuNumero) {
  imp->fijarEscala(Impresora::Escala::Milimetros);
  imp->fijarFuente(QStringLiteral("Courier New"));
  imp->fijarTamanoFuente(10);  // 28 characters fit in 60 mm
  const QString texto = QStringLiteral(
      "Uno dos tres cuatro cinco seis siete ocho nueve diez once doce.\r\n\r\n"
      "PALABRAINTERMINABLEQUENOCABEENUNALINEA final");
  std::int16_t x = 20, y = 250, pagina = 1;
  // Lines at 250 and 260; at 270 the foot (297 - 30) is reached.
  EXPECT_TRUE(ImprimirParrafo(*imp, x, y, pagina, true, 60, texto, 10, 25, 20, 30));
  EXPECT_EQ(x, 25);
  EXPECT_EQ(y, 60) << "four lines on the new page";
  EXPECT_EQ(pagina, 2);
  EXPECT_TRUE(ImprimirNumeroPagina(*imp, pagina, 30));
  EXPECT_EQ(pagina, 3);

  const QString ruta = terminar();
  const QStringList paginas = paginasPdf(ruta);
  ASSERT_EQ(paginas.size(), 2);
  auto simplificadas = [](const QString& pagina) {
    QStringList r;
    for (const QString& l : lineas(pagina)) r << l.simplified();
    return r;
  };
  // A word wider than the line is broken where it fills it, and nothing
  // after it is lost; the blank line between paragraphs stays.
  EXPECT_EQ(simplificadas(paginas[0]), QStringList({"Uno dos tres cuatro cinco", "seis siete ocho nueve diez",
                                                    "P\u00e1gina 1"}));
  EXPECT_EQ(simplificadas(paginas[1]), QStringList({"once doce.", "PALABRAINTERMINABLEQUENOCABE", "ENUNALINEA final",
                                                    "P\u00e1gina 2"}));

  // Where each word starts, in characters from the line's start: justified
  // lines are widened from the left until they fill the width; the last
  // line of a paragraph is not justified.
  const auto palabras = palabrasPdf(ruta);
  ASSERT_EQ(palabras.size(), 2);
  auto columnas = [](const QList<Palabra>& ps, double y) {
    QList<int> r;
    for (const Palabra& p : ps)
      if (std::abs(p.y - ps.first().y - y) < 1) r << qRound((p.x - ps.first().x) / (120 * 25.4 / 1440));
    return r;
  };
  EXPECT_EQ(columnas(palabras[0], 0), QList<int>({0, 5, 10, 16, 23}));
  EXPECT_EQ(columnas(palabras[0], 10), QList<int>({0, 6, 13, 18, 24}));
  EXPECT_EQ(columnas(palabras[1], 0), QList<int>({0, 5}));
  EXPECT_NEAR(palabras[0].first().x, 20, 0.1);
  EXPECT_NEAR(palabras[1].first().x, 25, 0.1) << "the new page's x";
  EXPECT_NEAR(palabras[1].first().y, 20, 1) << "the new page's y";
  // The foot: 50 mm from the right edge, half the bottom margin above it.
  const Palabra pie = palabras[0][palabras[0].size() - 2];
  EXPECT_EQ(pie.texto, QStringLiteral("P\u00e1gina"));
  EXPECT_NEAR(pie.x, 210.0 - 50, 0.1);
  EXPECT_NEAR(pie.y, 297.0 - 15, 1);
}

TEST_F(ImpresionPdf, ParrafoYDevuelveLaYDeSuUltimaLinea) {
  imp->fijarEscala(Impresora::Escala::Milimetros);
  imp->fijarFuente(QStringLiteral("Courier New"));
  imp->fijarTamanoFuente(10);
  const QString texto = QStringLiteral("Uno dos tres cuatro cinco seis siete ocho nueve diez once doce.");
  const struct {
    std::int16_t y;
    const char* texto;
    std::int16_t resultado, yDespues, paginasNuevas;
  } casos[] = {
      {100, "", 90, 100, 0},       // nothing printed
      {100, "corto", 100, 110, 0},  // one line, unjustified
      {100, nullptr, 120, 130, 0},  // three lines
      {260, nullptr, 280, 40, 1},   // keeps counting from the start across the page
      {270, "corto", 270, 30, 1},   // starts below the foot: a new page first
  };
  for (const auto& c : casos) {
    std::int16_t x = 20, y = c.y, pagina = 1;
    const int paginasAntes = imp->pagina();
    const QString t = c.texto ? QString::fromUtf8(c.texto) : texto;
    EXPECT_EQ(ImprimirParrafoY(*imp, x, y, pagina, false, 60, t, 10, 20, 20, 30), c.resultado) << c.y;
    EXPECT_EQ(y, c.yDespues) << c.y;
    EXPECT_EQ(pagina, 1) << "no numbering asked for";
    EXPECT_EQ(std::max(imp->pagina(), 1) - std::max(paginasAntes, 1), c.paginasNuevas) << c.y;
  }
  imp->abandonar();
}

TEST_F(ImpresionPdf, RecuadroSinRellenoYCajaRellenaEnHojaApaisada) {
  imp->fijarOrientacion(Impresora::Orientacion::Horizontal);
  imp->fijarEscala(Impresora::Escala::Milimetros);
  imp->fijarGrosorLinea(10);
  imp->fijarColorRelleno(Qt::black);
  imp->fijarEstiloRelleno(0);  // a frame is never filled, whatever the fill
  ImprimirRecuadro(*imp, 20, 20, 120, 80);
  EXPECT_DOUBLE_EQ(imp->x(), 20);
  EXPECT_DOUBLE_EQ(imp->y(), 20);
  imp->rectangulo(150, 20, 250, 80);
  // Text stands below its top left corner.
  imp->fijarFuente(QStringLiteral("Arial"));
  imp->fijarTamanoFuente(20);
  imp->fijarX(40);
  imp->fijarY(40);
  imp->imprimirLinea(QStringLiteral("MARCO"));

  const QString ruta = terminar();
  EXPECT_TRUE(paginasPdf(ruta).value(0).contains(QStringLiteral("MARCO")));
  const QImage img = imagenPdf(ruta, dir.path());
  ASSERT_FALSE(img.isNull());
  EXPECT_GT(img.width(), img.height()) << "landscape page";
  for (auto [x, y] : {std::pair{70.0, 20.0}, {120.0, 50.0}, {70.0, 80.0}, {20.0, 50.0}})
    EXPECT_TRUE(oscuro(img, x, y)) << "frame edge at " << x << "," << y;
  EXPECT_FALSE(oscuro(img, 70, 65)) << "inside of the frame";
  EXPECT_TRUE(oscuro(img, 200, 50)) << "inside of the filled box";
  bool tintaEncima = false, tintaDebajo = false;
  for (double x = 40; x < 70; x += 0.2) {
    for (double y = 34; y < 39.5; y += 0.2) tintaEncima = tintaEncima || oscuro(img, x, y);
    for (double y = 40.5; y < 47; y += 0.2) tintaDebajo = tintaDebajo || oscuro(img, x, y);
  }
  EXPECT_FALSE(tintaEncima);
  EXPECT_TRUE(tintaDebajo);
}

TEST_F(ImpresionPdf, TrabajoAbandonadoNoDejaFichero) {
  {
    Impresora otra(dir.path());
    otra.fijarSalidaPdf(QStringLiteral("perdido"));
    otra.imprimirLinea(QStringLiteral("nunca"));
    otra.nuevaPagina();
  }
  EXPECT_TRUE(pdfsEnTemp().isEmpty());

  imp->imprimirLinea(QStringLiteral("descartado"));
  imp->abandonar();
  EXPECT_FALSE(imp->documentoEnCurso());
  EXPECT_TRUE(imp->finalizarDocumento());
  EXPECT_TRUE(pdfsEnTemp().isEmpty());

  imp->imprimirLinea(QStringLiteral("impreso"));
  imp->nuevaPagina();  // ejected last and left empty: not printed
  const QString ruta = terminar();
  EXPECT_EQ(pdfsEnTemp().size(), 1);
  EXPECT_EQ(QFileInfo(ruta).absolutePath(), QDir(dir.filePath(QStringLiteral("temp"))).absolutePath());
  EXPECT_EQ(QFile::permissions(ruta) & 0x0077, 0) << "the file is private to its owner";
  const QStringList paginas = paginasPdf(ruta);
  ASSERT_EQ(paginas.size(), 1);
  EXPECT_TRUE(paginas[0].contains(QStringLiteral("impreso")));
  EXPECT_FALSE(paginas[0].contains(QStringLiteral("descartado")));
}

TEST_F(ImpresionPdf, BaseDeSoporteSeCreaConElFormatoA4) {
  EXPECT_THROW(CargarFormatoImpresora(*imp, soporte, 6), ErrorBD) << "the support database is not open";

  soporte = abrirBaseSoporte(dir.path());
  const QString ruta = rutaBaseSoporte(dir.path());
  ASSERT_TRUE(QFile::exists(ruta));
  EXPECT_EQ(QFile::permissions(ruta) & 0x0077, 0);
  for (const char* tabla : {"Informes", "datos", "Formatos impresora"})
    EXPECT_EQ(valor(soporte, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                    {QString::fromUtf8(tabla)})
                  .toInt(),
              1)
        << tabla;
  ejecutar(soporte,
           "INSERT INTO \"Formatos impresora\" VALUES (7, '  Times New Roman ', 'Courier New  ', 600, 297)");

  // A job in progress on US Letter.
  imp->fijarAnchoPapel(12240);
  imp->fijarAltoPapel(15840);
  imp->imprimirLinea(QStringLiteral("pendiente"));
  EXPECT_FALSE(CargarFormatoImpresora(*imp, soporte, 9));  // no such format: nothing changes
  EXPECT_EQ(imp->anchoPapel(), 12240);
  EXPECT_TRUE(imp->documentoEnCurso());

  auto fuentes = CargarFormatoImpresora(*imp, soporte, 7);  // 600 mm is beyond the printer: fonts only
  ASSERT_TRUE(fuentes);
  EXPECT_EQ(fuentes->gFuenteGeneral, QStringLiteral("Times New Roman"));
  EXPECT_EQ(fuentes->gFuenteDetalle, QStringLiteral("Courier New"));
  EXPECT_EQ(imp->anchoPapel(), 12240);
  EXPECT_TRUE(imp->documentoEnCurso());

  fuentes = CargarFormatoImpresora(*imp, soporte, 6);
  ASSERT_TRUE(fuentes);
  EXPECT_EQ(fuentes->gFuenteGeneral, QStringLiteral("Arial"));
  EXPECT_EQ(fuentes->gFuenteDetalle, QStringLiteral("Courier New"));
  EXPECT_EQ(imp->anchoPapel(), 11906);
  EXPECT_EQ(imp->altoPapel(), 16838);
  EXPECT_FALSE(imp->documentoEnCurso()) << "the job in progress is abandoned";
  EXPECT_EQ(imp->escala(), Impresora::Escala::Usuario);
  EXPECT_DOUBLE_EQ(imp->anchoEscala(), 11906);
  EXPECT_DOUBLE_EQ(imp->altoEscala(), 16838);
  EXPECT_DOUBLE_EQ(imp->izquierdaEscala(), 0);

  // Opened again, the existing file is kept with its rows.
  cerrarConexion(soporte);
  soporte = abrirBaseSoporte(dir.path());
  EXPECT_EQ(valor(soporte, "SELECT COUNT(*) FROM \"Formatos impresora\"").toInt(), 2);
  EXPECT_EQ(valor(soporte, "SELECT COUNT(*) FROM datos").toInt(), 1);
}

TEST_F(ImpresionPdf, PaginasSalenAlFicheroParcialAMedidaQueSeTerminan) {
  const QDir temp(dir.filePath(QStringLiteral("temp")));
  auto parciales = [&] { return temp.entryInfoList({QStringLiteral("*.parcial")}, QDir::Files); };
  constexpr int kPaginas = 60;
  std::vector<int> avisadas;
  std::vector<qint64> tamanos;  // of the partial file as each page is told
  imp->fijarProgreso([&](int pagina) {
    avisadas.push_back(pagina);
    const auto p = parciales();
    tamanos.push_back(p.size() == 1 ? p.first().size() : -1);
    return true;
  });
  for (int i = 1; i <= kPaginas; ++i) {
    if (i > 1) imp->nuevaPagina();
    for (int l = 0; l < 40; ++l) imp->imprimirLinea(QStringLiteral("hoja %1 linea %2 de un listado largo").arg(i).arg(l));
    if (i == 1) {
      EXPECT_TRUE(parciales().isEmpty()) << "nothing is written before a page is finished";
    }
  }
  ASSERT_EQ(avisadas.size(), size_t(kPaginas - 1));
  for (int i = 0; i < kPaginas - 1; ++i) EXPECT_EQ(avisadas[i], i + 1);
  EXPECT_TRUE(pdfsEnTemp().isEmpty()) << "no PDF until the job is ended";
  ASSERT_EQ(parciales().size(), 1);
  EXPECT_EQ(parciales().first().permissions() & 0x0077, 0) << "the partial file is private to its owner";
  // The file grows as the pages are finished (the writer buffers a little).
  EXPECT_TRUE(std::is_sorted(tamanos.begin(), tamanos.end()));
  EXPECT_GT(tamanos.back(), tamanos[kPaginas / 3]);

  const QString ruta = terminar();
  EXPECT_EQ(avisadas.size(), size_t(kPaginas)) << "the last page is told when the job ends";
  EXPECT_TRUE(parciales().isEmpty()) << "the partial file became the PDF";
  const QStringList paginas = paginasPdf(ruta);
  ASSERT_EQ(paginas.size(), kPaginas);
  EXPECT_TRUE(paginas[0].contains(QStringLiteral("hoja 1 linea 0")));
  EXPECT_TRUE(paginas[kPaginas - 1].contains(QStringLiteral("hoja %1 linea 39").arg(kPaginas)));
}

TEST_F(ImpresionPdf, TrabajoCanceladoDesdeElProgresoNoDejaNada) {
  const QDir temp(dir.filePath(QStringLiteral("temp")));
  for (int cancelarEn : {1, 2, 3}) {  // 3: the last page, sent when the job is ended
    int avisos = 0;
    imp->fijarProgreso([&](int pagina) {
      ++avisos;
      return pagina < cancelarEn;
    });
    imp->imprimirLinea(QStringLiteral("uno"));
    imp->nuevaPagina();
    imp->imprimirLinea(QStringLiteral("dos"));
    imp->nuevaPagina();
    imp->imprimirLinea(QStringLiteral("tres"));  // dropped when cancelled before
    EXPECT_EQ(imp->cancelado(), cancelarEn < 3) << cancelarEn;
    QString error;
    EXPECT_FALSE(imp->finalizarDocumento(&error)) << cancelarEn;
    EXPECT_EQ(error, QStringLiteral("La impresi\u00f3n se ha cancelado.")) << cancelarEn;
    EXPECT_EQ(avisos, cancelarEn) << "nothing is told after the cancel";
    EXPECT_FALSE(imp->cancelado());
    EXPECT_TRUE(temp.entryList(QDir::Files).isEmpty()) << cancelarEn;
  }

  // The next job prints whole.
  imp->fijarProgreso({});
  imp->imprimirLinea(QStringLiteral("de nuevo"));
  const QStringList paginas = paginasPdf(terminar());
  ASSERT_EQ(paginas.size(), 1);
  EXPECT_TRUE(paginas[0].contains(QStringLiteral("de nuevo")));
}

TEST_F(ImpresionPdf, TrabajoAbandonadoAMitadBorraSuFicheroParcial) {
  const QDir temp(dir.filePath(QStringLiteral("temp")));
  for (int i = 0; i < 3; ++i) {
    imp->imprimirLinea(QStringLiteral("hoja"));
    imp->nuevaPagina();
  }
  EXPECT_EQ(temp.entryList({QStringLiteral("*.parcial")}, QDir::Files).size(), 1);
  imp->abandonar();
  EXPECT_TRUE(temp.entryList(QDir::Files).isEmpty());

  imp->imprimirLinea(QStringLiteral("hoja"));
  imp->nuevaPagina();
  imp->imprimirLinea(QStringLiteral("hoja"));
  imp.reset();  // the printer goes away with the job unfinished
  EXPECT_TRUE(temp.entryList(QDir::Files).isEmpty());
}

TEST_F(ImpresionPdf, CarpetaTemporalQueNoSePuedeCrearSeDiceAlTerminar) {
  // A file where the temp folder should be.
  QFile bloqueo(dir.filePath(QStringLiteral("temp")));
  ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
  bloqueo.close();
  imp->imprimirLinea(QStringLiteral("uno"));
  imp->nuevaPagina();
  imp->imprimirLinea(QStringLiteral("dos"));
  QString error;
  EXPECT_FALSE(imp->finalizarDocumento(&error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("No se ha podido crear la carpeta"))) << error.toStdString();
  EXPECT_FALSE(imp->documentoEnCurso());
  EXPECT_TRUE(imp->rutaPdf().isEmpty());
}

// A temp folder this account may not write in: the job's file is not made,
// and the folder and the system's cause are told when the job ends.
TEST_F(ImpresionPdf, CarpetaTemporalSinEscrituraDiceLaCausa) {
  const QString temp = dir.filePath(QStringLiteral("temp"));
  ASSERT_TRUE(QDir().mkpath(temp));
  ASSERT_TRUE(QFile::setPermissions(temp, QFile::ReadOwner | QFile::ExeOwner));
  QString error;
  {
    // Root passes over permissions: held to them as any user.
    const fixtures::ConPermisosDeUsuario comoUsuario;
    ASSERT_TRUE(comoUsuario.hecho());
    imp->imprimirLinea(QStringLiteral("uno"));
    EXPECT_FALSE(imp->finalizarDocumento(&error));
  }
  EXPECT_EQ(error, "No se ha podido crear un fichero en la carpeta " + temp + ": permiso denegado (Permission denied).");
  EXPECT_TRUE(imp->rutaPdf().isEmpty());
  QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A PDF cut by the system's file size limit (`ulimit -f`) is never taken as
// printed, though the painter's end answers true: the job says why and
// leaves no file; one that fits the limit exactly is printed whole.
TEST_F(ImpresionPdf, PdfCortadoPorElLimiteDeFicheroNoSeDaPorImpreso) {
  auto imprimir = [](Impresora& i) {
    for (int pagina = 1; pagina <= 3; ++pagina) {
      for (int linea = 0; linea < 40; ++linea) i.imprimirLinea(QStringLiteral("Página %1, línea %2").arg(pagina).arg(linea));
      if (pagina < 3) i.nuevaPagina();
    }
  };
  imprimir(*imp);
  const QString entero = terminar();
  const qint64 tamano = QFileInfo(entero).size();
  ASSERT_GT(tamano, 0);
  ASSERT_TRUE(QFile::remove(entero));

  const QDir temp(dir.filePath(QStringLiteral("temp")));
  // The limit at the file's end, inside its last page, and before its
  // first page is out (the job's output fails while pages are still drawn).
  for (const qint64 limite : {tamano, tamano - 1, tamano / 2, qint64(64)}) {
    SCOPED_TRACE(limite);
    Impresora otra(dir.path());
    otra.fijarSalidaPdf(QStringLiteral("limitado"));
    QString error;
    bool hecho = false;
    {
      LimiteFicheros limitado{rlim_t(limite)};
      imprimir(otra);
      hecho = otra.finalizarDocumento(&error);
    }
    if (limite == tamano) {
      ASSERT_TRUE(hecho) << error.toStdString();
      EXPECT_EQ(QFileInfo(otra.rutaPdf()).size(), tamano);
      EXPECT_EQ(paginasPdf(otra.rutaPdf()).size(), 3);
      ASSERT_TRUE(QFile::remove(otra.rutaPdf()));
      continue;
    }
    EXPECT_FALSE(hecho);
    EXPECT_TRUE(otra.rutaPdf().isEmpty());
    // Named by the PDF the job was for, never by the partial file that
    // goes with the failure.
    EXPECT_EQ(error, "No se ha podido imprimir en el PDF «limitado» de la carpeta " + temp.path() +
                         ": el fichero de la impresión supera el tamaño máximo de fichero que el sistema permite a "
                         "esta cuenta.");
    EXPECT_EQ(temp.entryList(QDir::Files), QStringList());
  }
}
