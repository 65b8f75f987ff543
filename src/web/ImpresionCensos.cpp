/*
 * Turns the console's request into a list of print steps read from the census database, then draws
 * those steps on one print job. planificarImpresionCensos checks the club, the member, the date
 * and the year in that order and returns the first refusal; otherwise it builds the steps by
 * listing kind. imprimirPlanCensos walks the steps, gathers consecutive member steps of one club
 * into one call, passes each club's closing message to the caller, and ends the job only after the
 * last step; any failure abandons it.
 */
#include "web/ImpresionCensos.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "web/BaseCenso.h"
#include "web/TraspasosCenso.h"

#include <QVariant>
#include <exception>

namespace vindaro::web {

namespace {

// The club's members who have a pigeon that counts: active, not repeated,
// with an owner and a year; on the national form only national-licence
// holders. By member web identifier.
std::vector<std::int64_t> sociosDelClub(const QSqlDatabase& censo, std::int64_t idClub, bool espanola) {
  // The join pairs each member with each of his pigeons; the GROUP BY below gives each member
  // once, however many pigeons he has.
  QString sql = QStringLiteral(
      "SELECT SOCIO.idSocio FROM vuv_contsocios AS SOCIO, vuv_contpalomas AS PAL "
      "WHERE SOCIO.idSocio = PAL.idSocio AND SOCIO.idDireccion = ? AND PAL.Estado = 1 AND COALESCE(PAL.repetido, 0) = 0 "
      "AND PAL.idSocio <> 0 AND NOT (PAL.anio IS NULL) ");
  // The licence filter is added as text because it binds no value; the club stays the only bound
  // value.
  if (espanola) sql += QStringLiteral("AND SOCIO.LicenciaNacional <> 0 ");
  sql += QStringLiteral("GROUP BY SOCIO.idSocio ORDER BY SOCIO.idSocio");
  std::vector<std::int64_t> r;
  for (const Fila& f : filas(censo, sql, {QVariant::fromValue<qlonglong>(idClub)}))
    r.push_back(f.value(QStringLiteral("idSocio")).toLongLong());
  return r;
}

// Every census club with a web identifier, by club code.
std::vector<std::int64_t> clubesDelCenso(const QSqlDatabase& censo) {
  std::vector<std::int64_t> r;
  // Null and 0 both mean a club without a web identifier, so both are left out.
  for (const Fila& f : filas(censo, QStringLiteral("SELECT idPasarelaClub FROM club WHERE NOT (idPasarelaClub IS NULL) "
                                                   "AND idPasarelaClub <> 0 ORDER BY Codigo")))
    r.push_back(f.value(QStringLiteral("idPasarelaClub")).toLongLong());
  return r;
}

bool tieneLicenciaNacional(const QSqlDatabase& censo, std::int64_t idClub) {
  return valor(censo, QStringLiteral("SELECT 1 FROM vuv_contsocios WHERE LicenciaNacional <> 0 AND idDireccion = ? "
                                     "LIMIT 1"),
               {QVariant::fromValue<qlonglong>(idClub)})
      .isValid();
}

// Why a run would print nothing: no member or club of what was asked has
// anything that counts.
QString textoNadaQueImprimir(ListadoCenso listado, bool espanola, const QString& club) {
  const QString palomas = QStringLiteral(" tiene en el censo palomas activas, con año y no repetidas.");
  const QString licencia = espanola ? QStringLiteral(" con licencia nacional") : QString();
  QString porque;
  switch (listado) {
    case ListadoCenso::CensoSocio:
      porque = QStringLiteral("ningún socio del club ") + club + licencia + palomas;
      break;
    // ResumenClub reaches here only without a club, since a given club always gets its step: with
    // the national form no club had a licence holder, otherwise clubesDelCenso was empty.
    case ListadoCenso::ResumenClub:
      porque = espanola ? QStringLiteral("ningún club del censo tiene socios con licencia nacional.")
                        : QStringLiteral("el censo no tiene ningún club con identificador de la WEB.");
      break;
    case ListadoCenso::Ambos:
      porque = QStringLiteral("ningún socio") + licencia + palomas;
      break;
  }
  return kNadaQueImprimirCensos + porque;
}

}  // namespace

Mensaje avisoClubCenso(std::int64_t idClub) {
  return informacionCenso(QStringLiteral("Censo ") + QString::number(idClub));
}

std::variant<PlanImpresionCensos, Mensaje> planificarImpresionCensos(const QSqlDatabase& censo,
                                                                     const PeticionImpresionCensos& p) {
  using Tipo = PasoImpresionCensos::Tipo;
  const QString club = p.club.trimmed();
  const QString socio = p.socio.trimmed();
  // Ambos ignores the typed club and member and runs over every census club.
  const bool usaCodigos = p.listado != ListadoCenso::Ambos;

  if (p.listado == ListadoCenso::CensoSocio && club.isEmpty())
    return Mensaje{TipoMensaje::Critico, kTituloMensajes, kDebeElegirClubCenso};
  // A code given must be found: a code not found never widens the run.
  std::int64_t idClub = 0, idSocio = 0;
  // An empty club with ResumenClub means every club; only a typed one is looked up.
  if (usaCodigos && !club.isEmpty()) {
    idClub = idWebClubCenso(censo, club);
    if (idClub == 0) return informacionCenso(kClubNoExisteCenso);
  }
  if (p.listado == ListadoCenso::CensoSocio && !socio.isEmpty()) {
    // The member is looked up within the typed club's code.
    idSocio = idSocioCenso(censo, socio, club);
    if (idSocio == 0) return informacionCenso(kSocioNoExisteCenso);
  }
  PlanImpresionCensos plan;
  // A date that does not exist, such as 31/02/2024, reads as invalid and is refused.
  plan.fecha = QDate::fromString(p.fecha.trimmed(), QStringLiteral("dd/MM/yyyy"));
  if (!plan.fecha.isValid()) return Mensaje{TipoMensaje::Critico, kTituloMensajes, kFechaIncorrectaCenso};
  // The year is checked after the date, so a wrong date is the one reported when both are wrong.
  if (p.anio <= 0) return informacionCenso(kFaltaAnioCenso);

  switch (p.listado) {
    case ListadoCenso::CensoSocio:
      if (idSocio != 0) {
        plan.pasos.push_back({Tipo::Socio, idClub, idSocio});
      } else {
        for (std::int64_t s : sociosDelClub(censo, idClub, p.espanola)) plan.pasos.push_back({Tipo::Socio, idClub, s});
      }
      break;
    case ListadoCenso::ResumenClub:
      if (idClub != 0) {
        // One club is printed whatever the federation.
        plan.pasos.push_back({Tipo::Resumen, idClub, 0});
      } else {
        for (std::int64_t c : clubesDelCenso(censo))
          if (!p.espanola || tieneLicenciaNacional(censo, c)) plan.pasos.push_back({Tipo::Resumen, c, 0});
      }
      break;
    case ListadoCenso::Ambos:
      // A club with no counted member gives no steps, not even its summary. Club 7 with members 3
      // and 5 gives Resumen 7, Socio 7/3, Socio 7/5, Aviso 7.
      for (std::int64_t c : clubesDelCenso(censo)) {
        const auto socios = sociosDelClub(censo, c, p.espanola);
        if (socios.empty()) continue;
        plan.pasos.push_back({Tipo::Resumen, c, 0});
        for (std::int64_t s : socios) plan.pasos.push_back({Tipo::Socio, c, s});
        plan.pasos.push_back({Tipo::Aviso, c, 0});
      }
      break;
  }
  if (plan.pasos.empty()) return informacionCenso(textoNadaQueImprimir(p.listado, p.espanola, club));
  return plan;
}

std::optional<Mensaje> imprimirPlanCensos(Impresora& imp, const QString& carpetaTrabajo, const ImpresoCenso& datos,
                                          const PlanImpresionCensos& plan,
                                          const std::function<void(const Mensaje&)>& avisar) {
  using Tipo = PasoImpresionCensos::Tipo;
  // Used for a cancel, a failed end of the job and a thrown error; the job is abandoned before the
  // message is built.
  auto fallo = [&](const QString& causa) -> std::optional<Mensaje> {
    imp.abandonar();
    return Mensaje{TipoMensaje::Critico, QString(), QStringLiteral("Error al Imprimir\n") + causa};
  };
  try {
    // One connection to the census file for the whole run.
    const Conexion censo(abrirBDCenso(carpetaTrabajo));
    std::vector<std::int64_t> socios;
    for (std::size_t i = 0; i < plan.pasos.size(); ++i) {
      const PasoImpresionCensos& paso = plan.pasos[i];
      // Checked before each step, so a cancel between prints stops the run.
      if (imp.cancelado()) return fallo(QStringLiteral("Se ha cancelado la impresión."));
      std::optional<Mensaje> error;
      // Every print keeps the job for what follows; the job ends below.
      switch (paso.tipo) {
        case Tipo::Resumen:
          error = ImprimirResumenCensoClub(imp, censo, paso.idClub, datos, true);
          break;
        case Tipo::Socio:
          // A club's members in a row are printed together, its pigeons
          // read once for them all.
          socios.push_back(paso.idSocio);
          // With Socio 7/3, Socio 7/5, Aviso 7, the step 7/3 only collects; at 7/5 the next step
          // is Aviso, so members 3 and 5 are printed in one call and the list is emptied.
          if (i + 1 < plan.pasos.size() && plan.pasos[i + 1].tipo == Tipo::Socio &&
              plan.pasos[i + 1].idClub == paso.idClub)
            continue;
          error = ImprimirCensosSocios(imp, censo, paso.idClub, socios, datos, true);
          socios.clear();
          break;
        case Tipo::Aviso:
          // With no callback given, the closing messages are skipped and the run goes on.
          if (avisar) avisar(avisoClubCenso(paso.idClub));
          break;
      }
      // The routines have abandoned the job already.
      if (error) return error;
    }
    QString error;
    // A failed end that gives no cause is reported as a cancel.
    if (imp.documentoEnCurso() && !imp.finalizarDocumento(&error))
      return fallo(error.isEmpty() ? QStringLiteral("Se ha cancelado la impresión.") : error);
    return std::nullopt;
  } catch (const ErrorBD& e) {
    return fallo(e.texto());
  } catch (const std::exception& e) {
    return fallo(QString::fromUtf8(e.what()));
  }
}

}  // namespace vindaro::web
