#include "app/datos/Datos.h"

#include <QAtomicInt>
#include <QHash>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlRecord>
#include <algorithm>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace vindaro {

// The units of work open on one connection, kept as a child of its driver
// so that every copy of the QSqlDatabase (and every query on it) sees the
// same, and it goes with the connection.
class EstadoUnidades : public QObject {
 public:
  explicit EstadoUnidades(QObject* driver) : QObject(driver) { setObjectName(nombre()); }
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

  // The statements run on SQLite (valor, fila, filas, escribir and
  // SentenciaRepetida), prepared once per text and kept reset between
  // uses. One in use is lent to nobody else: a second user of the same
  // text at the same time gets a statement of its own. They are finalized
  // before the connection closes (cerrarConexion), or SQLite would keep it
  // open.
  static constexpr int kMaximoSentencias = 256;
  struct Guardada {
    sqlite3_stmt* sentencia = nullptr;
    bool enUso = false;
  };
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
      propia = true;
    }
    const QByteArray texto = sql.toUtf8();
    const char* cola = nullptr;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &s, &cola);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(s);
      throw rc;
    }
    const bool hayResto = cola && !QByteArray(cola).trimmed().isEmpty();
    resto = hayResto;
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
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (auto it = sentencias.find(sql); it != sentencias.end() && it->sentencia == s) it->enUso = false;
  }
  // Finalizes the kept statements nobody is using.
  void finalizarSentencias() {
    for (auto it = sentencias.begin(); it != sentencias.end();) {
      if (it->enUso) {
        ++it;
      } else {
        sqlite3_finalize(it->sentencia);
        it = sentencias.erase(it);
      }
    }
  }
  ~EstadoUnidades() override { finalizarSentencias(); }
};

