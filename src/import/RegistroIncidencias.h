#pragma once
// The incident log of an import run (errortraspaso of the main database):
// emptied at the start of the run, its start row, and every incident the
// readers find, added through one prepared statement.

#include "app/registros/Incidencias.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

namespace vindaro::importacion {

// What became of the rows one step read of one table of the package, each
// in exactly one of: taken (added or overwritten), already there (the
// register held it as the package has it: nothing written), left out
// (logged with why), or passed over by a rule of the system (another
// club's, outside the period...: no log row). Rows a step's own reading
// leaves unread (the member box, the zone condition) are not counted.
// Of the taken, those taken in part: stored without a field the package
// lacks or brings in a value its column cannot take (each field logged
// with why); they are among the taken, not a fifth outcome.
struct CuentaFilas {
  QString tabla;  // what the step read, as the log's readers name it
  long long tomadas = 0, yaEstaban = 0, fuera = 0, porRegla = 0;
  long long enParte = 0;  // of `tomadas`
  // The rows read that were the run's to take: every row but those passed over.
  long long delClub() const { return tomadas + yaEstaban + fuera; }
  bool operator==(const CuentaFilas&) const = default;
};

// The start row's text: the period as the date boxes show it.
QString textoInicio(QDate desde, QDate hasta);

// Writes the log on the main database; every row inside the caller's unit.
// Empty fields are stored as their defaults (" " and 0). Throws ErrorBD.
class RegistroIncidencias {
 public:
  explicit RegistroIncidencias(const QSqlDatabase& principal);
  ~RegistroIncidencias();
  RegistroIncidencias(const RegistroIncidencias&) = delete;
  RegistroIncidencias& operator=(const RegistroIncidencias&) = delete;

  // Deletes every row of the log: an earlier import's or results calculation's.
  void vaciar();
  // The run's first row: today, the run's club, the period.
  void inicio(QDate hoy, const QString& club, QDate desde, QDate hasta);
  void anotar(const ErrorTraspaso& incidencia);
  // Rows added by this writer.
  long long anotadas() const { return anotadas_; }
  // The count of the rows read from here on: what a step reads, once for
  // each table, before its first row.
  void contar(const QString& tabla) { cuentas_.push_back({tabla}); }
  // A row of the package taken, found already there, or passed over by a
  // rule; counted in the open count.
  void tomada() { ++cuenta().tomadas; }
  // A row stored without one or more of its fields, once the rows saying
  // which and why are added: taken, and counted taken in part.
  void tomadaEnParte() {
    ++filasEnParte_;
    CuentaFilas& c = cuenta();
    ++c.tomadas;
    ++c.enParte;
  }
  // `tomadaEnParte` when `enParte`, else `tomada`.
  void tomada(bool enParte) { enParte ? tomadaEnParte() : tomada(); }
  void yaEstaba() { ++cuenta().yaEstaban; }
  void porRegla() { ++cuenta().porRegla; }
  // A row of the package not imported (refused, or failed whole), once the
  // rows saying why are added: counted once, whatever their number.
  void filaFuera() {
    ++filasFuera_;
    ++cuenta().fuera;
  }
  // The last (or only) row saying why a row of the package was not
  // imported: added, and that row counted.
  void anotarFuera(const ErrorTraspaso& incidencia) {
    anotar(incidencia);
    filaFuera();
  }
  long long filasFuera() const { return filasFuera_; }
  long long filasEnParte() const { return filasEnParte_; }
  // Every count, in the order the steps opened them.
  const std::vector<CuentaFilas>& cuentas() const { return cuentas_; }

 private:
  // The open count; one without a name when a step counts before opening one.
  CuentaFilas& cuenta() {
    if (cuentas_.empty()) cuentas_.push_back({});
    return cuentas_.back();
  }

  QSqlDatabase db_;
  std::unique_ptr<Tabla<ErrorTraspaso>::Alta> alta_;
  long long anotadas_ = 0;
  long long filasFuera_ = 0;
  long long filasEnParte_ = 0;
  std::vector<CuentaFilas> cuentas_;
};

}  // namespace vindaro::importacion
