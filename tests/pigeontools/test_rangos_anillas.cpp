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
