#pragma once
// The result grid: a read-only table over the rows of a classification,
// one line per row and sixteen columns, formatted as the grid shows them.
// The working columns (time, day, free, not scoring) stay hidden.

#include "app/ui/ModeloRejilla.h"
#include "results/Resultado.h"

namespace vindaro::resultados {

class ModeloResultados : public ui::ModeloRejilla<FilaResultado> {
 public:
  enum Columna {
    colClas, colAnilla, colClub, colSocio, colNP, colMod, colHComp, colHReal, colDistancia, colVelocidad,
    colPuntos, colTiempo, colDia, colLibre, colNoPuntua, colCoefi, kColumnas
  };

  explicit ModeloResultados(QObject* padre = nullptr);
};

}  // namespace vindaro::resultados
