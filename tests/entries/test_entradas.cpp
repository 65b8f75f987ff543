// The entries' logic: the two entry texts, the races panel's rules, the
// loading of a race or a whole date with its stakes, the save of one entry
// in one unit and the deletion of a pigeon.

#include "entries/Entradas.h"
#include "entries/CambioModalidad.h"
#include "entries/PanelConcursos.h"
#include "entries/TextosEntrada.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::entradas;

namespace {

// One fixed date, used as a QDate for the entries API and as ISO text in the SQL inserts, so both
// forms refer to the same day.
const QDate kFecha(2026, 6, 6);
const QString kIso = QStringLiteral("2026-06-06");
const QString kAnilla = QStringLiteral("ESP1234567");

// Builds entry texts from a modality text such as "(01/CO)" and a series text such as
// "(01:S0,S1)".
TextosEntrada textos(const char* m, const char* s) { return TextosEntrada::leer(QString::fromUtf8(m), QString::fromUtf8(s)); }

// ---- Entry texts -----------------------------------------------------------

TEST(TextosEntrada, QuitarYAnadir) {
  // Each case gives the starting texts, one change, and the modality and series texts expected
  // afterwards.
  struct Caso {
    const char *modalidad, *series;
    std::function<void(TextosEntrada&)> cambio;
    const char *modalidadFinal, *seriesFinal;
  };
  // Removing race 03 drops both its groups, and removing an absent race changes nothing. Adding
  // with SE keeps the given series, but DE stores an empty series group "(03:)". Adding to empty
  // texts starts both texts.
  const Caso casos[] = {
      {"(01/CO)(03/SE)(05/FC)", "(01:)(03:S0,S1)(05:)", [](auto& t) { t.quitarConcurso("03"); }, "(01/CO)(05/FC)",
       "(01:)(05:)"},
      {"(01/CO)(05/FC)", "(01:)(05:)", [](auto& t) { t.quitarConcurso("03"); }, "(01/CO)(05/FC)", "(01:)(05:)"},
      {"(01/CO)", "(01:)", [](auto& t) { t.anadirModalidad("03", "SE", {"S0", "S2"}); }, "(01/CO)(03/SE)",
       "(01:)(03:S0,S2)"},
      {"(01/CO)", "(01:)", [](auto& t) { t.anadirModalidad("03", "DE", {"S0", "S2"}); }, "(01/CO)(03/DE)",
       "(01:)(03:)"},
      {"", "", [](auto& t) { t.anadirModalidad("55", "SD", {"S1"}); }, "(55/SD)", "(55:S1)"},
  };
  for (const auto& c : casos) {
    TextosEntrada t = textos(c.modalidad, c.series);
    c.cambio(t);
    EXPECT_EQ(t.textoModalidad(), QString::fromUtf8(c.modalidadFinal)) << c.modalidad;
    EXPECT_EQ(t.textoSeries(), QString::fromUtf8(c.seriesFinal)) << c.modalidad;
  }
}

TEST(TextosEntrada, MarcasDeConcursosYSeries) {
  const auto t = textos("(01/SE)(03/SD)", "(01:S1)(03:S0)");
  // One bool per code asked, in the order asked: race 01 holds S1 only; races 01 and 03 appear, 02
  // does not.
  EXPECT_EQ(t.marcarSeries("01", {"S0", "S1", "S2"}), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(t.marcarConcursos({"01", "02", "03"}), (std::vector<bool>{true, false, true}));
  // Codes compare whole: a group with S10 does not mark S1.
  EXPECT_EQ(textos("(01/SE)", "(01:S10)").marcarSeries("01", {"S1", "S10"}), (std::vector<bool>{false, true}));
  // Empty texts mark no race.
  EXPECT_EQ(textos("", "").marcarConcursos({"01"}), std::vector<bool>{false});
}

// ---- Races panel ------------------------------------------------------------

constexpr int SD = 4, SE = 5, DE = 6, CO = 7, FC = 8, S0 = 10, S1 = 11;

// Fixture with three panel rows. The first field of each row matches the race's number of series
// columns: 2 for race 55, 0 for the others.
struct Panel : ::testing::Test {
  Panel() {
    // Rows 0 and 1 share "101" in their third field and row 2 has "102"; UnSoloPuntoDeSuelta
    // depends on that difference.
    p.cargar({{0, "03", "101", "03"}, {2, "55", "101", "55"}, {0, "60", "102", "60"}});
  }
  // Lists the headers of the marked columns, starting at column 4 because the columns before it
  // are not marks.
  QStringList marcas(int fila) const {
    QStringList r;
    for (int c = 4; c < p.columnCount(); ++c)
      if (p.marcada(fila, c)) r << p.headerData(c, Qt::Horizontal).toString();
    return r;
  }
  PanelConcursos p;
};

TEST_F(Panel, ColumnasYCabeceras) {
  // Twelve columns: race 55's two series add S0 and S1 at 10 and 11. In q below, race 55 has 11
  // series and column 20 is S10, which also fits series starting at column 10.
  EXPECT_EQ(p.columnCount(), 12);
  EXPECT_EQ(p.headerData(S0, Qt::Horizontal).toString(), "S0");
  EXPECT_EQ(p.headerData(S1, Qt::Horizontal).toString(), "S1");
  EXPECT_EQ(p.headerData(SD, Qt::Horizontal).toString(), "SD");
  // Column 9 is a blank separator between the modality columns and the series columns.
  EXPECT_EQ(p.headerData(9, Qt::Horizontal).toString(), "");
}

TEST_F(Panel, ReglasDeLosClics) {
  // Race 03 (under 50, no series) takes only CO and FC.
  for (int c : {SD, SE, DE, S0, S1}) EXPECT_FALSE(p.pulsar(0, c)) << c;
  // Race 60 (no series) takes DE but not SD, SE or series.
  for (int c : {SD, SE, S0, S1}) EXPECT_FALSE(p.pulsar(2, c)) << c;
  // pulsar returns whether the click was taken, both when marking and when unmarking.
  EXPECT_TRUE(p.pulsar(2, DE));
  EXPECT_TRUE(p.pulsar(2, DE));  // unmarked again
  // Race 55: series only after SD or SE.
  EXPECT_FALSE(p.pulsar(1, S1));
  // Once SE is marked, the series columns of race 55 accept clicks.
  EXPECT_TRUE(p.pulsar(1, SE));
  EXPECT_TRUE(p.pulsar(1, S1));
  EXPECT_EQ(marcas(1), (QStringList{"SE", "S1"}));
  // A modality click empties the row's other marks; a second click empties it.
  EXPECT_TRUE(p.pulsar(1, CO));
  EXPECT_EQ(marcas(1), QStringList{"CO"});
  EXPECT_TRUE(p.pulsar(1, CO));
  EXPECT_TRUE(marcas(1).isEmpty());
}

TEST_F(Panel, UnSoloPuntoDeSuelta) {
  // Rows 1 and 2 differ in their third field. While row 1 holds CO, row 2 refuses it; once row 1
  // is unmarked, row 2 accepts it.
  ASSERT_TRUE(p.pulsar(1, CO));
  EXPECT_FALSE(p.pulsar(2, CO));
  EXPECT_TRUE(marcas(2).isEmpty());
  ASSERT_TRUE(p.pulsar(1, CO));
  EXPECT_TRUE(p.pulsar(2, CO));
}

TEST_F(Panel, Aceptar) {
  QString error;
  p.pulsar(1, SE);
  // SE with no series is refused with kFaltaSerie, and the literal text of that constant is pinned
  // as well.
  EXPECT_FALSE(p.aceptar(&error));
  EXPECT_EQ(error, PanelConcursos::kFaltaSerie);
  EXPECT_EQ(error, "Para las Modalidades 'SE'(Serie) o 'SD'(Serie-Designada) se ha de seleccionar una serie.");
  p.pulsar(1, S0);
  p.pulsar(1, S1);
  const auto t = p.aceptar(&error);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->textoModalidad(), "(55/SE)");
  EXPECT_EQ(t->textoSeries(), "(55:S0,S1)");
  // With no marks at all, Accept succeeds and yields empty texts rather than an error.
  p.vaciarMarcas();
  const auto nada = p.aceptar(&error);
  ASSERT_TRUE(nada);
  EXPECT_TRUE(nada->textoModalidad().isEmpty());
  EXPECT_TRUE(nada->textoSeries().isEmpty());
}

TEST_F(Panel, MarcasDesdeLosTextos) {
  // Empty texts give rows 0 and 1 an FC mark and leave row 2 unmarked.
  p.marcar(TextosEntrada());
  EXPECT_EQ(marcas(0), QStringList{"FC"});
  EXPECT_EQ(marcas(1), QStringList{"FC"});
  EXPECT_TRUE(marcas(2).isEmpty());

  PanelConcursos q;
  // Race 55 has 11 series here, so S10 exists, at column 20.
  q.cargar({{0, "01", "101", "01"}, {11, "55", "101", "55"}});
  q.marcar(textos("(01/CO)(55/SD)", "(01:)(55:S1)"));
  EXPECT_EQ(q.marcada(0, CO), true);
  EXPECT_EQ(q.marcada(1, SD), true);
  EXPECT_EQ(q.marcada(1, S1), true);
  EXPECT_FALSE(q.marcada(1, S0));
  // A group with S10 marks S10 only, not S1; Accept stores what it marked.
  q.marcar(textos("(55/SE)", "(55:S10)"));
  EXPECT_FALSE(q.marcada(1, S1));
  // Column 20 is S10: the marks compare whole codes, as marcarSeries does.
  EXPECT_TRUE(q.marcada(1, 20));
  QString error;
  EXPECT_EQ(q.aceptar(&error)->textoSeries(), "(55:S10)");
}

// ---- Stored entries ---------------------------------------------------------

struct Base : ::testing::Test {
  // Each test gets its own temporary database.
  fixtures::BaseTemporal b;
  // The basket 7, ring series XY and fixed times let the save tests check which of these columns
  // survive a save.
  void entrada(const QString& anilla, int anio, const QString& club = "00101", const QString& socio = "0001",
               const QString& rosor = "12") {
    ejecutar(b.db,
             "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, Rosor, HComprobacion, Dia, HCierre, "
             "NumeroCesta, SerieAnilla) VALUES (?, ?, ?, ?, ?, 0, ?, '08:00:00', 1, '21:00:00', 7, 'XY')",
             {kIso, anilla, anio, club, socio, rosor});
  }
  // Race rows default to a single blank for series and 0 for the result, Clas.
  void carrera(const QString& anilla, int anio, const QString& nc, const QString& mod, const QString& series = " ",
               int clas = 0) {
    ejecutar(b.db,
             "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, Clas) VALUES (?,?,?,?,?,?,?)",
             {kIso, nc, anilla, anio, mod, series, clas});
  }
  std::vector<Fila> carreras(const QString& anilla = kAnilla) {
    return filas(b.db, "SELECT * FROM PaloSeri WHERE Paloma = ? ORDER BY NConcurso", {anilla});
  }
  // An empty race number loads the whole date. A ring that was not loaded fails the test and
  // returns an empty row so the caller can go on.
  FilaEntrada cargarUna(const QString& numero, const QString& anilla = kAnilla) {
    for (auto& f : cargarEntradas(b.db, {kFecha, numero}))
      if (f.anilla == anilla) return f;
    ADD_FAILURE() << "no cargada " << numero.toStdString();
    return {};
  }
};

TEST_F(Base, CargaDeUnConcursoYDeLaFecha) {
  // Race 53 is inserted before 01, but the date view lists the groups by race: "(01/FC)(53/SE)".
  entrada(kAnilla, 2011);
  carrera(kAnilla, 2011, "53", "SE", "S0,S1");
  carrera(kAnilla, 2011, "01", "FC", "S0");
  entrada("ESP7654321", 2012);
  carrera("ESP7654321", 2012, "55", "DE", "S0");
  entrada("ESP0000001", 2013);  // no race rows

  // FC keeps no series: the stored "S0" of race 01 shows as "(01:)".
  struct Caso {
    QString numero, modalidad, series;
  } casos[] = {{"53", "(53/SE)", "(53:S0,S1)"}, {"01", "(01/FC)", "(01:)"}, {"", "(01/FC)(53/SE)", "(01:)(53:S0,S1)"}};
  for (const auto& c : casos) {
    const auto f = cargarUna(c.numero);
    EXPECT_EQ(f.textos.textoModalidad(), c.modalidad) << c.numero.toStdString();
    EXPECT_EQ(f.textos.textoSeries(), c.series) << c.numero.toStdString();
    EXPECT_EQ(f.clave(), "ESP1234567-2011");
    EXPECT_EQ(f.club, "00101");
    EXPECT_EQ(f.hComprobacion, "08:00:00");
  }
  // DE likewise shows no series although "S0" is stored.
  EXPECT_EQ(cargarUna("55", "ESP7654321").textos.textoSeries(), "(55:)");
  // An entry row without race rows shows with the whole date only.
  EXPECT_EQ(cargarEntradas(b.db, {kFecha, "53"}).size(), 1u);
  // The date view includes the pigeon without race rows, with empty texts, ordered first by its
  // ring.
  const auto fecha = cargarEntradas(b.db, {kFecha, ""});
  ASSERT_EQ(fecha.size(), 3u);
  EXPECT_EQ(fecha[0].anilla, "ESP0000001");
  EXPECT_TRUE(fecha[0].textos.vacio());
}

// A check or closing time stored with a date before it (as a package
// from the old database may bring it) shows by its time; one that is no
// time shows empty.
TEST_F(Base, UnaHoraGuardadaConFechaSeMuestraPorSuHora) {
  // A date before the time, or a T separator, is dropped and the time kept. An hour of 25 or text
  // that is no time at all shows as empty.
  struct Caso {
    const char* guardada;
    const char* mostrada;
  } casos[] = {{"21:00:00", "21:00:00"},
               {"2011-05-03 21:00:00", "21:00:00"},
               {"1899-12-30 07:05:09", "07:05:09"},
               {"2011-05-03T21:00:00", "21:00:00"},
               {"2011-05-03 25:00:00", ""},
               {"pronto", ""}};
  entrada(kAnilla, 2011);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardada);
    // Both time columns take the same stored form in each case.
    ejecutar(b.db, "UPDATE PaloConc SET HCierre = ?, HComprobacion = ?", {c.guardada, c.guardada});
    const FilaEntrada f = cargarUna("");
    EXPECT_EQ(f.hCierre, c.mostrada);
    EXPECT_EQ(f.hComprobacion, c.mostrada);
  }
}

