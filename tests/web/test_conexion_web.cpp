// The connection of a run to the web database: settings, encryption, the
// password kept out of every text, and units redone whole after a lost
// connection, on the test server and on servers of the test's own.

#include "BaseWeb.h"
#include "EscuchaMuda.h"
#include "ServidorCaido.h"
#include "fixtures/Fixtures.h"
#include "web/SubidaPalomas.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <vector>

#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vindaro;
using namespace vindaro::web;
using pruebas::ServidorPropio;
using pruebas::ServidorTlsDeLasPruebas;

namespace {

// ---- Settings ---------------------------------------------------------------

struct CasoServidorWeb {
  const char* nombre;
  QString servidor;
  QString usuario;
  bool valido;  // a server to connect to
  QString socket, host;
  int puerto;
};

class DatosServidorWeb : public ::testing::TestWithParam<CasoServidorWeb> {};

TEST_P(DatosServidorWeb, DesdeLosAjustes) {
  const CasoServidorWeb& c = GetParam();
  AjustesWeb a;
  a.servidor = c.servidor;
  a.usuario = c.usuario;
  a.contrasena = QStringLiteral(" clave con blancos ");
  a.cifrado = false;
  a.certificadoCA = QStringLiteral("/etc/vindaro/ca.pem");
  const auto d = datosServidorWeb(a);
  ASSERT_EQ(d.has_value(), c.valido);
  if (!d) return;
  EXPECT_EQ(d->socket, c.socket);
  EXPECT_EQ(d->servidor, c.host);
  EXPECT_EQ(d->puerto, c.puerto);
  EXPECT_EQ(d->base, QStringLiteral("vindaro"));
  EXPECT_EQ(d->usuario, QStringLiteral("federacion"));
  EXPECT_EQ(d->clave, QStringLiteral(" clave con blancos ")) << "the password goes as typed";
  EXPECT_FALSE(d->cifrado);
  EXPECT_EQ(d->certificadoCA, QStringLiteral("/etc/vindaro/ca.pem"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DatosServidorWeb,
    ::testing::Values(
        CasoServidorWeb{"Host", "web.federacion.es", "federacion", true, "", "web.federacion.es", 3306},
        CasoServidorWeb{"HostYPuerto", " web.federacion.es:3307 ", " federacion ", true, "", "web.federacion.es", 3307},
        CasoServidorWeb{"PuertoMayor", "web:65535", "federacion", true, "", "web", 65535},
        CasoServidorWeb{"PuertoMenor", "web:1", "federacion", true, "", "web", 1},
        CasoServidorWeb{"Socket", "/run/mysqld/mysqld.sock", "federacion", true, "/run/mysqld/mysqld.sock", "", 3306},
        CasoServidorWeb{"PuertoCero", "web:0", "federacion", false, "", "", 0},
        CasoServidorWeb{"PuertoFueraDeRango", "web:65536", "federacion", false, "", "", 0},
        CasoServidorWeb{"PuertoConLetras", "web:33o6", "federacion", false, "", "", 0},
        CasoServidorWeb{"PuertoVacio", "web:", "federacion", false, "", "", 0},
        CasoServidorWeb{"PuertoConSigno", "web:+3306", "federacion", false, "", "", 0},
        CasoServidorWeb{"SinServidor", "  ", "federacion", false, "", "", 0},
        CasoServidorWeb{"SinUsuario", "web.federacion.es", " ", false, "", "", 0}),
    [](const auto& i) { return std::string(i.param.nombre); });

bool soloDueno(const QString& ruta) {
  return QFile::permissions(ruta) ==
         (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// Saved, read back, owner-only after every save; a bad port stores nothing.
TEST(AjustesWebGuardados, IdaYVueltaSoloDelDueno) {
  fixtures::ajustesPropios();
  const QString ruta = abrirAjustes()->fileName();
  QFile::remove(ruta);
  EXPECT_TRUE(leerAjustesWeb().cifrado) << "encrypted unless the settings say NO";

  AjustesWeb a;
  a.servidor = QStringLiteral(" web.federacion.es:3307 ");
  a.usuario = QStringLiteral("federacion");
  a.contrasena = QStringLiteral("Peña d'Or ;=#");
  a.cifrado = false;
  a.certificadoCA = QStringLiteral("/etc/vindaro/ca.pem");
  guardarAjustesWeb(a);
  EXPECT_TRUE(soloDueno(ruta));
  AjustesWeb leidos = leerAjustesWeb();
  EXPECT_EQ(leidos.servidor, QStringLiteral("web.federacion.es:3307"));
  EXPECT_EQ(leidos.usuario, QStringLiteral("federacion"));
  EXPECT_EQ(leidos.contrasena, QStringLiteral("Peña d'Or ;=#"));
  EXPECT_FALSE(leidos.cifrado);
  EXPECT_EQ(leidos.certificadoCA, QStringLiteral("/etc/vindaro/ca.pem"));
  {
    const auto s = abrirAjustes();
    EXPECT_EQ(s->value(QStringLiteral("Web/Cifrado")).toString(), QStringLiteral("NO"));
  }

  // Loosened by hand: the next save makes it owner-only again.
  QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  a.cifrado = true;
  guardarAjustesWeb(a);
  EXPECT_TRUE(soloDueno(ruta));
  EXPECT_TRUE(leerAjustesWeb().cifrado);

  AjustesWeb malo = a;
  malo.servidor = QStringLiteral("otro.servidor:99999");
  malo.contrasena = QStringLiteral("otra");
  try {
    guardarAjustesWeb(malo);
    ADD_FAILURE() << "a bad port was stored";
  } catch (const ErrorBD& e) {
    EXPECT_EQ(e.texto(), QStringLiteral("El puerto del servidor WEB no es correcto."));
  }
  leidos = leerAjustesWeb();
  EXPECT_EQ(leidos.servidor, QStringLiteral("web.federacion.es:3307"));
  EXPECT_EQ(leidos.contrasena, QStringLiteral("Peña d'Or ;=#"));
}

// The password never lies in the settings file as typed: it is sealed with
// the installation's key, an owner-only file beside the settings. A value
// stored before sealing is read as it stands; a sealed one whose key is
// gone, or that was altered, reads as no password (typed again), never as
// garbage handed to the server.
TEST(AjustesWebGuardados, ContrasenaSelladaEnElFichero) {
  fixtures::ajustesPropios();
  const QString ruta = abrirAjustes()->fileName();
  const QString llave = QFileInfo(ruta).absolutePath() + QStringLiteral("/Pembrilo.llave");
  QFile::remove(ruta);
  QFile::remove(llave);
  const QString secreta = QStringLiteral("ClaveMuyDistintiva-7731");
  AjustesWeb a;
  a.servidor = QStringLiteral("web.federacion.es");
  a.usuario = QStringLiteral("federacion");
  a.contrasena = secreta;
  guardarAjustesWeb(a);

  const auto textoFichero = [&] {
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  };
  EXPECT_FALSE(textoFichero().contains("Distintiva")) << textoFichero().constData();
  EXPECT_TRUE(QFile::exists(llave));
  EXPECT_TRUE(soloDueno(llave));
  EXPECT_EQ(leerAjustesWeb().contrasena, secreta);

  const auto guardarCrudo = [&](const QString& valor) {
    const auto s = abrirAjustes();
    s->setValue(QStringLiteral("Web/Contraseña"), valor);
    s->sync();
  };
  const QString sellada = [&] {
    const auto s = abrirAjustes();
    return s->value(QStringLiteral("Web/Contraseña")).toString();
  }();
  ASSERT_TRUE(sellada.startsWith(QStringLiteral("aes:"))) << sellada.toStdString();
  QString alterada = sellada;
  alterada[alterada.size() - 3] = alterada[alterada.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

  struct Caso {
    const char* nombre;
    QString guardado;
    bool sinLlave;
    QString leida;
  };
  const Caso casos[] = {
      {"anterior al sellado", QStringLiteral("clara d'Or"), false, QStringLiteral("clara d'Or")},
      {"sellada", sellada, false, secreta},
      {"alterada", alterada, false, QString()},
      {"sin su llave", sellada, true, QString()},
      {"vacia", QString(), false, QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    guardarCrudo(c.guardado);
    if (c.sinLlave) QFile::remove(llave);
    EXPECT_EQ(leerAjustesWeb().contrasena, c.leida);
  }

  // Saved again, a password gets a key of its own and is sealed once more.
  guardarAjustesWeb(a);
  EXPECT_FALSE(textoFichero().contains("Distintiva"));
  EXPECT_EQ(leerAjustesWeb().contrasena, secreta);
}

// ---- Connecting ---------------------------------------------------------------

using fixtures::RegistroQt;

enum class Servidor { Compartido, SinCifrar, Tls, Parado };

struct CasoConexion {
  const char* nombre;
  Servidor servidor;
  bool claveCorrecta;
  bool cifrado;
  bool conCertificado;
  bool conecta;
  bool cifrada;          // Ssl_cipher not empty
  const char* error;     // what the refusal says, when it is known here
};

// Each case on the server it names: the shared one, or one of its own
// without TLS, with it, or stopped (each case runs in a process of its own).
class ConectarWeb : public ::testing::TestWithParam<CasoConexion> {};

TEST_P(ConectarWeb, Casos) {
  const CasoConexion& c = GetParam();
  const auto compartido = pruebas::servidorDePruebas();
  if (!compartido) GTEST_SKIP() << pruebas::kSinServidor;
  std::optional<ServidorPropio> propio;
  if (c.servidor != Servidor::Compartido) {
    propio.emplace(c.servidor == Servidor::Tls ? ServidorPropio::Red::Tls : ServidorPropio::Red::SinCifrar);
    ASSERT_TRUE(propio->listo()) << propio->salida().toStdString();
    if (c.servidor == Servidor::Parado) { ASSERT_TRUE(propio->detener()) << propio->salida().toStdString(); }
  }
  DatosServidor d = propio ? propio->porRed() : *compartido;
  const QString clave = QStringLiteral("Zx-9#contraseña-única");
  if (!c.claveCorrecta) d.clave = clave;
  d.cifrado = c.cifrado;
  if (c.conCertificado) d.certificadoCA = propio->certificadoCA();

  RegistroQt registro;
  ConexionWeb web(d, pruebas::reintentosBreves());
  // Ended by the connection's own time-outs, a stopped server's included
  // (a hang would end at the test's time limit, not here).
  const bool conecta = web.conectar();
  ASSERT_EQ(conecta, c.conecta) << web.error().toStdString();
  if (c.error) {
    EXPECT_TRUE(web.error().contains(QString::fromUtf8(c.error))) << web.error().toStdString();
  }
  EXPECT_FALSE(web.error().contains(clave));
  for (const QString& l : RegistroQt::lineas()) EXPECT_FALSE(l.contains(clave)) << l.toStdString();
  if (!conecta) {
    EXPECT_FALSE(web.error().isEmpty());
    return;
  }
  const Fila juego = fila(web.db(), "SELECT @@character_set_connection AS c, @@character_set_results AS r");
  EXPECT_EQ(juego.value("c").toString(), QStringLiteral("utf8mb4"));
  EXPECT_EQ(juego.value("r").toString(), QStringLiteral("utf8mb4"));
  const QString cifra = fila(web.db(), "SHOW SESSION STATUS LIKE 'Ssl_cipher'").value("Value").toString();
  EXPECT_EQ(!cifra.isEmpty(), c.cifrada) << cifra.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConectarWeb,
    ::testing::Values(
        CasoConexion{"Correcta", Servidor::Compartido, true, false, false, true, false, nullptr},
        CasoConexion{"SocketLocalSinCifrar", Servidor::Compartido, true, true, false, true, false, nullptr},
        CasoConexion{"ClaveIncorrecta", Servidor::Compartido, false, false, false, false, false, nullptr},
        CasoConexion{"ServidorParado", Servidor::Parado, true, false, false, false, false, nullptr},
        CasoConexion{"TlsConSuCertificado", Servidor::Tls, true, true, true, true, true, nullptr},
        CasoConexion{"TlsClaveIncorrecta", Servidor::Tls, false, true, true, false, false, nullptr},
        CasoConexion{"SinTlsCifradoSi", Servidor::SinCifrar, true, true, false, false, false,
                     "El servidor no ofrece cifrado (TLS): no se le ha enviado la cuenta ni la contraseña."},
        CasoConexion{"SinTlsCifradoNo", Servidor::SinCifrar, true, false, false, true, false, nullptr}),
    [](const auto& i) { return std::string(i.param.nombre); });

// ---- TLS before the account leaves -------------------------------------------

// A server on a loopback port that offers no TLS, as a man in the middle
// would: it greets as MariaDB does, answers the client's login with a
// request for the clear-text login plugin, and records every byte it
// receives. It serves one connection and stops with the object.
class ServidorSinTls {
 public:
  ServidorSinTls() {
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    listo_ = escucha_ >= 0 && ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
             ::listen(escucha_, 1) == 0 && ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) == 0;
    puerto_ = ntohs(a.sin_port);
    if (listo_) hilo_ = std::thread([this] { atender(); });
  }
  ~ServidorSinTls() {
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
    if (escucha_ >= 0) ::close(escucha_);
  }
  ServidorSinTls(const ServidorSinTls&) = delete;
  ServidorSinTls& operator=(const ServidorSinTls&) = delete;

  bool listo() const { return listo_; }
  int puerto() const { return puerto_; }
  // Everything received, once the client has gone (or 20 s have passed).
  QByteArray recibido() {
    if (hilo_.joinable()) hilo_.join();
    return recibido_;
  }

 private:
  static QByteArray paquete(int secuencia, const QByteArray& datos) {
    QByteArray p;
    p.append(char(datos.size() & 0xff)).append(char((datos.size() >> 8) & 0xff)).append(char(datos.size() >> 16));
    p.append(char(secuencia));
    return p + datos;
  }
  // The greeting of a MariaDB server without the TLS capability.
  static QByteArray saludo() {
    const quint32 capacidades = 0x1 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x20000 | 0x80000 | 0x200000;
    QByteArray d;
    d.append(char(10)).append("5.5.5-10.11.6-MariaDB").append('\0');
    d.append(QByteArray("\x07\x00\x00\x00", 4));
    d.append("abcdefgh").append('\0');
    d.append(char(capacidades & 0xff)).append(char((capacidades >> 8) & 0xff));
    d.append(char(45)).append(QByteArray("\x02\x00", 2));
    d.append(char((capacidades >> 16) & 0xff)).append(char(capacidades >> 24));
    d.append(char(21)).append(QByteArray(10, '\0'));
    d.append("ijklmnopqrst").append('\0');
    d.append("mysql_native_password").append('\0');
    return paquete(0, d);
  }
  bool enviar(int s, const QByteArray& b) { return ::send(s, b.constData(), size_t(b.size()), MSG_NOSIGNAL) == b.size(); }

  void atender() {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto quedan = [&] { return !parar_ && std::chrono::steady_clock::now() < fin; };
    int s = -1;
    while (s < 0 && quedan()) {
      pollfd p{escucha_, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) s = ::accept(escucha_, nullptr, nullptr);
    }
    if (s < 0) return;
    int paquetes = 0;
    bool sigue = enviar(s, saludo());
    while (sigue && quedan()) {
      pollfd p{s, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char b[4096];
      const ssize_t n = ::recv(s, b, sizeof b, 0);
      if (n <= 0) break;
      recibido_.append(b, n);
      // Whole packets received so far: after the login, the switch to the
      // clear-text plugin; after its answer, the end.
      int completos = 0;
      for (qsizetype i = 0; i + 4 <= recibido_.size(); ++completos) {
        const auto u = [&](qsizetype k) { return quint32(quint8(recibido_[i + k])); };
        const qsizetype largo = qsizetype(u(0) | (u(1) << 8) | (u(2) << 16));
        if (i + 4 + largo > recibido_.size()) break;
        i += 4 + largo;
      }
      if (completos >= 1 && paquetes == 0) {
        paquetes = 1;
        sigue = enviar(s, paquete(2, QByteArray("\xfe" "mysql_clear_password", 21) + QByteArray(1, '\0')));
      } else if (completos >= 2) {
        break;
      }
    }
    ::close(s);
  }

  int escucha_ = -1;
  bool listo_ = false;
  int puerto_ = 0;
  std::atomic<bool> parar_{false};
  std::thread hilo_;
  QByteArray recibido_;
};

struct CasoSinTls {
  const char* nombre;
  bool cifrado;
  bool recibeCuenta;  // the server sees the account's name
  const char* error;  // what the refusal says
};

class ConexionSinTls : public ::testing::TestWithParam<CasoSinTls> {};

// With "cifrado" the client gives up at the greeting: the server gets
// neither the account nor the password. Unticked, the server gets the
// account's name (which shows what it catches) but its request for the
// password in clear is refused.
TEST_P(ConexionSinTls, NadaDeLaCuentaSale) {
  const CasoSinTls& c = GetParam();
  ServidorSinTls falso;
  ASSERT_TRUE(falso.listo());
  DatosServidor d;
  d.servidor = QStringLiteral("127.0.0.1");
  d.puerto = falso.puerto();
  d.base = QStringLiteral("vindaro");
  d.usuario = QStringLiteral("cuenta-del-club-7731");
  d.clave = QStringLiteral("SECRETO-unico-123");
  d.segundosConexion = d.segundosLectura = d.segundosEscritura = 5;
  d.cifrado = c.cifrado;
  QString error;
  try {
    Conexion abierta(abrirMysql(d));
    ADD_FAILURE() << "connected to a server that asked for the password in clear";
  } catch (const ErrorBD& e) {
    error = e.texto();
  }
  const QByteArray recibido = falso.recibido();
  EXPECT_FALSE(recibido.contains("SECRETO-unico-123")) << recibido.toHex().constData();
  EXPECT_EQ(recibido.contains("cuenta-del-club-7731"), c.recibeCuenta) << recibido.toHex().constData();
  EXPECT_FALSE(error.contains(d.clave));
  EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, ConexionSinTls,
                         ::testing::Values(CasoSinTls{"CifradoSi", true, false, "El servidor no ofrece cifrado (TLS)"},
                                           CasoSinTls{"CifradoNo", false, true,
                                                      "El servidor pide la contraseña sin cifrar: no se le ha enviado. "
                                                      "Marque \"Cifrado\" en \"Conexión con la WEB\" de los "
                                                      "Parámetros del Sistema para que la conexión vaya cifrada (TLS)."}),
                         [](const auto& i) { return std::string(i.param.nombre); });

enum class ServidorTls { Propio, OtroNombre };
enum class Autoridad { Propia, DelOtro, DelSistema };

struct CasoCertificado {
  const char* nombre;
  ServidorTls servidor;
  const char* escrito;  // the server as typed in the settings
  Autoridad autoridad;
  const char* error;    // what the refusal says; none: it connects, encrypted
};

class CertificadoServidor : public ::testing::TestWithParam<CasoCertificado> {
 protected:
  static void SetUpTestSuite() {
    if (!pruebas::servidorDePruebas()) return;
    propio = std::make_unique<ServidorTlsDeLasPruebas>("VINDARO_WEB_TLS", nullptr);
    otroNombre = std::make_unique<ServidorTlsDeLasPruebas>("VINDARO_WEB_TLS_OTRO_NOMBRE", "DNS:otro.example");
  }
  static void TearDownTestSuite() {
    propio.reset();
    otroNombre.reset();
  }
  static inline std::unique_ptr<ServidorTlsDeLasPruebas> propio, otroNombre;
};

TEST_P(CertificadoServidor, NombreYAutoridad) {
  const CasoCertificado& c = GetParam();
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  ASSERT_TRUE(propio->listo()) << propio->salida().toStdString();
  ASSERT_TRUE(otroNombre->listo()) << otroNombre->salida().toStdString();
  const ServidorTlsDeLasPruebas& servidor = c.servidor == ServidorTls::Propio ? *propio : *otroNombre;
  const ServidorTlsDeLasPruebas& otro = c.servidor == ServidorTls::Propio ? *otroNombre : *propio;
  DatosServidor d = servidor.porRed();
  d.servidor = QString::fromLatin1(c.escrito);
  d.cifrado = true;
  d.certificadoCA = c.autoridad == Autoridad::Propia    ? servidor.certificadoCA()
                    : c.autoridad == Autoridad::DelOtro ? otro.certificadoCA()
                                                        : QString();
  ConexionWeb web(d, pruebas::reintentosBreves());
  const bool conecta = web.conectar();
  EXPECT_FALSE(web.error().contains(d.clave));
  if (c.error) {
    EXPECT_FALSE(conecta);
    EXPECT_TRUE(web.error().contains(QString::fromUtf8(c.error))) << web.error().toStdString();
    return;
  }
  ASSERT_TRUE(conecta) << web.error().toStdString();
  EXPECT_FALSE(fila(web.db(), "SHOW SESSION STATUS LIKE 'Ssl_cipher'").value("Value").toString().isEmpty());
}

const char* const kOtroNombre = "El certificado del servidor no es de ese servidor";
const char* const kOtraAutoridad = "El certificado del servidor no está firmado por la autoridad";

INSTANTIATE_TEST_SUITE_P(
    Casos, CertificadoServidor,
    ::testing::Values(
        CasoCertificado{"PorSuNombre", ServidorTls::Propio, "localhost", Autoridad::Propia, nullptr},
        CasoCertificado{"PorSuDireccion", ServidorTls::Propio, "127.0.0.1", Autoridad::Propia, nullptr},
        CasoCertificado{"CertificadoDeOtroNombre", ServidorTls::OtroNombre, "127.0.0.1", Autoridad::Propia,
                        kOtroNombre},
        CasoCertificado{"CertificadoDeOtroNombrePorLocalhost", ServidorTls::OtroNombre, "localhost",
                        Autoridad::Propia, kOtroNombre},
        CasoCertificado{"OtraAutoridad", ServidorTls::Propio, "localhost", Autoridad::DelOtro, kOtraAutoridad},
        CasoCertificado{"AutoridadesDelSistema", ServidorTls::Propio, "localhost", Autoridad::DelSistema,
                        "El certificado del servidor no está firmado por ninguna de las autoridades de certificación "
                        "del sistema"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// ---- Units redone after a lost connection -----------------------------------

long long idConexion(const QSqlDatabase& db) { return valor(db, "SELECT CONNECTION_ID()").toLongLong(); }

void insertarMarca(const QSqlDatabase& db, const QString& marca) {
  escribir(db, "INSERT INTO vuv_actualizaciones (idProceso, descripcion) VALUES (1, ?)", {marca});
}

struct CasoPerdida {
  const char* nombre;
  int cortes;       // attempts whose connection the administrator kills between the two inserts
  bool termina;     // the unit is done in the end
  int intentos;
};

class UnidadWeb : public ::testing::TestWithParam<CasoPerdida> {};

// The test's own connection kills the program's between two inserts of a
// unit: the unit is done again whole on a new connection, each row once;
// after three redos it is given up, nothing of it written. The waits
// double from the first.
TEST_P(UnidadWeb, RehechaEnteraTrasPerderLaConexion) {
  const CasoPerdida& c = GetParam();
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const auto espera = std::chrono::milliseconds(60);
  // The waits asked for, taken down rather than slept.
  std::vector<long long> esperas;
  ConexionWeb web(base.datos, {3, espera, [&](std::chrono::milliseconds m) { esperas.push_back(m.count()); }});
  int vuelta = 0;
  auto unidad = [&] {
    return web.unidad([&](const QSqlDatabase& db) {
      ++vuelta;
      insertarMarca(db, "A");
      if (vuelta <= c.cortes) escribir(base.db, QStringLiteral("KILL CONNECTION %1").arg(idConexion(db)));
      insertarMarca(db, "B");
      return vuelta;
    });
  };
  if (c.termina) {
    EXPECT_EQ(unidad(), c.intentos);
  } else {
    try {
      unidad();
      ADD_FAILURE() << "the unit was done";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.unidadPerdida()) << e.texto().toStdString();
    }
  }
  EXPECT_EQ(vuelta, c.intentos);
  EXPECT_EQ(web.intentos(), c.intentos);
  const long long veces = c.termina ? 1 : 0;
  EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion = 'A'"), veces);
  EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion = 'B'"), veces);
  // 1, 2, 4 times the first wait between the attempts, none after the last.
  const std::vector<long long> dobladas{60, 120, 240};
  EXPECT_EQ(esperas, std::vector<long long>(dobladas.begin(), dobladas.begin() + (c.intentos - 1)));
}

INSTANTIATE_TEST_SUITE_P(Casos, UnidadWeb,
                         ::testing::Values(CasoPerdida{"SinCortes", 0, true, 1},
                                           CasoPerdida{"UnCorte", 1, true, 2},
                                           CasoPerdida{"TresCortes", 3, true, 4},
                                           CasoPerdida{"CuatroCortes", 4, false, 4}),
                         [](const auto& i) { return std::string(i.param.nombre); });

// The server stops in the middle of a unit and stays down: the unit is
// given up after its attempts, in the bounded time, and once the server is
// back nothing of it is there.
TEST(UnidadWebServidorCaido, FallaEnTiempoSinDejarNada) {
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  {
    Conexion admin(abrirMysql(servidor.local()));
    pruebas::cargarEsquemaWeb(admin);
  }
  // The waits asked for, taken down rather than slept.
  std::vector<long long> esperas;
  ConexionWeb web(servidor.local(),
                  {3, std::chrono::milliseconds(50), [&](std::chrono::milliseconds m) { esperas.push_back(m.count()); }});
  int vuelta = 0;
  try {
    web.unidad([&](const QSqlDatabase& db) {
      ++vuelta;
      insertarMarca(db, "A");
      if (vuelta == 1) { EXPECT_TRUE(servidor.detener()); }
      insertarMarca(db, "B");
    });
    ADD_FAILURE() << "the unit was done";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.unidadPerdida()) << e.texto().toStdString();
  }
  EXPECT_EQ(vuelta, 1) << "no attempt reached the stopped server";
  // Bounded: four attempts, the three waits between them doubling.
  EXPECT_EQ(web.intentos(), 4);
  EXPECT_EQ(esperas, (std::vector<long long>{50, 100, 200}));
  ASSERT_TRUE(servidor.reanudar()) << servidor.salida().toStdString();
  Conexion despues(abrirMysql(servidor.local()));
  EXPECT_EQ(valor(despues, "SELECT COUNT(*) FROM vuv_actualizaciones").toLongLong(), 0);
}

// A command's text keeps its advice to wait (or to check the internet
// connection) where waiting may mend the failure: a server that does not
// answer while the connection is being made (the engine's 2013), and a unit lost
// for good whatever the code of its last failure (a connection killed in
// each attempt: a code outside the server-away list).
TEST(ConsejoDeEsperar, CorteAlConectarYUnidadPerdida) {
  pruebas::EscuchaMuda muda;
  ASSERT_TRUE(muda.listo());
  DatosServidor d;
  d.servidor = QStringLiteral("127.0.0.1");
  d.puerto = muda.puerto();
  d.base = QStringLiteral("vindaro");
  d.usuario = QStringLiteral("vindaro");
  d.clave = QStringLiteral("clave");
  d.segundosConexion = d.segundosLectura = d.segundosEscritura = 1;
  {
    ConexionWeb web(d, pruebas::reintentosBreves());
    ASSERT_FALSE(web.conectar());
    ASSERT_EQ(web.fallo()->codigoMotor(), 2013) << web.error().toStdString();
    EXPECT_EQ(web.conCausa(kSinConexionWeb),
              QStringLiteral("Error al establecer la conexión con la WEB. Inténtelo más tarde.\n\n") + web.error());
  }

  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  ConexionWeb web(base.datos, pruebas::reintentosBreves());
  try {
    web.unidad([&](const QSqlDatabase& db) {
      escribir(base.db, QStringLiteral("KILL CONNECTION %1").arg(idConexion(db)));
      insertarMarca(db, "A");
    });
    FAIL() << "the unit was done";
  } catch (const ErrorBD& e) {
    ASSERT_TRUE(e.unidadPerdida()) << e.texto().toStdString();
    ASSERT_FALSE(servidorAusente(e.codigoMotor())) << e.codigoMotor();
    EXPECT_EQ(conCausa(kErrorActualizacionWeb, e),
              QStringLiteral("Ha habido un error en la actualización. Comprueba que tiene conexión a internet o "
                             "contacte con el servicio técnico de VINDARO.\n\n") +
                  e.texto());
  }
}

// The web's update log held by a write lock of the connection `db` for
// the object's life: another connection's statement on it waits.
struct TablaBloqueada {
  QSqlDatabase db;
  explicit TablaBloqueada(QSqlDatabase d) : db(std::move(d)) { escribir(db, "LOCK TABLES vuv_actualizaciones WRITE"); }
  ~TablaBloqueada() { escribir(db, "UNLOCK TABLES"); }
};

// A unit the server undid because it waited too long for a lock (the
// engine's 1205; a deadlock, 1213, is lost alike): neither a server away
// nor a cut connection, yet waiting may mend it, so a command's text keeps
// its advice to wait.
TEST(ConsejoDeEsperar, UnidadPerdidaPorUnBloqueo) {
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const TablaBloqueada bloqueo(base.db.db());
  ConexionWeb web(base.datos, pruebas::reintentosBreves());
  try {
    web.unidad([&](const QSqlDatabase& db) {
      escribir(db, "SET SESSION lock_wait_timeout = 1, innodb_lock_wait_timeout = 1");
      insertarMarca(db, "A");
    });
    FAIL() << "the unit was done";
  } catch (const ErrorBD& e) {
    ASSERT_TRUE(e.unidadPerdida()) << e.texto().toStdString();
    ASSERT_FALSE(servidorAusente(e.codigoMotor())) << e.codigoMotor();
    ASSERT_FALSE(esConexionCortada(e)) << e.texto().toStdString();
    EXPECT_EQ(conCausa(kErrorActualizacionWeb, e),
              QStringLiteral("Ha habido un error en la actualización. Comprueba que tiene conexión a internet o "
                             "contacte con el servicio técnico de VINDARO.\n\n") +
                  e.texto());
  }
}

// The server cuts the connection after the login, in the middle of a
// command (killed from another connection of the account, which may kill
// its own): the user reads in Spanish what happened, what was kept and that
// waiting may mend it, and the client library's own words in brackets below
// it: over TLS "TLS/SSL error: unexpected eof while reading", on the
// server's socket whatever the library says. A statement alone keeps what
// went before it; a unit keeps nothing; a unit begun on a connection cut
// while idle has nothing to keep. A command's text keeps its advice to wait.
TEST(CorteCifrado, CausaEnEspanolYPalabrasDeLaBiblioteca) {
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  ServidorTlsDeLasPruebas tls("VINDARO_WEB_TLS", nullptr);
  ASSERT_TRUE(tls.listo()) << tls.salida().toStdString();
  const DatosServidor cifrada = tls.cifrada();

  const QString guardado = QStringLiteral(
      "Se ha cortado la conexión con el servidor en mitad de la operación: lo que se había guardado hasta entonces "
      "se conserva. Espere un momento y vuelva a intentarlo.\n(");
  const QString nada = QStringLiteral(
      "Se ha perdido la transacción (se ha cortado la conexión con el servidor en mitad de la operación): no se ha "
      "guardado nada de esta operación. Espere un momento y vuelva a intentarlo.\n(");
  const QString eof = QStringLiteral("TLS/SSL error: unexpected eof while reading)");
  enum class Paso { Sentencia, EnUnidad, AbrirUnidad };
  struct Caso {
    const char* que;
    bool tls;
    Paso paso;
    QString comienzo;
    QString final;  // empty: any words of the library in brackets
  };
  const Caso casos[] = {
      {"a statement, TLS", true, Paso::Sentencia, guardado, eof},
      {"a statement in a unit, TLS", true, Paso::EnUnidad, nada, eof},
      {"a unit begun on a cut connection, TLS", true, Paso::AbrirUnidad, guardado, eof},
      {"a statement, socket", false, Paso::Sentencia, guardado, {}},
      {"a statement in a unit, socket", false, Paso::EnUnidad, nada, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const DatosServidor d = c.tls ? cifrada : *pruebas::servidorDePruebas();
    Conexion otra(abrirMysql(d));
    Conexion cortada(abrirMysql(d));
    const auto cortar = [&] {
      escribir(otra, QStringLiteral("KILL CONNECTION %1").arg(idConexion(cortada)));
    };
    try {
      if (c.paso == Paso::Sentencia) {
        cortar();
        valor(cortada, "SELECT 1");
      } else if (c.paso == Paso::EnUnidad) {
        Transaccion t(cortada);
        cortar();
        valor(cortada, "SELECT 1");
        t.confirmar();
      } else {
        cortar();
        Transaccion t(cortada);
        t.confirmar();
      }
      ADD_FAILURE() << "the cut went unseen";
    } catch (const ErrorBD& e) {
      const QString& texto = e.texto();
      EXPECT_TRUE(texto.startsWith(c.comienzo)) << texto.toStdString();
      EXPECT_TRUE(texto.endsWith(c.final.isEmpty() ? QStringLiteral(")") : c.final)) << texto.toStdString();
      EXPECT_EQ(texto.count(u'\n'), 1) << texto.toStdString();
      EXPECT_GT(texto.size(), c.comienzo.size() + 1) << "the library's words are missing";
      EXPECT_EQ(e.unidadPerdida(), c.paso == Paso::EnUnidad);
      EXPECT_EQ(conCausa(kErrorActualizacionWeb, e),
                QStringLiteral("Ha habido un error en la actualización. Comprueba que tiene conexión a internet o "
                               "contacte con el servicio técnico de VINDARO.\n\n") +
                    texto);
    }
  }
}

// What is not a lost connection is not tried again: a refused login, a
// statement the server refuses. The connection of a refused statement
// stays open for the rest of the run.
TEST(UnidadWebSinRepetir, LoginYSentenciaRechazados) {
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  // Any wait asked for, taken down rather than slept.
  std::vector<long long> esperas;
  const Reintentos largos{3, std::chrono::milliseconds(1000),
                          [&](std::chrono::milliseconds m) { esperas.push_back(m.count()); }};
  {
    DatosServidor mala = base.datos;
    mala.clave = QStringLiteral("no-es-la-clave");
    ConexionWeb web(mala, largos);
    int vueltas = 0;
    try {
      web.unidad([&](const QSqlDatabase&) { ++vueltas; });
      ADD_FAILURE() << "a refused login ran the unit";
    } catch (const ErrorBD& e) {
      EXPECT_EQ(e.codigoMotor(), 1045) << e.texto().toStdString();
    }
    EXPECT_EQ(vueltas, 0);
    EXPECT_EQ(web.intentos(), 1);
    EXPECT_TRUE(esperas.empty()) << "it waited to try again";
  }
  {
    ConexionWeb web(base.datos, largos);
    int vueltas = 0;
    EXPECT_THROW(web.unidad([&](const QSqlDatabase& db) {
      ++vueltas;
      insertarMarca(db, "A");
      escribir(db, "INSERT INTO vuv_actualizaciones (columna_que_no_hay) VALUES (1)");
    }),
                 ErrorBD);
    EXPECT_EQ(vueltas, 1);
    EXPECT_TRUE(esperas.empty()) << "it waited to try again";
    EXPECT_TRUE(web.abierta());
    EXPECT_EQ(base.contar("vuv_actualizaciones"), 0) << "the refused unit was undone";
  }
}

struct CasoTrasElFallo {
  const char* nombre;
  bool servidorCae;  // the first unit loses the server for good; else the server refuses a statement
};

class EjecucionTrasUnFallo : public ::testing::TestWithParam<CasoTrasElFallo> {};

// A run's units after one failed. A server lost for good (the first unit's
// attempts spent) is lost for the rest of the run: the next units and
// reads are refused at once, their work never run, with the first one's
// lost-unit error and no attempt (so no wait); so a loop over rows ends at
// its next row.
// A statement the server refuses loses nothing: the next unit runs. A
// new run, once the server is back, works as before.
TEST_P(EjecucionTrasUnFallo, LosSiguientesDeLaEjecucion) {
  const CasoTrasElFallo& c = GetParam();
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const auto espera = std::chrono::milliseconds(200);
  ConexionWeb web(base.datos, {3, espera});
  std::unique_ptr<pruebas::ServidorCaido> caido;
  QString primerError;
  try {
    web.unidad([&](const QSqlDatabase& db) {
      insertarMarca(db, "A");
      if (c.servidorCae && !caido) caido = std::make_unique<pruebas::ServidorCaido>(base.db, base.datos.socket);
      if (!c.servidorCae) escribir(db, "INSERT INTO vuv_actualizaciones (columna_que_no_hay) VALUES (1)");
      insertarMarca(db, "B");
    });
    ADD_FAILURE() << "the first unit was done";
  } catch (const ErrorBD& e) {
    EXPECT_EQ(e.unidadPerdida(), c.servidorCae) << e.texto().toStdString();
    primerError = e.texto();
  }
  EXPECT_EQ(web.intentos(), c.servidorCae ? 4 : 1);
  EXPECT_EQ(web.servidorPerdido(), c.servidorCae);

  int trabajos = 0;
  for (int fila = 0; fila < 3; ++fila) {
    try {
      if (fila == 2)
        web.lectura([&](const QSqlDatabase& db) {
          ++trabajos;
          return valor(db, "SELECT COUNT(*) FROM vuv_actualizaciones");
        });
      else
        web.unidad([&](const QSqlDatabase& db) {
          ++trabajos;
          insertarMarca(db, "C");
        });
      EXPECT_FALSE(c.servidorCae) << "row " << fila << " ran on a lost server";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(c.servidorCae) << e.texto().toStdString();
      EXPECT_TRUE(e.unidadPerdida());
      EXPECT_EQ(e.texto(), primerError);
      EXPECT_EQ(web.intentos(), 0) << "row " << fila << " tried again";
    }
  }
  EXPECT_EQ(trabajos, c.servidorCae ? 0 : 3);
  caido.reset();
  EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion IN ('A', 'B')"), 0);
  EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion = 'C'"), c.servidorCae ? 0 : 2);

  ConexionWeb otra(base.datos, {3, espera});
  otra.unidad([&](const QSqlDatabase& db) { insertarMarca(db, "D"); });
  EXPECT_EQ(otra.intentos(), 1);
  EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion = 'D'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, EjecucionTrasUnFallo,
                         ::testing::Values(CasoTrasElFallo{"ServidorPerdido", true},
                                           CasoTrasElFallo{"SentenciaRechazada", false}),
                         [](const auto& i) { return std::string(i.param.nombre); });

// One connection for a run: opened when first needed, used by every unit
// and lookup of the run, closed when the run ends.
TEST(ConexionDeUnaEjecucion, UnaSolaConexion) {
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const long long antes = base.conexionesDelServidor();
  {
    ConexionWeb web(base.datos, pruebas::reintentosBreves());
    EXPECT_FALSE(web.abierta());
    EXPECT_EQ(base.conexionesDelServidor(), antes) << "opened before it was needed";
    for (int i = 0; i < 3; ++i) web.unidad([&](const QSqlDatabase& db) { insertarMarca(db, "A"); });
    web.lectura([&](const QSqlDatabase& db) { return valor(db, "SELECT COUNT(*) FROM vuv_actualizaciones"); });
    EXPECT_EQ(base.conexionesDelServidor(), antes + 1);
  }
  EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion = 'A'"), 3);
}

// A connection the job runner opened in its thread is the run's until it
// is lost; the unit is then done on one of the run's own, and the given
// one is left to its opener.
TEST(ConexionDeUnaEjecucion, PrestadaHastaPerderse) {
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  Conexion delTrabajo(abrirMysql(base.datos));
  const long long prestada = idConexion(delTrabajo);
  ConexionWeb web(base.datos, delTrabajo.db(), pruebas::reintentosBreves());
  EXPECT_EQ(web.unidad([&](const QSqlDatabase& db) {
    insertarMarca(db, "A");
    return idConexion(db);
  }),
            prestada);
  int vuelta = 0;
  const long long nueva = web.unidad([&](const QSqlDatabase& db) {
    if (++vuelta == 1) escribir(base.db, QStringLiteral("KILL CONNECTION %1").arg(idConexion(db)));
    insertarMarca(db, "B");
    return idConexion(db);
  });
  EXPECT_NE(nueva, prestada);
  EXPECT_EQ(web.intentos(), 2);
  EXPECT_TRUE(delTrabajo.db().isValid()) << "the run closed its opener's connection";
  EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion = 'B'"), 1);
}

// ---- Named locks of keys ---------------------------------------------------

// A connection's data whose lock wait, two thirds of its read time-out, is
// two seconds.
DatosServidor conEsperaDeLlave(DatosServidor d) {
  d.segundosLectura = 3;
  return d;
}

// Another installation's unit, on a connection of its own in a thread of
// its own, holding the keys `claves` of the database of `datos` (or those
// `toma` takes, as the program's own look-ups do) from its construction
// until soltar().
class UnidadConLlaves {
 public:
  // What the unit does to take its keys, on its connection.
  using Toma = std::function<void(ConexionWeb&, const QSqlDatabase&)>;
  UnidadConLlaves(DatosServidor datos, QStringList claves)
      : UnidadConLlaves(std::move(datos), [claves = std::move(claves)](ConexionWeb& web, const QSqlDatabase& db) {
          web.tomarLlaves(db, claves);
        }) {}
  UnidadConLlaves(DatosServidor datos, Toma toma) {
    hilo_ = std::thread([this, datos = std::move(datos), toma = std::move(toma)] {
      bool avisado = false;
      try {
        ConexionWeb web(datos, pruebas::reintentosBreves());
        web.unidad([&](const QSqlDatabase& db) {
          toma(web, db);
          conexion_ = idConexion(db);
          avisado = true;
          tomadas_.count_down();
          soltar_.wait();
        });
      } catch (const ErrorBD& e) {
        error_ = e.texto();
      }
      if (!avisado) tomadas_.count_down();
    });
    tomadas_.wait();
  }
  ~UnidadConLlaves() { soltar(); }
  UnidadConLlaves(const UnidadConLlaves&) = delete;
  UnidadConLlaves& operator=(const UnidadConLlaves&) = delete;
  // The server's id of the connection holding the keys (0: none held).
  long long conexion() const { return conexion_; }
  // Ends the unit; what failed in it, if anything.
  QString soltar() {
    if (hilo_.joinable()) {
      soltar_.count_down();
      hilo_.join();
    }
    return error_;
  }

 private:
  std::latch tomadas_{1};
  std::latch soltar_{1};
  long long conexion_ = 0;
  QString error_;
  std::thread hilo_;
};

const QString kLlaveOcupada = QStringLiteral(
    "Otra subida a la WEB está escribiendo las mismas filas, o anillas de las mismas centenas, y no ha terminado en 2 "
    "segundos: no se ha guardado nada de esta operación. Espere a que termine y vuelva a intentarlo.");

// A unit's locks are released once it has ended, however it ended, on a
// connection that stays open: another connection takes the same keys at
// once after it (a key taken twice in one unit too).
TEST(LlavesWeb, SueltasAlAcabarLaUnidad) {
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  enum class Fin { Confirmada, SentenciaRechazada, LlaveDosVeces };
  const struct {
    const char* nombre;
    Fin fin;
  } casos[] = {{"confirmada", Fin::Confirmada},
               {"una sentencia rechazada", Fin::SentenciaRechazada},
               {"la misma llave dos veces", Fin::LlaveDosVeces}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString llave = QStringLiteral("prueba\n%1").arg(c.nombre);
    ConexionWeb primera(conEsperaDeLlave(base.datos), pruebas::reintentosBreves());
    try {
      primera.unidad([&](const QSqlDatabase& db) {
        primera.tomarLlaves(db, {llave});
        if (c.fin == Fin::LlaveDosVeces) primera.tomarLlaves(db, {QStringLiteral("otra"), llave});
        if (c.fin == Fin::SentenciaRechazada) escribir(db, "INSERT INTO vuv_actualizaciones (columna_que_no_hay) VALUES (1)");
      });
      EXPECT_NE(c.fin, Fin::SentenciaRechazada) << "the refused statement went through";
    } catch (const ErrorBD& e) {
      EXPECT_EQ(c.fin, Fin::SentenciaRechazada) << e.texto().toStdString();
    }
    ASSERT_TRUE(primera.abierta()) << "released by a closed connection, not by the unit";
    ConexionWeb segunda(conEsperaDeLlave(base.datos), pruebas::reintentosBreves());
    EXPECT_NO_THROW(segunda.unidad([&](const QSqlDatabase& db) {
      segunda.tomarLlaves(db, {llave, QStringLiteral("otra")});
    }));
  }
}

// A key another installation's unit holds longer than the wait, asked for
// alone or among others of a batch: the unit is refused in its own words
// within the connection's read time-out, at once (no attempt again, no
// server lost), and nothing of it is left at the server: once the other
// unit has ended, every key is free (no wait of ours took one then, none
// taken before the refusal is kept) and the same connection takes them.
// (The keys of a batch are taken in an order of their own: with forty
// beside the one held, some come before it.)
TEST(LlavesWeb, RetenidaPorOtraConexion) {
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const QString llave = QStringLiteral("socio\n17\n0001");
  QStringList lote{llave};
  for (int n = 1; n <= 40; ++n) lote << QStringLiteral("paloma\nESP%1\n2014").arg(n, 7, 10, QLatin1Char('0'));
  for (const QStringList& claves : {QStringList{llave}, lote}) {
    SCOPED_TRACE(claves.size());
    escribir(base.db, "DELETE FROM vuv_actualizaciones");
    UnidadConLlaves otra(base.datos, {llave});
    ConexionWeb web(conEsperaDeLlave(base.datos), pruebas::reintentosBreves());
    int vueltas = 0;
    try {
      web.unidad([&](const QSqlDatabase& db) {
        ++vueltas;
        insertarMarca(db, "A");
        web.tomarLlaves(db, claves);
        insertarMarca(db, "B");
      });
      ADD_FAILURE() << "the key was had";
    } catch (const ErrorBD& e) {
      EXPECT_EQ(e.texto(), kLlaveOcupada);
      EXPECT_FALSE(e.unidadPerdida());
      EXPECT_FALSE(esConexionCortada(e)) << e.texto().toStdString();
      EXPECT_FALSE(esSinRespuesta(e)) << e.texto().toStdString();
    }
    EXPECT_EQ(vueltas, 1);
    EXPECT_EQ(web.intentos(), 1);
    EXPECT_FALSE(web.servidorPerdido());
    EXPECT_TRUE(web.abierta());
    EXPECT_EQ(base.contar("vuv_actualizaciones"), 0) << "the refused unit was undone";

    EXPECT_EQ(otra.soltar(), QString());
    ConexionWeb tercera(conEsperaDeLlave(base.datos), pruebas::reintentosBreves());
    EXPECT_NO_THROW(tercera.unidad([&](const QSqlDatabase& db) { tercera.tomarLlaves(db, claves); }));
    EXPECT_NO_THROW(web.unidad([&](const QSqlDatabase& db) {
      web.tomarLlaves(db, claves);
      insertarMarca(db, "C");
    }));
    EXPECT_EQ(web.intentos(), 1);
    EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion = 'C'"), 1);
  }
}

// A unit whose statement outlasts the read time-out is lost and run again
// on a new connection, while the server still runs the statement of the
// first, holding the key the first attempt took. The second attempt
// takes that key at once: it never waits on its own earlier statement
// (nor is refused as if another upload held it), and the first
// connection is ended at the server.
TEST(LlavesWeb, UnidadRehechaNoEsperaASuSentenciaAnterior) {
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  escribir(base.db, "DELETE FROM vuv_actualizaciones");
  const QString llave = QStringLiteral("prueba\nunidad rehecha");
  ConexionWeb web(conEsperaDeLlave(base.datos), pruebas::reintentosBreves());
  long long primera = 0;
  int vueltas = 0;
  try {
    web.unidad([&](const QSqlDatabase& db) {
      web.tomarLlaves(db, {llave});
      if (++vueltas == 1) {
        primera = idConexion(db);
        // Busy at the server far longer than the read time-out and the
        // key's wait together, as a statement that takes many locks is:
        // unlike a wait (SLEEP, GET_LOCK) it never looks whether its
        // client is still there.
        valor(db, "SELECT BENCHMARK(100000000, SHA2('vindaro', 512))");
      }
      insertarMarca(db, "B");
    });
  } catch (const ErrorBD& e) {
    FAIL() << "the unit run again waited on its earlier statement: " << e.texto().toStdString();
  }
  EXPECT_EQ(vueltas, 2);
  EXPECT_EQ(web.intentos(), 2);
  EXPECT_EQ(base.contar("vuv_actualizaciones", "descripcion = 'B'"), 1);
  ASSERT_NE(primera, 0);
  // Ended by the server once its kill lands: waited for, never timed.
  while (valor(base.db, "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?", {primera}).toInt() > 0)
    ;
}

// A server of the test's own with its general log on, in a table: it holds
// every statement of every connection as the server received it, the
// values of a prepared one in place.
void registrarSentencias(ServidorPropio& servidor) {
  Conexion administrador(servidor.administrador());
  ejecutar(administrador, "SET GLOBAL log_output = 'TABLE'");
  ejecutar(administrador, "SET GLOBAL general_log = 1");
}

// A named lock a statement asks for, and the wait it asks for it (in
// seconds), as the server received them: "GET_LOCK('name', 1.734)".
struct TomaDeLlave {
  QString nombre;
  double espera;
};
std::vector<TomaDeLlave> tomasDe(const QString& sentencia) {
  static const QRegularExpression toma(QStringLiteral(R"(GET_LOCK\('([^']*)',\s*([-+0-9.eE]+)\))"));
  std::vector<TomaDeLlave> t;
  for (auto m = toma.globalMatch(sentencia); m.hasNext();) {
    const auto g = m.next();
    t.push_back({g.captured(1), g.captured(2).toDouble()});
  }
  return t;
}

// Two keys of one unit, each held by another installation's unit and
// freed at its own time, told by what the unit has done, never by the
// clock: as soon as the unit waits, once the unit has waited for that key
// a quarter of what it asked, or only after the unit has ended (each in
// the first key the unit waits for and in the other). The server is the
// test's own, its general log on: it shows every statement of the unit
// with the waits it asked (the keys' own order decides which is waited
// for first). The two keys share one wait of two seconds: the first try
// takes them all at once without waiting; then each key waits what is
// left of the two seconds once the waits before it are over, to the
// millisecond, so no wait of the unit reaches past the two seconds after
// it began, and a refused unit asked to wait until they were spent. (Each
// key given the whole two seconds, or a wait started again for each, or a
// first try that waits, asked past them; whole seconds rounded down asked
// short of them.) Every key freed within the wait: both are had; one kept
// past it: the unit is refused in its own words. Either way within the
// read time-out: the unit is not done again, its connection is neither
// lost nor left without an answer.
TEST(LlavesWeb, DosRetenidasSueltasUnaTrasOtra) {
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  registrarSentencias(servidor);
  const DatosServidor datos = conEsperaDeLlave(servidor.local());
  const double espera = ConexionWeb::segundosLlave(datos);
  ASSERT_EQ(espera, 2);
  // What the server's clocks and the waits asked (to the millisecond)
  // may differ by without any fault.
  const double holgura = 0.002;
  enum Suelta { Enseguida, Tarde, Despues };
  const struct {
    const char* nombre;
    Suelta primera, otra;  // the key the unit waits for first, and the other
  } casos[] = {{"la primera antes, la otra tarde", Enseguida, Tarde},
               {"la primera tarde, la otra antes", Tarde, Enseguida},
               {"las dos tarde", Tarde, Tarde},
               {"la primera antes, la otra retenida", Enseguida, Despues},
               {"la primera retenida, la otra antes", Despues, Enseguida},
               {"la primera tarde, la otra retenida", Tarde, Despues},
               {"la primera retenida, la otra tarde", Despues, Tarde}};
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    QStringList claves;
    for (int i = 0; i < 2; ++i) claves << QStringLiteral("paloma\nESP%1\n2014").arg(++n, 7, 10, QLatin1Char('0'));
    UnidadConLlaves otras[2] = {{datos, {claves[0]}}, {datos, {claves[1]}}};
    ASSERT_NE(otras[0].conexion(), 0);
    ASSERT_NE(otras[1].conexion(), 0);
    ConexionWeb web(datos, pruebas::reintentosBreves());
    const long long nuestra = idConexion(web.db());
    std::atomic<bool> acabada{false};
    QString fallaVigia;
    // How long each statement of the unit was seen waiting, by its text:
    // from the first sight of it waiting to the last, by the test's clock.
    std::map<QString, double> vistas;
    std::thread soltador([&] {
      using Reloj = std::chrono::steady_clock;
      bool sueltas[2] = {false, false};
      auto soltar = [&](int i) {
        if (!sueltas[i]) otras[i].soltar();
        sueltas[i] = true;
      };
      try {
        Conexion vigia(abrirMysql(datos));
        int primera = -1;  // the key the unit waited for first
        QString vista;     // the statement seen waiting last, and since when
        Reloj::time_point desde;
        while (!acabada) {
          // The list of the server's connections as SHOW gives it, without
          // the temporary table a query of information_schema makes (which
          // a server starting beside it may remove from the shared folder).
          Fila f;
          for (const Fila& x : filas(vigia.db(), "SHOW FULL PROCESSLIST"))
            if (x.value("Id").toLongLong() == nuestra) f = x;
          const QString sentencia = f.value("Info").toString();
          if (f.value("State").toString() == QLatin1String("User lock")) {
            const auto ahora = Reloj::now();
            if (sentencia != vista) {
              vista = sentencia;
              desde = ahora;
            }
            const double esperado = std::chrono::duration<double>(ahora - desde).count();
            vistas[sentencia] = std::max(vistas[sentencia], esperado);
            // The key it waits for: the first of the statement another unit holds.
            for (const TomaDeLlave& t : tomasDe(sentencia)) {
              const long long duena = valor(vigia.db(), "SELECT IS_USED_LOCK(?)", {t.nombre}).toLongLong();
              const int i = duena == otras[0].conexion() ? 0 : duena == otras[1].conexion() ? 1 : -1;
              if (i < 0) continue;
              if (primera < 0) primera = i;
              for (int j = 0; j < 2; ++j)
                if ((j == primera ? c.primera : c.otra) == Enseguida) soltar(j);
              if ((i == primera ? c.primera : c.otra) == Tarde && esperado >= t.espera / 4) soltar(i);
              break;
            }
          } else {
            vista.clear();
          }
        }
      } catch (const ErrorBD& e) {
        fallaVigia = e.texto();
      }
      for (int i = 0; i < 2; ++i) soltar(i);
    });
    const double inicio =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    int vueltas = 0;
    std::optional<ErrorBD> error;
    try {
      web.unidad([&](const QSqlDatabase& db) {
        ++vueltas;
        web.tomarLlaves(db, claves);
      });
    } catch (const ErrorBD& e) {
      error = e;
    }
    acabada = true;
    soltador.join();
    ASSERT_EQ(fallaVigia, QString());

    // The unit's statements that take keys, in order, with when the server
    // began each (its clock, in seconds since the epoch).
    struct Sentencia {
      double comienzo;
      QString texto;
      std::vector<TomaDeLlave> tomas;
    };
    std::vector<Sentencia> sentencias;
    {
      Conexion administrador(servidor.administrador());
      for (const Fila& f : filas(administrador.db(),
                                 "SELECT UNIX_TIMESTAMP(event_time) AS t, argument FROM mysql.general_log "
                                 "WHERE thread_id = ? AND command_type IN ('Query', 'Execute') ORDER BY event_time",
                                 {nuestra})) {
        const QString texto = f.value("argument").toString();
        auto tomas = tomasDe(texto);
        if (!tomas.empty()) sentencias.push_back({f.value("t").toDouble(), texto, std::move(tomas)});
      }
    }
    ASSERT_FALSE(sentencias.empty());
    // The first try takes every key at once and waits for none: both are
    // held, so it fails and a wait follows.
    for (const TomaDeLlave& t : sentencias.front().tomas) EXPECT_EQ(t.espera, 0) << sentencias.front().texto.toStdString();
    EXPECT_GE(sentencias.size(), 2u) << "a first try and at least one wait";
    // Each later statement waits for one key, at most what is left once
    // the waits before it are over (each at least as long as it was seen
    // waiting).
    double esperadas = vistas[sentencias.front().texto];
    for (std::size_t k = 1; k < sentencias.size(); ++k) {
      const Sentencia& s = sentencias[k];
      EXPECT_EQ(s.tomas.size(), 1u) << s.texto.toStdString();
      double pedida = 0;
      for (const TomaDeLlave& t : s.tomas) pedida += t.espera;
      EXPECT_LE(pedida, espera - esperadas + holgura)
          << s.texto.toStdString() << " after waits seen of " << esperadas << " s";
      esperadas += vistas[s.texto];
    }
    const bool retenida = c.primera == Despues || c.otra == Despues;
    if (!retenida) {
      EXPECT_FALSE(error) << error->texto().toStdString();
    } else {
      ASSERT_TRUE(error) << "two uploads held one key";
      EXPECT_EQ(error->texto(), kLlaveOcupada);
      EXPECT_FALSE(error->unidadPerdida());
      EXPECT_FALSE(esSinRespuesta(*error)) << error->texto().toStdString();
      // Refused once the two seconds from before the call were spent: the
      // last wait asked reaches their end.
      const Sentencia& ultima = sentencias.back();
      EXPECT_GE(ultima.comienzo + ultima.tomas.back().espera - inicio, espera - holgura) << ultima.texto.toStdString();
    }
    EXPECT_EQ(vueltas, 1);
    EXPECT_EQ(web.intentos(), 1);
    EXPECT_FALSE(web.servidorPerdido());
    EXPECT_TRUE(web.abierta());
    for (auto& o : otras) EXPECT_EQ(o.soltar(), QString());
  }
}

// The keys are the web database's own: an upload to another database of
// the same server takes a key an upload to this one holds, without
// waiting for it; one to this database does wait (and is refused).
TEST(LlavesWeb, DeCadaBaseDelServidor) {
  pruebas::BaseWeb una, otra;
  if (!una.disponible || !otra.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  const QString llave = QStringLiteral("paloma\nESP0001300\n2014");
  UnidadConLlaves retenida(una.datos, {llave});
  const struct {
    const char* nombre;
    const DatosServidor& datos;
    bool tomada;
  } casos[] = {{"otra base", otra.datos, true}, {"la misma base", una.datos, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ConexionWeb web(conEsperaDeLlave(c.datos), pruebas::reintentosBreves());
    try {
      web.unidad([&](const QSqlDatabase& db) { web.tomarLlaves(db, {llave}); });
      EXPECT_TRUE(c.tomada) << "two uploads held one key";
    } catch (const ErrorBD& e) {
      EXPECT_FALSE(c.tomada) << e.texto().toStdString();
      EXPECT_EQ(e.texto(), kLlaveOcupada);
    }
  }
  EXPECT_EQ(retenida.soltar(), QString());
}

// ---- The lock scheme two installations share --------------------------------

// The server's lock name of a key of the web database `base`, as every
// installation of this version names it (two installations that named one
// key differently would not exclude each other): "vindaro-" and the SHA-1,
// in hex, of the base's name, a line end and the key.
QString nombreDeLlave(const QString& base, const QString& clave) {
  return QStringLiteral("vindaro-") +
         QString::fromLatin1(
             QCryptographicHash::hash((base + QLatin1Char('\n') + clave).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The statements of the connection `conexion` that take or release named
// locks, in their order.
QStringList sentenciasDeLlaves(ServidorPropio& servidor, long long conexion) {
  Conexion administrador(servidor.administrador());
  QStringList r;
  for (const Fila& f : filas(administrador.db(),
                             "SELECT argument FROM mysql.general_log WHERE thread_id = ? AND "
                             "command_type IN ('Query', 'Execute') ORDER BY event_time",
                             {conexion})) {
    const QString texto = QString::fromUtf8(f.value("argument").toByteArray());
    if (texto.contains(QLatin1String("GET_LOCK(")) || texto.contains(QLatin1String("RELEASE_LOCK("))) r << texto;
  }
  return r;
}

// A unit of 251 keys, given in two calls: the first with twenty of its 250
// keys twice, the second with one of those again and one more. While the
// unit runs, another connection finds every key's lock held by the unit's
// connection (told by their places in the order they are taken in: the
// first, the 100th, the 101st and the last among them); no statement of
// the unit takes or releases more than 100 names; once the unit has ended
// every lock is free, its connection still open (a name taken twice and
// released once would stay held, and another installation would wait for
// it in vain). On a server of the test's own, its general log on.
TEST(LlavesWeb, MuchasEnPiezasTodasTomadasYSueltas) {
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  registrarSentencias(servidor);
  const DatosServidor datos = conEsperaDeLlave(servidor.local());
  QStringList claves;
  for (int n = 1; n <= 251; ++n) claves << QStringLiteral("prueba\n%1").arg(n);
  QStringList primera;
  for (int n = 0; n < 250; ++n) {
    primera << claves[n];
    if (n % 13 == 0) primera << claves[n];
  }
  ASSERT_EQ(primera.size(), 270);
  const QStringList segunda{claves[0], claves[250]};
  QStringList nombres;
  for (const QString& c : claves) nombres << nombreDeLlave(datos.base, c);
  nombres.sort();  // the order they are taken in
  Conexion vigia(servidor.administrador());
  // The places (from 1) of the names whose lock `duena` holds (0: no one),
  // or does not.
  auto sitios = [&](long long duena, bool suya) {
    std::vector<int> r;
    for (qsizetype i = 0; i < nombres.size(); ++i) {
      const QVariant v = valor(vigia.db(), "SELECT IS_USED_LOCK(?)", {nombres[i]});
      const long long tiene = v.isNull() ? 0 : v.toLongLong();
      if ((tiene == duena) == suya) r.push_back(int(i + 1));
    }
    return r;
  };
  ConexionWeb web(datos, pruebas::reintentosBreves());
  long long nuestra = 0;
  web.unidad([&](const QSqlDatabase& db) {
    nuestra = idConexion(db);
    web.tomarLlaves(db, primera);
    web.tomarLlaves(db, segunda);
    EXPECT_EQ(sitios(nuestra, false), std::vector<int>()) << "places of the keys not held during the unit";
  });
  EXPECT_EQ(web.intentos(), 1);
  ASSERT_TRUE(web.abierta()) << "released by a closed connection, not by the unit";
  EXPECT_EQ(sitios(0, false), std::vector<int>()) << "places of the keys still held after the unit";

  const QStringList sentencias = sentenciasDeLlaves(servidor, nuestra);
  ASSERT_FALSE(sentencias.isEmpty());
  for (const QString& s : sentencias) {
    const auto nombradas = s.count(QLatin1String("GET_LOCK(")) + s.count(QLatin1String("RELEASE_LOCK("));
    EXPECT_LE(nombradas, 100) << s.left(300).toStdString();
  }
}

// A pigeon's key stands for the hundred rings its ring is in: another
// installation's unit holds ring ESP0001300 of 2014 (through the look-up
// of the rings' owners, as a range's update takes them), and a unit on
// any ring of that hundred, however typed, waits and is refused; a ring
// of the hundred before or after, or the ring of another year, is taken
// at once. A range of 10,000 rings in 100 hundreds takes 100 names (on a
// server of the test's own, its general log on).
TEST(LlavesWeb, UnaLlavePorCadaCentenaDeAnillas) {
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  const DatosServidor datos = conEsperaDeLlave(servidor.local());
  {
    Conexion admin(abrirMysql(datos));
    pruebas::cargarEsquemaWeb(admin);
  }
  registrarSentencias(servidor);
  {
    UnidadConLlaves otra(datos, [](ConexionWeb& web, const QSqlDatabase& db) {
      duenosPalomasWeb(web, db, {QStringLiteral("ESP0001300")}, 2014);
    });
    ASSERT_NE(otra.conexion(), 0);
    const struct {
      const char* anilla;
      std::int32_t anio;
      bool tomada;
    } casos[] = {{"ESP0001300", 2014, false}, {"ESP0001399", 2014, false}, {"esp0001350 ", 2014, false},
                 {"ESP0001400", 2014, true},  {"ESP0001299", 2014, true},  {"ESP0001300", 2015, true}};
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.anilla) + " " + std::to_string(c.anio));
      ConexionWeb web(datos, pruebas::reintentosBreves());
      try {
        web.unidad([&](const QSqlDatabase& db) { duenosPalomasWeb(web, db, {QString::fromLatin1(c.anilla)}, c.anio); });
        EXPECT_TRUE(c.tomada) << "two uploads held rings of one hundred";
      } catch (const ErrorBD& e) {
        EXPECT_FALSE(c.tomada) << e.texto().toStdString();
        EXPECT_EQ(e.texto(), kLlaveOcupada);
      }
      EXPECT_EQ(web.intentos(), 1);
    }
    EXPECT_EQ(otra.soltar(), QString());
  }

  QStringList rango;
  for (int n = 10000; n <= 19999; ++n) rango << QStringLiteral("ESP%1").arg(n, 7, 10, QLatin1Char('0'));
  ConexionWeb web(datos, pruebas::reintentosBreves());
  long long nuestra = 0;
  web.unidad([&](const QSqlDatabase& db) {
    nuestra = idConexion(db);
    EXPECT_EQ(duenosPalomasWeb(web, db, rango, 2014), std::vector<qint64>(10000, 0));
  });
  QSet<QString> nombres;
  for (const QString& s : sentenciasDeLlaves(servidor, nuestra))
    for (const TomaDeLlave& t : tomasDe(s)) nombres.insert(t.nombre);
  EXPECT_EQ(nombres.size(), 100);
}

// A unit lost because its server stopped; the server starts again before
// the unit is run again and gives the lost connection's number anew, here
// to another program's connection. The unit run again ends no one's
// connection: the lost one went with the server, and the number is now
// another's. (A server started again within a second of its start would
// look the same run: the test waits until it has run three.)
TEST(UnidadWebServidorReiniciado, NoTerminaLaConexionDeOtroConElMismoNumero) {
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  const DatosServidor datos = servidor.local();
  std::vector<Conexion> antes;
  {
    Conexion admin(abrirMysql(datos));
    pruebas::cargarEsquemaWeb(admin);
    while (fila(admin, "SHOW GLOBAL STATUS LIKE 'Uptime'").value("Value").toLongLong() < 3)
      valor(admin, "SELECT SLEEP(0.1)");
    // The unit's number above those the server starts again with.
    for (int i = 0; i < 20; ++i) antes.emplace_back(abrirMysql(datos));
  }
  long long perdida = 0;
  std::vector<Conexion> otras;  // another program's, on the server started again
  QSqlDatabase conElNumero;     // the one of them given the lost number
  QString fallo;
  int esperas = 0;
  auto esperar = [&](std::chrono::milliseconds) {
    if (++esperas > 1) return;
    try {
      antes.clear();
      if (!servidor.reanudar()) {
        fallo = servidor.salida();
        return;
      }
      while (!conElNumero.isValid()) {
        otras.emplace_back(abrirMysql(datos));
        const long long id = idConexion(otras.back().db());
        if (id == perdida) conElNumero = otras.back().db();
        if (id > perdida) {
          fallo = QStringLiteral("the server started again gave no connection the number %1").arg(perdida);
          return;
        }
      }
    } catch (const ErrorBD& e) {
      fallo = e.texto();
    }
  };
  ConexionWeb web(datos, {3, std::chrono::milliseconds(1), esperar});
  int vueltas = 0;
  web.unidad([&](const QSqlDatabase& db) {
    if (++vueltas == 1) {
      perdida = idConexion(db);
      EXPECT_TRUE(servidor.detener()) << servidor.salida().toStdString();
    }
    insertarMarca(db, "A");
  });
  ASSERT_EQ(fallo, QString());
  EXPECT_EQ(vueltas, 2);
  EXPECT_EQ(web.intentos(), 2);
  ASSERT_TRUE(conElNumero.isValid());
  // Numbered after the lost one: the unit's new connection alone does not
  // tell the lost number is another's.
  EXPECT_GT(idConexion(web.db()), perdida);
  try {
    EXPECT_EQ(valor(conElNumero, "SELECT 1").toInt(), 1);
  } catch (const ErrorBD& e) {
    ADD_FAILURE() << "another program's connection was ended: " << e.texto().toStdString();
  }
  Conexion despues(abrirMysql(datos));
  EXPECT_EQ(valor(despues, "SELECT COUNT(*) FROM vuv_actualizaciones WHERE descripcion = 'A'").toInt(), 1);
}

// Two installations' units change the same two rows in opposite orders,
// each waiting for the other to hold its first: the engine undoes one to
// end the deadlock, and that one is done again whole at once, so both are
// done; the rows hold the one done last.
TEST(UnidadWebBloqueoMutuo, RehechaEntera) {
  pruebas::BaseWeb base;
  if (!base.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  escribir(base.db, "INSERT INTO vuv_actualizaciones (idggc_actualizacion, descripcion) VALUES (1, ''), (2, '')");
  struct Lado {
    Lado(const char* m, int p, int s) : marca(m), primera(p), segunda(s) {}
    const char* marca;
    int primera, segunda;  // rows, in its order
    QSemaphore tienePrimera;
    std::atomic<int> vueltas{0};
    std::optional<QString> error;
  };
  Lado lados[2] = {{"uno", 1, 2}, {"dos", 2, 1}};
  const auto unidad = [&](Lado& yo, Lado& otro) {
    try {
      ConexionWeb web(base.datos, pruebas::reintentosBreves());
      web.unidad([&](const QSqlDatabase& db) {
        const QString cambiar = QStringLiteral("UPDATE vuv_actualizaciones SET descripcion = ? WHERE idggc_actualizacion = ?");
        escribir(db, cambiar, {QString::fromLatin1(yo.marca), yo.primera});
        if (++yo.vueltas == 1) {
          yo.tienePrimera.release();
          otro.tienePrimera.acquire();
        }
        escribir(db, cambiar, {QString::fromLatin1(yo.marca), yo.segunda});
      });
    } catch (const ErrorBD& e) {
      yo.error = e.texto();
    }
    yo.tienePrimera.release();  // never waited for in vain
  };
  std::thread hilo([&] { unidad(lados[1], lados[0]); });
  unidad(lados[0], lados[1]);
  hilo.join();
  for (const Lado& l : lados) EXPECT_FALSE(l.error) << l.marca << ": " << l.error->toStdString();
  ASSERT_EQ(lados[0].vueltas + lados[1].vueltas, 3) << "exactly one unit done again";
  const char* ultima = lados[0].vueltas == 2 ? lados[0].marca : lados[1].marca;
  EXPECT_EQ(valor(base.db, "SELECT GROUP_CONCAT(descripcion ORDER BY idggc_actualizacion) FROM vuv_actualizaciones")
                .toString(),
            QStringLiteral("%1,%1").arg(QString::fromLatin1(ultima)));
}

}  // namespace

// A server that stops answering after the login, on its socket or over TLS
// (the library's words differ: "Lost connection to server during query",
// "TLS/SSL error: Connection timed out (110)"): a statement waits on a lock
// another connection holds until the connection's read time-out runs out,
// alone or in a unit; or the server is silent when a unit begins (a relay
// that stops passing anything). The user reads that the server did not
// answer in time, with its port (or socket), what is kept, that waiting may
// mend it, and the library's words in brackets below; never a cut.
enum class Via { Socket, Tls };
enum class Silencio { Sentencia, EnUnidad, AlAbrirUnidad };

struct CasoSinRespuesta {
  const char* nombre;
  Via via;
  Silencio silencio;
};

class ServidorQueNoContesta : public ::testing::TestWithParam<CasoSinRespuesta> {};

TEST_P(ServidorQueNoContesta, NuncaComoUnCorte) {
  const CasoSinRespuesta& c = GetParam();
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  std::optional<ServidorTlsDeLasPruebas> tls;
  if (c.via == Via::Tls) {
    tls.emplace("VINDARO_WEB_TLS", nullptr);
    ASSERT_TRUE(tls->listo()) << tls->salida().toStdString();
  }
  pruebas::BaseWeb base(tls ? std::optional<DatosServidor>(tls->local()) : pruebas::servidorDePruebas());
  ASSERT_TRUE(base.disponible);
  DatosServidor d = tls ? tls->cifrada(base.datos.base) : base.datos;
  d.segundosLectura = 1;
  // The silent server at a unit's beginning is a relay to the server.
  std::optional<pruebas::RelevoQueCalla> relevo;
  if (c.silencio == Silencio::AlAbrirUnidad) {
    relevo.emplace(tls ? QString() : base.datos.socket, tls ? tls->porRed().puerto : 0);
    ASSERT_TRUE(relevo->listo());
    d = pruebas::enElPuerto(d, relevo->puerto());
  }
  const QString donde = d.socket.isEmpty() ? QStringLiteral("El servidor %1 no ha contestado a tiempo en el puerto %2")
                                                 .arg(d.servidor)
                                                 .arg(d.puerto)
                                           : QStringLiteral("El servidor no ha contestado a tiempo por el socket %1")
                                                 .arg(d.socket);
  QString enUnidad = donde;
  enUnidad[0] = enUnidad[0].toLower();
  const QString comienzo =
      c.silencio == Silencio::EnUnidad
          ? QStringLiteral("Se ha perdido la transacción (%1): no se ha guardado nada de esta operación. Espere "
                           "un momento y vuelva a intentarlo.\n(")
                .arg(enUnidad)
          : donde + QStringLiteral(", en mitad de la operación: lo que se había guardado hasta entonces se "
                                   "conserva. Espere un momento y vuelva a intentarlo.\n(");
  Conexion espera(abrirMysql(d));
  if (tls) { ASSERT_FALSE(fila(espera, "SHOW SESSION STATUS LIKE 'Ssl_cipher'").value("Value").toString().isEmpty()); }
  std::optional<TablaBloqueada> bloqueo;
  if (relevo)
    relevo->callar();
  else
    bloqueo.emplace(base.db.db());
  try {
    if (c.silencio == Silencio::Sentencia) {
      valor(espera, "SELECT COUNT(*) FROM vuv_actualizaciones");
    } else {
      Transaccion t(espera);
      valor(espera, "SELECT COUNT(*) FROM vuv_actualizaciones");
      t.confirmar();
    }
    ADD_FAILURE() << "the statement was answered";
  } catch (const ErrorBD& e) {
    const QString& texto = e.texto();
    EXPECT_TRUE(texto.startsWith(comienzo)) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(u')') && texto.size() > comienzo.size() + 1) << texto.toStdString();
    EXPECT_EQ(texto.count(u'\n'), 1) << texto.toStdString();
    EXPECT_FALSE(esConexionCortada(e)) << texto.toStdString();
    EXPECT_TRUE(esSinRespuesta(e)) << texto.toStdString();
    EXPECT_TRUE(esperarPuedeArreglar(e));
    EXPECT_EQ(e.unidadPerdida(), c.silencio == Silencio::EnUnidad);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, ServidorQueNoContesta,
                         ::testing::Values(CasoSinRespuesta{"Sentencia", Via::Socket, Silencio::Sentencia},
                                           CasoSinRespuesta{"EnUnidad", Via::Socket, Silencio::EnUnidad},
                                           CasoSinRespuesta{"AlAbrirUnidad", Via::Socket, Silencio::AlAbrirUnidad},
                                           CasoSinRespuesta{"SentenciaTls", Via::Tls, Silencio::Sentencia},
                                           CasoSinRespuesta{"EnUnidadTls", Via::Tls, Silencio::EnUnidad},
                                           CasoSinRespuesta{"AlAbrirUnidadTls", Via::Tls, Silencio::AlAbrirUnidad}),
                         [](const auto& i) { return std::string(i.param.nombre); });
