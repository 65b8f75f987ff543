// The census file and its download from the web, on the test server; the
// census lookups on a census file and on the main database.

#include "BaseWeb.h"
#include "fixtures/Fixtures.h"
#include "registers/Clubes.h"
#include "web/BaseCenso.h"
#include "web/DescargaCenso.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

using namespace vindaro;
using namespace vindaro::web;

namespace {

// The web of the census cases: clubs 00101 (17) and 00202 (18); members 41
// and 42 of club 17, 51 of club 18 (also coded 0012); active pigeons 305
// and 306 (no year, no colour) of club 17 and 308 of club 18, withdrawn
// from the census (Estado 0) 307 and 309.
void cargarWebCenso(const QSqlDatabase& db) {
  escribir(db, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES "
               "(17, '00101', 'C.D. NORTE'), (18, '00202', 'C.D. SUR')");
  escribir(db, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, Licencia, "
               "LicenciaNacional) VALUES "
               "(41, '0012', 'Ana ', 'Gil ', 17, 0, '12345678Z', 'L-41', 1), "
               "(42, '0013', NULL, '', 17, 1, NULL, NULL, 0), "
               "(51, '0012', 'Luis', 'Paz', 18, 0, 'X1', 'L-51', 0)");
  escribir(db, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
               "Baja, EnBaseDatosFederacion, EnListaViaje, Notas) VALUES "
               "(305, 'ESP0000305', 2014, 41, 17, 'AZUL', 0, 1, 0, 1, 0, '00101-01-03-2014'), "
               "(306, 'esp 306''b', NULL, 42, 17, NULL, 1, 1, 0, 0, 1, NULL), "
               "(307, 'ESP0000307', 2014, 41, 17, 'ROJO', 0, 0, 0, 0, 0, ''), "
               "(308, 'CAN0000308', 2013, 51, 18, 'GRIS', 1, 1, 0, 0, 0, ''), "
               "(309, 'CAN0000309', 2013, 51, 18, 'GRIS', 1, 0, 0, 0, 0, '')");
}

// A census that held something before the run: a member and a pigeon the
// web no longer has, the pigeon already analysed. `antiguo`: the file as
// older versions made it, without the index of a member's pigeons.
void cargarCensoPrevio(const QString& carpeta, bool antiguo = false) {
  const Conexion c(abrirOCrearBDCenso(carpeta));
  escribir(c, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (90, '0090', 17)");
  escribir(c, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, "
              "NumeroAnillaFormateado, repetido) VALUES (900, 'ESP0000900', 2012, 90, 17, 1, 'ESP0000900', 0)");
  if (antiguo) escribir(c, "DROP INDEX vuv_contpalomas_idSocio");
}

// Whether the census file's pigeons are indexed by member.
bool indicePorSocio(const QString& carpeta) {
  const Conexion c(abrirSqlite(rutaBDCenso(carpeta), true));
  return valor(c, "SELECT COUNT(*) FROM pragma_index_info('vuv_contpalomas_idSocio') WHERE name = 'idSocio'").toInt() == 1;
}

std::set<long long> ids(const QSqlDatabase& db, const char* sql) {
  std::set<long long> r;
  for (const Fila& f : filas(db, QString::fromLatin1(sql))) r.insert(f.first().toLongLong());
  return r;
}

struct EstadoCenso {
  std::set<long long> socios, palomas;
  std::set<QString> clubes;
};

EstadoCenso leerCenso(const QString& carpeta) {
  const Conexion c(abrirBDCenso(carpeta));
  EstadoCenso e;
  e.socios = ids(c, "SELECT idSocio FROM vuv_contsocios");
  e.palomas = ids(c, "SELECT idPaloma FROM vuv_contpalomas");
  for (const Fila& f : filas(c, "SELECT Codigo FROM club")) e.clubes.insert(f.first().toString());
  return e;
}

struct CasoDescarga {
  const char* nombre;
  QString club, socio;
  std::set<long long> socios, palomas;  // besides the census's previous 90 and 900
  std::set<QString> clubes;
  TipoMensaje tipo;
  QString mensaje;
};

class DescargaCenso : public ::testing::TestWithParam<CasoDescarga> {};

// Which web rows each scope brings, and that a club or member the web does
// not know brings nothing (it used to bring the whole federation).
TEST_P(DescargaCenso, Ambito) {
  const CasoDescarga& c = GetParam();
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebCenso(web.db);
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  cargarCensoPrevio(carpeta.path());

  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  const ResultadoDescargaCenso r = descargarCensoWeb(base.db, conexion, carpeta.path(), c.club, c.socio);
  EXPECT_EQ(r.mensaje.tipo, c.tipo);
  EXPECT_EQ(r.mensaje.texto, c.mensaje);
  EXPECT_EQ(r.mensaje.titulo, QStringLiteral("VINDARO"));

  const EstadoCenso e = leerCenso(carpeta.path());
  std::set<long long> socios{90}, palomas{900};
  socios.insert(c.socios.begin(), c.socios.end());
  palomas.insert(c.palomas.begin(), c.palomas.end());
  EXPECT_EQ(e.socios, socios);
  EXPECT_EQ(e.palomas, palomas);
  EXPECT_EQ(e.clubes, c.clubes);
}

const std::set<QString> kTodosLosClubes{QStringLiteral("00101"), QStringLiteral("00202")};
const QString kExito = QStringLiteral("Proceso realizado con éxito");

INSTANTIATE_TEST_SUITE_P(
    Casos, DescargaCenso,
    ::testing::Values(
        CasoDescarga{"TodaLaFederacion", "", "", {41, 42, 51}, {305, 306, 308}, kTodosLosClubes, TipoMensaje::Informacion, kExito},
        CasoDescarga{"UnClubSoloSusSocios", "00101", "", {41, 42}, {305, 306}, kTodosLosClubes, TipoMensaje::Informacion, kExito},
        CasoDescarga{"UnSocio", "00101", "0012", {41}, {305}, kTodosLosClubes, TipoMensaje::Informacion, kExito},
        CasoDescarga{"SocioNoEnLaWeb", "00101", "9999", {}, {}, {}, TipoMensaje::Critico, QStringLiteral("No existe el socio")},
        CasoDescarga{"ClubNoEnLaWeb", "00999", "", {}, {}, {}, TipoMensaje::Critico, QStringLiteral("No existe el club en la WEB.")},
        CasoDescarga{"SocioSinClub", "", "0012", {}, {}, {}, TipoMensaje::Critico, QStringLiteral("No existe el socio")},
        CasoDescarga{"ClubDeBlancos", "   ", "", {}, {}, {}, TipoMensaje::Critico, QStringLiteral("No existe el club en la WEB.")},
        CasoDescarga{"CodigoConComilla", "00101", "0'12", {}, {}, {}, TipoMensaje::Critico, QStringLiteral("No existe el socio")}),
    [](const auto& i) { return std::string(i.param.nombre); });

// What a new member and a new pigeon hold, and the progress texts.
TEST(DescargaCensoFilas, NuevasComoVienenDeLaWeb) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebCenso(web.db);
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  QStringList textos;
  const long long conexionesAntes = web.conexionesDelServidor();
  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  const auto r = descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {},
                                   [&](const QString& t) { textos << t; });
  ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
  // One connection for the whole run (besides the count's own query).
  EXPECT_EQ(web.conexionesDelServidor() - conexionesAntes, 1);
  EXPECT_FALSE(r.lineaVisible);
  EXPECT_EQ(textos, QStringList({"17/41", "17/42", "18/51", "17/41/305", "17/42/306", "18/51/308"}));

