/*
 * Describes the Color table keyed on Codigo, sets out the colour card's rules, and builds the card
 * on that descriptor. Every column of the descriptor reaches the card, since none is excluded and
 * none is optional.
 */
#include "Colores.h"

#include "app/datos/Registro.h"

namespace vindaro::registros {

const Tabla<ColorPaloma>& tablaColores() {
  using C = ColorPaloma;
  static const Tabla<C> t(QStringLiteral("Color"), {QStringLiteral("Codigo")},
                          {columna("Codigo", &C::Codigo), columna("Color", &C::Color),
                           columna("Observacion", &C::Observacion)});
  return t;
}

const ValoresFicha& valoresColores() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    v.claves = {{"Codigo", 2}};
    v.textoVacia = "No existe ningún color.";
    v.preguntaBorrar = "¿Eliminar el color actual?";
    v.tipoGuardia = TipoFicha::Color;
    // The guard looks at the name, not at the code, so the guard is keyed by the colour's name.
    v.camposGuardia = {"Color"};  // pigeons store the colour's name
    v.tipoPermiso = TipoFicha::Color;
    v.textoCodigoVacio = "El código del color no puede ser un valor nulo.";
    v.textoDuplicado = "No se permiten colores con el mismo código.";
    v.detallesDuplicado = {{"    Codigo : ", "Codigo"}, {"    Color    : ", "Color"}};
    return v;
  }();
  return valores;
}

FichaRegistro<ColorPaloma> fichaColores(const QSqlDatabase& db, const QString& clubInstalacion) {
  // A single fixed descriptor with no columns left out, unlike the club card.
  return FichaRegistro<ColorPaloma>(db, valoresColores(), accesoDe(tablaColores()), clubInstalacion);
}

}  // namespace vindaro::registros
