-- Base schema of the support database soporte.mdb, run when the file is created.
-- One statement per table or index, each ending with a semicolon at the end of its line.
-- Yes/no flags 0 or 1; long texts (layouts, selections, conditions) are TEXT.

-- Catalogue of user-defined reports, one row per report. The five clauses each carry their
-- own keyword; the layout grid, the selected fields, the sort fields and the conditions are
-- texts of rows separated by CR (cells of the layout and the conditions by TAB).
CREATE TABLE Informes (
    Nombre TEXT COLLATE NOCASE NOT NULL,
    Descripcion TEXT,
    "Select" TEXT,
    "From" TEXT,
    "WHERE" TEXT,
    "Group By" TEXT,
    "Order By" TEXT,
    General INTEGER,
    "Numero lineas" INTEGER,
    "Lineas Blanco" INTEGER,
    Definicion TEXT,
    Filtro TEXT,
    nFiltro INTEGER,
    Orden TEXT,
    nOrden INTEGER,
    Condiciones TEXT,
    nCondiciones INTEGER
);

CREATE UNIQUE INDEX clave ON Informes (Nombre);

-- Letterhead of the preview pages and the printing adjustment: only the first row is read.
CREATE TABLE datos (
    linea1 TEXT,
    linea2 TEXT,
    linea3 TEXT,
    linea4 TEXT,
    TipoAjusteImpresora TEXT
);

-- Paper formats: the two font names (as the Windows program names them) and the paper
-- size in millimetres. The program's index name is "Clave", which clashes with "clave" of
-- Informes; the key is the table's primary key instead.
CREATE TABLE "Formatos impresora" (
    Clave INTEGER NOT NULL PRIMARY KEY,
    "Fuente General" TEXT,
    "Fuente detalle" TEXT,
    "Ancho papel" REAL,
    "Alto papel" REAL
);
