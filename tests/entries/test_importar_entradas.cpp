// The staged entries of the clock-terminal database as the entries form's
// import reads them, the opening of that database for reading only, the
// clock data written for a basketed member, the closing report, and the
// import itself: each staged row through the entries' own steps, all or
// nothing.

#include "entries/ImportarEntradas.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::entradas;

namespace {

// The day every import, enceste and fuera-de-concurso check asks for; the tests stage rows as
// "2026-05-16" or fixtures::kFechaDia and expect them found, so these must all name the same day.
const QDate kFechaImportacion(2026, 5, 16);

struct TerminalImportacion : ::testing::Test {
  fixtures::BaseTemporal b;
  QString ruta = b.dir.filePath(QStringLiteral("VindaroTerminal.mdb"));
  Conexion t{abrirSqlite(ruta)};

  // Stages one clock row in PaloConc for a ring and year on a date; values are bound by position,
  // so a QVariant such as kNulo lands as SQL NULL and any text in rosor is stored as given.
  void escenificar(const QString& fecha, const QString& anilla, int anio, const QVariant& rosor,
                   const QVariant& hComprobacion, const QVariant& dia, const QVariant& hCierre) {
    ejecutar(t,
             "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Rosor, HComprobacion, Dia, HCierre) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {fecha, anilla, anio, rosor, hComprobacion, dia, hCierre});
  }
  // Stages one race row in PaloSeri; the test below shows that a clock row with no race row is
  // left out of the query.
  void carrera(const QString& fecha, const QString& nc, const QString& anilla, int anio, const QString& campeonato,
               const QVariant& modalidad, const QVariant& series) {
    ejecutar(t,
             "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", TCampeonato, Modalidad, Series) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {fecha, nc, anilla, anio, campeonato, modalidad, series});
  }
};

// A null QVariant typed as string: bound as a parameter it stores NULL, which the query reads back
// as an empty optional.
const QVariant kNulo(QMetaType(QMetaType::QString));

TEST_F(TerminalImportacion, LaConsultaOrdenaYArmaLosGrupos) {
  // Championship first, then ring, year and race number; another date
  // and a pigeon without a race row are left out.
  escenificar("2026-05-16", "ESP0000009", 2025, "R1", "10:30:00", 1, kNulo);
  carrera("2026-05-16", "03", "ESP0000009", 2025, "50", "SE", kNulo);
  carrera("2026-05-16", "01", "ESP0000009", 2025, "50", "SD", "S0,S1");
  escenificar("2026-05-16", "ESP0000001", 2025, kNulo, "1899-12-30 11:10:05", 1, "20:00:00");
  carrera("2026-05-16", "07", "ESP0000001", 2025, "60", "CO", "");
  // The rosor here is text with a quote, a statement separator and a comment marker; being bound,
  // it is stored as data, so the next insert still finds PaloSeri and the value comes back
  // unchanged in r[0].
  escenificar("2026-05-16", "ESP0000002", 2024, "x'); DROP TABLE PaloSeri; --", "10:40:00", 2, "20:00:00");
  carrera("2026-05-16", "01", "ESP0000002", 2024, "50", "CO", "S0");
  escenificar("2026-05-16", "ESP0000003", 2024, kNulo, "10:40:00", 1, kNulo);
  escenificar("2026-05-17", "ESP0000004", 2024, kNulo, "10:40:00", 1, kNulo);
  carrera("2026-05-17", "01", "ESP0000004", 2024, "50", "CO", "");

  // Four results from seven staged rows: ESP0000009 has two race rows and ESP0000001 and
  // ESP0000002 one each, while ESP0000003 has no race row and ESP0000004 is staged for the 17th.
  // Race 01 sorts before 03 although 03 was staged first.
  const auto r = ConsultaPalomasTemporal(t, kFechaImportacion);
  ASSERT_EQ(r.size(), 4u);
  QStringList orden;
  // Flattens each result to championship|key|campMod|campSerie: clave is ring-year, campMod
  // "(race/modalidad)" and campSerie "(race:series)"; a NULL series and an empty one both give
  // "(NN:)", as races 03 and 07 show.
  for (const auto& e : r) orden << e.tCampeonato + "|" + e.clave() + "|" + e.campMod + "|" + e.campSerie;
  EXPECT_EQ(orden, (QStringList{"50|ESP0000002-2024|(01/CO)|(01:S0)", "50|ESP0000009-2025|(01/SD)|(01:S0,S1)",
                                "50|ESP0000009-2025|(03/SE)|(03:)", "60|ESP0000001-2025|(07/CO)|(07:)"}));
  EXPECT_EQ(r[0].rosor, "x'); DROP TABLE PaloSeri; --");  // only data
  EXPECT_EQ(r[1].rosor, "R1");
  // r[3] is ESP0000001, whose rosor was staged as kNulo, so the optional is empty rather than
  // holding "".
  EXPECT_FALSE(r[3].rosor.has_value());
  EXPECT_EQ(r[3].hComprobacion, "11:10:05");  // a time stored with a date reads as the time
  // r[1] is ESP0000009 in race 01; its clock row was staged with a NULL closing time.
  EXPECT_FALSE(r[1].hCierre.has_value());
  // The day was staged as the integer 2 and is read back as the text "2".
  EXPECT_EQ(r[0].dia, "2");

  // A date with no staged rows gives an empty list, not an error.
  EXPECT_TRUE(ConsultaPalomasTemporal(t, QDate(2026, 5, 18)).empty());
}

// abrirTerminalLectura returns an AperturaTerminal whose error is empty on success and otherwise
// starts with a shared header; the cases are a good file, a missing file, a text file, a database
// lacking the staging tables, and a file held by a writer.
TEST_F(TerminalImportacion, SoloLecturaYBasesQueNoSirven) {
  {
    // Scoped so the read-only connection is gone before the later opens and the exclusive
    // transaction.
    AperturaTerminal a = abrirTerminalLectura(ruta);
    ASSERT_EQ(a.error, QString());
    // A write through the returned connection must throw ErrorBD; that is how read-only is shown.
    EXPECT_THROW(ejecutar(a.conexion, "DELETE FROM PaloConc"), ErrorBD);
  }
  const QString cabecera = QStringLiteral("No se ha podido abrir la base de datos.\r\n");
  // Missing, not a database, a database without the staging tables.
  EXPECT_TRUE(abrirTerminalLectura(b.dir.filePath("no_existe.mdb")).error.startsWith(cabecera + "No existe"));
  // A plain text file under the .mdb name, so the failure comes from its content, not from a
  // missing file.
  QFile texto(b.dir.filePath("texto.mdb"));
  ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
  texto.write("esto no es una base de datos\n");
  texto.close();
  EXPECT_TRUE(abrirTerminalLectura(texto.fileName()).error.startsWith(cabecera));
  {
    // A real SQLite file holding only table Otra; the block ends this connection before the open
    // under test.
    Conexion ajena(abrirSqlite(b.dir.filePath("ajena.mdb")));
    ejecutar(ajena, "CREATE TABLE Otra (x INTEGER)");
  }
  const AperturaTerminal ajena = abrirTerminalLectura(b.dir.filePath("ajena.mdb"));
  EXPECT_TRUE(ajena.error.startsWith(cabecera)) << ajena.error.toStdString();
  EXPECT_TRUE(ajena.error.contains("no es una base de datos de Vindaro"));
  // On this refusal the returned connection is not valid, so the caller is left with no handle to
  // the wrong file.
  EXPECT_FALSE(ajena.conexion.db().isValid());

  // Locked by another program writing it.
  ejecutar(t, "BEGIN EXCLUSIVE");
  // The delete inside the exclusive transaction makes t a writer on the file; the open under test
  // must fail with the header while that lasts.
  ejecutar(t, "DELETE FROM PaloConc");
  const AperturaTerminal bloqueada = abrirTerminalLectura(ruta);
  EXPECT_TRUE(bloqueada.error.startsWith(cabecera)) << bloqueada.error.toStdString();
  // Rolling back ends the lock and restores PaloConc, leaving the fixture file as the test found
  // it.
  ejecutar(t, "ROLLBACK");
}

// filaInservible returns no value for a usable row and otherwise the reason; value_or(QString())
// turns "usable" into "", so each case is a single string compare. buena holds what a row needs:
// race number, ring, year, check time and day.
TEST(FilaInservible, CamposQueFaltan) {
  const auto buena = [] {
    EntradaTemporal e;
    e.nConcurso = "51";
    e.paloma = "ESP0100001";
    e.anio = "2025";
    e.hComprobacion = "10:30:00";
    e.dia = "1";
    return e;
  };
  // Each case edits a good row: the second shows rosor and closing time may be missing, the rest
  // that each of the five required fields, and a ring over 10 characters ("ESP01000011" has 11),
  // gives its own reason.
  struct Caso {
    std::function<void(EntradaTemporal&)> cambio;
    QString motivo;
  } casos[] = {
      {[](EntradaTemporal&) {}, ""},
      {[](EntradaTemporal& e) { e.rosor.reset(); e.hCierre.reset(); }, ""},
      {[](EntradaTemporal& e) { e.nConcurso.reset(); }, "la fila no tiene número de concurso"},
      {[](EntradaTemporal& e) { e.paloma.reset(); }, "la fila no tiene nº de anilla"},
      {[](EntradaTemporal& e) { e.anio.reset(); }, "la fila no tiene año de anilla"},
      {[](EntradaTemporal& e) { e.hComprobacion.reset(); }, "la fila no tiene hora de comprobación"},
      {[](EntradaTemporal& e) { e.dia.reset(); }, "la fila no tiene día de llegada"},
      {[](EntradaTemporal& e) { e.paloma = "ESP01000011"; }, "el nº de anilla tiene más de 10 caracteres"},
  };
  for (const auto& c : casos) {
    // A fresh copy per case, so one case's change never leaks into the next.
    EntradaTemporal e = buena();
    c.cambio(e);
    EXPECT_EQ(filaInservible(e).value_or(QString()), c.motivo);
  }
}

struct EncesteImportacion : ::testing::Test {
  EncesteImportacion() {
    fixtures::cargarDiaPequeno(b.db);
    ejecutar(b.db, "INSERT INTO Enceste (Club, Socio, FechaConcurso, PuntoSuelta) VALUES ('00101', '0001', ?, '101')",
             {fixtures::kFechaDia});
    // The pigeon used is whichever ring sorts first in PaloConc, with its year, so the tests
    // depend on no particular ring of the fixture.
    anilla = valor(b.db, "SELECT Paloma FROM PaloConc ORDER BY Paloma LIMIT 1").toString();
    anio = valor(b.db, "SELECT \"Año\" FROM PaloConc WHERE Paloma = ?", {anilla}).toInt();
  }
  // Reads that pigeon's clock columns; the filter is by ring alone.
  Fila entrada() {
    return fila(b.db, "SELECT HComprobacion, Dia, HCierre, Rosor FROM PaloConc WHERE Paloma = ?", {anilla});
  }
  fixtures::BaseTemporal b;
  QString anilla;
  int anio = 0;
};

TEST_F(EncesteImportacion, DeLaFechaYDelSocio) {
  // HayEnceste follows the Enceste row's date: true that day, false the next.
  EXPECT_TRUE(HayEnceste(b.db, kFechaImportacion));
  EXPECT_FALSE(HayEnceste(b.db, kFechaImportacion.addDays(1)));
  // Club and member are passed with spaces around them and still match, so the comparison ignores
  // that padding.
  EXPECT_TRUE(socioEncestado(b.db, kFechaImportacion, {" 00101 ", "0001 "}));
  EXPECT_FALSE(socioEncestado(b.db, kFechaImportacion, {"00101", "0002"}));
  // A club text with quotes and an OR clause matches nothing: it is compared as a value.
  EXPECT_FALSE(socioEncestado(b.db, kFechaImportacion, {"00101' OR '1'='1", "0001"}));
}

// escribirDatosReloj always writes the day, writes each time only when it is valid, and reports
// which ones it wrote. Case 1 writes both; case 2's blank "  :  :  " keeps the stored check time
// and writes 20:00:06; case 3's 25:00:00 is refused, so HCierre stays 20:00:06 from case 2. Rosor
// never changes.
TEST_F(EncesteImportacion, DatosDelRelojSobreLaEntrada) {
  const Fila antes = entrada();
  struct Caso {
    QString hComprobacion, hCierre;
    bool comprobacion, cierre;
  } casos[] = {{"10:30:00", "20:00:05", true, true}, {"  :  :  ", "20:00:06", false, true},
               {"10:31:00", "25:00:00", true, false}};
  for (const auto& c : casos) {
    // Read per case because each case starts from what the previous one left.
    const Fila previa = entrada();
    const auto w = escribirDatosReloj(b.db, kFechaImportacion, {anilla, anio}, c.hComprobacion, 2, c.hCierre);
    EXPECT_TRUE(w.hayEntrada);
    EXPECT_EQ(w.horaComprobacion, c.comprobacion);
    EXPECT_EQ(w.horaCierre, c.cierre);
    const Fila f = entrada();
    EXPECT_EQ(f["HComprobacion"], c.comprobacion ? QVariant(c.hComprobacion) : previa["HComprobacion"]);
    EXPECT_EQ(f["HCierre"], c.cierre ? QVariant(c.hCierre) : previa["HCierre"]);
    EXPECT_EQ(f["Dia"].toInt(), 2);
    EXPECT_EQ(f["Rosor"], antes["Rosor"]);
  }
  // Row count before the two misses, to show they insert nothing.
  const int filas = valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt();
  // A ring with no entry that day, then the right ring on the next day: both report no entry and,
  // going by the count, create none.
  EXPECT_FALSE(escribirDatosReloj(b.db, kFechaImportacion, {"ESP9999999", anio}, "10:30:00", 1, "20:00:00").hayEntrada);
  EXPECT_FALSE(escribirDatosReloj(b.db, kFechaImportacion.addDays(1), {anilla, anio}, "10:30:00", 1, "20:00:00").hayEntrada);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), filas);
}

