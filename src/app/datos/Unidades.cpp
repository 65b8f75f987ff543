#include "app/datos/Unidades.h"

#include "app/comun/Constantes.h"
#include "app/datos/ControladorMariadb.h"
#include "app/datos/Ficheros.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <sqlite3.h>

namespace vindaro {

using unidades::EstadoUnidades;

namespace {
QAtomicInt contadorPuntosGuardado;

// What a user is told when another program or workstation holds the
// database, in place of the engine's English words. A function, not a
// global: databases are opened from other files' static objects too.
QString baseOcupada() {
  return QStringLiteral(
      "La base de datos está bloqueada por otro programa o puesto de trabajo. Espere a que termine e inténtelo de "
      "nuevo.");
}
QString deshecha() { return QStringLiteral("la base de datos ha deshecho la transacción"); }
// A deadlock (MariaDB's 1213): the engine undid one of the units to end it.
QString bloqueoMutuo() { return QStringLiteral("bloqueo mutuo con otro puesto de trabajo"); }

bool esCodigoBloqueo(int codigo) { return (codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED; }

// A lock told without a code (the driver's own transaction calls drop it):
// SQLite's words for its busy and locked codes.
bool esTextoBloqueo(const QString& texto) {
  return texto.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
         texto.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive) ||
         texto.contains(QLatin1String("database schema is locked"), Qt::CaseInsensitive);
}

// The engine's code of an error, when it gave one.
std::optional<int> codigoDe(const QSqlError& e) {
  bool numero = false;
  const int codigo = e.nativeErrorCode().toInt(&numero);
  return numero ? std::optional<int>(codigo) : std::nullopt;
}

// The cause, in a user's words, of an engine error that loses or spoils
// the transaction it happens in; empty for a statement's own refusal.
QString causaSqlite(int codigo) {
  switch (codigo & 0xff) {
    case SQLITE_FULL: return palabrasDelSistema(ENOSPC);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return palabrasDelSistema(EIO);
    case SQLITE_NOMEM: return palabrasDelSistema(ENOMEM);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("base bloqueada");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("base dañada");
    case SQLITE_INTERRUPT: return QStringLiteral("operación interrumpida");
    default: return {};
  }
}

// A connection cut after the login, in the middle of a command: the
// server went away or was stopped, the connection was killed or closed, the
// encrypted stream ended. Told in Spanish first, what was kept and that
// waiting may mend it; the client library's words in brackets below.
const char* const kCorte = "ha cortado la conexión con el servidor en mitad de la operación";
QString corte() { return QStringLiteral("se ") + QString::fromUtf8(kCorte); }
// What a lost unit says of the operation: nothing of it was saved.
const QString kNadaGuardado = QStringLiteral(": no se ha guardado nada de esta operación.");
QString perdidaDe(const QString& causa) { return QStringLiteral("Se ha perdido la transacción (%1)").arg(causa) + kNadaGuardado; }
QString esperarCorte() { return QStringLiteral(" Espere un momento y vuelva a intentarlo."); }
QString palabrasDelMotor(const QString& texto) {
  return texto.isEmpty() ? QString() : QStringLiteral("\n(") + texto + QLatin1Char(')');
}

// A statement too big for the server to take in one: more placeholders
// than it allows (MariaDB's 1390), a packet over its max_allowed_packet
// (1153; it closes the connection after it), or over the client library's
// own limit (2020). Nothing of the data is wrong, and waiting does not
// mend it.
const char* const kDemasiadoGrande =
    "la operación es demasiado grande para que el servidor de la base de datos la reciba en una sola sentencia";
QString demasiadoGrande() { return QString::fromUtf8(kDemasiadoGrande); }

QString causaMysql(int codigo) {
  switch (codigo) {
    case 1390:                                                                     // too many placeholders
    case 1153:                                                                     // packet too large (server)
    case 2020: return demasiadoGrande();                                           // packet too large (client)
    case 1213: return bloqueoMutuo();                                              // deadlock: InnoDB undid it
    case 1205: return QStringLiteral("base bloqueada");                            // lock wait time-out
    case 1021:                                                                     // disk full
    case 1114: return palabrasDelSistema(ENOSPC);                                  // table full
    case 1053:                                                                     // server shutdown
    case 1152:                                                                     // aborted connection
    case 1927:                                                                     // connection killed
    case 2006:                                                                     // server has gone away
    case 2013:                                                                     // lost during query
    case 2026:  // the TLS stream broke: after the login, only a cut ("unexpected eof while reading")
    case 2055:                                                                     // lost, system error
    case 4031: return corte();                                                     // idle disconnect
    default: return {};
  }
}

// A MariaDB server's refusal of the data of the row written, in Spanish,
// the column named as the server names it; empty for any other code.
QString rechazoDeFilaMysql(int codigo, const QString& texto) {
  // "for column 'Color' at row 1", "column `base`.`tabla`.`Color`",
  // "Column 'Nombre' cannot be null": the column's own name.
  static const QRegularExpression columnaEn(QStringLiteral("column [`']?(?:[^`' ]*[`']?\\.[`']?)*([^`' ]+)[`']?"),
                                            QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = columnaEn.match(texto);
  const QString columna = m.hasMatch() ? QStringLiteral("de la columna ") + m.captured(1) : QStringLiteral("de una columna");
  switch (codigo) {
    case 1406:  // data too long
      return QStringLiteral("El valor %1 es más largo de lo que admite la base de datos").arg(columna);
    case 1048:  // cannot be null
      return QStringLiteral("Falta el valor %1, que la base de datos exige").arg(columna);
    case 1062:  // duplicate entry
      return QStringLiteral("La base de datos ya tiene una fila con ese mismo valor, que no admite repetido");
    case 1265:  // data truncated
    case 1366:  // incorrect value
      return QStringLiteral("El valor %1 no es de los que admite la base de datos").arg(columna);
    case 1264:  // out of range
      return QStringLiteral("El valor %1 está fuera de los límites que admite la base de datos").arg(columna);
    default: return {};
  }
}

// The cause of a write the system's file size limit stopped: SQLite tells
// it as an I/O error, the system's error (EFBIG) beside it.
QString limiteFichero() { return QStringLiteral("un fichero de la base de datos ") + kSuperaLimiteFichero; }

// The system's error of the last failed write of a file of the engine's;
// 0 for a file not open.
int ultimoErrorFichero(sqlite3_file* f) {
  int error = 0;
  if (f && f->pMethods && f->pMethods->xFileControl(f, SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK) return 0;
  return error;
}

// Whether an I/O error of the engine is a write the file size limit
// stopped. The connection's system error is the last failed call's, which
// the rollback after a failed commit may overwrite (a look for a file that
// is not there); each database file, and its journal while open, keeps the
// error of its own last failed write.
bool esLimiteFichero(const QSqlDriver* d, std::optional<int> codigo) {
  if (!codigo || !esSqlite(d) || ((*codigo & 0xff) != SQLITE_IOERR && (*codigo & 0xff) != SQLITE_FULL)) return false;
  const QVariant h = d->handle();
  sqlite3* s = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData())
                                                                        : nullptr;
  if (!s) return false;
  if (sqlite3_system_errno(s) == EFBIG) return true;
  for (int i = 0; const char* base = sqlite3_db_name(s, i); ++i) {
    sqlite3_file* fichero = nullptr;
    sqlite3_file* diario = nullptr;
    if (sqlite3_file_control(s, base, SQLITE_FCNTL_FILE_POINTER, &fichero) == SQLITE_OK &&
        ultimoErrorFichero(fichero) == EFBIG)
      return true;
    if (sqlite3_file_control(s, base, SQLITE_FCNTL_JOURNAL_POINTER, &diario) == SQLITE_OK &&
        ultimoErrorFichero(diario) == EFBIG)
      return true;
  }
  return false;
}

QString causaDe(const QSqlDriver* d, std::optional<int> codigo) {
  if (!codigo) return {};
  if (esLimiteFichero(d, codigo)) return limiteFichero();
  if (esSqlite(d)) return causaSqlite(*codigo);
  if (esMysql(d)) return causaMysql(*codigo);
  return {};
}

// Whether the engine still holds the connection's transaction, asked after
// a failure inside a unit (SQLite undoes the whole transaction on some
// errors and on a trigger's RAISE(ROLLBACK) without saying so in the code).
bool transaccionViva(const QSqlDriver* d) {
  if (esSqlite(d)) {
    const QVariant h = d->handle();
    sqlite3* s = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData())
                                                                          : nullptr;
    return s && !sqlite3_get_autocommit(s);
  }
  if (esMysql(d)) {
    QSqlQuery q(d->createResult());
    return q.exec(QStringLiteral("SELECT @@in_transaction")) && q.next() && q.value(0).toInt() != 0;
  }
  return d && d->isOpen();
}

// What a lost unit is told with: its cause, then the engine's words.
QString mensajePerdida(const QString& causa, const QString& texto) {
  const QString m = perdidaDe(causa);
  if (causa == corte()) return m + esperarCorte() + palabrasDelMotor(texto);
  return texto.isEmpty() ? m : m + u'\n' + texto;
}

// A connection cut outside a unit: each statement before it stands.
ErrorBD errorCorte(const QString& texto) {
  return ErrorBD(QStringLiteral("Se ") + QString::fromUtf8(kCorte) +
                 QStringLiteral(": lo que se había guardado hasta entonces se conserva.") + esperarCorte() +
                 palabrasDelMotor(texto));
}

// A server that stopped answering after the login (the driver's
// kCodigoSinRespuesta): told as such, with where it was reached, what is
// kept (outside a unit, what went before; a unit, nothing), that waiting
// may mend it, and the library's words below.
ErrorBD errorSinRespuesta(const QSqlDriver* d, const QSqlError& e) {
  const QString causa = e.driverText();
  EstadoUnidades* estado = unidades::estadoDe(d, false);
  if (estado && estado->profundidad > 0) {
    if (!estado->perdida) {
      estado->perdida = true;
      estado->mensaje =
          perdidaDe(causa) +
          esperarCorte() + palabrasDelMotor(e.databaseText());
    }
    return estado->error();
  }
  QString texto = causa;
  if (!texto.isEmpty()) texto[0] = texto[0].toUpper();
  return ErrorBD(texto + QStringLiteral(", en mitad de la operación: lo que se había guardado hasta entonces se "
                                        "conserva.") +
                 esperarCorte() + palabrasDelMotor(e.databaseText()));
}

// Marks the connection's unit lost, once: the first cause is the one told.
ErrorBD perder(EstadoUnidades* estado, const QString& causa, const QString& texto) {
  if (!estado->perdida) {
    estado->perdida = true;
    estado->mensaje = mensajePerdida(causa, texto);
  }
  return estado->error();
}

// A statement of the guard itself, run as text (MariaDB does not prepare
// savepoints); the error when it fails.
std::optional<QSqlError> sentenciaGuardia(const QSqlDatabase& db, const QString& sql) {
  if (esSqlite(db.driver())) {
    // Straight on SQLite: a guard per row of a bulk write must not cost a
    // query object of the driver each time.
    sqlite3* h = manejadorSqlite(db);
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError, QString::number(rc));
  }
  QSqlQuery q(db);
  if (q.exec(sql)) return std::nullopt;
  return q.lastError();
}

}  // namespace

