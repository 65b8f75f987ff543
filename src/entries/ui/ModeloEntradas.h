#pragma once
// The entries grid: one line per pigeon, twelve columns with the headings
// and widths of the form, over the rows with their lookup by key.

#include "app/ui/ModeloRejilla.h"
#include "entries/Entradas.h"
#include "entries/Entrar.h"

#include <vector>

namespace vindaro::entradas {

class ModeloEntradas : public ui::ModeloRejilla<FilaEntrada, RejillaEntradas> {
 public:
  enum Columna {
    colAnilla, colClub, colSocio, colPA, colRosor, colModalidad, colSeries, colApuestas, colHComp, colDia, colHCierre,
    colIncidencia, kColumnas
  };
  explicit ModeloEntradas(QObject* padre = nullptr);

  // The rows with their lookup by key.
  const RejillaEntradas& rejilla() const { return almacen(); }
  using ModeloRejilla::quitar;
  // Takes out the rows marked true, in one reset.
  void quitar(const std::vector<bool>& quitadas);
  // Writes a pigeon's row: in place when the grid holds its key, else at
  // the end. Returns its row.
  int poner(FilaEntrada fila);
};

}  // namespace vindaro::entradas
