/*
 * Tests the quick pigeon entry end to end against a temporary database. It covers box padding and
 * serial increment, line validation, ring lookup against the grid and the register, and storing a
 * line and proposing the next. It also covers a member's pigeon list and loading a whole run of
 * rings. The EntradaRapida fixture loads the pigeon register before each test, builds a default
 * entry line with linea and reads stored rows back with paloma. Intervalo adds a grid and an
 * incident list, and its cargar keeps the order classify, store, then apply.
 */
#include "PalomasPrueba.h"
#include "app/datos/Registro.h"
#include "fixtures/AvancePrueba.h"
#include "pigeontools/EntradaRapida.h"
#include "pigeontools/NumerosAnilla.h"
#include "registers/Palomas.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::anillas;
using namespace vindaro::pruebas;

namespace {

// gtest builds a new fixture for each test, so each test gets its own BaseTemporal and nothing
// written by one test is seen by another.
class EntradaRapida : public ::testing::Test {
 protected:
  // Runs before every test body, so the members used below, such as 0001, 0003, 0004 and ANA
  // PRUEBA, come from this loaded register.
  void SetUp() override { cargarRegistroPalomas(base.db); }

  // The line of member 0001 of club 00101, ring ESP + serial of 2023.
  LineaEntrada linea(const QString& serie, const QString& socio = QStringLiteral("0001"),
                     const QString& club = kClub) const {
    LineaEntrada l;
    l.club = club;
    l.socio = socio;
    l.tipo = QStringLiteral("ESP");
    l.serie = serie;
    l.anio = QStringLiteral("2023");
    l.color = QStringLiteral("AZUL");
    // Female and in reserve are the defaults that later checks compare against, for example when a
    // registered ring replaces them with the stored male and flying state.
    l.sexo = kHembra;
    l.estado = kEnReserva;
    return l;
  }
  // Reads a row by ring and year with bound values, and the column name is quoted for its
  // non-ASCII letter. A missing row comes back as an empty Fila, which the tests check with
  // isEmpty.
  Fila paloma(const QString& anilla, int anio = 2023) const {
    return fila(base.db, QStringLiteral("SELECT * FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?"), {anilla, anio});
  }

