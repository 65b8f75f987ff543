// The basketing sheet printed to PDF and read back: copies, pages, the
// national copy, rows, header and footer; its loading from the small race
// day; the national-copy run of a date and release point.
#include "basketing/HojaEnceste.h"

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vindaro;
using fixtures::Palabra;
using fixtures::estaEn;
using fixtures::palabrasQueDicen;

namespace {

// A sheet of `n` pigeons of 2024 entered "CO" in a club race, with only
// the member's copy chosen.
HojaEnceste hojaDe(int n) {
  HojaEnceste h;
  CabeceraHoja& c = h.cabecera;
  c.fecha = "2014-05-15";
  // The blanks around the member's name let the page tests check that the header prints it
  // trimmed, as "Hoja de Inscripción de D.:" followed by the bare name.
  c.nombreSocio = "  JUAN PEREZ GARCIA ";
  // With the licence set, choosing the national copy prints it; CopiasElegidasEnSuOrden clears
  // this flag to show the copy being skipped.
  c.licenciaNacional = true;
  c.tipoConcurso = "VELOCIDAD";
  c.nombrePunto = "ORZOLA";
  c.licencia = "L-1234";
  c.nombreClub = "C.C. ALTAMAR";
  // A duration of 1 puts the closing time in the first day's cell, at x 83 and y 32, as the
  // Cabecera test's table shows.
  c.duracion = 1;
  c.hApertura = "07:30:00";
  c.hCierre = "20:00:00";
  c.localidadClub = "LA LAGUNA";
  // One race, "51", of championship "50", so each pigeon's single mark "CO" fills index 0 of its
  // marks.
  h.concursos = {{"51", "50"}};
  for (int i = 0; i < n; ++i) {
    PalomaHoja p;
    p.numero = i + 1;
    // The ring is "ESP" plus the row number padded to seven digits: i = 0 gives "ESP0000001" and i
    // = 29 gives "ESP0000030", the last ring of the first page.
    p.anilla = QStringLiteral("ESP%1").arg(i + 1, 7, 10, QChar('0'));
    p.anio = 2024;
    p.color = "AZUL";
    p.sexo = "Macho";
    p.cesta = "1";
    p.marcas = {"CO"};
    // The check time is all zeros; HoraDeComprobacion shows that a zero time fills none of the
    // hour, minute or second cells.
    p.hComprobacion = "00:00:00";
    h.palomas.push_back(p);
  }
  // The offered copies are reset before only index 0 is set, so each sheet prints one copy and
  // each page ends with kNombres[0].
  h.copias = CopiasHoja{};
  h.copias[0] = true;
  return h;
}

// Copy names in print order: the page printed for copias[i] ends with kNombres[i].
const QStringList kNombres = NombresCopia();

// Fixture that prints into a temporary folder and reads the PDF back as text or as placed words.
class HojaTest : public ::testing::Test {
 protected:
  // Prints the sheets as one job; the PDF's path, empty when none was made.
  QString imprimir(const std::vector<HojaEnceste>& hojas, std::optional<Mensaje>* error = nullptr,
                   const EmblemasHoja& emblemas = {}) {
    // The printer is rooted in the temporary folder; its PDFs land in that folder's "temp"
    // subfolder, which is the folder pdfs() lists.
    Impresora imp(dir.path());
    imp.fijarSalidaPdf(QStringLiteral("hoja"));
    // The progress callback is installed only when a test has set one;
    // UnErrorEnLaSegundaPaginaNoDejaFichero uses it to throw in the middle of a job.
    if (progreso) imp.fijarProgreso(progreso);
    const auto e = ImprimirHojasEnceste(imp, hojas, emblemas);
    if (error) *error = e;
    // A returned message drops the path. A job with no copy chosen also gives an empty path, as
    // CopiasElegidasEnSuOrden expects.
    return e ? QString() : imp.rutaPdf();
  }
  QStringList paginas(const HojaEnceste& h) {
    const QString ruta = imprimir({h});
    // An empty list when no PDF was made, so ASSERT_EQ on the size fails cleanly instead of trying
    // to read a missing file.
    return ruta.isEmpty() ? QStringList() : fixtures::paginasPdf(ruta);
  }
  QList<QList<Palabra>> palabras(const HojaEnceste& h) {
    const QString ruta = imprimir({h});
    return ruta.isEmpty() ? QList<QList<Palabra>>() : fixtures::palabrasPdf(ruta);
  }
  // Half-written ".parcial" files are listed as well as ".pdf" files, so a failed job is seen to
  // leave neither kind behind.
  QStringList pdfs() const { return QDir(dir.filePath("temp")).entryList({"*.pdf", "*.parcial"}); }
  QTemporaryDir dir;
  // Receives a zero-based page index: a callback that throws on index 1 fails on the second page.
  std::function<bool(int)> progreso;
};

}  // namespace

