/*
 * Wraps one prepared SQLite statement on the connection behind a QSqlDatabase, stepping it and
 * reading its current row's columns in place. ValorClave copies a key column by storage class, and
 * compararClave orders two such copies as an index does, so a caller can walk two statements
 * sorted on the same key and tell which one is behind. A reading can also bind a column of another
 * reading's current row, keeping that value's storage class.
 */
#include "LecturaEnSitio.h"

#include "app/Datos.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace vindaro::resultados {

namespace {
ErrorBD errorDe(sqlite3* db) {
  return ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}
}  // namespace

LecturaEnSitio::LecturaEnSitio(const QSqlDatabase& db, const char* sql) : db_(manejadorSqlite(db)) {
  if (sqlite3_prepare_v2(db_, sql, -1, &s_, nullptr) != SQLITE_OK) throw errorDe(db_);
}

LecturaEnSitio::~LecturaEnSitio() { sqlite3_finalize(s_); }

void LecturaEnSitio::ligar(int posicion, const QString& valor) {
  const QByteArray t = valor.toUtf8();
  // SQLite numbers parameters from 1; SQLITE_TRANSIENT makes it copy the bytes, since `t` is gone
  // when this returns.
  if (sqlite3_bind_text(s_, posicion + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    throw errorDe(db_);
}

void LecturaEnSitio::ligar(int posicion, const LecturaEnSitio& otra, int columna) {
  // `otra` must be on a row; the bound value keeps its storage class, so an integer key is still
  // compared as an integer in the SQL.
  if (sqlite3_bind_value(s_, posicion + 1, sqlite3_column_value(otra.s_, columna)) != SQLITE_OK) throw errorDe(db_);
}

bool LecturaEnSitio::siguiente() {
  const int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  // Reset on both the end and an error, so the next call runs the statement again with the same
  // bindings.
  sqlite3_reset(s_);
  if (rc != SQLITE_DONE) throw errorDe(db_);
  return false;
}

bool LecturaEnSitio::nulo(int columna) const { return sqlite3_column_type(s_, columna) == SQLITE_NULL; }

bool LecturaEnSitio::entera(int columna) const { return sqlite3_column_type(s_, columna) == SQLITE_INTEGER; }

long long LecturaEnSitio::entero(int columna) const { return sqlite3_column_int64(s_, columna); }

QByteArrayView LecturaEnSitio::utf8(int columna) const {
  const unsigned char* t = sqlite3_column_text(s_, columna);
  if (!t) return {};
  // The byte count is taken after sqlite3_column_text so that it measures the UTF-8 text just
  // produced.
  return {reinterpret_cast<const char*>(t), sqlite3_column_bytes(s_, columna)};
}

QString LecturaEnSitio::texto(int columna) const {
  const QByteArrayView t = utf8(columna);
  if (t.isNull()) return {};
  return QString::fromUtf8(t);
}

void ValorClave::leer(const LecturaEnSitio& q, int columna) {
  tipo = sqlite3_column_type(q.s_, columna);
  switch (tipo) {
    case SQLITE_INTEGER:
      entero = sqlite3_column_int64(q.s_, columna);
      break;
    case SQLITE_FLOAT:
      real = sqlite3_column_double(q.s_, columna);
      break;
    case SQLITE_TEXT:
      texto.assign(reinterpret_cast<const char*>(sqlite3_column_text(q.s_, columna)),
                   static_cast<size_t>(sqlite3_column_bytes(q.s_, columna)));
      break;
    case SQLITE_BLOB: {
      const void* b = sqlite3_column_blob(q.s_, columna);
      // A zero-length blob may come back as a null pointer; the empty source keeps the assign
      // valid.
      texto.assign(b ? static_cast<const char*>(b) : "", static_cast<size_t>(sqlite3_column_bytes(q.s_, columna)));
      break;
    }
    // For NULL only `tipo` changes; the other fields keep earlier values, which compararClave
    // never reads for class 0.
    default:
      break;
  }
}

bool ValorClave::esEntero() const { return tipo == SQLITE_INTEGER; }

namespace {
// NULL, numbers, texts, blobs.
int clase(int tipo) {
  switch (tipo) {
    case SQLITE_NULL:
      return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return 1;
    case SQLITE_TEXT:
      return 2;
    default:
      return 3;
  }
}

template <typename T>
int signo(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

int compararClave(const ValorClave& a, const ValorClave& b, bool nocase) {
  const int ca = clase(a.tipo), cb = clase(b.tipo);
  // Different classes order by class: NULL below numbers, numbers below texts, texts below blobs.
  if (ca != cb) return ca - cb;
  switch (ca) {
    case 0:
      return 0;
    case 1:
      if (a.tipo == SQLITE_INTEGER && b.tipo == SQLITE_INTEGER) return signo(a.entero, b.entero);
      // An integer against a real, exactly: long double holds every int64.
      return signo(a.tipo == SQLITE_INTEGER ? static_cast<long double>(a.entero) : static_cast<long double>(a.real),
                   b.tipo == SQLITE_INTEGER ? static_cast<long double>(b.entero) : static_cast<long double>(b.real));
    default: {
      // Common prefix first, then the shorter value first: "AB" against "ABC" gives -1, and with
      // `nocase` "esp1" against "ESP1" gives 0. Blobs always compare bytewise.
      const size_t n = std::min(a.texto.size(), b.texto.size());
      int r = 0;
      if (n > 0)
        r = ca == 2 && nocase ? sqlite3_strnicmp(a.texto.data(), b.texto.data(), static_cast<int>(n))
                              : std::memcmp(a.texto.data(), b.texto.data(), n);
      if (r != 0) return r;
      return signo(a.texto.size(), b.texto.size());
    }
  }
}

}  // namespace vindaro::resultados
