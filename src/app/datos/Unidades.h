#pragma once
// Inside the data layer: the units of work open on a connection and the one
// classifier of the engines' errors. Callers use Datos.h (ErrorBD,
// Transaccion); the statements (Sentencia, SentenciaRepetida) use this.

#include "app/datos/Datos.h"

#include <QObject>
#include <QString>
#include <optional>

class QSqlDriver;
class QSqlError;
struct sqlite3;

namespace vindaro::unidades {

// The units of work open on one connection, kept as a child of its driver
// so that every copy of the QSqlDatabase (and every statement on it) sees
// the same, and it goes with the connection. Made when the connection is
// opened, in the thread that owns it.
class EstadoUnidades : public QObject {
 public:
  explicit EstadoUnidades(QObject* driver);
  static QString nombre() { return QStringLiteral("vindaro-unidades"); }

  int profundidad = 0;   // guards open: the transaction and its savepoints
  bool perdida = false;  // the engine lost the transaction; until the outermost guard ends
  QString mensaje;       // what the loss is told with

  ErrorBD error() const { return ErrorBD(mensaje, TipoErrorBD::UnidadPerdida); }
  void terminar() {
    profundidad = 0;
    perdida = false;
    mensaje.clear();
  }
};

// The connection's units; made when `crear` and there are none yet.
EstadoUnidades* estadoDe(const QSqlDriver* d, bool crear);

// Every statement asks this before it runs: a lost unit runs nothing, on
// its own it would be committed. Throws the lost-unit ErrorBD.
inline void comprobarUnidad(const EstadoUnidades* estado) {
  if (estado && estado->perdida) throw estado->error();
}

// The one classifier of a failed statement, of either engine: its code
// (when the engine gave one) and its text. Inside a unit, an error that
// loses it (by its code, or because the engine no longer holds the
// transaction) marks the unit lost and is a lost-unit error; anything else
// is the statement's own refusal.
ErrorBD clasificar(const QSqlDriver* d, std::optional<int> codigo, const QString& texto);
// A driver's error, classified.
ErrorBD errorDe(const QSqlDriver* d, const QSqlError& e);
// Whether the failure is a deadlock with another connection (MariaDB's
// 1213): the engine undid the unit whole to end it, the connection still
// serves, and the unit may be done again at once.
bool esBloqueoMutuo(const ErrorBD& e);
// The text of a driver's error, with the lock's own words when it is one.
QString textoError(const QSqlError& e, const QSqlDriver* d = nullptr);
// The text of a SQLite error code: a lock's words before the engine's.
QString textoSqlite(sqlite3* h, int codigo);

// The store of the statements kept on a SQLite connection, made when it
// opens, in the thread that owns it.
void crearSentenciasGuardadas(const QSqlDriver* d);
// Finalizes the statements kept on a SQLite connection that nobody is
// using: before it closes.
void finalizarSentencias(const QSqlDriver* d);

}  // namespace vindaro::unidades
