// Checks of the test-database builders: the race days they load must hold
// together the way the entries, basketing and results code expects.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/datos/Actualizaciones.h"
#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/datos/Registro.h"
#include "app/comun/Sesion.h"
#include "app/comun/Formato.h"
#include "fixtures/Fixtures.h"

using namespace vindaro;

namespace {

// Number of NULL cells over all columns of a table.
int celdasNulas(const QSqlDatabase& db, const QString& tabla) {
  int n = 0;
  for (const auto& f : filas(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabla})) {
    const QString c = ident(f.value("name").toString());
    n += valor(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL").arg(ident(tabla), c)).toInt();
  }
  return n;
}

// Queries that count rows breaking a link between the tables of a race day.
struct Enlace {
  // Label handed to SCOPED_TRACE, so a failing count says which link broke.
  const char* que;
  // Must return a single count that is zero when the link holds.
  const char* sql;
};
// Each query counts the rows that break one link, and comprobarDia expects 0 from all of them. The
// last entry counts a row when "is SE or SD" equals "Series is blank". So 'SE' with '' counts (1 =
// 1), while 'CO' with '' does not (0 = 1). A NULL Series makes the comparison NULL and is not
// counted here, but the NULL-cell check catches it.
const Enlace kEnlaces[] = {
    {"PaloSeri sin PaloConc",
     "SELECT COUNT(*) FROM PaloSeri s LEFT JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma "
     "AND c.\"Año\" = s.\"Año\" WHERE c.Paloma IS NULL"},
    {"PaloSeri sin Concurso",
     "SELECT COUNT(*) FROM PaloSeri s LEFT JOIN Concurso k ON k.Fecha = s.Fecha AND k.Numero = s.NConcurso "
     "WHERE k.Numero IS NULL"},
    {"PaloSeri con campeonato o tipo distinto del concurso",
     "SELECT COUNT(*) FROM PaloSeri s JOIN Concurso k ON k.Fecha = s.Fecha AND k.Numero = s.NConcurso "
     "WHERE s.TCampeonato <> k.TCampeonato OR s.TConcurso <> k.TConcurso"},
    {"PaloSeri con Pichon distinto de PaloConc",
     "SELECT COUNT(*) FROM PaloSeri s JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma "
     "AND c.\"Año\" = s.\"Año\" WHERE s.Pichon <> c.Pichon"},
    {"PaloConc sin PaloSeri",
     "SELECT COUNT(*) FROM PaloConc c WHERE NOT EXISTS (SELECT 1 FROM PaloSeri s WHERE s.Fecha = c.Fecha "
     "AND s.Paloma = c.Paloma AND s.\"Año\" = c.\"Año\")"},
    {"PaloConc sin Paloma o con otro dueño",
     "SELECT COUNT(*) FROM PaloConc c LEFT JOIN Paloma p ON p.NAnilla = c.Paloma AND p.\"Año\" = c.\"Año\" "
     "WHERE p.NAnilla IS NULL OR p.Club <> c.Club OR p.Socio <> c.Socio"},
    {"PaloConc sin Socio",
     "SELECT COUNT(*) FROM PaloConc c LEFT JOIN Socio o ON o.Club = c.Club AND o.Codigo = c.Socio "
     "WHERE o.Codigo IS NULL"},
    {"Socio sin Club", "SELECT COUNT(*) FROM Socio o LEFT JOIN Club b ON b.Codigo = o.Club WHERE b.Codigo IS NULL"},
    {"Paloma con color que no está en Color",
     "SELECT COUNT(*) FROM Paloma p LEFT JOIN Color k ON k.Color = p.Color WHERE k.Codigo IS NULL"},
    {"Concurso sin punto de suelta o campeonato",
     "SELECT COUNT(*) FROM Concurso k LEFT JOIN PuntoSuelta p ON p.Codigo = k.PuntoSuelta "
     "LEFT JOIN Campeonato c ON c.Codigo = k.TCampeonato WHERE p.Codigo IS NULL OR c.Codigo IS NULL"},
    {"entrada de serie sin series o de otra modalidad con series",
     "SELECT COUNT(*) FROM PaloSeri WHERE (Modalidad IN ('SE', 'SD')) = (TRIM(Series) = '')"},
};

// Tables whose every column comprobarDia scans for NULL cells. The names are read as Latin-1, so
// they must stay plain ASCII.
const char* kTablasDelDia[] = {"Color",  "PuntoSuelta", "Campeonato", "Club",     "Socio",
                               "Paloma", "Concurso",    "Serie",      "PaloConc", "PaloSeri"};

// The links, the absence of NULL cells and the race totals, which hold for
// every day the builders load.
void comprobarDia(const QSqlDatabase& db) {
  // Links first. The trace names the broken one in the failure output.
  for (const Enlace& e : kEnlaces) {
    SCOPED_TRACE(e.que);
    EXPECT_EQ(valor(db, QString::fromUtf8(e.sql)).toInt(), 0);
  }
  // No table of the day may hold a NULL anywhere.
  for (const char* t : kTablasDelDia) {
    SCOPED_TRACE(t);
    EXPECT_EQ(celdasNulas(db, QString::fromLatin1(t)), 0);
  }
  // valor reads a single value from Genera, so the day needs one settings row there.
  const int porcentaje = valor(db, "SELECT PorcentajePuntos FROM Genera").toInt();
  const int porcentajeFondo = valor(db, "SELECT PorcentajePuntosFondo FROM Genera").toInt();
  // Per race: Total counts all its PaloSeri entries, Competicion counts those whose modality is
  // not FC, and Puntuan is the percentage of Competicion, rounded.
  for (const Fila& k : filas(db, "SELECT * FROM Concurso")) {
    SCOPED_TRACE(k.value("Numero").toString().toStdString());
    const QVariantList clave{k.value("Fecha"), k.value("Numero")};
    const int total = valor(db, "SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = ?", clave).toInt();
    const int competicion =
        valor(db, "SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Modalidad <> 'FC'", clave)
            .toInt();
    // Races of type FONDO score with their own percentage; every other type uses the general one.
    const int p = k.value("TConcurso").toString() == "FONDO" ? porcentajeFondo : porcentaje;
    EXPECT_EQ(k.value("Total").toInt(), total);
    EXPECT_EQ(k.value("Competicion").toInt(), competicion);
    // nearbyint rounds in the default mode, to nearest with ties to even. So 30% of 7 is 2.1,
    // giving 2, and 50% of 5 is 2.5, giving 2, not 3.
    EXPECT_EQ(k.value("Puntuan").toInt(), std::nearbyint(p * competicion / 100.0));
  }
}

// Distance in metres from the release point to a member's loft.
double distanciaLoft(const Fila& puntoSuelta, const Fila& socio) {
  // Straight-line distance in the plane of the stored coordinates; the range checks below treat
  // them as metres.
  return std::hypot(puntoSuelta.value("CoordenadaX").toDouble() - socio.value("CoordenadaX").toDouble(),
                    puntoSuelta.value("CoordenadaY").toDouble() - socio.value("CoordenadaY").toDouble());
}

}  // namespace

