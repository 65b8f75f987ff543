// The census analysis: the normal form of a ring, and the three passes on a
// small census file and main database; club and member runs take their web
// identifiers from the test server.

#include "BaseWeb.h"
#include "fixtures/Fixtures.h"
#include "web/AnalisisCenso.h"
#include "web/BaseCenso.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

using namespace vindaro;
using namespace vindaro::web;

namespace analisis_prueba {

// ---- The normal form of one ring ------------------------------------------

struct CasoAnilla {
  QString anilla;
  QString formateada;
  bool sinTipo;
};

TEST(AnalisisAnilla, FormaNormal) {
  const CasoAnilla casos[] = {
      // With a type.
      {"esp0000123", "ESP0000123", false},
      {"ESP-000123", "ESP0000123", false},
      {"ESP12o", "ESP0000120", false},
      {"ESPA123", "ESP0000123", false},
      {"E 123", "ESP0000123", false},
      {"E-123", "ESP0000123", false},
      {"esp 123", "ESP0000123", false},
      {"  esp 123  ", "ESP0000123", false},
      {"Can 123", "CAN0000123", false},
      {"(C)123", "CAN0000123", false},
      {"C123", "CAN0000123", false},
      {"(E)123", "ESP0000123", false},
      {"ES123", "ESP0000123", false},
      {"FR123", "FR0000123", false},
      {"ESP123456789", "ESP123456789", false},   // a longer number keeps its digits
      {"ESP01234567", "ESP1234567", false},      // eight digits lose the zero in front
      {"ESPA", "ESP", false},                     // no digits after the type: the type alone
      {"ESP1", "ESP0000001", false},              // four characters: typed
      {"O'Neil 12", "O'NEil012", false},          // an unknown type stays, and so does its rest
      {"FR12A3", "FR12A3", false},                // a rest that is no number stays
      // Without a type: the ring as stored, digits only made seven.
      {"123", "0000123", true},
      {" 123 ", "0000123", true},                 // blanks around it dropped
      {"  12345", "0012345", true},
      {"0000123", "0000123", true},
      {"ESP", "ESP", true},                       // three characters: no type
      {"E12", "E12", true},
      {"12345", "0012345", true},
      {"01234567", "1234567", true},
      {"1234567890", "1234567890", true},
      {"0", "0000000", true},
      {"123e4", "123e4", true},                   // no exponent,
      {"-123456", "-123456", true},               // sign,
      {"123,456", "123,456", true},               // grouping
      {"1234.5", "1234.5", true},                 // or decimals read as a number
      {"", "", true},
  };
  for (const CasoAnilla& c : casos) {
    const AnillaFormateada a = formatearAnillaCenso(c.anilla);
    EXPECT_EQ(a.anilla, c.formateada) << c.anilla.toStdString();
    EXPECT_EQ(a.sinTipo, c.sinTipo) << c.anilla.toStdString();
  }
  // A null ring (empty on the web): an empty ring, not a null one.
  const AnillaFormateada nula = formatearAnillaCenso(QString());
  EXPECT_FALSE(nula.anilla.isNull());
  EXPECT_TRUE(nula.anilla.isEmpty());
  EXPECT_TRUE(nula.sinTipo);
}

// ---- The analysis on a census file -----------------------------------------

// A census file with the clubs 00101 (17), 00202 (18), 38010 (380) and
// 38016 (386), members 41 (0012 of 00101), 51 (0012 of 00202), 70 (0070 of
// 38010) and 75 (0005 of 38016), and a main database.
struct Censo {
  QTemporaryDir carpeta;
  fixtures::BaseTemporal principal;
  Conexion db;

