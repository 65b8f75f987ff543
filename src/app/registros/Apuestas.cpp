/*
 * Builds the descriptors of the two stake tables and the key values of their rows. Both tables
 * start with the race columns Fecha and NConcurso and end with the seven tier flags "1" to "7";
 * the pigeon table puts the ring's number and year between them, the member table the club, member
 * code and CodigoSerie. Each descriptor is built on first call and kept in a function-local
 * static, and the key columns given to each Tabla follow the order of the values its clave
 * returns.
 */
#include "app/registros/Apuestas.h"

#include <vector>

namespace vindaro {

namespace {

// The columns "1" to "7" of a stake table over the flags of a record.
template <class R>
void anadirNiveles(std::vector<ColumnaTabla<R>>& c) {
  // Column names count from 1 and the array from 0: i = 0 names column "1" and binds niveles[0]. i
  // is captured by value, so each column keeps its own index.
  for (int i = 0; i < kNivelesApuesta; ++i)
    c.push_back(columnaEn<R>(QString::number(i + 1), [i](R& r) -> bool& { return r.niveles[size_t(i)]; },
                             TipoColumna::SiNo));
}

template <class R>
std::vector<ColumnaTabla<R>> columnasConcurso() {
  return {columnaEn<R>(QStringLiteral("Fecha"), [](R& r) -> QDate& { return r.concurso.fecha; }, TipoColumna::Fecha),
          columnaEn<R>(QStringLiteral("NConcurso"), [](R& r) -> QString& { return r.concurso.numero; },
                       TipoColumna::Texto)};
}

}  // namespace

// nivel 3 gives true, true, true, false, false, false, false; 0 or less leaves every flag false,
// and 7 or more sets all of them.
NivelesApuesta nivelesHasta(int nivel) {
  NivelesApuesta n{};
  for (int i = 0; i < kNivelesApuesta; ++i) n[size_t(i)] = i < nivel;
  return n;
}

// The values follow the key columns of tablaApuestasPaloma in order: date, race number, ring
// number, year.
QVariantList ApuestaPaloma::clave(const ClaveConcurso& concurso, const Anilla& paloma) {
  return {concurso.fechaIso(), concurso.numero, paloma.numero, paloma.anio};
}

const Tabla<ApuestaPaloma>& tablaApuestasPaloma() {
  using R = ApuestaPaloma;
  static const Tabla<R> t = [] {
    auto c = columnasConcurso<R>();
    c.push_back(columnaEn<R>(QStringLiteral("Paloma"), [](R& r) -> QString& { return r.paloma.numero; }, TipoColumna::Texto));
    c.push_back(columnaEn<R>(QStringLiteral("Año"), [](R& r) -> int& { return r.paloma.anio; }, TipoColumna::Entero));
    anadirNiveles(c);
    return Tabla<R>(QStringLiteral("PaloSeriApuestas"),
                    {QStringLiteral("Fecha"), QStringLiteral("NConcurso"), QStringLiteral("Paloma"), QStringLiteral("Año")},
                    std::move(c));
  }();
  return t;
}

QVariantList ApuestaSocio::clave(const ClaveConcurso& concurso, const ClaveSocio& socio) {
  return {concurso.fechaIso(), concurso.numero, socio.Club, socio.Codigo};
}

const Tabla<ApuestaSocio>& tablaApuestasSocio() {
  using R = ApuestaSocio;
  static const Tabla<R> t = [] {
    auto c = columnasConcurso<R>();
    c.push_back(columnaEn<R>(QStringLiteral("Club"), [](R& r) -> QString& { return r.socio.Club; }, TipoColumna::Texto));
    c.push_back(
        columnaEn<R>(QStringLiteral("CodigoSocio"), [](R& r) -> QString& { return r.socio.Codigo; }, TipoColumna::Texto));
    // CodigoSerie is not among the key columns below, so it does not tell apart two stakes of one
    // member in one race.
    c.push_back(columna("CodigoSerie", &R::CodigoSerie));
    anadirNiveles(c);
    return Tabla<R>(QStringLiteral("PaloSeriApuestasSeries"),
                    {QStringLiteral("Fecha"), QStringLiteral("NConcurso"), QStringLiteral("Club"),
                     QStringLiteral("CodigoSocio")},
                    std::move(c));
  }();
  return t;
}

}  // namespace vindaro
