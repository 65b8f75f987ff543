-- Basket sizes of a race date and release point: most males and most
-- females one basket may hold, and whether pigeons out of competition get
-- baskets of their own.
CREATE TABLE IF NOT EXISTS ConcursoCesta (
    Fecha DATE NOT NULL,
    PuntoSuelta TEXT COLLATE NOCASE NOT NULL,
    NPalomasCestaMacho INTEGER,
    NPalomasCestaHembra INTEGER,
    SepararPorModalidad INTEGER,
    PRIMARY KEY (Fecha, PuntoSuelta)
);
