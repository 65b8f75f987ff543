#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/comun/Sesion.h"
#include "app/reglas/Parametros.h"
#include "app/datos/Actualizaciones.h"
#include "app/impresion/Impresion.h"
#include "fixtures/Fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vindaro;

namespace {

QByteArray huella(const QString& ruta) {
  QFile f(ruta);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

Fila integridad(const QString& ruta) {
  QSqlDatabase db = abrirSqlite(ruta, true);
  Fila f = fila(db, "SELECT INTEGRIDAD, REPARACION FROM Integridad");
  cerrarConexion(db);
  return f;
}

void ponerBandera(const QString& ruta, const QVariant& valorBandera) {
  QSqlDatabase db = abrirSqlite(ruta);
  ejecutar(db, "UPDATE Integridad SET INTEGRIDAD = ?", {valorBandera});
  cerrarConexion(db);
}

}  // namespace

TEST(BanderaEjecucion, FinOrdenadoYFinInterrumpido) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("datos/winsetco.mdb");

  // First start on a machine: the flag database is made with its row.
  EXPECT_FALSE(BanderaEjecucion::abrir(ruta));
  EXPECT_EQ(integridad(ruta)["INTEGRIDAD"].toString(), "1");
  EXPECT_EQ(integridad(ruta)["REPARACION"].toInt(), 0);
  EXPECT_EQ(QFile::permissions(ruta) & 0x0077, 0) << "the file is private to its owner";

  // Orderly end, then a start: no advice, the count stays.
  BanderaEjecucion::cerrar(ruta);
  EXPECT_EQ(integridad(ruta)["INTEGRIDAD"].toString(), "0");
  EXPECT_FALSE(BanderaEjecucion::abrir(ruta));
  EXPECT_EQ(integridad(ruta)["REPARACION"].toInt(), 0);

  // The run was killed: the next start counts a repair and keeps the flag up.
  EXPECT_TRUE(BanderaEjecucion::abrir(ruta));
  EXPECT_EQ(integridad(ruta)["REPARACION"].toInt(), 1);
  EXPECT_EQ(integridad(ruta)["INTEGRIDAD"].toString(), "1");
  EXPECT_TRUE(BanderaEjecucion::abrir(ruta));
  EXPECT_EQ(integridad(ruta)["REPARACION"].toInt(), 2);

  // Any flag but the text "1" counts as an orderly end.
  for (const QVariant& v : {QVariant(""), QVariant("0"), QVariant("2"), QVariant(" 1")}) {
    ponerBandera(ruta, v);
    EXPECT_FALSE(BanderaEjecucion::abrir(ruta)) << v.toString().toStdString();
    EXPECT_EQ(integridad(ruta)["REPARACION"].toInt(), 2);
  }
}

TEST(BanderaEjecucion, FicheroAjenoNoSeToca) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("winsetco.mdb");
  QFile f(ruta);
  f.open(QIODevice::WriteOnly);
  f.write("esto no es una base de datos");
  f.close();
  const QByteArray antes = huella(ruta);
  try {
    BanderaEjecucion::abrir(ruta);
    FAIL() << "a foreign file must be refused";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains(ruta)) << e.texto().toStdString();
  }
  EXPECT_EQ(huella(ruta), antes);
}

// The hold on a working folder: one holder at a time, whether the other
// is this process or another one; released when the holder goes.
TEST(BloqueoCarpeta, UnSoloTitularALaVez) {
  QTemporaryDir dir;
  const QString fichero = BloqueoCarpeta::ruta(dir.path());
  // Another process asks the way a second start would, without waiting.
  auto libreParaOtroProceso = [&] { return QProcess::execute("flock", {"-n", fichero, "true"}) == 0; };
  {
    BloqueoCarpeta primero(dir.path());
    ASSERT_TRUE(primero.tomado());
    EXPECT_EQ(QFile::permissions(fichero) & 0x0077, 0) << "the lock file is private to its owner";
    BloqueoCarpeta segundo(dir.path());
    EXPECT_FALSE(segundo.tomado());
    EXPECT_FALSE(libreParaOtroProceso());
  }
  EXPECT_TRUE(libreParaOtroProceso());
  BloqueoCarpeta otraVez(dir.path());
  EXPECT_TRUE(otraVez.tomado());
}

TEST(BloqueoCarpeta, CarpetaInexistenteSeNombra) {
  QTemporaryDir dir;
  const QString carpeta = dir.filePath("no/existe");
  try {
    BloqueoCarpeta b(carpeta);
    FAIL() << "a missing folder cannot be held";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(BloqueoCarpeta::ruta(carpeta)))) << e.texto().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(carpeta));
}

TEST(AvisoIntegridad, TresLineasTerminadasEnBlanco) {
  const QStringList lineas = textoAvisoIntegridad().split("\r\n");
  ASSERT_EQ(lineas.size(), 3);
  EXPECT_TRUE(lineas[0].startsWith("Por problemas en la integridad de sus datos"));
  for (const auto& l : lineas) EXPECT_TRUE(l.endsWith(". ")) << l.toStdString();
}

class BaseDatosTest : public ::testing::Test {
 protected:
  void SetUp() override { rutas = RutasTrabajo::de(dir.path()); }
  void TearDown() override { CerrarBaseDatos(db); }

  // Expects AbrirBaseDatos to refuse the file with a text naming it and
  // containing `causa`, and the file to be left as it was.
  void esperarRechazo(const QString& causa) {
    const QByteArray antes = huella(rutas.gRutaBD);
    try {
      db = AbrirBaseDatos(rutas.gRutaBD);
      FAIL() << "se esperaba: " << causa.toStdString();
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(rutas.gRutaBD))) << e.texto().toStdString();
      EXPECT_TRUE(e.texto().contains(causa)) << e.texto().toStdString();
    }
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(huella(rutas.gRutaBD), antes);
  }

  void crearYCerrar() {
    db = AbrirBaseDatos(rutas.gRutaBD);
    CerrarBaseDatos(db);
  }

  void alterar(const QString& sql) {
    QSqlDatabase otra = abrirSqlite(rutas.gRutaBD);
    ejecutar(otra, sql);
    cerrarConexion(otra);
  }

  QTemporaryDir dir;
  RutasTrabajo rutas;
  QSqlDatabase db;
};

