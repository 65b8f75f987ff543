#include "pigeontools/RangosAnillas.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"

#include <QDir>

namespace vindaro::anillas {

QString rutaRangosAnillas(const QString& carpetaTrabajo) {
  return QDir(carpetaTrabajo).filePath(kFicheroRangosAnillas);
}

const Tabla<RangoAnillas>& tablaRangoAnillas() {
  using R = RangoAnillas;
  static const Tabla<R> t(QStringLiteral("RangoAnillas"),
                          {QStringLiteral("CodigoClub"), QStringLiteral("idAnio"), QStringLiteral("Tipo"),
                           QStringLiteral("AnillaInicial")},
                          {columna("CodigoClub", &R::CodigoClub), columna("idAnio", &R::idAnio),
                           columna("Tipo", &R::Tipo), columna("AnillaInicial", &R::AnillaInicial),
                           columna("AnillaFinal", &R::AnillaFinal), columna("ActualizadoWEB", &R::ActualizadoWEB)});
  return t;
}

const Tabla<RangoAnillasSocio>& tablaRangoAnillasSocio() {
  using R = RangoAnillasSocio;
  static const Tabla<R> t(QStringLiteral("RangoAnillasSocio"),
                          {QStringLiteral("idAnio"), QStringLiteral("CodigoClub"), QStringLiteral("CodigoSocio"),
                           QStringLiteral("Tipo"), QStringLiteral("AnillaInicial")},
                          {columna("idAnio", &R::idAnio), columna("CodigoClub", &R::CodigoClub),
                           columna("CodigoSocio", &R::CodigoSocio), columna("Tipo", &R::Tipo),
                           columna("AnillaInicial", &R::AnillaInicial), columna("AnillaFinal", &R::AnillaFinal)});
  return t;
}

QSqlDatabase abrirRangosAnillas(const QString& ruta) {
  Conexion db(abrirBaseAuxiliar(ruta, crearEsquemaRangosAnillas));
  const QString nombre = QDir::toNativeSeparators(ruta);
  for (const QString& tabla : {tablaRangoAnillas().nombre(), tablaRangoAnillasSocio().nombre()}) {
    QVariant hay;
    try {
      hay = valor(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {tabla});
    } catch (const ErrorBD&) {
      throw ErrorBD(QStringLiteral("El fichero %1 no es una base de datos de Vindaro.").arg(nombre));
    }
    if (!hay.isValid())
      throw ErrorBD(QStringLiteral("La base de datos %1 no es válida: le falta la tabla %2.").arg(nombre, tabla));
  }
  return db.soltar();
}

std::int32_t AnioRangoAnillas(const QString& ruta) {
  const Conexion db(abrirRangosAnillas(ruta));
  return valor(db, QStringLiteral("SELECT MAX(idAnio) FROM RangoAnillas")).toInt();
}

std::vector<RangoAnillas> rangosAnillasClub(const QString& ruta, const QString& club, std::int32_t anio) {
  const Conexion db(abrirRangosAnillas(ruta));
  return tablaRangoAnillas().leerDonde(db, QStringLiteral("CodigoClub = ? AND idAnio = ?"), {club, anio},
                                       QStringLiteral("Tipo, AnillaInicial, AnillaFinal"));
}

std::vector<RangoAnillasSocio> rangosAnillasSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio) {
  const Conexion db(abrirRangosAnillas(ruta));
  return tablaRangoAnillasSocio().leerDonde(db, QStringLiteral("CodigoClub = ? AND CodigoSocio = ? AND idAnio = ?"),
                                            {socio.Club, socio.Codigo, anio},
                                            QStringLiteral("Tipo, AnillaInicial, AnillaFinal"));
}

std::optional<RangoAnillasSocio> rangoSocioSolapado(const QString& ruta, const QString& club, std::int32_t anio,
                                                    const TramoAnillas& tramo) {
  const Conexion db(abrirRangosAnillas(ruta));
  // Two ranges share a ring when each starts no later than the other ends.
  const auto r = tablaRangoAnillasSocio().leerDonde(
      db,
      QStringLiteral("CodigoClub = ? AND idAnio = ? AND Tipo = ? AND AnillaInicial <= ? AND AnillaFinal >= ?"),
      {club, anio, tramo.tipo, tramo.ultima, tramo.primera},
      QStringLiteral("AnillaInicial, CodigoSocio"));
  if (r.empty()) return std::nullopt;
  return r.front();
}

bool rangoClubContiene(const QString& ruta, const QString& club, std::int32_t anio, const TramoAnillas& tramo) {
  const Conexion db(abrirRangosAnillas(ruta));
  return valor(db,
               QStringLiteral("SELECT 1 FROM RangoAnillas WHERE CodigoClub = ? AND idAnio = ? AND Tipo = ? "
                              "AND AnillaInicial <= ? AND AnillaFinal >= ?"),
               {club, anio, tramo.tipo, tramo.primera, tramo.ultima})
      .isValid();
}

namespace {

RangoAnillasSocio rangoDe(const ClaveSocio& socio, std::int32_t anio, const TramoAnillas& tramo) {
  return {anio, socio.Club, socio.Codigo, tramo.tipo, tramo.primera, tramo.ultima};
}

void borrarFila(const QSqlDatabase& db, const ClaveSocio& socio, std::int32_t anio, const TramoAnillas& tramo) {
  ejecutar(db,
           QStringLiteral("DELETE FROM RangoAnillasSocio WHERE CodigoClub = ? AND CodigoSocio = ? AND idAnio = ? "
                          "AND Tipo = ? AND AnillaInicial = ? AND AnillaFinal = ?"),
           {socio.Club, socio.Codigo, anio, tramo.tipo, tramo.primera, tramo.ultima});
}

}  // namespace

void GuardarRangoAnillasSocio(const QString& ruta, const ClaveSocio& socio, const TramoAnillas& tramo,
                              std::int32_t anio) {
  reemplazarRangosAnillasSocio(ruta, socio, anio, std::nullopt, {tramo});
}

void BorrarRangoAnillasSocioFila(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                 const TramoAnillas& tramo) {
  const Conexion db(abrirRangosAnillas(ruta));
  Transaccion t(db);
  borrarFila(db, socio, anio, tramo);
  t.confirmar();
}

void BorrarRangoAnillasSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio, const QString& tipo,
                             std::int32_t primera) {
  const Conexion db(abrirRangosAnillas(ruta));
  Transaccion t(db);
  const auto& tabla = tablaRangoAnillasSocio();
  tabla.borrar(db, tabla.claveDe(rangoDe(socio, anio, {tipo, primera, primera})));
  t.confirmar();
}

void reemplazarRangosAnillasSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                  const std::optional<TramoAnillas>& editado, const std::vector<TramoAnillas>& tramos) {
  const Conexion db(abrirRangosAnillas(ruta));
  Transaccion t(db);
  if (editado) borrarFila(db, socio, anio, *editado);
  // The key holds the first serial: a run that starts a stored range
  // rewrites that range's last serial.
  for (const TramoAnillas& tramo : tramos) tablaRangoAnillasSocio().guardar(db, rangoDe(socio, anio, tramo));
  t.confirmar();
}

}  // namespace vindaro::anillas