TEST_F(EncesteImportacion, FueraDeConcursoYInformeDeCierre) {
  EXPECT_TRUE(hayFueraDeConcurso(b.db, kFechaImportacion));  // the small day has "FC" entries
  // Turning every FC modalidad into CO leaves no out-of-competition rows for the date.
  ejecutar(b.db, "UPDATE PaloSeri SET Modalidad = 'CO' WHERE Modalidad = 'FC'");
  EXPECT_FALSE(hayFueraDeConcurso(b.db, kFechaImportacion));

  // With no FC flag and no rows left out, the report is the end line alone, titled "Vindaro", as
  // information.
  const Mensaje solo = informeCierre(false, {});
  EXPECT_EQ(solo.texto, "El proceso de importación ha finalizado.");
  EXPECT_EQ(solo.titulo, "Vindaro");
  EXPECT_EQ(solo.tipo, TipoMensaje::Informacion);
  // The FC flag switches the title to "VINDARO" and puts the FC warning and a blank line before
  // the end; each left-out row becomes "key (concurso N): reason", lines joined with CRLF.
  const Mensaje fc = informeCierre(true, {{"ESP0100003-2025", "51", "motivo uno"}, {"ESP0200001-2024", "03", "dos"}});
  EXPECT_EQ(fc.titulo, "VINDARO");
  // Rows left out: a warning that counts them, never the end alone.
  EXPECT_EQ(fc.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(fc.texto,
            "Existen palomas marcadas a Fuera de Concurso. Revise sus datos.\r\n\r\n"
            "El proceso de importación ha finalizado.\r\n\r\nPalomas no introducidas: 2.\r\n"
            "ESP0100003-2025 (concurso 51): motivo uno\r\nESP0200001-2024 (concurso 03): dos");

  // Twenty rows are all named; past them, only counted.
  for (const int n : {20, 21}) {
    SCOPED_TRACE(n);
    std::vector<PalomaNoEntrada> muchas;
    // Rings ESP0100001 to ESP0100021: the number is padded with zeros to five digits, so i = 20
    // gives ESP0100020.
    for (int i = 1; i <= n; ++i) muchas.push_back({QString("ESP01%1-2025").arg(i, 5, 10, QChar('0')), "51", "motivo"});
    const Mensaje m = informeCierre(false, muchas);
    EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
    // Split on CRLF the text is the end, a blank, the count, then the rows, so lineas[3] is the
    // first row and lineas[22] the twentieth.
    const QStringList lineas = m.texto.split("\r\n");
    // The end, a blank line, the count, twenty rows and, past them, how many more.
    ASSERT_EQ(lineas.size(), 3 + 20 + (n > 20 ? 1 : 0));
    EXPECT_EQ(lineas[2], QString("Palomas no introducidas: %1.").arg(n));
    EXPECT_EQ(lineas[3], "ESP0100001-2025 (concurso 51): motivo");
    EXPECT_EQ(lineas[22], "ESP0100020-2025 (concurso 51): motivo");
    if (n > 20) {
      // With 21 rows the 21st is not named; a last line counts it.
      EXPECT_EQ(lineas[23], "y 1 más.");
    }
  }
}

// The import on the small race day (races 51 and 52 of 16/05/2026).
struct ImportacionEntradas : ::testing::Test {
  // Each test starts from the small race day in the main database; b is declared further down but
  // is initialised before this body runs.
  ImportacionEntradas() { fixtures::cargarDiaPequeno(b.db); }

  // Field order matches the braced lists in the tests: ring, year, race, then modalidad, series,
  // rosor, check time, day and closing time.
  struct Escenificada {
    QString anilla;
    int anio;
    QString concurso;
    QVariant modalidad, series, rosor, hComprobacion, dia, hCierre;
  };
  // Stages each pigeon-race pair in the terminal file for kFechaDia under championship 50. INSERT
  // OR IGNORE lets a pigeon listed again for another race skip a clock row that conflicts with a
  // stored one, so the first listing's times stand; the race row is inserted plainly.
  void escenificar(const std::vector<Escenificada>& lista) {
    Conexion t(abrirSqlite(rutaTerminal));
    for (const auto& f : lista) {
      ejecutar(t,
               "INSERT OR IGNORE INTO PaloConc (Fecha, Paloma, \"Año\", Rosor, HComprobacion, Dia, HCierre) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {fixtures::kFechaDia, f.anilla, f.anio, f.rosor, f.hComprobacion, f.dia, f.hCierre});
      ejecutar(t,
               "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", TCampeonato, Modalidad, Series) "
               "VALUES (?, ?, ?, ?, '50', ?, ?)",
               {fixtures::kFechaDia, f.concurso, f.anilla, f.anio, f.modalidad, f.series});
    }
  }
  // Registers a pigeon in the main Paloma table under a club and member, with fixed colour, sex
  // and flags; the basket tests rely on that club and member.
  void nuevaPaloma(const QString& anilla, int anio, const QString& club, const QString& socio) {
    ejecutar(b.db,
             "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Sexo, AVuelo, Baja) VALUES (?, ?, ?, ?, '01', "
             "1, 1, 0)",
             {anilla, anio, club, socio});
  }
  // Empties both entry tables of the main database, race rows first, so only what the import
  // writes is left to check.
  void vaciarElDia() {
    ejecutar(b.db, "DELETE FROM PaloSeri");
    ejecutar(b.db, "DELETE FROM PaloConc");
  }
  // Every entry row of the main database, for "nothing changed".
  QString entradas() {
    // Joins every clock row to its race rows, concatenates the columns per pair and sorts, so two
    // snapshots are equal only if the entries match; COALESCE turns an empty result into ""
    // instead of NULL.
    return valor(b.db,
                 "SELECT COALESCE(group_concat(x, ';'), '') FROM (SELECT c.Paloma || c.\"Año\" || c.HComprobacion || "
                 "c.Dia || c.HCierre || COALESCE(c.Rosor, '') || s.NConcurso || s.Modalidad || COALESCE(s.Series, '') "
                 "AS x FROM PaloConc c LEFT JOIN PaloSeri s USING (Fecha, Paloma, \"Año\") ORDER BY 1)")
        .toString();
  }
  Fila entrada(const QString& anilla) {
    return fila(b.db, "SELECT * FROM PaloConc WHERE Fecha = ? AND Paloma = ?", {fixtures::kFechaDia, anilla});
  }
  Fila carrera(const QString& anilla, const QString& nc) {
    return fila(b.db, "SELECT * FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND NConcurso = ?",
                {fixtures::kFechaDia, anilla, nc});
  }
  // Runs the import into b.db from rutaTerminal for kFechaImportacion; the default avance is
  // empty.
  InformeImportacion importar(const AvanceImportacion& avance = {}) {
    return importarEntradasTemporal(b.db, rutaTerminal, kFechaImportacion, avance);
  }
  static QStringList textos(const std::vector<Mensaje>& m) {
    QStringList t;
    for (const auto& x : m) t << x.texto;
    return t;
  }
  // "|inservible" marks the rows filaInservible rejected, telling them apart from rows the
  // entries' steps refused.
  static QStringList noEntradas(const InformeImportacion& r) {
    QStringList t;
    for (const auto& p : r.noEntradas)
      t << p.clave + "|" + p.concurso + "|" + p.motivo + (p.filaInservible ? "|inservible" : "");
    return t;
  }

  fixtures::BaseTemporal b;
  // Declared after b so that b.dir exists when the path is built.
  QString rutaTerminal = b.dir.filePath(QStringLiteral("VindaroTerminal.mdb"));
};

// The day dialog from the entries' steps, shown once for each row whose day falls outside 1 to 7.
const QString kDiaFuera = QStringLiteral("El día en que llegó la paloma debe estar entre 1 y 7.");
const QString kFin = QStringLiteral("El proceso de importación ha finalizado.");

// One pigeon staged for the 16th, then two runs that must import nothing: a date with no staged
// rows, and a terminal file that no longer exists. The order matters, because the second case
// deletes the file the first still needs to open. Each gives an informational error titled
// "Vindaro", zero counts, no step messages and unchanged entries.
TEST_F(ImportacionEntradas, NadaQueImportarNoCambiaNada) {
  nuevaPaloma("ESP0900001", 2025, "00101", "0002");
  escenificar({{"ESP0900001", 2025, "51", "CO", "", "", "10:30:00", 1, "20:00:00"}});
  const QString antes = entradas();
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    QDate fecha;
    QString comienzo;
  } casos[] = {
      {"sin filas de la fecha", [] {}, kFechaImportacion.addDays(1), "ERROR: " + kNadaQueImportar},
      {"sin base temporal", [this] { ASSERT_TRUE(QFile::remove(rutaTerminal)); }, kFechaImportacion,
       "ERROR: No se ha podido abrir la base de datos.\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.preparar();
    const InformeImportacion r = importarEntradasTemporal(b.db, rutaTerminal, c.fecha);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_TRUE(r.error->texto.startsWith(c.comienzo)) << r.error->texto.toStdString();
    EXPECT_EQ(r.error->titulo, "Vindaro");
    EXPECT_EQ(r.error->tipo, TipoMensaje::Informacion);
    EXPECT_EQ(r.leidas, 0);
    EXPECT_EQ(r.entradas, 0);
    EXPECT_TRUE(r.mensajes.empty());
    EXPECT_EQ(entradas(), antes);
  }
}

// Nine staged rows, with ESP0100001 counted twice. Three enter: ESP0100001 in races 51 and 52, and
// ESP0100005. Days 8 and 0 bring the day dialog and race 53 "El concurso no existe.", while
// 25:00:00 is refused with no dialog; the NULL check time and the 11-character ring fail
// filaInservible, show nothing and are marked inservible.
TEST_F(ImportacionEntradas, CadaFilaPorLosPasosDeLasEntradas) {
  // The day is emptied first, so the end report has no FC warning and matches informeCierre(false,
  // ...).
  vaciarElDia();
  for (int i = 1; i <= 7; ++i) nuevaPaloma(QString("ESP010000%1").arg(i), 2025, "00101", "0001");
  const QVariant nulo(QMetaType(QMetaType::QString));
  escenificar({
      // Two races: each replay carries only its own groups; Null rosor,
      // series and closing time.
      {"ESP0100001", 2025, "51", "SD", "S0", nulo, "10:30:00", 1, nulo},
      {"ESP0100001", 2025, "52", "SE", nulo, nulo, "10:30:00", 1, nulo},
      {"ESP0100002", 2025, "51", "CO", "", "R2", "10:31:00", 8, "20:00:00"},
      {"ESP0100003", 2025, "51", "CO", "", "R3", "10:32:00", 0, "20:00:00"},
      {"ESP0100004", 2025, "53", "CO", "", "R4", "10:33:00", 1, "20:00:00"},
      // A rosor longer than the box keeps what the box holds.
      {"ESP0100005", 2025, "51", "DE", "", "R'5678", "10:34:00", 1, "20:00:01"},
      {"ESP0100006", 2025, "51", "CO", "", "", "25:00:00", 1, "20:00:00"},
      {"ESP0100007", 2025, "51", "CO", "", "", nulo, 1, "20:00:00"},
      {"ESP01000071", 2025, "51", "CO", "", "", "10:35:00", 1, "20:00:00"},
  });
  std::vector<std::pair<int, int>> avances;
  // Records every progress call; returning true lets the run go on.
  const InformeImportacion r = importar([&](int hechas, int total) {
    avances.emplace_back(hechas, total);
    return true;
  });
  ASSERT_FALSE(r.error.has_value()) << r.error->texto.toStdString();
  EXPECT_EQ(textos(r.mensajes), (QStringList{kDiaFuera, kDiaFuera, "El concurso no existe."}));
  EXPECT_EQ(r.mensajes[2].titulo, "VINDARO");
  // leidas counts staged rows, nine here, not distinct pigeons.
  EXPECT_EQ(r.leidas, 9);
  EXPECT_EQ(r.entradas, 3);
  EXPECT_EQ(noEntradas(r), (QStringList{"ESP0100002-2025|51|día de llegada incorrecto",
                                        "ESP0100003-2025|51|día de llegada incorrecto",
                                        "ESP0100004-2025|53|no se ha podido abrir el concurso",
                                        "ESP0100006-2025|51|la hora de comprobación no es una hora válida",
                                        "ESP0100007-2025|51|la fila no tiene hora de comprobación|inservible",
                                        "ESP01000071-2025|51|el nº de anilla tiene más de 10 caracteres|inservible"}));
  // Every staged row entered or named with why: 3 + 6 = 9.
  EXPECT_EQ(r.entradas + int(r.noEntradas.size()), r.leidas);
  EXPECT_EQ(r.cierre.texto, informeCierre(false, r.noEntradas).texto);
  EXPECT_EQ(r.cierre.tipo, TipoMensaje::Aviso);
  EXPECT_TRUE(r.cierre.texto.startsWith(kFin + "\r\n\r\nPalomas no introducidas: 6.\r\nESP0100002-2025"));
  // One call before the first row, (0, 9), and one after each of the nine, ending at (9, 9).
  ASSERT_EQ(avances.size(), 10u);
  EXPECT_EQ(avances.front(), std::make_pair(0, 9));
  EXPECT_EQ(avances.back(), std::make_pair(9, 9));

  const Fila uno = entrada("ESP0100001");
  // Staged with a NULL closing time, the entry is stored with 21:00:00 rather than NULL.
  EXPECT_EQ(uno["HCierre"].toString(), "21:00:00");
  EXPECT_EQ(uno["Rosor"].toString().trimmed(), "");
  EXPECT_EQ(uno["HComprobacion"].toString(), "10:30:00");
  EXPECT_EQ(carrera("ESP0100001", "51")["Modalidad"].toString(), "SD");
  EXPECT_EQ(carrera("ESP0100001", "51")["Series"].toString(), "S0");
  EXPECT_EQ(carrera("ESP0100001", "52")["Modalidad"].toString(), "SE");
  EXPECT_EQ(carrera("ESP0100001", "52")["Series"].toString().trimmed(), "");
  for (const char* a : {"ESP0100002", "ESP0100003", "ESP0100004", "ESP0100006", "ESP0100007"})
    EXPECT_TRUE(entrada(a).isEmpty()) << a;
  // "R'5678" is cut to five characters, "R'567"; the quote is kept as text.
  EXPECT_EQ(entrada("ESP0100005")["Rosor"].toString(), "R'567");
  EXPECT_EQ(entrada("ESP0100005")["HCierre"].toString(), "20:00:01");
  EXPECT_EQ(carrera("ESP0100005", "51")["Modalidad"].toString(), "DE");

  // Run again, the same rows take their entries back: nothing doubles.
  const QString tras = entradas();
  const InformeImportacion otra = importar();
  ASSERT_FALSE(otra.error.has_value());
  EXPECT_EQ(otra.entradas, 3);
  // The snapshot is equal, so the second run replaced the three entries instead of adding copies.
  EXPECT_EQ(entradas(), tras);
}

// The replayed entries carry no bets tag: the pigeon's and the member's
// stored stakes stay as they were.
TEST_F(ImportacionEntradas, LasApuestasGuardadasNoCambian) {
  // Race 51 gets a bets type, and the pigeon and its member get stored bets, so the replay has
  // something it could overwrite.
  ejecutar(b.db, "UPDATE Concurso SET CodigoApuestaTipo = 1 WHERE Numero = '51'");
  nuevaPaloma("ESP0900001", 2025, "00101", "0002");
  ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\") "
                 "VALUES (?, '51', 'ESP0900001', 2025, -1, -1, 0)",
           {fixtures::kFechaDia});
  ejecutar(b.db, "INSERT INTO PaloSeriApuestasSeries (Fecha, NConcurso, Club, CodigoSocio, CodigoSerie, \"1\") "
                 "VALUES (?, '51', '00101', '0002', 'S0', -1)",
           {fixtures::kFechaDia});
  // Both bet tables as one string: each pigeon row joins the ring and its three bet columns, each
  // series row the member and column "1".
  const auto apuestas = [&] {
    return valor(b.db, "SELECT (SELECT group_concat(Paloma || \"1\" || \"2\" || \"3\") FROM PaloSeriApuestas) || '/' || "
                       "(SELECT group_concat(CodigoSocio || \"1\") FROM PaloSeriApuestasSeries)")
        .toString();
  };
  const QString antes = apuestas();
  escenificar({{"ESP0900001", 2025, "51", "CO", "", "", "10:30:00", 1, "20:00:00"}});
  const InformeImportacion r = importar();
  ASSERT_FALSE(r.error.has_value()) << r.error->texto.toStdString();
  EXPECT_EQ(r.entradas, 1);
  EXPECT_FALSE(carrera("ESP0900001", "51").isEmpty());
  EXPECT_EQ(apuestas(), antes);
  // Worked value: ESP0900001 with -1, -1 and 0 gives "ESP0900001-1-10", and member 0002 with -1
  // gives "0002-1"; this proves the rows were there to keep.
  EXPECT_EQ(antes, "ESP0900001-1-10/0002-1");
}

