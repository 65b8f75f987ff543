// The connection class over an injected network state, its reachability
// test against HTTP servers on loopback (one answering, one closed port),
// and the answers of Dial and HangUp on a machine without dial-up.

#include "export/ConexionRed.h"

#include <QByteArray>
#include <QList>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vindaro::exportacion;

namespace {

// A loopback HTTP server in a thread of its own (the test request blocks
// the test's thread): it keeps each request's head and answers every one
// with the status it was given, closing the connection.
class ServidorHttpConexion {
 public:
  // Port 0 lets the system pick a free loopback port, read back with getsockname; the thread
  // starts last because atender reads fd_.
  explicit ServidorHttpConexion(int estado = 404) : estado_(estado) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    dir.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&dir), sizeof dir);
    ::listen(fd_, 8);
    socklen_t largo = sizeof dir;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&dir), &largo);
    puerto_ = ntohs(dir.sin_port);
    hilo_ = std::thread([this] { atender(); });
  }
  // atender polls with a 20 ms timeout, so it sees parar_ within about that time; the socket is
  // closed only after the join, since the thread still uses fd_.
  ~ServidorHttpConexion() {
    parar_ = true;
    hilo_.join();
    ::close(fd_);
  }

  QString direccion() const { return QStringLiteral("http://127.0.0.1:%1/").arg(puerto_); }
  // Returns a copy under the lock because the server thread appends concurrently.
  QList<QByteArray> peticiones() const {
    std::lock_guard<std::mutex> g(cerrojo_);
    return peticiones_;
  }

 private:
  // Reads only up to the blank line that ends the head, or until the peer closes; the head is
  // stored even if incomplete, and each request gets the fixed status with an empty body before
  // the connection is closed.
  void atender() {
    while (!parar_) {
      pollfd p{fd_, POLLIN, 0};
      // The short timeout keeps the loop from blocking in accept, so the stop flag is checked
      // between connections.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      QByteArray cabeza;
      char trozo[1024];
      while (!cabeza.contains("\r\n\r\n")) {
        const ssize_t n = ::recv(c, trozo, sizeof trozo, 0);
        if (n <= 0) break;
        cabeza.append(trozo, int(n));
      }
      {
        std::lock_guard<std::mutex> g(cerrojo_);
        peticiones_.append(cabeza);
      }
      const QByteArray respuesta =
          QByteArray("HTTP/1.1 ") + QByteArray::number(estado_) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      ::send(c, respuesta.constData(), size_t(respuesta.size()), MSG_NOSIGNAL);
      ::close(c);
    }
  }

  int estado_;
  int fd_ = -1;
  quint16 puerto_ = 0;
  std::atomic<bool> parar_{false};
  std::thread hilo_;
  mutable std::mutex cerrojo_;
  QList<QByteArray> peticiones_;
};

// An address on a loopback port nobody listens on.
QString direccionCerradaConexion() {
  // Binds port 0 only to learn a free port, then closes without listening, so requests to that
  // address find nothing answering.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir);
  socklen_t largo = sizeof dir;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&dir), &largo);
  ::close(fd);
  return QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(dir.sin_port));
}

// The loopback constant sets the second flag and the modem the third; the fallen Ethernet clears
// the first.
const InterfazRed kBucleConexion{true, true, false};
const InterfazRed kEthernetConexion{true, false, false};
const InterfazRed kEthernetCaidaConexion{false, false, false};
const InterfazRed kModemConexion{true, false, true};

// The test's own state, changed between reads.
struct RedSimulada {
  EstadoRed estado;
  // The lambda reads estado at each call, so changing red.estado between calls changes what the
  // connection sees next; the RedSimulada must outlive the connection.
  FuenteRed fuente() {
    return [this] { return estado; };
  }
};

