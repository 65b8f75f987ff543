// The club's pigeons brought from the web into the pigeon register, the
// three-digit member codes made four-digit, and the web's flight-roster
// flags cleared, on the test server. The web holds club 00101 as 17 and
// 00202 as 18; the installation club is 00101.

#include "BaseWeb.h"
#include "fixtures/Fixtures.h"
#include "registers/Palomas.h"
#include "web/DescargaPalomas.h"
#include "web/SociosDelRegistro.h"

#include <gtest/gtest.h>

#include <QSet>
#include <optional>

using namespace vindaro;
using namespace vindaro::web;

// Named: the unity build joins this file with the other web tests.
namespace descargapalomas {

const QString kClub = QStringLiteral("00101");

struct PalomaEnWeb {
  int id;
  QString anilla;
  std::optional<int> anio;
  int socio;  // idSocio
  int club = 17;
  int estado = 1;
  int sexo = 0;
  int federacion = 0;  // EnBaseDatosFederacion
  int enLista = 0;     // EnListaViaje
  QString color = QStringLiteral("Azul");
};

// The two clubs and their members: 41 "0012" and 42 "0020" of 00101, 50
// "0012" of 00202; the register holds 00101's two.
void cargarClubesYSocios(const pruebas::BaseWeb& web, const QSqlDatabase& principal) {
  escribir(web.db, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES (17, '00101', 'Uno'), "
                   "(18, '00202', 'Dos')");
  escribir(web.db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17), "
                   "(42, '0020', 17), (50, '0012', 18)");
  escribir(principal, "INSERT INTO Socio (Club, Codigo) VALUES ('00101', '0012'), ('00101', '0020')");
}

void ponerPalomas(const pruebas::BaseWeb& web, const std::vector<PalomaEnWeb>& palomas) {
  for (const PalomaEnWeb& p : palomas)
    escribir(web.db,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, Sexo, "
             "EnBaseDatosFederacion, EnListaViaje, Color) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {p.id, p.anilla, p.anio ? QVariant(*p.anio) : QVariant(), p.socio, p.club, p.estado, p.sexo, p.federacion,
              p.enLista, p.color});
}

// The register's pigeons as "ring/year/club/member".
QStringList registro(const QSqlDatabase& db) {
  QStringList r;
  for (const Fila& f : filas(db, "SELECT NAnilla, \"Año\" AS A, Club, Socio FROM Paloma ORDER BY NAnilla, \"Año\""))
    r << QStringLiteral("%1/%2/%3/%4").arg(f["NAnilla"].toString(), f["A"].toString(), f["Club"].toString().trimmed(),
                                             f["Socio"].toString().trimmed());
  return r;
}

struct Descarga {
  ResultadoDescarga resultado;
  QStringList progreso;
};

Descarga descargar(const QSqlDatabase& db, const DatosServidor& servidor, PeticionDescarga p) {
  ConexionWeb web(servidor, pruebas::reintentosBreves());
  Descarga d;
  if (p.club.isEmpty()) p.club = kClub;
  d.resultado = descargarPalomas(db, web, p, [&](const QString& t) { d.progreso << t; });
  return d;
}

QStringList textos(const std::vector<Mensaje>& m) {
  QStringList t;
  for (const Mensaje& x : m) t << x.texto;
  return t;
}

// ---- Which web pigeons a request brings -------------------------------

struct CasoSeleccion {
  const char* nombre;
  PeticionDescarga peticion;
  QStringList registro;  // afterwards
  QString mensaje;
  TipoMensaje tipo;
};

class SeleccionDescarga : public ::testing::TestWithParam<CasoSeleccion> {};

TEST_P(SeleccionDescarga, PalomasDelClubDelAnioYDelSocio) {
  const CasoSeleccion& c = GetParam();
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  ponerPalomas(web, {
                        {101, "ESP0000101", 2014, 41},
                        {102, "ESP0000102", 2013, 41},
                        {103, "ESP0000103", 2012, 42},
                        {104, "ESP0000104", 2014, 42},
                        {105, "ESP0000105", 2014, 41, 17, /*estado*/ 0},
                        {106, "ESP0000106", 2014, 50, 18},
                        {107, "ESP0000107", std::nullopt, 41},
                    });
  const Descarga d = descargar(base.db, web.datos, c.peticion);
  EXPECT_EQ(registro(base.db), c.registro);
  ASSERT_EQ(d.resultado.mensajes.size(), 1u);
  EXPECT_EQ(d.resultado.mensajes[0].texto, c.mensaje);
  EXPECT_EQ(d.resultado.mensajes[0].tipo, c.tipo);
  EXPECT_EQ(d.resultado.mensajes[0].titulo, QStringLiteral("VINDARO"));
}

const QString kHecho = QStringLiteral("Traspaso realizado.");
const QString kNoSocio = QStringLiteral("El socio no existe.");

