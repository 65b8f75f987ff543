// A member's ring ranges on the real web database: the rings of an update
// registered to him and his unmarked ones freed, a delete freeing his rings
// only, each all or nothing on the web before the ring-range file is
// written; a lost connection redoes the whole unit.

#include "BaseSubidas.h"
#include "pigeontools/AsignacionAnillas.h"
#include "pigeontools/PruebaRangos.h"
#include "web/AccesoRangosWeb.h"
#include "web/RangosAnillasWeb.h"

using namespace vindaro;
using namespace vindaro::pruebas;
using namespace vindaro::anillas;

namespace {

// Issue 45's fixture (00101 in 2014, member 0001 holding ESP 1000-1200)
// with 00101 as web club 17 and 0001 as its member 51, who holds those
// rings on the web; club 00202 (web 23) holds its own ESP0001100-2014, and
// member 52 of 00101 holds ESP0001150-2014.
class RangosWeb : public BaseSubidas {
 protected:
  QString ruta;
  std::unique_ptr<web::RangosAnillasWeb> rangosWeb;
  QStringList progreso;
  const ClaveSocio socio{kClubRangos, "0001"};

  void SetUp() override {
    BaseSubidas::SetUp();
    if (IsSkipped()) return;
    ruta = escribirRangosAnillas(base->dir.path());
    escribir(admin, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES (23, '00202', 'OTRO')");
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES "
                    "(51, '0001', 'Juan', 17), (52, '0002', 'Luis', 17)");
    insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0001"}, {"idPasarelaSocio", 51}});
    QStringList filas;
    for (int n = 1000; n <= 1200; ++n)
      filas << QStringLiteral("('ESP%1', 2014, %2, 17)").arg(n, 7, 10, QLatin1Char('0')).arg(n == 1150 ? 52 : 51);
    filas << "('ESP0001100', 2014, 61, 23)";
    escribir(admin, "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion) VALUES " + filas.join(','));
    rangosWeb = nuevaWeb();
  }
  void TearDown() override {
    rangosWeb.reset();
    BaseSubidas::TearDown();
  }
  std::unique_ptr<web::RangosAnillasWeb> nuevaWeb() {
    return std::make_unique<web::RangosAnillasWeb>(*servidor, base->db, web::FirmaWeb{"38000"}, reintentosBreves());
  }
  ResultadoRangos actualizar(const std::vector<AnillaLista>& lista, const std::optional<TramoAnillas>& editado,
                             const std::function<void(const QString&)>& alAvanzar = {}) {
    progreso.clear();
    return actualizarRangosSocio(ruta, socio, kAnioRangos, lista, editado, *rangosWeb, [&](const QString& t) {
      progreso << t;
      if (alAvanzar) alAvanzar(t);
    });
  }
  ResultadoRangos borrar(const std::function<void(const QString&)>& alAvanzar = {}) {
    progreso.clear();
    return borrarRangoSocio(ruta, socio, kAnioRangos, {"ESP", 1000, 1200}, *rangosWeb, [&](const QString& t) {
      progreso << t;
      if (alAvanzar) alAvanzar(t);
    });
  }
  long long deSocio(long long idSocio, const QString& mas = "1=1") {
    return baseWeb->contar("vuv_contpalomas", QStringLiteral("idSocio = %1 AND %2").arg(idSocio).arg(mas));
  }
  // The program's connections to the server killed, as a network cut does.
  void cortar() { matarConexiones(admin); }
};

QString texto(const ResultadoRangos& r) { return r.mensaje ? r.mensaje->texto : QString(); }
// The command's own text, and why below it.
QString propio(const ResultadoRangos& r) { return texto(r).section(QStringLiteral("\n\n"), 0, 0); }
QString causa(const ResultadoRangos& r) { return texto(r).section(QStringLiteral("\n\n"), 1); }

// Assigned rings go up under the member and the range is stored, told how
// many;
// a ring unmarked in the edited range is freed for this club and member
// only, another club's same ring kept; ESP0001150, which the web holds for
// 0002, unmarked too, stays his and is not told freed.
// Whom the web holds each ring for, a range whose 1,201 rings the web
// holds for 1,201 members (each ring n for member 0000 + n of club 00101,
// web member 1000 + n): every ring is named with its own member, across
// the pieces the members are looked up in.
TEST_F(RangosWeb, TitularesDeMasDeMilSocios) {
  escribir(admin, "DELETE FROM vuv_contpalomas");
  QStringList socios, palomas;
  for (int n = 1; n <= 1201; ++n) {
    socios << QStringLiteral("(%1, '%2', 'S', 17)").arg(1000 + n).arg(5000 + n);
    palomas << QStringLiteral("('ESP%1', 2014, %2, 17)").arg(20000 + n, 7, 10, QLatin1Char('0')).arg(1000 + n);
  }
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES " + socios.join(','));
  escribir(admin, "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion) VALUES " + palomas.join(','));
  const auto lista = anillasDeTramo({"ESP", 20001, 21201}, kAnioRangos);
  std::vector<TitularWeb> titulares;
  rangosWeb->unidadWeb([&] { titulares = rangosWeb->titularesWeb(lista, kAnioRangos); });
  ASSERT_EQ(titulares.size(), std::size_t(1201));
  // Every holder, the last of each piece and the first of the next among
  // them.
  int mal = 0;
  for (int n = 1; n <= 1201 && mal < 5; ++n) {
    SCOPED_TRACE(n);
    const TitularWeb& t = titulares[std::size_t(n - 1)];
    const bool bien = t.idSocio == 1000 + n && t.socio == QString::number(5000 + n) && t.club == "00101";
    EXPECT_EQ(t.idSocio, 1000 + n);
    EXPECT_EQ(t.socio, QString::number(5000 + n));
    EXPECT_EQ(t.club, "00101");
    if (!bien) ++mal;
  }
}

TEST_F(RangosWeb, AsignarYLiberar) {
  auto r = actualizar(anillasDeTramo({"ESP", 1300, 1305}, kAnioRangos), std::nullopt);
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(texto(r), "Se han actualizado en la WEB las anillas del socio 0001 del club 00101: 6 anillas asignadas.");
  EXPECT_EQ(deSocio(51, "NumeroAnilla BETWEEN 'ESP0001300' AND 'ESP0001305' AND anio = 2014 AND idDireccion = 17"), 6);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1305"}));
  EXPECT_EQ(progreso.last(), "Actualizando Anilla : 1305");

  auto lista = anillasDeTramo({"ESP", 1000, 1200}, kAnioRangos);
  lista[100].asignar = false;  // ESP0001100
  lista[150].asignar = false;  // ESP0001150
  r = actualizar(lista, TramoAnillas{"ESP", 1000, 1200});
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(texto(r), "Se han actualizado en la WEB las anillas del socio 0001 del club 00101: 199 anillas "
                      "asignadas y 1 anilla liberada.");
  EXPECT_EQ(volcar(admin, "SELECT idDireccion, idSocio FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0001100' "
                          "ORDER BY idDireccion"),
            QStringList({"17|0", "23|61"}));
  EXPECT_EQ(deSocio(52, "NumeroAnilla = 'ESP0001150'"), 1);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1099", "ESP 1101-1149", "ESP 1151-1200", "ESP 1300-1305"}));

  // Unmarked again, the ring is no one's on the web: nothing freed, none
  // told freed.
  r = actualizar(lista, TramoAnillas{"ESP", 1000, 1200});
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(texto(r), "Se han actualizado en la WEB las anillas del socio 0001 del club 00101: 199 anillas asignadas.");
  EXPECT_EQ(volcar(admin, "SELECT idDireccion, idSocio FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0001100' "
                          "ORDER BY idDireccion"),
            QStringList({"17|0", "23|61"}));
}

// An update of ten rings cut after the third: a server that stays away
// leaves none of them on the web and nothing stored (sent again later, all
// ten go); a killed connection is replaced and the update completes.
TEST_F(RangosWeb, ActualizacionCortada) {
  const auto lista = anillasDeTramo({"ESP", 1300, 1309}, kAnioRangos);
  bool hecho = false;
  auto r = actualizar(lista, std::nullopt, [&](const QString& t) {
    if (!hecho && t == "Actualizando Anilla : 1302") {
      hecho = true;
      parar();
    }
  });
  EXPECT_FALSE(r.hecho);
  // Waiting may mend a server that went away: the advice stays, why below it.
  EXPECT_EQ(propio(r), kNoActualizado);
  EXPECT_TRUE(causa(r).contains("No se ha podido conectar con el servidor")) << texto(r).toStdString();
  restaurar();
  EXPECT_EQ(baseWeb->contar("vuv_contpalomas", "NumeroAnilla >= 'ESP0001300'"), 0);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));

  r = actualizar(lista, std::nullopt);
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(deSocio(51, "NumeroAnilla >= 'ESP0001300'"), 10);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1309"}));

  // Killed once after the third ring of another ten: done again whole.
  const auto otra = anillasDeTramo({"ESP", 1400, 1409}, kAnioRangos);
  hecho = false;
  r = actualizar(otra, std::nullopt, [&](const QString& t) {
    if (!hecho && t == "Actualizando Anilla : 1402") {
      hecho = true;
      cortar();
    }
  });
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(deSocio(51, "NumeroAnilla >= 'ESP0001400'"), 10);
  EXPECT_EQ(baseWeb->contar("vuv_contpalomas", "NumeroAnilla >= 'ESP0001400'"), 10);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1309", "ESP 1400-1409"}));
}

