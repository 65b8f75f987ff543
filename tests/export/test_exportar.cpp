// The export of the exchange package without windows: what each box copies
// on a club and on the federation's installation, the package as a
// receiver reads it, and the runs that must stop with their message.

#include "export/Exportar.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "export/BaseExportar.h"
#include "export/Paquetes.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace vindaro::exportacion {
namespace {

using pruebas::filasDe;

const QDate kDia(2026, 5, 16);
const QStringList kTablas = {"Socio",         "Paloma",         "PaloConc",        "PaloSeri",
                             "Concurso",      "Serie",          "Campeonato",      "PuntoSuelta",
                             "SocioEnceste",  "PalomaEnceste",  "PaloconcEnceste", "PaloseriEnceste"};

Casillas marcar(std::initializer_list<bool Casillas::*> casillas) {
  Casillas c;
  for (auto m : casillas) c.*m = true;
  return c;
}

struct Carpeta {
  fixtures::BaseTemporal base;
  QString carpeta() const { return base.dir.path(); }
  QString temporal() const { return QDir(carpeta()).filePath(QStringLiteral("temp")); }
  QString copia() const { return QDir(temporal()).filePath(QStringLiteral("exportar.mdb")); }
  QString archivo(const QString& nombre = QStringLiteral("00101.ZIP")) const { return QDir(temporal()).filePath(nombre); }
  SolicitudExportacion solicitud(const QString& instalacion, const QString& club, QDate desde, QDate hasta,
                                 Casillas c) const {
    return {carpeta(), instalacion, club, desde, hasta, c};
  }
  SolicitudExportacion delClub(Casillas c) const { return solicitud("00101", "00101", kDia, kDia, c); }
};

// ---- What each box copies --------------------------------------------------

struct CasoCopia {
  const char* nombre;
  const char* instalacion;
  QDate desde, hasta;
  Casillas casillas;
  std::map<QString, long long> filas;  // tables not named stay empty
};

class CopiaDelClub : public ::testing::TestWithParam<CasoCopia> {};

TEST_P(CopiaDelClub, CadaTablaRecibeSusFilas) {
  const CasoCopia& caso = GetParam();
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  pruebas::cargarDiaClub(c.base.db);
  const ResultadoExportacion r =
      exportar(c.base.db, c.solicitud(caso.instalacion, "00101", caso.desde, caso.hasta, caso.casillas));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, kFinalizado);
  EXPECT_TRUE(r.hecho);
  EXPECT_EQ(r.rutaPaquete, c.archivo());
  EXPECT_TRUE(QFileInfo(c.archivo()).isFile());
  for (const QString& t : kTablas) {
    const auto esperado = caso.filas.find(t);
    EXPECT_EQ(filasDe(c.copia(), t), esperado == caso.filas.end() ? 0 : esperado->second) << t.toStdString();
  }
  // The other year's pigeon on the same ring never comes in through it.
  for (const char* t : {"PaloSeri", "PaloseriEnceste", "PaloConc", "PaloconcEnceste", "PalomaEnceste"})
    EXPECT_EQ(pruebas::filasDeConsulta(c.copia(), QStringLiteral("SELECT 1 FROM %1 WHERE \"Año\" = 2024").arg(t)).size(),
              0u)
        << t;
}

