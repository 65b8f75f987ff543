// The terminal-file import: reading the file by its layout, finding pigeon,
// member and races, the staging in the terminal database and its result
// rows, on a small federation of its own.

#include "fixtures/Fixtures.h"
#include "app/comun/Windows1252.h"
#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/datos/Registro.h"
#include "clocks/ImportarFichero.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vindaro {
namespace {

// Tests the import of a terminal's text file into the terminal staging database, against a small
// federation built in SetUp. SetUp puts clubs, members, pigeons, championships, races and series
// in the main database, and one terminal with its field layout in the terminal database. Each
// fixture test writes a file through importar and calls importarFicheroTerminal. It then checks
// the staged rows, the incidence rows with their reason in Ultima, and the closing message. The
// AnalizarFicheroTerminal tests call the parse stage alone with a given today. Today is pinned
// throughout, so day-month dates and two-digit years always resolve the same way.
const QString kTerminal = QStringLiteral("00020");

// The club terminal's layout: first data line 2; ring type, ring, year,
// date, check time, day, point, then the nine flags in columns 25 to 33.
FormatoFicheroTerminal capaClub() {
  // Positions are 1-based. The seven-digit ring takes columns 2 to 8, the year 9-10, the date
  // 11-14, the check time 15-20, the day 21 and the point 22-23, with a blank at 24. The Linea
  // entry has no position; its Valor "2" makes the line after the header the first data line.
  FormatoFicheroTerminal f = {
      {"Linea", 0, 0, "2", ""},          {"TipoAnilla", 1, 1, "", ""}, {"nAnilla", 2, 7, "", ""},
      {"Año", 9, 2, "", ""},             {"Fecha", 11, 4, "", ""},     {"hComprobacion", 15, 6, "", ""},
      {"Dia", 21, 1, "", ""},            {"pSuelta", 22, 2, "", ""},
  };
  // Each flag is one character wide and takes its column from its order in Bandera, so flag 0 sits
  // at column 25 and flag 8 at column 33. It is named with nombreBandera.
  for (int b = 0; b < kNumeroBanderas; ++b) f.push_back({nombreBandera(static_cast<Bandera>(b)), 25 + b, 1, "", ""});
  return f;
}

// A line of the club layout.
QString linea(const QString& anilla, const QString& fecha, const QString& banderas, const QString& dia = "1",
              const QString& anio = "14", const QString& punto = "01") {
  // With the defaults, linea("0012345", "1205", "000001000") gives "E0012345141205081530101
  // 000001000", 33 characters: ring type E, year 14, 12 May, check at 08:15:30, day 1, point 01,
  // and only the sixth flag set.
  return "E" + anilla + anio + fecha + "081530" + dia + punto + " " + banderas;
}

class ImportarFichero : public ::testing::Test {
 protected:
  // Today is pinned to 20 May 2026 before anything else, so every day-month in the lines resolves
  // to 2026 unless it falls after that day.
  void SetUp() override {
    FijarHoy([] { return QDate(2026, 5, 20); });
    const QSqlDatabase& db = base.db;
    for (const auto& [codigo, zona] : {std::pair{"00101", "NORTE"}, std::pair{"00202", "SUR"}})
      GuardarRegistro(db, "Club", {{"Codigo", codigo}, {"Nombre", "C.C. " + QString(zona)}, {"Zona", zona}}, {"Codigo"});
    // Member 0001 exists in both clubs; the pigeons belong to 00202.
    for (const auto& [club, codigo, nombre] : {std::tuple{"00101", "0001", "Ana"}, std::tuple{"00202", "0001", "Luis"},
                                               std::tuple{"00202", "0002", "Eva"}})
      GuardarRegistro(db, "Socio", {{"Club", club}, {"Codigo", codigo}, {"Nombre", nombre}, {"Apellidos", "Pérez"}},
                      {"Club", "Codigo"});
    // Four pigeons of 2014, all of club 00202: ESP0012345 and CAN0012347 belong to member 0001,
    // and ESP0012346 to 0002. ESP0012348's member 0009 exists in no club, which gives the Socio
    // incidence.
    for (const auto& [anilla, club, socio] :
         {std::tuple{"ESP0012345", "00202", "0001"}, std::tuple{"ESP0012346", "00202", "0002"},
          std::tuple{"CAN0012347", "00202", "0001"}, std::tuple{"ESP0012348", "00202", "0009"}})
      GuardarRegistro(db, "Paloma", {{"NAnilla", anilla}, {"Año", 2014}, {"Club", club}, {"Socio", socio}},
                      {"NAnilla", "Año"});
    // These are the championship codes the flags lead to. "21" and "23" are the municipal ones of
    // the two zones; the test of each flag expects "23" because the pigeon's club 00202 is in SUR.
    for (const auto& [codigo, nombre] :
         {std::pair{"01", "NACIONAL"}, std::pair{"02", "INSULAR"}, std::pair{"06", "ARMAS"}, std::pair{"09", "BINGO"},
          std::pair{"10", "REGIONAL"}, std::pair{"21", "MUNICIPAL Z.NORTE"}, std::pair{"23", "MUNICIPAL Z.SUR"},
          std::pair{"50", "LOCAL SOCIAL"}, std::pair{"60", "SEGUNDA SERIE"}})
      GuardarRegistro(db, "Campeonato", {{"Codigo", codigo}, {"Campeonato", nombre}}, {"Codigo"});
    // 12/05: one race of each championship from point 001 (no "06": the
    // armas flag falls back on "09"); 14/05: two races from 001 and one
    // each from 101 and 201; 28/12/2026: a local race.
    const std::tuple<const char*, const char*, const char*, const char*> carreras[] = {
        {"2026-05-12", "11", "01", "001"}, {"2026-05-12", "12", "02", "001"}, {"2026-05-12", "13", "23", "001"},
        {"2026-05-12", "14", "21", "001"}, {"2026-05-12", "15", "09", "001"}, {"2026-05-12", "16", "10", "001"},
        {"2026-05-12", "17", "50", "001"}, {"2026-05-12", "18", "60", "001"}, {"2026-05-14", "31", "50", "001"},
        {"2026-05-14", "32", "02", "001"}, {"2026-05-14", "33", "50", "101"}, {"2026-05-14", "34", "50", "201"},
        {"2026-12-28", "41", "50", "001"},
    };
    // Every race is a speed race closing at 20:00:00, and the staged rows are expected to carry
    // that TConcurso and HCierre.
    for (const auto& [fecha, numero, campeonato, punto] : carreras)
      GuardarRegistro(db, "Concurso",
                      {{"Fecha", fecha},
                       {"Numero", numero},
                       {"TCampeonato", campeonato},
                       {"PuntoSuelta", punto},
                       {"TConcurso", "VELOCIDAD"},
                       {"HCierre", "20:00:00"}},
                      {"Fecha", "Numero"});
    // Race 17 of 12 May has two series, S1 and S0. A line with the SE flag is expected to get S0
    // in its Series column.
    for (const char* serie : {"S1", "S0"})
      GuardarRegistro(db, "Serie", {{"Fecha", "2026-05-12"}, {"Numero", "17"}, {"Codigo", serie}},
                      {"Fecha", "Numero", "Codigo"});

    // The terminal row names ruta as its file, yet the tests still pass the path to
    // importarFicheroTerminal themselves.
    GuardarRegistro(terminales, "Terminal", {{"Codigo", kTerminal}, {"Nombre", "Club"}, {"NombreFichero", ruta}},
                    {"Codigo"});
    fijarCapa(capaClub());
  }
  // Undoes the today pinned in SetUp or by a test such as FicheroDeDiciembreImportadoEnEnero.
  void TearDown() override { FijarHoy({}); }

