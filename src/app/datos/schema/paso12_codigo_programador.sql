-- The installation's own programmer code, kept only as its salted slow hash
-- (empty until the first login in user mode makes one and shows it).
ALTER TABLE Genera ADD COLUMN CodigoProgramador TEXT;
