-- Base schema of the main database Vindaro.mdb, run when the file is created.
-- One statement per table or index, each ending with a semicolon at the end of its line.
-- Dates are ISO text YYYY-MM-DD declared DATE, times of day text HH:MM:SS declared
-- TIME (the declared type gives the default of an empty field), yes/no flags 0 or 1.

-- System parameters: a single row, read as the first row of the table.
CREATE TABLE Genera (
    Clave TEXT,
    Dibujo INTEGER,
    ClubPorDefecto TEXT COLLATE NOCASE,
    EMail TEXT,
    ControlEnvio TEXT,
    SecretarioComisionConcurso TEXT,
    MaxARComprobador TIME,
    HoraARComprobador REAL,
    MaxARCorreccion TIME,
    HoraARCorreccion REAL,
    MaxDifSol TIME,
    PorcentajePuntos INTEGER,
    PorcentajePuntosMedioFondo INTEGER,
    PorcentajePuntosFondo INTEGER,
    PorcentajePuntosGranFondo INTEGER,
    Machos REAL,
    Hembras REAL,
    VelMin REAL,
    PorcentajeOrganizacionPUL REAL,
    Predeterminado INTEGER,
    CoordenadaXB INTEGER,
    CoordenadaYB INTEGER,
    BVFija INTEGER,
    VFijaB REAL,
    CoordenadaXPE INTEGER,
    CoordenadaYPE INTEGER,
    PEVFija INTEGER,
    VFijaPE REAL,
    FormatoAnilla INTEGER
);

-- Accounting year: the first row names the main currency.
CREATE TABLE Ejercicios (
    moneda TEXT COLLATE NOCASE
);

CREATE TABLE Moneda (
    moneda TEXT COLLATE NOCASE,
    Formatonormal TEXT
);

-- The program's index name is "moneda", which clashes with the table name.
CREATE UNIQUE INDEX Moneda_moneda ON Moneda (moneda);

-- Ring types, listed in table (rowid) order.
CREATE TABLE TipoAnilla (
    Codigo TEXT COLLATE NOCASE
);

-- Participation modalities with the order in which basketing lists them.
CREATE TABLE Modalidad (
    Modalidad TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    Orden INTEGER
);

-- Pool types.
CREATE TABLE ApuestasTipo (
    CodigoApuestaTipo INTEGER NOT NULL PRIMARY KEY,
    Multiplicativo REAL,
    Porcentaje REAL,
    Minimo REAL
);

-- Stake tiers 1 to 7 with their amounts.
CREATE TABLE ApuestasImportes (
    CodigoApuestaImporte INTEGER NOT NULL PRIMARY KEY,
    Importe REAL
);

-- Plumage colours. Pigeons store the colour name, not the code.
CREATE TABLE Color (
    Codigo TEXT COLLATE NOCASE NOT NULL,
    Color TEXT COLLATE NOCASE,
    Observacion TEXT,
    PRIMARY KEY (Codigo)
);

-- The program's index name is "Color", which clashes with the table name.
CREATE INDEX Color_Color ON Color (Color);

-- Release points with their plane coordinates in metres.
CREATE TABLE PuntoSuelta (
    Codigo TEXT COLLATE NOCASE NOT NULL,
    Nombre TEXT COLLATE NOCASE,
    CoordenadaX INTEGER,
    CoordenadaY INTEGER,
    DistanciaM REAL,
    Direccion TEXT,
    IslaNoInsular INTEGER,
    PRIMARY KEY (Codigo)
);

-- The program's index name is "Nombre", also used on Club.
CREATE INDEX PuntoSuelta_Nombre ON PuntoSuelta (Nombre);

-- Championships with their per-member entry and scoring limits.
CREATE TABLE Campeonato (
    Codigo TEXT COLLATE NOCASE NOT NULL,
    Campeonato TEXT COLLATE NOCASE,
    NPalomas INTEGER,
    NPalomasPuntuanIsla INTEGER,
    NPalomasNoIsla INTEGER,
    NPalomasPuntuanNoIsla INTEGER,
    Observacion TEXT,
    Federativo INTEGER,
    Zona TEXT COLLATE NOCASE,
    Nacional INTEGER,
    Orden INTEGER,
    Social INTEGER,
    PRIMARY KEY (Codigo)
);

