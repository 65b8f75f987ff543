/*
 * Finds the content row of a web row by its table id and type, or adds one dated today, then adds
 * that content's category row only when it is not there yet. A unit run again therefore writes
 * nothing twice.
 */
#include "web/Contenidos.h"

#include "app/comun/Hoy.h"
#include "app/datos/Datos.h"
#include "web/TablasWeb.h"

namespace vindaro::web {

void registrarContenido(const QSqlDatabase& web, std::int64_t idTabla, int tipo, int categoria) {
  const auto hallados = tablaContenidosWeb().leerDonde(web, QStringLiteral("idTablaContenido = ? AND idTipoContenido = ?"),
                                                       {QVariant::fromValue<qlonglong>(idTabla), tipo});
  std::int64_t contenido = 0;
  if (!hallados.empty()) {
    // Where several rows match, the first one read is used.
    contenido = hallados.front().idContenido;
  } else {
    ContenidoWeb c;
    c.idTablaContenido = idTabla;
    c.idTipoContenido = tipo;
    c.FechaAlta = Hoy();
    // The id insertarWeb returns is used as the new content's id for the category row.
    contenido = insertarWeb(web, tablaContenidosWeb(), c);
  }
  if (tablaCategoriasContenidoWeb().leer(web, {QVariant::fromValue<qlonglong>(contenido), categoria})) return;
  CategoriaContenidoWeb k;
  k.idCategoria = categoria;
  k.idContenido = contenido;
  k.PrivLectura = 0;
  k.PrivEscritura = 0;
  k.Orden = 1;
  insertarWeb(web, tablaCategoriasContenidoWeb(), k);
}

}  // namespace vindaro::web
