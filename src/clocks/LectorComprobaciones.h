#pragma once
// The check clock-file reader: stores, in each entry of the race date
// found in a member's check file, the clocked check time, the day of the
// check (the race date is day 1) and the closing time of the desk's first
// race, for the results engine.
//
// Reading is two stages: leerFicheroComprobaciones turns the file's bytes
// into the checks to store (or refuses the file), aplicarComprobaciones
// stores them in PaloConc.

#include "clocks/FicheroReloj.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <optional>
#include <vector>

namespace vindaro {

// One check read from the file.
struct LineaComprobacion {
  qint64 numero = 0;  // its line number in the file
  QString anilla;     // "ESP"/"CAN" and the digits, or the digits alone (sought under both prefixes)
  qint64 anio = 0;
  qint64 dia = 0;   // from 1
  QString hora;     // "hh:mm:ss"
  std::optional<Mensaje> defecto;  // a line reported instead of stored
};

struct LecturaComprobaciones {
  std::vector<LineaComprobacion> lineas;
  std::optional<Mensaje> rechazo;  // the file is refused; nothing is stored
};

// The day of a check from the day text of the layout's "Dia" row in its
// `formato` ("dd", "dd/mm", "dd.mm", or a whole date for any other), for a
// race on `fechaConcurso`; 0 when it gives no day (blank, no date, before
// the race, or too far from it).
qint64 diaComprobacion(const QString& texto, const QString& formato, const QDate& fechaConcurso);

// The checks of a check clock-file. `terminal` is the terminal's row
// (nothing when it has none: the first data line is 12); the reading ends
// at the first line beginning with "------".
LecturaComprobaciones leerFicheroComprobaciones(const QByteArray& contenido, const QString& codigoTerminal,
                                                const std::optional<Terminal>& terminal,
                                                const FormatoFicheroTerminal& formato, const QDate& fechaConcurso);

// Stores the checks in the entries of `fecha`, every one with the closing
// time of race `numeroConcurso` of that date; one transaction. A ring with
// a type that has no entry, or an entry that cannot be saved, is told with
// its ring. True only when a check was stored. A race without a closing
// time stores nothing and says so.
bool aplicarComprobaciones(const QSqlDatabase& db, const LecturaComprobaciones& lectura, const QDate& fecha,
                           const QString& numeroConcurso, const Avisador& avisar);

// Reads the check file at `rutaFichero` with the layout of terminal
// `codigoTerminal` and stores its checks. A missing file: "No existe
// fichero del reloj.", False.
bool CargarFicheroComprobaciones(const QSqlDatabase& db, const QSqlDatabase& terminales,
                                 const QString& codigoTerminal, const QString& rutaFichero, const QDate& fecha,
                                 const QString& numeroConcurso, const Avisador& avisar,
                                 std::optional<qint64> primeraLinea = std::nullopt);

}  // namespace vindaro
