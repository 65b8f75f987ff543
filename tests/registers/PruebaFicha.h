#pragma once
// What the window tests of the record cards share: the window-test
// harness on the small race day, and the card of an installation.

#include "fixtures/PruebaVentana.h"

#include <memory>

namespace vindaro::pruebas {

struct PruebaFicha : PruebaVentana {
  // Before each test: a fresh small day; messages recorded, questions
  // answered with `respuesta`.
  void preparar() { PruebaVentana::preparar(fixtures::cargarDiaPequeno); }

  // The card of an installation, shown and active.
  template <typename Ventana>
  std::unique_ptr<Ventana> abrir(const QString& instalacion) {
    sesion.parametros.gClubPorDefecto = instalacion;
    return abrirVentana<Ventana>(sesion);
  }
};

}  // namespace vindaro::pruebas
