#pragma once
// Record routines: saving single records with the empty-field defaults,
// deleting by key, field and emptiness tests, and navigation of a table in
// the order of one of its indexes.

#include "app/datos/Datos.h"

#include <QStringList>
#include <optional>

namespace vindaro {

// The default a saved record stores in an empty field, by declared column
// type: numbers and Yes/No 0, DATE "1900-01-01", TIME "00:00:00", text one
// blank; BLOB columns are left as they are (invalid QVariant).
QVariant valorPorDefecto(const QString& tipoDeclarado);

// A value is empty when it is null or its text form has length 0.
bool esVacio(const QVariant& v);

// A stored text as a box shows it: a text of blanks only (the one blank a
// save stores for an empty text) reads as empty.
QString textoGuardado(const Fila& f, const QString& campo);

// Saves one record of `tabla` identified by the values of `claves` (which
// `campos` must hold): updates the row with that key, or adds it when
// there is none. A table without a key is addressed by "rowid". Every field left empty (given empty, or not given on a
// new row, or null in the stored row) receives its type's default first.
// Throws ErrorBD when the write fails.
void GuardarRegistro(const QSqlDatabase& db, const QString& tabla, const Fila& campos,
                     const QStringList& claves);

// Deletes the row of `tabla` whose key columns hold `valores`. True when a
// row was deleted.
bool BorrarRegistro(const QSqlDatabase& db, const QString& tabla, const QStringList& claves,
                    const QVariantList& valores);

// True when `tabla` has a column named `campo`, compared without regard to
// case; false for a missing table. Throws ErrorBD when the table's
// definition cannot be read.
bool ExisteCampo(const QSqlDatabase& db, const QString& tabla, const QString& campo);

// True when the query returns no row. Throws ErrorBD when it fails.
bool RecordsetVacio(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});

// Columns of a table with their declared types, in table order.
struct Columna {
  QString nombre;
  QString tipo;
};
std::vector<Columna> columnasDe(const QSqlDatabase& db, const QString& tabla);

// Browses a table in the order of a list of key columns (an index order):
// first, previous, next, last, and positioning on the greatest key not
// above a given one, else the first row. `filtro` is an optional fixed
// condition with its own bound values (for example one club's members).
// A key column may be ordered and compared with a collation of its own
// (see fijarColacion); the others use the collation of their declaration.
class Navegador {
 public:
  Navegador(QSqlDatabase db, QString tabla, QStringList orden, QString filtro = {},
            QVariantList valoresFiltro = {});

  std::optional<Fila> primero() const;
  std::optional<Fila> ultimo() const;
  // Next and previous in order from the given key; nothing at the ends.
  std::optional<Fila> siguiente(const QVariantList& clave) const;
  std::optional<Fila> anterior(const QVariantList& clave) const;
  // The row with the greatest key not above `clave` (which may give only
  // the leading columns), else the first row; nothing when the table is empty.
  std::optional<Fila> posicionar(const QVariantList& clave) const;
  // Up to `n` rows from the first one not before `clave`; from the first
  // row when `clave` is empty.
  std::vector<Fila> desde(const QVariantList& clave, int n) const;
  // Up to `n` rows just before `clave`, in order; the last `n` rows when
  // `clave` is empty.
  std::vector<Fila> antes(const QVariantList& clave, int n) const;

  // Orders and compares `columna` (one of the order's columns) with the
  // named collation, which must exist on the connection.
  void fijarColacion(const QString& columna, const QString& colacion);

  // The key values of a row in this order.
  QVariantList claveDe(const Fila& f) const;

 private:
  std::vector<Fila> consulta(const QString& condicion, const QVariantList& valores, bool descendente, int n) const;
  std::optional<Fila> una(const QString& condicion, const QVariantList& valores, bool descendente) const;
  QString comparacion(const QString& op, int columnas) const;
  QString columna(int i) const;

  QSqlDatabase db_;
  QString tabla_;
  QStringList orden_;
  QString filtro_;
  QVariantList valoresFiltro_;
  QStringList colaciones_;  // per order column; empty: the declared one
};

}  // namespace vindaro
