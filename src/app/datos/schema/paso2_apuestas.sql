-- Pool stakes of pigeons: one row per pigeon and pool race, with the tier
-- flags "1" to "7" (a stake of tier k sets the flags 1 to k).
CREATE TABLE PaloSeriApuestas (
    Fecha DATE NOT NULL,
    NConcurso TEXT COLLATE NOCASE NOT NULL,
    Paloma TEXT COLLATE NOCASE NOT NULL,
    "Año" INTEGER NOT NULL,
    "1" INTEGER,
    "2" INTEGER,
    "3" INTEGER,
    "4" INTEGER,
    "5" INTEGER,
    "6" INTEGER,
    "7" INTEGER,
    PRIMARY KEY (Fecha, NConcurso, Paloma, "Año")
);

-- Series stakes of members: one row per member and pool race, naming the
-- race's pool series when it was saved (one blank when it had none).
CREATE TABLE PaloSeriApuestasSeries (
    Fecha DATE NOT NULL,
    NConcurso TEXT COLLATE NOCASE NOT NULL,
    Club TEXT COLLATE NOCASE NOT NULL,
    CodigoSocio TEXT COLLATE NOCASE NOT NULL,
    CodigoSerie TEXT COLLATE NOCASE,
    "1" INTEGER,
    "2" INTEGER,
    "3" INTEGER,
    "4" INTEGER,
    "5" INTEGER,
    "6" INTEGER,
    "7" INTEGER,
    PRIMARY KEY (Fecha, NConcurso, Club, CodigoSocio)
);
