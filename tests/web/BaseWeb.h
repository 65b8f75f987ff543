#pragma once
// The web database of a test: the test server's database (the ServidorWeb
// fixture's, from the environment CTest sets) with the web tables loaded
// fresh from tests/fixtures/web/esquema.sql, a connection of the test's
// own to look at it and change it behind the program's back, and the
// server's data the program connects with.

#include "app/datos/Datos.h"
#include "fixtures/ServidorPruebas.h"
#include "web/ConexionWeb.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <chrono>
#include <stdexcept>

namespace vindaro::pruebas {

// The web tables, emptied: every statement of the schema file run on `db`.
inline void cargarEsquemaWeb(const QSqlDatabase& db) {
  QFile f(QStringLiteral(VINDARO_FIXTURES_DIR "/web/esquema.sql"));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("No se puede leer tests/fixtures/web/esquema.sql");
  QString texto = QString::fromUtf8(f.readAll());
  texto.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
  for (const QString& s : texto.split(u';'))
    if (!s.trimmed().isEmpty()) ejecutar(db, s.trimmed());
}

// Waits of a few milliseconds instead of seconds, the same number of them.
inline web::Reintentos reintentosBreves() { return {3, std::chrono::milliseconds(20)}; }

struct BaseWeb {
  bool disponible = false;  // false: no test server (the test skips)
  DatosServidor datos;      // how the program reaches it
  Conexion db;              // the test's own connection

  BaseWeb() {
    const auto d = servidorDePruebas();
    if (!d) return;
    datos = *d;
    db = Conexion(abrirMysql(datos));
    cargarEsquemaWeb(db);
    disponible = true;
  }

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
  // The server's count of connections made since it started.
  long long conexionesDelServidor() const {
    return fila(db, QStringLiteral("SHOW GLOBAL STATUS LIKE 'Connections'")).value(QStringLiteral("Value")).toLongLong();
  }
};

}  // namespace vindaro::pruebas