class Conexion : public ::testing::Test {
 protected:
  // The test requests go straight to loopback, whatever proxy the machine
  // running the tests has configured.
  void SetUp() override {
    // The last failure text is cleared before and after each test; the Dial test expects the
    // code-0 text before any failure of its own.
    olvidarUltimoFalloRed();
    sinProxyAntes_ = qgetenv("no_proxy");
    qputenv("no_proxy", "127.0.0.1");
  }
  void TearDown() override {
    olvidarUltimoFalloRed();
    // isNull tells an unset variable from an empty one, so TearDown restores exactly what was
    // there.
    if (sinProxyAntes_.isNull())
      qunsetenv("no_proxy");
    else
      qputenv("no_proxy", sinProxyAntes_);
  }

 private:
  QByteArray sinProxyAntes_;
};

// How the test addresses of a case are made.
enum class SitiosConexion { Respondiendo, Cerrado, Ninguno };

struct CasoConexion {
  const char* nombre;
  QList<InterfazRed> interfaces;
  bool proxy;
  SitiosConexion sitios;
  bool conectado;
  // Traced through the table: modem alone gives 1, LAN 2, modem with LAN 3, proxy over loopback 4,
  // LAN with proxy 2 + 4 = 6.
  int modo;
  const char* descripcion;
  int peticiones;  // test requests the answering server must see over the three reads
};

// Connected, ConnectMode and ConnectModeDesc each send one test request when LAN or proxy meets an
// answering site, hence 3; modem cases count as connected without any request, and loopback alone
// sends none.
TEST_F(Conexion, EstadoSegunInterfacesProxyYSitios) {
  const CasoConexion casos[] = {
      {"solo bucle", {kBucleConexion}, false, SitiosConexion::Respondiendo, false, 0, "", 0},
      {"Ethernet, sitio que responde", {kBucleConexion, kEthernetConexion}, false, SitiosConexion::Respondiendo, true,
       2, "LAN", 3},
      {"Ethernet, puerto cerrado", {kBucleConexion, kEthernetConexion}, false, SitiosConexion::Cerrado, false, 2, "LAN",
       0},
      {"Ethernet, sin sitios", {kBucleConexion, kEthernetConexion}, false, SitiosConexion::Ninguno, false, 2, "LAN", 0},
      {"Ethernet caída", {kBucleConexion, kEthernetCaidaConexion}, false, SitiosConexion::Respondiendo, false, 0, "",
       0},
      {"solo punto a punto, sin prueba", {kBucleConexion, kModemConexion}, false, SitiosConexion::Respondiendo, true,
       1, "Modem", 0},
      {"módem y Ethernet: manda el módem", {kModemConexion, kEthernetConexion}, false, SitiosConexion::Cerrado, true,
       3, "Modem", 0},
      {"solo bucle con proxy, sitio que responde", {kBucleConexion}, true, SitiosConexion::Respondiendo, true, 4,
       "Proxy Server", 3},
      {"solo bucle con proxy, puerto cerrado", {kBucleConexion}, true, SitiosConexion::Cerrado, false, 4,
       "Proxy Server", 0},
      {"Ethernet con proxy: manda la red local", {kEthernetConexion}, true, SitiosConexion::Respondiendo, true, 6,
       "LAN", 3},
  };
  for (const CasoConexion& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ServidorHttpConexion servidor;
    RedSimulada red;
    red.estado = {caso.interfaces, caso.proxy};
    CNetConnect conexion(red.fuente());
    if (caso.sitios == SitiosConexion::Respondiendo) conexion.setKnownTestSites({servidor.direccion()});
    if (caso.sitios == SitiosConexion::Cerrado) conexion.setKnownTestSites({direccionCerradaConexion()});
    // An empty list replaces the two default sites a new object starts with, so the LAN case has
    // nothing to try.
    if (caso.sitios == SitiosConexion::Ninguno) conexion.setKnownTestSites({});
    EXPECT_EQ(conexion.Connected(), caso.conectado);
    EXPECT_EQ(conexion.ConnectMode(), caso.modo);
    EXPECT_EQ(conexion.ConnectModeDesc(), QString::fromUtf8(caso.descripcion));
    // Only the answering server is counted, so the closed-port and no-site cases expect none from
    // it.
    EXPECT_EQ(servidor.peticiones().size(), caso.peticiones);
  }
}

