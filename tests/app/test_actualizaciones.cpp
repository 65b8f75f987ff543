/*
 * Tests the login upgrade pass that brings the main database, the export template file and the
 * clock-terminal database up to date, and the terminal seeding done by ActualizarBDTerminal.
 * ActualizacionesTest gives each test a fresh temporary working folder with the main database
 * open. Its helpers reopen the template and terminal files on every call, so each check reads what
 * the pass left on disk. The tests cover the columns added, the default rows seeded, a repeated
 * pass that changes nothing, mode 0 against mode 1, a failed step that is undone and reported, and
 * table structure copying. TerminalTest seeds an in-memory terminal database with user rows to
 * show which rows the seeds replace and which they keep.
 */
#include "app/datos/Actualizaciones.h"
#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/comun/Sesion.h"
#include "app/datos/Registro.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;

namespace {

// Keeps the order columnasDe gives, because the tests compare whole lists and the last three names
// of Paloma; a missing table yields an empty list, which the copy test relies on.
QStringList columnas(const QSqlDatabase& db, const QString& tabla) {
  QStringList r;
  for (const auto& c : columnasDe(db, tabla)) r << c.nombre;
  return r;
}

// The whole schema of a file, to tell whether a pass changed anything.
QString esquemaDe(const QSqlDatabase& db) {
  // Any added table, index or column changes the sql or adds an entry, so equal strings before and
  // after a pass mean the schema was left as it was.
  QStringList r;
  for (const auto& f : filas(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name"))
    r << f["type"].toString() + f["name"].toString() + f["sql"].toString();
  return r.join('\n');
}

// A working folder with a main database at its base schema, as a database
// made by an older version finds itself at its first login.
class ActualizacionesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rutas = RutasTrabajo::de(dir.path());
    base = AbrirBaseDatos(rutas.gRutaBD);
  }
  // Called even for connections a test never opened, such as the terminal in the mode 0 test,
  // where the terminal file must not exist.
  void TearDown() override {
    cerrarConexion(plantilla);
    cerrarConexion(terminal);
    CerrarBaseDatos(base);
  }
  // Closes the previous handle first so the reopened connection sees the file as the last pass
  // wrote it; the returned member reference lets calls nest, as in esquemaDe(abrirPlantilla()).
  QSqlDatabase& abrirPlantilla() {
    cerrarConexion(plantilla);
    plantilla = abrirSqlite(rutaPlantillaExportar(rutas.gCarpetaTrabajo));
    return plantilla;
  }
  QSqlDatabase& abrirTerminal() {
    cerrarConexion(terminal);
    terminal = abrirSqlite(rutas.gRutaBDTerminal);
    return terminal;
  }
  QSqlDatabase& principal() { return base; }
  // The template path is derived from the working folder on each call; the tests pass 1 for a user
  // login and 0 for the reduced mode.
  AvisosActualizacion actualizar(int modo) {
    return ejecutarActualizaciones(base, rutaPlantillaExportar(rutas.gCarpetaTrabajo), rutas.gRutaBDTerminal, modo);
  }

  // Declared before rutas, which SetUp builds from its path.
  QTemporaryDir dir;
  RutasTrabajo rutas;
  QSqlDatabase base, plantilla, terminal;
};

}  // namespace