// The delete frees the member's rings of the range (not another member's
// nor another club's) and removes the range; with the server stopped half
// way it frees none and keeps the range.
TEST_F(RangosWeb, BorradoDelRango) {
  bool hecho = false;
  auto r = borrar([&](const QString& t) {
    if (!hecho && t.startsWith("1050/")) {
      hecho = true;
      parar();
    }
  });
  restaurar();
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(propio(r), kErrorConexionBorrado);
  EXPECT_TRUE(causa(r).contains("No se ha podido conectar con el servidor")) << texto(r).toStdString();
  EXPECT_EQ(deSocio(51), 200);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));

  rangosWeb = nuevaWeb();
  r = borrar();
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(texto(r), kProcesoRealizado);
  EXPECT_TRUE(progreso.contains("1001/1200 Anilla borrada:ESP0001001-2014"));
  EXPECT_EQ(deSocio(51), 0);
  EXPECT_EQ(deSocio(0, "idDireccion = 17"), 200);
  EXPECT_EQ(deSocio(52), 1);
  EXPECT_EQ(deSocio(61), 1);
  EXPECT_EQ(rangosGuardados(ruta), QStringList());
}

// The federation gives member 0002 (web 52) ESP 1100-1105, inside 0001's
// ESP 1000-1200: a server stopped on the way leaves the web and both
// ranges as they were; done, the six are 0002's on the web (another club's
// ESP0001100 untouched) and cut out of 0001's range, which is said; then
// updating 0001's two ranges as they are leaves the six with 0002 (and
// the second, whose ESP0001150 the web holds for 0002, is refused).
TEST_F(RangosWeb, FederacionSobreElRangoDeOtroSocio) {
  insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0002"}, {"idPasarelaSocio", 52}});
  const ClaveSocio socio2{kClubRangos, "0002"};
  const auto seis = anillasDeFederacion({"ESP", 1100, 1105});
  const auto duenos = [&] {
    return volcar(admin, "SELECT NumeroAnilla, idDireccion, idSocio FROM vuv_contpalomas WHERE anio = 2014 AND "
                         "NumeroAnilla BETWEEN 'ESP0001099' AND 'ESP0001106' ORDER BY NumeroAnilla, idDireccion");
  };
  const QStringList antes = duenos();
  ASSERT_EQ(antes.size(), 9);
  ASSERT_EQ(antes[1], "ESP0001100|17|51");

  bool parado = false;
  auto r = actualizarRangosSocio(ruta, socio2, kAnioRangos, seis, std::nullopt, *rangosWeb, [&](const QString& t) {
    if (!parado && t == "Actualizando Anilla : 1102") {
      parado = true;
      parar();
    }
  });
  restaurar();
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(duenos(), antes);
  EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1200"}));
  EXPECT_EQ(rangosGuardados(ruta, "0002"), QStringList());

  rangosWeb = nuevaWeb();
  r = actualizarRangosSocio(ruta, socio2, kAnioRangos, seis, std::nullopt, *rangosWeb);
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(texto(r), "Se han actualizado en la WEB las anillas del socio 0002 del club 00101: 6 anillas asignadas.\n"
                      "Se han quitado de los rangos del socio 0001: ESP0001100 a ESP0001105.");
  const QStringList despues = {"ESP0001099|17|51", "ESP0001100|17|52", "ESP0001100|23|61", "ESP0001101|17|52",
                               "ESP0001102|17|52", "ESP0001103|17|52", "ESP0001104|17|52", "ESP0001105|17|52",
                               "ESP0001106|17|51"};
  EXPECT_EQ(duenos(), despues);
  EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1200"}));
  EXPECT_EQ(rangosGuardados(ruta, "0002"), QStringList({"ESP 1100-1105"}));

  // Each of 0001's stored ranges, as the window loads it.
  const auto suyos = rangosAnillasSocio(ruta, socio, kAnioRangos);
  ASSERT_EQ(suyos.size(), std::size_t(2));
  r = actualizar(anillasDeTramo(suyos[0].tramo(), kAnioRangos), suyos[0].tramo());
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  r = actualizar(anillasDeTramo(suyos[1].tramo(), kAnioRangos), suyos[1].tramo());
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(texto(r), "No se han actualizado los datos.\n\n" + kAnillasDeOtroSocioEnWeb +
                          "\nSocio 0002: ESP0001150.\n" + kDejarAnillasEnWeb);
  EXPECT_EQ(deSocio(52, "NumeroAnilla = 'ESP0001150'"), 1);
  EXPECT_EQ(duenos(), despues);
  EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1200"}));
}

