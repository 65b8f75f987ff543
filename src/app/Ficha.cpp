#include "Ficha.h"

#include "Constantes.h"
#include "Formato.h"
#include "Registro.h"

#include <QRegularExpression>
#include <QtCore/qnamespace.h>
#include <algorithm>
#include <stdexcept>

namespace vindaro {

QString rellenarCodigo(const QString& texto, int ancho) {
  const QString t = texto.trimmed();
  if (t.isEmpty() || ancho <= 0) return t;
  return t.rightJustified(ancho, QLatin1Char('0'));
}

namespace detalle {

Mensaje mensajeFicha(TipoMensaje tipo, const QString& texto) { return {tipo, kTituloMensajes, texto}; }

bool mismaClave(const QVariantList& a, const QVariantList& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (a[i].toString().compare(b[i].toString(), Qt::CaseInsensitive) != 0) return false;
  return true;
}

QString textoCampo(const ValoresFicha& v, const QString& campo, const QVariant& valor) {
  const QString t = valor.toString();
  return v.camposFecha.contains(campo) ? isoATexto(t) : t;
}

bool claveNumerica(const QString& codigo) {
  bool esNumero = false;
  codigo.trimmed().toLongLong(&esNumero);
  return esNumero;
}

}  // namespace detalle

AccesoFicha<Fila> accesoFilas(const QString& tabla, const QStringList& clave) {
  AccesoFicha<Fila> a;
  a.tabla = tabla;
  a.clave = clave;
  a.claveDe = [clave](const Fila& f) {
    QVariantList v;
    for (const QString& c : clave) v << f.value(c);
    return v;
  };
  a.ponerClave = [clave](Fila& f, const QVariantList& v) {
    for (int i = 0; i < clave.size() && i < v.size(); ++i) f[clave[i]] = v[i];
  };
  a.campo = [](const Fila& f, const QString& c) { return f.value(c); };
  a.deFila = [](const Fila& f) { return f; };
  QStringList condicion;
  for (const QString& c : clave) condicion << ident(c) + QStringLiteral(" = ?");
  const QString sql =
      QStringLiteral("SELECT * FROM %1 WHERE %2").arg(ident(tabla), condicion.join(QStringLiteral(" AND ")));
  a.leer = [sql](const QSqlDatabase& db, const QVariantList& v) -> std::optional<Fila> {
    Fila f = fila(db, sql, v);
    if (f.isEmpty()) return std::nullopt;
    return f;
  };
  a.guardar = [tabla, clave](const QSqlDatabase& db, const Fila& f) { GuardarRegistro(db, tabla, f, clave); };
  a.borrar = [tabla, clave](const QSqlDatabase& db, const QVariantList& v) {
    return BorrarRegistro(db, tabla, clave, v);
  };
  return a;
}

}  // namespace vindaro

namespace vindaro {

std::optional<QString> fechaDeCaja(const QString& texto) {
  QString t = texto;
  t.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  if (t.remove(QLatin1Char('/')).isEmpty()) return kFechaVaciaIso;
  static const QRegularExpression completa(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
  QString limpio = texto;
  limpio.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  if (!completa.match(limpio).hasMatch()) return std::nullopt;
  const QDate d = fechaDesdeTexto(limpio);
  if (!d.isValid()) return std::nullopt;
  return fechaIso(d);
}

QString fechaParaCaja(const QVariant& iso) {
  const QDate d = fechaDesdeIso(iso.toString().left(10));
  if (!d.isValid() || d <= fechaDesdeIso(kFechaVaciaIso)) return QString();
  return fechaATexto(d);
}

}  // namespace vindaro
