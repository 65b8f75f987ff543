// Two installations upload the same club to the web at the same moment,
// each on a connection of its own opened before either begins, so that
// both look up the same rows while neither has written them yet: the
// members, the rings of a range in batches and pigeons one by one. Each is
// told that everything went up, the web holds every member or ring once,
// with one registry entry, and each installation's links point at that
// one row.

#include "BaseSubidas.h"
#include "pigeontools/AsignacionAnillas.h"
#include "pigeontools/PruebaRangos.h"
#include "web/RangosAnillasWeb.h"
#include "web/SubidaSocios.h"

#include <QHash>
#include <QSemaphore>
#include <QSqlQuery>
#include <atomic>
#include <latch>
#include <thread>

using namespace vindaro;
using namespace vindaro::pruebas;
using web::SubidaPalomaWeb;

namespace {

enum class Camino { Socios, AnillasEnLotes, PalomasUnaAUna };

struct CasoALaVez {
  const char* nombre;
  Camino camino;
  int filas;  // members or rings each installation uploads
};

QString codigoSocio(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

class SubidasALaVez : public BaseSubidas, public ::testing::WithParamInterface<CasoALaVez> {
 protected:
  std::unique_ptr<fixtures::BaseTemporal> otra;  // the second installation's main database

  void SetUp() override {
    BaseSubidas::SetUp();
    if (IsSkipped()) return;
    otra = std::make_unique<fixtures::BaseTemporal>();
    insertarFila(otra->db, "Club", {{"Codigo", "00101"}, {"Nombre", "C.C. ALTAMAR"}, {"idPasarelaClub", 17}});
    if (GetParam().camino != Camino::Socios) return;
    for (const QSqlDatabase& local : {base->db, otra->db}) {
      Transaccion t(local);
      for (int n = 1; n <= GetParam().filas; ++n)
        insertarFila(local, "Socio",
                     {{"Club", "00101"}, {"Codigo", codigoSocio(n)}, {"Nombre", "Socio"}, {"Apellidos", "Ruiz"},
                      {"Baja", 0}, {"DNI", "1Z"}, {"Licencia", "7"}});
      t.confirmar();
    }
  }
  void TearDown() override {
    otra.reset();
    BaseSubidas::TearDown();
  }

  // One installation's upload, on its own main database's connection and
  // web connection, both made in this thread; it begins once both
  // installations hold their web connection.
  web::ResultadoSubida subirDesde(const QString& rutaLocal, std::latch& listos) {
    const CasoALaVez& c = GetParam();
    Conexion local(abrirSqlite(rutaLocal));
    web::ConexionWeb conexion(*servidor, reintentosBreves());
    const bool conectada = conexion.conectar();
    listos.arrive_and_wait();
    if (!conectada) {
      web::ResultadoSubida r;
      r.hecho = false;
      r.error = conexion.error();
      return r;
    }
    if (c.camino == Camino::Socios) {
      std::int64_t club = 17;
      return web::subirSociosClubWeb(conexion, local, club, "00101");
    }
    std::vector<SubidaPalomaWeb> anillas;
    for (int n = 1; n <= c.filas; ++n) anillas.push_back(anillaDelRango(n));
    if (c.camino == Camino::AnillasEnLotes)
      return web::subirPalomasWebEnLotes(conexion, local, {"00101"}, anillas, {}, 50);
    return web::subirPalomasWeb(conexion, local, {"00101"}, anillas);
  }

  // The web's keys held more than once, with how many times.
  QStringList repetidas() {
    return volcar(admin, GetParam().camino == Camino::Socios
                             ? "SELECT idDireccion, Codigo, COUNT(*) FROM vuv_contsocios GROUP BY idDireccion, Codigo "
                               "HAVING COUNT(*) > 1 ORDER BY Codigo"
                             : "SELECT NumeroAnilla, anio, COUNT(*) FROM vuv_contpalomas GROUP BY NumeroAnilla, anio "
                               "HAVING COUNT(*) > 1 ORDER BY NumeroAnilla");
  }
};

TEST_P(SubidasALaVez, CadaFilaUnaVezYAmbasContadas) {
  const CasoALaVez& c = GetParam();
  const bool socios = c.camino == Camino::Socios;
  const int tipo = socios ? 18 : 19;
  for (int ronda = 1; ronda <= 3; ++ronda) {
    SCOPED_TRACE(QStringLiteral("ronda %1").arg(ronda).toStdString());
    cargarEsquemaWeb(admin);
    escribirClubWeb17(admin);
    for (const QSqlDatabase& local : {base->db, otra->db}) escribir(local, "UPDATE Socio SET idPasarelaSocio = NULL");

    std::latch listos(2);
    web::ResultadoSubida una, otraSubida;
    std::thread hilo([&] { otraSubida = subirDesde(otra->ruta(), listos); });
    una = subirDesde(base->ruta(), listos);
    hilo.join();

    for (const web::ResultadoSubida* r : {&una, &otraSubida}) {
      EXPECT_TRUE(subida(*r));
      EXPECT_EQ(r->subidas, static_cast<std::size_t>(c.filas));
    }
    const QStringList dobles = repetidas();
    EXPECT_TRUE(dobles.isEmpty()) << dobles.size() << " held more than once, the first: "
                                  << dobles.mid(0, 5).join(", ").toStdString();
    const QString tabla = socios ? "vuv_contsocios" : "vuv_contpalomas";
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM " + tabla).toInt(), c.filas);
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos WHERE idTipoContenido = ?", {tipo}).toInt(), c.filas);
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcatcontenidos").toInt(), c.filas);
    if (HasFailure()) return;
    if (!socios) continue;
    // Each installation's members linked to the one web row of their code.
    QHash<QString, qint64> enLaWeb;
    QSqlQuery q = ejecutar(admin, "SELECT Codigo, idSocio FROM vuv_contsocios");
    while (q.next()) enLaWeb.insert(q.value(0).toString(), q.value(1).toLongLong());
    for (const QSqlDatabase& local : {base->db, otra->db}) {
      QStringList malEnlazados;
      QSqlQuery l = ejecutar(local, "SELECT Codigo, idPasarelaSocio FROM Socio ORDER BY Codigo");
      while (l.next())
        if (enLaWeb.value(l.value(0).toString(), -1) != l.value(1).toLongLong()) malEnlazados << l.value(0).toString();
      EXPECT_TRUE(malEnlazados.isEmpty()) << malEnlazados.size() << " linked elsewhere, the first: "
                                          << malEnlazados.mid(0, 5).join(", ").toStdString();
    }
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Caminos, SubidasALaVez,
                         ::testing::Values(CasoALaVez{"Socios", Camino::Socios, 200},
                                           CasoALaVez{"AnillasEnLotes", Camino::AnillasEnLotes, 2000},
                                           CasoALaVez{"PalomasUnaAUna", Camino::PalomasUnaAUna, 300}),
                         [](const ::testing::TestParamInfo<CasoALaVez>& i) { return std::string(i.param.nombre); });

// The ring-range window's web side with a step of the test's after each
// ring it registers.
class WebConPaso : public anillas::WebRangosAnillas {
 public:
  WebConPaso(anillas::WebRangosAnillas& web, std::function<void(const anillas::SubidaPalomaWeb&)> paso)
      : web_(web), paso_(std::move(paso)) {}
  qint64 IdWebClub(const QString& club) override { return web_.IdWebClub(club); }
  qint64 IdWebSocio(const QString& socio, qint64 idWebClub, const QString& club) override {
    return web_.IdWebSocio(socio, idWebClub, club);
  }
  bool ConectarWeb() override { return web_.ConectarWeb(); }
  std::optional<ErrorBD> falloConexion() const override { return web_.falloConexion(); }
  void unidadWeb(const std::function<void()>& trabajo) override { web_.unidadWeb(trabajo); }
  bool SubirPalomaWeb(const anillas::SubidaPalomaWeb& s) override {
    const bool r = web_.SubirPalomaWeb(s);
    if (paso_) paso_(s);
    return r;
  }
  anillas::Liberacion liberarAnilla(const QString& numero, std::int32_t anio, qint64 idWebClub,
                                    qint64 idWebSocio) override {
    return web_.liberarAnilla(numero, anio, idWebClub, idWebSocio);
  }
  std::vector<anillas::TitularWeb> titularesWeb(const std::vector<anillas::AnillaLista>& anillas,
                                                std::int32_t anio) override {
    return web_.titularesWeb(anillas, anio);
  }
  void cerrar() override { web_.cerrar(); }

 private:
  anillas::WebRangosAnillas& web_;
  std::function<void(const anillas::SubidaPalomaWeb&)> paso_;
};

// Two installations assign rings of the same member at once in the
// ring-range window, each its whole list in one web unit: one has written
// ESP0001301 and not committed yet; the other's look-up of whom the web
// holds its rings for waits for the first one's lock of ESP0001301, which
// commits meanwhile. Once it has the lock, its look-up sees that ring and
// brings it up to date: every ring once on the web.
class RangosALaVez : public BaseSubidas {
 protected:
  // Whether a connection of the test's database comes to wait for a named
  // lock before `terminada` (the waiting side ended without waiting).
  bool esperaUnBloqueo(const std::atomic<bool>& terminada) {
    while (!terminada) {
      if (valor(admin, "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = ? AND STATE = 'User lock'",
                {servidor->base})
              .toInt() > 0)
        return true;
    }
    return false;
  }
};

TEST_F(RangosALaVez, CadaAnillaUnaVezEnLaWeb) {
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES (51, '0001', 'Juan', 17)");
  fixtures::BaseTemporal segunda;
  insertarFila(segunda.db, "Club", {{"Codigo", "00101"}, {"Nombre", "C.C. ALTAMAR"}, {"idPasarelaClub", 17}});
  struct Instalacion {
    QString local, rangos;
    std::vector<anillas::AnillaLista> lista;
    anillas::ResultadoRangos resultado;
  };
  Instalacion escribe{base->ruta(), escribirRangosAnillas(base->dir.path()),
                      anillas::anillasDeTramo({"ESP", 1301, 1301}, kAnioRangos), {}};
  Instalacion espera{segunda.ruta(), escribirRangosAnillas(segunda.dir.path()),
                     anillas::anillasDeTramo({"ESP", 1300, 1301}, kAnioRangos), {}};
  for (const QSqlDatabase& local : {base->db, segunda.db})
    insertarFila(local, "Socio", {{"Club", "00101"}, {"Codigo", "0001"}, {"idPasarelaSocio", 51}});

  const auto asignar = [&](Instalacion& i, std::function<void(const anillas::SubidaPalomaWeb&)> paso) {
    Conexion local(abrirSqlite(i.local));
    web::RangosAnillasWeb rangos(*servidor, local, web::FirmaWeb{"00101"}, reintentosBreves());
    WebConPaso web(rangos, std::move(paso));
    i.resultado = anillas::actualizarRangosSocio(i.rangos, {"00101", "0001"}, kAnioRangos, i.lista, std::nullopt, web);
  };
  QSemaphore escrita, seguir;
  std::atomic<bool> terminada{false};
  std::thread primera([&] {
    asignar(escribe, [&](const anillas::SubidaPalomaWeb&) {
      escrita.release(2);  // for the other installation and for the test
      seguir.acquire();
    });
  });
  std::thread otra([&] {
    escrita.acquire();
    asignar(espera, {});
    terminada = true;
  });
  // The first installation's unit ends once the other waits for its lock
  // (or has ended without waiting).
  escrita.acquire();
  const bool sinEsperar = !esperaUnBloqueo(terminada);
  seguir.release();
  primera.join();
  otra.join();

  EXPECT_FALSE(sinEsperar) << "the other installation never waited for the lock";
  for (const Instalacion* i : {&escribe, &espera})
    EXPECT_TRUE(i->resultado.hecho) << (i->resultado.mensaje ? i->resultado.mensaje->texto.toStdString() : "");
  EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla, anio, idSocio, COUNT(*) FROM vuv_contpalomas "
                          "GROUP BY NumeroAnilla, anio, idSocio ORDER BY NumeroAnilla"),
            QStringList({"ESP0001300|2014|51|1", "ESP0001301|2014|51|1"}));
}

// The federation gives 0012 (web 62) ESP 1300-1301, which the web and
// both installations' ranges files hold for 0001 (web 51), while another
// installation updates 0001's range as it is: the give has written
// ESP0001300 and not committed yet when the update looks up whom the web
// holds its rings for. The look-up waits for the give's keys and then sees
// both rings 0012's: the update is refused, naming him, and the rings stay
// his.
TEST_F(RangosALaVez, LaConsultaEsperaALaFederacion) {
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES "
                  "(51, '0001', 'Juan', 17), (62, '0012', 'Ana', 17)");
  escribir(admin, "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion) VALUES "
                  "('ESP0001300', 2014, 51, 17), ('ESP0001301', 2014, 51, 17)");
  fixtures::BaseTemporal segunda;
  insertarFila(segunda.db, "Club", {{"Codigo", "00101"}, {"Nombre", "C.C. ALTAMAR"}, {"idPasarelaClub", 17}});
  insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0012"}, {"idPasarelaSocio", 62}});
  insertarFila(segunda.db, "Socio", {{"Club", "00101"}, {"Codigo", "0001"}, {"idPasarelaSocio", 51}});
  const anillas::TramoAnillas suyo{"ESP", 1300, 1301};
  const QString rangosFederacion = escribirRangosAnillas(base->dir.path());
  const QString rangosSocio = escribirRangosAnillas(segunda.dir.path());
  for (const QString& r : {rangosFederacion, rangosSocio})
    anillas::GuardarRangoAnillasSocio(r, {"00101", "0001"}, suyo, kAnioRangos);

