#pragma once
// What the basketing desk offers to whoever drives it. The desk window's
// clicks and the basketing clock-file reader go through the same
// operations, so a pigeon entered from a clock is entered exactly as the
// operator would enter it by hand, with the same checks and messages.

#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace vindaro {

// The five mark columns of the races grid, in grid order.
enum class ColumnaMarca { SD, SE, DE, CO, FC };

// One row of the races grid as a driver of the desk needs it.
struct ConcursoMesa {
  bool federativo = false;  // "S" in column F
  QString numeroConcurso;   // NC
  qint64 cupo = 0;          // the member's quota in this race
};

// The outcome of a desk operation. A refusal is the desk's own answer to
// what it was asked (a quota full, a pigeon already chosen); a failure is
// an error of the database. Either way `mensaje` is what the user is told.
struct ResultadoMesa {
  enum class Estado { Hecho, Rechazado, Fallido };
  Estado estado = Estado::Hecho;
  std::optional<Mensaje> mensaje;

  bool hecho() const { return estado == Estado::Hecho; }
  static ResultadoMesa ok() { return {}; }
  static ResultadoMesa rechazo(Mensaje m) { return {Estado::Rechazado, std::move(m)}; }
  static ResultadoMesa fallo(Mensaje m) { return {Estado::Fallido, std::move(m)}; }
};

class OperacionesMesa {
 public:
  virtual ~OperacionesMesa() = default;

  // The rows of the races grid, in grid order (row 0 is the first race).
  virtual std::vector<ConcursoMesa> concursosMesa() const = 0;
  // The race number of the date's series race, empty when there is none.
  virtual QString concursoSerieMesa() const = 0;
  // True when the race of grid row `fila` belongs to a national championship.
  virtual bool ConcursoNacional(int fila) const = 0;

  // True when the ring is one of the member's flyable pigeons listed on the
  // desk (ring compared trimmed, as listed).
  virtual bool palomaDisponible(const Anilla& paloma) const = 0;
  // The marks of the pigeon's entry at this desk (its date, member and
  // release point), by grid row; nothing when the desk holds no entry of
  // it (not basketed, or basketed elsewhere on the date).
  virtual std::optional<std::map<int, ColumnaMarca>> marcasEncestada(const Anilla& paloma) const = 0;
  // Selects that pigeon as a click on it in the list of flyable pigeons
  // does, with the same refusals.
  virtual ResultadoMesa elegirPaloma(const Anilla& paloma) = 0;
  // Writes one mark cell of grid row `fila` as it is, without the click
  // rules (the clock reader decides the marks itself).
  virtual void escribirMarca(int fila, ColumnaMarca columna, bool marcada) = 0;
  // "Aceptar": checks the marks and the quotas and stores the selected
  // pigeon; on success the selection and its marks are cleared.
  virtual ResultadoMesa aceptar() = 0;
  // "Cancelar": clears the selection and the marks.
  virtual void cancelar() = 0;
};

// True when the ring, trimmed, is longer than three characters, begins
// with "CAN" in any case, and its year is after 2013: such a pigeon never
// flies a national race in competition.
bool PalomaCanaria(const QString& anilla, qint64 anio);

}  // namespace vindaro