// How many copies are offered depends on the race number: "01" offers 5, "10" offers 4, "02" to
// "05" offer 3, and "50", "06" or an empty number offer 2. The offered copies are always the first
// ones in order.
TEST(CopiasHoja, LasOfreceLaUltimaCarrera) {
  const struct {
    const char* numero;
    int copias;
  } casos[] = {{"01", 5}, {"10", 4}, {"02", 3}, {"03", 3}, {"04", 3}, {"05", 3}, {"50", 2}, {"06", 2}, {"", 2}};
  for (const auto& c : casos) {
    const CopiasHoja o = CopiasOfrecidas(c.numero);
    // Flag i is expected set exactly when i is below the case's count, so for "10" flags 0 to 3
    // are on and flag 4, the national copy, is off.
    for (int i = 0; i < kCopiasHoja; ++i) EXPECT_EQ(o[std::size_t(i)], i < c.copias) << c.numero << " copia " << i;
  }
}

// The date line falls three days before the race date, crossing the start of a month and of a
// year. A blank locality drops the "En ... a," wrapper and leaves only the date.
TEST(LineaFechaHoja, TresDiasAntesDeLaCarrera) {
  const struct {
    const char* fecha;
    const char* localidad;
    const char* linea;
  } casos[] = {{"2014-03-02", "L", "En L a, 27 de febrero de 2014"},
               {"2014-05-15", "L", "En L a, 12 de mayo de 2014"},
               {"2014-05-15", "  ", "12 de mayo de 2014"},
               {"2015-01-02", "TELDE", "En TELDE a, 30 de diciembre de 2014"}};
  for (const auto& c : casos) EXPECT_EQ(LineaFechaHoja(c.fecha, c.localidad), c.linea) << c.fecha;
}

// Thirty rows per page, rounded up: 0 pigeons still give 1 page, 30 give 1, 31 give 2, and 65 give
// 3.
TEST_F(HojaTest, PaginasDeTreintaFilas) {
  const struct {
    int palomas;
    int paginas;
  } casos[] = {{0, 1}, {30, 1}, {31, 2}, {65, 3}};
  for (const auto& c : casos) {
    const QStringList p = paginas(hojaDe(c.palomas));
    ASSERT_EQ(p.size(), c.paginas) << c.palomas;
    for (int i = 0; i < p.size(); ++i) {
      SCOPED_TRACE(QStringLiteral("%1 palomas, página %2").arg(c.palomas).arg(i + 1).toStdString());
      // Every page: header, column header, footer and the copy's name at its foot.
      EXPECT_TRUE(p[i].contains("Hoja de Inscripción de D.: JUAN PEREZ GARCIA"));
      EXPECT_TRUE(p[i].contains("ANILLA"));
      EXPECT_TRUE(p[i].contains("Firma colombófilo"));
      EXPECT_TRUE(p[i].trimmed().endsWith(kNombres[0]));
      // Page numbers print only when the copy runs to more than one page.
      if (c.paginas == 1) EXPECT_FALSE(p[i].contains("Página:"));
      else EXPECT_TRUE(p[i].contains(QStringLiteral("Página:%1/%2").arg(i + 1).arg(c.paginas)));
    }
  }
}

TEST_F(HojaTest, LaFila31AbreLaSegundaPagina) {
  const auto w = palabras(hojaDe(31));
  ASSERT_EQ(w.size(), 2);
  // Rows start at 65 mm and are 6 mm apart, with text 2 mm below a row's top, so row 30 (index 29)
  // sits at 65 + 174 + 2 = 241 mm.
  EXPECT_TRUE(estaEn(w[0], "ESP0000030", 14, 65 + 29 * 6 + 2));
  EXPECT_TRUE(palabrasQueDicen(w[0], "ESP0000031").isEmpty());
  // The second page restarts the grid at the first row (65 + 2 = 67 mm) while keeping the pigeon's
  // own number, 31.
  EXPECT_TRUE(estaEn(w[1], "31", 6, 67));
  EXPECT_TRUE(estaEn(w[1], "ESP0000031", 14, 67));
  EXPECT_TRUE(estaEn(w[1], "Página:2/2", 180, 43));
  // The footer follows the last row; the copy's name 31 mm below it.
  EXPECT_TRUE(estaEn(w[1], "VºBº", 50, 71 + 26));
  // On the full first page, row 30 ends at 65 + 30 × 6 = 245 mm, so "Ejemplar" sits 31 mm lower,
  // at 276 mm.
  EXPECT_TRUE(estaEn(w[0], "Ejemplar", 5, 245 + 31));
}

