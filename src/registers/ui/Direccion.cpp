/*
 * Places up to ten address boxes on a grid as label and box pairs. The first seven entries,
 * indices 0 to 6, are read without a size check, so cajas must hold at least seven. Entries 7 to 9
 * are optional.
 */
#include "Direccion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace vindaro::registros {

void ponerDireccion(QGridLayout* g, const std::vector<CajaDireccion>& cajas) {
  auto etiqueta = [&](size_t i) { return new QLabel(cajas[i].etiqueta); };
  g->addWidget(etiqueta(0), 0, 0);
  g->addWidget(cajas[0].caja, 0, 1, 1, 3);
  auto* numeros = new QHBoxLayout;
  // Number, floor and door share one horizontal row in grid columns 4 and 5 of the first row. The
  // stretch keeps them packed to the left.
  for (size_t i = 1; i <= 3; ++i) {
    numeros->addWidget(etiqueta(i));
    numeros->addWidget(cajas[i].caja);
  }
  numeros->addStretch();
  g->addLayout(numeros, 0, 4, 1, 2);
  g->addWidget(etiqueta(4), 1, 0);
  g->addWidget(cajas[4].caja, 1, 1, 1, 3);
  g->addWidget(etiqueta(5), 1, 4);
  g->addWidget(cajas[5].caja, 1, 5);
  g->addWidget(etiqueta(6), 2, 0);
  g->addWidget(cajas[6].caja, 2, 1, 1, 3);
  // Entries 7, 8 and 9 land on row 3 at columns 0–1, 2–3 and 4–5 (for i = 8, columna = 2). Any
  // entries past the tenth are ignored.
  for (size_t i = 7; i < cajas.size() && i < 10; ++i) {
    const int columna = 2 * static_cast<int>(i - 7);
    g->addWidget(etiqueta(i), 3, columna);
    g->addWidget(cajas[i].caja, 3, columna + 1);
  }
}

}  // namespace vindaro::registros
