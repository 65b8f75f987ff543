// A connection to the web database that cannot be made: what the user is
// told (in Spanish, what happened and what to do, the client library's
// words only after it, checked only to be there), and the connection's options, each checked before
// anything is sent.

#include "BaseWeb.h"
#include "app/comun/TextosWeb.h"
#include "app/datos/ControladorMariadb.h"
#include "web/ConexionWeb.h"
#include "EscuchaMuda.h"
#include "fixtures/ServidoresCorreo.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vindaro;
using pruebas::EscuchaMuda;
using pruebas::ServidorPropio;

namespace {

// The refusal of abrirMysql: its text and its engine code; nothing when it
// connected.
struct RechazoConexion {
  QString texto;
  int codigo = 0;
};
std::optional<RechazoConexion> rechazoDeConexion(const DatosServidor& d) {
  try {
    QSqlDatabase db = abrirMysql(d);
    cerrarConexion(db);
  } catch (const ErrorBD& e) {
    return RechazoConexion{e.texto(), e.codigoMotor()};
  }
  return std::nullopt;
}

const QString kEnLaConfiguracion = QStringLiteral("\"Conexión con la WEB\" de los Parámetros del Sistema");

// The Spanish text is the second line of the refusal (after "No se ha
// podido abrir la base de datos ..."), whole; the library's own words
// follow it in brackets, checked only to be there (a new version of the
// library may say them otherwise).
void esperarExplicacion(const RechazoConexion& r, const QString& espanol) {
  const QStringList lineas = r.texto.split(u'\n');
  ASSERT_EQ(lineas.size(), 2) << r.texto.toStdString();
  EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("No se ha podido abrir la base de datos "))) << r.texto.toStdString();
  const QString inicio = espanol + QStringLiteral(" (");
  EXPECT_TRUE(lineas[1].startsWith(inicio)) << r.texto.toStdString();
  EXPECT_TRUE(lineas[1].endsWith(u')')) << r.texto.toStdString();
  EXPECT_GT(lineas[1].size(), inicio.size() + 1) << "without the library's words: " << r.texto.toStdString();
}

struct CasoCuenta {
  const char* nombre;
  const char* clave;  // null: the right one
  const char* base;   // null: the test's
  const char* espanol;  // %1: where the settings are
  int codigo;
};

class RechazoDelServidor : public ::testing::TestWithParam<CasoCuenta> {};

// The shared server refuses the account or the database: what happened
// and what to do, in Spanish, and the library's code.
TEST_P(RechazoDelServidor, EnEspanolYLuegoSusPalabras) {
  const CasoCuenta& c = GetParam();
  const auto servidor = pruebas::servidorDePruebas();
  if (!servidor) GTEST_SKIP() << pruebas::kSinServidor;
  DatosServidor d = *servidor;
  if (c.clave) d.clave = QString::fromUtf8(c.clave);
  if (c.base) d.base = QString::fromUtf8(c.base);
  const auto r = rechazoDeConexion(d);
  ASSERT_TRUE(r) << "it connected";
  esperarExplicacion(*r, QString::fromUtf8(c.espanol).arg(kEnLaConfiguracion));
  EXPECT_EQ(r->codigo, c.codigo);
  EXPECT_FALSE(r->texto.contains(QStringLiteral("otra-clave-7731")));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RechazoDelServidor,
    ::testing::Values(
        CasoCuenta{"ClaveIncorrecta", "otra-clave-7731", nullptr,
                   "El servidor no acepta el usuario vindaro con esa contraseña. Revise el usuario y la contraseña en "
                   "%1.",
                   1045},
        // The account may use the databases vindaro_web_*: this one is not there.
        CasoCuenta{"BaseQueNoExiste", nullptr, "vindaro_web_que_no_existe",
                   "No existe la base de datos vindaro_web_que_no_existe en ese servidor. Compruebe en %1 que el "
                   "servidor es el de la WEB de la federación; si lo es, pida a quien administra el servidor que cree "
                   "la base de datos vindaro_web_que_no_existe.",
                   1049},
        // Nor may it use any other: the server does not say whether it is there.
        CasoCuenta{"BaseSinPermiso", nullptr, "otra_base",
                   "No existe la base de datos otra_base en ese servidor, o el usuario vindaro no tiene permiso "
                   "para usarla. Compruebe en %1 que el servidor y el usuario son los de la WEB de la federación; si "
                   "lo son, pida a quien administra el servidor que dé permiso al usuario vindaro para usar la base "
                   "de datos otra_base.",
                   1044}),
    [](const auto& i) { return std::string(i.param.nombre); });