namespace {
QAtomicInt contadorConexiones;
QAtomicInt contadorPuntosGuardado;

// What a user is told when another program or workstation holds the
// database: the driver's own words follow it.
const QString kBaseOcupada = QStringLiteral(
    "La base de datos está bloqueada por otro programa o puesto de trabajo. Espere a que termine e inténtelo de "
    "nuevo.\n");
const QString kDeshecha = QStringLiteral("la base de datos ha deshecho la transacción");

bool esCodigoBloqueo(int codigo) { return (codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED; }

bool esSqlite(const QSqlDriver* d) { return d && d->dbmsType() == QSqlDriver::SQLite; }
bool esMysql(const QSqlDriver* d) { return d && d->dbmsType() == QSqlDriver::MySqlServer; }

// The engine's code of an error, when it gave one.
std::optional<int> codigoDe(const QSqlError& e) {
  bool numero = false;
  const int codigo = e.nativeErrorCode().toInt(&numero);
  return numero ? std::optional<int>(codigo) : std::nullopt;
}

QString textoError(const QSqlError& e, const QSqlDriver* d = nullptr) {
  QString t = e.driverText();
  if (!e.databaseText().isEmpty() && e.databaseText() != t) t += (t.isEmpty() ? "" : ": ") + e.databaseText();
  const auto codigo = codigoDe(e);
  return codigo && !esMysql(d) && esCodigoBloqueo(*codigo) ? kBaseOcupada + t : t;
}

// The cause, in a user's words, of an engine error that loses or spoils
// the transaction it happens in; empty for a statement's own refusal.
QString causaSqlite(int codigo) {
  switch (codigo & 0xff) {
    case SQLITE_FULL: return QStringLiteral("disco lleno");
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return QStringLiteral("error de E/S");
    case SQLITE_NOMEM: return QStringLiteral("memoria agotada");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("base bloqueada");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("base dañada");
    case SQLITE_INTERRUPT: return QStringLiteral("operación interrumpida");
    default: return {};
  }
}

QString causaMysql(int codigo) {
  switch (codigo) {
    case 1213: return QStringLiteral("bloqueo mutuo con otro puesto de trabajo");  // deadlock: InnoDB undid it
    case 1205: return QStringLiteral("base bloqueada");                            // lock wait time-out
    case 1021:                                                                     // disk full
    case 1114: return QStringLiteral("disco lleno");                               // table full
    case 1053:                                                                     // server shutdown
    case 1152:                                                                     // aborted connection
    case 1927:                                                                     // connection killed
    case 2006:                                                                     // server has gone away
    case 2013:                                                                     // lost during query
    case 2055:                                                                     // lost, system error
    case 4031: return QStringLiteral("conexión perdida");                          // idle disconnect
    default: return {};
  }
}

QString causaDe(const QSqlDriver* d, std::optional<int> codigo) {
  if (!codigo) return {};
  if (esSqlite(d)) return causaSqlite(*codigo);
  if (esMysql(d)) return causaMysql(*codigo);
  return {};
}

EstadoUnidades* estadoDe(const QSqlDriver* d, bool crear) {
  if (!d) return nullptr;
  if (auto* e = d->findChild<QObject*>(EstadoUnidades::nombre(), Qt::FindDirectChildrenOnly))
    return static_cast<EstadoUnidades*>(e);
  return crear ? new EstadoUnidades(const_cast<QSqlDriver*>(d)) : nullptr;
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
  const QString m =
      QStringLiteral("Se ha perdido la transacción (%1): no se ha guardado nada de esta operación.").arg(causa);
  return texto.isEmpty() ? m : m + u'\n' + texto;
}

// Marks the connection's unit lost, once: the first cause is the one told.
ErrorBD perder(EstadoUnidades* estado, const QString& causa, const QString& texto) {
  if (!estado->perdida) {
    estado->perdida = true;
    estado->mensaje = mensajePerdida(causa, texto);
  }
  return estado->error();
}

// A failed statement as ErrorBD. Inside a unit, an error that loses it (by
// its code, or because `viva` says the engine no longer holds the
// transaction) marks the unit lost; anything else is the statement's own
// refusal.
template <typename Viva>
ErrorBD clasificar(EstadoUnidades* estado, const QString& causa, const QString& texto, Viva viva) {
  if (estado && estado->profundidad > 0) {
    if (estado->perdida) return estado->error();
    if (!causa.isEmpty()) return perder(estado, causa, texto);
    if (!viva()) return perder(estado, kDeshecha, texto);
  }
  // A lock says so in its own words already.
  const bool dicha = causa.isEmpty() || texto.startsWith(kBaseOcupada);
  return ErrorBD(dicha ? QStringLiteral("Error en la base de datos: %1").arg(texto)
                       : QStringLiteral("Error en la base de datos (%1): %2").arg(causa, texto));
}

ErrorBD errorDe(const QSqlDriver* d, const QSqlError& e) {
  return clasificar(estadoDe(d, false), causaDe(d, codigoDe(e)), textoError(e, d), [d] { return transaccionViva(d); });
}

QString textoSqlite(sqlite3* db, int rc) {
  // A failed bind leaves its own code; the connection's message may be of
  // an earlier call.
  const QString mensaje = QString::fromUtf8(sqlite3_errmsg(db));
  const QString t = (sqlite3_errcode(db) & 0xff) == (rc & 0xff) ? mensaje : QString::fromUtf8(sqlite3_errstr(rc));
  return esCodigoBloqueo(rc) ? kBaseOcupada + t : t;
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

bool esErrorDeBloqueo(const ErrorBD& e) { return e.texto().contains(kBaseOcupada); }

QSqlDatabase abrirSqlite(const QString& ruta, bool soloLectura) {
  const QString nombre = QStringLiteral("vindaro-%1").arg(contadorConexiones.fetchAndAddRelaxed(1));
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
  db.setDatabaseName(ruta);
  QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000");
  if (soloLectura) opciones += QStringLiteral(";QSQLITE_OPEN_READONLY");
  db.setConnectOptions(opciones);
  if (!db.open()) {
    const QString err = textoError(db.lastError(), db.driver());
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
  estadoDe(db.driver(), true);  // in the thread that owns the connection
  return db;
}

QSqlDatabase abrirMysql(const DatosServidor& datos) {
  const QString donde = datos.socket.isEmpty() ? QStringLiteral("%1:%2").arg(datos.servidor).arg(datos.puerto)
                                               : datos.socket;
  // The driver's own texts name the user and the server, never the password;
  // nor do these.
  auto rechazo = [&](const QString& porque) {
    return ErrorBD(QStringLiteral("No se ha podido abrir la base de datos %1 del servidor %2 como usuario %3.\n%4")
                       .arg(datos.base, donde, datos.usuario, porque));
  };
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")))
    throw rechazo(QStringLiteral("Falta el controlador QMYSQL de Qt (paquete libqt6sql6-mysql)."));
  const QString nombre = QStringLiteral("vindaro-%1").arg(contadorConexiones.fetchAndAddRelaxed(1));
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nombre);
  db.setDatabaseName(datos.base);
  db.setUserName(datos.usuario);
  db.setPassword(datos.clave);
  QStringList opciones{QStringLiteral("MYSQL_OPT_RECONNECT=0"),
                       QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(datos.segundosConexion),
                       QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(datos.segundosLectura),
                       QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(datos.segundosEscritura)};
  if (!datos.socket.isEmpty()) {
    opciones << QStringLiteral("UNIX_SOCKET=%1").arg(datos.socket);
  } else {
    db.setHostName(datos.servidor);
    db.setPort(datos.puerto);
  }
  db.setConnectOptions(opciones.join(u';'));
  auto descartar = [&] {
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
  };
  if (!db.open()) {
    const QString err = textoError(db.lastError(), db.driver());
    descartar();
    throw rechazo(err.isEmpty() ? QStringLiteral("El servidor no responde.") : err);
  }
  // Every text travels as utf8mb4, whatever the server's default.
  QSqlQuery q(db);
  const bool juego = q.exec(QStringLiteral("SET NAMES utf8mb4")) &&
                     q.exec(QStringLiteral("SELECT @@character_set_client, @@character_set_connection, "
                                           "@@character_set_results")) &&
                     q.next();
  const QString error = juego ? QString() : textoError(q.lastError(), db.driver());
  const QStringList juegos = juego ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                                   : QStringList();
  q = QSqlQuery();
  if (!juego || juegos != QStringList(3, QStringLiteral("utf8mb4"))) {
    descartar();
    throw rechazo(juego ? QStringLiteral("El servidor no acepta el juego de caracteres utf8mb4 (usa %1).")
                              .arg(juegos.join(QStringLiteral(", ")))
                        : error);
  }
  estadoDe(db.driver(), true);  // in the thread that owns the connection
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

SentenciaRepetida::SentenciaRepetida(const QSqlDatabase& db, const QString& sql)
    : db_(manejadorSqlite(db)), estado_(estadoDe(db.driver(), true)), sql_(sql) {
  try {
    bool resto = false;
    sentencia_ = estado_->tomar(db_, sql_, propia_, resto);
    unaSola_ = !resto;
  } catch (int rc) {
    throw error(rc);
  }
  if (!sentencia_) throw ErrorBD(QStringLiteral("Error en la base de datos: la sentencia está vacía."));
}

ErrorBD SentenciaRepetida::error(int rc) const {
  return clasificar(estado_, causaSqlite(rc), textoSqlite(db_, rc), [this] { return !sqlite3_get_autocommit(db_); });
}

SentenciaRepetida::~SentenciaRepetida() { estado_->devolver(sql_, sentencia_, propia_); }

void SentenciaRepetida::ligar(int posicion, long long valor) {
  const int rc = sqlite3_bind_int64(sentencia_, posicion + 1, valor);
  if (rc != SQLITE_OK) throw error(rc);
}

void SentenciaRepetida::ligar(int posicion, double valor) {
  const int rc = sqlite3_bind_double(sentencia_, posicion + 1, valor);
  if (rc != SQLITE_OK) throw error(rc);
}

void SentenciaRepetida::ligar(int posicion, const QString& valor) {
  const int rc =
      sqlite3_bind_text16(sentencia_, posicion + 1, valor.utf16(), static_cast<int>(valor.size() * 2), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw error(rc);
}

void SentenciaRepetida::ligarNulo(int posicion) {
  const int rc = sqlite3_bind_null(sentencia_, posicion + 1);
  if (rc != SQLITE_OK) throw error(rc);
}

bool SentenciaRepetida::ejecutar() {
  if (estado_->perdida) throw estado_->error();
  const int rc = sqlite3_step(sentencia_);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    const ErrorBD e = error(rc);
    sqlite3_reset(sentencia_);
    throw e;
  }
  sqlite3_reset(sentencia_);
  return sqlite3_changes(db_) > 0;
}

bool SentenciaRepetida::siguiente() {
  if (estado_->perdida) throw estado_->error();
  const int rc = sqlite3_step(sentencia_);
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
  if (!t) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_column_bytes(sentencia_, columna));
}

bool SentenciaRepetida::entera(int columna) const { return sqlite3_column_type(sentencia_, columna) == SQLITE_INTEGER; }

QByteArrayView SentenciaRepetida::utf8(int columna) const {
  const unsigned char* t = sqlite3_column_text(sentencia_, columna);
  if (!t) return {};
  return {reinterpret_cast<const char*>(t), sqlite3_column_bytes(sentencia_, columna)};
}

void SentenciaRepetida::ligar(int posicion, const SentenciaRepetida& otra, int columna) {
  const int rc = sqlite3_bind_value(sentencia_, posicion + 1, sqlite3_column_value(otra.sentencia_, columna));
  if (rc != SQLITE_OK) throw error(rc);
}

void ValorClave::leer(const SentenciaRepetida& q, int columna) {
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


bool SentenciaRepetida::textoIgual(int columna, const QString& t) const {
  const QByteArrayView b = utf8(columna);
  if (b.isNull()) return t.isEmpty();  // as texto(columna) == t
  return QAnyStringView::equal(QUtf8StringView(b), t);
}

long long SentenciaRepetida::entero(int columna) const { return sqlite3_column_int64(sentencia_, columna); }

bool SentenciaRepetida::nulo(int columna) const { return sqlite3_column_type(sentencia_, columna) == SQLITE_NULL; }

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
      case QMetaType::Bool: rc = sqlite3_bind_int64(sentencia_, p, v.toLongLong()); break;
      default:
        throw ErrorBD(QStringLiteral("Error en la base de datos: un valor de tipo %1 no se puede ligar.")
                          .arg(QString::fromLatin1(v.typeName())));
    }
  }
  if (rc != SQLITE_OK) throw error(rc);
}

QVariant SentenciaRepetida::valor(int columna) const {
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

long long SentenciaRepetida::cambios() const { return sqlite3_changes64(db_); }

int SentenciaRepetida::columnas() const { return sqlite3_column_count(sentencia_); }

QString SentenciaRepetida::nombreColumna(int columna) const {
  return QString::fromUtf8(sqlite3_column_name(sentencia_, columna));
}

QString SentenciaRepetida::tipoDeclarado(int columna) const {
  return QString::fromUtf8(sqlite3_column_decltype(sentencia_, columna));
}

void cerrarConexion(QSqlDatabase& db) {
  if (!db.isValid()) return;
  if (EstadoUnidades* estado = estadoDe(db.driver(), false)) estado->finalizarSentencias();
  const QString nombre = db.connectionName();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(nombre);
}

QSqlQuery ejecutar(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  // Nothing more runs in a lost unit: on its own it would be committed.
  if (const EstadoUnidades* estado = estadoDe(db.driver(), false); estado && estado->perdida) throw estado->error();
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw errorDe(db.driver(), q.lastError());
  for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
  if (!q.exec()) throw errorDe(db.driver(), q.lastError());
  return q;
}

void comprobarLectura(const QSqlQuery& q) {
  if (q.lastError().isValid()) throw errorDe(q.driver(), q.lastError());
}

namespace {

// valor, fila, filas and escribir run a text on SQLite through its kept
// statement (SentenciaRepetida): most reads of the program are one row by
// key, and preparing them anew each time through the driver cost more than
// the read. False when the connection is not SQLite, a value is of a kind
// the driver binds in a way of its own or the text holds more than one
// statement: the driver runs it then, as it always has.
bool sentenciaGuardada(std::optional<SentenciaRepetida>& s, const QSqlDatabase& db, const QString& sql,
                       const QVariantList& valores) {
  if (!esSqlite(db.driver()) || !db.isOpen()) return false;
  for (const QVariant& v : valores)
    if (!SentenciaRepetida::ligable(v)) return false;
  if (const EstadoUnidades* estado = estadoDe(db.driver(), false); estado && estado->perdida) throw estado->error();
  s.emplace(db, sql);
  if (!s->unaSola()) {
    s.reset();
    return false;
  }
  for (int i = 0; i < valores.size(); ++i) s->ligar(i, valores[i]);
  return true;
}

// The current row as the driver gives it: names without double quotes.
Fila filaDe(const SentenciaRepetida& s) {
  Fila f;
  for (int i = 0, n = s.columnas(); i < n; ++i) f.insert(s.nombreColumna(i).remove(u'"'), s.valor(i));
  return f;
}

}  // namespace

long long escribir(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  std::optional<SentenciaRepetida> s;
  if (!sentenciaGuardada(s, db, sql, valores)) return ejecutar(db, sql, valores).numRowsAffected();
  s->ejecutar();
  return s->cambios();
}

QVariant valor(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  std::optional<SentenciaRepetida> s;
  if (sentenciaGuardada(s, db, sql, valores)) return s->siguiente() ? s->valor(0) : QVariant();
  QSqlQuery q = ejecutar(db, sql, valores);
  if (q.next()) return q.value(0);
  comprobarLectura(q);
  return {};
}

std::vector<Fila> filas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  std::vector<Fila> r;
  std::optional<SentenciaRepetida> s;
  if (sentenciaGuardada(s, db, sql, valores)) {
    while (s->siguiente()) r.push_back(filaDe(*s));
    return r;
  }
  QSqlQuery q = ejecutar(db, sql, valores);
  const QSqlRecord rec = q.record();
  while (q.next()) {
    Fila f;
    for (int i = 0; i < rec.count(); ++i) f.insert(rec.fieldName(i), q.value(i));
    r.push_back(std::move(f));
  }
  comprobarLectura(q);
  return r;
}

Fila fila(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  std::optional<SentenciaRepetida> s;
  if (sentenciaGuardada(s, db, sql, valores)) return s->siguiente() ? filaDe(*s) : Fila();
  QSqlQuery q = ejecutar(db, sql, valores);
  Fila f;
  if (q.next()) {
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) f.insert(rec.fieldName(i), q.value(i));
  } else {
    comprobarLectura(q);
  }
  return f;
}

