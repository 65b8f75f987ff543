// Entering a pigeon: young or adult from the race's year, the race's
// young/adult rule, the pigeon's and member's eligibility, the member's
// quota per race and the input line's steps, on a small race date of 2011.

#include "entries/Entrar.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>
#include <functional>

using namespace vindaro;
using namespace vindaro::entradas;

namespace {

// Tests the entry of one pigeon into a race date, from pure rules up to the input line's steps and
// its save. The Registro fixture fills a database with release points, championships, five races
// on 14/05/2011, two members and the pigeon ESP1234567 of 2011; its helpers add more pigeons and
// race entries. Table-driven cases reuse that fixture and reset the tables they touch before each
// case, so a case depends only on its own preparation. Guardar extends Registro with a complete
// input line, which pasoGuardar either stores and blanks or leaves untouched.
const QDate kFechaEntrar(2011, 5, 14);
// Must name the same day as kFechaEntrar: the fixtures write rows with this text, while the
// functions under test are handed the QDate.
const QString kIsoEntrar = QStringLiteral("2011-05-14");
// The pigeon being entered. The Registro constructor inserts it for 2011, and the per-case
// cleanups always keep it.
const QString kAnillaEntrar = QStringLiteral("ESP1234567");

// ---- Young or adult, and the race's rule ------------------------------------

TEST(PichonAdulta, DelAnioDelConcurso) {
  // Young when the ring's year is the race's year or one before it. For example, 2011 - 2010 = 1
  // gives pichón, while 2011 - 2009 = 2 and 2012 - 2010 = 2 give adulta.
  struct Caso {
    int concurso, anilla;
    QString esperado;
  } casos[] = {{2011, 2010, kPichon}, {2011, 2009, kAdulta}, {2011, 2011, kPichon}, {2012, 2010, kAdulta}};
  for (const auto& c : casos) EXPECT_EQ(pichonOAdulta(c.concurso, c.anilla), c.esperado) << c.concurso << "/" << c.anilla;
}

TEST(PichonAdulta, ReglaDelConcurso) {
  const QString soloAdultas = QStringLiteral(
      "La paloma no puede participar en dicho concurso, ya que sólo se permite la participación de adultas.");
  const QString soloPichones = QStringLiteral(
      "La paloma no puede participar en dicho concurso, ya que sólo se permite la participación de pichones.");
  // Rule "1" refuses young pigeons, "0" refuses adults and "2" takes both. An empty class or an
  // empty rule refuses nothing.
  struct Caso {
    QString clase, regla, mensaje;
  } casos[] = {{kPichon, "1", soloAdultas}, {kPichon, "0", ""},           {kPichon, "2", ""},
               {kAdulta, "0", soloPichones}, {kAdulta, "1", ""},          {kAdulta, "2", ""},
               {"", "0", ""},               {kPichon, "", ""}};
  for (const auto& c : casos) {
    const auto m = ValidarPichonAdulta(c.clase, c.regla);
    EXPECT_EQ(m ? m->texto : QString(), c.mensaje) << c.clase.toStdString() << " " << c.regla.toStdString();
    // Only a refusal is checked for its type, and each refusal is Critico.
    if (m) {
      EXPECT_EQ(m->tipo, TipoMensaje::Critico);
    }
  }
}

// ---- A small register and race date ------------------------------------------

// Championship 77 allows 3 pigeons per member from the islands and 5 from
// outside; 78 allows none; 79 has no limit. Races of 14/05/2011: 01
// (VELOCIDAD) and 03 (FONDO) from point 101 on the islands, 05 from point
// 102 outside, 07 of championship 78, 09 of 79.
struct Registro : ::testing::Test {
  // gtest builds a new fixture object for every TEST_F, so each test starts from exactly these
  // rows.
  Registro() {
    // IslaNoInsular 1 marks the island point 101. Races from point 102, with 0, are held to
    // NPalomasNoIsla.
    ejecutar(b.db, "INSERT INTO PuntoSuelta (Codigo, Nombre, IslaNoInsular) VALUES ('101', 'ORZOLA', 1), "
                   "('102', 'TARIFA', 0)");
    // The NULL limits of 79 do not mean unlimited to ComprobarCupoSocio: CupoSinLimite expects
    // race 09 to fail with the not-found message.
    ejecutar(b.db, "INSERT INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasNoIsla) VALUES "
                   "('77', 'LOCAL', 3, 5), ('78', 'CERO', 0, 0), ('79', 'SIN', NULL, NULL)");
    // The parameters bind in order as Fecha, Numero, TCampeonato, PuntoSuelta and TConcurso.
    // Duracion is fixed at 1.
    const char* concurso =
        "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, TConcurso, Duracion) VALUES (?, ?, ?, ?, ?, 1)";
    ejecutar(b.db, concurso, {kIsoEntrar, "01", "77", "101", "VELOCIDAD"});
    ejecutar(b.db, concurso, {kIsoEntrar, "03", "77", "101", "FONDO"});
    ejecutar(b.db, concurso, {kIsoEntrar, "05", "77", "102", "VELOCIDAD"});
    ejecutar(b.db, concurso, {kIsoEntrar, "07", "78", "101", "VELOCIDAD"});
    ejecutar(b.db, concurso, {kIsoEntrar, "09", "79", "101", "VELOCIDAD"});
    // Member 0002 owns the pigeons that must not count toward member 0001's quota.
    ejecutar(b.db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, Baja) VALUES "
                   "('00101', '0001', 'JUAN', 'PEREZ LEON', 0), ('00101', '0002', 'ANA', 'DIAZ', 0)");
    // A 2011 ring on a 2011 date makes the entered pigeon a pichón. It belongs to member 0001, is
    // on the roster and is not retired.
    paloma(kAnillaEntrar, 2011);
  }
  // The defaults give an eligible pigeon. Taking QVariant lets a test pass NULL for AVuelo or
  // Baja.
  void paloma(const QString& anilla, int anio, const QString& socio = "0001", QVariant aVuelo = 1, QVariant baja = 0) {
    ejecutar(b.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo, Baja) VALUES (?, ?, '00101', ?, ?, ?)",
             {anilla, anio, socio, aVuelo, baja});
  }
  // Records an earlier entry of a pigeon in race `nc` on the fixture date, with a blank Series.
  void carrera(const QString& anilla, int anio, const QString& nc, const QString& mod) {
    ejecutar(b.db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series) VALUES (?,?,?,?,?,' ')",
             {kIsoEntrar, nc, anilla, anio, mod});
  }
  // `n` further pigeons of a member, each in race `nc` with `mod`.
  void otras(int n, const QString& nc, const QString& mod = "CO", const QString& socio = "0001") {
    for (int i = 0; i < n; ++i) {
      // Builds the ring from the member's last digit, the race number and a zero-padded counter.
      // For example, member 0001 in race 01 first gives "ESP1" + "01" + "00001" = ESP10100001.
      // serie_ never resets within a test, so rings stay distinct across cases.
      const QString anilla = QStringLiteral("ESP%1%2%3").arg(socio.right(1), nc).arg(++serie_, 5, 10, QChar(u'0'));
      // Year 2010 makes these adults of member `socio`, with default AVuelo and Baja.
      paloma(anilla, 2010, socio);
      carrera(anilla, 2010, nc, mod);
    }
  }
  // Always asks for member 00101/0001 entering ESP1234567-2011 on the fixture date. Only the typed
  // modality and series texts vary.
  ResultadoCupo cupo(const QString& modalidad, const QString& series) {
    return ComprobarCupoSocio(b.db, kFechaEntrar, {"00101", "0001"}, {kAnillaEntrar, 2011}, TextosEntrada::leer(modalidad, series));
  }

  fixtures::BaseTemporal b;
  // Counter behind the rings made by otras.
  int serie_ = 0;
};

