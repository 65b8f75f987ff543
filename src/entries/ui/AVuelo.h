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

  QLineEdit* cajaClub() const { return cajasCodigo_[0]; }
  QLineEdit* cajaSocio() const { return cajasCodigo_[1]; }
  QLabel* nombreClub() const { return etiquetasNombre_[0]; }
  QLabel* nombreSocio() const { return etiquetasNombre_[1]; }
  QLabel* pista() const { return etiquetaPista_; }
  QTableView* rejilla() const { return rejillaPalomas_; }
  ModeloAVuelo* modelo() const { return modelo_; }
  // The buttons by their old index: 0 Salir, 1 Palomas, 2 Guardar,
  // 3 Marcar todas, 4 Desmarcar todas, 5 the reserve command.
  QPushButton* boton(int i) const {
    QPushButton* const botones[] = {botonSalir_,       botonPalomas_,        botonGuardar_,
                                    botonMarcarTodas_, botonDesmarcarTodas_, botonReserva_};
    return botones[i];
  }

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
  QLineEdit* cajasCodigo_[2] = {};  // club, member
  QLabel* etiquetasNombre_[2] = {};  // their names
  QLabel* etiquetaPista_ = nullptr;
  QTableView* rejillaPalomas_ = nullptr;
  QPushButton* botonSalir_ = nullptr;
  QPushButton* botonPalomas_ = nullptr;
  QPushButton* botonGuardar_ = nullptr;
  QPushButton* botonMarcarTodas_ = nullptr;
  QPushButton* botonDesmarcarTodas_ = nullptr;
  QPushButton* botonReserva_ = nullptr;  // marks the club's adult pigeons as in reserve
};

// The main menu's "&Palomas a Vuelo".
void abrirAVuelo(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::entradas
