#include "app/datos/Colacion.h"

#include "app/datos/Datos.h"

#include <QLocale>
#include <QSqlDriver>
#include <sqlite3.h>

namespace vindaro {

QCollator colacionEspanola() {
  QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
  c.setCaseSensitivity(Qt::CaseInsensitive);
  return c;
}

namespace {

int compararEspanol(void*, int n1, const void* t1, int n2, const void* t2) {
  // SQLite calls this from the thread running the statement; a collator
  // is not to be shared between threads.
  thread_local const QCollator colador = colacionEspanola();
  return colador.compare(QString::fromUtf8(static_cast<const char*>(t1), n1),
                         QString::fromUtf8(static_cast<const char*>(t2), n2));
}

}  // namespace

void registrarColacionEspanola(const QSqlDatabase& db) {
  sqlite3* s = manejadorSqlite(db);
  const QByteArray nombre = kColacionEspanola.toUtf8();
  // Replacing a collation fails while statements of the connection are
  // active, so an existing one is left alone: a statement naming an
  // unknown collation does not compile.
  sqlite3_stmt* prueba = nullptr;
  const QByteArray sql = "SELECT 'a' < 'b' COLLATE " + nombre;
  const int rc = sqlite3_prepare_v2(s, sql.constData(), -1, &prueba, nullptr);
  sqlite3_finalize(prueba);
  if (rc == SQLITE_OK) return;
  if (sqlite3_create_collation_v2(s, nombre.constData(), SQLITE_UTF8, nullptr, compararEspanol, nullptr) != SQLITE_OK)
    throw ErrorBD(QStringLiteral("No se ha podido preparar el orden alfabético: %1")
                      .arg(QString::fromUtf8(sqlite3_errmsg(s))));
}

}  // namespace vindaro
