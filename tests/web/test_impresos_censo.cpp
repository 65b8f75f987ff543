// The census forms printed to PDF and read back: the declaration sheet,
// the member's census list over several sheets, the club's census
// summary with its frame; a failing print leaves no file. Census year
// 2014, print date 04/05/2014.

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "web/BaseCenso.h"
#include "web/ImpresosCenso.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

using namespace vindaro;
using namespace vindaro::web;
using fixtures::Palabra;
using Pagina = QList<Palabra>;

namespace {

constexpr double kTolerancia = 0.5;

// The words of each page, XML escapes read back.
QList<Pagina> leerPaginas(const QString& ruta) {
  QList<Pagina> r = fixtures::palabrasPdf(ruta);
  for (Pagina& p : r)
    for (Palabra& w : p)
      w.texto.replace("&apos;", "'").replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
  return r;
}

// A phrase's words, in order, with the first at (x, y).
bool frase(const Pagina& p, const QString& texto, double x, double y) {
  const QStringList w = texto.split(u' ', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i + w.size() <= p.size(); ++i) {
    if (p[i].texto != w[0] || std::abs(p[i].x - x) > kTolerancia || std::abs(p[i].y - y) > kTolerancia) continue;
    bool todas = true;
    for (qsizetype k = 1; k < w.size() && todas; ++k) todas = p[i + k].texto == w[k];
    if (todas) return true;
  }
  return false;
}
// Texts expected with their first word at (x, y), on one page.
struct Posicion {
  const char* texto;
  double x, y;
};
void comprobar(const Pagina& p, std::initializer_list<Posicion> posiciones, const std::string& caso = {}) {
  for (const Posicion& c : posiciones)
    EXPECT_TRUE(frase(p, c.texto, c.x, c.y)) << caso << c.texto << " en " << c.x << ", " << c.y;
}

// A word ending at x (right-aligned), its top at y.
bool alineada(const Pagina& p, const QString& texto, double xFin, double y) {
  for (const Palabra& w : p)
    if (w.texto == texto && std::abs(w.xFin - xFin) <= kTolerancia && std::abs(w.y - y) <= kTolerancia) return true;
  return false;
}
bool contiene(const Pagina& p, const QString& texto) {
  for (const Palabra& w : p)
    if (w.texto == texto) return true;
  return false;
}
// The words printed between two heights, joined by one blank.
QString texto(const Pagina& p, double desde, double hasta) {
  QStringList r;
  for (const Palabra& w : p)
    if (w.y >= desde && w.y < hasta) r << w.texto;
  return r.join(u' ');
}
QString normal(const QString& t) { return t.split(u' ', Qt::SkipEmptyParts).join(u' '); }

// Ink within a quarter of a millimetre of (x, y) on a page image.
bool tinta(const QImage& img, double x, double y) {
  for (double dx = -0.25; dx <= 0.25; dx += 0.1)
    for (double dy = -0.25; dy <= 0.25; dy += 0.1)
      if (fixtures::oscuro(img, x + dx, y + dy)) return true;
  return false;
}

// The two federation emblems told apart on the page: the national one all
// black, the Canary one black above and white below.
QImage emblema(bool mitad) {
  QImage img(60, 60, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(0, 0, 60, mitad ? 30 : 60, Qt::black);
  return img;
}

class ImpresosCenso : public ::testing::Test {
 protected:
  void SetUp() override {
    const Conexion c(abrirOCrearBDCenso(carpeta()));
    escribir(c, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'C.C. Norte', 17), "
                "('00202', 'C.C. Sur', 18)");
    escribir(c, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia, "
                "LicenciaNacional, TanDem) VALUES (41, '0012', 'Ana', 'Gil Pérez', 17, '1234Z', '77', 1, 0)");
    escribir(base.db, "INSERT INTO Club (Codigo, Nombre, Localidad) VALUES ('00101', 'C.C. Norte', 'Tacoronte')");
    escribir(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, LocalidadP, CalleP, NumP) "
                      "VALUES ('00101', '0012', 'Ana', 'La Vega', 'Mayor', '3')");
  }
  QString carpeta() const { return base.dir.path(); }
  void censo(const QString& sql, const QVariantList& valores = {}) {
    const Conexion c(abrirBDCenso(carpeta()));
    escribir(c, sql, valores);
  }
  // `n` pigeons of member `socio` in club 17, rings ESP0000001 onwards.
  void palomas(int socio, int n, int desde = 1) {
    const Conexion c(abrirBDCenso(carpeta()));
    Transaccion t(c);
    for (int i = desde; i < desde + n; ++i)
      escribir(c, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, "
                  "Estado, NumeroAnillaFormateado, repetido) VALUES (?, ?, 2013, ?, 17, 'AZUL', 0, 1, ?, 0)",
               {socio * 1000 + i, QStringLiteral("esp %1").arg(i), socio,
                QStringLiteral("ESP%1").arg(i, 7, 10, QChar('0'))});
    t.confirmar();
  }
  ImpresoCenso datos(bool nacional = true) {
    return {base.db, 2014, nacional, QDate(2014, 5, 4), EmblemasHoja{emblema(true), emblema(false), QImage()}};
  }
  // Runs a print into a PDF of its own; the PDF, empty when none was made.
  QString imprimir(const std::function<std::optional<Mensaje>(Impresora&)>& f, std::optional<Mensaje>* error = nullptr) {
    Impresora imp(carpeta());
    imp.fijarSalidaPdf(QStringLiteral("censo"));
    const auto e = f(imp);
    if (error) *error = e;
    EXPECT_FALSE(imp.documentoEnCurso());
    return e ? QString() : imp.rutaPdf();
  }
  QString declaracion(std::int64_t socio, int hoja, const ImpresoCenso& d) {
    return imprimir([&](Impresora& imp) -> std::optional<Mensaje> {
      imp.fijarEscala(Impresora::Escala::Milimetros);
      const Conexion c(abrirBDCenso(carpeta()));
      ImprimirDeclaracionCenso(imp, GeometriaDeclaracion{}, socio, hoja, c, d);
      QString error;
      EXPECT_TRUE(imp.finalizarDocumento(&error)) << error.toStdString();
      return std::nullopt;
    });
  }
  QList<Pagina> socio(std::int64_t id, const ImpresoCenso& d, std::int64_t club = 17) {
    const QString ruta =
        imprimir([&](Impresora& imp) { return ImprimirCensoSocio(imp, carpeta(), club, id, d, false); });
    return ruta.isEmpty() ? QList<Pagina>() : leerPaginas(ruta);
  }
  QString resumen(const ImpresoCenso& d, std::int64_t club = 17) {
    return imprimir([&](Impresora& imp) {
      const Conexion c(abrirBDCenso(carpeta()));
      return ImprimirResumenCensoClub(imp, c, club, d, false);
    });
  }
  QStringList pdfs() const { return QDir(base.dir.filePath("temp")).entryList({"*.pdf", "*.parcial"}); }

