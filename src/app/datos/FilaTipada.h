#pragma once
// A typed row of a read that is no table's whole row (a join, computed
// columns): each column of the statement, named by its alias, goes into
// its member as a descriptor's column does (columna). Columns are found by
// name once per statement; a name the statement lacks is an ErrorBD.
//
//   QSqlQuery q = ejecutar(db, "SELECT s.Nombre AS Nombre, COUNT(*) AS Total ...");
//   const LectorFilas<FilaX> lector(q, {columna("Nombre", &FilaX::Nombre), columna("Total", &FilaX::Total)});
//   while (q.next()) usar(lector.fila());
//
// or, for a few rows read at once, leerFila and leerFilas.

#include "app/datos/Datos.h"
#include "app/datos/Tabla.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>
#include <vector>

namespace vindaro {

// A column whose member keeps the value as the statement gives it: a key
// read to be bound again, compared as stored.
template <class R>
ColumnaTabla<R> columnaTal(const char* nombre, QVariant R::*miembro) {
  return {QString::fromUtf8(nombre), TipoColumna::Texto, [miembro](const R& r) { return r.*miembro; },
          [miembro](R& r, const QVariant& v) { r.*miembro = v; }};
}

// A text column whose member keeps the text as the statement gives it,
// blanks included (a column read with columna reads blanks as empty): a
// code bound again or compared as stored.
template <class R>
ColumnaTabla<R> columnaTal(const char* nombre, QString R::*miembro) {
  return {QString::fromUtf8(nombre), TipoColumna::Texto, [miembro](const R& r) { return QVariant(r.*miembro); },
          [miembro](R& r, const QVariant& v) { r.*miembro = v.toString(); }};
}

template <class R>
class LectorFilas {
 public:
  LectorFilas(const QSqlQuery& q, std::vector<ColumnaTabla<R>> columnas) : q_(&q), columnas_(std::move(columnas)) {
    const QSqlRecord registro = q.record();
    for (const auto& c : columnas_) {
      const int i = registro.indexOf(c.nombre);
      if (i < 0) throw ErrorBD(QStringLiteral("Error en la base de datos: la lectura no tiene la columna %1.").arg(c.nombre));
      indices_.push_back(i);
    }
  }
  // The row the statement stands on.
  R fila() const {
    R r{};
    for (size_t i = 0; i < columnas_.size(); ++i) columnas_[i].poner(r, q_->value(indices_[i]));
    return r;
  }

 private:
  const QSqlQuery* q_;
  std::vector<ColumnaTabla<R>> columnas_;
  std::vector<int> indices_;
};

// The first row of the statement, typed; nothing when it has none. Throws
// ErrorBD.
template <class R>
std::optional<R> leerFila(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                          std::vector<ColumnaTabla<R>> columnas) {
  QSqlQuery q = ejecutar(db, sql, valores);
  const LectorFilas<R> lector(q, std::move(columnas));
  if (q.next()) return lector.fila();
  comprobarLectura(q);
  return std::nullopt;
}

// Every row of the statement, typed. Throws ErrorBD.
template <class R>
std::vector<R> leerFilas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                         std::vector<ColumnaTabla<R>> columnas) {
  QSqlQuery q = ejecutar(db, sql, valores);
  const LectorFilas<R> lector(q, std::move(columnas));
  std::vector<R> r;
  while (q.next()) r.push_back(lector.fila());
  comprobarLectura(q);
  return r;
}

}  // namespace vindaro
