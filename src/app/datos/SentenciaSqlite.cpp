/*
 * Keeps SQLite statements prepared per connection, lends them out, and binds, steps and reads them
 * in place through SentenciaRepetida. SentenciasGuardadas is a QObject child of the connection's
 * driver, found again by its object name, and holds the statements keyed by SQL text.
 * SentenciaRepetida takes one with tomar when constructed and gives it back with devolver when
 * destroyed, which resets it and clears its bindings. ValorClave copies a column out of the
 * current row. compararClave orders two such values by storage class first and then by value,
 * optionally folding ASCII case as NOCASE does.
 */
#include "app/datos/Unidades.h"

#include <QHash>
#include <QStringEncoder>
#include <QSqlDriver>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

// SQLite's own back end of the statements: the statements kept prepared per
// connection, and SentenciaRepetida, which binds and reads them in place.
// The one place where values are bound to a SQLite statement.

namespace vindaro {

namespace unidades {

// The statements run on a SQLite connection (valor, fila, filas, escribir,
// the descriptors and SentenciaRepetida), prepared once per text and kept
// reset between uses, as a child of the connection's driver. One in use is
// lent to nobody else: a second user of the same text at the same time gets
// a statement of its own. They are finalized before the connection closes
// (cerrarConexion), or SQLite would keep it open.
class SentenciasGuardadas : public QObject {
 public:
  // Parented to the driver so it is destroyed with it; the object name is how de() finds it again.
  explicit SentenciasGuardadas(QObject* driver) : QObject(driver) { setObjectName(nombre()); }
  static QString nombre() { return QStringLiteral("vindaro-sentencias"); }
  // Looks only among the driver's direct children, and the static_cast relies on this class being
  // the only user of the name. With `crear` false, a driver without one gives null.
  static SentenciasGuardadas* de(const QSqlDriver* d, bool crear) {
    if (!d) return nullptr;
    if (auto* s = d->findChild<QObject*>(nombre(), Qt::FindDirectChildrenOnly))
      return static_cast<SentenciasGuardadas*>(s);
    return crear ? new SentenciasGuardadas(const_cast<QSqlDriver*>(d)) : nullptr;
  }

  // Once 256 texts are kept, the next new text first finalizes every idle kept statement, not just
  // the oldest; lent ones stay so their users' pointers remain valid.
  static constexpr int kMaximoSentencias = 256;
  struct Guardada {
    sqlite3_stmt* sentencia = nullptr;
    bool enUso = false;
  };
  // Keyed by the exact SQL text, so texts that differ only in spacing are prepared and kept
  // separately.
  QHash<QString, Guardada> sentencias;