INSTANTIATE_TEST_SUITE_P(
    Descarga, SeleccionDescarga,
    ::testing::Values(
        CasoSeleccion{"PichonesDelClub", {{}, 2014, false, {}},
                      {"ESP0000101/2014/00101/0012", "ESP0000104/2014/00101/0020"}, kHecho, TipoMensaje::Informacion},
        CasoSeleccion{"AdultasDelClubNuncaDelAnio", {{}, 2014, true, {}},
                      {"ESP0000102/2013/00101/0012", "ESP0000103/2012/00101/0020"}, kHecho, TipoMensaje::Informacion},
        CasoSeleccion{"PichonesDeUnSocio", {{}, 2014, false, "0012"}, {"ESP0000101/2014/00101/0012"}, kHecho,
                      TipoMensaje::Informacion},
        CasoSeleccion{"AdultasDeUnSocio", {{}, 2014, true, "0020"}, {"ESP0000103/2012/00101/0020"}, kHecho,
                      TipoMensaje::Informacion},
        CasoSeleccion{"SocioQueNoEstaEnLaWeb", {{}, 2014, false, "9999"}, {}, kNoSocio, TipoMensaje::Critico},
        CasoSeleccion{"CodigoSinCerosNoSeRellena", {{}, 2014, false, "12"}, {}, kNoSocio, TipoMensaje::Critico},
        CasoSeleccion{"CodigoConComilla", {{}, 2014, false, "00'2"}, {}, kNoSocio, TipoMensaje::Critico},
        CasoSeleccion{"AnioCeroNoHallaNada", {{}, 0, false, {}}, {}, kHecho, TipoMensaje::Informacion},
        // Mended: a club without web identifier downloaded nothing and still
        // said the transfer was done.
        CasoSeleccion{"ClubSinIdentificadorWeb", {"00999", 2014, false, {}}, {}, QStringLiteral("No existe el club en la WEB."),
                      TipoMensaje::Critico}),
    [](const auto& i) { return std::string(i.param.nombre); });

// ---- Which rings are taken, counted and stored -----------------------

TEST(DescargaPalomas, AnillasTomadasContadasYGuardadas) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  escribir(web.db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (43, '00123', 17), (44, '', 17)");
  struct Caso {
    PalomaEnWeb web;
    bool contada;
    QString guardada;  // the stored ring; empty: none
  };
  const std::vector<Caso> casos = {
      {{301, "ESP000001", 2014, 41}, false, {}},          // nine characters
      {{302, "ESP00000001", 2014, 41}, false, {}},        // eleven
      {{303, "ESP0000303", 2014, 43}, false, {}},         // member code of five characters
      {{304, "ESP0000304", 2014, 44}, false, {}},         // member without code
      {{305, "ESP0000305", 2014, 41}, true, "ESP0000305"},
      {{306, "FRA0000001", 2014, 41}, true, {}},          // counted, not stored
      {{307, "esp0000005", 2014, 42}, true, "esp0000005"},  // kept in the web's case
      {{308, "CAN0000308", 2014, 42}, true, "CAN0000308"},
      // Mended: stored with its blanks, which no ring search finds.
      {{309, " ESP0000006 ", 2014, 41}, true, "ESP0000006"},
      {{310, "ESP 000010", 2014, 41}, true, "ESP 000010"},  // the seven after the type are not tested
  };
  std::vector<PalomaEnWeb> palomas;
  for (const Caso& c : casos) palomas.push_back(c.web);
  ponerPalomas(web, palomas);

  const Descarga d = descargar(base.db, web.datos, {{}, 2014, false, {}});

  QStringList progresoEsperado;
  QSet<QString> guardadas;
  int k = 1;
  for (const Caso& c : casos) {
    if (c.contada) progresoEsperado << QStringLiteral("10/%1-17/%2/%3").arg(++k).arg(c.web.socio).arg(c.web.id);
    if (!c.guardada.isEmpty()) guardadas.insert(c.guardada);
  }
  EXPECT_EQ(d.progreso, progresoEsperado);
  QSet<QString> enRegistro;
  for (const Fila& f : filas(base.db, "SELECT NAnilla FROM Paloma")) enRegistro.insert(f["NAnilla"].toString());
  EXPECT_EQ(enRegistro, guardadas);
  // Those left out counted by why and named, the run not told done.
  EXPECT_EQ(textos(d.resultado.mensajes),
            QStringList{"Traspaso realizado en parte.\nPalomas guardadas: 5.\nPalomas de la WEB que no se han "
                        "traspasado: 5.\n2 porque su anilla no tiene 10 caracteres:\n- ESP000001/2014\n"
                        "- ESP00000001/2014\n2 porque su socio no está en la WEB o su código tiene más de 4 "
                        "caracteres:\n- ESP0000303/2014\n- ESP0000304/2014\n1 porque su anilla no es ESP ni CAN:\n"
                        "- FRA0000001/2014"});
  EXPECT_EQ(d.resultado.mensajes.front().tipo, TipoMensaje::Aviso);
  // The stored ring is found as typed on the card, not only with its blanks.
  EXPECT_TRUE(tablaPalomas(base.db).leer(base.db, {QStringLiteral("ESP0000006"), 2014}).has_value());
}

