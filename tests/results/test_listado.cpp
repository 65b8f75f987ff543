// The printed result listing, printed to PDF over the small race day and
// read back with pdftotext (-layout for the text, -bbox for positions) and
// pdftoppm (the frame's rules).

#include "results/Calculo.h"
#include "results/ListadoResultados.h"

#include "app/datos/Datos.h"
#include "app/comun/Constantes.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace vindaro;
using namespace vindaro::resultados;
using namespace vindaro::fixtures;

namespace {

// A printed line reduced to its words, for comparing texts whose gaps
// pdftotext only approximates.
QString palabras(const QString& linea) { return linea.simplified(); }

// A pigeon of member 0001 of club 00101 ("JUAN PEREZ GARCIA").
FilaResultado paloma(int n) {
  FilaResultado f;
  f.clas = n;
  f.anilla = QStringLiteral("ESP%1").arg(1000000 + n);
  f.anio = QStringLiteral("2024");
  f.club = fixtures::kClubNorte;
  f.socio = QStringLiteral("0001");
  f.np = 1;
  f.modalidad = QStringLiteral("CO");
  f.hComprobacion = QStringLiteral("11:10:04");
  f.hReal = QStringLiteral("11:10:00");
  f.distancia = 294580;
  f.velocidad = 1339.0 - n;
  f.puntos = 100;
  f.coeficiente = 0.0123456;
  return f;
}

// Each test gets a fresh temporary base loaded with the small race day, a printer that writes into
// that base's directory, and listing data for the speed race in general mode; tests only add rows
// or change fields.
class ListadoTest : public ::testing::Test {
 protected:
  // The printer is switched to PDF output before anything is printed, so every listing of a test
  // lands in a PDF that pdftotext and pdftoppm can read back.
  void SetUp() override {
    fixtures::cargarDiaPequeno(b.db);
    imp = std::make_unique<Impresora>(b.dir.path());
    datos.titulo = QStringLiteral("C.C. ALTAMAR");
    imp->fijarSalidaPdf(QStringLiteral("listado"));
    datos.fecha = fixtures::kFechaDia;
    datos.numero = fixtures::kConcursoVelocidad;
    datos.modo = ModoResultado::General;
  }
  // Releases the printer ahead of the other members, while the temporary directory it writes into
  // is still there.
  void TearDown() override {
    imp.reset();
  }

  // Prints the listing of `datos` and returns the PDF.
  QString imprimir() {
    // The result of finalizarDocumento is only expected, not asserted, so a failing test still
    // gets the path back and reports what it then reads.
    ImprimirResultados(*imp, b.db, datos);
    QString error;
    EXPECT_TRUE(imp->finalizarDocumento(&error)) << error.toStdString();
    return imp->rutaPdf();
  }
  // The pages of the listing, as pdftotext lays them out.
  QStringList paginas() { return paginasPdf(imprimir()); }
  // The first line of a page that holds `texto`, both reduced to their words.
  static QString lineaCon(const QString& pagina, const QString& texto) {
    // Returns an empty string when no line matches; tests rely on that to check that a ring is
    // absent from a page.
    for (const QString& l : pagina.split(u'\n'))
      if (palabras(l).contains(texto)) return palabras(l);
    return QString();
  }

  // Declared before the printer, so the base and its directory outlive it.
  fixtures::BaseTemporal b;
  std::unique_ptr<Impresora> imp;
  DatosListado datos;
};

}  // namespace

