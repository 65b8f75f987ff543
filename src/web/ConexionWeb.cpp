#include "web/ConexionWeb.h"

#include <QSqlQuery>
#include <thread>

namespace vindaro::web {

namespace {

// Whether the connection still answers: after a failure, tells a lost
// connection from a statement the server refused.
bool responde(const QSqlDatabase& db) {
  if (!db.isOpen()) return false;
  QSqlQuery q(db);
  return q.exec(QStringLiteral("SELECT 1")) && q.next();
}

// Every unit of the connection at REPEATABLE READ, where a FOR UPDATE on a
// key that is not there locks the gap it would go into.
void aislar(const QSqlDatabase& db) {
  escribir(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
}
}  // namespace

ConexionWeb::ConexionWeb(DatosServidor datos, Reintentos reintentos)
    : datos_(std::move(datos)), reintentos_(reintentos) {}

ConexionWeb::ConexionWeb(DatosServidor datos, QSqlDatabase abierta, Reintentos reintentos)
    : datos_(std::move(datos)), reintentos_(reintentos), prestada_(std::move(abierta)) {}

ConexionWeb::~ConexionWeb() = default;

const QSqlDatabase& ConexionWeb::db() {
  if (prestada_.isValid() && prestada_.isOpen()) {
    huboConexion_ = true;
    if (!prestadaAislada_) {
      aislar(prestada_);
      prestadaAislada_ = true;
    }
    return prestada_;
  }
  if (!propia_.db().isOpen()) {
    Conexion nueva(abrirMysql(datos_));
    huboConexion_ = true;
    aislar(nueva);
    propia_ = std::move(nueva);
  }
  huboConexion_ = true;
  return propia_.db();
}

bool ConexionWeb::abierta() const {
  return (prestada_.isValid() && prestada_.isOpen()) || propia_.db().isOpen();
}

bool ConexionWeb::conectar() {
  try {
    db();
    fallo_.reset();
    return true;
  } catch (const ErrorBD& e) {
    fallo_ = e;
    return false;
  }
}

void ConexionWeb::cerrar() {
  prestada_ = QSqlDatabase();  // its opener closes it
  propia_ = Conexion();
}

bool ConexionWeb::otraVez(const ErrorBD& e) {
  const bool perdida = servidorAusente(e.codigoMotor()) || (abierta() && !responde(db()));
  if (!perdida) return false;
  cerrar();
  if (intentos_ > reintentos_.veces) {
    perdida_.emplace(e.texto(), TipoErrorBD::UnidadPerdida, e.codigoMotor());
    throw *perdida_;
  }
  const auto espera = reintentos_.primeraEspera * (1 << (intentos_ - 1));
  if (reintentos_.esperar)
    reintentos_.esperar(espera);
  else
    std::this_thread::sleep_for(espera);
  return true;
}

}  // namespace vindaro::web