QString ident(const QString& nombre) {
  QString r;
  r.reserve(nombre.size() + 2);
  r += u'"';
  if (nombre.contains(u'"')) {
    QString n = nombre;
    r += n.replace(u'"', QStringLiteral("\"\""));
  } else {
    r += nombre;
  }
  r += u'"';
  return r;
}

Transaccion::Transaccion(QSqlDatabase db) : db_(std::move(db)) {
  if (!db_.isOpen()) throw ErrorBD(QStringLiteral("La base de datos no está abierta."));
  estado_ = estadoDe(db_.driver(), true);
  // Within a lost unit nothing opens: a savepoint there would start a
  // transaction of its own and commit what follows.
  if (estado_->perdida) throw estado_->error();
  if (estado_->profundidad == 0) {
    if (!db_.transaction()) {
      throw ErrorBD(
          QStringLiteral("No se ha podido iniciar la transacción: %1").arg(textoError(db_.lastError(), db_.driver())));
    }
    estado_->profundidad = 1;
    return;
  }
  // Inside a transaction already: a savepoint of a name of its own, so that
  // only this guard's work is undone when it is left unconfirmed.
  // On SQLite a savepoint outside a transaction would begin one of its own.
  if (esSqlite(db_.driver()) && !transaccionViva(db_.driver())) throw perder(estado_, kDeshecha, QString());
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
    perder(estado_, kDeshecha, textoError(*error, db_.driver()));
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
    db_.rollback();
    estado_->terminar();
    const QString causa = causaDe(db_.driver(), codigoDe(error));
    const QString texto = textoError(error, db_.driver());
    throw ErrorBD(causa.isEmpty() ? QStringLiteral("No se han podido guardar los cambios: %1").arg(texto)
                                  : mensajePerdida(causa, texto),
                  TipoErrorBD::UnidadPerdida);
  }
  estado_->terminar();
}

}  // namespace vindaro
