-- Lookups of one pigeon's rows in a race date, and of one basket's pigeons.
-- A pigeon's race rows, in race-number order, by date, ring and year: the
-- index keeps its name and gains the race number, so that a lookup by the
-- pigeon's key never prefers the date index to save the sort.
DROP INDEX IF EXISTS FechaPaloma;
CREATE INDEX FechaPaloma ON PaloSeri (Fecha, Paloma, "Año", NConcurso);
-- A race's entries by modality: its totals counted from the index alone.
CREATE INDEX IF NOT EXISTS PaloSeri_FechaConcursoModalidad ON PaloSeri (Fecha, NConcurso, Modalidad);
-- A pigeon's stakes in the races of a date.
CREATE INDEX IF NOT EXISTS PaloSeriApuestas_FechaPaloma ON PaloSeriApuestas (Fecha, Paloma, "Año");
-- The pigeons of one basket of a date.
CREATE INDEX IF NOT EXISTS PaloConc_FechaCesta ON PaloConc (Fecha, NumeroCesta);
