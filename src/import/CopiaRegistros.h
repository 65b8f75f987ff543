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
// Every copied value is checked against its main column before it is
// stored (see revisar()): its kind (a whole number, a Yes/No, a number, a
// date, a time of day), and for a text the size of its field, a club or
// member code in its digit form. How each column is checked is worked out
// once, when the copy is made; a row costs a comparison per field.
//
// Both statements are prepared once for the run. A store the main database
// refuses throws ErrorBD, having stored nothing of the row (each store is one
// statement); the reader logs it (a lost unit, ErrorBD::unidadPerdida(),
// ends the run instead).

#include "app/datos/Datos.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace vindaro::importacion {

// The index of a reading's column by name, without regard to case; -1 when
// the reading has no such column.
int columnaDe(const SentenciaRepetida& lectura, const QString& nombre);
// The same for a column the reader cannot do without: throws ErrorBD naming
// the package's table when the reading lacks it.
int columnaExigida(const SentenciaRepetida& lectura, const QString& tabla, const QString& nombre);

// How a value is checked against the column that takes it.
enum class ClaseCampo {
  Libre,   // not checked (a column of no known kind)
  Entero,  // a whole number
  SiNo,    // a Yes/No: a whole number, 0 no
  Real,    // a number
  Fecha,   // "yyyy-MM-dd", a time of day after it allowed
  Hora,    // "HH:MM" or "HH:MM:SS", a date before it allowed: stored "HH:MM:SS"
  Texto,   // at most `longitud` characters, blanks and all
  Codigo,  // a code in digit form: at most `longitud` digits, no blank
};
struct ComprobacionCampo {
  ClaseCampo clase = ClaseCampo::Libre;
  int longitud = 0;
};

// The check of a column of the main table: its field in the original
// schema (its kind, its size) where known, else by its declared type, a
// text taking at most 255 characters as the old text fields did.
ComprobacionCampo comprobacionDe(const QString& tabla, const QString& columna, const QString& tipoDeclarado);

// A value of a row read once from its reading: its kind, and the number or
// the text's bytes (where SQLite holds them, good until the reading steps).
struct ValorLeido {
  SentenciaRepetida::ClaseValor clase = SentenciaRepetida::ClaseValor::Nulo;
  long long entero = 0;
  double real = 0;
  QByteArrayView utf8;  // a text's bytes
};

// A value checked: nothing when the column cannot take it; else the value
// to store, or an invalid QVariant when it is stored as it stands. An empty
// value is not checked here: it stores the default.
std::optional<QVariant> valorAdmitido(const ComprobacionCampo& c, const QVariant& valor);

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
  // an empty value stores the type's default. False when the column cannot
  // take it: it is then stored as a failed field (kept on an update, the
  // default on an insert) and the reader logs it.
  bool fijar(int propio, const QVariant& valor);
  // Why the value last given to an own column failed (see Fallo::motivo);
  // empty when it did not.
  const QString& motivoPropio(int propio) const { return motivosPropios_.at(propio); }

  // The current source row checked field by field against the main table.
  // A failed field is left out of the next store (an updated row keeps its
  // stored value there, an added row takes the default); a failed key field
  // refuses the record, which must not be stored. Each copied value is read
  // here once, and the stores of the same row bind what this read, where
  // the reading holds it. A row is checked once: a store of a row not
  // checked checks it itself (and throws ErrorBD, storing nothing, when a
  // key fails), so no row stores what another row's check found.
  struct Fallo {
    QString campo;       // the main table's column
    bool clave = false;  // one of the key columns
    // Why, for the reader's error row, naming the field: a text over its
    // field's size with its size and the limit ("El campo Color ocupa 300
    // caracteres, más de los 255 que puede ocupar"), any other value by what
    // its column takes ("El campo HSuelta no trae una hora").
    QString motivo;
  };
  struct Revision {
    int campos = 0;      // copied fields, not of the key, that failed
    bool clave = false;  // a key field failed
    std::vector<Fallo> fallos;  // every copied field that failed, key ones too, in table order
    // Whether the column `campo` (any letter case) failed.
    bool fallo(const QString& campo) const;
    // Why the first key column that failed did, for the record's error row
    // (see Fallo::motivo).
    QString motivoClave() const;
  };
  Revision revisar();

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
    ComprobacionCampo comprobacion;
    bool clave = false;    // one of the key columns
    bool fallido = false;  // the current row's value failed its check
    ValorLeido leido;      // the current row's value, read by revisar()
    QVariant normal;       // valid: the current value in the column's own form
  };
  // `actualizando`: a failed field binds null, which the update's
  // IFNULL turns into the stored value; on an insert, the default. A
  // source's text is bound where the source holds it: the update and the
  // insert run on the row they were bound from, and bind it again on the next.
  void ligarCampo(SentenciaRepetida& s, int posicion, const Campo& c, bool actualizando) const;
  // The current row's copied values read, once a row.
  void leer();
  // The current row checked, if it was not, before a store.
  void revisarParaGuardar();

  const SentenciaRepetida& fuente_;
  std::vector<Campo> campos_;     // the main table's columns, in order
  std::vector<int> clave_;        // reading columns of the key, in key order
  std::vector<int> actualizados_; // campos_ set by the update (not missing ones)
  std::vector<QVariant> propios_;
  std::vector<int> campoDePropio_;      // campos_ index of each own column
  std::vector<char> propioFallido_;     // the value given failed its column
  std::vector<QString> motivosPropios_;  // why, when it was a size
  std::vector<int> revisados_;          // campos_ copied from the package and checked
  std::vector<int> copiados_;           // campos_ copied from the package, checked or not
  QStringList faltantes_;
  std::unique_ptr<SentenciaRepetida> actualizar_, insertar_;
  unsigned long long filaLeida_ = ~0ULL;  // the reading's row whose values `leido` holds
  std::optional<Revision> revisada_;       // that row's check, once made
  bool constantesLigadas_ = false;  // the insert holds the missing columns' values
};

// Why a field the package lacks is left out of every row: "El paquete no
// trae el campo <campo>".
QString motivoFaltante(const QString& campo);
// A reader's error row with the reason a field failed, when there is one:
// "<error>. <motivo>."; the error row alone otherwise.
QString conMotivo(const QString& error, const QString& motivo);
// Why a record's look-up or store failed, for its error row: the
// database's own words, without their last full stop.
QString motivoError(const ErrorBD& e);

// A value read from a package column that could not be understood.
struct ValorIlegible {};



// A yes/no value of the package: null or empty is no; a number, or a
// number's text, is yes when not 0; anything else throws ValorIlegible.
bool leerSiNo(const SentenciaRepetida& s, int col);

}  // namespace vindaro::importacion