// ---- Quota -----------------------------------------------------------------

TEST_F(Registro, CupoDelSocio) {
  struct Caso {
    const char* nombre;
    std::function<void(Registro&)> preparar;
    QString modalidad, series;
    QString modalidadFinal, seriesFinal;
    // Each race is written "(nn/MOD)" in the modality text and "(nn:series)" in the series text. A
    // race pushed to FC ends as "(nn/FC)" with empty series, as in the first case: 3 other CO
    // pigeons against championship 77's island limit of 3.
    QString excedidos;  // as the message lists them; empty: no message
  } casos[] = {
      {"tres otras llenan el cupo", [](Registro& r) { r.otras(3, "01"); }, "(01/SE)", "(01:S0,S1)", "(01/FC)", "(01:)",
       "01"},
      {"dos otras no", [](Registro& r) { r.otras(2, "01"); }, "(01/SE)", "(01:S0,S1)", "(01/SE)", "(01:S0,S1)", ""},
      {"las FC y las de otro socio no cuentan",
       [](Registro& r) {
         // Only these two count. The FC entries and member 0002's four do not, so 2 < 3 leaves
         // race 01 as typed.
         r.otras(2, "01");
         r.otras(2, "01", "FC");
         r.otras(4, "01", "CO", "0002");
       },
       "(01/CO)", "(01:)", "(01/CO)", "(01:)", ""},
      {"guardarla otra vez no la cuenta",
       [](Registro& r) {
         r.otras(2, "01");
         // The pigeon's own earlier entry is not one of the others, so the count stays at 2.
         r.carrera(kAnillaEntrar, 2011, "01", "SE");
       },
       "(01/SE)", "(01:S1)", "(01/SE)", "(01:S1)", ""},
      {"una FC tecleada ni cuenta ni se nombra", [](Registro& r) { r.otras(3, "03"); }, "(01/CO)(03/FC)",
       "(01:)(03:S0)", "(01/CO)(03/FC)", "(01:)(03:)", ""},
      {"dos concursos llenos en un mensaje",
       [](Registro& r) {
         r.otras(3, "01");
         // Four in race 03 exceed the limit of 3 just as three reach it. DE and SD both become FC,
         // and the races are listed in order.
         r.otras(4, "03");
       },
       "(01/DE)(03/SD)", "(01:)(03:S2)", "(01/FC)(03/FC)", "(01:)(03:)", "01, 03"},
      {"el tipo de concurso rebaja el límite",
       [](Registro& r) {
         // Race 01 is VELOCIDAD, so this row lowers 77's island limit from 3 to 2, and the 2
         // others fill it.
         ejecutar(r.b.db, "INSERT INTO CampeonatoTConcurso (CodigoCampeonato, TConcurso, NPalomas, NPalomasNoIsla) "
                          "VALUES ('77', 'VELOCIDAD', 2, 2)");
         r.otras(2, "01");
       },
       "(01/CO)", "(01:)", "(01/FC)", "(01:)", "01"},
      {"un tipo de concurso sin límite no cambia el del campeonato",
       [](Registro& r) {
         // A NULL NPalomas in the type row leaves championship 77's island limit of 3 in force,
         // since race 01 is on the islands.
         ejecutar(r.b.db, "INSERT INTO CampeonatoTConcurso (CodigoCampeonato, TConcurso, NPalomas, NPalomasNoIsla) "
                          "VALUES ('77', 'VELOCIDAD', NULL, 1)");
         r.otras(2, "01");
       },
       "(01/CO)", "(01:)", "(01/CO)", "(01:)", ""},
      {"de dos filas del mismo tipo cuenta la primera guardada (la que rebaja)",
       [](Registro& r) {
         // With two rows for the same type, the first stored one decides. Here 2 applies, and the
         // next case, in reverse order, applies 9.
         ejecutar(r.b.db, "INSERT INTO CampeonatoTConcurso (CodigoCampeonato, TConcurso, NPalomas, NPalomasNoIsla) "
                          "VALUES ('77', 'VELOCIDAD', 2, 2), ('77', 'VELOCIDAD', 9, 9)");
         r.otras(2, "01");
       },
       "(01/CO)", "(01:)", "(01/FC)", "(01:)", "01"},
      {"de dos filas del mismo tipo cuenta la primera guardada (la que no rebaja)",
       [](Registro& r) {
         ejecutar(r.b.db, "INSERT INTO CampeonatoTConcurso (CodigoCampeonato, TConcurso, NPalomas, NPalomasNoIsla) "
                          "VALUES ('77', 'VELOCIDAD', 9, 9), ('77', 'VELOCIDAD', 2, 2)");
         r.otras(2, "01");
       },
       "(01/CO)", "(01:)", "(01/CO)", "(01:)", ""},
      {"fuera de las islas cuenta NPalomasNoIsla", [](Registro& r) { r.otras(4, "05"); }, "(05/CO)", "(05:)",
       "(05/CO)", "(05:)", ""},
      {"fuera de las islas, lleno", [](Registro& r) { r.otras(5, "05"); }, "(05/CO)", "(05:)", "(05/FC)", "(05:)",
       "05"},
      {"fuera de las islas con tipo de concurso",
       [](Registro& r) {
         // Outside the islands the type row's NPalomasNoIsla of 1 applies, not its 9, so a single
         // other pigeon fills race 05.
         ejecutar(r.b.db, "INSERT INTO CampeonatoTConcurso (CodigoCampeonato, TConcurso, NPalomas, NPalomasNoIsla) "
                          "VALUES ('77', 'VELOCIDAD', 9, 1)");
         r.otras(1, "05");
       },
       "(05/CO)", "(05:)", "(05/FC)", "(05:)", "05"},
      {"límite 0", [](Registro&) {}, "(07/CO)", "(07:)", "(07/FC)", "(07:)", "07"},
      {"una paloma transferida cuenta para su nuevo socio",
       [](Registro& r) {
         r.otras(2, "01");
         // The pigeon counts for 0001, its owner in Paloma, even though its PaloConc row for the
         // date names 0002. Two others plus it reach 3.
         r.paloma("ESP7777777", 2009, "0001");
         r.carrera("ESP7777777", 2009, "01", "CO");
         ejecutar(r.b.db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio) VALUES (?, 'ESP7777777', 2009, "
                          "'00101', '0002')",
                  {kIsoEntrar});
       },
       "(01/CO)", "(01:)", "(01/FC)", "(01:)", "01"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Clears the previous case's entries, type rows and extra pigeons, including ESP7777777. Only
    // the fixture pigeon and the fixed registers stay.
    ejecutar(b.db, "DELETE FROM PaloSeri");
    ejecutar(b.db, "DELETE FROM PaloConc");
    ejecutar(b.db, "DELETE FROM CampeonatoTConcurso");
    ejecutar(b.db, "DELETE FROM Paloma WHERE NAnilla <> ?", {kAnillaEntrar});
    c.preparar(*this);
    const ResultadoCupo r = cupo(c.modalidad, c.series);
    // The streamed text is evaluated only when the assertion fails, which is the one time fallo
    // holds a message.
    ASSERT_FALSE(r.fallo) << r.fallo->texto.toStdString();
    EXPECT_EQ(r.textos.textoModalidad(), c.modalidadFinal);
    EXPECT_EQ(r.textos.textoSeries(), c.seriesFinal);
    // The exceeded races, joined exactly as the warning lists them.
    EXPECT_EQ(r.excedidos.join(", "), c.excedidos);
    if (c.excedidos.isEmpty()) {
      EXPECT_FALSE(r.aviso);
    } else {
      ASSERT_TRUE(r.aviso);
      // The warning names the pigeon as ring-year and splits its two sentences with CRLF.
      EXPECT_EQ(r.aviso->texto, "En los siguientes concursos (" + c.excedidos +
                                    ") el socio ya tiene completo el cupo de palomas a concurso,\r\n"
                                    "por lo que se ha asignado a la paloma ESP1234567-2011 a Fuera de Concurso");
      // The quota warning is Simple, unlike eligibility refusals, which are Critico.
      EXPECT_EQ(r.aviso->tipo, TipoMensaje::Simple);
    }
  }
}

TEST_F(Registro, CupoSinLimite) {
  ejecutar(b.db, "INSERT INTO PuntoSuelta (Codigo, Nombre, IslaNoInsular) VALUES ('103', 'SIN', 0)");
  // Race 11 points to release point 999, which does not exist. The added point 103 is used by no
  // race.
  ejecutar(b.db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta) VALUES (?, '11', '77', '999')", {kIsoEntrar});
  // Race 13 belongs to championship 66, which does not exist.
  ejecutar(b.db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta) VALUES (?, '13', '66', '101')", {kIsoEntrar});
  // No race 15 on the date; 09's championship has no limit; 11's release
  // point is missing; 13's championship is missing.
  for (const QString nc : {"15", "09", "11", "13"}) {
    // Race 01 is listed first and resolves, so the failure comes from the second race and names it
    // alone.
    const ResultadoCupo r = cupo("(01/CO)(" + nc + "/CO)", "(01:)(" + nc + ":)");
    ASSERT_TRUE(r.fallo) << nc.toStdString();
    EXPECT_EQ(r.fallo->texto, "No se ha podido encontrar el número de palomas a campeonato del concurso " + nc + ".");
    EXPECT_FALSE(r.aviso);
  }
  // A database error shows its own text.
  ejecutar(b.db, "DROP TABLE CampeonatoTConcurso");
  const ResultadoCupo r = cupo("(01/CO)", "(01:)");
  ASSERT_TRUE(r.fallo);
  EXPECT_TRUE(r.fallo->texto.contains("CampeonatoTConcurso")) << r.fallo->texto.toStdString();
}

// ---- Eligibility ----------------------------------------------------------

TEST_F(Registro, PalomaYSocio) {
  const QString noVuela =
      "La paloma no está seleccionada a vuelo, por lo que no puede ser incluida en el concurso.";
  const QString palomaBaja = "La paloma ha sido dada de baja, por lo que no puede ser incluida en el concurso.";
  const QString eliminado = "El socio ha sido eliminado, por lo que no puede ser incluida la paloma en el concurso.";
  const QString socioBaja = "El socio ha sido dado de baja, por lo que no puede ser incluida la paloma en el concurso.";
  ejecutar(b.db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, Baja) VALUES ('00101', '0003', 'EVA', 'GIL', 1),"
                 " ('00101', '0004', 'LUIS', 'RUIZ', NULL)");
  // Checks run in order: roster, then the pigeon's Baja, then the member's existence, then the
  // member's Baja. That is why {0, 1, "0003"} gives only noVuela and {1, 1, "0009"} gives only
  // palomaBaja. NULL AVuelo and Baja, and a NULL member Baja (0004), refuse nothing.
  struct Caso {
    QVariant aVuelo, baja;
    QString socio, mensaje;
  } casos[] = {
      {1, 0, "0001", ""},          {0, 0, "0001", noVuela},   {0, 1, "0001", noVuela},  {1, 1, "0001", palomaBaja},
      {1, 0, "0009", eliminado},   {1, 0, "0003", socioBaja}, {QVariant(), QVariant(), "0001", ""},
      {1, 0, "0004", ""},          {0, 1, "0003", noVuela},   {1, 1, "0009", palomaBaja},
  };
  for (const auto& c : casos) {
    // Each case rewrites the one fixture pigeon, so the cases do not depend on each other's order.
    ejecutar(b.db, "UPDATE Paloma SET AVuelo = ?, Baja = ?, Socio = ? WHERE NAnilla = ?", {c.aVuelo, c.baja, c.socio, kAnillaEntrar});
    const auto p = buscarPaloma(b.db, {kAnillaEntrar, 2011});
    ASSERT_TRUE(p);
    const Eligibilidad e = ValidarPalomaSocio(b.db, *p);
    EXPECT_EQ(e.rechazo ? e.rechazo->texto : QString(), c.mensaje)
        << c.aVuelo.toString().toStdString() << "/" << c.baja.toString().toStdString() << "/" << c.socio.toStdString();
    // The member's name is checked only for an accepted pigeon of 0001, whose name is known.
    if (c.mensaje.isEmpty() && c.socio == "0001") {
      EXPECT_EQ(e.nombreSocio, "JUAN");
      EXPECT_EQ(e.apellidosSocio, "PEREZ LEON");
    }
  }
}

