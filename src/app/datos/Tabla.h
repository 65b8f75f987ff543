#pragma once
// A table's descriptor: for a record struct, the table's name, its key and
// each column with its name, kind and member. Reading by key or by a
// condition, saving and deleting are written once here over descriptors;
// the record routines' rule holds: a saved record never holds an empty
// field (text one blank, numbers and Yes/No 0, dates 1900-01-01, times
// 00:00:00), decided by the column's kind.
//
//   const Tabla<Color>& tablaColor() {
//     static const Tabla<Color> t(QStringLiteral("Color"), {QStringLiteral("Codigo")},
//                                 {columna("Codigo", &Color::Codigo), columna("Color", &Color::Nombre), ...});
//     return t;
//   }

#include "app/datos/Datos.h"
#include "app/datos/Sentencia.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace vindaro {

// The kind of a column: how its member is stored and what an empty value
// becomes when the record is saved.
enum class TipoColumna { Texto, Entero, Real, SiNo, Fecha, Hora };

namespace detalle {
// The stored value of a member, an empty one replaced by its kind's
// default: text one blank, numbers 0, dates "1900-01-01", times "00:00:00".
QVariant valorGuardado(TipoColumna tipo, const QVariant& valor);
// A stored value as the member of that kind holds it: a text of blanks
// only reads as empty, the no-date value (or none) as a null date, a time
// of day as "hh:mm:ss" (horaDelDia; a text that holds none as it is).
QString textoLeido(const QVariant& v);
QDate fechaLeida(const QVariant& v);
QString horaLeida(const QVariant& v);

// The statements of a descriptor, built once for each engine, names quoted
// for it. Columns are named with their table, so that on SQLite a missing
// column is an error, never read as a text.
struct SentenciasTabla {
  QString leer;        // SELECT <columns> FROM t WHERE <key>
  QString seleccion;   // SELECT <columns> FROM t
  QString actualizar;  // UPDATE t SET <columns> WHERE <key>
  QString insertar;    // INSERT INTO t (<columns>) VALUES (...)
  QString borrar;      // DELETE FROM t WHERE <key>
  QString porClave;    // <key>, to order by
};
SentenciasTabla sentencias(MotorBD motor, const QString& tabla, const QStringList& clave, const QStringList& columnas);
// UPDATE t SET <named columns> WHERE <key>.
QString actualizacionParcial(MotorBD motor, const QString& tabla, const QStringList& clave, const QStringList& columnas);
}  // namespace detalle

// One column of a record: its name in the table, its kind, and how the
// member is read and written.
template <class R>
struct ColumnaTabla {
  QString nombre;
  TipoColumna tipo = TipoColumna::Texto;
  std::function<QVariant(const R&)> valor;             // the member as a value to store (empty: nothing)
  std::function<void(R&, const QVariant&)> poner;      // a stored value into the member
};

namespace detalle {
template <class M>
struct EsOpcional : std::false_type {};
template <class M>
struct EsOpcional<std::optional<M>> : std::true_type {};

template <class M>
QVariant comoValor(const M& m);
template <class M>
void desdeValor(M& m, TipoColumna tipo, const QVariant& v);

// An optional member: nothing stores as empty (its kind's default), and
// a null or blank value reads as nothing.
template <class M>
QVariant comoValor(const std::optional<M>& m) {
  return m ? comoValor(*m) : QVariant();
}
template <class M>
void desdeValor(std::optional<M>& m, TipoColumna tipo, const QVariant& v) {
  if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty()) {
    m.reset();
    return;
  }
  M x{};
  desdeValor(x, tipo, v);
  m = x;
}

template <class M>
QVariant comoValor(const M& m) {
  if constexpr (std::is_same_v<M, QString>) return m;
  else if constexpr (std::is_same_v<M, QDate>) return m.isValid() ? QVariant(m.toString(Qt::ISODate)) : QVariant();
  else if constexpr (std::is_same_v<M, bool>) return m ? 1 : 0;
  else return QVariant::fromValue(m);
}
template <class M>
void desdeValor(M& m, TipoColumna tipo, const QVariant& v) {
  if constexpr (std::is_same_v<M, QString>) m = tipo == TipoColumna::Hora ? horaLeida(v) : textoLeido(v);
  else if constexpr (std::is_same_v<M, QDate>) m = fechaLeida(v);
  else if constexpr (std::is_same_v<M, bool>) m = v.toLongLong() != 0;
  else if constexpr (std::is_floating_point_v<M>) m = static_cast<M>(v.toDouble());
  else m = static_cast<M>(v.toLongLong());
}
template <class M>
constexpr TipoColumna tipoDe() {
  if constexpr (EsOpcional<M>::value) return tipoDe<typename M::value_type>();
  else if constexpr (std::is_same_v<M, QDate>) return TipoColumna::Fecha;
  else if constexpr (std::is_same_v<M, bool>) return TipoColumna::SiNo;
  else if constexpr (std::is_floating_point_v<M>) return TipoColumna::Real;
  else if constexpr (std::is_integral_v<M>) return TipoColumna::Entero;
  else return TipoColumna::Texto;
}
}  // namespace detalle

