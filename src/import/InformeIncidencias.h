#pragma once
// The incident report of the last import (or results pass): every row of
// the incident log, in the preview, landscape.

#include "reports/Informe.h"

#include <QSqlDatabase>
#include <QString>

namespace vindaro::importacion {

// The report's request: every row ordered by date, club, member (or race
// number), year and ring, the description last and descending; titled
// "Errores en la importación: <club>, <name>".
informes::SolicitudInforme solicitudInformeIncidencias(const QSqlDatabase& db, const QString& club,
                                                       const QString& nombreClub);

// The question after a run at the federation.
QString preguntaInformeIncidencias(const QString& club);

}  // namespace vindaro::importacion