// An account on 127.0.0.1, waits of one second.
DatosServidor enLocal(int puerto) {
  DatosServidor d;
  d.servidor = QStringLiteral("127.0.0.1");
  d.puerto = puerto;
  d.base = QStringLiteral("vindaro");
  d.usuario = QStringLiteral("vindaro");
  d.clave = QStringLiteral("clave");
  d.segundosConexion = d.segundosLectura = d.segundosEscritura = 1;
  return d;
}

// No server where the settings point (a port nobody listens on, a socket
// that is not there), a port whose listener never greets (the wait runs
// out: told as no answer in time, server and port named) and one that cuts
// the connection before greeting (another service): each named, with what
// to check, and the library's code. No server is needed to tell.
TEST(RechazoSinServidor, ServidorQueNoResponde) {
  const int cerrado = pruebas::puertoCerrado();
  auto r = rechazoDeConexion(enLocal(cerrado));
  ASSERT_TRUE(r) << "it connected";
  esperarExplicacion(*r, QStringLiteral("No se ha podido conectar con el servidor 127.0.0.1 en el puerto %1. Compruebe "
                                        "que el servidor está en marcha y que el puerto es el suyo en %2.")
                             .arg(cerrado)
                             .arg(kEnLaConfiguracion));
  EXPECT_EQ(r->codigo, 2002);

  DatosServidor d = enLocal(0);
  d.socket = QStringLiteral("/nonexistent/vindaro/mysqld.sock");
  r = rechazoDeConexion(d);
  ASSERT_TRUE(r) << "it connected";
  esperarExplicacion(*r, QStringLiteral("No se ha podido conectar con el servidor por el socket "
                                        "/nonexistent/vindaro/mysqld.sock. Compruebe que el servidor está en marcha."));
  EXPECT_EQ(r->codigo, 2002);

  // Taken and never answered: the wait ran out (the system's time-out),
  // nothing was cut.
  EscuchaMuda muda;
  ASSERT_TRUE(muda.listo());
  r = rechazoDeConexion(enLocal(muda.puerto()));
  ASSERT_TRUE(r) << "it connected";
  esperarExplicacion(*r, QStringLiteral("El servidor 127.0.0.1 no ha contestado a tiempo en el puerto %1: ha aceptado "
                                        "la conexión, pero no ha respondido. Compruebe en %2 que el servidor y el "
                                        "puerto son los de la WEB; si lo son, el servidor o la red van lentos.")
                             .arg(muda.puerto())
                             .arg(kEnLaConfiguracion));
  EXPECT_EQ(r->codigo, 2013);

  // Taken and closed before any greeting: a cut.
  pruebas::EscuchaQueCorta corta;
  ASSERT_TRUE(corta.listo());
  r = rechazoDeConexion(enLocal(corta.puerto()));
  ASSERT_TRUE(r) << "it connected";
  esperarExplicacion(*r, QStringLiteral("El servidor ha cortado la conexión antes de terminar de conectarse. Si vuelve "
                                        "a ocurrir, compruebe en %1 que el servidor y el puerto son los de la WEB: un "
                                        "puerto de otro servicio corta así la conexión.")
                             .arg(kEnLaConfiguracion));
  EXPECT_EQ(r->codigo, 2013);
}

