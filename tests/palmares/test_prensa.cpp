// The press listing's build on a small race: the Prensa rows, the club
// boxes and the overall cells, the headings, a refused write, and where
// boxes and places go on the sheets.

#include "CarreraPrensa.h"
#include "app/datos/Esquema.h"
#include "fixtures/Fixtures.h"
#include "palmares/Prensa.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vindaro;
using namespace vindaro::palmares;
using vindaro::pruebas::CarreraPrensa;

namespace {

// Builds the race key for 07/05/2005 and the given race number, "01" by default. The result of
// ClaveConcurso::de is dereferenced directly, so each call here passes a date and number that the
// key accepts.
ClaveConcurso carrera(const QString& numero = "01") { return *ClaveConcurso::de("07/05/2005", numero); }

// The Prensa rows as "club|socio|NSocio|clas", in key order.
QStringList tablaPrensa(const QSqlDatabase& db) {
  QStringList r;
  // Ordering by club, then socio, makes the result independent of insert order, so it can be
  // compared with a fixed list. For example, clubs 00101 and 00102 that share member 0007 always
  // come out with 00101 first.
  for (const Fila& f : filas(db, "SELECT club, socio, NSocio, clas FROM Prensa ORDER BY club, socio"))
    r << QStringList{f.value("club").toString(), f.value("socio").toString(), f.value("NSocio").toString(),
                     f.value("clas").toString()}
             .join('|');
  return r;
}

// The boxes as "title: name=places; name=places".
QStringList cajas(const ListadoPrensa& l) {
  QStringList r;
  // The strings follow the order of l.clubes, so each expectation also checks the order of the
  // boxes, not just what they contain.
  for (const ClubPrensa& c : l.clubes) {
    QStringList lineas;
    for (const LineaPrensa& x : c.lineas) lineas << x.nombre + "=" + x.puestos;
    r << c.nombre + ": " + lineas.join("; ");
  }
  return r;
}

// Each case loads its data through cargar into a fresh CarreraPrensa. comprobar then inspects both
// the built listing and the Prensa table left in the database.
struct Caso {
  const char* nombre;
  std::function<void(CarreraPrensa&)> cargar;
  std::function<void(const ListadoPrensa&, const QSqlDatabase&)> comprobar;
};

// Member code 0001 exists in both clubs, so cases built on this data also check that rows are kept
// apart by club.
void dosClubes(CarreraPrensa& c) {
  c.club("00101", "C.C. ALTAMAR");
  c.club("00202", "C.C. LOS ALISIOS");
  c.socio("00101", "0001", "ANA", "PEREZ");
  c.socio("00101", "0002", "LUIS", "GARCIA SANTANA");
  c.socio("00202", "0001", "EVA", "DIAZ");
}

}  // namespace

