// The web identifiers with their local cache, and the update log, on the
// test server.

#include "BaseWeb.h"
#include "app/comun/Hoy.h"
#include "fixtures/Fixtures.h"
#include "registers/Clubes.h"
#include "registers/Socios.h"
#include "app/datos/Claves.h"
#include "web/IdentificadoresWeb.h"
#include "web/TablasWeb.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vindaro;
using namespace vindaro::web;

namespace {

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

  ConexionWeb conexion(c.servidor ? web.datos : pruebas::servidorAusente(), pruebas::reintentosBreves());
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

// ---- Members ---------------------------------------------------------------

void ponerSocio(const QSqlDatabase& db, const ClaveSocio& clave, const Cache& c) {
  if (!c.fila) return;
  Socio s;
  s.Club = clave.Club;
  s.Codigo = clave.Codigo;
  s.Nombre = QStringLiteral("Pedro");
  tablaSocios(db).guardar(db, s);
  escribir(db, QStringLiteral("UPDATE Socio SET idPasarelaSocio = ? WHERE Club = ? AND Codigo = ?"),
           {c.valor ? QVariant(*c.valor) : QVariant(), clave.Club, clave.Codigo});
}

struct CasoSocio {
  const char* nombre;
  QString codigo;
  Cache local;
  std::optional<int> web;  // 0012's idSocio in club 17 on the web
  bool servidor;
  long long esperado;
};

class IdWebSocio : public ::testing::TestWithParam<CasoSocio> {};

// The cache answers without the web; a member without one is asked on the
// web every time and nothing is stored; the web's answer is the member of
// that club only.
TEST_P(IdWebSocio, CacheYWeb) {
  const CasoSocio& c = GetParam();
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  const ClaveSocio clave{QStringLiteral("00101"), c.codigo};
  ponerSocio(base.db, clave, c.local);
  if (c.web)
    escribir(web.db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (?, ?, 17)", {*c.web, c.codigo});
  // The same code in another club.
  escribir(web.db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (77, ?, 23)", {c.codigo});
  const QVariant cacheAntes =
      valor(base.db, "SELECT idPasarelaSocio FROM Socio WHERE Club = ? AND Codigo = ?", clave.valores());

  ConexionWeb conexion(c.servidor ? web.datos : pruebas::servidorAusente(), pruebas::reintentosBreves());
  EXPECT_EQ(idWebSocio(base.db, conexion, clave, 17), c.esperado);
  if (c.web && c.servidor) {
    // Changed on the web: asked again, the new answer.
    escribir(web.db, "UPDATE vuv_contsocios SET idSocio = 42 WHERE idSocio = ?", {*c.web});
    EXPECT_EQ(idWebSocio(base.db, conexion, clave, 17), 42);
  }
  const QVariant cacheDespues =
      valor(base.db, "SELECT idPasarelaSocio FROM Socio WHERE Club = ? AND Codigo = ?", clave.valores());
  EXPECT_EQ(cacheDespues.isNull(), cacheAntes.isNull());
  EXPECT_EQ(cacheDespues.toLongLong(), cacheAntes.toLongLong()) << "the lookup stored what it found";
}

INSTANTIATE_TEST_SUITE_P(Casos, IdWebSocio,
                         ::testing::Values(CasoSocio{"GuardadoSinServidor", "0012", {true, 41}, std::nullopt, false, 41},
                                           CasoSocio{"NuloYEnLaWeb", "0012", {true, std::nullopt}, 41, true, 41},
                                           CasoSocio{"CeroYEnLaWeb", "0012", {true, 0}, 41, true, 41},
                                           CasoSocio{"SinFilaLocal", "0012", {false, std::nullopt}, 41, true, 41},
                                           CasoSocio{"NoEstaEnLaWeb", "0012", {true, std::nullopt}, std::nullopt, true, 0},
                                           CasoSocio{"ComillaEnElCodigo", "00'2", {true, std::nullopt}, std::nullopt, true, 0}),
                         [](const auto& i) { return std::string(i.param.nombre); });

// ---- The update log ------------------------------------------------------------

// One row with the day as a date (it went as "dd/mm/yyyy", which a DATE
// column refuses or stores as 0000-00-00); a server away: false, nothing.
TEST(RegistrarActualizacionWeb, FilaConLaFechaComoFecha) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  FijarHoy([] { return QDate(2014, 3, 7); });
  {
    ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
    EXPECT_TRUE(registrarActualizacionWeb(conexion, 1, "00101", true, false, "OK",
                                          "Actualizar Federados en VINDARO de Clubes."));
    EXPECT_TRUE(conexion.abierta()) << "the run's connection stays open";
    ConexionWeb ausente(pruebas::servidorAusente(), pruebas::reintentosBreves());
    EXPECT_FALSE(registrarActualizacionWeb(ausente, 3, "00101", true, false, "OK", "d'Or"));
  }
  FijarHoy({});
  const auto filasLog = filas(web.db,
                              "SELECT idProceso, club, exito, error, observaciones, descripcion, "
                              "DATE_FORMAT(Fecha, '%Y-%m-%d') AS dia FROM vuv_actualizaciones");
  ASSERT_EQ(filasLog.size(), 1u);
  const Fila& f = filasLog.front();
  EXPECT_EQ(f.value("idProceso").toInt(), 1);
  EXPECT_EQ(f.value("club").toString(), QStringLiteral("00101"));
  EXPECT_EQ(f.value("exito").toInt(), 1);
  EXPECT_EQ(f.value("error").toInt(), 0);
  EXPECT_EQ(f.value("observaciones").toString(), QStringLiteral("OK"));
  EXPECT_EQ(f.value("descripcion").toString(), QStringLiteral("Actualizar Federados en VINDARO de Clubes."));
  EXPECT_EQ(f.value("dia").toString(), QStringLiteral("2014-03-07"));
}

// ---- Texts ------------------------------------------------------------------------

struct CasoJuego {
  const char* nombre;
  const char* juego;          // the table's character set
  const char* hexNombre;      // "Muñoz Ávila" as the table stores it
};

class TextosWeb : public ::testing::TestWithParam<CasoJuego> {};

// Accents, "ñ", "º" and quotes reach the web as typed and come back so, in
// a table of utf8mb4 or of latin1 (the bytes each stores).
TEST_P(TextosWeb, IdaYVuelta) {
  const CasoJuego& c = GetParam();
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  ejecutar(web.db, QStringLiteral("ALTER TABLE vuv_contsocios CONVERT TO CHARACTER SET %1").arg(c.juego));
  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  SocioWeb s;
  s.Codigo = QStringLiteral("0012");
  s.Nombre = QStringLiteral("Muñoz Ávila");
  s.Apellidos = QStringLiteral("Peña Nº 3");
  s.Licencia = QStringLiteral("d'Or");
  s.NIF = QStringLiteral("\\x' OR '1'='1");
  s.idDireccion = 17;
  const auto id = conexion.unidad([&](const QSqlDatabase& db) { return insertarWeb(db, tablaSociosWeb(), s); });
  ASSERT_GT(id, 0);
  const auto leido = conexion.lectura([&](const QSqlDatabase& db) { return tablaSociosWeb().leer(db, {QVariant::fromValue<qlonglong>(id)}); });
  ASSERT_TRUE(leido.has_value());
  EXPECT_EQ(leido->Nombre, s.Nombre);
  EXPECT_EQ(leido->Apellidos, s.Apellidos);
  EXPECT_EQ(leido->Licencia, s.Licencia);
  EXPECT_EQ(leido->NIF, s.NIF);
  EXPECT_EQ(valor(web.db, "SELECT HEX(Nombre) FROM vuv_contsocios").toString(), QString::fromLatin1(c.hexNombre));
}

INSTANTIATE_TEST_SUITE_P(Casos, TextosWeb,
                         ::testing::Values(CasoJuego{"Utf8mb4", "utf8mb4", "4D75C3B16F7A20C38176696C61"},
                                           CasoJuego{"Latin1", "latin1", "4D75F16F7A20C176696C61"}),
                         [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
