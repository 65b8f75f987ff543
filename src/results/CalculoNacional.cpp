#include "CalculoNacional.h"

#include "app/datos/Datos.h"

#include <QHash>

namespace vindaro::resultados {

namespace {

QString clave(const QString& anilla, const QString& anio) { return anilla.toUpper() + '\x1f' + anio; }

// What the registers say about an entry that passed the ring and zone filters.
struct Registro {
  bool hayPaloma = false;
  bool hayClub = false;
  QString club;  // Paloma.Club, the owner's club
};

}  // namespace

std::vector<Entrada> entradasNacionales(const QSqlDatabase& db, const DatosConcurso& c, const PeticionCalculo& p,
                                        MensajesCalculo& mensajes) {
  // Left joins, so that the entries the registers do not know can be named.
  QString sql = QStringLiteral(
      "SELECT s.Paloma, s.\"Año\", p.NAnilla IS NOT NULL, cl.Codigo IS NOT NULL, p.Club FROM PaloSeri s "
      "LEFT JOIN Paloma p ON p.NAnilla = s.Paloma AND p.\"Año\" = s.\"Año\" "
      "LEFT JOIN Club cl ON cl.Codigo = p.Club "
      "WHERE s.Fecha = ? AND s.NConcurso = ?");
  QVariantList valores{c.fecha, c.numero};
  if (!esMunicipal(c)) {
    // LIKE ignores the case of ASCII letters: "esp..." is an ESP ring too.
    sql += QStringLiteral(" AND s.Paloma LIKE ?");
    valores << QStringLiteral("ESP%");
  }
  const QString zona = p.zona.trimmed();
  if (!zona.isEmpty()) {
    sql += QStringLiteral(" AND (cl.Codigo IS NULL OR cl.Zona = ? COLLATE NOCASE)");
    valores << zona;
  }
  QHash<QString, Registro> seleccion;
  QSqlQuery q = ejecutar(db, sql, valores);
  while (q.next())
    seleccion.insert(clave(q.value(0).toString(), q.value(1).toString()),
                     {q.value(2).toBool(), q.value(3).toBool(), q.value(4).toString()});
  comprobarLectura(q);

  std::vector<Entrada> r;
  for (Entrada& e : entradasDelConcurso(db, ClaveConcurso::deIso(c.fecha, c.numero))) {
    const auto it = seleccion.constFind(clave(e.anilla, e.anio));
    if (it == seleccion.constEnd()) continue;  // another ring type or zone
    if (it->hayPaloma && it->hayClub) {
      r.push_back(std::move(e));
      continue;
    }
    if (!entraEnClasificacion(p.modo, e.modalidad, e.series, c.numero, p.serie)) continue;
    const QString paloma = e.anilla + '-' + e.anio;
    mensajes.push_back(
        {TipoMensaje::Aviso, QString(),
         it->hayPaloma ? QStringLiteral("La paloma nº %1 no se ha clasificado porque el club '%2' de su propietario no "
                                        "está en el registro de clubes.")
                             .arg(paloma, it->club.trimmed())
                       : QStringLiteral("La paloma nº %1 no se ha clasificado porque no está en el registro de palomas.")
                             .arg(paloma)});
  }
  return r;
}

}  // namespace vindaro::resultados
