// The census transfers between the web, the census file and the main
// database, on the test server.

#include "BaseWeb.h"
#include "DatosBanderas.h"
#include "fixtures/Fixtures.h"
#include "web/AnalisisCenso.h"
#include "web/BaseCenso.h"
#include "web/TraspasosCenso.h"
#include "registers/Palomas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <thread>
#include <functional>
#include <optional>
#include <vector>

using namespace vindaro;
using namespace vindaro::web;
using namespace vindaro::pruebas;

namespace traspasos_prueba {

QVariant opcional(std::optional<int> v) { return v ? QVariant(*v) : QVariant(); }

// A census file in a folder of the test's own.
struct Censo {
  QTemporaryDir carpeta;
  Conexion db;
  Censo() : db(abrirOCrearBDCenso(carpeta.path())) {}

  void paloma(int idPaloma, const QString& anilla, int anio, std::optional<int> enListaViaje) const {
    escribir(db,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, repetido, "
             "EnListaViaje) VALUES (?, ?, ?, 1, 17, 1, 0, ?)",
             {idPaloma, anilla, anio, opcional(enListaViaje)});
  }
  // Club 00101 as web club 17 with its member 0012 as web member 1.
  void socio0012() const {
    escribir(db, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'Club 00101', 17)");
    escribir(db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (1, '0012', 17)");
  }
  // The census flag; nothing when Null.
  std::optional<int> enListaViaje(int idPaloma) const {
    const QVariant v = valor(db, "SELECT EnListaViaje FROM vuv_contpalomas WHERE idPaloma = ?", {idPaloma});
    if (v.isNull()) return std::nullopt;
    return v.toInt();
  }
};

void palomaWebConId(const QSqlDatabase& web, int idPaloma, const QString& anilla, int anio, int estado,
                    std::optional<int> enListaViaje) {
  escribir(web,
           "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idDireccion, idSocio, Estado, EnListaViaje) "
           "VALUES (?, ?, ?, 17, 1, ?, ?)",
           {idPaloma, anilla, anio, estado, opcional(enListaViaje)});
}

// ---- Flight-roster flag into the census -------------------------------------

struct CasoListaViaje {
  const char* que;
  int idPaloma;
  std::optional<int> censoAntes;
  std::optional<std::optional<int>> web;  // nothing: no web row; Estado 1 unless `estadoCero`
  bool estadoCero;
  std::optional<int> censoDespues;
};

const std::vector<CasoListaViaje> kListaViaje = {
    {"an active web 1 sets it", 1, 0, std::optional<int>(1), false, 1},
    {"an active web 0 clears it", 2, 1, std::optional<int>(0), false, 0},
    {"an active web Null stays Null", 3, 1, std::optional<int>(), false, std::nullopt},
    {"a web row of state 0 is not read", 4, 0, std::optional<int>(1), true, 0},
    {"a census pigeon missing from the web keeps it", 5, 1, std::nullopt, false, 1},
    {"the web's flag already there", 6, 1, std::optional<int>(1), false, 1},
};

// Each active web row read ends in one count: the three flags copied (1,
// 2, 3), the one already there (6) and the one the census lacks (9), left
// out and named: 5 = 3 + 1 + 0 + 1, and the run is done in part, never
// "realizado con éxito".
TEST(ListaViajeCenso, FlagDeLaWebPorIdentificador) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  ejecutar(web.db, "ALTER TABLE vuv_contpalomas MODIFY EnListaViaje INT NULL");
  Censo censo;
  for (const CasoListaViaje& c : kListaViaje) {
    const QString anilla = QStringLiteral("ESP000000%1").arg(c.idPaloma);
    censo.paloma(c.idPaloma, anilla, 2014, c.censoAntes);
    if (c.web) palomaWebConId(web.db, c.idPaloma, anilla, 2014, c.estadoCero ? 0 : 1, *c.web);
  }
  // A web row the census lacks adds nothing.
  palomaWebConId(web.db, 9, "ESP0000009", 2014, 1, 1);

  QStringList progreso;
  CuentaCopiaCenso cuenta;
  ConexionWeb conexion(web.datos, reintentosBreves());
  const Mensaje m =
      marcarListaViajeCenso(censo.carpeta.path(), conexion, [&](const QString& t) { progreso << t; }, &cuenta);
  EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(m.texto, QStringLiteral("Proceso realizado en parte: listas de viaje copiadas en el censo: 3 (ya estaban: "
                                    "1).\nPalomas de la WEB que no están en el censo: 1\n- ESP0000009/2014 (WEB 9)\n"
                                    "Descargue el censo de la WEB y repita el proceso para copiar las suyas."));
  EXPECT_EQ(std::vector<int>({cuenta.leidas, cuenta.copiadas, cuenta.yaEstaban, cuenta.porRegla, cuenta.dejadas}),
            std::vector<int>({5, 3, 1, 0, 1}));
  for (const CasoListaViaje& c : kListaViaje) EXPECT_EQ(censo.enListaViaje(c.idPaloma), c.censoDespues) << c.que;
  EXPECT_EQ(valor(censo.db, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 6);
  EXPECT_EQ(progreso.front(), QStringLiteral("Paloma ESP0000001/2014"));
  EXPECT_EQ(progreso.size(), 4);

  // Every web row in the census: done.
  escribir(web.db, "DELETE FROM vuv_contpalomas WHERE idPaloma = 9");
  ConexionWeb otra(web.datos, reintentosBreves());
  const Mensaje hecho = marcarListaViajeCenso(censo.carpeta.path(), otra, {}, &cuenta);
  EXPECT_EQ(hecho.tipo, TipoMensaje::Simple);
  EXPECT_EQ(hecho.texto, QStringLiteral("Proceso Realizado con éxito."));
  EXPECT_EQ(std::vector<int>({cuenta.leidas, cuenta.copiadas, cuenta.yaEstaban, cuenta.porRegla, cuenta.dejadas}),
            std::vector<int>({4, 0, 4, 0, 0}));
}

// No census file, or no web: a clear message, the census untouched.
TEST(ListaViajeCenso, FalloNoCambiaNada) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  palomaWebConId(web.db, 1, "ESP0000001", 2014, 1, 1);
  {
    QTemporaryDir vacia;
    ConexionWeb conexion(web.datos, reintentosBreves());
    const Mensaje m = marcarListaViajeCenso(vacia.path(), conexion);
    EXPECT_EQ(m.tipo, TipoMensaje::Critico);
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("El proceso no se ha podido completar: "))) << m.texto.toStdString();
    EXPECT_TRUE(m.texto.contains(QStringLiteral("zeravorodero.rer"))) << m.texto.toStdString();
    EXPECT_FALSE(QFile::exists(rutaBDCenso(vacia.path())));
  }
  {
    Censo censo;
    censo.paloma(1, "ESP0000001", 2014, 0);
    ConexionWeb conexion(pruebas::servidorAusente(), reintentosBreves());
    const Mensaje m = marcarListaViajeCenso(censo.carpeta.path(), conexion);
    EXPECT_EQ(m.tipo, TipoMensaje::Critico);
    EXPECT_EQ(censo.enListaViaje(1), 0);
  }
}

