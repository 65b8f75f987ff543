#include "PuntosSuelta.h"

#include "Socios.h"
#include "app/ParametrosSistema.h"
#include "app/Registro.h"

#include <QRegularExpression>
#include <cmath>

namespace vindaro::registros {

namespace {

// Metres as the distance box shows them: whole metres as plain digits, a
// fraction written elsewhere kept with its decimal point.
QString textoDistancia(double metros) {
  if (metros == 0) return QString();
  if (metros == std::floor(metros)) return QString::number(static_cast<long long>(metros));
  return QString::number(metros, 'f', 6).remove(QRegularExpression(QStringLiteral("0+$")));
}

}  // namespace

CajasPuntoSuelta cajasDePunto(const Fila& f) {
  CajasPuntoSuelta c;
  c.Codigo = textoGuardado(f, QStringLiteral("Codigo"));
  c.Nombre = textoGuardado(f, QStringLiteral("Nombre"));
  c.CoordenadaX = textoCoordenada(static_cast<std::int32_t>(f.value(QStringLiteral("CoordenadaX")).toLongLong()));
  c.CoordenadaY = textoCoordenada(static_cast<std::int32_t>(f.value(QStringLiteral("CoordenadaY")).toLongLong()));
  c.DistanciaM = textoDistancia(f.value(QStringLiteral("DistanciaM")).toDouble());
  c.Direccion = textoGuardado(f, QStringLiteral("Direccion"));
  c.IslaNoInsular = f.value(QStringLiteral("IslaNoInsular")).toInt() != 0;
  return c;
}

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
  static const QRegularExpression inicio(QStringLiteral("^\\s*(\\d+(\\.\\d+)?)"));
  const auto m = inicio.match(texto);
  return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

Fila filaDePunto(const CajasPuntoSuelta& c) {
  Fila f{{"Codigo", c.Codigo},
         {"Nombre", c.Nombre},
         {"DistanciaM", leerDistancia(c.DistanciaM)},
         {"Direccion", c.Direccion},
         {"IslaNoInsular", c.IslaNoInsular ? 1 : 0}};
  const std::pair<const char*, const QString*> coordenadas[] = {{"CoordenadaX", &c.CoordenadaX},
                                                                {"CoordenadaY", &c.CoordenadaY}};
  for (const auto& [campo, caja] : coordenadas) {
    const auto v = leerCoordenadaPunto(*caja, QString());
    if (v.valido && v.registro) f.insert(QString::fromLatin1(campo), *v.registro);
  }
  return f;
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

FichaRegistro<Fila> fichaPuntosSuelta(const QSqlDatabase& db, const QString& clubInstalacion) {
  return FichaRegistro<Fila>(db, valoresPuntosSuelta(), accesoFilas(QStringLiteral("PuntoSuelta"), {QStringLiteral("Codigo")}), clubInstalacion);
}

}  // namespace vindaro::registros
