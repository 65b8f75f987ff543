#pragma once
// The champion-pigeon listings: per championship, every pigeon that
// scored in it with the sum of its general-classification points over all
// the stored races, whatever the season, highest first.

#include "reports/Informe.h"

#include <QSqlDatabase>
#include <QString>

namespace vindaro::clasificaciones {

enum class ListadoCampeonas { Insular, Norte, Centro, Sur };

// The championship code a listing reads: "02" for the island, and for a
// zone the municipal championship the zone filter sends its clubs to.
QString campeonatoListado(ListadoCampeonas l);
// "Paloma Campeona Insular", "Paloma Campeona Municipal Zona Norte", ...
QString tituloListado(ListadoCampeonas l);

// The report request of a listing: one row per pigeon (ring, year,
// colour, sex, club, member code, name, surnames, summed points), pigeons
// whose owner is not in the members' register left out, equal sums by ring
// and year.
informes::SolicitudInforme solicitudCampeonas(const QSqlDatabase& db, ListadoCampeonas l);

}  // namespace vindaro::clasificaciones
