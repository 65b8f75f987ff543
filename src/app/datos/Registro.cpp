/*
 * Saves, deletes and tests single records, and browses a table in key order. It builds SQL text
 * with engine-quoted names and `?` placeholders and runs it through the wrappers fila, filas and
 * escribir. GuardarRegistro relies on columnasDe for the table's columns and declared types, and
 * those types feed valorPorDefecto. condicionClave and valoresClave build the key's WHERE text and
 * its values in the same order of `claves`, so placeholders and values line up. Navegador keeps
 * the order columns, an optional filter and per-column collations, and builds each of its moves on
 * consulta with a row-value comparison against a given key.
 */
#include "app/datos/Registro.h"

#include "app/comun/Formato.h"
#include "app/datos/Sentencia.h"

#include <algorithm>
#include <optional>

namespace vindaro {

// The checks run in this order on the upper-cased type. "DATETIME" takes the date default through
// its DATE prefix, and "TIMESTAMP" takes the time one. "LONGBLOB" gives an invalid QVariant.
// "VARCHAR(40)", or an empty type such as an expression column's, gives one blank. Anything else,
// such as "INTEGER" or "DECIMAL(10,2)", gives 0.
QVariant valorPorDefecto(const QString& tipoDeclarado) {
  const QString t = tipoDeclarado.trimmed().toUpper();
  if (t.startsWith(QLatin1String("DATE"))) return kFechaVaciaIso;
  if (t.startsWith(QLatin1String("TIME"))) return QStringLiteral("00:00:00");
  if (t.contains(QLatin1String("BLOB"))) return {};
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")) ||
      t.isEmpty())
    return QStringLiteral(" ");
  return 0;  // INTEGER, REAL, NUMERIC, BOOLEAN, CURRENCY ...
}

// Only a zero-length text counts as empty: 0, false and a single blank are not empty, so a value
// that already holds its default keeps it.
bool esVacio(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().isEmpty(); }

