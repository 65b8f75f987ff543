#pragma once
// The colour card: the plumage colours whose names the pigeon card offers.

#include "app/ui/VentanaFicha.h"
#include "registers/Colores.h"

class QLineEdit;
class QPlainTextEdit;

namespace vindaro::registros {

class MantColo : public ui::VentanaFichaDe<ColorPaloma> {
  Q_OBJECT
 public:
  explicit MantColo(const Sesion& sesion, QWidget* padre = nullptr);

 protected:
  void mostrarRegistro(const ColorPaloma& registro) override;
  void limpiarCajas() override;
  ColorPaloma leerRegistro() const override;

 private:
  QLineEdit* codigo_ = nullptr;
  QLineEdit* nombre_ = nullptr;
  QPlainTextEdit* observaciones_ = nullptr;
};

// Opens the colour card modally (main menu "C&olores").
void abrirMantColo(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