// Member 00101/0001 is basketed on the day. Two of his pigeons already entered get only clock
// data: a with valid times, and otra with 99:99:99, which keeps its stored check time but still
// takes 20:00:08. ESP0100009 is his with no entry and is refused; ESP0200009, whose member did not
// basket, goes through the normal steps.
TEST_F(ImportacionEntradas, SocioEncestadoSoloRecibeLosDatosDelReloj) {
  ejecutar(b.db, "INSERT INTO Enceste (Club, Socio, FechaConcurso, PuntoSuelta) VALUES ('00101', '0001', ?, '101')",
           {fixtures::kFechaDia});
  // The member's first two entries in the fixture, read with their stored check times for the
  // comparisons at the end.
  const auto suyas = filas(b.db,
                           "SELECT c.Paloma, c.\"Año\", c.HComprobacion FROM PaloConc c JOIN Paloma p "
                           "ON p.NAnilla = c.Paloma AND p.\"Año\" = c.\"Año\" WHERE p.Club = '00101' "
                           "AND p.Socio = '0001' ORDER BY c.Paloma LIMIT 2");
  ASSERT_EQ(suyas.size(), 2u);
  const QString a = suyas[0]["Paloma"].toString(), otra = suyas[1]["Paloma"].toString();
  const int anioA = suyas[0]["Año"].toInt(), anioOtra = suyas[1]["Año"].toInt();
  const auto carrerasDe = [this](const QString& anilla) {
    return valor(b.db,
                 "SELECT group_concat(NConcurso || Modalidad || COALESCE(Series, ''), ';') FROM PaloSeri "
                 "WHERE Paloma = ?",
                 {anilla})
        .toString();
  };
  const QString carrerasA = carrerasDe(a), carrerasOtra = carrerasDe(otra);
  nuevaPaloma("ESP0100009", 2025, "00101", "0001");  // basketed member, not basketed pigeon
  nuevaPaloma("ESP0200009", 2025, "00202", "0001");  // a member who did not basket
  escenificar({
      {a, anioA, "51", "CO", "", "9", "11:11:11", 1, "20:00:07"},
      {otra, anioOtra, "51", "CO", "", "9", "99:99:99", 1, "20:00:08"},
      {"ESP0100009", 2025, "51", "CO", "", "", "10:40:00", 1, "20:00:00"},
      {"ESP0200009", 2025, "51", "SE", "S1", "", "10:41:00", 1, "20:00:00"},
  });
  const InformeImportacion r = importar();
  ASSERT_FALSE(r.error.has_value()) << r.error->texto.toStdString();
  // The basket path raises no dialogs.
  EXPECT_TRUE(r.mensajes.empty()) << textos(r.mensajes).join('|').toStdString();
  // Two entries, a and ESP0200009; otra is listed among the rows not entered although its closing
  // time was written.
  EXPECT_EQ(r.entradas, 2);
  EXPECT_EQ(noEntradas(r),
            (QStringList{"ESP0100009-2025|51|el socio tiene enceste en la fecha y la paloma no está encestada",
                         otra.trimmed() + "-" + QString::number(anioOtra) +
                             "|51|la hora de comprobación no es una hora válida; se conserva la guardada"}));
  // The small day has pigeons out of competition.
  EXPECT_EQ(r.cierre.titulo, "VINDARO");
  EXPECT_TRUE(r.cierre.texto.startsWith(kAvisoFueraConcurso + "\r\n\r\n" + kFin));

  EXPECT_EQ(entrada(a)["HComprobacion"].toString(), "11:11:11");
  EXPECT_EQ(entrada(a)["HCierre"].toString(), "20:00:07");
  EXPECT_EQ(entrada(a)["Dia"].toInt(), 1);
  // The staged CO row for race 51 does not replace a's stored race rows.
  EXPECT_EQ(carrerasDe(a), carrerasA);
  EXPECT_EQ(entrada(otra)["HComprobacion"], suyas[1]["HComprobacion"]);
  EXPECT_EQ(entrada(otra)["HCierre"].toString(), "20:00:08");
  EXPECT_EQ(carrerasDe(otra), carrerasOtra);
  EXPECT_TRUE(entrada("ESP0100009").isEmpty());
  EXPECT_EQ(carrera("ESP0200009", "51")["Modalidad"].toString(), "SE");
  EXPECT_EQ(carrera("ESP0200009", "51")["Series"].toString(), "S1");
}

