#pragma once
// The coordinate map: a member's loft and a release point, looked up by
// their codes, drawn with the route between them on the map of the
// archipelago, to check the coordinates typed in the registers. It
// stores nothing.

#include "app/comun/Sesion.h"

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vindaro::registros {

// The map picture: the bare map with every mark drawn on it since the
// window opened; a repaint shows them all again.
class LienzoMapa : public QWidget {
  Q_OBJECT
 public:
  explicit LienzoMapa(QWidget* padre = nullptr);
  const QImage& imagen() const { return imagen_; }
  void dibujarTrayecto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage imagen_;
};

class Mapa : public QDialog {
  Q_OBJECT
 public:
  explicit Mapa(const Sesion& sesion, QWidget* padre = nullptr);

  LienzoMapa* lienzo() const { return lienzo_; }

 private:
  void buscarClub();
  void buscarSocio();
  void buscarPunto();

  const Sesion& sesion_;
  QLineEdit* club_ = nullptr;
  QLineEdit* socio_ = nullptr;
  QLineEdit* punto_ = nullptr;
  QLabel* nombreClub_ = nullptr;
  QLabel* nombreSocio_ = nullptr;
  QLabel* coordenadasPalomar_ = nullptr;
  QLabel* nombrePunto_ = nullptr;
  QLabel* coordenadasPunto_ = nullptr;
  LienzoMapa* lienzo_ = nullptr;
  QPushButton* salir_ = nullptr;
  // The loft of the member found last in this window; routes start there.
  std::optional<std::pair<std::int32_t, std::int32_t>> palomar_;
};

// Opens the map modally (main menu "&Mapa").
void abrirMapa(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