// 35 rows fill exactly one page and the 36th starts a second; each case rebuilds the rows and
// prints a new document.
TEST_F(ListadoTest, TreintaYCincoPalomasPorPagina) {
  const struct {
    int palomas;
    int paginas;
  } casos[] = {{35, 1}, {36, 2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.palomas);
    datos.filas.clear();
    for (int n = 1; n <= c.palomas; ++n) datos.filas.push_back(paloma(n));
    const QStringList p = paginas();
    ASSERT_EQ(p.size(), c.paginas);
    // In both cases page 1 ends at the 35th ring: it holds ESP1000035 and never ESP1000036.
    EXPECT_FALSE(lineaCon(p[0], QStringLiteral("ESP1000035-2024")).isEmpty());
    EXPECT_TRUE(lineaCon(p[0], QStringLiteral("ESP1000036-2024")).isEmpty());
    for (int i = 0; i < c.paginas; ++i) {
      // Every page carries the header, the headings and its own number.
      EXPECT_TRUE(palabras(p[i]).contains(QStringLiteral("CONCURSO : GENERAL")));
      EXPECT_FALSE(lineaCon(p[i], QStringLiteral("Nombre y Apellidos")).isEmpty());
      // The whole reduced line with "Pag." must equal "Pag. N", so nothing else is printed beside
      // the page number.
      EXPECT_EQ(lineaCon(p[i], QStringLiteral("Pag.")), QStringLiteral("Pag. %1").arg(i + 1));
    }
  }
  // The 36th pigeon is the one line of page 2, right under the headings.
  const QStringList p = paginas();
  ASSERT_EQ(p.size(), 2);
  const QStringList lineas = p[1].split(u'\n');
  // The first non-blank line after the headings must hold the 36th ring, so no blank or repeated
  // header line is printed between the headings and the rows.
  const auto titulos = std::find_if(lineas.begin(), lineas.end(),
                                    [](const QString& l) { return l.contains(QStringLiteral("Nombre y Apellidos")); });
  ASSERT_NE(titulos, lineas.end());
  const auto siguiente =
      std::find_if(titulos + 1, lineas.end(), [](const QString& l) { return !l.trimmed().isEmpty(); });
  ASSERT_NE(siguiente, lineas.end());
  EXPECT_TRUE(siguiente->contains(QStringLiteral("ESP1000036-2024")));
}

// One row of each kind the grid shows; every expected line is the whole printed row reduced to its
// words.
TEST_F(ListadoTest, LineasDePalomaComoLasMuestraLaRejilla) {
  FilaResultado normal = paloma(1);

  FilaResultado sinPuntos = paloma(2);  // classified, not scoring
  sinPuntos.puntos = 0;
  // The expected line for ESP1000002 has no "100": a row marked as not scoring prints an empty
  // points column but still prints its coefficient.
  sinPuntos.noPuntua = true;

  FilaResultado fueraConcurso = paloma(3);
  // An FC row prints points and coefficient like a CO row; only its modality column differs.
  fueraConcurso.modalidad = QStringLiteral("FC");

  // A series group: the member's later row has no place, distance, speed,
  // points or coefficient.
  FilaResultado serie = paloma(4);
  // With no place the place column prints 0, and the reset distance, speed, points and coefficient
  // print nothing, so the line ends after H.Real.
  serie.clas.reset();
  serie.np = 2;
  serie.modalidad = QStringLiteral("SE");
  serie.distancia.reset();
  serie.velocidad.reset();
  serie.puntos.reset();
  serie.coeficiente.reset();

  FilaResultado sinSocio = paloma(5);
  // Member 0099 is not in the base, so the name column is blank and the reduced line goes straight
  // from the ring to NP.
  sinSocio.socio = QStringLiteral("0099");

  FilaResultado nombreLargo = paloma(6);
  nombreLargo.socio = QStringLiteral("0003");
  // The 31st character of the joined name is the space before CONCEPCION, so after reduction the
  // line keeps 30 characters, ending at "DE LA".
  ejecutar(b.db, "UPDATE Socio SET Apellidos = 'RODRIGUEZ MARTIN DE LA CONCEPCION' WHERE Club = ? AND Codigo = '0003'",
           {fixtures::kClubNorte});

  datos.filas = {normal, sinPuntos, fueraConcurso, serie, sinSocio, nombreLargo};
  const QString pagina = paginas().value(0);

  const struct {
    const char* anilla;
    const char* linea;
  } casos[] = {
      {"ESP1000001",
       "1 00101 0001 ESP1000001-2024 JUAN PEREZ GARCIA 1 CO 11:10:04 11:10:00 294580 1338,000 100 0,012346"},
      {"ESP1000002", "2 00101 0001 ESP1000002-2024 JUAN PEREZ GARCIA 1 CO 11:10:04 11:10:00 294580 1337,000 0,012346"},
      {"ESP1000003",
       "3 00101 0001 ESP1000003-2024 JUAN PEREZ GARCIA 1 FC 11:10:04 11:10:00 294580 1336,000 100 0,012346"},
      {"ESP1000004", "0 00101 0001 ESP1000004-2024 JUAN PEREZ GARCIA 2 SE 11:10:04 11:10:00"},
      {"ESP1000005", "5 00101 0099 ESP1000005-2024 1 CO 11:10:04 11:10:00 294580 1334,000 100 0,012346"},
      // "ANTONIO RODRIGUEZ MARTIN DE LA CONCEPCION" cut at 31 characters.
      {"ESP1000006",
       "6 00101 0003 ESP1000006-2024 ANTONIO RODRIGUEZ MARTIN DE LA 1 CO 11:10:04 11:10:00 294580 1333,000 100 "
       "0,012346"},
  };
  // Speeds print with three decimals and a decimal comma (1339 - 1 gives 1338,000), and the
  // coefficient 0.0123456 prints rounded to six decimals as 0,012346.
  for (const auto& c : casos) EXPECT_EQ(lineaCon(pagina, QString::fromLatin1(c.anilla)), QString::fromLatin1(c.linea));
}