// Every web row read ends stored, already there or left out, and the
// warning names each one left out: one row of every kind. A ring and year
// the web holds twice is stored from the last of its rows that is taken:
// a later row left out (its member not in the register) leaves the one
// before it stored. Mended: that later row was taken as the one to keep,
// so neither was stored and the earlier was told that a later one had been.
TEST(DescargaPalomas, CadaFilaGuardadaYaEstabaODejada) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  escribir(web.db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (43, '00123', 17), "
                   "(45, '0099', 17)");
  // Held already: 502 with other values (its member), 503 with every
  // value the download gives it (a cock of member 0012, not on a roster,
  // federative as every young pigeon, linked to web pigeon 503).
  Paloma otra;
  otra.NAnilla = QStringLiteral("ESP0000502");
  otra.Anio = 2014;
  otra.Club = kClub;
  otra.Socio = QStringLiteral("0020");
  otra.Color = QStringLiteral("Azul");
  otra.Sexo = true;
  otra.ConcursoFederativo = 1;
  otra.idPasarelaPaloma = 502;
  tablaPalomas(base.db).guardar(base.db, otra);
  Paloma igual = otra;
  igual.NAnilla = QStringLiteral("ESP0000503");
  igual.Socio = QStringLiteral("0012");
  igual.idPasarelaPaloma = 503;
  tablaPalomas(base.db).guardar(base.db, igual);

  ponerPalomas(web, {
                        {501, "ESP0000501", 2014, 41},   // new: stored
                        {502, "ESP0000502", 2014, 41},   // held under another member: stored
                        {503, "ESP0000503", 2014, 41},   // held as the web has it: already there
                        {504, "ESP000504", 2014, 41},    // nine characters
                        {505, "ESP0000505", 2014, 43},   // member code of five characters
                        {506, "POR0000506", 2014, 41},   // neither ESP nor CAN
                        {507, "ESP0000507", 2014, 41},   // the same ring and year again below: left out
                        {508, "esp0000507", 2014, 42},   // the last of them: stored
                        {509, "ESP0000509", 2014, 41},   // again below, for a member the register lacks: stored
                        {510, "ESP0000509", 2014, 45},   // member 0099, in no register: left out for him
                    });
  const Descarga d = descargar(base.db, web.datos, {{}, 2014, false, {}});

  // 10 rows: stored 501, 502, 508, 509; already there 503; left out 504,
  // 505, 506, 507, 510.
  EXPECT_EQ(d.resultado.guardadas, 4);
  EXPECT_EQ(d.resultado.yaEstaban, 1);
  EXPECT_EQ(d.resultado.dejadas, 5);
  EXPECT_EQ(registro(base.db),
            (QStringList{"ESP0000501/2014/00101/0012", "ESP0000502/2014/00101/0012", "ESP0000503/2014/00101/0012",
                         "esp0000507/2014/00101/0020", "ESP0000509/2014/00101/0012"}));
  ASSERT_EQ(d.resultado.mensajes.size(), 1u);
  EXPECT_EQ(d.resultado.mensajes[0].tipo, TipoMensaje::Aviso);
  EXPECT_EQ(d.resultado.mensajes[0].texto,
            QStringLiteral("Traspaso realizado en parte.\nPalomas guardadas: 4. Ya estaban al día: 1.\nPalomas de la "
                           "WEB que no se han traspasado: 5.\n1 porque su anilla no tiene 10 caracteres:\n"
                           "- ESP000504/2014\n1 porque su socio no está en la WEB o su código tiene más de 4 "
                           "caracteres:\n- ESP0000505/2014\n1 porque su anilla no es ESP ni CAN:\n- POR0000506/2014\n"
                           "1 porque la WEB tiene después otra paloma activa con la misma anilla y año, que es la que "
                           "se ha guardado:\n- ESP0000507/2014\n1 porque su socio 00101/0099 no está en el "
                           "registro de socios:\n- ESP0000509/2014"));
}

// Each web pigeon's member is found in the register by the web's code:
// without its blanks, and three digits as the same member as four with a
// leading zero, either way; the pigeon is stored under the register's
// code. A member the club's register lacks (another club's code is not
// his) leaves his pigeons out, named under his club and code, and the run
// is not told done. The same download again changes no stored row: what
// it stored is already there, what it left out is left out again.
// Mended: a member the register lacks had his pigeons stored under his
// code and counted among those stored; a code with blanks was left out as
// longer than four characters.
TEST(DescargaPalomas, SocioHalladoEnElRegistroPorSuCodigoDosVeces) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  escribir(base.db, "INSERT INTO Socio (Club, Codigo) VALUES ('00101', '0030'), ('00101', '0040'), "
                    "('00101', '050'), ('00202', '0077')");
  struct Caso {
    const char* que;
    int idSocio;
    QString codigoWeb;
    QString guardada;  // "ring/year/club/member" stored; empty: left out
  };
  const std::vector<Caso> casos = {
      {"held as the web has it", 41, "0012", "ESP0000601/2014/00101/0012"},
      {"blanks around the web's code", 61, " 0030 ", "ESP0000602/2014/00101/0030"},
      {"three digits on the web, four in the register", 62, "040", "ESP0000603/2014/00101/0040"},
      {"four on the web, three in the register", 63, "0050", "ESP0000604/2014/00101/050"},
      {"held by another club only", 64, "0077", ""},
      {"in no register", 65, "0099", ""},
  };
  std::vector<PalomaEnWeb> palomas;
  QStringList guardadas;
  for (std::size_t i = 0; i < casos.size(); ++i) {
    const Caso& c = casos[i];
    if (c.idSocio != 41)
      escribir(web.db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (?, ?, 17)",
               {c.idSocio, c.codigoWeb});
    palomas.push_back({601 + int(i), QStringLiteral("ESP%1").arg(601 + int(i), 7, 10, QChar(u'0')), 2014, c.idSocio});
    if (!c.guardada.isEmpty()) guardadas << c.guardada;
  }
  ponerPalomas(web, palomas);
  const QString dejadas = QStringLiteral(
      "Palomas de la WEB que no se han traspasado: 2.\n1 porque su socio 00101/0077 no está en el registro de "
      "socios:\n- ESP0000605/2014\n1 porque su socio 00101/0099 no está en el registro de socios:\n- ESP0000606/2014");

  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    const Descarga d = descargar(base.db, web.datos, {{}, 2014, false, {}});
    EXPECT_EQ(registro(base.db), guardadas);
    EXPECT_EQ(d.resultado.guardadas, vez == 1 ? 4 : 0);
    EXPECT_EQ(d.resultado.yaEstaban, vez == 1 ? 0 : 4);
    EXPECT_EQ(d.resultado.dejadas, 2);
    ASSERT_EQ(d.resultado.mensajes.size(), 1u);
    EXPECT_EQ(d.resultado.mensajes[0].tipo, TipoMensaje::Aviso);
    EXPECT_EQ(d.resultado.mensajes[0].texto,
              vez == 1 ? "Traspaso realizado en parte.\nPalomas guardadas: 4.\n" + dejadas
                       : "Traspaso realizado en parte.\nPalomas guardadas: 0. Ya estaban al día: 4.\n" + dejadas);
  }
  // The member asked for, whom the web holds and the register lacks:
  // nothing of his stored.
  const Descarga d = descargar(base.db, web.datos, {{}, 2014, false, "0099"});
  EXPECT_EQ(registro(base.db), guardadas);
  EXPECT_EQ(textos(d.resultado.mensajes),
            QStringList{"Traspaso realizado en parte.\nPalomas guardadas: 0.\nPalomas de la WEB que no se han "
                        "traspasado: 1.\n1 porque su socio 00101/0099 no está en el registro de socios:\n"
                        "- ESP0000606/2014"});
}

