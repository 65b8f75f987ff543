#pragma once
// The census a club hands in: a SQLite file with a table `Censo`, one row
// per declared pigeon (columns Club, Codigosocio, Iniciales, Anilla, Anio,
// Color and Sexo, in any case; other columns are ignored). The file is
// opened read-only and read whole before anything goes to the web: either
// the file is refused with its cause, or every row comes back, valid with
// its values or not valid with its log line.
//
// A spreadsheet becomes such a file with sqlite3 (README).

#include <QString>
#include <optional>
#include <vector>

namespace vindaro::web {

// The largest census file the reader takes. A club's census of a
// thousand members of a hundred pigeons each takes some 4 MB; a larger file
// is refused with its size before it is opened, so that what the reader
// holds (its rows, some 400 bytes each) stays bounded.
inline constexpr qint64 kTamanoMaximoFicheroCenso = 16LL * 1024 * 1024;
// The most rows its table `Censo` may have: twice such a club's. The
// file's size alone does not bound them (a row of small values takes a
// dozen bytes), and the reader holds each row it reads.
inline constexpr int kFilasMaximasFicheroCenso = 200000;

// The default file, relative to the working folder.
inline const QString kFicheroCensoSubida = QStringLiteral("censo/VindaroCensoSubirWeb.mdb");

// The web's column for a pigeon's colour holds this many characters.
inline constexpr int kLargoColorWeb = 60;

// One valid row of the file.
struct FilaCensoSubida {
  int fila = 0;           // its place in the table, from 1
  QString club;           // five digits, zero-padded
  QString codigoSocio;    // the member's code as the file has it (digits)
  QString socio;          // the same padded to four digits
  QString iniciales;      // "ESP" or "CAN", upper case
  int anilla = 0;         // 1 .. 9999999
  int anio = 0;           // four-digit year, not after the census year
  QString color;
  int sexo = 1;           // 0 a male ("M", any case and blanks), 1 a female

  // Ring type and seven digits: "ESP0000123".
  QString numeroAnilla() const;
};

// What the file gave: refused (`error`: "El fichero de censo no se puede
// leer: " and the cause, for a file over kTamanoMaximoFicheroCenso "<file>
// ocupa 20,0 MB, más de los 16 MB que puede ocupar un fichero de censo.",
// for a table of more rows than kFilasMaximasFicheroCenso "la tabla Censo
// de <file> tiene más de 200.000 filas, las que puede tener como mucho un
// fichero de censo.", for a table with a generated column "la tabla Censo
// de <file> tiene la columna calculada <name>, que un fichero de censo no
// puede tener."), or its rows in the table's order, valid ones in
// `filas` and one line per invalid row in `noValidas`
// ("Fila 8: valor no válido en Anilla: 12a").
struct FicheroCensoSubida {
  std::optional<QString> error;
  std::vector<FilaCensoSubida> filas;
  std::vector<QString> noValidas;
};

// Reads the file at `ruta`; rows whose year is after `anioCenso` are not
// valid. Never writes the file; traps every failure of the file.
FicheroCensoSubida leerFicheroCensoSubida(const QString& ruta, int anioCenso);

}  // namespace vindaro::web