TEST_F(Registro, BusquedaDeLaAnilla) {
  // The ring is matched regardless of case, but a shorter ring padded with a blank is another
  // ring, and the year must match too.
  EXPECT_TRUE(buscarPaloma(b.db, {"esp1234567", 2011}));
  EXPECT_FALSE(buscarPaloma(b.db, {"ESP123456 ", 2011}));
  EXPECT_FALSE(buscarPaloma(b.db, {kAnillaEntrar, 2012}));
}

// ---- The input line's steps ---------------------------------------------------

TEST_F(Registro, PasoDeLaAnilla) {
  paloma("ESP2222222", 2009);
  paloma("ESP3333333", 2010, "0002");
  // Off the roster: AVuelo 0.
  paloma("ESP4444444", 2010, "0001", 0);
  LineaPaloma l;

  l.anilla = "ESP9999999";
  l.anio = "2011";
  // The last argument is the race year, used to classify the pigeon. The empty list means no grid
  // rows yet.
  PasoAnilla p = pasoAnilla(b.db, l, {}, 2011);
  EXPECT_EQ(p.foco, Caja::Anilla);
  EXPECT_TRUE(p.bolErrorEntrada);
  ASSERT_EQ(p.mensajes.size(), 1u);
  EXPECT_EQ(p.mensajes[0].texto, "No existe ninguna paloma con dicho nº de anilla. Introduzca otro nº de anilla.");

  l.anilla = "esp1234567";
  // A value left over from the previous pigeon must be cleared once a new pigeon is accepted.
  l.rosor = "99";  // left from another pigeon
  p = pasoAnilla(b.db, l, {}, 2011);
  EXPECT_EQ(p.foco, Caja::Rosor);
  EXPECT_TRUE(p.mensajes.empty());
  // The line had no member before, so finding one counts as a change.
  EXPECT_TRUE(p.socioCambiado);
  EXPECT_EQ(p.tituloSocio, "JUAN PEREZ LEON");
  EXPECT_EQ(l.club, "00101");
  EXPECT_EQ(l.socio, "0001");
  EXPECT_EQ(l.pichonAdulta, kPichon);
  EXPECT_TRUE(l.rosor.isEmpty());

  // Same member: the list stays.
  l.anilla = "ESP2222222";
  l.anio = "2009";
  p = pasoAnilla(b.db, l, {}, 2011);
  EXPECT_FALSE(p.socioCambiado);
  // 2011 - 2009 = 2, so adulta. Member 0001 is unchanged, so socioCambiado stays false.
  EXPECT_EQ(l.pichonAdulta, kAdulta);

  l.anilla = "ESP3333333";
  l.anio = "2010";
  EXPECT_TRUE(pasoAnilla(b.db, l, {}, 2011).socioCambiado);
  EXPECT_EQ(l.socio, "0002");

  // Off the roster: refused, the owner stays the last one.
  l.anilla = "ESP4444444";
  // The refused pigeon does not overwrite the line, so the member stays 0002 from the previous
  // step.
  p = pasoAnilla(b.db, l, {}, 2011);
  EXPECT_TRUE(p.bolErrorEntrada);
  EXPECT_EQ(p.foco, Caja::Anilla);
  EXPECT_EQ(l.socio, "0002");

  // Already in the grid: taken from its row, eligibility not enforced.
  FilaEntrada f;
  f.anilla = "ESP4444444";
  f.anio = 2010;
  f.club = "00101";
  f.socio = "0001";
  // Recomputing would give pichón (2011 - 2010 = 1). The expectations show the stored flag is used
  // instead.
  f.pichon = false;
  f.rosor = "12";
  f.textos = TextosEntrada::leer("(01/SE)", "(01:S0)");
  f.apuestas = "(01:C5)";
  f.hComprobacion = "08:15:30";
  f.dia = "1";
  f.hCierre = "20:00:05";
  // The year must match the row so that the ring-year key finds row 1. Row 0 is an empty row.
  l.anio = "2010";
  l.etiquetaApuestas = "BORRAR";
  p = pasoAnilla(b.db, l, {FilaEntrada{}, f}, 2011);
  EXPECT_EQ(p.filaExistente, 1);
  EXPECT_EQ(p.foco, Caja::Rosor);
  EXPECT_FALSE(p.bolErrorEntrada);
  // ESP4444444 is still off the roster. Its single message is shown, but bolErrorEntrada stays
  // false.
  ASSERT_EQ(p.mensajes.size(), 1u);  // shown, not refusing
  EXPECT_EQ(l.pichonAdulta, kAdulta);  // as stored, not recomputed
  EXPECT_EQ(l.rosor, "12");
  EXPECT_EQ(l.modalidad, "(01/SE)");
  EXPECT_EQ(l.series, "(01:S0)");
  EXPECT_EQ(l.apuestas, "(01:C5)");
  // The bet label is cleared when a grid row is loaded.
  EXPECT_TRUE(l.etiquetaApuestas.isEmpty());
  EXPECT_EQ(l.hComprobacion, "08:15:30");
  EXPECT_EQ(l.hCierre, "20:00:05");
  EXPECT_EQ(l.socio, "0001");
}