// The path and connection name are kept outside the block because both must be checked after the
// BaseTemporal is destroyed. At that point the connection must be gone from Qt's registry and the
// file deleted.
TEST(BaseTemporal, CreaLaBaseConSuEsquemaYLaCierraAlSalir) {
  QString ruta, conexion;
  {
    fixtures::BaseTemporal b;
    ruta = b.ruta();
    conexion = b.db.connectionName();
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_EQ(versionEsquema(b.db), kVersionEsquema);
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Modalidad").toInt(), 5);
  }
  EXPECT_FALSE(QSqlDatabase::contains(conexion));
  EXPECT_FALSE(QFile::exists(ruta));
}

namespace {

// Every table of a database with its columns (name, declared type, NOT
// NULL, key position), then every index with its table.
QStringList tablasYColumnas(const QSqlDatabase& db) {
  QStringList r;
  // Tables are sorted ignoring case, and each becomes one line with its columns in declared order.
  // Two databases then compare equal only if names, types, NOT NULL flags and key positions all
  // match.
  for (const Fila& t : filas(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE")) {
    const QString tabla = t["name"].toString();
    QStringList columnas;
    for (const Fila& c : filas(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", {tabla}))
      columnas << QStringLiteral("%1 %2 %3 %4")
                      .arg(c["name"].toString(), c["type"].toString(), c["notnull"].toString(), c["pk"].toString());
    r << tabla + ": " + columnas.join(", ");
  }
  // Indexes come after the tables, each with the table it belongs to.
  for (const Fila& i : filas(db, "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY name"))
    r << "índice " + i["name"].toString() + " de " + i["tbl_name"].toString();
  return r;
}

}  // namespace

// Builds a reference working folder the way a first login does: open the main database, run the
// upgrades, close it. It then requires the builder's three files to have exactly the same tables,
// columns and indexes.
TEST(BaseTemporal, TieneLasTablasYColumnasDeUnLoginDeUsuario) {
  // A working folder after a user's first login.
  QTemporaryDir trabajo;
  ASSERT_TRUE(trabajo.isValid());
  const RutasTrabajo rutas = RutasTrabajo::de(trabajo.path());
  QSqlDatabase principal = AbrirBaseDatos(rutas.gRutaBD);
  const AvisosActualizacion avisos =
      ejecutarActualizaciones(principal, rutaPlantillaExportar(rutas.gCarpetaTrabajo), rutas.gRutaBDTerminal, 1);
  CerrarBaseDatos(principal);
  // Any upgrade warning fails the test, with the warnings listed.
  ASSERT_TRUE(avisos.avisos.isEmpty()) << avisos.avisos.join('\n').toStdString();

  fixtures::BaseTemporal b;
  // The main database, the exchange template and the clock-terminal database.
  for (const char* fichero : {"Vindaro.mdb", "exportar.mdb", "VindaroTerminal.mdb"}) {
    SCOPED_TRACE(fichero);
    const Conexion login(abrirSqlite(QDir(trabajo.path()).filePath(fichero), true));
    const Conexion prueba(abrirSqlite(b.dir.filePath(fichero), true));
    const QStringList esperado = tablasYColumnas(login);
    EXPECT_EQ(tablasYColumnas(prueba), esperado);
    // Guards against two empty lists passing as equal.
    EXPECT_GT(esperado.size(), 3);
  }
  // What the upgrades add is there: tables, columns and rows.
  for (const auto& [tabla, columna] : {std::pair{"CampeonatoTConcurso", "CodigoCampeonato"},
                                       std::pair{"ConcursoCestaDesglose", "Fecha"}, std::pair{"PalomaEnceste", "Chip"},
                                       std::pair{"Socio", "idReloj"}, std::pair{"Paloma", "Chip"},
                                       std::pair{"Club", "idPasarelaClub"}})
    EXPECT_TRUE(ExisteCampo(b.db, tabla, columna)) << tabla << "." << columna;
  // Checks that the upgrades also left rows in this table, not just the table itself.
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM CampeonatoTConcurso").toInt(), 24);
}

// gtest builds the fixture object, and with it a fresh BaseTemporal, before SetUp. So each test
// loads the small day into its own empty database.
class DiaPequenoTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }
  fixtures::BaseTemporal b;
};

TEST_F(DiaPequenoTest, TablasEnlazadasSinNulosYTotalesDeCadaConcurso) {
  comprobarDia(b.db);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?", {fixtures::kFechaDia}).toInt(),
            fixtures::kPalomasDiaPequeno);
  EXPECT_EQ(valor(b.db, "SELECT Total FROM Concurso WHERE Numero = ?", {fixtures::kConcursoVelocidad}).toInt(),
            fixtures::kEntradasVelocidad);
  EXPECT_EQ(valor(b.db, "SELECT Total FROM Concurso WHERE Numero = ?", {fixtures::kConcursoFondo}).toInt(),
            fixtures::kEntradasFondo);
}

