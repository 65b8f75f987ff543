// The import run without windows: the start row and the emptied log, a
// step failing halfway or a lost unit leaving everything as it was, a
// refused package touching nothing, the zone filter from the club's zone
// at the run's start, and the run's own input checks.

#include "import/Importar.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/PaqueteRecibido.h"
#include "import/PaquetesRecibidos.h"
#include "import/Pasos.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace {

using namespace pruebas;

const QDate kDia(2026, 5, 16);

// A main database with a working folder whose temp folder holds `paquete`
// as <archivo>, and an earlier run's incident rows.
struct Instalacion {
  fixtures::BaseTemporal base;
  QString temp() const { return QDir(base.dir.path()).filePath("temp"); }

  explicit Instalacion(const QString& paquete, const QString& archivo = "00101.ZIP") {
    QDir().mkpath(temp());
    EXPECT_TRUE(QFile::copy(paquete, QDir(temp()).filePath(archivo)));
    ejecutar(base.db, "INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", Descripcion) VALUES "
                      "('2026-05-01', '00101', '0001', 'ESP0000001', 2025, 'ANTERIOR'), "
                      "('2026-05-01', '00101', ' ', ' ', 0, 'CALCULO')");
  }
  SolicitudImportacion federacion(const QString& tecleado = "00101") const {
    return {base.dir.path(), "38000", tecleado, {}, EdadesElegidas::Pichones, kDia, kDia, {}, kDia};
  }
  std::vector<QStringList> log() const {
    std::vector<QStringList> r;
    for (const Fila& f : filas(base.db, "SELECT Fecha, Club, Socio, Paloma, \"Año\", Descripcion FROM errortraspaso "
                                        "ORDER BY rowid"))
      r.push_back({f.value("Fecha").toString(), f.value("Club").toString(), f.value("Socio").toString(),
                   f.value("Paloma").toString(), f.value("Año").toString(), f.value("Descripcion").toString()});
    return r;
  }
};

// A step that runs a function of the context when " P. a Concurso" is ticked.
class PasoDePrueba : public PasoImportacion {
 public:
  explicit PasoDePrueba(std::function<void(ContextoImportacion&)> f) : f_(std::move(f)) {}
  bool marcado(const CasillasImportacion& c) const override { return c.palomasConcurso; }
  void ejecutar(ContextoImportacion& ctx) override { f_(ctx); }

 private:
  std::function<void(ContextoImportacion&)> f_;
};

PasosImportacion unPaso(std::function<void(ContextoImportacion&)> f) {
  PasosImportacion p;
  p.push_back(std::make_unique<PasoDePrueba>(std::move(f)));
  return p;
}

TEST(ImportarDatos, SinCasillasVaciaElRegistroYDejaSoloLaFilaDeInicio) {
  Instalacion i(paquetes().delClub);
  bool corrio = false;
  const ResultadoImportacion r = importar(i.base.db, i.federacion("101"), unPaso([&](auto&) { corrio = true; }));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, kFinalizado);
  EXPECT_TRUE(r.hecho);
  EXPECT_FALSE(corrio);
  const std::vector<QStringList> esperado = {
      {"2026-05-16", "00101", " ", " ", "0", "INICIO DEL TRASPASO DE INFORMACIÓN. 16/05/2026 - 16/05/2026"}};
  EXPECT_EQ(i.log(), esperado);
}

// A step that writes 50 records and their incidents, failing at the 25th.
struct CasoFallo {
  const char* nombre;
  bool unidadPerdida;  // a trigger's RAISE(ROLLBACK) instead of a thrown failure
};

class FalloDelPaso : public ::testing::TestWithParam<CasoFallo> {};

