/*
 * Tests the rule layer that windows call before saving or deleting. The lookups return a
 * Comprobacion with valido, mensaje and registro, and there are checks that refuse a delete while
 * dependent rows exist, tell the federation's code apart, reserve codes for the federation, and
 * mask rings. Fixture tests load the small race day into a temporary database first, then change
 * rows with ejecutar to reach each case. Database failures must surface as ErrorBD or as the
 * database's own text, never as an ordinary refusal.
 */
#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/reglas/Validaciones.h"

#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;
using fixtures::kClubNorte;

namespace {

// Google Test builds a new fixture object for each TEST_F, so the UPDATE, DELETE and DROP
// statements one test runs against b.db are not seen by the next test.
class ValidacionesTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }
  fixtures::BaseTemporal b;
};

}  // namespace

// Every failing lookup must answer valido false with the exact text, including the function key
// that opens the search. An empty code gets the null message, an unknown code gets the not-exists
// message, and codes with quotes such as "0'1;--" or "9'" must count only as unknown codes.
TEST_F(ValidacionesTest, BusquedasDeCodigosConSusMensajes) {
  // The call is deferred in a std::function so each lookup runs inside the loop against the loaded
  // day.
  struct Caso {
    std::function<Comprobacion()> comprobar;
    const char* mensaje;
  };
  const Caso casos[] = {
      {[&] { return ValidarClub(b.db, ""); },
       "El código del club no puede ser un valor nulo. Si desea buscarlo pulse la tecla <F4>."},
      {[&] { return ValidarClub(b.db, "99999"); },
       "El código del club no existe. Si desea buscarlo pulse la tecla <F4>."},
      {[&] { return ValidarClub(b.db, "0'1;--"); },
       "El código del club no existe. Si desea buscarlo pulse la tecla <F4>."},
      {[&] { return ValidarSocio(b.db, {"", "0001"}); },
       "El código del socio no puede ser un valor nulo. Si desea buscarlo pulse la tecla <F5>."},
      {[&] { return ValidarSocio(b.db, {kClubNorte, "9999"}); },
       "El código del socio no existe en este club. Si desea buscarlo pulse la tecla <F5>."},
      {[&] { return ValidarPuntoSuelta(b.db, ""); },
       "El código del punto de suelta no puede ser un valor nulo. Si desea buscarlo pulse la tecla <F6>."},
      {[&] { return ValidarPuntoSuelta(b.db, "999"); },
       "El código del punto de suelta no existe. Si desea buscarlo pulse la tecla <F6>."},
      {[&] { return ValidarCampeonato(b.db, ""); },
       "El código del campeonato no puede ser un valor nulo. Si desea buscarlo pulse la tecla <F8>."},
      {[&] { return ValidarCampeonato(b.db, "9'"); },
       "El código del campeonato no existe. Si desea buscarlo pulse la tecla <F8>."},
  };
  for (const auto& c : casos) {
    const Comprobacion r = c.comprobar();
    EXPECT_FALSE(r.valido);
    EXPECT_EQ(r.mensaje.toStdString(), c.mensaje);
  }

  // On success registro is filled from the row. For example kClubNorte comes back with zone NORTE,
  // and member 0002 of that club is MARIA.
  const auto club = ValidarClub(b.db, kClubNorte);
  ASSERT_TRUE(club.valido);
  EXPECT_EQ(club.registro.gCodigoClub, kClubNorte);
  EXPECT_EQ(club.registro.gZonaClub, "NORTE");
  EXPECT_FALSE(club.registro.gNombreClub.trimmed().isEmpty());
  const auto socio = ValidarSocio(b.db, {kClubNorte, "0002"});
  ASSERT_TRUE(socio.valido);
  EXPECT_EQ(socio.registro.gCodigoSocio, "0002");
  EXPECT_EQ(socio.registro.gNombreSocio, "MARIA");
  const auto suelta = ValidarPuntoSuelta(b.db, fixtures::kPuntoSuelta);
  ASSERT_TRUE(suelta.valido);
  EXPECT_EQ(suelta.registro.gCoordenadaXPuntoSuelta, 645210);
  const auto campeonato = ValidarCampeonato(b.db, fixtures::kCampeonato);
  ASSERT_TRUE(campeonato.valido);
  EXPECT_EQ(campeonato.registro.gCodigoCampeonato, fixtures::kCampeonato);
  EXPECT_FALSE(campeonato.registro.gNombreCampeonato.isEmpty());
}