TEST_F(Base, ApuestasVisibles) {
  // The amounts table is rebuilt so the expected stake figures depend only on these three rows.
  ejecutar(b.db, "DELETE FROM ApuestasImportes");
  for (int i = 1; i <= 3; ++i) ejecutar(b.db, "INSERT INTO ApuestasImportes VALUES (?, ?)", {i, i == 3 ? 5.0 : i * 1.0});
  entrada(kAnilla, 2011, "00101", "0001");
  carrera(kAnilla, 2011, "01", "CO");
  carrera(kAnilla, 2011, "03", "CO");
  carrera(kAnilla, 2011, "05", "CO");
  ejecutar(b.db,
           "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", "
           "\"7\") VALUES (?, '01', ?, 2011, 1, 1, 1, 0, 0, 0, 0)",
           {kIso, kAnilla});
  ejecutar(b.db,
           "INSERT INTO PaloSeriApuestasSeries (Fecha, NConcurso, Club, CodigoSocio, CodigoSerie, \"1\", \"2\", \"3\", "
           "\"4\", \"5\", \"6\", \"7\") VALUES (?, '03', '00101', '0001', 'S0', 1, 0, 0, 0, 0, 0, 0)",
           {kIso});
  // The whole date shows the pigeon stake of race 01 and an empty group for the member's series
  // stake in race 03.
  EXPECT_EQ(cargarUna("").apuestas, "(01:C5)(03:)");
  // Loading one race shows only that race's stake group.
  EXPECT_EQ(cargarUna("03").apuestas, "(03:)");
  // Race 05 has no stake of any kind, so the text is empty.
  EXPECT_EQ(cargarUna("05").apuestas, "");
}