// A store that fails on the third pigeon, or a cancel after the second:
// none of the run stays.
TEST_F(ImportacionEntradas, FalloDelGuardadoOCancelacionNoDejanNada) {
  // Starting from an empty day, so after each failed run the snapshot must be empty text.
  vaciarElDia();
  for (int i = 1; i <= 4; ++i) nuevaPaloma(QString("ESP030000%1").arg(i), 2025, "00202", "0002");
  escenificar({
      {"ESP0300001", 2025, "51", "CO", "", "", "10:30:00", 1, "20:00:00"},
      {"ESP0300002", 2025, "51", "CO", "", "", "10:31:00", 1, "20:00:00"},
      {"ESP0300003", 2025, "51", "CO", "", "", "10:32:00", 1, "20:00:00"},
      {"ESP0300004", 2025, "51", "CO", "", "", "10:33:00", 1, "20:00:00"},
  });
  struct Caso {
    const char* nombre;
    const char* disparador;  // the trigger's action on the third pigeon, or none
    int cancelarEn;  // -1: never
    QString comienzo, contiene;
    bool cancelada;
  } casos[] = {
      {"guardado que falla", "RAISE(ABORT, 'tercera paloma rechazada')", -1,
       "ERROR: No se ha podido guardar la paloma ESP0300003-2025", "tercera paloma rechazada", false},
      // The engine undoes the whole unit: the run stops there, with one message.
      {"unidad perdida", "RAISE(ROLLBACK, 'unidad deshecha')", -1,
       "ERROR: No se ha podido guardar la paloma ESP0300003-2025", "Se ha perdido la transacción", false},
      {"cancelada", nullptr, 2, "La importación se ha cancelado.", "", true},
  };
  // The cases run in order on one database; each trigger is dropped at the end of its case, so the
  // next case runs without it.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The trigger fires before the race row of ESP0300003, the third pigeon, is inserted, after
    // two were stored.
    if (c.disparador)
      ejecutar(b.db, QStringLiteral("CREATE TRIGGER tercera BEFORE INSERT ON PaloSeri WHEN NEW.Paloma = 'ESP0300003' "
                                    "BEGIN SELECT %1; END")
                         .arg(QString::fromLatin1(c.disparador)));
    // The callback stops the run only when hechas equals cancelarEn; with -1 it never does, as
    // progress starts at 0.
    const InformeImportacion r = importar([&](int hechas, int) { return hechas != c.cancelarEn; });
    ASSERT_TRUE(r.error.has_value());
    EXPECT_TRUE(r.error->texto.startsWith(c.comienzo)) << r.error->texto.toStdString();
    EXPECT_TRUE(r.error->texto.contains(c.contiene)) << r.error->texto.toStdString();
    // Every stop, the cancel included, ends by saying that no pigeon of this import was entered.
    EXPECT_TRUE(r.error->texto.endsWith(kNingunaImportada));
    EXPECT_EQ(r.error->titulo, "Vindaro");
    EXPECT_EQ(r.cancelada, c.cancelada);
    // leidas stays 4 even when the run stops at the second or third row.
    EXPECT_EQ(r.leidas, 4);
    EXPECT_EQ(r.entradas, 0);
    // The main tables are empty again: the pigeons stored before the failure or cancel are undone
    // too.
    EXPECT_EQ(entradas(), QString());
    if (c.disparador) ejecutar(b.db, "DROP TRIGGER tercera");
  }
  // Nothing left in the way: the same rows import whole.
  const InformeImportacion r = importar();
  ASSERT_FALSE(r.error.has_value());
  EXPECT_EQ(r.entradas, 4);
  // The day was emptied and no row was left out, so the report is the end line alone, as
  // information.
  EXPECT_EQ(r.cierre.texto, kFin);
  EXPECT_EQ(r.cierre.tipo, TipoMensaje::Informacion);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), 4);
}

}  // namespace
