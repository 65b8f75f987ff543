#pragma once
// The two maintenance windows of the ring conversions: "Convertir Anillas"
// marks a range of one year's numeric rings as Canary rings, and "Nuevo
// Formato de Anilla (CAN y ESP)" turns every numeric ring into a
// ten-character ring number. Both work on the main database.

#include "app/comun/Sesion.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vindaro::anillas {

class frmConvertirAnilla : public QDialog {
  Q_OBJECT
 public:
  explicit frmConvertirAnilla(Sesion& sesion, QWidget* padre = nullptr);

  QLineEdit* txtAnillaInicial = nullptr;
  QLineEdit* txtAnillaFinal = nullptr;
  QLineEdit* txtAnio = nullptr;
  QLabel* lblRango = nullptr;
  QLabel* lblAnillasRango = nullptr;
  QLabel* lblAnillasConvertidas = nullptr;
  QLabel* lblDiferencia = nullptr;
  QPushButton* cmdConvertir = nullptr;
  QPushButton* cmdLimpiar = nullptr;
  QPushButton* cmdSalir = nullptr;

  // True when the range is complete and ordered; otherwise its message
  // has been shown.
  bool ValidarDatos();
  void convertir();
  void limpiar();

 private:
  QSqlDatabase db_;
};

class frmConvertirFormatoNuevoAnilla : public QDialog {
  Q_OBJECT
 public:
  explicit frmConvertirFormatoNuevoAnilla(Sesion& sesion, QWidget* padre = nullptr);

  QPushButton* cmdEjecutar = nullptr;
  QPushButton* cmdSalir = nullptr;

  void ejecutar();

 private:
  QSqlDatabase db_;
};

// "Convertir Anillas": offered by no menu item.
void abrirConvertirAnilla(Sesion& sesion, QWidget* padre);
// The programmer's "Convertir Anillas (ESP/CAN)", a hidden menu item.
void abrirConvertirFormatoNuevoAnilla(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::anillas