  Censo() : db(abrirOCrearBDCenso(carpeta.path())) {
    escribir(db, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'C.D. NORTE', 17), "
                 "('00202', 'C.D. SUR', 18), ('38010', 'C.C. ESTE', 380), ('38016', 'C.C. OESTE', 386)");
    escribir(db, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17), "
                 "(51, '0012', 18), (70, '0070', 380), (75, '0005', 386)");
  }

  // A census pigeon as the download leaves it: no formatted ring, no mark.
  void paloma(long long id, const QVariant& anilla, const QVariant& anio, long long socio, long long club,
              int enFederacion = 0, int estado = 1) {
    escribir(db, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, "
                 "EnBaseDatosFederacion) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, anilla, anio, socio, club, estado, enFederacion});
  }
  // The web identifiers of clubs 00101 and 00202 and their members 0012
  // cached in the main database: a run for them asks no web.
  void identificadoresEnLaPrincipal() {
    escribir(principal.db, "INSERT INTO Club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'N', 17), "
                           "('00202', 'S', 18)");
    escribir(principal.db, "INSERT INTO Socio (Club, Codigo, idPasarelaSocio) VALUES ('00101', '0012', 41), "
                           "('00202', '0012', 51)");
  }
  // One already analysed.
  void analizada(long long id, const QString& formateada, int anio, long long socio, long long club, int repetido = 0) {
    paloma(id, formateada, anio, socio, club);
    escribir(db, "UPDATE vuv_contpalomas SET NumeroAnillaFormateado = ?, repetido = ? WHERE idPaloma = ?",
             {formateada, repetido, id});
  }

  ResultadoAnalisisCenso analizar(bool formatear, bool comprobar, int anio = 2014, const QString& club = {},
                                  const QString& socio = {}, const DatosServidor& web = pruebas::servidorAusente(1)) {
    ConexionWeb conexion(web, pruebas::reintentosBreves());
    return analizarCenso(carpeta.path(), principal.db, conexion, club, socio, anio, formatear, comprobar);
  }

  QVariant formateada(long long id) const {
    return valor(db, "SELECT NumeroAnillaFormateado FROM vuv_contpalomas WHERE idPaloma = ?", {id});
  }
  QVariant repetido(long long id) const {
    return valor(db, "SELECT repetido FROM vuv_contpalomas WHERE idPaloma = ?", {id});
  }
  // The incidences as "idPaloma|ring|year|member|club|type|text", sorted.
  std::vector<std::string> incidencias() const {
    std::vector<std::string> r;
    for (const Fila& f : filas(db, "SELECT * FROM vuv_contpalomasIncidencias"))
      r.push_back(QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                      .arg(f.value("idPaloma").toString(), f.value("NumeroAnilla").toString(),
                           f.value("Anio").toString(), f.value("idSocio").toString(), f.value("idClub").toString(),
                           f.value("Tipo").toString(), f.value("Incidencia").toString())
                      .toStdString());
    std::sort(r.begin(), r.end());
    return r;
  }
  // Every pigeon's analysed columns and every incidence.
  std::vector<std::string> estado() const {
    std::vector<std::string> r = incidencias();
    for (const Fila& f : filas(db, "SELECT idPaloma, NumeroAnillaFormateado, repetido FROM vuv_contpalomas "
                                   "ORDER BY idPaloma"))
      r.push_back(QStringLiteral("%1 [%2] %3")
                      .arg(f.value("idPaloma").toString(),
                           f.value("NumeroAnillaFormateado").isNull() ? QStringLiteral("nulo")
                                                                      : f.value("NumeroAnillaFormateado").toString(),
                           f.value("repetido").isNull() ? QStringLiteral("nulo") : f.value("repetido").toString())
                      .toStdString());
    return r;
  }
  // Every row of the pigeons and incidences, as stored.
  std::vector<std::string> volcado() const {
    std::vector<std::string> r;
    for (const char* tabla : {"vuv_contpalomas", "vuv_contpalomasIncidencias"})
      for (const Fila& f : filas(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(tabla)))) {
        QStringList l;
        for (auto i = f.cbegin(); i != f.cend(); ++i)
          l << i.key() + QLatin1Char('=') + (i.value().isNull() ? QStringLiteral("nulo") : i.value().toString());
        r.push_back(l.join(u'|').toStdString());
      }
    return r;
  }
};

const std::string kTipo2 = "|2|Tipo Anilla Incorrecto";
const std::string kExaminada = "|3|Número Anilla repetido pertenece a otro club  o socio ";
const std::string kOtra = "|3|Número Anilla repetido pertenece a otro club  o socio";