  // The delete comes first, so a test that switches layouts gets exactly the new fields and none
  // of the old. An empty layout leaves the terminal with no fields, which MensajesDeLaOrden
  // expects to be refused.
  void fijarCapa(const FormatoFicheroTerminal& capa) {
    ejecutar(terminales, "DELETE FROM CamposFicheros WHERE Codigo = ?", {kTerminal});
    for (const CampoFichero& c : capa)
      ejecutar(terminales,
               "INSERT INTO CamposFicheros (Codigo, Campo, PosicionInicial, Longitud, Valor, Formato) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {kTerminal, c.Campo, c.PosicionInicial, c.Longitud, c.Valor, c.Formato});
  }

  // Writes the file (a header line, then the lines, CR LF each) and imports it.
  ResultadoImportacion importar(const QStringList& lineas, bool cabecera = true) {
    QFile f(ruta);
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringList todas = lineas;
    if (cabecera) todas.prepend(QStringLiteral("FICHERO DEL TERMINAL"));
    // The trailing CR LF ends the last line too. The file is written in Windows-1252, so accented
    // text reaches the parser as one byte per character.
    f.write(aWindows1252(todas.join("\r\n") + "\r\n"));
    f.close();
    // Both databases go in: base.db holds the federation built in SetUp, and terminales holds the
    // layout and the staged rows.
    return importarFicheroTerminal(base.db, terminales, kTerminal, ruta);
  }

  // PaloConc has one row per staged line, and PaloSeri one per race of a staged line.
  int cuenta(const QString& tabla) { return valor(terminales, "SELECT COUNT(*) FROM " + tabla).toInt(); }

  // Declared before terminales and ruta because both are built from base.dir. Members initialise
  // in declaration order, so moving it below them would use a directory not yet made.
  fixtures::BaseTemporal base;
  Conexion terminales{abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb")))};
  QString ruta = QDir(base.dir.path()).filePath(QStringLiteral("terminal.txt"));
};

TEST_F(ImportarFichero, CadaBanderaDaSuCampeonatoYModalidad) {
  struct Caso {
    const char* banderas;
    QString concursos, modalidades, series, campeonatos;
  };
  // Every case imports ring 0012345 dated 12 May with one flag or a mix. The strings give, per
  // race, its number, its modality after the slash and its series after the colon. The fourth flag
  // finds race 15 of championship 09, as no "06" race exists.
  const Caso casos[] = {
      {"100000000", "(11)", "(11/CO)", "(11:)", "01"},
      {"010000000", "(12)", "(12/CO)", "(12:)", "02"},
      // The pigeon's own club 00202 (SUR), though member 0001 also exists in 00101.
      {"001000000", "(13)", "(13/CO)", "(13:)", "23"},
      {"000100000", "(15)", "(15/CO)", "(15:)", "09"},
      {"000010000", "(16)", "(16/CO)", "(16:)", "10"},
      {"000001000", "(17)", "(17/CO)", "(17:)", "50"},
      {"000000100", "(17)", "(17/DE)", "(17:)", "50"},
      {"000000010", "(17)", "(17/SE)", "(17:S0)", "50"},
      {"000000110", "(17)", "(17/SD)", "(17:S0)", "50"},
      {"000001110", "(17)", "(17/SD)", "(17:S0)", "50"},
      {"000000001", "(18)", "(18/CO)", "(18:)", "60"},
      {"110001001", "(11)(12)(17)(18)", "(11/CO)(12/CO)(17/CO)(18/CO)", "(11:)(12:)(17:)(18:)", "01|02|50|60"},
  };
  // The same staging is reused for every case. Each case expects exactly its own PaloSeri rows, so
  // a new import must replace the earlier rows, not add to them.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.banderas);
    const ResultadoImportacion r = importar({linea("0012345", "1205", c.banderas)});
    ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
    EXPECT_EQ(r.mensaje.texto, "El proceso ha finalizado con éxito.");
    ASSERT_EQ(r.existentes.size(), 1u);
    EXPECT_TRUE(r.incidencias.empty());
    const FilaImportacion& f = r.existentes[0];
    EXPECT_EQ(f.Fecha, "12/05/2026");
    EXPECT_EQ(f.NConcurso, c.concursos);
    EXPECT_EQ(f.Modalidad, c.modalidades);
    EXPECT_EQ(f.Series, c.series);
    EXPECT_EQ(f.NAnilla, "ESP0012345-2014");
    EXPECT_EQ(f.Club, "00202");
    EXPECT_EQ(f.Socio, "0001");
    // On a staged line Ultima holds the check time; on an incidence the same column holds the
    // reason.
    EXPECT_EQ(f.Ultima, "08:15:30");
    QStringList campeonatos;
    for (const Fila& s : filas(terminales, "SELECT TCampeonato FROM PaloSeri ORDER BY rowid"))
      campeonatos << s.value("TCampeonato").toString();
    EXPECT_EQ(campeonatos.join('|'), c.campeonatos);
    // The result also lists the staged pigeon's owner with its club.
    EXPECT_EQ(r.socios, (std::vector<SocioImportado>{{"00202", "0001"}}));
  }
}

TEST_F(ImportarFichero, FilasEscritasEnLaBaseTemporal) {
  // Dated two days after its race: the race date, day 3.
  const ResultadoImportacion r = importar({linea("0012345", "1405", "100000010")});
  ASSERT_TRUE(r.exito);
  ASSERT_EQ(r.existentes.size(), 1u);
  EXPECT_EQ(r.existentes[0].Fecha, "12/05/2026");
  // The line's date, 14 May, with the national flag finds race 11 of 12 May. So the staged Fecha
  // is the race's date, and Dia counts from it: 14 - 12 + 1 = 3, although the line's own day
  // column reads 1.
  const Fila c = fila(terminales, "SELECT * FROM PaloConc");
  EXPECT_EQ(c.value("Fecha").toString(), "2026-05-12");
  EXPECT_EQ(c.value("Paloma").toString(), "ESP0012345");
  EXPECT_EQ(c.value("Año").toInt(), 2014);
  EXPECT_EQ(c.value("HComprobacion").toString(), "08:15:30");
  EXPECT_EQ(c.value("HCierre").toString(), "20:00:00");
  EXPECT_EQ(c.value("Rosor").toString(), "Chip");
  EXPECT_EQ(c.value("Dia").toInt(), 3);
  EXPECT_EQ(c.value("Club").toString(), " ");  // the save routine's default
  // Ordered by championship: 01 for race 11 first, then 50 for race 17 with the SE flag. Series
  // holds a single blank when the race has none.
  const auto s = filas(terminales, "SELECT * FROM PaloSeri ORDER BY TCampeonato");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].value("NConcurso").toString(), "11");
  EXPECT_EQ(s[0].value("Modalidad").toString(), "CO");
  EXPECT_EQ(s[0].value("Series").toString(), " ");
  EXPECT_EQ(s[0].value("TConcurso").toString(), "VELOCIDAD");
  EXPECT_EQ(s[1].value("NConcurso").toString(), "17");
  EXPECT_EQ(s[1].value("Modalidad").toString(), "SE");
  EXPECT_EQ(s[1].value("Series").toString(), "S0");
  EXPECT_EQ(s[1].value("Fecha").toString(), "2026-05-12");
}

