#pragma once
// The two result grids of a terminal-file import, as the terminal window
// hosts them: the pigeons staged (" Palomas Existentes", grdPaloExisten)
// and the lines that failed with their reason (" Incidencias",
// grdPaloNoExisten), eight columns each, read-only.

#include "clocks/ImportarFichero.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

class QTableView;

namespace vindaro::ui {

// The rows of one result grid.
class ModeloFilasImportacion : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `incidencias`: the last column is "Motivo" instead of "H.Comp.".
  explicit ModeloFilasImportacion(bool incidencias, QObject* padre = nullptr);

  void mostrar(std::vector<FilaImportacion> filas);
  const std::vector<FilaImportacion>& filas() const { return filas_; }

  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& indice, int rol) const override;
  QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

 private:
  bool incidencias_;
  std::vector<FilaImportacion> filas_;
};

class RejillasImportacion : public QWidget {
  Q_OBJECT
 public:
  explicit RejillasImportacion(QWidget* padre = nullptr);

  // Shows a run's rows; vaciar() leaves both grids empty.
  void mostrar(const ResultadoImportacion& resultado);
  void vaciar();

  QTableView* rejillaExistentes() const { return rejillaExistentes_; }
  QTableView* rejillaIncidencias() const { return rejillaIncidencias_; }
  ModeloFilasImportacion* modeloExistentes() const { return modeloExistentes_; }
  ModeloFilasImportacion* modeloIncidencias() const { return modeloIncidencias_; }

 private:
  QTableView* rejillaExistentes_;
  QTableView* rejillaIncidencias_;
  ModeloFilasImportacion* modeloExistentes_;
  ModeloFilasImportacion* modeloIncidencias_;
};

}  // namespace vindaro::ui
