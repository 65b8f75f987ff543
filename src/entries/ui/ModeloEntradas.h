#pragma once
// The entries grid's model: one line per pigeon, twelve columns, with the
// headings of the form. It owns the rows it shows.

#include "entries/Entradas.h"
#include "entries/Entrar.h"

#include <QAbstractTableModel>
#include <vector>

namespace vindaro::entradas {

class ModeloEntradas : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Columna {
    colAnilla, colClub, colSocio, colPA, colRosor, colModalidad, colSeries, colApuestas, colHComp, colDia, colHCierre,
    colIncidencia, kColumnas
  };
  using QAbstractTableModel::QAbstractTableModel;

  void mostrar(std::vector<FilaEntrada> filas);
  const std::vector<FilaEntrada>& filas() const { return filas_.filas(); }
  // The rows with their lookup by key.
  const RejillaEntradas& rejilla() const { return filas_; }
  void quitar(int fila);
  // Takes out the rows marked true, in one reset.
  void quitar(const std::vector<bool>& quitadas);
  // Writes a pigeon's row: in place when the grid holds its key, else at
  // the end. Returns its row.
  int poner(FilaEntrada fila);

  static QString texto(const FilaEntrada& f, int columna);
  static QString titulo(int columna);
  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

 private:
  RejillaEntradas filas_;
};

}  // namespace vindaro::entradas
