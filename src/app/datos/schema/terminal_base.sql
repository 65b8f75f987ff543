-- Base schema of the clock-terminal database VindaroTerminal.mdb, run when the file is
-- created. The start-up upgrade of this file then adds the layout formats, the clock
-- types, the device settings of the terminals and the standard rows. The staged
-- PaloConc and PaloSeri of the import are copied from the main database's layout.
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