  // The statement of `sql`, lent until devolver(); `propia` when it is not
  // kept. Null when the text holds no statement; `resto` says whether text
  // followed the first statement. Throws the engine's code as an int.
  sqlite3_stmt* tomar(sqlite3* db, const QString& sql, bool& propia, bool& resto) {
    propia = false;
    if (auto it = sentencias.find(sql); it != sentencias.end()) {
      if (!it->enUso) {
        it->enUso = true;
        resto = false;
        return it->sentencia;
      }
      // A kept statement that is already lent is not shared: the caller gets a freshly prepared
      // one, marked propia and finalized on return.
      propia = true;
    }
    const QByteArray texto = sql.toUtf8();
    const char* cola = nullptr;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &s, &cola);
    // sqlite3_finalize accepts a null statement, so the failed prepare is cleaned up whatever it
    // left. The code goes up as an int for SentenciaRepetida to classify.
    if (rc != SQLITE_OK) {
      sqlite3_finalize(s);
      throw rc;
    }
    // cola points just after the first statement. Anything but blanks there means more text
    // followed, as in "DELETE FROM a; DELETE FROM b".
    const bool hayResto = cola && !QByteArray(cola).trimmed().isEmpty();
    resto = hayResto;
    // A text that prepares to no statement, or one with text after its first statement, is never
    // kept, so every kept text holds a single statement.
    if (!s || hayResto) propia = true;
    if (!propia) {
      if (sentencias.size() >= kMaximoSentencias) finalizarSentencias();
      sentencias.insert(sql, {s, true});
    }
    return s;
  }
  void devolver(const QString& sql, sqlite3_stmt* s, bool propia) {
    if (!s) return;
    if (propia) {
      sqlite3_finalize(s);
      return;
    }
    // Reset and cleared so the next borrower starts before the first row with no values left
    // bound.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // The entry is marked free only if it still holds this very statement.
    if (auto it = sentencias.find(sql); it != sentencias.end() && it->sentencia == s) it->enUso = false;
  }
  // Finalizes the kept statements nobody is using.
  void finalizarSentencias() {
    // Lent statements are skipped; they stay in the table and become idle again when returned.
    for (auto it = sentencias.begin(); it != sentencias.end();) {
      if (it->enUso) {
        ++it;
      } else {
        sqlite3_finalize(it->sentencia);
        it = sentencias.erase(it);
      }
    }
  }
  // Also runs when the driver is destroyed, since this object is its child; only idle statements
  // are finalized.
  ~SentenciasGuardadas() override { finalizarSentencias(); }
};

void crearSentenciasGuardadas(const QSqlDriver* d) { SentenciasGuardadas::de(d, true); }

void finalizarSentencias(const QSqlDriver* d) {
  if (SentenciasGuardadas* s = SentenciasGuardadas::de(d, false)) s->finalizarSentencias();
}

}  // namespace unidades

using namespace unidades;

SentenciaRepetida::SentenciaRepetida(const QSqlDatabase& db, const QString& sql)
    : db_(manejadorSqlite(db)),
      driver_(db.driver()),
      estado_(estadoDe(db.driver(), true)),
      guardadas_(SentenciasGuardadas::de(db.driver(), true)),
      sql_(sql) {
  comprobarUnidad(estado_);
  try {
    bool resto = false;
    // tomar reports SQLite's code as an int, turned here into a classified ErrorBD carrying
    // SQLite's message.
    sentencia_ = guardadas_->tomar(db_, sql_, propia_, resto);
    // Sentencia reads unaSola_ to drop a multi-statement text and hand it to the driver instead.
    unaSola_ = !resto;
  } catch (int rc) {
    throw error(rc);
  }
  // A text of only blanks or comments prepares to no statement.
  if (!sentencia_) throw ErrorBD(QStringLiteral("Error en la base de datos: la sentencia está vacía."));
}

ErrorBD SentenciaRepetida::error(int rc) const { return clasificar(driver_, rc, textoSqlite(db_, rc)); }

// Returns the statement to the table, or finalizes it when it was not kept.
SentenciaRepetida::~SentenciaRepetida() { guardadas_->devolver(sql_, sentencia_, propia_); }

void SentenciaRepetida::ligar(int posicion, long long valor) {
  // Positions count from 0 here and from 1 in SQLite.
  const int rc = sqlite3_bind_int64(sentencia_, posicion + 1, valor);
  if (rc != SQLITE_OK) throw error(rc);
}

void SentenciaRepetida::ligar(int posicion, double valor) {
  const int rc = sqlite3_bind_double(sentencia_, posicion + 1, valor);
  if (rc != SQLITE_OK) throw error(rc);
}

