// The printed listings of an import's result: whole and per member, read
// back from the PDF.

#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/datos/Registro.h"
#include "clocks/ListadosImportacion.h"

#include <gtest/gtest.h>

namespace vindaro {
namespace {

FilaImportacion fila(const QString& club, const QString& socio, int n, const QString& ultima) {
  return {"12/05/2026", "(17)",  QStringLiteral("ESP%1-2014").arg(n, 7, 10, QLatin1Char('0')),
          club,         socio,   "(17/CO)",
          "(17:)",      ultima};
}

// Fixture for the import listings. It stores three members: two share club "00202", and the third
// is in club "00101" with member code "0002", the same code as one of the "00202" members. The
// per-member tests use this to check that rows are matched by club and code together, not by code
// alone.
class ListadosImportacion : public ::testing::Test {
 protected:
  void SetUp() override {
    // Swaps the clock for a fixed date so the header's "Fecha:" line can be matched exactly.
    // TearDown resets it.
    FijarHoy([] { return QDate(2026, 5, 20); });
    for (const auto& [club, codigo, nombre] :
         {std::tuple{"00202", "0001", "Luis"}, std::tuple{"00202", "0002", "Eva"}, std::tuple{"00101", "0002", "Ana"}})
      GuardarRegistro(base.db, "Socio", {{"Club", club}, {"Codigo", codigo}, {"Nombre", nombre}, {"Apellidos", "Núñez"}},
                      {"Club", "Codigo"});
  }
  // An empty function restores the real clock, so the fixed date does not carry into other tests.
  void TearDown() override { FijarHoy({}); }

  // Prints and returns the pages' text, with the message shown.
  QStringList imprimir(const ResultadoImportacion& r, bool porSocio, Mensaje* mensaje = nullptr) {
    // The printer writes inside the temporary base, which lets MensajesSinNadaQueImprimir check
    // that refused prints leave no PDF in its "temp" folder.
    Impresora imp(base.dir.path());
    imp.fijarSalidaPdf(QStringLiteral("importacion"));
    // The per-member listing also takes the database, where it looks up each member's name for the
    // "SOCIO:" line. The whole listing needs only the header and the result.
    const Mensaje m = porSocio ? imprimirImportacionPorSocio(imp, base.db, cabecera, r)
                               : imprimirResultadoImportacion(imp, cabecera, r);
    if (mensaje) *mensaje = m;
    // Any message other than the finish text means nothing was printed. In that case no PDF is
    // read and an empty list is returned, which the refusal cases rely on.
    if (m.texto != "La impresión ha finalizado.") return {};
    return fixtures::paginasPdf(imp.rutaPdf());
  }

