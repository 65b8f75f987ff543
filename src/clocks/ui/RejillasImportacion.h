#pragma once
// The two result grids of a terminal-file import, as the terminal window
// hosts them: the pigeons staged (" Palomas Existentes", grdPaloExisten)
// and the lines that failed with their reason (" Incidencias",
// grdPaloNoExisten), eight columns each, read-only.

#include "app/ui/ModeloRejilla.h"
#include "clocks/ImportarFichero.h"

#include <QWidget>

class QTableView;

namespace vindaro::ui {

// The rows of one result grid, read a page at a time as the view asks for
// them.
using ModeloFilasImportacion = ModeloRejilla<FilaImportacion, FilasImportacion>;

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
