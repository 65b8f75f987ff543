// The printed standings, read back from the PDF: header, columns in
// character positions, cuts, pages.

#include "app/reglas/Validaciones.h"
#include "classifications/ListadoClasificacion.h"
#include "fixtures/Pdf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace vindaro::pruebas {
namespace {

using namespace clasificaciones;
using fixtures::Palabra;

// A row with a fixed ring, member, colour, sex and a coefficient of 100000, which prints as
// "0,100000". Place, total and name vary by test.
FilaClasificacion fila(std::int64_t puesto, std::int64_t total = 35, const QString& nombre = "PEREZ, ANA") {
  FilaClasificacion f;
  f.puesto = puesto;
  f.anilla = {"ESP1234567", 2025};
  f.socio = {"00101", "0001"};
  f.nombre = nombre;
  f.color = "AZUL";
  f.macho = true;
  f.total = total;
  f.coeficiente = 100000;
  return f;
}

class ListadoClasificacion : public ::testing::Test {
 protected:
  void SetUp() override {
    cab.titulo = "FEDERACION DE PRUEBA";
    cab.campeonato = "02-INSULAR ";
    cab.tipoConcurso = "VELOCIDAD";
    cab.puntoSuelta = "101-ORZOLA";
    cab.desde = "01/01/2026";
    cab.hasta = "31/12/2026";
    cab.modalidad = "GRAL+SER+DES";
  }
  // Prints and returns the PDF.
  QString imprimir(const Clasificacion& c, int formato = 0) {
    Impresora imp(dir.path());
    imp.fijarSalidaPdf("clasificacion");
    // The printed pages still come out as portrait A4, as the page-size check below expects.
    imp.fijarOrientacion(Impresora::Orientacion::Horizontal);  // what an earlier listing left
    // A returned message means printing failed, and its text is shown in the failure.
    const auto m = imprimirClasificacion(imp, cab, c, formato);
    EXPECT_FALSE(m) << (m ? m->texto.toStdString() : "");
    return imp.rutaPdf();
  }
  // The word printed on page 1 whose text is `texto`; fails when none.
  static Palabra palabra(const QList<Palabra>& ps, const QString& texto) {
    const auto p = std::find_if(ps.begin(), ps.end(), [&](const Palabra& w) { return w.texto == texto; });
    EXPECT_NE(p, ps.end()) << texto.toStdString();
    // A missing word gets position -100, -100, so the later column checks fail instead of reading
    // past the end.
    return p == ps.end() ? Palabra{texto, -100, -100} : *p;
  }
  // The column a word starts in, at `puntos` points.
  static int columnaDe(const Palabra& p, double puntos) {
    // x is treated as millimetres from a 5 mm margin. A monospace character is 0.6 of the point
    // size wide, converted to mm by 25.4 / 72, so at 10 pt one column is 2.1167 mm; columns are
    // counted from 1.
    return static_cast<int>(std::lround((p.x - 5) / (puntos * 0.6 * 25.4 / 72))) + 1;
  }

