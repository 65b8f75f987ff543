// The ring-range database and the logic of sharing a club's ranges out:
// on club 00101's ranges of 2014 (ESP 1000-1999 and 5000-5499, CAN
// 100-199) with member 0001 holding ESP 1000-1200.

#include "PruebaRangos.h"
#include "app/datos/Datos.h"
#include "pigeontools/AsignacionAnillas.h"
#include "pigeontools/RangosAnillas.h"

#include <QFile>
#include <QSet>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vindaro;
using namespace vindaro::anillas;
using namespace vindaro::pruebas;

namespace {

struct Rangos : ::testing::Test {
  QTemporaryDir dir;
  QString ruta = escribirRangosAnillas(dir.path());
};

}  // namespace

TEST_F(Rangos, RangoDelClubQueContiene) {
  struct Caso {
    const char* que;
    const char* club;
    std::int32_t anio;
    TramoAnillas tramo;
    bool contenido;
  };
  const Caso casos[] = {
      {"un rango entero del club", "00101", 2014, {"ESP", 1000, 1999}, true},
      {"el otro rango entero", "00101", 2014, {"ESP", 5000, 5499}, true},
      {"una anilla en el borde final", "00101", 2014, {"ESP", 1999, 1999}, true},
      {"una anilla antes del rango", "00101", 2014, {"ESP", 999, 1000}, false},
      {"una anilla tras el rango", "00101", 2014, {"ESP", 1999, 2000}, false},
      {"entre dos rangos del club", "00101", 2014, {"ESP", 1900, 5100}, false},
      {"canaria", "00101", 2014, {"CAN", 100, 199}, true},
      {"tipo que no es el del rango", "00101", 2014, {"CAN", 1000, 1100}, false},
      {"rango de otro año", "00101", 2013, {"ESP", 1000, 1100}, false},
      {"rango de otro club", "00202", 2014, {"ESP", 1000, 1100}, false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(rangoClubContiene(ruta, c.club, c.anio, c.tramo), c.contenido) << c.que;
}

// A new range shares a ring with a stored one whatever the way they meet:
// an end on the other's end, inside it, or around it.
TEST_F(Rangos, RangoDeSocioSolapado) {
  GuardarRangoAnillasSocio(ruta, {kClubRangos, "0002"}, {"ESP", 1500, 1600}, kAnioRangos);
  struct Caso {
    const char* que;
    TramoAnillas tramo;
    const char* socio;  // nullptr: none
  };
  const Caso casos[] = {
      {"empieza en su última", {"ESP", 1200, 1300}, "0001"},
      {"acaba en su primera", {"ESP", 900, 1000}, "0001"},
      {"dentro", {"ESP", 1100, 1150}, "0001"},
      {"lo rodea", {"ESP", 900, 1300}, "0001"},
      {"una sola anilla suya", {"ESP", 1200, 1200}, "0001"},
      {"justo tras él", {"ESP", 1201, 1300}, nullptr},
      {"justo antes", {"ESP", 900, 999}, nullptr},
      {"entre los dos", {"ESP", 1201, 1499}, nullptr},
      {"rodea el de otro socio", {"ESP", 1450, 1700}, "0002"},
      {"mismas anillas de otro tipo", {"CAN", 1000, 1200}, nullptr},
  };
  for (const Caso& c : casos) {
    const auto r = rangoSocioSolapado(ruta, kClubRangos, kAnioRangos, c.tramo);
    if (!c.socio) {
      EXPECT_FALSE(r) << c.que;
    } else {
      ASSERT_TRUE(r) << c.que;
      EXPECT_EQ(r->CodigoSocio, c.socio) << c.que;
    }
  }
  EXPECT_FALSE(rangoSocioSolapado(ruta, kClubRangos, 2013, {"ESP", 1000, 1200}));
  EXPECT_FALSE(rangoSocioSolapado(ruta, "00202", kAnioRangos, {"ESP", 1000, 1200}));
}

TEST_F(Rangos, GuardarYBorrarRangosDeSocio) {
  const ClaveSocio socio{kClubRangos, "0001"};
  // A run that starts a stored range gives it its new last ring.
  GuardarRangoAnillasSocio(ruta, socio, {"ESP", 1000, 1250}, kAnioRangos);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1250"}));
  GuardarRangoAnillasSocio(ruta, socio, {"CAN", 1000, 1010}, kAnioRangos);
  GuardarRangoAnillasSocio(ruta, socio, {"ESP", 1300, 1300}, kAnioRangos);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"CAN 1000-1010", "ESP 1000-1250", "ESP 1300-1300"}));

  // Deleting the ESP range that starts on 1000 leaves the CAN one.
  BorrarRangoAnillasSocio(ruta, socio, kAnioRangos, "ESP", 1000);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"CAN 1000-1010", "ESP 1300-1300"}));
  // The edited range goes only when both its ends match.
  BorrarRangoAnillasSocioFila(ruta, socio, kAnioRangos, {"CAN", 1000, 1011});
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"CAN 1000-1010", "ESP 1300-1300"}));
  BorrarRangoAnillasSocioFila(ruta, socio, kAnioRangos, {"CAN", 1000, 1010});
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1300-1300"}));
}

