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
#include <QIODevice>
#include <QSqlDatabase>
#include <functional>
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
qint64 diaComprobacion(QStringView texto, const QString& formato, const QDate& fechaConcurso);

// The checks of a check clock-file. `terminal` is the terminal's row
// (nothing when it has none: the first data line is 12); the reading ends
// at the first line beginning with "------".
// A line whose day or time is given but does not read (an impossible day
// such as 31/02, a time such as 25:99, a day without its time), or whose
// ring year does not read, is told with its line number instead of stored;
// a line that gives neither day nor time is no check (a pigeon the clock
// did not clock) and is passed over.
LecturaComprobaciones leerFicheroComprobaciones(const QByteArray& contenido, const QString& codigoTerminal,
                                                const std::optional<Terminal>& terminal,
                                                const FormatoFicheroTerminal& formato, const QDate& fechaConcurso);
// The same from a device, line by line: each check goes to `cadaLinea` as
// it is read (false stops the reading). The refusal of the file, if any;
// checks before the line that refused it have been handed over.
using CadaComprobacion = std::function<bool(const LineaComprobacion&)>;
std::optional<Mensaje> recorrerFicheroComprobaciones(QIODevice& dispositivo, const QString& codigoTerminal,
                                                     const std::optional<Terminal>& terminal,
                                                     const FormatoFicheroTerminal& formato,
                                                     const QDate& fechaConcurso, const CadaComprobacion& cadaLinea);

// Stores the checks in the entries of `fecha`, every one with the closing
// time of race `numeroConcurso` of that date; one transaction. A ring that
// has no entry (bare digits: under neither prefix), or an entry that cannot
// be saved, is told with its ring. A pigeon the file gives more than once
// keeps the check of its last line stored; the earlier line is counted left
// out and told in a warning with the ring, both lines and the time kept.
// True only when a check was stored; the
// lines stored and left out go to `cuenta` when the run is stored (else it
// holds none). A race without a closing time stores nothing and says so.
// A failure of the database that is not the line's own (a locked
// database, a lost unit) stops the run: nothing is stored and ErrorBD is
// thrown.
bool aplicarComprobaciones(const QSqlDatabase& db, const LecturaComprobaciones& lectura, const QDate& fecha,
                           const QString& numeroConcurso, const Avisador& avisar, CuentaLectura* cuenta = nullptr);
// The same over checks handed over one by one by `recorrer`, which calls
// its argument for each (a file read line by line).
using RecorridoComprobaciones = std::function<void(const CadaComprobacion&)>;
bool aplicarComprobaciones(const QSqlDatabase& db, const RecorridoComprobaciones& recorrer, const QDate& fecha,
                           const QString& numeroConcurso, const Avisador& avisar, CuentaLectura* cuenta = nullptr);

// Reads the check file at `rutaFichero` with the layout of terminal
// `codigoTerminal` and stores its checks, reading the file line by line
// (once to find whether it is refused, once to store). A missing file: "No
// existe fichero del reloj.", False; a file larger than
// kTamanoMaximoFichero is refused with its size. Throws ErrorBD when the
// database fails (see aplicarComprobaciones).
bool CargarFicheroComprobaciones(const QSqlDatabase& db, const QSqlDatabase& terminales,
                                 const QString& codigoTerminal, const QString& rutaFichero, const QDate& fecha,
                                 const QString& numeroConcurso, const Avisador& avisar,
                                 std::optional<qint64> primeraLinea = std::nullopt, CuentaLectura* cuenta = nullptr);

inline const QString kComprobacionesCapturadas = QStringLiteral("Comprobaciones capturadas.");
// The end of a check capture stored: "Comprobaciones capturadas." when
// every pigeon line was stored, else a warning counting those stored and
// those left out (each told before it with why); nothing when the file
// held no check.
std::optional<Mensaje> finComprobaciones(const CuentaLectura& cuenta);

}  // namespace vindaro