TEST(Prensa, CasosDeUnaCarrera) {
  const std::vector<Caso> casos = {
      {"los puestos de un socio, de menor a mayor",
       [](CarreraPrensa& c) {
         dosClubes(c);
         // The places are loaded out of order as 17, 3, 102. The expected "3, 17, 102" shows a
         // numeric sort: in text order 102 would come before 17.
         for (int p : {17, 3, 102}) c.clasificada("00101", "0001", p);
       },
       [](const ListadoPrensa& l, const QSqlDatabase& db) {
         EXPECT_EQ(tablaPrensa(db), QStringList{"00101|0001|ANA PEREZ|3, 17, 102"});
         EXPECT_EQ(cajas(l), QStringList{"C.C. ALTAMAR: ANA PEREZ=3, 17, 102"});
       }},
      {"la caja muestra 15 caracteres de los puestos",
       [](CarreraPrensa& c) {
         dosClubes(c);
         for (int p : {2, 9, 14, 33, 87, 120}) c.clasificada("00101", "0002", p);
       },
       [](const ListadoPrensa& l, const QSqlDatabase& db) {
         // NSocio cuts "LUIS GARCIA SANTANA" to 15 characters, giving "LUIS GARCIA SAN", while
         // clas keeps all six places. The box does the reverse: the full name, but the places cut
         // to 15 characters, "2, 9, 14, 33, 8".
         EXPECT_EQ(tablaPrensa(db), QStringList{"00101|0002|LUIS GARCIA SAN|2, 9, 14, 33, 87, 120"});
         EXPECT_EQ(cajas(l), QStringList{"C.C. ALTAMAR: LUIS GARCIA SANTANA=2, 9, 14, 33, 8"});
       }},
      {"en un club, los socios por su mejor puesto",
       [](CarreraPrensa& c) {
         dosClubes(c);
         c.clasificada("00101", "0001", 2);
         c.clasificada("00101", "0002", 5);
         // LUIS's best place, 1, beats ANA's 2, so LUIS heads the box even though ANA's place was
         // loaded first.
         c.clasificada("00101", "0002", 1);
       },
       [](const ListadoPrensa& l, const QSqlDatabase&) {
         EXPECT_EQ(cajas(l), QStringList{"C.C. ALTAMAR: LUIS GARCIA SANTANA=1, 5; ANA PEREZ=2"});
       }},
      {"puesto 0 en ninguna parte; FC en su caja y en la general",
       [](CarreraPrensa& c) {
         dosClubes(c);
         c.clasificada("00101", "0001", 0);
         // A place loaded through puesto with the extra "FC" value still counts, both in its
         // club's box and in the general list.
         c.puesto(c.paloma("00202", "0001"), 4, "01", "FC");
       },
       [](const ListadoPrensa& l, const QSqlDatabase& db) {
         EXPECT_EQ(tablaPrensa(db), QStringList{"00202|0001|EVA DIAZ|4"});
         EXPECT_EQ(cajas(l), QStringList{"C.C. LOS ALISIOS: EVA DIAZ=4"});
         ASSERT_EQ(l.general.size(), 1u);
         EXPECT_EQ(l.general[0].clas, 4);
         EXPECT_EQ(l.general[0].propietario, "EVA DIAZ");
       }},
      {"230 clasificadas: la general llega al 200",
       [](CarreraPrensa& c) {
         dosClubes(c);
         // Club 00101 takes places 1 to 200 and club 00202 takes 201 to 230. The general list must
         // stop at 200 and its last cell must belong to ANA PEREZ.
         for (int p = 1; p <= 200; ++p) c.clasificada("00101", "0001", p);
         for (int p = 201; p <= 230; ++p) c.clasificada("00202", "0001", p);
       },
       [](const ListadoPrensa& l, const QSqlDatabase&) {
         ASSERT_EQ(l.general.size(), 200u);
         for (int i = 0; i < 200; ++i) EXPECT_EQ(l.general[std::size_t(i)].clas, i + 1);
         EXPECT_EQ(l.general[199].propietario, "ANA PEREZ");
         // The expected cells match 25 rows per block. Index 25 gives block 1, row 0; index 199
         // gives block 7, row 24, since 7*25+24 = 199.
         EXPECT_EQ(celdaGeneral(25).fila, 0);
         EXPECT_EQ(celdaGeneral(25).bloque, 1);
         EXPECT_EQ(celdaGeneral(199).fila, 24);
         EXPECT_EQ(celdaGeneral(199).bloque, 7);
         ASSERT_EQ(l.clubes.size(), 2u);
         // Three places of five characters each, "201, " repeated, fill exactly the 15 characters
         // the box shows, so the cut falls right after a separator.
         EXPECT_EQ(l.clubes[1].lineas.at(0).puestos, "201, 202, 203, ");
       }},
      {"clubes vecinos con el mismo código de socio",
       [](CarreraPrensa& c) {
         c.club("00101", "UNO");
         c.club("00102", "DOS");
         c.socio("00101", "0007", "PEDRO", "UNO");
         c.socio("00102", "0007", "PABLO", "DOS");
         c.clasificada("00102", "0007", 1);
         c.clasificada("00101", "0007", 2);
       },
       [](const ListadoPrensa& l, const QSqlDatabase& db) {
         EXPECT_EQ(tablaPrensa(db), (QStringList{"00101|0007|PEDRO UNO|2", "00102|0007|PABLO DOS|1"}));
         EXPECT_EQ(cajas(l), (QStringList{"UNO: PEDRO UNO=2", "DOS: PABLO DOS=1"}));
       }},
      {"un código escrito en mayúsculas y en minúsculas es un solo socio",
       [](CarreraPrensa& c) {
         c.club("00101", "C.C. ALTAMAR");
         c.socio("00101", "AB1", "ANA", "PEREZ");
         // The same code in lowercase and uppercase merges into one row. The row keeps the "ab1"
         // spelling of the place loaded first.
         c.clasificada("00101", "ab1", 1);
         c.clasificada("00101", "AB1", 2);
       },
       [](const ListadoPrensa& l, const QSqlDatabase& db) {
         EXPECT_EQ(tablaPrensa(db), QStringList{"00101|ab1|ANA PEREZ|1, 2"});
         EXPECT_EQ(cajas(l), QStringList{"C.C. ALTAMAR: ANA PEREZ=1, 2"});
       }},
      {"sin entrada en la fecha: club y socio en blanco, primera caja",
       [](CarreraPrensa& c) {
         dosClubes(c);
         c.clasificada("00101", "0001", 1);
         // Passing false gives the pigeon no entry on the race date. Its row gets a club and socio
         // of " ", which sorts before "00101", so its box comes first. The general list still
         // names its owner.
         c.puesto(c.paloma("00202", "0001", false), 2);
       },
       [](const ListadoPrensa& l, const QSqlDatabase& db) {
         EXPECT_EQ(tablaPrensa(db), (QStringList{" | | |2", "00101|0001|ANA PEREZ|1"}));
         ASSERT_EQ(l.clubes.size(), 2u);
         EXPECT_EQ(l.clubes[0].club, " ");
         EXPECT_EQ(l.clubes[0].lineas.at(0).puestos, "2");
         EXPECT_EQ(l.general.at(1).propietario, "EVA DIAZ");
       }},
      {"paloma que cambió de dueño tras la carrera",
       [](CarreraPrensa& c) {
         dosClubes(c);
         const QString a = c.clasificada("00101", "0001", 1);
         // The owner changes after the race. The box keeps the club and member stored for the
         // race, while the general list shows the owner now recorded in Paloma.
         ejecutar(c.db, "UPDATE Paloma SET Club = '00202', Socio = '0001' WHERE NAnilla = ?", {a});
       },
       [](const ListadoPrensa& l, const QSqlDatabase&) {
         EXPECT_EQ(cajas(l), QStringList{"C.C. ALTAMAR: ANA PEREZ=1"});
         EXPECT_EQ(l.general.at(0).propietario, "EVA DIAZ");
       }},
      {"socio y club que faltan en sus registros",
       [](CarreraPrensa& c) {
         // Neither the club nor the member has a record. The table stores a blank name, while the
         // box title, box name and general owner all come out empty.
         c.clasificada("00909", "0009", 1);
       },
       [](const ListadoPrensa& l, const QSqlDatabase& db) {
         EXPECT_EQ(tablaPrensa(db), QStringList{"00909|0009| |1"});
         EXPECT_EQ(cajas(l), QStringList{": =1"});
         EXPECT_EQ(l.general.at(0).propietario, "");
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case gets its own temporary database, so no rows carry over between cases. SCOPED_TRACE
    // tags any failure with the case name.
    fixtures::BaseTemporal b;
    CarreraPrensa c(b.db);
    caso.cargar(c);
    const ListadoPrensa l = construirPrensa(b.db, carrera());
    caso.comprobar(l, b.db);
  }
}

TEST(Prensa, CabecerasYOtraCarrera) {
  fixtures::BaseTemporal b;
  CarreraPrensa c(b.db);
  dosClubes(c);
  c.clasificada("00101", "0001", 1, "01");
  // Races 01 and 02 run on the same date, each with one place 1, so the two listings differ only
  // by race number.
  c.clasificada("00202", "0001", 1, "02");

  const ListadoPrensa uno = construirPrensa(b.db, carrera("01"));
  EXPECT_EQ(uno.lineaFecha, "Resultado del Concurso celebrado el día 07/05/2005");
  EXPECT_EQ(uno.lineaSuelta, "Desde ORZOLA");
  const ListadoPrensa dos = construirPrensa(b.db, carrera("02"));
  // Race 02 was built last, and the table then holds only its row: each build replaces the whole
  // content of Prensa.
  EXPECT_EQ(dos.lineaSuelta, "Desde TEJINA");
  // Prensa holds the race listed last only.
  EXPECT_EQ(tablaPrensa(b.db), QStringList{"00202|0001|EVA DIAZ|1"});

  // A race that does not exist: headings, nothing else, Prensa emptied.
  const ListadoPrensa ninguna = construirPrensa(b.db, carrera("07"));
  EXPECT_EQ(ninguna.lineaFecha, "Resultado del Concurso celebrado el día 07/05/2005");
  // For a race that does not exist, the date line still comes from the key's date, but lineaSuelta
  // is empty.
  EXPECT_EQ(ninguna.lineaSuelta, "");
  EXPECT_TRUE(ninguna.clubes.empty());
  EXPECT_TRUE(ninguna.general.empty());
  EXPECT_TRUE(tablaPrensa(b.db).isEmpty());
}

// A write refused halfway leaves Prensa as the last listing left it.
TEST(Prensa, EscrituraRechazadaDejaLaTablaComoEstaba) {
  // ABORT fails with a message, while IGNORE silently skips the row. The test requires ErrorBD in
  // both cases, so the build must detect a row that was not written even when no error is raised.
  for (const char* rechazo : {"RAISE(ABORT, 'escritura rechazada')", "RAISE(IGNORE)"}) {
    SCOPED_TRACE(rechazo);
    fixtures::BaseTemporal b;
    CarreraPrensa c(b.db);
    dosClubes(c);
    c.clasificada("00101", "0001", 1, "02");
    construirPrensa(b.db, carrera("02"));
    // The race 02 listing sets a known state for Prensa, which a failed build must not change.
    const QStringList antes = tablaPrensa(b.db);
    c.clasificada("00101", "0001", 1);
    c.clasificada("00101", "0002", 2);
    c.clasificada("00202", "0001", 3);
    // The trigger refuses only rows with socio 0002. LUIS's row sorts between the other two
    // inserts, so the refusal comes partway through the build.
    ejecutar(b.db, QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON Prensa WHEN NEW.socio = '0002' "
                                  "BEGIN SELECT %1; END")
                       .arg(rechazo));
    try {
      construirPrensa(b.db, carrera("01"));
      ADD_FAILURE() << "la escritura rechazada no se ha notado";
    } catch (const ErrorBD& e) {
      if (QString(rechazo).contains("ABORT")) {
        // Only the ABORT case carries a message, so only that case checks that the message reaches
        // the error's text.
        EXPECT_TRUE(e.texto().contains("escritura rechazada")) << e.what();
      }
    }
    // An unchanged table means the build's clearing of Prensa and its inserts are undone together
    // when any insert fails.
    EXPECT_EQ(tablaPrensa(b.db), antes);
  }
}

TEST(Prensa, CajasYHojas) {
  std::vector<ClubPrensa> clubes = {{"00101", "UNO", {}}, {"00102", "DOS", {}}};
  for (int i = 0; i < 5; ++i) clubes[0].lineas.push_back({QString("S%1").arg(i), "1"});
  clubes[1].lineas.push_back({"T", "2"});
  // A club with more lines than a box holds goes on in the next box under
  // its own title.
  const auto cajas = repartirEnCajas(clubes, 2);
  ASSERT_EQ(cajas.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cajas[std::size_t(i)].titulo, "UNO");
  EXPECT_EQ(cajas[2].lineas.size(), 1u);
  EXPECT_EQ(cajas[2].lineas[0].nombre, "S4");
  EXPECT_EQ(cajas[3].titulo, "DOS");

  const struct {
    int cajas, hojas;
  } hojas[] = {{0, 2}, {5, 2}, {6, 2}, {20, 2}, {21, 3}, {35, 3}, {36, 4}};
  for (const auto& h : hojas) EXPECT_EQ(hojasPrensa(h.cajas), h.hojas) << h.cajas;
  const struct {
    int caja, hoja, sitio;
  } sitios[] = {{0, 0, 0}, {4, 0, 4}, {5, 1, 5}, {19, 1, 19}, {20, 2, 5}, {34, 2, 19}, {35, 3, 5}};
  for (const auto& s : sitios) {
    EXPECT_EQ(sitioCaja(s.caja).hoja, s.hoja) << s.caja;
    EXPECT_EQ(sitioCaja(s.caja).sitio, s.sitio) << s.caja;
  }
}

// The schema step builds the table and its unique key on a database of
// the previous version too.
TEST(Prensa, TablaEnBasesAnteriores) {
  fixtures::BaseTemporal b;
  ejecutar(b.db, "DROP TABLE Prensa");
  // This sets up a database at schema version 8 without the Prensa table, so aplicarEsquema has to
  // create the table and raise the version.
  ejecutar(b.db, "PRAGMA user_version = 8");
  aplicarEsquema(b.db);
  EXPECT_EQ(versionEsquema(b.db), kVersionEsquema);
  const QString alta = "INSERT INTO Prensa (club, socio, clas) VALUES ('00101', '0001', '1')";
  ejecutar(b.db, alta);
  // The same club, socio and clas inserted a second time must break the unique key.
  EXPECT_THROW(ejecutar(b.db, alta), ErrorBD);
}

// Prensa's rows through its descriptor: each row saved (by key, and by
// the listing's one prepared insert) and read back equal; empty fields are
// stored by their kind (text one blank, the year 0) and read back empty.
TEST(Prensa, FilaGuardadaYReleidaPorSuDescriptor) {
  const struct {
    const char* nombre;
    FilaPrensa fila;
    // Empty text is stored as a single blank and an empty year as 0. The "vacía" row's empty clas
    // is stored as " ".
    const char* guardada;  // Nclub|NSocio|paloma|año|clas as stored
  } casos[] = {
      {"llena", {"00101", "C.C. ALTAMAR", "0001", "ANA PEREZ", "1234567", 2004, "3, 17"},
       "C.C. ALTAMAR|ANA PEREZ|1234567|2004|3, 17"},
      {"vacía", {"00202", "", "0002", "", "", 0, ""}, " | | |0| "},
      {"sin socio en la entrada", {" ", " ", " ", "", "7654321", 2005, "9"}, " | |7654321|2005|9"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each row is written in two ways, by guardar and by the prepared insert from alta. The insert
    // reports 1 for the single row it writes.
    for (const bool porAlta : {false, true}) {
      fixtures::BaseTemporal b;
      if (porAlta) {
        auto alta = palmares::tablaPrensa().alta(b.db);
        EXPECT_EQ(alta.insertar(c.fila), 1);
      } else {
        palmares::tablaPrensa().guardar(b.db, c.fila);
      }
      const Fila f = fila(b.db, "SELECT Nclub, NSocio, paloma, \"año\", clas FROM Prensa");
      EXPECT_EQ(QStringList({f.value("Nclub").toString(), f.value("NSocio").toString(), f.value("paloma").toString(),
                             f.value("año").toString(), f.value("clas").toString()})
                    .join('|'),
                c.guardada);
      FilaPrensa esperada = c.fila;
      // Blank stored fields read back empty, so the expected row clears every text field that is
      // blank or spaces only. The year is not in this list and stays as given.
      for (QString* t : {&esperada.club, &esperada.Nclub, &esperada.socio, &esperada.NSocio, &esperada.paloma,
                         &esperada.clas})
        if (t->trimmed().isEmpty()) t->clear();
      // The row is read back by the key taken from the original row, including the " " club and
      // socio of the "sin socio en la entrada" case.
      const auto leida = palmares::tablaPrensa().leer(b.db, palmares::tablaPrensa().claveDe(c.fila));
      ASSERT_TRUE(leida.has_value());
      EXPECT_EQ(*leida, esperada);
    }
  }
}
