#pragma once
// The pigeon card: the pigeons of every club, one at a time, browsed in
// ring and year order, with the owner, colour, sex, flight state,
// withdrawal, parents and chip; new, change, delete, the quick search and
// a search line that goes straight to a pigeon by its full ring and year.

#include "app/ui/VentanaFicha.h"
#include "registers/Palomas.h"
#include "web/AccesoWeb.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vindaro::registros {

class MantPalo : public ui::VentanaFichaDe<Paloma> {
  Q_OBJECT
 public:
  // `web`: how its upload reaches the federation's web database.
  explicit MantPalo(const Sesion& sesion, QWidget* padre = nullptr, web::AccesoWeb web = {});

 protected:
  void mostrarRegistro(const Paloma& registro) override;
  void limpiarCajas() override;
  Paloma leerRegistro() const override;
  std::optional<QVariantList> pedirBusqueda() override;
  void focoClave() override;

 private:
  // The card is built in steps: controls, frames, keys.
  void crearControles(const Sesion& sesion);
  void construirCuerpo(const Sesion& sesion);
  void teclas();
  QLineEdit* caja(const char* nombre, int ancho, const char* pista, bool cifras);
  QComboBox* lista(const char* nombre, bool escribir, const char* pista);
  // One parent's boxes.
  struct Padre {
    QComboBox* tipo = nullptr;
    QLineEdit* anilla = nullptr;
    QLineEdit* anio = nullptr;
    QComboBox* color = nullptr;
  };
  // The owner's lookups, with the lookup's message when the code is not
  // on file (`conMensaje`) or without it (the box left by Tab).
  void buscarClub(bool conMensaje = true);
  void buscarSocio(bool conMensaje = true);
  void buscarPadre(const Padre& p);
  void elegirPadre(const Padre& p);
  void buscarEnLinea();
  void subirWeb();

  QComboBox* tipo_ = nullptr;
  QLineEdit* anilla_ = nullptr;
  QLineEdit* anio_ = nullptr;
  QLineEdit* chip_ = nullptr;
  QLineEdit* club_ = nullptr;
  QLineEdit* socio_ = nullptr;
  QLabel* nombreClub_ = nullptr;
  QLabel* nombreSocio_ = nullptr;
  QLabel* apellidosSocio_ = nullptr;
  QComboBox* color_ = nullptr;
  QRadioButton* aVuelo_ = nullptr;
  QRadioButton* enReserva_ = nullptr;
  QRadioButton* macho_ = nullptr;
  QRadioButton* hembra_ = nullptr;
  QCheckBox* baja_ = nullptr;
  QLineEdit* motivo_ = nullptr;
  QLabel* selloBaja_ = nullptr;
  QLabel* dibujoVuelo_ = nullptr;
  Padre padre_, madre_;
  QLineEdit* lineaAnilla_ = nullptr;
  QLineEdit* lineaAnio_ = nullptr;
  web::AccesoWeb web_;
};

// Opens the pigeon card modally (main menu "&Palomas", toolbar button 2,
// and the basketing desk's "Palomas", which reloads its list afterwards).
void abrirMantPalo(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