// The lookup itself, whoever asks it: a web code without its blanks, in
// any letter case, three digits the member of four with a leading zero
// and four with a leading zero the member of three, answered with the
// register's own code; another club's member, or none, is no one.
TEST(SociosDelRegistro, CodigoDeLaWebComoLoGuardaElRegistro) {
  fixtures::BaseTemporal base;
  escribir(base.db, "INSERT INTO Socio (Club, Codigo) VALUES ('00101', '0012'), ('00101', '0040'), "
                    "('00101', '050'), ('00101', '00A7'), ('00202', '0077')");
  const SociosDelRegistro registro(base.db);
  const struct {
    const char* club;
    QString web, registro;  // empty: not in the register
  } casos[] = {
      {"00101", "0012", "0012"},     {"00101", " 0012 ", "0012"}, {"00101", "040", "0040"},
      {"00101", " 040", "0040"},     {"00101", "040 ", "0040"},   {"00101", "0050", "050"},
      {"00101", "00a7", "00A7"},     {"00101", "0077", ""},       {"00202", " 077", "0077"},
      {"00101", "0099", ""},         {"00101", "  ", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(registro.codigo(c.club, c.web), c.registro) << c.club << " '" << c.web.toStdString() << "'";
}

// The names of the rows left out stop at 20 in all, across the whys, and
// each why then says how many more it has.
TEST(DescargaPalomas, VeinteDejadasNombradasYLasDemasContadas) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  std::vector<PalomaEnWeb> palomas;
  for (int i = 1; i <= 19; ++i) palomas.push_back({600 + i, QStringLiteral("ESP%1").arg(i, 6, 10, QChar('0')), 2014, 41});
  for (int i = 1; i <= 3; ++i) palomas.push_back({700 + i, QStringLiteral("POR000070%1").arg(i), 2014, 41});
  ponerPalomas(web, palomas);
  const Descarga d = descargar(base.db, web.datos, {{}, 2014, false, {}});
  QStringList esperado{"Traspaso realizado en parte.", "Palomas guardadas: 0.",
                       "Palomas de la WEB que no se han traspasado: 22.", "19 porque su anilla no tiene 10 caracteres:"};
  for (int i = 1; i <= 19; ++i) esperado << QStringLiteral("- ESP%1/2014").arg(i, 6, 10, QChar('0'));
  esperado << "3 porque su anilla no es ESP ni CAN:" << "- POR0000701/2014" << "- y 2 más.";
  EXPECT_EQ(d.resultado.dejadas, 22);
  ASSERT_EQ(d.resultado.mensajes.size(), 1u);
  EXPECT_EQ(d.resultado.mensajes[0].texto.split(u'\n'), esperado);
}

TEST(DescargaPalomas, PrimeraFilaTomadaDeCincoMuestraDos) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  ponerPalomas(web, {{300, "ESP00003", 2014, 41},
                     {305, "ESP0000305", 2014, 41},
                     {306, "ESP0000306", 2014, 42},
                     {307, "ESP0000307", 2014, 41},
                     {308, "ESP0000308", 2014, 42}});
  const Descarga d = descargar(base.db, web.datos, {{}, 2014, false, {}});
  ASSERT_FALSE(d.progreso.isEmpty());
  EXPECT_EQ(d.progreso.front(), QStringLiteral("5/2-17/41/305"));
  EXPECT_EQ(d.progreso.back(), QStringLiteral("5/5-17/42/308"));
}

// ---- The values a pigeon takes ----------------------------------------