TEST_F(BaseDatosTest, UnaBaseNuevaSeCreaConSusFilas) {
  db = AbrirBaseDatos(rutas.gRutaBD);
  ASSERT_TRUE(db.isOpen());
  EXPECT_EQ(QFile::permissions(rutas.gRutaBD) & 0x0077, 0);
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Genera").toInt(), 1);
  const Fila g = fila(db, "SELECT * FROM Genera");
  EXPECT_EQ(g["ClubPorDefecto"].toString(), "00000");
  EXPECT_EQ(g["Predeterminado"].toInt(), 3);
  EXPECT_EQ(g["MaxARCorreccion"].toString(), "00:01:00");
  EXPECT_EQ(g["HoraARComprobador"].toDouble(), 1.0);
  EXPECT_EQ(g["PorcentajePuntos"].toInt(), 10);
  EXPECT_EQ(g["EMail"].toString(), " ");

  EXPECT_TRUE(leerGenera(db).dibujo);
  EXPECT_EQ(CargarMonedas(db), QStringLiteral("#,##0.00 €"));
  EXPECT_EQ(entrarConClave(db, QStringLiteral("VINDARO")), ResultadoClave::Usuario);

  auto columna = [&](const QString& sql) {
    QStringList r;
    for (const auto& f : filas(db, sql)) r << f.first().toString();
    return r;
  };
  EXPECT_EQ(columna("SELECT Codigo FROM TipoAnilla ORDER BY rowid"), (QStringList{"ESP", "CAN"}));
  EXPECT_EQ(columna("SELECT Modalidad FROM Modalidad ORDER BY Orden"), (QStringList{"CO", "DE", "SE", "SD", "FC"}));
  EXPECT_EQ(columna("SELECT CodigoApuestaImporte FROM ApuestasImportes ORDER BY Importe"),
            (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_GT(valor(db, "SELECT COUNT(*) FROM ApuestasTipo").toInt(), 0);
  // Codes and rings are compared without regard to case.
  ejecutar(db, "INSERT INTO Club (Codigo, Nombre) VALUES ('0010A', 'Uno')");
  EXPECT_EQ(valor(db, "SELECT Nombre FROM Club WHERE Codigo = ?", {"0010a"}).toString(), "Uno");

  // A second start opens the same file without creating anything.
  CerrarBaseDatos(db);
  db = AbrirBaseDatos(rutas.gRutaBD);
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Genera").toInt(), 1);
}

TEST_F(BaseDatosTest, FicherosQueNoSonDeVindaroSeRechazan) {
  struct Caso {
    QByteArray contenido;
    const char* causa;
  };
  const Caso casos[] = {
      {QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24), "Access"},
      {QByteArray("texto cualquiera que no es una base de datos"), "no es una base de datos de Vindaro"},
  };
  for (const auto& c : casos) {
    QFile f(rutas.gRutaBD);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.contenido);
    f.close();
    esperarRechazo(QString::fromUtf8(c.causa));
  }
}

TEST_F(BaseDatosTest, BasesIncompletasSeRechazan) {
  crearYCerrar();
  alterar("DROP TABLE Socio");
  esperarRechazo("le falta la tabla Socio");

  QFile::remove(rutas.gRutaBD);
  crearYCerrar();
  alterar("DELETE FROM Genera");
  esperarRechazo("Genera no tiene el registro");

  QFile::remove(rutas.gRutaBD);
  crearYCerrar();
  alterar("PRAGMA user_version = 99");
  esperarRechazo("más reciente");
}

// A database of an earlier version is brought up to date when opened:
// the press listing's work table of the last step is there.
TEST_F(BaseDatosTest, BaseAnteriorSeActualiza) {
  crearYCerrar();
  alterar("DROP TABLE Prensa");
  alterar("PRAGMA user_version = 8");
  db = AbrirBaseDatos(rutas.gRutaBD);
  EXPECT_EQ(versionEsquema(db), kVersionEsquema);
  EXPECT_TRUE(valor(db, "SELECT 1 FROM sqlite_master WHERE name = 'Prensa_ClubSocio'").isValid());
}

TEST_F(BaseDatosTest, BaseBloqueadaPorOtroPrograma) {
  crearYCerrar();
  QSqlDatabase otro = abrirSqlite(rutas.gRutaBD);
  ejecutar(otro, "BEGIN EXCLUSIVE");
  ejecutar(otro, "UPDATE Genera SET Clave = 'x'");
  esperarRechazo("bloqueada");
  ejecutar(otro, "ROLLBACK");
  cerrarConexion(otro);
  db = AbrirBaseDatos(rutas.gRutaBD);
  EXPECT_TRUE(db.isOpen());
}

TEST_F(BaseDatosTest, CarpetaDeSoloLectura) {
  crearYCerrar();
  // Root writes anywhere, so the folder is made immutable instead of read-only.
  if (QProcess::execute("chattr", {"+i", dir.path()}) != 0) GTEST_SKIP() << "chattr no disponible";
  esperarRechazo("solo lectura");
  QProcess::execute("chattr", {"-i", dir.path()});

  // Nor is a missing database created in such a folder.
  QFile::remove(rutas.gRutaBD);
  ASSERT_EQ(QProcess::execute("chattr", {"+i", dir.path()}), 0);
  EXPECT_THROW(AbrirBaseDatos(rutas.gRutaBD), ErrorBD);
  QProcess::execute("chattr", {"-i", dir.path()});
  EXPECT_FALSE(QFile::exists(rutas.gRutaBD));
}

