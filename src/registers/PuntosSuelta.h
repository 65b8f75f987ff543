#pragma once
// The release points: a point as its card shows and stores it, and the
// card's logic on the main database.

#include "app/reglas/Ficha.h"
#include "app/datos/Tabla.h"
#include "app/reglas/Validaciones.h"

#include <cstdint>
#include <optional>

namespace vindaro::registros {

// A release point (a row of PuntoSuelta): plane coordinates in metres.
struct PuntoSuelta {
  QString Codigo, Nombre;
  qint64 CoordenadaX = 0, CoordenadaY = 0;
  double DistanciaM = 0;
  QString Direccion;
  bool IslaNoInsular = false;
};

const Tabla<PuntoSuelta>& tablaPuntosSuelta();

// A coordinate box read: nothing typed gives an empty value (the stored
// coordinate is kept; a new point gets 0); a whole number of up to seven
// digits, dots of grouping allowed, gives that number; anything else is
// refused with a message naming the box (`eje` "X" or "Y").
Hallazgo<std::optional<std::int32_t>> leerCoordenadaPunto(const QString& texto, const QString& eje);
// The distance box read: the metres at its start, 0 when it starts with
// no number.
double leerDistancia(const QString& texto);
// Metres as the distance box shows them: empty for 0, whole metres as
// plain digits, a fraction with its decimal point.
QString textoDistancia(double metros);

// The rules of the card.
const ValoresFicha& valoresPuntosSuelta();
// The release point card on the main database of an installation.
FichaRegistro<PuntoSuelta> fichaPuntosSuelta(const QSqlDatabase& db, const QString& clubInstalacion);

}  // namespace vindaro::registros
