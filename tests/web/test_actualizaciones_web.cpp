// The pigeons' federative flags and the members' national licences read
// from the web into the main database, on the test server.

#include "BaseWeb.h"
#include "DatosBanderas.h"
#include "app/comun/Hoy.h"
#include "fixtures/Fixtures.h"
#include "web/ActualizacionesWeb.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

using namespace vindaro;
using namespace vindaro::web;
using namespace vindaro::pruebas;

namespace {

// The log rows as "process|club|exito|error|observaciones|descripcion|day".
QStringList filasRegistro(const QSqlDatabase& web) {
  QStringList r;
  for (const Fila& f : filas(web, "SELECT idProceso, club, exito, error, observaciones, descripcion, "
                                  "DATE_FORMAT(Fecha, '%Y-%m-%d') AS dia FROM vuv_actualizaciones "
                                  "ORDER BY idggc_actualizacion"))
    r << QStringList{f["idProceso"].toString(), f["club"].toString(), f["exito"].toString(), f["error"].toString(),
                     f["observaciones"].toString(), f["descripcion"].toString(), f["dia"].toString()}
             .join(u'|');
  return r;
}

struct HoyFijo {
  HoyFijo() { FijarHoy([] { return QDate(2014, 5, 20); }); }
  ~HoyFijo() { FijarHoy({}); }
};

// ---- Federated flags --------------------------------------------------------

struct WebPaloma {
  int club;
  int estado;
  std::optional<int> federacion;  // nothing: empty (Null)
};

struct PalomaFederada {
  const char* que;
  QString anilla;
  int anio;
  std::optional<QString> clubLocal;  // nothing: no local pigeon
  int antes;
  std::optional<WebPaloma> web;      // nothing: not on the web
  int despues;
};

// Installation club 00101, web club 17. The web rows are written in this
// order; the last active one of club 17 is ESP0000003/2014.
const std::vector<PalomaFederada> kPalomasFederadas = {
    {"web 1 sets it", "ESP0000001", 2014, "00101", 0, WebPaloma{17, 1, 1}, -1},
    {"the same ring of another year is another pigeon", "ESP0000001", 2013, "00101", 0, std::nullopt, 0},
    {"web 0 clears it", "ESP0000002", 2014, "00101", -1, WebPaloma{17, 1, 0}, 0},
    {"web empty clears it", "ESP0000004", 2013, "00101", -1, WebPaloma{17, 1, std::nullopt}, 0},
    {"web 2 clears a stored 1", "ESP0000005", 2014, "00101", 1, WebPaloma{17, 1, 2}, 0},
    {"another club's local pigeon takes it", "ESP0000006", 2014, "00202", 0, WebPaloma{17, 1, 1}, -1},
    {"absent from the web keeps it", "ESP0000007", 2014, "00101", -1, std::nullopt, -1},
    {"a web row of state 0 is not read", "ESP0000008", 2014, "00101", 0, WebPaloma{17, 0, 1}, 0},
    {"another web club's row is not read", "ESP0000009", 2014, "00101", 0, WebPaloma{18, 1, 1}, 0},
    {"a quote in a web ring is a ring found nowhere", "ESP'000010", 2014, std::nullopt, 0, WebPaloma{17, 1, 1}, 0},
    {"the last row", "ESP0000003", 2014, "00101", 0, WebPaloma{17, 1, 1}, -1},
};

void cargarPalomasFederadas(const BaseWeb& web, const QSqlDatabase& db) {
  // The web site may leave the flag empty.
  ejecutar(web.db, "ALTER TABLE vuv_contpalomas MODIFY EnBaseDatosFederacion INT NULL");
  clubesWeb(web.db);
  clubLocal(db, "00101", std::nullopt);
  clubLocal(db, "00202", std::nullopt);
  for (const PalomaFederada& p : kPalomasFederadas) {
    if (p.clubLocal) palomaLocal(db, p.anilla, p.anio, *p.clubLocal, "0001", p.antes);
    if (p.web) palomaWeb(web.db, p.anilla, p.anio, p.web->club, p.web->estado, p.web->federacion);
  }
}

// A failed run's message: its own text, with the advice to check the
// connection only where the server could not be reached (not `servidor`),
// and why below it.
void esperarErrorConCausa(const QString& texto, bool servidor, const char* causa) {
  EXPECT_EQ(texto.section(QStringLiteral("\n\n"), 0, 0),
            servidor ? QStringLiteral("Ha habido un error en la actualización.")
                     : QStringLiteral("Ha habido un error en la actualización. Comprueba que tiene conexión a "
                                      "internet o contacte con el servicio técnico de VINDARO."));
  EXPECT_TRUE(texto.section(QStringLiteral("\n\n"), 1).contains(QString::fromUtf8(causa))) << texto.toStdString();
}

TEST(FederadosWeb, BanderaDeLaWebPorAnillaYAnioDosVeces) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  HoyFijo hoy;
  fixtures::BaseTemporal base;
  cargarPalomasFederadas(web, base.db);

