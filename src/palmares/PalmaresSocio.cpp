#include "PalmaresSocio.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"
#include "app/datos/Sentencia.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <vector>

namespace vindaro::palmares {

namespace {

const QString kFinLinea = QStringLiteral("\r\n");

// A member's sums in one ranking.
struct Suma {
  QString socio;
  std::int64_t puntos = 0;
  double desempate = 0;  // to six decimals, as the coefficients are stored
};

// Right-aligned in `ancho` (a longer text is kept whole).
QString aDerecha(const QString& t, int ancho) { return t.rightJustified(ancho, u' ', false); }

QString textoPuntos(std::int64_t puntos) {
  if (puntos == -1) return QString();
  if (puntos == 0) return QStringLiteral("0");
  return formatear(double(puntos), QStringLiteral("#,###"));
}

}  // namespace


QString tituloTipoConcurso(const QString& tipo) {
  const QString t = tipo.trimmed().toUpper();
  if (t == kVelocidad) return QStringLiteral("Campeonato de Velocidad");
  if (t == kMedioFondo) return QStringLiteral("Campeonato de Medio Fondo");
  if (t == kFondo) return QStringLiteral("Campeonato de Fondo");
  if (t == kGranFondo) return QStringLiteral("Campeonato de Gran Fondo");
  return QString();
}

QString FormatearLinea(std::int64_t puesto, std::int64_t puntos, const QString& titulo) {
  const QString lugar =
      puesto == -1 ? QStringLiteral(" con ") : QString::number(puesto) + QStringLiteral("º con ");
  return QStringLiteral("\t\t") + titulo.leftJustified(27, u' ') + aDerecha(lugar, 9) +
         aDerecha(textoPuntos(puntos), 9) + QStringLiteral(" puntos");
}

std::optional<QString> palmaresSocio(const QSqlDatabase& db, const QString& clubRanking, const QString& socio,
                                     const QDate& desde, const QDate& hasta, const CriteriosPalmares& criterios,
                                     Avance& avance) {
  const QVariantList periodo{fechaIso(desde), fechaIso(hasta)};
  // Every result row of the period gives its year, whatever its club: the
  // first date of the period, then the first of each following year, each
  // one index seek.
  QStringList anios;
  const int totalAnios = hasta.year() - desde.year() + 1;
  for (QDate desdeAnio = desde; desdeAnio <= hasta;) {
    avance.informar(QStringLiteral("Buscando los concursos de %1...").arg(desdeAnio.year()),
                    desdeAnio.year() - desde.year(), totalAnios);
    const QString primera = valor(db, QStringLiteral("SELECT MIN(Fecha) FROM PaloSeri WHERE Fecha >= ? AND Fecha <= ?"),
                                  {fechaIso(desdeAnio), fechaIso(hasta)})
                                .toString();
    const QDate f = fechaDesdeIso(primera.left(10));
    if (!f.isValid()) break;
    anios << QString::number(f.year());
    desdeAnio = QDate(f.year() + 1, 1, 1);
  }
  if (anios.isEmpty()) return std::nullopt;

  // The race types in the order of the lines.
  QStringList tipos;
  for (const QString& t : entradasTipoConcurso())
    if (criterios.tiposConcurso.contains(t, Qt::CaseInsensitive)) tipos << t;

  // One pass over the period: the sums of every member of the ranking club
  // per year and race type.
  std::map<std::pair<QString, QString>, std::vector<Suma>> rankings;
  if (!tipos.isEmpty()) {
    avance.informar(QStringLiteral("Sumando los puntos del club..."), totalAnios, totalAnios);
    Condicion w{QStringLiteral(" AND ps.Fecha >= ? AND ps.Fecha <= ?"), periodo};
    CriteriosPalmares soloTipos;
    soloTipos.tiposConcurso = tipos;
    w.anadir(condicionTiposConcurso(soloTipos));
    w.anadir({QStringLiteral(" AND ps.Modalidad <> 'FC' AND p.Club = ?"), {clubRanking}});
    w.anadir(condicionCampeonatos(criterios));
    w.anadir(condicionPuntosSuelta(criterios));
    w.anadir(condicionModalidades(criterios));
    w.anadir(condicionEdades(criterios));
    // The year is the date's first four characters and the race type is
    // grouped by its column's own case-blind order, so that no function
    // runs per row; the period's rows are walked by date, each pigeon
    // looked up by its key.
    const QString sql =
        QStringLiteral(
            "SELECT substr(ps.Fecha, 1, 4), ps.TConcurso, p.Socio, SUM(%1), SUM(%2) "
            "FROM PaloSeri ps "
            "CROSS JOIN Paloma p ON ps.\"Año\" = p.\"Año\" AND ps.Paloma = p.NAnilla "
            "JOIN Concurso c ON ps.NConcurso = c.Numero AND ps.Fecha = c.Fecha "
            "WHERE 1 = 1%3 "
            "GROUP BY substr(ps.Fecha, 1, 4), ps.TConcurso, p.Socio")
            .arg(expresionPuntos(criterios), expresionDesempate(criterios), w.sql);
    Sentencia q(db, sql, w.valores);
    while (q.siguiente())
      rankings[{q.texto(0), q.texto(1).toUpper()}].push_back(
          {q.texto(2), q.entero(3), redondearLejos(q.real(4), 6)});
  }

  QString texto;
  for (const QString& anio : anios) {
    texto += QStringLiteral("\tAño ") + formatear(anio.toDouble(), QStringLiteral("#,###")) + kFinLinea;
    for (const QString& tipo : tipos) {
      PuestoSocio p;
      auto it = rankings.find({anio, tipo});
      if (it != rankings.end()) {
        std::vector<Suma>& filas = it->second;
        std::sort(filas.begin(), filas.end(), [](const Suma& a, const Suma& b) {
          if (a.puntos != b.puntos) return a.puntos > b.puntos;
          if (a.desempate != b.desempate) return a.desempate < b.desempate;
          return a.socio < b.socio;
        });
        for (size_t i = 0; i < filas.size(); ++i)
          if (filas[i].socio.compare(socio.trimmed(), Qt::CaseInsensitive) == 0) {
            p = {std::int64_t(i + 1), filas[i].puntos};
            break;
          }
      }
      texto += FormatearLinea(p.puesto, p.puntos, tituloTipoConcurso(tipo)) + kFinLinea;
    }
    texto += kFinLinea;
  }
  return texto;
}

}  // namespace vindaro::palmares