  QTemporaryDir dir;
  CabeceraListado cab;
};

TEST_F(ListadoClasificacion, CabeceraConLosFiltros) {
  for (Modalidad m : {Modalidad::Designada, Modalidad::Series, Modalidad::General, Modalidad::SerieDesignada,
                      Modalidad::GralSerDes}) {
    cab.modalidad = tituloModalidad(m);
    for (TipoListado t : {TipoListado::Socios, TipoListado::Palomas}) {
      const QString texto = fixtures::paginasPdf(imprimir({t, Valoracion::Puntos, {fila(1)}})).value(0);
      // cab.campeonato has a trailing space, so only the text before it is checked.
      EXPECT_TRUE(texto.contains("CAMPEONATO : 02-INSULAR")) << texto.toStdString();
      EXPECT_TRUE(texto.contains("TIPO CONCURSO : VELOCIDAD"));
      EXPECT_TRUE(texto.contains("DESDE EL 01/01/2026 HASTA EL 31/12/2026"));
      EXPECT_TRUE(texto.contains("MODALIDAD : " + tituloModalidad(m)));
      EXPECT_TRUE(texto.contains("PUNTO DE SUELTA : 101-ORZOLA"));
      // The rule under the header is 98 underscores for members and 107 for pigeons. Checking that
      // one more underscore is absent makes the length exact.
      const int raya = t == TipoListado::Socios ? 98 : 107;
      // The extracted text may end lines with either \n or \r.
      EXPECT_TRUE(texto.contains(QString(raya, '_') + '\n') || texto.contains(QString(raya, '_') + "\r"));
      EXPECT_FALSE(texto.contains(QString(raya + 1, '_')));
    }
  }
  EXPECT_EQ(tituloModalidad(Modalidad::GralSerDes), "GRAL+SER+DES");
  EXPECT_EQ(tituloModalidad(Modalidad::SerieDesignada), "SERIE+DESIGNADA");
}

TEST_F(ListadoClasificacion, TituloCentradoEnCien) {
  const struct {
    QString titulo;
    int columna;
  } casos[] = {{QString(30, 'T'), 35}, {QString(25, 'V'), 38}};
  for (const auto& c : casos) {
    cab.titulo = c.titulo;
    // An empty listing still prints the header with its title.
    const auto ps = fixtures::palabrasPdf(imprimir({TipoListado::Socios, Valoracion::Puntos, {}})).value(0);
    EXPECT_EQ(columnaDe(palabra(ps, c.titulo), 10), c.columna);
  }
}

TEST_F(ListadoClasificacion, ColumnasDeLasFilas) {
  // "what", listing, valuation, the rows, the word and the column where it
  // ends.
  struct Caso {
    const char* que;
    TipoListado tipo;
    Valoracion v;
    std::vector<FilaClasificacion> filas;
    QString palabra;
    int termina;
  };
  // These are end columns at 9 pt. Places are right-aligned, ending at 8 for members and at 4 for
  // pigeons whatever their width. A total longer than its field still ends at 82 and extends to
  // the left.
  const Caso casos[] = {
      {"member place of 1 digit", TipoListado::Socios, Valoracion::Puntos, {fila(7)}, "7", 8},
      {"member place of 3 digits", TipoListado::Socios, Valoracion::Puntos, {fila(123)}, "123", 8},
      {"pigeon place of 2 digits", TipoListado::Palomas, Valoracion::Puntos, {fila(42)}, "42", 4},
      {"pigeon place of 3 digits", TipoListado::Palomas, Valoracion::Puntos, {fila(123)}, "123", 4},
      {"member points", TipoListado::Socios, Valoracion::Puntos, {fila(1, 35)}, "35", 82},
      {"member coefficient", TipoListado::Socios, Valoracion::Puntos, {fila(1)}, "0,100000", 96},
      {"member kilometres", TipoListado::Socios, Valoracion::Kilometros, {fila(1, 273456)}, "273,456", 99},
      {"pigeon kilometres", TipoListado::Palomas, Valoracion::Kilometros, {fila(1, 273456)}, "273,456", 103},
      {"pigeon coefficient", TipoListado::Palomas, Valoracion::Puntos, {fila(1)}, "0,100000", 105},
      {"points longer than the field, printed whole", TipoListado::Socios, Valoracion::Puntos,
       {fila(1, 12345678901LL)}, "12345678901", 82},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const QString pdf = imprimir({c.tipo, c.v, c.filas});
    const auto ps = fixtures::palabrasPdf(pdf).value(0);
    const Palabra p = palabra(ps, c.palabra);
    // The end column is the start column plus the word's length minus one.
    EXPECT_EQ(columnaDe(p, 9) + c.palabra.size() - 1, c.termina);
    if (c.v == Valoracion::Kilometros) {
      // Kilometre listings print no coefficient, so "0,100000" must be absent.
      EXPECT_FALSE(fixtures::paginasPdf(pdf).value(0).contains("0,100000"));
    }
  }
}

TEST_F(ListadoClasificacion, NombresYColoresLargosSeCortan) {
  const QString nombre50 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWX";
  FilaClasificacion f = fila(1, 35, nombre50);
  f.color = "AZULPLATEADO";
  const QString socios = fixtures::paginasPdf(imprimir({TipoListado::Socios, Valoracion::Puntos, {f}})).value(0);
  // Member points listings cut the name to 41 characters and kilometre listings keep all 50.
  // Pigeon listings cut the name to 38 and the colour to 10.
  EXPECT_TRUE(socios.contains(nombre50.left(41) + " ")) << socios.toStdString();
  EXPECT_FALSE(socios.contains(nombre50.left(42)));
  const QString kms = fixtures::paginasPdf(imprimir({TipoListado::Socios, Valoracion::Kilometros, {f}})).value(0);
  EXPECT_TRUE(kms.contains(nombre50)) << kms.toStdString();
  const QString palomas = fixtures::paginasPdf(imprimir({TipoListado::Palomas, Valoracion::Puntos, {f}})).value(0);
  EXPECT_TRUE(palomas.contains(nombre50.left(38))) << palomas.toStdString();
  EXPECT_FALSE(palomas.contains(nombre50.left(39)));
  EXPECT_TRUE(palomas.contains("AZULPLATEA"));
  EXPECT_FALSE(palomas.contains("AZULPLATEAD"));
  // One line per row: the points stay on the name's line.
  const auto ps = fixtures::palabrasPdf(imprimir({TipoListado::Socios, Valoracion::Puntos, {f}})).value(0);
  // Sharing a baseline within 0.3 shows the long name was cut rather than wrapped onto a second
  // line.
  EXPECT_NEAR(palabra(ps, "35").y, palabra(ps, "00101").y, 0.3);
}

TEST_F(ListadoClasificacion, AnillaOcultaComoEnElListadoDeResultados) {
  const QString texto = fixtures::paginasPdf(imprimir({TipoListado::Palomas, Valoracion::Puntos, {fila(1)}}, 3)).value(0);
  // Format 3 prints the ring through anillaParaListado, here keeping "567-2025" and hiding the
  // full number. Format 0 prints it whole as "ESP1234567-2025".
  EXPECT_TRUE(texto.contains(anillaParaListado("ESP1234567", 2025, 3))) << texto.toStdString();
  EXPECT_FALSE(texto.contains("ESP1234567"));
  EXPECT_TRUE(texto.contains("567-2025"));
  const QString claro = fixtures::paginasPdf(imprimir({TipoListado::Palomas, Valoracion::Puntos, {fila(1)}})).value(0);
  EXPECT_TRUE(claro.contains("ESP1234567-2025"));
}

TEST_F(ListadoClasificacion, PaginasDe59Y67FilasVerticales) {
  // The first page holds 59 rows and each later page holds 67. So 59 + 67 = 126 rows fit on two
  // pages, 127 need three, and zero rows still give one page.
  EXPECT_EQ(paginasListado(0), 1);
  EXPECT_EQ(paginasListado(59), 1);
  EXPECT_EQ(paginasListado(60), 2);
  EXPECT_EQ(paginasListado(126), 2);
  EXPECT_EQ(paginasListado(127), 3);
  for (int n : {126, 127}) {
    std::vector<FilaClasificacion> filas;
    // Places from 1001 upward make each row findable by number: row 59 is 1059 and row 60 is 1060.
    for (int i = 1; i <= n; ++i) filas.push_back(fila(1000 + i));
    const QString pdf = imprimir({TipoListado::Socios, Valoracion::Puntos, filas});
    const QStringList paginas = fixtures::paginasPdf(pdf);
    ASSERT_EQ(paginas.size(), n == 126 ? 2 : 3);
    EXPECT_TRUE(paginas[0].contains("1059") && !paginas[0].contains("1060"));
    EXPECT_TRUE(paginas[1].contains("1060") && paginas[1].contains("1126"));
    // The filter header is printed on page 1 only.
    EXPECT_FALSE(paginas[1].contains("CAMPEONATO"));
    const QString info = fixtures::ejecutarPoppler("pdfinfo", {pdf});
    // 595 x 841 or 842 points is A4 portrait, even though imprimir set landscape first.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]"))) << info.toStdString();
  }
}

TEST_F(ListadoClasificacion, UnaImpresoraQueFallaDaUnMensajeYNoDejaNada) {
  // The working folder's "temp" is a file: the PDF cannot be written.
  QFile bloqueo(dir.filePath("temp"));
  ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
  bloqueo.close();
  Impresora imp(dir.path());
  imp.fijarSalidaPdf("clasificacion");
  const auto m = imprimirClasificacion(imp, cab, {TipoListado::Socios, Valoracion::Puntos, {fila(1)}}, 0);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->texto.startsWith("ERROR: ")) << m->texto.toStdString();
  EXPECT_TRUE(m->texto.endsWith(".Es posible que el tipo de letra elegido no este disponible para la impresora "
                                "activa. Se utilizará un tipo letra por defecto."));
  // After the failure no document stays open and no PDF path is left behind.
  EXPECT_FALSE(imp.documentoEnCurso());
  EXPECT_TRUE(imp.rutaPdf().isEmpty());
}

TEST(ColumnasDeListado, UnaColumnaAIzquierdaPasaALaLineaSiguiente) {
  // Columns are 1-based: column 3 gets two leading spaces, and "C" lands at column 8 after "AB"
  // ends at column 4.
  EXPECT_EQ(lineasPorColumnas({{3, "AB"}, {8, "C"}}), (QStringList{"  AB   C"}));
  // "ABCDEFG" runs to column 9, past X's column 5, so X starts a new line with four spaces.
  EXPECT_EQ(lineasPorColumnas({{3, "ABCDEFG"}, {5, "X"}}), (QStringList{"  ABCDEFG", "    X"}));
  // Column 0 prints at the start of the line.
  EXPECT_EQ(lineasPorColumnas({{0, "A"}}), (QStringList{"A"}));
  // With 5.25 as the second argument, the output opens with an empty line before the column-6
  // text.
  EXPECT_EQ(lineasPorColumnas({{6, "CLAS"}}, 5.25), (QStringList{"", "     CLAS"}));
}

}  // namespace
}  // namespace vindaro::pruebas