namespace unidades {

EstadoUnidades::EstadoUnidades(QObject* driver) : QObject(driver) { setObjectName(nombre()); }

EstadoUnidades* estadoDe(const QSqlDriver* d, bool crear) {
  if (!d) return nullptr;
  if (auto* e = d->findChild<QObject*>(EstadoUnidades::nombre(), Qt::FindDirectChildrenOnly))
    return static_cast<EstadoUnidades*>(e);
  return crear ? new EstadoUnidades(const_cast<QSqlDriver*>(d)) : nullptr;
}

QString textoError(const QSqlError& e, const QSqlDriver* d) {
  QString t = e.driverText();
  if (!e.databaseText().isEmpty() && e.databaseText() != t) t += (t.isEmpty() ? "" : ": ") + e.databaseText();
  const auto codigo = codigoDe(e);
  // A lock is told in the system's words alone.
  if (!esMysql(d) && (codigo ? esCodigoBloqueo(*codigo) : esTextoBloqueo(t))) return baseOcupada();
  return t;
}

QString textoSqlite(sqlite3* h, int rc) {
  if (esCodigoBloqueo(rc)) return baseOcupada();
  // A failed bind leaves its own code; the connection's message may be of
  // an earlier call.
  const QString mensaje = QString::fromUtf8(sqlite3_errmsg(h));
  return (sqlite3_errcode(h) & 0xff) == (rc & 0xff) ? mensaje : QString::fromUtf8(sqlite3_errstr(rc));
}

ErrorBD clasificar(const QSqlDriver* d, std::optional<int> codigo, const QString& texto) {
  EstadoUnidades* estado = estadoDe(d, false);
  const bool bloqueo = texto.startsWith(baseOcupada()) || (!esMysql(d) && !codigo && esTextoBloqueo(texto));
  const QString causa = bloqueo ? QStringLiteral("base bloqueada") : causaDe(d, codigo);
  // A lock, or the file size limit, is told in the system's words, never
  // the engine's ("disk I/O error").
  const bool limite = !bloqueo && causa == limiteFichero();
  const QString dicho = bloqueo ? baseOcupada() : limite ? QString() : texto;
  if (estado && estado->profundidad > 0) {
    if (estado->perdida) return estado->error();
    if (!causa.isEmpty()) return perder(estado, causa, dicho);
    if (!transaccionViva(d)) return perder(estado, deshecha(), dicho);
  }
  if (bloqueo) return ErrorBD(baseOcupada());
  if (limite) return ErrorBD(QStringLiteral("Error en la base de datos: %1.").arg(causa));
  if (causa == corte()) return errorCorte(texto);
  // Outside a unit only that statement failed: what went before stands.
  if (causa == demasiadoGrande())
    return ErrorBD(QStringLiteral("L") + causa.mid(1) +
                       QStringLiteral(": no se ha guardado esa sentencia; lo que se había guardado antes se conserva.") +
                       palabrasDelMotor(texto),
                   TipoErrorBD::Sentencia, *codigo);
  if (codigo && esMysql(d))
    if (const QString rechazo = rechazoDeFilaMysql(*codigo, texto); !rechazo.isEmpty())
      return ErrorBD(rechazo + QStringLiteral(" (") + texto + QStringLiteral(")."), TipoErrorBD::Sentencia, *codigo);
  return ErrorBD(causa.isEmpty() ? QStringLiteral("Error en la base de datos: %1").arg(texto)
                                 : QStringLiteral("Error en la base de datos (%1): %2").arg(causa, texto));
}

ErrorBD errorDe(const QSqlDriver* d, const QSqlError& e) {
  if (esMysql(d) && codigoDe(e) == mariadb::kCodigoSinRespuesta) return errorSinRespuesta(d, e);
  return clasificar(d, codigoDe(e), textoError(e, d));
}

bool esBloqueoMutuo(const ErrorBD& e) { return e.texto().contains(bloqueoMutuo()); }

}  // namespace unidades

