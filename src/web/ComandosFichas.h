#pragma once
// The web commands of the club, member and pigeon cards, apart from the
// cards: each takes the values the card gathered and its run's connections
// and hands back the message the card shows (none when the command stops
// silently). A web failure is told in each command's own words; its reason
// never holds the password. The questions before them are the cards'.

#include "app/comun/Mensaje.h"
#include "app/comun/TextosWeb.h"
#include "app/datos/Claves.h"
#include "web/ConexionWeb.h"
#include "web/SubidaPalomas.h"
#include "web/SubidasMasivas.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace vindaro::web {

inline const QString kPalomaNoAdulta = QStringLiteral("No se puede actualizar la paloma no es adulta.");
inline const QString kPalomaActualizadaWeb = QStringLiteral("La Paloma se ha actualizado en la WEB.");
inline const QString kErrorPalomaWeb = QStringLiteral("ERROR: Al actualizar la paloma en la WEB.");
inline const QString kSocioActualizadoWeb = QStringLiteral("El socio se ha actualizado en la WEB.");
inline const QString kErrorSocioActualizadoWeb = QStringLiteral("ERROR: El socio no se ha actualizado en la WEB.");
// What the club card's uploads leave when the web holds no club of the
// code: "No existe el club 00202 en la WEB: " and this.
inline const QString kNingunSocioActualizado = QStringLiteral("no se ha actualizado ningún socio.");
inline const QString kNingunaPalomaActualizada = QStringLiteral("no se ha actualizado ninguna paloma.");
// The club card's bulk uploads stopped because the server went away.
inline const QString kSociosServidorPerdido = QStringLiteral(
    "Se ha perdido la conexión con el servidor de la WEB y no se han actualizado todos los socios del club. Lo "
    "actualizado se conserva: cuando el servidor responda, vuelva a actualizar los socios del club y se "
    "actualizarán los que faltan, ninguno dos veces.");
inline const QString kPalomasServidorPerdido = QStringLiteral(
    "Se ha perdido la conexión con el servidor de la WEB y no se han actualizado todas las palomas adultas del "
    "club. Lo actualizado se conserva: cuando el servidor responda, vuelva a actualizar las palomas del club y se "
    "actualizarán las que faltan, ninguna dos veces.");

// The pigeon card's upload of the pigeon it shows (`paloma`: the card's
// values, saved or not): the club's web id (none: "No existe el club en la
// WEB."), the member's (none: "No existe el socio … en la WEB", nothing uploaded), the latest ring-range year of
// `rutaRangos` (none: kSinRangosAnillas, which says what to do; the
// pigeon's year not below it: not adult),
// then the pigeon with all its values. `web` null: no server set.
std::optional<Mensaje> subirPalomaFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                                        const FirmaWeb& firma, SubidaPalomaWeb paloma);

// The member card's upload of the member of the stored row `socio`.
Mensaje subirSocioFicha(ConexionWeb* web, const QSqlDatabase& local, const ClaveSocio& socio);

// The club card's upload of the club's active members (`codigo` as its
// code box holds it): kSinRangosAnillas without a ring-range year, "No
// existe el club <code> en la WEB: " kNingunSocioActualizado when the web
// does not know the club, "El club <code> no tiene socios activos: "
// kNingunSocioActualizado when there is nobody to upload; `progreso` after
// each member; a member the web refuses stops it (critical, the refusal
// below its text); the server lost on the way ends it with
// kSociosServidorPerdido, why below it (a run that never had a connection
// open: kSinConexionWebFicha, why below it).
Mensaje subirSociosClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                             const QString& codigo, const std::function<void(const QString&)>& progreso);

// The club card's upload of the rings of the club's ring ranges of the
// latest ring-range year (`codigo` as its code box holds it): a code empty
// or the federation's is refused, no ring-range year is kSinRangosAnillas;
// a ranges' file that cannot be read, or no server in the settings, is
// kAnillasNoInsertadas (critical) with why below it; `preguntar` asks
// before anything goes up (subirRangosAnillasWeb).
std::optional<Mensaje> subirRangosClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                                            const FirmaWeb& firma, const QString& codigo, const Pregunta& preguntar,
                                            const Progreso& progreso);

// The club card's upload of the adult pigeons of all its members (none
// without a ring-range year: kSinRangosAnillas; a club the web does not
// know: "No existe el club <code> en la WEB: " kNingunaPalomaActualizada;
// the web's refusal: critical, why below its text; the server lost on the
// way: kPalomasServidorPerdido, why below it, as the members' upload tells
// it); once done, how many went up and those left out
// (textoPalomasSubidas): information when every adult went up, a warning
// when some were left out.
Mensaje subirPalomasClubFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                              const FirmaWeb& firma, const QString& codigo, const Progreso& progreso);

// What an upload of adult pigeons tells once done: how many went up, and
// those left out, why and what sends them: of a member not on the web, of
// a ring not ten long, and `delAnioRangos` pigeons of the ring-range year
// `anioRangos` (they go up with the club's ring ranges).
QString textoPalomasSubidas(const ResultadoMasivo& r, std::int32_t anioRangos, std::size_t delAnioRangos);

// The member card's upload of the member's adult pigeons, told as the
// club card's (kSinRangosAnillas without a ring-range year; once done,
// textoPalomasSubidas, information or warning alike), except that an
// upload where every adult went up and nothing of the member was left out
// (the ring-range year's pigeons included) says "Proceso realizado
// correctamente."; a failure: critical, why after its text.
Mensaje subirPalomasSocioFicha(ConexionWeb* web, const QSqlDatabase& local, const QString& rutaRangos,
                               const FirmaWeb& firma, const ClaveSocio& socio, const Progreso& progreso);

}  // namespace vindaro::web
