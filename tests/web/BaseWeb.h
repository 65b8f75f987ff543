#pragma once
// The web database of a test: the test server's database (the ServidorWeb
// fixture's, from the environment CTest sets) with the web tables loaded
// fresh from tests/fixtures/web/esquema.sql, a connection of the test's
// own to look at it and change it behind the program's back, and the
// server's data the program connects with.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ServidorPruebas.h"
#include "web/ConexionWeb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <pwd.h>
#include <unistd.h>
#include <stdexcept>

namespace vindaro::pruebas {

// The web tables, emptied: every statement of the schema file run on `db`.
inline void cargarEsquemaWeb(const QSqlDatabase& db) {
  QFile f(fixtures::carpetaFixtures() + QStringLiteral("/web/esquema.sql"));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("No se puede leer tests/fixtures/web/esquema.sql");
  QString texto = QString::fromUtf8(f.readAll());
  texto.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
  for (const QString& s : texto.split(u';'))
    if (!s.trimmed().isEmpty()) ejecutar(db, s.trimmed());
}

// The club 00101 on the web as club 17, "C.C. ALTAMAR": the club the web
// tests and benchmarks upload for.
inline void escribirClubWeb17(const QSqlDatabase& db) {
  escribir(db, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES (17, '00101', 'C.C. ALTAMAR')");
}

// Waits of a millisecond or a few instead of seconds, the same number of
// them: a run that fails row after row on a stopped server stays short.
inline web::Reintentos reintentosBreves() { return {3, std::chrono::milliseconds(1)}; }

// A server nobody listens on: whatever goes to the web fails there, after
// `segundos` of trying to connect.
inline DatosServidor servidorAusente(int segundos = 2) {
  DatosServidor d;
  d.socket = QStringLiteral("/nonexistent/mysqld.sock");
  d.base = QStringLiteral("vindaro_web");
  d.usuario = QStringLiteral("vindaro");
  d.segundosConexion = segundos;
  return d;
}

// A connection to the fixture's shared server. When it cannot be made, the
// error says whether the server's socket and folder are still there, with
// the end of the server's log and of the stopped servers' log
// (scripts/servidor-web): what CI prints then tells how the server went.
inline Conexion conectarCompartido(const DatosServidor& d) {
  try {
    return Conexion(abrirMysql(d));
  } catch (const ErrorBD& e) {
    const QFileInfo socket(d.socket);
    const QString carpeta = socket.absolutePath();
    auto final = [](const QString& ruta) {
      QFile f(ruta);
      if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(no se puede leer %1)\n").arg(ruta);
      const QByteArray todo = f.readAll();
      return QStringLiteral("--- %1:\n%2").arg(ruta, QString::fromUtf8(todo.right(3000)));
    };
    QString texto = e.texto() + QStringLiteral("\nsocket %1: %2; carpeta %3: %4\n")
                                    .arg(d.socket, socket.exists() ? QStringLiteral("existe") : QStringLiteral("no existe"),
                                         carpeta, QFileInfo(carpeta).isDir() ? QStringLiteral("existe") : QStringLiteral("no existe"));
    texto += final(carpeta + QStringLiteral("/mysqld.log"));
    texto += final(QDir::tempPath() + QStringLiteral("/vindaro-servidor-web.log"));
    throw std::runtime_error(texto.toStdString());
  }
}

// A database of the test's own on the shared server, so that web tests run
// side by side: "vindaro_web_<pid>_<n>" (the account may make any database
// of that prefix), reached through a link to the server's socket that the
// test alone uses, so that ServidorCaido takes the server away from this
// test only. Dropped with the object; whatever a killed test leaves goes
// with the fixture's server. Given a server (reached through its socket),
// the database is made there instead: one of the fixture ServidorTls.
struct BaseWeb {
  bool disponible = false;  // false: no test server (the test skips)
  DatosServidor datos;      // how the program reaches it
  Conexion db;              // the test's own connection

  BaseWeb() : BaseWeb(servidorDePruebas()) {}
  explicit BaseWeb(const std::optional<DatosServidor>& d) {
    if (!d) return;
    if (!enlace_.isValid() || !QFile::link(d->socket, enlace_.filePath(QStringLiteral("s"))))
      throw std::runtime_error("No se puede enlazar el socket del servidor de pruebas");
    static int creadas = 0;
    const QString nombre = QStringLiteral("%1_%2_%3").arg(d->base).arg(getpid()).arg(++creadas);
    {
      Conexion compartida = conectarCompartido(*d);
      ejecutar(compartida, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(nombre));
      ejecutar(compartida, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(nombre));
    }
    datos = *d;
    datos.base = nombre;
    datos.socket = enlace_.filePath(QStringLiteral("s"));
    db = Conexion(abrirMysql(datos));
    cargarEsquemaWeb(db);
    disponible = true;
  }
  ~BaseWeb() {
    if (!disponible) return;
    try {
      // The program's connections left on it first: a dropped database waits for their locks.
      const QSqlDatabase& yo = db.db();
      for (const Fila& f : filas(yo, QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST "
                                                    "WHERE ID <> CONNECTION_ID() AND DB = DATABASE()")))
        ejecutar(yo, QStringLiteral("KILL CONNECTION %1").arg(f.value("ID").toLongLong()));
      ejecutar(yo, QStringLiteral("DROP DATABASE `%1`").arg(datos.base));
    } catch (const ErrorBD&) {
      // A server already gone takes the database with it.
    }
  }
  BaseWeb(const BaseWeb&) = delete;
  BaseWeb& operator=(const BaseWeb&) = delete;

  // The rows of `tabla` meeting `condicion` (the test's own SQL, "?" bound).
  long long contar(const QString& tabla, const QString& condicion = QStringLiteral("1=1"),
                   const QVariantList& valores = {}) const {
    return valor(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, condicion), valores).toLongLong();
  }
  // A club on the web; its identifier.
  long long anadirClub(const QString& codigo, const QString& nombre = QStringLiteral("Club de prueba")) const {
    escribir(db, QStringLiteral("INSERT INTO vuv_contdirecciones (codigoclub, nombre) VALUES (?, ?)"), {codigo, nombre});
    return valor(db, QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
  }
  // The server's count of connections made since it started, by every test:
  // a case that uses it runs alone (its name in VINDARO_WEB_A_SOLAS,
  // tests/web/CMakeLists.txt).
  long long conexionesDelServidor() const {
    return fila(db, QStringLiteral("SHOW GLOBAL STATUS LIKE 'Connections'")).value(QStringLiteral("Value")).toLongLong();
  }

 private:
  QTemporaryDir enlace_{QDir::tempPath() + QStringLiteral("/vwebs-XXXXXX")};
};

// The same account and database through 127.0.0.1 and `puerto`, rather
// than `local`'s socket.
inline DatosServidor enElPuerto(DatosServidor local, int puerto) {
  local.socket.clear();
  local.servidor = QStringLiteral("127.0.0.1");
  local.puerto = puerto;
  return local;
}

// A server of the test's own (scripts/servidor-web), for what the shared
// one must not suffer: being stopped, listening on the network, TLS. Its
// data and account are the shared server's; an administrator reaches it
// through its socket as the system's user. Removed with the object.
class ServidorPropio {
 public:
  enum class Red { Ninguna, SinCifrar, Tls };