std::vector<Columna> columnasDe(const QSqlDatabase& db, const QString& tabla) {
  std::vector<Columna> r;
  // On MariaDB the catalog lists the columns of the current schema's table in declared order.
  // COLUMN_TYPE is the full type, such as "varchar(40)", which valorPorDefecto upper-cases.
  if (motorDe(db) == MotorBD::Mysql) {
    for (const Fila& f : filas(db,
                               QStringLiteral("SELECT COLUMN_NAME AS nombre, COLUMN_TYPE AS tipo FROM information_schema.COLUMNS "
                                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                               {tabla}))
      r.push_back({f.value(QStringLiteral("nombre")).toString(), f.value(QStringLiteral("tipo")).toString()});
    return r;
  }
  // The columns of an empty read of the table, from its kept statement:
  // running it once brings it up to date with the table's definition.
  // The table's pragma is asked when the table cannot be read that way
  // (a missing table has no columns).
  std::optional<Sentencia> q;
  try {
    q.emplace(db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(ident(tabla)));
  } catch (const ErrorBD& e) {
    if (e.unidadPerdida()) throw;
  }
  if (q) {
    // The LIMIT 0 read yields no row, but the prepared statement still reports each column's name
    // and declared type. On the driver path tipoDeclarado is empty, and valorPorDefecto then
    // treats the column as text.
    q->siguiente();
    for (int i = 0; i < q->columnas(); ++i) r.push_back({q->nombreColumna(i), q->tipoDeclarado(i)});
    return r;
  }
  for (const Fila& f : filas(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {tabla}))
    r.push_back({f.value(QStringLiteral("name")).toString(), f.value(QStringLiteral("type")).toString()});
  return r;
}

// A text of blanks only, like the single blank a save stores, becomes a null QString; any other
// text keeps its blanks, so " Ana " stays " Ana ".
QString textoGuardado(const Fila& f, const QString& campo) {
  const QString t = f.value(campo).toString();
  return t.trimmed().isEmpty() ? QString() : t;
}

namespace {
// Yields one "name = ?" per key, joined by AND in the order of `claves`, for example `Club` = ?
// AND `Numero` = ? on MariaDB.
QString condicionClave(MotorBD motor, const QStringList& claves) {
  QStringList partes;
  for (const auto& c : claves) partes << ident(motor, c) + QStringLiteral(" = ?");
  return partes.join(QStringLiteral(" AND "));
}

// Takes each key value from `campos` by exact name and throws before any SQL runs when one is
// absent; a key given with a null value is passed on as null.
QVariantList valoresClave(const Fila& campos, const QStringList& claves) {
  QVariantList v;
  for (const auto& c : claves) {
    if (!campos.contains(c)) throw ErrorBD(QStringLiteral("Falta el valor de la clave %1.").arg(c));
    v << campos.value(c);
  }
  return v;
}
}  // namespace

void GuardarRegistro(const QSqlDatabase& db, const QString& tabla, const Fila& campos, const QStringList& claves) {
  const auto columnas = columnasDe(db, tabla);
  // columnasDe returns an empty list, not an error, for a table that does not exist, so an empty
  // list is taken as absence.
  if (columnas.empty()) throw ErrorBD(QStringLiteral("No existe la tabla %1.").arg(tabla));
  // Names compared without regard to case; most differ in length already.
  const auto mismoNombre = [](const QString& a, const QString& b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
  };
  // Every given field must name a column, in any case, before anything is read or written. "rowid"
  // passes only so it can serve as a key; columnasDe does not list it unless the table declares
  // such a column, so it is not written.
  for (auto it = campos.begin(); it != campos.end(); ++it) {
    bool existe = it.key().compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0;
    for (const auto& c : columnas) existe = existe || mismoNombre(c.nombre, it.key());
    if (!existe) throw ErrorBD(QStringLiteral("La tabla %1 no tiene el campo %2.").arg(tabla, it.key()));
  }
  const QVariantList clave = valoresClave(campos, claves);
  const MotorBD motor = motorDe(db);
  Fila actual;
  // With no keys there is nothing to look up, so the record is inserted.
  if (!claves.isEmpty()) {
    actual = fila(db, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(ident(motor, tabla), condicionClave(motor, claves)),
                  clave);
  }
  const bool existe = !actual.isEmpty();

  // Returns an engaged optional even for a null or empty given value, so a field the caller
  // cleared is told apart from one not given at all.
  auto buscar = [&](const QString& nombre) -> std::optional<QVariant> {
    for (auto it = campos.begin(); it != campos.end(); ++it)
      if (mismoNombre(it.key(), nombre)) return it.value();
    return std::nullopt;
  };

  QStringList nombres;
  QVariantList valores;
  // Each column takes the given value, else the stored one when the row exists, else nothing.
  // Example: a new row of (Id INTEGER, Nombre TEXT, Foto BLOB) with campos {Id: 5} gets Id 5 and
  // one blank for Nombre, while Foto is left out, so it runs INSERT (Id, Nombre) VALUES (5, ' ').
  for (const auto& c : columnas) {
    QVariant v;
    if (auto dado = buscar(c.nombre)) {
      v = *dado;
    } else if (existe) {
      v = actual.value(c.nombre);
    }
    // Empty covers a given empty value, a stored null and a column with no value; each gets its
    // type's default, except a BLOB, whose default is invalid.
    if (esVacio(v)) {
      const QVariant d = valorPorDefecto(c.tipo);
      if (d.isValid()) {
        v = d;
      } else if (!buscar(c.nombre)) {
        continue;  // a BLOB never assigned keeps what it holds
      }
    }
    nombres << c.nombre;
    valores << v;
  }

  // Every listed column is rewritten, including columns the caller did not give. The SET
  // placeholders come before the key's WHERE placeholders, hence valores followed by clave.
  if (existe) {
    QStringList asignaciones;
    for (const auto& n : nombres) asignaciones << ident(motor, n) + QStringLiteral(" = ?");
    escribir(db,
             QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                 .arg(ident(motor, tabla), asignaciones.join(QStringLiteral(", ")), condicionClave(motor, claves)),
             valores + clave);
  } else {
    // Columns left out of the insert, here only an unassigned BLOB, take whatever the table's
    // definition gives them.
    QStringList ids, marcas;
    for (const auto& n : nombres) {
      ids << ident(motor, n);
      marcas << QStringLiteral("?");
    }
    escribir(db,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(ident(motor, tabla), ids.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
             valores);
  }
}

// True when the DELETE changed at least one row; `valores` must follow the order of `claves`.
bool BorrarRegistro(const QSqlDatabase& db, const QString& tabla, const QStringList& claves,
                    const QVariantList& valores) {
  const MotorBD motor = motorDe(db);
  return escribir(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(ident(motor, tabla), condicionClave(motor, claves)),
                  valores) > 0;
}

// Compares upper-cased names, so "nombre" matches a column "Nombre".
bool ExisteCampo(const QSqlDatabase& db, const QString& tabla, const QString& campo) {
  // A missing table has no columns: no error.
  for (const auto& c : columnasDe(db, tabla))
    if (c.nombre.toUpper() == campo.toUpper()) return true;
  return false;
}

// Reads only the first row; a query that fails throws instead of counting as empty.
bool RecordsetVacio(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  return fila(db, sql, valores).isEmpty();
}

// colaciones_ starts with one empty string per order column, so it is indexed by the column's
// position in the order.
Navegador::Navegador(QSqlDatabase db, QString tabla, QStringList orden, QString filtro, QVariantList valoresFiltro)
    : db_(std::move(db)),
      tabla_(std::move(tabla)),
      orden_(std::move(orden)),
      filtro_(std::move(filtro)),
      valoresFiltro_(std::move(valoresFiltro)),
      colaciones_(orden_.size()) {}

// The column is looked up in the order by exact, case-sensitive name.
void Navegador::fijarColacion(const QString& columna, const QString& colacion) {
  const auto i = orden_.indexOf(columna);
  if (i < 0) throw ErrorBD(QStringLiteral("La columna %1 no forma parte del orden.").arg(columna));
  colaciones_[i] = colacion;
}

// Quotes the name with double quotes and adds the collation when one is set, for example "Nombre"
// COLLATE NOCASE. The same text serves in ORDER BY and in comparisons, so both follow one order.
QString Navegador::columna(int i) const {
  QString c = ident(orden_[i]);
  if (!colaciones_[i].isEmpty()) c += QStringLiteral(" COLLATE ") + colaciones_[i];
  return c;
}

// Compares the first `columnas` order columns as one row value, which SQL orders column by column.
// With order (Club, Numero) and 2 columns, ">" gives ("Club","Numero") > (?,?). Both a later
// number in the same club and any row of a later club qualify.
QString Navegador::comparacion(const QString& op, int columnas) const {
  QStringList ids, marcas;
  for (int i = 0; i < columnas; ++i) {
    ids << columna(i);
    marcas << QStringLiteral("?");
  }
  return QStringLiteral("(%1) %2 (%3)").arg(ids.join(','), op, marcas.join(','));
}

// The placeholders appear as filter, then condition, then LIMIT, so values are bound as
// valoresFiltro_, then `valores`, then n. Descending order reverses every order column at once.
std::vector<Fila> Navegador::consulta(const QString& condicion, const QVariantList& valores, bool descendente,
                                      int n) const {
  QStringList partes;
  if (!filtro_.isEmpty()) partes << '(' + filtro_ + ')';
  if (!condicion.isEmpty()) partes << condicion;
  QStringList orden;
  for (int i = 0; i < orden_.size(); ++i) orden << columna(i) + (descendente ? QStringLiteral(" DESC") : QString());
  const QString sql = QStringLiteral("SELECT * FROM %1%2 ORDER BY %3 LIMIT ?")
                          .arg(ident(tabla_),
                               partes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND ")),
                               orden.join(','));
  return filas(db_, sql, valoresFiltro_ + valores + QVariantList{n});
}

std::optional<Fila> Navegador::una(const QString& condicion, const QVariantList& valores, bool descendente) const {
  auto r = consulta(condicion, valores, descendente, 1);
  if (r.empty()) return std::nullopt;
  return r.front();
}

std::optional<Fila> Navegador::primero() const { return una({}, {}, false); }
std::optional<Fila> Navegador::ultimo() const { return una({}, {}, true); }

// Strictly greater with ascending order gives the nearest row after the key. When the key gives
// fewer columns than the order, every row sharing that prefix is skipped.
std::optional<Fila> Navegador::siguiente(const QVariantList& clave) const {
  return una(comparacion(QStringLiteral(">"), static_cast<int>(clave.size())), clave, false);
}

// Strictly less, read descending, gives the nearest row before the key.
std::optional<Fila> Navegador::anterior(const QVariantList& clave) const {
  return una(comparacion(QStringLiteral("<"), static_cast<int>(clave.size())), clave, true);
}

// The greatest key not above `clave` comes first in a descending read with <=. When every row lies
// above it, the first row answers instead. For keys 3, 7 and 9, clave 8 gives 7 and clave 1 gives
// 3.
std::optional<Fila> Navegador::posicionar(const QVariantList& clave) const {
  if (auto f = una(comparacion(QStringLiteral("<="), static_cast<int>(clave.size())), clave, true)) return f;
  return primero();
}

std::vector<Fila> Navegador::desde(const QVariantList& clave, int n) const {
  // An empty key adds no condition, so the read starts at the first row.
  if (clave.isEmpty()) return consulta({}, {}, false, n);
  return consulta(comparacion(QStringLiteral(">="), static_cast<int>(clave.size())), clave, false, n);
}

// Reads descending to take the n rows nearest below the key, then reverses them into ascending
// order. For keys 1 to 10, clave 6 and n 3, it reads 5, 4, 3 and returns 3, 4, 5.
std::vector<Fila> Navegador::antes(const QVariantList& clave, int n) const {
  auto r = clave.isEmpty() ? consulta({}, {}, true, n)
                           : consulta(comparacion(QStringLiteral("<"), static_cast<int>(clave.size())), clave, true, n);
  std::reverse(r.begin(), r.end());
  return r;
}

// The values follow orden_, so the result can be passed straight to siguiente, anterior or desde.
QVariantList Navegador::claveDe(const Fila& f) const {
  QVariantList r;
  for (const auto& c : orden_) r << f.value(c);
  return r;
}

}  // namespace vindaro