std::vector<std::string> ordenadas(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::string incidencia(long long id, const std::string& anilla, int anio, long long socio, long long club,
                 const std::string& resto) {
  return std::to_string(id) + "|" + anilla + "|" + std::to_string(anio) + "|" + std::to_string(socio) + "|" +
         std::to_string(club) + resto;
}

// Pass 1 on the file: each ring stored formatted, with its type 2 row when
// it has no type; the federation's database's rings kept; a yearless
// pigeon formatted only when it is in that database; a quote is data.
TEST(AnalisisFormato, EnElFichero) {
  Censo c;
  c.paloma(1, "esp 123", 2013, 41, 17);
  c.paloma(2, "123", 2013, 41, 17);
  c.paloma(3, "O'Neil 12", 2013, 41, 17);
  c.paloma(4, "123", 2013, 41, 17, 1);        // in the federation's database
  c.paloma(5, "esp 5", QVariant(), 41, 17);   // no year
  c.paloma(6, "esp 6", QVariant(), 41, 17, 1);
  c.paloma(7, QVariant(), 2012, 51, 18);     // no ring
  c.paloma(8, "ESP", 2013, 51, 18);

  const ResultadoAnalisisCenso r = c.analizar(true, false);
  ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Simple);
  EXPECT_EQ(r.mensaje.texto, QStringLiteral("Análisis realizado con éxito"));

  EXPECT_EQ(c.formateada(1).toString(), "ESP0000123");
  EXPECT_EQ(c.formateada(2).toString(), "0000123");
  EXPECT_EQ(c.formateada(3).toString(), "O'NEil012");
  EXPECT_EQ(c.formateada(4).toString(), "123");
  EXPECT_TRUE(c.formateada(5).isNull());
  EXPECT_EQ(c.formateada(6).toString(), "esp 6");
  EXPECT_FALSE(c.formateada(7).isNull());
  EXPECT_EQ(c.formateada(7).toString(), "");
  EXPECT_EQ(c.formateada(8).toString(), "ESP");
  EXPECT_EQ(c.incidencias(), ordenadas({incidencia(2, "0000123", 2013, 41, 17, kTipo2), "7||2012|51|18" + kTipo2,
                                        incidencia(8, "ESP", 2013, 51, 18, kTipo2)}));
}

// A whole-census run with Yes to formatting makes every ring outside the
// federation's database anew and clears every mark; Yes to checking then
// marks anew.
TEST(AnalisisTodoElCenso, FormateaDeNuevoYMarcaDeNuevo) {
  for (const bool comprobar : {false, true}) {
    SCOPED_TRACE(comprobar ? "formatear y comprobar" : "formatear");
    Censo c;
    c.analizada(1, "VIEJA", 2013, 41, 17, -1);     // a stale ring and mark
    c.paloma(2, "esp 9", 2013, 41, 17);
    c.analizada(3, "NO", 2013, 41, 17);
    escribir(c.db, "UPDATE vuv_contpalomas SET NumeroAnilla = 'ESP0000009' WHERE idPaloma IN (1, 3)");
    c.paloma(4, "ESP-10", 2013, 41, 17);
    c.analizada(5, "ESP0000010", 2013, 41, 17, -1);
    escribir(c.db, "UPDATE vuv_contpalomas SET NumeroAnilla = 'esp 11' WHERE idPaloma = 5");

    ASSERT_TRUE(c.analizar(true, comprobar).exito);
    for (long long id : {1, 2, 3}) EXPECT_EQ(c.formateada(id).toString(), "ESP0000009") << id;
    EXPECT_EQ(c.formateada(5).toString(), "ESP0000011");
    // 1, 2 and 3 one ring of one member: each marked from another's side.
    for (long long id : {1, 2, 3}) EXPECT_EQ(c.repetido(id).toInt(), comprobar ? -1 : 0) << id;
    EXPECT_EQ(c.repetido(4).toInt(), 0);
    EXPECT_EQ(c.repetido(5).toInt(), 0);
    EXPECT_TRUE(c.incidencias().empty());
  }
}