// Each race needs at least one entry in each of the five modalities. Every code in an SE or SD
// entry's comma-separated Series must be a series defined for that race on the day.
TEST_F(DiaPequenoTest, CadaConcursoTieneLasCincoModalidadesYSeriesQueExisten) {
  for (const QString& numero : {fixtures::kConcursoVelocidad, fixtures::kConcursoFondo}) {
    SCOPED_TRACE(numero.toStdString());
    for (const char* m : {"CO", "DE", "SE", "SD", "FC"})
      EXPECT_GT(valor(b.db, "SELECT COUNT(*) FROM PaloSeri WHERE NConcurso = ? AND Modalidad = ?", {numero, m}).toInt(),
                0)
          << m;
    QStringList codigos;
    for (const Fila& s :
         filas(b.db, "SELECT Codigo FROM Serie WHERE Fecha = ? AND Numero = ?", {fixtures::kFechaDia, numero}))
      codigos << s.value("Codigo").toString();
    EXPECT_FALSE(codigos.isEmpty());
    for (const Fila& e :
         filas(b.db, "SELECT Series FROM PaloSeri WHERE NConcurso = ? AND Modalidad IN ('SE', 'SD')", {numero}))
      for (const QString& c : e.value("Series").toString().split(','))
        EXPECT_TRUE(codigos.contains(c)) << c.toStdString();
  }
}