// The stakes are found by their tables' keys, which ignore the case of
// their letters: a ring, club or member code written otherwise in the
// stake row still finds the pigeon's race; another year, another date or a
// race row without its entry row (no member) finds none.
TEST_F(Base, ApuestasPorSuClave) {
  // The same stake rows are used to check the keys: letter case, date, year and a missing entry
  // row.
  ejecutar(b.db, "DELETE FROM ApuestasImportes");
  for (int i = 1; i <= 3; ++i) ejecutar(b.db, "INSERT INTO ApuestasImportes VALUES (?, ?)", {i, i == 3 ? 5.0 : i * 1.0});
  entrada(kAnilla, 2011, "CLUBA", "S01");
  for (const QString nc : {"01", "02", "03"}) carrera(kAnilla, 2011, nc, "CO");
  entrada(kAnilla, 2012, "CLUBA", "S01");
  carrera(kAnilla, 2012, "01", "CO");
  carrera("ESP9999999", 2011, "03", "CO");  // no entry row
  const char* paloma = "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\") "
                       "VALUES (?, ?, ?, 2011, 1, ?, 0)";
  // The lowercased ring must still find race 01.
  ejecutar(b.db, paloma, {kIso, "01", kAnilla.toLower(), 1});
  // This race 02 stake is dated on another day, so race 02 shows nothing.
  ejecutar(b.db, paloma, {"2011-01-01", "02", kAnilla, 1});
  // The club and member codes are written in lower case and still match the entry's "CLUBA" and
  // "S01".
  ejecutar(b.db,
           "INSERT INTO PaloSeriApuestasSeries (Fecha, NConcurso, Club, CodigoSocio, \"1\") VALUES (?, '03', 'cluba', "
           "'s01', 1)",
           {kIso});

  struct Caso {
    QString numero, anilla;
    int anio;
    QString apuestas;
  } casos[] = {{"", kAnilla, 2011, "(01:C2)(03:)"}, {"01", kAnilla, 2011, "(01:C2)"}, {"03", kAnilla, 2011, "(03:)"},
               {"02", kAnilla, 2011, ""},         {"", kAnilla, 2012, ""},          {"03", "ESP9999999", 2011, ""}};
  for (const auto& c : casos) {
    // vista makes sure the pigeon was loaded at all, so an expected empty text cannot be met by a
    // missing row.
    bool vista = false;
    for (const auto& f : cargarEntradas(b.db, {kFecha, c.numero}))
      if (f.anilla == c.anilla && f.anio == c.anio) {
        EXPECT_EQ(f.apuestas, c.apuestas) << c.numero.toStdString() << " " << c.anio;
        vista = true;
      }
    // The year-2012 pigeon and ESP9999999 are loaded but show no stakes: one is another year, the
    // other has no entry row to give a member.
    EXPECT_TRUE(vista) << c.numero.toStdString() << " " << c.anilla.toStdString();
  }
}

