#pragma once
// The release points: a point as its card shows and stores it, and the
// card's logic on the main database.

#include "app/Ficha.h"
#include "app/Validaciones.h"

#include <cstdint>
#include <optional>

namespace vindaro::registros {

// What the boxes of the release point card hold, as shown or typed.
struct CajasPuntoSuelta {
  QString Codigo, Nombre;
  QString CoordenadaX, CoordenadaY;  // grouped "#,#" ("352.000"); empty for 0
  QString DistanciaM;                // plain metres; empty for 0
  QString Direccion;
  bool IslaNoInsular = false;
};

// The boxes showing a stored point; the blank of an empty text shows as
// an empty box.
CajasPuntoSuelta cajasDePunto(const Fila& f);

// A coordinate box read: nothing typed gives an empty value (the stored
// coordinate is kept; a new point gets 0); a whole number of up to seven
// digits, dots of grouping allowed, gives that number; anything else is
// refused with a message naming the box (`eje` "X" or "Y").
Hallazgo<std::optional<std::int32_t>> leerCoordenadaPunto(const QString& texto, const QString& eje);
// The distance box read: the metres at its start, 0 when it starts with
// no number.
double leerDistancia(const QString& texto);

// The fields a save writes: the code as typed, the texts, a coordinate
// only when its box holds one (the caller has refused a bad one), the
// distance and the flag.
Fila filaDePunto(const CajasPuntoSuelta& c);

// The release point card on the main database of an installation.
// The rules of the card.
const ValoresFicha& valoresPuntosSuelta();
FichaRegistro<Fila> fichaPuntosSuelta(const QSqlDatabase& db, const QString& clubInstalacion);

}  // namespace vindaro::registros
