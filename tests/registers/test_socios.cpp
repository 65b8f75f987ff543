/*
 * Tests the member register: reading and saving member rows, the date-of-joining and
 * loft-coordinate boxes, licence rules including provisional licences, the delete guard, the clock
 * list read from the terminals database, and the club and member search line. Before each test,
 * the SociosTest fixture loads a small day into a temporary database. Its helpers read a stored
 * row either as raw columns (almacenado) or as the card shows it (ficha). They also run a card
 * accept the way the form does: check with aceptarFichaSocio, then save with guardarSocio only
 * when a member comes back. Many tests compare raw rows before and after an accept to show that
 * refused or unchanged cards leave the table as it was.
 */
#include "registers/Socios.h"

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"

#include "fixtures/Fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vindaro;
using fixtures::kClubNorte;
using fixtures::kClubSur;

namespace {

// Exact texts the licence check returns; the tests compare them character for character with
// r.rechazo->mensaje.texto.
const QString kLicenciaUsada = QStringLiteral(
    "No se puede dar de alta al socio porque el número de licencia ya esta siendo usado por otro socio.");
const QString kSinLicencia =
    QStringLiteral("No se puede  dar de alta al socio porque no tiene número de licencia.");

// A member with only its key and licence.
Socio socioMinimo(const QString& club, const QString& codigo, const QString& licencia) {
  // Every other field keeps its Socio default; the tests use this to plant rows straight through
  // guardarSocio, without the card's checks or key padding.
  Socio s;
  s.Club = club;
  s.Codigo = codigo;
  s.Licencia = licencia;
  return s;
}

// gtest builds a fresh fixture for each test, so each test gets its own temporary database b,
// loaded with the small day in SetUp.
class SociosTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }

  // Raw stored row for the key, used to compare whole rows before and after an accept; an empty
  // Fila means no such row exists.
  Fila almacenado(const QString& club, const QString& codigo) const {
    return fila(b.db, QStringLiteral("SELECT * FROM Socio WHERE Club = ? AND Codigo = ?"), {club, codigo});
  }
  // A stored member, as the card shows it.
  Socio ficha(const QString& club, const QString& codigo) const {
    // A missing key fails the test, but a default Socio is still returned so the caller can go on.
    const auto s = leerSocio(b.db, {club, codigo});
    EXPECT_TRUE(s.has_value());
    return s.value_or(Socio{});
  }
  // Accept of the card: its own checks, then the save.
  SocioAceptado aceptar(const Socio& f, std::optional<ClaveSocio> mostrado, bool nuevo) const {
    // aceptarFichaSocio only checks the card and returns the member to store; the save happens
    // here only when r.socio is set, so a refused card never writes.
    auto r = aceptarFichaSocio(b.db, f, mostrado, nuevo);
    if (r.socio) guardarSocio(b.db, *r.socio);
    return r;
  }
  // Accept of a card that is already stored and shown: the shown key is the card's own key and
  // nuevo is false, so the card's own licence does not count as taken.
  SocioAceptado aceptarMostrado(const Socio& f) const { return aceptar(f, ClaveSocio{f.Club, f.Codigo}, false); }
  // A new member of `club` with a typed licence and nothing else.
  static Socio nueva(const QString& club, const QString& codigo, const QString& licencia) {
    Socio f;
    f.Club = club;
    f.DNI = kDniVacio;
    f.Codigo = codigo;
    f.Licencia = licencia;
    return f;
  }
  // Replaces every member with members of club 00909, with codes 1, 2, 3 and so on and the given
  // licences, so SiguienteLicenciaTramite sees exactly these licences; Paloma rows are cleared
  // along with Socio.
  void ponerLicencias(const QStringList& licencias) const {
    ejecutar(b.db, QStringLiteral("DELETE FROM Paloma"));
    ejecutar(b.db, QStringLiteral("DELETE FROM Socio"));
    int n = 0;
    // The club here differs from kClubNorte, whose proposals are checked against these licences,
    // so the sequence is shared across clubs.
    for (const auto& l : licencias) guardarSocio(b.db, socioMinimo("00909", QString::number(++n), l));
  }

  // Temporary database together with its directory; the directory also holds VindaroTerminal.mdb,
  // which the clock tests read.
  fixtures::BaseTemporal b;
};

}  // namespace

