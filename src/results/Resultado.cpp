#include "Resultado.h"

#include "app/comun/Formato.h"

namespace vindaro::resultados {

double velocidadMostrada(const std::optional<double>& v) { return v ? redondearLejos(*v, 3) : 0.0; }

QString textoVelocidad(const std::optional<double>& v) {
  // The rounded value has three decimals: writing it rounds nothing more.
  return v ? formatear(velocidadMostrada(v), QStringLiteral("#.##0")) : QString();
}

QString textoCoeficiente(const std::optional<double>& c) {
  return c ? formatear(*c, QStringLiteral("#0.000000")) : QString();
}

}  // namespace vindaro::resultados