  fixtures::BaseTemporal base;
};

// The words of the declaration paragraph, as printed between the title and
// the table.
const QString kDeclaracionAna =
    "Declaración que presenta el socio D. Ana Gil Pérez D.N.I.: 1234Z y con licencia nº 77 perteneciente al "
    "C.C. Norte de las palomas de su propiedad existentes en su palomar, sito en La Vega, Calle Mayor núm 3.";

}  // namespace

TEST_F(ImpresosCenso, HojaDeDeclaracion) {
  const QString ruta = declaracion(41, 1, datos());
  const auto paginas = leerPaginas(ruta);
  ASSERT_EQ(paginas.size(), 1);
  const Pagina& p = paginas[0];
  comprobar(p, {{"HOJA NUM.", 120, 25},
               {"1", 165, 25},
               {"ZAZO VIDODARUZA DUVIVUZEVOZ AZEROZOR", 41, 35},
               {"Censo de palomas mensajeras del año : 2014", 115, 35},
               {"Iniciales", 27, 83},
               {"Iniciales", 107, 83},
               {"Número", 43, 83},
               {"Número", 123, 83},
               {"Año", 59, 83},
               {"Año", 139, 83},
               {"COLOR", 79, 77},
               {"COLOR", 159, 77},
               {"S", 71, 75},
               {"E", 71, 78},
               {"X", 71, 81},
               {"O", 71, 84},
               {"S", 151, 75},
               {"O", 151, 84},
               {"DETALLE DE LA ANILLA", 30, 77},
               {"DETALLE DE LA ANILLA", 110, 77},
               {"Santa Cruz de Corvanta 04 de mayo de 2014", 25, 260},
               {"Firma de propietario", 30, 265}});

  // The declaration: its words in order, from (25, 45), within 155 mm.
  EXPECT_EQ(texto(p, 44, 74), kDeclaracionAna);
  double arriba = 1000;
  for (const Palabra& w : p) {
    if (w.y < 44 || w.y >= 74) continue;
    arriba = std::min(arriba, w.y);
    EXPECT_GE(w.x, 25 - kTolerancia) << w.texto.toStdString();
    EXPECT_LE(w.xFin, 180 + kTolerancia) << w.texto.toStdString();
  }
  EXPECT_NEAR(arriba, 45, kTolerancia);

  // The national emblem fills its square at (25, 25), 15 mm a side.
  QTemporaryDir d;
  const QImage img = fixtures::imagenPdf(ruta, d.path());
  EXPECT_TRUE(tinta(img, 26, 26));
  EXPECT_TRUE(tinta(img, 39, 39));
  EXPECT_FALSE(tinta(img, 24.3, 32));
  EXPECT_FALSE(tinta(img, 32, 40.7));
}

TEST_F(ImpresosCenso, LineasDeLaTablaDeAnillas) {
  QTemporaryDir d;
  const QImage img = fixtures::imagenPdf(declaracion(41, 1, datos()), d.path());
  // Frame (25, 75)-(185, 255).
  for (double x : {25.0, 185.0}) EXPECT_TRUE(tinta(img, x, 170)) << x;
  for (double y : {75.0, 255.0}) EXPECT_TRUE(tinta(img, 100, y)) << y;
  // Full-height lines and the block divider, in the heading band too.
  for (double x : {70.0, 75.0, 105.0, 150.0, 155.0}) {
    EXPECT_TRUE(tinta(img, x, 76.5)) << x;
    EXPECT_TRUE(tinta(img, x, 252.5)) << x;
  }
  // 33 row lines from 95 to 255, nothing between them.
  for (int i = 0; i <= 32; ++i) {
    EXPECT_TRUE(tinta(img, 33, 95 + 5 * i)) << 95 + 5 * i;
    if (i < 32) {
      EXPECT_FALSE(tinta(img, 33, 97.5 + 5 * i)) << 97.5 + 5 * i;
    }
  }
  // Number / year dividers: block 1's whole, block 2's broken between 90
  // and 94; both stop at 250.
  EXPECT_TRUE(tinta(img, 55, 92));
  EXPECT_FALSE(tinta(img, 135, 92));
  for (double x : {55.0, 135.0}) {
    EXPECT_TRUE(tinta(img, x, 88.5)) << x;
    EXPECT_TRUE(tinta(img, x, 97.5)) << x;
    EXPECT_TRUE(tinta(img, x, 247.5)) << x;
    EXPECT_FALSE(tinta(img, x, 252.5)) << x;
  }
  // The initials / number dividers go down to the frame.
  for (double x : {40.0, 120.0}) EXPECT_TRUE(tinta(img, x, 252.5)) << x;
}

