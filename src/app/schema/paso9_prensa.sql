-- The press listing's work table: one row per club and member with a placed
-- pigeon in the race listed last, with his places in ascending order.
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
