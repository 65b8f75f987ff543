#include "app/datos/Tabla.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <optional>

namespace vindaro::detalle {

QVariant valorGuardado(TipoColumna tipo, const QVariant& v) {
  // Numbers and Yes/No are never empty; a text is when it has no character.
  const bool vacio = v.isNull() || !v.isValid() ||
                     (v.typeId() == QMetaType::QString && v.toString().isEmpty());
  if (!vacio) return v;
  switch (tipo) {
    case TipoColumna::Texto: return QStringLiteral(" ");
    case TipoColumna::Fecha: return kFechaVaciaIso;
    case TipoColumna::Hora: return kHoraVacia;
    case TipoColumna::Entero:
    case TipoColumna::SiNo: return 0;
    case TipoColumna::Real: return 0.0;
  }
  return v;
}

QString textoLeido(const QVariant& v) {
  const QString t = v.toString();
  return t.trimmed().isEmpty() ? QString() : t;
}

QDate fechaLeida(const QVariant& v) {
  const QDate d = fechaDesdeIso(v.toString().left(10));
  if (!d.isValid() || d <= fechaDesdeIso(kFechaVaciaIso)) return {};
  return d;
}

QString horaLeida(const QVariant& v) {
  if (v.isNull() || v.toString().trimmed().isEmpty()) return {};
  return textoHora(v).value_or(v.toString());
}

QString nombreSql(const QString& nombre) {
  QString n = nombre;
  n.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + n + QLatin1Char('`');
}

int ejecutarTabla(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                  const std::function<void(const QVariantList&)>& fila) {
  if (db.driverName() == QLatin1String("QSQLITE")) {
    // Through the data layer's repeated statement: kept prepared, and a
    // failure that loses the unit (or any statement after it) says so.
    SentenciaRepetida q(db, sql);
    for (int i = 0; i < valores.size(); ++i) q.ligar(i, valores[i]);
    const int columnas = q.columnas();
    if (columnas == 0) {
      q.ejecutar();
      return static_cast<int>(q.cambios());
    }
    QVariantList v;
    while (q.siguiente()) {
      if (!fila) continue;
      v.clear();
      v.reserve(columnas);
      for (int c = 0; c < columnas; ++c) v << q.valor(c);
      fila(v);
    }
    return 0;
  }
  QSqlQuery q = ejecutar(db, sql, valores);
  if (fila) {
    const int columnas = q.record().count();
    QVariantList v;
    while (q.next()) {
      v.clear();
      for (int c = 0; c < columnas; ++c) v << q.value(c);
      fila(v);
    }
    if (q.lastError().isValid()) throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(q.lastError().text()));
  }
  return q.isSelect() ? 0 : q.numRowsAffected();
}

// On SQLite through the data layer's repeated statement, so that a failure
// that loses the unit (a full disk, an I/O error) says so.
struct SentenciaPreparada::Datos {
  std::optional<SentenciaRepetida> repetida;
  std::optional<QSqlQuery> q;
};

SentenciaPreparada::SentenciaPreparada(const QSqlDatabase& db, const QString& sql) : d_(std::make_unique<Datos>()) {
  if (db.driverName() == QLatin1String("QSQLITE")) {
    d_->repetida.emplace(db, sql);
    return;
  }
  d_->q.emplace(db);
  if (!d_->q->prepare(sql))
    throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(d_->q->lastError().text()));
}

SentenciaPreparada::~SentenciaPreparada() = default;
SentenciaPreparada::SentenciaPreparada(SentenciaPreparada&&) noexcept = default;

int SentenciaPreparada::ejecutar(const QVariantList& valores) {
  if (d_->repetida) {
    SentenciaRepetida& s = *d_->repetida;
    for (int i = 0; i < valores.size(); ++i) {
      const QVariant& v = valores[i];
      if (v.isNull() || !v.isValid()) {
        s.ligarNulo(i);
        continue;
      }
      switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: s.ligar(i, static_cast<long long>(v.toLongLong())); break;
        case QMetaType::Double:
        case QMetaType::Float: s.ligar(i, v.toDouble()); break;
        default: s.ligar(i, v.toString());
      }
    }
    return s.ejecutar() ? 1 : 0;
  }
  for (int i = 0; i < valores.size(); ++i) d_->q->bindValue(i, valores[i]);
  if (!d_->q->exec())
    throw ErrorBD(QStringLiteral("Error en la base de datos: %1").arg(d_->q->lastError().text()));
  return d_->q->numRowsAffected();
}

SentenciasTabla sentencias(const QString& tabla, const QStringList& clave, const QStringList& columnas) {
  QStringList ids, marcas, asignaciones, condicion;
  for (const QString& c : columnas) {
    ids << nombreSql(c);
    marcas << QStringLiteral("?");
    asignaciones << nombreSql(c) + QStringLiteral(" = ?");
  }
  for (const QString& k : clave) condicion << nombreSql(k) + QStringLiteral(" = ?");
  const QString t = nombreSql(tabla), donde = condicion.join(QStringLiteral(" AND "));
  const QString lista = ids.join(QStringLiteral(", "));
  SentenciasTabla s;
  s.seleccion = QStringLiteral("SELECT %1 FROM %2").arg(lista, t);
  s.leer = s.seleccion + QStringLiteral(" WHERE ") + donde;
  s.actualizar = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(t, asignaciones.join(QStringLiteral(", ")), donde);
  s.insertar = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, lista, marcas.join(QStringLiteral(", ")));
  s.borrar = QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, donde);
  return s;
}

}  // namespace vindaro::detalle