TEST_F(HojaTest, CopiasElegidasEnSuOrden) {
  HojaEnceste h = hojaDe(2);
  // Race "01" offers all five copies; with two pigeons each copy fills one page, so there are five
  // pages in kNombres order.
  h.copias = CopiasOfrecidas("01");
  QStringList p = paginas(h);
  ASSERT_EQ(p.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(p[i].trimmed().endsWith(kNombres[i])) << i;

  // Without a national licence the national copy is skipped even when chosen.
  h.cabecera.licenciaNacional = false;
  p = paginas(h);
  ASSERT_EQ(p.size(), 4);
  EXPECT_FALSE(p.join("").contains(kNombres[4]));

  // Nothing chosen: nothing printed, no file.
  h.copias = CopiasHoja{};
  // The folder listing before and after shows that an empty job leaves no file at all.
  const auto antes = pdfs();
  EXPECT_TRUE(imprimir({h}).isEmpty());
  EXPECT_EQ(pdfs(), antes);
}

TEST_F(HojaTest, CopiaNacional) {
  HojaEnceste h = hojaDe(31);
  // The ring's upper-case "CAN" together with the year 2014 is what removes it from the national
  // copy. The lower-case ring of 2013 below is kept.
  h.palomas[1].anilla = "CAN0000002";  // a Canarian ring of 2014: out of the national copy
  h.palomas[1].anio = 2014;
  h.palomas[2].anilla = "can0000003";  // of 2013: stays
  h.palomas[2].anio = 2013;
  h.copias = CopiasHoja{};
  h.copias[kCopiaNacional] = true;
  // PaginasCopia counts the rows that copy will print: 30 left for the national copy make 1 page,
  // and all 31 make 2 pages elsewhere.
  EXPECT_EQ(PaginasCopia(h, true), 1);
  EXPECT_EQ(PaginasCopia(h, false), 2);
  const auto w = palabras(h);
  ASSERT_EQ(w.size(), 1);  // 30 rows left: one page, no page number
  EXPECT_TRUE(palabrasQueDicen(w[0], "CAN0000002").isEmpty());
  // The rows close up over the removed pigeon: the third pigeon moves up to the second row, at 65
  // + 6 + 2 = 73 mm.
  EXPECT_TRUE(estaEn(w[0], "can0000003", 14, 65 + 1 * 6 + 2));
  EXPECT_TRUE(estaEn(w[0], "3", 6, 65 + 6 + 2));  // the grid numbers are kept
  EXPECT_TRUE(estaEn(w[0], "31", 6, 65 + 29 * 6 + 2));
  EXPECT_TRUE(palabrasQueDicen(w[0], "Página:1/1").isEmpty());
  // The national copy's heading replaces the ordinary "FEDERACIÓN CANARIA" block on the left; only
  // the right-hand column's "FEDERACIÓN", at x 175, remains.
  EXPECT_TRUE(estaEn(w[0], "Z.I.V.E.", 12, 10));
  EXPECT_TRUE(palabrasQueDicen(w[0], "CANARIA").isEmpty());
  ASSERT_EQ(palabrasQueDicen(w[0], "FEDERACIÓN").size(), 1);  // only the right-hand column's
  EXPECT_TRUE(estaEn(w[0], "FEDERACIÓN", 175, 10));

  h.copias = CopiasHoja{};
  h.copias[1] = true;
  const auto o = palabras(h);
  ASSERT_EQ(o.size(), 2);
  EXPECT_TRUE(estaEn(o[0], "FEDERACIÓN", 10, 10));
  EXPECT_TRUE(estaEn(o[0], "CANARIA", 12, 15));  // after its two blanks
  EXPECT_TRUE(palabrasQueDicen(o[0], "Z.I.V.E.").isEmpty());
  // The ordinary copy keeps the Canarian ring of 2014 on its second row.
  EXPECT_TRUE(estaEn(o[0], "CAN0000002", 14, 65 + 6 + 2));
}

TEST_F(HojaTest, MarcasPorCampeonato) {
  HojaEnceste h = hojaDe(3);
  // Seven races; each pigeon's marks run by index over this list, and the championship code in the
  // second field picks the printed column.
  h.concursos = {{"61", "03"}, {"62", "05"}, {"63", "06"}, {"64", "60"}, {"65", "01"}, {"66", "02"}, {"67", "10"}};
  // Championships "03" and "05" both print at x 121.
  h.palomas[0].marcas = {"CO", "DE", "", "", "", "", ""};  // both municipal marks in "MUN."
  // Marks in championships "06" and "60" print nowhere: the second row stays empty between x 105
  // and 170.
  h.palomas[1].marcas = {"", "", "SE", "FC", "", "", ""};  // championships without a column
  h.palomas[2].marcas = {"", "", "", "", "SD", "CO", "FC"};
  const auto w = palabras(h);
  ASSERT_EQ(w.size(), 1);
  // Rows 1 to 3 at 65 + 2 + i × 6 mm.
  const double y1 = 67, y2 = 73, y3 = 79;
  EXPECT_TRUE(estaEn(w[0], "CO", 121, y1));
  EXPECT_TRUE(estaEn(w[0], "DE", 121, y1));
  EXPECT_TRUE(palabrasQueDicen(w[0], "SE").isEmpty());
  // Championship "01" prints at x 151, "02" at 131 and "10" at 141.
  EXPECT_TRUE(estaEn(w[0], "SD", 151, y3));
  EXPECT_TRUE(estaEn(w[0], "CO", 131, y3));
  EXPECT_TRUE(estaEn(w[0], "FC", 141, y3));
  for (const Palabra& p : w[0]) EXPECT_FALSE(std::abs(p.y - y2) < 1 && p.x > 105 && p.x < 170) << p.texto.toStdString();
}

TEST_F(HojaTest, HoraDeComprobacion) {
  const struct {
    const char* hora;
    const char* h;
    const char* m;
    const char* s;
  } casos[] = {{"07:05:09", "7", "05", "09"}, {"7:05:09", "7", "05", "09"}, {"18:00:01", "18", "00", "01"}};
  for (const auto& c : casos) {
    HojaEnceste h = hojaDe(2);
    h.palomas[0].hComprobacion = c.hora;
    // A zero check time on the second row must leave its time cells empty; the word scan below
    // covers the 72 to 78 mm band of that row.
    h.palomas[1].hComprobacion = "0:00:00";
    const auto w = palabras(h);
    ASSERT_EQ(w.size(), 1);
    EXPECT_TRUE(estaEn(w[0], c.h, 172.5, 67)) << c.hora;  // at 171, after the leading blank
    EXPECT_TRUE(estaEn(w[0], c.m, 179, 67)) << c.hora;
    EXPECT_TRUE(estaEn(w[0], c.s, 188, 67)) << c.hora;
    for (const Palabra& p : w[0]) EXPECT_FALSE(p.y > 72 && p.y < 78 && p.x > 170 && p.x < 194) << p.texto.toStdString();
  }
}

TEST_F(HojaTest, Cabecera) {
  HojaEnceste h = hojaDe(0);
  auto w = palabras(h);
  ASSERT_EQ(w.size(), 1);
  EXPECT_TRUE(estaEn(w[0], "Federación", 37, 7));
  EXPECT_FALSE(palabrasQueDicen(w[0], "de:VELOCIDAD").isEmpty());
  EXPECT_TRUE(estaEn(w[0], "Fecha:", 137, 12));
  EXPECT_FALSE(palabrasQueDicen(w[0], "15/05/2014").isEmpty());
  // The opening time is split into hour, minute and second cells at x 83, 96 and 109 on the 27 mm
  // line.
  EXPECT_TRUE(estaEn(w[0], "07", 83, 27));
  EXPECT_TRUE(estaEn(w[0], "30", 96, 27));
  EXPECT_TRUE(estaEn(w[0], "00", 109, 27));
  EXPECT_TRUE(estaEn(w[0], "20:00:00", 83, 32));  // a one-day race
  const QString texto = fixtures::paginasPdf(imprimir({h})).join("");
  EXPECT_TRUE(texto.contains("Lugar de suelta: ORZOLA"));
  EXPECT_TRUE(texto.contains("Licencia núm: L-1234 Pertenece: C.C. ALTAMAR"));
  EXPECT_TRUE(texto.contains("En LA LAGUNA a, 12 de mayo de 2014"));

  const struct {
    int duracion;
    double x, y;  // where the closing time goes; x 0: nowhere
  } cierres[] = {{1, 83, 32}, {2, 134, 32}, {3, 83, 37}, {4, 134, 37}, {6, 0, 0}};
  for (const auto& c : cierres) {
    h.cabecera.duracion = c.duracion;
    w = palabras(h);
    ASSERT_EQ(w.size(), 1);
    const auto cierre = palabrasQueDicen(w[0], "20:00:00");
    if (c.x == 0) EXPECT_TRUE(cierre.isEmpty()) << c.duracion;
    else EXPECT_TRUE(estaEn(w[0], "20:00:00", c.x, c.y)) << c.duracion;
    // The day labels 1 to 4 print once each, whatever the duration.
    for (const char* dia : {"1", "2", "3", "4"}) EXPECT_EQ(palabrasQueDicen(w[0], dia).size(), 1u) << dia;
  }

  // An opening that holds no time of day fills no cell; a header without
  // its race, point or licence leaves those lines out.
  h.cabecera.hApertura = "24:00:00";
  h.cabecera.tipoConcurso.reset();
  h.cabecera.nombrePunto.reset();
  h.cabecera.licencia.reset();
  // An empty locality removes the "En ... a," wrapper from the date line.
  h.cabecera.localidadClub.clear();
  w = palabras(h);
  EXPECT_TRUE(palabrasQueDicen(w[0], "24").isEmpty());
  EXPECT_FALSE(estaEn(w[0], "00", 96, 27));
  EXPECT_FALSE(estaEn(w[0], "00", 109, 27));
  const QString sin = fixtures::paginasPdf(imprimir({h})).join("");
  EXPECT_FALSE(sin.contains("Concurso de:"));
  EXPECT_FALSE(sin.contains("Lugar de suelta"));
  EXPECT_FALSE(sin.contains("Licencia núm"));
  EXPECT_TRUE(sin.contains("12 de mayo de 2014"));
  EXPECT_FALSE(sin.contains("En "));
}

// Every heading of the sheet stays inside its cell: none runs into the
// next one ("HORAMIN.", "1 DIA" over the closing time, "Or-" over "den").
TEST_F(HojaTest, TitulosDentroDeSusCeldas) {
  // An empty sheet still prints every heading cell.
  const auto w = palabras(hojaDe(0));
  ASSERT_EQ(w.size(), 1);
  const struct {
    const char* texto;
    double desde, fin;  // the cell
  } celdas[] = {{"HORA", 170, 178}, {"MIN.", 178, 186}, {"SEG.", 186, 194}, {"Or-", 194, 200}, {"den", 194, 200},
                {"CIERRE", 37, 68}, {"APERTURA", 37, 83}, {"DIA", 68, 83},  {"DIA", 119, 134}};
  for (const auto& c : celdas) {
    int vistas = 0;
    for (const Palabra& p : palabrasQueDicen(w[0], c.texto))
      if (p.x >= c.desde - 1 && p.x < c.fin) {
        ++vistas;
        EXPECT_LE(p.xFin, c.fin + 0.2) << c.texto << " at " << p.x;
      }
    EXPECT_GT(vistas, 0) << c.texto;
  }
  const auto orden = palabrasQueDicen(w[0], "Or-"), den = palabrasQueDicen(w[0], "den");
  ASSERT_EQ(orden.size(), 1);
  ASSERT_EQ(den.size(), 1);
  // "Or-" must end above the top of "den", within 0.3 mm, so the two stack as two lines instead of
  // running on as one.
  EXPECT_LE(orden[0].yFin, den[0].y + 0.3);
}

TEST_F(HojaTest, UnErrorEnLaSegundaPaginaNoDejaFichero) {
  // Forty pigeons make two pages; throwing when the callback gets index 1 breaks the job at the
  // second page.
  progreso = [](int pagina) -> bool {
    if (pagina == 1) throw std::runtime_error("la impresora no responde");
    return true;
  };
  std::optional<Mensaje> error;
  EXPECT_TRUE(imprimir({hojaDe(40)}, &error).isEmpty());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->tipo, TipoMensaje::Critico);
  // The error is critical, and its text joins the "Error al Imprimir" prefix with the exception's
  // message.
  EXPECT_TRUE(error->texto.startsWith("Error al Imprimir"));
  EXPECT_TRUE(error->texto.contains("la impresora no responde"));
  // Neither the finished PDF nor a ".parcial" file is left behind.
  EXPECT_TRUE(pdfs().isEmpty());
}