// ---- Reading and saving --------------------------------------------------------

TEST_F(SociosTest, UnSocioSeLeeComoSeGuardo) {
  const auto s = leerSocio(b.db, {kClubNorte, "0002"});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Nombre, "MARIA");
  EXPECT_EQ(s->Apellidos, "LOPEZ DIAZ");
  EXPECT_EQ(s->FAlta, QDate(2015, 1, 10));
  EXPECT_EQ(s->Licencia, "10232");
  EXPECT_EQ(s->CoordenadaX, 441250);
  EXPECT_EQ(s->CoordenadaY, 3116890);
  EXPECT_EQ(s->Calle, "");  // saved empty: one blank, shown empty
  // A plain numeric licence is not provisional.
  EXPECT_FALSE(esLicenciaTramite(s->Licencia));

  // An unknown code and an unpadded club both give no member, because leerSocio matches the key as
  // given.
  EXPECT_FALSE(leerSocio(b.db, {kClubNorte, "0009"}));
  EXPECT_FALSE(leerSocio(b.db, {"101", "0002"}));
}

TEST_F(SociosTest, GuardarUnSocioSinCambiosDejaLaFilaIgualYConservaLasColumnasDeOtros) {
  // Columns the card does not edit get non-default values first, so the test can see whether an
  // accept overwrites them.
  ejecutar(b.db,
           QStringLiteral("UPDATE Socio SET idPasarelaSocio = 77, LicenciaNacional = 1, LicenciaCanaria = 'C-9', "
                          "idReloj = 3 WHERE Club = ? AND Codigo = '0002'"),
           {kClubNorte});
  const Fila antes = almacenado(kClubNorte, "0002");

  // Accepting the card unchanged must leave the whole row equal, column by column.
  const auto r = aceptarMostrado(ficha(kClubNorte, "0002"));
  // The streamed message is only evaluated when the assertion fails, that is, when rechazo is set.
  ASSERT_FALSE(r.rechazo) << r.rechazo->mensaje.texto.toStdString();
  EXPECT_EQ(almacenado(kClubNorte, "0002"), antes);

  // Changing the card's own fields touches nothing else.
  Socio f = ficha(kClubNorte, "0002");
  // A quote, a percent sign and an underscore in the name must be stored exactly as typed.
  f.Nombre = "MARÍA ' % _";
  f.Baja = true;
  ASSERT_FALSE(aceptarMostrado(f).rechazo);
  const Fila despues = almacenado(kClubNorte, "0002");
  EXPECT_EQ(despues.value("Nombre").toString(), "MARÍA ' % _");
  EXPECT_EQ(despues.value("Baja").toInt(), 1);
  // Licencia is in the list because an unchanged licence on the card must not be rewritten either.
  for (const char* otra : {"idPasarelaSocio", "LicenciaNacional", "LicenciaCanaria", "idReloj", "Licencia"})
    EXPECT_EQ(despues.value(otra), antes.value(otra)) << otra;
}