TEST_F(ImportarFichero, LineasQueFallanConSuMotivo) {
  struct Caso {
    QString linea;
    QString motivo, club, socio, fecha;
  };
  const Caso casos[] = {
      {linea("9999999", "1205", "000001000"), "Paloma", "", "", "12/05/2026"},
      // The owner's member 0009 is not in the pigeon's club.
      {linea("0012348", "1205", "000001000"), "Socio", "", "", "12/05/2026"},
      // No check: nothing looked up, not even an unknown pigeon's races.
      {linea("9999999", "1205", "000001000", "0"), "No Compro", "", "", "12/05/2026"},
      {linea("0012346", "1205", "000001000", "0"), "No Compro", "00202", "0002", "12/05/2026"},
      // No race of the championship from that point in the seven days.
      {linea("0012346", "1205", "000001000", "1", "14", "02"), "Concurso", "00202", "0002", "12/05/2026"},
      {linea("0012346", "1105", "000001000"), "Concurso", "00202", "0002", "11/05/2026"},
      // Armas/Bingo where neither "06" nor "09" flies that week.
      {linea("0012346", "1405", "000100000", "1", "14", "02"), "Concurso", "00202", "0002", "14/05/2026"},
  };
  // Each failing line gives one incidence. Its Ultima is the reason and its Fecha is the line's
  // own date. Its Club and Socio are filled only when both pigeon and member were found. Nothing
  // of the line is staged, and the import as a whole still succeeds.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea.toStdString());
    const ResultadoImportacion r = importar({c.linea});
    ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
    EXPECT_TRUE(r.existentes.empty());
    ASSERT_EQ(r.incidencias.size(), 1u);
    EXPECT_EQ(r.incidencias[0].Ultima, c.motivo);
    EXPECT_EQ(r.incidencias[0].Club, c.club);
    EXPECT_EQ(r.incidencias[0].Socio, c.socio);
    EXPECT_EQ(r.incidencias[0].Fecha, c.fecha);
    EXPECT_EQ(cuenta("PaloConc"), 0);
    EXPECT_EQ(cuenta("PaloSeri"), 0);
  }
}

