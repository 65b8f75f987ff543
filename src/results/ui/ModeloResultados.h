#pragma once
// The result grid's model: a read-only table over the rows of a
// classification, one line per row and sixteen columns, formatted as the
// grid shows them. It holds no copy: the rows stay where the window keeps
// them, so a classification of any size shows at once.

#include "results/Resultado.h"

#include <QAbstractTableModel>
#include <vector>

namespace vindaro::resultados {

class ModeloResultados : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The columns of the grid; colTiempo to colNoPuntua are working columns
  // that the view hides.
  enum Columna {
    colClas, colAnilla, colClub, colSocio, colNP, colMod, colHComp, colHReal, colDistancia, colVelocidad,
    colPuntos, colTiempo, colDia, colLibre, colNoPuntua, colCoefi, kColumnas
  };

  using QAbstractTableModel::QAbstractTableModel;

  // Shows `filas` (nothing for nullptr); they must outlive their showing.
  void mostrar(const std::vector<FilaResultado>* filas);
  // The rows shown changed in place.
  void actualizar();

  // A cell's text.
  static QString texto(const FilaResultado& f, int columna);
  // The heading of a visible column ("" for the working columns).
  static QString titulo(int columna);

  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

 private:
  const std::vector<FilaResultado>* filas_ = nullptr;
};

}  // namespace vindaro::resultados