TEST_F(HojaTest, Emblemas) {
  QImage negro(40, 40, QImage::Format_RGB32);
  negro.fill(Qt::black);
  HojaEnceste h = hojaDe(0);
  // The member's copy and the national copy are both chosen; only the first page, the member's
  // copy, is rendered to an image below.
  h.copias[kCopiaNacional] = true;
  const QString ruta = imprimir({h}, nullptr, EmblemasHoja{negro, QImage(), negro});
  ASSERT_FALSE(ruta.isEmpty());
  const QImage p1 = fixtures::imagenPdf(ruta, dir.path());
  // A 40-pixel black picture leaves both emblem squares dark on the rendered page.
  EXPECT_TRUE(fixtures::oscuro(p1, 20, 30));   // left emblem of the member's copy
  EXPECT_TRUE(fixtures::oscuro(p1, 185, 30));  // right emblem

  // The installation's pictures come from the working folder; a missing
  // one leaves its square empty.
  negro.save(QDir(dir.path()).filePath(kEmblemaNacional));
  const EmblemasHoja e = CargarEmblemas(dir.path());
  EXPECT_TRUE(e.ordinaria.isNull());
  EXPECT_FALSE(e.nacional.isNull());
  EXPECT_FALSE(e.programa.isNull());
  h.copias = CopiasHoja{};
  h.copias[0] = true;
  const QImage vacia = fixtures::imagenPdf(imprimir({h}, nullptr, e), dir.path());
  // The member's copy uses the ordinary picture, which is null here, so its left square stays
  // light.
  EXPECT_FALSE(fixtures::oscuro(vacia, 20, 30));
}

