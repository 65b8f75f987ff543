/*
 * Builds the descriptions of the incident and log tables, each held in a function-local static
 * that is made on the first call and returned by reference afterwards. Every description gives the
 * stored table's name, the columns that identify a row, and the bindings from column names to the
 * struct's fields. The Club, Socio and Año key names are shared constants, so every table spells
 * them the same way.
 */
#include "app/registros/Incidencias.h"

namespace vindaro {

namespace {
const QString kClub = QStringLiteral("Club");
const QString kSocio = QStringLiteral("Socio");
// The stored column is spelled "Año" while the struct field is Anio, so every key list and binding
// has to use this exact spelling.
const QString kAnio = QStringLiteral("Año");
}  // namespace

const Tabla<CambioPaloma>& tablaCambioPaloma() {
  using R = CambioPaloma;
  // The key is both of the table's columns, so a row is identified by its member alone.
  static const Tabla<R> t(QStringLiteral("CambioPaloma"), {kClub, kSocio},
                          {columna("Club", &R::Club), columna("Socio", &R::Socio)});
  return t;
}

const Tabla<ErrorPaloConc>& tablaErroresPaloConc() {
  using R = ErrorPaloConc;
  static const Tabla<R> t(QStringLiteral("ErroresPaloConc"), {kClub, kSocio, QStringLiteral("Paloma"), kAnio},
                          {columna("Club", &R::Club), columna("Socio", &R::Socio), columna("Paloma", &R::Paloma),
                           columna("Año", &R::Anio)});
  return t;
}

const Tabla<ErrorPaloma>& tablaErroresPaloma() {
  using R = ErrorPaloma;
  static const Tabla<R> t(QStringLiteral("ErroresPaloma"), {kClub, kSocio, QStringLiteral("NAnilla"), kAnio},
                          {columna("Club", &R::Club), columna("Socio", &R::Socio), columna("NAnilla", &R::NAnilla),
                           columna("Año", &R::Anio)});
  return t;
}

const Tabla<ErrorPegado>& tablaErroresPegado() {
  using R = ErrorPegado;
  // This table's stored name has spaces and lower case, and it is passed exactly as written.
  static const Tabla<R> t(QStringLiteral("errores de pegado"), {QStringLiteral("NAnilla"), kAnio},
                          {columna("NAnilla", &R::NAnilla), columna("Año", &R::Anio)});
  return t;
}

const Tabla<ErrorPaloSeri>& tablaErroresPaloSeri() {
  using R = ErrorPaloSeri;
  static const Tabla<R> t(QStringLiteral("ErroresPaloSeri"), {QStringLiteral("Paloma"), kAnio},
                          {columna("Paloma", &R::Paloma), columna("Año", &R::Anio)});
  return t;
}

const Tabla<ErrorTraspaso>& tablaErroresTraspaso() {
  using R = ErrorTraspaso;
  // Five of the six bound columns make up the key; Descripcion is read and written but left out,
  // so two incidents that differ only in description have the same key.
  static const Tabla<R> t(
      QStringLiteral("errortraspaso"),
      {QStringLiteral("Fecha"), kClub, kSocio, QStringLiteral("Paloma"), kAnio},
      {columna("Fecha", &R::Fecha), columna("Club", &R::Club), columna("Socio", &R::Socio),
       columna("Paloma", &R::Paloma), columna("Año", &R::Anio), columna("Descripcion", &R::Descripcion)});
  return t;
}

}  // namespace vindaro