  const Conexion c(abrirBDCenso(carpeta.path()));
  // Members: the web's eight columns and its licence flag; the rest 0 or
  // one blank, empty web values one blank.
  const Fila ana = fila(c, "SELECT * FROM vuv_contsocios WHERE idSocio = 41");
  EXPECT_EQ(ana.value("Codigo").toString(), "0012");
  EXPECT_EQ(ana.value("Nombre").toString(), "Ana ");
  EXPECT_EQ(ana.value("Apellidos").toString(), "Gil ");
  EXPECT_EQ(ana.value("idDireccion").toLongLong(), 17);
  EXPECT_EQ(ana.value("NIF").toString(), "12345678Z");
  EXPECT_EQ(ana.value("Licencia").toString(), "L-41");
  EXPECT_EQ(ana.value("LicenciaNacional").toInt(), 1);
  EXPECT_EQ(ana.value("TanDem").toInt(), 0);
  for (const char* col : {"NombreT1", "ApellidosT1", "NIFT1", "LicenciaT1", "NombreT2", "ApellidosT2", "NIFT2", "LicenciaT2"})
    EXPECT_EQ(ana.value(col).toString(), " ") << col;
  const Fila otro = fila(c, "SELECT * FROM vuv_contsocios WHERE idSocio = 42");
  EXPECT_EQ(otro.value("Nombre").toString(), " ");
  EXPECT_EQ(otro.value("Apellidos").toString(), " ");
  EXPECT_EQ(otro.value("NIF").toString(), " ");
  EXPECT_EQ(otro.value("Baja").toInt(), 1);
  EXPECT_EQ(otro.value("LicenciaNacional").toInt(), 0);