TEST_F(BaseDatosTest, ParametrosDelSistema) {
  db = AbrirBaseDatos(rutas.gRutaBD);
  ejecutar(db, "UPDATE Genera SET MaxARComprobador = '00:01:00', HoraARComprobador = 10, "
               "MaxARCorreccion = '00:01:30', HoraARCorreccion = 1.5, MaxDifSol = '00:10:00', "
               "PorcentajePuntos = 25, EMail = 'fed@example.org', ControlEnvio = 'cuenta'");
  const ParametrosGenera p = CargarParametros(db);
  EXPECT_EQ(p.gMaxARComprobador, 60);
  EXPECT_EQ(p.gHoraARComprobador, 36000);
  EXPECT_EQ(p.gMaxARCorreccion, 90);
  EXPECT_EQ(p.gHoraARCorreccion, 5400);
  // The installation club is not a club: the federation title stands for it.
  EXPECT_EQ(p.gClubPorDefecto, "00000");
  EXPECT_EQ(p.gNombreClubPorDefecto.size(), 70);
  EXPECT_EQ(p.gNombreClubPorDefecto, kTituloFederacion);

  ejecutar(db, "INSERT INTO Club (Codigo, Nombre) VALUES ('00000', 'C.C. La Atalaya')");
  EXPECT_EQ(CargarParametros(db).gNombreClubPorDefecto, "C.C. La Atalaya");

  ejecutar(db, "UPDATE Genera SET MaxARCorreccion = 'nada'");
  EXPECT_THROW(CargarParametros(db), ErrorBD);
}

TEST_F(BaseDatosTest, MonedaSinEjercicioNoEsUnError) {
  db = AbrirBaseDatos(rutas.gRutaBD);
  ejecutar(db, "UPDATE Ejercicios SET moneda = 'USD'");
  EXPECT_EQ(CargarMonedas(db), "");
  ejecutar(db, "DELETE FROM Ejercicios");
  EXPECT_EQ(CargarMonedas(db), "");
}

TEST(BaseDatosTerminal, AbrirOExplicarPorQueNo) {
  QTemporaryDir dir;
  const RutasTrabajo rutas = RutasTrabajo::de(dir.path());
  QString error;
  QSqlDatabase db;
  EXPECT_FALSE(AbrirBaseDatosTerminal(rutas.gRutaBDTerminal, error, db));
  EXPECT_TRUE(error.startsWith("No se ha podido abrir la base de datos.\r\n")) << error.toStdString();
  EXPECT_FALSE(db.isValid());
  EXPECT_FALSE(QFile::exists(rutas.gRutaBDTerminal)) << "a missing database is not created here";

  QSqlDatabase crear = abrirSqlite(rutas.gRutaBDTerminal);
  ejecutar(crear, "CREATE TABLE Terminal (Codigo TEXT)");
  cerrarConexion(crear);
  error.clear();
  EXPECT_TRUE(AbrirBaseDatosTerminal(rutas.gRutaBDTerminal, error, db));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_TRUE(db.isOpen());
  cerrarConexion(db);
}