// The listing prints each speed as the grid shows it, rounded once from
// the value the calculation holds.
TEST_F(ListadoTest, VelocidadComoLaCalcula) {
  // Speeds in metres per minute: 141349 × 60 / 9005 = 941.8034 prints 941,803; 22645 × 60 / 960 =
  // 1415.3125 lies exactly on a half and prints 1415,313; 180000 × 60 / 10818 = 998.3361 prints
  // 998,336.
  const struct {
    std::int64_t metros, segundos;
    const char* impresa;
  } casos[] = {{141349, 9005, "941,803"}, {22645, 960, "1415,313"}, {180000, 10818, "998,336"}};
  datos.filas.clear();
  for (const auto& c : casos) {
    // Numbering the row by the current size gives the three rows distinct rings 1, 2 and 3.
    FilaResultado f = paloma(static_cast<int>(datos.filas.size()) + 1);
    f.distancia = c.metros;
    f.velocidad = velocidadSimple(static_cast<double>(c.metros * 60) / static_cast<double>(c.segundos));
    datos.filas.push_back(f);
  }
  const QString pagina = paginas().value(0);
  for (size_t i = 0; i < datos.filas.size(); ++i) {
    const QString linea = lineaCon(pagina, datos.filas[i].paloma());
    // Word 12 of the reduced line is the speed: place, club, member, ring, three name words, NP,
    // modality, the two times and distance come first.
    EXPECT_EQ(linea.section(u' ', 12, 12), QString::fromLatin1(casos[i].impresa)) << linea.toStdString();
  }
}

// Masking depends on both the FormatoAnilla setting in Genera and the row-level box; each case
// rewrites the setting before printing again.
TEST_F(ListadoTest, AnillaOcultaSoloConFormatoYCasillaMarcada) {
  FilaResultado f = paloma(1);
  f.anilla = QStringLiteral("ESP1234567");
  f.anio = QStringLiteral("2011");
  datos.filas = {f};
  const struct {
    int formato;
    bool ocultar;
    const char* impresa;
  } casos[] = {
      // The ring alone is masked, then the year appended.
      {1, true, "xxxx234567-2011"},
      {3, true, "xxP1234567-2011"},
      {1, false, "ESP1234567-2011"},
      {0, true, "ESP1234567-2011"},  // masking not configured
  };
  // Formats 1 and 3 differ only in how many leading characters of the ring are replaced: four and
  // two in these cases.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.formato);
    ejecutar(b.db, "UPDATE Genera SET FormatoAnilla = ?", {c.formato});
    datos.ocultarAnilla = c.ocultar;
    const QString linea = lineaCon(paginas().value(0), QStringLiteral("JUAN PEREZ"));
    // Word 3 of the reduced line is the printed ring with its year.
    EXPECT_EQ(linea.section(u' ', 3, 3), QString::fromLatin1(c.impresa)) << linea.toStdString();
  }
}

