#include "web/ActualizacionesWeb.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "web/BaseCenso.h"
#include "web/IdentificadoresWeb.h"
#include "web/TablasWeb.h"

#include <QDebug>
#include <exception>
#include <vector>

namespace vindaro::web {

namespace {

Mensaje mensajeRealizada() { return {TipoMensaje::Informacion, kTituloMensajes, kActualizacionRealizada}; }
Mensaje mensajeErrorActualizacion() { return {TipoMensaje::Critico, kTituloMensajes, kErrorActualizacionWeb}; }

void avisarProgreso(const ProgresoWeb& progreso, const QString& texto) {
  if (progreso) progreso(texto);
}

// A web text as the local statement takes it: a Null is an empty text.
QString textoWeb(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }

// The code of the local club whose web link (idPasarelaClub) is `idWeb`;
// empty when none carries it. A web member without club (identifier 0)
// is of no local club: 0 is also what an unlinked local club holds.
QString codigoClubDeIdWeb(const QSqlDatabase& principal, std::int64_t idWeb) {
  if (idWeb <= 0) return {};
  return clubPorIdWeb(principal, idWeb, true);
}

// Runs `paso` and turns any failure into the critical message, with why
// below it where the data layer said (never with the password); the reason
// also goes to the log.
template <class F>
Mensaje conFallos(const char* que, F&& paso) {
  try {
    return paso();
  } catch (const ErrorBD& e) {
    qWarning().noquote() << que << e.texto();
    return {TipoMensaje::Critico, kTituloMensajes, conCausa(kErrorActualizacionWeb, e)};
  } catch (const std::exception& e) {
    qWarning().noquote() << que << e.what();
  }
  return mensajeErrorActualizacion();
}

}  // namespace

Mensaje actualizarFederadosWeb(const QSqlDatabase& principal, ConexionWeb& web, const QString& clubInstalacion,
                               const ProgresoWeb& progreso) {
  return conFallos("Federados desde la WEB:", [&]() -> Mensaje {
    const std::int64_t idClub = idWebClub(principal, web, clubInstalacion);
    if (idClub == 0) return Mensaje{TipoMensaje::Aviso, kTituloMensajes, clubInstalacionNoEnWeb(clubInstalacion)};
    const std::vector<PalomaWeb> palomas = web.lectura([&](const QSqlDatabase& db) {
      return tablaPalomasWeb().leerDonde(db, QStringLiteral("Estado = 1 AND idDireccion = ?"),
                                         {QVariant::fromValue<qlonglong>(idClub)});
    });

    Transaccion t(principal);
    for (const PalomaWeb& p : palomas) {
      const QVariant anio = p.anio ? QVariant(*p.anio) : QVariant();
      escribir(principal, QStringLiteral("UPDATE Paloma SET ConcursoFederativo = ? WHERE NAnilla = ? AND \"Año\" = ?"),
               {p.EnBaseDatosFederacion == 1 ? -1 : 0, textoWeb(p.NumeroAnilla), anio});
      avisarProgreso(progreso, QStringLiteral("Paloma : ") + p.NumeroAnilla + u'/' +
                                   (p.anio ? QString::number(*p.anio) : QString()));
    }
    t.confirmar();

    if (!registrarActualizacionWeb(web, kProcesoFederados, clubInstalacion, true, false, QStringLiteral("OK"),
                                   kDescripcionFederados))
      return mensajeErrorActualizacion();
    return mensajeRealizada();
  });
}

Mensaje actualizarLicenciasNacionalesWeb(const QSqlDatabase& principal, ConexionWeb& web,
                                         const QString& clubInstalacion, const ProgresoWeb& progreso) {
  return conFallos("Licencias nacionales desde la WEB:", [&]() -> Mensaje {
    // The federation takes every club's holders; a club that is not on the
    // web (identifier 0) does too, matched through the local clubs' links.
    const std::int64_t idClub = esClubFederacion(clubInstalacion) ? 0 : idWebClub(principal, web, clubInstalacion);
    const std::vector<SocioWeb> socios = web.lectura([&](const QSqlDatabase& db) {
      if (idClub == 0) return tablaSociosWeb().leerDonde(db, QStringLiteral("LicenciaNacional = 1"));
      return tablaSociosWeb().leerDonde(db, QStringLiteral("LicenciaNacional = 1 AND idDireccion = ?"),
                                        {QVariant::fromValue<qlonglong>(idClub)});
    });

    Transaccion t(principal);
    escribir(principal, QStringLiteral("UPDATE Socio SET LicenciaNacional = 0"));
    for (const SocioWeb& s : socios) {
      const QString club = idClub != 0 ? clubInstalacion : codigoClubDeIdWeb(principal, s.idDireccion);
      if (!club.isEmpty())
        escribir(principal,
                 QStringLiteral("UPDATE Socio SET LicenciaNacional = -1, Licencia = ? WHERE Codigo = ? AND Club = ?"),
                 {textoWeb(s.Licencia), textoWeb(s.Codigo), club});
      avisarProgreso(progreso, QStringLiteral("Socio : ") + s.Codigo + u'-' + s.Nombre + u' ' + s.Apellidos);
    }
    t.confirmar();

    if (!registrarActualizacionWeb(web, kProcesoLicenciasNacionales, clubInstalacion, true, false,
                                   QStringLiteral("OK"), kDescripcionLicenciasNacionales))
      return mensajeErrorActualizacion();
    return mensajeRealizada();
  });
}

}  // namespace vindaro::web