  // Pigeons as they come: no year stays empty, the ring as typed (quote
  // included), and the analysis's columns empty.
  const Fila p305 = fila(c, "SELECT * FROM vuv_contpalomas WHERE idPaloma = 305");
  EXPECT_EQ(p305.value("NumeroAnilla").toString(), "ESP0000305");
  EXPECT_EQ(p305.value("anio").toInt(), 2014);
  EXPECT_EQ(p305.value("Color").toString(), "AZUL");
  EXPECT_EQ(p305.value("EnBaseDatosFederacion").toInt(), 1);
  EXPECT_EQ(p305.value("Notas").toString(), "00101-01-03-2014");
  EXPECT_TRUE(p305.value("NumeroAnillaFormateado").isNull());
  EXPECT_TRUE(p305.value("repetido").isNull());
  const Fila p306 = fila(c, "SELECT * FROM vuv_contpalomas WHERE idPaloma = 306");
  EXPECT_EQ(p306.value("NumeroAnilla").toString(), "esp 306'b");
  EXPECT_TRUE(p306.value("anio").isNull());
  EXPECT_TRUE(p306.value("Color").isNull());
  EXPECT_EQ(p306.value("Sexo").toInt(), 1);
  EXPECT_EQ(p306.value("EnListaViaje").toInt(), 1);
  EXPECT_EQ(p306.value("Estado").toInt(), 1);

  const Fila club = fila(c, "SELECT * FROM club WHERE Codigo = '00202'");
  EXPECT_EQ(club.value("Nombre").toString(), "C.D. SUR");
  EXPECT_EQ(club.value("idPasarelaClub").toLongLong(), 18);
}