using namespace unidades;

bool esErrorDeBloqueo(const ErrorBD& e) { return e.texto().contains(baseOcupada()); }

bool esLimiteDeFichero(const ErrorBD& e) { return e.texto().contains(limiteFichero()); }

bool esConexionCortada(const ErrorBD& e) { return e.texto().contains(QString::fromUtf8(kCorte)); }

bool esDemasiadoGrande(const ErrorBD& e) { return e.texto().contains(QString::fromUtf8(kDemasiadoGrande).mid(1)); }

bool esSinRespuesta(const ErrorBD& e) { return e.texto().contains(QLatin1String(" no ha contestado a tiempo ")); }
QString textoSoloDeLaBase(const ErrorBD& e) {
  if (!e.unidadPerdida()) return e.texto();
  QString texto = e.texto();
  if (const qsizetype i = texto.indexOf(kNadaGuardado); i >= 0) texto.replace(i, kNadaGuardado.size(), QStringLiteral("."));
  return texto;
}

bool esRechazoDeFila(const ErrorBD& e) {
  return !e.unidadPerdida() && e.codigoMotor() != 0 && !rechazoDeFilaMysql(e.codigoMotor(), {}).isEmpty();
}

Transaccion::Transaccion(QSqlDatabase db, Inicio inicio) : db_(std::move(db)) {
  if (!db_.isOpen()) throw ErrorBD(QStringLiteral("La base de datos no está abierta."));
  estado_ = estadoDe(db_.driver(), true);
  // Within a lost unit nothing opens: a savepoint there would start a
  // transaction of its own and commit what follows.
  if (estado_->perdida) throw estado_->error();
  const bool escrituraSqlite = inicio == Inicio::Escritura && esSqlite(db_.driver());
  if (estado_->profundidad == 0) {
    if (escrituraSqlite) {
      // The write lock first; a lock held by another connection is waited
      // for as long as the connection's busy timeout says.
      if (const auto error = sentenciaGuardia(db_, QStringLiteral("BEGIN IMMEDIATE")))
        throw ErrorBD(
            QStringLiteral("No se ha podido iniciar la transacción: %1").arg(textoError(*error, db_.driver())));
      estado_->profundidad = 1;
      return;
    }
    if (!db_.transaction()) {
      // A connection cut while it was idle is told as any other cut, a
      // server that does not answer as any other statement it left unanswered.
      const QSqlError error = db_.lastError();
      if (esMysql(db_.driver()) && codigoDe(error) == mariadb::kCodigoSinRespuesta)
        throw errorSinRespuesta(db_.driver(), error);
      if (causaDe(db_.driver(), codigoDe(error)) == corte()) throw errorCorte(error.databaseText());
      throw ErrorBD(
          QStringLiteral("No se ha podido iniciar la transacción: %1").arg(textoError(db_.lastError(), db_.driver())));
    }
    estado_->profundidad = 1;
    return;
  }
  // Inside a transaction already: a savepoint of a name of its own, so that
  // only this guard's work is undone when it is left unconfirmed.
  // On SQLite a savepoint outside a transaction would begin one of its own.
  if (esSqlite(db_.driver()) && !transaccionViva(db_.driver())) throw perder(estado_, deshecha(), QString());
  // The unit it is part of read without the write lock: what it read may
  // have changed already.
  if (escrituraSqlite && sqlite3_txn_state(manejadorSqlite(db_), nullptr) != SQLITE_TXN_WRITE)
    throw ErrorBD(QStringLiteral("No se ha podido iniciar la transacción: la unidad en curso no tiene reservada la "
                                 "escritura."));
  const QString nombre = QStringLiteral("transaccion_%1").arg(contadorPuntosGuardado.fetchAndAddRelaxed(1));
  if (const auto error = sentenciaGuardia(db_, QStringLiteral("SAVEPOINT %1").arg(nombre))) {
    const ErrorBD e = errorDe(db_.driver(), *error);
    if (e.unidadPerdida()) throw e;
    throw ErrorBD(QStringLiteral("No se ha podido iniciar la transacción: %1").arg(e.texto()));
  }
  puntoGuardado_ = nombre;
  ++estado_->profundidad;
}

