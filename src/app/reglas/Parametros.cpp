/*
 * Reads and writes Genera's single parameter record, always the row with the lowest rowid. It
 * loads from that record the clock limits, the scoring percentage and the installation club that
 * the rest of the program uses. A read that finds no row, or a clock limit that is not a time,
 * throws ErrorBD.
 */
#include "app/reglas/Parametros.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Constantes.h"
#include "app/datos/Registro.h"

namespace vindaro {

namespace {
// Turns a stored time text into seconds of the day; the field's name goes into the error so the
// user knows which limit to correct.
std::int32_t segundosDe(const QString& texto, const QString& campo) {
  const auto s = segundosDelDia(texto);
  if (!s) throw ErrorBD(QStringLiteral("El parámetro %1 de Genera no es una hora válida.").arg(campo));
  return static_cast<std::int32_t>(*s);
}
}  // namespace

QString textoSinGenera() { return QStringLiteral("La tabla Genera no tiene el registro de parámetros."); }

std::optional<Fila> registroGeneraSiHay(const QSqlDatabase& db) {
  // The rowid is selected under its own name so that it lands in the row; an empty row means
  // Genera is empty.
  Fila g = fila(db, QStringLiteral("SELECT rowid AS rowid, * FROM Genera ORDER BY rowid LIMIT 1"));
  if (g.isEmpty()) return std::nullopt;
  return g;
}

Fila registroGenera(const QSqlDatabase& db) {
  auto g = registroGeneraSiHay(db);
  if (!g) throw ErrorBD(textoSinGenera());
  return *g;
}

void GuardarGenera(const QSqlDatabase& db, const Fila& cambios) {
  Fila f = cambios;
  // The caller's fields are copied and the first record's rowid is added as the key, so the write
  // updates that row and never inserts another.
  const QVariant rowid = valor(db, QStringLiteral("SELECT rowid FROM Genera ORDER BY rowid LIMIT 1"));
  if (!rowid.isValid()) throw ErrorBD(textoSinGenera());
  f.insert(QStringLiteral("rowid"), rowid);
  GuardarRegistro(db, QStringLiteral("Genera"), f, {QStringLiteral("rowid")});
}

ParametrosGenera CargarParametros(const QSqlDatabase& db) {
  // The clock limits as stored (a limit that is no time is told by name),
  // the installation club's code as stored (it is looked up).
  struct Limites {
    QString maxARCorreccion, maxARComprobador, maxDifSol, clubPorDefecto;
    double horaARCorreccion = 0, horaARComprobador = 0;
    int porcentajePuntos = 0;
  };
  using L = Limites;
  const Limites g = leerRegistroGenera<L>(
      db, {columnaTal("MaxARCorreccion", &L::maxARCorreccion), columnaTal("MaxARComprobador", &L::maxARComprobador),
           columnaTal("MaxDifSol", &L::maxDifSol), columnaTal("ClubPorDefecto", &L::clubPorDefecto),
           columna("HoraARCorreccion", &L::horaARCorreccion), columna("HoraARComprobador", &L::horaARComprobador),
           columna("PorcentajePuntos", &L::porcentajePuntos)});
  ParametrosGenera p;
  p.gMaxARCorreccion = segundosDe(g.maxARCorreccion, QStringLiteral("MaxARCorreccion"));
  // These fields are stored as hours: 1.5 becomes 5400 seconds, rounded to even.
  p.gHoraARCorreccion = static_cast<std::int32_t>(redondearPar(g.horaARCorreccion * 3600));
  p.gMaxARComprobador = segundosDe(g.maxARComprobador, QStringLiteral("MaxARComprobador"));
  p.gHoraARComprobador = static_cast<std::int32_t>(redondearPar(g.horaARComprobador * 3600));
  // A limit that is not a time counts as none: every difference warns.
  p.gMaxDifSol = static_cast<std::int32_t>(segundosDelDia(g.maxDifSol).value_or(0));
  p.gPorcentajePuntos = g.porcentajePuntos;
  p.gClubPorDefecto = g.clubPorDefecto;
  // Looked up after the code is set; an unknown code gives the federation's title rather than an
  // error.
  p.gNombreClubPorDefecto = nombreInstalacion(db, p.gClubPorDefecto);
  return p;
}

QString nombreInstalacion(const QSqlDatabase& db, const QString& club) {
  const QVariant nombre = valor(db, QStringLiteral("SELECT Nombre FROM Club WHERE Codigo = ?"), {club});
  return nombre.isValid() ? nombre.toString() : kTituloFederacion;
}

}  // namespace vindaro
