/*
 * Keeps the ring ranges handed out per year, to clubs (RangoAnillas) and to members
 * (RangoAnillasSocio), in an SQLite file in the working folder. Each public function opens the
 * file through abrirRangosAnillas, which rejects a file without both tables, and then queries or
 * writes it; writes run inside a Transaccion confirmed at the end. Runs are TramoAnillas of one
 * type from primera to ultima, both included; anillasComunes and tramoSin do their overlap and
 * subtraction. reemplazarRangosAnillasSocio stores a member's runs, cuts them out of other
 * members' ranges and reports what was taken, which anillasDeOtrosSocios reads without writing.
 */
#include "pigeontools/RangosAnillas.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"

#include <QDir>
#include <algorithm>
#include <map>
#include <tuple>

namespace vindaro::anillas {

QString rutaRangosAnillas(const QString& carpetaTrabajo) {
  return QDir(carpetaTrabajo).filePath(kFicheroRangosAnillas);
}

const Tabla<RangoAnillas>& tablaRangoAnillas() {
  using R = RangoAnillas;
  // The second list is the key: a club has one range per year, type and first serial, so
  // AnillaFinal and ActualizadoWEB are plain values.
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
  // Keyed also by member: saving a range whose first serial is already stored for that member,
  // year and type replaces its last serial.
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
      // Any query error is reported as a file that is not a Vindaro database; no row leaves `hay`
      // invalid, reported as the missing table. Table names match without regard to case.
      hay = valor(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {tabla});
    } catch (const ErrorBD&) {
      throw ErrorBD(QStringLiteral("El fichero %1 no es una base de datos de Vindaro.").arg(nombre));
    }
    if (!hay.isValid())
      throw ErrorBD(QStringLiteral("La base de datos %1 no es válida: le falta la tabla %2.").arg(nombre, tabla));
  }
  // The connection passes to the caller only once both tables are found.
  return db.soltar();
}

std::int32_t AnioRangoAnillas(const QString& ruta) {
  const Conexion db(abrirRangosAnillas(ruta));
  // The latest year with club ranges; an empty table gives NULL, read as 0.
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
  // Any member of the club counts, the caller included. A stored 100–199 against a run 150–250
  // gives 100 ≤ 250 and 199 ≥ 150, so it is returned; of several, the one with the lowest first
  // serial, then member code.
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
  // Containment, not overlap: one club range must hold the whole run. With club ranges 1–500 and
  // 501–1000, the run 450–550 is held by neither and the answer is false.
  return valor(db,
               QStringLiteral("SELECT 1 FROM RangoAnillas WHERE CodigoClub = ? AND idAnio = ? AND Tipo = ? "
                              "AND AnillaInicial <= ? AND AnillaFinal >= ?"),
               {club, anio, tramo.tipo, tramo.primera, tramo.ultima})
      .isValid();
}

std::optional<TramoAnillas> anillasComunes(const TramoAnillas& a, const TramoAnillas& b) {
  // Types match trimmed and in any case; the result keeps a's type. 100–199 with 150–250 gives
  // 150–199; 100–149 with 150–199 gives an empty span, so nothing.
  if (a.tipo.trimmed().compare(b.tipo.trimmed(), Qt::CaseInsensitive) != 0) return std::nullopt;
  const TramoAnillas r{a.tipo, std::max(a.primera, b.primera), std::min(a.ultima, b.ultima)};
  if (r.ultima < r.primera) return std::nullopt;
  return r;
}

// Cuts each run of `quitar` out of every piece still left, keeping what lies before and after it:
// 1–100 less 30–40 leaves 1–29 and 41–100; less 1–100 leaves nothing. A piece of another type is
// kept whole.
std::vector<TramoAnillas> tramoSin(const TramoAnillas& rango, const std::vector<TramoAnillas>& quitar) {
  std::vector<TramoAnillas> quedan{rango};
  for (const TramoAnillas& q : quitar) {
    std::vector<TramoAnillas> siguen;
    for (const TramoAnillas& t : quedan) {
      const auto c = anillasComunes(t, q);
      if (!c) {
        siguen.push_back(t);
        continue;
      }
      if (c->primera > t.primera) siguen.push_back({t.tipo, t.primera, c->primera - 1});
      if (c->ultima < t.ultima) siguen.push_back({t.tipo, c->ultima + 1, t.ultima});
    }
    quedan = std::move(siguen);
  }
  return quedan;
}