// A new folder's club-race championship: made once, marked Social, and
// never over a championship the folder already has.
TEST(CampeonatoSocial, SoloCuandoFalta) {
  struct Caso {
    const char* nombre;
    const char* previo;  // a championship row already there, or nullptr
    const char* esperado;  // codes and Social marks after two runs
  };
  const Caso casos[] = {
      {"carpeta nueva", nullptr, "50:1"},
      {"ya hay uno social", "('07', 'LOCAL', 1)", "07:1"},
      {"el 50 ya existe", "('50', 'PROPIO', 0)", "50:0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir dir;
    QSqlDatabase db = AbrirBaseDatos(dir.filePath("Vindaro.mdb"));
    if (c.previo)
      ejecutar(db, QStringLiteral("INSERT INTO Campeonato (Codigo, Campeonato, Social) VALUES ") + c.previo);
    crearCampeonatoSocial(db);
    crearCampeonatoSocial(db);
    QStringList filas;
    for (const Fila& f : vindaro::filas(db, "SELECT Codigo, Social FROM Campeonato ORDER BY Codigo"))
      filas << f["Codigo"].toString() + ":" + f["Social"].toString();
    EXPECT_EQ(filas.join(",").toStdString(), c.esperado);
    if (!c.previo) {
      const Fila f = fila(db, "SELECT * FROM Campeonato");
      EXPECT_EQ(f["Campeonato"].toString(), "SOCIAL");
      EXPECT_EQ(f["Federativo"].toInt(), 0);
    }
    CerrarBaseDatos(db);
  }
}

// The first-start work is due where the database says so: no installation
// club chosen and no championship marked social. A folder set up, by this
// version or an earlier one, is not asked again.
TEST(PrimerArranque, PorPrepararSegunLaBase) {
  struct Caso {
    const char* nombre;
    const char* club;        // Genera.ClubPorDefecto, or nullptr: the new database's
    const char* campeonato;  // a championship row (Codigo, Campeonato, Social), or nullptr
    bool porPreparar;
  };
  const Caso casos[] = {
      {"carpeta nueva", nullptr, nullptr, true},
      {"club en blanco", " ", nullptr, true},
      {"club de ceros", "0", nullptr, true},
      {"el 50 tomado sin marca social", nullptr, "('50', 'PROPIO', 0)", true},
      {"club elegido sin campeonato social", "00101", nullptr, false},
      {"la federación", "38000", nullptr, false},
      {"pregunta dejada con Salir", nullptr, "('50', 'SOCIAL', 1)", false},
      {"club y campeonato social", "00101", "('07', 'LOCAL', 1)", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir dir;
    QSqlDatabase db = AbrirBaseDatos(dir.filePath("Vindaro.mdb"));
    EXPECT_EQ(valor(db, "SELECT ClubPorDefecto FROM Genera").toString(), "00000");
    if (c.club) ejecutar(db, "UPDATE Genera SET ClubPorDefecto = ?", {QString::fromUtf8(c.club)});
    if (c.campeonato)
      ejecutar(db, QStringLiteral("INSERT INTO Campeonato (Codigo, Campeonato, Social) VALUES ") + c.campeonato);
    EXPECT_EQ(instalacionPorPreparar(db), c.porPreparar);
    CerrarBaseDatos(db);
  }
}

// The first-start work is one unit: the club and the pictures flag when the
// user gave them, and championship 50 "SOCIAL"; when the championship
// cannot be made, the club is not stored either and the work is still due.
TEST(PrimerArranque, UnaSolaUnidad) {
  const auto estado = [](const QSqlDatabase& db) {
    QStringList e{valor(db, "SELECT ClubPorDefecto || '/' || Dibujo FROM Genera").toString()};
    for (const Fila& f : filas(db, "SELECT Codigo, Campeonato, Social FROM Campeonato ORDER BY Codigo"))
      e << f["Codigo"].toString() + ":" + f["Campeonato"].toString() + ":" + f["Social"].toString();
    return e.join(' ').toStdString();
  };
  struct Caso {
    const char* nombre;
    std::optional<ParametrosInstalacion> club;
    bool falla;  // the championship's insert refused
    const char* esperado;
  };
  const Caso casos[] = {
      {"club elegido", ParametrosInstalacion{"00777", false}, false, "00777/0 50:SOCIAL:1"},
      {"pregunta dejada", std::nullopt, false, "00000/1 50:SOCIAL:1"},
      {"el campeonato no se puede crear", ParametrosInstalacion{"00777", false}, true, "00000/1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir dir;
    QSqlDatabase db = AbrirBaseDatos(dir.filePath("Vindaro.mdb"));
    if (c.falla)
      ejecutar(db, "CREATE TRIGGER sin_campeonatos BEFORE INSERT ON Campeonato BEGIN SELECT RAISE(ABORT, 'lleno'); END");
    if (c.falla) {
      EXPECT_THROW(prepararInstalacion(db, c.club), ErrorBD);
    } else {
      prepararInstalacion(db, c.club);
    }
    EXPECT_EQ(estado(db), c.esperado);
    EXPECT_EQ(instalacionPorPreparar(db), c.falla);
    CerrarBaseDatos(db);
  }
}

// ---- What a killed writer leaves -------------------------------------------

namespace {

// Runs `trabajo` in a child process of this one (a fork: no connection of
// the parent's is open on the files it touches); the child ends with
// `trabajo`, killed or at its end (status 0; 2 when it threw). Its pid.
template <class F>
pid_t enProcesoHijo(F&& trabajo) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    try {
      trabajo();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  return pid;
}

int esperarHijo(pid_t pid) {
  int estado = 0;
  while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  return estado;
}

bool matado(int estado) { return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL; }

// File names with the suffix a making gives its temporary file
// ("Vindaro.mdb.nueva.k3J9aB") written as "XXXXXX".
QStringList sinSufijoPropio(QStringList nombres) {
  static const QRegularExpression sufijo(QStringLiteral("(\\.nueva\\.)[A-Za-z0-9]{6}"));
  for (QString& n : nombres) n.replace(sufijo, QStringLiteral("\\1XXXXXX"));
  return nombres;
}

// A writer killed in the middle of a large unit on the database at `ruta`,
// after `cambio` (a change of its existing rows) and a table of 20,000
// rows of 200 bytes on a page cache of ten pages: the cache spills, pages
// of the unit reach the file, and the hot journal stays beside it.
void unidadMatadaAMitad(const QString& ruta, const QString& cambio) {
  const qint64 antes = QFileInfo(ruta).size();
  const pid_t pid = enProcesoHijo([&] {
    QSqlDatabase db = abrirSqlite(ruta);
    ejecutar(db, "PRAGMA cache_size = 10");
    ejecutar(db, "BEGIN");
    ejecutar(db, cambio);
    ejecutar(db, "CREATE TABLE cortada (y)");
    ejecutar(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                 "INSERT INTO cortada SELECT randomblob(200) FROM n");
    ::raise(SIGKILL);
  });
  ASSERT_TRUE(matado(esperarHijo(pid))) << ruta.toStdString();
  ASSERT_TRUE(QFileInfo::exists(ruta + "-journal")) << ruta.toStdString();
  ASSERT_GT(QFileInfo(ruta).size(), antes) << "the unit did not reach the file: " << ruta.toStdString();
}

// Makes a side database at `ruta` and closes it.
void hacerBase(const QString& ruta, void (*crear)(const QSqlDatabase&)) { const Conexion c(abrirBaseAuxiliar(ruta, crear)); }

// What a database holds once opened again: its check, whether the killed
// unit's table is there, and `consulta`'s value.
struct EstadoBase {
  QString comprobacion;
  bool cortada = true;
  QString valor;
};

EstadoBase estadoDe(const QSqlDatabase& db, const QString& consulta) {
  return {valor(db, "PRAGMA integrity_check").toString(),
          valor(db, "SELECT 1 FROM sqlite_master WHERE name = 'cortada'").isValid(), valor(db, consulta).toString()};
}

}  // namespace

// Every database of a working folder with a unit killed half-way, then the
// program's start path on it: the main database (checked on a read-only
// connection first), the clock terminals read read-only as the capture and
// the entries' import read them, the printing support, the exchange
// template at the login's upgrades. Each opens with the data as they were
// before the unit, whole, and no journal is left.
TEST(UnidadCortada, ElArranqueDeshaceLaUnidadEnCadaBase) {
  QTemporaryDir dir;
  const RutasTrabajo rutas = RutasTrabajo::de(dir.path());
  const QString plantilla = rutaPlantillaExportar(dir.path());
  const QString soporte = rutaBaseSoporte(dir.path());
  {
    QSqlDatabase db = AbrirBaseDatos(rutas.gRutaBD);
    ASSERT_TRUE(ejecutarActualizaciones(db, plantilla, rutas.gRutaBDTerminal, 1).avisos.isEmpty());
    ejecutar(db, "INSERT INTO Club (Codigo, Nombre) VALUES ('00101', 'Antes')");
    CerrarBaseDatos(db);
    QSqlDatabase s = abrirBaseSoporte(dir.path());
    cerrarConexion(s);
  }
  struct Caso {
    QString ruta;
    QString cambio;
    QString consulta;
    QString esperado;
  };
  const Caso casos[] = {
      {rutas.gRutaBD, "UPDATE Club SET Nombre = 'Después'", "SELECT Nombre FROM Club WHERE Codigo = '00101'", "Antes"},
      {rutas.gRutaBDTerminal, "DELETE FROM Terminal", "SELECT COUNT(*) > 0 FROM Terminal", "1"},
      {soporte, "CREATE TABLE otra (z)", "SELECT COUNT(*) FROM sqlite_master WHERE name = 'otra'", "0"},
      {plantilla, "DROP TABLE Socio", "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Socio'", "1"},
  };
  for (const Caso& c : casos) unidadMatadaAMitad(c.ruta, c.cambio);

  QSqlDatabase db = AbrirBaseDatos(rutas.gRutaBD);
  QString error;
  QSqlDatabase terminal;
  EXPECT_TRUE(AbrirBaseDatosTerminal(rutas.gRutaBDTerminal, error, terminal, true)) << error.toStdString();
  cerrarConexion(terminal);
  QSqlDatabase s = abrirBaseSoporte(dir.path());
  cerrarConexion(s);
  EXPECT_TRUE(ejecutarActualizaciones(db, plantilla, rutas.gRutaBDTerminal, 1).avisos.isEmpty());
  CerrarBaseDatos(db);

  for (const Caso& c : casos) {
    const Conexion abierta(abrirSqlite(c.ruta, true));
    const EstadoBase e = estadoDe(abierta, c.consulta);
    EXPECT_EQ(e.comprobacion, "ok") << c.ruta.toStdString();
    EXPECT_FALSE(e.cortada) << c.ruta.toStdString();
    EXPECT_EQ(e.valor, c.esperado) << c.ruta.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.ruta + "-journal")) << c.ruta.toStdString();
  }
}

// A database the terminal capture opens read-only, with nothing before it
// that writes (a programmer-mode login does not upgrade the terminals).
TEST(UnidadCortada, LecturaSoloDeUnaBaseConDiarioPendiente) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("VindaroTerminal.mdb");
  hacerBase(ruta, crearEsquemaTerminal);
  unidadMatadaAMitad(ruta, "DELETE FROM Terminal");
  const Conexion db(abrirBaseExistente(ruta, true));
  const EstadoBase e = estadoDe(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Terminal'");
  EXPECT_EQ(e.comprobacion, "ok");
  EXPECT_FALSE(e.cortada);
  EXPECT_EQ(e.valor, "1");
}

// An empty file where a database should be (a creation an older version
// left cut) is taken as not made yet and made; a journal left beside it
// (here one of another database's killed unit) is not rolled into the new
// one. The main database also says it was made.
TEST(CreacionCortada, FicheroVacioSeHaceDeNuevo) {
  QTemporaryDir ajena;
  const QString otra = ajena.filePath("otra.mdb");
  hacerBase(otra, crearEsquemaPlantilla);
  unidadMatadaAMitad(otra, "DROP TABLE Socio");

  struct Caso {
    const char* fichero;
    bool conDiario;
  };
  for (const Caso& c : {Caso{"Vindaro.mdb", false}, Caso{"Vindaro.mdb", true}, Caso{"exportar.mdb", false},
                        Caso{"exportar.mdb", true}, Caso{"soporte.mdb", true}}) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(c.fichero);
    const QString que = QStringLiteral("%1%2").arg(c.fichero, c.conDiario ? " con diario" : "");
    QFile vacio(ruta);
    ASSERT_TRUE(vacio.open(QIODevice::WriteOnly));
    vacio.close();
    if (c.conDiario) { ASSERT_TRUE(QFile::copy(otra + "-journal", ruta + "-journal")); }

    QSqlDatabase db;
    if (QString(c.fichero) == "Vindaro.mdb") {
      bool creada = false;
      db = AbrirBaseDatos(ruta, &creada);
      EXPECT_TRUE(creada) << que.toStdString();
      EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Genera").toInt(), 1) << que.toStdString();
    } else {
      db = abrirBaseAuxiliar(ruta, QString(c.fichero) == "exportar.mdb" ? crearEsquemaPlantilla : crearEsquemaSoporte);
    }
    EXPECT_EQ(valor(db, "PRAGMA integrity_check").toString(), "ok") << que.toStdString();
    EXPECT_GT(valor(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt(), 0) << que.toStdString();
    cerrarConexion(db);
    EXPECT_FALSE(QFileInfo::exists(ruta + "-journal")) << que.toStdString();
    EXPECT_EQ(QFile::permissions(ruta) & 0x0077, 0) << que.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.fichero}) << que.toStdString();
  }

  // A second start on a database it did not make says so.
  QTemporaryDir dir;
  QSqlDatabase db = AbrirBaseDatos(dir.filePath("Vindaro.mdb"));
  CerrarBaseDatos(db);
  bool creada = true;
  db = AbrirBaseDatos(dir.filePath("Vindaro.mdb"), &creada);
  EXPECT_FALSE(creada);
  CerrarBaseDatos(db);
}