TEST_F(ImpresosCenso, VariantesDeLaDeclaracion) {
  censo("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia, TanDem, "
        "NombreT1, ApellidosT1, NIFT1, LicenciaT1, NombreT2, ApellidosT2, NIFT2, LicenciaT2) VALUES "
        "(43, '0013', 'Pepe', 'Ruiz', 17, '9X', '5', 1, ' Berta ', 'Sol', 'N1', 'L1', 'Carmen', ' Luz ', 'N2', 'L2'), "
        "(44, '0014', 'Eva', 'Paz', 17, '8Y', '6', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(45, '0015', 'Luis', 'Mar', 17, '7W', '9', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  escribir(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, LocalidadP, CalleP, NumP) VALUES "
                    "('00101', '0013', 'Pepe', 'Arico', 'Sol', '1'), ('00101', '0014', 'Eva', 'La Vega', 'Mayor', NULL)");
  const auto parrafo = [&](std::int64_t socio) { return texto(leerPaginas(declaracion(socio, 1, datos()))[0], 44, 74); };

  const QString tandem = parrafo(43);
  EXPECT_TRUE(tandem.startsWith("Declaración que presenta el socio D. Berta Sol D.N.I.: N1 y con licencia nº L1 "
                                "(tanden) D.Carmen Luz D.N.I.: N2 y con licencia nº L2 perteneciente al C.C. Norte"))
      << tandem.toStdString();
  EXPECT_FALSE(tandem.contains("Pepe"));
  EXPECT_FALSE(tandem.contains("Ruiz"));
  // No number: the street, one blank and the stop; a number: two blanks
  // before "núm".
  EXPECT_TRUE(parrafo(44).endsWith("sito en La Vega, Calle Mayor .")) << parrafo(44).toStdString();
  // Not in the main database: ends with the club's name.
  EXPECT_TRUE(parrafo(45).endsWith("perteneciente al C.C. Norte")) << parrafo(45).toStdString();
  // Not in the census: no paragraph, the rest printed.
  const Pagina ausente = leerPaginas(declaracion(99, 1, datos()))[0];
  EXPECT_EQ(texto(ausente, 44, 74), QString());
  EXPECT_TRUE(frase(ausente, "HOJA NUM.", 120, 25));
  EXPECT_TRUE(frase(ausente, "Firma de propietario", 30, 265));

  // The blanks inside the address, read from the gaps between words of its
  // line (the paragraph's last, not widened).
  const auto hueco = [&](std::int64_t socio, const QString& antes, const QString& despues) {
    const Pagina p = leerPaginas(declaracion(socio, 1, datos()))[0];
    for (qsizetype i = 0; i + 1 < p.size(); ++i)
      if (p[i].texto == antes && p[i + 1].texto == despues && std::abs(p[i + 1].y - p[i].y) < 0.1)
        return p[i + 1].x - p[i].xFin;
    return -1.0;
  };
  const double blanco = hueco(41, "núm", "3.");
  EXPECT_GT(blanco, 0.5);
  EXPECT_NEAR(hueco(44, "Mayor", "."), blanco, 0.3);
  EXPECT_NEAR(hueco(41, "Mayor", "núm"), 2 * blanco, 0.3);

  // Canary: the other title and emblem; nothing else differs.
  const QString ruta = declaracion(41, 3, datos(false));
  const Pagina canaria = leerPaginas(ruta)[0];
  EXPECT_TRUE(frase(canaria, "RARARUDIDU ZUVERUD OZ IREDORADUVOR", 41, 35));
  EXPECT_FALSE(contiene(canaria, "ZAZO"));
  EXPECT_TRUE(frase(canaria, "3", 165, 25));
  EXPECT_EQ(texto(canaria, 44, 74), kDeclaracionAna);
  QTemporaryDir d;
  const QImage img = fixtures::imagenPdf(ruta, d.path());
  EXPECT_TRUE(tinta(img, 32, 28));
  EXPECT_FALSE(tinta(img, 32, 37));
}

// The loft's address says only what is on file: no "sito en" without a
// place or a street, no ", Calle" without a street, no "núm" without a
// number (or a street for it to follow). With all three, as always.
TEST_F(ImpresosCenso, DireccionDelPalomarConLoQueHay) {
  struct Caso {
    const char* nombre;
    QVariant localidad, calle, num;  // an invalid QVariant: NULL
    const char* fin;
  };
  const Caso casos[] = {
      {"nada", QVariant(), QVariant(), QVariant(), "existentes en su palomar."},
      {"blancos", " ", " ", " ", "existentes en su palomar."},
      {"solo la localidad", "La Vega ", " ", " ", "existentes en su palomar, sito en La Vega."},
      {"calle y número", " ", "Mayor", "3", "existentes en su palomar, sito en Calle Mayor núm 3."},
      {"localidad y calle", "La Vega", "Mayor", " ", "existentes en su palomar, sito en La Vega, Calle Mayor ."},
      {"número sin calle", "La Vega", "", "3", "existentes en su palomar, sito en La Vega."},
      {"todo", "La Vega", "Mayor", "3", "existentes en su palomar, sito en La Vega, Calle Mayor núm 3."},
  };
  for (size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    const int id = 60 + int(i);
    const QString codigo = QStringLiteral("00%1").arg(id);
    censo("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia, TanDem) "
          "VALUES (?, ?, 'Eva', 'Paz', 17, '8Y', '6', 0)",
          {id, codigo});
    escribir(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, LocalidadP, CalleP, NumP) VALUES ('00101', ?, 'Eva', ?, ?, ?)",
             {codigo, c.localidad, c.calle, c.num});
    const QString parrafo = normal(texto(leerPaginas(declaracion(id, 1, datos()))[0], 44, 74));
    EXPECT_TRUE(parrafo.endsWith(QStringLiteral("perteneciente al C.C. Norte de las palomas de su propiedad ") +
                                 QString::fromUtf8(c.fin)))
        << c.nombre << ": " << parrafo.toStdString();
  }
}

// Bad input and mends of the declaration: codes holding an apostrophe are
// read like any other; the month is Spanish whatever the locale.
TEST_F(ImpresosCenso, DeclaracionConApostrofoYMesEnEspanol) {
  censo("INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('0''30', 'C.C. O''Neil', 30)");
  censo("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia) "
        "VALUES (46, '0''1', 'Rosa', 'O''Neil', 30, '1A', '2')");
  escribir(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, LocalidadP, CalleP, NumP) "
                    "VALUES ('0''30', '0''1', 'Rosa', 'Guía', 'Sur', '8')");
  const QLocale antes;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ImpresoCenso d = datos();
  d.fecha = QDate(2014, 12, 1);
  const Pagina p = leerPaginas(declaracion(46, 1, d))[0];
  QLocale::setDefault(antes);
  EXPECT_TRUE(texto(p, 44, 74).endsWith("perteneciente al C.C. O'Neil de las palomas de su propiedad existentes en su "
                                         "palomar, sito en Guía, Calle Sur núm 8."))
      << texto(p, 44, 74).toStdString();
  EXPECT_TRUE(frase(p, "Santa Cruz de Corvanta 01 de diciembre de 2014", 25, 260));
}

