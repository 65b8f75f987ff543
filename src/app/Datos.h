#pragma once
// The one data-access helper: bound queries on a QSqlDatabase connection,
// errors as exceptions with a Spanish text, and a scoped transaction.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <stdexcept>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vindaro {

// A failure of the data layer, with a Spanish text that a window can show.
class ErrorBD : public std::runtime_error {
 public:
  explicit ErrorBD(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

// Whether the failure is another program or workstation holding the
// database (SQLite's busy or locked), not something of the data written.
bool esErrorDeBloqueo(const ErrorBD& e);

using Fila = QVariantMap;

// Opens a SQLite file under a connection name of its own. `soloLectura`
// opens it without any write access. Throws ErrorBD when the driver fails.
QSqlDatabase abrirSqlite(const QString& ruta, bool soloLectura = false);
// The SQLite connection under an open QSqlDatabase. Throws ErrorBD.
sqlite3* manejadorSqlite(const QSqlDatabase& db);

// Closes and forgets the connection.
void cerrarConexion(QSqlDatabase& db);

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
// The first column of the first row, or an invalid QVariant when no row.
QVariant valor(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});
// All rows as column-name → value maps.
std::vector<Fila> filas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});
// The first row, or an empty map.
Fila fila(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});

// A statement run many times in a row, or read row by row, straight on
// SQLite without the per-value cost of QSqlQuery: the bulk reads and
// writes of the results engine. Bound by position; bindings stay between
// runs. Throws ErrorBD.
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
  // Runs the statement once; true when it changed a row.
  bool ejecutar();

  // Reading: steps to the next row (false at the end); the columns of the
  // current row count from 0.
  bool siguiente();
  QString texto(int columna) const;
  long long entero(int columna) const;
  bool nulo(int columna) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* sentencia_ = nullptr;
};

// A name of a table or column that comes from the program (never from the
// user) quoted for SQL.
QString ident(const QString& nombre);

// Scoped transaction: undone on destruction unless confirmed. The
// outermost guard of a connection is a transaction (BEGIN ... COMMIT); a
// guard opened while one is going on is a savepoint inside it: confirming
// releases it into the outer unit, leaving without confirming rolls back
// what was done since it opened and nothing before. Throws ErrorBD.
class Transaccion {
 public:
  explicit Transaccion(QSqlDatabase db);
  ~Transaccion();
  Transaccion(const Transaccion&) = delete;
  Transaccion& operator=(const Transaccion&) = delete;
  void confirmar();

 private:
  QSqlDatabase db_;
  QString puntoGuardado_;  // the savepoint's name; empty for the outermost guard
  bool hecha_ = false;
};

}  // namespace vindaro