// A server name that names no machine, and an authority's file that is not
// there (named, and nothing sent: no server is needed to tell).
TEST(RechazoSinServidor, NombreDesconocidoYAutoridadQueNoExiste) {
  DatosServidor d;
  d.servidor = QStringLiteral("servidor-vindaro.invalid");
  d.base = QStringLiteral("vindaro");
  d.usuario = QStringLiteral("vindaro");
  d.clave = QStringLiteral("clave");
  d.segundosConexion = 5;
  auto r = rechazoDeConexion(d);
  ASSERT_TRUE(r);
  esperarExplicacion(*r,
                     QStringLiteral("No se encuentra el servidor servidor-vindaro.invalid. Revise su nombre en %1 y la "
                                    "conexión a la red.")
                         .arg(kEnLaConfiguracion));
  EXPECT_EQ(r->codigo, 2005);

  d.servidor = QStringLiteral("127.0.0.1");
  d.puerto = pruebas::puertoCerrado();
  d.cifrado = true;
  d.certificadoCA = QStringLiteral("/nonexistent/vindaro/ca.pem");
  r = rechazoDeConexion(d);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->texto.section(u'\n', 1),
            QStringLiteral("No existe el fichero del certificado de la autoridad (CA) /nonexistent/vindaro/ca.pem, "
                           "indicado en %1.")
                .arg(kEnLaConfiguracion));
  EXPECT_FALSE(r->texto.contains(QStringLiteral("TLS/SSL error"))) << r->texto.toStdString();
}

// An authority's file that holds no certificate (any text, a private key, a
// certificate in DER form): said in Spanish, the file named, before anything
// is sent; a file whose certificate follows other text is taken.
TEST(RechazoSinServidor, AutoridadSinCertificado) {
  const auto& prueba = pruebas::certificadoPruebas();
  QByteArray pem, clave;
  {
    QFile f(prueba.certificado), k(prueba.clave);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    pem = f.readAll();
    clave = k.readAll();
  }
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"), {"x509", "-in", prueba.certificado, "-outform", "DER"});
  ASSERT_TRUE(openssl.waitForFinished(60000));
  const QByteArray der = openssl.readAllStandardOutput();
  ASSERT_FALSE(der.isEmpty());
  struct Caso {
    const char* que;
    QByteArray contenido;
    bool certificado;
  };
  const Caso casos[] = {
      {"vacío", QByteArray(), false},
      {"texto", "no es un certificado\n", false},
      {"clave privada", clave, false},
      {"DER", der, false},
      {"tras un texto", "Autoridad de la federación\n" + pem, true},
  };
  QTemporaryDir dir;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const QString ruta = dir.filePath(QStringLiteral("ca.pem"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.contenido);
    f.close();
    EscuchaMuda escucha;
    ASSERT_TRUE(escucha.listo());
    DatosServidor d = enLocal(escucha.puerto());
    d.cifrado = true;
    d.certificadoCA = ruta;
    const auto r = rechazoDeConexion(d);
    ASSERT_TRUE(r) << "it connected";
    EXPECT_EQ(escucha.llegoConexion(), c.certificado) << r->texto.toStdString();
    if (c.certificado) continue;
    EXPECT_EQ(r->texto.section(u'\n', 1),
              QStringLiteral("El fichero %1, indicado como certificado de la autoridad (CA) en %2, no contiene ningún "
                             "certificado. Escriba allí el fichero del certificado de la autoridad que firma el del "
                             "servidor (en formato PEM, \"-----BEGIN CERTIFICATE-----\").")
                  .arg(ruta, kEnLaConfiguracion));
    EXPECT_EQ(r->codigo, 2026);
  }
}

// A TLS server whose certificate no authority given signs: the user is
// told which authorities were tried, the file named or the system's.
TEST(RechazoSinAutoridad, DiceQueAutoridadSeHaUsado) {
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  ServidorPropio tls(ServidorPropio::Red::Tls);
  ASSERT_TRUE(tls.listo()) << tls.salida().toStdString();
  DatosServidor d = tls.porRed();
  d.servidor = QStringLiteral("localhost");
  d.cifrado = true;

  // A certificate that signs nothing of this server's.
  const QString ajena = pruebas::certificadoPruebas().certificado;
  d.certificadoCA = ajena;
  auto r = rechazoDeConexion(d);
  ASSERT_TRUE(r) << "it connected";
  esperarExplicacion(*r, QStringLiteral("El certificado del servidor no está firmado por la autoridad de certificación del "
                                        "fichero %1, indicado en %2.")
                             .arg(ajena, kEnLaConfiguracion));
  EXPECT_EQ(r->codigo, 2026);

  d.certificadoCA.clear();
  r = rechazoDeConexion(d);
  ASSERT_TRUE(r) << "it connected";
  esperarExplicacion(*r, QStringLiteral("El certificado del servidor no está firmado por ninguna de las autoridades de "
                                        "certificación del sistema. Escriba en \"Certificado de la autoridad (CA)\" de %1 el "
                                        "fichero del certificado de la autoridad que lo firma.")
                             .arg(kEnLaConfiguracion));
  EXPECT_FALSE(r->texto.contains(QStringLiteral("indicad"))) << r->texto.toStdString();
}

