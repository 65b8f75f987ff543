#pragma once
// The incident log of an import run (errortraspaso of the main database):
// emptied at the start of the run, its start row, and every incident the
// readers find, added through one prepared statement.

#include "app/registros/Incidencias.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace vindaro::importacion {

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
  // A row of the package not imported (refused, or failed whole), once the
  // rows saying why are added: counted once, whatever their number.
  void filaFuera() { ++filasFuera_; }
  // The last (or only) row saying why a row of the package was not
  // imported: added, and that row counted.
  void anotarFuera(const ErrorTraspaso& incidencia) {
    anotar(incidencia);
    filaFuera();
  }
  long long filasFuera() const { return filasFuera_; }

 private:
  QSqlDatabase db_;
  std::unique_ptr<Tabla<ErrorTraspaso>::Alta> alta_;
  long long anotadas_ = 0;
  long long filasFuera_ = 0;
};

}  // namespace vindaro::importacion
