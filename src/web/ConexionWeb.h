#pragma once
// The web database connection of one run: opened when the run first needs
// the web, closed when it ends; a unit of web writes runs in one web
// transaction and is redone whole on a new connection when the connection
// is lost, a bounded number of times.

#include "app/datos/Datos.h"

#include <QSqlDatabase>
#include <chrono>
#include <functional>
#include <vector>

namespace vindaro::web {

class ConexionWeb {
 public:
  explicit ConexionWeb(DatosServidor datos) : datos_(std::move(datos)) {}
  // The open connection; opened on the first call. Throws ErrorBD.
  const QSqlDatabase& db();
  // Runs `unidad` in one web transaction, confirmed when it returns. A lost
  // connection rolls it back and runs it again whole on a new connection,
  // after the waits of `esperas`; when they are spent, the last failure
  // is thrown. Any other ErrorBD is thrown at once.
  void unidad(const std::function<void(const QSqlDatabase&)>& unidad);
  void cerrar() { conexion_ = Conexion(); }

  std::vector<std::chrono::milliseconds> esperas{std::chrono::seconds(1), std::chrono::seconds(2),
                                                 std::chrono::seconds(4)};

 private:
  DatosServidor datos_;
  Conexion conexion_;
};

}  // namespace vindaro::web