namespace {

// Where the start in a child process is killed, by SQLite's own hooks on
// the connections it opens (an automatic extension, set in the child
// only): when it opens the temporary file it has just made, at the first
// commit of a unit of the schema on that file, or when it opens the
// database once it is in its place. Each point is reached once, always.
enum class PuntoCreacion { Ninguno, TemporalHecho, UnidadDelEsquema, EnSuSitio };
PuntoCreacion puntoCreacion = PuntoCreacion::Ninguno;

int matarEnCommit(void*) {
  ::raise(SIGKILL);
  return 0;
}

int matarEnPuntoCreacion(sqlite3* db, const char**, const sqlite3_api_routines*) {
  const QString fichero = QString::fromUtf8(sqlite3_db_filename(db, "main"));
  if (fichero.contains(QLatin1String("/Vindaro.mdb.nueva."))) {
    if (puntoCreacion == PuntoCreacion::TemporalHecho) ::raise(SIGKILL);
    if (puntoCreacion == PuntoCreacion::UnidadDelEsquema) sqlite3_commit_hook(db, matarEnCommit, nullptr);
  } else if (fichero.endsWith(QLatin1String("/Vindaro.mdb")) && puntoCreacion == PuntoCreacion::EnSuSitio) {
    ::raise(SIGKILL);
  }
  return SQLITE_OK;
}

}  // namespace

