#include "Datos.h"

#include <QAtomicInt>
#include <QHash>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlRecord>
#include <sqlite3.h>

namespace vindaro {

namespace {
QAtomicInt contadorConexiones;

// Open transaction guards per connection name. A connection lives in one
// thread, so each thread keeps its own count.
QHash<QString, int>& nivelesTransaccion() {
  thread_local QHash<QString, int> niveles;
  return niveles;
}

QString textoError(const QSqlError& e) {
  QString t = e.driverText();
  if (!e.databaseText().isEmpty() && e.databaseText() != t) t += (t.isEmpty() ? "" : ": ") + e.databaseText();
  return t;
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
  QSqlQuery q(db);
  q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
  // A page cache large enough for a whole race day of the federation.
  q.exec(QStringLiteral("PRAGMA cache_size=-32768"));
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
  if (sqlite3_prepare_v2(db_, texto.constData(), static_cast<int>(texto.size()), &sentencia_, nullptr) != SQLITE_OK)
    throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
}

SentenciaRepetida::~SentenciaRepetida() { sqlite3_finalize(sentencia_); }

void SentenciaRepetida::ligar(int posicion, long long valor) { sqlite3_bind_int64(sentencia_, posicion + 1, valor); }

void SentenciaRepetida::ligar(int posicion, double valor) { sqlite3_bind_double(sentencia_, posicion + 1, valor); }

void SentenciaRepetida::ligar(int posicion, const QString& valor) {
  sqlite3_bind_text16(sentencia_, posicion + 1, valor.utf16(), static_cast<int>(valor.size() * 2), SQLITE_TRANSIENT);
}

bool SentenciaRepetida::ejecutar() {
  const int rc = sqlite3_step(sentencia_);
  sqlite3_reset(sentencia_);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
  return sqlite3_changes(db_) > 0;
}

bool SentenciaRepetida::siguiente() {
  const int rc = sqlite3_step(sentencia_);
  if (rc == SQLITE_ROW) return true;
  sqlite3_reset(sentencia_);
  if (rc != SQLITE_DONE)
    throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
  return false;
}

QString SentenciaRepetida::texto(int columna) const {
  const void* t = sqlite3_column_text16(sentencia_, columna);
  if (!t) return {};
  return QString(static_cast<const QChar*>(t), sqlite3_column_bytes16(sentencia_, columna) / 2);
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

QVariant valor(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q = ejecutar(db, sql, valores);
  if (q.next()) return q.value(0);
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
  return r;
}

Fila fila(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  QSqlQuery q = ejecutar(db, sql, valores);
  Fila f;
  if (q.next()) {
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) f.insert(rec.fieldName(i), q.value(i));
  }
  return f;
}

QString ident(const QString& nombre) {
  QString n = nombre;
  n.replace('"', QStringLiteral("\"\""));
  return '"' + n + '"';
}

Transaccion::Transaccion(QSqlDatabase db) : db_(std::move(db)) {
  // A guard inside another on the same connection joins its transaction.
  int& nivel = nivelesTransaccion()[db_.connectionName()];
  if (nivel == 0) {
    if (!db_.transaction()) {
      throw ErrorBD(QStringLiteral("No se ha podido iniciar la transacción: %1").arg(textoError(db_.lastError())));
    }
    propia_ = true;
  }
  ++nivel;
}

Transaccion::~Transaccion() {
  --nivelesTransaccion()[db_.connectionName()];
  if (propia_ && !hecha_) db_.rollback();
}

void Transaccion::confirmar() {
  hecha_ = true;
  if (!propia_) return;
  if (!db_.commit()) {
    const QString err = textoError(db_.lastError());
    db_.rollback();
    throw ErrorBD(QStringLiteral("No se han podido guardar los cambios: %1").arg(err));
  }
}

}  // namespace vindaro
