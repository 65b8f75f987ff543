-- Base schema of the clock-terminal database VindaroTerminal.mdb, run when the file is
-- created. The start-up upgrade of this file then adds the layout formats, the clock
-- types, the device settings of the terminals and the standard rows.
-- One statement per table or index, each ending with a semicolon at the end of its line.

-- Clock terminals and terminal files, one per five-digit code.
CREATE TABLE Terminal (
    Codigo TEXT COLLATE NOCASE NOT NULL,
    Nombre TEXT COLLATE NOCASE,
    NombreFichero TEXT,
    PRIMARY KEY (Codigo)
);

CREATE INDEX Nombre ON Terminal (Nombre);

-- Fixed-column layout of a terminal's file: one row per named field. No key.
CREATE TABLE CamposFicheros (
    Codigo TEXT COLLATE NOCASE,
    Campo TEXT COLLATE NOCASE,
    PosicionInicial INTEGER,
    Longitud INTEGER,
    Valor TEXT
);

-- Staged entries of the terminal-file import, laid out as the main database's PaloConc.
CREATE TABLE PaloConc (
    Fecha DATE NOT NULL,
    Paloma TEXT COLLATE NOCASE NOT NULL,
    "Año" INTEGER NOT NULL,
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE,
    Pichon INTEGER,
    Rosor TEXT COLLATE NOCASE,
    HComprobacion TIME,
    Dia INTEGER,
    HCierre TIME,
    NumeroCesta INTEGER,
    SerieAnilla TEXT COLLATE NOCASE,
    PRIMARY KEY (Fecha, Paloma, "Año")
);

-- Staged race-number entries of the import, laid out as the main database's PaloSeri.
CREATE TABLE PaloSeri (
    Fecha DATE NOT NULL,
    NConcurso TEXT COLLATE NOCASE NOT NULL,
    Paloma TEXT COLLATE NOCASE NOT NULL,
    "Año" INTEGER NOT NULL,
    Pichon INTEGER,
    Modalidad TEXT COLLATE NOCASE,
    Series TEXT COLLATE NOCASE,
    TCampeonato TEXT COLLATE NOCASE,
    TConcurso TEXT COLLATE NOCASE,
    Clas INTEGER,
    NPal INTEGER,
    HReal TIME,
    Distancia INTEGER,
    Velocidad REAL,
    Puntos INTEGER,
    CoeficienteDesempate REAL,
    ClasD INTEGER,
    PuntosD INTEGER,
    CoeficienteDesempateD REAL,
    ClasS INTEGER,
    PuntosS INTEGER,
    VelocidadS REAL,
    CoeficienteDesempateS REAL,
    PRIMARY KEY (Fecha, NConcurso, Paloma, "Año")
);
