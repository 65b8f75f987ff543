#pragma once
// The plumage colours: a colour as its card shows and stores it, and the
// card's logic on the main database. Pigeons store a colour's name.

#include "app/Ficha.h"

namespace vindaro::registros {

struct ColorPaloma {
  QString Codigo;
  QString Color;  // the name pigeons store
  QString Observacion;
};

// A stored colour; the blank of an empty text reads as empty.
ColorPaloma colorDesdeFila(const Fila& f);
Fila filaDeColor(const ColorPaloma& c);

// The colour card on the main database of an installation: only the
// federation's installation may store or delete colours.
// The rules of the card.
const ValoresFicha& valoresColores();
FichaRegistro<Fila> fichaColores(const QSqlDatabase& db, const QString& clubInstalacion);

}  // namespace vindaro::registros