TEST(DescargaPalomas, PalomaNuevaConPadresVaciosYSusValores) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  PalomaEnWeb macho{401, "ESP0000401", 2014, 41};
  macho.sexo = 0;
  macho.enLista = 1;
  macho.color = QStringLiteral("Rodado");
  PalomaEnWeb hembra{402, "ESP0000402", 2014, 41};
  hembra.sexo = 2;
  hembra.enLista = 0;
  ponerPalomas(web, {macho, hembra});
  descargar(base.db, web.datos, {{}, 2014, false, {}});

  const auto m = tablaPalomas(base.db).leer(base.db, {QStringLiteral("ESP0000401"), 2014});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->NAnillaP, QStringLiteral("0"));
  EXPECT_EQ(m->NAnillaM, QStringLiteral("0"));
  EXPECT_EQ(valor(base.db, "SELECT ColorP || '|' || ColorM FROM Paloma WHERE NAnilla = 'ESP0000401'").toString(),
            QStringLiteral(" | "));
  EXPECT_TRUE(m->Sexo) << "web 0 is a cock";
  EXPECT_TRUE(m->AVuelo);
  EXPECT_FALSE(m->Baja);
  EXPECT_EQ(m->Color, QStringLiteral("Rodado"));
  EXPECT_EQ(m->idPasarelaPaloma, 401);
  EXPECT_NE(m->ConcursoFederativo, 0) << "young pigeons always compete in federation races";
  const auto h = tablaPalomas(base.db).leer(base.db, {QStringLiteral("ESP0000402"), 2014});
  ASSERT_TRUE(h);
  EXPECT_FALSE(h->Sexo);
  EXPECT_FALSE(h->AVuelo);
}

struct CasoExistente {
  const char* nombre;
  bool adultas;
  int federacion;  // the web's EnBaseDatosFederacion
  bool concursoFederativo;
};

class PalomaExistente : public ::testing::TestWithParam<CasoExistente> {};

// Mended: the parents' rings and colours were overwritten with "0" and " ".
TEST_P(PalomaExistente, PasaAlClubYSocioSinBajaYConservaSusPadres) {
  const CasoExistente& c = GetParam();
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  const int anio = c.adultas ? 2012 : 2014;
  PalomaEnWeb w{501, "ESP0000501", anio, 42};
  w.federacion = c.federacion;
  w.sexo = 1;
  w.enLista = 1;
  w.color = QStringLiteral("Pinto");
  ponerPalomas(web, {w});
  Paloma local;
  local.NAnilla = QStringLiteral("ESP0000501");
  local.Anio = anio;
  local.Club = QStringLiteral("00202");
  local.Socio = QStringLiteral("0099");
  local.Color = QStringLiteral("Azul");
  local.Sexo = true;
  local.Baja = true;
  local.MotivoBaja = QStringLiteral("Perdida");
  local.NAnillaP = QStringLiteral("ESP0000900");
  local.AnioP = 2010;
  local.ColorP = QStringLiteral("Gris");
  local.NAnillaM = QStringLiteral("ESP0000901");
  local.AnioM = 2011;
  local.ColorM = QStringLiteral("Negro");
  local.ConcursoFederativo = c.concursoFederativo ? 0 : 1;  // the opposite of what it must become
  tablaPalomas(base.db).guardar(base.db, local);

  const Descarga d = descargar(base.db, web.datos, {{}, 2014, c.adultas, {}});
  EXPECT_EQ(textos(d.resultado.mensajes), QStringList{kHecho});
  EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt(), 1);
  const auto p = tablaPalomas(base.db).leer(base.db, {QStringLiteral("ESP0000501"), anio});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Club, kClub);
  EXPECT_EQ(p->Socio, QStringLiteral("0020"));
  EXPECT_FALSE(p->Baja);
  EXPECT_FALSE(p->Sexo);
  EXPECT_TRUE(p->AVuelo);
  EXPECT_EQ(p->Color, QStringLiteral("Pinto"));
  EXPECT_EQ(p->idPasarelaPaloma, 501);
  EXPECT_EQ(p->ConcursoFederativo != 0, c.concursoFederativo);
  EXPECT_EQ(p->NAnillaP, QStringLiteral("ESP0000900"));
  EXPECT_EQ(p->AnioP, 2010);
  EXPECT_EQ(p->ColorP, QStringLiteral("Gris"));
  EXPECT_EQ(p->NAnillaM, QStringLiteral("ESP0000901"));
  EXPECT_EQ(p->AnioM, 2011);
  EXPECT_EQ(p->ColorM, QStringLiteral("Negro"));
  EXPECT_EQ(p->MotivoBaja, QStringLiteral("Perdida"));
}

INSTANTIATE_TEST_SUITE_P(Descarga, PalomaExistente,
                         ::testing::Values(CasoExistente{"Pichon", false, 0, true},
                                           CasoExistente{"AdultaEnLaFederacion", true, 1, true},
                                           CasoExistente{"AdultaFueraDeLaFederacion", true, 0, false},
                                           CasoExistente{"AdultaConOtroValor", true, 2, false}),
                         [](const auto& i) { return std::string(i.param.nombre); });

// ---- Downloading again ------------------------------------------------

