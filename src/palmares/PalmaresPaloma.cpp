/*
 * Builds a pigeon's palmarès text from the stored race results. palmaresPaloma first reads the
 * distinct years of the pigeon's rows in the period under the criteria. For each year it lists the
 * races grouped by championship, release point, date and number. For each race, puestoPaloma ranks
 * the club's pigeons to find this pigeon's place, and lineaConcurso formats that place as one
 * line. The Spanish collation must be registered on the connection before the race query runs,
 * because that query sorts with it.
 */
#include "PalmaresPaloma.h"

#include "app/datos/Colacion.h"
#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"
#include "registers/Palomas.h"
#include "registers/Socios.h"

#include <cmath>

namespace vindaro::palmares {

namespace {

const QString kFinLineaPaloma = QStringLiteral("\r\n");

// Padding never truncates: a text longer than `ancho` is returned whole.
QString aDerechaPaloma(const QString& t, int ancho) { return t.rightJustified(ancho, u' ', false); }

// "0" for zero, "#,###" otherwise.
QString cifra(std::int64_t n) { return n == 0 ? QStringLiteral("0") : formatear(double(n), QStringLiteral("#,###")); }

// Ties each result row to its race by both number and date. The trailing blank lets the next JOIN
// follow directly in the query text.
const QString kJoinConcurso = QStringLiteral("JOIN Concurso c ON ps.NConcurso = c.Numero AND ps.Fecha = c.Fecha ");

// The place of the pigeon in one race, found by its own key (date and
// number), among the pigeons of `club`; nothing when it is not ranked there.
std::optional<PuestoPaloma> puestoPaloma(const QSqlDatabase& db, const QString& anilla, int anio, const QString& club,
                                         const QString& fecha, const QString& numero,
                                         const CriteriosPalmares& criterios) {
  // The placeholders take the values in text order: date, race number, then the pigeon's club.
  Condicion w{QStringLiteral(" AND ps.Fecha = ? AND ps.NConcurso = ? AND p.Club = ?"), {fecha, numero, club}};
  w.anadir(condicionTiposConcurso(criterios));
  w.anadir(condicionModalidades(criterios));
  w.anadir(condicionEdades(criterios));
  const QString sql =
      QStringLiteral(
          "SELECT IFNULL(c.Total, 0), ps.Paloma, ps.\"Año\", SUM(IFNULL(ps.Distancia, 0)), SUM(%1) "
          "FROM PaloSeri ps %3"
          "JOIN Paloma p ON ps.\"Año\" = p.\"Año\" AND ps.Paloma = p.NAnilla "
          "WHERE 1 = 1%4 "
          "GROUP BY c.Total, ps.Paloma, ps.\"Año\" "
          "ORDER BY SUM(%1) DESC, ROUND(SUM(%2), 6), ps.Paloma, ps.\"Año\"")
          .arg(expresionPuntos(criterios), expresionDesempate(criterios), kJoinConcurso, w.sql);
  QSqlQuery q = ejecutar(db, sql, w.valores);
  std::int64_t n = 0;
  // The rows are ordered by points, then tie-break, then ring and year, so no two rows share a
  // place. The place is the row's position in that order: if the pigeon's row is the third read,
  // its place is 3.
  while (q.next()) {
    ++n;
    // The ring is compared without regard to case, and the year must match exactly.
    if (q.value(1).toString().compare(anilla, Qt::CaseInsensitive) == 0 && q.value(2).toInt() == anio)
      return PuestoPaloma{n, redondearPar(q.value(3).toDouble()), redondearPar(q.value(4).toDouble()),
                          q.value(0).toLongLong()};
  }
  comprobarLectura(q);
  return std::nullopt;
}

}  // namespace

// Looks the pigeon up by its ring-and-year key. Its owner line is then built from the club and
// member the pigeon holds.
std::optional<PalomaHallada> buscarPaloma(const QSqlDatabase& db, const Anilla& paloma) {
  const auto hallada = tablaPalomas(db).leer(db, paloma.valores());
  if (!hallada) return std::nullopt;
  PalomaHallada p;
  p.anilla = hallada->NAnilla;
  p.anio = static_cast<int>(hallada->Anio);
  p.club = hallada->Club;
  p.socio = hallada->Socio;
  p.lineaSocio = lineaSocio(db, {p.club, p.socio});
  return p;
}

// The name and surnames are trimmed, but the code is not.
QString lineaSocio(const QSqlDatabase& db, const ClaveSocio& socio) {
  const auto s = leerSocio(db, socio);
  if (!s) return QString();
  return s->Codigo + QStringLiteral(" - ") + s->Nombre.trimmed() + u' ' + s->Apellidos.trimmed();
}

bool hayPalomas(const QSqlDatabase& db) { return !RecordsetVacio(db, QStringLiteral("SELECT 1 FROM Paloma")); }

QString lineaConcurso(const QDate& fecha, const QString& campeonato, const PuestoPaloma& p) {
  // The ratio is place over race pigeons: place 3 among 150 pigeons gives 3/150 = 0.02. A race
  // with no total shows "-" instead of dividing by zero.
  const QString razon = p.total == 0 ? QStringLiteral("-") : formatear(double(p.puesto) / double(p.total), QStringLiteral("0.00"));
  return QStringLiteral("      ") + fechaATexto(fecha) + aDerechaPaloma(cifra(p.metros), 9) + QStringLiteral(" Km  ") +
         campeonato + u' ' + QStringLiteral(" entre ") + aDerechaPaloma(cifra(p.total), 7) + QStringLiteral(" palomas ") +
         aDerechaPaloma(QString::number(p.puesto) + QStringLiteral("ª"), 7) + aDerechaPaloma(cifra(p.puntos), 9) +
         QStringLiteral(" puntos") + QStringLiteral(" (") + razon + u')';
}

std::optional<QString> palmaresPaloma(const QSqlDatabase& db, const Anilla& paloma, const QString& club,
                                      const QDate& desde, const QDate& hasta, const CriteriosPalmares& criterios,
                                      Avance& avance) {
  // Must run before sqlCarreras, which sorts release points with this collation.
  registrarColacionEspanola(db);
  Condicion w{QStringLiteral(" AND ps.Fecha >= ? AND ps.Fecha <= ? AND ps.Paloma = ? AND ps.\"Año\" = ?"),
              {fechaIso(desde), fechaIso(hasta), paloma.numero, paloma.anio}};
  w.anadir(condicionCompleta(criterios));

  QStringList anios;
  {
    // This query uses a LEFT JOIN to Concurso, while the race query uses an inner join. A year
    // whose rows have no matching Concurso row therefore writes no heading and no lines.
    QSqlQuery q = ejecutar(db,
                           QStringLiteral("SELECT DISTINCT strftime('%Y', ps.Fecha) FROM PaloSeri ps "
                                          "LEFT JOIN Concurso c ON ps.NConcurso = c.Numero AND ps.Fecha = c.Fecha "
                                          "WHERE 1 = 1%1 ORDER BY 1")
                               .arg(w.sql),
                           w.valores);
    while (q.next()) anios << q.value(0).toString();
    comprobarLectura(q);
  }
  // No year means no result row under the criteria, so the caller shows kPalomaSinConcursos.
  if (anios.isEmpty()) return std::nullopt;

  const QString sqlCarreras =
      QStringLiteral(
          "SELECT ps.TCampeonato, pu.Codigo, pu.Nombre, ps.Fecha, ps.NConcurso FROM PaloSeri ps %1"
          "JOIN PuntoSuelta pu ON c.PuntoSuelta = pu.Codigo "
          "WHERE strftime('%Y', ps.Fecha) = ?%2 "
          "GROUP BY ps.TCampeonato, pu.Codigo, pu.Nombre, ps.Fecha, ps.NConcurso "
          "ORDER BY pu.Nombre COLLATE %3, pu.Codigo, ps.Fecha, ps.TCampeonato, ps.NConcurso")
          .arg(kJoinConcurso, w.sql, kColacionEspanola);
  QString texto;
  const int totalAnios = static_cast<int>(anios.size());
  for (int i = 0; i < totalAnios; ++i) {
    const QString& a = anios[i];
    avance.informar(QStringLiteral("Leyendo los concursos de %1...").arg(a), i, totalAnios);
    // The year is bound first because its placeholder comes before those of w.sql in sqlCarreras.
    QVariantList valores{a};
    valores += w.valores;
    bool encabezado = false;
    QString puntoRecordado;
    bool hayPunto = false;
    QSqlQuery q = ejecutar(db, sqlCarreras, valores);
    while (q.next()) {
      const QString campeonato = q.value(0).toString();
      const QString nombrePunto = q.value(2).toString();
      const QString fecha = q.value(3).toString();
      const QString numero = q.value(4).toString();
      // The year heading is written on the year's first race. A year with no races returned adds
      // nothing.
      if (!encabezado) {
        if (!texto.isEmpty()) texto += kFinLineaPaloma;
        texto += QStringLiteral("  Año ") + formatear(a.toDouble(), QStringLiteral("#,###")) + kFinLineaPaloma;
        encabezado = true;
      }
      // Points are compared by name only, so two points with the same name share one heading when
      // their rows are consecutive.
      if (!hayPunto || nombrePunto != puntoRecordado) {
        texto += QStringLiteral("    ") + nombrePunto + kFinLineaPaloma;
        puntoRecordado = nombrePunto;
        hayPunto = true;
      }
      // A race gets a line only when the pigeon is ranked among its club's pigeons there.
      // Otherwise its point heading may stand with no lines under it.
      if (const auto p = puestoPaloma(db, paloma.numero, paloma.anio, club, fecha, numero, criterios))
        texto += lineaConcurso(fechaDesdeIso(fecha), campeonato, *p) + kFinLineaPaloma;
    }
    comprobarLectura(q);
  }
  return texto;
}

}  // namespace vindaro::palmares