Transaccion::~Transaccion() {
  if (hecha_) return;
  if (puntoGuardado_.isEmpty()) {
    // Errors cannot leave a destructor; when the engine undid the
    // transaction already there is nothing left to undo.
    db_.rollback();
    estado_->terminar();
    return;
  }
  --estado_->profundidad;
  // A lost unit is undone whole by its outermost guard.
  if (estado_->perdida) return;
  if (const auto error = sentenciaGuardia(db_, QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(puntoGuardado_))) {
    // The savepoint is gone: so is the transaction it was in.
    perder(estado_, deshecha(), textoError(*error, db_.driver()));
    return;
  }
  sentenciaGuardia(db_, QStringLiteral("RELEASE SAVEPOINT %1").arg(puntoGuardado_));
}

void Transaccion::confirmar() {
  if (hecha_) return;
  if (estado_->perdida) throw estado_->error();
  if (!puntoGuardado_.isEmpty()) {
    if (const auto error = sentenciaGuardia(db_, QStringLiteral("RELEASE SAVEPOINT %1").arg(puntoGuardado_))) {
      const ErrorBD e = errorDe(db_.driver(), *error);
      if (e.unidadPerdida()) throw e;
      throw ErrorBD(QStringLiteral("No se han podido guardar los cambios: %1").arg(e.texto()));
    }
    hecha_ = true;
    --estado_->profundidad;
    return;
  }
  hecha_ = true;
  // As text, not through QSqlDatabase::commit(), which drops the engine's code.
  if (const auto fallo = sentenciaGuardia(db_, QStringLiteral("COMMIT"))) {
    const QSqlError error = *fallo;
    // Read before the rollback: the limit is told by the system's error of
    // the write that failed.
    const QString causa = causaDe(db_.driver(), codigoDe(error));
    const QString texto = causa == limiteFichero() ? QString() : textoError(error, db_.driver());
    db_.rollback();
    estado_->terminar();
    throw ErrorBD(causa.isEmpty() ? QStringLiteral("No se han podido guardar los cambios: %1").arg(texto)
                                  : mensajePerdida(causa, texto),
                  TipoErrorBD::UnidadPerdida);
  }
  estado_->terminar();
}

}  // namespace vindaro
