#include "Colores.h"

#include "app/Registro.h"

namespace vindaro::registros {

ColorPaloma colorDesdeFila(const Fila& f) {
  return {textoGuardado(f, QStringLiteral("Codigo")), textoGuardado(f, QStringLiteral("Color")),
          textoGuardado(f, QStringLiteral("Observacion"))};
}

Fila filaDeColor(const ColorPaloma& c) {
  return {{"Codigo", c.Codigo}, {"Color", c.Color}, {"Observacion", c.Observacion}};
}

FichaRegistro fichaColores(const QSqlDatabase& db, const QString& clubInstalacion) {
  return FichaRegistro(db, valoresFicha(Tarjeta::Color), clubInstalacion);
}

}  // namespace vindaro::registros
