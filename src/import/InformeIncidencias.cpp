#include "import/InformeIncidencias.h"

namespace vindaro::importacion {

informes::SolicitudInforme solicitudInformeIncidencias(const QSqlDatabase& db, const QString& club,
                                                       const QString& nombreClub) {
  informes::SolicitudInforme s;
  s.db = db;
  s.sql = QStringLiteral(
      // A row of no pigeon (a race's or a series' error, a summary of the
      // run) has year 0 and a blank ring, or "0" (the summaries): the year
      // and that "0" shown empty. The rows keep the order of their stored
      // values.
      "SELECT Fecha, Club, Socio AS \"Socio/NºConc\", "
      "CASE WHEN trim(Paloma) = '0' THEN NULL ELSE Paloma END AS Paloma, NULLIF(\"Año\", 0) AS \"Año\", "
      "Descripcion AS \"Error (Estado Fed, Estado Club)\" "
      "FROM errortraspaso "
      "ORDER BY Fecha, Club, Socio, \"Año\", errortraspaso.Paloma, Descripcion DESC");
  s.titulo = QStringLiteral("Errores en la importación: ") + club + QStringLiteral(", ") + nombreClub;
  s.FormatoColumnas = QStringLiteral("15^|15^|15^|15^|15^|110<");
  s.Orientacion = true;
  return s;
}

QString preguntaInformeIncidencias(const QString& club) {
  return QStringLiteral("¿Desea ver el informe de incidencias del Club ") + club + QStringLiteral("?");
}

}  // namespace vindaro::importacion
