#pragma once
// The clock file of a member's basketing or checks: where it lies under
// the working folder, which terminal a clock type uses, whether the desk
// may start a capture, the lines a reader examines and the ring read from
// a line, and the printing of a clock file.

#include "app/comun/Mensaje.h"
#include "basketing/OperacionesMesa.h"
#include "clocks/Terminales.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro {

class Impresora;

// Receives the messages of a reader, one at a time, in their order.
using Avisador = std::function<void(const Mensaje&)>;

inline const QString kFicheroIncorrecto = QStringLiteral("Fichero Incorrecto.");
inline const QString kNoExisteFicheroReloj = QStringLiteral("No existe fichero del reloj.");
inline const QString kMarcaFinComprobaciones = QStringLiteral("------");

// What a reader did with the pigeon lines of a clock file it handed on:
// each was taken (entered at the desk, its check stored), already there (a
// basketing file's pigeon the desk holds as the line gives it: nothing
// written) or left out, told on the way with why. Lines that hold no
// pigeon (the header, blanks, rules, signatures, summary lines) and a check
// file's pigeons without a check are no such line.
struct CuentaLectura {
  qint64 tomadas = 0;
  qint64 dejadas = 0;
  bool parada = false;  // the reading stopped at the last line left out; the lines after it were not read
  qint64 yaEstaban = 0;
  qint64 lineas() const { return tomadas + yaEstaban + dejadas; }
};

// What stops a reader from reaching the clock file at `ruta`: "No existe
// fichero del reloj." (information) when the path is empty or nothing is
// there; a critical message naming the file and the system's cause when it
// cannot be looked at (a folder on its way this account may not enter...),
// for the file may well be there. Nothing when something is there.
std::optional<Mensaje> ficheroRelojInalcanzable(const QString& ruta);

// The basketing on show at the desk, as the clock file's name needs it.
struct EncesteMesa {
  QString temporada;    // the season, as shown ("2014")
  QDate fecha;          // the race date
  QString puntoSuelta;  // the release point code
  QString club, socio;  // the member's codes, as shown
};

// The folder of the basketing's clock files under the working folder:
// enceste/<season>/<ddmmyyyy>-<point>; nothing when the season, club,
// member, point or initials could take the file out of that folder
// ("/", "\" or "..", or a control character).
std::optional<QString> carpetaFicheroEnceste(const QString& carpetaTrabajo, const EncesteMesa& e);
// The clock file path: <folder>/<initials>-<ddmmyyyy>-<point>-<club>-<member>
// followed by "C" (checks) or "E" (basketing) and the extension (with its
// dot). The point and the initials are trimmed; the season, club and
// member stay as they are. Nothing when a part is unsafe, as above.
std::optional<QString> rutaFicheroEnceste(const QString& carpetaTrabajo, const EncesteMesa& e, const QString& iniciales,
                                          bool comprobaciones, const QString& extension);

// The clock file of terminal `terminal` for the basketing on show, with its
// folders made when missing. Empty path and no message when the terminal
// has no row; a message when the path would leave the clock folder or the
// folders cannot be made.
// The terminal row with its first data line replaced by `primeraLinea`
// when given (a terminal without a row then ends at "------").
std::optional<Terminal> conPrimeraLinea(std::optional<Terminal> terminal, std::optional<qint64> primeraLinea);

struct FicheroEnceste {
  QString ruta;
  std::optional<Mensaje> mensaje;
};
FicheroEnceste ConstruirNombreFicheroEnceste(const QSqlDatabase& terminales, const QString& carpetaTrabajo,
                                             const EncesteMesa& e, const QString& terminal, bool comprobaciones,
                                             const QString& extension);

// The code of the terminal of clock type `idReloj` for basketing ("E") or
// for checks ("C"); empty when there is none. Throws ErrorBD.
QString BuscarCodigoTerminalReloj(const QSqlDatabase& terminales, qint64 idReloj, bool enceste);

// Whether the desk may start a basketing capture: no pigeon entered yet,
// a quota for every race row and a series size. The reason otherwise.
std::optional<Mensaje> ValidarCapturarEnceste(int palomasEntradas, const std::vector<ConcursoMesa>& concursos,
                                              qint64 palomasSerie);
// Whether the desk may start a check capture: some pigeon entered.
std::optional<Mensaje> ValidarCapturarComprobaciones(int palomasEntradas);

// The size of the fixed-pitch face a clock file of that terminal prints
// in: 10 for the TAURIS terminals, 11 for Bricon, 11.75 for UNIKON.
double tamanoFuenteTerminal(const QString& terminal);
inline const QString kFuenteFicheroReloj = QStringLiteral("Courier New");

// Prints the file's lines unchanged, one printed line per file line, in
// `fuente` at `tamano` points, a new page when the next line does not fit;
// ends the job when `finalizarDocumento`, else starts a new page. The
// message when the file cannot be reached (as ficheroRelojInalcanzable
// tells) or read, or the job cannot be ended.
std::optional<Mensaje> ImprimirFicheroEnceste(Impresora& impresora, const QString& ruta, const QString& fuente,
                                              double tamano, bool finalizarDocumento);

namespace lectura {

// The lines a reader examines: from line `primeraLinea` (below 1: line 1)
// up to the end of the file or the first line that, trimmed, begins with
// `marcaFin`. Refused with "Fichero Incorrecto." when the file has no line
// from `primeraLinea` on, and with a message naming the line when an
// examined line holds a byte that cannot be read.
// A summary line of a listing ("Encestar     : 1000": words, a colon and a
// count) is no pigeon's line and is passed over, whatever the count.
struct LineasExaminadas {
  std::vector<std::pair<qint64, QString>> lineas;  // line number, text
  std::optional<Mensaje> rechazo;
};
LineasExaminadas lineasExaminadas(const QByteArray& contenido, qint64 primeraLinea, const QString& marcaFin);
// The same read from a device line by line: each examined line goes to
// `cadaLinea` as it is read, which answers false to stop the reading. The
// refusal, if any; lines before a refused line have been handed over.
using CadaLinea = std::function<bool(qint64 numero, const QString& texto)>;
std::optional<Mensaje> recorrerLineasExaminadas(QIODevice& dispositivo, qint64 primeraLinea, const QString& marcaFin,
                                                const CadaLinea& cadaLinea);

// Whether a line is a listing's summary line: words, a colon and a number.
bool lineaResumen(QStringView texto);

// How a reader recognises ring types: the ring-type texts of a Spanish
// ring, and the terminal whose "B" lines carry a Canary ring in fixed
// columns (year and number).
struct ReglasAnilla {
  QStringList tiposEspanoles;
  QString terminalCanaria;
  qint64 columnaAnio = 0, longitudAnio = 0, columnaNumero = 0, longitudNumero = 0;
};

// The ring of one line as the layout gives it.
struct AnillaLinea {
  QString anilla;          // "ESP"/"CAN" and the digits, or the digits alone
  qint64 anio = 0;         // 0: none
  bool conNumero = false;  // the ring-number text is a number (digits, blanks around them)
  bool cortada = false;    // the line ends before the last column of the ring fields
};
AnillaLinea leerAnilla(QStringView linea, const FormatoFicheroTerminal& formato, const QString& terminal,
                       const ReglasAnilla& reglas);

// "20" followed by a number's digits (at least two) as a year: " 7" is
// 2007, blank is 2000; 0 when the text is no number or the year does not
// fit.
qint64 anioDeCorte(QStringView corte);

// The message of a line cut before the end of its ring.
Mensaje lineaCortada(qint64 numero);

}  // namespace lectura

}  // namespace vindaro
