#pragma once
// The round of a parameter window on the main database: its values are
// read, the window edits them, and when it is accepted they are stored and
// applied. A data error is shown as a critical message at the window's edge.

#include "Mensajes.h"
#include "app/Datos.h"
#include "app/Globales.h"

#include <QDialog>
#include <functional>
#include <type_traits>

namespace vindaro {

// `Ventana` is built from (value, parent) and hands back valor().
template <typename Ventana, typename Valor>
void editarParametros(QWidget* padre, Valor (*leer)(const QSqlDatabase&),
                      void (*guardar)(const QSqlDatabase&, const Valor&),
                      const std::type_identity_t<std::function<void(const Valor&)>>& aplicar) {
  const QSqlDatabase& db = Globales::gBaseDatos;
  try {
    Ventana ventana(leer(db), padre);
    if (ventana.exec() != QDialog::Accepted) return;
    const Valor valor = ventana.valor();
    guardar(db, valor);
    aplicar(valor);
  } catch (const ErrorBD& e) {
    Mensajes::critico(e.texto(), QString(), padre);
  }
}

}  // namespace vindaro