void SentenciaRepetida::ligar(int posicion, const QString& valor) {
  // Bound in the database's own encoding, so that running the statement
  // does not translate the text again; the buffer is kept for the next.
  thread_local QByteArray bufer;
  // Both are per thread, so binds on different threads never share the buffer. requiredSpace is an
  // upper bound, so the buffer only grows.
  thread_local QStringEncoder codificador(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  const qsizetype cabe = codificador.requiredSpace(valor.size());
  if (bufer.size() < cabe) bufer.resize(cabe);
  const char* fin = codificador.appendToBuffer(bufer.data(), valor);
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the next bind can overwrite the buffer at
  // once.
  const int rc = sqlite3_bind_text(sentencia_, posicion + 1, bufer.constData(), static_cast<int>(fin - bufer.constData()),
                                   SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw error(rc);
}

void SentenciaRepetida::ligarNulo(int posicion) {
  const int rc = sqlite3_bind_null(sentencia_, posicion + 1);
  if (rc != SQLITE_OK) throw error(rc);
}

bool SentenciaRepetida::ejecutar() {
  if (estado_->perdida) throw estado_->error();
  ++pasos_;
  const int rc = sqlite3_step(sentencia_);
  // The error is built before the reset so it carries this step's code and message; the reset then
  // readies the statement for its next run.
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    const ErrorBD e = error(rc);
    sqlite3_reset(sentencia_);
    throw e;
  }
  sqlite3_reset(sentencia_);
  // sqlite3_changes counts the rows changed by the connection's latest INSERT, UPDATE or DELETE.
  return sqlite3_changes(db_) > 0;
}

bool SentenciaRepetida::siguiente() {
  if (estado_->perdida) throw estado_->error();
  ++pasos_;
  const int rc = sqlite3_step(sentencia_);
  // On a row the statement stays mid-result for reading; it is reset only at the end or on an
  // error.
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    const ErrorBD e = error(rc);
    sqlite3_reset(sentencia_);
    throw e;
  }
  sqlite3_reset(sentencia_);
  return false;
}

QString SentenciaRepetida::texto(int columna) const {
  // The stored UTF-8 read in place and decoded once: asking SQLite for
  // UTF-16 would translate it into a buffer of its own first.
  const unsigned char* t = sqlite3_column_text(sentencia_, columna);
  // A NULL gives a null QString.
  if (!t) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_column_bytes(sentencia_, columna));
}

bool SentenciaRepetida::entera(int columna) const { return sqlite3_column_type(sentencia_, columna) == SQLITE_INTEGER; }

QByteArrayView SentenciaRepetida::utf8(int columna) const {
  const unsigned char* t = sqlite3_column_text(sentencia_, columna);
  // The view points into SQLite's memory and lasts only until the next step, reset or conversion
  // of that column; a NULL gives a null view.
  if (!t) return {};
  return {reinterpret_cast<const char*>(t), sqlite3_column_bytes(sentencia_, columna)};
}

void SentenciaRepetida::ligar(int posicion, const SentenciaRepetida& otra, int columna) {
  // sqlite3_bind_value copies the value, so the other statement may step on afterwards.
  const int rc = sqlite3_bind_value(sentencia_, posicion + 1, sqlite3_column_value(otra.sentencia_, columna));
  if (rc != SQLITE_OK) throw error(rc);
}

void SentenciaRepetida::ligarEnSitio(int posicion, const SentenciaRepetida& otra, int columna) {
  int rc;
  // Texts and blobs are bound with SQLITE_STATIC, without a copy, so the other statement must stay
  // on the same row until this one has run. Integers, reals and NULL are copied through
  // sqlite3_bind_value.
  switch (sqlite3_column_type(otra.sentencia_, columna)) {
    case SQLITE_TEXT: {
      const unsigned char* t = sqlite3_column_text(otra.sentencia_, columna);
      // The "" keeps a null text pointer from binding NULL instead of an empty text.
      rc = sqlite3_bind_text(sentencia_, posicion + 1, t ? reinterpret_cast<const char*>(t) : "",
                             sqlite3_column_bytes(otra.sentencia_, columna), SQLITE_STATIC);
      break;
    }
    case SQLITE_BLOB: {
      // Empty bytes have no place (a null pointer would bind NULL): bound as empty bytes.
      const void* b = sqlite3_column_blob(otra.sentencia_, columna);
      const int n = sqlite3_column_bytes(otra.sentencia_, columna);
      rc = b ? sqlite3_bind_blob(sentencia_, posicion + 1, b, n, SQLITE_STATIC)
             : sqlite3_bind_zeroblob(sentencia_, posicion + 1, 0);
      break;
    }
    default:
      rc = sqlite3_bind_value(sentencia_, posicion + 1, sqlite3_column_value(otra.sentencia_, columna));
  }
  if (rc != SQLITE_OK) throw error(rc);
}