TEST(DescargaPalomas, PreguntaAntesDeVolverADescargarPichonesDelClub) {
  fixtures::BaseTemporal base;
  Paloma otra;
  otra.NAnilla = QStringLiteral("ESP0009999");
  otra.Anio = 2014;
  otra.Club = QStringLiteral("00202");  // any club's pigeon of the year
  tablaPalomas(base.db).guardar(base.db, otra);
  struct Caso {
    PeticionDescarga p;
    bool pregunta;
  };
  const std::vector<Caso> casos = {
      {{kClub, 2014, false, {}}, true},
      {{kClub, 2014, true, {}}, false},      // adults
      {{kClub, 2014, false, "0012"}, false}, // one member
      {{kClub, 2015, false, {}}, false},     // no pigeon of that year
  };
  for (const Caso& c : casos)
    EXPECT_EQ(pideConfirmarRedescarga(base.db, c.p), c.pregunta)
        << c.p.anio << (c.p.adultas ? " adultas " : " pichones ") << c.p.socio.toStdString();
}

TEST(DescargaPalomas, SegundaDescargaActualizaSinDuplicar) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  ponerPalomas(web, {{601, "ESP0000601", 2014, 41}, {602, "ESP0000602", 2014, 42}});
  descargar(base.db, web.datos, {{}, 2014, false, {}});
  escribir(web.db, "UPDATE vuv_contpalomas SET Color = 'Blanco', idSocio = 41 WHERE idPaloma = 602");
  const Descarga d = descargar(base.db, web.datos, {{}, 2014, false, {}});
  EXPECT_EQ(textos(d.resultado.mensajes), QStringList{kHecho});
  EXPECT_EQ(registro(base.db), (QStringList{"ESP0000601/2014/00101/0012", "ESP0000602/2014/00101/0012"}));
  EXPECT_EQ(valor(base.db, "SELECT Color FROM Paloma WHERE NAnilla = 'ESP0000602'").toString(), QStringLiteral("Blanco"));
}

TEST(DescargaPalomas, SinConexionConLaWebNoEscribeNada) {
  fixtures::BaseTemporal base;
  const Descarga d = descargar(base.db, pruebas::servidorAusente(), {{}, 2014, false, {}});
  // The command's own text, and why below it.
  const QStringList t = textos(d.resultado.mensajes);
  ASSERT_EQ(t.size(), 1);
  EXPECT_TRUE(t[0].startsWith(QStringLiteral("Error al establecer la conexión con la WEB. Inténtelo más tarde.\n\n"
                                             "No se ha podido abrir la base de datos ")))
      << t[0].toStdString();
  EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt(), 0);
}

TEST(DescargaPalomas, AnioDeLaCaja) {
  struct Caso {
    QString caja;
    int anio;
  };
  for (const Caso& c : std::vector<Caso>{{"2014", 2014},
                                         {"2014 ", 2014},
                                         {"2014abc", 2014},
                                         {"", 0},
                                         {"abc", 0},
                                         {" 2014", 0},
                                         {"-2014", 0},
                                         {"99999999999999", 0}})
    EXPECT_EQ(anioDeCajaDescarga(c.caja), c.anio) << c.caja.toStdString();
}

// ---- Member codes of three digits -------------------------------------

struct CasoRecodificacion {
  const char* nombre;
  QStringList socios;    // members "club/code" before
  QStringList despues;   // Socio, then each pigeon's and entry's "club/member", afterwards
  QStringList mensajes;
  TipoMensaje tipo;  // of each message
};

class Recodificacion : public ::testing::TestWithParam<CasoRecodificacion> {};

// A member's pigeon "ESPnnnnnnn" and an entry of it for each member given;
// plus, in club 00202, a pigeon of member "012" whom that club lacks.
TEST_P(Recodificacion, TresDigitosPasanACuatroEnSuClub) {
  const CasoRecodificacion& c = GetParam();
  fixtures::BaseTemporal base;
  int n = 0;
  auto ponerPalomaYEntrada = [&](const QString& club, const QString& socio) {
    const QString anilla = QStringLiteral("ESP%1").arg(++n, 7, 10, QChar(u'0'));
    escribir(base.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES (?, 2014, ?, ?)", {anilla, club, socio});
    escribir(base.db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio) VALUES ('2026-05-16', ?, 2014, ?, ?)",
             {anilla, club, socio});
  };
  for (const QString& s : c.socios) {
    const QString club = s.section(u'/', 0, 0), codigo = s.section(u'/', 1);
    escribir(base.db, "INSERT INTO Socio (Club, Codigo) VALUES (?, ?)", {club, codigo});
    ponerPalomaYEntrada(club, codigo);
  }
  ponerPalomaYEntrada(QStringLiteral("00202"), QStringLiteral("012"));

  const std::vector<Mensaje> mensajes = recodificarSocios(base.db);
  EXPECT_EQ(textos(mensajes), c.mensajes);
  for (const Mensaje& m : mensajes) EXPECT_EQ(m.tipo, c.tipo) << m.texto.toStdString();
  QStringList despues;
  for (const char* sql : {"SELECT Club || '/' || Codigo FROM Socio ORDER BY rowid",
                          "SELECT Club || '/' || Socio FROM Paloma ORDER BY NAnilla",
                          "SELECT Club || '/' || Socio FROM PaloConc ORDER BY Paloma"}) {
    QStringList t;
    for (const Fila& f : filas(base.db, sql)) t << f.first().toString();
    despues << t.join(u' ');
  }
  EXPECT_EQ(despues, c.despues);
}

