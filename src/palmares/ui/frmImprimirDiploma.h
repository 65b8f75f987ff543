#pragma once
// The diploma print window: all the diplomas, one by its number, or a
// range of them, each on one landscape page; a run that fails prints
// nothing.

#include "app/comun/Sesion.h"
#include "palmares/Diplomas.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vindaro::palmares {

class frmImprimirDiploma : public QDialog {
  Q_OBJECT
 public:
  // The diplomas 1 to N and the signing date ("dd/mm/yyyy") of the window
  // beneath.
  frmImprimirDiploma(Sesion& sesion, const std::vector<RegistroDiploma>& diplomas, QString fechaFirma,
                     QWidget* padre = nullptr);

  // The PDF of the last run printed to a file; empty when none.
  QString ultimoPdf() const { return ultimoPdf_; }

 private:
  void ActivarOpcion(int opcion);
  // The range to print; nothing when a check refused (its message shown).
  std::optional<std::pair<int, int>> ValidarDatos();
  void imprimir();

  Sesion& sesion_;
  const std::vector<RegistroDiploma>& diplomas_;
  QString fechaFirma_;
  QString ultimoPdf_;
  QRadioButton* optDiploma[3] = {};
  QLineEdit* txtDiploma = nullptr;
  QLineEdit* txtDH[2] = {};
  QPushButton* cmdImprimir = nullptr;
  QPushButton* cmdCancelar = nullptr;
};

}  // namespace vindaro::palmares