// The federation gives 0012 (web 62) ESP 1031-1040 of 0001's range and
// the web takes them, but the ranges file is not written (its save
// refused, as a run killed between the web's commit and the save leaves
// it too): the file still gives them to 0001, the web to 0012. Updating
// 0001's range as it is is refused before anything is written on the web,
// naming whom the web holds which rings for. The federation giving them
// in an update moves them from 0012 all the same; a ring the web holds for
// no one goes as before.
TEST_F(RangosWeb, LaWebLasTieneParaOtroSocio) {
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES (62, '0012', 'Ana', 17)");
  insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0012"}, {"idPasarelaSocio", 62}});
  insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0002"}, {"idPasarelaSocio", 52}});
  const ClaveSocio socio12{kClubRangos, "0012"};
  {
    const Conexion db(abrirRangosAnillas(ruta));
    ejecutar(db, "CREATE TRIGGER rechazo BEFORE INSERT ON RangoAnillasSocio WHEN NEW.CodigoSocio = '0012' "
                 "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
  }
  auto r = actualizarRangosSocio(ruta, socio12, kAnioRangos, anillasDeFederacion({"ESP", 1031, 1040}), std::nullopt,
                                 *rangosWeb);
  ASSERT_FALSE(r.hecho);
  EXPECT_TRUE(texto(r).contains("Vuelva a pulsar")) << texto(r).toStdString();
  {
    const Conexion db(abrirRangosAnillas(ruta));
    ejecutar(db, "DROP TRIGGER rechazo");
  }
  EXPECT_EQ(deSocio(62), 10);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
  EXPECT_EQ(rangosGuardados(ruta, "0012"), QStringList());

  // Every web row a write would touch, with its note (a write signs it).
  const auto web = [&] {
    return volcar(admin, "SELECT idPaloma, NumeroAnilla, anio, idSocio, idDireccion, COALESCE(Notas, '-') "
                         "FROM vuv_contpalomas ORDER BY idPaloma");
  };
  const QStringList antes = web();
  const long long contenidos = baseWeb->contar("vuv_ppalcontenidos", "1=1");
  r = actualizar(anillasDeTramo({"ESP", 1000, 1200}, kAnioRangos), TramoAnillas{"ESP", 1000, 1200});
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
  EXPECT_EQ(texto(r), "No se han actualizado los datos.\n\nEstas anillas son en la WEB de otro socio, y "
                      "actualizarlas se las quitaría:\nSocio 0002: ESP0001150.\nSocio 0012: ESP0001031 a "
                      "ESP0001040.\nDesmárquelas en la lista para dejárselas a ese socio. \"Asignar Anillas "
                      "Federacion\" en la ventana de ese socio las guarda también en sus rangos y las quita de los "
                      "de este.");
  EXPECT_TRUE(progreso.isEmpty()) << progreso.join(", ").toStdString();
  EXPECT_EQ(web(), antes);
  EXPECT_EQ(baseWeb->contar("vuv_ppalcontenidos", "1=1"), contenidos);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));

  // The federation gives the ten to 0002 in this very update: taken from
  // 0012 on the web, from 0001 in the file.
  r = actualizarRangosSocio(ruta, {kClubRangos, "0002"}, kAnioRangos, anillasDeFederacion({"ESP", 1031, 1040}),
                            std::nullopt, *rangosWeb);
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(texto(r), "Se han actualizado en la WEB las anillas del socio 0002 del club 00101: 10 anillas asignadas.\n"
                      "Se han quitado de los rangos del socio 0001: ESP0001031 a ESP0001040.");
  EXPECT_EQ(deSocio(62), 0);
  EXPECT_EQ(deSocio(52, "NumeroAnilla BETWEEN 'ESP0001031' AND 'ESP0001040' AND idDireccion = 17"), 10);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1030", "ESP 1041-1200"}));
  EXPECT_EQ(rangosGuardados(ruta, "0002"), QStringList({"ESP 1031-1040"}));

  // A ring the web holds for no one (ESP0001300) goes to 0001 in its own
  // row, next to one not on the web yet.
  escribir(admin, "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion) VALUES ('ESP0001300', "
                  "2014, 0, 17)");
  const QString libre = valor(admin, "SELECT idPaloma FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0001300'").toString();
  r = actualizar(anillasDeTramo({"ESP", 1300, 1301}, kAnioRangos), std::nullopt);
  ASSERT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(texto(r), "Se han actualizado en la WEB las anillas del socio 0001 del club 00101: 2 anillas asignadas.");
  EXPECT_EQ(volcar(admin, "SELECT idPaloma = " + libre + ", NumeroAnilla, idSocio FROM vuv_contpalomas WHERE "
                          "NumeroAnilla >= 'ESP0001300' ORDER BY NumeroAnilla"),
            QStringList({"1|ESP0001300|51", "0|ESP0001301|51"}));
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1030", "ESP 1041-1200", "ESP 1300-1301"}));
}

