/*
 * Describes the two entry tables of a race day and builds their key values. PaloConc has one row
 * per pigeon and date, and PaloSeri has one row per pigeon and race number of a date. Fields
 * nested inside key structs (the ring, the member, the race) are bound column by column through
 * accessor lambdas with columnaEn, giving each column's type explicitly. Plain fields are bound
 * through columna. Each static clave helper returns the values in the same order as its table's
 * key list.
 */
#include "app/registros/Inscripciones.h"

namespace vindaro {

QVariantList InscripcionFecha::clave(const QDate& fecha, const Anilla& paloma) {
  // The values follow the key order Fecha, Paloma, Año, with the date turned into ISO text.
  return {fecha.toString(Qt::ISODate), paloma.numero, paloma.anio};
}

const Tabla<InscripcionFecha>& tablaInscripcionesFecha() {
  using R = InscripcionFecha;
  static const Tabla<R> t(
      QStringLiteral("PaloConc"), {QStringLiteral("Fecha"), QStringLiteral("Paloma"), QStringLiteral("Año")},
      {columna("Fecha", &R::Fecha),
       columnaEn<R>(QStringLiteral("Paloma"), [](R& r) -> QString& { return r.paloma.numero; }, TipoColumna::Texto),
       columnaEn<R>(QStringLiteral("Año"), [](R& r) -> int& { return r.paloma.anio; }, TipoColumna::Entero),
       columnaEn<R>(QStringLiteral("Club"), [](R& r) -> QString& { return r.socio.Club; }, TipoColumna::Texto),
       columnaEn<R>(QStringLiteral("Socio"), [](R& r) -> QString& { return r.socio.Codigo; }, TipoColumna::Texto),
       columna("Pichon", &R::Pichon), columna("Rosor", &R::Rosor),
       columna("HComprobacion", &R::HComprobacion, TipoColumna::Hora), columna("Dia", &R::Dia),
       columna("HCierre", &R::HCierre, TipoColumna::Hora), columna("NumeroCesta", &R::NumeroCesta),
       columna("SerieAnilla", &R::SerieAnilla)});
  return t;
}

QVariantList InscripcionConcurso::clave(const ClaveConcurso& concurso, const Anilla& paloma) {
  // The values follow the key order Fecha, NConcurso, Paloma, Año, with the race date taken from
  // ClaveConcurso's own ISO form.
  return {concurso.fechaIso(), concurso.numero, paloma.numero, paloma.anio};
}

const Tabla<InscripcionConcurso>& tablaInscripcionesConcurso() {
  using R = InscripcionConcurso;
  static const Tabla<R> t(
      QStringLiteral("PaloSeri"),
      {QStringLiteral("Fecha"), QStringLiteral("NConcurso"), QStringLiteral("Paloma"), QStringLiteral("Año")},
      {columnaEn<R>(QStringLiteral("Fecha"), [](R& r) -> QDate& { return r.concurso.fecha; }, TipoColumna::Fecha),
       columnaEn<R>(QStringLiteral("NConcurso"), [](R& r) -> QString& { return r.concurso.numero; }, TipoColumna::Texto),
       columnaEn<R>(QStringLiteral("Paloma"), [](R& r) -> QString& { return r.paloma.numero; }, TipoColumna::Texto),
       columnaEn<R>(QStringLiteral("Año"), [](R& r) -> int& { return r.paloma.anio; }, TipoColumna::Entero),
       columna("Pichon", &R::Pichon), columna("Modalidad", &R::Modalidad), columna("Series", &R::Series),
       columna("TCampeonato", &R::TCampeonato), columna("TConcurso", &R::TConcurso), columna("Clas", &R::Clas),
       columna("NPal", &R::NPal), columna("HReal", &R::HReal, TipoColumna::Hora), columna("Distancia", &R::Distancia),
       columna("Velocidad", &R::Velocidad), columna("Puntos", &R::Puntos),
       columna("CoeficienteDesempate", &R::CoeficienteDesempate), columna("ClasD", &R::ClasD),
       columna("PuntosD", &R::PuntosD), columna("CoeficienteDesempateD", &R::CoeficienteDesempateD),
       columna("ClasS", &R::ClasS), columna("PuntosS", &R::PuntosS), columna("VelocidadS", &R::VelocidadS),
       columna("CoeficienteDesempateS", &R::CoeficienteDesempateS)});
  return t;
}

}  // namespace vindaro