// Pass 2: rows of one member with one ring and year are both marked; one
// ring and year in two clubs gives each pigeon two type 3 rows, each
// naming the other's member and club. No owner, no year or another year:
// nothing.
TEST(AnalisisRepetidas, MismoSocioYOtroClub) {
  Censo c;
  c.analizada(1, "ESP0000001", 2013, 41, 17);
  c.analizada(2, "ESP0000001", 2013, 41, 17);
  c.analizada(3, "ESP0000003", 2013, 41, 17);
  c.analizada(4, "ESP0000003", 2013, 51, 18);
  c.analizada(5, "ESP0000003", 2012, 51, 18);   // another year
  c.analizada(6, "ESP0000003", 2013, 0, 18);    // a ring given to nobody
  c.analizada(7, "ESP0000007", 2013, 41, 17);
  c.analizada(8, "ESP0000007", 2013, 51, 17);   // another member of the same club
  for (long long id : {11, 12}) {                  // no year: in no check
    c.paloma(id, "ESP0000011", QVariant(), id == 11 ? 41 : 51, id == 11 ? 17 : 18, 1);
    escribir(c.db, "UPDATE vuv_contpalomas SET NumeroAnillaFormateado = NumeroAnilla, repetido = 0 WHERE idPaloma = ?",
             {id});
  }

  const ResultadoAnalisisCenso r = c.analizar(false, true);
  ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
  EXPECT_EQ(c.repetido(1).toInt(), -1);
  EXPECT_EQ(c.repetido(2).toInt(), -1);
  for (long long id : {3, 4, 5, 6, 7, 8, 11, 12}) EXPECT_EQ(c.repetido(id).toInt(), 0) << id;
  EXPECT_EQ(c.incidencias(),
            ordenadas({incidencia(3, "ESP0000003", 2013, 51, 18, kExaminada), incidencia(3, "ESP0000003", 2013, 51, 18, kOtra),
                       incidencia(4, "ESP0000003", 2013, 41, 17, kExaminada), incidencia(4, "ESP0000003", 2013, 41, 17, kOtra),
                       incidencia(7, "ESP0000007", 2013, 51, 17, kExaminada), incidencia(7, "ESP0000007", 2013, 51, 17, kOtra),
                       incidencia(8, "ESP0000007", 2013, 41, 17, kExaminada), incidencia(8, "ESP0000007", 2013, 41, 17, kOtra)}));
}

// The type 3 rows of one clash between pigeon 1 (member 0012 of 00101,
// web 41 of 17) and pigeon 2 (member 0012 of 00202, web 51 of 18), after
// a run for club 00101, whatever ran before it: the pair met once from 1's
// side, one row on each pigeon naming the other's owner. The examined
// pigeons are left analysed (0), their pairs' others as they were.
TEST(AnalisisRepetidas, ClubSinDependerDeLoAnterior) {
  struct Caso {
    const char* antes;
    std::vector<std::pair<QString, QString>> ejecuciones;  // club, member
  };
  const Caso casos[] = {
      {"nada", {}},
      {"todo el censo", {{"", ""}}},
      {"el otro club", {{"00202", ""}}},
      {"el mismo club", {{"00101", ""}}},
      {"todo el censo y el otro socio", {{"", ""}, {"00202", "0012"}}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.antes);
    Censo c;
    c.identificadoresEnLaPrincipal();
    c.paloma(1, "ESP0000003", 2013, 41, 17);
    c.paloma(2, "ESP0000003", 2013, 51, 18);
    escribir(c.db, "UPDATE vuv_contpalomas SET NumeroAnillaFormateado = NumeroAnilla");
    for (const auto& [club, socio] : k.ejecuciones) ASSERT_TRUE(c.analizar(false, true, 2014, club, socio).exito);
    const ResultadoAnalisisCenso r = c.analizar(false, true, 2014, "00101");
    ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
    EXPECT_EQ(c.incidencias(), ordenadas({incidencia(1, "ESP0000003", 2013, 51, 18, kExaminada),
                                          incidencia(2, "ESP0000003", 2013, 41, 17, kOtra)}));
    EXPECT_EQ(c.repetido(1).toString(), "0");
  }
}

