/*
 * Builds the descriptor of the Enceste table, keyed on club, member, race date and release point,
 * and the key values of one basketing in that same order.
 */
#include "app/registros/Encestes.h"

namespace vindaro {

// Qt::ISODate writes the date as yyyy-MM-dd; an invalid date gives an empty string.
QVariantList EncesteSocio::clave(const ClaveSocio& socio, const QDate& fecha, const QString& puntoSuelta) {
  return {socio.Club, socio.Codigo, fecha.toString(Qt::ISODate), puntoSuelta};
}

const Tabla<EncesteSocio>& tablaEncestes() {
  using R = EncesteSocio;
  // Club and Socio are bound through accessors into the nested ClaveSocio, whose code field is
  // named Codigo while its column is named Socio.
  static const Tabla<R> t(
      QStringLiteral("Enceste"),
      {QStringLiteral("Club"), QStringLiteral("Socio"), QStringLiteral("FechaConcurso"), QStringLiteral("PuntoSuelta")},
      {columnaEn<R>(QStringLiteral("Club"), [](R& r) -> QString& { return r.socio.Club; }, TipoColumna::Texto),
       columnaEn<R>(QStringLiteral("Socio"), [](R& r) -> QString& { return r.socio.Codigo; }, TipoColumna::Texto),
       columna("FechaConcurso", &R::FechaConcurso), columna("PuntoSuelta", &R::PuntoSuelta),
       columna("Finalizado", &R::Finalizado)});
  return t;
}

}  // namespace vindaro