INSTANTIATE_TEST_SUITE_P(
    Casillas, CopiaDelClub,
    ::testing::Values(
        CasoCopia{"SociosYPalomas", "00101", kDia, kDia, marcar({&Casillas::socios, &Casillas::palomas}),
                  {{"Socio", 2}, {"Paloma", 3}}},
        // Races 01 and 03 of ESP0000001-2025; its entry once; ESP0000002-2025
        // only flew the club championship.
        CasoCopia{"PalomasAConcurso", "00101", kDia, kDia, marcar({&Casillas::palomasConcurso}),
                  {{"PaloConc", 1}, {"PaloSeri", 2}}},
        // Member 0002 of club 00202 has an entry that day: 0002 of 00101 stays out.
        CasoCopia{"PalomasEnceste", "00101", kDia, kDia, marcar({&Casillas::palomasEnceste}),
                  {{"PaloconcEnceste", 2}, {"PaloseriEnceste", 3}, {"PalomaEnceste", 2}, {"SocioEnceste", 1}}},
        // The federation's month: the day lies inside it, not on its first date.
        CasoCopia{"EncesteDeUnPeriodo", "38000", QDate(2026, 5, 1), QDate(2026, 5, 31),
                  marcar({&Casillas::palomasEnceste}),
                  {{"PaloconcEnceste", 2}, {"PaloseriEnceste", 3}, {"PalomaEnceste", 2}, {"SocioEnceste", 1}}}),
    [](const auto& i) { return std::string(i.param.nombre); });

struct CasoFederacion {
  const char* nombre;
  Casillas casillas;
  std::map<QString, QStringList> claves;  // per table, its rows' keys
};

class CopiaDeLaFederacion : public ::testing::TestWithParam<CasoFederacion> {};

QStringList clavesDe(const QString& ruta, const QString& tabla) {
  static const std::map<QString, QString> kClave = {
      {"Concurso", "Fecha || ' ' || Numero"}, {"Serie", "Fecha || ' ' || Numero || ' ' || Codigo"},
      {"Campeonato", "Codigo"},            {"PuntoSuelta", "Codigo"},
      {"Paloma", "NAnilla || '-' || \"Año\""}, {"Socio", "Club || ' ' || Codigo"}};
  QStringList r;
  for (const Fila& f : pruebas::filasDeConsulta(
           ruta, QStringLiteral("SELECT %1 AS k FROM %2 ORDER BY 1").arg(kClave.at(tabla), tabla)))
    r << f.value("k").toString();
  return r;
}

// The colours travel with " Concursos Federativos" from the federation
// only, all of them; a club's package never carries its own.
TEST(ColoresDelPaquete, SoloLosDeLaFederacion) {
  struct Caso {
    const char* instalacion;
    Casillas casillas;
    QStringList colores;
  };
  const Caso casos[] = {
      {"38000", marcar({&Casillas::concursosFederativos}), {"01 AZUL", "02 ROJO"}},
      {"38000", marcar({&Casillas::socios}), {}},
      {"00101", marcar({&Casillas::concursosFederativos}), {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.instalacion);
    Carpeta c;
    pruebas::cargarRegistros(c.base.db);
    pruebas::cargarFederacion(c.base.db);
    ejecutar(c.base.db, "INSERT INTO Color (Codigo, Color) VALUES ('01', 'AZUL'), ('02', 'ROJO')");
    const ResultadoExportacion r =
        exportar(c.base.db, c.solicitud(caso.instalacion, "00101", QDate(2026, 5, 1), QDate(2026, 6, 30), caso.casillas));
    ASSERT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : std::string());
    QStringList colores;
    for (const Fila& f : pruebas::filasDeConsulta(c.copia(), "SELECT Codigo, Color FROM Color ORDER BY Codigo"))
      colores << f.value("Codigo").toString() + ' ' + f.value("Color").toString();
    EXPECT_EQ(colores, caso.colores);
  }
}

