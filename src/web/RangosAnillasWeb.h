#pragma once
// The ring-range window's side of the federation web database: the club
// and member web ids, a member's rings registered to him, his rings freed,
// each update or delete of the window one web unit.
//
// The connection is the command's: opened when the command first needs the
// web, in the thread it runs in, and closed by cerrar() when it ends (the
// next command opens its own); or the window run's, given. The local link of a ring this object put on
// the web follows the unit's commit.

#include "app/datos/Datos.h"
#include "pigeontools/AsignacionAnillas.h"
#include "web/ConexionWeb.h"
#include "web/SubidaPalomas.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vindaro::web {

class RangosAnillasWeb : public anillas::WebRangosAnillas {
 public:
  // `local` is the main database (the web id cache, the pigeons' links);
  // `firma` signs what is written.
  RangosAnillasWeb(DatosServidor datos, QSqlDatabase local, FirmaWeb firma, Reintentos reintentos = {});
  // On the connection of a window's run (web::ui::ejecutarWeb), which
  // stays the run's: cerrar() closes it, the run ends it.
  RangosAnillasWeb(ConexionWeb& web, QSqlDatabase local, FirmaWeb firma);
  ~RangosAnillasWeb() override;

  qint64 IdWebClub(const QString& club) override;
  qint64 IdWebSocio(const QString& socio, qint64 idWebClub, const QString& club) override;
  bool ConectarWeb() override;
  std::optional<ErrorBD> falloConexion() const override;
  void unidadWeb(const std::function<void()>& trabajo) override;
  // Throws ErrorBD when the web fails, so that a unit sees its connection
  // lost.
  bool SubirPalomaWeb(const anillas::SubidaPalomaWeb& subida) override;
  // Only this club and member's ring of that year is freed (owner 0).
  anillas::Liberacion liberarAnilla(const QString& numeroAnilla, std::int32_t anio, qint64 idWebClub,
                                    qint64 idWebSocio) override;
  // The web rows' owners as the pigeon upload finds them, with the code of
  // each member and of his club.
  std::vector<anillas::TitularWeb> titularesWeb(const std::vector<anillas::AnillaLista>& anillas,
                                                std::int32_t anio) override;
  void cerrar() override;

 private:
  ConexionWeb& conexion();
  template <class F>
  void enUnidad(F&& f);

  DatosServidor datos_;
  QSqlDatabase local_;
  FirmaWeb firma_;
  Reintentos reintentos_;
  std::unique_ptr<ConexionWeb> web_;
  ConexionWeb* prestada_ = nullptr;  // the run's, when given
  const QSqlDatabase* unidad_ = nullptr;  // the open unit's connection
  std::vector<std::pair<anillas::SubidaPalomaWeb, qint64>> creadas_;  // by the open unit
};

}  // namespace vindaro::web