  fixtures::BaseTemporal base;
};

// Serie pads to 7 digits, Club to 5 and Socio to 4, and empty pads to all zeros. A letter is
// dropped, so "7N" becomes "0007", and Anio is left unpadded.
TEST(EntradaRapidaCajas, RellenoEIncremento) {
  struct Caso {
    CajaEntrada caja;
    const char* texto;
    const char* rellenado;
  };
  // Worked case: "12" in the Serie box gets five leading zeros and becomes "0000012", while
  // "1234567" already has 7 digits and stays as it is.
  const Caso casos[] = {
      {CajaEntrada::Serie, "12", "0000012"}, {CajaEntrada::Serie, "", "0000000"},
      {CajaEntrada::Serie, "1234567", "1234567"}, {CajaEntrada::Club, "", "00000"},
      {CajaEntrada::Club, "101", "00101"},  {CajaEntrada::Socio, "", "0000"},
      {CajaEntrada::Socio, "7N", "0007"},   {CajaEntrada::Anio, "202", "202"},
  };
  for (const Caso& c : casos) {
    // Labels any failure with the input text, so a failing row of the table can be told apart.
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(FormatearEntrada(c.caja, c.texto), c.rellenado);
  }
  // "N" on 0000012 gives 13, which Enter pads; the top serial stays.
  EXPECT_EQ(incrementarSerie("0000012"), "13");
  // Increment then format is the sequence the entry uses, giving 12 → "13" → "0000013".
  EXPECT_EQ(FormatearEntrada(CajaEntrada::Serie, incrementarSerie("0000012")), "0000013");
  // An empty serial counts as zero.
  EXPECT_EQ(incrementarSerie(""), "1");
  EXPECT_EQ(incrementarSerie("9999999"), "9999999");
}

// Each case changes one field of a valid line and expects ValidarEntrada to name the box to focus
// and the exact message.
TEST_F(EntradaRapida, ComprobacionesDeLaLinea) {
  struct Caso {
    const char* nombre;
    std::function<void(LineaEntrada&)> cambio;
    CajaEntrada caja;
    QString mensaje;
  };
  // A club padded from empty ("00000") is unknown. 0099 is unknown, 0003 is withdrawn and 0004 has
  // no licence in the loaded register. A single space counts as an empty ring, and a three-digit
  // or lettered year gets the same four-digit message.
  const std::vector<Caso> casos = {
      {"club vacío rellenado", [](LineaEntrada& l) { l.club = FormatearEntrada(CajaEntrada::Club, ""); },
       CajaEntrada::Club, "El código del club no existe. Si desea buscarlo pulse la tecla <F4>."},
      {"socio desconocido", [](LineaEntrada& l) { l.socio = "0099"; }, CajaEntrada::Socio,
       "El código del socio no existe en este club. Si desea buscarlo pulse la tecla <F5>."},
      {"socio de baja", [](LineaEntrada& l) { l.socio = "0003"; }, CajaEntrada::Socio,
       "No se puede añadir palomas a este socio debido a que ha sido dado de baja."},
      {"socio sin licencia", [](LineaEntrada& l) { l.socio = "0004"; }, CajaEntrada::Socio,
       "No se puede añadir palomas a este socio porque no tiene el número de licencia."},
      {"anilla vacía", [](LineaEntrada& l) { l.serie = " "; }, CajaEntrada::Serie,
       "Debe indicar un nº de anilla para la paloma."},
      {"año de tres cifras", [](LineaEntrada& l) { l.anio = "202"; }, CajaEntrada::Anio, kAnioCuatroDigitos},
      {"año con una letra", [](LineaEntrada& l) { l.anio = "202N"; }, CajaEntrada::Anio, kAnioCuatroDigitos},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A fresh line for each case keeps changes from piling up across cases.
    LineaEntrada l = linea("12");
    c.cambio(l);
    const auto fallo = ValidarEntrada(base.db, l);
    // ASSERT ends the case when nothing fails, before the result is dereferenced.
    ASSERT_TRUE(fallo);
    EXPECT_EQ(fallo->caja, c.caja);
    EXPECT_EQ(fallo->mensaje.texto, c.mensaje);
  }
  // The unchanged line passes, so each failure above comes from its single change.
  EXPECT_FALSE(ValidarEntrada(base.db, linea("12")));
}

// Looks up rings from four sources: unregistered, registered to this member, registered to another
// member or club, and already in the grid. Then it checks what confirmarLinea stores and lists and
// what siguienteLinea proposes.
TEST_F(EntradaRapida, BusquedaYConfirmacion) {
  // The key of the member doing the entry; confirmarLinea and siguienteLinea compare against it
  // and fall back to it.
  const ClaveSocio propio{kClub, "0001"};
  registrarPaloma(base.db, "ESP0000050", 2023, kClub, "0001", "GRIS", true, true, true);
  registrarPaloma(base.db, "ESP0000060", 2023, kClub, "0002", "ROJO", false, false);
  registrarPaloma(base.db, "ESP0000070", 2023, kOtroClub, "0007");

  // Not registered: as typed, no message; stored new, listed without mark,
  // the next serial proposed.
  {
    // The empty grid means only the database is searched. The ring is tipo plus serie, so "ESP" +
    // "0000041" gives "ESP0000041".
    const auto b = ProcesarAnilla(base.db, {}, linea("0000041"));
    EXPECT_FALSE(b.encontrada);
    EXPECT_TRUE(b.linea.mensaje.isEmpty());
    const Confirmacion c = confirmarLinea(base.db, b.linea, propio);
    ASSERT_FALSE(c.error);
    EXPECT_FALSE(c.incidencia);
    EXPECT_EQ(c.fila.NAnilla, "ESP0000041");
    EXPECT_EQ(c.fila.Incidencia, "");
    const Fila p = paloma("ESP0000041");
    EXPECT_EQ(p.value("Baja").toInt(), 0);
    EXPECT_EQ(p.value("ConcursoFederativo").toInt(), 0);
    EXPECT_EQ(p.value("Color").toString(), "AZUL");
    // The next line proposes the serial plus one, padded: 41 → "0000042".
    EXPECT_EQ(siguienteLinea(b.linea, propio).serie, "0000042");
  }
  // Registered to this member: loaded, "E"; the commit updates colour,
  // sex and state and keeps Baja and the parents.
  {
    // The line holds "50" unpadded, yet ESP0000050 is found, so lookup pads the serial before
    // building the ring.
    const auto b = ProcesarAnilla(base.db, {}, linea("50"));
    EXPECT_TRUE(b.encontrada);
    EXPECT_FALSE(b.otroSocio);
    EXPECT_EQ(b.linea.mensaje, kPalomaEncontrada);
    EXPECT_EQ(b.linea.incidencia, "E");
    EXPECT_EQ(b.linea.color, "GRIS");
    EXPECT_EQ(b.linea.sexo, kMacho);
    EXPECT_EQ(b.linea.estado, kAVuelo);
    // The copy is edited before confirming to show that the commit takes colour, sex and state
    // from the line.
    LineaEntrada l = b.linea;
    l.color = "AZUL";
    l.sexo = kHembra;
    l.estado = kEnReserva;
    const Confirmacion c = confirmarLinea(base.db, l, propio);
    EXPECT_EQ(c.fila.Incidencia, "E");
    const Fila p = paloma("ESP0000050");
    EXPECT_EQ(p.value("Color").toString(), "AZUL");
    // Female is stored as Sexo 0 and in reserve as AVuelo 0, the same mapping GuardarDatos shows
    // below.
    EXPECT_EQ(p.value("Sexo").toInt(), 0);
    EXPECT_EQ(p.value("AVuelo").toInt(), 0);
    EXPECT_EQ(p.value("Baja").toInt(), 1);
    EXPECT_EQ(p.value("NAnillaP").toString(), "ESP0000999");
  }
  // Another member of the club: "S", the question; Yes lists an incident
  // naming the member and stores under the registered owner; No brings
  // the line's own club and member back.
  {
    // Ring 60 belongs to member 0002 of the same club, so the line's member is replaced by the
    // owner.
    const auto b = ProcesarAnilla(base.db, {}, linea("60"));
    EXPECT_TRUE(b.otroSocio);
    EXPECT_EQ(b.linea.mensaje, kPalomaOtroSocio);
    EXPECT_EQ(b.linea.incidencia, "S");
    EXPECT_EQ(b.linea.socio, "0002");
    // Looked up again after Yes, with the owner now in the line: still
    // another member's ring.
    const auto otra = ProcesarAnilla(base.db, {}, b.linea, propio);
    EXPECT_TRUE(otra.otroSocio);
    EXPECT_EQ(otra.linea.incidencia, "S");
    const Confirmacion c = confirmarLinea(base.db, b.linea, propio);
    EXPECT_TRUE(c.incidencia);
    // For a member of the same club, the incident holds the ring as "RING-YEAR" and only the
    // member code.
    EXPECT_EQ(c.filaIncidencia, (LineaIncidencia{"ESP0000060-2023", "0002"}));
    EXPECT_EQ(paloma("ESP0000060").value("Socio").toString(), "0002");
    // The next line takes club and member from propio, not from the owner now held in the line.
    const LineaEntrada siguiente = siguienteLinea(b.linea, propio);
    EXPECT_EQ(siguiente.club, kClub);
    EXPECT_EQ(siguiente.socio, "0001");
  }
  // Member 0007 of another club while the line holds 0007: flagged "S",
  // and its incident names club and member.
  {
    // The member code matches the line but the club differs, so this is still another member's
    // ring, and lookup copies the other club into the line.
    const ClaveSocio eva{kClub, "0007"};
    const auto b = ProcesarAnilla(base.db, {}, linea("70", "0007"));
    EXPECT_TRUE(b.otroSocio);
    EXPECT_EQ(b.linea.incidencia, "S");
    EXPECT_EQ(b.linea.club, kOtroClub);
    const Confirmacion c = confirmarLinea(base.db, b.linea, eva);
    // For another club the incident's member is the club code and member code joined by a hyphen.
    EXPECT_EQ(c.filaIncidencia.Socio, "00202-0007");
    EXPECT_EQ(siguienteLinea(b.linea, eva).club, kClub);
  }
  // Already listed in the grid: loaded from the row (whatever its case).
  {
    FilasPalomas grid;
    // The grid holds the ring in lower case, and ring 80 is not in the database.
    grid.anadir({kClub, "0001", "esp0000080", 2023, "ROJO", kMacho, kAVuelo, ""});
    const auto b = ProcesarAnilla(base.db, grid, linea("80"));
    // fila is the grid index found, 0 here, and the line's values come from that row rather than
    // the register.
    ASSERT_TRUE(b.fila);
    EXPECT_EQ(*b.fila, 0);
    EXPECT_EQ(b.linea.color, "ROJO");
    EXPECT_EQ(b.linea.incidencia, "E");
  }
}

// The text of sex and state is matched without regard to case: "macho" and "MACHO" give 1, and
// "Hembra", "En Reserva" or empty give 0.
TEST_F(EntradaRapida, GuardarDatosEscribeSoloSusCampos) {
  struct Caso {
    const char* sexo;
    const char* estado;
    int Sexo, AVuelo;
  };
  const Caso casos[] = {{"macho", "a vuelo", 1, 1}, {"MACHO", "A Vuelo", 1, 1},
                        {"Hembra", "En Reserva", 0, 0}, {"", "", 0, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sexo);
    // The same ring is saved in each case, so the row read back holds the latest values. A falsy
    // return means it was stored without error.
    ASSERT_FALSE(GuardarDatos(base.db, LineaPaloma{kClub, "0001", "ESP0000001", 2023, "AZUL", c.sexo, c.estado, QString()}));
    const Fila p = paloma("ESP0000001");
    EXPECT_EQ(p.value("Sexo").toInt(), c.Sexo);
    EXPECT_EQ(p.value("AVuelo").toInt(), c.AVuelo);
  }
  // A store the database refuses: its message, nothing listed.
  ejecutar(base.db, "CREATE TRIGGER rechazo BEFORE INSERT ON Paloma WHEN NEW.NAnilla = 'ESP0000003' "
                    "BEGIN SELECT RAISE(ABORT, 'anilla rechazada'); END");
  const Confirmacion c = confirmarLinea(base.db, linea("3"), {kClub, "0001"});
  ASSERT_TRUE(c.error);
  // The error text starts with the app's own prefix and carries the database's reason after it.
  EXPECT_TRUE(c.error->texto.startsWith(kNoSePudoGuardar));
  EXPECT_TRUE(c.error->texto.contains("anilla rechazada"));
  EXPECT_TRUE(paloma("ESP0000003").isEmpty());
}

// buscar gives the index of the row with that ring and year, or nothing. anillaDeTexto parses
// "RING-YEAR" text into the key.
TEST(FilasPalomasRejilla, BuscaPorClaveSinDistinguirMayusculas) {
  FilasPalomas g;
  g.anadir({kClub, "0001", "ESP0000001", 2023, "", "", "", ""});
  g.anadir({kClub, "0001", "esp0001234", 2023, "", "", "", ""});
  g.anadir({kClub, "0001", "ESP0001234", 2022, "", "", "", ""});
  // The lower-case row 1 matches the upper-case key, and the year tells it apart from row 2.
  EXPECT_EQ(g.buscar(*anillaDeTexto("ESP0001234-2023")), 1);
  EXPECT_EQ(g.buscar(*anillaDeTexto("ESP0001234-2022")), 2);
  EXPECT_FALSE(g.buscar(*anillaDeTexto("ESP0001234-2021")));
  // Removing a row keeps the lookup right for the rows after it.
  g.quitar(0);
  // After removing row 0, the 2022 row moves from index 2 to 1.
  EXPECT_EQ(g.buscar({"ESP0001234", 2022}), 1);
  EXPECT_FALSE(g.buscar({"ESP0000001", 2023}));
  g.reemplazar(0, {kClub, "0001", "ESP0000009", 2023, "", "", "", ""});
  EXPECT_EQ(g.buscar({"ESP0000009", 2023}), 0);
  // Row 0 was the 2023 ring before it was replaced, so that key is gone.
  EXPECT_FALSE(g.buscar({"ESP0001234", 2023}));
}

// The list gives the owner's name and "RING - YEAR" entries. It leaves out the withdrawn ring 5
// and ring 6 of the other club, and sorts by year descending, then ring ascending.
TEST_F(EntradaRapida, PalomasDelSocio) {
  registrarPaloma(base.db, "ESP0000002", 2022, kClub, "0001");
  registrarPaloma(base.db, "ESP0001234", 2023, kClub, "0001");
  registrarPaloma(base.db, "ESP0000001", 2023, kClub, "0001");
  registrarPaloma(base.db, "ESP0000005", 2023, kClub, "0001", "ROJO", true, true, true);  // withdrawn
  registrarPaloma(base.db, "ESP0000006", 2023, kOtroClub, "0001");                         // another club
  const auto p = palomasDelSocio(base.db, {kClub, "0001"});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->nombre, "ANA PRUEBA");
  EXPECT_EQ(p->palomas, QStringList({"ESP0000001 - 2023", "ESP0001234 - 2023", "ESP0000002 - 2022"}));
  // An unknown member gives nothing rather than an empty list.
  EXPECT_FALSE(palomasDelSocio(base.db, {kClub, "0099"}));
}