// A column over a member; the kind follows the member's type (QString
// text, whole numbers, double real, bool Yes/No, QDate date) unless given
// (a QString member holding a time: TipoColumna::Hora).
template <class R, class M>
ColumnaTabla<R> columna(const char* nombre, M R::*miembro, std::optional<TipoColumna> tipo = std::nullopt) {
  const TipoColumna t = tipo.value_or(detalle::tipoDe<M>());
  return {QString::fromUtf8(nombre), t, [miembro](const R& r) { return detalle::comoValor(r.*miembro); },
          [miembro, t](R& r, const QVariant& v) { detalle::desdeValor(r.*miembro, t, v); }};
}

// A column over a member reached by a function (a day of an array):
// `acceso` gives a reference to it.
template <class R, class F>
ColumnaTabla<R> columnaEn(const QString& nombre, F acceso, TipoColumna tipo) {
  return {nombre, tipo, [acceso](const R& r) { return detalle::comoValor(acceso(const_cast<R&>(r))); },
          [acceso, tipo](R& r, const QVariant& v) { detalle::desdeValor(acceso(r), tipo, v); }};
}

template <class R>
class Tabla {
 public:
  Tabla(QString nombre, QStringList clave, std::vector<ColumnaTabla<R>> columnas)
      : nombre_(std::move(nombre)), clave_(std::move(clave)), columnas_(std::move(columnas)) {
    QStringList nombres;
    for (const auto& c : columnas_) nombres << c.nombre;
    for (const QString& k : clave_) indicesClave_.push_back(static_cast<int>(nombres.indexOf(k)));
    sql_[0] = detalle::sentencias(MotorBD::Sqlite, nombre_, clave_, nombres);
    sql_[1] = detalle::sentencias(MotorBD::Mysql, nombre_, clave_, nombres);
  }

  const QString& nombre() const { return nombre_; }
  const QStringList& clave() const { return clave_; }
  const std::vector<ColumnaTabla<R>>& columnas() const { return columnas_; }

  // The key of a record as stored (dates as ISO text).
  QVariantList claveDe(const R& r) const {
    QVariantList v;
    for (int i : indicesClave_) v << detalle::valorGuardado(columnas_[i].tipo, columnas_[i].valor(r));
    return v;
  }
  // Puts a key's values into the record's key members.
  void ponerClave(R& r, const QVariantList& clave) const {
    for (int i = 0; i < static_cast<int>(indicesClave_.size()) && i < clave.size(); ++i)
      columnas_[indicesClave_[i]].poner(r, clave[i]);
  }
  // A member by its column's name, as stored; an invalid value for a name
  // that is no column.
  QVariant valor(const R& r, const QString& columna) const {
    for (const auto& c : columnas_)
      if (c.nombre.compare(columna, Qt::CaseInsensitive) == 0) return detalle::valorGuardado(c.tipo, c.valor(r));
    return {};
  }
  // A record from a row read with every column by name (SELECT *).
  R deFila(const Fila& f) const {
    R r{};
    for (const auto& c : columnas_) c.poner(r, f.value(c.nombre));
    return r;
  }

