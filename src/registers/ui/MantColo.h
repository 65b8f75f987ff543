#pragma once
// The colour card: the plumage colours whose names the pigeon card offers.

#include "app/ui/VentanaFicha.h"

class QLineEdit;
class QPlainTextEdit;

namespace vindaro::registros {

class MantColo : public ui::VentanaFichaDe<Fila> {
  Q_OBJECT
 public:
  explicit MantColo(const Sesion& sesion, QWidget* padre = nullptr);

 protected:
  void mostrarRegistro(const Fila& registro) override;
  void limpiarCajas() override;
  Fila leerRegistro() const override;

 private:
  QLineEdit* codigo_ = nullptr;
  QLineEdit* nombre_ = nullptr;
  QPlainTextEdit* observaciones_ = nullptr;
};

// Opens the colour card modally (main menu "C&olores").
void abrirMantColo(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
