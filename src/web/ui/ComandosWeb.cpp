/*
 * Runs the two web updates from a window. actualizarDesde shows the opening notice and reveals the
 * window's progress label, then hands ejecutarWeb a job that calls the chosen update with the
 * local database, the web connection and the installation's default club. The two public runs
 * differ only in their text, their update and whether the label is hidden after success. The
 * Comando factories copy the AccesoWeb into the lambda they return.
 */
#include "web/ui/ComandosWeb.h"

#include "app/comun/Constantes.h"
#include "app/ui/Mensajes.h"
#include "web/ActualizacionesWeb.h"
#include "web/ui/TrabajoWeb.h"

#include <QLabel>
#include <QWidget>

namespace vindaro::web::ui {

namespace {

using Actualizacion = Mensaje (*)(const QSqlDatabase&, ConexionWeb&, const QString&, const ProgresoWeb&);

// The notice, the run in a thread of its own, its closing message; true
// when it succeeded.
bool actualizarDesde(QWidget* ventana, const Sesion& sesion, const AccesoWeb& acceso, const QString& texto,
                     Actualizacion actualizacion) {
  Mensajes::informacion(kAvisoActualizacionWeb, kTituloMensajes, ventana);
  QLabel* linea = lineaProceso(ventana);
  if (linea) linea->show();
  // The club is read before the run, so the job only uses this copy.
  const QString club = sesion.parametros.gClubPorDefecto;
  bool realizada = false;
  ejecutarWeb(ventana, linea, texto, sesion.gBaseDatos, acceso, [&](EntornoWeb& e) -> std::optional<Mensaje> {
    // No server in the settings is said below the command's own text.
    const Mensaje m = e.web ? actualizacion(e.local, *e.web, club, e.progreso)
                            : Mensaje{TipoMensaje::Critico, kTituloMensajes,
                                      sinServidorWeb(kErrorActualizacionWeb)};
    // realizada is set inside the job and read after ejecutarWeb returns, so the job must have run
    // by then; with no server it stays false.
    realizada = actualizacionRealizada(m);
    return m;
  });
  return realizada;
}

}  // namespace

QLabel* lineaProceso(QWidget* ventana) {
  if (!ventana) return nullptr;
  // The search goes through all descendants; the first label whose name matches, in any letter
  // case, is returned.
  for (QLabel* l : ventana->findChildren<QLabel*>())
    if (l->objectName().compare(QLatin1String("lblProceso"), Qt::CaseInsensitive) == 0) return l;
  return nullptr;
}

void actualizarFederadosDesde(QWidget* ventana, const Sesion& sesion, const AccesoWeb& acceso) {
  actualizarDesde(ventana, sesion, acceso, QStringLiteral("Actualizando las palomas federativas desde la WEB..."),
                  &actualizarFederadosWeb);
}

void actualizarLicenciasNacionalesDesde(QWidget* ventana, const Sesion& sesion, const AccesoWeb& acceso) {
  // Only a successful run hides the line; after a failure it stays showing.
  if (actualizarDesde(ventana, sesion, acceso,
                      QStringLiteral("Actualizando las licencias nacionales desde la WEB..."),
                      &actualizarLicenciasNacionalesWeb))
    if (QLabel* linea = lineaProceso(ventana)) linea->hide();
}

Comando comandoFederadosWeb(AccesoWeb acceso) {
  // acceso is captured by value because the command is called after this factory has returned.
  return [acceso](Sesion& sesion, QWidget* menu) { actualizarFederadosDesde(menu, sesion, acceso); };
}

Comando comandoLicenciasNacionalesWeb(AccesoWeb acceso) {
  return [acceso](Sesion& sesion, QWidget* menu) { actualizarLicenciasNacionalesDesde(menu, sesion, acceso); };
}

}  // namespace vindaro::web::ui