// Each box of the federation alone makes a package (its tables count in
// the data test) with the rows of its range.
TEST_P(CopiaDeLaFederacion, CadaCasillaSolaConstruyeElPaquete) {
  const CasoFederacion& caso = GetParam();
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  pruebas::cargarFederacion(c.base.db);
  const ResultadoExportacion r =
      exportar(c.base.db, c.solicitud("38000", "00101", QDate(2026, 5, 1), QDate(2026, 5, 31), caso.casillas));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, kFinalizado);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Informacion);
  EXPECT_TRUE(QFileInfo(c.archivo()).isFile());
  for (const char* nombre : {"Concurso", "Serie", "Campeonato", "PuntoSuelta", "Paloma", "Socio"}) {
    const QString t = QString::fromUtf8(nombre);
    const auto esperado = caso.claves.find(t);
    EXPECT_EQ(clavesDe(c.copia(), t), esperado == caso.claves.end() ? QStringList() : esperado->second)
        << t.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casillas, CopiaDeLaFederacion,
    ::testing::Values(
        CasoFederacion{"ConcursosFederativos",
                       marcar({&Casillas::concursosFederativos}),
                       {{"Concurso", {"2026-05-02 01", "2026-05-16 49"}},
                        {"Serie", {"2026-05-02 01 A", "2026-05-16 49 A"}},
                        {"Campeonato", {"01", "49"}},
                        {"PuntoSuelta", {"001", "499"}}}},
        CasoFederacion{"PalomasFederativas", marcar({&Casillas::palomasFederativas}), {{"Paloma", {"ESP0000001-2025"}}}},
        CasoFederacion{"LicenciasNacionales", marcar({&Casillas::licenciasNacionales}), {{"Socio", {"00101 0001"}}}}),
    [](const auto& i) { return std::string(i.param.nombre); });

// ---- The package as a receiver reads it -----------------------------------

std::vector<Fila> filasOrdenadas(const QString& ruta, const QString& tabla, const QString& donde = QString()) {
  return pruebas::filasDeConsulta(
      ruta, QStringLiteral("SELECT * FROM %1 %2 ORDER BY 1, 2, 3").arg(tabla, donde.isEmpty() ? QString() : "WHERE " + donde));
}

TEST(PaqueteLeido, UnMiembroDesinflado_TablasYFilaPaquete_FilasIgualesALaBase) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  pruebas::cargarDiaClub(c.base.db);
  ASSERT_TRUE(exportar(c.base.db, c.delClub(marcar({&Casillas::socios, &Casillas::palomas}))).hecho);

  const auto entradas = pruebas::entradasZip(c.archivo());
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].nombre, QStringLiteral("exportar.mdb"));
  EXPECT_EQ(entradas[0].metodo, ZIP_CM_DEFLATE);
  EXPECT_EQ(entradas[0].cifrado, ZIP_EM_NONE);
  EXPECT_EQ(QFile::permissions(c.archivo()) & 0x0077, 0);  // private to its owner: no group or other bits

  QTemporaryDir fuera;
  const QString recibido = pruebas::extraerPrimera(c.archivo(), fuera.path());
  ASSERT_FALSE(recibido.isEmpty());
  QStringList tablas;
  for (const Fila& f : pruebas::filasDeConsulta(recibido, "SELECT name FROM sqlite_master WHERE type = 'table'"))
    tablas << f.value("name").toString().toLower();
  for (const QString& t : kTablas + QStringList{"Paquete"}) EXPECT_TRUE(tablas.contains(t.toLower())) << t.toStdString();

  const auto paquete = pruebas::filasDeConsulta(recibido, "SELECT * FROM Paquete");
  ASSERT_EQ(paquete.size(), 1u);
  const std::map<QString, QVariant> esperado = {
      {"ClubOrigen", "00101"},  {"ClubDestino", "38000"},  {"FechaDesde", "2026-05-16"},
      {"FechaHasta", "2026-05-16"}, {"VersionEsquema", kVersionEsquema}, {"Socios", 1},
      {"Palomas", 1},          {"PalomasConcurso", 0},   {"PalomasEnceste", 0},
      {"ConcursosFederativos", 0}, {"PalomasFederativas", 0}, {"LicenciasNacionales", 0}};
  for (const auto& [columna, v] : esperado)
    EXPECT_EQ(paquete[0].value(columna).toString(), v.toString()) << columna.toStdString();

  // Whole rows: the licences, the federative mark and the web links too.
  EXPECT_EQ(filasOrdenadas(recibido, "Socio"), filasOrdenadas(c.base.ruta(), "Socio", "Club = '00101'"));
  EXPECT_EQ(filasOrdenadas(recibido, "Paloma"), filasOrdenadas(c.base.ruta(), "Paloma", "Club = '00101'"));
  const auto socio = filasOrdenadas(recibido, "Socio");
  ASSERT_FALSE(socio.empty());
  EXPECT_EQ(socio[0].value("idPasarelaSocio").toInt(), 4411);
  EXPECT_EQ(socio[0].value("LicenciaCanaria").toString(), "LC-7");
}