// The guard checks in a fixed order: null code, existence in the club, then Baja, then the
// licence. Member 0001 is given Baja = 1, and 0002 gets a licence of a single space, which counts
// as no licence. 0003 is left alone and passes with an empty message. An empty club also yields
// the null-member message.
TEST_F(ValidacionesTest, SocioQuePuedeTenerPalomas) {
  ejecutar(b.db, "UPDATE Socio SET Baja = 1 WHERE Club = ? AND Codigo = '0001'", {kClubNorte});
  ejecutar(b.db, "UPDATE Socio SET Licencia = ' ' WHERE Club = ? AND Codigo = '0002'", {kClubNorte});
  const std::tuple<const char*, const char*, const char*> casos[] = {
      {"", "0001", "El código del socio no puede ser un valor nulo."},
      {"00101", "9999", "El código del socio no existe en este club."},
      {"00101", "0001", "No se puede añadir palomas a este socio debido a que ha sido dado de baja."},
      {"00101", "0002", "No se puede añadir palomas a este socio porque no tiene el número de licencia."},
      {"00101", "0003", ""},
  };
  for (const auto& [club, socio, mensaje] : casos) {
    const Comprobacion r = ValidarSocioPaloma(b.db, {club, socio});
    EXPECT_EQ(r.mensaje.toStdString(), mensaje) << club << "/" << socio;
    // valido must be true exactly when the expected message is empty.
    EXPECT_EQ(r.valido, *mensaje == '\0');
  }
}

// Each record type is refused while some row depends on it. The same call must then pass once the
// liberar statement removes or reassigns those dependents.
TEST_F(ValidacionesTest, NoSeBorraMientrasHayFilasQueDependen) {
  // The day sits on the schema of a user-mode login, upgrade rows included.
  ASSERT_EQ(valor(b.db, "SELECT COUNT(*) FROM CampeonatoTConcurso").toInt(), 24);
  // Keys are read from existing rows, so every case names a record that really has dependents.
  const Fila entrada = fila(b.db, "SELECT Paloma, \"Año\" FROM PaloConc LIMIT 1");
  const QString anilla = entrada["Paloma"].toString(), anio = entrada["Año"].toString();
  const Fila serie = fila(b.db, "SELECT Series, NConcurso FROM PaloSeri WHERE Modalidad IN ('SE','SD') LIMIT 1");
  const QString color = valor(b.db, "SELECT Color FROM Paloma WHERE NAnilla = ?", {anilla}).toString();
  struct Caso {
    TipoFicha tipo;
    QStringList claves;
    const char* mensaje;
    const char* liberar;  // deletes what depends on the record
  };
  const Caso casos[] = {
      {TipoFicha::Campeonato, {fixtures::kCampeonato}, "No se puede eliminar el Campeonato porque hay concursos asociados a él.",
       "DELETE FROM Concurso"},
      {TipoFicha::Club, {kClubNorte}, "No se puede eliminar el Club porque hay socios asociados a él.",
       "DELETE FROM Socio"},
      {TipoFicha::Color, {color}, "No se puede eliminar el Color porque hay palomas asociadas a él.",
       "UPDATE Paloma SET Color = 'OTRO'"},
      {TipoFicha::Concurso, {"16/05/2026", serie["NConcurso"].toString()},
       "No se puede eliminar el Concurso porque hay palomas asociadas a él.", "DELETE FROM PaloSeri"},
      {TipoFicha::Paloma, {anilla, anio}, "No se puede eliminar la Paloma porque hay concursos asociados a ella.",
       "DELETE FROM PaloConc"},
      {TipoFicha::PuntoSuelta, {fixtures::kPuntoSuelta},
       "No se puede eliminar el Punto de Suelta porque hay concursos asociados a él.", "DELETE FROM Concurso"},
      {TipoFicha::Serie, {serie["Series"].toString(), "16/05/2026", serie["NConcurso"].toString()},
       "No se puede eliminar la Serie porque hay palomas asociadas a él.", "DELETE FROM PaloSeri"},
      {TipoFicha::Socio, {"0001", kClubNorte}, "No se puede eliminar el Socio porque hay palomas asociadas a él.",
       "DELETE FROM Paloma"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensaje);
    // QStringList::value returns an empty string past the end, so a case with one or two keys
    // passes empty strings for the rest.
    const Comprobacion antes = ComprobarBorrado(b.db, c.tipo, c.claves.value(0), c.claves.value(1), c.claves.value(2));
    EXPECT_FALSE(antes.valido);
    EXPECT_EQ(antes.mensaje.toStdString(), c.mensaje);
    // Everything after this point, the liberar statement included, runs inside the transaction.
    // That transaction ends with the loop body, so the next case sees the dependents again.
    Transaccion t(b.db);  // frees the record, then puts the day back
    ejecutar(b.db, c.liberar);
    EXPECT_TRUE(ComprobarBorrado(b.db, c.tipo, c.claves.value(0), c.claves.value(1), c.claves.value(2)).valido);
  }
  // Quotes in a key are data, not SQL.
  EXPECT_TRUE(ComprobarBorrado(b.db, TipoFicha::Color, "GRIS O'HARA").valido);
  // A count that fails refuses with the database's error, not with the
  // text of dependent records.
  ejecutar(b.db, "DROP TABLE Socio");
  // With the Socio table dropped, the count fails. The refusal must carry the database's error
  // text, and ContarRegistros must throw ErrorBD rather than report zero.
  const Comprobacion fallo = ComprobarBorrado(b.db, TipoFicha::Club, kClubNorte);
  EXPECT_FALSE(fallo.valido);
  EXPECT_TRUE(fallo.mensaje.contains("no such table: Socio")) << fallo.mensaje.toStdString();
  EXPECT_FALSE(fallo.mensaje.contains("asociados")) << fallo.mensaje.toStdString();
  EXPECT_THROW(ContarRegistros(b.db, "SELECT COUNT(*) AS Total FROM Socio"), ErrorBD);
}