// The grid's lookup by key follows the rows through every change: case of
// the ring, blanks, a row taken out (the rows after it move up), a row
// written over with another key, and a key held twice.
TEST(RejillaDeEntradas, BuscaPorClave) {
  // Rows are keyed as "ring-year". Lookup ignores case and blanks at either end, which is how
  // "ESP2222222 " and " ESP3333333-2010 " are found.
  auto fila = [](const char* anilla, int anio) {
    FilaEntrada f;
    f.anilla = QString::fromLatin1(anilla);
    f.anio = anio;
    return f;
  };
  RejillaEntradas r{fila("ESP1111111", 2010), fila("ESP2222222 ", 2011), fila("esp3333333", 2010),
                    fila("ESP1111111", 2011)};
  const struct {
    const char* clave;
    int fila;
  } casos[] = {{"ESP1111111-2010", 0}, {"esp2222222-2011", 1}, {" ESP3333333-2010 ", 2},
               {"ESP1111111-2011", 3}, {"ESP2222222-2010", -1}, {"ESP222222-2011", -1}};
  for (const auto& c : casos) EXPECT_EQ(r.buscar(QString::fromLatin1(c.clave)), c.fila) << c.clave;

  // Removing row 1 shifts the later rows up one: 3333333 moves from 2 to 1 and 1111111-2011 from 3
  // to 2.
  r.quitar(1);
  EXPECT_EQ(r.buscar("ESP2222222-2011"), -1);
  EXPECT_EQ(r.buscar("ESP3333333-2010"), 1);
  EXPECT_EQ(r.buscar("ESP1111111-2011"), 2);

  r.anadir(fila("ESP4444444", 2012));
  EXPECT_EQ(r.buscar("ESP4444444-2012"), 3);

  // Written over with another pigeon: the old key is gone, the new one found.
  r.reemplazar(1, fila("ESP5555555", 2012));
  EXPECT_EQ(r.buscar("ESP3333333-2010"), -1);
  EXPECT_EQ(r.buscar("ESP5555555-2012"), 1);

  // A key held twice finds the first row, and the second once the first goes.
  r.anadir(fila("esp5555555", 2012));
  EXPECT_EQ(r.buscar("ESP5555555-2012"), 1);
  r.reemplazar(1, fila("ESP6666666", 2013));
  EXPECT_EQ(r.buscar("ESP5555555-2012"), 4);
  EXPECT_EQ(r.buscar("ESP6666666-2013"), 1);

  // Several rows taken out at once: the first of a key held twice goes and
  // the second is found in its new place.
  r.anadir(fila("ESP1111111", 2010));
  // The mask covers five of the six rows, and the unlisted sixth stays. Rows 0 (1111111-2010) and
  // 2 (1111111-2011) go, which leaves 6666666, 4444444, 5555555 and the second 1111111-2010 at 3.
  r.quitar(std::vector<bool>{true, false, true, false, false});
  ASSERT_EQ(r.size(), 4);
  const struct {
    const char* clave;
    int fila;
  } despues[] = {{"ESP6666666-2013", 0}, {"ESP4444444-2012", 1}, {"ESP5555555-2012", 2},
                 {"ESP1111111-2010", 3}, {"ESP1111111-2011", -1}};
  for (const auto& c : despues) EXPECT_EQ(r.buscar(QString::fromLatin1(c.clave)), c.fila) << c.clave;

  // A ring outside ASCII is folded in full, like the key looked up.
  const RejillaEntradas otra{fila("\xC5SP9999999", 2012), fila("ESP8888888", 2012)};
  EXPECT_EQ(otra.buscar(QString::fromLatin1("\xE5sp9999999-2012")), 0);
  EXPECT_EQ(otra.buscar(QString::fromLatin1("esp8888888-2012")), 1);
}