TEST_F(Base, CarreraSinFilaDeEntrada) {
  // The race row of a pigeon without its own entry row; the next pigeon's
  // entry must not show in its place.
  carrera("ESP1111111", 2011, "01", "CO");
  // The next pigeon in ring order, with an entry of its own whose club and rosor must not spill
  // into the previous row.
  entrada("ESP2222222", 2011, "00202", "0009", "77");
  carrera("ESP2222222", 2011, "01", "CO");
  const auto filas1 = cargarEntradas(b.db, {kFecha, "01"});
  ASSERT_EQ(filas1.size(), 2u);
  EXPECT_EQ(filas1[0].clave(), "ESP1111111-2011");
  EXPECT_EQ(filas1[0].textos.textoModalidad(), "(01/CO)");
  // With no entry row, the fields that come from it stay empty.
  EXPECT_TRUE(filas1[0].club.isEmpty());
  EXPECT_TRUE(filas1[0].rosor.isEmpty());
  EXPECT_TRUE(filas1[0].hComprobacion.isEmpty());
  EXPECT_EQ(filas1[1].club, "00202");
}

TEST_F(Base, FilasDelMetodoAntiguo) {
  // Races 01 (young birds only), 03 (adults only) and 05 (no rule stored) on
  // the date, and a race 01 of another day that must not show.
  const char* sql =
      "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, Duracion, PichonAdulta) VALUES (?, ?, '50', "
      "'101', ?, ?)";
  // Insert fields are date, number, length (Duracion) and the young or adult rule (PichonAdulta):
  // race 03 stores 1, 01 stores 0, 05 stores NULL.
  ejecutar(b.db, sql, {kIso, "03", 2, 1});
  ejecutar(b.db, sql, {kIso, "01", 1, 0});
  ejecutar(b.db, sql, {kIso, "05", 1, QVariant()});
  // Race 01 of another date, which must not be listed.
  ejecutar(b.db, sql, {"2026-06-07", "01", 1, 2});
  const auto filasDe = [&](const QString& numero) {
    QStringList r;
    for (const auto& c : concursosDeFecha(b.db, kFecha, numero)) {
      const FilaConcursoAntiguo f = filaConcursoAntiguo(c, "LOCAL " + c.numero);
      r << QStringList{f.numero, f.campeonato, f.marca, f.pichonAdulta}.join('|');
    }
    return r;
  };
  // Races are listed by number, with the championship from the name passed in, the mark N, and
  // NULL shown as empty.
  EXPECT_EQ(filasDe(""), (QStringList{"01|LOCAL 01|N|0", "03|LOCAL 03|N|1", "05|LOCAL 05|N|"}));
  EXPECT_EQ(filasDe("03"), QStringList{"03|LOCAL 03|N|1"});
  // The number is compared as written: "3" does not find "03".
  EXPECT_TRUE(filasDe("3").isEmpty());
}

