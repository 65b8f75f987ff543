#pragma once
// What tests of the results engine compare: a classification's rings in
// order and the texts of its messages.

#include "results/Resultado.h"

#include <QStringList>

namespace vindaro::resultados::prueba {

inline QStringList anillas(const ResultadoCalculo& r) {
  QStringList a;
  for (const auto& f : r.filas) a << f.anilla;
  return a;
}

inline QStringList textos(const ResultadoCalculo& r) {
  QStringList t;
  for (const auto& m : r.mensajes) t << m.texto;
  return t;
}

}  // namespace vindaro::resultados::prueba
