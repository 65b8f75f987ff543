#pragma once
// The plumage colours: a colour as its card shows and stores it, and the
// card's logic on the main database. Pigeons store a colour's name.

#include "app/reglas/Ficha.h"
#include "app/datos/Tabla.h"

namespace vindaro::registros {

// A colour (a row of Color).
struct ColorPaloma {
  QString Codigo;
  QString Color;  // the name pigeons store
  QString Observacion;
};

const Tabla<ColorPaloma>& tablaColores();

// The rules of the card.
const ValoresFicha& valoresColores();
// The colour card on the main database of an installation: only the
// federation's installation may store or delete colours.
FichaRegistro<ColorPaloma> fichaColores(const QSqlDatabase& db, const QString& clubInstalacion);

}  // namespace vindaro::registros
