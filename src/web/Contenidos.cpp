#include "web/Contenidos.h"

#include "app/comun/Hoy.h"
#include "app/datos/Datos.h"

namespace vindaro::web {

qint64 idInsertado(const QSqlDatabase& web) {
  const qint64 id = valor(web, QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
  if (id == 0) throw ErrorBD(QStringLiteral("La base de datos WEB no ha dado el número del registro añadido."));
  return id;
}

void registrarContenido(const QSqlDatabase& web, qint64 idTabla, int tipo, int categoria) {
  QVariant contenido =
      valor(web,
            QStringLiteral("SELECT idContenido FROM vuv_ppalcontenidos WHERE idTablaContenido = ? AND idTipoContenido = ? "
                           "ORDER BY idContenido LIMIT 1"),
            {idTabla, tipo});
  if (!contenido.isValid()) {
    escribir(web,
             QStringLiteral("INSERT INTO vuv_ppalcontenidos (idTablaContenido, idTipoContenido, FechaAlta, "
                            "FechaAprobacion, FechaCaducidad) VALUES (?, ?, ?, NULL, NULL)"),
             {idTabla, tipo, Hoy().toString(Qt::ISODate)});
    contenido = idInsertado(web);
  }
  if (!valor(web, QStringLiteral("SELECT 1 FROM vuv_ppalcatcontenidos WHERE idCategoria = ? AND idContenido = ? LIMIT 1"),
             {categoria, contenido})
           .isValid())
    escribir(web,
             QStringLiteral("INSERT INTO vuv_ppalcatcontenidos (idCategoria, idContenido, PrivLectura, PrivEscritura, "
                            "Orden) VALUES (?, ?, 0, 0, 1)"),
             {categoria, contenido});
}

}  // namespace vindaro::web