// ---- Web licence numbers into the members ------------------------------------

void socioLocalEnlazado(const QSqlDatabase& db, const QString& codigo, std::optional<int> idWeb, int licenciaNacional,
                        const QString& licencia) {
  escribir(db,
           "INSERT INTO Socio (Club, Codigo, Nombre, Licencia, LicenciaNacional, idPasarelaSocio) "
           "VALUES ('00101', ?, 'Socio', ?, ?, ?)",
           {codigo, licencia, licenciaNacional, opcional(idWeb)});
}

// Each web holder read ends in one count: two licences copied (0012, and
// 0014 of another club but linked), one already there (0016), one holder
// of club 00101 no member is linked to, left out and named (0017), and
// one of club 00202, of which this database keeps no member, passed over
// by rule (0001): 5 = 2 + 1 + 1 + 1. The member without national licence
// (0013) is not read.
TEST(LicenciasCenso, LicenciaDelTitularEnlazado) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  fixtures::BaseTemporal base;
  clubesWeb(web.db);
  clubLocal(base.db, "00101", kWebClub00101);
  clubLocal(base.db, "00202", kWebClub00202);
  // Web members 1..6 in this order.
  socioWeb(web.db, "0012", kWebClub00101, 1, "12'3");
  socioWeb(web.db, "0013", kWebClub00101, 0, "L-13");
  socioWeb(web.db, "0014", kWebClub00202, 1, "L-14");
  socioWeb(web.db, "0016", kWebClub00101, 1, "L-16");
  socioWeb(web.db, "0017", kWebClub00101, 1, "L-17");
  socioWeb(web.db, "0001", kWebClub00202, 1, "L-1");
  struct Caso {
    const char* que;
    QString codigo;
    std::optional<int> idWeb;
    int licenciaNacional;
    QString antes;
    QString despues;  // "flag|licence"
  };
  const Caso casos[] = {
      {"a holder's licence with a quote", "0012", 1, 0, "vieja", "0|12'3"},
      {"a web member without national licence", "0013", 2, -1, "vieja", "-1|vieja"},
      {"a holder of another club, linked", "0014", 3, -1, "vieja", "-1|L-14"},
      {"an unlinked member", "0015", std::nullopt, 0, "vieja", "0|vieja"},
      {"the licence already there", "0016", 4, -1, "L-16", "-1|L-16"},
  };
  for (const Caso& c : casos) socioLocalEnlazado(base.db, c.codigo, c.idWeb, c.licenciaNacional, c.antes);

  QStringList progreso;
  CuentaCopiaCenso cuenta;
  ConexionWeb conexion(web.datos, reintentosBreves());
  const Mensaje m = descargarLicenciasCenso(base.db, conexion, [&](const QString& t) { progreso << t; }, &cuenta);
  EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(m.texto, QStringLiteral("Proceso realizado en parte: licencias copiadas: 2 (ya estaban: 1).\n"
                                    "Socios de la WEB con licencia nacional que no están enlazados con ningún socio "
                                    "de su club: 1\n- 00101/0017 (WEB 5)"));
  EXPECT_EQ(std::vector<int>({cuenta.leidas, cuenta.copiadas, cuenta.yaEstaban, cuenta.porRegla, cuenta.dejadas}),
            std::vector<int>({5, 2, 1, 1, 1}));
  for (const Caso& c : casos) EXPECT_EQ(licenciaLocal(base.db, "00101", c.codigo), c.despues) << c.que;
  EXPECT_EQ(progreso, (QStringList{"Socio 0012", "Socio 0014", "Socio 0016"}));

  // The holder linked: done.
  socioLocalEnlazado(base.db, "0017", 5, -1, "L-17");
  ConexionWeb otra(web.datos, reintentosBreves());
  const Mensaje hecho = descargarLicenciasCenso(base.db, otra, {}, &cuenta);
  EXPECT_EQ(hecho.tipo, TipoMensaje::Simple);
  EXPECT_EQ(hecho.texto, QStringLiteral("Proceso Realizado con éxito."));
  EXPECT_EQ(std::vector<int>({cuenta.leidas, cuenta.copiadas, cuenta.yaEstaban, cuenta.porRegla, cuenta.dejadas}),
            std::vector<int>({5, 0, 4, 1, 0}));
}

// A server never reached (no server at the socket) lost nothing: each
// census transfer that reads the web says the connection was not made,
// with the connection's own cause below it (the socket named), never the
// lost server's "Lo hecho se conserva"; nothing changes.
TEST(TraspasosCenso, ServidorNuncaAlcanzadoNoEsConexionPerdida) {
  fixtures::BaseTemporal base;
  socioLocalEnlazado(base.db, "0012", 1, 0, "vieja");
  clubLocal(base.db, "00101", std::nullopt);
  Censo censo;
  censo.paloma(1, "ESP0000001", 2014, 0);
  const std::pair<const char*, std::function<Mensaje(ConexionWeb&)>> casos[] = {
      {"licencias", [&](ConexionWeb& c) { return descargarLicenciasCenso(base.db, c); }},
      {"lista de viaje", [&](ConexionWeb& c) { return marcarListaViajeCenso(censo.carpeta.path(), c); }},
      {"base federativa", [&](ConexionWeb& c) { return marcarEnBaseFederacion(base.db, c, "00101", "", 2014); }},
  };
  for (const auto& [que, orden] : casos) {
    SCOPED_TRACE(que);
    ConexionWeb conexion(pruebas::servidorAusente(), reintentosBreves());
    const Mensaje m = orden(conexion);
    EXPECT_EQ(m.tipo, TipoMensaje::Critico);
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("Error al establecer la conexión con la WEB. Inténtelo más tarde.\n\n"
                                                  "No se ha podido abrir la base de datos ")))
        << m.texto.toStdString();
    EXPECT_TRUE(m.texto.contains(QStringLiteral("No se ha podido conectar con el servidor por el socket "
                                                "/nonexistent/mysqld.sock. Compruebe que el servidor está en marcha. (")))
        << m.texto.toStdString();
    EXPECT_FALSE(m.texto.contains(QStringLiteral("se ha perdido la conexión"))) << m.texto.toStdString();
  }
  EXPECT_EQ(licenciaLocal(base.db, "00101", "0012"), QStringLiteral("0|vieja"));
  EXPECT_EQ(censo.enListaViaje(1), 0);
}