TEST_F(Conexion, DesconectadaConservaLaDescripcionAnterior) {
  ServidorHttpConexion servidor;
  RedSimulada red;
  red.estado = {{kBucleConexion, kEthernetConexion}, false};
  CNetConnect conexion(red.fuente());
  conexion.setKnownTestSites({servidor.direccion()});
  ASSERT_TRUE(conexion.Connected());
  ASSERT_EQ(conexion.ConnectModeDesc(), "LAN");

  red.estado = {{kBucleConexion, kEthernetCaidaConexion}, false};
  // The mode drops to 0 while the description keeps "LAN" from the earlier read.
  EXPECT_FALSE(conexion.Connected());
  EXPECT_EQ(conexion.ConnectMode(), 0);
  EXPECT_EQ(conexion.ConnectModeDesc(), "LAN");
}

TEST_F(Conexion, PruebaDeSitiosSinCacheHastaElPrimeroQueResponde) {
  // Any answer counts, an error status too; the addresses that fail are
  // passed over and the first that answers ends the test.
  ServidorHttpConexion primero(500);
  ServidorHttpConexion segundo(200);
  RedSimulada red;
  red.estado = {{kEthernetConexion}, false};
  CNetConnect conexion(red.fuente());
  // The closed address fails and is skipped; the 500 from the first server still counts as an
  // answer, so the second is never asked.
  conexion.setKnownTestSites({direccionCerradaConexion(), primero.direccion(), segundo.direccion()});
  EXPECT_TRUE(conexion.Connected());

  const auto peticiones = primero.peticiones();
  ASSERT_EQ(peticiones.size(), 1);
  EXPECT_TRUE(peticiones[0].startsWith("HEAD / HTTP/1.1\r\n")) << peticiones[0].toStdString();
  EXPECT_TRUE(peticiones[0].contains("\r\nCache-Control: no-cache\r\n")) << peticiones[0].toStdString();
  EXPECT_TRUE(segundo.peticiones().isEmpty());
}

TEST_F(Conexion, SitiosRepetidosSeGuardanUnaVez) {
  CNetConnect conexion([] { return EstadoRed{}; });
  conexion.setKnownTestSites({"http://127.0.0.1:1/", "http://127.0.0.1:2/", "http://127.0.0.1:1/"});
  // Duplicates are dropped, keeping the order of first appearance.
  EXPECT_EQ(conexion.KnownTestSites(), QStringList({"http://127.0.0.1:1/", "http://127.0.0.1:2/"}));
}

TEST_F(Conexion, MarcarYColgarComoUnaMaquinaSiempreConectada) {
  ServidorHttpConexion servidor;
  const QString cerrada = direccionCerradaConexion();
  RedSimulada red;
  red.estado = {{kBucleConexion}, false};
  CNetConnect conexion(red.fuente());
  conexion.setKnownTestSites({servidor.direccion()});
  // Dial must leave the flags as given: 2 before and after.
  int flags = 2;

  // Offline before any transfer failed: the undefined code's text.
  EXPECT_FALSE(conexion.Dial(flags));
  EXPECT_EQ(conexion.Error(), "Error Code 0 not defined.");
  EXPECT_EQ(flags, 2);

  // A failed test request: offline, Dial gives libcurl's text of it.
  red.estado = {{kEthernetConexion}, false};
  conexion.setKnownTestSites({cerrada});
  // This read's failed test request against the closed port is what leaves libcurl's text behind
  // for Dial.
  ASSERT_FALSE(conexion.Connected());
  red.estado = {{kBucleConexion}, false};
  EXPECT_FALSE(conexion.Dial(flags));
  const QString textoCurl = conexion.Error();
  EXPECT_FALSE(textoCurl.startsWith("Error Code")) << textoCurl.toStdString();
  EXPECT_TRUE(textoCurl.contains(cerrada.section(':', 2).chopped(1))) << textoCurl.toStdString();
  // Once a failure has been recorded, code 7 gives that same text rather than the undefined-code
  // text.
  EXPECT_EQ(GetWinInetErrorText(7), textoCurl);

  // Connected: nothing dialled, the text kept.
  red.estado = {{kModemConexion}, false};
  // Connected through the modem, Dial does nothing and returns false, keeping the earlier text.
  EXPECT_FALSE(conexion.Dial(flags));
  EXPECT_EQ(conexion.Error(), textoCurl);

  // Hang-up: no request, whatever the state, and the text kept.
  conexion.setKnownTestSites({servidor.direccion()});
  for (const EstadoRed& estado :
       {EstadoRed{{kEthernetConexion}, false}, EstadoRed{{kBucleConexion}, true}, EstadoRed{{kModemConexion}, false}}) {
    red.estado = estado;
    // HangUp returns false in each state; the server check below shows it sends no request.
    EXPECT_FALSE(conexion.HangUp());
  }
  EXPECT_TRUE(servidor.peticiones().isEmpty());
  EXPECT_EQ(conexion.Error(), textoCurl);
}