  for (int vez = 1; vez <= 2; ++vez) {
    QStringList progreso;
    ConexionWeb conexion(web.datos, reintentosBreves());
    const Mensaje m = actualizarFederadosWeb(base.db, conexion, "00101", [&](const QString& t) { progreso << t; });
    // Of the 7 active web rows of club 17, 6 change their local pigeon in
    // the first run and are already so in the second; the ring with a
    // quote is in no register, told each time.
    EXPECT_EQ(m.tipo, TipoMensaje::Aviso) << vez;
    EXPECT_EQ(m.texto, QStringLiteral("Actualización realizada en parte.\nPalomas actualizadas: %1. Ya estaban al "
                                      "día: %2.\nPalomas de la WEB que no se han tomado: 1.\n1 porque no están en el "
                                      "registro de palomas:\n- ESP'000010/2014")
                           .arg(vez == 1 ? 6 : 0)
                           .arg(vez == 1 ? 0 : 6));
    for (const PalomaFederada& p : kPalomasFederadas)
      if (p.clubLocal) { EXPECT_EQ(federativo(base.db, p.anilla, p.anio), p.despues) << p.que << ", run " << vez; }
    // One line per active web pigeon of the club, in the web's order.
    ASSERT_EQ(progreso.size(), 7) << progreso.join(" ; ").toStdString();
    EXPECT_EQ(progreso.front(), QStringLiteral("Paloma : ESP0000001/2014"));
    EXPECT_EQ(progreso.back(), QStringLiteral("Paloma : ESP0000003/2014"));
  }
  const QString fila = QStringLiteral("1|00101|1|0|OK|Actualizar Federados en VINDARO de Clubes.|2014-05-20");
  EXPECT_EQ(filasRegistro(web.db), (QStringList{fila, fila}));
}

// Every active web pigeon of the club ends with its local pigeon's flag
// changed, already so, or left out and named by why: one of every kind.
TEST(FederadosWeb, CadaFilaCambiadaYaEstabaODejada) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  HoyFijo hoy;
  fixtures::BaseTemporal base;
  clubesWeb(web.db);
  clubLocal(base.db, "00101", std::nullopt);
  palomaLocal(base.db, "ESP0000021", 2014, "00101", "0001", 0);
  palomaLocal(base.db, "ESP0000022", 2014, "00101", "0001", -1);
  palomaLocal(base.db, "ESP0000025", 2014, "00101", "0001", -1);
  palomaLocal(base.db, "ESP0000026", 2014, "00101", "0001", 0);
  palomaWeb(web.db, "ESP0000021", 2014, kWebClub00101, 1, 1);      // changed to -1
  palomaWeb(web.db, "ESP0000022", 2014, kWebClub00101, 1, 1);      // already -1
  palomaWeb(web.db, "ESP0000023", 2014, kWebClub00101, 1, 1);      // in no register: left out
  palomaWeb(web.db, "ESP0000024", std::nullopt, kWebClub00101, 1, 1);  // without year: left out
  palomaWeb(web.db, "ESP0000026", 2014, kWebClub00101, 1, 0);      // the same ring and year below: left out
  palomaWeb(web.db, "ESP0000026", 2014, kWebClub00101, 1, 1);      // the last of them: changed to -1
  palomaWeb(web.db, " ESP0000025 ", 2014, kWebClub00101, 1, 0);    // found without its blanks: changed to 0

  ConexionWeb conexion(web.datos, reintentosBreves());
  const Mensaje m = actualizarFederadosWeb(base.db, conexion, "00101");
  // 7 rows: changed 21, the last 26, 25; already 22; left out 23, 24, the first 26.
  EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(m.texto,
            QStringLiteral("Actualización realizada en parte.\nPalomas actualizadas: 3. Ya estaban al día: 1.\nPalomas "
                           "de la WEB que no se han tomado: 3.\n1 porque no están en el registro de palomas:\n"
                           "- ESP0000023/2014\n1 porque no tienen año:\n- ESP0000024\n1 porque la WEB tiene después "
                           "otra paloma activa con la misma anilla y año, que es la que se ha tomado:\n"
                           "- ESP0000026/2014"));
  EXPECT_EQ(federativo(base.db, "ESP0000021", 2014), -1);
  EXPECT_EQ(federativo(base.db, "ESP0000022", 2014), -1);
  EXPECT_EQ(federativo(base.db, "ESP0000025", 2014), 0);
  EXPECT_EQ(federativo(base.db, "ESP0000026", 2014), -1);
  EXPECT_EQ(filasRegistro(web.db),
            QStringList{"1|00101|1|0|OK|Actualizar Federados en VINDARO de Clubes.|2014-05-20"});
}

