/*
 * Reads and writes the single parameters record, which is the first Genera row by rowid.
 * registroGenera fetches that row and throws when the table is empty. GuardarGenera writes changes
 * back onto the same row by its rowid. CargarParametros copies the row's fields into Globales,
 * turning times into seconds and looking up the default club's name.
 */
#include "Parametros.h"

#include "Datos.h"
#include "Formato.h"
#include "Globales.h"
#include "Registro.h"

namespace vindaro {

namespace {
std::int32_t segundosDe(const Fila& g, const QString& campo) {
  const auto s = segundosDesdeHora(g.value(campo).toString());
  // The load stops at the first bad field, and values already set in Globales by earlier lines
  // stay set.
  if (!s) throw ErrorBD(QStringLiteral("El parámetro %1 de Genera no es una hora válida.").arg(campo));
  return static_cast<std::int32_t>(*s);
}
}  // namespace

Fila registroGenera(const QSqlDatabase& db) {
  // The alias makes value("rowid") find the column, and ordering by rowid picks the same row on
  // every call.
  const Fila g = fila(db, QStringLiteral("SELECT rowid AS rowid, * FROM Genera ORDER BY rowid LIMIT 1"));
  if (g.isEmpty()) throw ErrorBD(QStringLiteral("La tabla Genera no tiene el registro de parámetros."));
  return g;
}

void GuardarGenera(const QSqlDatabase& db, const Fila& cambios) {
  Fila f = cambios;
  // This replaces any rowid in `cambios`, so changes always land on the first record and never
  // create a new one.
  f.insert(QStringLiteral("rowid"), registroGenera(db).value(QStringLiteral("rowid")));
  GuardarRegistro(db, QStringLiteral("Genera"), f, {QStringLiteral("rowid")});
}

void CargarParametros(const QSqlDatabase& db) {
  using namespace Globales;
  const Fila g = registroGenera(db);
  gMaxARCorreccion = segundosDe(g, QStringLiteral("MaxARCorreccion"));
  // This field holds hours as a number, unlike the time texts read by segundosDe: 1.5 gives 5400
  // seconds.
  gHoraARCorreccion = static_cast<std::int32_t>(redondearPar(g.value(QStringLiteral("HoraARCorreccion")).toDouble() * 3600));
  gMaxARComprobador = segundosDe(g, QStringLiteral("MaxARComprobador"));
  gHoraARComprobador = static_cast<std::int32_t>(redondearPar(g.value(QStringLiteral("HoraARComprobador")).toDouble() * 3600));
  gMaxDifSol = segundosDe(g, QStringLiteral("MaxDifSol"));
  gPorcentajePuntos = static_cast<std::int16_t>(redondearPar(g.value(QStringLiteral("PorcentajePuntos")).toDouble()));
  gClubPorDefecto = g.value(QStringLiteral("ClubPorDefecto")).toString();
  gEmailDestino = g.value(QStringLiteral("EMail")).toString();
  gCuentaCorreo = g.value(QStringLiteral("ControlEnvio")).toString();
  // The lookup matches the stored code text exactly. When no club row matches, the value is
  // invalid and the federation title stands in.
  const QVariant nombre = valor(db, QStringLiteral("SELECT Nombre FROM Club WHERE Codigo = ?"), {gClubPorDefecto});
  gNombreClubPorDefecto = nombre.isValid() ? nombre.toString() : kTituloFederacion;
}

}  // namespace vindaro