// The environment variable set while it lives, then as it was.
class VariableDeEntorno {
 public:
  VariableDeEntorno(const char* nombre, const QByteArray& valor)
      : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre)) {
    qputenv(nombre, valor);
  }
  ~VariableDeEntorno() {
    if (habia_)
      qputenv(nombre_, antes_);
    else
      qunsetenv(nombre_);
  }
  VariableDeEntorno(const VariableDeEntorno&) = delete;
  VariableDeEntorno& operator=(const VariableDeEntorno&) = delete;

 private:
  const char* nombre_;
  bool habia_;
  QByteArray antes_;
};

// A TLS server whose certificate, signed by the authority given, has
// expired: said in Spanish, the server and the authority's file named, with
// whom to ask.
TEST(RechazoSinAutoridad, CertificadoCaducado) {
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  std::unique_ptr<ServidorPropio> tls;
  {
    const VariableDeEntorno caducado("VINDARO_WEB_DIAS_TLS", "-1");
    tls = std::make_unique<ServidorPropio>(ServidorPropio::Red::Tls);
  }
  ASSERT_TRUE(tls->listo()) << tls->salida().toStdString();
  DatosServidor d = tls->porRed();
  d.servidor = QStringLiteral("localhost");
  d.cifrado = true;
  d.certificadoCA = tls->certificadoCA();
  const auto r = rechazoDeConexion(d);
  ASSERT_TRUE(r) << "it connected";
  esperarExplicacion(*r, QStringLiteral("El certificado del servidor localhost o el de su autoridad de certificación, "
                                        "del fichero %1 indicado en %2, ha caducado: no se ha enviado la cuenta ni la "
                                        "contraseña. Pida a quien administra el servidor que lo renueve.")
                             .arg(d.certificadoCA, kEnLaConfiguracion));
  EXPECT_EQ(r->codigo, 2026);
}

// ---- The connection's options ------------------------------------------------

// The library stand-in of a test while it lives: `fallida` is refused (the
// library's answer not 0) or ignored (0, and nothing set); every other
// option goes to the library.
class OpcionQueFalla {
 public:
  OpcionQueFalla(std::optional<mariadb::OpcionConexion> fallida, bool rechazada) {
    mariadb::fijarFijadorOpciones([=](mariadb::OpcionConexion o, const std::function<int()>& fijar) {
      if (o != fallida) return fijar();
      return rechazada ? 1 : 0;
    });
  }
  ~OpcionQueFalla() { mariadb::fijarFijadorOpciones({}); }
  OpcionQueFalla(const OpcionQueFalla&) = delete;
  OpcionQueFalla& operator=(const OpcionQueFalla&) = delete;
};

enum class ModoConexionOpcion { Cifrada, CifradaConAutoridad, EnClaro };

struct CasoOpcion {
  const char* nombre;
  std::optional<mariadb::OpcionConexion> opcion;  // none: every option takes
  bool rechazada;                                 // else ignored
  ModoConexionOpcion conexion;
  const char* dicha;  // the option as the refusal names it
};

class OpcionesDeLaConexion : public ::testing::TestWithParam<CasoOpcion> {};

// An option the library refuses, or takes without its value, stops the
// connection before the server is reached, the option named; with every
// option taken the connection is tried.
TEST_P(OpcionesDeLaConexion, SinCualquieraNoSeConecta) {
  const CasoOpcion& c = GetParam();
  EscuchaMuda escucha;
  ASSERT_TRUE(escucha.listo());
  DatosServidor d = enLocal(escucha.puerto());
  d.cifrado = c.conexion != ModoConexionOpcion::EnClaro;
  if (c.conexion == ModoConexionOpcion::CifradaConAutoridad) d.certificadoCA = pruebas::certificadoPruebas().certificado;

  OpcionQueFalla falla(c.opcion, c.rechazada);
  const auto r = rechazoDeConexion(d);
  ASSERT_TRUE(r) << "it connected";
  EXPECT_EQ(escucha.llegoConexion(), !c.opcion) << r->texto.toStdString();
  if (!c.opcion) return;
  EXPECT_EQ(r->texto.section(u'\n', 1),
            QStringLiteral("La biblioteca cliente de MariaDB no ha aceptado la opción de la conexión \"%1\": no se ha "
                           "conectado.")
                .arg(QString::fromUtf8(c.dicha)));
}