// Each web row the download reads ends in one count, one row of every
// kind: members 41 already in the file (kept as it is), 42 and 51 added;
// pigeons 305 already there (refreshed), 306 and 308 added; clubs 17 added,
// 18 already there under its identifier, 19 (code 00101 again, another
// identifier) and 20 (a code the file holds without identifier) left out
// and named, 21 added. The members and pigeons copied, the run is told
// done in part, never "con éxito".
TEST(DescargaCensoFilas, CadaFilaLeidaEnUnaCuenta) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebCenso(web.db);
  escribir(web.db, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES "
                   "(19, '00101', 'C.D. NORTE BIS'), (20, '00303', 'C.D. ESTE'), (21, '00404', 'C.D. OESTE')");
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  {
    const Conexion c(abrirOCrearBDCenso(carpeta.path()));
    escribir(c, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES (41, '0012', 'Antes', 17)");
    escribir(c, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado) "
                "VALUES (305, 'ESP0000305', 2013, 41, 17, 1)");
    escribir(c, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00202', 'SUR', 18), ('00303', 'ESTE', NULL)");
  }
  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  const auto r = descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {});
  EXPECT_TRUE(r.exito);
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensaje.texto, QStringLiteral("Proceso realizado en parte: los socios y las palomas se han copiado en el "
                                            "censo.\nClubes de la WEB que no se han copiado en el censo: 2\n"
                                            "- 00101 (WEB 19): el censo ya tiene ese código con el identificador WEB "
                                            "17.\n- 00303 (WEB 20): el censo ya tiene ese código sin identificador "
                                            "WEB."));
  auto cuenta = [](const CuentaDescargaCenso& c) {
    return std::vector<int>({c.leidos, c.anadidos, c.yaEstaban, c.dejados});
  };
  EXPECT_EQ(cuenta(r.socios), std::vector<int>({3, 2, 1, 0}));
  EXPECT_EQ(cuenta(r.palomas), std::vector<int>({3, 2, 1, 0}));
  EXPECT_EQ(cuenta(r.clubes), std::vector<int>({5, 2, 1, 2}));

  const Conexion c(abrirBDCenso(carpeta.path()));
  EXPECT_EQ(valor(c, "SELECT Nombre FROM vuv_contsocios WHERE idSocio = 41").toString(), "Antes");
  EXPECT_EQ(valor(c, "SELECT anio FROM vuv_contpalomas WHERE idPaloma = 305").toInt(), 2014);
  QStringList clubes;
  for (const Fila& f : filas(c, "SELECT Codigo, idPasarelaClub FROM club ORDER BY Codigo, idPasarelaClub"))
    clubes << f.value("Codigo").toString() + u'|' + f.value("idPasarelaClub").toString();
  EXPECT_EQ(clubes, QStringList({"00101|17", "00202|18", "00303|", "00404|21"}));

  // Nothing left out: done, as it was said.
  escribir(web.db, "DELETE FROM vuv_contdirecciones WHERE idDireccion IN (19, 20)");
  ConexionWeb otra(web.datos, pruebas::reintentosBreves());
  const auto hecho = descargarCensoWeb(base.db, otra, carpeta.path(), {}, {});
  EXPECT_EQ(hecho.mensaje.tipo, TipoMensaje::Informacion);
  EXPECT_EQ(hecho.mensaje.texto, kExito);
  EXPECT_EQ(cuenta(hecho.clubes), std::vector<int>({3, 0, 3, 0}));
  EXPECT_EQ(cuenta(hecho.socios), std::vector<int>({3, 0, 3, 0}));
}

