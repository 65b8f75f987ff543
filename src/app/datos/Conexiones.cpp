#include "app/datos/ControladorMariadb.h"
#include "app/datos/Unidades.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

// Opening and closing the connections of both engines.

namespace vindaro {

using namespace unidades;

namespace {
QAtomicInt contadorConexiones;

}  // namespace

void borrarBaseSqlite(const QString& ruta) {
  for (const char* resto : {"", "-journal", "-wal", "-shm"}) QFile::remove(ruta + QLatin1String(resto));
}

QSqlDatabase abrirSqlite(const QString& ruta, bool soloLectura) {
  // The statement journal keeps SQLite's own spill size (64 KB): with a
  // larger one, the system's SQLite 3.40 fails a unit whose statements
  // journal a few times that size, as if the disk were full.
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
      const QSqlError fallo = q.lastError();
      const QString err = textoError(fallo);
      q = QSqlQuery();
      cerrarConexion(db);
      // The file's schema is read here first: a file cut short or spoilt
      // is told as such, the library's words after it.
      const int codigo = fallo.nativeErrorCode().toInt() & 0xff;
      if (codigo == SQLITE_CORRUPT || codigo == SQLITE_NOTADB)
        throw ErrorBD(QStringLiteral("La base de datos %1 está dañada: no se puede leer entera (%2).")
                          .arg(QDir::toNativeSeparators(ruta), fallo.databaseText()));
      throw ErrorBD(QStringLiteral("No se ha podido abrir la base de datos %1.\n%2").arg(ruta, err));
    }
  }
  crearSentenciasGuardadas(db.driver());
  estadoDe(db.driver(), true);  // in the thread that owns the connection
  return db;
}

QSqlDatabase abrirMysql(const DatosServidor& datos) {
  const QString donde = datos.socket.isEmpty() ? QStringLiteral("%1:%2").arg(datos.servidor).arg(datos.puerto)
                                               : datos.socket;
  // The driver's own texts name the user and the server, never the password;
  // nor do these.
  auto rechazo = [&](const QString& porque, int codigo = 0) {
    return ErrorBD(QStringLiteral("No se ha podido abrir la base de datos %1 del servidor %2 como usuario %3.\n%4")
                       .arg(datos.base, donde, datos.usuario, porque),
                   TipoErrorBD::Sentencia, codigo);
  };
  // The connection is opened with the client library (ControladorMariadb):
  // over the network with "cifrado", TLS is required before the account
  // leaves and the certificate must be signed by the authority and made
  // for the server's name as typed.
  const QString nombre = QStringLiteral("vindaro-%1").arg(contadorConexiones.fetchAndAddRelaxed(1));
  QSqlDatabase db = QSqlDatabase::addDatabase(new mariadb::Controlador(datos), nombre);
  const bool cifrada = datos.cifrado && datos.socket.isEmpty();
  auto descartar = [&] {
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
  };
  if (!db.open()) {
    const QSqlError fallo = db.lastError();
    const QString err = textoError(fallo, db.driver());
    descartar();
    throw rechazo(err.isEmpty() ? QStringLiteral("El servidor no responde.") : err, fallo.nativeErrorCode().toInt());
  }
  // A second guard: the session the server holds is encrypted.
  if (cifrada) {
    QSqlQuery c(db);
    const bool cifrado = c.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && c.next() &&
                         !c.value(1).toString().trimmed().isEmpty();
    c = QSqlQuery();
    if (!cifrado) {
      descartar();
      throw ErrorBD(kConexionNoCifrada);
    }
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

void cerrarConexion(QSqlDatabase& db) {
  if (!db.isValid()) return;
  finalizarSentencias(db.driver());
  const QString nombre = db.connectionName();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(nombre);
}

LecturaEnSitio::LecturaEnSitio(const QSqlDatabase& db) : db_(db) {
  if (!esSqlite(db.driver())) return;
  QSqlQuery q(db);
  activa_ = q.exec(QStringLiteral("PRAGMA mmap_size=134217728"));
}

LecturaEnSitio::~LecturaEnSitio() {
  if (!activa_) return;
  QSqlQuery q(db_);
  q.exec(QStringLiteral("PRAGMA mmap_size=0"));
}

}  // namespace vindaro