INSTANTIATE_TEST_SUITE_P(
    Socios, Recodificacion,
    ::testing::Values(
        CasoRecodificacion{"TresDigitos",
                           {"00101/012"},
                           {"00101/0012", "00101/0012 00202/012", "00101/0012 00202/012"},
                           {"Traspaso realizado."},
                           TipoMensaje::Informacion},
        // Nothing to change: said so, not left silent.
        CasoRecodificacion{"OtrosCodigosSeQuedan",
                           {"00101/12", "00101/0012", "00101/A12"},
                           {"00101/12 00101/0012 00101/A12", "00101/12 00101/0012 00101/A12 00202/012",
                            "00101/12 00101/0012 00101/A12 00202/012"},
                           {"No hay ningún socio con código de tres cifras: no se ha cambiado ningún código."},
                           TipoMensaje::Informacion},
        // Mended: the member kept "013" while its pigeons and entries went to
        // the other member's "0013". A member left with his code is a
        // warning, not a run done.
        CasoRecodificacion{"CodigoNuevoYaUsadoEnElClub",
                           {"00101/0013", "00101/013", "00101/014"},
                           {"00101/0013 00101/013 00101/0014", "00101/0013 00101/013 00101/0014 00202/012",
                            "00101/0013 00101/013 00101/0014 00202/012"},
                           {"Traspaso realizado en parte.\nNo se ha cambiado el código de estos socios, porque su club "
                            "ya tiene un socio con el código de cuatro cifras: 00101/013"},
                           TipoMensaje::Aviso},
        CasoRecodificacion{"NingunoCambiado",
                           {"00101/0013", "00101/013"},
                           {"00101/0013 00101/013", "00101/0013 00101/013 00202/012",
                            "00101/0013 00101/013 00202/012"},
                           {"No se ha cambiado ningún código de socio.\nNo se ha cambiado el código de estos socios, "
                            "porque su club ya tiene un socio con el código de cuatro cifras: 00101/013"},
                           TipoMensaje::Aviso}),
    [](const auto& i) { return std::string(i.param.nombre); });

// ---- The web's flight-roster flags ------------------------------------

// A web pigeon of the push, whether a local roster holds it, and its web
// flag afterwards.
struct CasoListaViaje {
  PalomaEnWeb web;
  std::optional<bool> enListaLocal;  // nothing: not in the register
  int enListaDespues;
};

void esperarListasWeb(const pruebas::BaseWeb& web, const std::vector<CasoListaViaje>& casos) {
  for (const CasoListaViaje& c : casos)
    EXPECT_EQ(valor(web.db, "SELECT EnListaViaje FROM vuv_contpalomas WHERE idPaloma = ?", {c.web.id}).toInt(),
              c.enListaDespues)
        << c.web.anilla.toStdString();
}

TEST(ListasViajeWeb, SeBorraLaMarcaDeLasQueNoEstanEnUnaListaLocal) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  using Caso = CasoListaViaje;
  auto en = [](PalomaEnWeb p) {
    p.enLista = 1;
    return p;
  };
  PalomaEnWeb inactiva = en({707, "ESP0000707", 2014, 41});
  inactiva.estado = 0;
  const std::vector<Caso> casos = {
      {en({701, "ESP0000701", 2014, 41}), true, 1},
      {en({702, "ESP0000702", 2014, 41}), false, 0},
      {en({703, "ESP0000703", 2014, 41}), std::nullopt, 0},
      {en({704, "esp0000704", 2014, 42}), true, 1},          // the register holds "ESP0000704"
      {en({705, "ESP0000705", 2013, 42}), std::nullopt, 0},  // the register holds it for 2014
      {en({706, "ESP0000706", 2014, 50, 18}), std::nullopt, 1},  // another club's
      {inactiva, std::nullopt, 1},
  };
  std::vector<PalomaEnWeb> palomas;
  for (const Caso& c : casos) palomas.push_back(c.web);
  ponerPalomas(web, palomas);
  auto local = [&](const QString& anilla, int anio, bool aVuelo) {
    Paloma p;
    p.NAnilla = anilla;
    p.Anio = anio;
    p.Club = QStringLiteral("00202");  // whoever owns it
    p.AVuelo = aVuelo;
    tablaPalomas(base.db).guardar(base.db, p);
  };
  local("ESP0000701", 2014, true);
  local("ESP0000702", 2014, false);
  local("ESP0000704", 2014, true);
  local("ESP0000705", 2014, true);

  const long long conexiones = web.conexionesDelServidor();
  QStringList progreso;
  {
    ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
    EXPECT_TRUE(actualizarWebConListasViaje(base.db, conexion, kClub, [&](const QString& t) { progreso << t; }).mensajes.empty());
  }
  EXPECT_EQ(web.conexionesDelServidor() - conexiones, 1) << "one connection for the whole push";
  esperarListasWeb(web, casos);
  EXPECT_EQ(progreso, (QStringList{"Paloma : ESP0000702/2014", "Paloma : ESP0000703/2014", "Paloma : ESP0000705/2013"}));
}

