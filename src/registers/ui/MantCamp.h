#pragma once
// The championship card: the championship types with their per-member
// limits, and beside them the limits per race type, whose lines are
// stored one by one as they are entered.

#include "app/ui/ModeloRejilla.h"
#include "app/ui/VentanaFicha.h"
#include "registers/Campeonatos.h"

class QCheckBox;
class QComboBox;
class QValidator;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace vindaro::registros {

class MantCamp : public ui::VentanaFichaDe<TipoCampeonato> {
  Q_OBJECT
 public:
  explicit MantCamp(const Sesion& sesion, QWidget* padre = nullptr);

  // Reloads the grid with the lines of the championship in the code box.
  void CargarCampeonatoTConcurso();
  // Empties the entry line.
  void VaciarLinea();

 protected:
  void mostrarRegistro(const TipoCampeonato& registro) override;
  void limpiarCajas() override;
  TipoCampeonato leerRegistro() const override;

 private:
  // The card is built in two frames, then its keys.
  QGroupBox* construirDatos(bool federacion, QValidator* dosCifras);
  QGroupBox* construirLimitesPorTipo(QValidator* dosCifras);
  void teclas(bool federacion);
  void guardarLinea();

  const Sesion& sesion_;
  ColumnasCampeonato columnas_;
  QLineEdit* codigo_ = nullptr;
  QLineEdit* nombre_ = nullptr;
  QLineEdit* limites_[4] = {};  // entered and scoring, on the islands and outside
  QPlainTextEdit* observaciones_ = nullptr;
  QCheckBox* federativo_ = nullptr;
  QCheckBox* nacional_ = nullptr;  // never shown: keeps the stored flag
  QComboBox* zona_ = nullptr;
  // The zone of the championship shown, kept when the list shows none of
  // its zones.
  QString zonaMostrada_;

  QComboBox* tipoConcurso_ = nullptr;
  QLineEdit* limitesLinea_[4] = {};
  QTableView* lineas_ = nullptr;  // Grid1
  ui::ModeloRejilla<LimitesTConcurso>* modeloLineas_ = nullptr;
};

// Opens the championship card modally (main menu "C&ampeonatos").
void abrirMantCamp(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