// The federation is told by its code's number: installed as "038000" (or
// with blanks around) it still writes a package from 38000 to the club.
TEST(PaqueteLeido, ElDeLaFederacionDiceSuOrigenDestinoYPeriodo) {
  for (const char* instalacion : {"38000", "038000", " 38000 "}) {
    SCOPED_TRACE(instalacion);
    Carpeta c;
    pruebas::cargarRegistros(c.base.db);
    pruebas::cargarFederacion(c.base.db);
    ASSERT_TRUE(exportar(c.base.db, c.solicitud(instalacion, "00101", QDate(2026, 5, 1), QDate(2026, 5, 31),
                                                marcar({&Casillas::concursosFederativos})))
                    .hecho);
    QTemporaryDir fuera;
    const QString recibido = pruebas::extraerPrimera(c.archivo(), fuera.path());
    const auto paquete = pruebas::filasDeConsulta(recibido, "SELECT * FROM Paquete");
    ASSERT_EQ(paquete.size(), 1u);
    EXPECT_EQ(paquete[0].value("ClubOrigen").toString(), "38000");
    EXPECT_EQ(paquete[0].value("ClubDestino").toString(), "00101");
    EXPECT_EQ(paquete[0].value("FechaDesde").toString(), "2026-05-01");
    EXPECT_EQ(paquete[0].value("FechaHasta").toString(), "2026-05-31");
    EXPECT_EQ(paquete[0].value("ConcursosFederativos").toInt(), 1);
    EXPECT_EQ(paquete[0].value("Socios").toInt(), 0);
    EXPECT_EQ(filasOrdenadas(recibido, "Concurso"),
              filasOrdenadas(c.base.ruta(), "Concurso", "Numero IN ('01', '49') AND Fecha < '2026-06-01'"));
  }
}

// A second export for the club replaces the archive, which holds only the
// new working copy; an archive of the club named in other letters goes first.
TEST(PaqueteLeido, OtraExportacionReemplazaElArchivo) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  ASSERT_TRUE(exportar(c.base.db, c.delClub(marcar({&Casillas::socios}))).hecho);
  QFile viejo(c.archivo("00101.zip"));
  ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
  viejo.write("un paquete anterior");
  viejo.close();

  ASSERT_TRUE(exportar(c.base.db, c.delClub(marcar({&Casillas::palomas}))).hecho);
  EXPECT_EQ(pruebas::ficherosDe(c.temporal()), QStringList({"00101.ZIP", "exportar.mdb"}));
  ASSERT_EQ(pruebas::entradasZip(c.archivo()).size(), 1u);
  QTemporaryDir fuera;
  const QString recibido = pruebas::extraerPrimera(c.archivo(), fuera.path());
  EXPECT_EQ(filasDe(recibido, "Socio"), 0);
  EXPECT_EQ(filasDe(recibido, "Paloma"), 3);
  const auto paquete = pruebas::filasDeConsulta(recibido, "SELECT Socios, Palomas FROM Paquete");
  ASSERT_EQ(paquete.size(), 1u);
  EXPECT_EQ(paquete[0].value("Socios").toInt(), 0);
  EXPECT_EQ(paquete[0].value("Palomas").toInt(), 1);
}

