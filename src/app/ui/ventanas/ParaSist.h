#pragma once
// The competition parameters: clock tolerances, sunset and sunrise
// change, scoring percentages, minimum speed and the organisers' share.

#include "app/reglas/ParametrosSistema.h"

#include "app/comun/Sesion.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vindaro {

class ParaSist : public QDialog {
  Q_OBJECT
 public:
  explicit ParaSist(const ParametrosCompeticion& valor, QWidget* padre = nullptr);

  // The values shown, to store after "&Aceptar".
  ParametrosCompeticion valor() const;

  // "&Aceptar": refuses with a message naming the field, or accepts.
  void accept() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // The message of a time or hours box that may not be left, if any.
  std::optional<QString> errorAlSalir(QLineEdit* caja) const;

  QLineEdit *MaxARComprobador, *HoraARComprobador, *MaxARCorreccion, *HoraARCorreccion;
  QLineEdit *Machos, *Hembras, *MaxDifSol;
  QLineEdit *PorcentajePuntos, *PorcentajePuntosMedioFondo, *PorcentajePuntosFondo, *PorcentajePuntosGranFondo;
  QLineEdit *VelMin, *PorcentajeOrganizacionPUL;
  QPushButton *aceptar_, *salir_;
  bool devolviendo_ = false;  // the focus is on its way back to a refused box
};

// Opens the window modally; "&Aceptar" stores the parameters and reloads
// the shared parameter values.
void abrirParaSist(Sesion& sesion, QWidget* padre);

}  // namespace vindaro