-- The program's index name is "Campeonato", which clashes with the table name.
CREATE INDEX Campeonato_Campeonato ON Campeonato (Campeonato);

-- Races. The twelve sun times are read by position and must stay at columns 20 to 31.
CREATE TABLE Concurso (
    Fecha DATE NOT NULL,
    Numero TEXT COLLATE NOCASE NOT NULL,
    Nombre TEXT COLLATE NOCASE,
    TCampeonato TEXT COLLATE NOCASE,
    PuntoSuelta TEXT COLLATE NOCASE,
    TConcurso TEXT COLLATE NOCASE,
    TSerie TEXT COLLATE NOCASE,
    Duracion INTEGER,
    HSuelta TIME,
    HApertura TIME,
    HCierre TIME,
    HCierreUnica INTEGER,
    Derby INTEGER,
    PichonAdulta INTEGER,
    Total INTEGER,
    Competicion INTEGER,
    Puntuan INTEGER,
    Puntos INTEGER,
    Incremento INTEGER,
    CompeticionD INTEGER,
    HPuestaSol2 TIME,
    HSalidaSol2 TIME,
    HPuestaSol3 TIME,
    HSalidaSol3 TIME,
    HPuestaSol4 TIME,
    HSalidaSol4 TIME,
    HPuestaSol5 TIME,
    HSalidaSol5 TIME,
    HPuestaSol6 TIME,
    HSalidaSol6 TIME,
    HPuestaSol7 TIME,
    HSalidaSol7 TIME,
    PuntuanD INTEGER,
    PuntosD INTEGER,
    IncrementoD INTEGER,
    Porcentaje REAL,
    Metereologia TEXT,
    CodigoApuestaTipo INTEGER,
    Porcentaje2 REAL,
    Porcentaje3 REAL,
    Porcentaje4 REAL,
    Porcentaje5 REAL,
    Porcentaje6 REAL,
    Porcentaje7 REAL,
    metcal INTEGER,
    tipres INTEGER,
    PRIMARY KEY (Fecha, Numero)
);

-- The program's index name is "Fecha", also used on PaloConc.
CREATE INDEX Concurso_Fecha ON Concurso (Fecha);

-- Scoring series of a race. The first eight columns are written by position.
CREATE TABLE Serie (
    Codigo TEXT COLLATE NOCASE NOT NULL,
    NPalomas INTEGER,
    NSeries INTEGER,
    NSPuntuan INTEGER,
    PuntosS INTEGER,
    IncrementoS INTEGER,
    Fecha DATE NOT NULL,
    Numero TEXT COLLATE NOCASE NOT NULL,
    Apuesta INTEGER,
    PRIMARY KEY (Fecha, Numero, Codigo)
);

CREATE INDEX FechaNumero ON Serie (Fecha, Numero);

-- Clubs of the federation, the federation's own club 38000 among them.
CREATE TABLE Club (
    Codigo TEXT COLLATE NOCASE NOT NULL,
    Nombre TEXT COLLATE NOCASE,
    FFundacion DATE,
    Presidente TEXT COLLATE NOCASE,
    CIF TEXT,
    Calle TEXT,
    Numero TEXT,
    Piso TEXT,
    Puerta TEXT,
    Localidad TEXT,
    CP TEXT,
    Provincia TEXT,
    Zona TEXT COLLATE NOCASE,
    TelefonoA TEXT,
    TelefonoB TEXT,
    Fax TEXT,
    EMail TEXT,
    PRIMARY KEY (Codigo)
);

-- The program's index name is "Nombre", also used on PuntoSuelta.
CREATE INDEX Club_Nombre ON Club (Nombre);

