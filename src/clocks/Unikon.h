#pragma once
// The UNIKON clock's read-out: the cleaning of what the port delivers and
// the listing (the clock file) written from the received text. The listing
// is both printed and read by the clock-file readers, whose UNIKON layouts
// cut its entry lines by fixed columns.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <QStringList>
#include <optional>

namespace vindaro {

// Bytes of the UNIKON exchange.
namespace unikon {
inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEot = 0x04;
inline constexpr char kAck = 0x06;
// The request frame that starts a read-out: 02 81 57 D8 80 03.
QByteArray tramaPeticion();
}  // namespace unikon

// A chunk received from the clock made text: every ETX becomes CR LF and
// every STX, ACK, 81, 87, 8D and 8F goes. EOT stays (it ends the polling
// and is removed from the whole text afterwards).
QByteArray limpiarTrozoUnikon(const QByteArray& trozo);

// Occurrences of `buscar` in `texto`, letters compared without regard to
// case; after a match the search goes on from the character after the
// match's first character. An empty `buscar` occurs nowhere.
int ContarOcurrencias(const QString& texto, const QString& buscar);

// What the listing prints besides the received text.
struct DatosListadoUnikon {
  QString temporada;  // the season, e.g. "2014"
  QString socio;      // the member's name (its first 24 characters are printed)
  QString version;    // the three boxes of the read-out window
  QString antena;
  QString codigo;
  QDateTime ahora;    // printed as "Impreso en"
};

// The listing's lines (without line ends) for the received `texto`: the
// first record (up to a line feed, "*" removed) is the flight header, every
// later one an entry. `entradas` asks for the entries form, else the
// arrival form. Only records ended by a line feed are written; an empty
// record ends the entries.
QStringList GenerarListadoUnikon(const QString& texto, const DatosListadoUnikon& datos, bool entradas);

// The record the read-out `texto` ends in without its line feed (the clock
// sent no ETX after it), "*" removed and blanks around it trimmed: the
// listing leaves it out. Empty when the text ends in a line feed, or in
// nothing but blanks after it.
QString registroSinTerminarUnikon(const QString& texto);

// Line of the entries form's first entry line, counted as the readers count
// (the race line ends in CR CR LF and so counts twice).
inline constexpr int kPrimeraLineaEntradaUnikon = 21;

// Writes a clock file: each line in Windows-1252 followed by CR LF,
// replacing a file of that path only once the whole file is written. The
// reason, in Spanish, when it cannot be written, and when it would be
// larger than kTamanoMaximoFichero (no reader would take it): then nothing
// is written and a file of that path stays as it was. A file put in place
// whose folder sync failed is told as written but not yet sure on the
// disk: the caller keeps what it keeps on a failure.
std::optional<QString> escribirFicheroReloj(const QString& ruta, const QStringList& lineas);
// The same with the lines handed one by one to the writer that `escribir`
// is given, each written as it comes: the file never holds a half listing,
// also when `escribir` throws.
using EscritorLineas = std::function<void(const QString& linea)>;
std::optional<QString> escribirFicheroReloj(const QString& ruta, const std::function<void(const EscritorLineas&)>& escribir);

// The listing as GenerarListadoUnikon makes it, each line handed to
// `escribir` as it is made: memory does not grow with the text.
void escribirListadoUnikon(const QString& texto, const DatosListadoUnikon& datos, bool entradas,
                           const EscritorLineas& escribir);
// The listing of the read-out `texto` written to the clock file `ruta` as
// it is made. A read-out larger than kTamanoMaximoFichero is refused with
// its size before its listing is made; a listing that would pass that size
// is refused too. On a refusal nothing is written.
std::optional<QString> guardarListadoUnikon(const QString& ruta, const QString& texto, const DatosListadoUnikon& datos,
                                            bool entradas);

}  // namespace vindaro
