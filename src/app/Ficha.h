#pragma once
// The record card of the register windows (clubs, members, pigeons, races,
// championships, release points, colours), without its window: what each
// card plugs into the one design, the state of an open card, and the
// commands 0 to 9 as operations that return the record to show and the
// messages to give. Each card adds the mapping of its fields and its own
// checks through hooks.

#include "Datos.h"
#include "Mensaje.h"
#include "Validaciones.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro {

// The seven record cards.
enum class Tarjeta { Club, Campeonato, Color, PuntoSuelta, Paloma, Socio, Concurso };

// A column of the key, in index order, with the width its code is padded
// to with zeros (0: not padded, such as a date or a ring box).
struct CampoClave {
  QString campo;
  int ancho = 0;
};

// The dialog behind a card's quick-search key.
enum class DialogoBusqueda { BusqRapi, BuRaCSP };

// A detail line of the duplicate-key message: its label and the field of
// the record found that follows it.
struct DetalleDuplicado {
  QString etiqueta;
  QString campo;
};

// What one card plugs into the design.
struct ValoresFicha {
  Tarjeta tarjeta = Tarjeta::Club;
  QString ventana;  // the window's name, "MantClub"
  QString titulo;   // its caption
  QString tabla;
  std::vector<CampoClave> claves;
  // Fields holding dates (ISO in the table, dd/mm/yyyy for the guard and
  // the messages).
  QStringList camposFecha;
  // The key boxes are disabled rather than made read-only when locked.
  bool clavesDeshabilitadas = false;

  QString etiquetaPista;  // the hint line's control
  int teclaBusqueda = 0;  // Qt::Key of the quick search
  DialogoBusqueda dialogo = DialogoBusqueda::BusqRapi;
  QString modoBusqueda;   // BusqRapi's mode tag; empty for BuRaCSP
  QString textoVacia;     // the quick search on an empty table
  int teclaIgnorada = 0;  // a further key that never enters edit mode (0: none)

  QString preguntaBorrar;
  TipoFicha tipoGuardia = TipoFicha::Club;
  QStringList camposGuardia;  // the fields handed to the delete guard, in its order
  TipoFicha tipoPermiso = TipoFicha::Club;
  int clavePermiso = 0;             // which key column the rights check is given
  bool banderaFederativa = false;   // the rights flag comes from the card (hook)
  QString textoCodigoVacio;
  QString textoDuplicado;
  std::vector<DetalleDuplicado> detallesDuplicado;

  std::vector<int> botonesPropios;   // further buttons, by index
  std::vector<int> botonesDeEdicion;  // further buttons shown only in edit mode
};

// The values of the seven cards, one row each.
const std::vector<ValoresFicha>& tablaValoresFicha();
const ValoresFicha& valoresFicha(Tarjeta tarjeta);

enum class ModoFicha { Navegacion, Edicion };

// The state of an open card.
struct EstadoFicha {
  ModoFicha modo = ModoFicha::Navegacion;
  bool nuevo = false;     // a new record is being typed
  QVariantList posicion;  // kept position: the key of the record last shown or saved; empty when none
  Fila mostrado;          // that record as read

  // The key boxes may be typed in: only while a new record is typed.
  bool clavesEditables() const { return modo == ModoFicha::Edicion && nuevo; }
};

// What the window does after an operation: the boxes (unchanged, a record
// shown, or emptied), the messages in order, and where the focus goes.
struct ResultadoFicha {
  enum class Cajas { Igual, Registro, Vacias };
  Cajas cajas = Cajas::Igual;
  Fila registro;  // with Cajas::Registro
  std::vector<Mensaje> mensajes;
  // A question to ask; on Yes the window runs the operation it stands for
  // (the delete: FichaRegistro::eliminar).
  std::optional<Mensaje> pregunta;
  bool focoClave = false;  // the focus goes to the first key box
  bool guardado = false;   // Accept stored the record
};

