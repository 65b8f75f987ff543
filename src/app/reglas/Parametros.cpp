#include "app/reglas/Parametros.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Constantes.h"
#include "app/datos/Registro.h"

namespace vindaro {

namespace {
std::int32_t segundosDe(const Fila& g, const QString& campo) {
  const auto s = segundosDesdeHora(g.value(campo).toString());
  if (!s) throw ErrorBD(QStringLiteral("El parámetro %1 de Genera no es una hora válida.").arg(campo));
  return static_cast<std::int32_t>(*s);
}
}  // namespace

std::optional<Fila> registroGeneraSiHay(const QSqlDatabase& db) {
  Fila g = fila(db, QStringLiteral("SELECT rowid AS rowid, * FROM Genera ORDER BY rowid LIMIT 1"));
  if (g.isEmpty()) return std::nullopt;
  return g;
}

Fila registroGenera(const QSqlDatabase& db) {
  auto g = registroGeneraSiHay(db);
  if (!g) throw ErrorBD(QStringLiteral("La tabla Genera no tiene el registro de parámetros."));
  return *g;
}

void GuardarGenera(const QSqlDatabase& db, const Fila& cambios) {
  Fila f = cambios;
  f.insert(QStringLiteral("rowid"), registroGenera(db).value(QStringLiteral("rowid")));
  GuardarRegistro(db, QStringLiteral("Genera"), f, {QStringLiteral("rowid")});
}

ParametrosGenera CargarParametros(const QSqlDatabase& db) {
  const Fila g = registroGenera(db);
  ParametrosGenera p;
  p.gMaxARCorreccion = segundosDe(g, QStringLiteral("MaxARCorreccion"));
  p.gHoraARCorreccion = static_cast<std::int32_t>(redondearPar(g.value(QStringLiteral("HoraARCorreccion")).toDouble() * 3600));
  p.gMaxARComprobador = segundosDe(g, QStringLiteral("MaxARComprobador"));
  p.gHoraARComprobador = static_cast<std::int32_t>(redondearPar(g.value(QStringLiteral("HoraARComprobador")).toDouble() * 3600));
  // A limit that is not a time counts as none: every difference warns.
  p.gMaxDifSol = static_cast<std::int32_t>(segundosDelDia(g.value(QStringLiteral("MaxDifSol")).toString()).value_or(0));
  p.gPorcentajePuntos = g.value(QStringLiteral("PorcentajePuntos")).toInt();
  p.gClubPorDefecto = g.value(QStringLiteral("ClubPorDefecto")).toString();
  p.gNombreClubPorDefecto = nombreInstalacion(db, p.gClubPorDefecto);
  return p;
}

QString nombreInstalacion(const QSqlDatabase& db, const QString& club) {
  const QVariant nombre = valor(db, QStringLiteral("SELECT Nombre FROM Club WHERE Codigo = ?"), {club});
  return nombre.isValid() ? nombre.toString() : kTituloFederacion;
}

}  // namespace vindaro