// On the census as the download leaves it (no ring formatted), pigeon 1
// of club 00101 and pigeon 2 of 00202 hold one ring typed two ways on the
// web. A run for 00101 used to find the clash only once a run for 00202
// had formatted 2's ring: a ring no run formatted yet is compared in the
// form formatting gives it, whatever ran before and whatever the answer to
// formatting, and is not written. Pigeon 3 of 00202 is another ring.
TEST(AnalisisRepetidas, CensoDescargadoSinDependerDeLoAnterior) {
  struct Caso {
    const char* antes;
    std::vector<std::pair<QString, QString>> ejecuciones;  // club, member; both answers Yes
    bool formatear;                                        // the answer of the run for 00101
  };
  const Caso casos[] = {
      {"nada", {}, true},
      {"nada, sin formatear", {}, false},
      {"el otro club", {{"00202", ""}}, true},
      {"el otro club, sin formatear", {{"00202", ""}}, false},
      {"el mismo club", {{"00101", ""}}, true},
      {"el mismo club, sin formatear", {{"00101", ""}}, false},
      {"todo el censo", {{"", ""}}, true},
      {"el otro socio", {{"00202", "0012"}}, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.antes);
    Censo c;
    c.identificadoresEnLaPrincipal();
    c.paloma(1, "esp 3", 2013, 41, 17);
    c.paloma(2, "ESP-3", 2013, 51, 18);
    c.paloma(3, "(C)3", 2013, 51, 18);
    for (const auto& [club, socio] : k.ejecuciones) ASSERT_TRUE(c.analizar(true, true, 2014, club, socio).exito);
    const ResultadoAnalisisCenso r = c.analizar(k.formatear, true, 2014, "00101");
    ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
    EXPECT_EQ(c.incidencias(), ordenadas({incidencia(1, "ESP0000003", 2013, 51, 18, kExaminada),
                                          incidencia(2, "ESP0000003", 2013, 41, 17, kOtra)}));
    EXPECT_EQ(c.repetido(1).toString(), "0");
    if (k.ejecuciones.empty()) {
      if (k.formatear) {
        EXPECT_EQ(c.formateada(1).toString(), "ESP0000003");
      } else {
        EXPECT_TRUE(c.formateada(1).isNull());
      }
      EXPECT_TRUE(c.formateada(2).isNull());
      EXPECT_TRUE(c.repetido(2).isNull());
    }
  }
}

// A formatted ring stored empty (an empty ring formatted, or a file of
// another run) is no ring: pigeon 1's is compared by the form formatting
// gives its ring "esp 3", and clashes with pigeon 2's ESP0000003 of the
// other club, not with pigeon 3 of that club, whose formatted ring is empty
// too.
TEST(AnalisisRepetidas, AnillaFormateadaVaciaNoEsSuAnilla) {
  Censo c;
  c.identificadoresEnLaPrincipal();
  c.paloma(1, "esp 3", 2013, 41, 17);
  c.analizada(2, "ESP0000003", 2013, 51, 18);
  c.paloma(3, "CAN 7", 2013, 51, 18);
  escribir(c.db, "UPDATE vuv_contpalomas SET NumeroAnillaFormateado = '' WHERE idPaloma IN (1, 3)");
  const ResultadoAnalisisCenso r = c.analizar(false, true, 2014, "00101");
  ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
  EXPECT_EQ(c.incidencias(), ordenadas({incidencia(1, "ESP0000003", 2013, 51, 18, kExaminada),
                                        incidencia(2, "ESP0000003", 2013, 41, 17, kOtra)}));
  EXPECT_EQ(c.formateada(1).toString(), "");
}

// Pass 3 against the main database: census ESP0000123 of club 38010
// (member 70) that the main database gives to member 0005 of 38016.
struct CasoPrincipal {
  const char* nombre;
  int anioCenso;
  int anioAnilla;
  QString clubPrincipal;  // empty: the ring is not in the main database
  bool incidencias;
  bool descargada = false;  // the census ring as the download leaves it: "esp-123", not formatted
};