// Each card's own parts of the flow; any may be left empty.
struct GanchosFicha {
  // Checks before the rights check (a refusal keeps the edit open).
  std::function<std::optional<Mensaje>(const Fila& registro, const EstadoFicha&)> comprobarAntes;
  // Checks after the key checks, before the write (a refusal keeps the edit open).
  std::function<std::optional<Mensaje>(const Fila& registro, const EstadoFicha&)> comprobar;
  // Puts back, after the checks, values that may no longer change; its
  // messages are shown and the write goes on with the record as it leaves it.
  std::function<std::vector<Mensaje>(Fila& registro, const EstadoFicha&)> ajustar;
  // The rights flag of a record (the championship's federative tick).
  std::function<bool(const Fila& registro)> bandera;
  // Writes the record; by default the given fields with the empty-field
  // defaults (GuardarRegistro). Throws ErrorBD when it fails.
  std::function<void(const QSqlDatabase&, const Fila& registro, const EstadoFicha&)> guardar;
  // Deletes the record with that key; true when deleted. By default the
  // table's row (BorrarRegistro).
  std::function<bool(const QSqlDatabase&, const QVariantList& clave)> borrar;
};

// A code as its key box pads it: trimmed, with zeros on the left up to
// `ancho` characters; an empty text stays empty.
QString rellenarCodigo(const QString& texto, int ancho);

// One open record card on the main database.
class FichaRegistro {
 public:
  FichaRegistro(QSqlDatabase db, const ValoresFicha& valores, QString clubInstalacion, GanchosFicha ganchos = {});

  const ValoresFicha& valores() const { return valores_; }
  const EstadoFicha& estado() const { return estado_; }
  const QSqlDatabase& db() const { return db_; }

  bool tablaVacia() const;

  // Opening: browse mode on the first record (or an empty card).
  ResultadoFicha abrir();

  // Commands 0, 1, 3, 4: steps in key order that stop at the ends. From a
  // kept record that no longer exists, previous shows the greatest key
  // below it and next the least key above it (else the first, or the last).
  ResultadoFicha primero();
  ResultadoFicha anterior();
  ResultadoFicha siguiente();
  ResultadoFicha ultimo();

  // Command 2: the empty-table text when there is nothing to search
  // (the dialog is then not opened).
  std::optional<Mensaje> antesDeBuscar() const;
  // The dialog's answer: the record with that key is shown and kept; an
  // answer naming no record leaves the card as it was.
  ResultadoFicha buscado(const QVariantList& clave);

  // Command 5: empty card, new-record flag, edit mode, writable keys.
  ResultadoFicha nuevo();

  // The key rule or a user's click on a named list: edit mode.
  void editar();

  // Command 6: the delete guard, then the rights check (each refusal a
  // message), then the question; on Yes run eliminar().
  ResultadoFicha pedirEliminar();
  // Deletes the kept record and shows its neighbour; a failed delete says
  // so and the card stays on the record.
  ResultadoFicha eliminar();

  // Command 8: `registro` holds the card's own fields as typed (keys
  // included). The card's pre-checks, the rights check (a refusal of a
  // valid key drops the changes as Cancel; an empty or non-numeric key
  // keeps the edit open), the empty key, the duplicate key, the card's
  // checks, then the write. A new record's codes are padded; a stored
  // record keeps its key as stored. After the write the record is shown as
  // stored, in browse mode; any refusal or failed write leaves the edit
  // open with what was typed.
  ResultadoFicha aceptar(Fila registro);

  // Command 9: browse mode, the kept record shown again (or the greatest
  // key not above it, else the first; an empty card for an empty table).
  ResultadoFicha cancelar();

 private:
  QVariantList claveDe(const Fila& f) const;
  QStringList camposClave() const;
  bool mismaClave(const QVariantList& a, const QVariantList& b) const;
  ResultadoFicha mostrar(const std::optional<Fila>& f);
  QString textoCampo(const Fila& f, const QString& campo) const;

  QSqlDatabase db_;
  ValoresFicha valores_;
  QString clubInstalacion_;
  GanchosFicha ganchos_;
  EstadoFicha estado_;
};

}  // namespace vindaro

namespace vindaro {

// The date boxes of the cards ("dd/mm/yyyy"): what a box's text stores —
// the no-date value "1900-01-01" when nothing is typed, the ISO date of a
// complete valid date — or nothing for an incomplete or impossible date.
std::optional<QString> fechaDeCaja(const QString& texto);
// A stored date as its box shows it: empty for no date.
QString fechaParaCaja(const QVariant& iso);
// The message of a date box that cannot be left.
inline const QString kFechaIncorrecta = QStringLiteral("La fecha introducida no es correcta.");

}  // namespace vindaro