// Nothing is read or written when the club is not on the web or the web
// cannot be reached, and a local statement refused undoes the run whole.
// A club the web does not know is told as such: the web answered.
TEST(FederadosWeb, FalloNoCambiaNada) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  struct Caso {
    const char* que;
    bool clubEnLaWeb;
    bool servidor;
    bool rechazoLocal;
    bool noEnLaWeb;  // the warning that the club is not on the web, else the failure's message
    const char* causa;  // said below the failure's message
  };
  for (const Caso& c : {Caso{"club not on the web", false, true, false, true, ""},
                        Caso{"web unreachable", true, false, false, false, "No se ha podido conectar con el servidor"},
                        Caso{"a local update refused", true, true, true, false, "rechazada"}}) {
    SCOPED_TRACE(c.que);
    cargarEsquemaWeb(web.db);
    fixtures::BaseTemporal base;
    if (c.clubEnLaWeb) clubWeb(web.db, kWebClub00101, "00101");
    clubWeb(web.db, kWebClub00202, "00202");
    clubLocal(base.db, "00101", std::nullopt);
    palomaLocal(base.db, "ESP0000001", 2014, "00101", "0001", 0);
    palomaLocal(base.db, "ESP0000002", 2014, "00101", "0001", 0);
    palomaWeb(web.db, "ESP0000001", 2014, kWebClub00101, 1, 1);
    palomaWeb(web.db, "ESP0000002", 2014, kWebClub00101, 1, 1);
    // The other club's pigeons, which a lost club filter would read.
    palomaWeb(web.db, "ESP0000001", 2014, kWebClub00202, 1, 1);
    if (c.rechazoLocal)
      ejecutar(base.db, "CREATE TRIGGER rechazo BEFORE UPDATE ON Paloma WHEN NEW.NAnilla = 'ESP0000002' "
                        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");

    ConexionWeb conexion(c.servidor ? web.datos : pruebas::servidorAusente(), reintentosBreves());
    const Mensaje m = actualizarFederadosWeb(base.db, conexion, "00101");
    EXPECT_EQ(m.tipo, c.noEnLaWeb ? TipoMensaje::Aviso : TipoMensaje::Critico);
    if (c.noEnLaWeb) {
      EXPECT_EQ(m.texto, QStringLiteral("El club 00101 de esta instalación no existe en la WEB: no tiene palomas "
                                        "en la WEB que marcar como federativas. La conexión con la WEB es "
                                        "correcta y no se ha cambiado nada."));
    } else {
      esperarErrorConCausa(m.texto, c.servidor, c.causa);
    }
    EXPECT_EQ(federativo(base.db, "ESP0000001", 2014), 0);
    EXPECT_EQ(federativo(base.db, "ESP0000002", 2014), 0);
    EXPECT_EQ(web.contar("vuv_actualizaciones"), 0);
  }
}

// ---- National licences ------------------------------------------------------

struct SocioLicencia {
  QString club, codigo;
  int antes;
  QString licenciaAntes;
  // "flag|licence" afterwards, by installation.
  QString tras00101, trasFederacion;
};

