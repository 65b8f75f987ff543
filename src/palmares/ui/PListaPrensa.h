#pragma once
// The press listing's race picker: the user types a race date and Enter,
// takes a race of the day from the list or types its number, and
// "&Visualizar" builds the race's press listing and shows it. The picker
// stays open beneath the listing with its boxes and list as they were.

#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "results/ResultadosConcurso.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace vindaro::palmares {

class PLISTAPRENSA : public QDialog {
  Q_OBJECT
 public:
  explicit PLISTAPRENSA(Sesion& sesion, QWidget* padre = nullptr);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void construir();
  void listarConcursos();
  void salirDeFecha();
  void rellenarNumero();
  void tomarDeRejilla(bool soloConNumero);
  void visualizar();

  Sesion& sesion_;
  // Set while the listing is built and shown: leaving the boxes checks nothing.
  bool ocupado_ = false;

  QLineEdit* cajaFecha_ = nullptr;          // race date
  QLineEdit* cajaNumero_ = nullptr;         // race number
  QTableView* rejillaConcursos_ = nullptr;  // the races of the date
  ui::ModeloRejilla<resultados::ConcursoDelDia>* concursos_ = nullptr;
  QPushButton* botonVisualizar_ = nullptr;
  QPushButton* botonSalir_ = nullptr;
};

// Opens the picker modally on the session's main database.
void abrirPLISTAPRENSA(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::palmares
