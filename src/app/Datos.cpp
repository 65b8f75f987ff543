#include "Datos.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlRecord>
#include <sqlite3.h>

namespace vindaro {

namespace {
QAtomicInt contadorConexiones;
QAtomicInt contadorPuntosGuardado;

// What a user is told when another program or workstation holds the
// database: the driver's own words follow it.
const QString kBaseOcupada = QStringLiteral(
    "La base de datos está bloqueada por otro programa o puesto de trabajo. Espere a que termine e inténtelo de "
    "nuevo.\n");

bool esCodigoBloqueo(int codigo) { return (codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED; }

QString textoError(const QSqlError& e) {
  QString t = e.driverText();
  if (!e.databaseText().isEmpty() && e.databaseText() != t) t += (t.isEmpty() ? "" : ": ") + e.databaseText();
  bool numero = false;
  const int codigo = e.nativeErrorCode().toInt(&numero);
  return numero && esCodigoBloqueo(codigo) ? kBaseOcupada + t : t;
}

QString textoSqlite(sqlite3* db, int rc) {
  // A failed bind leaves its own code; the connection's message may be of
  // an earlier call.
  const QString mensaje = QString::fromUtf8(sqlite3_errmsg(db));
  const QString t = (sqlite3_errcode(db) & 0xff) == (rc & 0xff) ? mensaje : QString::fromUtf8(sqlite3_errstr(rc));
  return esCodigoBloqueo(rc) ? kBaseOcupada + t : t;
}

ErrorBD errorSqlite(sqlite3* db, int rc) {
  return ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(textoSqlite(db, rc)));
}

// A statement of the transaction guard run straight on the connection.
void ejecutarDirecto(const QSqlDatabase& db, const QByteArray& sql) {
  sqlite3* h = manejadorSqlite(db);
  const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw errorSqlite(h, rc);
}
}  // namespace

QSqlDatabase abrirSqlite(const QString& ruta, bool soloLectura) {
  const QString nombre = QStringLiteral("vindaro-%1").arg(contadorConexiones.fetchAndAddRelaxed(1));
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
  db.setDatabaseName(ruta);
  QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000");
  if (soloLectura) opciones += QStringLiteral(";QSQLITE_OPEN_READONLY");
  db.setConnectOptions(opciones);
  if (!db.open()) {
    const QString err = textoError(db.lastError());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
    throw ErrorBD(QStringLiteral("No se ha podido abrir la base de datos %1.\n%2").arg(ruta, err));
  }
  // No foreign-key enforcement, and a page cache large enough for a whole
  // race day of the federation.
  for (const QString& pragma : {QStringLiteral("PRAGMA foreign_keys=OFF"), QStringLiteral("PRAGMA cache_size=-32768")}) {
    QSqlQuery q(db);
    if (!q.exec(pragma)) {
      const QString err = textoError(q.lastError());
      q = QSqlQuery();
      cerrarConexion(db);
      throw ErrorBD(QStringLiteral("No se ha podido abrir la base de datos %1.\n%2").arg(ruta, err));
    }
  }
  return db;
}

sqlite3* manejadorSqlite(const QSqlDatabase& db) {
  if (!db.isOpen() || !db.driver()) throw ErrorBD(QStringLiteral("La base de datos no está abierta."));
  const QVariant h = db.driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
    throw ErrorBD(QStringLiteral("La base de datos no es de SQLite."));
  sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
  if (!s) throw ErrorBD(QStringLiteral("La base de datos no está abierta."));
  return s;
}

SentenciaRepetida::SentenciaRepetida(const QSqlDatabase& db, const QString& sql) : db_(manejadorSqlite(db)) {
  const QByteArray texto = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(db_, texto.constData(), static_cast<int>(texto.size()), &sentencia_, nullptr);
  if (rc != SQLITE_OK) throw errorSqlite(db_, rc);
}

SentenciaRepetida::~SentenciaRepetida() { sqlite3_finalize(sentencia_); }

void SentenciaRepetida::ligar(int posicion, long long valor) {
  const int rc = sqlite3_bind_int64(sentencia_, posicion + 1, valor);
  if (rc != SQLITE_OK) throw errorSqlite(db_, rc);
}

void SentenciaRepetida::ligar(int posicion, double valor) {
  const int rc = sqlite3_bind_double(sentencia_, posicion + 1, valor);
  if (rc != SQLITE_OK) throw errorSqlite(db_, rc);
}

void SentenciaRepetida::ligar(int posicion, const QString& valor) {
  const int rc =
      sqlite3_bind_text16(sentencia_, posicion + 1, valor.utf16(), static_cast<int>(valor.size() * 2), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw errorSqlite(db_, rc);
}

bool SentenciaRepetida::ejecutar() {
  const int rc = sqlite3_step(sentencia_);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    const ErrorBD error = errorSqlite(db_, rc);
    sqlite3_reset(sentencia_);
    throw error;
  }
  sqlite3_reset(sentencia_);
  return sqlite3_changes(db_) > 0;
}

bool SentenciaRepetida::siguiente() {
  const int rc = sqlite3_step(sentencia_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    const ErrorBD error = errorSqlite(db_, rc);
    sqlite3_reset(sentencia_);
    throw error;
  }
  sqlite3_reset(sentencia_);
  return false;
}

QString SentenciaRepetida::texto(int columna) const {
  // The stored UTF-8 read in place and decoded once: asking SQLite for
  // UTF-16 would translate it into a buffer of its own first.
  const unsigned char* t = sqlite3_column_text(sentencia_, columna);
  if (!t) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_column_bytes(sentencia_, columna));
}