// A start killed while it makes the main database, at certain points:
// with its temporary file just made, inside a unit of its schema, or once
// the database is in its place; or not killed. What stays is no database
// or a whole one, never a file that a later start refuses; the next start
// opens it (making it when it is not there) and nothing made half is left
// beside it.
TEST(CreacionCortada, ArranqueMatadoMientrasCreaLaBase) {
  struct Caso {
    const char* que;
    PuntoCreacion punto;
    QStringList quedan;  // the folder's files after the child's end
  };
  const Caso casos[] = {
      {"con el fichero temporal recién hecho", PuntoCreacion::TemporalHecho, {"Vindaro.mdb.nueva.XXXXXX"}},
      {"en una unidad del esquema", PuntoCreacion::UnidadDelEsquema,
       {"Vindaro.mdb.nueva.XXXXXX", "Vindaro.mdb.nueva.XXXXXX-journal"}},
      {"ya en su sitio", PuntoCreacion::EnSuSitio, {"Vindaro.mdb"}},
      {"sin matarlo", PuntoCreacion::Ninguno, {"Vindaro.mdb"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("Vindaro.mdb");
    const pid_t pid = enProcesoHijo([&] {
      puntoCreacion = c.punto;
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(matarEnPuntoCreacion));
      QSqlDatabase db = AbrirBaseDatos(ruta);
      CerrarBaseDatos(db);
    });
    const int estado = esperarHijo(pid);
    if (c.punto == PuntoCreacion::Ninguno) {
      EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    } else {
      EXPECT_TRUE(matado(estado));
    }
    EXPECT_EQ(sinSufijoPropio(QDir(dir.path()).entryList(QDir::Files, QDir::Name)), c.quedan);

    const bool habia = QFileInfo::exists(ruta);
    bool creada = false;
    QSqlDatabase db = AbrirBaseDatos(ruta, &creada);
    EXPECT_EQ(creada, !habia);
    EXPECT_EQ(valor(db, "PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Genera").toInt(), 1);
    CerrarBaseDatos(db);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Vindaro.mdb"});
  }
}

// A creation killed after its schema is written but before the file is in
// place leaves no database under its name.
TEST(CreacionCortada, MatadaAntesDePonerseEnSuSitio) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("VindaroTerminal.mdb");
  const pid_t pid = enProcesoHijo([&] {
    abrirBaseAuxiliar(ruta, [](const QSqlDatabase& db) {
      crearEsquemaTerminal(db);
      ::raise(SIGKILL);
    });
  });
  ASSERT_TRUE(matado(esperarHijo(pid)));
  EXPECT_FALSE(QFileInfo::exists(ruta));
  EXPECT_EQ(sinSufijoPropio(QDir(dir.path()).entryList(QDir::Files)), QStringList{"VindaroTerminal.mdb.nueva.XXXXXX"});
  QString error;
  QSqlDatabase db;
  EXPECT_FALSE(AbrirBaseDatosTerminal(ruta, error, db));
  EXPECT_TRUE(error.contains("No existe el fichero")) << error.toStdString();

  db = abrirBaseAuxiliar(ruta, crearEsquemaTerminal);
  EXPECT_TRUE(valor(db, "SELECT 1 FROM sqlite_master WHERE name = 'Terminal'").isValid());
  cerrarConexion(db);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"VindaroTerminal.mdb"});
}

