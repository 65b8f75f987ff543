/*
 * Gives the ring-range window its web side. With a connection it returns a RangosAnillasWeb over
 * that connection, the local database and the signature. With a null one it returns an object
 * whose lookups, uploads, ring releases and units all throw ErrorBD(kSinServidorWeb), so each
 * window command reports that no server is set.
 */
#include "web/AccesoRangosWeb.h"

#include "web/RangosAnillasWeb.h"

namespace vindaro::web {

namespace {

// The web of an installation whose settings name no server: every call
// fails, saying so (waiting does not mend it).
class RangosSinServidorWeb final : public anillas::WebRangosAnillas {
 public:
  qint64 IdWebClub(const QString&) override { throw ErrorBD(kSinServidorWeb); }
  qint64 IdWebSocio(const QString&, qint64, const QString&) override {
    throw ErrorBD(kSinServidorWeb);
  }
  // Connecting reports failure by returning false rather than throwing; falloConexion then
  // supplies the reason.
  bool ConectarWeb() override { return false; }
  std::optional<ErrorBD> falloConexion() const override { return ErrorBD(kSinServidorWeb); }
  void unidadWeb(const std::function<void()>&) override { throw ErrorBD(kSinServidorWeb); }
  bool SubirPalomaWeb(const anillas::SubidaPalomaWeb&) override {
    throw ErrorBD(kSinServidorWeb);
  }
  anillas::Liberacion liberarAnilla(const QString&, std::int32_t, qint64, qint64) override {
    throw ErrorBD(kSinServidorWeb);
  }
  std::vector<anillas::TitularWeb> titularesWeb(const std::vector<anillas::AnillaLista>&, std::int32_t) override {
    throw ErrorBD(kSinServidorWeb);
  }
  // Nothing was ever opened, so closing does nothing and never throws.
  void cerrar() override {}
};

}  // namespace

std::unique_ptr<anillas::WebRangosAnillas> rangosAnillasWeb(ConexionWeb* web, const QSqlDatabase& local,
                                                            const FirmaWeb& firma) {
  // AccesoWeb::conexion returns null when the settings hold no server.
  if (!web) return std::make_unique<RangosSinServidorWeb>();
  return std::make_unique<RangosAnillasWeb>(*web, local, firma);
}

}  // namespace vindaro::web
