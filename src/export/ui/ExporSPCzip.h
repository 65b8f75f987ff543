#pragma once
// The export window: the race day (or, at the federation, the period and
// the destination club) and the boxes of what goes into the exchange
// package; "&Exportar" builds it in the working folder's temp folder.

#include "app/comun/Sesion.h"
#include "export/Exportar.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vindaro::exportacion {

namespace ui {
class cmdActDatos;
}

class ExporSPCzip : public QDialog {
  Q_OBJECT
 public:
  explicit ExporSPCzip(Sesion& sesion, QWidget* padre = nullptr);

  bool esFederacion() const { return federacion_; }
  // The path of the last package built (empty when none).
  const QString& ultimoPaquete() const { return ultimoPaquete_; }

  // The run of "&Exportar": the package, then its delivery; true when the
  // package was built. The window is disabled throughout.
  bool exportarDatos();
  // "&Informes": the listings of the working copy, one preview each.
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
  void buscarConcurso();
  void buscarClub();
  // Enter in the club box: pad, look up, show its name. True when found.
  // Without the message (`conMensaje` false: the box left by Tab, Shift+Tab
  // or the mouse) the focus stays where it goes.
  bool procesarClub(bool conMensaje = true);
  void salirDeFecha();
  Casillas casillas() const;
  bool construirPaquete();
  void entregar();

  Sesion& sesion_;
  QSqlDatabase db_;
  bool federacion_ = false;
  bool tapadaPorMensaje_ = false;
  bool ocupado_ = false;
  QLineEdit* cajaFechaDesde_ = nullptr;
  QLineEdit* cajaFechaHasta_ = nullptr;
  QLineEdit* cajaClub_ = nullptr;
  QLabel* etiquetaNombreClub_ = nullptr;
  QLabel* etiquetaPista_ = nullptr;
  QLabel* etiquetasCampos_[4] = {};
  QCheckBox* casillaDisquetera_ = nullptr;
  // " Socios", " Palomas", " P. a Concurso", " Concursos Federativos",
  // " Palomas DB Federativa", " Socios con Licencia Nacional", " P. Enceste".
  QCheckBox* casillas_[7] = {};
  QPushButton* botonExportar_ = nullptr;
  QPushButton* botonSalir_ = nullptr;
  QPushButton* botonInformes_ = nullptr;
  ui::cmdActDatos* correo_ = nullptr;  // hidden; sends the package
  QString destino_;                    // the destination list, read at load
  QWidget* enfocar_ = nullptr;         // where a run sends the focus when it ends
  QString ultimoPaquete_;
};

// The main menu's "&Exporta Socios-Palomas-Concursos".
void abrirExporSPCzip(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::exportacion