void ValorClave::leer(const SentenciaRepetida& q, int columna) {
  // Copies the column by storage class into fields the key owns, so it survives the next step.
  // Texts and blobs both land in `texto` as bytes, and a NULL sets only `tipo`.
  tipo = sqlite3_column_type(q.sentencia_, columna);
  switch (tipo) {
    case SQLITE_INTEGER:
      entero = sqlite3_column_int64(q.sentencia_, columna);
      break;
    case SQLITE_FLOAT:
      real = sqlite3_column_double(q.sentencia_, columna);
      break;
    case SQLITE_TEXT:
      texto.assign(reinterpret_cast<const char*>(sqlite3_column_text(q.sentencia_, columna)),
                   static_cast<size_t>(sqlite3_column_bytes(q.sentencia_, columna)));
      break;
    case SQLITE_BLOB: {
      const void* b = sqlite3_column_blob(q.sentencia_, columna);
      texto.assign(b ? static_cast<const char*>(b) : "", static_cast<size_t>(sqlite3_column_bytes(q.sentencia_, columna)));
      break;
    }
    default:
      break;
  }
}

bool ValorClave::esEntero() const { return tipo == SQLITE_INTEGER; }

namespace {
// NULL, numbers, texts, blobs.
int clase(int tipo) {
  // Ranks storage classes as SQLite sorts them: NULL before numbers, numbers before texts, texts
  // before blobs. Integers and reals share a rank, so they compare by value.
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
  // Uses only <, giving -1, 0 or 1.
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

QString plegadoNocase(const QString& t) {
  // Folds only the ASCII letters a to z to upper case, as NOCASE does, so "Ñandú" becomes "ÑANDú";
  // a text with no such letter is returned unchanged.
  const auto minuscula = [](QChar c) { return c.unicode() >= u'a' && c.unicode() <= u'z'; };
  if (std::none_of(t.begin(), t.end(), minuscula)) return t;
  QString r = t;
  for (QChar& c : r)
    if (minuscula(c)) c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
  return r;
}

void anadirPlegadoNocase(std::string& destino, QByteArrayView t) {
  // Works on UTF-8 bytes: only the bytes 'a' to 'z' change, and the bytes of multi-byte
  // characters, all above 0x7F, pass through.
  for (const char c : t) destino.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
}

int compararNocase(QByteArrayView a, QByteArrayView b) {
  const qsizetype n = std::min(a.size(), b.size());
  // Compares the common prefix ignoring ASCII case, then puts the shorter text first; "abc"
  // against "ABCD" gives a negative result.
  const int r = n > 0 ? sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(n)) : 0;
  if (r != 0) return r;
  return signo(a.size(), b.size());
}

int compararClave(const ValorClave& a, const ValorClave& b, bool nocase) {
  const int ca = clase(a.tipo), cb = clase(b.tipo);
  // Different ranks decide alone: a NULL against a text gives 0 - 2, a negative result.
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
      if (ca == 2 && nocase) return compararNocase(a.texto, b.texto);
      // Texts without NOCASE, and all blobs, compare byte by byte as unsigned values and then by
      // length, which for UTF-8 is code-point order.
      const size_t n = std::min(a.texto.size(), b.texto.size());
      const int r = n > 0 ? std::memcmp(a.texto.data(), b.texto.data(), n) : 0;
      if (r != 0) return r;
      return signo(a.texto.size(), b.texto.size());
    }
  }
}


void SentenciaRepetida::ligarEnSitio(int posicion, QByteArrayView utf8) {
  // Never a null pointer for an empty text: that would bind NULL.
  const int rc = sqlite3_bind_text(sentencia_, posicion + 1, utf8.isNull() ? "" : utf8.data(), static_cast<int>(utf8.size()),
                                   SQLITE_STATIC);
  if (rc != SQLITE_OK) throw error(rc);
}

bool SentenciaRepetida::textoIgual(int columna, const QString& t) const {
  // Compares the stored UTF-8 with `t` without building a QString.
  const QByteArrayView b = utf8(columna);
  if (b.isNull()) return t.isEmpty();  // as texto(columna) == t
  return QAnyStringView::equal(QUtf8StringView(b), t);
}