// One line of every kind: each data line of the file ends staged or in the
// incidences with its reason, and the end counts those not staged; the
// header and blank lines are no data lines.
TEST_F(ImportarFichero, CadaLineaImportadaOEnIncidenciasYContada) {
  // Lines of blanks count like empty lines: they are neither staged nor incidences. The second
  // copy of buena fails as Base Datos because its ring is already staged.
  const QString buena = linea("0012345", "1205", "000001000");
  const struct {
    const char* nombre;
    QStringList lineas;  // after the header line
    QStringList existentes, motivos;
    TipoMensaje tipo;
    QString texto;
  } casos[] = {
      {"cada clase de línea",
       {buena, "", linea("9999999", "1205", "000001000"), linea("0012348", "1205", "000001000"),
        linea("0012346", "1205", "000001000", "0"), linea("0012346", "1205", "000001000", "1", "14", "02"), buena,
        "   ", linea("0012346", "1205", "000001000")},
       // 7 data lines: 2 staged, 5 not.
       {"ESP0012345-2014", "ESP0012346-2014"},
       {"Paloma", "Socio", "No Compro", "Concurso", "Base Datos"},
       TipoMensaje::Aviso,
       "El proceso ha finalizado: 5 líneas no se han importado; la rejilla de incidencias las muestra con su "
       "motivo."},
      {"todas importadas", {buena, "", linea("0012346", "1205", "000001000")}, {"ESP0012345-2014", "ESP0012346-2014"},
       {}, TipoMensaje::Informacion, "El proceso ha finalizado con éxito."},
  };
  // The closing message is an Aviso with the count of unstaged data lines when any failed, and an
  // Informacion of success otherwise. PaloConc must hold exactly the staged lines.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const ResultadoImportacion r = importar(c.lineas);
    ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
    QStringList existentes, motivos;
    for (const FilaImportacion& f : r.existentes) existentes << f.NAnilla;
    for (const FilaImportacion& f : r.incidencias) motivos << f.Ultima;
    EXPECT_EQ(existentes, c.existentes);
    EXPECT_EQ(motivos, c.motivos);
    EXPECT_EQ(r.mensaje.tipo, c.tipo);
    EXPECT_EQ(r.mensaje.texto, c.texto);
    EXPECT_EQ(cuenta("PaloConc"), c.existentes.size());
  }
}

TEST_F(ImportarFichero, SinBanderasFueraDeConcursoEnLasCarrerasDeSuPunto) {
  // Ring 0012345, dated 14 May with no flag, is entered out of competition, FC, in each race flown
  // that day from its point. The second line has a flag and is staged as usual.
  const ResultadoImportacion r = importar({linea("0012345", "1405", "000000000"), linea("0012346", "1205", "000001000")});
  ASSERT_TRUE(r.exito);
  EXPECT_EQ(r.mensaje.texto,
            "Existen palomas sin designaciones por lo que se han marcado a fuera de concurso.\r\n\r\n"
            "El proceso ha finalizado con éxito.");
  ASSERT_EQ(r.existentes.size(), 2u);
  // Point "01" is "001": the races of points 101 and 201 are left alone.
  EXPECT_EQ(r.existentes[0].NConcurso, "(32)(31)");
  EXPECT_EQ(r.existentes[0].Modalidad, "(32/FC)(31/FC)");
  EXPECT_EQ(r.existentes[0].Fecha, "14/05/2026");
  EXPECT_EQ(valor(terminales, "SELECT COUNT(*) FROM PaloSeri WHERE NConcurso IN ('33', '34')").toInt(), 0);
  // Dia is 1 because the flagless line's races fly on its own date.
  EXPECT_EQ(valor(terminales, "SELECT Dia FROM PaloConc WHERE Paloma = 'ESP0012345'").toInt(), 1);
  // Each staged line's member comes back in file order.
  EXPECT_EQ(r.socios, (std::vector<SocioImportado>{{"00202", "0001"}, {"00202", "0002"}}));

  // A line without flags whose point flies nothing that day fails.
  const ResultadoImportacion sin = importar({linea("0012345", "1305", "000000000")});
  // The flagless line of 13 May fails although races from its point flew on 12 May, inside the
  // week a flagged line searches. Without flags, only the line's own day counts.
  ASSERT_EQ(sin.incidencias.size(), 1u);
  EXPECT_EQ(sin.incidencias[0].Ultima, "Concurso");
  // The singular form of the count message, for a single line.
  EXPECT_EQ(sin.mensaje.texto,
            "El proceso ha finalizado: 1 línea no se ha importado; la rejilla de incidencias la muestra con su "
            "motivo.");
}

