#pragma once
// The data layer's header that callers include: connections of both
// engines (Conexiones.cpp), bound statements and their wrappers
// (Sentencia.h, Sentencia.cpp; SQLite's kept statements in
// SentenciaSqlite.cpp), errors as exceptions with a Spanish text, and a
// scoped transaction (Unidades.cpp).

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QSqlDriver;

namespace vindaro {

namespace unidades {
class EstadoUnidades;
class SentenciasGuardadas;
}  // namespace unidades

// What kind of failure an ErrorBD is. Most refuse one statement (a row's
// own data: a repeated key, a trigger's refusal, a missing table) and the
// command may go on without it. UnidadPerdida says the unit of work
// (Transaccion) it ran in is gone: the engine undid it or it can no longer
// be trusted (disk full, I/O error, locked database, lost connection), so
// nothing of the command is kept and the command stops.
enum class TipoErrorBD { Sentencia, UnidadPerdida };

// A failure of the data layer, with a Spanish text that a window can show.
class ErrorBD : public std::runtime_error {
 public:
  explicit ErrorBD(const QString& texto, TipoErrorBD tipo = TipoErrorBD::Sentencia, int codigoMotor = 0)
      : std::runtime_error(texto.toStdString()), texto_(texto), tipo_(tipo), codigoMotor_(codigoMotor) {}
  const QString& texto() const { return texto_; }
  TipoErrorBD tipo() const { return tipo_; }
  bool unidadPerdida() const { return tipo_ == TipoErrorBD::UnidadPerdida; }
  // The engine's own error code where the failure kept it (a MariaDB
  // server that refused or could not be reached: abrirMysql; its refusal
  // of a row's data: esRechazoDeFila); 0 otherwise.
  int codigoMotor() const { return codigoMotor_; }

 private:
  QString texto_;
  TipoErrorBD tipo_;
  int codigoMotor_ = 0;
};

// Whether the failure is another program or workstation holding the
// database (SQLite's busy or locked), not something of the data written.
bool esErrorDeBloqueo(const ErrorBD& e);
// Whether the failure is a write the system's file size limit stopped
// (a file of the database would grow past what this account may write).
bool esLimiteDeFichero(const ErrorBD& e);
// Whether the failure is the connection to a server cut in the middle of
// the work (it went away, was stopped, or closed or killed the connection):
// waiting may mend it, nothing of the data is wrong.
bool esConexionCortada(const ErrorBD& e);
// Whether the failure is a server that did not answer in time: one that
// stopped answering after the login (a statement waiting out the read
// time-out) or never answered while connecting. Waiting may mend it.
bool esSinRespuesta(const ErrorBD& e);
// Whether the failure is a statement too big for the server to take in one
// (too many values at once, or more bytes than the server takes in one
// message): waiting does not mend it. Inside a unit the unit is lost and
// nothing of it was saved; outside one only that statement failed.
bool esDemasiadoGrande(const ErrorBD& e);
// Whether the failure is a server refusing the data of the row written (a
// value longer than its column, none where one is required, a key already
// there, a value of the wrong kind or out of range): that row cannot go as
// it is, the connection and the other rows are sound. Its text says why in
// Spanish, the server's words in brackets after it.
bool esRechazoDeFila(const ErrorBD& e);

// What the error says of the database alone: a lost unit's text without
// its saying that nothing of the operation was saved, for an operation
// that saved part of itself elsewhere (a file) and says so itself ("Se ha
// perdido la transacción (base bloqueada).", the engine's words after it);
// any other error's text as it is.
QString textoSoloDeLaBase(const ErrorBD& e);

using Fila = QVariantMap;

// Opens a SQLite file under a connection name of its own. `soloLectura`
// opens it without any write access. Throws ErrorBD when the driver fails.
QSqlDatabase abrirSqlite(const QString& ruta, bool soloLectura = false);
// Deletes a SQLite file that is to be made again under the same name, with
// the journal or log an interrupted writer left beside it: left there, it
// would be rolled back into the next database opened under that name.
void borrarBaseSqlite(const QString& ruta);
// The SQLite connection under an open QSqlDatabase. Throws ErrorBD.
sqlite3* manejadorSqlite(const QSqlDatabase& db);
// Whether a connection's driver is SQLite's (false for none).
bool esSqlite(const QSqlDriver* d);
// Whether it is the web database's (MariaDB) driver that abrirMysql gives.
bool esMysql(const QSqlDriver* d);

// Where a MariaDB/MySQL server is and who logs in: a local socket (when
// given) or a host and port.
struct DatosServidor {
  QString socket;
  QString servidor;
  int puerto = 3306;
  QString base;
  QString usuario;
  QString clave;
  int segundosConexion = 10;  // time-outs of connecting, reading and writing
  int segundosLectura = 30;
  int segundosEscritura = 30;
  // Over the network (never on a local socket): the connection is
  // encrypted (TLS) before the account and its password leave, the
  // server's certificate signed by the authority in `certificadoCA` (when
  // empty, the system's authorities) and made for `servidor` as written; a
  // server that offers no TLS, or another certificate, is refused.
  bool cifrado = false;
  QString certificadoCA;
};
// The refusal of a connection that was to be encrypted and is not.
inline const QString kConexionNoCifrada =
    QStringLiteral("La conexión con la base de datos WEB no está cifrada. Revise la configuración de la WEB.");
// The system's folder of certificate authorities.
inline const QString kCarpetaAutoridades = QStringLiteral("/etc/ssl/certs");
// Opens a MariaDB/MySQL database (the MariaDB client library under a Qt
// driver of the data layer's own) under a connection name of
// its own: character set utf8mb4, set and checked; the time-outs above; no
// automatic reconnect (a lost connection is an error, never a silent new
// session outside the transaction); encrypted as `cifrado` says. Throws
// ErrorBD with a Spanish text that never holds the password, and the
// engine's code when it gave one (codigoMotor: 1045 a refused login, 2002
// and 2003 a server that cannot be reached).
QSqlDatabase abrirMysql(const DatosServidor& datos);

// Closes and forgets the connection.
void cerrarConexion(QSqlDatabase& db);

// While it lives, a SQLite connection reads the file's first 128 MB in
// place from the system's cache instead of copying each page into its own
// cache: for a long read on a connection opened for it (a race's
// calculation), whose cache starts empty. Nothing on other engines.
class LecturaEnSitio {
 public:
  explicit LecturaEnSitio(const QSqlDatabase& db);
  ~LecturaEnSitio();
  LecturaEnSitio(const LecturaEnSitio&) = delete;
  LecturaEnSitio& operator=(const LecturaEnSitio&) = delete;

