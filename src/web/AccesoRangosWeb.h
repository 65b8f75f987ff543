#pragma once
// The ring-range window's web side, as a window opens it.

#include "pigeontools/AsignacionAnillas.h"
#include "web/AccesoWeb.h"
#include "web/SubidaPalomas.h"

#include <QSqlDatabase>
#include <memory>

namespace vindaro::web {

// The ring-range window's web side on a run's web connection `web`, over
// the run's main database connection `local`; without a connection (the
// settings name no server), a web that cannot be reached, so that the
// window's commands tell their failure.
std::unique_ptr<anillas::WebRangosAnillas> rangosAnillasWeb(ConexionWeb* web, const QSqlDatabase& local,
                                                            const FirmaWeb& firma);

}  // namespace vindaro::web