TEST_F(ImportarFichero, FicheroDeDiciembreImportadoEnEnero) {
  // Today is early January, and 28/12 of 2027 would lie after today. So the date goes back to 28
  // December 2026 and finds the local race 41.
  FijarHoy([] { return QDate(2027, 1, 5); });
  const ResultadoImportacion r = importar({linea("0012345", "2812", "000001000")});
  ASSERT_EQ(r.existentes.size(), 1u);
  EXPECT_EQ(r.existentes[0].NConcurso, "(41)");
  EXPECT_EQ(r.existentes[0].Fecha, "28/12/2026");
}

TEST_F(ImportarFichero, AnillaRepetidaVaAIncidenciasSinDejarNadaDeSuLinea) {
  // The third line repeats ring 0012345, already staged by the first. It fails as Base Datos, and
  // its NConcurso still lists both its races, 11 and 12.
  const ResultadoImportacion r = importar({linea("0012345", "1205", "100000000"), linea("0012346", "1205", "100000000"),
                                           linea("0012345", "1205", "110000000")});
  ASSERT_TRUE(r.exito);
  ASSERT_EQ(r.existentes.size(), 2u);
  ASSERT_EQ(r.incidencias.size(), 1u);
  EXPECT_EQ(r.incidencias[0].Ultima, "Base Datos");
  EXPECT_EQ(r.incidencias[0].NConcurso, "(11)(12)");
  // One PaloConc row and one PaloSeri row for each of the two staged lines.
  EXPECT_EQ(cuenta("PaloConc"), 2);
  // The repeated line's race 12 is not left behind.
  EXPECT_EQ(cuenta("PaloSeri"), 2);
}

