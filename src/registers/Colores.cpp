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

const ValoresFicha& valoresColores() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    v.claves = {{"Codigo", 2}};
    v.textoVacia = "No existe ningún color.";
    v.preguntaBorrar = "¿Eliminar el color actual?";
    v.tipoGuardia = TipoFicha::Color;
    v.camposGuardia = {"Color"};  // pigeons store the colour's name
    v.tipoPermiso = TipoFicha::Color;
    v.textoCodigoVacio = "El código del color no puede ser un valor nulo.";
    v.textoDuplicado = "No se permiten colores con el mismo código.";
    v.detallesDuplicado = {{"    Codigo : ", "Codigo"}, {"    Color    : ", "Color"}};
    return v;
  }();
  return valores;
}

FichaRegistro<Fila> fichaColores(const QSqlDatabase& db, const QString& clubInstalacion) {
  return FichaRegistro<Fila>(db, valoresColores(), accesoFilas(QStringLiteral("Color"), {QStringLiteral("Codigo")}), clubInstalacion);
}

}  // namespace vindaro::registros
