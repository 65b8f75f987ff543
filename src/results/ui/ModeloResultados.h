#pragma once
// The result grid: a read-only table over the rows of a classification,
// one line per row, formatted as the grid shows them. The results layout
// has sixteen columns (the working columns time, day, free and not scoring
// stay hidden); the pools layout adds one prize column per stake tier,
// headed by its amount, and "TOTAL".

#include "app/ui/ModeloRejilla.h"
#include "pools/Liquidacion.h"
#include "results/ResultadosConcurso.h"

#include <optional>

namespace vindaro::resultados {

// A line of the grid: the classification's row and, in the pools layout,
// its prizes.
struct FilaPantalla {
  FilaResultado r;
  apuestas::PremiosFila premios;
};

class ModeloResultados : public ui::ModeloRejilla<FilaPantalla> {
 public:
  enum Columna {
    colClas, colAnilla, colClub, colSocio, colNP, colMod, colHComp, colHReal, colDistancia,
    colVelocidad, colPuntos, colTiempo, colDia, colLibre, colNoPuntua, colCoefi, kColumnas
  };

  explicit ModeloResultados(QObject* padre = nullptr);

  // Shows the classification: in the results layout without a settlement,
  // in the pools layout with its prizes when given one.
  void mostrarClasificacion(const Clasificacion& c, const apuestas::Liquidacion* liquidacion = nullptr);
  // The same rows changed in place: the view keeps its place.
  void renovarClasificacion(const Clasificacion& c, const apuestas::Liquidacion* liquidacion = nullptr);
  // No rows; the layout stays.
  void vaciarRejilla() { vaciar(); }
  bool disposicionApuestas() const { return apuestas_; }

 private:
  static std::vector<FilaPantalla> filasDe(const Clasificacion& c, const apuestas::Liquidacion* liquidacion);
  void ponerDisposicion(const apuestas::FigurasApuestas* figuras);
  bool apuestas_ = false;
  int tramos_ = -1;
};

}  // namespace vindaro::resultados