// A database made and renamed into place whose folder does not reach the
// disk is not made: a power cut could take its name away. Said with the
// database, the folder and the system's cause, by every road that makes
// one.
TEST(CreacionCortada, CarpetaQueNoLlegaAlDiscoNoEsBaseCreada) {
  struct Caso {
    const char* que;
    const char* fichero;
    std::function<void(const QString& ruta)> abrir;
  };
  const Caso casos[] = {
      {"la base principal", "Vindaro.mdb",
       [](const QString& ruta) {
         bool creada = false;
         QSqlDatabase db = AbrirBaseDatos(ruta, &creada);
         CerrarBaseDatos(db);
         ADD_FAILURE() << "made, creada " << creada;
       }},
      {"una base auxiliar", "VindaroTerminal.mdb",
       [](const QString& ruta) {
         hacerBase(ruta, crearEsquemaTerminal);
         ADD_FAILURE() << "made";
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(c.fichero);
    QStringList vistas;
    fixtures::SincronizacionFijada fallida(Sincronizado::Carpeta, [&](const QString& carpeta, const std::function<int()>&) {
      vistas << carpeta;
      return EIO;
    });
    try {
      c.abrir(ruta);
    } catch (const ErrorBD& e) {
      EXPECT_EQ(e.texto(), "No se ha podido crear la base de datos " + ruta +
                               ".\nNo se ha podido guardar en el disco la carpeta " + dir.path() +
                               ": error de E/S (Input/output error).");
    }
    EXPECT_EQ(vistas, QStringList{dir.path()});
  }
}

// ---- Starts at the same moment ---------------------------------------------

namespace {

// Runs `trabajo` in `n` child processes released at the same moment: each
// child says it is ready on one pipe and then waits on another, which the
// parent closes once every child is ready. A child ends with what
// `trabajo` returns (2, the cause on its error output, when it threw).
// The children's end statuses.
template <class F>
std::vector<int> aLaVez(int n, F&& trabajo) {
  int listos[2], salida[2];
  if (::pipe2(listos, O_CLOEXEC) != 0) return {};
  if (::pipe2(salida, O_CLOEXEC) != 0) {
    ::close(listos[0]);
    ::close(listos[1]);
    return {};
  }
  std::vector<pid_t> hijos;
  for (int i = 0; i < n; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(listos[0]);
      ::close(salida[1]);
      char c = 'x';
      if (::write(listos[1], &c, 1) != 1) ::_exit(3);
      ::close(listos[1]);
      while (::read(salida[0], &c, 1) < 0 && errno == EINTR) {
      }
      int fin = 2;
      try {
        fin = trabajo();
      } catch (const ErrorBD& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
      } catch (...) {
      }
      ::_exit(fin);
    }
    if (pid > 0) hijos.push_back(pid);
  }
  ::close(listos[1]);
  ::close(salida[0]);
  size_t preparados = 0;
  char c;
  while (preparados < hijos.size()) {
    const ssize_t leidos = ::read(listos[0], &c, 1);
    if (leidos == 1)
      ++preparados;
    else if (leidos == 0 || errno != EINTR)
      break;  // a child ended before it was ready
  }
  ::close(listos[0]);
  ::close(salida[1]);  // releases them all
  std::vector<int> estados;
  for (const pid_t pid : hijos) estados.push_back(esperarHijo(pid));
  return estados;
}

// Everything a database holds: its check, its schema and every row of
// every table (a salted hash as its kind alone: its salt is new each time).
QString todoLoGuardado(const QString& ruta) {
  static const QRegularExpression resumen(QStringLiteral("(pbkdf2-sha256)\\$[^,]*"));
  const Conexion db(abrirSqlite(ruta, true));
  QStringList t{valor(db, "PRAGMA integrity_check").toString()};
  QStringList tablas;
  for (const Fila& f : filas(db, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name")) {
    t << f["type"].toString() + ' ' + f["name"].toString() + ": " + f["sql"].toString();
    if (f["type"].toString() == "table") tablas << f["name"].toString();
  }
  for (const QString& tabla : tablas)
    for (const Fila& f : filas(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(tabla))) {
      QStringList campos;
      for (auto it = f.cbegin(); it != f.cend(); ++it) campos << it.key() + '=' + it.value().toString();
      QString linea = tabla + ": " + campos.join(',');
      t << linea.replace(resumen, QStringLiteral("\\1"));
    }
  return t.join('\n');
}

// An empty file of each name in `carpeta`.
void dejarVacios(const QString& carpeta, const QStringList& nombres) {
  for (const QString& n : nombres) {
    QFile f(QDir(carpeta).filePath(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
  }
}

}  // namespace

// Starts at the same moment on an account or a folder whose database is
// not made yet (or left an empty file, or with what a cut making left
// under a temporary name): each one starts, one makes the database, the
// others find it made, and the database holds what one start alone would
// leave after as many starts one after another; no temporary file stays,
// the file is its owner's only. Many rounds, for a race shows only now and
// then.
TEST(ArranquesALaVez, UnoHaceLaBaseYLosDemasLaEncuentran) {
  constexpr int kArranques = 4;
  struct Caso {
    const char* que;
    const char* fichero;
    QStringList antes;  // empty files in the folder before the starts
    // What a start does with the database: 1 when it found itself the
    // first (it made the database; the run flag was clear), else 0.
    int (*arrancar)(const QString& ruta);
    QString linea;  // a line the database holds after the starts
    int rondas;     // the main database costs its password's hash each time
  };
  const auto bandera = [](const QString& ruta) { return BanderaEjecucion::abrir(ruta) ? 0 : 1; };
  const auto principal = [](const QString& ruta) {
    bool creada = false;
    QSqlDatabase db = AbrirBaseDatos(ruta, &creada);
    CerrarBaseDatos(db);
    return creada ? 1 : 0;
  };
  const Caso casos[] = {
      // The first start finds the flag clear; the three after it find it
      // raised and count a repair each.
      {"el fichero de control de la cuenta", "winsetco.mdb", {}, bandera, "Integridad: INTEGRIDAD=1,REPARACION=3", 20},
      {"la base principal", "Vindaro.mdb", {}, principal, "table Genera: ", 5},
      {"la base principal sobre un fichero vacío y restos de creaciones cortadas", "Vindaro.mdb",
       {"Vindaro.mdb", "Vindaro.mdb.nueva", "Vindaro.mdb.nueva.Ab12Cd", "Vindaro.mdb.nueva.Ab12Cd-journal"},
       principal, "table Genera: ", 5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // The reference: the same starts one after another.
    QTemporaryDir solo;
    dejarVacios(solo.path(), c.antes);
    const QString rutaSolo = solo.filePath(c.fichero);
    for (int i = 0; i < kArranques; ++i) EXPECT_EQ(c.arrancar(rutaSolo), i == 0 ? 1 : 0);
    const QString referencia = todoLoGuardado(rutaSolo);
    ASSERT_TRUE(referencia.startsWith("ok\n")) << referencia.toStdString();
    ASSERT_TRUE(referencia.contains("\n" + c.linea)) << referencia.toStdString();

    for (int ronda = 0; ronda < c.rondas && !::testing::Test::HasFailure(); ++ronda) {
      SCOPED_TRACE(ronda);
      QTemporaryDir dir;
      dejarVacios(dir.path(), c.antes);
      const QString ruta = dir.filePath(c.fichero);
      const std::vector<int> estados = aLaVez(kArranques, [&] { return c.arrancar(ruta); });
      ASSERT_EQ(estados.size(), size_t(kArranques));
      int primeros = 0;
      for (const int e : estados) {
        ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) <= 1) << "a start was refused: status " << e;
        primeros += WEXITSTATUS(e);
      }
      EXPECT_EQ(primeros, 1);
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.fichero});
      EXPECT_EQ(QFile::permissions(ruta) & 0x0077, 0);
      EXPECT_EQ(todoLoGuardado(ruta), referencia);
    }
  }
}

namespace {

// Starts of the run flag in `n` child processes, on an account whose flag
// database is there, with the race between reading the flag and setting
// it opened as wide as it goes, by the start's own stopping points: each
// child opens the flag's database and waits until all have (then they go
// on together); a child that has read the flag stops before setting it
// until every child has either read it too or is waiting for the
// database's write lock (told by a busy handler put on its connection, in
// the place of the waiting it would do by itself). So a start that reads
// the flag outside the unit that sets it is caught every round, with no
// timing. The children's end statuses: 1 for a start that found the flag
// clear, 0 for one that counted a repair, 2 when it threw.
int avisosBandera = -1;  // the child's end of the pipe it reports on
bool esperaAvisada = false;

void avisarBandera(char c) {
  while (::write(avisosBandera, &c, 1) < 0 && errno == EINTR) {
  }
}

char leerByte(int fd) {
  char c = 0;
  ssize_t n;
  while ((n = ::read(fd, &c, 1)) < 0 && errno == EINTR) {
  }
  return n == 1 ? c : 0;
}

int esperarEscrituraAvisando(void*, int veces) {
  if (!esperaAvisada) {
    esperaAvisada = true;
    avisarBandera('e');
  }
  sqlite3_sleep(1);
  return veces < 600000;  // gives up after some ten minutes: a start that hangs
}

std::vector<int> banderasConLaCarreraAbierta(int n, const QString& ruta) {
  int avisos[2], salida[2], paso[2];
  if (::pipe2(avisos, O_CLOEXEC) != 0 || ::pipe2(salida, O_CLOEXEC) != 0 || ::pipe2(paso, O_CLOEXEC) != 0) return {};
  std::vector<pid_t> hijos;
  for (int i = 0; i < n; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(avisos[0]);
      ::close(salida[1]);
      ::close(paso[1]);
      avisosBandera = avisos[1];
      BanderaEjecucion::Ganchos ganchos;
      ganchos.abierta = [&](const QSqlDatabase& db) {
        sqlite3_busy_handler(manejadorSqlite(db), esperarEscrituraAvisando, nullptr);
        avisarBandera('a');
        leerByte(salida[0]);  // the parent closes it: all go on together
      };
      ganchos.leida = [&] {
        avisarBandera('l');
        if (leerByte(paso[0]) == 0) ::_exit(3);
      };
      int fin = 2;
      try {
        fin = BanderaEjecucion::abrir(ruta, ganchos) ? 0 : 1;
      } catch (const ErrorBD& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
      } catch (...) {
      }
      avisarBandera('f');  // ended: nothing more to wait for from it
      ::_exit(fin);
    }
    if (pid > 0) hijos.push_back(pid);
  }
  ::close(avisos[1]);
  ::close(salida[0]);
  ::close(paso[0]);
  // Every child has its database open; then every child has read the flag
  // or waits for the write lock (or has ended).
  for (const char esperado : {'a', 'x'}) {
    size_t vistos = 0;
    while (vistos < hijos.size()) {
      const char c = leerByte(avisos[0]);
      if (c == 0) break;  // a child ended early
      if (c == 'f' || (esperado == 'a' ? c == 'a' : c == 'l' || c == 'e')) ++vistos;
    }
    if (esperado == 'a') ::close(salida[1]);
  }
  // One step on for each child, whenever it reads.
  const std::string pasos(hijos.size(), 'p');
  if (::write(paso[1], pasos.data(), pasos.size()) != ssize_t(pasos.size())) std::fprintf(stderr, "paso\n");
  std::vector<int> estados;
  for (const pid_t pid : hijos) estados.push_back(esperarHijo(pid));
  ::close(avisos[0]);
  ::close(paso[1]);
  return estados;
}

}  // namespace

