#pragma once
// The bulk reads of the calculation straight on SQLite, their columns read
// in place: a row's values are decoded only when the calculation shows
// them, and keys are compared as the engine orders them, so that two
// queries sorted by the same key can be walked side by side.

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace vindaro::resultados {

class LecturaEnSitio {
 public:
  // Throws ErrorBD.
  LecturaEnSitio(const QSqlDatabase& db, const char* sql);
  ~LecturaEnSitio();
  LecturaEnSitio(const LecturaEnSitio&) = delete;
  LecturaEnSitio& operator=(const LecturaEnSitio&) = delete;

  // Positions count from 0; bindings stay until bound again.
  void ligar(int posicion, const QString& valor);
  // The value of a column of another reading's current row, as it is.
  void ligar(int posicion, const LecturaEnSitio& otra, int columna);

  // Steps to the next row; false at the end (the statement is reset and
  // can run again). Throws ErrorBD.
  bool siguiente();

  bool nulo(int columna) const;
  bool entera(int columna) const;  // an INTEGER value
  long long entero(int columna) const;
  // The text of a column in place, valid until the next step; a null view
  // for NULL. Read a column's key (ValorClave) before its text.
  QByteArrayView utf8(int columna) const;
  // The text decoded (a null QString for NULL).
  QString texto(int columna) const;

 private:
  friend struct ValorClave;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* s_ = nullptr;
};

// A value of an index key kept from a row, to compare with other rows'.
struct ValorClave {
  int tipo = 0;  // SQLite's storage class
  long long entero = 0;
  double real = 0;
  std::string texto;  // a text's or a blob's bytes

  void leer(const LecturaEnSitio& q, int columna);
  bool esEntero() const;
};

// Negative, 0 or positive as SQLite orders `a` and `b` in an index: NULL,
// then numbers, texts (by their bytes, or by NOCASE's ASCII folding when
// `nocase`), blobs. 0 is also what "=" says of them on columns of the same
// affinity and collation.
int compararClave(const ValorClave& a, const ValorClave& b, bool nocase);

}  // namespace vindaro::resultados
