/*
 * Reports whether and how the machine is connected. Refresh reads an EstadoRed from the object's
 * source and folds the active, non-loopback interfaces and the proxy setting into mode flags. For
 * a LAN or a proxy it confirms the connection with HEAD requests to the test sites through
 * libcurl. Each failed request is stored in one process-wide record under a mutex, which
 * GetWinInetErrorText, ultimoCodigoFalloRed and Dial read back.
 */
#include "export/ConexionRed.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <curl/curl.h>
#include <mutex>

namespace vindaro::exportacion {

namespace {

// The reachability test's two addresses, well-known public sites that
// answer without login. Only a real run contacts them: tests set their own.
const char* const kSitiosPrueba[] = {"https://www.debian.org/", "https://www.wikipedia.org/"};

// Bounds of one test request, in seconds.
constexpr long kLimiteConexionRed = 5;
constexpr long kLimiteTransferenciaRed = 10;

// The last transfer failure, kept for GetWinInetErrorText; the mail
// transfer may run off the window's thread.
struct UltimoFalloRed {
  // Guards codigo and texto; every reader and writer locks it.
  std::mutex cerrojo;
  int codigo = 0;
  QString texto;
};

UltimoFalloRed& ultimoFalloRed() {
  // A function-local static, so it is built on first use, and that first build is thread-safe.
  static UltimoFalloRed fallo;
  return fallo;
}

void anotarFalloRed(int codigo, const QString& texto) {
  auto& fallo = ultimoFalloRed();
  std::lock_guard<std::mutex> guarda(fallo.cerrojo);
  fallo.codigo = codigo;
  fallo.texto = texto;
}

std::mutex& cerrojoFuenteRed() {
  static std::mutex cerrojo;
  return cerrojo;
}

FuenteRed& fuenteRedFijada() {
  // Empty until fijarFuenteRed stores one; it is only touched under cerrojoFuenteRed.
  static FuenteRed fuente;
  return fuente;
}

EstadoRed estadoRedDelSistema() { return leerEstadoRed(QProcessEnvironment::systemEnvironment()); }

void iniciarCurlConexion() {
  static std::once_flag una;
  // curl_global_init is not thread-safe, so call_once makes sure it runs exactly once, before any
  // curl_easy_init.
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

EstadoRed leerEstadoRed(const QProcessEnvironment& entorno) {
  EstadoRed estado;
  const auto interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& i : interfaces) {
    const auto f = i.flags();
    InterfazRed r;
    // An interface that is up but not running counts as inactive.
    r.activa = f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning);
    r.bucle = f.testFlag(QNetworkInterface::IsLoopBack) || i.type() == QNetworkInterface::Loopback;
    r.puntoAPunto = f.testFlag(QNetworkInterface::IsPointToPoint) || i.type() == QNetworkInterface::Ppp;
    estado.interfaces.append(r);
  }
  // Any of the three variables with a non-empty value sets proxy; a variable set to an empty
  // string counts as unset.
  for (const char* nombre : {"https_proxy", "http_proxy", "all_proxy"})
    if (!entorno.value(QString::fromLatin1(nombre)).isEmpty()) estado.proxy = true;
  return estado;
}

void fijarFuenteRed(FuenteRed fuente) {
  std::lock_guard<std::mutex> guarda(cerrojoFuenteRed());
  fuenteRedFijada() = std::move(fuente);
}

CNetConnect::CNetConnect(FuenteRed fuente) : fuente_(std::move(fuente)) {
  // The source is copied here, so a later fijarFuenteRed does not change an object that already
  // exists.
  if (!fuente_) {
    std::lock_guard<std::mutex> guarda(cerrojoFuenteRed());
    fuente_ = fuenteRedFijada();
  }
  // Covers both cases where no source was set: none was ever stored, or an empty function was
  // stored.
  if (!fuente_) fuente_ = estadoRedDelSistema;
  for (const char* sitio : kSitiosPrueba) sitios_.append(QString::fromLatin1(sitio));
}

CNetConnect::~CNetConnect() = default;

QStringList CNetConnect::KnownTestSites() const { return sitios_; }

void CNetConnect::setKnownTestSites(const QStringList& NewVal) {
  // Each address is its own key: a repeat adds nothing.
  sitios_.clear();
  // The first occurrence keeps its place: {a, b, a} becomes {a, b}.
  for (const QString& s : NewVal)
    if (!sitios_.contains(s)) sitios_.append(s);
}

QString CNetConnect::Error() const { return error_; }

bool CNetConnect::Connected() {
  Refresh();
  return conectado_;
}

int CNetConnect::ConnectMode() {
  Refresh();
  return modo_;
}

QString CNetConnect::ConnectModeDesc() {
  Refresh();
  return descripcion_;
}

void CNetConnect::Refresh() {
  const EstadoRed estado = fuente_();
  int indicadores = 0;
  bool respuesta = false;
  for (const InterfazRed& i : estado.interfaces) {
    if (!i.activa || i.bucle) continue;
    respuesta = true;
    // For example, an active ppp0 and an active eth0 give kModem|kLan = 3; with a proxy variable
    // set, the mode is 7.
    indicadores |= i.puntoAPunto ? kModem : kLan;
  }
  if (estado.proxy) indicadores |= kProxy;

  modo_ = indicadores;
  conectado_ = respuesta;
  // With the modem flag, conectado_ is the interface answer alone, and no site is requested.
  if (indicadores & kModem) {
    descripcion_ = QStringLiteral("Modem");
    if (indicadores & kModemOcupado) {
      descripcion_ = QStringLiteral("Modem (Busy)");
      conectado_ = TestKnownSites();
    }
  } else if (indicadores & kLan) {
    descripcion_ = QStringLiteral("LAN");
    conectado_ = TestKnownSites();
  } else if (indicadores & kProxy) {
    descripcion_ = QStringLiteral("Proxy Server");
    conectado_ = TestKnownSites();
  }
}

bool CNetConnect::TestKnownSites() {
  iniciarCurlConexion();
  CURL* sesion = curl_easy_init();
  if (!sesion) {
    anotarFalloRed(CURLE_FAILED_INIT, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
    return false;
  }
  // From the origin every time: no cached answer stands for the site.
  curl_slist* cabeceras = nullptr;
  cabeceras = curl_slist_append(cabeceras, "Cache-Control: no-cache");
  cabeceras = curl_slist_append(cabeceras, "Pragma: no-cache");
  const QByteArray agente = QCoreApplication::applicationName().toUtf8();
  // Emptied before each request, so a previous site's failure text is never reported for this one.
  char textoFallo[CURL_ERROR_SIZE];

  bool abierto = false;
  for (const QString& sitio : std::as_const(sitios_)) {
    const QByteArray direccion = sitio.toUtf8();
    textoFallo[0] = '\0';
    curl_easy_setopt(sesion, CURLOPT_URL, direccion.constData());
    // Requests headers only (HEAD), so no page body is transferred.
    curl_easy_setopt(sesion, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(sesion, CURLOPT_HTTPHEADER, cabeceras);
    if (!agente.isEmpty()) curl_easy_setopt(sesion, CURLOPT_USERAGENT, agente.constData());
    curl_easy_setopt(sesion, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(sesion, CURLOPT_CONNECTTIMEOUT, kLimiteConexionRed);
    curl_easy_setopt(sesion, CURLOPT_TIMEOUT, kLimiteTransferenciaRed);
    // Lets the timeouts work without signals, since the test may run off the main thread.
    curl_easy_setopt(sesion, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(sesion, CURLOPT_ERRORBUFFER, textoFallo);
    // Any answer of the server counts, an error status too.
    const CURLcode r = curl_easy_perform(sesion);
    // The first site that answers ends the test; a failure recorded for an earlier site stays as
    // the last failure.
    if (r == CURLE_OK) {
      abierto = true;
      break;
    }
    // Each failed site overwrites the record, so after a full failure the record holds the last
    // site's failure.
    anotarFalloRed(r, QString::fromUtf8(textoFallo[0] ? textoFallo : curl_easy_strerror(r)));
  }
  curl_easy_cleanup(sesion);
  curl_slist_free_all(cabeceras);
  return abierto;
}

bool CNetConnect::Dial(int& /*Flags*/) {
  Refresh();
  if (conectado_) return false;
  // No dial-up connection to dial: the answer is the last failure.
  error_ = GetWinInetErrorText(ultimoCodigoFalloRed());
  return false;
}

bool CNetConnect::HangUp() { return false; }

QString GetWinInetErrorText(int codigo) {
  auto& fallo = ultimoFalloRed();
  std::lock_guard<std::mutex> guarda(fallo.cerrojo);
  // When a failure text is stored, codigo is not used.
  if (!fallo.texto.isEmpty()) return fallo.texto;
  return QStringLiteral("Error Code %1 not defined.").arg(codigo);
}

int ultimoCodigoFalloRed() {
  auto& fallo = ultimoFalloRed();
  std::lock_guard<std::mutex> guarda(fallo.cerrojo);
  return fallo.codigo;
}

// After this call, GetWinInetErrorText falls back to "Error Code n not defined."
void olvidarUltimoFalloRed() { anotarFalloRed(0, QString()); }

}  // namespace vindaro::exportacion