// Loading from the small race day (date 2026-05-16, races 51 and 52 at
// release point 101).
class CargaHojaTest : public ::testing::Test {
 protected:
  // Each test starts from the small race day in its own temporary database.
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }
  // Saves or replaces a championship keyed by code, named "C" plus the code. A zone of one blank
  // is the default.
  void campeonato(const QString& codigo, int orden, bool nacional = false, const QString& zona = " ") {
    GuardarRegistro(b.db, "Campeonato",
                    {{"Codigo", codigo}, {"Campeonato", "C" + codigo}, {"Orden", orden}, {"Nacional", nacional ? 1 : 0},
                     {"Zona", zona}},
                    {"Codigo"});
  }
  // Adds a race on the fixture date at release point 101 by default, keyed by date and number,
  // with a duration of 2 days.
  void carrera(const QString& numero, const QString& campeonato, const QString& punto = "101") {
    GuardarRegistro(b.db, "Concurso",
                    {{"Fecha", fixtures::kFechaDia}, {"Numero", numero}, {"PuntoSuelta", punto},
                     {"TCampeonato", campeonato}, {"TConcurso", "GRAN FONDO"}, {"Duracion", 2}},
                    {"Fecha", "Numero"});
  }
  // Enters a pigeon in a race with a mode, keyed by date, race, ring and year.
  void entrar(const QString& anilla, int anio, const QString& numero, const QString& modalidad) {
    GuardarRegistro(b.db, "PaloSeri",
                    {{"Fecha", fixtures::kFechaDia}, {"NConcurso", numero}, {"Paloma", anilla}, {"Año", anio},
                     {"Modalidad", modalidad}},
                    {"Fecha", "NConcurso", "Paloma", "Año"});
  }
  void licenciaNacional(const QString& club, const QString& socio) {
    ejecutar(b.db, "UPDATE Socio SET LicenciaNacional = 1 WHERE Club = ? AND Codigo = ?", {club, socio});
  }
  fixtures::BaseTemporal b;
};