// Ring, year, club, member, a flag, rosor "33", check time, day "1" and closing time "20:00:00".
LineaEntrada linea(const QString& anilla = kAnilla, const QString& anio = "2011") {
  return {anilla, anio, "00101", "0001", true, "33", "09:10:11", "1", "20:00:00"};
}

TEST_F(Base, GuardarSegunLoAbierto) {
  const auto nuevos = textos("(01/CO)(03/SE)", "(01:)(03:S0,S1)");
  // With the whole date open every stored race is replaced and its result cleared. With race 03
  // open, race 01 keeps its result while 03 starts again. With race 05 open, race 07, which is
  // absent from the new texts, is kept.
  struct Caso {
    QString abierto;
    QStringList quedan;      // races stored after the save
    bool conservaResultado;  // row 01 keeps its result
  } casos[] = {{"", {"01", "03"}, false}, {"03", {"01", "03"}, true}, {"05", {"01", "03", "07"}, true}};
  for (const auto& c : casos) {
    ejecutar(b.db, "DELETE FROM PaloSeri");
    ejecutar(b.db, "DELETE FROM PaloConc");
    entrada(kAnilla, 2011);
    carrera(kAnilla, 2011, "01", "FC", " ", 4);
    carrera(kAnilla, 2011, "03", "CO", " ", 9);
    if (c.abierto == "05") {
      carrera(kAnilla, 2011, "07", "CO", " ", 2);
    }
    // guardarEntrada returns a message only on refusal or failure; an empty result means saved.
    EXPECT_FALSE(guardarEntrada(b.db, {kFecha, c.abierto}, linea(), nuevos));
    const auto r = carreras();
    QStringList nc;
    for (const auto& f : r) nc << f.value("NConcurso").toString();
    EXPECT_EQ(nc, c.quedan) << c.abierto.toStdString();
    // Race 01's modality and series follow the new texts even where its result is kept.
    EXPECT_EQ(r[0].value("Modalidad").toString(), "CO");
    EXPECT_EQ(r[0].value("Series").toString(), " ");
    EXPECT_EQ(r[0].value("Clas").toInt(), c.conservaResultado ? 4 : 0) << c.abierto.toStdString();
    EXPECT_EQ(r[1].value("Modalidad").toString(), "SE");
    EXPECT_EQ(r[1].value("Series").toString(), "S0,S1");
    if (c.abierto == "03") {
      EXPECT_EQ(r[1].value("Clas").toInt(), 0);
    }
    const Fila pc = fila(b.db, "SELECT * FROM PaloConc WHERE Paloma = ?", {kAnilla});
    // Basket and ring series are not in the line and keep what was stored; rosor and check time
    // take the line's values.
    EXPECT_EQ(pc.value("NumeroCesta").toInt(), 7);
    EXPECT_EQ(pc.value("SerieAnilla").toString(), "XY");
    EXPECT_EQ(pc.value("Rosor").toString(), "33");
    EXPECT_EQ(pc.value("HComprobacion").toString(), "09:10:11");
  }
}

