#include "web/NormalizacionAnillas.h"

namespace vindaro::web {

std::vector<Mensaje> normalizarAnillasWeb(const QSqlDatabase&, ConexionWeb&, const QString&, const ProgresoCenso&) {
  return {};  // built next
}

}  // namespace vindaro::web