TEST_F(CargaHojaTest, HojaDeUnSocio) {
  const auto h = CargarHojaEnceste(b.db, fixtures::kFechaDia, "101", {"00101", "0001"});
  ASSERT_TRUE(h.has_value());
  // Only the races of point 101 on the date, in number order: "51" and then "52".
  ASSERT_EQ(h->concursos.size(), 2u);
  EXPECT_EQ(h->concursos[0].numero, "51");
  EXPECT_EQ(h->concursos[1].numero, "52");
  EXPECT_EQ(h->concursos[0].campeonato, "50");
  // The offered copies follow the sheet's last race, "52".
  EXPECT_EQ(h->copias, CopiasOfrecidas("52"));
  // The expected rows are the member's distinct rings that also have an entry on the date, so the
  // sheet's row count matches the query's.
  const auto palomas = filas(b.db,
                             "SELECT DISTINCT pc.Paloma FROM PaloConc pc JOIN PaloSeri ps ON ps.Paloma = pc.Paloma "
                             "AND ps.Fecha = pc.Fecha WHERE pc.Club = '00101' AND pc.Socio = '0001'");
  ASSERT_EQ(h->palomas.size(), palomas.size());
  ASSERT_FALSE(h->palomas.empty());
  for (std::size_t i = 0; i < h->palomas.size(); ++i) {
    const PalomaHoja& p = h->palomas[i];
    EXPECT_EQ(p.numero, int(i) + 1);
    for (int c = 0; c < 2; ++c) {
      const QVariant m = valor(b.db, "SELECT Modalidad FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ?",
                               {fixtures::kFechaDia, h->concursos[std::size_t(c)].numero, p.anilla});
      // Each mark is the entry's mode for that race, or empty when the pigeon has no entry there.
      EXPECT_EQ(p.marcas[c], m.isValid() ? m.toString() : QString()) << p.anilla.toStdString();
    }
    EXPECT_TRUE(p.sexo == "Macho" || p.sexo == "Hembra");
    EXPECT_FALSE(p.cesta.isEmpty());
  }
  const CabeceraHoja& c = h->cabecera;
  EXPECT_EQ(c.tipoConcurso, std::optional<QString>("VELOCIDAD"));  // race 51 heads the sheet
  EXPECT_EQ(c.duracion, 1);
  EXPECT_EQ(c.hApertura, fixtures::kHoraApertura);
  EXPECT_EQ(c.nombrePunto, std::optional<QString>("ORZOLA"));
  EXPECT_EQ(c.nombreClub, "C.C. ALTAMAR");
  EXPECT_EQ(c.localidadClub, "LA LAGUNA");
  EXPECT_FALSE(c.licenciaNacional);

  // A member with no entries at that point gets no sheet.
  EXPECT_FALSE(CargarHojaEnceste(b.db, fixtures::kFechaDia, "101", {"00101", "0009"}).has_value());
}