// The edited range is deleted and the runs stored in one unit: a run
// refused leaves the stored range as it was.
TEST_F(Rangos, ReemplazoEnUnaUnidad) {
  {
    const Conexion db(abrirRangosAnillas(ruta));
    ejecutar(db, "CREATE TRIGGER rechazo BEFORE INSERT ON RangoAnillasSocio WHEN NEW.AnillaInicial = 1101 "
                 "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  }
  const ClaveSocio socio{kClubRangos, "0001"};
  EXPECT_THROW(reemplazarRangosAnillasSocio(ruta, socio, kAnioRangos, TramoAnillas{"ESP", 1000, 1200},
                                            {{"ESP", 1000, 1099}, {"ESP", 1101, 1200}}),
               ErrorBD);
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
  reemplazarRangosAnillasSocio(ruta, socio, kAnioRangos, TramoAnillas{"ESP", 1000, 1200}, {{"ESP", 1000, 1099}});
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1099"}));
}

TEST(RangosAnillasFichero, AnioActualYFicheros) {
  QTemporaryDir dir;
  // Missing: created empty, private to its owner, no year.
  const QString ruta = rutaRangosAnillas(dir.path());
  EXPECT_EQ(AnioRangoAnillas(ruta), 0);
  ASSERT_TRUE(QFileInfo::exists(ruta));
  struct stat st{};
  ASSERT_EQ(stat(QFile::encodeName(ruta).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(rangosAnillasClub(ruta, kClubRangos, 0).empty());

  // Club ranges of 2013 and 2014: the current year is 2014; a member range
  // of a later year does not count.
  escribirRangosAnillas(dir.path());
  GuardarRangoAnillasSocio(ruta, {kClubRangos, "0003"}, {"ESP", 1, 2}, 2020);
  EXPECT_EQ(AnioRangoAnillas(ruta), 2014);

  // A file that is not a database of this program is refused by name and
  // left as it was.
  const QString ajeno = dir.filePath("ajeno/vindarorangos.mdb");
  QDir().mkpath(dir.filePath("ajeno"));
  {
    QFile f(ajeno);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RangoAnillas;00101;2014\n");
  }
  try {
    AnioRangoAnillas(ajeno);
    ADD_FAILURE() << "fichero ajeno aceptado";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(ajeno))) << e.texto().toStdString();
  }
  QFile f(ajeno);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "RangoAnillas;00101;2014\n");

  // A SQLite file of another program lacks the tables.
  const QString otra = dir.filePath("otra.mdb");
  {
    const Conexion db(abrirSqlite(otra));
    ejecutar(db, "CREATE TABLE Cosas (a)");
  }
  try {
    AnioRangoAnillas(otra);
    ADD_FAILURE() << "base sin tablas aceptada";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("RangoAnillas")) << e.texto().toStdString();
  }
}

TEST(AsignacionAnillas, ComprobacionesDeLaLinea) {
  struct Caso {
    const char* tipo;
    const char* inicial;
    const char* final_;
    QString mensaje;  // empty: accepted
  };
  const Caso casos[] = {
      {"", "1300", "1305", kSinTipoAnilla},
      {"  ", "1300", "1305", kSinTipoAnilla},
      {"ESP", "", "1305", kSinAnillaInicial},
      {"ESP", "0", "1305", kSinAnillaInicial},
      {"ESP", "abc", "1305", kSinAnillaInicial},
      {"ESP", "1300", "", kSinAnillaFinal},
      {"ESP", "1300", "1299", kInicialMayorQueFinal},
      {"ESP", "1300", "1300", ""},
      {"CAN", "12x", "13", ""},
      {"ESP", "1", "9999999", ""},
  };
  for (const Caso& c : casos) {
    const auto r = comprobarEntrada(c.tipo, valorSerie(c.inicial), valorSerie(c.final_));
    EXPECT_EQ(r.value_or(QString()), c.mensaje) << c.tipo << "|" << c.inicial << "|" << c.final_;
  }
  EXPECT_EQ(valorSerie("12x"), 12);
  EXPECT_EQ(valorSerie(" 0001300 "), 1300);
}

