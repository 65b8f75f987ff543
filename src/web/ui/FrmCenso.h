#pragma once
// The federation's census console: the census year and the print date,
// the census source file with its club, member and flight-roster option
// and the upload's log, the boxes each operation reads, the main group of
// operations run by "Aceptar" (tested in a fixed order), the federation
// and listing groups of the census printing, and the progress line.
// Each operation runs on the session's main database and the settings'
// web server, in a thread of its own with the console disabled; the
// progress line, once an operation has shown it, keeps its last text.

#include "app/comun/Sesion.h"
#include "web/AccesoWeb.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vindaro::web {

class FrmCenso : public QDialog {
  Q_OBJECT
 public:
  // `acceso`: how each operation reaches the web database (none named:
  // every operation that needs the web says it cannot be reached).
  explicit FrmCenso(Sesion& sesion, AccesoWeb acceso = {}, QWidget* padre = nullptr);

  // The census year: the value of the leading digits of "Año Censo", 0
  // when it holds none.
  int anioCenso() const;

 protected:
  void showEvent(QShowEvent* e) override;
  // The console closes only through "Salir".
  void reject() override {}

 private:
  void construir();
  void teclas();
  void aceptar();
  void actualizar();

  void descargarCenso();
  void analizar();
  void marcarFederacion();
  void marcarListaViaje();
  void capturarPalomas(bool pichones);
  void generarNacional();
  void descargarLicencias();
  void normalizarAnillas();
  void imprimir();

  Sesion& sesion_;
  AccesoWeb acceso_;
  QLineEdit* cajaAnio_ = nullptr;
  QLineEdit* cajaFichero_ = nullptr;
  QLineEdit* cajaClubSubida_ = nullptr;
  QLineEdit* cajaSocioSubida_ = nullptr;
  QCheckBox* casillaListaViaje_ = nullptr;
  QPlainTextEdit* registroSubida_ = nullptr;
  QLineEdit* cajaClubDescarga_ = nullptr;
  QLineEdit* cajaSocioDescarga_ = nullptr;
  QLineEdit* cajaClubAnalisis_ = nullptr;
  QLineEdit* cajaSocioAnalisis_ = nullptr;
  QLineEdit* cajaClubNormalizar_ = nullptr;
  QLineEdit* cajaClubBandera_ = nullptr;
  QLineEdit* cajaSocioBandera_ = nullptr;
  QLineEdit* cajaFechaImpresion_ = nullptr;
  QRadioButton* opciones_[16] = {};
  QPushButton* botonAceptar_ = nullptr;
  QPushButton* botonSalir_ = nullptr;
  QPushButton* botonActualizar_ = nullptr;
  QLabel* lineaProgreso_ = nullptr;
};

}  // namespace vindaro::web