  explicit ServidorPropio(Red red = Red::Ninguna) : dir_(QDir::tempPath() + QStringLiteral("/vweb-XXXXXX")) {
    QStringList argumentos{QStringLiteral("arrancar"), dir_.path()};
    if (red == Red::SinCifrar) argumentos << QStringLiteral("--red");
    if (red == Red::Tls) argumentos << QStringLiteral("--tls");
    listo_ = dir_.isValid() && guion(argumentos);
    QFile puerto(dir_.filePath(QStringLiteral("puerto")));
    if (puerto.open(QIODevice::ReadOnly)) puerto_ = QString::fromLatin1(puerto.readAll()).trimmed().toInt();
  }
  ~ServidorPropio() { guion({QStringLiteral("parar"), dir_.path()}); }
  ServidorPropio(const ServidorPropio&) = delete;
  ServidorPropio& operator=(const ServidorPropio&) = delete;

  bool listo() const { return listo_; }
  const QString& salida() const { return salida_; }
  QString carpeta() const { return dir_.path(); }
  // Through its socket.
  DatosServidor local() const {
    DatosServidor d;
    d.socket = dir_.filePath(QStringLiteral("mysqld.sock"));
    d.base = QStringLiteral("vindaro_web");
    d.usuario = QStringLiteral("vindaro");
    d.clave = QStringLiteral("clave-de-prueba");
    d.segundosConexion = 3;
    d.segundosLectura = 5;
    d.segundosEscritura = 5;
    return d;
  }
  // Through 127.0.0.1 and its port (a server started with a network).
  DatosServidor porRed() const { return enElPuerto(local(), puerto_); }
  // The authority's certificate of a TLS server.
  QString certificadoCA() const { return dir_.filePath(QStringLiteral("tls/ca.pem")); }
  // The administrator's connection (every privilege).
  QSqlDatabase administrador() const {
    DatosServidor d = local();
    const passwd* yo = getpwuid(geteuid());
    d.usuario = yo ? QString::fromLocal8Bit(yo->pw_name) : QStringLiteral("root");
    d.clave.clear();
    return abrirMysql(d);
  }
  // Stops it keeping its data; starts it again on them.
  bool detener() { return guion({QStringLiteral("detener"), dir_.path()}); }
  bool reanudar() { return guion({QStringLiteral("reanudar"), dir_.path()}); }

