// A club's web rings brought to the ten-character form, on the test server.

#include "BaseWeb.h"
#include "DatosBanderas.h"
#include "fixtures/Fixtures.h"
#include "web/NormalizacionAnillas.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>
#include <vector>

using namespace vindaro;
using namespace vindaro::web;
using namespace vindaro::pruebas;

namespace normalizacion_prueba {

struct CasoAnilla {
  const char* que;
  const char* anilla;
  int anio;
  int club;  // web id; 0: no club
  int estado;
  const char* despues;
};

// Club 00101 is web club 17, 00202 web club 18.
const std::vector<CasoAnilla> kAnillas = {
    {"lower-case ESP padded to seven digits", "esp12345", 2013, kWebClub00101, 1, "ESP0012345"},
    {"CAN padded", "CAN123", 2014, kWebClub00101, 1, "CAN0000123"},
    {"nine characters, the longest read", "esp123456", 2014, kWebClub00101, 1, "ESP0123456"},
    {"ten characters are not read", "esp1234567", 2014, kWebClub00101, 1, "esp1234567"},
    {"two-letter prefix", "ES12", 2014, kWebClub00101, 1, "ES12"},
    {"another country", "FR12345", 2014, kWebClub00101, 1, "FR12345"},
    {"prefix alone", "ESP", 2014, kWebClub00101, 1, "ESP"},
    {"rest not all digits", "esp12a45", 2014, kWebClub00101, 1, "esp12a45"},
    {"inactive row", "esp555", 2014, kWebClub00101, 0, "esp555"},
    {"its new form on the web that year (another club): left", "esp12345", 2014, kWebClub00101, 1, "esp12345"},
    {"the ring already held in another club", "ESP0012345", 2014, kWebClub00202, 1, "ESP0012345"},
    // Both become ESP0000012-2014: the first in ring order is rewritten,
    // the second then finds it and is left.
    {"first of two forms of one ring", "esp012", 2014, kWebClub00101, 1, "ESP0000012"},
    {"second of two forms of one ring", "ESP12", 2014, kWebClub00101, 1, "ESP12"},
    {"another club's ring", "esp777", 2014, kWebClub00202, 1, "esp777"},
    {"a ring without club", "can9", 2014, 0, 1, "can9"},
};

void cargar(const QSqlDatabase& web) {
  cargarEsquemaWeb(web);
  clubesWeb(web);
  for (const CasoAnilla& c : kAnillas) palomaWeb(web, c.anilla, c.anio, c.club, c.estado, 0);
}

// The web's rings in the order the cases were written.
QStringList anillasWeb(const QSqlDatabase& web) {
  QStringList r;
  for (const Fila& f : filas(web, "SELECT NumeroAnilla FROM vuv_contpalomas ORDER BY idPaloma"))
    r << f.value("NumeroAnilla").toString();
  return r;
}

QStringList esperadas(bool normalizadas) {
  QStringList r;
  for (const CasoAnilla& c : kAnillas) r << QString::fromUtf8(normalizadas ? c.despues : c.anilla);
  return r;
}

// "kind|title|text" of each message.
QStringList textos(const std::vector<Mensaje>& mensajes) {
  QStringList r;
  for (const Mensaje& m : mensajes) r << QString::number(int(m.tipo)) + u'|' + m.titulo + u'|' + m.texto;
  return r;
}

QString informacion(const QString& texto) {
  return QString::number(int(TipoMensaje::Informacion)) + QStringLiteral("|VINDARO|") + texto;
}
QString aviso(const QString& texto) {
  return QString::number(int(TipoMensaje::Aviso)) + QStringLiteral("|VINDARO|") + texto;
}

TEST(NormalizacionAnillas, AnillasDelClubDosVeces) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  cargar(web.db);
  fixtures::BaseTemporal base;
  for (int vez = 1; vez <= 2; ++vez) {
    QStringList progreso;
    ConexionWeb conexion(web.datos, reintentosBreves());
    // The box's text is trimmed.
    CuentaCopiaCenso cuenta;
    const auto mensajes =
        normalizarAnillasWeb(base.db, conexion, " 00101 ", [&](const QString& t) { progreso << t; }, &cuenta);
    const QStringList anillas = anillasWeb(web.db);
    ASSERT_EQ(anillas.size(), qsizetype(kAnillas.size()));
    for (size_t i = 0; i < kAnillas.size(); ++i)
      EXPECT_EQ(anillas[i].toStdString(), kAnillas[i].despues) << kAnillas[i].que << ", run " << vez;
    // One box: the rings rewritten counted, the rings left counted and
    // named each time (both whose new form exists, and both "ESP" rings
    // without one to seven digits after it), with no success said over
    // them; nothing is left to rewrite the second time, and the run still
    // ends with its message. Every ring read ends in one count: the club's
    // ten active rings shorter than ten characters the first time (4
    // rewritten, 4 left, the two of another type passed over by rule), the
    // six not rewritten the second.
    EXPECT_EQ(textos(mensajes),
              QStringList({aviso(QStringLiteral("Traspaso realizado en parte.\nAnillas corregidas: %1.\n"
                                                "Anillas no corregidas porque ya existen: 2\n"
                                                "- ESP12 (2014): ya existe ESP0000012\n"
                                                "- esp12345 (2014): ya existe ESP0012345\n"
                                                "Anillas no corregidas porque no llevan de una a siete cifras tras "
                                                "ESP o CAN: 2\n"
                                                "- ESP (2014)\n"
                                                "- esp12a45 (2014)")
                                     .arg(vez == 1 ? 4 : 0))}))
        << vez;
    EXPECT_EQ(std::vector<int>({cuenta.leidas, cuenta.copiadas, cuenta.yaEstaban, cuenta.porRegla, cuenta.dejadas}),
              vez == 1 ? std::vector<int>({10, 4, 0, 2, 4}) : std::vector<int>({6, 0, 0, 2, 4}))
        << vez;
    if (vez == 1)
      EXPECT_EQ(progreso, QStringList({"Anilla corregida antes : CAN123 Ahora : CAN0000123",
                                       "Anilla corregida antes : esp012 Ahora : ESP0000012",
                                       "Anilla corregida antes : esp12345 Ahora : ESP0012345",
                                       "Anilla corregida antes : esp123456 Ahora : ESP0123456"}));
    else
      EXPECT_TRUE(progreso.isEmpty()) << progreso.join(" ; ").toStdString();
  }
}

