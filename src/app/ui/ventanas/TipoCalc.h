#pragma once
// The distance calculation method: the method for the current work, the
// points of methods 1 and 2 and the installation's default method.

#include "app/reglas/ParametrosSistema.h"

#include "app/comun/Sesion.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace vindaro {

class TipoCalc : public QDialog {
  Q_OBJECT
 public:
  // `guardar` stores what "&Aceptar" hands it (the values and the method in
  // the list) and returns true when it was stored; the window stays open.
  // Opening selects the stored default.
  using Guardar = std::function<bool(const ParametrosMetodo&, int metodo)>;
  TipoCalc(const ParametrosMetodo& valor, Guardar guardar, QWidget* padre = nullptr);

  // The method in the list (0 when none).
  int metodo() const;
  // The method chosen last, the stored default selected on opening
  // included (0 when none was).
  int metodoElegido() const { return elegido_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void mostrarMetodo();
  void GuardarMetodo();

  ParametrosMetodo valor_;
  Guardar guardar_;
  int elegido_ = 0;
  QComboBox* lista_ = nullptr;
  QGroupBox* coordenadas_ = nullptr;
  QGroupBox* velocidadFija_ = nullptr;
  QLineEdit* x_ = nullptr;
  QLineEdit* y_ = nullptr;
  QCheckBox* fija_ = nullptr;
  QLineEdit* velocidad_ = nullptr;
  QLabel* ayuda_ = nullptr;
};

// Opens the window modally on the main database (from the main menu and
// from the results window). "&Aceptar" stores; the method last chosen
// becomes the session's gMetodoCalculo whether or not anything was stored.
void abrirTipoCalc(Sesion& sesion, QWidget* padre);

}  // namespace vindaro
