/*
 * Turns the entries chosen in the pick lists into criteria values, and those values into SQL
 * pieces with bound parameters. criteriosDe reads ListasElegidas into CriteriosPalmares. Each
 * condicion function then builds one " AND ... IN (...)" piece through enLista. condicionCompleta
 * concatenates the pieces so that placeholders and values stay in the same order. The points and
 * tie-break expressions are assembled only from the three fixed column sets, picked by modality.
 */
#include "Criterios.h"

#include "app/datos/Datos.h"

#include <algorithm>

namespace vindaro::palmares {

namespace {

// " AND <columna> IN (?, ?, ...)" over the values, or nothing.
Condicion enLista(const QString& columna, const QVariantList& valores) {
  // No values means no restriction, rather than an IN () that would match nothing.
  if (valores.isEmpty()) return {};
  QStringList marcas;
  // One placeholder per value: three values give " AND ps.TCampeonato IN (?, ?, ?)".
  for (qsizetype i = 0; i < valores.size(); ++i) marcas << QStringLiteral("?");
  return {QStringLiteral(" AND %1 IN (%2)").arg(columna, marcas.join(QStringLiteral(", "))), valores};
}

QVariantList comoValores(const QStringList& l) {
  QVariantList v;
  for (const QString& s : l) v << s;
  return v;
}

// The three fixed column sets.
struct Columnas {
  const char* puntos;
  const char* desempate;
};
Columnas columnas(Modalidad m) {
  switch (m) {
    case Modalidad::General: return {"IFNULL(ps.Puntos, 0)", "IFNULL(ps.CoeficienteDesempate, 0)"};
    case Modalidad::Designadas: return {"IFNULL(ps.PuntosD, 0)", "IFNULL(ps.CoeficienteDesempateD, 0)"};
    case Modalidad::Series: return {"IFNULL(ps.PuntosS, 0)", "IFNULL(ps.CoeficienteDesempateS, 0)"};
  }
  // Reached only for a value outside the three enumerators; such a value contributes 0.
  return {"0", "0"};
}

}  // namespace

QStringList entradasModalidad() { return {kGeneral, kDesignadas, kSeries}; }
QStringList entradasEdad() { return {kAdultas, kPichones}; }
QStringList entradasTipoConcurso() { return {kVelocidad, kMedioFondo, kFondo, kGranFondo}; }

namespace {
QStringList entradas(const QSqlDatabase& db, const QString& sql) {
  QStringList r;
  // Each row becomes "code - name", the form that criteriosDe later cuts back to the code.
  QSqlQuery q = ejecutar(db, sql);
  while (q.next()) r << q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString();
  // The query is checked once all rows have been read.
  comprobarLectura(q);
  return r;
}
}  // namespace

QStringList entradasCampeonato(const QSqlDatabase& db) {
  return entradas(db, QStringLiteral("SELECT Codigo, Campeonato FROM Campeonato ORDER BY Codigo"));
}

QStringList entradasPuntoSuelta(const QSqlDatabase& db) {
  return entradas(db, QStringLiteral("SELECT Codigo, Nombre FROM PuntoSuelta ORDER BY Codigo"));
}

CriteriosPalmares criteriosDe(const ListasElegidas& l) {
  CriteriosPalmares c;
  // The code is the leading characters of the entry: "07 - NORTE" gives "07", and "205 - PUERTO"
  // gives "205".
  for (const QString& e : l.campeonatos) c.campeonatos << e.left(2);
  for (const QString& e : l.puntosSuelta) c.puntosSuelta << e.left(3);
  for (const QString& e : l.tiposConcurso) c.tiposConcurso << e.trimmed().toUpper();
  for (const QString& e : l.edades) {
    // Ages are matched after trimming and capitalising, so " adultas " counts as ADULTAS; any
    // other text adds no value.
    const QString m = e.trimmed().toUpper();
    if (m == kAdultas) {
      c.pichon.push_back(0);
    } else if (m == kPichones) {
      // Young birds carry both Pichon values -1 and 1, so PICHONES adds two bound values.
      c.pichon.push_back(-1);
      c.pichon.push_back(1);
    }
  }
  for (const QString& e : l.modalidades) {
    const QString m = e.trimmed().toUpper();
    if (m == kGeneral) c.modalidades.push_back(Modalidad::General);
    else if (m == kDesignadas) c.modalidades.push_back(Modalidad::Designadas);
    else if (m == kSeries) c.modalidades.push_back(Modalidad::Series);
  }
  return c;
}

Condicion condicionCampeonatos(const CriteriosPalmares& c) {
  return enLista(QStringLiteral("ps.TCampeonato"), comoValores(c.campeonatos));
}

Condicion condicionPuntosSuelta(const CriteriosPalmares& c) {
  return enLista(QStringLiteral("c.PuntoSuelta"), comoValores(c.puntosSuelta));
}

Condicion condicionTiposConcurso(const CriteriosPalmares& c) {
  return enLista(QStringLiteral("ps.TConcurso"), comoValores(c.tiposConcurso));
}

Condicion condicionModalidades(const CriteriosPalmares& c) {
  // With GENERAL among the modalities the piece is empty, whatever else is chosen.
  QStringList codigos;
  // A general-only pigeon's points would be lost with the others' codes.
  if (std::find(c.modalidades.begin(), c.modalidades.end(), Modalidad::General) != c.modalidades.end()) return {};
  for (Modalidad m : c.modalidades) {
    if (m == Modalidad::Designadas) codigos << QStringLiteral("DE") << QStringLiteral("SD");
    // DESIGNADAS and SERIES each add SD; duplicates are then removed, so the two together give DE,
    // SD, SE.
    if (m == Modalidad::Series) codigos << QStringLiteral("SE") << QStringLiteral("SD");
  }
  codigos.removeDuplicates();
  // With no modality chosen the code list is empty and the piece restricts nothing.
  return enLista(QStringLiteral("ps.Modalidad"), comoValores(codigos));
}

Condicion condicionEdades(const CriteriosPalmares& c) {
  QVariantList v;
  for (int p : c.pichon) v << p;
  return enLista(QStringLiteral("ps.Pichon"), v);
}

// Each piece's values follow its own SQL, so appending in this order keeps every ? matched to its
// value.
Condicion condicionCompleta(const CriteriosPalmares& c) {
  Condicion r = condicionCampeonatos(c);
  r.anadir(condicionTiposConcurso(c));
  r.anadir(condicionPuntosSuelta(c));
  r.anadir(condicionModalidades(c));
  r.anadir(condicionEdades(c));
  return r;
}

QString expresionPuntos(const CriteriosPalmares& c) {
  QStringList t;
  // One term per chosen modality, in the order chosen: General then Series gives
  // "IFNULL(ps.Puntos, 0) + IFNULL(ps.PuntosS, 0)".
  for (Modalidad m : c.modalidades) t << QString::fromLatin1(columnas(m).puntos);
  return t.isEmpty() ? QStringLiteral("0") : t.join(QStringLiteral(" + "));
}

// Built like expresionPuntos, from the tie-break columns.
QString expresionDesempate(const CriteriosPalmares& c) {
  QStringList t;
  for (Modalidad m : c.modalidades) t << QString::fromLatin1(columnas(m).desempate);
  return t.isEmpty() ? QStringLiteral("0") : t.join(QStringLiteral(" + "));
}

}  // namespace vindaro::palmares