class AnalisisPrincipal : public ::testing::TestWithParam<CasoPrincipal> {};

TEST_P(AnalisisPrincipal, AnillaDeOtroClub) {
  const CasoPrincipal& k = GetParam();
  Censo c;
  if (k.descargada) c.paloma(10, "esp-123", k.anioAnilla, 70, 380);
  else c.analizada(10, "ESP0000123", k.anioAnilla, 70, 380);
  if (!k.clubPrincipal.isEmpty())
    escribir(c.principal.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES ('ESP0000123', ?, ?, '0005')",
             {k.anioAnilla, k.clubPrincipal});
  ASSERT_TRUE(c.analizar(false, true, k.anioCenso).exito);
  std::vector<std::string> esperadas;
  if (k.incidencias) {
    const long long socio = k.clubPrincipal == "38016" ? 75 : 0, club = k.clubPrincipal == "38016" ? 386 : 0;
    esperadas = {
        incidencia(10, "ESP0000123", k.anioAnilla, socio, club,
             "|4|BD Federativa: Número Anilla en Federación pertenece club: " + k.clubPrincipal.toStdString()),
        incidencia(50010, "ESP0000123", k.anioAnilla, 70, 380, "|4|BD Censo: Número Anilla en Censo pertenece al club : 38010")};
  }
  EXPECT_EQ(c.incidencias(), ordenadas(esperadas));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AnalisisPrincipal,
    ::testing::Values(CasoPrincipal{"AnioAnterior", 2013, 2012, "38016", true},
                      CasoPrincipal{"AnioDelCenso", 2013, 2013, "38016", false},
                      CasoPrincipal{"AnioAnteriorAlCensoDe2014", 2014, 2013, "38016", true},
                      CasoPrincipal{"MismoClub", 2013, 2012, "38010", false},
                      CasoPrincipal{"NoEstaEnLaPrincipal", 2013, 2012, "", false},
                      CasoPrincipal{"ClubQueElCensoNoTiene", 2013, 2012, "38099", true},
                      CasoPrincipal{"SinFormatear", 2013, 2012, "38016", true, true},
                      CasoPrincipal{"SinFormatearMismoClub", 2013, 2012, "38010", false, true}),
    [](const auto& i) { return std::string(i.param.nombre); });

