/*
 * Checks the modality-change form, answers the two look-ups it needs (whether any club exists, a
 * race's name), and moves the matching race rows to the new modality inside one transaction that
 * also recounts the race's pigeons.
 */
#include "entries/CambioModalidad.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/reglas/NumeroPalomas.h"
#include "entries/TextosEntrada.h"

namespace vindaro::entradas {

// Checks stop at the first failure, so only one message is returned even when several fields are
// wrong.
std::optional<FaltaCambio> validarCambioModalidad(const CambioModalidad& c) {
  if (!c.fecha.isValid()) return FaltaCambio{CampoCambio::Fecha, QStringLiteral("Debe indicar la Fecha del Concurso.")};
  if (c.numero.trimmed().isEmpty())
    return FaltaCambio{CampoCambio::Concurso, QStringLiteral("Debe indicar el Número Concurso.")};
  if (c.club.trimmed().isEmpty()) return FaltaCambio{CampoCambio::Club, QStringLiteral("Debe indicar el Código del Club.")};
  // Trimmed and upper-cased before comparing, so " sd " is accepted as SD.
  const QString m = c.modalidad.trimmed().toUpper();
  if (m.isEmpty())
    return FaltaCambio{CampoCambio::Modalidad, QStringLiteral("Debe indicar la Modalidad a la que quiera cambiar.")};
  if (m != kSerieDesignada && m != kSerie && m != kDesignada && m != kConcurso && m != kFueraConcurso)
    return FaltaCambio{CampoCambio::Modalidad, QStringLiteral("La Modalidad debe ser SD, SE, DE, CO o FC.")};
  return std::nullopt;
}

bool hayClubes(const QSqlDatabase& db) { return valor(db, QStringLiteral("SELECT 1 FROM Club LIMIT 1")).isValid(); }

QString nombreConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  return valor(db, QStringLiteral("SELECT Nombre FROM Concurso WHERE Fecha = ? AND Numero = ?"), concurso.valores())
      .toString();
}

int cambiarModalidad(const QSqlDatabase& db, const CambioModalidad& c) {
  const bool conSocio = !c.socio.trimmed().isEmpty();
  // The bound values follow the placeholders: modality, date, race number, club, and the member
  // only when the member condition is appended.
  QVariantList valores{c.modalidad.trimmed().toUpper(), fechaIso(c.fecha), c.numero, c.club.trimmed()};
  if (conSocio) valores << c.socio.trimmed();
  Transaccion t(db);
  const int n =
      ejecutar(db,
               QStringLiteral("UPDATE PaloSeri SET Modalidad = ? FROM PaloConc c "
                              "WHERE c.Fecha = PaloSeri.Fecha AND c.Paloma = PaloSeri.Paloma AND c.\"Año\" = PaloSeri.\"Año\" "
                              "AND PaloSeri.Fecha = ? AND PaloSeri.NConcurso = ? AND c.Club = ?") +
                   (conSocio ? QStringLiteral(" AND c.Socio = ?") : QString()),
               valores)
          .numRowsAffected();
  // Recounting runs inside the same transaction, so the new modalities and the race's counts are
  // committed together or not at all.
  ActualizarNumeroPalomasConcurso(db, {c.fecha, c.numero});
  t.confirmar();
  return n;
}

}  // namespace vindaro::entradas
