#pragma once
// The copies panel of the basketing desk: one check box per copy of the
// basketing sheet, captioned with the copy's name, and "Imprimir". The
// desk offers the copies its races allow and gets back the ones chosen.

#include "basketing/HojaEnceste.h"

#include <QFrame>
#include <functional>

class QCheckBox;
class QPushButton;

namespace vindaro::ui {

class PanelImpresion : public QFrame {
 public:
  // Hidden until the copies are offered.
  explicit PanelImpresion(QWidget* padre = nullptr);

  // Shows the panel with every box captioned and ticked, and only the
  // offered ones visible.
  void ofrecer(const CopiasHoja& ofrecidas);
  // The copies chosen: boxes ticked and shown.
  CopiasHoja eleccion() const;
  // What "Imprimir" does with the choice; when it answers true (printed,
  // or nothing to print) the panel hides itself, otherwise it stays for
  // another try.
  void fijarAlImprimir(std::function<bool(const CopiasHoja&)> f) { alImprimir_ = std::move(f); }

  QCheckBox* chkCopia(int i) const { return copias_[std::size_t(i)]; }
  QPushButton* botonImprimir() const { return imprimir_; }

 private:
  std::array<QCheckBox*, kCopiasHoja> copias_{};
  QPushButton* imprimir_;
  std::function<bool(const CopiasHoja&)> alImprimir_;
};

// Prints the sheets as one job on the working folder's printer (or to a
// PDF in its temp folder), with the installation's emblems. A failure is
// shown ("Error al Imprimir" and its cause) and gives false. The PDF
// written, if any, goes to `rutaPdf`.
bool imprimirHojas(const QString& carpetaTrabajo, const std::vector<HojaEnceste>& hojas, QWidget* padre,
                   QString* rutaPdf = nullptr);

}  // namespace vindaro::ui
