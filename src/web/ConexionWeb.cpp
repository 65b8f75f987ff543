#include "web/ConexionWeb.h"

#include "app/datos/Sentencia.h"
#include "app/datos/Unidades.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <algorithm>
#include <chrono>
#include <cstdlib>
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

// Every unit of the connection at READ COMMITTED: each read sees what was
// committed when it runs (ConexionWeb.h).
void aislar(const QSqlDatabase& db) {
  escribir(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
}

// The server's lock name of a key of the web database `base`: its own
// among every database of the server, within the 64 characters a name
// may have.
QString nombreLlave(const QString& base, const QString& clave) {
  return QStringLiteral("vindaro-") +
         QString::fromLatin1(
             QCryptographicHash::hash((base + QLatin1Char('\n') + clave).toUtf8(), QCryptographicHash::Sha1).toHex());
}
// The server's id of the connection, and when the server started (to the
// second): an id names one connection only within one run of the server.
// Asked in the words every server of the family answers; one that does not
// answer them gives nothing, and no lost connection of it is ever ended.
ConexionWeb::Hilo idHilo(const QSqlDatabase& db) {
  try {
    qint64 hilo = 0, ahora = 0;
    {
      Sentencia s(db, QStringLiteral("SELECT CONNECTION_ID(), UNIX_TIMESTAMP()"));
      if (!s.siguiente()) return {};
      hilo = s.entero(0);
      ahora = s.entero(1);
    }
    Sentencia s(db, QStringLiteral("SHOW GLOBAL STATUS LIKE 'Uptime'"));
    if (!s.siguiente()) return {};
    bool numero = false;
    const qint64 segundos = s.texto(1).toLongLong(&numero);
    if (!numero) return {};
    return {hilo, ahora - segundos};
  } catch (const ErrorBD&) {
    return {};
  }
}
}  // namespace

// A connection lost while the server still ran a statement of it (one the
// read time-out cut, the answer lost on the way) keeps running there, its
// named locks held, until the statement ends. Ended first, so that the
// unit run again on `nueva` never waits on its own earlier statement. A
// connection the server has already closed is no longer there: nothing to
// end.
void ConexionWeb::terminarPerdida(const QSqlDatabase& nueva, const Hilo& actual) {
  const Hilo perdido = std::exchange(hiloPerdido_, Hilo{});
  if (perdido.id <= 0 || actual.id <= 0 || perdido.arranque <= 0 || actual.arranque <= 0) return;
  // A server started again since (its start told to the second) gives its
  // ids anew: the number may be another's connection now.
  if (std::abs(perdido.arranque - actual.arranque) > 1 || perdido.id >= actual.id) return;
  QSqlQuery q(nueva);
  q.exec(QStringLiteral("KILL CONNECTION %1").arg(perdido.id));  // a number the server gave, not a text
}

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
      hilo_ = idHilo(prestada_);
      prestadaAislada_ = true;
    }
    return prestada_;
  }
  if (!propia_.db().isOpen()) {
    Conexion nueva(abrirMysql(datos_));
    huboConexion_ = true;
    aislar(nueva);
    hilo_ = idHilo(nueva);
    terminarPerdida(nueva, hilo_);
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
  hilo_ = {};
}

void ConexionWeb::tomarLlaves(const QSqlDatabase& db, const QStringList& claves) {
  QStringList nombres;
  for (const QString& c : claves) {
    const QString n = nombreLlave(datos_.base, c);
    // A name the session holds already would be held twice and released once.
    if (!llaves_.contains(n)) nombres << n;
  }
  nombres.sort();
  nombres.removeDuplicates();
  if (nombres.isEmpty()) return;
  conLlaves_ = db;
  const int segundos = segundosLlave(datos_);
  const QDeadlineTimer plazo(std::chrono::seconds(segundos), Qt::PreciseTimer);
  // In pieces of kLlavesPorSentencia names, in order: no statement grows
  // with the unit, so none nears the read time-out or the limit of values
  // a statement binds.
  for (qsizetype desde = 0; desde < nombres.size(); desde += kLlavesPorSentencia) {
    const QStringList pieza = nombres.mid(desde, kLlavesPorSentencia);
    // First all of the piece in one statement without waiting: the first
    // held by another session ends it, those before it taken.
    QStringList tomas;
    QVariantList valores;
    for (const QString& n : pieza) {
      tomas << QStringLiteral("GET_LOCK(?, 0)");
      valores << n;
    }
    // Noted before they are asked for: a name taken by a statement that
    // then fails is released with the unit's.
    for (const QString& n : pieza) llaves_.insert(n);
    if (valor(db, QStringLiteral("SELECT ") + tomas.join(QStringLiteral(" AND ")), valores).toInt() == 1) continue;
    // Then one by one in the same order, those not taken yet waited for
    // within what is left of the wait: no statement waits past it, so none
    // reaches the read time-out. What is left goes to the millisecond (the
    // server takes a fraction of a second): whole seconds rounded down would
    // cut each wait short by up to one, and a key freed within the wait be
    // refused as not freed in all of it.
    for (const QString& n : pieza) {
      const double quedan = double(std::max<qint64>(0, plazo.remainingTime())) / 1000.0;
      const QVariant tomada =
          valor(db, QStringLiteral("SELECT IF(IS_USED_LOCK(?) = CONNECTION_ID(), 1, GET_LOCK(?, ?))"), {n, n, quedan});
      // A pigeon's key stands for its hundred rings (llavePaloma): the
      // other upload may be writing other rings of the same hundred.
      if (tomada.toInt() != 1)
        throw ErrorBD(QStringLiteral("Otra subida a la WEB está escribiendo las mismas filas, o anillas de las mismas "
                                     "centenas, y no ha terminado en %1 segundos: no se ha guardado nada de esta "
                                     "operación. Espere a que termine y vuelva a intentarlo.")
                          .arg(segundos));
    }
  }
}

void ConexionWeb::soltarLlaves() noexcept {
  if (llaves_.isEmpty()) return;
  try {
    if (conLlaves_.isOpen()) {
      // In pieces, as they were taken. A name not held (asked for by a
      // statement that failed) is released as nothing.
      const QStringList todas(llaves_.begin(), llaves_.end());
      for (qsizetype desde = 0; desde < todas.size(); desde += kLlavesPorSentencia) {
        QStringList sueltas;
        QVariantList valores;
        for (const QString& n : todas.mid(desde, kLlavesPorSentencia)) {
          sueltas << QStringLiteral("RELEASE_LOCK(?)");
          valores << n;
        }
        valor(conLlaves_, QStringLiteral("SELECT ") + sueltas.join(QStringLiteral(", ")), valores);
      }
    }
  } catch (...) {
  }
  llaves_.clear();
  conLlaves_ = QSqlDatabase();
}

bool ConexionWeb::bloqueoMutuo(const ErrorBD& e) { return unidades::esBloqueoMutuo(e); }

bool ConexionWeb::otraVez(const ErrorBD& e) {
  // A statement too big for the server is as big on any connection: the
  // unit is not done again, and the server is not lost. The server may
  // have closed the connection after it: the next unit opens a new one.
  if (esDemasiadoGrande(e)) {
    if (abierta() && !responde(db())) cerrar();
    return false;
  }
  const bool perdida = servidorAusente(e.codigoMotor()) || (abierta() && !responde(db()));
  if (!perdida) return false;
  hiloPerdido_ = hilo_;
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
