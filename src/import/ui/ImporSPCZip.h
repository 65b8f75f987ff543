#pragma once
// The import window: the period, the sending club (at the federation) and
// member, the age of the pigeons and the boxes of what to take; fetches the
// package from a chosen folder when asked, runs the import and, at the
// federation, shows the incident report.

#include "app/comun/Sesion.h"
#include "import/Importar.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vindaro::importacion {

class ImporSPCZip : public QDialog {
  Q_OBJECT
 public:
  explicit ImporSPCZip(Sesion& sesion, QWidget* padre = nullptr);

  bool esFederacion() const { return federacion_; }

  // The run of "&Traspasar"; true when the import was committed.
  bool traspasar();
  // "&Informe": the incident log in the report preview.
  void informe();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // The window closes only through "&Salir".
  void reject() override {}

 private:
  void construir();
  void teclas();
  void configurarModo();
  void activada();
  void buscarClub();
  // F9: a race chosen fills the first date.
  void buscarConcurso();
  // F5 in the member box: the club and member chosen fill both boxes.
  void buscarSocio();
  // Enter in the member box: the member looked up in the club of the
  // club box, as typed (no zeros added).
  void procesarSocio();
  // Enter in the club box: pad, look up, show its name and set the zone
  // filter. True when found. Without the message (`conMensaje` false: the
  // box left by Tab, Shift+Tab or the mouse) the focus stays where it goes.
  bool procesarClub(bool conMensaje = true);
  void salirDeFecha(QLineEdit* caja);
  // The package fetched from a chosen folder; false when the run ends there:
  // the chooser cancelled, or the copy failed (told).
  bool copiarDesdeDisquete();
  SolicitudImportacion solicitud() const;

  Sesion& sesion_;
  QSqlDatabase db_;
  bool federacion_ = false;
  bool tapadaPorMensaje_ = false;
  bool ocupado_ = false;
  QLineEdit* cajaFechaDesde_ = nullptr;
  QLineEdit* cajaFechaHasta_ = nullptr;
  QLineEdit* cajaClub_ = nullptr;
  QLabel* etiquetaNombreClub_ = nullptr;
  QLineEdit* cajaSocio_ = nullptr;
  QLabel* etiquetaNombreSocio_ = nullptr;
  QLabel* filtroZona_ = nullptr;
  QLabel* etiquetaPista_ = nullptr;
  QLabel* etiquetasCampos_[6] = {};
  QCheckBox* casillaDisquetera_ = nullptr;
  // " Socios", " Palomas", " P. a Concurso", " Concursos Federativos",
  // "Palomas BD Federativa", " Palomas de Base de Datos Federativa",
  // " Socios con Licencia Nacional".
  QCheckBox* casillas_[7] = {};
  // "Pichones", "Adultas", "Todas".
  QRadioButton* edades_[3] = {};
  QPushButton* botonTraspasar_ = nullptr;
  QPushButton* botonSalir_ = nullptr;
  QPushButton* botonInforme_ = nullptr;
};

// The main menu's "&Importa Socios-Palomas-Concursos".
void abrirImporSPCZip(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::importacion
