// The import run without windows: the start row and the emptied log, a
// step failing halfway or a lost unit leaving everything as it was, a
// refused package touching nothing, the zone filter from the club's zone
// at the run's start, and the run's own input checks.

#include "import/Importar.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/PaqueteRecibido.h"
#include "import/PaquetesRecibidos.h"

#include <QDir>
#include <QFile>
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