 private:
  bool guion(const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(fixtures::carpetaFixtures() + QStringLiteral("/../../scripts/servidor-web"), argumentos);
    const bool bien = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    salida_ = QString::fromUtf8(p.readAll());
    return bien;
  }

  QTemporaryDir dir_;
  bool listo_ = false;
  int puerto_ = 0;
  QString salida_;
};

// One of the TLS servers of the fixture ServidorTls (tests/web/CMakeLists.txt),
// whose folder the environment variable `variable` names: one with its
// certificate for 127.0.0.1 and localhost, the other with one for
// otro.example, each signed by an authority of its own. Run outside CTest
// (no variable), a server of the test's own, its certificate for
// `nombresTls` (subjectAltName's form; none: 127.0.0.1 and localhost).
class ServidorTlsDeLasPruebas {
 public:
  ServidorTlsDeLasPruebas(const char* variable, const char* nombresTls) {
    carpeta_ = qEnvironmentVariable(variable);
    if (!carpeta_.isEmpty()) {
      QFile puerto(carpeta_ + QStringLiteral("/puerto"));
      if (puerto.open(QIODevice::ReadOnly)) puerto_ = QString::fromLatin1(puerto.readAll()).trimmed().toInt();
      if (!puerto_)
        salida_ = QStringLiteral("No hay servidor TLS en %1 (%2)").arg(carpeta_, QString::fromLatin1(variable));
      return;
    }
    if (nombresTls) qputenv("VINDARO_WEB_NOMBRES_TLS", nombresTls);
    propio_ = std::make_unique<ServidorPropio>(ServidorPropio::Red::Tls);
    qunsetenv("VINDARO_WEB_NOMBRES_TLS");
    carpeta_ = propio_->carpeta();
    puerto_ = propio_->listo() ? propio_->porRed().puerto : 0;
    salida_ = propio_->salida();
  }
  bool listo() const { return puerto_ > 0; }
  const QString& salida() const { return salida_; }
  // Through its socket, with the test server's account.
  DatosServidor local() const {
    DatosServidor d = *servidorDePruebas();
    d.socket = carpeta_ + QStringLiteral("/mysqld.sock");
    d.base = QStringLiteral("vindaro_web");
    return d;
  }
  // Through 127.0.0.1 and its port, not yet told to encrypt.
  DatosServidor porRed() const { return enElPuerto(local(), puerto_); }
  QString certificadoCA() const { return carpeta_ + QStringLiteral("/tls/ca.pem"); }
  // Encrypted, to its name "localhost", its authority given, on the
  // database `base`.
  DatosServidor cifrada(const QString& base = QStringLiteral("vindaro_web")) const {
    DatosServidor d = porRed();
    d.servidor = QStringLiteral("localhost");
    d.base = base;
    d.cifrado = true;
    d.certificadoCA = certificadoCA();
    return d;
  }