TEST_F(CargaHojaTest, CabeceraDeLaPrimeraCarreraDelPunto) {
  // A lower race number at another point of the date does not head the sheet.
  GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "102"}, {"Nombre", "TEGUISE"}}, {"Codigo"});
  // Race "40" is numbered lower than "51" but belongs to point 102, so point 101's first race
  // still sets the race type.
  carrera("40", "50", "102");
  EXPECT_EQ(CabeceraHojaSocio(b.db, fixtures::kFechaDia, "101", {"00101", "0001"}, "X", false).tipoConcurso,
            std::optional<QString>("VELOCIDAD"));
}

TEST_F(CargaHojaTest, CierreDesdeLasEntradasDelSocio) {
  ejecutar(b.db, "UPDATE Concurso SET HCierre = NULL WHERE Numero = '51'");
  ejecutar(b.db, "UPDATE PaloConc SET HCierre = '00:00:00' WHERE Club = '00101' AND Socio = '0001'");
  // The race's closing time is null and all of the member's entries carry a zero time, so the
  // closing time is empty.
  EXPECT_EQ(CabeceraHojaSocio(b.db, fixtures::kFechaDia, "101", {"00101", "0001"}, "X", false).hCierre, "");
  ejecutar(b.db,
           "UPDATE PaloConc SET HCierre = '18:30:00' WHERE rowid = (SELECT MAX(rowid) FROM PaloConc WHERE Club = "
           "'00101' AND Socio = '0001')");
  // A real time on any one of the member's entries becomes the closing time.
  EXPECT_EQ(CabeceraHojaSocio(b.db, fixtures::kFechaDia, "101", {"00101", "0001"}, "X", false).hCierre, "18:30:00");
}

TEST_F(CargaHojaTest, CarrerasNacionalesYDeZona) {
  campeonato("01", 99, true);
  campeonato("03", 5, false, "SUR");
  carrera("01", "01");
  carrera("03", "03");
  const auto numeros = [&](const QString& club, bool nacional) {
    QStringList r;
    for (const auto& c : ConcursosHojaSocio(b.db, fixtures::kFechaDia, "101", club, nacional)) r << c.numero;
    return r;
  };
  // The social championship's order (Null read as 0) must stay below 99, so the national race "01"
  // is expected to sort last.
  const int ordenSocial = valor(b.db, "SELECT COALESCE(Orden, 0) FROM Campeonato WHERE Codigo = '50'").toInt();
  ASSERT_LT(ordenSocial, 99);
  // For club "00101", the national race is appended only when national races are asked for, and
  // the southern zone's "03" is left out.
  EXPECT_EQ(numeros("00101", true), (QStringList{"51", "52", "01"}));  // NORTE: no "03" of the south
  EXPECT_EQ(numeros("00101", false), (QStringList{"51", "52"}));
  EXPECT_EQ(numeros("00202", true).last(), "01");
  // Club "00202" gets the southern race "03" and still ends with the national race "01".
  EXPECT_TRUE(numeros("00202", true).contains("03"));
}