// ---- The web flag of pigeons the register holds -----------------------------

struct CasoBandera {
  const char* que;
  QString anilla;
  int anio;
  int club;                        // web club
  int socio;                       // web member: 1 is 0012, 2 is 0013
  int estado;
  int antes;                       // web flag before
  std::optional<QString> registro; // club holding it in the register; nothing: not held
  int despuesClub;                 // after the run of club 00101
  int despuesSocio;                // after the run of member 0012
};

// Census year 2014.
const std::vector<CasoBandera> kBanderas = {
    {"2013, in the register", "ESP0000001", 2013, kWebClub00101, 1, 1, 0, "00101", 1, 1},
    {"2012, held by another club", "ESP0000002", 2012, kWebClub00101, 1, 1, 0, "00202", 1, 1},
    {"another member's", "ESP0000003", 2013, kWebClub00101, 2, 1, 0, "00101", 1, 0},
    {"the census year is not taken", "ESP0000004", 2014, kWebClub00101, 1, 1, 0, "00101", 0, 0},
    {"missing from the register", "ESP0000005", 2013, kWebClub00101, 1, 1, 0, std::nullopt, 0, 0},
    {"the same ring of another year held", "ESP0000006", 2012, kWebClub00101, 1, 1, 0, std::nullopt, 0, 0},
    {"state 0", "ESP0000007", 2013, kWebClub00101, 1, 0, 0, "00101", 0, 0},
    {"already marked", "ESP0000008", 2013, kWebClub00101, 1, 1, 1, std::nullopt, 1, 1},
    {"another web club's", "ESP0000009", 2013, kWebClub00202, 3, 1, 0, "00202", 0, 0},
};

void cargarBanderas(const BaseWeb& web, const QSqlDatabase& db) {
  clubesWeb(web.db);
  socioWeb(web.db, "0012", kWebClub00101, 0, "");
  socioWeb(web.db, "0013", kWebClub00101, 0, "");
  socioWeb(web.db, "0012", kWebClub00202, 0, "");
  clubLocal(db, "00101", std::nullopt);
  clubLocal(db, "00202", std::nullopt);
  for (const CasoBandera& c : kBanderas) {
    escribir(web.db,
             "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idDireccion, idSocio, Estado, EnBaseDatosFederacion) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {c.anilla, c.anio, c.club, c.socio, c.estado, c.antes});
    if (c.registro) palomaLocal(db, c.anilla, c.anio, *c.registro, "0001", 0);
  }
  palomaLocal(db, "ESP0000006", 2013, "00101", "0001", 0);
}

int banderaWeb(const BaseWeb& web, const QString& anilla, int anio) {
  return valor(web.db, "SELECT EnBaseDatosFederacion FROM vuv_contpalomas WHERE NumeroAnilla = ? AND anio = ?",
               {anilla, anio})
      .toInt();
}

TEST(BanderaFederacion, ClubYSocioDosVeces) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  for (const bool porSocio : {false, true}) {
    SCOPED_TRACE(porSocio ? "member 0012" : "club 00101");
    cargarEsquemaWeb(web.db);
    fixtures::BaseTemporal base;
    cargarBanderas(web, base.db);
    for (int vez = 1; vez <= 2; ++vez) {
      QStringList progreso;
      ConexionWeb conexion(web.datos, reintentosBreves());
      CuentaCopiaCenso cuenta;
      const Mensaje m = marcarEnBaseFederacion(base.db, conexion, "00101", porSocio ? "0012" : "", 2014,
                                               [&](const QString& t) { progreso << t; }, &cuenta);
      EXPECT_EQ(m.tipo, TipoMensaje::Simple) << vez;
      // Each row read in one count: the club's unmarked active rows before
      // 2014 (1, 2, 3, 5, 6; the member's 1, 2, 5, 6) marked when the
      // register holds them, the two it lacks (5, 6) passed over by rule.
      const std::vector<int> esperada = vez == 2   ? std::vector<int>{2, 0, 0, 2, 0}
                                        : porSocio ? std::vector<int>{4, 2, 0, 2, 0}
                                                   : std::vector<int>{5, 3, 0, 2, 0};
      EXPECT_EQ(std::vector<int>({cuenta.leidas, cuenta.copiadas, cuenta.yaEstaban, cuenta.porRegla, cuenta.dejadas}),
                esperada)
          << vez;
      EXPECT_EQ(m.texto, QStringLiteral("Proceso realizado con éxito")) << vez;
      for (const CasoBandera& c : kBanderas)
        EXPECT_EQ(banderaWeb(web, c.anilla, c.anio), porSocio ? c.despuesSocio : c.despuesClub)
            << c.que << ", run " << vez;
      // The second run finds nothing left to mark.
      if (vez == 1)
        EXPECT_EQ(progreso.front(), QStringLiteral("Paloma ESP0000001/2013"));
      else
        EXPECT_TRUE(progreso.isEmpty()) << progreso.join(" ; ").toStdString();
    }
  }
}

// Codes not on the web and a missing year stop before anything is read.
TEST(BanderaFederacion, CodigosNoEncontrados) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  fixtures::BaseTemporal base;
  cargarBanderas(web, base.db);
  struct Caso {
    QString club, socio;
    int anio;
    QString texto;
  };
  const Caso casos[] = {
      {"00999", "", 2014, "El club no existe."},
      {"00101", "9999", 2014, "El socio no existe."},
      {"00101", "0012' OR '1'='1", 2014, "El socio no existe."},
      {"0101", "", 2014, "El club no existe."},  // codes are not padded
      {"00101", "", 0, "Debe indicar el año del censo."},
  };
  for (const Caso& c : casos) {
    ConexionWeb conexion(web.datos, reintentosBreves());
    const Mensaje m = marcarEnBaseFederacion(base.db, conexion, c.club, c.socio, c.anio);
    EXPECT_EQ(m.tipo, TipoMensaje::Informacion) << c.club.toStdString() << "/" << c.socio.toStdString();
    EXPECT_EQ(m.titulo, QStringLiteral("VINDARO"));
    EXPECT_EQ(m.texto, c.texto);
  }
  EXPECT_EQ(web.contar("vuv_contpalomas", "EnBaseDatosFederacion = 1"), 1);
}

