#pragma once
// The federation's copy of a pigeon move: the moved pigeons go up to the
// web database with their new owner, after the move stood in the main
// database.

#include "app/comun/Mensaje.h"
#include "pigeontools/Traspaso.h"
#include "web/ConexionWeb.h"
#include "web/SubidaPalomas.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace vindaro::web {

inline const QString kTraspasoWebHecho = QStringLiteral("Traspaso realizado con éxito.");

// Rings of years before this one never go up with a move.
inline constexpr int kPrimerAnioTraspasoWeb = 2006;

// What the upload ended with: the message to show (success or the reason
// it stopped) and whether every pigeon went up.
struct ResultadoTraspasoWeb {
  bool hecho = false;
  Mensaje mensaje;
};

// Uploads the moved pigeons of 2006 or later, each as its main database
// record now stands (colour, sex, withdrawal), owner only, state 0, as
// adults, under the destination's club and member web ids; a pigeon new to
// the web gets its link. A destination club or member the web does not
// know stops it before anything goes up; so does a look-up that fails,
// told by what failed: the server lost ("Error al conectar con la WEB."),
// the web otherwise, or the main database (no failure of the web). A
// pigeon the web will not take as it is is named with why and the others
// go up (a warning with the counts); a lost server, or another failure,
// stops the run at its pigeon, told with how many went up. `progreso` gets
// "ring-year" after each pigeon.
ResultadoTraspasoWeb subirTraspasoWeb(ConexionWeb& web, const QSqlDatabase& local, const FirmaWeb& firma,
                                      const traspaso::PalomasMovidas& movidas,
                                      const std::function<void(const QString&)>& progreso = {});

}  // namespace vindaro::web
