-- Base schema of the ring-range database vindarorangos.mdb, run when the file is created.
-- One statement per table or index, each ending with a semicolon at the end of its line.
-- Serials are whole numbers without the type letters; codes and types are texts.

-- The ring ranges the federation hands each club per year, delivered in the file: the program
-- reads them and writes none. ActualizadoWEB 1 once the club's ranges of the year are on the web.
CREATE TABLE IF NOT EXISTS RangoAnillas (
    CodigoClub TEXT COLLATE NOCASE,
    idAnio INTEGER,
    Tipo TEXT COLLATE NOCASE,
    AnillaInicial INTEGER,
    AnillaFinal INTEGER,
    ActualizadoWEB INTEGER
);

-- The ranges a club shares out among its members, cut out of its own ranges of the year.
CREATE TABLE IF NOT EXISTS RangoAnillasSocio (
    idAnio INTEGER,
    CodigoClub TEXT COLLATE NOCASE,
    CodigoSocio TEXT COLLATE NOCASE,
    Tipo TEXT COLLATE NOCASE,
    AnillaInicial INTEGER,
    AnillaFinal INTEGER
);

CREATE UNIQUE INDEX IF NOT EXISTS RangoAnillasSocio_clave ON RangoAnillasSocio (idAnio, CodigoClub, CodigoSocio, Tipo, AnillaInicial);
