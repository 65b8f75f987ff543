-- A member's rows found by his key (club and member) in the tables that
-- keep the seasons' history and logs, so that moving a member to another
-- club costs his own rows, not every season's.
CREATE INDEX IF NOT EXISTS PaloConc_ClubSocio ON PaloConc (Club, Socio);
CREATE INDEX IF NOT EXISTS CambioPaloma_ClubSocio ON CambioPaloma (Club, Socio);
CREATE INDEX IF NOT EXISTS ClasificacionFinal_ClubSocio ON ClasificacionFinal (Club, Socio);
CREATE INDEX IF NOT EXISTS ErroresPaloConc_ClubSocio ON ErroresPaloConc (Club, Socio);
CREATE INDEX IF NOT EXISTS ErroresPaloma_ClubSocio ON ErroresPaloma (Club, Socio);
CREATE INDEX IF NOT EXISTS errortraspaso_ClubSocio ON errortraspaso (Club, Socio);
CREATE INDEX IF NOT EXISTS PaloSeriApuestasSeries_ClubSocio ON PaloSeriApuestasSeries (Club, CodigoSocio);
CREATE INDEX IF NOT EXISTS PaloSeriApuestasSeriesResultados_ClubSocio
    ON PaloSeriApuestasSeriesResultados (Club, CodigoSocio);
