#pragma once
// The bulk modality change: a race (date and number), a club, optionally
// one of its members, and the modality every pigeon they entered in that
// race moves to.

#include "app/comun/Sesion.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vindaro::entradas {

class frmCambioModalidad : public QDialog {
  Q_OBJECT
 public:
  explicit frmCambioModalidad(Sesion& sesion, QWidget* padre = nullptr);

  QLineEdit* cajaFecha() const { return txtFecha; }
  // 0 race number, 1 club, 2 member, 3 modality.
  QLineEdit* texto(int i) const { return Texto_[i]; }
  // 0 race, 1 club, 2 member.
  QLabel* nombre(int i) const { return lblNombre_[i]; }
  QLabel* pista() const { return lblSMS; }
  QPushButton* botonAceptar() const { return cmdAceptar; }
  QPushButton* botonSalir() const { return cmdSalir; }

  void buscarConcurso();
  void buscarClub();
  void buscarSocio();
  void aceptar();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void construir();
  void teclas();

  Sesion& sesion_;
  QSqlDatabase db_;
  QLineEdit* txtFecha = nullptr;
  QLineEdit* Texto_[4] = {};
  QLabel* lblNombre_[3] = {};
  QLabel* lblSMS = nullptr;
  QPushButton* cmdAceptar = nullptr;
  QPushButton* cmdSalir = nullptr;
};

// The main menu's "Cambiar de &Modalidad".
void abrirCambioModalidad(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::entradas