// A club the web does not know is refused before anything is freed, and
// the update says which (not to try later); for a member the web does not
// know no ring is freed, and the update says so.
TEST_F(RangosWeb, SinIdentificadores) {
  escribir(base->db, "UPDATE Club SET idPasarelaClub = 0");
  escribir(admin, "UPDATE vuv_contdirecciones SET codigoclub = '99999' WHERE idDireccion = 17");
  auto r = borrar();
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(texto(r), kClubNoExisteEnWeb);
  EXPECT_EQ(deSocio(51), 200);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
  r = actualizar(anillasDeTramo({"ESP", 1300, 1301}, kAnioRangos), std::nullopt);
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(texto(r), "No se han actualizado los datos.\n\nNo existe el club 00101 en la WEB.");

  escribir(admin, "UPDATE vuv_contdirecciones SET codigoclub = '00101' WHERE idDireccion = 17");
  escribir(base->db, "UPDATE Socio SET idPasarelaSocio = 0");
  escribir(admin, "DELETE FROM vuv_contsocios WHERE idSocio = 51");
  r = borrar();
  EXPECT_TRUE(r.hecho) << texto(r).toStdString();
  EXPECT_EQ(deSocio(51), 200);
  EXPECT_EQ(deSocio(0), 0);
  r = actualizar(anillasDeTramo({"ESP", 1300, 1301}, kAnioRangos), std::nullopt);
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(texto(r), "No se han actualizado los datos.\n\nNo existe el socio 0001 del club 00101 en la WEB.");
  EXPECT_EQ(baseWeb->contar("vuv_contpalomas", "NumeroAnilla >= 'ESP0001300'"), 0);
}

