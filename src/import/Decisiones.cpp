/*
 * Turns what the readers' look-ups found for one incoming row into a decision: accepted, refused
 * with an incident text, skipped, or, for pigeons, added or updated. Each function checks its
 * conditions in a fixed order and stops at the first that fails, so a row carries at most one
 * incident. The only exception is decidirSocio, which can collect several check rows. An entry,
 * pigeon or member decision is accepted exactly when its incident text stays empty. The functions
 * only read their arguments and never touch a database.
 */
#include "import/Decisiones.h"

#include "entries/Entrar.h"

namespace vindaro::importacion {

namespace {
// Owner text used in incident rows, e.g. club "03" and member "117" give "03 / 117".
QString dueno(const Propietario& p) { return p.club + QStringLiteral(" / ") + p.socio; }
}  // namespace

bool esPichon(int anioConcurso, int anioAnilla) {
  return entradas::pichonOAdulta(anioConcurso, anioAnilla) == entradas::kPichon;
}

// The entry's owner is compared first with any stored entry, then with the stored pigeon. After
// that the member must exist. `existente` reports a stored entry even when the row is refused.
DecisionEntradaDia decidirEntradaDia(const Propietario& entrante, const HallazgosEntradaDia& h) {
  DecisionEntradaDia d;
  d.existente = h.entradaGuardada.has_value();
  if (d.existente) {
    // The incident names the stored owner, not the incoming one.
    if (!(*h.entradaGuardada == entrante)) {
      d.incidencia = QStringLiteral("CL: La PALOMA a CONCURSO EXISTE, pero participaba con OTRO Socio : ") +
                     dueno(*h.entradaGuardada);
    } else if (!h.paloma) {
      d.incidencia = QStringLiteral("CL: La PALOMA a CONCURSO EXISTE, pero NO EXISTE la PALOMA.");
    } else if (!(*h.paloma == entrante)) {
      d.incidencia =
          QStringLiteral("CL: La PALOMA a CONCURSO EXISTE, pero han CAMBIADO los DATOS de la FICHA: ") + dueno(*h.paloma);
    } else if (!h.socioHallado) {
      d.incidencia = QStringLiteral("CL: La PALOMA a CONCURSO EXISTE, pero NO EXISTE el SOCIO.");
    }
  } else if (!h.paloma) {
    d.incidencia = QStringLiteral("CL: La PALOMA a CONCURSO NO EXISTE y TAMPOCO EXISTE la PALOMA");
  } else if (!(*h.paloma == entrante)) {
    d.incidencia =
        QStringLiteral("CL: La PALOMA a CONCURSO NO EXISTE, pero ha CAMBIADO los DATOS de la FICHA: ") + dueno(*h.paloma);
  } else if (!h.socioHallado) {
    d.incidencia = QStringLiteral("CL: La PALOMA a CONCURSO NO EXISTE, pero NO EXISTE el SOCIO.");
  }
  d.aceptada = d.incidencia.isEmpty();
  return d;
}

// Only `paloma->club` is compared with the origin club, never the member code. A race rule other
// than 0 or 1 accepts any age.
DecisionEntradaConcurso decidirEntradaConcurso(const QString& clubOrigen, const QString& numeroConcurso,
                                               int anioConcurso, int anioAnilla, const HallazgosEntradaConcurso& h) {
  DecisionEntradaConcurso d;
  // Only race-related refusals fill club and member. Number "12" gives member "N:12" under the
  // origin club. Earlier refusals leave both empty, so the incident row uses its defaults.
  const auto delConcurso = [&](const QString& texto) {
    d.incidencia = texto;
    d.club = clubOrigen;
    d.socio = QStringLiteral("N:") + numeroConcurso;
  };
  if (!h.paloma) {
    d.incidencia = QStringLiteral("CL: La PALOMA a CAMPEONATO NO EXISTE");
  } else if (h.paloma->club != clubOrigen) {
    d.incidencia =
        QStringLiteral("CL: La PALOMA a CAMPEONATO NO EXISTE. Los DATOS de la FICHA han CAMBIADO: ") + dueno(*h.paloma);
  } else if (!h.entradaDia) {
    d.incidencia = QStringLiteral("CL: La PALOMA a CAMPEONATO NO EXISTE en el concurso");
  } else if (!h.concursoPichonAdulta) {
    delConcurso(QStringLiteral("CL: El CONCURSO asociado a la PALOMA a campeonato NO EXISTE"));
  } else if (*h.concursoPichonAdulta == 0 && !esPichon(anioConcurso, anioAnilla)) {
    delConcurso(QStringLiteral("CL: La PALOMA a CAMPEONATO NO es PICHÓN"));
  } else if (*h.concursoPichonAdulta == 1 && esPichon(anioConcurso, anioAnilla)) {
    delConcurso(QStringLiteral("CL: La PALOMA a CAMPEONATO NO es ADULTA"));
  }
  d.aceptada = d.incidencia.isEmpty();
  return d;
}

// Limit 3 with 3 other entries turns the entry "FC". With 2 others it stays as it is. Limit 0
// sends every non-"FC" entry to "FC".
DecisionCupo decidirCupo(const QString& modalidad, const QString& numeroConcurso, long long otras,
                         std::optional<long long> limite) {
  const QString fueraDeConcurso = QStringLiteral("FC");
  // " fc " counts as out of competition and is returned exactly as given, not rewritten to "FC".
  if (modalidad.trimmed().compare(fueraDeConcurso, Qt::CaseInsensitive) == 0) return {modalidad, {}};
  if (!limite)
    return {modalidad, QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: ") + numeroConcurso};
  if (otras >= *limite)
    return {fueraDeConcurso, QStringLiteral("CL: Cupo de PALOMAS COMPLETO (%1), se pondrá a FC").arg(numeroConcurso)};
  return {modalidad, {}};
}

QString TextoBajaPaloma(std::optional<bool> bajaGuardada, bool bajaEntrante) {
  const auto letra = [](bool baja) { return baja ? QStringLiteral("B") : QStringLiteral("A"); };
  // Stored withdrawn and incoming active give " (B, A)". Nothing stored gives " ( , A)".
  return QStringLiteral(" (%1, %2)").arg(bajaGuardada ? letra(*bajaGuardada) : QStringLiteral(" "), letra(bajaEntrante));
}

// The age test uses `anioHoy`, not a race year. It runs before the club test, so a pigeon of
// another club with an unreadable ring year is an Error, not an Omitir.
std::optional<DecisionPaloma> alcancePaloma(const QString& clubOrigen, EdadesElegidas edades, int anioHoy,
                                            const PalomaEntrante& p) {
  if (edades != EdadesElegidas::Todas) {
    // With Todas the ring year is never needed, so an unreadable year only matters when an age is
    // chosen.
    if (!p.anio) return DecisionPaloma{AccionPaloma::Error, {}};
    if (esPichon(anioHoy, *p.anio) != (edades == EdadesElegidas::Pichones)) return DecisionPaloma{AccionPaloma::Omitir, {}};
  }
  if (p.club != clubOrigen) return DecisionPaloma{AccionPaloma::Omitir, {}};
  return std::nullopt;
}

DecisionPaloma decidirPaloma(const QString& clubOrigen, EdadesElegidas edades, int anioHoy, const PalomaEntrante& p,
                             const std::optional<PalomaGuardada>& guardada, std::optional<bool> socioBaja) {
  if (auto fuera = alcancePaloma(clubOrigen, edades, anioHoy, p)) return *fuera;
  const QString sufijo = TextoBajaPaloma(guardada ? std::optional<bool>(guardada->baja) : std::nullopt, p.baja);
  if (!socioBaja) return {AccionPaloma::Rechazar, QStringLiteral("CL: El SOCIO asociado a la paloma NO EXISTE") + sufijo};
  // Only the club is compared. A different member in the same club passes.
  if (guardada && guardada->propietario.club != p.club)
    return {AccionPaloma::Rechazar,
            QStringLiteral("CL: La PALOMA HA CAMBIADO DE CLUB/SOCIO : ") + dueno(guardada->propietario) + sufijo};
  // A withdrawn member's pigeon is skipped only after the missing-member and club-change refusals.
  // Those two are reported even for withdrawn members.
  if (*socioBaja) return {AccionPaloma::Omitir, {}};
  if (!guardada) return {AccionPaloma::Alta, {}};
  if (guardada->baja != p.baja)
    return {AccionPaloma::Actualizar, QStringLiteral("El ESTADO DE BAJA de la paloma ha variado: ") + sufijo};
  return {AccionPaloma::Actualizar, {}};
}

// Checks run only for an incoming active member.
bool compruebaSocio(bool bajaEntrante) { return !bajaEntrante; }

bool hayLicencia(const QString& licencia) {
  const QString l = licencia.trimmed();
  // "0" and blanks count as no licence.
  return !l.isEmpty() && l != QStringLiteral("0");
}

bool hayDni(const QString& dni) {
  const QString d = dni.trimmed();
  // "-" and blanks count as no DNI.
  return !d.isEmpty() && d != QStringLiteral("-");
}

DecisionSocio decidirSocio(const SocioEntrante& s, std::optional<bool> bajaGuardada,
                           const std::optional<HallazgosSocio>& hallazgos) {
  DecisionSocio d;
  const auto palabra = [](bool baja) { return baja ? QStringLiteral("Baja") : QStringLiteral("Alta"); };
  // Both sides withdrawn: `guardar` stays false and no row is written. An incoming withdrawn
  // member with nothing stored passes on to be added, with no state row.
  if (bajaGuardada && *bajaGuardada && s.baja) return d;  // withdrawn on both sides: untouched
  // A reactivation (stored Baja, incoming Alta) is prefixed "CL: ". Stored Alta with incoming Baja
  // gives the plain "Alta -> Baja" row.
  if (bajaGuardada && *bajaGuardada != s.baja)
    d.estado = QStringLiteral("%1El ESTADO DE BAJA del socio ha variado: %2 -> %3")
                   .arg(*bajaGuardada ? QStringLiteral("CL: ") : QString(), palabra(*bajaGuardada), palabra(s.baja));
  d.guardar = true;
  d.comprobado = compruebaSocio(s.baja);
  // Incoming withdrawn: saved without any licence or DNI check.
  if (!d.comprobado) return d;
  if (!hallazgos) {
    d.comprobaciones << kErrorSocio;
    d.guardar = false;
    return d;
  }
  const QString sufijo = TextoBajaSocio(bajaGuardada, s.baja);
  if (hayLicencia(s.licencia)) {
    // Each withdrawn holder is queued to lose the licence without blocking the save. Each active
    // holder adds its own row and blocks it.
    for (const Titular& t : hallazgos->licencia) {
      if (t.baja) {
        d.marcarBaja.push_back(t.socio);
      } else {
        d.comprobaciones << QStringLiteral("FE: El Nº DE LICENCIA COINCIDE con la del socio : ") + dueno(t.socio) + sufijo;
        d.guardar = false;
      }
    }
  } else {
    d.comprobaciones << QStringLiteral("CL: EL SOCIO NO TIENE Nº DE LICENCIA") + sufijo;
    d.guardar = false;
  }
  // The DNI check runs even after a licence refusal, so a member can get several rows and a state
  // row together.
  if (hayDni(s.dni) && hallazgos->dni) {
    d.comprobaciones << QStringLiteral("CL: El Nº DE DNI COINCIDE con la del socio : ") + dueno(*hallazgos->dni) + sufijo;
    d.guardar = false;
  }
  return d;
}

}  // namespace vindaro::importacion
