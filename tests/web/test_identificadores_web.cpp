// The web identifiers with their local cache, and the update log, on the
// test server.

#include "BaseWeb.h"
#include "app/comun/Hoy.h"
#include "fixtures/Fixtures.h"
#include "registers/Clubes.h"
#include "registers/Socios.h"
#include "web/IdentificadoresWeb.h"
#include "web/TablasWeb.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vindaro;
using namespace vindaro::web;

namespace {

// A server nobody listens on: a lookup that goes to the web fails there.
DatosServidor servidorAusente() {
  DatosServidor d;
  d.socket = QStringLiteral("/nonexistent/mysqld.sock");
  d.base = QStringLiteral("vindaro_web");
  d.usuario = QStringLiteral("vindaro");
  d.segundosConexion = 2;
  return d;
}

// The cached value of a club or member: no row, Null, or a number.
struct Cache {
  bool fila = true;
  std::optional<int> valor;  // nothing: Null
};

QVariant leerCacheClub(const QSqlDatabase& db, const QString& codigo) {
  return valor(db, QStringLiteral("SELECT idPasarelaClub FROM Club WHERE Codigo = ?"), {codigo});
}

void ponerClub(const QSqlDatabase& db, const QString& codigo, const Cache& c) {
  if (!c.fila) return;
  registros::Club club;
  club.Codigo = codigo;
  club.Nombre = QStringLiteral("Club de prueba");
  registros::tablaClubes(db).guardar(db, club);
  escribir(db, QStringLiteral("UPDATE Club SET idPasarelaClub = ? WHERE Codigo = ?"),
           {c.valor ? QVariant(*c.valor) : QVariant(), codigo});
}

struct CasoClub {
  const char* nombre;
  QString codigo;
  Cache local;
  std::optional<int> web;  // the club's idDireccion on the web
  bool servidor;           // false: the server cannot be reached
  long long esperado;
  QVariant cacheDespues;   // the local field afterwards (invalid: no row)
};

class IdWebClub : public ::testing::TestWithParam<CasoClub> {};

TEST_P(IdWebClub, CacheYWeb) {
  const CasoClub& c = GetParam();
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  ponerClub(base.db, c.codigo, c.local);
  if (c.web) escribir(web.db, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub) VALUES (?, ?)", {*c.web, c.codigo});
  // Another club on the web, which no lookup may answer for.
  escribir(web.db, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub) VALUES (99, '00202')");

  ConexionWeb conexion(c.servidor ? web.datos : servidorAusente(), pruebas::reintentosBreves());
  EXPECT_EQ(idWebClub(base.db, conexion, c.codigo), c.esperado);
  const QVariant despues = leerCacheClub(base.db, c.codigo);
  if (!c.cacheDespues.isValid()) {
    EXPECT_FALSE(despues.isValid()) << "a club row was added";
  } else if (c.cacheDespues.isNull()) {
    EXPECT_TRUE(despues.isNull()) << despues.toString().toStdString();
  } else {
    EXPECT_EQ(despues.toLongLong(), c.cacheDespues.toLongLong());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, IdWebClub,
    ::testing::Values(
        CasoClub{"GuardadoSinServidor", "00101", {true, 17}, std::nullopt, false, 17, 17},
        CasoClub{"NuloYEnLaWeb", "00101", {true, std::nullopt}, 17, true, 17, 17},
        CasoClub{"CeroYEnLaWeb", "00101", {true, 0}, 17, true, 17, 17},
        CasoClub{"EnNingunSitio", "00101", {true, std::nullopt}, std::nullopt, true, 0, QVariant(QMetaType(QMetaType::Int))},
        CasoClub{"SoloEnLaWeb", "00101", {false, std::nullopt}, 17, true, 17, QVariant()},
        CasoClub{"ComillaEnElCodigo", "00'07", {true, std::nullopt}, std::nullopt, true, 0,
                 QVariant(QMetaType(QMetaType::Int))}),
    [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