// A second download refreshes the census pigeons from the web and keeps
// the analysis's columns; census members keep what they hold; a pigeon
// gone from the census on the web stays; nothing is deleted; a club the
// file holds is left as it is.
TEST(DescargaCensoFilas, SegundaDescarga) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebCenso(web.db);
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  {
    ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
    ASSERT_TRUE(descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {}).exito);
    const Conexion c(abrirBDCenso(carpeta.path()));
    escribir(c, "UPDATE vuv_contpalomas SET NumeroAnillaFormateado = 'ESP0000305', repetido = -1 WHERE idPaloma = 305");
    escribir(c, "UPDATE club SET Nombre = 'NOMBRE LOCAL' WHERE Codigo = '00101'");
  }
  escribir(web.db, "UPDATE vuv_contpalomas SET NumeroAnilla = 'ESP0000399', anio = 2015, idSocio = 51, "
                   "idDireccion = 18, Color = 'ROJO', Sexo = 1, Baja = 1, EnBaseDatosFederacion = 0, EnListaViaje = 1, "
                   "Notas = '00202-02-02-2015' WHERE idPaloma = 305");
  escribir(web.db, "UPDATE vuv_contpalomas SET Estado = 0, Color = 'NEGRO' WHERE idPaloma = 306");
  escribir(web.db, "DELETE FROM vuv_contpalomas WHERE idPaloma = 308");
  escribir(web.db, "UPDATE vuv_contsocios SET Nombre = 'Eva', LicenciaNacional = 0, Licencia = 'L-99' WHERE idSocio = 41");
  escribir(web.db, "UPDATE vuv_contdirecciones SET nombre = 'OTRO' WHERE idDireccion = 17");

  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  const auto r = descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {});
  ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();

  const Conexion c(abrirBDCenso(carpeta.path()));
  const Fila p = fila(c, "SELECT * FROM vuv_contpalomas WHERE idPaloma = 305");
  EXPECT_EQ(p.value("NumeroAnilla").toString(), "ESP0000399");
  EXPECT_EQ(p.value("anio").toInt(), 2015);
  EXPECT_EQ(p.value("idSocio").toLongLong(), 51);
  EXPECT_EQ(p.value("idDireccion").toLongLong(), 18);
  EXPECT_EQ(p.value("Color").toString(), "ROJO");
  EXPECT_EQ(p.value("Sexo").toInt(), 1);
  EXPECT_EQ(p.value("Estado").toInt(), 1);
  EXPECT_EQ(p.value("Baja").toInt(), 1);
  EXPECT_EQ(p.value("EnBaseDatosFederacion").toInt(), 0);
  EXPECT_EQ(p.value("EnListaViaje").toInt(), 1);
  EXPECT_EQ(p.value("Notas").toString(), "00202-02-02-2015");
  EXPECT_EQ(p.value("NumeroAnillaFormateado").toString(), "ESP0000305");
  EXPECT_EQ(p.value("repetido").toInt(), -1);
  // No longer in the web's census, or gone from the web: as they were.
  EXPECT_TRUE(fila(c, "SELECT Color FROM vuv_contpalomas WHERE idPaloma = 306").value("Color").isNull());
  EXPECT_EQ(valor(c, "SELECT NumeroAnilla FROM vuv_contpalomas WHERE idPaloma = 308").toString(), "CAN0000308");
  const Fila ana = fila(c, "SELECT * FROM vuv_contsocios WHERE idSocio = 41");
  EXPECT_EQ(ana.value("Nombre").toString(), "Ana ");
  EXPECT_EQ(ana.value("LicenciaNacional").toInt(), 1);
  EXPECT_EQ(ana.value("Licencia").toString(), "L-41");
  EXPECT_EQ(valor(c, "SELECT COUNT(*) FROM vuv_contsocios").toInt(), 3);
  EXPECT_EQ(valor(c, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 3);
  EXPECT_EQ(valor(c, "SELECT COUNT(*) FROM club").toInt(), 2);
  EXPECT_EQ(valor(c, "SELECT Nombre FROM club WHERE Codigo = '00101'").toString(), "NOMBRE LOCAL");
}

// A missing census file is made by the download with its four tables,
// readable and writable by its owner only.
TEST(BaseCenso, CreadaPorLaDescarga) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  ASSERT_TRUE(descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {}).exito);
  const QString ruta = carpeta.filePath("zeravorodero.rer");
  ASSERT_TRUE(QFileInfo::exists(ruta));
  EXPECT_EQ(QFile::permissions(ruta) & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser);
  const Conexion c(abrirSqlite(ruta, true));
  for (const char* t : {"vuv_contsocios", "vuv_contpalomas", "vuv_contpalomasIncidencias", "club"})
    EXPECT_EQ(valor(c, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {t}).toInt(), 1) << t;
  EXPECT_TRUE(indicePorSocio(carpeta.path()));
}

// A census file made by an older version, without the index of a member's
// pigeons: the download adds it in its own unit, and keeps the rows; a
// download that fails leaves the file as it was (see DescargaCensoCortada).
TEST(BaseCenso, DescargaSobreFicheroAntiguo) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebCenso(web.db);
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  cargarCensoPrevio(carpeta.path(), true);
  ASSERT_FALSE(indicePorSocio(carpeta.path()));
  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  const auto r = descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {});
  ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
  EXPECT_TRUE(indicePorSocio(carpeta.path()));
  const EstadoCenso e = leerCenso(carpeta.path());
  EXPECT_EQ(e.palomas, (std::set<long long>{305, 306, 308, 900}));
}