namespace {

// The stored ranges of the year of the club's members other than `socio`
// that share a ring with one of `tramos`.
std::vector<RangoAnillasSocio> rangosDeOtrosSolapados(const QSqlDatabase& db, const ClaveSocio& socio,
                                                      std::int32_t anio, const std::vector<TramoAnillas>& tramos) {
  std::vector<RangoAnillasSocio> r;
  // No runs, no query.
  if (tramos.empty()) return r;
  for (RangoAnillasSocio& x : tablaRangoAnillasSocio().leerDonde(
           db, QStringLiteral("CodigoClub = ? AND idAnio = ? AND CodigoSocio <> ?"), {socio.Club, anio, socio.Codigo},
           QStringLiteral("CodigoSocio, Tipo, AnillaInicial, AnillaFinal"))) {
    // The overlap is tested here rather than in SQL, against each of the runs.
    if (std::any_of(tramos.begin(), tramos.end(), [&](const TramoAnillas& t) { return anillasComunes(x.tramo(), t); }))
      r.push_back(std::move(x));
  }
  return r;
}

// The rings of `tramos` those ranges hold, by member: runs of one type that
// meet or follow each other joined.
std::vector<AnillasDeSocio> anillasPorSocio(const std::vector<RangoAnillasSocio>& rangos,
                                            const std::vector<TramoAnillas>& tramos) {
  // The map orders the result by member code.
  std::map<QString, std::vector<TramoAnillas>> porSocio;
  for (const RangoAnillasSocio& x : rangos)
    for (const TramoAnillas& t : tramos)
      if (const auto c = anillasComunes(x.tramo(), t)) porSocio[x.CodigoSocio].push_back(*c);
  std::vector<AnillasDeSocio> r;
  for (auto& [codigo, runs] : porSocio) {
    std::sort(runs.begin(), runs.end(), [](const TramoAnillas& a, const TramoAnillas& b) {
      return std::tuple(a.tipo, a.primera, a.ultima) < std::tuple(b.tipo, b.primera, b.ultima);
    });
    AnillasDeSocio s{codigo, {}};
    for (const TramoAnillas& t : runs) {
      // Sorted runs of one type that overlap or touch are merged: 100–149 and 150–199 become
      // 100–199, while 100–149 and 151–199 stay two. The last serial is widened before adding one,
      // so the sum cannot overflow.
      if (!s.tramos.empty() && s.tramos.back().tipo == t.tipo &&
          static_cast<std::int64_t>(s.tramos.back().ultima) + 1 >= t.primera)
        s.tramos.back().ultima = std::max(s.tramos.back().ultima, t.ultima);
      else
        s.tramos.push_back(t);
    }
    r.push_back(std::move(s));
  }
  return r;
}

}  // namespace

// Reads what reemplazarRangosAnillasSocio would take from other members for these runs, without
// changing the file.
std::vector<AnillasDeSocio> anillasDeOtrosSocios(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                                 const std::vector<TramoAnillas>& tramos) {
  const Conexion db(abrirRangosAnillas(ruta));
  return anillasPorSocio(rangosDeOtrosSolapados(db, socio, anio, tramos), tramos);
}

namespace {

RangoAnillasSocio rangoDe(const ClaveSocio& socio, std::int32_t anio, const TramoAnillas& tramo) {
  return {anio, socio.Club, socio.Codigo, tramo.tipo, tramo.primera, tramo.ultima};
}

void borrarFila(const QSqlDatabase& db, const ClaveSocio& socio, std::int32_t anio, const TramoAnillas& tramo) {
  // Matches every field including the last serial, so only that exact stored range is deleted; no
  // match deletes nothing.
  ejecutar(db,
           QStringLiteral("DELETE FROM RangoAnillasSocio WHERE CodigoClub = ? AND CodigoSocio = ? AND idAnio = ? "
                          "AND Tipo = ? AND AnillaInicial = ? AND AnillaFinal = ?"),
           {socio.Club, socio.Codigo, anio, tramo.tipo, tramo.primera, tramo.ultima});
}

}  // namespace

void GuardarRangoAnillasSocio(const QString& ruta, const ClaveSocio& socio, const TramoAnillas& tramo,
                              std::int32_t anio) {
  const Conexion db(abrirRangosAnillas(ruta));
  Transaccion t(db);
  tablaRangoAnillasSocio().guardar(db, rangoDe(socio, anio, tramo));
  t.confirmar();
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
  // Deletion goes by key, which ignores the last serial, so the run is built with the first serial
  // at both ends.
  tabla.borrar(db, tabla.claveDe(rangoDe(socio, anio, {tipo, primera, primera})));
  t.confirmar();
}

std::vector<AnillasDeSocio> reemplazarRangosAnillasSocio(const QString& ruta, const ClaveSocio& socio,
                                                         std::int32_t anio, const std::optional<TramoAnillas>& editado,
                                                         const std::vector<TramoAnillas>& tramos) {
  const Conexion db(abrirRangosAnillas(ruta));
  Transaccion t(db);
  // The edited range is removed first, so changing its first serial does not leave the old row
  // beside the new one.
  if (editado) borrarFila(db, socio, anio, *editado);
  // The key holds the first serial: a run that starts a stored range
  // rewrites that range's last serial.
  for (const TramoAnillas& tramo : tramos) tablaRangoAnillasSocio().guardar(db, rangoDe(socio, anio, tramo));
  // Each other member's range that shares rings with the runs is stored
  // again as the pieces left of it.
  const std::vector<RangoAnillasSocio> otros = rangosDeOtrosSolapados(db, socio, anio, tramos);
  // Another member's 100–199 against the run 150–160: its row is deleted, and 100–149 and 161–199
  // are saved; a run covering 100–199 leaves nothing to save. The lookup excludes this member, so
  // the rows just saved for it stay untouched.
  for (const RangoAnillasSocio& x : otros) {
    const ClaveSocio suyo{x.CodigoClub, x.CodigoSocio};
    borrarFila(db, suyo, anio, x.tramo());
    for (const TramoAnillas& resto : tramoSin(x.tramo(), tramos))
      tablaRangoAnillasSocio().guardar(db, rangoDe(suyo, anio, resto));
  }
  t.confirmar();
  // Built from the ranges as read before trimming, so it lists the rings each other member lost,
  // merged per member.
  return anillasPorSocio(otros, tramos);
}

}  // namespace vindaro::anillas
