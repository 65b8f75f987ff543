#include "Resultado.h"

#include "app/Formato.h"

namespace vindaro::resultados {

QString textoVelocidad(const std::optional<double>& v) {
  return v ? formatear(*v, QStringLiteral("#.##0")) : QString();
}

QString textoCoeficiente(const std::optional<double>& c) {
  return c ? formatear(*c, QStringLiteral("#0.000000")) : QString();
}

}  // namespace vindaro::resultados
