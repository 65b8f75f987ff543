-- The work tables of the absolute champion listing: a pigeon's points per race date and
-- championship, in this order of fields.
CREATE TABLE IF NOT EXISTS PaloSeriAux (
    fecha DATE,
    paloma TEXT COLLATE NOCASE,
    puntos INTEGER,
    tcampeonato TEXT COLLATE NOCASE
);

CREATE INDEX IF NOT EXISTS fecha ON PaloSeriAux (fecha);

CREATE TABLE IF NOT EXISTS PaloSeriAux2 (
    fecha DATE,
    paloma TEXT COLLATE NOCASE,
    puntos INTEGER,
    tcampeonato TEXT COLLATE NOCASE
);
