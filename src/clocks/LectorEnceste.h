#pragma once
// The basketing clock-file reader: enters the pigeons of a member's clock
// file at the basketing desk, as the operator would by hand (pick, marks,
// "Aceptar"), marking the races by the order in which the pigeons come out
// of the clock and the member's quota in each race.
//
// Reading is two stages: leerFicheroEnceste turns the file's bytes into the
// lines to act on (or refuses the file), aplicarFicheroEnceste drives the
// desk with them.

#include "basketing/OperacionesMesa.h"
#include "clocks/FicheroReloj.h"

#include <QByteArray>
#include <QIODevice>
#include <QSqlDatabase>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro {

// One line of the file that holds a ring.
struct LineaEnceste {
  qint64 numero = 0;     // its line number in the file
  QStringList intentos;  // the rings to seek, in order ("CAN..." then "ESP..." for bare digits)
  qint64 anio = 0;       // 0: none
  std::optional<Mensaje> defecto;  // a line reported instead of entered
};

struct LecturaEnceste {
  std::vector<LineaEnceste> lineas;
  std::optional<Mensaje> rechazo;  // the file is refused; nothing is entered
};

// The lines of a basketing clock file to act on. `terminal` is the
// terminal's row (nothing when it has none: first data line 12, end marker
// "------"), `formato` its layout in column order.
LecturaEnceste leerFicheroEnceste(const QByteArray& contenido, const QString& codigoTerminal,
                                  const std::optional<Terminal>& terminal, const FormatoFicheroTerminal& formato);
// The same from a device, line by line: each line goes to `cadaLinea` as it
// is read (false stops the reading). The refusal of the file, if any.
using CadaLineaEnceste = std::function<bool(const LineaEnceste&)>;
std::optional<Mensaje> recorrerFicheroEnceste(QIODevice& dispositivo, const QString& codigoTerminal,
                                              const std::optional<Terminal>& terminal,
                                              const FormatoFicheroTerminal& formato, const CadaLineaEnceste& cadaLinea);

// Enters the lines' pigeons at the desk. For each ring found among the
// member's flyable pigeons: pick it (a refused pick is told and skipped,
// without counting it in the clock order), mark its races by clock order
// and quota, and accept it (a refused accept is told and the selection is
// cleared). A pigeon the desk already holds (its entry of the date at the
// desk's release point, marcasEncestada) takes its place in the clock
// order; held with the marks of that place it is already there and
// nothing is written, else the desk's refusal is told. One basketed that
// day elsewhere is refused by the desk and takes no place. Messages go to
// `avisar` in order. A failure of the database ends the reading. The
// lines entered, already there and left out go to `cuenta`.
void aplicarFicheroEnceste(const LecturaEnceste& lectura, OperacionesMesa& mesa, const Avisador& avisar,
                           CuentaLectura* cuenta = nullptr);
// The same over lines handed over one by one by `recorrer` (a file read
// line by line).
using RecorridoEnceste = std::function<void(const CadaLineaEnceste&)>;
void aplicarFicheroEnceste(const RecorridoEnceste& recorrer, OperacionesMesa& mesa, const Avisador& avisar,
                           CuentaLectura* cuenta = nullptr);

// The end of a basketing capture: nothing when no pigeon line was left
// out (the desk shows them), else a warning counting those entered, those
// already there (when any) and those left out (each told before it with
// why), and a reading that stopped.
std::optional<Mensaje> finEnceste(const CuentaLectura& cuenta);

// Reads the clock file at `rutaFichero` with the layout of terminal
// `codigoTerminal` and enters its pigeons at the desk. A missing file:
// "No existe fichero del reloj.", nothing entered; a file larger than
// kTamanoMaximoFichero is refused with its size. The file is read line by
// line, once to find whether it is refused and once to enter. Throws
// ErrorBD when the terminal database cannot be read.
void CargarFicheroEnceste(const QSqlDatabase& terminales, const QString& codigoTerminal, const QString& rutaFichero,
                          OperacionesMesa& mesa, const Avisador& avisar,
                          std::optional<qint64> primeraLinea = std::nullopt, CuentaLectura* cuenta = nullptr);

}  // namespace vindaro