// Every active web pigeon of the club ends cleared, already as the local
// rosters have it, or left out and named: on a local roster but not on
// the web's, which this push never sets. One of every kind.
TEST(ListasViajeWeb, CadaPalomaQuitadaYaEstabaODejada) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  using Caso = CasoListaViaje;
  auto con = [](PalomaEnWeb p, int enLista) {
    p.enLista = enLista;
    return p;
  };
  const std::vector<Caso> casos = {
      {con({711, "ESP0000711", 2014, 41}, 1), true, 1},          // on both rosters: already there
      {con({712, "ESP0000712", 2014, 41}, 0), true, 0},          // on the local roster only: left out
      {con({713, "ESP0000713", 2014, 41}, 1), false, 0},         // off the local roster: cleared
      {con({714, "ESP0000714", 2014, 41}, 1), std::nullopt, 0},  // not in the register: cleared
      {con({715, "ESP0000715", 2014, 41}, 0), false, 0},         // on neither: already there
      {con({716, "ESP0000716", std::nullopt, 41}, 1), std::nullopt, 0},  // no year: cleared
  };
  std::vector<PalomaEnWeb> palomas;
  for (const Caso& c : casos) palomas.push_back(c.web);
  ponerPalomas(web, palomas);
  for (const Caso& c : casos)
    if (c.enListaLocal) {
      Paloma p;
      p.NAnilla = c.web.anilla;
      p.Anio = *c.web.anio;
      p.Club = kClub;
      p.AVuelo = *c.enListaLocal;
      tablaPalomas(base.db).guardar(base.db, p);
    }

  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  const ResultadoListasViaje r = actualizarWebConListasViaje(base.db, conexion, kClub);
  // 6 rows: cleared 713, 714, 716; already there 711, 715; left out 712.
  EXPECT_EQ(r.quitadas, 3);
  EXPECT_EQ(r.yaEstaban, 2);
  EXPECT_EQ(r.dejadas, 1);
  esperarListasWeb(web, casos);
  ASSERT_EQ(r.mensajes.size(), 1u);
  EXPECT_EQ(r.mensajes[0].tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensajes[0].texto,
            QStringLiteral("Listas de viaje de la WEB actualizadas en parte.\nPalomas quitadas de las listas de viaje "
                           "de la WEB: 3. Ya estaban al día: 2.\nPalomas de la WEB que no se han cambiado: 1.\n1 porque "
                           "están en una lista de viaje de VINDARO y esta orden solo quita palomas de las listas de "
                           "viaje de la WEB:\n- ESP0000712/2014"));
}

TEST(ListasViajeWeb, ClubFueraDeLaWebOWebAusenteNoCambianNada) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  // A web pigeon of no club, which a push for club 0 would have cleared.
  PalomaEnWeb sinClub{801, "ESP0000801", 2014, 0, 0};
  sinClub.enLista = 1;
  ponerPalomas(web, {sinClub});
  struct Caso {
    QString club;
    bool servidor;
    QString mensaje;
  };
  for (const Caso& c : std::vector<Caso>{
           {"00999", true, "No existe el club en la WEB."},
           {kClub, false, "Error al establecer la conexión con la WEB. Inténtelo más tarde."}}) {
    ConexionWeb conexion(c.servidor ? web.datos : pruebas::servidorAusente(), pruebas::reintentosBreves());
    const auto m = actualizarWebConListasViaje(base.db, conexion, c.club).mensajes;
    ASSERT_EQ(m.size(), 1u);
    // Without the server, why follows the command's own text.
    if (c.servidor) {
      EXPECT_EQ(textos(m), QStringList{c.mensaje});
    } else {
      EXPECT_TRUE(m[0].texto.startsWith(c.mensaje + "\n\nNo se ha podido abrir la base de datos ")) << m[0].texto.toStdString();
    }
    EXPECT_EQ(m[0].tipo, TipoMensaje::Critico);
    EXPECT_EQ(web.contar("vuv_contpalomas", "EnListaViaje = 1"), 1);
  }
}

// The web refusing a row of the push (its data, not the connection): the
// refusal reaches the caller with its own words, never told as a
// connection that could not be made, and the push's one unit leaves every
// flag as it was.
TEST(ListasViajeWeb, FilaRechazadaNoEsFaltaDeConexion) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  fixtures::BaseTemporal base;
  cargarClubesYSocios(web, base.db);
  PalomaEnWeb una{801, "ESP0000801", 2014, 41}, otra{802, "ESP0000802", 2014, 41};
  una.enLista = otra.enLista = 1;
  ponerPalomas(web, {una, otra});
  escribir(web.db, "CREATE TRIGGER rechazo_802 BEFORE UPDATE ON vuv_contpalomas FOR EACH ROW "
                   "IF NEW.NumeroAnilla = 'ESP0000802' THEN SIGNAL SQLSTATE '22001' SET MYSQL_ERRNO = 1406, "
                   "MESSAGE_TEXT = 'Data too long for column ''Color'' at row 1'; END IF");
  ConexionWeb conexion(web.datos, pruebas::reintentosBreves());
  std::optional<ErrorBD> error;
  std::vector<Mensaje> m;
  try {
    m = actualizarWebConListasViaje(base.db, conexion, kClub).mensajes;
  } catch (const ErrorBD& e) {
    error = e;
  }
  EXPECT_EQ(textos(m), QStringList{});
  ASSERT_TRUE(error);
  EXPECT_TRUE(esRechazoDeFila(*error));
  EXPECT_EQ(error->texto(), "El valor de la columna Color es más largo de lo que admite la base de datos (Data too "
                            "long for column 'Color' at row 1).");
  EXPECT_EQ(web.contar("vuv_contpalomas", "EnListaViaje = 1"), 2);
}

}  // namespace descargapalomas