// An export killed while it filled the working copy leaves the copy's
// rollback journal in temp; the next export's fresh copy must not have it
// rolled back into it.
TEST(PaqueteLeido, ElDiarioDeUnaExportacionInterrumpidaNoEntraEnLaSiguiente) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  ASSERT_TRUE(exportar(c.base.db, c.delClub(marcar({&Casillas::socios}))).hecho);
  const QString copia = QDir(c.temporal()).filePath("exportar.mdb");
  const QString diario = copia + "-journal";
  {
    Conexion db(abrirSqlite(copia));
    ejecutar(db, "PRAGMA journal_mode = DELETE");
    ejecutar(db, "PRAGMA cache_size = 2");  // the transaction spills into the file: a live journal
    Transaccion t(db);
    ejecutar(db, "DELETE FROM Socio");
    ejecutar(db, "CREATE TABLE Relleno (x)");
    ejecutar(db, "INSERT INTO Relleno VALUES (zeroblob(200000))");
    ASSERT_TRUE(QFile::exists(diario));
    ASSERT_TRUE(QFile::copy(diario, diario + ".copia"));
  }
  ASSERT_TRUE(QFile::rename(diario + ".copia", diario));

  ASSERT_TRUE(exportar(c.base.db, c.delClub(marcar({&Casillas::palomas}))).hecho);
  QTemporaryDir fuera;
  const QString recibido = pruebas::extraerPrimera(c.archivo(), fuera.path());
  EXPECT_EQ(pruebas::filasDeConsulta(recibido, "PRAGMA integrity_check").at(0).first().toString(), QString("ok"));
  EXPECT_EQ(filasDe(recibido, "Paloma"), 3);
  EXPECT_EQ(filasDe(recibido, "Socio"), 0);
  EXPECT_FALSE(QFile::exists(diario));
}

// A column appended to the main table after the template was made.
TEST(PaqueteLeido, UnaColumnaNuevaDeLaBaseViajaConSuValor) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  ASSERT_TRUE(QFileInfo::exists(rutaPlantillaExportar(c.carpeta())));
  pruebas::sql(c.base.db, "ALTER TABLE Socio ADD COLUMN ColumnaDePrueba TEXT");
  pruebas::sql(c.base.db, "UPDATE Socio SET ColumnaDePrueba = 'valor propio' WHERE Club = '00101' AND Codigo = '0001'");
  ASSERT_TRUE(exportar(c.base.db, c.delClub(marcar({&Casillas::socios}))).hecho);
  const auto f = pruebas::filasDeConsulta(c.copia(), "SELECT ColumnaDePrueba FROM Socio WHERE Codigo = '0001'");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].value("ColumnaDePrueba").toString(), "valor propio");
}

// ---- Runs that stop ------------------------------------------------------

struct CasoSolicitud {
  const char* nombre;
  QString club;
  QDate desde, hasta;
  Casillas casillas;
  TipoMensaje tipo;
  QString titulo;
  QString texto;
};

class SolicitudRechazada : public ::testing::TestWithParam<CasoSolicitud> {};

