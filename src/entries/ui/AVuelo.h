#pragma once
// The flight roster window: the secretary picks a club and a member, lists
// the member's live pigeons, switches their flags and stores them; a
// further command holds the club's adult pigeons in reserve.

#include "app/comun/Sesion.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vindaro::entradas {

class ModeloAVuelo;

class AVuelo : public QDialog {
  Q_OBJECT
 public:
  explicit AVuelo(Sesion& sesion, QWidget* padre = nullptr);

  QLineEdit* cajaClub() const { return Text1_[0]; }
  QLineEdit* cajaSocio() const { return Text1_[1]; }
  QLabel* nombreClub() const { return Label2_[0]; }
  QLabel* nombreSocio() const { return Label2_[1]; }
  QLabel* pista() const { return Label3; }
  QTableView* rejilla() const { return Grid1; }
  ModeloAVuelo* modelo() const { return modelo_; }
  // The buttons by their old index: 0 Salir, 1 Palomas, 2 Guardar,
  // 3 Marcar todas, 4 Desmarcar todas, 5 the reserve command.
  QPushButton* boton(int i) const { return SSCommand1_[i]; }

  void validarClub();
  void validarSocio();
  void cargarPalomas();
  void guardar();
  void marcarAReserva();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void construir();
  void teclas();

  Sesion& sesion_;
  QSqlDatabase db_;
  ModeloAVuelo* modelo_ = nullptr;
  QLineEdit* Text1_[2] = {};
  QLabel* Label2_[2] = {};
  QLabel* Label3 = nullptr;
  QTableView* Grid1 = nullptr;
  QPushButton* SSCommand1_[6] = {};
};

// The main menu's "&Palomas a Vuelo".
void abrirAVuelo(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::entradas
