#pragma once
// What the window tests of the basketing desk share: the window-test
// harness on the basketing day, in the installation of club kClub, and the
// desk opened on a member's delivery.

#include "DiaMesa.h"
#include "basketing/ui/FrmEnceste.h"
#include "fixtures/PruebaVentana.h"

#include <QPushButton>
#include <QTableView>
#include <memory>

namespace dia_mesa {

// The desk of a delivery, once its list of pigeons shows.
inline std::unique_ptr<vindaro::ui::FrmEnceste> abrirMesa(vindaro::Sesion& sesion, const vindaro::EntregaEnceste& e) {
  auto f = std::make_unique<vindaro::ui::FrmEnceste>(sesion, e);
  f->show();
  auto* lista = vindaro::pruebas::hijo<QTableView>(f.get(), "msfPalomas");
  vindaro::pruebas::esperarQue([&] { return lista->isVisible(); }, "la mesa no se ha abierto");
  return f;
}

struct PruebaMesa : vindaro::pruebas::PruebaVentana {
  // Before each test: a fresh basketing day; messages recorded, questions
  // answered in order.
  void preparar() {
    PruebaVentana::preparar(cargarDiaMesa);
    sesion.parametros.gClubPorDefecto = kClub;
  }

  // The desk of the member's delivery (or another).
  std::unique_ptr<vindaro::ui::FrmEnceste> abrirMesa(const vindaro::EntregaEnceste& e = entrega()) {
    return dia_mesa::abrirMesa(sesion, e);
  }
  // The desk's button Command1(i).
  static QPushButton* boton(QWidget* w, int i) {
    return vindaro::pruebas::hijo<QPushButton>(w, QStringLiteral("Command1(%1)").arg(i));
  }
};

}  // namespace dia_mesa