// A save sets only what the form holds: the other columns of the entry
// row keep what is stored, and whatever is left empty (not stored, or
// stored as NULL) is saved as its kind's default: text one blank, numbers
// 0, times "00:00:00".
TEST_F(Base, GuardarDejaLoQueElFormularioNoToca) {
  // Race 01 is stored so the new race row can take its championship "50" and kind "V".
  ejecutar(b.db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, TConcurso, PuntoSuelta, Duracion) "
                 "VALUES (?, '01', '50', 'V', '101', 1)", {kIso});
  // Empty rosor and check time, day "2", and a closing time that is no time.
  const LineaEntrada sinHoras{kAnilla, "2011", "00101", "0001", false, "", "", "2", "no es hora"};
  // Three starting states: no entry row, a row whose columns are NULL, and a row with values.
  struct Caso {
    const char* nombre;
    const char* guardada;  // the entry row before the save; empty: none
    QString entrada;       // NumeroCesta|SerieAnilla|HComprobacion|HCierre|Rosor after it, typeof in brackets
  } casos[] = {
      {"nueva", "", "0(integer)| (text)|00:00:00(text)|00:00:00(text)| (text)"},
      {"con nulos",
       "INSERT INTO PaloConc (Fecha, Paloma, \"Año\") VALUES (?, ?, 2011)",
       "0(integer)| (text)|00:00:00(text)|00:00:00(text)| (text)"},
      {"con valores",
       "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Rosor, HComprobacion, HCierre, NumeroCesta, SerieAnilla) "
       "VALUES (?, ?, 2011, '12', '08:00:00', '21:00:00', 7, 'XY')",
       "7(integer)|XY(text)|08:00:00(text)|21:00:00(text)| (text)"},
  };
  for (const Caso& c : casos) {
    ejecutar(b.db, "DELETE FROM PaloSeri");
    ejecutar(b.db, "DELETE FROM PaloConc");
    // An empty guardada means no entry row exists before the save.
    if (*c.guardada) ejecutar(b.db, c.guardada, {kIso, kAnilla});
    ASSERT_FALSE(guardarEntrada(b.db, {kFecha, ""}, sinHoras, textos("(01/CO)", "(01:)"))) << c.nombre;
    QStringList partes;
    // Each column is read with its SQLite storage class, so a number stored as text would fail the
    // check.
    for (const char* col : {"NumeroCesta", "SerieAnilla", "HComprobacion", "HCierre", "Rosor"})
      partes << valor(b.db, QStringLiteral("SELECT %1 || '(' || typeof(%1) || ')' FROM PaloConc").arg(col)).toString();
    EXPECT_EQ(partes.join('|'), c.entrada) << c.nombre;
    // Day, flag (stored as Pichon 0 from false), club and member always come from the line.
    EXPECT_EQ(valor(b.db, "SELECT Dia || '/' || Pichon || '/' || Club || '/' || Socio FROM PaloConc").toString(),
              "2/0/00101/0001")
        << c.nombre;
    // The race row: its race's championship and kind, no series, no result.
    EXPECT_EQ(valor(b.db, "SELECT Modalidad || '|' || Series || '|' || TCampeonato || '|' || TConcurso || '|' || "
                          "Clas || '|' || HReal || '|' || typeof(Velocidad) || '|' || Velocidad FROM PaloSeri")
                  .toString(),
              "CO| |50|V|0|00:00:00|real|0.0")
        << c.nombre;
  }
}

TEST_F(Base, GuardarSinCarrerasYGuardas) {
  // Empty texts still store the entry row, with no race rows.
  EXPECT_FALSE(guardarEntrada(b.db, {kFecha, ""}, linea(), TextosEntrada()));
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), 1);
  EXPECT_TRUE(carreras().empty());

  // A ring of blanks is refused with a message, and nothing is added to either table.
  const auto m = guardarEntrada(b.db, {kFecha, ""}, linea("          ", "    "), textos("(01/CO)", "(01:)"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->texto, "Debe introducir el nº de anilla de la paloma.");
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), 1);
  EXPECT_TRUE(carreras().empty());
}

TEST_F(Base, UnFalloNoDejaNadaAMedias) {
  entrada(kAnilla, 2011);
  carrera(kAnilla, 2011, "01", "FC", " ", 4);
  carrera(kAnilla, 2011, "03", "CO", " ", 9);
  // The trigger refuses only the race 03 insert, so the save fails partway through.
  ejecutar(b.db,
           "CREATE TRIGGER rechazo BEFORE INSERT ON PaloSeri WHEN NEW.NConcurso = '03' "
           "BEGIN SELECT RAISE(ABORT, 'carrera rechazada'); END");
  const auto m = guardarEntrada(b.db, {kFecha, ""}, linea(), textos("(01/CO)(03/SE)", "(01:)(03:S0,S1)"));
  ASSERT_TRUE(m);
  // The message names the pigeon as ring-year, followed by the database's reason.
  EXPECT_TRUE(m->texto.startsWith("No se ha podido guardar la paloma ESP1234567-2011: ")) << m->texto.toStdString();
  // The stored race rows, their results and the entry's rosor are as they were before the save.
  const auto r = carreras();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].value("Modalidad").toString(), "FC");
  EXPECT_EQ(r[0].value("Clas").toInt(), 4);
  EXPECT_EQ(r[1].value("Clas").toInt(), 9);
  EXPECT_EQ(fila(b.db, "SELECT Rosor FROM PaloConc").value("Rosor").toString(), "12");
}