TEST_P(FalloDelPaso, DejaBaseYRegistroComoEstabanConUnMensaje) {
  Instalacion i(paquetes().delClub);
  ejecutar(i.base.db, "CREATE TRIGGER perdida BEFORE INSERT ON Campeonato WHEN NEW.Codigo = 'X25' "
                      "BEGIN SELECT RAISE(ROLLBACK, 'disco lleno'); END");
  const long long campeonatos = valor(i.base.db, "SELECT COUNT(*) FROM Campeonato").toLongLong();
  const auto antes = i.log();
  SolicitudImportacion s = i.federacion();
  s.casillas.palomasConcurso = true;
  const bool perdida = GetParam().unidadPerdida;
  const ResultadoImportacion r = importar(i.base.db, s, unPaso([&](ContextoImportacion& ctx) {
    for (int n = 1; n <= 50; ++n) {
      if (n == 25 && !perdida) throw ErrorBD("la lectura del paquete ha fallado");
      Transaccion registro(ctx.principal);
      ejecutar(ctx.principal, "INSERT INTO Campeonato (Codigo, Campeonato) VALUES (?, 'PRUEBA')",
               {QString("X%1").arg(n)});
      ctx.incidencias.anotar({kDia, ctx.club, "0001", QString("ESP%1").arg(n, 7, 10, QChar('0')), 2025, "CL: prueba"});
      registro.confirmar();
    }
  }));
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
  EXPECT_TRUE(r.mensaje->texto.startsWith("Ha ocurrido un error durante el traspaso: ")) << r.mensaje->texto.toStdString();
  EXPECT_TRUE(r.mensaje->texto.endsWith(". No se ha importado ningún dato.")) << r.mensaje->texto.toStdString();
  EXPECT_EQ(valor(i.base.db, "SELECT COUNT(*) FROM Campeonato").toLongLong(), campeonatos);
  EXPECT_EQ(i.log(), antes);
  // The connection goes on working: a run without the failing step completes.
  const ResultadoImportacion otra = importar(i.base.db, i.federacion(), {});
  EXPECT_TRUE(otra.hecho);
  EXPECT_EQ(i.log().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Casos, FalloDelPaso,
                         ::testing::Values(CasoFallo{"PasoQueLanza", false}, CasoFallo{"UnidadPerdida", true}),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST(ImportarDatos, UnPaqueteRechazadoNoTocaElRegistro) {
  // The federation's own export, received by the federation.
  Instalacion i(paquetes().deLaFederacion);
  const auto antes = i.log();
  SolicitudImportacion s = i.federacion();
  s.casillas.palomasConcurso = true;
  bool corrio = false;
  const ResultadoImportacion r = importar(i.base.db, s, unPaso([&](auto&) { corrio = true; }));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, kExportacionPropia);
  EXPECT_FALSE(corrio);
  EXPECT_EQ(i.log(), antes);
  // The refused package's database goes with the refusal; the package stays.
  EXPECT_EQ(QDir(i.temp()).entryList(QDir::Files | QDir::Hidden), QStringList{"00101.ZIP"});
}

// What an interrupted export or import left in temp (the packing's, the
// extraction's and libzip's temporary files) goes at the start of the next
// import; the rest of temp stays.
TEST(ImportarDatos, LosRestosDeUnaEjecucionInterrumpidaSeBorranAlEmpezar) {
  Instalacion i(paquetes().delClub);
  const QStringList restos = {".00101.ZIP.a1B2c3", ".00202.ZIP.Q9w8E7.z1X2c3", ".exportar.mdb.Zz9Yy8"};
  for (const QString& f : restos + QStringList{"notas.txt"}) {
    QFile f2(QDir(i.temp()).filePath(f));
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
  }
  const ResultadoImportacion r = importar(i.base.db, i.federacion(), unPaso([](auto&) {}));
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  QStringList quedan = QDir(i.temp()).entryList(QDir::Files | QDir::Hidden);
  quedan.sort();
  EXPECT_EQ(quedan, (QStringList{"00101.ZIP", "exportar.mdb", "notas.txt"}));
}

// ---- The zone filter -------------------------------------------------------

TEST(ImportarDatos, ElFiltroDeZonaSaleDeLaZonaDelClubAlEmpezar) {
  // The club's package with race-number entries of championships 03, 04 and 05.
  QTemporaryDir dir;
  const QString paquete = dir.filePath("zonas.ZIP");
  paqueteCambiado(
      paquete,
      [](const QSqlDatabase& db) {
        ejecutar(db, "DELETE FROM PaloSeri");
        ejecutar(db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", TCampeonato) VALUES "
                     "('2026-05-16', '01', 'ESP0000001', 2025, '03'), ('2026-05-16', '02', 'ESP0000001', 2025, '04'), "
                     "('2026-05-16', '03', 'ESP0000001', 2025, '05')");
      },
      paquetes().delClub);
  struct Caso {
    const char* zona;
    QStringList leidos;
  };
  const std::vector<Caso> tabla = {
      {"NORTE", {"03"}},           {"Norte", {"03"}}, {" nor te ", {"03"}}, {"SUR", {"05"}},
      {"CENTRO", {"04"}},          {"OESTE", {"03", "04", "05"}},
  };
  for (const Caso& c : tabla) {
    Instalacion i(paquete);
    ejecutar(i.base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', ?)", {c.zona});
    // "101", never confirmed in the window: the run pads it and looks it up.
    SolicitudImportacion s = i.federacion("101");
    s.casillas.palomasConcurso = true;
    QStringList leidos;
    QString club;
    const ResultadoImportacion r = importar(i.base.db, s, unPaso([&](ContextoImportacion& ctx) {
      club = ctx.club;
      QString sql = "SELECT TCampeonato FROM PaloSeri";
      if (!ctx.condicionZona.isEmpty()) sql += " WHERE " + ctx.condicionZona;
      for (const Fila& f : filas(ctx.paquete, sql + " ORDER BY TCampeonato")) leidos << f.value("TCampeonato").toString();
    }));
    EXPECT_TRUE(r.hecho) << c.zona;
    EXPECT_EQ(club, "00101") << c.zona;
    EXPECT_EQ(leidos, c.leidos) << c.zona;
  }
}

// ---- The same package twice ----------------------------------------------

// Every row of the tables an import writes, in the order stored, all its
// columns: a second run that rewrote a row with other values, added one
// or moved one shows here.
QStringList guardado(const QSqlDatabase& db) {
  QStringList r;
  for (const char* tabla : {"Socio", "Paloma", "PaloConc", "PaloSeri", "Concurso", "Serie", "Campeonato",
                            "PuntoSuelta", "Color"}) {
    QSqlQuery q = ejecutar(db, QString("SELECT * FROM %1 ORDER BY rowid").arg(tabla));
    while (q.next()) {
      QStringList campos{QString::fromUtf8(tabla)};
      for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
      r << campos.join('|');
    }
  }
  return r;
}

// The federation: club 00101 (members 0001 and 0002 active, 0005
// withdrawn; pigeon ESP0000001-2025 of 0001), member 0007 of club 00202
// withdrawn holding licence L3; race 02 of 16/05/2026 in the municipal
// championship 03, whose quota is 2 pigeons a member from this release point.
void cargarFederacionDosVeces(const QSqlDatabase& db) {
  sql(db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE'), "
          "('00202', 'C.C. LOS ALISIOS', 'SUR')");
  sql(db, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, Licencia, DNI) VALUES "
          "('00101', '0001', 'ANA', 0, 'L1', 'D1'), ('00101', '0002', 'LUIS', 0, 'L2', 'D2'), "
          "('00101', '0005', 'EVA', 1, 'L5', 'D5'), ('00202', '0007', 'PEDRO', 1, 'L3', 'D7')");
  sql(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Baja) VALUES "
          "('ESP0000001', 2025, '00101', '0001', 'LOCAL', 0)");
  sql(db, "INSERT INTO PuntoSuelta (Codigo, Nombre, IslaNoInsular) VALUES ('101', 'ORZOLA', 0)");
  sql(db, "INSERT OR REPLACE INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasNoIsla) VALUES "
          "('03', 'MUNICIPAL Z.NORTE', 5, 2)");
  sql(db, "DELETE FROM CampeonatoTConcurso");
  sql(db, "INSERT INTO Concurso (Fecha, Numero, Nombre, TCampeonato, PuntoSuelta, PichonAdulta, TConcurso) VALUES "
          "('2026-05-16', '02', 'MUNICIPAL', '03', '101', 2, 'V')");
}