// A race row refused after the line's entry row and first race row were
// staged: the line is an incidence and leaves none of its rows; the next
// line is staged whole.
TEST_F(ImportarFichero, FilaDeCarreraRechazadaSeLlevaLasDeSuLinea) {
  // SQLite aborts the insert of any PaloSeri row for race 12. So the first line, flagged for 11
  // and 12, fails after its entry row and its race-11 row went in.
  ejecutar(terminales, "CREATE TRIGGER rechazo BEFORE INSERT ON PaloSeri WHEN NEW.NConcurso = '12' "
                       "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  const ResultadoImportacion r =
      importar({linea("0012345", "1205", "110000000"), linea("0012346", "1205", "100000000")});
  ASSERT_TRUE(r.exito);
  ASSERT_EQ(r.incidencias.size(), 1u);
  EXPECT_EQ(r.incidencias[0].Ultima, "Base Datos");
  EXPECT_EQ(r.incidencias[0].NAnilla.left(10), "ESP0012345");
  ASSERT_EQ(r.existentes.size(), 1u);
  // Only the second line's pigeon is left staged, with its single race row.
  EXPECT_EQ(valor(terminales, "SELECT Paloma FROM PaloConc").toString().trimmed(), "ESP0012346");
  EXPECT_EQ(cuenta("PaloConc"), 1);
  EXPECT_EQ(cuenta("PaloSeri"), 1);
}

TEST_F(ImportarFichero, LineasDeDatosPorLineaOPorCaracterInicial) {
  const QString buena = linea("0012345", "1205", "000001000");
  const QString otra = linea("0012346", "1205", "000001000");
  // Builds the club layout with its first entry, the Linea control, replaced by the given control
  // entries, placed at the front in their order.
  auto conControl = [](std::initializer_list<CampoFichero> control) {
    FormatoFicheroTerminal f = capaClub();
    f.erase(f.begin());
    f.insert(f.begin(), control);
    return f;
  };
  struct Caso {
    const char* nombre;
    FormatoFicheroTerminal capa;
    QStringList lineas;
    int existentes;
  };
  // The header is not added here. Linea 0 and 1 both start at the first line, and Linea 3 at the
  // third. CaracterInicial keeps only lines that start with its text, in any case, so "CABECERA"
  // is skipped and a line starting with "E" is read.
  const Caso casos[] = {
      {"Linea 0 empieza en la primera", conControl({{"Linea", 0, 0, "0", ""}}), {buena, otra}, 2},
      {"Linea 1 empieza en la primera", conControl({{"Linea", 0, 0, "1", ""}}), {buena, otra}, 2},
      {"Linea 3 salta dos", conControl({{"Linea", 0, 0, "3", ""}}), {buena, otra, buena}, 1},
      {"prefijo, sin distinguir mayúsculas", conControl({{"CaracterInicial", 0, 0, "e", ""}}), {"CABECERA", buena}, 1},
      {"Linea gana al prefijo", conControl({{"CaracterInicial", 0, 0, "X", ""}, {"Linea", 0, 0, "1", ""}}),
       {buena, otra}, 2},
      {"una línea en blanco al final se pasa por alto", capaClub(), {"CABECERA", buena, ""}, 1},
      {"líneas de blancos entre datos", capaClub(), {"CABECERA", buena, "    \t ", otra, " "}, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fijarCapa(c.capa);
    const ResultadoImportacion r = importar(c.lineas, false);
    ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
    EXPECT_EQ(static_cast<int>(r.existentes.size()), c.existentes);
    EXPECT_TRUE(r.incidencias.empty());
  }
}

TEST_F(ImportarFichero, AnillaSinTipoOConMasDeSieteCifras) {
  FormatoFicheroTerminal sinTipo = capaClub();
  // Index 1 is TipoAnilla. Without it the ring has no country prefix, so "0012345-2014" matches no
  // pigeon.
  sinTipo.erase(sinTipo.begin() + 1);
  fijarCapa(sinTipo);
  ResultadoImportacion r = importar({linea("0012345", "1205", "000001000")});
  ASSERT_EQ(r.incidencias.size(), 1u);
  EXPECT_EQ(r.incidencias[0].NAnilla, "0012345-2014");
  EXPECT_EQ(r.incidencias[0].Ultima, "Paloma");

  // A ring cut eight wide: eight significant digits match no pigeon, even
  // one whose last seven are those of a pigeon; leading zeros go.
  FormatoFicheroTerminal ancha = {{"Linea", 0, 0, "1", ""},   {"TipoAnilla", 1, 1, "", ""},
                                  {"nAnilla", 2, 8, "", ""},  {"Año", 10, 2, "", ""},
                                  {"Fecha", 12, 4, "", ""},   {"Dia", 16, 1, "", ""},
                                  {"pSuelta", 17, 2, "", ""}, {"Concurso", 19, 1, "", ""}};
  fijarCapa(ancha);
  // This layout puts the ring in columns 2 to 9, has no check time, and puts the Concurso flag at
  // column 19. "10012345" keeps eight significant digits and fails as Paloma. "00012345" loses its
  // leading zero and finds ESP0012345. Type B is expected to yield CAN0012347.
  r = importar({"E100123451412051011", "E000123451412051011", "B000123471412051011"}, false);
  ASSERT_EQ(r.incidencias.size(), 1u);
  EXPECT_EQ(r.incidencias[0].NAnilla, "ESP10012345-2014");
  EXPECT_EQ(r.incidencias[0].Ultima, "Paloma");
  ASSERT_EQ(r.existentes.size(), 2u);
  EXPECT_EQ(r.existentes[0].NAnilla, "ESP0012345-2014");
  EXPECT_EQ(r.existentes[1].NAnilla, "CAN0012347-2014");
}

TEST_F(ImportarFichero, LineaIlegibleDeshaceLaImportacionYDejaLaAnterior) {
  const QString buena = linea("0012345", "1205", "000001000");
  // A first import stages ESP0012345 so the failed one can be shown to leave it untouched.
  ASSERT_TRUE(importar({buena}).exito);
  ASSERT_EQ(cuenta("PaloConc"), 1);
  // The sixth data line, the file's seventh counting the header, has year "x4". The whole file is
  // refused before anything is staged. So the readable lines before it, and the copies of buena
  // that would otherwise be incidences, leave no trace.
  const ResultadoImportacion r = importar({linea("0012346", "1205", "000001000"), buena, buena, buena, buena,
                                           linea("0012346", "1205", "000001000", "1", "x4")});
  EXPECT_FALSE(r.exito);
  EXPECT_EQ(r.mensaje.titulo, "Vindaro");
  EXPECT_TRUE(r.mensaje.texto.startsWith("ERROR: ")) << r.mensaje.texto.toStdString();
  EXPECT_TRUE(r.mensaje.texto.contains("Línea 7")) << r.mensaje.texto.toStdString();
  EXPECT_TRUE(r.mensaje.texto.contains("«Año»")) << r.mensaje.texto.toStdString();
  EXPECT_TRUE(r.existentes.empty());
  EXPECT_TRUE(r.socios.empty());
  EXPECT_EQ(cuenta("PaloConc"), 1);
  EXPECT_EQ(valor(terminales, "SELECT Paloma FROM PaloConc").toString(), "ESP0012345");
}

// A file without a data line (a transfer cut short) or larger than any
// terminal writes is refused naming the file; the previous staging stays.
TEST_F(ImportarFichero, FicheroSinDatosODemasiadoGrandeSeRechazaYDejaLaAnterior) {
  // Stages one line first, so each refusal can be shown to leave it in place.
  ASSERT_TRUE(importar({linea("0012345", "1205", "000001000")}).exito);
  const QString nombre = QDir::toNativeSeparators(ruta);
  const QString sinDatos = "ERROR: El fichero " + nombre +
                           " no tiene ninguna línea de datos: no se ha importado nada y la Base de Datos Temporal sigue "
                           "como estaba.";
  const struct {
    const char* nombre;
    QByteArray contenido;
    qint64 tamano;  // grown to this size (sparse) when not 0
    QString texto;
  } casos[] = {
      {"vacío", "", 0, sinDatos},
      {"solo la cabecera", "FICHERO DEL TERMINAL\r\n", 0, sinDatos},
      {"la cabecera sin fin de línea", "FICHERO DEL TERMINAL", 0, sinDatos},
      {"la cabecera y líneas en blanco", "FICHERO DEL TERMINAL\r\n   \r\n\r\n", 0, sinDatos},
      {"mayor que el límite", aWindows1252("CAB\r\n" + linea("0012346", "1205", "000001000") + "\r\n"),
       kTamanoMaximoFichero + 1, "ERROR: El fichero " + nombre + " ocupa 64,0 MB, más de los 64 MB que puede ocupar un "
                                 "fichero de reloj o de terminal: no se ha leído."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.contenido);
    // Grows the file one byte past kTamanoMaximoFichero. The message expects that size printed as
    // 64,0 MB against a 64 MB limit, and the file is not read.
    if (c.tamano) {
      ASSERT_TRUE(f.resize(c.tamano));
    }
    f.close();
    // Called directly rather than through importar, which would overwrite the prepared contents.
    const ResultadoImportacion r = importarFicheroTerminal(base.db, terminales, kTerminal, ruta);
    EXPECT_FALSE(r.exito);
    EXPECT_EQ(r.mensaje.texto, c.texto);
    EXPECT_TRUE(r.existentes.empty() && r.incidencias.empty());
    EXPECT_EQ(cuenta("PaloConc"), 1);
    EXPECT_EQ(valor(terminales, "SELECT Paloma FROM PaloConc").toString(), "ESP0012345");
  }
}

TEST_F(ImportarFichero, MensajesDeLaOrden) {
  struct Caso {
    const char* nombre;
    QString terminal, fichero;
    FormatoFicheroTerminal capa;
    QString texto, titulo;
  };
  // The first layout has no Linea control at all; the second keeps it with Valor "-1". Both are
  // refused with the same text.
  FormatoFicheroTerminal sinControl = capaClub();
  sinControl.erase(sinControl.begin());
  FormatoFicheroTerminal lineaMenosUno = capaClub();
  lineaMenosUno[0].Valor = "-1";
  const Caso casos[] = {
      {"sin terminal", "", ruta, capaClub(),
       "ERROR: \r\nNo hay ningún Terminal activo.\r\nSeleccione un Terminal e inténtelo de nuevo.", "Vindaro"},
      {"sin fichero", kTerminal, ruta + ".no", capaClub(), "ERROR: El archivo no existe.", ""},
      {"sin capa", kTerminal, ruta, {}, "ERROR: No se ha encontrado las características de los campos.", ""},
      {"sin fila de inicio", kTerminal, ruta, sinControl,
       "No se ha encontrado el valor del dato inicial (Línea o Carácter Inicial)", ""},
      {"Linea -1", kTerminal, ruta, lineaMenosUno,
       "No se ha encontrado el valor del dato inicial (Línea o Carácter Inicial)", ""},
  };
  // Stages one line so each refused call can be shown to keep it. Only the missing-terminal
  // message is expected to carry a title, and every case is an Informacion.
  importar({linea("0012345", "1205", "000001000")});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fijarCapa(c.capa);
    const ResultadoImportacion r = importarFicheroTerminal(base.db, terminales, c.terminal, c.fichero);
    EXPECT_FALSE(r.exito);
    EXPECT_EQ(r.mensaje.texto, c.texto);
    EXPECT_EQ(r.mensaje.titulo, c.titulo);
    EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Informacion);
    EXPECT_TRUE(r.existentes.empty() && r.incidencias.empty());
    EXPECT_EQ(cuenta("PaloConc"), 1);  // the previous staging stays
  }
}