// A web that cannot be reached for a reason waiting does not mend (the
// password refused, no server in the settings): the update and the delete
// each say why below their own text, without the advice to try later;
// nothing changes on either side.
TEST_F(RangosWeb, SinConexionDiceElPorque) {
  struct Caso {
    const char* que;
    bool conServidor;
    const char* causa;  // how why begins
  };
  const Caso casos[] = {
      {"contraseña", true, "No se ha podido abrir la base de datos "},
      {"sin servidor", false, "No hay ningún servidor WEB en los parámetros del sistema."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    DatosServidor mala = *servidor;
    mala.clave = QStringLiteral("otra-clave-7731");
    web::AccesoWeb acceso;
    acceso.servidor = [&]() -> std::optional<DatosServidor> {
      if (!c.conServidor) return std::nullopt;
      return mala;
    };
    acceso.reintentos = reintentosBreves();
    for (const bool borrado : {false, true}) {
      SCOPED_TRACE(borrado ? "borrar" : "actualizar");
      const auto conexion = acceso.conexion();
      const auto sinWeb = web::rangosAnillasWeb(conexion.get(), base->db, web::FirmaWeb{"38000"});
      const auto r = borrado ? borrarRangoSocio(ruta, socio, kAnioRangos, {"ESP", 1000, 1200}, *sinWeb)
                             : actualizarRangosSocio(ruta, socio, kAnioRangos,
                                                     anillasDeTramo({"ESP", 1300, 1301}, kAnioRangos), std::nullopt,
                                                     *sinWeb);
      EXPECT_FALSE(r.hecho);
      ASSERT_TRUE(r.mensaje);
      EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
      const QString propioEsperado = borrado ? kErrorConexionBorrado
                                     : c.conServidor ? QStringLiteral("Error al establecer la conexión con la WEB.")
                                                     : QStringLiteral("No se han actualizado los datos.");
      EXPECT_EQ(propio(r), propioEsperado);
      EXPECT_TRUE(causa(r).startsWith(QString::fromUtf8(c.causa))) << texto(r).toStdString();
      if (c.conServidor) {
        EXPECT_TRUE(causa(r).contains("El servidor no acepta el usuario vindaro con esa contraseña."))
            << texto(r).toStdString();
      }
      EXPECT_FALSE(texto(r).contains("Inténtelo más tarde")) << texto(r).toStdString();
      EXPECT_FALSE(texto(r).contains(mala.clave));
    }
  }
  EXPECT_EQ(deSocio(51), 200);
  EXPECT_EQ(baseWeb->contar("vuv_contpalomas", "NumeroAnilla >= 'ESP0001300'"), 0);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
}

}  // namespace