class Intervalo : public EntradaRapida {
 protected:
  // The request carries the member's details, the ring type, and the first and last serials as
  // typed.
  PeticionIntervalo peticion(const QString& desde, const QString& hasta) const {
    return {{kClub, "0001", "ANA PRUEBA", "2023", "AZUL", kMacho, kAVuelo}, "ESP", desde, hasta};
  }
  // Classifies and stores the run, and applies it to the lists.
  void cargar(const QString& desde, const QString& hasta) {
    // Classification reads the grid before aplicarIntervalo adds this run's rows, so it sees only
    // the rows listed earlier.
    const CargaIntervalo c = clasificarIntervalo(base.db, grid, peticion(desde, hasta));
    guardarIntervalo(base.db, c);
    aplicarIntervalo(c, grid, incidencias);
  }
  QStringList filasGrid() const {
    QStringList r;
    // Each row is summarised as "member ring incidence"; an empty incidence leaves a trailing
    // space.
    for (const LineaPaloma& p : grid.filas()) r << p.Socio + " " + p.NAnilla + " " + p.Incidencia;
    return r;
  }
  int palomas() const { return contar(base.db, "SELECT COUNT(*) FROM Paloma"); }

  FilasPalomas grid;
  std::vector<LineaIncidencia> incidencias;
};