TEST_F(SociosTest, UnSocioNuevoSeGuardaConCodigosRellenosYLosValoresDeCampoVacio) {
  // Club "7" and code "5" are padded to five and four digits, giving 00007 and 0005; nuevo is
  // true, so the shown key of another member does not matter.
  const auto r = aceptar(nueva("7", "5", "55555"), ClaveSocio{kClubNorte, "0002"}, true);
  ASSERT_FALSE(r.rechazo);
  EXPECT_EQ(r.socio->Club, "00007");
  EXPECT_EQ(r.socio->Codigo, "0005");

  const Fila f = almacenado("00007", "0005");
  ASSERT_FALSE(f.isEmpty());
  // Empty boxes are stored as fill values: 1900-01-01 for no date, a single blank for empty text,
  // and zero for the numbers.
  EXPECT_EQ(f.value("FAlta").toString(), "1900-01-01");
  EXPECT_EQ(f.value("Nombre").toString(), " ");
  EXPECT_EQ(f.value("DNI").toString(), kDniVacio);
  EXPECT_EQ(f.value("CoordenadaX").toInt(), 0);
  EXPECT_EQ(f.value("Baja").toInt(), 0);
  EXPECT_EQ(f.value("idReloj").toInt(), 0);
  EXPECT_EQ(f.value("idPasarelaSocio").toInt(), 0);

  // Shown again: no date, empty boxes, no coordinate.
  const Socio vuelta = ficha("00007", "0005");
  // Reading the row back turns those fill values into empty ones: an invalid date, an empty name
  // and no coordinate.
  EXPECT_FALSE(vuelta.FAlta.isValid());
  EXPECT_EQ(vuelta.Nombre, "");
  EXPECT_EQ(vuelta.CoordenadaX.value_or(0), 0);

  // A stored member keeps an older unpadded key as it is.
  guardarSocio(b.db, socioMinimo("101", "9", "66666"));
  Socio antigua = ficha("101", "9");
  antigua.Nombre = "PEPE";
  // Accepting this shown card updates the row under its own unpadded key; no padded 00101/0009 row
  // appears.
  ASSERT_FALSE(aceptarMostrado(antigua).rechazo);
  EXPECT_EQ(almacenado("101", "9").value("Nombre").toString(), "PEPE");
  EXPECT_TRUE(almacenado("00101", "0009").isEmpty());
}

TEST_F(SociosTest, SinColumnaDeRelojElSocioSeLeeYSeGuardaIgual) {
  // With the column dropped, an idReloj on the card is neither saved nor read back, and the accept
  // itself still succeeds.
  ejecutar(b.db, QStringLiteral("ALTER TABLE Socio DROP COLUMN idReloj"));
  Socio f = ficha(kClubNorte, "0001");
  f.idReloj = 3;
  f.Nombre = "JUANITO";
  ASSERT_FALSE(aceptarMostrado(f).rechazo);
  const auto s = leerSocio(b.db, {kClubNorte, "0001"});
  EXPECT_EQ(s->Nombre, "JUANITO");
  EXPECT_FALSE(s->idReloj);
}

// ---- Dates --------------------------------------------------------------------