// Starts at the same moment on an account whose run flag is clear (the
// last run ended in order), or whose flag database's table has no row yet
// (as an older version left it): exactly one finds it clear and sets it,
// each of the others waits its turn, finds it raised and counts a repair;
// the table holds one row.
TEST(ArranquesALaVez, LaBanderaLimpiaLaHallaUnoSolo) {
  constexpr int kArranques = 4;
  for (const bool sinFila : {false, true}) {
    SCOPED_TRACE(sinFila ? "tabla sin fila" : "bandera limpia");
    for (int ronda = 0; ronda < 10 && !::testing::Test::HasFailure(); ++ronda) {
      SCOPED_TRACE(ronda);
      QTemporaryDir dir;
      const QString ruta = dir.filePath("winsetco.mdb");
      // The account's flag, as an earlier run left it: a repair counted, an
      // orderly end; or the table alone.
      int reparaciones = 0;
      if (sinFila) {
        const Conexion db(abrirSqlite(ruta));
        ejecutar(db, "CREATE TABLE Integridad (INTEGRIDAD TEXT, REPARACION INTEGER)");
      } else {
        ASSERT_FALSE(BanderaEjecucion::abrir(ruta));
        ASSERT_TRUE(BanderaEjecucion::abrir(ruta));
        BanderaEjecucion::cerrar(ruta);
        reparaciones = 1;
      }
      const std::vector<int> estados = banderasConLaCarreraAbierta(kArranques, ruta);
      ASSERT_EQ(estados.size(), size_t(kArranques));
      int limpias = 0;
      for (const int e : estados) {
        ASSERT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) <= 1) << "a start was refused: status " << e;
        limpias += WEXITSTATUS(e);
      }
      EXPECT_EQ(limpias, 1);
      const Conexion db(abrirSqlite(ruta, true));
      EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM Integridad").toInt(), 1);
      EXPECT_EQ(integridad(ruta)["INTEGRIDAD"].toString(), "1");
      EXPECT_EQ(integridad(ruta)["REPARACION"].toInt(), reparaciones + kArranques - 1);
    }
  }
}