TEST_F(ImpresosCenso, ListaDelSocioPorHojasYColumnas) {
  struct Marca {
    int pagina;
    const char* texto;
    double x, y;
  };
  const struct {
    int palomas, hojas;
    std::vector<Marca> marcas;
  } casos[] = {
      {0, 1, {{0, "Suma Total ....", 121, 250}, {0, "0", 171, 250}}},
      {31,
       1,
       {{0, "Suma y Sigue ....", 41, 250},
        {0, "31", 77, 250},
        {0, "Suma y Sigue ....", 121, 90},
        {0, "31", 171, 90},
        {0, "Suma Total ....", 121, 250},
        {0, "31", 171, 250},
        {0, "ESP", 26, 245},
        {0, "0000031", 41, 245}}},
      {62,
       2,
       {{0, "Suma y Sigue ....", 121, 250},
        {0, "62", 171, 250},
        {0, "0000062", 121, 245},
        {1, "HOJA NUM.", 120, 25},
        {1, "2", 165, 25},
        {1, "Suma Total ....", 121, 250},
        {1, "62", 171, 250}}},
      {63, 2, {{1, "ESP", 26, 95}, {1, "0000063", 41, 95}, {1, "Suma Total ....", 121, 250}, {1, "63", 171, 250}}},
      {93,
       2,
       {{1, "Suma y Sigue ....", 41, 250},
        {1, "93", 77, 250},
        {1, "Suma y Sigue ....", 121, 90},
        {1, "93", 171, 90},
        {1, "Suma Total ....", 121, 250},
        {1, "93", 171, 250}}},
  };
  for (const auto& c : casos) {
    censo("DELETE FROM vuv_contpalomas");
    palomas(41, c.palomas);
    const auto paginas = socio(41, datos());
    ASSERT_EQ(paginas.size(), c.hojas) << c.palomas;
    for (const Marca& m : c.marcas)
      EXPECT_TRUE(frase(paginas[m.pagina], m.texto, m.x, m.y))
          << c.palomas << " palomas, hoja " << m.pagina + 1 << ": " << m.texto << " en " << m.x << ", " << m.y;
    // Every sheet repeats the declaration.
    for (const Pagina& p : paginas) EXPECT_EQ(texto(p, 44, 74), kDeclaracionAna) << c.palomas;
  }
  // 62: sheet 2's table is empty.
  censo("DELETE FROM vuv_contpalomas");
  palomas(41, 62);
  const auto paginas = socio(41, datos());
  ASSERT_EQ(paginas.size(), 2);
  EXPECT_EQ(texto(paginas[1], 94, 249), QString());
}

TEST_F(ImpresosCenso, FilasDeLaListaDelSocio) {
  // Rows of every kind of the member, in no order; other members' and
  // other clubs' rows are not his.
  censo("INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
        "NumeroAnillaFormateado, repetido) VALUES "
        "(1, 'x', 2014, 41, 17, 'ROJO', 1, 1, 'ESP0000002', 0), "
        "(2, 'x', 2012, 41, 17, 'GRIS', NULL, 1, 'ESP0000002', -1), "
        "(3, 'x', 2015, 41, 17, 'AZUL', 0, 0, 'ESP0001234', 0), "
        "(4, 'x', 2011, 41, 17, 'PINTO', 0, 1, '0001234', 0), "
        "(5, 'CAN 77', 2010, 41, 17, 'BAYO', 0, 1, NULL, NULL), "
        "(6, NULL, 2009, 41, 17, 'NEGRO', 0, 1, NULL, NULL), "
        "(7, 'x', 2014, 42, 17, 'OTRO', 0, 1, 'ESP0000009', 0), "
        "(8, 'x', 2014, 41, 18, 'OTRO', 0, 1, 'ESP0000008', 0)");
  const auto paginas = socio(41, datos());
  ASSERT_EQ(paginas.size(), 1);
  const Pagina& p = paginas[0];
  // Each row as printed, found by its year: initials, number, sex, colour.
  const struct {
    const char* anio;
    const char* iniciales;
    const char* numero;
    const char* sexo;
    const char* color;
  } filas[] = {{"2014", "ESP", "0000002", "H", "ROJO"},  {"2012", "ESP", "0000002", "H", "GRIS"},
               {"2015", "ESP", "0001234", "M", "AZUL"},  {"2011", "", "0001234", "M", "PINTO"},
               {"2010", "CAN", "77", "M", "BAYO"},      {"2009", "", "", "M", "NEGRO"}};
  QMap<QString, double> yAnio;
  for (const auto& f : filas) {
    double y = -1;
    for (const Palabra& w : p)
      if (w.texto == f.anio && std::abs(w.x - 57) <= kTolerancia) y = w.y;
    ASSERT_GE(y, 94) << f.anio;
    yAnio[f.anio] = y;
    QMap<double, QString> porX;
    for (const Palabra& w : p)
      if (std::abs(w.y - y) <= kTolerancia) porX.insert(w.x, w.texto);
    const QStringList fila = porX.values();
    const QString esperada = normal(QStringList{f.iniciales, f.numero, f.anio, f.sexo, f.color}.join(u' '));
    EXPECT_EQ(fila.join(u' '), esperada) << f.anio;
    if (*f.iniciales) {
      EXPECT_TRUE(frase(p, f.iniciales, 26, y)) << f.anio;
    }
    if (*f.numero) {
      EXPECT_TRUE(frase(p, f.numero, 41, y)) << f.anio;
    }
    EXPECT_TRUE(frase(p, f.sexo, 72, y)) << f.anio;
    EXPECT_TRUE(frase(p, f.color, 77, y)) << f.anio;
  }
  // By formatted ring, then year.
  EXPECT_LT(yAnio["2012"], yAnio["2014"]);
  EXPECT_LT(yAnio["2014"], yAnio["2015"]);
  EXPECT_LT(yAnio["2011"], yAnio["2012"]);
  // Six rows, the one without a ring too; other members' are not listed.
  EXPECT_FALSE(contiene(p, "OTRO"));
  EXPECT_TRUE(frase(p, "6", 171, 250));
}

