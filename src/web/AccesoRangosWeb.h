#pragma once
// The ring-range window's web side, as a window opens it.

#include "pigeontools/AsignacionAnillas.h"
#include "web/AccesoWeb.h"
#include "web/SubidaPalomas.h"

#include <QSqlDatabase>
#include <memory>

namespace vindaro::web {

// The ring-range window's web side on the server of `acceso` (read now),
// over the main database `local`; without a server, a web that cannot be
// reached, so that the window's commands tell their failure.
std::unique_ptr<anillas::WebRangosAnillas> rangosAnillasWeb(const AccesoWeb& acceso, const QSqlDatabase& local,
                                                            const FirmaWeb& firma);

}  // namespace vindaro::web
