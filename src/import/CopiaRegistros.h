#pragma once
// The readers' one way of storing a package row in the main table of the
// same name, field by field: every column the main table has takes the
// package's column of the same name (compared without regard to case); an
// empty value (null or an empty text) stores its type's default, as a
// saved record does. A column the package lacks is a failed field of every
// record: an updated row keeps its stored value there, an added row its
// type's default; the reader logs it through `faltantes`. Columns the reader
// sets itself (`propios`) take the value it gives for each row.
//
// Both statements are prepared once for the run. A store the main database
// refuses throws ErrorBD; the reader rolls that record back and logs it (a
// lost unit, ErrorBD::unidadPerdida(), ends the run instead).

#include "app/datos/Datos.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace vindaro::importacion {

// The index of a reading's column by name, without regard to case; -1 when
// the reading has no such column.
int columnaDe(const SentenciaRepetida& lectura, const QString& nombre);
// The same for a column the reader cannot do without: throws ErrorBD naming
// the package's table when the reading lacks it.
int columnaExigida(const SentenciaRepetida& lectura, const QString& tabla, const QString& nombre);

class CopiaRegistros {
 public:
  // `tabla` is the main table, `clave` its key columns (the reading must
  // carry them), `fuente` the package's reading, whose current row is the
  // one stored. Throws ErrorBD when the main table cannot be read or lacks
  // a key or own column, or the reading lacks a key column.
  CopiaRegistros(const QSqlDatabase& principal, const QString& tabla, const QStringList& clave,
                 const SentenciaRepetida& fuente, const QStringList& propios = {});
  ~CopiaRegistros();
  CopiaRegistros(const CopiaRegistros&) = delete;
  CopiaRegistros& operator=(const CopiaRegistros&) = delete;

  // The main table's columns the package lacks (own columns not counted),
  // in table order, as the main table names them.
  const QStringList& faltantes() const { return faltantes_; }

  // The value of an own column (its place in `propios`) for the next store;
  // an empty value stores the type's default.
  void fijar(int propio, const QVariant& valor);

  // Overwrites the stored row whose key the current source row holds; true
  // when there was one. Columns the package lacks keep their value.
  bool actualizar();
  // Adds the current source row; columns the package lacks take their default.
  void insertar();

 private:
  struct Campo {
    QString nombre;
    int fuente = -1;  // column of the reading; -1: own or missing
    int propio = -1;  // place in `propios`; -1: not own
    QVariant defecto;
  };
  void ligarCampo(SentenciaRepetida& s, int posicion, const Campo& c) const;

  const SentenciaRepetida& fuente_;
  std::vector<Campo> campos_;     // the main table's columns, in order
  std::vector<int> clave_;        // reading columns of the key, in key order
  std::vector<int> actualizados_; // campos_ set by the update (not missing ones)
  std::vector<QVariant> propios_;
  QStringList faltantes_;
  std::unique_ptr<SentenciaRepetida> actualizar_, insertar_;
};

// A value read from a package column that could not be understood.
struct ValorIlegible {};

// A yes/no value of the package: null or empty is no; a number, or a
// number's text, is yes when not 0; anything else throws ValorIlegible.
bool leerSiNo(const SentenciaRepetida& s, int col);

}  // namespace vindaro::importacion
