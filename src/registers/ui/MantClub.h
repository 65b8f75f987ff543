#pragma once
// The club card: the register of the federation's clubs, one club at a
// time, browsed in code order, with new, change and delete.

#include "app/ui/VentanaFicha.h"
#include "registers/Clubes.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vindaro::registros {

class MantClub : public ui::VentanaFichaDe<Club> {
  Q_OBJECT
 public:
  explicit MantClub(const Sesion& sesion, QWidget* padre = nullptr);

 protected:
  void mostrarRegistro(const Club& registro) override;
  void limpiarCajas() override;
  Club leerRegistro() const override;

 private:
  QLineEdit* cajas_[15] = {};  // the card's boxes, in the order of their table
  QLineEdit* cajaFundacion_ = nullptr;  // date the club was founded
  QComboBox* listaZonas_ = nullptr;
  QLabel* etiquetaProceso_ = nullptr;
  // The zone of the club shown, kept when the list shows none of its zones.
  QString zonaMostrada_;
};

// Opens the club card modally (main menu "&Clubes").
void abrirMantClub(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