using OpcionMysql = mariadb::OpcionConexion;
INSTANTIATE_TEST_SUITE_P(
    Casos, OpcionesDeLaConexion,
    ::testing::Values(
        CasoOpcion{"Todas", std::nullopt, true, ModoConexionOpcion::Cifrada, nullptr},
        CasoOpcion{"CifradoRechazado", OpcionMysql::CifradoObligatorio, true, ModoConexionOpcion::Cifrada, "cifrado (TLS) obligatorio"},
        CasoOpcion{"CifradoIgnorado", OpcionMysql::CifradoObligatorio, false, ModoConexionOpcion::Cifrada, "cifrado (TLS) obligatorio"},
        CasoOpcion{"CertificadoRechazado", OpcionMysql::CompruebaCertificado, true, ModoConexionOpcion::Cifrada,
                   "comprobación del certificado del servidor"},
        CasoOpcion{"CertificadoIgnorado", OpcionMysql::CompruebaCertificado, false, ModoConexionOpcion::Cifrada,
                   "comprobación del certificado del servidor"},
        CasoOpcion{"AutoridadRechazada", OpcionMysql::Autoridad, true, ModoConexionOpcion::CifradaConAutoridad,
                   "autoridad de certificación"},
        CasoOpcion{"AutoridadIgnorada", OpcionMysql::Autoridad, false, ModoConexionOpcion::CifradaConAutoridad,
                   "autoridad de certificación"},
        CasoOpcion{"AutoridadesDelSistemaRechazadas", OpcionMysql::AutoridadesSistema, true, ModoConexionOpcion::Cifrada,
                   "autoridades de certificación del sistema"},
        CasoOpcion{"AutoridadesDelSistemaIgnoradas", OpcionMysql::AutoridadesSistema, false, ModoConexionOpcion::Cifrada,
                   "autoridades de certificación del sistema"},
        // The library does not read this one back: only its refusal is seen.
        CasoOpcion{"SoloSinContrasenaEnClaroRechazada", OpcionMysql::SoloSinContrasenaEnClaro, true, ModoConexionOpcion::EnClaro,
                   "solo inicios de sesión que no envían la contraseña"},
        CasoOpcion{"ReconexionRechazada", OpcionMysql::SinReconexion, true, ModoConexionOpcion::EnClaro, "sin reconexión automática"},
        CasoOpcion{"FicherosLocalesRechazados", OpcionMysql::SinFicherosLocales, true, ModoConexionOpcion::EnClaro,
                   "sin lectura de ficheros de este equipo"},
        CasoOpcion{"TiempoDeConexionRechazado", OpcionMysql::TiempoConexion, true, ModoConexionOpcion::EnClaro,
                   "tiempo máximo de conexión"},
        CasoOpcion{"ProtocoloIgnorado", OpcionMysql::Protocolo, false, ModoConexionOpcion::EnClaro, "tipo de conexión (red o socket)"}),
    [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace

// The server refusing the data of the row written (not the connection):
// each refusal told in Spanish, the column named where the server names
// one, the server's words in brackets, its code kept so that an upload
// leaves that row out and goes on; a unit it happens in is not lost. A
// refusal of the server's own making (a trigger's) is no row's data.
TEST(RechazoDeFila, CadaRechazoEnEspanolYSusPalabras) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const QSqlDatabase& db = web.db;
  escribir(db, "CREATE TABLE prueba_rechazos (n TINYINT NOT NULL, s VARCHAR(3) NULL, u INT NULL, UNIQUE KEY u (u))");
  escribir(db, "CREATE TRIGGER prueba_senal BEFORE INSERT ON prueba_rechazos FOR EACH ROW "
               "IF NEW.s = 'zzz' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no se admite'; END IF");
  escribir(db, "INSERT INTO prueba_rechazos VALUES (1, 'a', 1)");
  struct Caso {
    const char* que;
    const char* sql;
    int codigo;
    bool deFila;
    QString texto;  // up to the server's words
    QString palabras;  // the server's words' end
  };
  const Caso casos[] = {
      {"largo", "INSERT INTO prueba_rechazos VALUES (2, 'abcd', 2)", 1406, true,
       "El valor de la columna s es más largo de lo que admite la base de datos",
       "(Data too long for column 's' at row 1)."},
      {"nulo", "INSERT INTO prueba_rechazos (n, s) VALUES (NULL, 'b')", 1048, true,
       "Falta el valor de la columna n, que la base de datos exige", "(Column 'n' cannot be null)."},
      {"repetido", "INSERT INTO prueba_rechazos VALUES (3, 'c', 1)", 1062, true,
       "La base de datos ya tiene una fila con ese mismo valor, que no admite repetido",
       "(Duplicate entry '1' for key 'u')."},
      {"valor incorrecto", "INSERT INTO prueba_rechazos VALUES ('x', 'd', 4)", 1366, true,
       "El valor de la columna n no es de los que admite la base de datos", "`prueba_rechazos`.`n` at row 1)."},
      {"fuera de límites", "INSERT INTO prueba_rechazos VALUES (300, 'e', 5)", 1264, true,
       "El valor de la columna n está fuera de los límites que admite la base de datos",
       "(Out of range value for column 'n' at row 1)."},
      {"del servidor", "INSERT INTO prueba_rechazos VALUES (6, 'zzz', 6)", 0, false, "Error en la base de datos: ",
       "no se admite"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Transaccion t(db);
    try {
      escribir(db, QString::fromUtf8(c.sql));
      ADD_FAILURE() << "admitida";
    } catch (const ErrorBD& e) {
      EXPECT_EQ(esRechazoDeFila(e), c.deFila) << e.texto().toStdString();
      EXPECT_EQ(e.codigoMotor(), c.codigo);
      EXPECT_FALSE(e.unidadPerdida());
      EXPECT_TRUE(e.texto().startsWith(c.texto + (c.deFila ? " (" : ""))) << e.texto().toStdString();
      EXPECT_TRUE(e.texto().endsWith(c.palabras)) << e.texto().toStdString();
    }
    // The unit goes on after the refusal.
    escribir(db, "INSERT INTO prueba_rechazos VALUES (9, 'ok', NULL)");
    t.confirmar();
  }
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM prueba_rechazos WHERE n = 9").toInt(), 6);
}

namespace {

// "SELECT COUNT(*) FROM prueba_grande WHERE n IN (?, ?, ...)" with `n`
// placeholders, and its values.
std::pair<QString, QVariantList> conMarcadores(int n) {
  QString sql = QStringLiteral("SELECT COUNT(*) FROM prueba_grande WHERE n IN (?");
  sql.reserve(sql.size() + 3 * n);
  QVariantList valores{0};
  for (int i = 1; i < n; ++i) {
    sql += QStringLiteral(",?");
    valores << i;
  }
  return {sql + u')', valores};
}

}  // namespace

// A statement too big for the server to take in one (MariaDB's limit of
// 65,535 placeholders, provoked for real): told in Spanish as too big, not
// as a failure waiting could mend. In a unit the unit is lost and what it
// wrote before is not kept, as it says; outside one only that statement
// failed. One at the limit itself runs.
TEST(SentenciaDemasiadoGrande, MasMarcadoresDeLosQueAdmiteElServidor) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const QSqlDatabase& db = web.db;
  escribir(db, "CREATE TABLE prueba_grande (n INT NOT NULL)");
  const QString causa = QStringLiteral(
      "la operación es demasiado grande para que el servidor de la base de datos la reciba en una sola sentencia");

  const auto [enElLimite, valoresLimite] = conMarcadores(65535);
  escribir(db, "INSERT INTO prueba_grande VALUES (1)");
  EXPECT_EQ(valor(db, enElLimite, valoresLimite).toInt(), 1);

  const auto [pasada, valoresPasada] = conMarcadores(65536);
  {
    Transaccion t(db);
    escribir(db, "INSERT INTO prueba_grande VALUES (2)");
    try {
      valor(db, pasada, valoresPasada);
      ADD_FAILURE() << "admitida";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.unidadPerdida());
      EXPECT_TRUE(esDemasiadoGrande(e));
      EXPECT_FALSE(web::esperarPuedeArreglar(e));
      EXPECT_TRUE(e.texto().startsWith("Se ha perdido la transacción (" + causa +
                                       "): no se ha guardado nada de esta operación.\n"))
          << e.texto().toStdString();
    }
  }
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM prueba_grande").toInt(), 1) << "the unit's row is not kept";

  escribir(db, "INSERT INTO prueba_grande VALUES (3)");
  try {
    valor(db, pasada, valoresPasada);
    ADD_FAILURE() << "admitida";
  } catch (const ErrorBD& e) {
    EXPECT_FALSE(e.unidadPerdida());
    EXPECT_EQ(e.codigoMotor(), 1390);
    EXPECT_TRUE(esDemasiadoGrande(e));
    EXPECT_FALSE(web::esperarPuedeArreglar(e));
    EXPECT_TRUE(e.texto().startsWith("L" + causa.mid(1) +
                                     ": no se ha guardado esa sentencia; lo que se había guardado antes se conserva.\n("))
        << e.texto().toStdString();
  }
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM prueba_grande").toInt(), 2) << "what went before stands";
}