 private:
  QSqlDatabase db_;
  bool activa_ = false;
};

// Owner of an open connection: closes it (cerrarConexion) when it goes out
// of scope, also when an error leaves the scope early; soltar() hands it
// to the caller, who closes it from then on.
//   Conexion c(abrirSqlite(ruta));  ...  return c.soltar();
class Conexion {
 public:
  Conexion() = default;
  explicit Conexion(QSqlDatabase db) : db_(std::move(db)) {}
  ~Conexion() { cerrarConexion(db_); }
  Conexion(const Conexion&) = delete;
  Conexion& operator=(const Conexion&) = delete;
  Conexion(Conexion&& otra) noexcept : db_(otra.soltar()) {}
  Conexion& operator=(Conexion&& otra) noexcept {
    if (this != &otra) {
      cerrarConexion(db_);
      db_ = otra.soltar();
    }
    return *this;
  }

  const QSqlDatabase& db() const { return db_; }
  operator const QSqlDatabase&() const { return db_; }
  QSqlDatabase soltar() { return std::exchange(db_, QSqlDatabase()); }

 private:
  QSqlDatabase db_;
};

// Runs one statement with bound values (positional "?" placeholders).
// Throws ErrorBD on failure; the query is positioned before its first row.
QSqlQuery ejecutar(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});
// After a loop of next() on a query of ejecutar() ended: the end of its
// rows, or a row that could not be read, thrown as ErrorBD. Every read loop
// calls it, so that a read error never passes for the end.
void comprobarLectura(const QSqlQuery& q);
// Runs one statement that returns no rows to read (a write) and gives the
// number of rows it changed. Throws ErrorBD on failure.
long long escribir(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});
// valor, filas, fila and escribir keep each statement text prepared on a
// SQLite connection (up to a few hundred texts): a statement run again
// costs its binding and its run, not its preparation.
// The first column of the first row, or an invalid QVariant when no row.
QVariant valor(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});
// All rows as column-name → value maps.
std::vector<Fila> filas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});
// The first row, or an empty map.
Fila fila(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});

// A statement run many times in a row, or read row by row, straight on
// SQLite without the per-value cost of QSqlQuery: the bulk reads and
// writes of the results engine. Bound by position; bindings stay between
// runs. The statement is kept by the connection when the object goes: one
// made again for the same text costs no preparation. Throws ErrorBD.
class SentenciaRepetida {
 public:
  SentenciaRepetida(const QSqlDatabase& db, const QString& sql);
  ~SentenciaRepetida();
  SentenciaRepetida(const SentenciaRepetida&) = delete;
  SentenciaRepetida& operator=(const SentenciaRepetida&) = delete;

