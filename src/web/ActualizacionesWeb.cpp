#include "web/ActualizacionesWeb.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "web/BaseCenso.h"
#include "web/FilasDejadas.h"
#include "web/IdentificadoresWeb.h"
#include "web/SociosDelRegistro.h"
#include "web/TablasWeb.h"

#include <QDebug>
#include <QHash>
#include <exception>
#include <vector>

namespace vindaro::web {

namespace {

Mensaje mensajeRealizada() { return {TipoMensaje::Informacion, kTituloMensajes, kActualizacionRealizada}; }
Mensaje mensajeErrorActualizacion() { return {TipoMensaje::Critico, kTituloMensajes, kErrorActualizacionWeb}; }
// A run that left web rows out: never told done, the counts and the rows.
Mensaje realizadaEnParte(const QString& cuentas, const QString& dejadas) {
  return {TipoMensaje::Aviso, kTituloMensajes, kActualizacionEnParte + u'\n' + cuentas + u'\n' + dejadas};
}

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

    // A ring is looked for as the download stores it, without its blanks;
    // a ring and year on two web rows takes the flag of the last of them,
    // as each row's update writes over the one before.
    auto anillaDe = [](const PalomaWeb& p) { return textoWeb(p.NumeroAnilla).trimmed(); };
    QHash<QString, std::size_t> ultima;
    for (std::size_t i = 0; i < palomas.size(); ++i)
      if (palomas[i].anio) ultima.insert(anillaDe(palomas[i]).toUpper() + u'/' + QString::number(*palomas[i].anio), i);

    int cambiadas = 0, yaEstaban = 0;
    FilasDejadas dejadas;
    Transaccion t(principal);
    for (std::size_t i = 0; i < palomas.size(); ++i) {
      const PalomaWeb& p = palomas[i];
      const QString anilla = anillaDe(p);
      const QString anio = p.anio ? QString::number(*p.anio) : QString();
      if (!p.anio) {
        dejadas.anadir(anilla, QStringLiteral("no tienen año"));
      } else if (ultima.value(anilla.toUpper() + u'/' + anio) != i) {
        dejadas.anadir(anillaYAnio(anilla, p.anio),
                       QStringLiteral("la WEB tiene después otra paloma activa con la misma anilla y año, que es la "
                                      "que se ha tomado"));
      } else {
        const int bandera = p.EnBaseDatosFederacion == 1 ? -1 : 0;
        const std::vector<Fila> local = filas(
            principal, QStringLiteral("SELECT ConcursoFederativo AS F FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?"),
            {anilla, *p.anio});
        if (local.empty()) {
          dejadas.anadir(anillaYAnio(anilla, p.anio), QStringLiteral("no están en el registro de palomas"));
        } else if (!local.front().value(QStringLiteral("F")).isNull() &&
                   local.front().value(QStringLiteral("F")).toInt() == bandera) {
          ++yaEstaban;
        } else {
          escribir(principal,
                   QStringLiteral("UPDATE Paloma SET ConcursoFederativo = ? WHERE NAnilla = ? AND \"Año\" = ?"),
                   {bandera, anilla, *p.anio});
          ++cambiadas;
        }
      }
      avisarProgreso(progreso, QStringLiteral("Paloma : ") + p.NumeroAnilla + u'/' + anio);
    }
    t.confirmar();

    if (!registrarActualizacionWeb(web, kProcesoFederados, clubInstalacion, true, false, QStringLiteral("OK"),
                                   kDescripcionFederados))
      return mensajeErrorActualizacion();
    if (dejadas.vacia()) return mensajeRealizada();
    return realizadaEnParte(
        QStringLiteral("Palomas actualizadas: %1. Ya estaban al día: %2.").arg(cambiadas).arg(yaEstaban),
        dejadas.texto(QStringLiteral("Palomas de la WEB que no se han tomado")));
  });
}