// ValidarDatos returns nothing when valid, and the question counts the rings inclusively, so 5 to
// 5 is 1 ring.
TEST_F(Intervalo, ComprobacionYPregunta) {
  EXPECT_FALSE(ValidarDatos("5", "5"));
  EXPECT_EQ(preguntaIntervalo(peticion("5", "5")),
            "Se va a añadir de forma automática 1 palomas para el socio ANA PRUEBA, desde la anilla ESP0000005-2023 "
            "hasta la anilla ESP0000005-2023. \n¿Desea realizar dicha operación?");
  struct Caso {
    const char* desde;
    const char* hasta;
    const char* mensaje;
    bool cajaFinal;
  };
  // cajaFinal tells which box gets the focus. The last case spans 40000 − 1 + 1 = 40000 rings,
  // which is over the limit.
  const Caso casos[] = {
      {"", "5", "Debe indicar un número de anilla inicial.", false},
      {"5", " ", "Debe indicar un número de anilla final.", true},
      {"7", "5", "El número de anilla inicial debe ser menor que el número de anilla final.", false},
      {"1", "40000", "El intervalo no puede tener más de 32.767 anillas.", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje);
    const auto f = ValidarDatos(c.desde, c.hasta);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mensaje, c.mensaje);
    EXPECT_EQ(f->cajaFinal, c.cajaFinal);
  }
  // 1 to 32767 is exactly 32767 rings, so the limit itself is accepted.
  EXPECT_FALSE(ValidarDatos("1", "32767"));
}