TEST_F(ImpresosCenso, VariosSociosEnUnTrabajo) {
  censo("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia) "
        "VALUES (47, '0017', 'Olga', 'Sanz', 17, '2B', '3')");
  palomas(41, 63);
  palomas(47, 2);
  Impresora imp(carpeta());
  imp.fijarSalidaPdf(QStringLiteral("censo"));
  EXPECT_EQ(ImprimirCensoSocio(imp, carpeta(), 17, 41, datos(), true), std::nullopt);
  EXPECT_TRUE(imp.documentoEnCurso());
  EXPECT_EQ(ImprimirCensoSocio(imp, carpeta(), 17, 47, datos(), false), std::nullopt);
  EXPECT_FALSE(imp.documentoEnCurso());
  const auto paginas = leerPaginas(imp.rutaPdf());
  ASSERT_EQ(paginas.size(), 3);
  EXPECT_TRUE(frase(paginas[1], "2", 165, 25));
  EXPECT_TRUE(frase(paginas[2], "1", 165, 25));
  EXPECT_TRUE(texto(paginas[2], 44, 74).contains("Olga Sanz"));
  EXPECT_TRUE(frase(paginas[2], "2", 171, 250));

  // The census file unreadable before the second member: the whole job is
  // abandoned, with the cause.
  Impresora otra(carpeta());
  otra.fijarSalidaPdf(QStringLiteral("censo"));
  const QStringList antes = pdfs();
  EXPECT_EQ(ImprimirCensoSocio(otra, carpeta(), 17, 41, datos(), true), std::nullopt);
  {
    QFile f(rutaBDCenso(carpeta()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("esto no es una base de datos del censo, ni lo fue nunca; sólo texto");
  }
  const auto error = ImprimirCensoSocio(otra, carpeta(), 17, 47, datos(), false);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->tipo, TipoMensaje::Critico);
  EXPECT_TRUE(error->texto.startsWith("Error al Imprimir")) << error->texto.toStdString();
  EXPECT_TRUE(error->texto.contains(kFicheroCenso)) << error->texto.toStdString();
  EXPECT_FALSE(otra.documentoEnCurso());
  EXPECT_EQ(otra.rutaPdf(), QString());
  EXPECT_EQ(pdfs(), antes);
}

// Several members of a club printed on one connection: each sheet holds
// its member's pigeons only, whatever order the file holds them in and the
// members are asked in; pigeons of another club, or of no member, or of an
// id that is not a whole number never print; a member without pigeons gets
// his sheet with a total of 0.
TEST_F(ImpresosCenso, VariosSociosDelClubEnUnaConexion) {
  censo("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia) VALUES "
        "(47, '0017', 'Olga', 'Sanz', 17, '2B', '3'), (50, '0020', 'Raúl', 'Cid', 17, '3C', '4'), "
        "(52, '0022', 'Pío', 'Luz', 17, '4D', '5')");
  palomas(52, 1, 21);
  palomas(41, 3);
  palomas(47, 2, 11);
  censo("INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
        "NumeroAnillaFormateado) VALUES (97, 'x', 2013, 'x47', 17, 'AZUL', 0, 1, 'ESP0000097'), "
        "(98, 'x', 2013, NULL, 17, 'AZUL', 0, 1, 'ESP0000098'), (99, 'x', 2013, 47, 18, 'AZUL', 0, 1, 'ESP0000099')");
  struct Hoja {
    const char* nombre;
    const char* total;
    QStringList anillas;
  };
  const std::map<std::int64_t, Hoja> hojas = {{41, {"Ana Gil Pérez", "3", {"0000001", "0000002", "0000003"}}},
                                               {47, {"Olga Sanz", "2", {"0000011", "0000012"}}},
                                               {50, {"Raúl Cid", "0", {}}},
                                               {52, {"Pío Luz", "1", {"0000021"}}}};
  const QStringList todas = {"0000001", "0000002", "0000003", "0000011", "0000012",
                             "0000021", "0000097", "0000098", "0000099"};
  for (const std::vector<std::int64_t>& orden :
       {std::vector<std::int64_t>{41, 47, 50, 52}, std::vector<std::int64_t>{52, 41, 50, 47}}) {
    const std::string caso = orden[0] == 41 ? "en orden: " : "en otro orden: ";
    const QString ruta = imprimir([&](Impresora& imp) {
      const Conexion c(abrirBDCenso(carpeta()));
      return ImprimirCensosSocios(imp, c, 17, orden, datos(), false);
    });
    ASSERT_FALSE(ruta.isEmpty()) << caso;
    const auto paginas = leerPaginas(ruta);
    ASSERT_EQ(paginas.size(), qsizetype(orden.size())) << caso;
    for (std::size_t i = 0; i < orden.size(); ++i) {
      const Hoja& h = hojas.at(orden[i]);
      EXPECT_TRUE(normal(texto(paginas[i], 44, 74)).contains(h.nombre)) << caso << h.nombre;
      EXPECT_TRUE(frase(paginas[i], h.total, 171, 250)) << caso << h.nombre;
      for (const QString& a : todas)
        EXPECT_EQ(contiene(paginas[i], a), h.anillas.contains(a)) << caso << h.nombre << " " << a.toStdString();
    }
  }
}

// A print of many members finds each one's loft by his code and his
// club's as the main database compares them (letters in either case), and
// only his club's: a member without one, or with one only in another club,
// gets none.
TEST_F(ImpresosCenso, PalomaresDeVariosSociosDelClub) {
  censo("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia) VALUES "
        "(47, 'ab7', 'Olga', 'Sanz', 17, '2B', '3'), (50, '0020', 'Raúl', 'Cid', 17, '3C', '4'), "
        "(52, '0022', 'Pío', 'Luz', 17, '4D', '5')");
  escribir(base.db, "INSERT INTO Club (Codigo, Nombre, Localidad) VALUES ('00202', 'C.C. Sur', 'Arafo')");
  escribir(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, LocalidadP, CalleP, NumP) VALUES "
                    "('00101', 'AB7', 'Olga', 'Sauzal', 'Alta', '5'), ('00202', '0020', 'Raúl', 'Arafo', 'Baja', '6')");
  struct Caso {
    std::int64_t socio;
    const char* fin;  // how the declaration ends
  };
  const Caso casos[] = {{41, "perteneciente al C.C. Norte de las palomas de su propiedad existentes en su palomar, "
                             "sito en La Vega, Calle Mayor núm 3."},
                        {47, "sito en Sauzal, Calle Alta núm 5."},
                        {50, "y con licencia nº 4 perteneciente al C.C. Norte"},
                        {52, "y con licencia nº 5 perteneciente al C.C. Norte"}};
  const QString ruta = imprimir([&](Impresora& imp) {
    const Conexion c(abrirBDCenso(carpeta()));
    return ImprimirCensosSocios(imp, c, 17, {41, 47, 50, 52}, datos(), false);
  });
  ASSERT_FALSE(ruta.isEmpty());
  const auto paginas = leerPaginas(ruta);
  ASSERT_EQ(paginas.size(), qsizetype(std::size(casos)));
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const QString parrafo = normal(texto(paginas[qsizetype(i)], 44, 74));
    EXPECT_TRUE(parrafo.endsWith(QString::fromUtf8(casos[i].fin))) << casos[i].socio << ": " << parrafo.toStdString();
  }
}