TEST(PasosDeLaLinea, HoraYDia) {
  // Enter on a check-time box without a time keeps the focus and says what
  // is missing, once.
  const QString falta = "Falta la hora de comprobación de la paloma.";
  const QString incorrecta = "La hora introducida no es correcta.";
  struct Caso {
    QString hora, dia;
    int dias;
    Caja foco;
    // A valid time with an empty day and a count of 1 fills the day with "1" and jumps to HCierre.
    // A count of 3, or a day already typed, sends the focus to Dia. A blank mask or an empty
    // string is missing, while "25:00:00" or "08:15:" is wrong.
    QString diaFinal, mensaje;
  } casos[] = {{"08:15:30", "", 1, Caja::HCierre, "1", ""},
               {"08:15:30", "", 3, Caja::Dia, "", ""},
               {"08:15:30", "2", 1, Caja::Dia, "2", ""},
               {"  :  :  ", "", 1, Caja::HComprobacion, "", falta},
               {"", "", 1, Caja::HComprobacion, "", falta},
               {"25:00:00", "", 1, Caja::HComprobacion, "", incorrecta},
               {"08:15:", "", 1, Caja::HComprobacion, "", incorrecta}};
  for (const auto& c : casos) {
    LineaPaloma l;
    l.hComprobacion = c.hora;
    l.dia = c.dia;
    const Paso p = pasoHoraComprobacion(l, c.dias);
    EXPECT_EQ(p.foco, c.foco) << c.hora.toStdString() << " " << c.dias;
    EXPECT_EQ(l.dia, c.diaFinal) << c.hora.toStdString();
    QStringList textos;
    for (const Mensaje& m : p.mensajes) textos << m.texto;
    EXPECT_EQ(textos, c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje}) << c.hora.toStdString();
    // None of these set the error flag, not even the time messages.
    EXPECT_FALSE(p.bolErrorEntrada);
  }

  struct CasoDia {
    QString dia, mensaje;
  } dias[] = {{"1", ""},
              {"7", ""},
              {"8", "El día en que llegó la paloma debe estar entre 1 y 7."},
              {"0", "El día en que llegó la paloma debe estar entre 1 y 7."},
              {"x", "El día en que llegó la paloma debe ser un valor numérico."},
              {"", "El día en que llegó la paloma debe ser un valor numérico."}};
  // Accepted days run from 1 to 7 and move on to HCierre. A rejected day keeps the focus on Dia
  // and sets the error flag.
  for (const auto& c : dias) {
    LineaPaloma l;
    l.dia = c.dia;
    const Paso p = pasoDia(l);
    EXPECT_EQ(p.mensajes.empty() ? QString() : p.mensajes[0].texto, c.mensaje) << c.dia.toStdString();
    EXPECT_EQ(p.foco, c.mensaje.isEmpty() ? Caja::HCierre : Caja::Dia);
    EXPECT_EQ(p.bolErrorEntrada, !c.mensaje.isEmpty());
  }

  // A blank mask, with or without spaces, is not wrong here. Missing times are reported
  // separately, as in pasoHoraComprobacion.
  EXPECT_FALSE(horaIncorrecta("  :  :  "));
  EXPECT_FALSE(horaIncorrecta("::"));
  EXPECT_FALSE(horaIncorrecta("08:15:30"));
  EXPECT_TRUE(horaIncorrecta("08:61:30"));
  // Minutes of 61, or a half-typed field, make a time wrong.
  EXPECT_TRUE(horaIncorrecta("08:1 :  "));
}

