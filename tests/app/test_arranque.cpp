#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/comun/Sesion.h"
#include "app/reglas/Parametros.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
      {QByteArray(), "no es una base de datos de Vindaro"},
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