namespace {

// A page of a PDF as a grey image of 10 pixels to the millimetre.
QImage imagenPagina(const QString& ruta, int pagina, const QString& carpeta) {
  const QString prefijo = QDir(carpeta).filePath(QStringLiteral("p%1").arg(pagina));
  fixtures::ejecutarPoppler(QStringLiteral("pdftoppm"), {"-f", QString::number(pagina), "-l", QString::number(pagina),
                                                         "-r", "254", "-gray", "-png", "-singlefile", ruta, prefijo});
  return QImage(prefijo + QStringLiteral(".png"));
}

const QString kParrafoNorte =
    "Resumen del censo de palomas mensajeras propiedad particular del C.C. Norte según las declaraciones presentadas "
    "por los socios en el impreso oficial de la Z.I.V.E.";

// The summary's club: Ana (41), Juan (48, no surname) and the tandem of
// Pepe (49), with 5, 4 and 3 pigeons that count, and pigeons that do not.
class ResumenCenso : public ImpresosCenso {
 protected:
  void SetUp() override {
    ImpresosCenso::SetUp();
    censo("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia, "
          "LicenciaNacional, TanDem, NombreT1, ApellidosT1, LicenciaT1, NombreT2, ApellidosT2, LicenciaT2) VALUES "
          "(48, '0018', 'Juan', NULL, 17, '3C', ' 88 ', 1, 0, NULL, NULL, NULL, NULL, NULL, NULL), "
          "(49, '0019', 'Pepe', 'Ruiz', 17, '4D', '5', 1, 1, 'Berta', 'Sol', 'LT1', 'Carmen', NULL, 'LT2')");
    escribir(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, LocalidadP, Localidad, CalleP, NumP, Calle, Num) VALUES "
                      "('00101', '0018', 'Juan', '  ', 'Guía', NULL, '9', "
                      "'Avenida de los Reyes Católicos de la Gran Canaria del Norte', NULL), "
                      "('00101', '0019', 'Pepe', '', ' ', 'Sol', '1', 'Otra', '2')");
    palomas(41, 5);
    palomas(48, 4);
    palomas(49, 3);
    // Pigeons that count nowhere: repeated, inactive, without year, of no member.
    censo("INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, repetido) VALUES "
          "(901, 'a', 2013, 41, 17, 1, -1), (902, 'b', 2013, 41, 17, 0, 0), (903, 'c', NULL, 48, 17, 1, 0), "
          "(904, 'd', 2013, 0, 17, 1, 0)");
  }
};

}  // namespace

TEST_F(ResumenCenso, MarcoDeLaPrimeraPagina) {
  for (const bool nacional : {true, false}) {
    const QString ruta = resumen(datos(nacional));
    const auto paginas = leerPaginas(ruta);
    ASSERT_EQ(paginas.size(), 1);
    const Pagina& p = paginas[0];
    comprobar(p, {{"Año: 2014", 65, 30},
                 {"Página:1", 180, 20},
                 {"Población en que está", 16, 69},
                 {"situado el palomar", 18, 73},
                 {"NOMBRE Y APELLIDOS DEL SOCIO", 58, 69},
                 {"Calle plaza o lugar del palomar", 111, 69},
                 {"Número", 163, 69},
                 {"Licencia", 163, 73},
                 {"TOTAL", 177, 69},
                 {"de palomas", 175, 73}},
              nacional ? "nacional: " : "canaria: ");
    EXPECT_EQ(frase(p, "V.U.Z. Mod 4", 180, 15), nacional);
    EXPECT_EQ(frase(p, "ZAZO VIDODARUZA DUVIVUZEVOZ AZEROZOR", 31, 20), nacional);
    EXPECT_EQ(frase(p, "RARARUDIDU ZUVERUD OZ IREDORADUVOR", 31, 20), !nacional);
    QString primero = kParrafoNorte;
    if (!nacional) primero.replace("Z.I.V.E.", "F.C.C.");
    EXPECT_EQ(texto(p, 37, 60), primero + " y que comprende 3 palomares . Con un total de 12 palomas .") << nacional;
    EXPECT_TRUE(frase(p, "Resumen del censo", 15, 38));
    double yComprende = 0, yTotal = 0;
    for (const Palabra& w : p) {
      if (w.texto == "comprende") yComprende = w.y;
      if (w.texto == "total") yTotal = w.y;
    }
    EXPECT_TRUE(frase(p, "y que comprende", 15, yComprende));
    EXPECT_TRUE(frase(p, "Con un total", 15, yComprende + 5));
    EXPECT_NEAR(yTotal, yComprende + 5, kTolerancia);
    // Two blanks after "de": its gap twice the one after "un".
    double finUn = 0, un = 0, finDe = 0, doce = 0;
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
      if (p[i].texto == "un" && std::abs(p[i].y - yTotal) < 0.1) finUn = p[i].xFin, un = p[i + 1].x;
      if (p[i].texto == "de" && std::abs(p[i].y - yTotal) < 0.1) finDe = p[i].xFin, doce = p[i + 1].x;
    }
    EXPECT_NEAR(doce - finDe, 2 * (un - finUn), 0.3);

    QTemporaryDir d;
    const QImage img = imagenPagina(ruta, 1, d.path());
    // The federation's emblem at (15, 20), 15 mm a side.
    EXPECT_TRUE(tinta(img, 22, 22)) << nacional;
    EXPECT_EQ(tinta(img, 22, 33), nacional);
    EXPECT_FALSE(tinta(img, 14.3, 27));
    // Frame from 65 down to 250, its heading line at 80, and the column
    // lines.
    for (double x : {15.0, 55.0, 110.0, 162.0, 175.0, 190.0}) {
      EXPECT_TRUE(tinta(img, x, 66)) << x;
      EXPECT_TRUE(tinta(img, x, 249)) << x;
      EXPECT_FALSE(tinta(img, x, 64)) << x;
    }
    for (double y : {65.0, 80.0, 250.0}) EXPECT_TRUE(tinta(img, 100, y)) << y;
  }
}