struct Guardar : Registro {
  // A complete, valid line for the fixture pigeon. By default it enters race 01 as SE with series
  // S0 and S1.
  LineaPaloma linea(const QString& modalidad = "(01/SE)", const QString& series = "(01:S0,S1)") {
    LineaPaloma l;
    l.anilla = kAnillaEntrar;
    l.anio = "2011";
    l.club = "00101";
    l.socio = "0001";
    l.pichonAdulta = kPichon;
    l.rosor = "7";
    l.modalidad = modalidad;
    l.series = series;
    l.hComprobacion = "08:15:30";
    l.dia = "1";
    l.hCierre = "20:00:05";
    return l;
  }
  // Counts the fixture pigeon's race rows. LoQueNoGuarda expects 0 after every refused or failed
  // save.
  int guardadas() { return valor(b.db, "SELECT COUNT(*) FROM PaloSeri WHERE Paloma = ?", {kAnillaEntrar}).toInt(); }
  const ConcursoAbierto abierto{kFechaEntrar, ""};
};

TEST_F(Guardar, GuardaYVaciaLaLinea) {
  // Three others fill race 01, so the save turns 01 into FC while race 03 keeps CO.
  otras(3, "01");
  LineaPaloma l = linea("(01/SE)(03/CO)", "(01:S0,S1)(03:)");
  const PasoGuardar p = pasoGuardar(b.db, abierto, l);
  EXPECT_TRUE(p.hecho);
  EXPECT_FALSE(p.bolErrorEntrada);
  EXPECT_EQ(p.foco, Caja::Anilla);
  ASSERT_EQ(p.mensajes.size(), 1u);  // the quota's
  ASSERT_TRUE(p.fila);
  EXPECT_EQ(p.fila->clave(), "ESP1234567-2011");
  EXPECT_EQ(p.fila->textos.textoModalidad(), "(01/FC)(03/CO)");
  EXPECT_EQ(p.fila->incidencia, "X");
  EXPECT_TRUE(p.fila->pichon);
  // The FC result is what gets stored, not the typed SE.
  EXPECT_EQ(valor(b.db, "SELECT Modalidad FROM PaloSeri WHERE Paloma = ? AND NConcurso = '01'", {kAnillaEntrar}).toString(), "FC");
  EXPECT_EQ(valor(b.db, "SELECT Pichon FROM PaloConc WHERE Paloma = ?", {kAnillaEntrar}).toInt(), 1);
  // The ring and year are blanked to their widths, ten and four characters, rather than emptied.
  EXPECT_EQ(l.anilla, QString(10, ' '));
  EXPECT_EQ(l.anio, "    ");
  EXPECT_TRUE(l.modalidad.isEmpty());
  EXPECT_TRUE(l.incidencia.isEmpty());
  EXPECT_EQ(l.hCierre, "20:00:05");  // kept for the member's next pigeon
  EXPECT_EQ(l.socio, "0001");
}