// The parse stage on its own: dates, years and the refusals of a line.
TEST(AnalizarFicheroTerminal, FechasYAniosDeLaLinea) {
  struct Caso {
    QDate hoy;
    QString fecha, anio;
    QDate esperada;
    int anioEsperado;
  };
  // With today 20 May 2026, a day-month up to today stays in 2026 and 21 May goes back to 2025.
  // With today 5 January 2027, 28 December goes to 2026, and 29 February to 2024, the latest leap
  // year. Two-digit years 00-29 give 20xx and 30-99 give 19xx.
  const Caso casos[] = {
      {QDate(2026, 5, 20), "1205", "14", QDate(2026, 5, 12), 2014},
      {QDate(2026, 5, 20), "2005", "29", QDate(2026, 5, 20), 2029},
      {QDate(2026, 5, 20), "2105", "30", QDate(2025, 5, 21), 1930},
      {QDate(2027, 1, 5), "2812", "99", QDate(2026, 12, 28), 1999},
      {QDate(2027, 1, 5), "0501", "00", QDate(2027, 1, 5), 2000},
      {QDate(2027, 1, 5), "2902", "07", QDate(2024, 2, 29), 2007},
  };
  for (const Caso& c : casos) {
    const QByteArray fichero = aWindows1252("CAB\r\n" + linea("0012345", c.fecha, "000001000", "1", c.anio));
    const AnalisisFichero a = analizarFicheroTerminal(fichero, capaClub(), c.hoy);
    ASSERT_EQ(a.rechazo, AnalisisFichero::Rechazo::Ninguno) << a.error.toStdString();
    ASSERT_EQ(a.lineas.size(), 1u);
    EXPECT_EQ(a.lineas[0].fecha, c.esperada) << c.fecha.toStdString();
    EXPECT_EQ(a.lineas[0].anio, c.anioEsperado);
    EXPECT_EQ(a.lineas[0].numero, 2);
    EXPECT_EQ(a.lineas[0].puntoSuelta, "01");
    EXPECT_TRUE(a.lineas[0].bandera(Bandera::Concurso));
    EXPECT_FALSE(a.lineas[0].bandera(Bandera::Nacional));
  }
}