// Waiting rings of the list count as the member's own, of their type only.
TEST_F(Rangos, RangoNuevoContraLosGuardadosYLaLista) {
  const ClaveSocio socio{kClubRangos, "0002"};
  const std::vector<AnillaLista> lista = anillasDeTramo({"ESP", 1300, 1305}, kAnioRangos);
  struct Caso {
    TramoAnillas tramo;
    QString mensaje;
  };
  const Caso casos[] = {
      {{"ESP", 1150, 1250}, kIntervaloAsignado + "0001"},
      {{"ESP", 1290, 1300}, kIntervaloAsignado + "0002"},
      {{"ESP", 1305, 1310}, kIntervaloAsignado + "0002"},
      {{"ESP", 1280, 1320}, kIntervaloAsignado + "0002"},
      {{"ESP", 1306, 1310}, ""},
      {{"CAN", 150, 199}, ""},
      {{"CAN", 150, 200}, kIntervaloNoDelClub},
      {{"ESP", 2000, 2001}, kIntervaloNoDelClub},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(comprobarRangoNuevo(ruta, socio, kAnioRangos, c.tramo, lista).value_or(QString()), c.mensaje)
        << c.tramo.tipo.toStdString() << " " << c.tramo.primera << "-" << c.tramo.ultima;
}

// The federation's assign may take rings outside the club's ranges and
// another member's, but not a ring stored for the member nor one waiting
// in the list: each end of the range tried at the limit.
TEST_F(Rangos, RangoFederacionContraLosDelSocioYLaLista) {
  const std::vector<AnillaLista> lista = anillasDeTramo({"ESP", 1300, 1305}, kAnioRangos);
  struct Caso {
    const char* socio;
    TramoAnillas tramo;
    QString mensaje;  // empty: accepted
  };
  const Caso casos[] = {
      {"0001", {"ESP", 1150, 1250}, kIntervaloAsignado + "0001"},
      {"0001", {"ESP", 900, 1000}, kIntervaloAsignado + "0001"},
      {"0001", {"ESP", 1200, 1201}, kIntervaloAsignado + "0001"},
      {"0001", {"ESP", 1201, 1299}, ""},
      {"0001", {"ESP", 1299, 1300}, kIntervaloAsignado + "0001"},
      {"0001", {"ESP", 1305, 1310}, kIntervaloAsignado + "0001"},
      {"0001", {"ESP", 1306, 1310}, ""},
      {"0001", {"CAN", 1000, 1305}, ""},
      {"0001", {"ESP", 2000, 2005}, ""},
      {"0002", {"ESP", 1150, 1250}, ""},
      {"0002", {"ESP", 1301, 1301}, kIntervaloAsignado + "0002"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(comprobarRangoFederacion(ruta, {kClubRangos, c.socio}, kAnioRangos, c.tramo, lista).value_or(QString()),
              c.mensaje)
        << c.socio << " " << c.tramo.tipo.toStdString() << " " << c.tramo.primera << "-" << c.tramo.ultima;
}

// A list that holds a ring twice: each ring sent once, in the place of its
// first row with the mark of its last, counted once and stored in one run.
TEST_F(Rangos, ActualizacionConAnillasRepetidas) {
  const auto tramo = [](std::int32_t primera, std::int32_t ultima) {
    return anillasDeTramo({"ESP", primera, ultima}, kAnioRangos);
  };
  const auto unir = [](std::vector<AnillaLista> a, const std::vector<AnillaLista>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Caso {
    const char* que;
    std::vector<AnillaLista> lista;
    int subidas;
    QStringList liberadas;
    QString cuenta;
    QStringList guardados;
  };
  std::vector<AnillaLista> desmarcada = tramo(1301, 1301);
  desmarcada.front().asignar = false;
  const Caso casos[] = {
      {"el mismo rango dos veces", unir(tramo(1300, 1400), tramo(1300, 1400)), 101, {}, "101 anillas asignadas",
       {"ESP 1000-1200", "ESP 1300-1400"}},
      {"dos rangos que se pisan", unir(tramo(1300, 1400), tramo(1351, 1450)), 151, {}, "151 anillas asignadas",
       {"ESP 1000-1200", "ESP 1300-1450"}},
      {"desmarcada en su segunda fila", unir(tramo(1300, 1302), desmarcada), 2, {"ESP0001301-2014 7/70"},
       "2 anillas asignadas y 1 anilla liberada", {"ESP 1000-1200", "ESP 1300-1300", "ESP 1302-1302"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir otra;
    const QString rutaOtra = escribirRangosAnillas(otra.path());
    WebGuion web;
    const auto r = actualizarRangosSocio(rutaOtra, {kClubRangos, "0001"}, kAnioRangos, c.lista, std::nullopt, web);
    EXPECT_TRUE(r.hecho);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->texto, "Se han actualizado en la WEB las anillas del socio 0001 del club 00101: " + c.cuenta + ".");
    EXPECT_EQ(web.aceptadas.size(), std::size_t(c.subidas));
    const QStringList aceptadas = web.numerosAceptados();
    EXPECT_EQ(QSet<QString>(aceptadas.begin(), aceptadas.end()).size(), c.subidas);
    EXPECT_EQ(web.liberadas, c.liberadas);
    EXPECT_EQ(rangosGuardados(rutaOtra), c.guardados);
  }
}

TEST(AsignacionAnillas, AgruparEnTramos) {
  const auto a = [](const char* tipo, std::int32_t serie, bool marcada = true) {
    return AnillaLista{tipo, serie, 2014, marcada};
  };
  struct Caso {
    const char* que;
    std::vector<AnillaLista> lista;
    std::vector<TramoAnillas> tramos;
  };
  const Caso casos[] = {
      {"seguidas", {a("ESP", 1300), a("ESP", 1301), a("ESP", 1302)}, {{"ESP", 1300, 1302}}},
      {"una sin marcar en medio", {a("ESP", 1300), a("ESP", 1301, false), a("ESP", 1302)},
       {{"ESP", 1300, 1300}, {"ESP", 1302, 1302}}},
      {"otro tipo tras la serie anterior", {a("ESP", 1305), a("CAN", 1306)}, {{"ESP", 1305, 1305}, {"CAN", 1306, 1306}}},
      {"un salto", {a("ESP", 1300), a("ESP", 1302)}, {{"ESP", 1300, 1300}, {"ESP", 1302, 1302}}},
      {"hacia atrás", {a("ESP", 1301), a("ESP", 1300)}, {{"ESP", 1301, 1301}, {"ESP", 1300, 1300}}},
      {"ninguna marcada", {a("ESP", 1300, false), a("ESP", 1301, false)}, {}},
      {"vacía", {}, {}},
  };
  for (const Caso& c : casos) EXPECT_EQ(agruparAnillas(c.lista), c.tramos) << c.que;
}

// The web has the rings, the local store fails: the user is told so, with
// the database's reason, and the list can be sent again.
TEST_F(Rangos, ActualizacionConGuardadoFallido) {
  {
    const Conexion db(abrirRangosAnillas(ruta));
    ejecutar(db, "CREATE TRIGGER rechazo BEFORE INSERT ON RangoAnillasSocio "
                 "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
  }
  WebGuion web;
  const auto r = actualizarRangosSocio(ruta, {kClubRangos, "0001"}, kAnioRangos,
                                       anillasDeTramo({"ESP", 1300, 1301}, kAnioRangos), std::nullopt, web);
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.contains("disco lleno")) << r.mensaje->texto.toStdString();
  EXPECT_EQ(web.numerosAceptados(), QStringList({"ESP0001300", "ESP0001301"}));
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
}

// The most rings one update sends is 100,000: at the limit (also when one
// of 100,001 rows is a ring given twice) the web gets them all; one more
// and nothing is sent nor stored, and the user is told the limit.
TEST_F(Rangos, ListaMayorQueLaQueRecibeLaWeb) {
  const struct {
    const char* que;
    std::int32_t anillas;  // CAN 500000 on
    bool repetida;         // the first ring given a second time at the end
    bool enviada;
  } casos[] = {
      {"en el límite", 100000, false, true},
      {"en el límite con una anilla dos veces", 100000, true, true},
      {"una más", 100001, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir otra;
    const QString rutaOtra = escribirRangosAnillas(otra.path());
    std::vector<AnillaLista> lista = anillasDeTramo({"CAN", 500000, 500000 + c.anillas - 1}, kAnioRangos);
    if (c.repetida) lista.push_back(lista.front());
    WebGuion web;
    const auto r = actualizarRangosSocio(rutaOtra, {kClubRangos, "0001"}, kAnioRangos, lista, std::nullopt, web);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.hecho, c.enviada);
    if (c.enviada) {
      EXPECT_EQ(web.aceptadas.size(), std::size_t(100000));
      EXPECT_EQ(rangosGuardados(rutaOtra), QStringList({"CAN 500000-599999", "ESP 1000-1200"}));
    } else {
      EXPECT_EQ(r.mensaje->texto,
                "No se han actualizado los datos.\n\nLa lista tiene 100.001 anillas y la WEB recibe como mucho "
                "100.000 en una actualización: no se ha enviado ninguna. Deje en la lista como mucho 100.000 "
                "anillas.");
      EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
      EXPECT_TRUE(web.llamadas.isEmpty()) << web.llamadas.join(' ').toStdString();
      EXPECT_EQ(rangosGuardados(rutaOtra), QStringList({"ESP 1000-1200"}));
    }
  }
}

// A ring-range file that cannot be opened stops the update before the web
// is touched.
TEST(AsignacionAnillas, ActualizacionSinFicheroNoTocaLaWeb) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("vindarorangos.mdb");
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no es una base de datos");
  f.close();
  WebGuion web;
  const auto r = actualizarRangosSocio(ruta, {kClubRangos, "0001"}, kAnioRangos,
                                       anillasDeTramo({"ESP", 1300, 1301}, kAnioRangos), std::nullopt, web);
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.startsWith(kNoActualizado));
  EXPECT_TRUE(r.mensaje->texto.contains("vindarorangos.mdb"));
  EXPECT_TRUE(web.llamadas.isEmpty());
}

// The rings are freed on the web, the local delete fails: told with the
// database's reason, the range still stored.
TEST_F(Rangos, BorradoConFalloLocal) {
  {
    const Conexion db(abrirRangosAnillas(ruta));
    ejecutar(db, "CREATE TRIGGER rechazo BEFORE DELETE ON RangoAnillasSocio "
                 "BEGIN SELECT RAISE(ABORT, 'fichero bloqueado'); END");
  }
  WebGuion web;
  const auto r = borrarRangoSocio(ruta, {kClubRangos, "0001"}, kAnioRangos, {"ESP", 1000, 1002}, web);
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.contains("fichero bloqueado")) << r.mensaje->texto.toStdString();
  EXPECT_EQ(web.liberadas, QStringList({"ESP0001000-2014 7/70", "ESP0001001-2014 7/70", "ESP0001002-2014 7/70"}));
  EXPECT_EQ(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
}

// What is left of ESP 1000-1200 once rings are taken out, each way a cut
// can meet it, worked out ring by ring.
TEST(AsignacionAnillas, RangoSinLasAnillasQuitadas) {
  struct Caso {
    const char* que;
    std::vector<TramoAnillas> quitar;
    std::vector<TramoAnillas> quedan;
  };
  const Caso casos[] = {
      {"en medio", {{"ESP", 1100, 1105}}, {{"ESP", 1000, 1099}, {"ESP", 1106, 1200}}},
      {"al principio, desde antes", {{"ESP", 990, 1005}}, {{"ESP", 1006, 1200}}},
      {"su primera sola", {{"ESP", 1000, 1000}}, {{"ESP", 1001, 1200}}},
      {"al final, hasta después", {{"ESP", 1195, 1210}}, {{"ESP", 1000, 1194}}},
      {"su última sola", {{"ESP", 1200, 1200}}, {{"ESP", 1000, 1199}}},
      {"entero, justo", {{"ESP", 1000, 1200}}, {}},
      {"entero, de sobra", {{"ESP", 999, 1201}}, {}},
      {"justo antes", {{"ESP", 900, 999}}, {{"ESP", 1000, 1200}}},
      {"justo después", {{"ESP", 1201, 1300}}, {{"ESP", 1000, 1200}}},
      {"de otro tipo", {{"CAN", 1100, 1105}}, {{"ESP", 1000, 1200}}},
      {"dos cortes", {{"ESP", 1150, 1160}, {"ESP", 1010, 1019}},
       {{"ESP", 1000, 1009}, {"ESP", 1020, 1149}, {"ESP", 1161, 1200}}},
  };
  for (const Caso& c : casos) EXPECT_EQ(tramoSin({"ESP", 1000, 1200}, c.quitar), c.quedan) << c.que;
}

namespace {

// The file of the fixture with what the cases must not touch: the same
// rings of member 0001 in 2013 and in club 00202, and CAN 100-150 of 0001.
QString rangosConVecinos(const QString& carpeta) {
  const QString ruta = escribirRangosAnillas(carpeta);
  GuardarRangoAnillasSocio(ruta, {kClubRangos, "0001"}, {"ESP", 1000, 1200}, 2013);
  GuardarRangoAnillasSocio(ruta, {"00202", "0009"}, {"ESP", 1000, 1200}, kAnioRangos);
  GuardarRangoAnillasSocio(ruta, {kClubRangos, "0001"}, {"CAN", 100, 150}, kAnioRangos);
  return ruta;
}

QStringList todosLosRangos(const QString& ruta) {
  QStringList r;
  const Conexion db(abrirRangosAnillas(ruta));
  for (const auto& x : tablaRangoAnillasSocio().leerDonde(db, "1 = 1", {},
                                                          "idAnio, CodigoClub, CodigoSocio, Tipo, AnillaInicial"))
    r << QStringLiteral("%1 %2 %3 %4 %5-%6")
             .arg(x.idAnio)
             .arg(x.CodigoClub, x.CodigoSocio, x.Tipo)
             .arg(x.AnillaInicial)
             .arg(x.AnillaFinal);
  return r;
}

const QString kHechoASocio2 = "Se han actualizado en la WEB las anillas del socio 0002 del club 00101: ";

}  // namespace

// The federation gives member 0002 rings over other members' stored
// ranges: once the web took them they are cut out of those ranges in the
// store of the update, and the message says from whom and which.
TEST(AsignacionAnillas, FederacionQuitaLasAnillasDeOtrosSocios) {
  struct Caso {
    const char* que;
    TramoAnillas dada;
    QStringList de0001, de0003;  // stored after the update
    QString dicho;
  };
  const QString quitado1 = "\nSe han quitado de los rangos del socio 0001: ";
  const Caso casos[] = {
      {"en medio", {"ESP", 1100, 1105}, {"ESP 1000-1099", "ESP 1106-1200"}, {"ESP 1300-1310"},
       "6 anillas asignadas." + quitado1 + "ESP0001100 a ESP0001105."},
      {"al principio", {"ESP", 990, 1005}, {"ESP 1006-1200"}, {"ESP 1300-1310"},
       "16 anillas asignadas." + quitado1 + "ESP0001000 a ESP0001005."},
      {"su última sola", {"ESP", 1200, 1200}, {"ESP 1000-1199"}, {"ESP 1300-1310"},
       "1 anilla asignada." + quitado1 + "ESP0001200."},
      {"al final", {"ESP", 1195, 1250}, {"ESP 1000-1194"}, {"ESP 1300-1310"},
       "56 anillas asignadas." + quitado1 + "ESP0001195 a ESP0001200."},
      {"entero", {"ESP", 1000, 1200}, {}, {"ESP 1300-1310"},
       "201 anillas asignadas." + quitado1 + "ESP0001000 a ESP0001200."},
      {"de dos socios", {"ESP", 1195, 1305}, {"ESP 1000-1194"}, {"ESP 1306-1310"},
       "111 anillas asignadas." + quitado1 +
           "ESP0001195 a ESP0001200.\nSe han quitado de los rangos del socio 0003: ESP0001300 a ESP0001305."},
      {"justo tras el de 0001", {"ESP", 1201, 1299}, {"ESP 1000-1200"}, {"ESP 1300-1310"}, "99 anillas asignadas."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir dir;
    const QString ruta = rangosConVecinos(dir.path());
    GuardarRangoAnillasSocio(ruta, {kClubRangos, "0003"}, {"ESP", 1300, 1310}, kAnioRangos);
    const ClaveSocio socio2{kClubRangos, "0002"};
    ASSERT_FALSE(comprobarRangoFederacion(ruta, socio2, kAnioRangos, c.dada, {}));
    WebGuion web;
    const auto r =
        actualizarRangosSocio(ruta, socio2, kAnioRangos, anillasDeTramo(c.dada, kAnioRangos), std::nullopt, web);
    ASSERT_TRUE(r.mensaje);
    EXPECT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Informacion);
    EXPECT_EQ(r.mensaje->texto, kHechoASocio2 + c.dicho);
    EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"CAN 100-150"}) + c.de0001);
    EXPECT_EQ(rangosGuardados(ruta, "0002"),
              QStringList({QStringLiteral("ESP %1-%2").arg(c.dada.primera).arg(c.dada.ultima)}));
    EXPECT_EQ(rangosGuardados(ruta, "0003"), c.de0003);
    // Another year's and another club's ranges keep their rings.
    const QStringList todos = todosLosRangos(ruta);
    EXPECT_TRUE(todos.contains("2013 00101 0001 ESP 1000-1200")) << todos.join(", ").toStdString();
    EXPECT_TRUE(todos.contains("2014 00202 0009 ESP 1000-1200")) << todos.join(", ").toStdString();
  }
}