// "Is this the federation?" on the forms a club code is stored or typed
// in: an installation stored as "038000" is the federation as much as one
// stored as "38000".
TEST(ClubFederacion, FormasDelCodigo) {
  // The federation code is 38000 after trimming whitespace and any leading zeros. Signs, inner
  // spaces, decimals, letters, other values and full-width digits are all rejected.
  struct Caso {
    const char* codigo;
    bool federacion;
  };
  const Caso casos[] = {
      {"38000", true},   {"038000", true},  {"0038000", true}, {" 38000", true},  {"38000 ", true},
      {" 038000 ", true}, {"\t38000\n", true},
      {"00101", false},  {"00000", false},  {"0", false},      {"", false},       {"   ", false},
      {"3800", false},   {"380000", false}, {"38001", false},  {"138000", false}, {"38000A", false},
      {"A38000", false}, {"+38000", false}, {"-38000", false}, {"38 000", false}, {"38000.0", false},
      {"３８０００", false},  // full-width digits are no code
  };
  for (const Caso& c : casos)
    EXPECT_EQ(esClubFederacion(QString::fromUtf8(c.codigo)), c.federacion) << "[" << c.codigo << "]";
}

// For the club 00101, point codes below 500 and championship or contest codes below 50 are
// reserved. "07" is reserved too, since it reads as 7. A championship flagged federativo is
// refused even at 50. Club 38000 and every colour are refused, and empty or non-numeric codes get
// the data message.
TEST(PermisoFederacion, CodigosReservadosEnUnClub) {
  struct Caso {
    TipoFicha tipo;
    const char* codigo;
    bool federativo;
    const char* mensaje;  // "" when allowed
  };
  const char* campeonato = "Este Campeonato está clasificado como federativo, y solo la federación puede modificarlo.";
  const char* concurso = "Este Concurso está clasificado como federativo, y solo la federación puede modificarlo.";
  const char* punto = "Este Punto de Suelta está clasificado como federativo, y solo la federación puede modificarlo.";
  const char* datos = "Debe introducir todos los datos correctamente.";
  const Caso casos[] = {
      {TipoFicha::PuntoSuelta, "499", false, punto},
      {TipoFicha::PuntoSuelta, "500", false, ""},
      {TipoFicha::Campeonato, "49", false, campeonato},
      {TipoFicha::Campeonato, "50", false, ""},
      {TipoFicha::Campeonato, "50", true, campeonato},
      {TipoFicha::Concurso, "49", false, concurso},
      {TipoFicha::Concurso, "07", false, concurso},
      {TipoFicha::Concurso, "50", false, ""},
      {TipoFicha::Club, "38000", false, "Solo la Federación puede realizar cambios en el Club."},
      {TipoFicha::Club, "38001", false, ""},
      {TipoFicha::Color, "01", false, "Solo la Federación puede realizar cambios en los Colores."},
      {TipoFicha::Color, "99", false, "Solo la Federación puede realizar cambios en los Colores."},
      {TipoFicha::Paloma, "1234567", false, ""},
      {TipoFicha::Serie, "01", false, ""},
      {TipoFicha::Socio, "0001", false, ""},
      {TipoFicha::Concurso, "", false, datos},
      {TipoFicha::Socio, "A1", false, datos},
      {TipoFicha::PuntoSuelta, "5O0", false, datos},
  };
  for (const auto& c : casos) {
    const Comprobacion r = ComprobarPermisoFederacion(c.tipo, c.codigo, c.federativo, "00101");
    EXPECT_EQ(r.mensaje.toStdString(), c.mensaje) << static_cast<int>(c.tipo) << " " << c.codigo;
    // The expected message also decides validity: an empty string means allowed.
    EXPECT_EQ(r.valido, *c.mensaje == '\0');
    // The federation may change everything, even an empty code, however
    // its code is stored.
    for (const char* federacion : {"38000", "038000", " 38000"})
      EXPECT_TRUE(ComprobarPermisoFederacion(c.tipo, c.codigo, c.federativo, federacion).valido) << federacion;
  }
  // The reserved bound depends on the digit count of the code: 2 digits give 50, 3 give 500.
  EXPECT_EQ(RangoFederativo(2), 50);
  EXPECT_EQ(RangoFederativo(3), 500);
}