// The national-copy run of a date whose last race is "01".
class ImprimirTodosTest : public CargaHojaTest {
 protected:
  // Adds the national championship "01" with order 99 and its race "01".
  void SetUp() override {
    CargaHojaTest::SetUp();
    campeonato("01", 99, true);
    carrera("01", "01");
    // Members 00101/0001, 00101/0002 and 00202/0001 fly race 01; two hold the licence.
    for (const auto& [club, socio] : {std::pair{"00101", "0001"}, {"00101", "0002"}, {"00202", "0001"}}) {
      // The lowest ring of each member is entered in race "01" as "CO", with its year read from
      // the member's entries.
      const QString anilla = valor(b.db, "SELECT Paloma FROM PaloConc WHERE Club = ? AND Socio = ? ORDER BY Paloma",
                                   {club, socio})
                                 .toString();
      entrar(anilla, valor(b.db, "SELECT \"Año\" FROM PaloConc WHERE Paloma = ?", {anilla}).toInt(), "01", "CO");
    }
    licenciaNacional("00101", "0001");
    licenciaNacional("00202", "0001");
  }
  ResultadoImprimirTodos imprimir(const QString& club, QStringList* paginas) {
    Impresora imp(b.dir.path());
    imp.fijarSalidaPdf(QStringLiteral("todos"));
    const auto r = ImprimirTodosEncestes(imp, b.db, fixtures::kFechaDia, "101", club, EmblemasHoja{});
    // Pages are read only when the run produced a file.
    if (!r.error && r.hojas > 0) *paginas = fixtures::paginasPdf(imp.rutaPdf());
    return r;
  }
};

TEST_F(ImprimirTodosTest, SoloLaCopiaNacionalDeQuienTieneLicencia) {
  QStringList p;
  // With "38000" the sheets of both clubs come out: one national page for each of the two licence
  // holders, all in a single PDF.
  auto r = imprimir("38000", &p);
  ASSERT_FALSE(r.error.has_value());
  EXPECT_EQ(r.hojas, 2);
  EXPECT_TRUE(r.sinSocio.isEmpty());
  ASSERT_EQ(p.size(), 2);
  for (const QString& pagina : p) {
    EXPECT_TRUE(pagina.trimmed().endsWith(kNombres[kCopiaNacional]));
    EXPECT_TRUE(pagina.contains("Z.I.V.E."));
  }
  EXPECT_TRUE(p[0].contains("C.C. ALTAMAR"));
  EXPECT_TRUE(p[1].contains("C.C. LOS ALISIOS"));
  EXPECT_EQ(QDir(b.dir.filePath("temp")).entryList({"*.pdf"}).size(), 1);

  p.clear();
  // With a club code, only that club's licence holder is printed.
  r = imprimir("00202", &p);
  EXPECT_EQ(r.hojas, 1);
  ASSERT_EQ(p.size(), 1);
  EXPECT_TRUE(p[0].contains("C.C. LOS ALISIOS"));
}

TEST_F(ImprimirTodosTest, UnSocioQueYaNoExisteNoSeImprime) {
  // The first member of the run is gone: the next one prints under its own name.
  ejecutar(b.db, "DELETE FROM Socio WHERE Club = '00101' AND Codigo = '0001'");
  QStringList p;
  const auto r = imprimir("38000", &p);
  ASSERT_FALSE(r.error.has_value());
  // A missing member is reported as "club/member" and does not stop the run; the next member's
  // sheet prints under its own club.
  EXPECT_EQ(r.sinSocio, QStringList{"00101/0001"});
  EXPECT_EQ(r.hojas, 1);
  ASSERT_EQ(p.size(), 1);
  EXPECT_TRUE(p[0].contains("C.C. LOS ALISIOS"));
  EXPECT_FALSE(p[0].contains("C.C. ALTAMAR"));
  EXPECT_TRUE(MensajeSociosNoEncontrados(r.sinSocio).texto.contains("00101/0001"));
}

TEST_F(ImprimirTodosTest, SinCopiaNacionalNoHayFichero) {
  // Without race "01" there is no national copy to print, so no sheets are made and no PDF is
  // written.
  ejecutar(b.db, "DELETE FROM Concurso WHERE Numero = '01'");
  QStringList p;
  const auto r = imprimir("38000", &p);
  EXPECT_FALSE(r.error.has_value());
  EXPECT_EQ(r.hojas, 0);
  EXPECT_TRUE(QDir(b.dir.filePath("temp")).entryList({"*.pdf"}).isEmpty());
}