 private:
  std::unique_ptr<ServidorPropio> propio_;
  QString carpeta_;
  int puerto_ = 0;
  QString salida_;
};

// A server that cuts every attempt of a command after its login: `tabla`
// is locked (LOCK TABLES ... WRITE) on the test's connection `bloqueo`, so
// that each attempt waits there, and from a connection of its own, in a
// thread of its own, every other connection to the database `datos.base`
// whose running statement names `tabla` is killed, once, until terminar(),
// which unlocks the table. The lock's own connection is never cut: the
// server may show it running its LOCK TABLES for a while after the test
// has its answer.
class CorteDeEsperas {
 public:
  CorteDeEsperas(const QSqlDatabase& bloqueo, DatosServidor datos, QString tabla) : bloqueo_(bloqueo) {
    ejecutar(bloqueo_, QStringLiteral("LOCK TABLES %1 WRITE").arg(tabla));
    const long long idBloqueo = valor(bloqueo_, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    hilo_ = std::thread([this, idBloqueo, datos = std::move(datos), tabla = std::move(tabla)] {
      cortar(datos, tabla, idBloqueo);
    });
  }
  ~CorteDeEsperas() {
    try {
      terminar();
    } catch (const ErrorBD&) {
      // The lock goes with its connection.
    }
  }
  CorteDeEsperas(const CorteDeEsperas&) = delete;
  CorteDeEsperas& operator=(const CorteDeEsperas&) = delete;
  // Stops cutting and unlocks the table; how many connections were cut.
  std::size_t terminar() {
    if (hilo_.joinable()) {
      fin_ = true;
      hilo_.join();
      ejecutar(bloqueo_, QStringLiteral("UNLOCK TABLES"));
    }
    return cortadas_.size();
  }

 private:
  void cortar(const DatosServidor& datos, const QString& tabla, long long idBloqueo) {
    Conexion c(abrirMysql(datos));
    while (!fin_) {
      // A connection killed stays in the list until its thread ends.
      for (const Fila& f : filas(c, QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = ? AND "
                                                   "ID <> CONNECTION_ID() AND ID <> ? AND INFO LIKE ?"),
                                 {datos.base, idBloqueo, QStringLiteral("%") + tabla + QStringLiteral("%")})) {
        const long long id = f.value(QStringLiteral("ID")).toLongLong();
        if (cortadas_.count(id)) continue;
        try {
          ejecutar(c, QStringLiteral("KILL CONNECTION %1").arg(id));
          cortadas_.insert(id);
        } catch (const ErrorBD&) {
          // Ended already.
        }
      }
      // The next look goes as soon as the server has answered this one: no
      // event tells when a statement starts waiting on the table, and the
      // server's answer paces the looks, on a busy machine as on a quiet one.
    }
  }

  QSqlDatabase bloqueo_;
  std::atomic<bool> fin_{false};
  std::set<long long> cortadas_;  // read once the thread is done
  std::thread hilo_;
};

}  // namespace vindaro::pruebas