TEST_F(Base, LasApuestasVanEnLaMismaUnidad) {
  QString recibido;
  // Stands in for the stake writer: it records the stake text it receives, then fails.
  const EscritorApuestas escritor = [&](const QSqlDatabase& db, const QString& t, const QDate&, const Anilla&,
                                        const ClaveSocio&) {
    recibido = t;
    throw ErrorBD("apuesta rechazada");
  };
  // A stake text of blanks does not call the writer, and the save succeeds.
  EXPECT_FALSE(guardarEntrada(b.db, {kFecha, ""}, linea(), textos("(01/CO)", "(01:)"), "  ", escritor));
  EXPECT_TRUE(recibido.isEmpty());
  ejecutar(b.db, "DELETE FROM PaloSeri");
  // When the writer fails, the whole save fails.
  const auto m = guardarEntrada(b.db, {kFecha, ""}, linea(), textos("(01/CO)", "(01:)"), "(01:C5)", escritor);
  ASSERT_TRUE(m);
  EXPECT_EQ(recibido, "(01:C5)");
  // The race row inserted in the same unit is gone too; PaloSeri was emptied just before.
  EXPECT_TRUE(carreras().empty());
}

TEST_F(Base, EliminarDeUnConcursoYLuegoDelOtro) {
  entrada(kAnilla, 2011);
  carrera(kAnilla, 2011, "01", "CO");
  carrera(kAnilla, 2011, "03", "CO");
  for (const char* nc : {"01", "03"})
    ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\") VALUES (?, ?, ?, 2011, 1)",
             {kIso, nc, kAnilla});
  // Deleting from race 01 removes that race row and its stake only.
  eliminarPaloma(b.db, {kFecha, "01"}, {kAnilla, 2011});
  EXPECT_EQ(carreras().size(), 1u);
  EXPECT_EQ(valor(b.db, "SELECT NConcurso FROM PaloSeriApuestas").toString(), "03");
  // The entry row stays while the pigeon still has a race that day.
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), 1);
  // Deleting it from its last race also removes the entry row and the remaining stake.
  eliminarPaloma(b.db, {kFecha, "03"}, {kAnilla, 2011});
  EXPECT_TRUE(carreras().empty());
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloSeriApuestas").toInt(), 0);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), 0);
}

// Emptying a race takes out the pigeons listed and nothing else, whether
// they are every pigeon of the race or some of them: A flies in 01 and 03,
// B and E only in 01, C only in 03, D has an entry and no race row.
TEST_F(Base, VaciarQuitaSoloLoListado) {
  struct Caso {
    const char* nombre;
    std::vector<const char*> listadas;
    const char* carreras;   // race rows left, "ring:race"
    const char* entradas;   // entry rows left
    const char* apuestas;   // stakes left
  };
  // Repeated rings behave like single ones. D, listed without a race row, loses its entry. C flies
  // only in 03 and is left untouched. B and E lose their entries along with their only race, while
  // A keeps its entry for race 03.
  const Caso casos[] = {
      {"todo el concurso", {"A", "B", "E"}, "A:03 C:03", "A C D", "A:03"},
      {"todo el concurso, repetidas", {"B", "A", "B", "E", "A"}, "A:03 C:03", "A C D", "A:03"},
      {"parte del concurso", {"B", "E"}, "A:01 A:03 C:03", "A C D", "A:01 A:03"},
      {"el concurso y una sin carrera", {"A", "B", "E", "D"}, "A:03 C:03", "A C", "A:03"},
      {"el concurso y una de otro", {"A", "B", "E", "C"}, "A:03 C:03", "A C D", "A:03"},
  };
  // Joins column t of every result row with spaces, giving one comparable string.
  const auto unidas = [&](const char* sql) {
    QStringList r;
    for (const Fila& f : filas(b.db, QString::fromUtf8(sql))) r << f.value("t").toString();
    return r.join(u' ');
  };
  for (const Caso& c : casos) {
    ejecutar(b.db, "DELETE FROM PaloSeri");
    ejecutar(b.db, "DELETE FROM PaloConc");
    ejecutar(b.db, "DELETE FROM PaloSeriApuestas");
    // Every case starts again from the same five entries, race rows and A's two stakes.
    for (const char* p : {"A", "B", "C", "D", "E"}) entrada(p, 2011);
    carrera("A", 2011, "01", "CO");
    carrera("A", 2011, "03", "CO");
    carrera("B", 2011, "01", "FC");
    carrera("E", 2011, "01", "CO");
    carrera("C", 2011, "03", "CO");
    for (const char* nc : {"01", "03"})
      ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\") VALUES (?, ?, 'A', 2011, 1)",
               {kIso, nc});
    std::vector<PalomaAQuitar> palomas;
    for (const char* p : c.listadas) palomas.push_back({QString::fromUtf8(p), 2011});
    // Race 01 is the one being emptied.
    eliminarPalomas(b.db, {kFecha, "01"}, palomas);
    EXPECT_EQ(unidas("SELECT Paloma || ':' || NConcurso AS t FROM PaloSeri ORDER BY Paloma, NConcurso"),
              QString::fromUtf8(c.carreras))
        << c.nombre;
    EXPECT_EQ(unidas("SELECT Paloma AS t FROM PaloConc ORDER BY Paloma"), QString::fromUtf8(c.entradas)) << c.nombre;
    EXPECT_EQ(unidas("SELECT Paloma || ':' || NConcurso AS t FROM PaloSeriApuestas ORDER BY Paloma, NConcurso"),
              QString::fromUtf8(c.apuestas))
        << c.nombre;
  }
}

}  // namespace

// ---- The race's counts follow its entries --------------------------------