// An empty census file (an older version's download killed while it made
// the file) counts as not made: the download makes it and fills it.
TEST(BaseCenso, DescargaSobreFicheroVacio) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebCenso(web.db);
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  QFile vacio(carpeta.filePath("zeravorodero.rer"));
  ASSERT_TRUE(vacio.open(QIODevice::WriteOnly));
  vacio.close();
  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  const auto r = descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {});
  ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
  EXPECT_EQ(leerCenso(carpeta.path()).palomas, (std::set<long long>{305, 306, 308}));
}

// A census file that is no census of this program: the download says why,
// naming the file and the table, and writes nothing; opening without the
// download creates nothing.
struct CasoFicheroMalo {
  const char* nombre;
  std::function<void(const QString& ruta)> preparar;
  QString motivo;  // part of the reason after "Error en la descarga. "
};

class BaseCensoMala : public ::testing::TestWithParam<CasoFicheroMalo> {};

TEST_P(BaseCensoMala, DescargaRechazada) {
  const CasoFicheroMalo& c = GetParam();
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebCenso(web.db);
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  const QString ruta = carpeta.filePath("zeravorodero.rer");
  c.preparar(ruta);
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray antes = f.readAll();
  f.close();

  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  const auto r = descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {});
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
  EXPECT_TRUE(r.mensaje.texto.startsWith("Error en la descarga. ")) << r.mensaje.texto.toStdString();
  EXPECT_TRUE(r.mensaje.texto.contains(ruta)) << r.mensaje.texto.toStdString();
  EXPECT_TRUE(r.mensaje.texto.contains(c.motivo)) << r.mensaje.texto.toStdString();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), antes);
}

void sinTabla(const QString& ruta, const char* tabla) {
  { const Conexion c(abrirOCrearBDCenso(QFileInfo(ruta).path())); }
  const Conexion c(abrirSqlite(ruta));
  escribir(c, QStringLiteral("DROP TABLE %1").arg(QLatin1String(tabla)));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BaseCensoMala,
    ::testing::Values(
        CasoFicheroMalo{"NoEsBaseDeDatos",
                        [](const QString& ruta) {
                          QFile f(ruta);
                          f.open(QIODevice::WriteOnly);
                          f.write("Socio;Paloma\n0012;ESP0000305\n");
                        },
                        QStringLiteral("no es una base de datos")},
        CasoFicheroMalo{"SinTablaClub", [](const QString& ruta) { sinTabla(ruta, "club"); },
                        QStringLiteral("le falta la tabla club")},
        CasoFicheroMalo{"SinColumnaRepetido",
                        [](const QString& ruta) {
                          sinTabla(ruta, "vuv_contpalomas");
                          const Conexion c(abrirSqlite(ruta));
                          escribir(c, "CREATE TABLE VUV_CONTPALOMAS (IDPALOMA INTEGER, NUMEROANILLA TEXT, ANIO INTEGER, "
                                      "IDSOCIO INTEGER, IDDIRECCION INTEGER, COLOR TEXT, SEXO INTEGER, ESTADO INTEGER, "
                                      "BAJA INTEGER, ENBASEDATOSFEDERACION INTEGER, ENLISTAVIAJE INTEGER, NOTAS TEXT, "
                                      "NUMEROANILLAFORMATEADO TEXT)");
                        },
                        QStringLiteral("a la tabla vuv_contpalomas le falta la columna repetido")}),
    [](const auto& i) { return std::string(i.param.nombre); });