  // Positions count from 0.
  void ligar(int posicion, long long valor);
  void ligar(int posicion, double valor);
  void ligar(int posicion, const QString& valor);
  void ligarNulo(int posicion);
  // A value bound as the Qt driver binds it; only the kinds `ligable` says
  // (texts, bytes, whole numbers, booleans, reals, null). Throws ErrorBD
  // for any other.
  void ligar(int posicion, const QVariant& valor);
  static bool ligable(const QVariant& valor);
  // Whether the text was one statement (what follows the first is not run).
  bool unaSola() const { return unaSola_; }
  // Rows the last run changed.
  long long cambios() const;
  // Runs the statement once; true when it changed a row.
  bool ejecutar();

  // Reading: steps to the next row (false at the end); the columns of the
  // current row count from 0.
  bool siguiente();
  // How many times the statement has stepped: the current row's mark,
  // changed by every step.
  unsigned long long pasos() const { return pasos_; }
  QString texto(int columna) const;
  long long entero(int columna) const;
  bool nulo(int columna) const;
  // The value as the Qt driver reads it: a whole number, a real, a text,
  // bytes, or a null text.
  QVariant valor(int columna) const;
  // Whether the column holds an INTEGER value.
  bool entera(int columna) const;
  // The column's text where SQLite holds it, valid until the next step; a
  // null view for NULL. Read a column's key (ValorClave) before its text.
  QByteArrayView utf8(int columna) const;
  // Binds the value of a column of another statement's current row, as it is.
  void ligar(int posicion, const SentenciaRepetida& otra, int columna);
  // The same, a text or bytes bound where `otra` holds them, not copied:
  // the binding is good only while `otra` stays on that row. Run this
  // statement before `otra` steps, resets or goes, and bind the position
  // again before any later run.
  void ligarEnSitio(int posicion, const SentenciaRepetida& otra, int columna);
  // A UTF-8 text bound where it is held, not copied (an empty text for a
  // null view), on the same terms: it must stay there until the statement
  // has run.
  void ligarEnSitio(int posicion, QByteArrayView utf8);
  // Whether the column's text is `t`, compared where SQLite holds it: a
  // reader that keeps one copy of a text many rows repeat asks this before
  // it builds the text again.
  bool textoIgual(int columna, const QString& t) const;
  // The statement's columns: how many, their names and declared types
  // (empty for an expression).
  int columnas() const;
  QString nombreColumna(int columna) const;
  QString tipoDeclarado(int columna) const;
  // The column's stored kind in the current row, and a real's value.
  enum class ClaseValor { Nulo, Entero, Real, Texto, Bytes };
  ClaseValor clase(int columna) const;
  double real(int columna) const;

 private:
  ErrorBD error(int rc) const;
  friend struct ValorClave;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* sentencia_ = nullptr;
  const QSqlDriver* driver_ = nullptr;
  unidades::EstadoUnidades* estado_ = nullptr;
  unidades::SentenciasGuardadas* guardadas_ = nullptr;
  QString sql_;
  unsigned long long pasos_ = 0;
  bool propia_ = false;  // prepared for this object alone, not kept
  bool unaSola_ = true;
};

// The texts a column repeats over many rows (a modality, a colour, a race
// number, a closing time), each made once: a row whose text is one already
// kept gets the kept copy, found by its bytes where SQLite holds them,
// without building the text again. A NULL is kept apart from an empty
// text (it gives a null QString). Up to `maximo` texts are kept; past that
// each new one takes the place of the oldest. A reader keeps one per
// column; the reference it gives stays good until a text is next asked of
// it.
class TextosRepetidos {
 public:
  explicit TextosRepetidos(std::size_t maximo = 16) : maximo_(maximo == 0 ? 1 : maximo) {}
  // The text of these UTF-8 bytes.
  const QString& de(QByteArrayView t) {
    return de(t, [](QString&& leido) { return std::move(leido); });
  }
  // The text of these bytes as `mostrar` turns the text read: turned once
  // for every text kept.
  template <class Mostrar>
  const QString& de(QByteArrayView t, Mostrar&& mostrar) {
    for (Texto& k : textos_)
      if (k.nulo == t.isNull() && QByteArrayView(k.bytes) == t) return k.texto;
    Texto& k = textos_.size() < maximo_ ? textos_.emplace_back() : textos_[siguiente_++ % maximo_];
    k.nulo = t.isNull();
    k.bytes.assign(t.data() ? t.data() : "", static_cast<std::size_t>(t.size()));
    k.texto = mostrar(t.isNull() ? QString() : QString::fromUtf8(t));
    return k.texto;
  }
  // Column `c` of the current row of `q`, as read or as `mostrar` turns it.
  const QString& de(const SentenciaRepetida& q, int c) { return de(q.utf8(c)); }
  template <class Mostrar>
  const QString& de(const SentenciaRepetida& q, int c, Mostrar&& mostrar) {
    return de(q.utf8(c), std::forward<Mostrar>(mostrar));
  }
  // A text kept from the start (one of the program's own), which the rows
  // that read it then share.
  void anadir(const QString& t) {
    const QByteArray b = t.toUtf8();  // its data never null: an empty text, not a NULL
    de(QByteArrayView(b.constData(), b.size()), [&t](QString&&) { return t; });
  }