TEST_F(Intervalo, UnaAnilla) {
  cargar("5", "5");
  EXPECT_EQ(filasGrid(), QStringList({"0001 ESP0000005 "}));
  Fila p = paloma("ESP0000005");
  EXPECT_EQ(p.value("Socio").toString(), "0001");
  // kMacho is stored as Sexo 1.
  EXPECT_EQ(p.value("Sexo").toInt(), 1);
  EXPECT_EQ(p.value("Color").toString(), "AZUL");
  // Stored as the entry line stores a new pigeon: every other field with
  // its empty-field default.
  ASSERT_FALSE(GuardarDatos(base.db, LineaPaloma{kClub, "0001", "ESP0000006", 2023, "AZUL", kMacho, kAVuelo, QString()}));
  Fila q = paloma("ESP0000006");
  p.remove("NAnilla");
  q.remove("NAnilla");
  EXPECT_EQ(p, q);
  EXPECT_EQ(p.value("ConcursoFederativo"), QVariant(0));
  EXPECT_EQ(p.value("MotivoBaja").toString(), " ");
}

// Rings listed or registered for this member get "E". Rings of another member or club become
// incidents, and a ring already listed for another member is also re-marked "S". Only unknown
// rings are stored, appended after the existing rows in ring order.
TEST_F(Intervalo, AnillasConocidas) {
  // Rings 2 and 3 listed for this member, 4 listed for member 0002, 5
  // registered to 0002, 6 registered to this member, 7 registered to 0001
  // of the other club.
  grid.anadir({kClub, "0001", "ESP0000002", 2023, "ROJO", kMacho, kAVuelo, ""});
  grid.anadir({kClub, "0001", "ESP0000003", 2023, "ROJO", kMacho, kAVuelo, ""});
  grid.anadir({kClub, "0002", "ESP0000004", 2023, "ROJO", kMacho, kAVuelo, ""});
  registrarPaloma(base.db, "ESP0000005", 2023, kClub, "0002");
  registrarPaloma(base.db, "ESP0000006", 2023, kClub, "0001", "GRIS", false, false);
  registrarPaloma(base.db, "ESP0000007", 2023, kOtroClub, "0001");
  cargar("1", "8");
  EXPECT_EQ(filasGrid(), QStringList({"0001 ESP0000002 E", "0001 ESP0000003 E", "0002 ESP0000004 S",
                                      "0001 ESP0000001 ", "0001 ESP0000006 E", "0001 ESP0000008 "}));
  // Ring 6 is appended with the colour, sex and state registered for it, not with those of the
  // request.
  EXPECT_EQ(grid.filas()[4].Color, "GRIS");
  EXPECT_EQ(grid.filas()[4].Sexo, kHembra);
  EXPECT_EQ(grid.filas()[4].Estado, kEnReserva);
  EXPECT_EQ(incidencias, (std::vector<LineaIncidencia>{{"ESP0000004-2023", "0002"},
                                                        {"ESP0000005-2023", "0002"},
                                                        {"ESP0000007-2023", "00202-0001"}}));
  // Stored: 1 and 8 only; the registered ones unchanged.
  EXPECT_EQ(palomas(), 5);
  EXPECT_EQ(paloma("ESP0000005").value("Socio").toString(), "0002");
  EXPECT_EQ(paloma("ESP0000006").value("Color").toString(), "GRIS");
  EXPECT_EQ(paloma("ESP0000007").value("Club").toString(), kOtroClub);
  EXPECT_TRUE(paloma("ESP0000004").isEmpty());
}