TEST_F(ListadoTest, UnFormatoDeAnillaIlegibleNoImprimeNada) {
  // The format is set to a masking value before the column is renamed, so the read of
  // FormatoAnilla must fail when masking is asked for.
  ejecutar(b.db, "UPDATE Genera SET FormatoAnilla = 3");
  ejecutar(b.db, "ALTER TABLE Genera RENAME COLUMN FormatoAnilla TO Otro");
  datos.ocultarAnilla = true;
  datos.filas = {paloma(1)};
  try {
    ImprimirResultados(*imp, b.db, datos);
    // Reached only when no exception is thrown; an exception other than ErrorBD escapes and fails
    // the test.
    ADD_FAILURE() << "the listing was printed";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("FormatoAnilla")) << e.texto().toStdString();
  }
  // After the failed print no document is left open, closing still succeeds, and no PDF path is
  // recorded.
  EXPECT_FALSE(imp->documentoEnCurso());
  EXPECT_TRUE(imp->finalizarDocumento());
  EXPECT_TRUE(imp->rutaPdf().isEmpty());  // no file either
}

// This test prints the header of the long-distance race, with a federation title and a zone.
TEST_F(ListadoTest, CabeceraConLosDatosDelConcurso) {
  // Names longer than 20: the release point is cut, the championship is not.
  ejecutar(b.db, "UPDATE PuntoSuelta SET Nombre = 'PUERTO DE LAS NIEVES ALTO' WHERE Codigo = ?",
           {fixtures::kPuntoSuelta});
  // The expected release point, "PUERTO DE LAS NIEVES", is its first 20 characters, while the
  // championship name of 27 characters prints whole.
  ejecutar(b.db, "UPDATE Campeonato SET Campeonato = 'CAMPEONATO INSULAR DE FONDO' WHERE Codigo = ?",
           {fixtures::kCampeonato});
  // These three counts print as Nº TOTAL, PALOMAS A CAMPEONATO and PALOMAS QUE PUNTUAN.
  ejecutar(b.db, "UPDATE Concurso SET Total = 17, Competicion = 15, Puntuan = 5 WHERE Numero = ?",
           {fixtures::kConcursoFondo});
  datos.titulo = kTituloFederacion;
  datos.numero = fixtures::kConcursoFondo;
  // With a zone set, the modality line adds "- ZONA : NORTE".
  datos.zona = QStringLiteral("NORTE");
  datos.filas = {paloma(1)};

  const QString pagina = paginas().value(0);
  // pdftotext joins the title's spaced letters into words.
  EXPECT_EQ(lineaCon(pagina, QStringLiteral("FEDERACI")).remove(u' '), QString(kTituloFederacion).remove(u' '));
  const QStringList esperadas = {
      "CONCURSO : GENERAL",
      "Nº TOTAL DE PALOMAS : 17 PUNTO SUELTA : PUERTO DE LAS NIEVES FECHA : 16/05/26",
      "PALOMAS A CAMPEONATO : 15 CAMPEONATO : CAMPEONATO INSULAR DE FONDO HORA SUELTA : 07:30:00",
      "PALOMAS QUE PUNTUAN : 5 MODALIDAD : FONDO - ZONA : NORTE HORA APERTURA : 20:00:00",
      "Clas Club Socio NºAnilla Nombre y Apellidos NP Mo H.Compro H.Real Distan. Velocidad Ptos Coefic.",
  };
  // Each expected line is found by its first two words, for example "CONCURSO :", and then
  // compared whole.
  for (const QString& e : esperadas) EXPECT_EQ(lineaCon(pagina, e.section(u' ', 0, 1)), e);
}

