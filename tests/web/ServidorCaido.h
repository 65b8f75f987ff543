#pragma once
// The test server made unreachable for a while, as a stopped server is.

#include "app/datos/Datos.h"

#include <QFile>
#include <QSqlDatabase>
#include <QString>

namespace vindaro::pruebas {

// Kills every connection to the test's database but the test's own
// `admin`, as a server that drops them does (tests side by side on the
// same server keep theirs).
inline void matarConexiones(const QSqlDatabase& admin) {
  for (const Fila& f : filas(admin, QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST "
                                                   "WHERE ID <> CONNECTION_ID() AND DB = DATABASE()")))
    try {
      ejecutar(admin, QStringLiteral("KILL CONNECTION %1").arg(f.value("ID").toLongLong()));
    } catch (const ErrorBD& e) {
      // A connection that ended between the list and its kill (the
      // server's "Unknown thread id") is gone already, as wanted.
      if (!e.texto().contains(QLatin1String("Unknown thread id"), Qt::CaseInsensitive)) throw;
    }
}

// While it lives, the server takes no new connection from this test (the
// test's own link to its socket is moved aside) and the connections to the
// test's database but the test's own are killed, as when the server stops;
// afterwards it is back, with what it held.
class ServidorCaido {
 public:
  ServidorCaido(const QSqlDatabase& admin, const QString& socket) : socket_(socket) {
    QFile::rename(socket_, socket_ + QStringLiteral(".fuera"));
    matarConexiones(admin);
  }
  ~ServidorCaido() { QFile::rename(socket_ + QStringLiteral(".fuera"), socket_); }
  ServidorCaido(const ServidorCaido&) = delete;
  ServidorCaido& operator=(const ServidorCaido&) = delete;

 private:
  QString socket_;
};

}  // namespace vindaro::pruebas
