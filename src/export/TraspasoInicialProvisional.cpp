// Stand-in for the package's preparation and the transfer steps until they
// are joined to the window: nothing is read or written, the run only ends.

#include "export/TraspasoInicialApi.h"

namespace vindaro::exportacion {

PreparacionTraspaso prepararTraspasoInicial(const SolicitudTraspasoInicial& s) {
  return {std::nullopt, s.carpetaCopia};
}

ResultadoTraspasoInicial ejecutarTraspasoInicial(const QSqlDatabase&, const SolicitudTraspasoInicial&, const QString&,
                                                 Avance&) {
  return {{Mensaje{TipoMensaje::Informacion, QString(), QStringLiteral("Traspaso finalizado.")}}};
}

}  // namespace vindaro::exportacion