// Refused before anything in temp is touched: the last working copy stays.
TEST_P(SolicitudRechazada, ConSuMensajeYSinTocarTemp) {
  const CasoSolicitud& caso = GetParam();
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  pruebas::cargarDiaClub(c.base.db);
  ASSERT_TRUE(QDir(c.carpeta()).mkpath("temp"));
  QFile anterior(c.copia());
  ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
  anterior.write("la copia de la última exportación");
  anterior.close();

  const ResultadoExportacion r =
      exportar(c.base.db, c.solicitud("00101", caso.club, caso.desde, caso.hasta, caso.casillas));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, caso.texto);
  EXPECT_EQ(r.mensaje->tipo, caso.tipo);
  EXPECT_EQ(r.mensaje->titulo, caso.titulo);
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(pruebas::ficherosDe(c.temporal()), QStringList({"exportar.mdb"}));
  ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(anterior.readAll()), QStringLiteral("la copia de la última exportación"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SolicitudRechazada,
    ::testing::Values(
        CasoSolicitud{"AmbasCasillasDeEntradas", "00101", kDia, kDia,
                      marcar({&Casillas::palomasConcurso, &Casillas::palomasEnceste}), TipoMensaje::Critico, {},
                      kAmbasCasillas},
        CasoSolicitud{"SinClub", "  ", kDia, kDia, marcar({&Casillas::socios}), TipoMensaje::Informacion, "AVISO",
                      kFaltanDatos},
        CasoSolicitud{"SinPrimeraFecha", "00101", QDate(), kDia, marcar({&Casillas::socios}),
                      TipoMensaje::Informacion, "AVISO", kFaltanDatos},
        CasoSolicitud{"SinUltimaFecha", "00101", kDia, QDate(), marcar({&Casillas::socios}),
                      TipoMensaje::Informacion, "AVISO", kFaltanDatos}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST(Exportacion, SinDatosNoHayArchivo) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  // Club 00303 has no members; the day has no federative entry of 00202's.
  const ResultadoExportacion r =
      exportar(c.base.db, c.solicitud("00303", "00303", kDia, kDia, marcar({&Casillas::socios, &Casillas::palomas})));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, kSinDatos);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(pruebas::ficherosDe(c.temporal()), QStringList({"exportar.mdb"}));
}

TEST(Exportacion, ElCodigoSinCerosSeRellena) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  const ResultadoExportacion r = exportar(c.base.db, c.solicitud("00101", "101", kDia, kDia, marcar({&Casillas::socios})));
  EXPECT_TRUE(r.hecho);
  EXPECT_EQ(r.rutaPaquete, c.archivo("00101.ZIP"));
  EXPECT_EQ(filasDe(c.copia(), "Socio"), 2);
}

// A failing packing: no "Traspaso finalizado.", the zip manager's text,
// nothing under the package's name.
TEST(Exportacion, FalloAlEmpaquetarDetieneElTraspaso) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  // A folder where the archive goes: it cannot be replaced by a file.
  ASSERT_TRUE(QDir(c.carpeta()).mkpath("temp/00101.ZIP/ocupado"));
  const ResultadoExportacion r = exportar(c.base.db, c.delClub(marcar({&Casillas::socios})));
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_NE(r.mensaje->texto, kFinalizado);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
  EXPECT_TRUE(r.errorZip.contains("No se pudo realizar la copia de seguridad")) << r.errorZip.toStdString();
  EXPECT_EQ(r.mensaje->texto, r.errorZip);
  EXPECT_TRUE(r.rutaPaquete.isEmpty());
  EXPECT_FALSE(QFileInfo(c.archivo()).isFile());
  EXPECT_EQ(pruebas::ficherosDe(c.temporal()), QStringList({"00101.ZIP", "exportar.mdb"}));
}