// A census with an incidence of each type and a repeated pair.
void censoConIncidencias(Censo& c) {
  c.paloma(1, "123", 2013, 41, 17);
  c.paloma(2, "esp 3", 2013, 41, 17);
  c.paloma(3, "ESP-3", 2013, 51, 18);
  c.paloma(4, "E 4", 2013, 41, 17);
  c.paloma(5, "ESP0000004", 2013, 41, 17);
  c.paloma(10, "ESP0000123", 2012, 70, 380);
  escribir(c.principal.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES ('ESP0000123', 2012, '38016', '0005')");
}

// Incidences used to be only added: each run doubled them, and a ring
// mended kept its old incidence.
TEST(AnalisisCorregido, DosVecesLaMismaTabla) {
  Censo c;
  censoConIncidencias(c);
  ASSERT_TRUE(c.analizar(true, true).exito);
  const std::vector<std::string> primera = c.estado();
  for (const char* tipo : {"|2|", "|3|", "|4|"})
    EXPECT_TRUE(std::any_of(primera.begin(), primera.end(), [&](const std::string& l) { return l.find(tipo) != std::string::npos; }))
        << tipo;
  ASSERT_TRUE(c.analizar(true, true).exito);
  EXPECT_EQ(c.estado(), primera);
  // Checking alone again: still the same.
  ASSERT_TRUE(c.analizar(false, true).exito);
  EXPECT_EQ(c.estado(), primera);
}

TEST(AnalisisCorregido, AnillaCorregidaPierdeSuIncidencia) {
  Censo c;
  c.paloma(1, "123", 2013, 41, 17);
  ASSERT_TRUE(c.analizar(true, false).exito);
  ASSERT_EQ(c.incidencias(), std::vector<std::string>{incidencia(1, "0000123", 2013, 41, 17, kTipo2)});
  // Mended on the web and downloaded again: the ring changes, its formatted
  // one stays until the analysis.
  escribir(c.db, "UPDATE vuv_contpalomas SET NumeroAnilla = 'ESP123' WHERE idPaloma = 1");
  ASSERT_TRUE(c.analizar(true, false).exito);
  EXPECT_EQ(c.formateada(1).toString(), "ESP0000123");
  EXPECT_TRUE(c.incidencias().empty());
}

// A failure in pass 2 (a refused incidence row) undoes that pass only: the
// file as pass 1 left it, the reason given, no success.
TEST(AnalisisCorregido, FalloEnLaSegundaPasada) {
  Censo esperado, c;
  for (Censo* k : {&esperado, &c}) {
    censoConIncidencias(*k);
    escribir(k->db, "INSERT INTO vuv_contpalomasIncidencias (idPaloma, NumeroAnilla, Anio, idSocio, idClub, Tipo, "
                    "Incidencia) VALUES (99, 'ESP0000099', 2013, 41, 17, 3, 'de antes')");
  }
  ASSERT_TRUE(esperado.analizar(true, false).exito);
  escribir(c.db, "CREATE TRIGGER sin_repetidas BEFORE INSERT ON vuv_contpalomasIncidencias WHEN NEW.Tipo = 3 "
                 "BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");

  const ResultadoAnalisisCenso r = c.analizar(true, true);
  EXPECT_FALSE(r.exito);
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
  EXPECT_TRUE(r.mensaje.texto.startsWith(QStringLiteral("Error en el análisis del censo. ")))
      << r.mensaje.texto.toStdString();
  EXPECT_TRUE(r.mensaje.texto.contains(QStringLiteral("disco averiado"))) << r.mensaje.texto.toStdString();
  EXPECT_FALSE(r.mensaje.texto.contains(QStringLiteral("éxito")));
  EXPECT_EQ(c.estado(), esperado.estado());
}

// No to both questions: the success message alone, the file unchanged.
TEST(AnalisisCorregido, SinPreguntasNadaCambia) {
  Censo c;
  censoConIncidencias(c);
  const auto antes = c.volcado();
  const ResultadoAnalisisCenso r = c.analizar(false, false);
  EXPECT_TRUE(r.exito);
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Simple);
  EXPECT_EQ(r.mensaje.texto, QStringLiteral("Análisis realizado con éxito"));
  EXPECT_EQ(c.volcado(), antes);
}

// A census file missing: its name given, nothing created.
TEST(AnalisisCorregido, SinFicheroDelCenso) {
  QTemporaryDir carpeta;
  fixtures::BaseTemporal principal;
  ConexionWeb web(pruebas::servidorAusente(1), pruebas::reintentosBreves());
  const ResultadoAnalisisCenso r = analizarCenso(carpeta.path(), principal.db, web, {}, {}, 2014, true, true);
  EXPECT_FALSE(r.exito);
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
  EXPECT_TRUE(r.mensaje.texto.contains(rutaBDCenso(carpeta.path()))) << r.mensaje.texto.toStdString();
  EXPECT_FALSE(QFileInfo::exists(rutaBDCenso(carpeta.path())));
}

// ---- Club and member runs, identifiers from the test server ----------------

// The web's clubs 00101 (17) and 00202 (18) and members 0012 of each (41
// and 51).
void cargarWebAnalisis(const QSqlDatabase& web) {
  escribir(web, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES "
                "(17, '00101', 'C.D. NORTE'), (18, '00202', 'C.D. SUR')");
  escribir(web, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Baja) VALUES "
                "(41, '0012', 'Ana', 'Gil', 17, 0), (51, '0012', 'Luis', 'Paz', 18, 0)");
}