// The analysis, prints and transfers open the file without creating it.
TEST(BaseCenso, AbrirSinCrear) {
  QTemporaryDir carpeta;
  const QString ruta = carpeta.filePath("zeravorodero.rer");
  try {
    abrirBDCenso(carpeta.path());
    ADD_FAILURE() << "a missing census file was opened";
  } catch (const ErrorBD& e) {
    EXPECT_EQ(e.texto(), QStringLiteral("No existe la base de datos del censo %1.").arg(ruta));
  }
  EXPECT_FALSE(QFileInfo::exists(ruta));
  // Column names in any case are the same columns.
  {
    const Conexion c(abrirSqlite(ruta));
    crearEsquemaCenso(c);
    escribir(c, "ALTER TABLE club RENAME COLUMN idPasarelaClub TO IDPASARELACLUB");
  }
  EXPECT_NO_THROW(Conexion(abrirBDCenso(carpeta.path())));
}

// The server stopped while the pigeons are read: the file as it was, or,
// when the run made it, its tables and no rows; the reason given and the
// progress line hidden.
class DescargaCensoCortada : public ::testing::TestWithParam<bool> {};

TEST_P(DescargaCensoCortada, FicheroComoEstaba) {
  const bool habia = GetParam();
  if (!pruebas::servidorDePruebas()) GTEST_SKIP() << pruebas::kSinServidor;
  pruebas::ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  {
    Conexion admin(abrirMysql(servidor.local()));
    pruebas::cargarEsquemaWeb(admin);
    cargarWebCenso(admin);
  }
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  // The file there is as an older version made it.
  if (habia) cargarCensoPrevio(carpeta.path(), true);

  ConexionWeb conexion(servidor.local(), pruebas::reintentosBreves());
  QStringList textos;
  const auto r = descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {}, [&](const QString& t) {
    // After the members are written, before the pigeons are read.
    if (textos.isEmpty()) servidor.detener();
    textos << t;
  });
  EXPECT_FALSE(r.exito);
  EXPECT_FALSE(r.lineaVisible);
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
  EXPECT_TRUE(r.mensaje.texto.startsWith("Error en la descarga. ")) << r.mensaje.texto.toStdString();
  EXPECT_GT(r.mensaje.texto.size(), QStringLiteral("Error en la descarga. ").size());
  EXPECT_FALSE(textos.filter("/305").size()) << "a pigeon was read";

  const EstadoCenso e = leerCenso(carpeta.path());
  EXPECT_EQ(e.socios, habia ? std::set<long long>{90} : std::set<long long>{});
  EXPECT_EQ(e.palomas, habia ? std::set<long long>{900} : std::set<long long>{});
  EXPECT_TRUE(e.clubes.empty());
  EXPECT_EQ(indicePorSocio(carpeta.path()), !habia);
}

INSTANTIATE_TEST_SUITE_P(Casos, DescargaCensoCortada, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "FicheroConFilas" : "FicheroNuevo"); });

// The web cannot be reached: the reason given, nothing copied.
TEST(DescargaCensoFilas, SinServidor) {
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  cargarCensoPrevio(carpeta.path());
  ConexionWeb conexion(pruebas::servidorAusente(), pruebas::reintentosBreves());
  const auto r = descargarCensoWeb(base.db, conexion, carpeta.path(), {}, {});
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
  EXPECT_TRUE(r.mensaje.texto.startsWith("Error en la descarga. ")) << r.mensaje.texto.toStdString();
  EXPECT_GT(r.mensaje.texto.size(), QStringLiteral("Error en la descarga. ").size());
  const EstadoCenso e = leerCenso(carpeta.path());
  EXPECT_EQ(e.socios, std::set<long long>{90});
  EXPECT_EQ(e.palomas, std::set<long long>{900});
}