// A message to the server longer than its max_allowed_packet, provoked for
// real on a connection of its own (the server closes it after): told as
// too big, not as a cut that waiting could mend.
TEST(SentenciaDemasiadoGrande, MensajeMayorQueElPaqueteMaximoDelServidor) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const qint64 maximo = valor(web.db, "SELECT @@max_allowed_packet").toLongLong();
  ASSERT_GT(maximo, 0);
  ASSERT_LT(maximo, qint64(256) << 20) << "too big a packet to build in a test";
  Conexion otra(abrirMysql(web.datos));
  try {
    Transaccion t(otra);
    valor(otra, "SELECT LENGTH(?)", {QByteArray(maximo + 1, 'x')});
    ADD_FAILURE() << "admitida";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.unidadPerdida());
    EXPECT_TRUE(esDemasiadoGrande(e)) << e.texto().toStdString();
    EXPECT_FALSE(web::esperarPuedeArreglar(e));
  }
}

// The same too-big message inside a web unit: refused at its first attempt
// (the same on any connection, no attempt again), nothing of the unit
// kept, the server not counted as lost: the run's next unit goes through
// on a new connection.
TEST(SentenciaDemasiadoGrande, UnidadWebSinRepetirNiPerderElServidor) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const qint64 maximo = valor(web.db, "SELECT @@max_allowed_packet").toLongLong();
  ASSERT_GT(maximo, 0);
  ASSERT_LT(maximo, qint64(256) << 20) << "too big a packet to build in a test";
  escribir(web.db, "DELETE FROM vuv_actualizaciones");
  web::ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  int vueltas = 0;
  try {
    conexion.unidad([&](const QSqlDatabase& db) {
      ++vueltas;
      escribir(db, "INSERT INTO vuv_actualizaciones (idProceso, descripcion) VALUES (1, 'A')");
      valor(db, "SELECT LENGTH(?)", {QByteArray(maximo + 1, 'x')});
    });
    ADD_FAILURE() << "admitida";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(esDemasiadoGrande(e)) << e.texto().toStdString();
  }
  EXPECT_EQ(vueltas, 1);
  EXPECT_EQ(conexion.intentos(), 1);
  EXPECT_FALSE(conexion.servidorPerdido());
  EXPECT_EQ(valor(web.db, "SELECT COUNT(*) FROM vuv_actualizaciones").toInt(), 0);
  // The connection the server closed after the message is dropped: the
  // next unit runs once, on a new one, never lost first on the closed one.
  int siguientes = 0;
  EXPECT_NO_THROW(conexion.unidad([&](const QSqlDatabase& db) {
    ++siguientes;
    escribir(db, "INSERT INTO vuv_actualizaciones (idProceso, descripcion) VALUES (1, 'B')");
  }));
  EXPECT_EQ(siguientes, 1);
  EXPECT_EQ(conexion.intentos(), 1);
  EXPECT_EQ(valor(web.db, "SELECT COUNT(*) FROM vuv_actualizaciones WHERE descripcion = 'B'").toInt(), 1);
}