TEST_F(ActualizacionesTest, PrimerLoginDeUsuarioActualizaLasDosBasesUnaVez) {
  const AvisosActualizacion a = actualizar(1);
  EXPECT_EQ(a.informacion, QStringList{"Sistema actualizado a opción Web."});
  EXPECT_TRUE(a.avisos.isEmpty()) << a.avisos.join('\n').toStdString();

  abrirPlantilla();
  for (const QSqlDatabase* db : {&base, &plantilla}) {
    const QStringList paloma = columnas(*db, "Paloma");
    // The three new Paloma columns are appended at the end in this order, so only the tail of the
    // list is compared.
    EXPECT_EQ(paloma.mid(paloma.size() - 3), (QStringList{"Censo", "Chip", "idPasarelaPaloma"}));
    EXPECT_TRUE(columnas(*db, "Socio").contains("idPasarelaSocio"));
    EXPECT_TRUE(columnas(*db, "Socio").contains("idReloj"));
    EXPECT_TRUE(columnas(*db, "Club").contains("idPasarelaClub"));
    EXPECT_EQ(columnas(*db, "ConcursoCestaDesglose"),
              (QStringList{"Fecha", "PuntoSuelta", "NumeroCesta", "Sexo", "NumeroPalomas", "Modalidad", "Completo"}));
    // The copies carry the columns the earlier steps appended.
    EXPECT_EQ(columnas(*db, "PalomaEnceste"), columnas(principal(), "Paloma"));
    EXPECT_EQ(columnas(*db, "SocioEnceste"), columnas(principal(), "Socio"));
    EXPECT_EQ(columnas(*db, "PaloconcEnceste"), columnas(*db, "PaloConc"));
    EXPECT_EQ(columnas(*db, "PaloseriEnceste"), columnas(*db, "PaloSeri"));
    EXPECT_EQ(columnas(*db, "CampeonatoTConcurso"),
              (QStringList{"CodigoCampeonato", "TConcurso", "NPalomas", "NPalomasPuntuanIsla", "NPalomasNoIsla",
                           "NPalomasPuntuanNoIsla"}));
  }
  // The template gets the limits table but no rows; the defaults are seeded in the main database
  // only.
  EXPECT_EQ(valor(plantilla, "SELECT COUNT(*) FROM CampeonatoTConcurso").toInt(), 0);

  // The 24 default limits, in order, in the main database only.
  QStringList limites;
  // Rowid order is the order the defaults were inserted; each row is rendered like "01 VELOCIDAD
  // 5/5/5/5".
  for (const auto& f : filas(principal(), "SELECT * FROM CampeonatoTConcurso ORDER BY rowid"))
    limites << QStringLiteral("%1 %2 %3/%4/%5/%6")
                   .arg(f["CodigoCampeonato"].toString(), f["TConcurso"].toString())
                   .arg(f["NPalomas"].toInt())
                   .arg(f["NPalomasPuntuanIsla"].toInt())
                   .arg(f["NPalomasNoIsla"].toInt())
                   .arg(f["NPalomasPuntuanNoIsla"].toInt());
  ASSERT_EQ(limites.size(), 24);
  EXPECT_EQ(limites.mid(0, 4), (QStringList{"01 VELOCIDAD 5/5/5/5", "01 MEDIO FONDO 5/5/5/5", "01 FONDO 5/5/5/5",
                                            "01 GRAN FONDO 5/5/5/5"}));
  // The other 20 rows come in five groups of four (i = 4, 8, 12, 16, 20), each group sharing the
  // code of its first row; these codes get 5/3/5/3 for the two shorter types and 3/3/3/3 for the
  // two longer ones.
  for (int i = 4; i < 24; i += 4) {
    const QString c = limites[i].left(2);
    EXPECT_EQ(limites.mid(i, 4), (QStringList{c + " VELOCIDAD 5/3/5/3", c + " MEDIO FONDO 5/3/5/3",
                                              c + " FONDO 3/3/3/3", c + " GRAN FONDO 3/3/3/3"}));
  }
  // The group at i = 20 is the last one, with code "10".
  EXPECT_EQ(limites[20].left(2), "10");

  // A second login changes nothing and says nothing.
  const QString antesPrincipal = esquemaDe(principal()), antesPlantilla = esquemaDe(plantilla);
  // The terminal file is read only after the first pass, which is what creates it.
  const QString antesTerminal = esquemaDe(abrirTerminal());
  const AvisosActualizacion b = actualizar(1);
  EXPECT_TRUE(b.informacion.isEmpty());
  EXPECT_TRUE(b.avisos.isEmpty());
  EXPECT_EQ(esquemaDe(principal()), antesPrincipal);
  EXPECT_EQ(esquemaDe(abrirPlantilla()), antesPlantilla);
  EXPECT_EQ(esquemaDe(abrirTerminal()), antesTerminal);
  // The repeated pass does not seed the limits again, so the count stays at 24.
  EXPECT_EQ(valor(principal(), "SELECT COUNT(*) FROM CampeonatoTConcurso").toInt(), 24);
}