// Club 00101's package: every kind of row its readers take, leave out, find
// already there or pass over.
void paqueteDelClubDosVeces(const QSqlDatabase& p) {
  for (const char* tabla : {"Socio", "Paloma", "PaloConc", "PaloSeri"}) ejecutar(p, QString("DELETE FROM %1").arg(tabla));
  sql(p, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, Licencia, DNI, Num) VALUES "
         "('00101', '0001', 'ANA', 0, 'L1', 'D1', '1'), "    // taken over the stored one
         "('00101', '0002', 'LUIS', 1, 'L2', 'D2', '2'), "   // withdrawn now: taken; withdrawn on both sides after
         "('00101', '0003', 'JUAN', 0, 'L3', 'D3', '3'), "   // new; 00202/0007's licence made 'Baja'
         "('00101', '0004', 'RAUL', 0, 'L4', 'D3', '4'), "   // the DNI of 0003: left out
         "('00101', '0005', 'EVA', 1, 'L5', 'D5', '5'), "    // withdrawn on both sides: already there
         "('00101', '0006', 'SARA', 0, '', 'D6', '6'), "     // no licence: left out
         "('00101', '0008', 'MARIO', 0, 'L8', 'D8', 'abcd'), "  // a number of 4: taken in part
         "('00202', '0009', 'OTRO', 0, 'L9', 'D9', '9')");   // another club's: passed over
  const QString color300(300, QChar(u'C'));
  ejecutar(p, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Baja, AVuelo) VALUES "
              "('ESP0000001', 2025, '00101', '0001', 'PAQUETE', 0, 1), "   // taken over the stored one
              "('ESP0000002', 2025, '00101', '0001', 'PAQUETE', 0, 1), "   // added
              "('ESP0000003', 2025, '00101', '0003', 'PAQUETE', 0, 1), "   // of a member added before it
              "('ESP0000004', 2025, '00101', '0004', 'PAQUETE', 0, 1), "   // of a member left out: left out
              "('ESP0000005', 2025, '00101', '0002', 'PAQUETE', 0, 1), "   // of a withdrawn member: passed over
              "('ESP0000006', 'dos mil', '00101', '0001', 'PAQUETE', 0, 1), "  // its year unreadable: left out
              "('ESP0000007', 2025, '00101', '0001', '" + color300 + "', 0, 1), "  // taken in part
              "('ESP0000008', 2025, '00101', '0008', 'PAQUETE', 0, 1)");    // of a member taken in part
  sql(p, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, NumeroCesta) VALUES "
         "('2026-05-16', 'ESP0000001', 2025, '00101', '0001', 1, '09:00:00', 1), "
         "('2026-05-16', 'ESP0000002', 2025, '00101', '0001', 1, '09:05:00', 1), "
         "('2026-05-16', 'ESP0000003', 2025, '00101', '0003', 1, '09:10:00', 2), "
         "('2026-05-16', 'ESP0000007', 2025, '00101', '0001', 1, '00:00:00', 1), "
         "('2026-05-16', 'ESP0000004', 2025, '00101', '0004', 1, '09:00:00', 3), "   // no such pigeon: left out
         "('2026-05-15', 'ESP0000001', 2025, '00101', '0001', 1, '09:00:00', 1)");   // another day: passed over
  // Member 0001's third pigeon in race 02 goes "FC" by the quota.
  sql(p, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato, Pichon, Clas) VALUES "
         "('2026-05-16', '02', 'ESP0000001', 2025, 'CO', 'A', '03', 1, 0), "
         "('2026-05-16', '02', 'ESP0000002', 2025, 'CO', 'A', '03', 1, 0), "
         "('2026-05-16', '02', 'ESP0000003', 2025, 'CO', 'A', '03', 1, 0), "
         "('2026-05-16', '02', 'ESP0000004', 2025, 'CO', 'A', '03', 1, 0), "   // no such pigeon: left out
         "('2026-05-16', '02', 'ESP0000007', 2025, 'CO', 'A', '03', 1, 0)");
}

