#include "web/AccesoRangosWeb.h"

#include "web/RangosAnillasWeb.h"

namespace vindaro::web {

namespace {

// The web of an installation whose settings name no server: every call
// fails as an unreachable server does.
class RangosSinServidorWeb final : public anillas::WebRangosAnillas {
 public:
  qint64 IdWebClub(const QString&) override { throw ErrorBD(kSinServidorWeb, TipoErrorBD::UnidadPerdida); }
  qint64 IdWebSocio(const QString&, qint64, const QString&) override {
    throw ErrorBD(kSinServidorWeb, TipoErrorBD::UnidadPerdida);
  }
  bool ConectarWeb() override { return false; }
  void unidadWeb(const std::function<void()>&) override { throw ErrorBD(kSinServidorWeb, TipoErrorBD::UnidadPerdida); }
  bool SubirPalomaWeb(const anillas::SubidaPalomaWeb&) override {
    throw ErrorBD(kSinServidorWeb, TipoErrorBD::UnidadPerdida);
  }
  bool liberarAnilla(const QString&, std::int32_t, qint64, qint64) override {
    throw ErrorBD(kSinServidorWeb, TipoErrorBD::UnidadPerdida);
  }
  void cerrar() override {}
};

}  // namespace

std::unique_ptr<anillas::WebRangosAnillas> rangosAnillasWeb(const AccesoWeb& acceso, const QSqlDatabase& local,
                                                            const FirmaWeb& firma) {
  const auto datos = acceso.servidor ? acceso.servidor() : std::nullopt;
  if (!datos) return std::make_unique<RangosSinServidorWeb>();
  return std::make_unique<RangosAnillasWeb>(*datos, local, firma, acceso.reintentos);
}

}  // namespace vindaro::web