// The server paused after the first batch of 400: the run fails saying
// how many were marked, and run again after it resumes it marks the rest;
// another club's pigeon is never touched.
TEST(BanderaFederacion, ServidorDetenidoAMitad) {
  if (!servidorDePruebas()) GTEST_SKIP() << kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  Conexion otra(abrirMysql(servidor.local()));
  cargarEsquemaWeb(otra);
  fixtures::BaseTemporal base;
  clubesWeb(otra);
  clubLocal(base.db, "00101", std::nullopt);
  Transaccion t(base.db);
  for (int i = 1; i <= 400; ++i) {
    const QString anilla = QStringLiteral("ESP%1").arg(i, 7, 10, QLatin1Char('0'));
    palomaWeb(otra, anilla, 2013, kWebClub00101, 1, 0);
    palomaLocal(base.db, anilla, 2013, "00101", "0001", 0);
  }
  t.confirmar();
  palomaWeb(otra, "ESP0000001", 2013, kWebClub00202, 1, 0);

  int filas = 0;
  bool detenido = false;
  {
    ConexionWeb conexion(servidor.local(), reintentosBreves());
    const Mensaje m = marcarEnBaseFederacion(base.db, conexion, "00101", "", 2014, [&](const QString&) {
      if (++filas == 200) detenido = servidor.detener();
    });
    EXPECT_EQ(m.tipo, TipoMensaje::Critico);
    // Lost after a connection was open: said so, with the connection's own
    // cause below (its socket named).
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("El proceso no se ha podido completar: se ha perdido la conexión con "
                                                  "el servidor de la WEB. Lo hecho se conserva: cuando el servidor "
                                                  "responda, repita el proceso y se completará lo que falta, nada dos "
                                                  "veces.\n\n")))
        << m.texto.toStdString();
    EXPECT_TRUE(m.texto.contains(QStringLiteral("No se ha podido conectar con el servidor por el socket ") +
                                 servidor.local().socket))
        << m.texto.toStdString();
    // The first batch stays marked, and the message says so.
    EXPECT_TRUE(m.texto.endsWith(QStringLiteral("\n\nPalomas marcadas antes del fallo: 200 de 400; sin marcar: 200.")))
        << m.texto.toStdString();
  }
  ASSERT_TRUE(detenido) << servidor.salida().toStdString();
  ASSERT_TRUE(servidor.reanudar()) << servidor.salida().toStdString();
  Conexion despues(abrirMysql(servidor.local()));
  EXPECT_EQ(valor(despues, "SELECT COUNT(*) FROM vuv_contpalomas WHERE EnBaseDatosFederacion = 1").toInt(), 200);

  QStringList progreso;
  ConexionWeb conexion(servidor.local(), reintentosBreves());
  const Mensaje m = marcarEnBaseFederacion(base.db, conexion, "00101", "", 2014, [&](const QString& x) { progreso << x; });
  EXPECT_EQ(m.texto, QStringLiteral("Proceso realizado con éxito"));
  EXPECT_EQ(progreso.size(), 200);
  EXPECT_EQ(valor(despues, "SELECT COUNT(*) FROM vuv_contpalomas WHERE EnBaseDatosFederacion = 1 AND idDireccion = ?",
                  {kWebClub00101}).toInt(),
            400);
  EXPECT_EQ(valor(despues, "SELECT COUNT(*) FROM vuv_contpalomas WHERE EnBaseDatosFederacion = 1 AND idDireccion = ?",
                  {kWebClub00202}).toInt(),
            0);
}

// ---- Census pigeons into the register ----------------------------------------

struct FilaCenso {
  int idPaloma;
  QString anilla;                   // as typed on the web
  std::optional<QString> formateada;
  int anio;
  int idSocio;                      // census member: 1 is 0012 of 00101, 2 has no code
  int estado;
  std::optional<int> repetido;      // none: never marked by an analysis
  bool incidencia;
};

struct CasoRegistro {
  const char* que;
  FilaCenso censo;
  QString anillaRegistro;           // the ring the register is looked at
  QString antes;                    // the register's pigeon before; empty: none
  QString despues;                  // after; empty: none
};

// "club|member|colour|male|a vuelo|withdrawn|federative|link|sire|sire colour|dam|dam colour"
QString palomaRegistro(const QSqlDatabase& db, const QString& anilla, int anio) {
  const std::optional<Paloma> p = tablaPalomas(db).leer(db, {anilla, anio});
  if (!p) return {};
  // The parents' colours as stored (a blank stays a blank).
  const Fila f = fila(db, "SELECT ColorP, ColorM FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?", {anilla, anio});
  return QStringList{p->Club, p->Socio, p->Color, QString::number(p->Sexo), QString::number(p->AVuelo),
                     QString::number(p->Baja), QString::number(p->ConcursoFederativo != 0),
                     QString::number(p->idPasarelaPaloma), p->NAnillaP, f.value("ColorP").toString(), p->NAnillaM,
                     f.value("ColorM").toString()}
      .join(u'|');
}

// Census year 2014, young birds without incidences. Every census row is
// "Azul", a male, on the flight roster.
const std::vector<CasoRegistro> kRegistro = {
    {"missing: added", {101, "ESP0000101", "ESP0000101", 2014, 1, 1, 0, false}, "ESP0000101", "",
     "00101|0012|Azul|1|1|0|1|101|0| |0| "},
    {"held by another owner: moved, parents kept", {102, "esp 102", "ESP0000102", 2014, 1, 1, 0, false}, "ESP0000102",
     "00202|0001|Rojo|0|0|1|0|0|ESP0000001|Gris|ESP0000002|Pardo",
     "00101|0012|Azul|1|1|0|1|102|ESP0000001|Gris|ESP0000002|Pardo"},
    {"held by its census owner: unchanged", {103, "ESP0000103", std::nullopt, 2014, 1, 1, 0, false}, "ESP0000103",
     "00101|0012|Negro|0|0|1|0|0|0| |0| ", "00101|0012|Negro|0|0|1|0|0|0| |0| "},
    {"with an incidence", {104, "ESP0000104", std::nullopt, 2014, 1, 1, 0, true}, "ESP0000104", "", ""},
    {"repeated", {105, "ESP0000105", std::nullopt, 2014, 1, 1, -1, false}, "ESP0000105", "", ""},
    {"state 0", {106, "ESP0000106", std::nullopt, 2014, 1, 0, 0, false}, "ESP0000106", "", ""},
    {"an adult of 2013", {107, "ESP0000107", std::nullopt, 2013, 1, 1, 0, false}, "ESP0000107", "", ""},
    {"not of the register's form", {108, "FR0000123", "FR0000123", 2014, 1, 1, 0, false}, "FR0000123", "", ""},
    {"a raw ring without its formatted one", {109, "esp 109", std::nullopt, 2014, 1, 1, 0, false}, "ESP0000109", "",
     ""},
    {"a member without code", {110, "ESP0000110", std::nullopt, 2014, 2, 1, 0, false}, "ESP0000110", "", ""},
    {"never analysed: not taken", {111, "ESP0000111", "ESP0000111", 2014, 1, 1, std::nullopt, false},
     "ESP0000111", "", ""},
    {"held by another member of the same club: moved, parents kept",
     {112, "ESP0000112", "ESP0000112", 2014, 1, 1, 0, false}, "ESP0000112",
     "00101|0034|Rojo|0|0|1|0|0|ESP0000001|Gris|ESP0000002|Pardo",
     "00101|0012|Azul|1|1|0|1|112|ESP0000001|Gris|ESP0000002|Pardo"},
};