// Each result mode prints its own word after "CONCURSO :"; Ninguno prints the label alone.
TEST_F(ListadoTest, ModoDeResultadoEnLaCabecera) {
  const struct {
    ModoResultado modo;
    const char* linea;
  } casos[] = {
      {ModoResultado::General, "CONCURSO : GENERAL"},
      {ModoResultado::Designada, "CONCURSO : DESIGNADAS"},
      {ModoResultado::Serie, "CONCURSO : SERIES"},
      {ModoResultado::Ninguno, "CONCURSO :"},
  };
  datos.filas = {paloma(1)};
  for (const auto& c : casos) {
    datos.modo = c.modo;
    EXPECT_EQ(lineaCon(paginas().value(0), QStringLiteral("CONCURSO ")), QString::fromLatin1(c.linea));
  }
  // Without a zone the modality line names none.
  EXPECT_FALSE(lineaCon(paginas().value(0), QStringLiteral("MODALIDAD")).contains(QStringLiteral("ZONA")));
}

TEST_F(ListadoTest, PosicionesEnCeldasDeCaracter) {
  datos.filas = {paloma(1)};
  const QString pdf = imprimir();

  // Character cells of 120 x 240 twips, in millimetres.
  const auto mmX = [](double celdas) { return celdas * 120 * 25.4 / 1440; };
  const auto mmY = [](double filas) { return filas * 240 * 25.4 / 1440; };

  // Words and the cell of their top left corner.
  const QList<Palabra> impresas = palabrasPdf(pdf).value(0);
  const struct {
    const char* palabra;
    double x, y;
  } casos[] = {
      {"Clas", 2, 8},   {"Coefic.", 122, 8}, {"CONCURSO", 2, 3}, {"FECHA", 103, 4},
      {"ESP1000001-2024", 20, 10}, {"CO", 74, 10}, {"0,012346", 120, 10}, {"Pag.", 123, 46},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.palabra);
    const auto p = std::find_if(impresas.begin(), impresas.end(),
                                [&c](const Palabra& w) { return w.texto == QString::fromUtf8(c.palabra); });
    ASSERT_NE(p, impresas.end());
    // Values right-aligned with leading blanks start at or after their column.
    EXPECT_GE(p->x, mmX(c.x) - 0.5);
    // A word must start within five cells of its column, which also allows for right-aligned
    // values.
    EXPECT_LT(p->x, mmX(c.x + 5));
    // Vertical positions may differ by up to 1.5 mm, about a third of a row.
    EXPECT_NEAR(p->y, mmY(c.y), 1.5);
  }

  // The frame: vertical rules through an empty row, nothing between them.
  const QImage img = imagenPdf(pdf, b.dir.path());
  ASSERT_FALSE(img.isNull());
  // A hairline may fall on the pixel beside its exact place.
  const auto regla = [&](double x) {
    return oscuro(img, x - 0.1, mmY(30)) || oscuro(img, x, mmY(30)) || oscuro(img, x + 0.1, mmY(30));
  };
  // Row 30 lies below the single data row, so only the vertical column rules can darken it at
  // these cell boundaries.
  for (int x : {1, 7, 14, 19, 34, 69, 73, 77, 85, 93, 102, 113, 120, 128}) EXPECT_TRUE(regla(mmX(x))) << x;
  // Points inside columns stay blank on the empty row.
  for (double x : {4.0, 50.0, 110.0}) EXPECT_FALSE(oscuro(img, mmX(x), mmY(30))) << x;
  // The bottom rule crosses row 45, just above the page number at row 46.
  EXPECT_TRUE(oscuro(img, mmX(60), mmY(45)));  // bottom rule
}