// SQLite converts a text or real to an integer by its own rules, and a NULL gives 0.
long long SentenciaRepetida::entero(int columna) const { return sqlite3_column_int64(sentencia_, columna); }

bool SentenciaRepetida::nulo(int columna) const { return sqlite3_column_type(sentencia_, columna) == SQLITE_NULL; }

// Accepts exactly the kinds ligar(int, const QVariant&) binds itself, plus invalid and null
// values, which bind as NULL; a QDate or a ULongLong does not qualify.
bool SentenciaRepetida::ligable(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
    case QMetaType::Double: return true;
    default: return false;
  }
}

void SentenciaRepetida::ligar(int posicion, const QVariant& v) {
  int rc = SQLITE_OK;
  const int p = posicion + 1;
  if (!v.isValid() || v.isNull()) {
    rc = sqlite3_bind_null(sentencia_, p);
  } else {
    switch (v.typeId()) {
      case QMetaType::QString: {
        const QString* t = static_cast<const QString*>(v.constData());
        // A null QString binds NULL while an empty one binds an empty text. The length is two
        // bytes per UTF-16 unit, and SQLITE_TRANSIENT copies the text.
        rc = t->isNull() ? sqlite3_bind_null(sentencia_, p)
                         : sqlite3_bind_text16(sentencia_, p, t->utf16(), static_cast<int>(t->size() * 2),
                                               SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::QByteArray: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        rc = b->isNull() ? sqlite3_bind_null(sentencia_, p)
                         : sqlite3_bind_blob(sentencia_, p, b->constData(), static_cast<int>(b->size()),
                                             SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::Double: rc = sqlite3_bind_double(sentencia_, p, v.toDouble()); break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      // Bool binds as 0 or 1, and UInt keeps its value in the 64-bit integer.
      case QMetaType::Bool: rc = sqlite3_bind_int64(sentencia_, p, v.toLongLong()); break;
      default:
        throw ErrorBD(QStringLiteral("Error en la base de datos: un valor de tipo %1 no se puede ligar.")
                          .arg(QString::fromLatin1(v.typeName())));
    }
  }
  if (rc != SQLITE_OK) throw error(rc);
}

QVariant SentenciaRepetida::valor(int columna) const {
  // Builds the QVariant by storage class. A NULL becomes a null QVariant of QString type, whose
  // isNull() is true, and any text goes through texto.
  switch (sqlite3_column_type(sentencia_, columna)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(sentencia_, columna)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(sentencia_, columna));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
      const void* b = sqlite3_column_blob(sentencia_, columna);
      return QVariant(QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(sentencia_, columna)));
    }
    default: return QVariant(texto(columna));
  }
}

// Counts the rows changed by the connection's latest INSERT, UPDATE or DELETE, not by this
// statement in particular.
long long SentenciaRepetida::cambios() const { return sqlite3_changes64(db_); }

int SentenciaRepetida::columnas() const { return sqlite3_column_count(sentencia_); }

QString SentenciaRepetida::nombreColumna(int columna) const {
  return QString::fromUtf8(sqlite3_column_name(sentencia_, columna));
}

QString SentenciaRepetida::tipoDeclarado(int columna) const {
  // An expression column has no declared type: SQLite gives a null pointer, and the result is an
  // empty text.
  return QString::fromUtf8(sqlite3_column_decltype(sentencia_, columna));
}

SentenciaRepetida::ClaseValor SentenciaRepetida::clase(int columna) const {
  switch (sqlite3_column_type(sentencia_, columna)) {
    case SQLITE_NULL: return ClaseValor::Nulo;
    case SQLITE_INTEGER: return ClaseValor::Entero;
    case SQLITE_FLOAT: return ClaseValor::Real;
    case SQLITE_BLOB: return ClaseValor::Bytes;
    default: return ClaseValor::Texto;
  }
}

double SentenciaRepetida::real(int columna) const { return sqlite3_column_double(sentencia_, columna); }

}  // namespace vindaro