void cargarCensoRegistro(const Censo& censo) {
  escribir(censo.db, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'Club 00101', 17)");
  escribir(censo.db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (1, '0012', 17), (2, '', 17)");
  // An incidence without pigeon must not hide the others.
  escribir(censo.db, "INSERT INTO vuv_contpalomasIncidencias (idPaloma, Tipo) VALUES (NULL, 2)");
  for (const CasoRegistro& c : kRegistro) {
    const FilaCenso& f = c.censo;
    escribir(censo.db,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
             "repetido, EnListaViaje, NumeroAnillaFormateado) VALUES (?, ?, ?, ?, 17, 'Azul', 0, ?, ?, 1, ?)",
             {f.idPaloma, f.anilla, f.anio, f.idSocio, f.estado, f.repetido ? QVariant(*f.repetido) : QVariant(),
              f.formateada ? QVariant(*f.formateada) : QVariant()});
    if (f.incidencia)
      escribir(censo.db, "INSERT INTO vuv_contpalomasIncidencias (idPaloma, Tipo) VALUES (?, 3)", {f.idPaloma});
  }
}

void cargarRegistro(const QSqlDatabase& db) {
  for (const CasoRegistro& c : kRegistro) {
    if (c.antes.isEmpty()) continue;
    const QStringList v = c.antes.split(u'|');
    escribir(db,
             "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Sexo, AVuelo, Baja, ConcursoFederativo, "
             "NAnillaP, \"AñoP\", ColorP, NAnillaM, \"AñoM\", ColorM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2012, ?, ?, 2012, ?)",
             {c.anillaRegistro, c.censo.anio, v[0], v[1], v[2], v[3].toInt(), v[4].toInt(), v[5].toInt(), v[6].toInt(),
              v[8], v[9], v[10], v[11]});
  }
}

TEST(PalomasCensoRegistro, PichonesSinIncidencias) {
  Censo censo;
  cargarCensoRegistro(censo);
  fixtures::BaseTemporal base;
  cargarRegistro(base.db);

  QStringList progreso;
  const std::vector<Mensaje> m =
      descargarPalomasCenso(base.db, censo.carpeta.path(), true, 2014, false, [&](const QString& t) { progreso << t; });
  ASSERT_EQ(m.size(), 1u);
  // The ten active young birds of 2014 each end in one count: three taken
  // (101, 102, 112), one already there (103), six left out, named by why
  // in the order each why is first met: no success said over them.
  EXPECT_EQ(m[0].tipo, TipoMensaje::Aviso);
  EXPECT_EQ(m[0].titulo, QStringLiteral("VINDARO"));
  EXPECT_EQ(m[0].texto,
            QStringLiteral("Traspaso realizado en parte.\nPalomas traspasadas: 3. Ya estaban: 1.\n"
                           "Palomas del censo que no se han traspasado: 6.\n"
                           "1 porque tienen incidencias en el análisis del censo:\n- ESP0000104/2014\n"
                           "1 porque el análisis las ha marcado como repetidas (su socio tiene otra paloma con la "
                           "misma anilla y año):\n- ESP0000105/2014\n"
                           "2 porque su anilla no tiene tres letras y siete cifras:\n- FR0000123/2014\n"
                           "- esp 109/2014\n"
                           "1 porque el censo no tiene su club o su socio, o les falta el año:\n- ESP0000110/2014\n"
                           "1 porque no se han analizado (ejecute antes \"Analizar Censo\" con la comprobación de "
                           "las anillas y vuelva a traspasarlas):\n- ESP0000111/2014"));
  for (const CasoRegistro& c : kRegistro)
    EXPECT_EQ(palomaRegistro(base.db, c.anillaRegistro, c.censo.anio), c.despues) << c.que;
  EXPECT_EQ(progreso, (QStringList{"ESP0000101-2014", "ESP0000102-2014", "ESP0000112-2014"}));
}

// Each kind of census pigeon left out, alone beside one taken: the
// capture ends with a warning counting and naming it, never with the
// success alone.
TEST(PalomasCensoRegistro, CadaPalomaDejadaFueraSinExito) {
  const QString parte = "Traspaso realizado en parte.\nPalomas traspasadas: 1. Ya estaban: 0.\n"
                        "Palomas del censo que no se han traspasado: 1.\n1 porque ";
  const QString sinDueno = "el censo no tiene su club o su socio, o les falta el año:\n- ESP0000302/2014";
  struct Caso {
    const char* que;
    const char* anilla;  // the second pigeon's; none: only the one taken
    int idSocio, idDireccion;
    std::optional<int> repetido;  // none: never analysed
    bool incidencia;
    TipoMensaje tipo;
    QString texto;
  };
  const Caso casos[] = {
      {"nothing left out", nullptr, 1, 17, 0, false, TipoMensaje::Informacion, "Traspaso realizado con éxito."},
      {"only a member without code", "ESP0000302", 2, 17, 0, false, TipoMensaje::Aviso, parte + sinDueno},
      {"only a club not in the census", "ESP0000302", 1, 99, 0, false, TipoMensaje::Aviso, parte + sinDueno},
      {"only a ring not of the register's form", "FR0000302", 1, 17, 0, false, TipoMensaje::Aviso,
       parte + "su anilla no tiene tres letras y siete cifras:\n- FR0000302/2014"},
      {"only a pigeon never analysed (a census downloaded again after the analysis)", "ESP0000302", 1, 17,
       std::nullopt, false, TipoMensaje::Aviso,
       parte + "no se han analizado (ejecute antes \"Analizar Censo\" con la comprobación de las anillas y vuelva a "
               "traspasarlas):\n- ESP0000302/2014"},
      {"only a pigeon marked repeated", "ESP0000302", 1, 17, -1, false, TipoMensaje::Aviso,
       parte + "el análisis las ha marcado como repetidas (su socio tiene otra paloma con la misma anilla y año):\n"
               "- ESP0000302/2014"},
      {"only a pigeon with an incidence", "ESP0000302", 1, 17, 0, true, TipoMensaje::Aviso,
       parte + "tienen incidencias en el análisis del censo:\n- ESP0000302/2014"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Censo censo;
    escribir(censo.db, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'Club 00101', 17)");
    escribir(censo.db,
             "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (1, '0012', 17), (2, '', 17)");
    const QString insertar =
        "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
        "repetido, EnListaViaje) VALUES (?, ?, 2014, ?, ?, 'Azul', 0, 1, ?, 1)";
    escribir(censo.db, insertar, {301, "ESP0000301", 1, 17, 0});
    if (c.anilla)
      escribir(censo.db, insertar,
               {302, c.anilla, c.idSocio, c.idDireccion, c.repetido ? QVariant(*c.repetido) : QVariant()});
    if (c.incidencia) escribir(censo.db, "INSERT INTO vuv_contpalomasIncidencias (idPaloma, Tipo) VALUES (302, 3)");
    fixtures::BaseTemporal base;
    const std::vector<Mensaje> m = descargarPalomasCenso(base.db, censo.carpeta.path(), true, 2014, false);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].tipo, c.tipo);
    EXPECT_EQ(m[0].titulo, QStringLiteral("VINDARO"));
    EXPECT_EQ(m[0].texto, c.texto);
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt(), 1);
    EXPECT_EQ(palomaRegistro(base.db, "ESP0000301", 2014).section(u'|', 0, 1), QStringLiteral("00101|0012"));
  }
}

