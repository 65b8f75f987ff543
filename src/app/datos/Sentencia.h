#pragma once
// The one statement of the data layer, on SQLite and on MariaDB: every
// statement of the program runs through it (the wrappers of Datos.h, the
// table descriptors, the listings' reader). It asks the connection's unit
// first (a lost unit runs nothing), binds with the one binder and
// classifies every failure with the one classifier.

#include "app/datos/Datos.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace vindaro {

namespace unidades {
class EstadoUnidades;
}

class Sentencia {
 public:
  // On SQLite the connection's kept statement (SentenciaRepetida, text read
  // in place); through Qt's driver on any other engine, and on SQLite when
  // `porControlador`, when a value is of a kind the driver binds in a way of
  // its own or when the text holds more than one statement. Prepared and
  // bound with `valores`; nothing runs until ejecutar() or siguiente().
  // Throws ErrorBD: the lost unit's before anything else.
  Sentencia(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}, bool porControlador = false);
  ~Sentencia();
  Sentencia(const Sentencia&) = delete;
  Sentencia& operator=(const Sentencia&) = delete;

  // Binds new values, by position, for the next run.
  void ligar(const QVariantList& valores);
  // Runs a statement that gives no rows to read; the rows it changed.
  long long ejecutar();
  // Runs the statement on the first call, then steps: false at the end. A
  // row that cannot be read is an ErrorBD, never the end.
  bool siguiente();

  // The columns: how many, their names, their declared types (SQLite;
  // empty for an expression and on other engines).
  int columnas() const;
  QString nombreColumna(int columna) const;
  QString tipoDeclarado(int columna) const;
  // The current row's values, counting from 0: as the Qt driver reads them;
  // or by their stored kind, texts built from where the engine holds them.
  QVariant valor(int columna) const;
  using ClaseValor = SentenciaRepetida::ClaseValor;
  ClaseValor clase(int columna) const;
  long long entero(int columna) const;
  double real(int columna) const;
  QString texto(int columna) const;
  // A text's UTF-8 bytes, valid until the next step: where SQLite holds
  // them, or the driver's value encoded. Null for a null value.
  QByteArrayView utf8(int columna) const;

  // The driver's query, run: for the callers of ejecutar() in Datos.h.
  // Only for a statement made `porControlador`.
  QSqlQuery consulta();

 private:
  void comprobar() const;

  const QSqlDriver* driver_ = nullptr;
  unidades::EstadoUnidades* estado_ = nullptr;
  std::optional<SentenciaRepetida> directa_;
  std::optional<QSqlQuery> q_;
  bool ejecutada_ = false;
  mutable QByteArray utf8_;  // the driver's text of the last utf8()
};

}  // namespace vindaro