// A writer refused by the working copy: its cause and number, and nothing
// of the run kept, the rows written before it included.
// A row refused while the copy is filled (ABORT), or the unit lost with it
// (ROLLBACK undoes the whole transaction): the copy holds nothing, no
// package is made, the message gives the cause, and the next run works.
TEST(Exportacion, FalloAlLlenarDeshaceLaCopiaYDiceSuCausa) {
  for (const char* modo : {"ABORT", "ROLLBACK"}) {
    SCOPED_TRACE(modo);
    Carpeta c;
    pruebas::cargarRegistros(c.base.db);
    pruebas::cargarDiaClub(c.base.db);
    {
      Conexion plantilla(abrirSqlite(rutaPlantillaExportar(c.carpeta())));
      ejecutar(plantilla, QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON PaloSeri BEGIN "
                                         "SELECT RAISE(%1, 'fila rechazada'); END")
                              .arg(modo));
    }
    const ResultadoExportacion r = exportar(c.base.db, c.delClub(marcar({&Casillas::palomasConcurso})));
    EXPECT_FALSE(r.hecho);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
    EXPECT_TRUE(QRegularExpression("^Error número \\d+\\. .*fila rechazada\\. No se ha podido realizar el traspaso\\.$",
                                   QRegularExpression::DotMatchesEverythingOption)
                    .match(r.mensaje->texto)
                    .hasMatch())
        << r.mensaje->texto.toStdString();
    EXPECT_EQ(filasDe(c.copia(), "PaloConc"), 0);
    EXPECT_EQ(filasDe(c.copia(), "PaloSeri"), 0);
    EXPECT_FALSE(QFileInfo::exists(c.archivo()));
    // The working copy is no longer attached: the next run works.
    pruebas::sql(c.base.db, "DROP TRIGGER IF EXISTS rechazo");
    {
      Conexion plantilla(abrirSqlite(rutaPlantillaExportar(c.carpeta())));
      pruebas::sql(plantilla, "DROP TRIGGER rechazo");
    }
    const ResultadoExportacion otra = exportar(c.base.db, c.delClub(marcar({&Casillas::palomasConcurso})));
    EXPECT_TRUE(otra.hecho) << (otra.mensaje ? otra.mensaje->texto.toStdString() : std::string());
    EXPECT_EQ(filasDe(c.copia(), "PaloSeri"), 2);  // races 01 and 03: the federative championships
  }
}

// A working copy that the system's file size limit (`ulimit -f`) stops
// while it is filled: the unit is undone and the message says that limit,
// in the words the extraction uses, with no engine number before it; at
// the limit itself the export goes through.
TEST(Exportacion, LimiteDeFicheroDelSistemaLoDiceYNoDejaPaquete) {
  auto preparar = [](Carpeta& c) {
    pruebas::cargarRegistros(c.base.db);
    // Every member copied adds 64 KB to the copy: it grows well past the template.
    Conexion plantilla(abrirSqlite(rutaPlantillaExportar(c.carpeta())));
    ejecutar(plantilla, "CREATE TABLE Relleno (x BLOB)");
    ejecutar(plantilla, "CREATE TRIGGER Rellenar AFTER INSERT ON Socio BEGIN "
                        "INSERT INTO Relleno VALUES (zeroblob(64 * 1024)); END");
  };
  qint64 lleno = 0;
  {
    Carpeta c;
    preparar(c);
    const ResultadoExportacion r = exportar(c.base.db, c.delClub(marcar({&Casillas::socios})));
    ASSERT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : std::string());
    lleno = QFileInfo(c.copia()).size();
    ASSERT_GT(lleno, QFileInfo(rutaPlantillaExportar(c.carpeta())).size() + 64 * 1024);
  }
  for (const qint64 limite : {lleno, lleno - 1}) {
    SCOPED_TRACE(limite);
    Carpeta c;
    preparar(c);
    ResultadoExportacion r;
    {
      fixtures::LimiteFicheros limitado{rlim_t(limite)};
      r = exportar(c.base.db, c.delClub(marcar({&Casillas::socios})));
    }
    if (limite == lleno) {
      EXPECT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : std::string());
      EXPECT_EQ(QFileInfo(c.copia()).size(), lleno);
      continue;
    }
    EXPECT_FALSE(r.hecho);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->texto,
              "Se ha perdido la transacción (un fichero de la base de datos supera el tamaño máximo de fichero que "
              "el sistema permite a esta cuenta): no se ha guardado nada de esta operación. No se ha podido realizar "
              "el traspaso.");
    EXPECT_EQ(filasDe(c.copia(), "Socio"), 0);
    EXPECT_FALSE(QFileInfo::exists(c.archivo()));
  }
}