// A club run reformats only its own empty rings, clears no mark, meets a
// pair of two clubs once, and twice gives the same table.
TEST(AnalisisClub, SoloSusPalomas) {
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebAnalisis(web.db);
  Censo c;
  c.analizada(1, "ESP0000001", 2013, 41, 17, -1);   // formatted and marked before
  escribir(c.db, "UPDATE vuv_contpalomas SET NumeroAnilla = 'esp 99' WHERE idPaloma = 1");
  c.paloma(2, "esp 2", 2013, 41, 17);
  c.paloma(3, "CAN 3", 2013, 51, 18);                // the other club's
  c.paloma(4, "esp-3", 2013, 41, 17);
  c.analizada(5, "CAN0000003", 2013, 51, 18);
  c.paloma(6, "12", 2013, 41, 17);

  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    const ResultadoAnalisisCenso r = c.analizar(true, true, 2014, "00101", {}, web.datos);
    ASSERT_TRUE(r.exito) << r.mensaje.texto.toStdString();
    EXPECT_EQ(c.formateada(1).toString(), "ESP0000001");
    EXPECT_EQ(c.repetido(1).toInt(), -1);
    EXPECT_EQ(c.formateada(2).toString(), "ESP0000002");
    EXPECT_TRUE(c.formateada(3).isNull());
    EXPECT_EQ(c.formateada(4).toString(), "ESP0000003");
    EXPECT_EQ(c.formateada(6).toString(), "0000012");
    EXPECT_EQ(c.incidencias(), std::vector<std::string>{incidencia(6, "0000012", 2013, 41, 17, kTipo2)});
  }
  // Pigeon 5 of club 00202 holds ESP0000003 of 2013 too.
  escribir(c.db, "UPDATE vuv_contpalomas SET NumeroAnillaFormateado = 'ESP0000003' WHERE idPaloma = 5");
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    ASSERT_TRUE(c.analizar(false, true, 2014, "00101", {}, web.datos).exito);
    EXPECT_EQ(c.incidencias(), ordenadas({incidencia(4, "ESP0000003", 2013, 51, 18, kExaminada),
                                          incidencia(5, "ESP0000003", 2013, 41, 17, kOtra),
                                          incidencia(6, "0000012", 2013, 41, 17, kTipo2)}));
  }
  // A member run of the other club examines its pigeon 5 only: the pair is
  // met once, from 5's side, and the rows the club run left on it are
  // replaced, not added to.
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    ASSERT_TRUE(c.analizar(false, true, 2014, "00202", "0012", web.datos).exito);
    EXPECT_EQ(c.incidencias(), ordenadas({incidencia(4, "ESP0000003", 2013, 51, 18, kOtra),
                                          incidencia(5, "ESP0000003", 2013, 41, 17, kExaminada),
                                          incidencia(6, "0000012", 2013, 41, 17, kTipo2)}));
  }
}

// A club or member found nowhere used to give identifier 0 and run the
// whole census, clearing every formatted ring and mark: now it stops with
// its message and the file is as it was.
struct CasoCodigo {
  const char* nombre;
  QString club, socio, mensaje;
};

class AnalisisCodigo : public ::testing::TestWithParam<CasoCodigo> {};

TEST_P(AnalisisCodigo, NoEncontradoNadaCambia) {
  const CasoCodigo& k = GetParam();
  pruebas::BaseWeb web;
  if (!web.disponible) GTEST_SKIP() << pruebas::kSinServidor;
  cargarWebAnalisis(web.db);
  Censo c;
  c.analizada(1, "ESP0000001", 2013, 41, 17, -1);
  c.paloma(2, "esp 2", 2013, 41, 17);
  const auto antes = c.volcado();
  const ResultadoAnalisisCenso r = c.analizar(true, true, 2014, k.club, k.socio, web.datos);
  EXPECT_FALSE(r.exito);
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
  EXPECT_EQ(r.mensaje.texto, k.mensaje);
  EXPECT_EQ(c.volcado(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AnalisisCodigo,
    ::testing::Values(CasoCodigo{"ClubNoEnLaWeb", "99999", "", "No existe el club en la WEB."},
                      CasoCodigo{"SocioNoEnLaWeb", "00101", "9999", "No existe el socio"},
                      CasoCodigo{"SocioSinClub", "", "0012", "No existe el socio"},
                      CasoCodigo{"ClubConComilla", "00'01", "", "No existe el club en la WEB."}),
    [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace analisis_prueba