// Mode 0 adds only the idPasarela link columns and still reports the web message; the later steps,
// idReloj and the terminal file are all left for the next user login.
TEST_F(ActualizacionesTest, ModoProgramadorSoloAnadeLosEnlacesWeb) {
  EXPECT_EQ(actualizar(0).informacion, QStringList{"Sistema actualizado a opción Web."});
  EXPECT_TRUE(ExisteCampo(principal(), "Paloma", "idPasarelaPaloma"));
  EXPECT_TRUE(ExisteCampo(abrirPlantilla(), "Club", "idPasarelaClub"));
  // For each table none of the three names exists, so the later steps have not built these tables.
  for (const char* t : {"ConcursoCestaDesglose", "PalomaEnceste", "CampeonatoTConcurso"})
    EXPECT_FALSE(ExisteCampo(principal(), t, "Fecha") || ExisteCampo(principal(), t, "NAnilla") ||
                 ExisteCampo(principal(), t, "CodigoCampeonato"))
        << t;
  EXPECT_FALSE(ExisteCampo(principal(), "Socio", "idReloj"));
  EXPECT_FALSE(QFile::exists(rutas.gRutaBDTerminal));

  // The next user login does the rest, without the web message.
  const AvisosActualizacion a = actualizar(1);
  EXPECT_TRUE(a.informacion.isEmpty());
  // The column was created as CodigoCampeonato, so finding it in lowercase shows ExisteCampo
  // matches names regardless of case.
  EXPECT_TRUE(ExisteCampo(principal(), "CampeonatoTConcurso", "codigocampeonato"));
  EXPECT_TRUE(ExisteCampo(abrirTerminal(), "CamposFicheros", "Formato"));
}

// After a full pass the template file is removed; the next pass must notice this from the template
// itself and rebuild it, while the main database stays the same.
TEST_F(ActualizacionesTest, UnaPlantillaRetrasadaSeCompletaEnElSiguienteLogin) {
  actualizar(1);
  // The template is replaced by one at the base schema (or its upgrade was
  // interrupted): its markers are tested on it, not on the main database.
  QFile::remove(rutaPlantillaExportar(rutas.gCarpetaTrabajo));
  const QString antesPrincipal = esquemaDe(principal());
  const AvisosActualizacion a = actualizar(1);
  // The web message comes back because the template's web steps ran again.
  EXPECT_EQ(a.informacion, QStringList{"Sistema actualizado a opción Web."});
  EXPECT_EQ(esquemaDe(principal()), antesPrincipal);
  abrirPlantilla();
  for (const char* t : {"PalomaEnceste", "SocioEnceste", "PaloconcEnceste", "PaloseriEnceste", "CampeonatoTConcurso",
                        "ConcursoCestaDesglose"})
    EXPECT_FALSE(columnas(plantilla, t).isEmpty()) << t;
  EXPECT_EQ(valor(plantilla, "SELECT COUNT(*) FROM CampeonatoTConcurso").toInt(), 0);
}

// With Club gone from the template, only that step fails: one warning, while the other steps, on
// both files, are still completed.
TEST_F(ActualizacionesTest, UnPasoQueFallaSeDeshaceEnteroYSeAvisa) {
  // A template whose Club table is gone: its web step for clubs fails.
  plantilla = abrirBaseAuxiliar(rutaPlantillaExportar(rutas.gCarpetaTrabajo), crearEsquemaPlantilla);
  ejecutar(plantilla, "DROP TABLE Club");
  const AvisosActualizacion a = actualizar(1);
  EXPECT_EQ(a.informacion, QStringList{"Sistema actualizado a opción Web."});
  ASSERT_EQ(a.avisos.size(), 1);
  EXPECT_TRUE(a.avisos[0].startsWith("No se ha podido actualizar")) << a.avisos[0].toStdString();
  // The main database and the later steps were still done.
  EXPECT_TRUE(ExisteCampo(principal(), "Club", "idPasarelaClub"));
  EXPECT_TRUE(ExisteCampo(abrirPlantilla(), "CampeonatoTConcurso", "CodigoCampeonato"));
  // The template's Paloma still gets its column, so the unit that failed and was undone did not
  // include Paloma.
  EXPECT_TRUE(ExisteCampo(plantilla, "Paloma", "idPasarelaPaloma"));
  EXPECT_FALSE(ExisteCampo(plantilla, "Club", "idPasarelaClub"));
}