TEST(Exportacion, LaCarpetaTempSeCreaCuandoFalta) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  QDir(c.temporal()).removeRecursively();
  EXPECT_TRUE(exportar(c.base.db, c.delClub(marcar({&Casillas::socios}))).hecho);
  EXPECT_TRUE(QFileInfo(c.archivo()).isFile());
}

// What an interrupted export or import left in temp (the packing's, the
// extraction's and libzip's temporary files) goes at the start of the next
// export; the rest of temp stays.
TEST(Exportacion, LosRestosDeUnaEjecucionInterrumpidaSeBorranAlEmpezar) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  QDir().mkpath(c.temporal());
  for (const char* f : {".00101.ZIP.a1B2c3", ".00202.ZIP.Q9w8E7.z1X2c3", ".exportar.mdb.Zz9Yy8", "notas.txt"}) {
    QFile f2(QDir(c.temporal()).filePath(f));
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(exportar(c.base.db, c.delClub(marcar({&Casillas::socios}))).hecho);
  QStringList quedan = QDir(c.temporal()).entryList(QDir::Files | QDir::Hidden);
  quedan.sort();
  EXPECT_EQ(quedan, (QStringList{"00101.ZIP", "exportar.mdb", "notas.txt"}));
}

TEST(Exportacion, UnaCarpetaTempQueNoPuedeCrearse) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  QDir(c.temporal()).removeRecursively();
  QFile f(c.temporal());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const ResultadoExportacion r = exportar(c.base.db, c.delClub(marcar({&Casillas::socios})));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, kSinTemporal);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
}

// A template missing, or an empty file (a creation cut by a kill), is made
// again and the export goes on; a file that is not a database is refused
// with what it is, not as a missing template.
TEST(Exportacion, PlantillaQueFaltaSeHaceDeNuevo_LaQueNoEsUnaBaseSeRechaza) {
  Carpeta c;
  pruebas::cargarRegistros(c.base.db);
  pruebas::cargarDiaClub(c.base.db);
  const QString plantilla = rutaPlantillaExportar(c.carpeta());
  for (const bool vacia : {false, true}) {
    ASSERT_TRUE(QFile::remove(plantilla));
    if (vacia) {
      QFile f(plantilla);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const ResultadoExportacion hecha =
        exportar(c.base.db, c.delClub(marcar({&Casillas::socios, &Casillas::palomasEnceste})));
    EXPECT_TRUE(hecha.hecho) << vacia;
    EXPECT_EQ(filasDe(c.copia(), "SocioEnceste"), 1) << vacia;
    EXPECT_GT(QFileInfo(plantilla).size(), 0) << vacia;
  }

  QFile f(plantilla);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("esto no es una base de datos");
  f.close();
  const ResultadoExportacion r = exportar(c.base.db, c.delClub(marcar({&Casillas::socios})));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
  EXPECT_EQ(r.mensaje->texto, QStringLiteral("El fichero %1 no es una base de datos de Vindaro.\n")
                                      .arg(QDir::toNativeSeparators(plantilla)) +
                                  kNoSeHanExportado);
  EXPECT_FALSE(r.hecho);
  EXPECT_FALSE(QFileInfo::exists(c.archivo()));
}

// Every value reaches SQL bound: a working folder with a quote in its name.
TEST(Exportacion, CarpetaConComillaEnSuNombre) {
  QTemporaryDir raiz;
  const QString carpeta = QDir(raiz.path()).filePath("club d'Altamar");
  ASSERT_TRUE(QDir().mkpath(carpeta));
  QSqlDatabase db = fixtures::crearBaseVacia(carpeta);
  pruebas::cargarRegistros(db);
  const ResultadoExportacion r =
      exportar(db, {carpeta, "00101", "00101", kDia, kDia, marcar({&Casillas::socios})});
  cerrarConexion(db);
  EXPECT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : "");
  EXPECT_TRUE(QFileInfo(QDir(carpeta).filePath("temp/00101.ZIP")).isFile());
}

}  // namespace
}  // namespace vindaro::exportacion
