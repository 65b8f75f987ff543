#include "web/ConexionWeb.h"

#include <QThread>

namespace vindaro::web {

const QSqlDatabase& ConexionWeb::db() {
  if (!conexion_.db().isOpen()) conexion_ = Conexion(abrirMysql(datos_));
  return conexion_.db();
}

void ConexionWeb::unidad(const std::function<void(const QSqlDatabase&)>& trabajo) {
  for (std::size_t intento = 0;; ++intento) {
    try {
      const QSqlDatabase& d = db();
      Transaccion t(d);
      trabajo(d);
      t.confirmar();
      return;
    } catch (const ErrorBD& e) {
      const bool perdida = e.unidadPerdida() || !conexion_.db().isOpen();
      cerrar();
      if (!perdida || intento >= esperas.size()) throw;
      QThread::msleep(static_cast<unsigned long>(esperas[intento].count()));
    }
  }
}

}  // namespace vindaro::web