-- Members of a club, with home and loft addresses and loft coordinates.
CREATE TABLE Socio (
    Club TEXT COLLATE NOCASE NOT NULL,
    Codigo TEXT COLLATE NOCASE NOT NULL,
    Nombre TEXT COLLATE NOCASE,
    Apellidos TEXT COLLATE NOCASE,
    FAlta DATE,
    DNI TEXT COLLATE NOCASE,
    Licencia TEXT COLLATE NOCASE,
    Baja INTEGER,
    Observacion TEXT,
    Calle TEXT,
    Num TEXT,
    Piso TEXT,
    Puerta TEXT,
    Localidad TEXT,
    CP TEXT,
    Provincia TEXT,
    TelefonoA TEXT,
    TelefonoB TEXT,
    FAX TEXT,
    CoordenadaX INTEGER,
    CoordenadaY INTEGER,
    CalleP TEXT,
    NumP TEXT,
    PisoP TEXT,
    PuertaP TEXT,
    LocalidadP TEXT,
    CPP TEXT,
    ProvinciaP TEXT,
    LicenciaNacional INTEGER,
    LicenciaCanaria TEXT COLLATE NOCASE,
    PRIMARY KEY (Club, Codigo)
);

CREATE INDEX Licencia ON Socio (Licencia);

CREATE INDEX Dni ON Socio (DNI);

-- Ringed pigeons with owner, state and parents.
CREATE TABLE Paloma (
    NAnilla TEXT COLLATE NOCASE NOT NULL,
    "Año" INTEGER NOT NULL,
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE,
    Color TEXT COLLATE NOCASE,
    Sexo INTEGER,
    AVuelo INTEGER,
    Baja INTEGER,
    MotivoBaja TEXT,
    NAnillaP TEXT COLLATE NOCASE,
    "AñoP" INTEGER,
    ColorP TEXT COLLATE NOCASE,
    NAnillaM TEXT COLLATE NOCASE,
    "AñoM" INTEGER,
    ColorM TEXT COLLATE NOCASE,
    ConcursoFederativo INTEGER,
    PRIMARY KEY (NAnilla, "Año")
);

-- The program's index name is "ClubSocio", which clashes with "clubsocio" of NumeroPalomas.
CREATE INDEX Paloma_ClubSocio ON Paloma (Club, Socio);

-- One pigeon entered on one race date, with its basket and clock data.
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

-- The program's index name is "Fecha", also used on Concurso.
CREATE INDEX PaloConc_Fecha ON PaloConc (Fecha);

-- One pigeon in one race number of a date: its entry and its stored results.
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

CREATE INDEX FechaPaloma ON PaloSeri (Fecha, Paloma, "Año");

CREATE INDEX FechaCodigo ON PaloSeri (Fecha, NConcurso);

CREATE INDEX FecCodCla ON PaloSeri (Fecha, NConcurso, Clas);

-- Work table of the series classification: one row per pigeon of the chosen series.
CREATE TABLE SerieAux (
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE,
    Paloma TEXT COLLATE NOCASE,
    "Año" INTEGER,
    NPal INTEGER,
    Modalidad TEXT COLLATE NOCASE,
    HComprobacion TIME,
    HReal TIME,
    Distancia INTEGER,
    Tiempo INTEGER,
    NPalSer INTEGER,
    Dia INTEGER
);

CREATE INDEX ClubSocioTiempo ON SerieAux (Club, Socio, Tiempo);

-- Work table of the member limits: pigeons counted per member during a calculation.
CREATE TABLE NumeroPalomas (
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE,
    contador INTEGER DEFAULT 0,
    contador2 INTEGER DEFAULT 0
);

-- The program's index name is "clubsocio", which clashes with "ClubSocio" of Paloma.
CREATE INDEX NumeroPalomas_clubsocio ON NumeroPalomas (Club, Socio);

-- Incident log of the exchange import and of the member limits. No key.
CREATE TABLE errortraspaso (
    Fecha DATE,
    Club TEXT COLLATE NOCASE,
    Socio TEXT COLLATE NOCASE,
    Paloma TEXT COLLATE NOCASE,
    "Año" INTEGER,
    Descripcion TEXT
);