// The federation gives ESP 1100-1105 of 2014 to 0002 while 0004 holds ESP
// 1050-1150 of 2013 only: that range keeps its rings, he is not named, and
// he gains no range of 2014.
TEST(AsignacionAnillas, FederacionNoTocaLosRangosDeOtroAnio) {
  QTemporaryDir dir;
  const QString ruta = escribirRangosAnillas(dir.path());
  BorrarRangoAnillasSocio(ruta, {kClubRangos, "0001"}, kAnioRangos, "ESP", 1000);
  GuardarRangoAnillasSocio(ruta, {kClubRangos, "0004"}, {"ESP", 1050, 1150}, 2013);
  WebGuion web;
  const auto r = actualizarRangosSocio(ruta, {kClubRangos, "0002"}, kAnioRangos,
                                       anillasDeFederacion({"ESP", 1100, 1105}), std::nullopt, web);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  EXPECT_EQ(r.mensaje->texto, kHechoASocio2 + "6 anillas asignadas.");
  EXPECT_EQ(todosLosRangos(ruta), QStringList({"2013 00101 0004 ESP 1050-1150", "2014 00101 0002 ESP 1100-1105"}));
}

// After the federation gave ESP 1100-1105 to 0002, updating 0001's ranges
// as they are sends none of the six back to him.
TEST_F(Rangos, ActualizarElRangoRecortadoNoDevuelveLasAnillas) {
  WebGuion web;
  ASSERT_TRUE(actualizarRangosSocio(ruta, {kClubRangos, "0002"}, kAnioRangos,
                                    anillasDeTramo({"ESP", 1100, 1105}, kAnioRangos), std::nullopt, web)
                  .hecho);
  // Each of 0001's stored ranges, as the window loads it.
  const auto suyos = rangosAnillasSocio(ruta, {kClubRangos, "0001"}, kAnioRangos);
  ASSERT_EQ(suyos.size(), std::size_t(2));
  for (const RangoAnillasSocio& guardado : suyos) {
    const TramoAnillas t = guardado.tramo();
    WebGuion otra;
    const auto r =
        actualizarRangosSocio(ruta, {kClubRangos, "0001"}, kAnioRangos, anillasDeTramo(t, kAnioRangos), t, otra);
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    EXPECT_EQ(r.mensaje->texto,
              QStringLiteral("Se han actualizado en la WEB las anillas del socio 0001 del club 00101: %1 anillas "
                             "asignadas.")
                  .arg(t.ultima - t.primera + 1));
    for (const SubidaPalomaWeb& s : otra.aceptadas)
      EXPECT_FALSE(s.serie >= "0001100" && s.serie <= "0001105") << s.serie.toStdString();
  }
  EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1200"}));
  EXPECT_EQ(rangosGuardados(ruta, "0002"), QStringList({"ESP 1100-1105"}));
}

