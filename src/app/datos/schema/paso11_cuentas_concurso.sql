-- Whether a race's Total and Competicion are its entries as the program
-- last counted them (1), so that one pigeon's change can move them by its
-- difference; 0 when they were typed on the race card or came from
-- elsewhere, and the next change counts the race again in full.
ALTER TABLE Concurso ADD COLUMN CuentasAlDia INTEGER NOT NULL DEFAULT 0;
