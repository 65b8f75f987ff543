-- A member's basketing of a race date and release point: begun when the
-- member's basketing is opened, finished when the desk closes it.
CREATE TABLE IF NOT EXISTS Enceste (
    Club TEXT COLLATE NOCASE NOT NULL,
    Socio TEXT COLLATE NOCASE NOT NULL,
    FechaConcurso DATE NOT NULL,
    PuntoSuelta TEXT COLLATE NOCASE NOT NULL,
    Finalizado INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX IF NOT EXISTS PrimaryKey ON Enceste (Club, Socio, FechaConcurso, PuntoSuelta);