// Web clubs 17 (00101), 18 (00202) and 19 (00303); local 00101 and 00202
// carry their web links, 00303 none and 00404 a 0.
const std::vector<SocioLicencia> kSociosLicencia = {
    {"00101", "0012", 0, "OLD", "-1|12'3", "-1|12'3"},     // a holder; a quote in the web licence
    {"00101", "0013", -1, "A13", "0|A13", "0|A13"},        // on the web without licence
    {"00101", "0014", -1, "A14", "0|A14", "0|A14"},        // no longer on the web
    {"00202", "0012", -1, "OLD2", "0|OLD2", "-1|L18"},     // another club's holder
    {"00303", "0015", -1, "OLD3", "0|OLD3", "0|OLD3"},     // a holder of a club without local link
    {"00404", "0016", -1, "OLD4", "0|OLD4", "0|OLD4"},     // a web holder without club; 00404's link is 0
};

void cargarLicencias(const QSqlDatabase& web, const QSqlDatabase& db) {
  clubesWeb(web);
  clubWeb(web, 19, "00303");
  socioWeb(web, "0012", kWebClub00101, 1, "12'3");
  socioWeb(web, "0013", kWebClub00101, 0, "999");
  socioWeb(web, "0012", kWebClub00202, 1, "L18");
  socioWeb(web, "0015", 19, 1, "L19");
  socioWeb(web, "0'14", kWebClub00101, 1, "L14", "Luis", "Paz");  // a code found nowhere
  socioWeb(web, "0016", 0, 1, "L0");
  clubLocal(db, "00101", kWebClub00101);
  clubLocal(db, "00202", kWebClub00202);
  clubLocal(db, "00303", std::nullopt);
  clubLocal(db, "00404", 0);
  for (const SocioLicencia& s : kSociosLicencia) socioLocal(db, s.club, s.codigo, s.antes, s.licenciaAntes);
}

void esperarLicenciasComoAntes(const QSqlDatabase& db) {
  for (const SocioLicencia& s : kSociosLicencia)
    EXPECT_EQ(licenciaLocal(db, s.club, s.codigo), QString::number(s.antes) + u'|' + s.licenciaAntes)
        << (s.club + "/" + s.codigo).toStdString();
}

struct InstalacionLicencias {
  const char* que;
  QString club;
  bool federacion;  // the whole federation's list is taken
  QStringList progreso;
  QString dejadas;  // the closing warning below its first line
};

void PrintTo(const InstalacionLicencias& c, std::ostream* os) { *os << c.que << " (" << c.club.toStdString() << ")"; }

// The holder "0'14" of club 00101, whom the register does not hold.
const QString kSoloUnoDejado = QStringLiteral(
    "Licencias nacionales tomadas: %1. Ya estaban al día: 0.\nSocios de la WEB con licencia nacional que no se han "
    "tomado: 1.\n1 porque no están en el registro de socios:\n- 00101/0'14 Luis Paz");

class LicenciasNacionalesWeb : public ::testing::TestWithParam<InstalacionLicencias> {};

TEST_P(LicenciasNacionalesWeb, DeLaWebAlRegistro) {
  const InstalacionLicencias& c = GetParam();
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  HoyFijo hoy;
  fixtures::BaseTemporal base;
  cargarLicencias(web.db, base.db);

  QStringList progreso;
  ConexionWeb conexion(web.datos, reintentosBreves());
  const Mensaje m =
      actualizarLicenciasNacionalesWeb(base.db, conexion, c.club, [&](const QString& t) { progreso << t; });
  // The holder with a code found nowhere is told, and so, at the
  // federation, is each holder of a club no local club carries.
  EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(m.texto, QStringLiteral("Actualización realizada en parte.\n") + c.dejadas);
  for (const SocioLicencia& s : kSociosLicencia)
    EXPECT_EQ(licenciaLocal(base.db, s.club, s.codigo), c.federacion ? s.trasFederacion : s.tras00101)
        << (s.club + "/" + s.codigo).toStdString();
  EXPECT_EQ(progreso, c.progreso);
  EXPECT_EQ(filasRegistro(web.db),
            QStringList{"3|" + c.club +
                        "|1|0|OK|Actualizar Números de Licencias Nacionales en VINDARO de Clubes.|2014-05-20"});
}