// Four active young birds of 2025, one taken and one of each kind the
// analysis keeps out, captured twice: the second run takes none of those
// the first left out and changes nothing the first stored; the taken one
// is then already there, and the three are named again.
TEST(PalomasCensoRegistro, CuatroPalomasDosVeces) {
  Censo censo;
  censo.socio0012();
  const QString insertar =
      "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
      "repetido, EnListaViaje, NumeroAnillaFormateado) VALUES (?, ?, 2025, 1, 17, 'Azul', 0, 1, ?, 1, ?)";
  escribir(censo.db, insertar, {401, "esp 4001", 0, "ESP0004001"});        // taken
  escribir(censo.db, insertar, {402, "ESP0004002", QVariant(), QVariant()});  // never analysed
  escribir(censo.db, insertar, {403, "ESP0004003", -1, "ESP0004003"});     // repeated
  escribir(censo.db, insertar, {404, "ESP0004004", 0, "ESP0004004"});      // with an incidence
  escribir(censo.db, "INSERT INTO vuv_contpalomasIncidencias (idPaloma, Tipo) VALUES (404, 4)");
  fixtures::BaseTemporal base;
  const QString dejadas =
      "Palomas del censo que no se han traspasado: 3.\n"
      "1 porque no se han analizado (ejecute antes \"Analizar Censo\" con la comprobación de las anillas y vuelva a "
      "traspasarlas):\n- ESP0004002/2025\n"
      "1 porque el análisis las ha marcado como repetidas (su socio tiene otra paloma con la misma anilla y año):\n"
      "- ESP0004003/2025\n"
      "1 porque tienen incidencias en el análisis del censo:\n- ESP0004004/2025";
  const QString guardadas = "ESP0004001|2025|00101|0012|Azul|1|1|0|1|401";
  const QString todas = "SELECT NAnilla || '|' || \"Año\" || '|' || Club || '|' || Socio || '|' || Color || '|' || "
                        "Sexo || '|' || AVuelo || '|' || Baja || '|' || ConcursoFederativo || '|' || "
                        "idPasarelaPaloma FROM Paloma ORDER BY NAnilla, \"Año\"";
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    QStringList progreso;
    const std::vector<Mensaje> m = descargarPalomasCenso(base.db, censo.carpeta.path(), true, 2025, false,
                                                         [&](const QString& t) { progreso << t; });
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].tipo, TipoMensaje::Aviso);
    EXPECT_EQ(m[0].texto, QStringLiteral("Traspaso realizado en parte.\nPalomas traspasadas: %1. Ya estaban: %2.\n")
                                  .arg(vez == 1 ? 1 : 0)
                                  .arg(vez == 1 ? 0 : 1) +
                              dejadas);
    EXPECT_EQ(progreso, vez == 1 ? QStringList{"ESP0004001-2025"} : QStringList{});
    QStringList filas;
    for (const Fila& f : vindaro::filas(base.db, todas)) filas << f.first().toString();
    EXPECT_EQ(filas, QStringList{guardadas});
  }
}

// The analysis finds adult 7 of the census held by club 00202 in the
// register: its second incidence row is kept under 7 + 50000, which is
// also the identifier of the census's adult 50007, which has none. 7 is
// left out with its incidence; 50007 is taken.
TEST(PalomasCensoRegistro, SegundaFilaDeUnaIncidenciaNoEsDeOtraPaloma) {
  Censo censo;
  censo.socio0012();
  escribir(censo.db,
           "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
           "EnListaViaje) VALUES (7, 'ESP0000007', 2014, 1, 17, 'Azul', 0, 1, 1), "
           "(50007, 'ESP0050007', 2014, 1, 17, 'Azul', 0, 1, 1)");
  fixtures::BaseTemporal base;
  escribir(base.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color) VALUES ('ESP0000007', 2014, '00202', "
                    "'0001', 'Rojo')");
  {
    ConexionWeb sinUsar(pruebas::servidorAusente(1), reintentosBreves());
    ASSERT_TRUE(analizarCenso(censo.carpeta.path(), base.db, sinUsar, {}, {}, 2015, false, true).exito);
  }
  ASSERT_EQ(valor(censo.db, "SELECT group_concat(idPaloma) FROM (SELECT idPaloma FROM vuv_contpalomasIncidencias "
                            "WHERE Tipo = 4 ORDER BY idPaloma)").toString(),
            QStringLiteral("7,50007"));
  const std::vector<Mensaje> m = descargarPalomasCenso(base.db, censo.carpeta.path(), false, 2015, false);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].tipo, TipoMensaje::Aviso);
  EXPECT_EQ(m[0].texto, QStringLiteral("Traspaso realizado en parte.\nPalomas traspasadas: 1. Ya estaban: 0.\n"
                                       "Palomas del censo que no se han traspasado: 1.\n"
                                       "1 porque tienen incidencias en el análisis del censo:\n- ESP0000007/2014"));
  EXPECT_EQ(palomaRegistro(base.db, "ESP0050007", 2014).section(u'|', 0, 1), QStringLiteral("00101|0012"));
  EXPECT_EQ(palomaRegistro(base.db, "ESP0000007", 2014).section(u'|', 0, 1), QStringLiteral("00202|0001"));
}

