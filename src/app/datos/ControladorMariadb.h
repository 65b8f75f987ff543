#pragma once
// Inside the data layer: the Qt SQL driver of the web database, on the
// MariaDB client library. The program opens the connection itself so that
// TLS is required and the server's certificate checked (its authority and
// its name) before the account and its password leave; Qt's own QMYSQL
// driver cannot be told either. Callers use abrirMysql (Datos.h).

#include "app/datos/Datos.h"

#include <QByteArrayView>
#include <QSqlDriver>
#include <QSqlResult>
#include <optional>

struct st_mysql;

namespace vindaro::mariadb {

class Controlador : public QSqlDriver {
 public:
  explicit Controlador(DatosServidor datos);
  ~Controlador() override;

  bool hasFeature(DriverFeature f) const override;
  // Connects to the server `datos` names; the arguments are not used.
  bool open(const QString& base, const QString& usuario, const QString& clave, const QString& servidor, int puerto,
            const QString& opciones) override;
  void close() override;
  QSqlResult* createResult() const override;
  QVariant handle() const override;
  bool beginTransaction() override;
  bool commitTransaction() override;
  bool rollbackTransaction() override;
  QString escapeIdentifier(const QString& nombre, IdentifierType tipo) const override;

  st_mysql* mysql() const { return mysql_; }

 private:
  bool orden(const char* sql, const QString& que);

  DatosServidor datos_;
  st_mysql* mysql_ = nullptr;
};

// Whether a connection's driver is this one (false for none).
bool esControlador(const QSqlDriver* d);

// A value of the current row of `r`, when `r` is this driver's and its
// column holds whole numbers or text: its text as the server sent it, where
// the client library holds it (valid until the next row), a null view for
// NULL. Nothing for any other result or column (read it through Qt): the
// readers of many rows take their values without a QVariant each.
std::optional<QByteArrayView> textoEnSitio(const QSqlResult* r, int columna);

// What a refused connection is told with, in Spanish: what happened, by
// the client library's code and words (the TLS failures all share one
// code); empty when the engine's words say it already.
QString explicacion(unsigned codigo, const QString& texto);

}  // namespace vindaro::mariadb