long long SentenciaRepetida::entero(int columna) const { return sqlite3_column_int64(sentencia_, columna); }

bool SentenciaRepetida::nulo(int columna) const { return sqlite3_column_type(sentencia_, columna) == SQLITE_NULL; }

void cerrarConexion(QSqlDatabase& db) {
  if (!db.isValid()) return;
  const QString nombre = db.connectionName();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(nombre);
}

QSqlQuery ejecutar(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) {
    throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(textoError(q.lastError())));
  }
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) {
    throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(textoError(q.lastError())));
  }
  return q;
}

namespace {
// After next() answered false: the end of the rows, or a row that could
// not be read.
void comprobarFin(const QSqlQuery& q) {
  if (q.lastError().isValid())
    throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(textoError(q.lastError())));
}
}  // namespace

QVariant valor(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q = ejecutar(db, sql, valores);
  if (q.next()) return q.value(0);
  comprobarFin(q);
  return {};
}

std::vector<Fila> filas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q = ejecutar(db, sql, valores);
  std::vector<Fila> r;
  const QSqlRecord rec = q.record();
  while (q.next()) {
    Fila f;
    for (int i = 0; i < rec.count(); ++i) f.insert(rec.fieldName(i), q.value(i));
    r.push_back(std::move(f));
  }
  comprobarFin(q);
  return r;
}

Fila fila(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q = ejecutar(db, sql, valores);
  Fila f;
  if (q.next()) {
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) f.insert(rec.fieldName(i), q.value(i));
  } else {
    comprobarFin(q);
  }
  return f;
}

QString ident(const QString& nombre) {
  QString n = nombre;
  n.replace('"', QStringLiteral("\"\""));
  return '"' + n + '"';
}

Transaccion::Transaccion(QSqlDatabase db) : db_(std::move(db)) {
  if (sqlite3_get_autocommit(manejadorSqlite(db_))) {
    if (!db_.transaction()) {
      throw ErrorBD(QStringLiteral("No se ha podido iniciar la transacción: %1").arg(textoError(db_.lastError())));
    }
    return;
  }
  // Inside a transaction already: a savepoint of a name of its own, so that
  // only this guard's work is undone when it is left unconfirmed.
  // Run straight on SQLite: a guard per row of a bulk write must not cost
  // a query object of the driver each time.
  const QString nombre = QStringLiteral("transaccion_%1").arg(contadorPuntosGuardado.fetchAndAddRelaxed(1));
  try {
    ejecutarDirecto(db_, "SAVEPOINT " + ident(nombre).toUtf8());
  } catch (const ErrorBD& e) {
    throw ErrorBD(QStringLiteral("No se ha podido iniciar la transacción: %1").arg(e.texto()));
  }
  puntoGuardado_ = nombre;
}

Transaccion::~Transaccion() {
  if (hecha_) return;
  if (puntoGuardado_.isEmpty()) {
    db_.rollback();
    return;
  }
  // Errors cannot leave a destructor; when the whole transaction is gone
  // already (the engine rolled it back) there is nothing left to undo.
  try {
    sqlite3* h = manejadorSqlite(db_);
    const QByteArray nombre = ident(puntoGuardado_).toUtf8();
    sqlite3_exec(h, ("ROLLBACK TO " + nombre).constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(h, ("RELEASE " + nombre).constData(), nullptr, nullptr, nullptr);
  } catch (const ErrorBD&) {
  }
}

void Transaccion::confirmar() {
  if (hecha_) return;
  if (!puntoGuardado_.isEmpty()) {
    try {
      ejecutarDirecto(db_, "RELEASE " + ident(puntoGuardado_).toUtf8());
    } catch (const ErrorBD& e) {
      throw ErrorBD(QStringLiteral("No se han podido guardar los cambios: %1").arg(e.texto()));
    }
    hecha_ = true;
    return;
  }
  hecha_ = true;
  if (!db_.commit()) {
    const QString err = textoError(db_.lastError());
    db_.rollback();
    throw ErrorBD(QStringLiteral("No se han podido guardar los cambios: %1").arg(err));
  }
}

}  // namespace vindaro
