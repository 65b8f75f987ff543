#pragma once
// The member card: the members of every club, one at a time, browsed in
// club and member order, on three tabs (personal data with licence and
// clock, address, loft with its coordinates), with new, change, delete and
// a search line that goes straight to a member by club and member code.

#include "app/ui/VentanaFicha.h"
#include "registers/Socios.h"
#include "web/AccesoWeb.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vindaro::registros {

class MantSoci : public ui::VentanaFichaDe<Socio> {
  Q_OBJECT
 public:
  // `web`: how its uploads reach the federation's web database.
  explicit MantSoci(const Sesion& sesion, QWidget* padre = nullptr, web::AccesoWeb web = {});

 protected:
  void mostrarRegistro(const Socio& registro) override;
  void limpiarCajas() override;
  Socio leerRegistro() const override;
  std::optional<QVariantList> pedirBusqueda() override;
  // After a refused Accept, the refused field's box (FocoSocio); otherwise
  // the club code box.
  void focoClave() override;

 private:
  // The card is built in steps: controls, tabs, search line, keys.
  void crearControles();
  void construirPestanas();
  void construirLineaYBotones(const Sesion& sesion);
  void teclas();
  void ponerTexto(int indice, const QString& texto);
  void mostrarLicencia(const QString& licencia, bool tramite);
  // The club of the club box, with the lookup's message when it is not on
  // file (`conMensaje`) or without it (the box left by Tab).
  void buscarClubDeLaCaja(bool conMensaje = true);
  void alPulsarTramite();
  void buscarEnLinea();
  void copiarDireccion();
  void subirSocioWeb();
  void subirPalomasWeb();

  // The card's text boxes by their old index (Text1(0) to Text1(24));
  // index 5, the notes, is the several-line box.
  QLineEdit* cajas_[25] = {};
  QPlainTextEdit* observaciones_ = nullptr;
  QLabel* nombreClub_ = nullptr;
  QLineEdit* fechaAlta_ = nullptr;
  QLineEdit* dni_ = nullptr;
  QCheckBox* enTramite_ = nullptr;
  QCheckBox* baja_ = nullptr;
  QLabel* selloBaja_ = nullptr;
  QComboBox* listaRelojes_ = nullptr;
  QPushButton* copiarDatos_ = nullptr;
  QTabWidget* pestanas_ = nullptr;
  QLineEdit* lineaClub_ = nullptr;
  QLineEdit* lineaSocio_ = nullptr;
  QLabel* etiquetaProceso_ = nullptr;  // lblProceso: the pigeon upload's progress
  std::vector<TipoReloj> relojes_;
  web::AccesoWeb web_;
  int limiteObservaciones_ = 0;
};

// Opens the member card modally (main menu "&Socios", toolbar button 1).
void abrirMantSoci(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
