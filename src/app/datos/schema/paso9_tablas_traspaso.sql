-- The work and log tables that carry a member's key or a ring: re-keyed by
-- the member transfer and rewritten by the ring conversions, created empty.
-- Codes and rings compare without regard to case; years are whole numbers.
CREATE TABLE IF NOT EXISTS CambioPaloma (
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS ClasificacionFinal (
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS ErroresPaloConc (
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE,
    Paloma TEXT COLLATE NOCASE,
    "Año" INTEGER
);

CREATE TABLE IF NOT EXISTS ErroresPaloma (
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE,
    NAnilla TEXT COLLATE NOCASE,
    "Año" INTEGER
);

CREATE TABLE IF NOT EXISTS "errores de pegado" (
    NAnilla TEXT COLLATE NOCASE,
    "Año" INTEGER
);

CREATE TABLE IF NOT EXISTS ErroresPaloSeri (
    Paloma TEXT COLLATE NOCASE,
    "Año" INTEGER
);

-- The press listing's scratch table: one row per club and member with a
-- placed pigeon in the race. The press listing creates it alike; this is
-- for a database without it, since the member transfer re-keys its rows.
CREATE TABLE IF NOT EXISTS Prensa (
    club TEXT COLLATE NOCASE NOT NULL,
    Nclub TEXT COLLATE NOCASE,
    socio TEXT COLLATE NOCASE NOT NULL,
    NSocio TEXT COLLATE NOCASE,
    paloma TEXT COLLATE NOCASE,
    "año" INTEGER,
    clas TEXT
);

-- The program's index name is "ClubSocio", which clashes with "ClubSocio" of Paloma.
CREATE UNIQUE INDEX IF NOT EXISTS Prensa_ClubSocio ON Prensa (club, socio);
