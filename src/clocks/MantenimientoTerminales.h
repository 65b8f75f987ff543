#pragma once
// Keeping the clock terminals of the terminal database: the card of one
// terminal (code, name, file and its file layout), the code a new terminal
// is offered, the checks before a save, browsing in code order, the save
// and the delete (each one transaction), and the layout being edited with
// the field names it may still take.

#include "app/reglas/Ficha.h"
#include "clocks/Terminales.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

namespace vindaro {

// A terminal as its card shows it. The layout rows keep their Formato,
// which the card does not show but the clock-file readers need.
struct FichaTerminal {
  QString Codigo;
  QString Nombre;
  QString NombreFichero;
  FormatoFicheroTerminal campos;
};

// The card of a stored terminal, its layout sorted by field name (Spanish
// order); nothing when no terminal has that code.
std::optional<FichaTerminal> leerFichaTerminal(const QSqlDatabase& terminales, const QString& codigo);

// The layout of a terminal sorted by field name (Spanish order).
FormatoFicheroTerminal camposPorNombre(const QSqlDatabase& terminales, const QString& codigo);

// The first free code of the run inicio, inicio + 1, ... walking the
// codes in order ("00000" for an empty table or when "00000" is free), in
// the format "00000".
QString SiguienteCodigoTerminal(const QSqlDatabase& terminales, int inicio = 0);

// A code as the code box writes it: a number gets leading zeros up to five
// digits ("7" becomes "00007"); any other text stays as typed.
QString formatoCodigoTerminal(const QString& codigo);

// True when another terminal already has `codigo`: any terminal for a new
// one, a terminal other than the shown one (`codigoMostrado`) for an edited one.
bool ExisteTerminal(const QSqlDatabase& terminales, const QString& codigo, bool nuevo, const QString& codigoMostrado);

// The box that takes the focus after a refused save.
enum class CajaTerminal { Codigo, Nombre, Fichero };

// The checks before a save, in order: code not empty, numeric, not used
// by another terminal; name not empty; a file at the path. Each failing
// check adds its line (" El código del Terminal no puede estar vacío.",
// ...), ending in a line break; `primera` is the box of the first one.
struct ValidacionTerminal {
  QString errores;  // empty when every check passed
  CajaTerminal primera = CajaTerminal::Codigo;
  bool valida() const { return errores.isEmpty(); }
};
ValidacionTerminal ValidarTerminal(const QSqlDatabase& terminales, const FichaTerminal& ficha, bool nuevo,
                                   const QString& codigoMostrado);

// The whole message of a refused save: "ERROR: ", a line break and the lines.
QString mensajeValidacion(const ValidacionTerminal& v);

// Saves a terminal in one transaction: all of it or nothing. `codigoMostrado`
// is the code the terminal had when shown (empty for a new terminal): a
// changed code moves the row and its layout. The code is written in the
// format "00000". With `conCampos` the layout is rewritten from the card's
// rows (each keeping its Formato); without it only Codigo, Nombre and
// NombreFichero of the row are written. A new row gets the empty-field
// defaults in every other field. Returns the code saved. Throws ErrorBD.
QString GuardarTerminal(const QSqlDatabase& terminales, const FichaTerminal& ficha, const QString& codigoMostrado,
                        bool conCampos);

// Deletes a terminal's layout rows. Throws ErrorBD.
void BorrarCamposTerminal(const QSqlDatabase& terminales, const QString& codigo);

// Deletes a terminal and its layout in one transaction. Throws ErrorBD.
void EliminarTerminal(const QSqlDatabase& terminales, const QString& codigo);

// Browsing the terminals in code order.
enum class MovimientoTerminal { Primero, Anterior, Siguiente, Ultimo };

// The code to show after a movement from the shown code: previous and next
// first return to the shown terminal (or the greatest code not above it,
// else the first) and then move one, staying at either end. Nothing for an
// empty table.
std::optional<QString> moverTerminal(const QSqlDatabase& terminales, MovimientoTerminal movimiento,
                                     const QString& codigoMostrado);

// The code shown after a delete: the second terminal in code order, the
// only one when one is left, nothing when none is.
std::optional<QString> terminalTrasEliminar(const QSqlDatabase& terminales);

bool hayTerminales(const QSqlDatabase& terminales);

// The folder the file chooser opens in: the folder of `rutaFichero` when
// it exists, else the "Ficheros" subfolder of the working folder when it
// exists, else the working folder.
QString carpetaInicialFichero(const QString& rutaFichero, const QString& carpetaTrabajo);

// The terminal card on the record card: browsing in code order, the search
// of its empty table ("No existe ningun terminal."), and the commands with
// the terminal's own rules. New proposes the first free code; Accept
// refuses with one message holding every failing check (ValidarTerminal),
// its focus the first failing box (CajaTerminal); a stored terminal may
// change its code (the row and its layout move); a delete has no guard
// and no rights check, asks OK/Cancel, and shows the second terminal in
// code order. In a club's installation (`federacion` false) only the
// file of a stored terminal changes: code, name and layout stay as stored.
FichaRegistro<FichaTerminal> fichaTerminales(const QSqlDatabase& terminales, bool federacion);

// Messages of the layout editor.
inline const QString kErrorPosicion = QStringLiteral("ERROR: La Posición Inicial debe ser un dato numérico");
inline const QString kErrorLongitud = QStringLiteral("ERROR: La Longitud debe ser un dato numérico");
inline const QString kErrorValor = QStringLiteral("ERROR: El Valor debe ser un dato numérico");

// The seventeen field names the layout editor offers, in the order added.
const QStringList& nombresCamposFichero();

// The control rows "Linea" and "CaracterInicial" carry a value and no
// columns (names compared without regard to case).
bool esCampoDeControl(const QString& campo);

// Whether a box of the edit line holds a number (blanks around it aside).
bool esNumeroCaja(const QString& texto);

// A terminal's layout while it is edited: the rows, sorted by name when
// loaded and in the order added afterwards, and the field names still
// offered. A row taken out and added back under the same name keeps its
// Formato; a row added anew has none.
class EdicionCampos {
 public:
  EdicionCampos();

  // The stored layout (already sorted); the names in use leave the list.
  void cargar(const FormatoFicheroTerminal& campos);
  // No row; every one of the seventeen names offered.
  void vaciar();

  const FormatoFicheroTerminal& filas() const { return filas_; }
  // The names offered, sorted (Spanish order).
  QStringList nombresOfrecidos() const;

  // Takes row `i` out: its name is offered again; the row is returned for
  // the edit line.
  CampoFichero sacar(int i);
  // Adds a row at the end: empty position or length become 0; the value
  // stays as typed, except that an empty value of a control row becomes
  // "0". The name leaves the list. Both numbers must be numeric.
  void anadir(const QString& campo, const QString& posicion, const QString& longitud, const QString& valor);

 private:
  FormatoFicheroTerminal filas_;
  std::set<QString> ofrecidos_;
  // The Formato of rows taken out, by name, until added back.
  std::vector<std::pair<QString, QString>> formatosSacados_;
};

}  // namespace vindaro