namespace {

// Each race of the small race day as "number:Total/Competicion", stored or
// counted from its entries now.
QString cuentas(const QSqlDatabase& db, bool guardadas) {
  // The stored form reads Total and Competicion from Concurso. The counted form counts every race
  // row and the rows not in FC, so both give "number:total/competition".
  const QString sql =
      guardadas ? QStringLiteral("SELECT Numero, Total AS t, Competicion AS c FROM Concurso WHERE Fecha = ? ORDER BY Numero")
                : QStringLiteral("SELECT c.Numero, (SELECT COUNT(*) FROM PaloSeri s WHERE s.Fecha = c.Fecha AND "
                                 "s.NConcurso = c.Numero) AS t, (SELECT COUNT(*) FROM PaloSeri s WHERE s.Fecha = c.Fecha "
                                 "AND s.NConcurso = c.Numero AND s.Modalidad <> 'FC') AS c FROM Concurso c "
                                 "WHERE c.Fecha = ? ORDER BY c.Numero");
  QStringList r;
  // Only the fixture's race day is read, and races are ordered by number.
  for (const Fila& f : filas(db, sql, {fixtures::kFechaDia}))
    r << QStringLiteral("%1:%2/%3").arg(f.value("Numero").toString(), f.value("t").toString(), f.value("c").toString());
  return r.join(u' ');
}

}  // namespace

// Saving, deleting and the bulk modality change recount the races they
// touch, in their own unit: the stored counts are those of the entries.
TEST(CuentasConcurso, SiguenALasEntradas) {
  const QDate fecha = fechaDesdeIso(fixtures::kFechaDia);
  struct Caso {
    const char* nombre;
    std::function<void(const QSqlDatabase&, const Fila& paloma)> paso;
  };
  // The smallest entry line for the chosen pigeon: ring, year, club, member and day 1.
  const auto linea = [](const Fila& p) {
    LineaEntrada l;
    l.anilla = p.value("Paloma").toString();
    l.anio = p.value("Año").toString();
    l.club = p.value("Club").toString();
    l.socio = p.value("Socio").toString();
    l.dia = QStringLiteral("1");
    return l;
  };
  // Saving race 51 as FC lowers its competition count. Saving the date with only 52 drops the
  // pigeon's race 51 row. The deletions remove rows. The change turns the club's race 51 pigeons
  // to FC.
  const Caso casos[] = {
      {"guardar en un concurso",
       [&](const QSqlDatabase& db, const Fila& p) {
         ASSERT_FALSE(guardarEntrada(db, {fecha, "51"}, linea(p), textos("(51/FC)", "(51:)")));
       }},
      {"guardar en la fecha",
       [&](const QSqlDatabase& db, const Fila& p) {
         ASSERT_FALSE(guardarEntrada(db, {fecha, ""}, linea(p), textos("(52/CO)", "(52:)")));
       }},
      {"eliminar de un concurso",
       [&](const QSqlDatabase& db, const Fila& p) {
         eliminarPaloma(db, {fecha, "51"}, {p.value("Paloma").toString(), p.value("Año").toInt()});
       }},
      {"eliminar de la fecha",
       [&](const QSqlDatabase& db, const Fila& p) {
         eliminarPaloma(db, {fecha, ""}, {p.value("Paloma").toString(), p.value("Año").toInt()});
       }},
      {"vaciar un concurso, cada paloma dos veces",
       [&](const QSqlDatabase& db, const Fila&) {
         // Each pigeon of race 51 is listed twice, so repeats must not upset the stored counts.
         std::vector<PalomaAQuitar> palomas;
         for (const Fila& f : filas(db, "SELECT Paloma, \"Año\" FROM PaloSeri WHERE NConcurso = '51'"))
           for (int vez = 0; vez < 2; ++vez) palomas.push_back({f.value("Paloma").toString(), f.value("Año").toInt()});
         eliminarPalomas(db, {fecha, "51"}, palomas);
       }},
      {"cambio de modalidad",
       [&](const QSqlDatabase& db, const Fila& p) {
         // cambiarModalidad returns the number of rows changed; the chosen pigeon is not FC in
         // race 51, so at least one changes.
         EXPECT_GT(cambiarModalidad(db, {fecha, "51", p.value("Club").toString(), "", "FC"}), 0);
       }},
  };
  for (const Caso& c : casos) {
    fixtures::BaseTemporal b;
    fixtures::cargarDiaPequeno(b.db);
    // The pigeon has an entry row and a non-FC row in race 51, so every step changes some count.
    const Fila p = fila(b.db,
                        "SELECT c.Paloma, c.\"Año\", c.Club, c.Socio FROM PaloConc c JOIN PaloSeri s USING (Fecha, "
                        "Paloma, \"Año\") WHERE s.NConcurso = '51' AND s.Modalidad <> 'FC' ORDER BY c.Paloma LIMIT 1");
    const QString antes = cuentas(b.db, true);
    // The fixture's stored counts agree with its entries before any step.
    ASSERT_EQ(antes, cuentas(b.db, false));
    c.paso(b.db, p);
    EXPECT_NE(cuentas(b.db, false), antes) << c.nombre;  // the step changed the entries
    // After the step, the stored counts agree with the entries again.
    EXPECT_EQ(cuentas(b.db, true), cuentas(b.db, false)) << c.nombre;
  }
}