INSTANTIATE_TEST_SUITE_P(
    Instalaciones, LicenciasNacionalesWeb,
    ::testing::Values(InstalacionLicencias{"Club",
                                           "00101",
                                           false,
                                           {"Socio : 0012-Ana  Gil ", "Socio : 0'14-Luis Paz"},
                                           kSoloUnoDejado.arg(1)},
                      InstalacionLicencias{"Federacion",
                                           "38000",
                                           true,
                                           {"Socio : 0012-Ana  Gil ", "Socio : 0012-Ana  Gil ",
                                            "Socio : 0015-Ana  Gil ", "Socio : 0'14-Luis Paz",
                                            "Socio : 0016-Ana  Gil "},
                                           "Licencias nacionales tomadas: 2. Ya estaban al día: 0.\nSocios de la WEB "
                                           "con licencia nacional que no se han tomado: 3.\n2 porque su club de la "
                                           "WEB no está enlazado con ningún club de VINDARO:\n- 00303/0015 Ana Gil\n"
                                           "- sin club/0016 Ana Gil\n1 porque no están en el registro de socios:\n"
                                           "- 00101/0'14 Luis Paz"},
                      // A club that is not on the web takes the whole list,
                      // matched through the local clubs' links; the holders
                      // of clubs it does not hold are other clubs'.
                      InstalacionLicencias{"ClubFueraDeLaWeb",
                                           "00505",
                                           true,
                                           {"Socio : 0012-Ana  Gil ", "Socio : 0012-Ana  Gil ",
                                            "Socio : 0015-Ana  Gil ", "Socio : 0'14-Luis Paz",
                                            "Socio : 0016-Ana  Gil "},
                                           kSoloUnoDejado.arg(2)}),
    [](const auto& i) { return std::string(i.param.que); });

// Every web holder read ends taken, already so (the flag held with the
// same licence) or left out and named by why; at a club on the web only
// its own holders are read, and a club off the web passes over the
// holders of clubs it does not hold. One of every kind.
TEST(LicenciasNacionalesWebFilas, CadaFilaTomadaYaEstabaODejada) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  HoyFijo hoy;
  struct Caso {
    const char* club;
    int tomadas, yaEstaban;
    QStringList dejadas;  // the warning's lines after the counts
  };
  const QString noRegistro = QStringLiteral("porque no están en el registro de socios:");
  const QString repetido =
      QStringLiteral("porque la WEB tiene después otra fila del mismo socio, que es la que se ha tomado:");
  // Rows: 0001 taken, 0002 taken (another licence), 0003 already, 0004 in
  // no register, 0005 of web club 19 (no local club), the first 0006
  // (another below), the last 0006 taken, 0007 of no web club.
  for (const Caso& c :
       {Caso{"38000", 3, 1,
             {"Socios de la WEB con licencia nacional que no se han tomado: 4.", "1 " + noRegistro,
              "- 00101/0004 Ana Gil", "2 porque su club de la WEB no está enlazado con ningún club de VINDARO:",
              "- 00303/0005 Ana Gil", "- sin club/0007 Ana Gil", "1 " + repetido, "- 00101/0006 Ana Gil"}},
        Caso{"00101", 3, 1,
             {"Socios de la WEB con licencia nacional que no se han tomado: 2.", "1 " + noRegistro,
              "- 00101/0004 Ana Gil", "1 " + repetido, "- 00101/0006 Ana Gil"}},
        Caso{"00505", 3, 1,
             {"Socios de la WEB con licencia nacional que no se han tomado: 2.", "1 " + noRegistro,
              "- 00101/0004 Ana Gil", "1 " + repetido, "- 00101/0006 Ana Gil"}}}) {
    SCOPED_TRACE(c.club);
    cargarEsquemaWeb(web.db);
    fixtures::BaseTemporal base;
    clubesWeb(web.db);
    clubWeb(web.db, 19, "00303");
    clubLocal(base.db, "00101", kWebClub00101);
    socioLocal(base.db, "00101", "0001", 0, "");
    socioLocal(base.db, "00101", "0002", -1, "OLD");
    socioLocal(base.db, "00101", "0003", -1, "L3");
    socioLocal(base.db, "00101", "0006", 0, "");
    socioWeb(web.db, "0001", kWebClub00101, 1, "L1");
    socioWeb(web.db, "0002", kWebClub00101, 1, "L2");
    socioWeb(web.db, "0003", kWebClub00101, 1, "L3");
    socioWeb(web.db, "0004", kWebClub00101, 1, "L4");
    socioWeb(web.db, "0005", 19, 1, "L5");
    socioWeb(web.db, "0006", kWebClub00101, 1, "X6");
    socioWeb(web.db, "0006", kWebClub00101, 1, "L6");
    socioWeb(web.db, "0007", 0, 1, "L7");

    ConexionWeb conexion(web.datos, reintentosBreves());
    const Mensaje m = actualizarLicenciasNacionalesWeb(base.db, conexion, c.club);
    EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
    EXPECT_EQ(m.texto.split(u'\n'),
              QStringList({"Actualización realizada en parte.",
                           QStringLiteral("Licencias nacionales tomadas: %1. Ya estaban al día: %2.")
                               .arg(c.tomadas)
                               .arg(c.yaEstaban)}) +
                  c.dejadas);
    for (const auto& [codigo, tras] : {std::pair{"0001", "-1|L1"}, std::pair{"0002", "-1|L2"},
                                       std::pair{"0003", "-1|L3"}, std::pair{"0006", "-1|L6"}})
      EXPECT_EQ(licenciaLocal(base.db, "00101", codigo), QString::fromUtf8(tras)) << codigo;
  }
}