// Every clocked arrival must be one the results can use: on a day the
// pigeon's races last, after the release (day 1) or the sunrise (later
// days), at a plausible speed, from a loft 80 to 300 km away.
TEST_F(DiaPequenoTest, LasLlegadasCaenDentroDeSusConcursosConVelocidadesCreibles) {
  const Fila punto = fila(b.db, "SELECT * FROM PuntoSuelta WHERE Codigo = ?", {fixtures::kPuntoSuelta});
  // Release time in seconds since midnight, the same unit as the clocked times compared against
  // it.
  const auto suelta = *segundosDelDia(fixtures::kHoraSuelta);
  int sinComprobar = 0;
  // One row per pigeon and year. MIN(Duracion) is the shortest of the pigeon's races, so its Dia
  // must fit all of them, and the sunrise columns take the latest value over those races. The c.*
  // columns come from one row of the group, as SQLite allows bare columns in an aggregate.
  for (const Fila& c : filas(b.db,
                             "SELECT c.*, o.CoordenadaX, o.CoordenadaY, MIN(k.Duracion) AS Duracion, "
                             "MAX(k.HSalidaSol2) AS Salida2, MAX(k.HSalidaSol3) AS Salida3 "
                             "FROM PaloConc c JOIN Socio o ON o.Club = c.Club AND o.Codigo = c.Socio "
                             "JOIN PaloSeri s ON s.Fecha = c.Fecha AND s.Paloma = c.Paloma AND s.\"Año\" = c.\"Año\" "
                             "JOIN Concurso k ON k.Fecha = s.Fecha AND k.Numero = s.NConcurso "
                             "GROUP BY c.Paloma, c.\"Año\"")) {
    const std::string anilla = c.value("Paloma").toString().toStdString();
    SCOPED_TRACE(anilla);
    const double distancia = distanciaLoft(punto, c);
    EXPECT_GE(distancia, 80000);
    EXPECT_LE(distancia, 300000);
    // The closing time is set for every pigeon, clocked or not.
    EXPECT_NE(c.value("HCierre").toString(), kHoraVacia);
    // Unclocked pigeons are counted for the total check below and skip the timing checks.
    if (c.value("HComprobacion").toString() == kHoraVacia) {
      ++sinComprobar;
      continue;
    }
    const int dia = c.value("Dia").toInt();
    ASSERT_GE(dia, 1);
    ASSERT_LE(dia, c.value("Duracion").toInt());
    const auto hora = *segundosDelDia(c.value("HComprobacion").toString());
    if (dia == 1) {
      // Metres times 60 over seconds gives metres per minute. For example, 120000 m flown in 6000
      // s is 1200, inside the 900 to 1600 band.
      const double velocidad = distancia * 60.0 / static_cast<double>(hora - suelta);
      EXPECT_GT(velocidad, 900);
      EXPECT_LT(velocidad, 1600);
    } else {
      // Day 2 is checked against the second sunrise; any later day uses the third.
      const QString salida = c.value(dia == 2 ? "Salida2" : "Salida3").toString();
      EXPECT_NE(salida, kHoraVacia);
      EXPECT_GT(hora, *segundosDelDia(salida));
    }
  }
  EXPECT_EQ(sinComprobar, fixtures::kPalomasSinComprobar);

  std::vector<double> distancias;
  for (const Fila& s : filas(b.db, "SELECT CoordenadaX, CoordenadaY FROM Socio"))
    distancias.push_back(distanciaLoft(punto, s));
  // After sorting, equal distances would sit side by side, so adjacent_find finding none means no
  // two lofts are equally far from the release point.
  std::sort(distancias.begin(), distancias.end());
  EXPECT_EQ(std::adjacent_find(distancias.begin(), distancias.end()), distancias.end());
}

