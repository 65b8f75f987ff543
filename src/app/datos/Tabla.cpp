/*
 * Converts member values to stored values and back, and builds the SQL text a table descriptor
 * runs. valorGuardado gives an empty value its column kind's default on saving; textoLeido,
 * fechaLeida and horaLeida read a blank text or the no-date value as empty again. Every key
 * condition binds "?" marks, and in UPDATE they come after the column values, so key values are
 * bound last.
 */
#include "app/datos/Tabla.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"


namespace vindaro::detalle {

QVariant valorGuardado(TipoColumna tipo, const QVariant& v) {
  // Numbers and Yes/No are never empty; a text is when it has no character.
  const bool vacio = v.isNull() || !v.isValid() ||
                     (v.typeId() == QMetaType::QString && v.toString().isEmpty());
  // Any value that is not absent and not zero-length text, 0 and false included, is returned as it
  // came.
  if (!vacio) return v;
  switch (tipo) {
    case TipoColumna::Texto: return QStringLiteral(" ");
    case TipoColumna::Fecha: return kFechaVaciaIso;
    case TipoColumna::Hora: return kHoraVacia;
    case TipoColumna::Entero:
    case TipoColumna::SiNo: return 0;
    case TipoColumna::Real: return 0.0;
  }
  // Reached only for a kind the switch does not list; the value is kept as it came.
  return v;
}

QString textoLeido(const QVariant& v) {
  const QString t = v.toString();
  // A text of blanks only, such as the " " stored for an empty text, reads as an empty QString;
  // other texts keep their blanks.
  return t.trimmed().isEmpty() ? QString() : t;
}

QDate fechaLeida(const QVariant& v) {
  // Only the first ten characters are parsed, so "2020-05-01 00:00:00" still reads as 2020-05-01.
  const QDate d = fechaDesdeIso(v.toString().left(10));
  // Dates on or before the no-date value read as a null date.
  if (!d.isValid() || d <= fechaDesdeIso(kFechaVaciaIso)) return {};
  return d;
}

QString horaLeida(const QVariant& v) {
  if (v.isNull() || v.toString().trimmed().isEmpty()) return {};
  // A time of day read as every stored one is; any other text kept as it is.
  const QString t = v.toString();
  return horaDelDia(t).value_or(t);
}

namespace {
// A column named with its table: on SQLite a lone name in double quotes
// that is no column would be read as a text.
QString deTabla(MotorBD motor, const QString& tabla, const QString& columna) {
  return ident(motor, tabla) + u'.' + ident(motor, columna);
}

QString condicionClave(MotorBD motor, const QString& tabla, const QStringList& clave) {
  QStringList condicion;
  // A key of two columns gives "t.a = ? AND t.b = ?", with the names quoted for the engine.
  for (const QString& k : clave) condicion << deTabla(motor, tabla, k) + QStringLiteral(" = ?");
  return condicion.join(QStringLiteral(" AND "));
}
}  // namespace

SentenciasTabla sentencias(MotorBD motor, const QString& tabla, const QStringList& clave, const QStringList& columnas) {
  QStringList leidas, ids, marcas, asignaciones, porClave;
  for (const QString& c : columnas) {
    leidas << deTabla(motor, tabla, c);
    ids << ident(motor, c);
    marcas << QStringLiteral("?");
    asignaciones << ident(motor, c) + QStringLiteral(" = ?");
  }
  for (const QString& k : clave) porClave << deTabla(motor, tabla, k);
  const QString t = ident(motor, tabla), donde = condicionClave(motor, tabla, clave);
  SentenciasTabla s;
  s.seleccion = QStringLiteral("SELECT %1 FROM %2").arg(leidas.join(QStringLiteral(", ")), t);
  s.leer = s.seleccion + QStringLiteral(" WHERE ") + donde;
  s.actualizar = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(t, asignaciones.join(QStringLiteral(", ")), donde);
  s.insertar = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(t, ids.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
  s.borrar = QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, donde);
  s.porClave = porClave.join(QStringLiteral(", "));
  return s;
}

QString actualizacionParcial(MotorBD motor, const QString& tabla, const QStringList& clave, const QStringList& columnas) {
  QStringList asignaciones;
  // The "?" marks follow the order of columnas, then the key's, so values must be bound in that
  // order.
  for (const QString& c : columnas) asignaciones << ident(motor, c) + QStringLiteral(" = ?");
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
      .arg(ident(motor, tabla), asignaciones.join(QStringLiteral(", ")), condicionClave(motor, tabla, clave));
}

}  // namespace vindaro::detalle