// A holder is found in the register by the web's code without its blanks,
// three digits as the same member as four with a leading zero either way,
// and takes the flag under the register's code; two web rows of one
// member so found are one member's (the last taken). A code another
// club's register holds, or none, is told as not in the register. The
// same list read again changes no stored row and tells every holder
// taken before as already so. Mended: a code with blanks (" 0003") was
// told as not in the register though its member is; three digits with a
// blank (" 060") are the member of four as well.
TEST(LicenciasNacionalesWebFilas, CodigoDelSocioSinBlancosDosVeces) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  HoyFijo hoy;
  fixtures::BaseTemporal base;
  clubesWeb(web.db);
  clubLocal(base.db, "00101", kWebClub00101);
  struct Socio {
    QString club, codigo;
    QString despues;  // "flag|licence" after each run
  };
  const std::vector<Socio> registro = {
      {"00101", "0001", "-1|L1"}, {"00101", "0003", "-1|L3"}, {"00101", "0004", "-1|L4"},
      {"00101", "0040", "-1|L40"}, {"00101", "050", "-1|L50"}, {"00202", "0077", "0|OLD77"},
      {"00101", "0060", "-1|L60"},
  };
  for (const Socio& s : registro)
    socioLocal(base.db, s.club, s.codigo, s.club == "00202" ? -1 : 0, s.club == "00202" ? "OLD77" : "");
  socioWeb(web.db, "0001", kWebClub00101, 1, "L1");
  socioWeb(web.db, " 0003", kWebClub00101, 1, "L3");
  socioWeb(web.db, " 060", kWebClub00101, 1, "L60");  // three digits with a blank: 0060
  socioWeb(web.db, "0004", kWebClub00101, 1, "X4");   // the same member below: left out
  socioWeb(web.db, "040", kWebClub00101, 1, "L40");
  socioWeb(web.db, "0050", kWebClub00101, 1, "L50");
  socioWeb(web.db, "0077", kWebClub00101, 1, "L77");  // 00202's code only: left out
  socioWeb(web.db, "0004 ", kWebClub00101, 1, "L4");
  socioWeb(web.db, "0099", kWebClub00101, 1, "L99");  // in no register: left out

  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    ConexionWeb conexion(web.datos, reintentosBreves());
    const Mensaje m = actualizarLicenciasNacionalesWeb(base.db, conexion, "00101");
    EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
    EXPECT_EQ(m.texto.split(u'\n'),
              (QStringList{"Actualización realizada en parte.",
                           vez == 1 ? "Licencias nacionales tomadas: 6. Ya estaban al día: 0."
                                    : "Licencias nacionales tomadas: 0. Ya estaban al día: 6.",
                           "Socios de la WEB con licencia nacional que no se han tomado: 3.",
                           "1 porque la WEB tiene después otra fila del mismo socio, que es la que se ha tomado:",
                           "- 00101/0004 Ana Gil", "2 porque no están en el registro de socios:",
                           "- 00101/0077 Ana Gil", "- 00101/0099 Ana Gil"}));
    for (const Socio& s : registro)
      EXPECT_EQ(licenciaLocal(base.db, s.club, s.codigo), s.despues) << (s.club + "/" + s.codigo).toStdString();
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Socio").toInt(), 7) << "no member added";
  }
}

