#pragma once
// The clock-terminal database as every clock road reads it: a terminal by
// code or by clock type and purpose, a terminal's file layout, and the
// reading of a clock or terminal file: its lines (Windows-1252, ending at
// CR LF or a lone CR), the fixed-column cut of a layout row and the
// reading of a cut as a number.

#include "app/comun/Mensaje.h"
#include "app/comun/Windows1252.h"
#include "app/datos/Tabla.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <QByteArrayView>
#include <optional>
#include <vector>

namespace vindaro {

// One row of Terminal.
struct Terminal {
  QString Codigo;
  QString Nombre;
  QString NombreFichero;
  qint64 idReloj = 0;
  QString Puerto;
  QString ConfiguracionPuerto;
  QString InicialesFichero;
  qint64 LineaInicioLectura = 0;
  QString CadenaInicio;
  qint64 LineaFinLectura = 0;
  QString CadenaFin;
  QString Tipo;  // "E" basketing, "C" checks
};

// One row of a terminal's file layout (CamposFicheros).
struct CampoFichero {
  QString Campo;
  qint64 PosicionInicial = 0;  // counted from 1
  qint64 Longitud = 0;
  QString Valor;    // the value of the control rows "Linea" and "CaracterInicial"
  QString Formato;  // the text form of a "Dia" or "hComprobacion" column; empty: plain
};
using FormatoFicheroTerminal = std::vector<CampoFichero>;

// The descriptor of Terminal (every column the start-up upgrade gives it).
const Tabla<Terminal>& tablaTerminales();
// A row of CamposFicheros: a layout row of the terminal `Codigo`.
struct FilaCampoFichero {
  QString Codigo;
  CampoFichero campo;
};
// The descriptor of CamposFicheros. The table has no key: a layout row is
// known by its terminal and field. Valor and Formato read and store as
// they are, a blank one included (a blank initial text is one).
const Tabla<FilaCampoFichero>& tablaCamposFicheros();
// The layout rows of a terminal in the order given (SQL of the program).
FormatoFicheroTerminal camposDeTerminal(const QSqlDatabase& terminales, const QString& codigo, const QString& orden);

// The terminal of that code, or nothing.
std::optional<Terminal> terminalPorCodigo(const QSqlDatabase& terminales, const QString& codigo);
// The terminal of a clock type and purpose ("E" or "C"): the lowest code
// when several match, or nothing.
std::optional<Terminal> terminalDeReloj(const QSqlDatabase& terminales, qint64 idReloj, const QString& tipo);
// The layout of a terminal in column order (ties in the order stored).
FormatoFicheroTerminal formatoFichero(const QSqlDatabase& terminales, const QString& codigo);
// The first layout row of that name (compared without regard to case).
const CampoFichero* campoFormato(const FormatoFicheroTerminal& formato, const QString& campo);

// The characters of `linea` from column `posicion` (counted from 1),
// `longitud` of them; a short line gives those there are, possibly none.
// Nothing when the position or the length is below 1: such a layout row
// cannot be cut.
std::optional<QString> cortar(const QString& linea, qint64 posicion, qint64 longitud);
std::optional<QString> cortar(const QString& linea, const CampoFichero& campo);
// The same cut as a view into `linea`, which must outlive it: a reader
// cuts every field of a line this way and makes text only of the values
// it keeps.
std::optional<QStringView> cortarVista(QStringView linea, qint64 posicion, qint64 longitud);
std::optional<QStringView> cortarVista(QStringView linea, const CampoFichero& campo);

// A cut read as a whole number: blanks around it are ignored, leading
// zeros go ("0001234567" is 1234567), a blank cut is 0. Nothing when it
// holds anything but digits (an optional leading sign aside) or does not
// fit in 64 bits.
std::optional<qint64> leerEntero(QStringView corte);

// A number written with leading zeros up to `cifras` digits when the text
// reads as a number ("123" gives "0000123" for seven; a longer number keeps
// all its digits); a text that is not a number stays as it is.
QString conCeros(QStringView texto, int cifras);
// The same written at the end of `destino`.
void anadirConCeros(QString& destino, QStringView texto, int cifras);

// The lines of a clock or terminal file. A line ends at CR LF or at a lone
// CR; the end of the file ends the last line (an empty last line after a
// final line end is not a line).
std::vector<QByteArray> lineasFichero(const QByteArray& contenido);

// The largest clock or terminal file the readers take. No clock or
// terminal writes a file near this size; a larger one is refused before it
// is read, so that memory never grows with what a file holds.
inline constexpr qint64 kTamanoMaximoFichero = 64LL * 1024 * 1024;
// The longest line a reader takes: a longer one is kept cut to one byte
// more than this, and refused by leerLinea.
inline constexpr qsizetype kLongitudMaximaLinea = 4096;

// The refusal of something of `tamano` bytes over kTamanoMaximoFichero:
// "<que> ocupa 68,0 MB, más de los 64 MB que puede ocupar un fichero de
// reloj o de terminal: <consecuencia>."; nothing when it is within it.
std::optional<QString> excesoTamano(const QString& que, qint64 tamano,
                                    const QString& consecuencia = QStringLiteral("no se ha leído"));

// Opens a clock or terminal file for reading. The reason, in Spanish and
// naming the file, when it cannot be opened or is larger than
// kTamanoMaximoFichero (with its size).
std::optional<QString> abrirFicheroLectura(QFile& fichero);

// The lines of a device as lineasFichero cuts them, read in blocks of a
// fixed size: memory holds one block and one line whatever the device's
// size. A line longer than kLongitudMaximaLinea comes cut to one byte
// more than that. Its text is decoded once, when first asked for.
class LineasFichero {
 public:
  explicit LineasFichero(QIODevice& dispositivo) : dispositivo_(dispositivo) {}
  // Steps to the next line; false at the end of the device.
  bool siguiente();
  const QByteArray& linea() const { return linea_; }
  // The line's bytes as text (Windows-1252, as deWindows1252 reads them).
  const QString& texto();
  qint64 numero() const { return numero_; }  // from 1

 private:
  bool rellenar();
  QIODevice& dispositivo_;
  QByteArray bloque_;
  qsizetype posicion_ = 0;
  bool saltarLF_ = false;  // the last line ended at a CR that closed its block
  QByteArray linea_;
  QString texto_;
  bool decodificada_ = false;
  qint64 numero_ = 0;
};

// A line's bytes as text (Windows-1252), or the reason it cannot be read:
// a control character other than TAB, or a byte Windows-1252 does not
// define (81, 8D, 8F, 90, 9D), or a line longer than kLongitudMaximaLinea.
// `numero` names the line in the message.
struct LineaLeida {
  QString texto;
  std::optional<QString> defecto;  // e.g. "La línea 12 contiene un carácter no válido (código 81)."
};
LineaLeida leerLinea(const QByteArray& bytes, qint64 numero);
// The reason alone, nothing when the line reads; the readers take the
// text from LineasFichero::texto.
std::optional<QString> defectoLinea(QByteArrayView bytes, qint64 numero);

// The same text as deWindows1252 gives, from a table of the code page's
// 256 characters made once from it: no converter set up per call. A byte
// the code page does not give one character for goes through
// deWindows1252.
QString deWindows1252Rapido(QByteArrayView bytes);
// The same into `texto` (its room kept); false, leaving `texto` undefined,
// when a byte needs deWindows1252.
bool deWindows1252Rapido(QByteArrayView bytes, QString& texto);

}  // namespace vindaro