TEST_F(Intervalo, TodoONada) {
  ejecutar(base.db, "CREATE TRIGGER rechazo BEFORE INSERT ON Paloma WHEN NEW.NAnilla = 'ESP0000003' "
                    "BEGIN SELECT RAISE(ABORT, 'anilla rechazada'); END");
  // aGuardar counts the rings the run will store, here all 5.
  const CargaIntervalo c = clasificarIntervalo(base.db, grid, peticion("1", "5"));
  EXPECT_EQ(c.aGuardar(), 5);
  // The FAIL after the call makes the test fail if no ErrorBD is thrown.
  try {
    guardarIntervalo(base.db, c);
    FAIL() << "se guardó un intervalo rechazado";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("anilla rechazada"));
  }
  // Rings 1 and 2, inserted before ring 3, were not kept, so the run is stored as a whole or not
  // at all.
  EXPECT_EQ(palomas(), 0);
}

// A stop asked while a run is stored, at its first progress or on its last
// ring, stores none of it; unasked, every ring is stored and the progress
// ends full.
TEST_F(Intervalo, ParadaNoGuardaNingunaAnilla) {
  struct Caso {
    const char* hasta;
    int informesAntesDeParar;
  } casos[] = {{"256", 1}, {"1000", 1}, {"1000", 4}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.hasta) + " " + std::to_string(caso.informesAntesDeParar));
    const CargaIntervalo c = clasificarIntervalo(base.db, grid, peticion("1", caso.hasta));
    AvancePrueba avance(caso.informesAntesDeParar);
    // A stopped store returns false.
    EXPECT_FALSE(guardarIntervalo(base.db, c, avance));
    EXPECT_EQ(palomas(), 0);
  }
  // Without a stop count, AvancePrueba lets the store finish, and the last report must show all
  // 1000 done.
  const CargaIntervalo c = clasificarIntervalo(base.db, grid, peticion("1", "1000"));
  AvancePrueba avance;
  EXPECT_TRUE(guardarIntervalo(base.db, c, avance));
  EXPECT_EQ(palomas(), 1000);
  ASSERT_FALSE(avance.informes.empty());
  EXPECT_EQ(avance.informes.back().hecho, 1000);
  EXPECT_EQ(avance.informes.back().total, 1000);
}

}  // namespace
