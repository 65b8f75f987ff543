#pragma once
// Putting members of the main database on the federation web database: a
// member is found there by his club's web id and his code, created with
// his entry in the site's content registry when he is not there, else his
// club, identity number, code and licence brought up to date; the web id
// of every member found or added is kept in `Socio.idPasarelaSocio`.

#include "app/datos/Claves.h"
#include "web/ConexionWeb.h"
#include "web/SubidaPalomas.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>

namespace vindaro::web {

// Uploads one member in one web transaction; his link is written after the
// commit. `idClubWeb` 0 is looked up (and handed back); a club the web does
// not know is a failure, with nothing written. A member not in the main
// database: done, nothing written. A member the web will not take as he is
// (esRechazoDeFila) is a failure that names him in `rechazadas`.
ResultadoSubida subirSocioWeb(ConexionWeb& web, const QSqlDatabase& local, const ClaveSocio& socio,
                              std::int64_t& idClubWeb);

// Uploads every active member of the club, in code order, on the run's one
// connection. A member the web will not take as he is is left out in
// `rechazadas` and the run goes on; any other failure stops it at that
// member (`detenidaEn`). `progreso` gets "n/total - Socio insertado: code"
// after each member that went up. Done also for a club without active
// members.
ResultadoSubida subirSociosClubWeb(ConexionWeb& web, const QSqlDatabase& local, std::int64_t& idClubWeb,
                                   const QString& club, const std::function<void(const QString&)>& progreso = {});

}  // namespace vindaro::web