  fixtures::BaseTemporal base;
  // Header printed in the "CLUB:" and "DATOS DEL TERMINAL:" blocks: club name, terminal code,
  // terminal name and file. MensajesSinNadaQueImprimir blanks the code to get the no-terminal
  // refusal.
  CabeceraListadoImportacion cabecera{"C.C. Los Alisios", "00020", "Terminal del club", "/datos/terminal.txt"};
};

// One staged line and one failed line fit on a single page. The page has the full header, both
// tables and no "SOCIO:" line, since this is the whole listing.
TEST_F(ListadosImportacion, ResultadoConSusDosTablas) {
  ResultadoImportacion r;
  r.existentes = {fila("00202", "0001", 1, "08:15:30")};
  r.incidencias = {fila("", "", 2, "Paloma")};
  Mensaje m;
  const QStringList paginas = imprimir(r, false, &m);
  // A finished print reports as Aviso. The refusals in MensajesSinNadaQueImprimir report as
  // Informacion.
  EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
  ASSERT_EQ(paginas.size(), 1);
  const QString& p = paginas[0];
  // The club name is expected in capitals, as typed it is not.
  for (const char* t : {"LISTADO DE PALOMAS A CONCURSO - TERMINAL", "CLUB:", "C.C. LOS ALISIOS", "Fecha:", "20/05/2026",
                        "DATOS DEL TERMINAL:", "Número:", "00020", "Nombre:", "Terminal del club",
                        "Fichero:", "/datos/terminal.txt", "DATOS DE LA IMPORTACIÓN:", "PALOMAS EXISTENTES:",
                        "PALOMAS NO EXISTENTES:", "ESP0000001-2014", "08:15:30", "ESP0000002-2014", "Paloma"})
    EXPECT_TRUE(p.contains(QString::fromUtf8(t))) << t << "\n" << p.toStdString();
  // The gap between the label and the page number is matched loosely, since the spacing of the
  // extracted text is not fixed.
  EXPECT_TRUE(p.contains(QRegularExpression("Nº Hoja: +1")));
  EXPECT_FALSE(p.contains("SOCIO:"));
  // Captions in order, "H.Comp." last above the staged pigeons, "Motivo" above the failed lines.
  static const QRegularExpression existentes(
      "Fecha +Nº Concurso +Nº Anilla +Club +Socio +Concurso/Modalidad +Series +H\\.Comp\\.");
  static const QRegularExpression fallidas(
      "Fecha +Nº Concurso +Nº Anilla +Club +Socio +Concurso/Modalidad +Series +Motivo");
  EXPECT_TRUE(p.contains(existentes));
  EXPECT_TRUE(p.contains(fallidas));
  // The staged table comes first, so its last caption appears before the heading of the failed
  // table.
  EXPECT_LT(p.indexOf("H.Comp."), p.indexOf("PALOMAS NO EXISTENTES:"));
}

// Thirty failed lines overflow onto a second page. That page repeats the title, its page number
// and the failed table's captions, but not the terminal block or the staged table, which only
// printed its captions and an empty line on page one.
TEST_F(ListadosImportacion, TablaLargaSigueEnOtraHojaConSusTitulos) {
  ResultadoImportacion r;
  for (int i = 1; i <= 30; ++i) r.incidencias.push_back(fila("", "", i, "Paloma"));
  const QStringList paginas = imprimir(r, false);
  ASSERT_EQ(paginas.size(), 2);
  // Every line failed: the staged table prints its captions and one empty line.
  EXPECT_TRUE(paginas[0].contains("H.Comp."));
  EXPECT_TRUE(paginas[1].contains(QRegularExpression("Nº Hoja: +2")));
  EXPECT_TRUE(paginas[1].contains("LISTADO DE PALOMAS A CONCURSO - TERMINAL"));
  EXPECT_TRUE(paginas[1].contains("Motivo"));
  EXPECT_FALSE(paginas[1].contains("H.Comp."));
  EXPECT_FALSE(paginas[1].contains("DATOS DEL TERMINAL:"));
  EXPECT_TRUE(paginas[1].contains("ESP0000030-2014"));
  int filas = 0;
  // Counts the ring suffix over both pages, so a line lost or repeated at the page break would
  // change the total from 30.
  for (const QString& p : paginas) filas += static_cast<int>(p.count("-2014"));
  EXPECT_EQ(filas, 30);
}

// Each member in r.socios gets its own pages numbered from 1. A failed line joins the same
// member's staged lines, and a member who is not stored gets no page at all.
TEST_F(ListadosImportacion, PorSocioCadaUnoDesdeLaHojaUno) {
  ResultadoImportacion r;
  r.existentes = {fila("00202", "0001", 1, "08:15:30"), fila("00202", "0002", 2, "08:16:00"),
                  fila("00101", "0002", 3, "08:17:00")};
  r.incidencias = {fila("00202", "0002", 4, "Concurso")};
  // 00202/0009 is no longer a member: it prints nothing, not even a page.
  r.socios = {{"00202", "0001"}, {"00202", "0009"}, {"00202", "0002"}};
  const QStringList paginas = imprimir(r, true);
  ASSERT_EQ(paginas.size(), 2);
  EXPECT_TRUE(paginas[0].contains("SOCIO:"));
  EXPECT_TRUE(paginas[0].contains("LUIS NÚÑEZ"));
  EXPECT_TRUE(paginas[0].contains("ESP0000001-2014"));
  EXPECT_FALSE(paginas[0].contains("ESP0000002-2014"));
  EXPECT_TRUE(paginas[1].contains("EVA NÚÑEZ"));
  EXPECT_TRUE(paginas[1].contains(QRegularExpression("Nº Hoja: +1")));
  EXPECT_TRUE(paginas[1].contains("ESP0000002-2014"));
  EXPECT_TRUE(paginas[1].contains("ESP0000004-2014"));
  // Member 0002 of the other club is another member.
  EXPECT_FALSE(paginas[1].contains("ESP0000003-2014"));
  EXPECT_FALSE(paginas[1].contains("ANA"));
}

// Thirty staged lines of one member run onto a second page. It keeps the page count going (2) and
// the staged captions, but drops the "SOCIO:" line.
TEST_F(ListadosImportacion, PorSocioLasHojasSiguientesSinLineaDeSocio) {
  ResultadoImportacion r;
  for (int i = 1; i <= 30; ++i) r.existentes.push_back(fila("00202", "0001", i, "08:15:30"));
  r.socios = {{"00202", "0001"}};
  const QStringList paginas = imprimir(r, true);
  ASSERT_EQ(paginas.size(), 2);
  EXPECT_TRUE(paginas[0].contains("SOCIO:"));
  EXPECT_FALSE(paginas[1].contains("SOCIO:"));
  EXPECT_TRUE(paginas[1].contains(QRegularExpression("Nº Hoja: +2")));
  EXPECT_TRUE(paginas[1].contains("H.Comp."));
}

TEST_F(ListadosImportacion, MensajesSinNadaQueImprimir) {
  ResultadoImportacion conFilas;
  conFilas.existentes = {fila("00202", "0001", 1, "08:15:30")};
  // Same lines, but the only member listed is not stored, so the per-member listing finds no one
  // to print.
  ResultadoImportacion desconocido = conFilas;
  desconocido.socios = {{"00202", "0009"}};
  struct Caso {
    const char* nombre;
    QString terminal;
    ResultadoImportacion resultado;
    bool porSocio;
    QString texto;
  };
  const Caso casos[] = {
      {"sin terminal", "", conFilas, false, "ERROR: No hay ningún Terminal selecionado."},
      {"sin terminal, por socio", "", conFilas, true, "ERROR: No hay ningún Terminal selecionado."},
      {"sin filas", "00020", {}, false, "ERROR: No hay información para imprimir."},
      {"sin filas, por socio", "00020", {}, true, "ERROR: No hay información para imprimir."},
      // The last run met no member: no earlier run's members, no empty "ERROR: ".
      {"sin socios", "00020", conFilas, true, "ERROR: No hay información para imprimir."},
      {"socio que ya no existe", "00020", desconocido, true, "ERROR: No hay información para imprimir."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A blank terminal code is refused even when there are lines to print.
    cabecera.codigoTerminal = c.terminal;
    Mensaje m;
    EXPECT_TRUE(imprimir(c.resultado, c.porSocio, &m).isEmpty());
    EXPECT_EQ(m.texto, c.texto);
    EXPECT_EQ(m.tipo, TipoMensaje::Informacion);
  }
  // None of the refused prints may leave a PDF behind.
  EXPECT_TRUE(QDir(base.dir.filePath("temp")).entryList({"*.pdf"}).isEmpty());
}

}  // namespace
}  // namespace vindaro
