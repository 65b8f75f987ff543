#pragma once
// The club card: the register of the federation's clubs, one club at a
// time, browsed in code order, with new, change and delete.

#include "app/ui/VentanaFicha.h"
#include "registers/Clubes.h"
#include "web/AccesoWeb.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vindaro::registros {

class MantClub : public ui::VentanaFichaDe<Club> {
  Q_OBJECT
 public:
  // The session takes the installation club's name as soon as its card is
  // saved (or deleted), so captions and printed headings show it at once.
  // `web`: how its uploads reach the federation's web database.
  explicit MantClub(Sesion& sesion, QWidget* padre = nullptr, web::AccesoWeb web = {});

  // A new club with `codigo` typed in its code box, the focus on its name.
  void nuevoConCodigo(const QString& codigo);

 protected:
  SalidaFicha correr(Orden orden, const QVariantList& clave = {}) override;
  void mostrarRegistro(const Club& registro) override;
  void limpiarCajas() override;
  Club leerRegistro() const override;

 private:
  void subirRangosWeb();
  void subirSociosWeb();
  void subirPalomasWeb();

  Sesion& sesionRun_;
  QLineEdit* cajas_[15] = {};  // the card's boxes, in the order of their table
  QLineEdit* cajaFundacion_ = nullptr;  // date the club was founded
  QComboBox* listaZonas_ = nullptr;
  QLabel* etiquetaProceso_ = nullptr;
  // The zone of the club shown, kept when the list shows none of its zones.
  QString zonaMostrada_;
  web::AccesoWeb web_;
};

// Opens the club card modally (main menu "&Clubes").
void abrirMantClub(Sesion& sesion, QWidget* padre);
// Opens it on a new club with the installation's code (a first start whose
// club has no card yet).
void abrirMantClubInstalacion(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