// The federation's package for club 00101: its catalogue of May and June
// (races 01, 49 and 01 with a series each, championships 01 and 49,
// release points 001 and 499: the export sends no code from 50 on), one
// race of them whose release time the club's column refuses, a
// championship whose code is too long, a colour; and its national
// licences, one of a member the club lacks.
void cargarCatalogoDosVeces(const QSqlDatabase& db) {
  cargarFederacion(db);
  sql(db, "DELETE FROM Campeonato WHERE Codigo NOT IN ('01', '49', '50')");
  sql(db, "DELETE FROM PuntoSuelta WHERE Codigo NOT IN ('001', '499', '500')");
  sql(db, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, LicenciaNacional) VALUES ('00101', '0001', 'ANA', 0, 1), "
          "('00101', '0099', 'NADIE', 0, 1)");
  sql(db, "DELETE FROM Color");
  sql(db, "INSERT INTO Color (Codigo, Color) VALUES ('07', 'AZUL')");
}
void cambiarCatalogoDosVeces(const QSqlDatabase& p) {
  sql(p, "UPDATE Concurso SET HSuelta = 'pronto' WHERE Numero = '49'");
  sql(p, "INSERT INTO Campeonato (Codigo, Campeonato) VALUES ('123', 'LARGO')");
}

// The same package imported a second time stores nothing new: every row
// stays as the first run left it (the package's newer values were taken
// then), and a row the first run left out is left out again. At the
// federation a club's members, pigeons and race entries with their quota;
// at the club the federation's catalogue and national licences. The counts
// of the first run are worked out by hand from the packages above.
TEST(ImportarDatos, ElMismoPaqueteDosVecesNoCambiaNadaGuardado) {
  struct Caso {
    const char* que;
    bool enLaFederacion;
    std::vector<CuentaFilas> primera;
    QString final;  // the end of either run
  };
  const Caso casos[] = {
      {"paquete del club en la federacion", true,
       {{"Socios", 4, 1, 2, 1, 1},
        {"Palomas", 5, 0, 2, 1, 1},
        {"Palomas a concurso", 4, 0, 1, 1},
        {"Palomas a campeonato", 4, 0, 1, 0}},
       "Traspaso finalizado, pero 6 filas del paquete no se han importado y 2 se han importado sin alguno de sus "
       "campos: quedan anotadas, con su motivo, en el informe de incidencias."},
      {"paquete de la federacion en el club", false,
       {{"Concursos", 3, 0, 0, 0, 1},
        {"Series", 3, 0, 0, 0},
        {"Campeonatos", 2, 0, 1, 0},
        {"Puntos de suelta", 2, 0, 0, 0},
        {"Colores", 1, 0, 0, 0},
        {"Licencias nacionales", 1, 0, 1, 0}},
       "Traspaso finalizado, pero 2 filas del paquete no se han importado y 1 se ha importado sin alguno de sus "
       "campos: quedan anotadas, con su motivo, en el informe de incidencias."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    fixtures::BaseTemporal base;
    QTemporaryDir carpeta;
    SolicitudImportacion s{base.dir.path(), "38000", "00101", {}, EdadesElegidas::Todas, kDia, kDia, {},
                           QDate(2026, 6, 1)};
    if (c.enLaFederacion) {
      cargarFederacionDosVeces(base.db);
      ponerPaquete(base.dir.path(), "00101.ZIP", paquetes().delClub, paqueteDelClubDosVeces);
      s.casillas.socios = s.casillas.palomas = s.casillas.palomasConcurso = true;
    } else {
      cargarRegistros(base.db);
      const QString paquete = QDir(carpeta.path()).filePath("federacion.ZIP");
      exportacion::Casillas casillas;
      casillas.concursosFederativos = casillas.licenciasNacionales = true;
      exportarFederacion(cargarCatalogoDosVeces, casillas, paquete);
      ponerPaquete(base.dir.path(), "00101.ZIP", paquete, cambiarCatalogoDosVeces);
      s.clubInstalacion = "00101";
      s.codigoClub = "38000";
      s.casillas.concursosFederativos = s.casillas.licenciasNacionales = true;
    }
    const ResultadoImportacion primera = importar(base.db, s, pasosImportacion());
    ASSERT_TRUE(primera.hecho) << primera.mensaje->texto.toStdString();
    EXPECT_EQ(primera.cuentas, c.primera);
    EXPECT_EQ(primera.mensaje->tipo, TipoMensaje::Aviso);
    EXPECT_EQ(primera.mensaje->texto, c.final);
    const QStringList trasLaPrimera = guardado(base.db);
    // The package is used up by a run: the same one put back.
    if (c.enLaFederacion) {
      ponerPaquete(base.dir.path(), "00101.ZIP", paquetes().delClub, paqueteDelClubDosVeces);
    } else {
      ponerPaquete(base.dir.path(), "00101.ZIP", QDir(carpeta.path()).filePath("federacion.ZIP"),
                   cambiarCatalogoDosVeces);
    }
    const ResultadoImportacion segunda = importar(base.db, s, pasosImportacion());
    ASSERT_TRUE(segunda.hecho) << segunda.mensaje->texto.toStdString();
    EXPECT_EQ(guardado(base.db), trasLaPrimera);
    // Each table's rows left out the first time are left out again, and
    // none other; taken, already there and passed over make up the rest.
    ASSERT_EQ(segunda.cuentas.size(), primera.cuentas.size());
    for (std::size_t i = 0; i < primera.cuentas.size(); ++i) {
      SCOPED_TRACE(primera.cuentas[i].tabla.toStdString());
      EXPECT_EQ(segunda.cuentas[i].fuera, primera.cuentas[i].fuera);
      EXPECT_EQ(segunda.cuentas[i].delClub() + segunda.cuentas[i].porRegla,
                primera.cuentas[i].delClub() + primera.cuentas[i].porRegla);
    }
    EXPECT_EQ(segunda.filasFuera, primera.filasFuera);
    EXPECT_EQ(segunda.mensaje->texto, c.final);
  }
}

// ---- The run's input checks ------------------------------------------------

TEST(ComprobarSolicitud, FaltanDatosOCasillasIncompatibles) {
  struct Caso {
    const char* nombre;
    const char* instalacion;
    const char* tecleado;
    QDate desde, hasta;
    CasillasImportacion casillas;
    const char* mensaje;  // null: the run may start
  };
  CasillasImportacion federativas;
  federativas.concursosFederativos = federativas.palomasFederativas = true;
  CasillasImportacion bdFederativa;
  bdFederativa.concursosFederativos = bdFederativa.palomasBDFederativa = true;
  CasillasImportacion soloConcursos;
  soloConcursos.concursosFederativos = true;
  const std::vector<Caso> tabla = {
      {"federacion sin club", "38000", "  ", kDia, kDia, {}, "Debe indicar las fechas"},
      {"sin primera fecha", "38000", "00101", QDate(), kDia, {}, "Debe indicar las fechas"},
      {"sin ultima fecha", "00101", "38000", kDia, QDate(), {}, "Debe indicar las fechas"},
      {"club con concursos y palomas federativas", "00101", "38000", kDia, kDia, federativas,
       "Debe elegir Concursos Federativos o Socios y Palomas."},
      {"club con concursos y BD federativa", "00101", "38000", kDia, kDia, bdFederativa,
       "Debe elegir Concursos Federativos o Socios y Palomas."},
      {"club con concursos", "00101", "38000", kDia, kDia, soloConcursos, nullptr},
      {"federacion", "038000", "101", kDia, kDia, federativas, nullptr},
  };
  for (const Caso& c : tabla) {
    SolicitudImportacion s{"/nada", c.instalacion, c.tecleado, {}, EdadesElegidas::Todas, c.desde, c.hasta, c.casillas,
                           kDia};
    const auto m = comprobarSolicitud(s);
    if (!c.mensaje) {
      EXPECT_FALSE(m) << c.nombre;
      continue;
    }
    ASSERT_TRUE(m) << c.nombre;
    EXPECT_TRUE(m->texto.startsWith(QString::fromUtf8(c.mensaje))) << c.nombre;
    EXPECT_EQ(m->tipo, TipoMensaje::Informacion) << c.nombre;
  }
}

}  // namespace
}  // namespace vindaro::importacion
