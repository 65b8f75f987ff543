#pragma once
// The round of a parameter window on the main database: its values are
// read, the window edits them, and when it is accepted they are stored and
// applied to the session. A data error is shown as a critical message at
// the window's edge.

#include "app/ui/Guardia.h"
#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"

#include <QDialog>
#include <functional>
#include <type_traits>

namespace vindaro {

// `Ventana` is built from (value, parent), or (value, database, parent)
// when it looks codes up, and hands back valor(). `preparar`, when given,
// sets the window up before it shows. True when the values were stored.
template <typename Ventana, typename Valor>
bool editarParametros(Sesion& sesion, QWidget* padre, Valor (*leer)(const QSqlDatabase&),
                      void (*guardar)(const QSqlDatabase&, const Valor&),
                      const std::type_identity_t<std::function<void(Sesion&, const Valor&)>>& aplicar,
                      const std::type_identity_t<std::function<void(Ventana&)>>& preparar = {}) {
  const QSqlDatabase& db = sesion.gBaseDatos;
  bool guardados = false;
  ui::protegido(padre, [&] {
    auto abrir = [&] {
      if constexpr (std::is_constructible_v<Ventana, const Valor&, const QSqlDatabase&, QWidget*>)
        return std::make_unique<Ventana>(leer(db), db, padre);
      else
        return std::make_unique<Ventana>(leer(db), padre);
    };
    const auto ventana = abrir();
    if (preparar) preparar(*ventana);
    if (ventana->exec() != QDialog::Accepted) return;
    const Valor valor = ventana->valor();
    guardar(db, valor);
    guardados = true;
    if (aplicar) aplicar(sesion, valor);
  });
  return guardados;
}

}  // namespace vindaro