TEST_F(ResumenCenso, CuentasDePalomaresYPalomas) {
  const struct {
    const char* caso;
    bool nacional;
    const char* sinLicencia;  // member codes without national licence
    int palomares, palomas;
    QStringList filas;  // pigeons of each row, top down
  } casos[] = {{"nacional", true, "", 3, 12, {"5", "4", "3"}},
               {"nacional, Pepe sin licencia", true, "0019", 2, 9, {"5", "4"}},
               {"canaria, Pepe sin licencia", false, "0019", 3, 12, {"5", "4", "3"}},
               {"nacional, nadie con licencia", true, "0012 0018 0019", 0, 0, {}}};
  // The same counts on a census file as older versions made it, without
  // the index of a member's pigeons; the print does not add it.
  const auto indicePorSocio = [&] {
    const Conexion c(abrirBDCenso(carpeta()));
    return valor(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'vuv_contpalomas_idSocio'").toInt() == 1;
  };
  ASSERT_TRUE(indicePorSocio());
  for (const bool antiguo : {false, true}) {
  if (antiguo) censo("DROP INDEX vuv_contpalomas_idSocio");
  for (const auto& c : casos) {
    SCOPED_TRACE(antiguo ? "fichero antiguo" : "fichero nuevo");
    censo("UPDATE vuv_contsocios SET LicenciaNacional = CASE WHEN instr(?, Codigo) > 0 THEN 0 ELSE 1 END",
          {QString::fromLatin1(c.sinLicencia)});
    const auto paginas = leerPaginas(resumen(datos(c.nacional)));
    ASSERT_EQ(paginas.size(), 1) << c.caso;
    const Pagina& p = paginas[0];
    EXPECT_TRUE(texto(p, 37, 60).endsWith(QStringLiteral("y que comprende %1 palomares . Con un total de %2 palomas .")
                                              .arg(c.palomares)
                                              .arg(c.palomas)))
        << c.caso << ": " << texto(p, 37, 60).toStdString();
    QStringList filas;
    for (const Palabra& w : p)
      if (std::abs(w.xFin - 184) <= kTolerancia && w.y > 80 && w.y < 240) filas << w.texto;
    EXPECT_EQ(filas, c.filas) << c.caso;
    EXPECT_TRUE(frase(p, "Suma Total", 115, 245)) << c.caso;
    EXPECT_TRUE(frase(p, QString::number(c.palomas), 178, 245)) << c.caso;
    EXPECT_EQ(contiene(p, "Pepe"), c.filas.size() == 3) << c.caso;
  }
  }
  EXPECT_FALSE(indicePorSocio());
  // With no row, the frame is ruled every 5 mm from 84 to 239.
  QTemporaryDir d;
  const QImage img = imagenPagina(resumen(datos(true)), 1, d.path());
  for (int y = 84; y <= 239; y += 5) {
    EXPECT_TRUE(tinta(img, 100, y)) << y;
    EXPECT_FALSE(tinta(img, 100, y + 2.5)) << y + 2.5;
  }
  EXPECT_FALSE(tinta(img, 100, 81.5));
}

TEST_F(ResumenCenso, FilasDeLosSocios) {
  const QString ruta = resumen(datos(true));
  const Pagina p = leerPaginas(ruta)[0];
  // Ana at 81; Juan at 86, his street over two lines (86, 89), so his
  // separator at 92; the tandem at 94 with its holders at 97 and 100.
  comprobar(p, {{"La Vega", 16, 81},    {"Ana Gil Pérez", 56, 81}, {"Mayor Nº 3", 111, 81},
                   {"Guía", 16, 86},       {"Juan", 56, 86},          {"Avenida de los", 111, 86},
                   {"Tacoronte", 16, 94},  {"Pepe Ruiz", 56, 94},     {"Berta Sol", 58, 97},
                   {"Carmen", 58, 100},    {"Sol Nº 1", 111, 94}});
  double yCatolicos = 0;
  for (const Palabra& w : p)
    if (w.texto.contains("Canaria")) yCatolicos = w.y;
  EXPECT_NEAR(yCatolicos, 89, kTolerancia);
  const struct {
    const char* texto;
    double y;
  } licencias[] = {{"77", 81}, {"88", 86}, {"LT1", 97}, {"LT2", 100}};
  for (const auto& c : licencias) EXPECT_TRUE(alineada(p, c.texto, 172, c.y)) << c.texto;
  // The tandem's own licence is not printed; its holders' are.
  for (const Palabra& w : p) EXPECT_FALSE(w.texto == "5" && std::abs(w.xFin - 172) <= kTolerancia);

  QTemporaryDir d;
  const QImage img = imagenPagina(ruta, 1, d.path());
  for (double y : {84.0, 92.0, 103.0}) EXPECT_TRUE(tinta(img, 100, y)) << y;
  for (double y : {89.0, 97.0, 100.0}) EXPECT_FALSE(tinta(img, 100, y)) << y;
  // The ruled filler goes on from 108.
  EXPECT_TRUE(tinta(img, 100, 108));
  EXPECT_TRUE(tinta(img, 100, 238));
  EXPECT_FALSE(tinta(img, 100, 243));
}

TEST_F(ResumenCenso, PiesYSaltoDePagina) {
  // 35 members of one pigeon each: 33 rows fill page 1 (81 to 241).
  {
    const Conexion c(abrirBDCenso(carpeta()));
    Transaccion t(c);
    escribir(c, "DELETE FROM vuv_contpalomas");
    escribir(c, "DELETE FROM vuv_contsocios");
    for (int i = 0; i < 35; ++i) {
      escribir(c, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Licencia, "
                  "LicenciaNacional) VALUES (?, ?, ?, 'Pérez', 17, ?, 1)",
               {100 + i, QStringLiteral("%1").arg(100 + i, 4, 10, QChar('0')), QStringLiteral("Socio%1").arg(i + 1),
                QString::number(i + 1)});
      escribir(c, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, repetido) "
                  "VALUES (?, 'x', 2013, ?, 17, 1, 0)",
               {1000 + i, 100 + i});
    }
    t.confirmar();
  }
  const QString ruta = resumen(datos(true));
  const auto paginas = leerPaginas(ruta);
  ASSERT_EQ(paginas.size(), 2);
  const Pagina& p1 = paginas[0];
  const Pagina& p2 = paginas[1];
  EXPECT_TRUE(frase(p1, "Socio33 Pérez", 56, 241));
  EXPECT_TRUE(frase(p1, "Suma y Sigue", 115, 245));
  EXPECT_TRUE(alineada(p1, "33", 184, 245));
  EXPECT_FALSE(contiene(p1, "Socio34"));
  EXPECT_FALSE(contiene(p1, "Total"));

  comprobar(p2, {{"Página:2", 180, 20},
                 {"Año: 2014", 65, 30},
                 {"NOMBRE Y APELLIDOS DEL SOCIO", 58, 54},
                 {"de palomas", 175, 58},
                 {"Socio34 Pérez", 56, 66},
                 {"Socio35 Pérez", 56, 71},
                 {"Suma Total", 115, 245},
                 {"35", 178, 245},
                 {"Sello", 35, 254},
                 {"del Club", 33, 256},
                 {"Santa Cruz de Corvanta 04 de mayo de 2014", 115, 254},
                 {"El Presidente del Club", 120, 258},
                 {"NOTA: Llenar un ejemplar para cada uno de los", 15, 275},
                 {"juegos de censos a entregar.", 20, 278}});
  EXPECT_FALSE(contiene(p2, "Resumen"));
  EXPECT_FALSE(contiene(p2, "Sigue"));
  QTemporaryDir d;
  const QImage img = imagenPagina(ruta, 2, d.path());
  EXPECT_TRUE(tinta(img, 100, 50));
  EXPECT_TRUE(tinta(img, 100, 65));
  EXPECT_FALSE(tinta(img, 100, 48));
}