// A refused download creates no census file: a club or member not on the
// web, a blank club, a member without club, a web that cannot be reached.
TEST(DescargaCensoFilas, RechazadaNoCreaElFichero) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebCenso(web.db);
  fixtures::BaseTemporal base;
  struct Caso {
    const char* que;
    QString club, socio;
    bool sinServidor;
  };
  for (const Caso& c : {Caso{"club 00999", "00999", "", false}, Caso{"club de blancos", "   ", "", false},
                        Caso{"socio 9999", "00101", "9999", false}, Caso{"socio sin club", "", "0012", false},
                        Caso{"sin servidor", "", "", true}}) {
    SCOPED_TRACE(c.que);
    QTemporaryDir carpeta;
    ConexionWeb conexion(c.sinServidor ? pruebas::servidorAusente() : web.datos, pruebas::reintentosBreves());
    const ResultadoDescargaCenso r = descargarCensoWeb(base.db, conexion, carpeta.path(), c.club, c.socio);
    EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
    EXPECT_FALSE(QFileInfo::exists(QDir(carpeta.path()).filePath("zeravorodero.rer")));
  }
}

// ---- Lookups ---------------------------------------------------------------

// A census file with clubs 00101 (17), 00202 (no identifier) and 00303
// (a blank one); members 0012 of club 17 (41) and of no club (60).
void cargarCensoConsultas(const QSqlDatabase& c) {
  escribir(c, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'C.D. NORTE', 17), "
              "('00202', 'C.D. SUR', NULL), ('00303', 'C.D. ESTE', ' ')");
  escribir(c, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion) VALUES "
              "(41, '0012', 'Ana ', 'Gil ', 17), (60, '0012', 'Sin', 'Club', 0)");
}

TEST(ConsultasCenso, PorCodigoYPorIdentificador) {
  QTemporaryDir carpeta;
  { const Conexion c(abrirOCrearBDCenso(carpeta.path())); cargarCensoConsultas(c); }
  const Conexion c(abrirBDCenso(carpeta.path()));

  struct CasoClub { QString codigo; long long id; };
  for (const CasoClub& k : {CasoClub{"00101", 17}, CasoClub{"00202", 0}, CasoClub{"00303", 0}, CasoClub{"00999", 0},
                            CasoClub{"00'01", 0}})
    EXPECT_EQ(idWebClubCenso(c, k.codigo), k.id) << k.codigo.toStdString();

  struct CasoSocio { QString socio, club; long long id; };
  for (const CasoSocio& k : {CasoSocio{"0012", "00101", 41}, CasoSocio{"0012", "00999", 60},
                             CasoSocio{"0012", "00202", 60}, CasoSocio{"0099", "00101", 0}})
    EXPECT_EQ(idSocioCenso(c, k.socio, k.club), k.id) << k.socio.toStdString() << " " << k.club.toStdString();

  EXPECT_EQ(socioPorIdWeb(c, 41, false), "Ana  Gil ");
  EXPECT_EQ(socioPorIdWeb(c, 41, true), "0012");
  EXPECT_EQ(socioPorIdWeb(c, 77, false), "");
  EXPECT_EQ(socioPorIdWeb(c, 77, true), "");
}

// ClubPorIdWeb on the census's club table and on the main database's Club.
TEST(ConsultasCenso, ClubPorIdWebEnLasDosBases) {
  QTemporaryDir carpeta;
  { const Conexion c(abrirOCrearBDCenso(carpeta.path())); cargarCensoConsultas(c); }
  const Conexion censo(abrirBDCenso(carpeta.path()));
  fixtures::BaseTemporal base;
  registros::Club club;
  club.Codigo = "00101";
  club.Nombre = "C.D. NORTE";
  registros::tablaClubes(base.db).guardar(base.db, club);
  escribir(base.db, "UPDATE Club SET idPasarelaClub = 17 WHERE Codigo = '00101'");

  for (const QSqlDatabase* db : {&censo.db(), static_cast<const QSqlDatabase*>(&base.db)}) {
    EXPECT_EQ(clubPorIdWeb(*db, 17, true), "00101");
    EXPECT_EQ(clubPorIdWeb(*db, 17, false), "C.D. NORTE");
    EXPECT_EQ(clubPorIdWeb(*db, 99, true), "");
    EXPECT_EQ(clubPorIdWeb(*db, 99, false), "");
  }
  EXPECT_EQ(idWebClubCenso(base.db, "00101"), 17);
}

}  // namespace