// Prints only the race header, with a betting block, on a printer set up by hand instead of by the
// listing.
TEST_F(ListadoTest, CabeceraDeLasApuestas) {
  imp->fijarOrientacion(Impresora::Orientacion::Horizontal);
  imp->fijarEscala(Impresora::Escala::Caracteres);
  imp->fijarFuente(QStringLiteral("Times New Roman"));
  imp->fijarTamanoFuente(10);
  ImprimirCabeceraConcurso(*imp, b.db, datos, BloqueApuestas{50, 1.5});
  QString error;
  ASSERT_TRUE(imp->finalizarDocumento(&error)) << error.toStdString();
  const QString texto = paginasPdf(imp->rutaPdf()).value(0);
  EXPECT_TRUE(lineaCon(texto, QStringLiteral("PUNTO SUELTA")).contains(QStringLiteral("PUL")));
  EXPECT_TRUE(lineaCon(texto, QStringLiteral("CAMPEONATO :")).contains(QStringLiteral("SIMPLE")));
  // The block's values print as "AL 50% = x 1,50": the percentage first, then the factor with two
  // decimals and a decimal comma.
  EXPECT_TRUE(lineaCon(texto, QStringLiteral("MODALIDAD")).contains(QStringLiteral("AL 50% = x 1,50")));
}

// Rows come from the real calculation and must print in the order calcularResultado returns them,
// across all pages.
TEST_F(ListadoTest, ClasificacionCalculadaEnSuOrden) {
  PeticionCalculo p;
  p.fecha = datos.fecha;
  p.numero = datos.numero;
  p.modo = ModoResultado::General;
  p.limites = {60, 3600, 60, 3600};
  datos.filas = calcularResultado(b.db, p).filas;
  ASSERT_GE(datos.filas.size(), 3u);

  QStringList impresas;
  // Matches each printed ring with its year, in the same form that paloma() yields for the
  // expected list.
  static const QRegularExpression anilla(QStringLiteral("ESP\\d{7}-\\d{4}"));
  for (const QString& pagina : paginas())
    for (auto it = anilla.globalMatch(pagina); it.hasNext();) impresas << it.next().captured(0);
  QStringList esperadas;
  for (const FilaResultado& f : datos.filas) esperadas << f.paloma();
  EXPECT_EQ(impresas, esperadas);
}

// The callback is told each page number as it is printed; returning true lets printing go on.
TEST_F(ListadoTest, ProgresoPorPaginaHastaLasDelListado) {
  for (int palomas : {0, 35, 36, 71}) {
    SCOPED_TRACE(palomas);
    datos.filas.clear();
    for (int n = 1; n <= palomas; ++n) datos.filas.push_back(paloma(n));
    std::vector<int> avisadas;
    imp->fijarProgreso([&](int pagina) {
      avisadas.push_back(pagina);
      return true;
    });
    const QStringList p = paginas();
    // The page count from paginasListado must match both the pages read back and the number of
    // calls, and the last call carries the last page.
    const int total = paginasListado(datos.filas.size());
    EXPECT_EQ(int(p.size()), total);
    ASSERT_EQ(int(avisadas.size()), total);
    EXPECT_EQ(avisadas.back(), total);
  }
}

// 100 rows need several pages, but returning false on the first call stops printing.
TEST_F(ListadoTest, ListadoCanceladoSeDetieneSinDejarFichero) {
  for (int n = 1; n <= 100; ++n) datos.filas.push_back(paloma(n));
  std::vector<int> avisadas;
  imp->fijarProgreso([&](int pagina) {
    avisadas.push_back(pagina);
    return false;
  });
  ImprimirResultados(*imp, b.db, datos);
  EXPECT_TRUE(imp->cancelado());
  // Only page 1 is reported, so no later page is started after the cancellation.
  EXPECT_EQ(avisadas, std::vector<int>({1}));
  QString error;
  EXPECT_FALSE(imp->finalizarDocumento(&error));
  EXPECT_EQ(error, QStringLiteral("La impresi\u00f3n se ha cancelado."));
  // The cancelled print leaves no file in the base's temp directory.
  EXPECT_TRUE(QDir(b.dir.filePath(QStringLiteral("temp"))).entryList(QDir::Files).isEmpty());
}
