/*
 * Maps the PuntoSuelta table to its struct and reads and shows the card's coordinate and distance
 * boxes. Coordinates go through the member card's loft-coordinate reader, with only the refusal
 * text changed. The release point card has no hooks and uses the full descriptor with no excluded
 * columns.
 */
#include "PuntosSuelta.h"

#include "Socios.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/datos/Registro.h"

#include <QRegularExpression>
#include <cmath>

namespace vindaro::registros {

// Zero shows as empty and whole metres as plain digits; a fraction is printed with six decimals
// and its trailing zeros cut, e.g. 1500.25 gives "1500.250000" and then "1500.25".
QString textoDistancia(double metros) {
  if (metros == 0) return QString();
  if (metros == std::floor(metros)) return QString::number(static_cast<long long>(metros));
  return QString::number(metros, 'f', 6).remove(QRegularExpression(QStringLiteral("0+$")));
}

const Tabla<PuntoSuelta>& tablaPuntosSuelta() {
  using P = PuntoSuelta;
  static const Tabla<P> t(QStringLiteral("PuntoSuelta"), {QStringLiteral("Codigo")},
                          {columna("Codigo", &P::Codigo), columna("Nombre", &P::Nombre),
                           columna("CoordenadaX", &P::CoordenadaX), columna("CoordenadaY", &P::CoordenadaY),
                           columna("DistanciaM", &P::DistanciaM), columna("Direccion", &P::Direccion),
                           columna("IslaNoInsular", &P::IslaNoInsular)});
  return t;
}

// A result that reads keeps its value, including the empty value for a blank box; only the text of
// a refusal is replaced.
Hallazgo<std::optional<std::int32_t>> leerCoordenadaPunto(const QString& texto, const QString& eje) {
  // The loft boxes of the member card read coordinates by the same rule.
  auto r = leerCoordenadaPalomar(texto, eje);
  if (!r.valido)
    return Hallazgo<std::optional<std::int32_t>>::mal(
        QStringLiteral("La Coordenada %1 del punto de suelta no es correcta: debe ser un número de hasta siete cifras.")
            .arg(eje));
  return r;
}

double leerDistancia(const QString& texto) {
  // The pattern is compiled once and matches only at the start, after optional blanks: "  1234.5
  // m" gives 1234.5, "1234." gives 1234, "1,5" gives 1 and "m 12" gives 0.
  static const QRegularExpression inicio(QStringLiteral("^\\s*(\\d+(\\.\\d+)?)"));
  const auto m = inicio.match(texto);
  return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

const ValoresFicha& valoresPuntosSuelta() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    v.claves = {{"Codigo", 3}};
    v.textoVacia = "No existe ningún punto de suelta.";
    v.preguntaBorrar = "¿Eliminar el punto de suelta actual?";
    v.tipoGuardia = TipoFicha::PuntoSuelta;
    v.camposGuardia = {"Codigo"};
    v.tipoPermiso = TipoFicha::PuntoSuelta;
    v.textoCodigoVacio = "El código del punto de suelta no puede ser un valor nulo.";
    v.textoDuplicado = "No se permiten puntos de suelta con el mismo código.";
    v.detallesDuplicado = {{"    Codigo   : ", "Codigo"}, {"    Nombre : ", "Nombre"}};
    return v;
  }();
  return valores;
}

FichaRegistro<PuntoSuelta> fichaPuntosSuelta(const QSqlDatabase& db, const QString& clubInstalacion) {
  // The descriptor here is the full one, not one chosen for db, and no columns are left out of the
  // card's access.
  return FichaRegistro<PuntoSuelta>(db, valoresPuntosSuelta(), accesoDe(tablaPuntosSuelta()), clubInstalacion);
}

}  // namespace vindaro::registros