// A selection without pigeons says there was nothing to take, and which:
// no active pigeon of the census year (young birds) or of the years before
// it (adults), or, asked for those with incidences, none with one.
TEST(PalomasCensoRegistro, NadaQueTraspasarLoDice) {
  Censo censo;
  censo.socio0012();
  // An active young bird of 2014 without incidences; an adult of 2013 not
  // active.
  escribir(censo.db,
           "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
           "repetido, EnListaViaje) VALUES (601, 'ESP0000601', 2014, 1, 17, 'Azul', 0, 1, 0, 1), "
           "(602, 'ESP0000602', 2013, 1, 17, 'Azul', 0, 0, 0, 1)");
  struct Caso {
    bool pichones;
    int anio;
    bool incidencias;
    const char* texto;
  };
  const Caso casos[] = {
      {true, 2015, false,
       "No hay ninguna paloma que traspasar: el censo no tiene palomas activas de 2015."},
      {false, 2014, false,
       "No hay ninguna paloma que traspasar: el censo no tiene palomas activas anteriores a 2014."},
      {true, 2014, true,
       "No hay ninguna paloma que traspasar: el censo no tiene palomas activas con incidencias de 2014."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    fixtures::BaseTemporal base;
    const std::vector<Mensaje> m =
        descargarPalomasCenso(base.db, censo.carpeta.path(), c.pichones, c.anio, c.incidencias);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(m[0].titulo, QStringLiteral("VINDARO"));
    EXPECT_EQ(m[0].texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt(), 0);
  }
}

// A census no analysis has been run on: the capture says to analyse first
// and writes nothing, though its rows would clash (00101's pigeon holds
// the ring and year of 00202's in the register).
TEST(PalomasCensoRegistro, SinAnalizarDiceQueHacer) {
  Censo censo;
  escribir(censo.db, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'Club 00101', 17)");
  escribir(censo.db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (1, '0012', 17)");
  escribir(censo.db,
           "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
           "EnListaViaje) VALUES (201, 'ESP0000201', 2014, 1, 17, 'Azul', 0, 1, 1), "
           "(202, 'ESP0000202', 2014, 1, 17, 'Azul', 0, 1, 1)");
  fixtures::BaseTemporal base;
  escribir(base.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color) VALUES ('ESP0000201', 2014, '00202', "
                    "'0001', 'Rojo')");
  for (const bool incidencias : {false, true}) {
    const std::vector<Mensaje> m = descargarPalomasCenso(base.db, censo.carpeta.path(), true, 2014, incidencias);
    ASSERT_EQ(m.size(), 1u);
    // Nothing taken: a warning.
    EXPECT_EQ(m[0].tipo, TipoMensaje::Aviso);
    EXPECT_EQ(m[0].texto, QStringLiteral("Las palomas del censo no se han analizado. Ejecute antes \"Analizar "
                                         "Censo\" con la comprobación de las anillas y vuelva a traspasarlas."));
  }
  EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt(), 1);
  EXPECT_EQ(palomaRegistro(base.db, "ESP0000201", 2014).section(u'|', 0, 2), QStringLiteral("00202|0001|Rojo"));
}

// Adults take the earlier years; a selection without rows says so; a
// missing year or census file is refused with the register untouched.
TEST(PalomasCensoRegistro, AdultasVaciosYFallos) {
  Censo censo;
  cargarCensoRegistro(censo);
  {
    fixtures::BaseTemporal base;
    const std::vector<Mensaje> m = descargarPalomasCenso(base.db, censo.carpeta.path(), false, 2014, false);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(palomaRegistro(base.db, "ESP0000107", 2013), QStringLiteral("00101|0012|Azul|1|1|0|1|107|0| |0| "));
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt(), 1);
  }
  {
    fixtures::BaseTemporal base;
    const std::vector<Mensaje> ninguna = descargarPalomasCenso(base.db, censo.carpeta.path(), true, 2020, false);
    ASSERT_EQ(ninguna.size(), 1u);
    EXPECT_EQ(ninguna[0].texto,
              QStringLiteral("No hay ninguna paloma que traspasar: el censo no tiene palomas activas de 2020."));
    const std::vector<Mensaje> sinAnio = descargarPalomasCenso(base.db, censo.carpeta.path(), true, 0, false);
    ASSERT_EQ(sinAnio.size(), 1u);
    EXPECT_EQ(sinAnio[0].texto, QStringLiteral("Debe indicar el año del censo."));
    QTemporaryDir vacia;
    const std::vector<Mensaje> sinFichero = descargarPalomasCenso(base.db, vacia.path(), true, 2014, false);
    ASSERT_EQ(sinFichero.size(), 1u);
    EXPECT_EQ(sinFichero[0].tipo, TipoMensaje::Critico);
    EXPECT_TRUE(sinFichero[0].texto.contains(QStringLiteral("zeravorodero.rer"))) << sinFichero[0].texto.toStdString();
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt(), 0);
  }
}

// ---- National race rows ---------------------------------------------------

struct CasoNacional {
  const char* que;
  QString anilla;
  int anio;
  QString club, socio;     // the entry's owner
  int federativo;
  QStringList concursos;   // race numbers entered, in the order written
  // "mode|series|race type|championship|young|place|time"; empty: no row.
  // A row without result has place 0 and the empty time 00:00:00.
  QString nacional;
};

// 4 May 2014: races 52 and 53, national race 60. Member 38016/0001 and
// 38017/0001 hold a national licence, 38016/0002 does not.
const std::vector<CasoNacional> kNacional = {
    {"entered twice: one row, from the lowest race", "ESP0000001", 2012, "38016", "0001", -1, {"53", "52"},
     "M52|S52|T52|01|0|0|00:00:00"},
    {"ringed the year before: young", "ESP0000002", 2013, "38016", "0001", 1, {"53"}, "M53|S53|T53|01|1|0|00:00:00"},
    {"ringed in the race year: young", "ESP0000003", 2014, "38016", "0001", -1, {"52"}, "M52|S52|T52|01|1|0|00:00:00"},
    {"an owner without national licence", "ESP0000004", 2013, "38016", "0002", -1, {"52"}, ""},
    {"another club", "ESP0000005", 2013, "38017", "0001", -1, {"52"}, ""},
    {"not federative", "ESP0000006", 2013, "38016", "0001", 0, {"52"}, ""},
    {"already in the national race: kept", "ESP0000007", 2013, "38016", "0001", -1, {"52", "60"},
     "M60|S60|T60|02|0|3|10:00:00"},
};