// A format f from 1 to 4 hides the first 5 - f characters of "ESP1234567" with x; for example f =
// 3 gives "xxP1234567". Format 5 or 6 shows the whole ring, while 7 and -1 give an empty string.
TEST(FormatearAnilla, MascaraDelAnilloSolo) {
  const std::pair<int, const char*> casos[] = {{1, "xxxx234567"}, {2, "xxx1234567"}, {3, "xxP1234567"},
                                               {4, "xSP1234567"}, {5, "ESP1234567"}, {6, "ESP1234567"},
                                               {7, ""},           {-1, ""}};
  for (const auto& [f, esperado] : casos) EXPECT_EQ(FormatearAnilla("ESP1234567", f).toStdString(), esperado) << f;
  EXPECT_EQ(FormatearAnilla("P12", 1), "P12");  // short rings come back whole
  // The year is appended after masking, so it never uncovers a digit.
  EXPECT_EQ(anillaParaListado("ESP1234567", 2011, 1), "xxxx234567-2011");
  // Format 0 means no masking, so only "-2011" is appended.
  EXPECT_EQ(anillaParaListado("ESP1234567", 2011, 0), "ESP1234567-2011");
}

// The loaded day has no new ring format. Setting FormatoAnilla to 3 turns it on, and the ring
// types come back as ESP then CAN.
TEST_F(ValidacionesTest, FormatoYTiposDeAnilla) {
  EXPECT_FALSE(FormatoAnillaNuevo(b.db));
  ejecutar(b.db, "UPDATE Genera SET FormatoAnilla = 3");
  EXPECT_TRUE(FormatoAnillaNuevo(b.db));
  EXPECT_EQ(formatoAnilla(b.db), 3);
  EXPECT_EQ(tiposAnilla(b.db), (QStringList{"ESP", "CAN"}));
  ejecutar(b.db, "UPDATE Genera SET FormatoAnilla = NULL");
  EXPECT_EQ(formatoAnilla(b.db), 0);  // none set: no masking
  // A format that cannot be read is an error, not "no masking".
  ejecutar(b.db, "ALTER TABLE Genera DROP COLUMN FormatoAnilla");
  EXPECT_THROW(formatoAnilla(b.db), ErrorBD);
  EXPECT_THROW(FormatoAnillaNuevo(b.db), ErrorBD);
}