  // The record with that key; nothing when there is none. A column the
  // table lacks (an older database) is an ErrorBD.
  std::optional<R> leer(const QSqlDatabase& db, const QVariantList& clave) const {
    Sentencia s(db, sql(db).leer, clave);
    if (!s.siguiente()) return std::nullopt;
    return deSentencia(s);
  }
  // The records meeting `condicion` (SQL of the program, with "?" bound to
  // `valores`), in the order given, or the key's.
  std::vector<R> leerDonde(const QSqlDatabase& db, const QString& condicion, const QVariantList& valores = {},
                           const QString& orden = {}) const {
    const detalle::SentenciasTabla& t = sql(db);
    QString texto = t.seleccion;
    if (!condicion.isEmpty()) texto += QStringLiteral(" WHERE ") + condicion;
    texto += QStringLiteral(" ORDER BY ") + (orden.isEmpty() ? t.porClave : orden);
    std::vector<R> r;
    Sentencia s(db, texto, valores);
    while (s.siguiente()) r.push_back(deSentencia(s));
    return r;
  }
  // Saves the record: the row with its key is rewritten, or added when
  // there is none. Empty members are stored as their kind's default.
  void guardar(const QSqlDatabase& db, const R& r) const {
    const QVariantList valores = valoresGuardados(r);
    QVariantList conClave = valores;
    for (int i : indicesClave_) conClave << valores[i];
    const detalle::SentenciasTabla& t = sql(db);
    if (Sentencia(db, t.actualizar, conClave).ejecutar() > 0) return;
    Sentencia(db, t.insertar, valores).ejecutar();
  }
  // Adds records one after another through one prepared INSERT, empty
  // members stored as guardar stores them: for refilling a table emptied in
  // the same unit, where no row has the key to be rewritten (a row whose key
  // is there already is an ErrorBD where the key is unique).
  class Alta {
   public:
    // The rows added: 0 when a trigger of the table set the row aside.
    int insertar(const R& r) {
      sentencia_->ligar(tabla_->valoresGuardados(r));
      return static_cast<int>(sentencia_->ejecutar());
    }

   private:
    friend class Tabla;
    Alta(const Tabla& t, const QSqlDatabase& db)
        : tabla_(&t), sentencia_(std::make_unique<Sentencia>(db, t.sql(db).insertar)) {}
    const Tabla* tabla_;
    std::unique_ptr<Sentencia> sentencia_;
  };
  Alta alta(const QSqlDatabase& db) const { return Alta(*this, db); }

  // Rewrites only the named columns of the row with the record's key; the
  // row's other columns keep what they hold. Empty members are stored as
  // their kind's default. True when there was a row with that key. A name
  // that is no column of the descriptor is an ErrorBD.
  bool actualizar(const QSqlDatabase& db, const R& r, const QStringList& nombres) const {
    QStringList columnas;
    QVariantList valores;
    for (const QString& n : nombres) {
      const auto c = std::find_if(columnas_.begin(), columnas_.end(),
                                  [&](const ColumnaTabla<R>& x) { return x.nombre.compare(n, Qt::CaseInsensitive) == 0; });
      if (c == columnas_.end())
        throw ErrorBD(QStringLiteral("Error en la base de datos: la tabla %1 no tiene la columna %2.").arg(nombre_, n));
      columnas << c->nombre;
      valores << detalle::valorGuardado(c->tipo, c->valor(r));
    }
    if (columnas.isEmpty()) return leer(db, claveDe(r)).has_value();
    valores << claveDe(r);
    return Sentencia(db, detalle::actualizacionParcial(motorDe(db), nombre_, clave_, columnas), valores).ejecutar() > 0;
  }

  // Deletes the row with that key; true when there was one.
  bool borrar(const QSqlDatabase& db, const QVariantList& clave) const {
    return Sentencia(db, sql(db).borrar, clave).ejecutar() > 0;
  }

 private:
  // Every member as stored, in the columns' order.
  QVariantList valoresGuardados(const R& r) const {
    QVariantList valores;
    valores.reserve(static_cast<qsizetype>(columnas_.size()) + static_cast<qsizetype>(clave_.size()));
    for (const auto& c : columnas_) valores << detalle::valorGuardado(c.tipo, c.valor(r));
    return valores;
  }
  // The record of a statement's current row, its columns in the
  // descriptor's order.
  R deSentencia(const Sentencia& s) const {
    R r{};
    for (int i = 0, n = std::min(static_cast<int>(columnas_.size()), s.columnas()); i < n; ++i)
      columnas_[i].poner(r, s.valor(i));
    return r;
  }
  const detalle::SentenciasTabla& sql(const QSqlDatabase& db) const {
    return sql_[motorDe(db) == MotorBD::Sqlite ? 0 : 1];
  }

  QString nombre_;
  QStringList clave_;
  std::vector<ColumnaTabla<R>> columnas_;
  std::vector<int> indicesClave_;
  detalle::SentenciasTabla sql_[2];  // SQLite's, MariaDB's
};

}  // namespace vindaro