// The store of the update is one unit: the new member's range refused, or
// the cut of the other's, leaves both ranges as they were, and the message
// says the other member's range still holds the rings the web gave away.
TEST(AsignacionAnillas, FederacionConGuardadoFallidoDejaAmbos) {
  struct Caso {
    const char* que;
    const char* disparador;
  };
  const Caso casos[] = {
      {"el rango nuevo", "CREATE TRIGGER rechazo BEFORE INSERT ON RangoAnillasSocio WHEN NEW.CodigoSocio = '0002' "
                         "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"},
      {"el recorte", "CREATE TRIGGER rechazo BEFORE INSERT ON RangoAnillasSocio WHEN NEW.AnillaInicial = 1106 "
                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"},
      {"el borrado del recortado", "CREATE TRIGGER rechazo BEFORE DELETE ON RangoAnillasSocio "
                                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir dir;
    const QString ruta = escribirRangosAnillas(dir.path());
    {
      const Conexion db(abrirRangosAnillas(ruta));
      ejecutar(db, c.disparador);
    }
    WebGuion web;
    const auto r = actualizarRangosSocio(ruta, {kClubRangos, "0002"}, kAnioRangos,
                                         anillasDeTramo({"ESP", 1100, 1105}, kAnioRangos), std::nullopt, web);
    EXPECT_FALSE(r.hecho);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
    EXPECT_EQ(r.mensaje->texto.section('\n', 0, 1),
              "Las anillas se han actualizado en la WEB, pero no se han podido guardar los rangos del socio. Vuelva "
              "a pulsar \"Actualizar WEB\".\nLos rangos del socio 0001 siguen con las anillas ESP0001100 a "
              "ESP0001105, que en la WEB son ya del socio 0002.");
    EXPECT_TRUE(r.mensaje->texto.contains("disco lleno")) << r.mensaje->texto.toStdString();
    EXPECT_EQ(web.aceptadas.size(), std::size_t(6));
    EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1200"}));
    EXPECT_EQ(rangosGuardados(ruta, "0002"), QStringList());
  }
}

// The web does not take the rings (one refused, no connection): the
// ranges file stays as it was, both members' ranges whole.
TEST_F(Rangos, FederacionSinLaWebNoTocaLosRangos) {
  for (const bool conecta : {true, false}) {
    SCOPED_TRACE(conecta ? "anilla rechazada" : "sin conexión");
    WebGuion web;
    web.conecta = conecta;
    web.rechazarSubida = 4;
    const auto r = actualizarRangosSocio(ruta, {kClubRangos, "0002"}, kAnioRangos,
                                         anillasDeTramo({"ESP", 1100, 1105}, kAnioRangos), std::nullopt, web);
    EXPECT_FALSE(r.hecho);
    EXPECT_TRUE(web.aceptadas.empty());
    EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1200"}));
    EXPECT_EQ(rangosGuardados(ruta, "0002"), QStringList());
  }
}

// Ranges stored overlapping by an earlier version (0001 ESP 1000-1200,
// 0002 ESP 1100-1105 and 1150): updating either member's range as it is
// is refused before the web writes anything, naming the other member, the
// shared rings and whom the web holds them for (the member updating, the
// other one, or no one), nothing changed. Unmarked, the shared rings stay
// the other's and the update goes.
TEST_F(Rangos, SolapeAntiguoNoMueveAnillasSinPedirlo) {
  GuardarRangoAnillasSocio(ruta, {kClubRangos, "0002"}, {"ESP", 1100, 1105}, kAnioRangos);
  GuardarRangoAnillasSocio(ruta, {kClubRangos, "0002"}, {"ESP", 1150, 1150}, kAnioRangos);
  const QString cabeza = "No se han actualizado los datos.\n\nEstas anillas del rango están también en los rangos de "
                         "otro socio:\n";
  const QString pie = "\nDesmárquelas en la lista para dejárselas a ese socio, o quíteselas antes en sus rangos para "
                      "asignárselas a este.";
  const TitularWeb uno{70, "0001", kClubRangos}, dos{71, "0002", kClubRangos};
  struct Caso {
    const char* que;
    const char* socio;
    qint64 idSocio;  // his web id
    TramoAnillas rango;
    std::vector<std::pair<TramoAnillas, TitularWeb>> enLaWeb;  // rings the web holds for a member
    QString lineas;
  };
  const Caso casos[] = {
      {"0001, y la WEB las tiene para él", "0001", 70, {"ESP", 1000, 1200}, {{{"ESP", 1000, 1200}, uno}},
       "Socio 0002: ESP0001100 a ESP0001105 y ESP0001150.\n"
       "En la WEB son del socio 0001: ESP0001100 a ESP0001105 y ESP0001150."},
      {"0002, y la WEB las tiene para 0001", "0002", 71, {"ESP", 1100, 1105}, {{{"ESP", 1000, 1200}, uno}},
       "Socio 0001: ESP0001100 a ESP0001105.\nEn la WEB son del socio 0001: ESP0001100 a ESP0001105."},
      {"0001, la WEB repartida", "0001", 70, {"ESP", 1000, 1200},
       {{{"ESP", 1000, 1099}, uno}, {{"ESP", 1100, 1105}, dos}, {{"ESP", 1106, 1149}, uno}, {{"ESP", 1151, 1200}, uno}},
       "Socio 0002: ESP0001100 a ESP0001105 y ESP0001150.\nEn la WEB son del socio 0002: ESP0001100 a "
       "ESP0001105.\nEn la WEB no son de ningún socio: ESP0001150."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    WebGuion web;
    web.idSocio = c.idSocio;
    for (const auto& [tramo, titular] : c.enLaWeb)
      for (std::int32_t n = tramo.primera; n <= tramo.ultima; ++n) web.titulares[AnillaEspCan("ESP", n)] = titular;
    const auto r = actualizarRangosSocio(ruta, {kClubRangos, c.socio}, kAnioRangos,
                                         anillasDeTramo(c.rango, kAnioRangos), c.rango, web);
    EXPECT_FALSE(r.hecho);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
    EXPECT_EQ(r.mensaje->texto, cabeza + c.lineas + pie);
    EXPECT_FALSE(web.llamadas.contains("subir") || web.llamadas.contains("liberar")) << web.llamadas.join(' ').toStdString();
    EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1200"}));
    EXPECT_EQ(rangosGuardados(ruta, "0002"), QStringList({"ESP 1100-1105", "ESP 1150-1150"}));
  }

  // 0001's range with the shared rings unmarked: freed for him only, his
  // range stored without them, 0002's kept. The web holds them for 0002:
  // none was 0001's to free, and none is told freed.
  auto lista = anillasDeTramo({"ESP", 1000, 1200}, kAnioRangos);
  for (AnillaLista& a : lista)
    if ((a.serie >= 1100 && a.serie <= 1105) || a.serie == 1150) a.asignar = false;
  WebGuion web;
  for (int serie : {1100, 1101, 1102, 1103, 1104, 1105, 1150}) web.ajenas << AnillaEspCan("ESP", serie);
  const auto r =
      actualizarRangosSocio(ruta, {kClubRangos, "0001"}, kAnioRangos, lista, TramoAnillas{"ESP", 1000, 1200}, web);
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  EXPECT_EQ(r.mensaje->texto, "Se han actualizado en la WEB las anillas del socio 0001 del club 00101: 194 anillas "
                              "asignadas.");
  EXPECT_EQ(web.liberadas.size(), 7);
  EXPECT_EQ(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1149", "ESP 1151-1200"}));
  EXPECT_EQ(rangosGuardados(ruta, "0002"), QStringList({"ESP 1100-1105", "ESP 1150-1150"}));
}

// Marked rings the web holds for another member (a federation's give that
// a run ending early left on the web and out of the ranges file): an
// update that does not give them here by the federation is refused before
// the web writes anything, naming whom the web holds them for and the
// rings, nothing stored. Rings the web holds for no one or for the member
// himself go, and so do those the federation gives in this very update.
TEST_F(Rangos, AnillasDeOtroSocioEnLaWeb) {
  const QString cabeza = "No se han actualizado los datos.\n\nEstas anillas son en la WEB de otro socio, y "
                         "actualizarlas se las quitaría:\n";
  const QString pie = "\nDesmárquelas en la lista para dejárselas a ese socio. \"Asignar Anillas Federacion\" en la "
                      "ventana de ese socio las guarda también en sus rangos y las quita de los de este.";
  const TitularWeb el{70, "0001", kClubRangos}, doce{72, "0012", kClubRangos}, deOtroClub{80, "0007", "00202"},
      sinFicha{99, "", ""};
  enum class Nuevo { Ninguno, Asignado, DeFederacion };  // ESP 1300-1305 added to the list
  struct Caso {
    const char* que;
    bool editado;  // his stored ESP 1000-1200 loaded in the list as it is
    Nuevo nuevo;
    std::vector<std::pair<TramoAnillas, TitularWeb>> enLaWeb;  // rings the web holds for a member
    QString rechazo;  // the lines naming members; empty: done
    int asignadas;
  };
  const Caso casos[] = {
      {"su rango, diez de 0012", true, Nuevo::Ninguno, {{{"ESP", 1031, 1040}, doce}},
       "Socio 0012: ESP0001031 a ESP0001040.", 0},
      {"su rango, de varios", true, Nuevo::Ninguno,
       {{{"ESP", 1031, 1040}, doce}, {{"ESP", 1199, 1199}, deOtroClub}, {{"ESP", 1200, 1200}, sinFicha},
        {{"ESP", 1000, 1030}, el}},
       "Socio 0007 del club 00202: ESP0001199.\nSocio 0012: ESP0001031 a ESP0001040.\nSocio de identificador 99: "
       "ESP0001200.",
       0},
      {"su rango, suyas o de nadie", true, Nuevo::Ninguno, {{{"ESP", 1000, 1100}, el}}, "", 201},
      {"rango nuevo asignado, una de 0012", false, Nuevo::Asignado, {{{"ESP", 1302, 1302}, doce}},
       "Socio 0012: ESP0001302.", 0},
      {"rango nuevo de la federación, una de 0012", false, Nuevo::DeFederacion, {{{"ESP", 1302, 1302}, doce}}, "", 6},
      {"la federación da otras en la edición", true, Nuevo::DeFederacion,
       {{{"ESP", 1302, 1302}, doce}, {{"ESP", 1040, 1040}, doce}}, "Socio 0012: ESP0001040.", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir otra;
    const QString rutaOtra = escribirRangosAnillas(otra.path());
    WebGuion web;
    for (const auto& [tramo, titular] : c.enLaWeb)
      for (std::int32_t n = tramo.primera; n <= tramo.ultima; ++n) web.titulares[AnillaEspCan("ESP", n)] = titular;
    std::vector<AnillaLista> lista;
    std::optional<TramoAnillas> editado;
    if (c.editado) {
      editado = TramoAnillas{"ESP", 1000, 1200};
      lista = anillasDeTramo(*editado, kAnioRangos);
    }
    if (c.nuevo != Nuevo::Ninguno) {
      const TramoAnillas nuevo{"ESP", 1300, 1305};
      for (const AnillaLista& a : c.nuevo == Nuevo::DeFederacion ? anillasDeFederacion(nuevo)
                                                                  : anillasDeTramo(nuevo, kAnioRangos))
        lista.push_back(a);
    }
    const auto r = actualizarRangosSocio(rutaOtra, {kClubRangos, "0001"}, kAnioRangos, lista, editado, web);
    ASSERT_TRUE(r.mensaje);
    const QStringList guardados = rangosGuardados(rutaOtra);
    if (c.rechazo.isEmpty()) {
      EXPECT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
      EXPECT_EQ(r.mensaje->texto, QStringLiteral("Se han actualizado en la WEB las anillas del socio 0001 del club "
                                                 "00101: %1 anillas asignadas.")
                                      .arg(c.asignadas));
      EXPECT_EQ(web.aceptadas.size(), std::size_t(c.asignadas));
      EXPECT_EQ(guardados, c.nuevo == Nuevo::Ninguno ? QStringList({"ESP 1000-1200"})
                                                      : QStringList({"ESP 1000-1200", "ESP 1300-1305"}));
    } else {
      EXPECT_FALSE(r.hecho);
      EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
      EXPECT_EQ(r.mensaje->texto, cabeza + c.rechazo + pie);
      EXPECT_FALSE(web.llamadas.contains("subir") || web.llamadas.contains("liberar"))
          << web.llamadas.join(' ').toStdString();
      EXPECT_TRUE(web.aceptadas.empty());
      EXPECT_EQ(guardados, QStringList({"ESP 1000-1200"}));
    }
  }
}