void cargarNacional(const QSqlDatabase& db) {
  for (const char* r : {"('2014-05-04', '52', '02')", "('2014-05-04', '53', '02')", "('2014-05-04', '60', '01')",
                        "('2014-05-05', '52', '02')"})
    ejecutar(db, QStringLiteral("INSERT INTO Concurso (Fecha, Numero, TCampeonato) VALUES %1").arg(QLatin1String(r)));
  ejecutar(db, "INSERT INTO Socio (Club, Codigo, Nombre, LicenciaNacional) VALUES ('38016', '0001', 'A', -1), "
               "('38016', '0002', 'B', 0), ('38017', '0001', 'C', -1)");
  for (const CasoNacional& c : kNacional) {
    escribir(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, ConcursoFederativo) VALUES (?, ?, ?, ?, ?)",
             {c.anilla, c.anio, c.club, c.socio, c.federativo});
    for (const char* fecha : {"2014-05-04", "2014-05-05"}) {
      escribir(db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio) VALUES (?, ?, ?, ?, ?)",
               {fecha, c.anilla, c.anio, c.club, c.socio});
      for (const QString& n : c.concursos) {
        const bool nacional = n == QStringLiteral("60");
        escribir(db,
                 "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TConcurso, TCampeonato, "
                 "Pichon, Clas, HReal) VALUES (?, ?, ?, ?, ?, ?, ?, '02', 0, ?, ?)",
                 {fecha, n, c.anilla, c.anio, "M" + n, "S" + n, "T" + n, nacional ? 3 : 0,
                  nacional ? QStringLiteral("10:00:00") : QString()});
      }
    }
  }
}

QString filaNacional(const QSqlDatabase& db, const QString& fecha, const QString& numero, const QString& anilla,
                     int anio) {
  const Fila f = fila(db,
                      "SELECT Modalidad, Series, TConcurso, TCampeonato, Pichon, Clas, HReal FROM PaloSeri "
                      "WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?",
                      {fecha, numero, anilla, anio});
  if (f.isEmpty()) return {};
  return QStringList{f["Modalidad"].toString(), f["Series"].toString(),   f["TConcurso"].toString(),
                     f["TCampeonato"].toString(), QString::number(f["Pichon"].toInt() != 0),
                     QString::number(f["Clas"].toInt()), f["HReal"].toString()}
      .join(u'|');
}

TEST(ConcursoNacional, FilasDelDiaDosVeces) {
  fixtures::BaseTemporal base;
  cargarNacional(base.db);
  const int antes = valor(base.db, "SELECT COUNT(*) FROM PaloSeri").toInt();
  for (int vez = 1; vez <= 2; ++vez) {
    EXPECT_TRUE(generarConcursoNacional(base.db, QDate(2014, 5, 4), "38016").empty()) << vez;
    for (const CasoNacional& c : kNacional)
      EXPECT_EQ(filaNacional(base.db, "2014-05-04", "60", c.anilla, c.anio), c.nacional) << c.que << ", run " << vez;
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM PaloSeri").toInt(), antes + 3) << vez;
  }
}

TEST(ConcursoNacional, DiaSinConcursoNacional) {
  fixtures::BaseTemporal base;
  cargarNacional(base.db);
  const int antes = valor(base.db, "SELECT COUNT(*) FROM PaloSeri").toInt();
  const std::vector<Mensaje> m = generarConcursoNacional(base.db, QDate(2014, 5, 5), "38016");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].tipo, TipoMensaje::Informacion);
  EXPECT_EQ(m[0].texto, QStringLiteral("No existe ningún concurso nacional en la fecha indicada."));
  // Another club's day adds nothing either.
  EXPECT_TRUE(generarConcursoNacional(base.db, QDate(2014, 5, 4), "38099").empty());
  EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM PaloSeri").toInt(), antes);
}

// A local database that fills up under the run's unit (a trigger's large
// row on each change, the file held to a few pages more): the unit is
// lost on the disk, and the message says so, not that the web's server
// went away; the register is as it was. The census capture into the
// register works on local files only; the licences' download reads the
// web first (on the test server; skipped without it).
void llenarAlCambiar(const QSqlDatabase& db, const QString& tabla) {
  ejecutar(db, "CREATE TABLE Relleno (b BLOB)");
  for (const char* suceso : {"INSERT", "UPDATE"})
    ejecutar(db, QStringLiteral("CREATE TRIGGER Llenar%1 AFTER %1 ON %2 BEGIN "
                                "INSERT INTO Relleno VALUES (randomblob(400000)); END")
                     .arg(QLatin1String(suceso), tabla));
  ejecutar(db, QStringLiteral("PRAGMA max_page_count = %1").arg(valor(db, "PRAGMA page_count").toInt() + 20));
}

void esperarDiscoLleno(const Mensaje& m) {
  EXPECT_EQ(m.tipo, TipoMensaje::Critico);
  EXPECT_TRUE(m.texto.startsWith(QStringLiteral("El proceso no se ha podido completar: Se ha perdido la transacción "
                                                "(disco lleno): no se ha guardado nada de esta operación.")))
      << m.texto.toStdString();
  EXPECT_FALSE(m.texto.contains(QStringLiteral("servidor"))) << m.texto.toStdString();
}

TEST(FalloLocalCenso, DiscoLlenoNoEsElServidor) {
  {
    Censo censo;
    cargarCensoRegistro(censo);
    fixtures::BaseTemporal base;
    cargarRegistro(base.db);
    const int antes = valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt();
    llenarAlCambiar(base.db, "Paloma");
    const std::vector<Mensaje> m = descargarPalomasCenso(base.db, censo.carpeta.path(), true, 2014, false);
    ASSERT_EQ(m.size(), 1u);
    esperarDiscoLleno(m[0]);
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma").toInt(), antes);
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Relleno").toInt(), 0);
  }
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  fixtures::BaseTemporal base;
  socioWeb(web.db, "0012", kWebClub00101, 1, "L-12");
  socioLocalEnlazado(base.db, "0012", 1, 0, "vieja");
  llenarAlCambiar(base.db, "Socio");
  ConexionWeb conexion(web.datos, reintentosBreves());
  esperarDiscoLleno(descargarLicenciasCenso(base.db, conexion));
  EXPECT_FALSE(conexion.servidorPerdido());
  EXPECT_EQ(licenciaLocal(base.db, "00101", "0012"), QStringLiteral("0|vieja"));
}


}  // namespace traspasos_prueba
