-- The pool prizes of a race as last stored: a pigeon's per tier (general
-- pool) and a member's in the race's pool series (series pool). Tier i's
-- prize is in field "i"; 0 when the entry won nothing in it.
CREATE TABLE IF NOT EXISTS PaloSeriApuestasResultados (
    Fecha DATE NOT NULL,
    NConcurso TEXT COLLATE NOCASE NOT NULL,
    Paloma TEXT COLLATE NOCASE NOT NULL,
    "Año" INTEGER NOT NULL,
    "1" REAL NOT NULL DEFAULT 0,
    "2" REAL NOT NULL DEFAULT 0,
    "3" REAL NOT NULL DEFAULT 0,
    "4" REAL NOT NULL DEFAULT 0,
    "5" REAL NOT NULL DEFAULT 0,
    "6" REAL NOT NULL DEFAULT 0,
    "7" REAL NOT NULL DEFAULT 0,
    CONSTRAINT PrimaryKey PRIMARY KEY (Fecha, NConcurso, Paloma, "Año")
);

CREATE TABLE IF NOT EXISTS PaloSeriApuestasSeriesResultados (
    Fecha DATE NOT NULL,
    NConcurso TEXT COLLATE NOCASE NOT NULL,
    Club TEXT COLLATE NOCASE NOT NULL,
    CodigoSocio TEXT COLLATE NOCASE NOT NULL,
    CodigoSerie TEXT COLLATE NOCASE NOT NULL,
    "1" REAL NOT NULL DEFAULT 0,
    "2" REAL NOT NULL DEFAULT 0,
    "3" REAL NOT NULL DEFAULT 0,
    "4" REAL NOT NULL DEFAULT 0,
    "5" REAL NOT NULL DEFAULT 0,
    "6" REAL NOT NULL DEFAULT 0,
    "7" REAL NOT NULL DEFAULT 0,
    CONSTRAINT PrimaryKey PRIMARY KEY (Fecha, NConcurso, Club, CodigoSocio, CodigoSerie)
);
