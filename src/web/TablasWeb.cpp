/*
 * Builds the descriptors of the web tables, and the two statements that the header's insertarWeb
 * and actualizarWeb templates end in. Each tabla…Web function builds its Tabla once and then
 * returns that same one. The Tabla maps each column name to a member of the record struct, with
 * the key column or columns given in its second argument. The templates walk those columns, pass
 * each member through valorWeb, and hand the names and values to insertarFila or actualizarFila.
 * Those two functions quote every identifier with ident and bind every value as a "?" parameter.
 */
#include "web/TablasWeb.h"

#include "app/datos/Sentencia.h"

namespace vindaro::web {

const Tabla<DireccionWeb>& tablaDireccionesWeb() {
  using D = DireccionWeb;
  // A function-local static is built on the first call only, and C++ makes that first call
  // thread-safe. The returned reference stays valid until the program ends, so callers may keep
  // it.
  static const Tabla<D> t(QStringLiteral("vuv_contdirecciones"), {QStringLiteral("idDireccion")},
                          {columna("idDireccion", &D::idDireccion), columna("codigoclub", &D::codigoclub),
                           columna("nombre", &D::nombre)});
  return t;
}

const Tabla<SocioWeb>& tablaSociosWeb() {
  using S = SocioWeb;
  static const Tabla<S> t(QStringLiteral("vuv_contsocios"), {QStringLiteral("idSocio")},
                          {columna("idSocio", &S::idSocio), columna("Codigo", &S::Codigo),
                           columna("Nombre", &S::Nombre), columna("Apellidos", &S::Apellidos),
                           columna("idDireccion", &S::idDireccion), columna("Baja", &S::Baja),
                           columna("NIF", &S::NIF), columna("Licencia", &S::Licencia),
                           columna("LicenciaNacional", &S::LicenciaNacional)});
  return t;
}

const Tabla<PalomaWeb>& tablaPalomasWeb() {
  using P = PalomaWeb;
  static const Tabla<P> t(
      QStringLiteral("vuv_contpalomas"), {QStringLiteral("idPaloma")},
      {columna("idPaloma", &P::idPaloma), columna("NumeroAnilla", &P::NumeroAnilla), columna("anio", &P::anio),
       columna("idSocio", &P::idSocio), columna("idDireccion", &P::idDireccion), columna("Color", &P::Color),
       columna("Sexo", &P::Sexo), columna("Estado", &P::Estado), columna("Baja", &P::Baja),
       columna("EnBaseDatosFederacion", &P::EnBaseDatosFederacion), columna("Notas", &P::Notas),
       columna("EnListaViaje", &P::EnListaViaje)});
  return t;
}

const Tabla<ActualizacionWeb>& tablaActualizacionesWeb() {
  using A = ActualizacionWeb;
  static const Tabla<A> t(QStringLiteral("vuv_actualizaciones"), {QStringLiteral("idggc_actualizacion")},
                          {columna("idggc_actualizacion", &A::idggc_actualizacion),
                           columna("idProceso", &A::idProceso), columna("club", &A::club),
                           columna("exito", &A::exito), columna("error", &A::error),
                           columna("observaciones", &A::observaciones), columna("descripcion", &A::descripcion),
                           columna("Fecha", &A::Fecha)});
  return t;
}

const Tabla<ContenidoWeb>& tablaContenidosWeb() {
  using C = ContenidoWeb;
  static const Tabla<C> t(QStringLiteral("vuv_ppalcontenidos"), {QStringLiteral("idContenido")},
                          {columna("idContenido", &C::idContenido), columna("idTablaContenido", &C::idTablaContenido),
                           columna("idTipoContenido", &C::idTipoContenido), columna("FechaAlta", &C::FechaAlta),
                           columna("FechaAprobacion", &C::FechaAprobacion),
                           columna("FechaCaducidad", &C::FechaCaducidad)});
  return t;
}

const Tabla<CategoriaContenidoWeb>& tablaCategoriasContenidoWeb() {
  using C = CategoriaContenidoWeb;
  // The key has two names, so insertarWeb skips no column and sends idCategoria and idContenido
  // with the rest. actualizarWeb finds the row by both of them, joined with AND.
  static const Tabla<C> t(QStringLiteral("vuv_ppalcatcontenidos"),
                          {QStringLiteral("idContenido"), QStringLiteral("idCategoria")},
                          {columna("idCategoria", &C::idCategoria), columna("idContenido", &C::idContenido),
                           columna("PrivLectura", &C::PrivLectura), columna("PrivEscritura", &C::PrivEscritura),
                           columna("Orden", &C::Orden)});
  return t;
}

namespace detalle {

QVariant valorWeb(const QVariant& v) {
  // A default QString is null, not merely empty, and a null text is bound as SQL Null. Replacing
  // it with a non-null empty string stores '' instead. A value of any other type, or a text that
  // is already non-null, passes through unchanged.
  if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QString(QLatin1String(""));
  return v;
}

std::int64_t insertarFila(const QSqlDatabase& web, const QString& tabla, const QStringList& columnas,
                          const QVariantList& valores) {
  // The names and the placeholders grow together, so the statement always has one "?" per column.
  // `valores` must list the values in the same order and in the same number as `columnas`.
  QStringList nombres, marcas;
  for (const QString& c : columnas) {
    nombres << ident(web, c);
    marcas << QStringLiteral("?");
  }
  // For columns {Sexo, Baja} on table t this runs INSERT INTO t (Sexo, Baja) VALUES (?, ?), each
  // name quoted by ident.
  Sentencia(web, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(ident(web, tabla), nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            valores)
      .ejecutar();
  // The connection's own last identifier: never another session's.
  return valor(web, QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}

bool actualizarFila(const QSqlDatabase& web, const QString& tabla, const QStringList& columnas,
                    const QVariantList& valores, const QStringList& clave, const QVariantList& valoresClave) {
  QStringList asignaciones, condiciones;
  // For columns {Baja} and key {idSocio} the statement is UPDATE t SET Baja = ? WHERE idSocio = ?.
  // The SET values come before the key values, so valores + valoresClave binds them in placeholder
  // order.
  for (const QString& c : columnas) asignaciones << ident(web, c) + QStringLiteral(" = ?");
  for (const QString& k : clave) condiciones << ident(web, k) + QStringLiteral(" = ?");
  // The result is true only when ejecutar reports at least one row; a key that matches no row
  // gives false, not an error.
  return Sentencia(web, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(ident(web, tabla), asignaciones.join(QStringLiteral(", ")),
                                 condiciones.join(QStringLiteral(" AND "))),
                   valores + valoresClave)
             .ejecutar() > 0;
}

}  // namespace detalle

}  // namespace vindaro::web