TEST(DiaGrande, CadaPalomaEntraUnaVezEnElConcurso) {
  struct Caso {
    int palomas, socios, clubes;
  };
  // The cases cover an empty day, a single pigeon, and larger sizes. Each size fixes how many
  // members and clubs the builder must create, for example 2501 pigeons in 251 members and 3
  // clubs.
  const Caso casos[] = {{0, 0, 0}, {1, 1, 1}, {25, 3, 1}, {1000, 100, 1}, {2501, 251, 3}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.palomas);
    // A fresh database per case, so counts from one size never carry into the next.
    fixtures::BaseTemporal b;
    fixtures::cargarDiaGrande(b.db, caso.palomas);
    comprobarDia(b.db);
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Paloma").toInt(), caso.palomas);
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), caso.palomas);
    EXPECT_EQ(valor(b.db, "SELECT Total FROM Concurso WHERE Fecha = ? AND Numero = ?",
                    {fixtures::kFechaDia, fixtures::kConcursoVelocidad})
                  .toInt(),
              caso.palomas);
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Socio").toInt(), caso.socios);
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Club").toInt(), caso.clubes);
    // fila takes the first release point; the big day is checked as having lofts in range of it.
    const Fila punto = fila(b.db, "SELECT * FROM PuntoSuelta");
    for (const Fila& s : filas(b.db, "SELECT CoordenadaX, CoordenadaY FROM Socio")) {
      const double d = distanciaLoft(punto, s);
      EXPECT_TRUE(d >= 80000 && d <= 300000) << d;
    }
  }
}

TEST(DiaGrande, ElMismoTamanoDaElMismoDia) {
  // A fingerprint of the loaded day: each pigeon's ring, clocked time, closing time, modality and
  // loft coordinates, joined in ring order. Two builds of the same size must yield the identical
  // string.
  auto huella = [](int n) {
    fixtures::BaseTemporal b;
    fixtures::cargarDiaGrande(b.db, n);
    return valor(
               b.db,
               "SELECT group_concat(x, '') FROM (SELECT '/' || c.Paloma || '/' || c.HComprobacion || '/' || c.HCierre "
               "|| '/' || s.Modalidad || '/' || o.CoordenadaX || ',' || o.CoordenadaY || '/' AS x FROM PaloConc c "
               "JOIN PaloSeri s ON s.Paloma = c.Paloma AND s.\"Año\" = c.\"Año\" "
               "JOIN Socio o ON o.Club = c.Club AND o.Codigo = c.Socio ORDER BY c.Paloma)")
        .toString();
  };
  const QString primera = huella(300);
  EXPECT_FALSE(primera.isEmpty());
  EXPECT_EQ(primera, huella(300));
  // Some pigeons are never clocked, most are.
  const int sinComprobar = static_cast<int>(primera.count("/" + kHoraVacia + "/"));
  EXPECT_GT(sinComprobar, 0);
  // Fewer than 60 of the 300, that is, under a fifth unclocked.
  EXPECT_LT(sinComprobar, 60);
}