 private:
  struct Texto {
    bool nulo = false;
    std::string bytes;
    QString texto;
  };
  std::vector<Texto> textos_;
  std::size_t maximo_;
  std::size_t siguiente_ = 0;
};

// A value of an index key kept from a row of a SentenciaRepetida, to
// compare with other rows' as the engine orders them: two readings sorted by
// the same key can then be walked side by side.
struct ValorClave {
  int tipo = 0;  // SQLite's storage class
  long long entero = 0;
  double real = 0;
  std::string texto;  // a text's or a blob's bytes

  void leer(const SentenciaRepetida& q, int columna);
  bool esEntero() const;
};

// Negative, 0 or positive as SQLite orders `a` and `b` in an index: NULL,
// then numbers, texts (by their bytes, or by NOCASE's ASCII folding when
// `nocase`), blobs. 0 is also what "=" says of them on columns of the same
// affinity and collation.
int compararClave(const ValorClave& a, const ValorClave& b, bool nocase);

// Negative, 0 or positive as a NOCASE column orders the UTF-8 texts `a`
// and `b` (ASCII letters folded, every other byte as it is, a text before
// the longer ones it begins): what the engine's ORDER BY gives such a
// column, for rows put in order in memory.
int compararNocase(QByteArrayView a, QByteArrayView b);
// A text as NOCASE compares it: ASCII letters folded to capitals (as rings
// and race numbers are written, so that most come back as they are), every
// other character as it is. Keys kept in memory for NOCASE columns.
QString plegadoNocase(const QString& t);
// The same of a text's UTF-8 bytes, appended to `destino`.
void anadirPlegadoNocase(std::string& destino, QByteArrayView t);

// The engine of a connection, for what is written differently on each.
enum class MotorBD { Sqlite, Mysql };
MotorBD motorDe(const QSqlDatabase& db);

// A name of a table or column that comes from the program (never from the
// user) quoted for SQL: for SQLite in double quotes; for the engine given
// (MariaDB: backticks), or the connection's.
QString ident(const QString& nombre);
QString ident(MotorBD motor, const QString& nombre);
QString ident(const QSqlDatabase& db, const QString& nombre);

// Scoped transaction, on any Qt Sql connection: undone on destruction
// unless confirmed. The guards of a connection nest (the connection keeps
// their count): the outermost is a transaction (BEGIN ... COMMIT); a guard
// opened while one is going on is a savepoint inside it: confirming
// releases it into the outer unit, leaving without confirming rolls back
// what was done since it opened and nothing before.
//
// When the engine loses the transaction (SQLite undoes it on a full disk,
// an I/O error, lack of memory or a trigger's RAISE(ROLLBACK); a
// locked database; on MariaDB a deadlock or a lost connection) the unit is
// lost until its outermost guard ends: that failure and every later
// statement, nested guard and confirmation on the connection throw ErrorBD
// of kind UnidadPerdida with one message naming the cause, and no fresh
// transaction is opened in its place, so nothing more is written. Guards
// end in the reverse order of their opening. Throws ErrorBD.
//
// A unit that reads something and writes according to what it read, where
// another connection could write the same in between (two starts at the
// same moment), opens its outermost guard with Inicio::Escritura: on
// SQLite the write lock is taken before anything is read (BEGIN
// IMMEDIATE), waiting while another connection holds it (the connection's
// busy timeout) rather than failing, so no other writer comes between the
// read and the write. A guard nested in a unit that does not hold the
// write lock cannot take it first and throws ErrorBD. On MariaDB the unit
// begins as any other: a read there that must keep its rows takes them
// with FOR UPDATE.
class Transaccion {
 public:
  enum class Inicio { AlEscribir, Escritura };
  explicit Transaccion(QSqlDatabase db, Inicio inicio = Inicio::AlEscribir);
  ~Transaccion();
  Transaccion(const Transaccion&) = delete;
  Transaccion& operator=(const Transaccion&) = delete;
  void confirmar();

 private:
  QSqlDatabase db_;
  unidades::EstadoUnidades* estado_ = nullptr;  // the connection's units; lives with its driver
  QString puntoGuardado_;             // the savepoint's name; empty for the outermost guard
  bool hecha_ = false;
};

}  // namespace vindaro
