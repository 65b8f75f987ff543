/*
 * Validates an import request, turns the received package into a checked database file, and runs
 * the chosen import steps against the main database. prepararImportacion checks the request,
 * prepares and opens the package, and deletes the file when any check fails. ejecutarImportacion
 * reopens and rechecks that file, then runs each checked step in list order with a shared context
 * and incident log. It gathers row counts only when every step finished without throwing. The text
 * helpers build the closing message from the counts of rows left out and rows imported only in
 * part.
 */
#include "import/Importar.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/reglas/Validaciones.h"
#include "import/PaqueteRecibido.h"

#include <QRegularExpression>

namespace vindaro::importacion {

namespace {

// Trailing periods are removed: "disk full.." becomes "disk full".
QString sinPuntoFinal(QString t) {
  t = t.trimmed();
  while (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

// Critical with an empty title, and the cause without its final periods.
Mensaje fallo(const QString& causa) { return {TipoMensaje::Critico, {}, textoFalloTraspaso(sinPuntoFinal(causa))}; }

}  // namespace

QString textoFilasFuera(long long n) {
  return n == 1 ? QStringLiteral("Traspaso finalizado, pero 1 fila del paquete no se ha importado: queda anotada, con "
                                 "su motivo, en el informe de incidencias.")
                : QStringLiteral("Traspaso finalizado, pero %1 filas del paquete no se han importado: quedan anotadas, "
                                 "con su motivo, en el informe de incidencias.")
                      .arg(n);
}

// Two rows left out and one in part give "2 filas del paquete no se han importado y 1 se ha
// importado sin alguno de sus campos". The caller never passes both as zero.
QString textoFinalConIncidencias(long long fuera, long long enParte) {
  if (enParte == 0) return textoFilasFuera(fuera);
  const QString sinCampos = enParte == 1 ? QStringLiteral("se ha importado sin alguno de sus campos")
                                         : QStringLiteral("se han importado sin alguno de sus campos");
  if (fuera == 0)
    return QStringLiteral("Traspaso finalizado, pero %1 %2 del paquete %3: los campos que no se han importado quedan "
                          "anotados, con su motivo, en el informe de incidencias.")
        .arg(enParte)
        .arg(enParte == 1 ? QStringLiteral("fila") : QStringLiteral("filas"), sinCampos);
  return QStringLiteral("Traspaso finalizado, pero %1 %2 del paquete no %3 y %4 %5: quedan anotadas, con su motivo, "
                        "en el informe de incidencias.")
      .arg(fuera)
      .arg(fuera == 1 ? QStringLiteral("fila") : QStringLiteral("filas"),
           fuera == 1 ? QStringLiteral("se ha importado") : QStringLiteral("se han importado"))
      .arg(enParte)
      .arg(sinCampos);
}

std::optional<Mensaje> comprobarSolicitud(const SolicitudImportacion& s) {
  // A federation installation imports for the typed club code; any other installation imports for
  // itself.
  const QString club = esClubFederacion(s.clubInstalacion) ? s.codigoClub : s.clubInstalacion;
  if (club.trimmed().isEmpty() || !s.desde.isValid() || !s.hasta.isValid())
    return Mensaje{TipoMensaje::Informacion, QStringLiteral("AVISO"), kFaltanDatos};
  const CasillasImportacion& c = s.casillas;
  // A non-federation installation may not combine federation races with either federation pigeon
  // box.
  if (!esClubFederacion(s.clubInstalacion) && c.concursosFederativos && (c.palomasFederativas || c.palomasBDFederativa))
    return Mensaje{TipoMensaje::Informacion, QStringLiteral("Aviso"), kEligeCasillas};
  return std::nullopt;
}

std::optional<Mensaje> comprobarContenido(const exportacion::Paquete& p, const CasillasImportacion& c) {
  // National licences can only be imported from a package that carries them.
  if (c.licenciasNacionales && !p.LicenciasNacionales)
    return Mensaje{TipoMensaje::Critico, QStringLiteral("VINDARO"), kSinLicenciasNacionales};
  return std::nullopt;
}

QString condicionZona(const QString& zona) {
  static const QRegularExpression blancos(QStringLiteral("\\s+"));
  // Whitespace is removed and the letters upper-cased, so " nor te " matches NORTE. Each zone
  // drops two of '03', '04' and '05' and keeps NULL. An unknown zone gives no condition.
  const QString z = QString(zona).remove(blancos).toUpper();
  if (z == QStringLiteral("NORTE")) return QStringLiteral("(TCampeonato IS NULL OR TCampeonato NOT IN ('04', '05'))");
  if (z == QStringLiteral("SUR")) return QStringLiteral("(TCampeonato IS NULL OR TCampeonato NOT IN ('03', '04'))");
  if (z == QStringLiteral("CENTRO")) return QStringLiteral("(TCampeonato IS NULL OR TCampeonato NOT IN ('03', '05'))");
  return {};
}

// An unknown championship and a database error both give an empty name.
QString NombreCampeonato(const QSqlDatabase& db, const QString& codigo) {
  try {
    const Hallazgo<CampeonatoHallado> c = ValidarCampeonato(db, codigo);
    return c.valido ? c.registro.gNombreCampeonato : QString();
  } catch (const ErrorBD&) {
    return {};
  }
}

PreparacionImportacion prepararImportacion(const SolicitudImportacion& s) {
  PreparacionImportacion p;
  if ((p.mensaje = comprobarSolicitud(s))) return p;
  const Receptor receptor{s.clubInstalacion, s.codigoClub};
  const Preparacion prep = prepararFicheroTraspaso(s.carpetaTrabajo, receptor);
  if ((p.mensaje = prep.mensaje)) return p;
  {
    // The block ends the opened package, with its connection, before a refused file is deleted
    // below.
    PaqueteAbierto paquete = abrirPaquete(prep.rutaBase, receptor);
    if (!(p.mensaje = paquete.mensaje)) p.mensaje = comprobarContenido(paquete.paquete, s.casillas);
  }
  // A refused package's database goes at once: it may be as large as the limit.
  if (p.mensaje) {
    borrarBaseSqlite(prep.rutaBase);
    return p;
  }
  p.rutaBase = prep.rutaBase;
  return p;
}

// The package is opened here during preparation and again inside ejecutarImportacion.
ResultadoImportacion importar(const QSqlDatabase& principal, const SolicitudImportacion& s,
                              const PasosImportacion& pasos) {
  const PreparacionImportacion prep = prepararImportacion(s);
  if (prep.mensaje) {
    ResultadoImportacion r;
    r.mensaje = prep.mensaje;
    return r;
  }
  return ejecutarImportacion(principal, s, prep.rutaBase, pasos);
}

ResultadoImportacion ejecutarImportacion(const QSqlDatabase& principal, const SolicitudImportacion& s,
                                         const QString& rutaBase, const PasosImportacion& pasos) {
  ResultadoImportacion r;
  const Receptor receptor{s.clubInstalacion, s.codigoClub};
  // The file may come from an earlier preparation, so it is checked again here.
  PaqueteAbierto paquete = abrirPaquete(rutaBase, receptor);
  if (!(r.mensaje = paquete.mensaje)) r.mensaje = comprobarContenido(paquete.paquete, s.casillas);
  if (r.mensaje) {
    // The package connection is dropped before its file is deleted.
    paquete.db = Conexion();
    borrarBaseSqlite(rutaBase);
    return r;
  }
  try {
    const QString club = clubDelPaquete(receptor);
    // The zone of the run's club as it is now, whatever the window held.
    const Hallazgo<ClubHallado> hallado = ValidarClub(principal, club);
    Transaccion unidad(principal);
    RegistroIncidencias incidencias(principal);
    ContextoImportacion ctx{paquete.db, principal, s, incidencias, club,
                            hallado.valido ? condicionZona(hallado.registro.gZonaClub) : QString()};
    incidencias.vaciar();
    incidencias.inicio(s.hoy, club, s.desde, s.hasta);
    // Only checked steps run, in the order of `pasos`, all sharing one context and one incident
    // log.
    for (const auto& paso : pasos)
      if (paso->marcado(s.casillas)) paso->ejecutar(ctx);
    // Reached only when no step threw. The counts are read only after this point.
    unidad.confirmar();
    r.filasFuera = incidencias.filasFuera();
    r.filasEnParte = incidencias.filasEnParte();
    r.lineasAnotadas = incidencias.anotadas() - 1;
    r.cuentas = incidencias.cuentas();
  } catch (const ErrorBD& e) {
    r.mensaje = fallo(e.texto());
    return r;
  } catch (const std::exception& e) {
    r.mensaje = fallo(QString::fromUtf8(e.what()));
    return r;
  }
  r.hecho = true;
  // Informational when every row went in whole, otherwise a warning built from both counts.
  r.mensaje = r.filasFuera == 0 && r.filasEnParte == 0
                  ? Mensaje{TipoMensaje::Informacion, {}, kFinalizado}
                  : Mensaje{TipoMensaje::Aviso, {}, textoFinalConIncidencias(r.filasFuera, r.filasEnParte)};
  return r;
}

}  // namespace vindaro::importacion