Mensaje actualizarLicenciasNacionalesWeb(const QSqlDatabase& principal, ConexionWeb& web,
                                         const QString& clubInstalacion, const ProgresoWeb& progreso) {
  return conFallos("Licencias nacionales desde la WEB:", [&]() -> Mensaje {
    // The federation takes every club's holders; a club that is not on the
    // web (identifier 0) does too, matched through the local clubs' links.
    const bool federacion = esClubFederacion(clubInstalacion);
    const std::int64_t idClub = federacion ? 0 : idWebClub(principal, web, clubInstalacion);
    struct LeidoWeb {
      std::vector<SocioWeb> socios;
      QHash<std::int64_t, QString> clubes;  // the web clubs' codes, to name a holder no local club takes
    };
    const LeidoWeb leido = web.lectura([&](const QSqlDatabase& db) {
      LeidoWeb l;
      if (idClub != 0) {
        l.socios = tablaSociosWeb().leerDonde(db, QStringLiteral("LicenciaNacional = 1 AND idDireccion = ?"),
                                              {QVariant::fromValue<qlonglong>(idClub)});
        return l;
      }
      l.socios = tablaSociosWeb().leerDonde(db, QStringLiteral("LicenciaNacional = 1"));
      const QString conLicencia =
          QStringLiteral("idDireccion IN (SELECT idDireccion FROM vuv_contsocios WHERE LicenciaNacional = 1)");
      for (const DireccionWeb& d : tablaDireccionesWeb().leerDonde(db, conLicencia))
        l.clubes.insert(d.idDireccion, d.codigoclub);
      return l;
    });
    const std::vector<SocioWeb>& socios = leido.socios;

    // Each holder's local club and the register's code of the member it
    // names (SociosDelRegistro, asked with the web's code trimmed, as the
    // pigeon download asks; empty when the register lacks him), and the
    // last web row of each local member: the one that stays, as each row's
    // update writes over the one before.
    auto clave = [](const QString& club, const QString& codigo) {
      return club.trimmed().toUpper() + u'/' + codigo.trimmed().toUpper();
    };
    const SociosDelRegistro registro(principal);
    std::vector<QString> clubes, codigos;
    QHash<QString, std::size_t> ultima;
    for (std::size_t i = 0; i < socios.size(); ++i) {
      clubes.push_back(idClub != 0 ? clubInstalacion : codigoClubDeIdWeb(principal, socios[i].idDireccion));
      const QString codigoWeb = textoWeb(socios[i].Codigo).trimmed();
      codigos.push_back(clubes.back().isEmpty() ? QString() : registro.codigo(clubes.back(), codigoWeb));
      if (!clubes.back().isEmpty())
        ultima.insert(clave(clubes.back(), codigos.back().isEmpty() ? codigoWeb : codigos.back()), i);
    }
    // Who held a national licence, and which, before the run.
    QHash<QString, QString> teniaLicencia;
    for (const Fila& f : filas(principal, QStringLiteral("SELECT Club, Codigo, Licencia FROM Socio "
                                                         "WHERE LicenciaNacional <> 0")))
      teniaLicencia.insert(
          clave(f.value(QStringLiteral("Club")).toString(), f.value(QStringLiteral("Codigo")).toString()),
          f.value(QStringLiteral("Licencia")).toString());

    int tomadas = 0, yaEstaban = 0;
    FilasDejadas dejadas;
    Transaccion t(principal);
    escribir(principal, QStringLiteral("UPDATE Socio SET LicenciaNacional = 0"));
    for (std::size_t i = 0; i < socios.size(); ++i) {
      const SocioWeb& s = socios[i];
      const QString& club = clubes[i];
      const QString& codigo = codigos[i];
      const QString nombre =
          QStringLiteral("%1/%2 %3")
              .arg(!club.isEmpty()        ? club
                   : s.idDireccion == 0 ? QStringLiteral("sin club")
                                        : leido.clubes.value(s.idDireccion,
                                                             QStringLiteral("club %1 de la WEB").arg(s.idDireccion)),
                   textoWeb(s.Codigo).trimmed(), (s.Nombre + u' ' + s.Apellidos).simplified())
              .trimmed();
      if (club.isEmpty()) {
        // In a club's installation, a holder of a club it does not hold is
        // another club's; the federation holds every club.
        if (federacion)
          dejadas.anadir(nombre, QStringLiteral("su club de la WEB no está enlazado con ningún club de VINDARO"));
      } else if (ultima.value(clave(club, codigo.isEmpty() ? textoWeb(s.Codigo) : codigo)) != i) {
        dejadas.anadir(nombre, QStringLiteral("la WEB tiene después otra fila del mismo socio, que es la que se ha "
                                             "tomado"));
      } else if (codigo.isEmpty() ||
                 escribir(principal,
                          QStringLiteral("UPDATE Socio SET LicenciaNacional = -1, Licencia = ? WHERE Codigo = ? AND "
                                         "Club = ?"),
                          {textoWeb(s.Licencia), codigo, club}) == 0) {
        dejadas.anadir(nombre, QStringLiteral("no están en el registro de socios"));
      } else {
        const auto antes = teniaLicencia.constFind(clave(club, codigo));
        ++(antes != teniaLicencia.constEnd() && *antes == textoWeb(s.Licencia) ? yaEstaban : tomadas);
      }
      avisarProgreso(progreso, QStringLiteral("Socio : ") + s.Codigo + u'-' + s.Nombre + u' ' + s.Apellidos);
    }
    t.confirmar();

    if (!registrarActualizacionWeb(web, kProcesoLicenciasNacionales, clubInstalacion, true, false,
                                   QStringLiteral("OK"), kDescripcionLicenciasNacionales))
      return mensajeErrorActualizacion();
    if (dejadas.vacia()) return mensajeRealizada();
    return realizadaEnParte(
        QStringLiteral("Licencias nacionales tomadas: %1. Ya estaban al día: %2.").arg(tomadas).arg(yaEstaban),
        dejadas.texto(QStringLiteral("Socios de la WEB con licencia nacional que no se han tomado")));
  });
}

}  // namespace vindaro::web