  const auto enviar = [&](const QString& local, const QString& rangos, const QString& socio,
                          const std::vector<anillas::AnillaLista>& lista,
                          const std::optional<anillas::TramoAnillas>& editado,
                          std::function<void(const anillas::SubidaPalomaWeb&)> paso) {
    Conexion db(abrirSqlite(local));
    web::RangosAnillasWeb rangosWeb(*servidor, db, web::FirmaWeb{"38000"}, reintentosBreves());
    WebConPaso web(rangosWeb, std::move(paso));
    return anillas::actualizarRangosSocio(rangos, {"00101", socio}, kAnioRangos, lista, editado, web);
  };
  anillas::ResultadoRangos dada, actualizada;
  QSemaphore escrita, seguir;
  std::atomic<bool> terminada{false};
  std::thread federacion([&] {
    bool primera = true;
    dada = enviar(base->ruta(), rangosFederacion, "0012", anillasDeFederacion(suyo), std::nullopt,
                  [&](const anillas::SubidaPalomaWeb&) {
                    if (!std::exchange(primera, false)) return;
                    escrita.release(2);  // for the other installation and for the test
                    seguir.acquire();
                  });
  });
  std::thread socio([&] {
    escrita.acquire();
    actualizada = enviar(segunda.ruta(), rangosSocio, "0001", anillas::anillasDeTramo(suyo, kAnioRangos), suyo, {});
    terminada = true;
  });
  // The give's unit ends once the update waits for a lock (or has ended
  // without waiting).
  escrita.acquire();
  const bool sinEsperar = !esperaUnBloqueo(terminada);
  seguir.release();
  federacion.join();
  socio.join();

  EXPECT_FALSE(sinEsperar) << "the update never waited for the give's locks";
  EXPECT_TRUE(dada.hecho) << (dada.mensaje ? dada.mensaje->texto.toStdString() : "");
  EXPECT_FALSE(actualizada.hecho);
  ASSERT_TRUE(actualizada.mensaje);
  EXPECT_EQ(actualizada.mensaje->texto, "No se han actualizado los datos.\n\n" + anillas::kAnillasDeOtroSocioEnWeb +
                                            "\nSocio 0012: ESP0001300 a ESP0001301.\n" + anillas::kDejarAnillasEnWeb);
  EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla, idSocio FROM vuv_contpalomas ORDER BY NumeroAnilla"),
            QStringList({"ESP0001300|62", "ESP0001301|62"}));
  EXPECT_EQ(rangosGuardados(rangosSocio), QStringList({"ESP 1000-1200", "ESP 1300-1301"}));
}

}  // namespace
