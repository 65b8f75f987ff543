#pragma once
// A postal address laid out the one way the register cards show it.

#include <QString>
#include <vector>

class QGridLayout;
class QLineEdit;

namespace vindaro::registros {

// A box of the address with its caption.
struct CajaDireccion {
  QString etiqueta;
  QLineEdit* caja;
};

// Lays the address boxes on `rejilla`, in this order: street, number,
// floor, door (first row), town and postcode (second row), province
// (third row) and, when given, the two telephones and the fax (fourth
// row).
void ponerDireccion(QGridLayout* rejilla, const std::vector<CajaDireccion>& cajas);

}  // namespace vindaro::registros