TEST_F(ActualizacionesTest, LaCopiaDeEstructuraConservaTiposClaveEIndices) {
  abrirPlantilla();
  // Source table with a NOCASE text primary key, an index and one row, to see which of these the
  // copy keeps.
  ejecutar(principal(), "CREATE TABLE Prueba (Codigo TEXT COLLATE NOCASE NOT NULL, N INTEGER, PRIMARY KEY (Codigo))");
  ejecutar(principal(), "CREATE INDEX Prueba_N ON Prueba (N)");
  ejecutar(principal(), "INSERT INTO Prueba VALUES ('abc', 1)");
  QSqlDatabase otra = abrirSqlite(":memory:");
  // The lowercase source name still finds Prueba.
  CopiarEstructuraTabla(principal(), "prueba", otra, "Copia");
  // Structure only: the row in the source is not copied.
  EXPECT_EQ(valor(otra, "SELECT COUNT(*) FROM Copia").toInt(), 0);
  ejecutar(otra, "INSERT INTO Copia VALUES ('abc', 1)");
  // 'ABC' collides with 'abc' only if both the primary key and the NOCASE collation were copied.
  EXPECT_THROW(ejecutar(otra, "INSERT INTO Copia VALUES ('ABC', 2)"), ErrorBD);  // key and collation kept
  // The index is renamed with the target's prefix: Prueba_N becomes Copia_N.
  EXPECT_TRUE(valor(otra, "SELECT 1 FROM sqlite_master WHERE type='index' AND name='Copia_N'").isValid());
  // A missing source neither throws nor creates the target table.
  CopiarEstructuraTabla(principal(), "NoExiste", otra, "Nada");
  EXPECT_TRUE(columnas(otra, "Nada").isEmpty());
  cerrarConexion(otra);
}

namespace {

// A clock-terminal database at its base schema with some user data.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = abrirSqlite(":memory:");
    crearEsquemaTerminal(db);
    // 00001 is one of the seed codes and is replaced, 00000 survives under its user name, and
    // 00011 does not survive the seeding.
    for (const char* t : {"00000", "00011", "00001"})
      ejecutar(db, "INSERT INTO Terminal (Codigo, Nombre, NombreFichero) VALUES (?, 'Mio', ' ')", {t});
    // 00002 is a seed code whose rows get replaced; 00003 is not, so its row stays.
    for (const auto& [codigo, campo] : {std::pair{"00002", "Extra"}, std::pair{"00003", "Año"}})
      ejecutar(db, "INSERT INTO CamposFicheros (Codigo, Campo, PosicionInicial, Longitud, Valor) VALUES (?, ?, 1, 2, ' ')",
               {codigo, campo});
  }
  void TearDown() override { cerrarConexion(db); }

  // Lists one code's layout in insertion order as "Campo Posicion Longitud Formato"; trimming
  // drops the trailing space when Formato is empty, as in "Año 9 2".
  QStringList disposicion(const QString& codigo) {
    QStringList r;
    for (const auto& f : filas(db, "SELECT * FROM CamposFicheros WHERE Codigo = ? ORDER BY rowid", {codigo}))
      r << QStringLiteral("%1 %2 %3 %4")
               .arg(f["Campo"].toString())
               .arg(f["PosicionInicial"].toInt())
               .arg(f["Longitud"].toInt())
               .arg(f["Formato"].toString())
               .trimmed();
    return r;
  }

  QSqlDatabase db;
};

}  // namespace