TEST_F(Guardar, LoQueNoGuarda) {
  // Aborts any race row for race 03, so a line with 01 and 03 exercises a save that fails partway.
  ejecutar(b.db, "CREATE TRIGGER rechazo BEFORE INSERT ON PaloSeri WHEN NEW.NConcurso = '03' "
                 "BEGIN SELECT RAISE(ABORT, 'carrera rechazada'); END");
  struct Caso {
    const char* nombre;
    LineaPaloma linea;
    bool hecho;
    QString mensaje;  // the start of the last message
    Caja foco;
  } casos[] = {
      // A time missing or wrong: one message saying which, the focus on it.
      {"sin hora de comprobación", [&] { auto l = linea(); l.hComprobacion = "  :  :  "; return l; }(), false,
       "Falta la hora de comprobación de la paloma.", Caja::HComprobacion},
      {"hora de comprobación incorrecta", [&] { auto l = linea(); l.hComprobacion = "08:61:00"; return l; }(), false,
       "La hora introducida no es correcta.", Caja::HComprobacion},
      {"sin hora de cierre", [&] { auto l = linea(); l.hCierre = "  :  :  "; return l; }(), false,
       "Falta la hora de cierre del comprobador.", Caja::HCierre},
      {"hora de cierre incorrecta", [&] { auto l = linea(); l.hCierre = "20:99:00"; return l; }(), false,
       "La hora introducida no es correcta.", Caja::HCierre},
      {"cierre incorrecto y sin comprobación", [&] {
         // The closing time's error wins: one message, about HCierre, and nothing about the
         // missing check time.
         auto l = linea();
         l.hComprobacion = "  :  :  ";
         l.hCierre = "20:99:00";
         return l;
       }(), false, "La hora introducida no es correcta.", Caja::HCierre},
      {"sin concursos", linea("", ""), true,
       "No se puede añadir esta paloma porque no ha seleccionado ningún concurso.", Caja::Rosor},
      {"concurso sin límite", linea("(09/CO)", "(09:)"), true,
       "No se ha podido encontrar el número de palomas a campeonato del concurso 09.", Caja::Anilla},
      {"el guardado falla", linea("(01/CO)(03/CO)", "(01:)(03:)"), true, "No se ha podido guardar la paloma ESP1234567-2011",
       Caja::Anilla},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    LineaPaloma l = c.linea;
    const PasoGuardar p = pasoGuardar(b.db, abierto, l);
    EXPECT_EQ(p.hecho, c.hecho);
    EXPECT_FALSE(p.fila);
    EXPECT_EQ(p.foco, c.foco);
    // Only the start of the last message is compared, because the failed-save text goes on beyond
    // the pigeon's key.
    EXPECT_EQ(p.mensajes.empty() ? QString() : p.mensajes.back().texto.left(c.mensaje.size()), c.mensaje);
    // Time errors give exactly one message.
    if (!c.hecho) { EXPECT_EQ(p.mensajes.size(), 1u); }
    // Every refused or failed attempt leaves the typed line as it was.
    EXPECT_EQ(l.anilla, c.linea.anilla);
    EXPECT_EQ(l.modalidad, c.linea.modalidad);
    EXPECT_EQ(l.series, c.linea.series);
    EXPECT_EQ(l.rosor, c.linea.rosor);
    // Even when race 01 is not refused by the trigger, neither PaloSeri nor PaloConc keeps a row.
    EXPECT_EQ(guardadas(), 0);
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), 0);
  }
}

}  // namespace
