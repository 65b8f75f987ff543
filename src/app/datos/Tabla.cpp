#include "app/datos/Tabla.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <optional>
#include <sqlite3.h>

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

namespace {

QString errorSqlite(sqlite3* h) {
  return QStringLiteral("Error en la base de datos: %1").arg(QString::fromUtf8(sqlite3_errmsg(h)));
}

// One statement straight on SQLite: prepared, bound, stepped, finalised.
int ejecutarSqlite(sqlite3* h, const QString& sql, const QVariantList& valores,
                   const std::function<void(const QVariantList&)>& fila) {
  sqlite3_stmt* s = nullptr;
  const QByteArray texto = sql.toUtf8();
  if (sqlite3_prepare_v2(h, texto.constData(), static_cast<int>(texto.size()), &s, nullptr) != SQLITE_OK)
    throw ErrorBD(errorSqlite(h));
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(s, sqlite3_finalize);
  for (int i = 0; i < valores.size(); ++i) {
    const QVariant& v = valores[i];
    int rc = SQLITE_OK;
    if (v.isNull() || !v.isValid()) {
      rc = sqlite3_bind_null(s, i + 1);
    } else {
      switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: rc = sqlite3_bind_int64(s, i + 1, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(s, i + 1, v.toDouble()); break;
        default: {
          const QString t = v.toString();
          rc = sqlite3_bind_text16(s, i + 1, t.utf16(), static_cast<int>(t.size() * 2), SQLITE_TRANSIENT);
        }
      }
    }
    if (rc != SQLITE_OK) throw ErrorBD(errorSqlite(h));
  }
  const int columnas = sqlite3_column_count(s);
  QVariantList v;
  for (;;) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) throw ErrorBD(errorSqlite(h));
    if (!fila) continue;
    v.clear();
    v.reserve(columnas);
    for (int c = 0; c < columnas; ++c) {
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: v << static_cast<qlonglong>(sqlite3_column_int64(s, c)); break;
        case SQLITE_FLOAT: v << sqlite3_column_double(s, c); break;
        case SQLITE_NULL: v << QVariant(); break;
        default: {
          const auto* t = static_cast<const char16_t*>(sqlite3_column_text16(s, c));
          v << QString::fromUtf16(t, sqlite3_column_bytes16(s, c) / 2);
        }
      }
    }
    fila(v);
  }
  return columnas == 0 ? sqlite3_changes(h) : 0;
}

}  // namespace

int ejecutarTabla(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                  const std::function<void(const QVariantList&)>& fila) {
  if (db.driverName() == QLatin1String("QSQLITE")) return ejecutarSqlite(manejadorSqlite(db), sql, valores, fila);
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