// The web list is read whole before anything local changes, and the
// clearing and the setting are one unit: a failure before the commit
// leaves every member's flag and licence as they were.
TEST(LicenciasNacionalesWebFallo, NadaCambiaAntesDeConfirmar) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  struct Caso {
    const char* que;
    bool servidor;
    bool sinTablaWeb;
    bool rechazoLocal;
  };
  for (const Caso& c : {Caso{"web unreachable", false, false, false},
                        Caso{"the web members' read refused", true, true, false},
                        Caso{"a local update refused after the clearing", true, false, true}}) {
    const char* causa = !c.servidor    ? "No se ha podido conectar con el servidor"
                        : c.sinTablaWeb ? "vuv_contsocios"
                                        : "rechazada";
    SCOPED_TRACE(c.que);
    cargarEsquemaWeb(web.db);
    fixtures::BaseTemporal base;
    cargarLicencias(web.db, base.db);
    if (c.sinTablaWeb) ejecutar(web.db, "DROP TABLE vuv_contsocios");
    if (c.rechazoLocal)
      ejecutar(base.db, "CREATE TRIGGER rechazo BEFORE UPDATE ON Socio WHEN NEW.Licencia = 'L18' "
                        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");

    ConexionWeb conexion(c.servidor ? web.datos : pruebas::servidorAusente(), reintentosBreves());
    const Mensaje m = actualizarLicenciasNacionalesWeb(base.db, conexion, "38000");
    EXPECT_EQ(m.tipo, TipoMensaje::Critico);
    esperarErrorConCausa(m.texto, c.servidor, causa);
    esperarLicenciasComoAntes(base.db);
    if (c.servidor) { EXPECT_EQ(web.contar("vuv_actualizaciones"), 0); }
  }
}

// The server of the web stops while the members are being read (the read
// waits on a lock the test holds): the critical message, and every local
// flag and licence as before.
TEST(LicenciasNacionalesWebFallo, ServidorDetenidoDuranteLaLectura) {
  if (!servidorDePruebas()) GTEST_SKIP() << kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  fixtures::BaseTemporal base;
  Conexion otra(abrirMysql(servidor.local()));
  cargarEsquemaWeb(otra);
  cargarLicencias(otra, base.db);
  ejecutar(otra, "LOCK TABLES vuv_contsocios WRITE");
  bool detenido = false;
  std::thread parada([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    detenido = servidor.detener();
  });
  ConexionWeb conexion(servidor.local(), reintentosBreves());
  const Mensaje m = actualizarLicenciasNacionalesWeb(base.db, conexion, "38000");
  parada.join();
  EXPECT_TRUE(detenido) << servidor.salida().toStdString();
  EXPECT_EQ(m.tipo, TipoMensaje::Critico);
  esperarLicenciasComoAntes(base.db);
}

// The server cuts the encrypted connection of the licences' read after the
// login, at every attempt (each read waits on a lock the test holds until a
// connection of the test kills it): the critical message says in Spanish
// that the connection was cut in the middle of the work and that waiting
// may mend it, the client library's words in brackets below; every local
// flag and licence is as before, nothing is logged on the web.
TEST(CorteCifradoLicencias, CausaEnEspanolYPalabrasDeLaBiblioteca) {
  if (!servidorDePruebas()) GTEST_SKIP() << kSinServidor;
  ServidorTlsDeLasPruebas tls("VINDARO_WEB_TLS", nullptr);
  ASSERT_TRUE(tls.listo()) << tls.salida().toStdString();
  BaseWeb web(tls.local());
  ASSERT_TRUE(web.disponible);
  fixtures::BaseTemporal base;
  cargarLicencias(web.db, base.db);
  const DatosServidor cifrada = tls.cifrada(web.datos.base);

  CorteDeEsperas corte(web.db, web.datos, QStringLiteral("vuv_contsocios"));
  ConexionWeb conexion(cifrada, reintentosBreves());
  const Mensaje m = actualizarLicenciasNacionalesWeb(base.db, conexion, "38000");
  EXPECT_EQ(corte.terminar(), 4u) << "one cut for each attempt";
  EXPECT_EQ(m.tipo, TipoMensaje::Critico);
  EXPECT_EQ(m.texto,
            QStringLiteral("Ha habido un error en la actualización. Comprueba que tiene conexión a internet o contacte "
                           "con el servicio técnico de VINDARO.\n\nSe ha cortado la conexión con el servidor en mitad "
                           "de la operación: lo que se había guardado hasta entonces se conserva. Espere un momento y "
                           "vuelva a intentarlo.\n(TLS/SSL error: unexpected eof while reading)"));
  esperarLicenciasComoAntes(base.db);
  EXPECT_EQ(web.contar("vuv_actualizaciones"), 0);
}

}  // namespace