TEST_F(TerminalTest, SiembraTerminalesRelojesYDisposiciones) {
  AvisosActualizacion avisos;
  ActualizarBDTerminal(db, avisos);
  EXPECT_TRUE(avisos.avisos.isEmpty());

  QStringList codigos;
  for (const auto& f : filas(db, "SELECT Codigo FROM Terminal ORDER BY Codigo")) codigos << f["Codigo"].toString();
  // Eight seed codes (00001 to 00006, 00009, 00010) plus the user's 00000.
  EXPECT_EQ(codigos, (QStringList{"00000", "00001", "00002", "00003", "00004", "00005", "00006", "00009", "00010"}));
  EXPECT_EQ(fila(db, "SELECT Nombre FROM Terminal WHERE Codigo = '00001'")["Nombre"].toString(), "Tauris v8.1");
  EXPECT_EQ(fila(db, "SELECT Nombre FROM Terminal WHERE Codigo = '00000'")["Nombre"].toString(), "Mio");

  QStringList relojes;
  for (const auto& f : filas(db, "SELECT * FROM Reloj ORDER BY rowid"))
    relojes << f["idReloj"].toString() + " " + f["Reloj"].toString();
  // Four clocks, with ids 1, 2, 3 and 5.
  EXPECT_EQ(relojes, (QStringList{"1 TAURIS V8.1", "2 TAURIS V8.2", "3 BRICON", "5 UNIKON"}));

  // The terminal of each clock type and direction.
  const std::tuple<int, const char*, const char*> tipos[] = {
      {3, "E", "00005"}, {3, "C", "00006"}, {5, "E", "00009"}, {5, "C", "00010"}, {1, "E", "00001"}, {1, "C", "00002"}};
  for (const auto& [reloj, tipo, codigo] : tipos)
    EXPECT_EQ(valor(db, "SELECT Codigo FROM Terminal WHERE idReloj = ? AND Tipo = ?", {reloj, tipo}).toString(), codigo);
  const Fila unikon = fila(db, "SELECT * FROM Terminal WHERE Codigo = '00009'");
  EXPECT_EQ(unikon["Puerto"].toString(), "1");
  EXPECT_EQ(unikon["ConfiguracionPuerto"].toString(), "9600,N,8,1");
  EXPECT_EQ(unikon["LineaInicioLectura"].toInt(), 21);
  EXPECT_EQ(unikon["CadenaInicio"].toString(), "");

  EXPECT_EQ(disposicion("00010"),
            (QStringList{"Año 9 2", "Dia 32 5 dd.mm", "hComprobacion 39 8 hh-mm-ss", "nAnilla 12 7", "TipoAnilla 7 1"}));
  EXPECT_EQ(disposicion("00001"), (QStringList{"Año 17 2", "Dia 23 2", "hComprobacion 26 8", "nAnilla 7 7", "Sexo 19 1",
                                               "TipoAnilla 5 2"}));
  // The second row of each layout is the Dia field, whose Formato differs per terminal.
  EXPECT_EQ(disposicion("00002")[1], "Dia 28 2 dd");
  EXPECT_EQ(disposicion("00006")[1], "Dia 47 5 dd/mm");
  EXPECT_FALSE(disposicion("00002").join(',').contains("Extra"));  // a seed code's rows are replaced
  EXPECT_EQ(disposicion("00003"), QStringList{"Año 1 2"});           // other codes stay

  // Once the marker exists nothing changes, even data a user added since.
  ejecutar(db, "INSERT INTO Terminal (Codigo, Nombre) VALUES ('00012', 'Nuevo')");
  ActualizarBDTerminal(db, avisos);
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Terminal").toInt(), 10);
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Reloj").toInt(), 4);
}

// A Reloj table that already exists keeps its own row and gets no seed rows; a trigger rejects the
// 00005 seed only.
TEST_F(TerminalTest, RelojesExistentesSeConservanYLasFilasRechazadasSeCuentan) {
  ejecutar(db, "CREATE TABLE Reloj (idReloj INTEGER, Reloj TEXT)");
  ejecutar(db, "INSERT INTO Reloj VALUES (7, 'PROPIO')");
  ejecutar(db, "CREATE TRIGGER rechazo BEFORE INSERT ON Terminal WHEN NEW.Codigo = '00005' "
               "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  AvisosActualizacion avisos;
  ActualizarBDTerminal(db, avisos);
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Reloj").toInt(), 1);
  // A rejected row does not stop the remaining seeds; the warning gives how many of the eight rows
  // failed.
  EXPECT_EQ(avisos.avisos, QStringList{"No se han podido añadir 1 de las 8 filas iniciales de la tabla Terminal."});
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Terminal").toInt(), 8);  // "00000" and seven seeds
}
