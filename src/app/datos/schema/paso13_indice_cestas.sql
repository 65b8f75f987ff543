-- The pigeons of one basket of a date, with their keys: the basket window
-- reads a date's entries in basket and ring order from the index alone,
-- with no sort and no visit to the table.
DROP INDEX IF EXISTS PaloConc_FechaCesta;
CREATE INDEX PaloConc_FechaCesta ON PaloConc (Fecha, NumeroCesta, Paloma, "Año");