// The only rings left are "ESP" or "CAN" rings without one to seven
// digits after it (none whose new form exists): the run is still done
// only in part, and they are named; with one ring rewritten beside them,
// and alone.
TEST(NormalizacionAnillas, SoloAnillasSinCifrasSinExito) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  fixtures::BaseTemporal base;
  const QString sinCifras = "Anillas no corregidas porque no llevan de una a siete cifras tras ESP o CAN: ";
  struct Caso {
    const char* que;
    QStringList anillas;  // the club's active rings of 2014
    QStringList despues;
    int dejadas;  // rings read and left
    QString texto;
  };
  const Caso casos[] = {
      {"four without digits beside one rewritten",
       {"ESP7", "CAN", "CAN1x", "ESP", "ESP12a"},
       {"ESP0000007", "CAN", "CAN1x", "ESP", "ESP12a"},
       4,
       "Traspaso realizado en parte.\nAnillas corregidas: 1.\n" + sinCifras +
           "4\n- CAN (2014)\n- CAN1x (2014)\n- ESP (2014)\n- ESP12a (2014)"},
      {"one without digits alone", {"ESP"}, {"ESP"}, 1,
       "Traspaso realizado en parte.\nAnillas corregidas: 0.\n" + sinCifras + "1\n- ESP (2014)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    cargarEsquemaWeb(web.db);
    clubesWeb(web.db);
    for (const QString& a : c.anillas) palomaWeb(web.db, a, 2014, kWebClub00101, 1, 0);
    ConexionWeb conexion(web.datos, reintentosBreves());
    CuentaCopiaCenso cuenta;
    const auto mensajes = normalizarAnillasWeb(base.db, conexion, "00101", {}, &cuenta);
    EXPECT_EQ(textos(mensajes), QStringList{aviso(c.texto)});
    EXPECT_EQ(anillasWeb(web.db), c.despues);
    EXPECT_EQ(cuenta.dejadas, c.dejadas);
  }
}

// A code given and not on the web changes nothing; an empty one works on
// the rings without club.
TEST(NormalizacionAnillas, CodigosDelClub) {
  BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << kSinServidor;
  fixtures::BaseTemporal base;
  struct Caso {
    QString club;
    QStringList mensajes;
    QStringList progreso;
  };
  const Caso casos[] = {
      {"99999", {informacion("El club no existe.")}, {}},
      {"00101' OR '1'='1", {informacion("El club no existe.")}, {}},
      {"0101", {informacion("El club no existe.")}, {}},  // codes are not padded
      {"  ",
       {informacion("Traspaso realizado con éxito.\nAnillas corregidas: 1.")},
       {"Anilla corregida antes : can9 Ahora : CAN0000009"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.club.toStdString());
    cargar(web.db);
    QStringList progreso;
    ConexionWeb conexion(web.datos, reintentosBreves());
    const auto mensajes = normalizarAnillasWeb(base.db, conexion, c.club, [&](const QString& t) { progreso << t; });
    EXPECT_EQ(textos(mensajes), c.mensajes);
    EXPECT_EQ(progreso, c.progreso);
    QStringList antes = esperadas(false);
    if (!c.progreso.isEmpty()) antes.back() = "CAN0000009";
    EXPECT_EQ(anillasWeb(web.db), antes);
  }
}

// The server stopped after the first ring is rewritten: the run ends with
// one critical message and the web keeps every ring as it was.
TEST(NormalizacionAnillas, ServidorDetenidoAMitad) {
  if (!servidorDePruebas()) GTEST_SKIP() << kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  {
    Conexion otra(abrirMysql(servidor.local()));
    cargar(otra);
  }
  fixtures::BaseTemporal base;
  bool detenido = false;
  std::vector<Mensaje> mensajes;
  {
    ConexionWeb conexion(servidor.local(), reintentosBreves());
    mensajes = normalizarAnillasWeb(base.db, conexion, "00101", [&](const QString&) {
      if (!detenido) detenido = servidor.detener();
    });
  }
  ASSERT_TRUE(detenido) << servidor.salida().toStdString();
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0].tipo, TipoMensaje::Critico);
  EXPECT_EQ(mensajes[0].titulo, QStringLiteral("VINDARO"));
  EXPECT_TRUE(mensajes[0].texto.startsWith(QStringLiteral("El proceso no se ha podido completar: ")))
      << mensajes[0].texto.toStdString();
  ASSERT_TRUE(servidor.reanudar()) << servidor.salida().toStdString();
  Conexion despues(abrirMysql(servidor.local()));
  EXPECT_EQ(anillasWeb(despues), esperadas(false));
}

}  // namespace normalizacion_prueba
