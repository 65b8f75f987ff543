/*
 * Maps each champion-pigeon listing to its championship code and title, and builds the report
 * request that sums that championship's points per pigeon. The zone listings take their code from
 * registros::campeonatoDeZona; the island listing uses a fixed code.
 */
#include "PalomaCampeona.h"

#include "registers/Clubes.h"

namespace vindaro::clasificaciones {

QString campeonatoListado(ListadoCampeonas l) {
  switch (l) {
    case ListadoCampeonas::Insular: return QStringLiteral("02");
    case ListadoCampeonas::Norte: return registros::campeonatoDeZona(QStringLiteral("NORTE"));
    case ListadoCampeonas::Centro: return registros::campeonatoDeZona(QStringLiteral("CENTRO"));
    case ListadoCampeonas::Sur: return registros::campeonatoDeZona(QStringLiteral("SUR"));
  }
  // Reached only for a value outside the four listings.
  return QString();
}

QString tituloListado(ListadoCampeonas l) {
  switch (l) {
    case ListadoCampeonas::Insular: return QStringLiteral("Paloma Campeona Insular");
    case ListadoCampeonas::Norte: return QStringLiteral("Paloma Campeona Municipal Zona Norte");
    case ListadoCampeonas::Centro: return QStringLiteral("Paloma Campeona Municipal Zona Centro");
    case ListadoCampeonas::Sur: return QStringLiteral("Paloma Campeona Municipal Zona Sur");
  }
  return QString();
}

informes::SolicitudInforme solicitudCampeonas(const QSqlDatabase& db, ListadoCampeonas l) {
  informes::SolicitudInforme s;
  s.db = db;
  s.titulo = tituloListado(l);
  // Colour, sex and owner are those of the register, one value per pigeon.
  s.sql = QStringLiteral(
      "SELECT MIN(ps.Paloma) AS \"Nº Anilla\", p.\"Año\" AS \"Año\", MIN(p.Color) AS ColorP, "
      "CASE WHEN MIN(p.Sexo) <> 0 THEN 'Macho' ELSE 'Hembra' END AS SexoP, MIN(so.Club) AS NClub, "
      "MIN(so.Codigo) AS CodigoS, MIN(so.Nombre) AS NombreS, MIN(so.Apellidos) AS ApellidosS, "
      "SUM(ps.Puntos) AS PuntosT "
      "FROM PaloSeri ps "
      "JOIN Paloma p ON p.NAnilla = ps.Paloma AND p.\"Año\" = ps.\"Año\" "
      "JOIN Socio so ON so.Club = p.Club AND so.Codigo = p.Socio "
      "WHERE ps.TCampeonato = ? AND ps.Puntos > 0 "
      "GROUP BY p.NAnilla, p.\"Año\" "
      "ORDER BY PuntosT DESC, \"Nº Anilla\", p.\"Año\"");
  // The championship code is the one bound value and fills the single placeholder. Only rows with
  // points above 0 are summed, and the inner joins drop pigeons missing from the Paloma or the
  // Socio register.
  s.valores = {campeonatoListado(l)};
  return s;
}

}  // namespace vindaro::clasificaciones
