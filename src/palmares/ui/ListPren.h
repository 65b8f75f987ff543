#pragma once
// The press listing window: the listing of one race laid out as landscape
// A4 sheets, at the printed scale (15 twips to the pixel), shown one at a
// time in a viewport that scrolls; the page switch turns the sheets and
// "&Imprimir" prints them all, in order, each control where the sheet
// shows it.

#include "app/comun/Sesion.h"
#include "palmares/Prensa.h"

#include <QDialog>
#include <QPoint>
#include <vector>

class QPushButton;
class QScrollBar;
class QSpinBox;
class QTableView;

namespace vindaro::palmares {

class ListPren : public QDialog {
  Q_OBJECT
 public:
  // A sheet in pixels: 16838 by 11906 twips.
  static constexpr int kAnchoHoja = 1123;
  static constexpr int kAltoHoja = 794;

  ListPren(Sesion& sesion, ListadoPrensa listado, QWidget* padre = nullptr);

  int hojas() const { return static_cast<int>(hojas_.size()); }
  // The sheet on screen, from 1.
  int hojaMostrada() const;
  // The lines a club box holds; a club with more goes on in the next box.
  int lineasPorCaja() const { return lineasPorCaja_; }
  // The PDF the last print wrote (empty when it went to a printer or failed).
  const QString& ultimoPdf() const { return ultimoPdf_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void construir();
  QWidget* nuevaHoja();
  void construirCabecera(QWidget* hoja);
  void construirCajas(const std::vector<CajaPrensa>& cajas);
  void colocar();
  void mostrarHoja(int hoja);
  void desplazar();
  void imprimir();

  Sesion& sesion_;
  ListadoPrensa listado_;
  int lineasPorCaja_ = 1;
  QString ultimoPdf_;

  QWidget* viewport_ = nullptr;           // Picture1(0)
  std::vector<QWidget*> hojas_;           // Picture1(1), Picture1(2), ...
  std::vector<QPoint> desplazamientos_;   // each sheet's own scroll offset
  QScrollBar* barraHorizontal_ = nullptr;
  QScrollBar* barraVertical_ = nullptr;
  QSpinBox* selectorHoja_ = nullptr;
  QPushButton* botonSalir_ = nullptr;
  QPushButton* botonImprimir_ = nullptr;
};

}  // namespace vindaro::palmares
