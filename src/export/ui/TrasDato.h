#pragma once
// The initial transfer window: the period of race days, the club, the
// boxes of the steps; "&Traspasar" takes the older system's package from
// a folder the user chooses and runs the ticked steps.

#include "app/comun/Sesion.h"
#include "export/TraspasoInicialApi.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vindaro::exportacion {

class TrasDato : public QDialog {
  Q_OBJECT
 public:
  explicit TrasDato(Sesion& sesion, QWidget* padre = nullptr);

  // The run of "&Traspasar": true when the steps ran to their end.
  bool traspasar();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // The window closes only through "&Salir".
  void reject() override {}

 private:
  void construir();
  void teclas();
  void buscarConcurso();
  void buscarClub();
  // Enter in the club box: pad, look up, show its name. True when found.
  // Without the message (`conMensaje` false: the box left by Tab, Shift+Tab
  // or the mouse) the focus stays where it goes.
  bool procesarClub(bool conMensaje = true);
  void salirDeFecha();
  // The folder that holds the package, the last one offered; nothing on Cancel.
  std::optional<QString> elegirCarpeta();

  Sesion& sesion_;
  QSqlDatabase db_;
  bool ocupado_ = false;
  QLineEdit* cajaFechaDesde_ = nullptr;
  QLineEdit* cajaFechaHasta_ = nullptr;
  QLineEdit* cajaClub_ = nullptr;
  QLabel* etiquetaNombreClub_ = nullptr;
  QLabel* etiquetaPista_ = nullptr;
  QCheckBox* casillaSocios_ = nullptr;
  QCheckBox* casillaPalomas_ = nullptr;
  QCheckBox* casillaConcursos_ = nullptr;
  QPushButton* botonTraspasar_ = nullptr;
  QPushButton* botonSalir_ = nullptr;
};

// The programmer menu's "&Traspasar Datos Iniciales".
void abrirTrasDato(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::exportacion