TEST(AnalizarFicheroTerminal, RechazosNombranLineaYCampo) {
  struct Caso {
    const char* nombre;
    QByteArray linea;
    FormatoFicheroTerminal capa;
    QStringList dice;  // empty: accepted
  };
  const QByteArray buena = aWindows1252(linea("0012345", "1205", "000001000"));
  FormatoFicheroTerminal posicionCero = capaClub();
  // Index 3 is the Año entry; a position of 0 must be refused.
  posicionCero[3].PosicionInicial = 0;
  FormatoFicheroTerminal longitudNegativa = capaClub();
  // Index 5 is the hComprobacion entry.
  longitudNegativa[5].Longitud = -1;
  FormatoFicheroTerminal lineaTexto = capaClub();
  lineaTexto[0].Valor = "dos";
  // Flags four and five wide read the words.
  FormatoFicheroTerminal palabras = capaClub();
  // Keeps the eight entries from Linea to pSuelta, dropping every one-character flag, before two
  // wider flags are added.
  palabras.resize(8);
  palabras.push_back({"Nacional", 25, 4, "", ""});
  palabras.push_back({"Insular", 29, 5, "", ""});
  // In the last case the line is cut after column 24 and followed by "TrueFalse", which puts True
  // in Nacional's columns 25-28 and False in Insular's 29-33. A bad check time is refused only
  // when the day is not 0.
  const Caso casos[] = {
      {"año", aWindows1252(linea("0012345", "1205", "000001000", "1", "1x")), capaClub(), {"Línea 2", "«Año»"}},
      {"año en blanco", aWindows1252(linea("0012345", "1205", "000001000", "1", "  ")), capaClub(), {"«Año»"}},
      {"fecha 3102", aWindows1252(linea("0012345", "3102", "000001000")), capaClub(), {"Línea 2", "«Fecha»", "3102"}},
      {"día", aWindows1252(linea("0012345", "1205", "000001000", "x")), capaClub(), {"«Dia»"}},
      {"bandera", aWindows1252(linea("0012345", "1205", "00000x000")), capaClub(), {"«Concurso»"}},
      {"hora no válida con comprobación", QByteArray(buena).replace("081530", "086130"), capaClub(),
       {"«hComprobacion»", "08:61:30"}},
      {"hora no válida sin comprobación", aWindows1252(linea("0012345", "1205", "000001000", "0")).replace("081530", "xxxxxx"),
       capaClub(), {}},
      {"línea cortada", buena.left(30), capaClub(), {"Línea 2", "incompleta"}},
      {"byte no definido", QByteArray(buena).replace('E', '\x81'), capaClub(), {"línea 2", "81"}},
      {"carácter de control", QByteArray(buena).replace(' ', '\x07'), capaClub(), {"línea 2", "07"}},
      {"posición 0", buena, posicionCero, {"Línea 2", "«Año»", "posición"}},
      {"longitud negativa", buena, longitudNegativa, {"Línea 2", "«hComprobacion»", "longitud"}},
      {"Linea no numérica", buena, lineaTexto, {"«Linea»", "dos"}},
      {"True y False", aWindows1252(linea("0012345", "1205", "000001000").left(24) + "TrueFalse"), palabras, {}},
  };
  // An empty dice means the line must parse. Every other case must refuse the whole file as
  // Ilegible, with an error containing each listed piece, such as the line, the field in «» or the
  // offending text.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const AnalisisFichero a = analizarFicheroTerminal("CABECERA\r\n" + c.linea + "\r\n", c.capa, QDate(2026, 5, 20));
    if (c.dice.isEmpty()) {
      EXPECT_EQ(a.rechazo, AnalisisFichero::Rechazo::Ninguno) << a.error.toStdString();
      EXPECT_EQ(a.lineas.size(), 1u);
      continue;
    }
    EXPECT_EQ(a.rechazo, AnalisisFichero::Rechazo::Ilegible);
    EXPECT_TRUE(a.lineas.empty());
    for (const QString& d : c.dice) EXPECT_TRUE(a.error.contains(d)) << a.error.toStdString() << " / " << d.toStdString();
  }
}

// A file of many lines, every one an incident (rings no pigeon has): the
// rows come back all, in the file's order, also past what memory keeps;
// the closing message says how many lines were not imported, never
// success.
TEST_F(ImportarFichero, MuchasIncidenciasVuelvenEnOrdenYSeCuentan) {
  struct Caso {
    int lineas;
    QString mensaje;
  };
  // Rings 1000000 upwards, none of them a pigeon. Both counts expect the plural message and every
  // row back as a Paloma incidence.
  const Caso casos[] = {
      {10000, "El proceso ha finalizado: 10000 líneas no se han importado; la rejilla de incidencias las muestra con "
              "su motivo."},
      {10001, "El proceso ha finalizado: 10001 líneas no se han importado; la rejilla de incidencias las muestra con "
              "su motivo."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lineas);
    QStringList lineas;
    for (int i = 0; i < c.lineas; ++i) lineas << linea(QString::number(1000000 + i), "1205", "000001000");
    const ResultadoImportacion r = importar(lineas);
    ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
    EXPECT_EQ(r.mensaje.texto, c.mensaje);
    EXPECT_TRUE(r.existentes.empty());
    ASSERT_EQ(r.incidencias.size(), size_t(c.lineas));
    int i = 0;
    // Stops at the first wrong row, so a mismatch gives one failure instead of thousands.
    for (const FilaImportacion& f : r.incidencias) {
      const QString anilla = QStringLiteral("ESP%1-2014").arg(1000000 + i);
      if (f.NAnilla != anilla || f.Ultima != kMotivoPaloma) {
        ADD_FAILURE() << "fila " << i << ": " << f.NAnilla.toStdString() << " " << f.Ultima.toStdString();
        break;
      }
      ++i;
    }
    // The loop ran to the end only if every row matched in order. The reads that follow, including
    // the last row and both sides of 4096, check rows fetched out of order.
    EXPECT_EQ(i, c.lineas);
    // Read out of order, as a grid scrolled back and forth asks for them.
    for (int j : {c.lineas - 1, 0, c.lineas / 2, 4095, 4096, 257})
      EXPECT_EQ(r.incidencias[size_t(j)].NAnilla, QStringLiteral("ESP%1-2014").arg(1000000 + j)) << j;
  }
}

}  // namespace
}  // namespace vindaro
