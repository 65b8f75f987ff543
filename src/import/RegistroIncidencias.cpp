/*
 * Writes the import's incident log into errortraspaso. One prepared insert, built at construction
 * from the main database, serves every row, and each successful insert raises the count that
 * anotadas returns.
 */
#include "import/RegistroIncidencias.h"

#include "app/datos/Datos.h"

namespace vindaro::importacion {

QString textoInicio(QDate desde, QDate hasta) {
  const QString formato = QStringLiteral("dd/MM/yyyy");
  // The dd/MM/yyyy format puts the day first and pads day and month to two digits.
  return QStringLiteral("INICIO DEL TRASPASO DE INFORMACIÓN. %1 - %2").arg(desde.toString(formato), hasta.toString(formato));
}

RegistroIncidencias::RegistroIncidencias(const QSqlDatabase& principal)
    : db_(principal), alta_(std::make_unique<Tabla<ErrorTraspaso>::Alta>(tablaErroresTraspaso().alta(principal))) {}

RegistroIncidencias::~RegistroIncidencias() = default;

// Runs on db_ directly rather than through the prepared insert.
void RegistroIncidencias::vaciar() { escribir(db_, QStringLiteral("DELETE FROM errortraspaso")); }

void RegistroIncidencias::inicio(QDate hoy, const QString& club, QDate desde, QDate hasta) {
  ErrorTraspaso e;
  e.Fecha = hoy;
  e.Club = club;
  e.Descripcion = textoInicio(desde, hasta);
  anotar(e);
}

void RegistroIncidencias::anotar(const ErrorTraspaso& incidencia) {
  alta_->insertar(incidencia);
  // Counted only after the insert returns, so an insert that throws ErrorBD leaves the count
  // unchanged.
  ++anotadas_;
}

}  // namespace vindaro::importacion