TEST_F(Conexion, TextoDeErrorSinFalloAnterior) {
  // With no failure recorded, every code, negative ones too, gives the undefined-code text.
  EXPECT_EQ(GetWinInetErrorText(0), "Error Code 0 not defined.");
  EXPECT_EQ(GetWinInetErrorText(12029), "Error Code 12029 not defined.");
  EXPECT_EQ(GetWinInetErrorText(-5), "Error Code -5 not defined.");
}

TEST_F(Conexion, ProxySegunLasVariablesDelEntorno) {
  const struct {
    const char* variable;
    const char* valor;
    bool proxy;
  } casos[] = {
      {"https_proxy", "http://127.0.0.1:3128", true},
      {"http_proxy", "http://127.0.0.1:3128", true},
      {"all_proxy", "socks5://127.0.0.1:1080", true},
      {"https_proxy", "", false},
      {"no_proxy", "localhost", false},
      {nullptr, nullptr, false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.variable ? caso.variable : "(ninguna)");
    // A fresh, empty environment keeps the machine's own proxy variables out of each case; an
    // empty value or no_proxy alone must not count as a proxy.
    QProcessEnvironment entorno;
    if (caso.variable) entorno.insert(caso.variable, caso.valor);
    EXPECT_EQ(leerEstadoRed(entorno).proxy, caso.proxy);
  }
}

TEST_F(Conexion, ElSistemaTieneSuInterfazDeBucle) {
  // The interface of loopback never counts as a connection: it must be
  // read as such on any machine.
  const EstadoRed estado = leerEstadoRed(QProcessEnvironment());
  bool bucle = false;
  // Only a loopback interface that is not also point to point counts.
  for (const InterfazRed& i : estado.interfaces) bucle = bucle || (i.bucle && !i.puntoAPunto);
  EXPECT_TRUE(bucle);
}

TEST_F(Conexion, UnObjetoNuevoTomaLaFuenteFijada) {
  ServidorHttpConexion servidor;
  // Objects made with the default constructor take this source; the call with {} at the end resets
  // it, and it still runs after a failed EXPECT since that does not leave the test.
  fijarFuenteRed([] { return EstadoRed{{kBucleConexion}, false}; });
  {
    // With loopback alone no request is sent: not connected, mode 0, empty texts, and the two
    // default test sites.
    CNetConnect conexion;
    EXPECT_FALSE(conexion.Connected());
    EXPECT_EQ(conexion.ConnectMode(), 0);
    EXPECT_EQ(conexion.ConnectModeDesc(), "");
    EXPECT_EQ(conexion.Error(), "");
    EXPECT_EQ(conexion.KnownTestSites().size(), 2);
  }
  fijarFuenteRed([] { return EstadoRed{{kModemConexion}, false}; });
  {
    CNetConnect conexion;
    // Modem alone gives mode 1, read from the newly fixed source.
    EXPECT_EQ(conexion.ConnectMode(), 1);
  }
  fijarFuenteRed({});
}

}  // namespace
