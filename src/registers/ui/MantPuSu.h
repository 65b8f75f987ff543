#pragma once
// The release point card: code, name, coordinates, the minimum distance
// of the later days, the location and the flag of releases from the
// islands.

#include "app/ui/VentanaFicha.h"
#include "registers/PuntosSuelta.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace vindaro::registros {

class MantPuSu : public ui::VentanaFichaDe<PuntoSuelta> {
  Q_OBJECT
 public:
  explicit MantPuSu(const Sesion& sesion, QWidget* padre = nullptr);

 protected:
  void mostrarRegistro(const PuntoSuelta& registro) override;
  void limpiarCajas() override;
  PuntoSuelta leerRegistro() const override;

 private:
  QLineEdit* codigo_ = nullptr;
  QLineEdit* nombre_ = nullptr;
  QLineEdit* coordenadaX_ = nullptr;
  QLineEdit* coordenadaY_ = nullptr;
  QLineEdit* distancia_ = nullptr;
  QPlainTextEdit* ubicacion_ = nullptr;
  QCheckBox* islas_ = nullptr;
};

// Opens the release point card modally (main menu "P&untos de Suelta",
// toolbar button 0).
void abrirMantPuSu(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
