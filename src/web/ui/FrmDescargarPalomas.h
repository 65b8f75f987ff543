#pragma once
// The web pigeon download window: the year and member boxes, young
// pigeons or adults, "Descargar" and "Salir", the progress line, and the
// commands that recode three-digit member codes, clear the web's
// flight-roster flags of pigeons on no local flight roster, and update the
// federated flags. Each command runs in a thread of its own with the
// window disabled; its progress shows on the window's line.

#include "app/comun/Sesion.h"
#include "app/datos/Datos.h"
#include "web/AccesoWeb.h"
#include "web/DescargaPalomas.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vindaro::web {

class FrmDescargarPalomas : public QDialog {
  Q_OBJECT
 public:
  // `acceso`: how each command reaches the web database (the settings'
  // server; none named: every command says the web cannot be reached).
  explicit FrmDescargarPalomas(Sesion& sesion, AccesoWeb acceso = {}, QWidget* padre = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;
  // The window closes only through "Salir".
  void reject() override {}

 private:
  void construir();
  void teclas();
  void descargar();
  void recodificar();
  void actualizarListasViaje();
  void actualizarFederados();
  // Runs `trabajo` on a connection of its own to the main database and the
  // run's web connection (null without a server), the window's controls
  // disabled, each progress text on the progress line; then shows the
  // messages it returns, together, and gives the focus back.
  void ejecutar(const QString& texto,
                const std::function<std::vector<Mensaje>(const QSqlDatabase& principal, ConexionWeb* web,
                                                         const ProgresoTexto& progreso)>& trabajo);
  QString club() const;

  Sesion& sesion_;
  AccesoWeb acceso_;
  QLineEdit* cajaAnio_ = nullptr;
  QLineEdit* cajaSocio_ = nullptr;
  QRadioButton* opcionPichones_ = nullptr;
  QRadioButton* opcionAdultas_ = nullptr;
  QPushButton* botonDescargar_ = nullptr;
  QPushButton* botonSalir_ = nullptr;
  QLabel* lineaProgreso_ = nullptr;
  QPushButton* botonCodigoSocio_ = nullptr;
  QPushButton* botonListasAWeb_ = nullptr;
  QPushButton* botonListasDesdeWeb_ = nullptr;
  QPushButton* botonFederados_ = nullptr;
};

}  // namespace vindaro::web