TEST(FechaCajaSocio, LaCajaDeFechaAdmiteNadaOUnDiaReal) {
  struct Caso {
    const char* texto;
    bool valida;
    QDate fecha;  // invalid: no date
  };
  // Empty text, a mask of blanks and bare slashes all count as no date; a filled box must hold a
  // real day as dd/MM/yyyy, so 29/02 passes only in the leap year 2000, and a half-typed day or
  // year is refused.
  const Caso casos[] = {
      {"", true, {}},
      {"  /  /    ", true, {}},
      {"//", true, {}},
      {"15/03/2001", true, {2001, 3, 15}},
      {"29/02/2000", true, {2000, 2, 29}},
      {"31/02/2001", false, {}},
      {"29/02/2001", false, {}},
      {"12/13/2001", false, {}},
      {"12/03/20  ", false, {}},  // a year left half typed
      {"12/03/20", false, {}},
      {"  /03/2001", false, {}},
      {"ab/cd/efgh", false, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // leerFechaCaja gives nullopt when it refuses the text and an invalid QDate for no date;
    // comprobarFechaCaja must give the same verdict, with kFechaIncorrecta as its message.
    const auto leida = leerFechaCaja(c.texto);
    ASSERT_EQ(leida.has_value(), c.valida);
    if (leida) {
      EXPECT_EQ(*leida, c.fecha);
    }
    const auto comprobada = comprobarFechaCaja(c.texto);
    EXPECT_EQ(comprobada.valido, c.valida);
    EXPECT_EQ(comprobada.mensaje, c.valida ? QString() : kFechaIncorrecta);
  }
}

TEST_F(SociosTest, FechaDeAltaAlAceptar) {
  struct Caso {
    const char* texto;
    const char* guardada;  // nullptr: refused, the stored date stays
  };
  const Caso casos[] = {
      {"  /  /    ", "1900-01-01"},
      {"", "1900-01-01"},
      {"03/04/2020", "2020-04-03"},
      {"31/02/2001", nullptr},
      {"12/03/20", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // The row is reset on every pass, so a refused case can be checked against the known
    // 2015-01-10 and ANTONIO.
    ejecutar(b.db, QStringLiteral("UPDATE Socio SET FAlta = '2015-01-10', Nombre = 'ANTONIO' WHERE Club = ? AND Codigo = '0003'"), {kClubNorte});
    Socio f = ficha(kClubNorte, "0003");
    // ponerFechaAlta fills the card's date from box text; the name change shows whether a refused
    // date blocks the whole save.
    ponerFechaAlta(f, c.texto);
    f.Nombre = "OTRO";
    const auto r = aceptarMostrado(f);
    const Fila fila = almacenado(kClubNorte, "0003");
    if (c.guardada) {
      EXPECT_FALSE(r.rechazo);
      EXPECT_EQ(fila.value("FAlta").toString(), c.guardada);
    } else {
      // A bad date refuses the whole card, focuses the date box and leaves both the date and the
      // name stored as before.
      ASSERT_TRUE(r.rechazo);
      EXPECT_EQ(r.rechazo->mensaje.texto, kFechaIncorrecta);
      EXPECT_EQ(r.rechazo->foco, FocoSocio::FAlta);
      EXPECT_EQ(fila.value("FAlta").toString(), "2015-01-10");
      EXPECT_EQ(fila.value("Nombre").toString(), "ANTONIO");
    }
  }
  // The no-date value and anything not after it show an empty box.
  for (const char* sinFecha : {"1900-01-01", "1899-12-30", " "}) {
    ejecutar(b.db, QStringLiteral("UPDATE Socio SET FAlta = ? WHERE Club = ? AND Codigo = '0003'"), {sinFecha, kClubNorte});
    EXPECT_FALSE(ficha(kClubNorte, "0003").FAlta.isValid()) << sinFecha;
  }
}

// ---- Loft coordinates ------------------------------------------------------------

TEST(CoordenadaPalomar, UnaCajaDeCoordenadaAdmiteHastaSieteCifras) {
  struct Caso {
    const char* texto;
    bool valida;
    std::optional<std::int32_t> valor;  // nothing: the stored value is kept
    const char* alSalir;
  };
  // Up to seven digits, with or without dot separators, are accepted, and coordenadaAlSalir
  // rewrites accepted text as 1.234.567 when the box is left; refused text stays as typed, and
  // empty text gives no value, so the stored one is kept.
  const Caso casos[] = {
      {"", true, std::nullopt, ""},
      {"   ", true, std::nullopt, ""},
      {"0", true, 0, ""},
      {"352000", true, 352000, "352.000"},
      {"352.000", true, 352000, "352.000"},
      {"1234567", true, 1234567, "1.234.567"},
      {"9.999.999", true, 9999999, "9.999.999"},
      {"12345678", false, std::nullopt, "12345678"},
      {"12.345.678", false, std::nullopt, "12.345.678"},
      {"99999999999", false, std::nullopt, "99999999999"},
      {"12a", false, std::nullopt, "12a"},
      {"-5", false, std::nullopt, "-5"},
      {"12,5", false, std::nullopt, "12,5"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // The second argument names the axis, so the refusal text must contain "Coordenada Y del
    // palomar".
    const auto r = leerCoordenadaPalomar(c.texto, "Y");
    ASSERT_EQ(r.valido, c.valida);
    if (c.valida) {
      EXPECT_EQ(r.registro, c.valor);
    }
    else EXPECT_TRUE(r.mensaje.contains("Coordenada Y del palomar")) << r.mensaje.toStdString();
    EXPECT_EQ(coordenadaAlSalir(c.texto), c.alSalir);
  }
}

TEST_F(SociosTest, CoordenadasAlAceptar) {
  struct Caso {
    const char* x;
    const char* y;
    std::int32_t guardadaX, guardadaY;
    std::optional<FocoSocio> rechazo;  // the field refused; none when saved
  };
  const Caso casos[] = {
      {"", "", 441250, 3116890, std::nullopt},  // emptied boxes keep the stored values
      {"0", "1.000", 0, 1000, std::nullopt},
      {"1.234.567", "", 1234567, 3116890, std::nullopt},
      {"12345678", "1", 441250, 3116890, FocoSocio::CoordenadaX},
      {"1", "12345678", 441250, 3116890, FocoSocio::CoordenadaY},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    // Both coordinates are reset to known values on every pass, so the kept values can be checked.
    ejecutar(b.db,
             QStringLiteral("UPDATE Socio SET CoordenadaX = 441250, CoordenadaY = 3116890 WHERE Club = ? AND Codigo = '0002'"),
             {kClubNorte});
    Socio f = ficha(kClubNorte, "0002");
    ponerCoordenadas(f, c.x, c.y);
    const auto r = aceptarMostrado(f);
    // A bad value on either axis refuses the card with an Aviso and stores neither axis; in the
    // last case X=1 is not saved, because Y has eight digits.
    if (c.rechazo) {
      ASSERT_TRUE(r.rechazo);
      EXPECT_EQ(r.rechazo->foco, *c.rechazo);
      EXPECT_EQ(r.rechazo->mensaje.tipo, TipoMensaje::Aviso);
    } else {
      EXPECT_FALSE(r.rechazo);
    }
    const Fila fila = almacenado(kClubNorte, "0002");
    EXPECT_EQ(fila.value("CoordenadaX").toInt(), c.guardadaX);
    EXPECT_EQ(fila.value("CoordenadaY").toInt(), c.guardadaY);
  }
}

// ---- Licences ------------------------------------------------------------------

TEST_F(SociosTest, LaLicenciaEsObligatoriaYNoPuedeSerDeOtroSocio) {
  struct Caso {
    const char* nombre;
    Socio ficha;
    std::optional<ClaveSocio> mostrado;
    bool nuevo;
    QString mensaje;  // empty: accepted
  };
  Socio propia = ficha(kClubNorte, "0002");
  Socio deOtro = propia;
  deOtro.Licencia = "10231";  // member 0001's
  Socio vacia = propia;
  // A licence of blanks alone counts as no licence.
  vacia.Licencia = "   ";
  const ClaveSocio mostrado{kClubNorte, "0002"};
  // The new cards use the free code 0009 while member 0002 is shown; a new card cannot claim the
  // shown member's licence 10232 as its own, and 20411 belongs to another member, so only a free
  // licence on a new card with nothing shown passes.
  const Caso casos[] = {
      {"its own licence", propia, mostrado, false, {}},
      {"another member's", deOtro, mostrado, false, kLicenciaUsada},
      {"another club's member's", nueva(kClubNorte, "0009", "20411"), mostrado, true, kLicenciaUsada},
      {"a new member with the licence of the one shown", nueva(kClubNorte, "0009", "10232"), mostrado, true,
       kLicenciaUsada},
      {"no licence", vacia, mostrado, false, kSinLicencia},
      {"no licence, new", nueva(kClubNorte, "0009", ""), mostrado, true, kSinLicencia},
      {"a free licence, new", nueva(kClubNorte, "0009", "99999"), std::nullopt, true, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const Fila antes = almacenado(kClubNorte, "0002");
    // aceptarFichaSocio is called directly, without a save, and must not write either; every
    // refusal is Critico, focuses Licencia and leaves row 0002 as before.
    const auto r = aceptarFichaSocio(b.db, c.ficha, c.mostrado, c.nuevo);
    if (c.mensaje.isEmpty()) {
      EXPECT_FALSE(r.rechazo);
      EXPECT_TRUE(r.socio);
    } else {
      ASSERT_TRUE(r.rechazo);
      EXPECT_FALSE(r.socio);
      EXPECT_EQ(r.rechazo->mensaje.texto, c.mensaje);
      EXPECT_EQ(r.rechazo->mensaje.tipo, TipoMensaje::Critico);
      EXPECT_EQ(r.rechazo->foco, FocoSocio::Licencia);
    }
    EXPECT_EQ(almacenado(kClubNorte, "0002"), antes);
  }
}

TEST_F(SociosTest, LicenciaEnTramiteDeUnSocioNuevo) {
  // The proposal reads T/<padded club>-<three-digit sequence> and is exactly kAnchoLicenciaTramite
  // characters wide.
  const auto propuesta = SiguienteLicenciaTramite(b.db, "38007");
  ASSERT_TRUE(propuesta.valido);
  EXPECT_EQ(propuesta.registro, "T/38007-001");
  EXPECT_EQ(propuesta.registro.size(), kAnchoLicenciaTramite);

  Socio f = nueva("38007", "0001", propuesta.registro);
  // The proposal is accepted as typed but stored in its short form: T, the last two digits of the
  // club, then the last two of the sequence, so 38007 and 001 give T0701.
  const auto r = aceptar(f, std::nullopt, true);
  ASSERT_FALSE(r.rechazo);
  EXPECT_EQ(r.socio->Licencia, "T0701");  // what the licence box shows after the save
  EXPECT_EQ(almacenado("38007", "0001").value("Licencia").toString(), "T0701");

  // Shown again: ticked; saved again it keeps its value.
  Socio vuelta = ficha("38007", "0001");
  EXPECT_TRUE(esLicenciaTramite(vuelta.Licencia));
  EXPECT_EQ(vuelta.Licencia, "T0701");
  vuelta.Nombre = "NUEVO";
  // A shown short-form licence is saved again unchanged.
  ASSERT_FALSE(aceptarMostrado(vuelta).rechazo);
  EXPECT_EQ(almacenado("38007", "0001").value("Licencia").toString(), "T0701");

  // One sequence for all clubs; the short form takes the padded club code.
  const auto siguiente = SiguienteLicenciaTramite(b.db, "7");
  // The sequence goes on at 002 after T0701 although the club differs, and club 7 is padded to
  // 00007, so the short form is T0702.
  EXPECT_EQ(siguiente.registro, "T/00007-002");
  Socio otra = nueva("7", "1", siguiente.registro);
  ASSERT_FALSE(aceptar(otra, std::nullopt, true).rechazo);
  EXPECT_EQ(almacenado("00007", "0001").value("Licencia").toString(), "T0702");

  // A proposal whose short form another member already holds is refused.
  Socio repetida = nueva("38007", "0002", "T/38007-001");
  const auto rechazada = aceptar(repetida, std::nullopt, true);
  ASSERT_TRUE(rechazada.rechazo);
  EXPECT_EQ(rechazada.rechazo->mensaje.texto, kLicenciaUsada);
}

TEST_F(SociosTest, PropuestaDeLicenciaEnTramiteSegunLasGuardadas) {
  struct Caso {
    QStringList licencias;
    const char* propuesta;  // nullptr: refused
  };
  // The next number is one more than the highest two-digit ending among licences that start with T
  // or t; T0798 gives 099, T0799 leaves no room, licences not ending in two digits are passed
  // over, and T0705 with a trailing blank still counts, giving 006.
  const Caso casos[] = {
      {{"10231", "20411"}, "T/00101-001"},
      {{"T0701", "T3803", "10231"}, "T/00101-004"},
      {{"T0798"}, "T/00101-099"},
      {{"T0799"}, nullptr},
      {{"T0712", "t0815"}, "T/00101-016"},
      {{"TABCD", "T5", "T", "T07X"}, "T/00101-001"},  // not ending in two digits: passed over
      {{"T1234AB", "T0709"}, "T/00101-010"},
      {{"T0705 "}, "T/00101-006"},
      {{"X0750", "0760"}, "T/00101-001"},  // not provisional
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.licencias.join(",").toStdString());
    ponerLicencias(c.licencias);
    const auto p = SiguienteLicenciaTramite(b.db, kClubNorte);
    if (c.propuesta) {
      ASSERT_TRUE(p.valido) << p.mensaje.toStdString();
      EXPECT_EQ(p.registro, c.propuesta);
    } else {
      ASSERT_FALSE(p.valido);
      // When the sequence is full, the refusal message mentions 99.
      EXPECT_TRUE(p.mensaje.contains("99")) << p.mensaje.toStdString();
    }
  }
}

TEST(LicenciaTramite, FormaCortaYLicenciasProvisionales) {
  struct Caso {
    const char* club;
    const char* propuesta;
    const char* corta;
  };
  // The club is trimmed and padded before its last two digits are taken, so " 101 " becomes 00101,
  // and with 042 gives T0142.
  const Caso casos[] = {
      {"38007", "T/38007-001", "T0701"},
      {"7", "T/00007-003", "T0703"},
      {" 101 ", "T/00101-042", "T0142"},
      {"38007", "T/38007-099", "T0799"},
  };
  for (const auto& c : casos) EXPECT_EQ(licenciaTramiteCorta(c.club, c.propuesta), c.corta) << c.propuesta;

  // Going by these cases, a licence is provisional when its first character is T or t: TABCD
  // counts, but a leading blank or digit does not.
  for (const char* s : {"T0701", "TABCD", "t0101"}) EXPECT_TRUE(esLicenciaTramite(s)) << s;
  for (const char* s : {"10231", "", " T0701", "0T701"}) EXPECT_FALSE(esLicenciaTramite(s)) << s;
}

TEST_F(SociosTest, UnaLicenciaEnTramiteRecibidaSeGuardaComoEsta) {
  guardarSocio(b.db, socioMinimo(kClubSur, "0007", "TABCD"));
  Socio f = ficha(kClubSur, "0007");
  EXPECT_TRUE(esLicenciaTramite(f.Licencia));
  f.Nombre = "RECIBIDO";
  // A provisional licence that did not come from a proposal is stored as it is, not shortened
  // again.
  ASSERT_FALSE(aceptarMostrado(f).rechazo);
  EXPECT_EQ(almacenado(kClubSur, "0007").value("Licencia").toString(), "TABCD");
}

// ---- Key checks and delete guard ------------------------------------------------

TEST_F(SociosTest, MensajeDeSocioDuplicado) {
  // The card comes from the stored row, so the message shows the padded club 00101 together with
  // the code and the first name.
  EXPECT_EQ(mensajeSocioDuplicado(ficha(kClubNorte, "0002")),
            "No se permiten socios con el mismo código.\n\n    Club     : 00101\n    Codigo : 0002\n    Socio   : MARIA");
}

TEST_F(SociosTest, UnSocioConPalomasNoSePuedeBorrar) {
  // A member with no pigeons, so the first club also has an allowed case.
  guardarSocio(b.db, socioMinimo(kClubNorte, "0009", "77777"));
  struct Caso {
    ClaveSocio clave;
    bool permitido;
  };
  // Going by the expected results, the small day gives pigeons to kClubNorte/0001 and
  // kClubSur/0002.
  const Caso casos[] = {
      {{kClubNorte, "0001"}, false},
      {{kClubSur, "0002"}, false},
      {{kClubNorte, "0009"}, true},
      {{kClubSur, "0003"}, true},  // same member code as a member with pigeons in the other club
  };
  for (const auto& c : casos) {
    SCOPED_TRACE((c.clave.Club + "/" + c.clave.Codigo).toStdString());
    const auto r = comprobarBorradoSocio(b.db, c.clave);
    EXPECT_EQ(r.valido, c.permitido);
    if (!c.permitido) {
      EXPECT_EQ(r.mensaje, "No se puede eliminar el Socio porque hay palomas asociadas a él.");
    }
  }
}

// ---- Clock types ------------------------------------------------------------------

TEST_F(SociosTest, LaListaDeRelojesVieneDeLaBaseDeTerminales) {
  // The terminals database sits in the temporary directory, next to the main one.
  const QString ruta = QDir(b.dir.path()).filePath("VindaroTerminal.mdb");
  const ListaRelojes lista = cargarRelojes(ruta);
  ASSERT_FALSE(lista.error) << lista.error->texto.toStdString();
  QStringList nombres;
  // The list keeps the order it is read in, and id 4 is absent, so ids need not be consecutive.
  for (const auto& r : lista.relojes) nombres << QString::number(r.idReloj) + " " + r.Reloj;
  EXPECT_EQ(nombres, QStringList({"1 TAURIS V8.1", "2 TAURIS V8.2", "3 BRICON", "5 UNIKON"}));

  // The member's clock is chosen when it is in the list.
  struct Caso {
    std::optional<std::int32_t> guardado;
    std::optional<std::int32_t> elegido;
  };
  // A stored clock is chosen only when its id is in the list; 99 and 0 are not in it, and no
  // stored id gives no choice.
  const Caso casos[] = {{3, 3}, {5, 5}, {99, std::nullopt}, {0, std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& c : casos) {
    Socio s;
    s.idReloj = c.guardado;
    EXPECT_EQ(relojElegido(s, lista.relojes), c.elegido) << c.guardado.value_or(-1);
  }
}

TEST_F(SociosTest, UnRelojGuardadoQueNoEstaEnLaListaSeConserva) {
  const auto relojes = cargarRelojes(QDir(b.dir.path()).filePath("VindaroTerminal.mdb")).relojes;
  ejecutar(b.db, QStringLiteral("UPDATE Socio SET idReloj = 99 WHERE Club = ? AND Codigo = '0001'"), {kClubNorte});
  // The card shows no clock and reads none back.
  Socio f = ficha(kClubNorte, "0001");
  // As the card does when shown: a stored id that is not in the list leaves the card with no
  // clock.
  f.idReloj = relojElegido(f, relojes);
  EXPECT_FALSE(f.idReloj);
  f.Nombre = "JUANITO";
  ASSERT_FALSE(aceptarMostrado(f).rechazo);
  // An empty clock on the card does not clear the stored 99, but a clock chosen on the card does
  // replace it.
  EXPECT_EQ(almacenado(kClubNorte, "0001").value("idReloj").toInt(), 99);

  f.idReloj = 5;
  ASSERT_FALSE(aceptarMostrado(f).rechazo);
  EXPECT_EQ(almacenado(kClubNorte, "0001").value("idReloj").toInt(), 5);
}

TEST_F(SociosTest, SinBaseDeTerminalesLaListaQuedaVaciaConElError) {
  const QDir dir(b.dir.path());
  QFile basura(dir.filePath("basura.mdb"));
  ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
  basura.write("esto no es una base de datos");
  basura.close();
  {
    // The inner block ends this Conexion's lifetime before the file is read; the file has a
    // Terminal table and nothing else.
    Conexion sinReloj(abrirSqlite(dir.filePath("sinreloj.mdb")));
    ejecutar(sinReloj, QStringLiteral("CREATE TABLE Terminal (Codigo TEXT)"));
  }
  // A missing file, a file that is not a database and a database without the clock data all give
  // an empty list and a Critico error whose text starts with ERROR:.
  for (const char* fichero : {"NoExiste.mdb", "basura.mdb", "sinreloj.mdb"}) {
    SCOPED_TRACE(fichero);
    const ListaRelojes lista = cargarRelojes(dir.filePath(fichero));
    EXPECT_TRUE(lista.relojes.empty());
    ASSERT_TRUE(lista.error);
    EXPECT_EQ(lista.error->tipo, TipoMensaje::Critico);
    EXPECT_TRUE(lista.error->texto.startsWith("ERROR:")) << lista.error->texto.toStdString();
  }
  // For a file that cannot be opened, the text goes on with the open-failure sentence and a CR LF.
  EXPECT_TRUE(cargarRelojes(dir.filePath("NoExiste.mdb"))
                  .error->texto.startsWith("ERROR:No se ha podido abrir la base de datos.\r\n"));
}

// ---- Search line --------------------------------------------------------------------

TEST_F(SociosTest, LineaDeBusquedaPorClubYSocio) {
  struct Caso {
    const char* club;
    const char* socio;
    const char* encontrado;  // Nombre, nullptr: none
  };
  // The member code is trimmed and padded to four digits, so 2, 02, 0002 and " 2 " all find 0002;
  // the club is matched as typed, empty fields find nothing, and 20002 is not cut down to 0002.
  const Caso casos[] = {
      {"00101", "2", "MARIA"},
      {"00101", "02", "MARIA"},
      {"00101", "0002", "MARIA"},
      {"00101", " 2 ", "MARIA"},
      {"00202", "1", "CARMEN"},
      {"101", "2", nullptr},  // the club is not padded
      {"00101", "", nullptr},
      {"", "2", nullptr},
      {"00101", "9", nullptr},
      {"00101", "20002", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.club) + " / " + c.socio);
    const auto s = buscarSocioLinea(b.db, {c.club, c.socio});
    ASSERT_EQ(s.has_value(), c.encontrado != nullptr);
    if (s) {
      EXPECT_EQ(s->Nombre, c.encontrado);
    }
  }
}