TEST_F(ResumenCenso, VariosClubesEnUnTrabajoYFallos) {
  censo("INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Licencia, LicenciaNacional) "
        "VALUES (60, '0060', 'Rita', 'Mas', 18, '60', 1), (61, '0061', 'Lola', 'Ron', 77, '61', 1)");
  // Lola's second pigeon was never marked by an analysis (its mark empty,
  // as a download leaves it): it is not a repeated ring, so it counts.
  censo("INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, repetido) VALUES "
        "(601, 'x', 2013, 60, 18, 1, 0), (611, 'y', 2013, 61, 77, 1, 0), (612, 'z', 2013, 61, 77, 1, NULL)");
  Impresora imp(carpeta());
  imp.fijarSalidaPdf(QStringLiteral("resumen"));
  {
    const Conexion c(abrirBDCenso(carpeta()));
    EXPECT_EQ(ImprimirResumenCensoClub(imp, c, 17, datos(), true), std::nullopt);
    EXPECT_TRUE(imp.documentoEnCurso());
    EXPECT_EQ(ImprimirResumenCensoClub(imp, c, 18, datos(), true), std::nullopt);
    // A club the census club table lacks: no name, code or town.
    EXPECT_EQ(ImprimirResumenCensoClub(imp, c, 77, datos(), false), std::nullopt);
    EXPECT_FALSE(imp.documentoEnCurso());
  }
  const auto paginas = leerPaginas(imp.rutaPdf());
  ASSERT_EQ(paginas.size(), 3);
  EXPECT_TRUE(texto(paginas[0], 37, 60).startsWith(kParrafoNorte));
  EXPECT_TRUE(texto(paginas[1], 37, 60).contains("particular del C.C. Sur según"));
  EXPECT_TRUE(frase(paginas[1], "Página:1", 180, 20));
  EXPECT_TRUE(frase(paginas[1], "Rita Mas", 56, 81));
  EXPECT_TRUE(texto(paginas[2], 37, 60).contains("particular del según"));
  EXPECT_EQ(texto(paginas[2], 80, 84), "Lola Ron 61 2");
  EXPECT_TRUE(frase(paginas[2], "2", 178, 245));

  // A census that cannot be read: the job is abandoned, with the cause.
  const QStringList antes = pdfs();
  Impresora otra(carpeta());
  otra.fijarSalidaPdf(QStringLiteral("resumen"));
  const Conexion c(abrirBDCenso(carpeta()));
  EXPECT_EQ(ImprimirResumenCensoClub(otra, c, 18, datos(), true), std::nullopt);
  escribir(c, "DROP TABLE vuv_contpalomas");
  const auto error = ImprimirResumenCensoClub(otra, c, 17, datos(), false);
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->texto.startsWith("Error al Imprimir\n")) << error->texto.toStdString();
  EXPECT_TRUE(error->texto.contains("vuv_contpalomas")) << error->texto.toStdString();
  EXPECT_FALSE(otra.documentoEnCurso());
  EXPECT_EQ(pdfs(), antes);
}
