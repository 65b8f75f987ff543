// The initial data transfer on old tables written here with shapelib and a
// main database holding club 38012 (its zone set per case) with a race day
// of races 01, 02 and 04.

#include "export/TraspasoInicial.h"
#include "export/TraspasoInicialApi.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <shapefil.h>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro {
namespace {

using exportacion::PeticionTraspaso;
using exportacion::ResultadoTraspaso;

struct CampoDbf {
  const char* nombre;
  DBFFieldType tipo;
  int ancho;
};
using FilaDbf = std::vector<std::optional<QString>>;

// Writes <carpeta>/<nombre>: the fields, the rows (nullopt a null value),
// and the rows whose index is in `borradas` marked deleted.
void escribirDbf(const QString& carpeta, const char* nombre, const std::vector<CampoDbf>& campos,
                 const std::vector<FilaDbf>& filasDbf, const std::vector<int>& borradas = {}) {
  DBFHandle h = DBFCreate(QDir(carpeta).filePath(QString::fromUtf8(nombre)).toLocal8Bit().constData());
  ASSERT_NE(h, nullptr);
  for (const CampoDbf& c : campos) DBFAddField(h, c.nombre, c.tipo, c.ancho, 0);
  for (int i = 0; i < static_cast<int>(filasDbf.size()); ++i)
    for (int j = 0; j < static_cast<int>(campos.size()); ++j) {
      const auto& v = filasDbf[i][j];
      if (!v) DBFWriteNULLAttribute(h, i, j);
      else if (campos[j].tipo == FTInteger) DBFWriteIntegerAttribute(h, i, j, v->toInt());
      else if (campos[j].tipo == FTDate) {
        QByteArray fecha = v->toLatin1();  // shapelib formats a date field given as text as a number
        DBFWriteAttributeDirectly(h, i, j, fecha.data());
      }
      else DBFWriteStringAttribute(h, i, j, v->toLatin1().constData());
    }
  for (int i : borradas) DBFMarkRecordDeleted(h, i, 1);
  DBFClose(h);
}

const std::vector<CampoDbf> kCamposSocios = {
    {"COD_SOCIO", FTString, 6}, {"COD_CLUB", FTString, 3},  {"NOMBRE", FTString, 20},  {"APELLIDOS", FTString, 30},
    {"DIRECCION", FTString, 30}, {"POBLACION", FTString, 20}, {"COD_POSTAL", FTString, 5}, {"TELEFONO", FTString, 12},
    {"LICENCIA", FTString, 10}, {"X_UTM", FTInteger, 8},      {"Y_UTM", FTInteger, 8},    {"FEC_ALTA", FTDate, 8}};
const std::vector<CampoDbf> kCamposPalomas = {
    {"ANILLA", FTString, 12}, {"COD_SOCIO", FTString, 6}, {"COD_CLUB", FTString, 3}, {"COLOR", FTString, 10},
    {"SEXO", FTString, 1}};
const std::vector<CampoDbf> kCamposHistoric = {
    {"FECHA", FTDate, 8},  {"ANILLA", FTString, 12}, {"H_COMPROBA", FTString, 8}, {"H_CIERRE", FTString, 8},
    {"DIA", FTInteger, 2}, {"FEDE", FTString, 1},    {"UNO", FTString, 1},        {"DOS", FTString, 1},
    {"TRES", FTString, 1}, {"CUATRO", FTString, 1},  {"CINCO", FTString, 1}};

// The texts of the run's messages, in order.
QStringList textos(const ResultadoTraspaso& r) {
  QStringList l;
  for (const Mensaje& m : r.mensajes) l << m.texto;
  return l;
}

FilaDbf paloma(const char* anilla, const char* socio = "7", const char* club = "12",
               std::optional<QString> sexo = QStringLiteral("M")) {
  return {QString::fromUtf8(anilla), QString::fromUtf8(socio), QString::fromUtf8(club), QStringLiteral("AZUL"), sexo};
}
FilaDbf historia(const char* anilla, const char* fede = "S", std::vector<const char*> letras = {},
                 std::optional<QString> dia = QStringLiteral("1"), const char* fecha = "20260516",
                 const char* comprobacion = "08:30:15", const char* cierre = "20:15") {
  FilaDbf f = {QString::fromUtf8(fecha), QString::fromUtf8(anilla), QString::fromUtf8(comprobacion),
               QString::fromUtf8(cierre), dia, QString::fromUtf8(fede)};
  for (int i = 0; i < 5; ++i) f.push_back(i < static_cast<int>(letras.size()) ? QString::fromUtf8(letras[i]) : QString());
  return f;
}

class Traspaso : public ::testing::Test {
 protected:
  void SetUp() override {
    ejecutar(b.db, QStringLiteral("INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38012', 'C.C. DOCE', 'CENTRO')"));
    ejecutar(b.db, QStringLiteral("INSERT INTO Concurso (Fecha, Numero, Nombre, TCampeonato, TConcurso) VALUES "
                                  "('2026-05-16', '01', 'N', 'C1', 'T1'), ('2026-05-16', '02', 'I', 'C2', 'T2'), "
                                  "('2026-05-16', '04', 'M', 'C4', 'T4')"));
    ejecutar(b.db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Sexo, AVuelo) VALUES "
                                  "('ESP0000052', 1998, '38012', '0007', 1, 0)"));
  }
  ResultadoTraspaso correr(bool socios, bool palomas, bool concursos, QString club = QStringLiteral("38012")) {
    PeticionTraspaso p;
    p.carpeta = viejas.path();
    p.club = club;
    p.desde = QDate(2026, 5, 1);
    p.hasta = QDate(2026, 5, 31);
    p.socios = socios;
    p.palomas = palomas;
    p.concursos = concursos;
    return exportacion::traspasarDatosIniciales(b.db, p);
  }
  void palomasViejas(std::vector<FilaDbf> f) { escribirDbf(viejas.path(), "Palomas.dbf", kCamposPalomas, f); }
  void historiaVieja(std::vector<FilaDbf> f) { escribirDbf(viejas.path(), "HISTORIC.DBF", kCamposHistoric, f); }
  QStringList lista(const char* sql) {
    QStringList l;
    QSqlQuery q = ejecutar(b.db, QString::fromUtf8(sql));
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString();
      l << v.join(QLatin1Char('|'));
    }
    return l;
  }
  QStringList incidencias() { return lista("SELECT Descripcion FROM errortraspaso ORDER BY rowid"); }
  QStringList carreras() {
    return lista("SELECT NConcurso || ' ' || Modalidad || ' ' || TCampeonato || ' ' || TConcurso FROM PaloSeri "
                 "WHERE Paloma = 'ESP0000052' AND \"Año\" = 1998 ORDER BY rowid");
  }

  // 1,200 pigeons of the club (rings 101-98 to 1300-98) in the register
  // and the old tables, each with one old row on the race day; the ring
  // `horaMala` with a check time no clock has.
  void muchasPalomas(const char* horaMala = "") {
    ejecutar(b.db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 101 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
                                  "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) "
                                  "SELECT printf('ESP%07d', i), 1998, '38012', '0007', 0 FROM n"));
    std::vector<FilaDbf> palomas, historias;
    for (int i = 101; i <= 1300; ++i) {
      const QByteArray a = QByteArray::number(i) + "-98";
      palomas.push_back(paloma(a.constData()));
      historias.push_back(historia(a.constData(), "S", {"N"}, QStringLiteral("1"), "20260516",
                                   a == horaMala ? "25:00" : "08:30:15"));
    }
    palomasViejas(palomas);
    historiaVieja(historias);
  }

  fixtures::BaseTemporal b;
  QTemporaryDir viejas;
};

TEST_F(Traspaso, SociosDelClubNuevosConSusCampos) {
  ejecutar(b.db, QStringLiteral("INSERT INTO Socio (Club, Codigo, Nombre) VALUES ('38012', '0008', 'YA ESTABA')"));
  auto socio = [](const char* cod, const char* club, const char* nombre) {
    return FilaDbf{cod ? std::optional<QString>(QString::fromUtf8(cod)) : std::nullopt,
                   QString::fromUtf8(club), QString::fromUtf8(nombre), QStringLiteral("MUNOZ"),
                   QStringLiteral("C/ MAR 1"), QStringLiteral("TEGUISE"), QStringLiteral("35530"),
                   QStringLiteral("928000000"), QStringLiteral("L-77"), QStringLiteral("641000"),
                   QStringLiteral("3210000"), QStringLiteral("19950302")};
  };
  escribirDbf(viejas.path(), "SOCIOS.DBF", kCamposSocios,
              {socio("7", "12", "ANA"), socio("8", "12", "CAMBIADO"), socio("9", "13", "OTRO CLUB"),
               socio(nullptr, "12", "SIN CODIGO"), socio("12345", "12", "LARGO"), socio("10", "12", "BORRADO")},
              {5});
  const ResultadoTraspaso r = correr(true, false, false);
  EXPECT_FALSE(r.detenido);
  EXPECT_EQ(lista("SELECT Club, Codigo, Nombre, Apellidos, Calle, Localidad, CP, TelefonoA, Licencia, CoordenadaX, "
                  "CoordenadaY, FAlta, DNI FROM Socio ORDER BY Club, Codigo"),
            (QStringList{"38012|0007|ANA|MUNOZ|C/ MAR 1|TEGUISE|35530|928000000|L-77|641000|3210000|1995-03-02|        - ",
                         "38012|0008|YA ESTABA||||||||||"}));
  EXPECT_EQ(lista("SELECT LicenciaNacional FROM Socio WHERE Codigo = '0007'"), QStringList{"0"});
  // The club's five rows: one new, one already there, two told (one
  // without a code, named by its name), one deleted; the other club's not read.
  EXPECT_EQ(incidencias(), (QStringList{"Error traspasando un socio sin código. Club: 12. Nombre: SIN CODIGO MUNOZ",
                                        "Error traspasando el socio 12345. Club: 12. Su código no es un número de "
                                        "hasta 4 cifras."}));
  EXPECT_EQ(textos(r),
            (QStringList{"Traspasa Socios", "Error", "Error",
                         "Traspaso de Socios realizado\n\nSocios del club en la tabla antigua: 4. Traspasados: 1. Ya "
                         "estaban: 1. No traspasados: 2.\n\n2 socios no se han podido traspasar. Quedan anotadas, con "
                         "su motivo, en el registro de incidencias de traspasos (errortraspaso):\n"
                         "- Error traspasando un socio sin código. Club: 12. Nombre: SIN CODIGO MUNOZ\n"
                         "- Error traspasando el socio 12345. Club: 12. Su código no es un número de hasta 4 cifras."}));
  EXPECT_EQ(r.mensajes.back().tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.filasFuera, 2);
}

TEST_F(Traspaso, ClubAntiguoNumericoCasaConElCodigoTecleado) {
  ejecutar(b.db, QStringLiteral("INSERT INTO Club (Codigo, Nombre) VALUES ('38005', 'C.C. CINCO')"));
  escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTInteger, 4}, {"COD_CLUB", FTInteger, 3}},
              {{QStringLiteral("3"), QStringLiteral("5")}, {QStringLiteral("4"), QStringLiteral("15")}});
  correr(true, false, false, QStringLiteral("38005"));
  EXPECT_EQ(lista("SELECT Club, Codigo FROM Socio"), QStringList{"38005|0003"});
}

TEST_F(Traspaso, PalomasDelClubConAnillaDelRegistro) {
  palomasViejas({paloma("123-98"), paloma("45-9", "7", "12", QStringLiteral("m")),
                 paloma("90000123-05", "7", "12", QStringLiteral(" ")), paloma("200-01", "7", "12", std::nullopt),
                 paloma("999"), paloma("12a-98"), paloma("52-98", "8"), paloma("300-98", "7", "13")});
  const ResultadoTraspaso r = correr(false, true, false);
  EXPECT_EQ(lista("SELECT NAnilla, \"Año\", Club, Socio, Sexo, Color, NAnillaP, NAnillaM FROM Paloma "
                  "ORDER BY NAnilla, \"Año\""),
            (QStringList{"CAN0000123|2005|38012|0007|0|AZUL| | ", "ESP0000045|2009|38012|0007|0|AZUL| | ",
                         "ESP0000052|1998|38012|0007|1|||", "ESP0000123|1998|38012|0007|1|AZUL| | ",
                         "ESP0000200|2001|38012|0007|0|AZUL| | "}));
  // A ring without "-" and one that is no ring are told; one of the
  // register (52-98) is there already; another club's is not read.
  EXPECT_EQ(incidencias(), (QStringList{"Error traspasando la paloma 999. Club: 12 Socio: 7. La anilla no tiene \"-\" "
                                        "entre su número y su año.",
                                        "Error traspasando la paloma 12a-98. Club: 12 Socio: 7. La anilla no se puede "
                                        "leer como número y año."}));
  EXPECT_EQ(textos(r),
            (QStringList{"Traspasa Paloma", "Error", "Error",
                         "Traspaso de Palomas realizado\n\nPalomas del club en la tabla antigua: 7. Traspasadas: 4. Ya "
                         "estaban: 1. No traspasadas: 2.\n\n2 palomas no se han podido traspasar. Quedan anotadas, con "
                         "su motivo, en el registro de incidencias de traspasos (errortraspaso):\n"
                         "- Error traspasando la paloma 999. Club: 12 Socio: 7. La anilla no tiene \"-\" entre su "
                         "número y su año.\n"
                         "- Error traspasando la paloma 12a-98. Club: 12 Socio: 7. La anilla no se puede leer como "
                         "número y año."}));
  EXPECT_EQ(r.mensajes.back().tipo, TipoMensaje::Aviso);
}

struct CasoCarreras {
  const char* zona;
  const char* fede;
  std::vector<const char*> letras;
  QStringList filas;
  QStringList incidencias;
};

class CarrerasDeLaFila : public Traspaso, public ::testing::WithParamInterface<CasoCarreras> {};

TEST_P(CarrerasDeLaFila, CompiteEnLasQueNombraYFueraEnLasDemas) {
  const CasoCarreras& c = GetParam();
  ejecutar(b.db, QStringLiteral("UPDATE Club SET Zona = ?"), {QString::fromUtf8(c.zona)});
  palomasViejas({paloma("52-98")});
  historiaVieja({historia("52-98", c.fede, c.letras)});
  correr(false, false, true);
  EXPECT_EQ(carreras(), c.filas);
  EXPECT_EQ(incidencias(), c.incidencias);
}

INSTANTIATE_TEST_SUITE_P(
    ZonasYLetras, CarrerasDeLaFila,
    ::testing::Values(
        CasoCarreras{"CENTRO", "S", {"I"}, {"02 CO C2 T2", "01 FC C1 T1", "04 FC C4 T4"}, {}},
        CasoCarreras{"NORTE", "S", {"I"}, {"02 CO C2 T2", "01 FC C1 T1"}, {}},
        CasoCarreras{"CENTRO", "S", {"M", "M"}, {"04 CO C4 T4", "01 FC C1 T1", "02 FC C2 T2"}, {}},
        CasoCarreras{"CENTRO", "S", {}, {"01 FC C1 T1", "02 FC C2 T2", "04 FC C4 T4"}, {}},
        CasoCarreras{"CENTRO", "N", {"I"}, {"01 FC C1 T1", "02 FC C2 T2", "04 FC C4 T4"}, {}},
        CasoCarreras{"CENTRO", "", {"I"}, {"01 FC C1 T1", "02 FC C2 T2", "04 FC C4 T4"}, {}},
        CasoCarreras{"CENTRO", "S", {"A"}, {"01 FC C1 T1", "02 FC C2 T2", "04 FC C4 T4"}, {}},
        CasoCarreras{"SUR", "S", {"M"}, {"01 FC C1 T1", "02 FC C2 T2"},
                     {"Error traspasando la paloma a concurso 52-98. El concurso 05 no existe."}},
        CasoCarreras{"", "S", {"M"}, {"01 FC C1 T1", "02 FC C2 T2"},
                     {"Error traspasando la paloma a concurso 52-98. No se conoce la zona del club 38012."}}));

TEST_F(Traspaso, EntradaDelDiaConSusHorasYDia) {
  ejecutar(b.db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES ('ESP0000060', 2025, "
                                "'38012', '0009', 0), ('ESP0000061', 2026, '38012', '0009', 0), ('ESP0000062', 2024, "
                                "'38012', '0009', 0)"));
  palomasViejas({paloma("52-98"), paloma("60-25"), paloma("61-26"), paloma("62-24")});
  historiaVieja({historia("52-98", "S", {"E"}, QStringLiteral("0")),
                 historia("60-25", "N", {}, QStringLiteral("2"), "20260516", "083015", "20:15:00"),
                 historia("61-26", "N", {}, std::nullopt, "20260516", "", ""),
                 historia("62-24", "N", {}, QStringLiteral("1"), "20260516", "25:00", "")});
  correr(false, false, true);
  EXPECT_EQ(lista("SELECT Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, HCierre, Dia FROM PaloConc "
                  "ORDER BY Paloma"),
            (QStringList{"2026-05-16|ESP0000052|1998|38012|0007|0|08:30:15|20:15:00|1",
                         "2026-05-16|ESP0000060|2025|38012|0009|1|08:30:15|20:15:00|2",
                         "2026-05-16|ESP0000061|2026|38012|0009|1|00:00:00|00:00:00|0"}));
  EXPECT_EQ(lista("SELECT NAnilla, AVuelo FROM Paloma ORDER BY NAnilla"),
            (QStringList{"ESP0000052|1", "ESP0000060|1", "ESP0000061|1", "ESP0000062|0"}));
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando la paloma a concurso 62-24. Su hora de comprobación, "
                                       "\"25:00\", no es una hora."});
}

TEST_F(Traspaso, DiaSinCarrerasConocidasDaSoloEntradasYDiaSinHistoriaNada) {
  ejecutar(b.db, QStringLiteral("INSERT INTO Concurso (Fecha, Numero) VALUES ('2026-05-23', '10'), ('2026-05-23', "
                                "'11'), ('2026-05-30', '01')"));
  palomasViejas({paloma("52-98")});
  historiaVieja({historia("52-98", "S", {"N"}, QStringLiteral("1"), "20260523")});
  correr(false, false, true);
  EXPECT_EQ(lista("SELECT Fecha FROM PaloConc"), QStringList{"2026-05-23"});
  EXPECT_EQ(lista("SELECT COUNT(*) FROM PaloSeri"), QStringList{"0"});
}

// The races' counts follow the entries the transfer writes, also on a
// second run: a pigeon new to the register is counted with the entries
// the register kept (one row changed since, 53-98 no longer competing,
// is not taken: its entry still competes), and the race type's scoring
// share of those in competition (halves to the even number).
TEST_F(Traspaso, CuentasDeLasCarrerasSiguenALasEntradas) {
  ejecutar(b.db, QStringLiteral("UPDATE Concurso SET TConcurso = 'VELOCIDAD' WHERE Numero = '01'"));
  ejecutar(b.db, QStringLiteral("UPDATE Genera SET PorcentajePuntos = 50"));
  ejecutar(b.db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Sexo, AVuelo) VALUES "
                                "('ESP0000053', 1998, '38012', '0007', 1, 0), ('ESP0000054', 1998, '38012', '0007', 1, 0)"));
  palomasViejas({paloma("52-98"), paloma("53-98"), paloma("54-98"), paloma("55-98")});
  const char* cuentas = "SELECT Numero, Total, Competicion, Puntuan FROM Concurso ORDER BY Numero";
  historiaVieja({historia("52-98", "S", {"N"}), historia("53-98", "S", {"N", "I"}), historia("54-98", "N", {"N"}),
                 historia("55-98", "S", {"N"})});
  correr(false, false, true);
  EXPECT_EQ(lista(cuentas), (QStringList{"01|3|2|1", "02|3|1|0", "04|3|0|0"}));
  ejecutar(b.db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Sexo, AVuelo) VALUES "
                                "('ESP0000055', 1998, '38012', '0007', 1, 0)"));
  historiaVieja({historia("52-98", "S", {"N"}), historia("53-98", "N", {"N", "I"}), historia("54-98", "N", {"N"}),
                 historia("55-98", "S", {"N"})});
  correr(false, false, true);
  EXPECT_EQ(lista(cuentas), (QStringList{"01|4|3|2", "02|4|1|0", "04|4|0|0"}));
}

TEST(LetrasDelDia, PiezasPorNumeroDeConcurso) {
  struct Caso {
    QStringList numeros;
    QString letras;
  };
  for (const Caso& c : {Caso{{"01", "02", "03", "04"}, " N  I  M "}, Caso{{"03", "04", "05"}, " M "},
                        Caso{{"06", "07", "08"}, " A  B  E "}, Caso{{"10", "11"}, ""}, Caso{{"09"}, ""}})
    EXPECT_EQ(exportacion::letrasDelDia(c.numeros), c.letras) << c.numeros.join(QLatin1Char(',')).toStdString();
}

// The old files' "hhmmss", and every form a stored time of day is read in
// (one digit of minute or second included, as every reader reads them).
TEST(HoraAntigua, FormasQueSeLeenYLasQueNo) {
  struct Caso {
    const char* texto;
    std::optional<const char*> hora;
  };
  const Caso casos[] = {
      {"", "00:00:00"},          {"   ", "00:00:00"},       {"8:05", "08:05:00"},     {"08:05", "08:05:00"},
      {" 7:15 ", "07:15:00"},    {"8:05:09", "08:05:09"},  {"23:59:59", "23:59:59"}, {"080509", "08:05:09"},
      {"000000", "00:00:00"},    {"24:00", std::nullopt},  {"12:60", std::nullopt},  {"12:30:60", std::nullopt},
      {"240000", std::nullopt},  {"8:5", "08:05:00"},      {"123:00", std::nullopt}, {":30", std::nullopt},
      {"12:30:", std::nullopt},  {"12:30:5", "12:30:05"},  {"12:30:051", std::nullopt}, {"1230", std::nullopt},
      {"12.30", std::nullopt},   {"08305", std::nullopt},  {"0830150", std::nullopt}, {"ab:cd", std::nullopt},
      {"12:3a", std::nullopt},   {"1a:30", std::nullopt},  {"12:30 15", std::nullopt}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const auto h = exportacion::horaAntigua(QString::fromUtf8(c.texto));
    ASSERT_EQ(h.has_value(), c.hora.has_value());
    if (h) { EXPECT_EQ(*h, QString::fromUtf8(*c.hora)); }
  }
}

TEST_F(Traspaso, PrimeraFechaTrasLaSegundaNoEligeConcurso) {
  palomasViejas({paloma("52-98")});
  historiaVieja({historia("52-98")});
  PeticionTraspaso p{viejas.path(), QStringLiteral("38012"), QDate(2026, 5, 31), QDate(2026, 5, 1), false, false, true};
  const ResultadoTraspaso r = exportacion::traspasarDatosIniciales(b.db, p);
  EXPECT_EQ(textos(r), QStringList{"Traspaso de Palomas a concurso realizado\n\nFilas del histórico de las palomas "
                                    "del club en el periodo: 0. Traspasadas enteras: 0. Traspasadas en parte: 0. Ya "
                                    "estaban: 0. No traspasadas: 0."});
  EXPECT_EQ(lista("SELECT COUNT(*) FROM PaloConc"), QStringList{"0"});
}

TEST_F(Traspaso, OtroClubYPalomaAusenteNoEscribenNada) {
  palomasViejas({paloma("52-98"), paloma("77-98"), paloma("52-98", "7", "13")});
  historiaVieja({historia("300-98"), historia("77-98"), historia("520"), historia("52-98")});
  escribirDbf(viejas.path(), "Palomas.dbf", kCamposPalomas,
              {paloma("52-98"), paloma("77-98"), paloma("300-98", "7", "13")});
  correr(false, false, true);
  EXPECT_EQ(lista("SELECT Paloma FROM PaloConc"), QStringList{"ESP0000052"});
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando la paloma a concurso 77-98. La paloma no existe."});
}

TEST_F(Traspaso, FilaDeCarreraRechazadaDeshaceSoloSuFilaAntigua) {
  ejecutar(b.db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES ('ESP0000053', 1998, "
                                "'38012', '0007', 0)"));
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER no_04 BEFORE INSERT ON PaloSeri WHEN NEW.Paloma = 'ESP0000052' AND "
                                "NEW.NConcurso = '04' BEGIN SELECT RAISE(ABORT, 'no'); END"));
  palomasViejas({paloma("52-98"), paloma("53-98")});
  historiaVieja({historia("52-98"), historia("53-98")});
  correr(false, false, true);
  EXPECT_EQ(lista("SELECT Paloma FROM PaloConc"), QStringList{"ESP0000053"});
  EXPECT_EQ(lista("SELECT DISTINCT Paloma FROM PaloSeri"), QStringList{"ESP0000053"});
  EXPECT_EQ(lista("SELECT NAnilla, AVuelo FROM Paloma ORDER BY NAnilla"),
            (QStringList{"ESP0000052|0", "ESP0000053|1"}));
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando la paloma a concurso 52-98. Error en la base de datos: no."});
}

// Among 1,200 old rows, a refused race row and an unreadable time near it
// leave out their own old rows only: the rows before and after them are
// written once, the counts and the incidents are those of the rows alone.
TEST_F(Traspaso, FilaRechazadaEntreMuchasDejaLasDemas) {
  muchasPalomas("790-98");
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER no_04 BEFORE INSERT ON PaloSeri WHEN NEW.Paloma = 'ESP0000801' AND "
                                "NEW.NConcurso = '04' BEGIN SELECT RAISE(ABORT, 'no'); END"));
  const ResultadoTraspaso r = correr(false, false, true);
  EXPECT_FALSE(r.detenido);
  EXPECT_EQ(r.entradas, 1198);
  EXPECT_EQ(r.filasConcurso, 1198 * 3);
  EXPECT_EQ(r.incidencias, 2);
  EXPECT_EQ(lista("SELECT COUNT(*), COUNT(DISTINCT Paloma) FROM PaloConc"), QStringList{"1198|1198"});
  EXPECT_EQ(lista("SELECT COUNT(*) FROM PaloSeri"), QStringList{"3594"});
  EXPECT_EQ(lista("SELECT NAnilla FROM Paloma WHERE AVuelo = 0 ORDER BY NAnilla"),
            (QStringList{"ESP0000052", "ESP0000790", "ESP0000801"}));
  EXPECT_EQ(lista("SELECT COUNT(*) FROM PaloSeri WHERE Paloma IN ('ESP0000790', 'ESP0000801')"), QStringList{"0"});
  const QStringList lineas = {
      "Error traspasando la paloma a concurso 790-98. Su hora de comprobación, \"25:00\", no es una hora.",
      "Error traspasando la paloma a concurso 801-98. Error en la base de datos: no."};
  EXPECT_EQ(incidencias(), lineas);
  // The step's end counts the two rows once each, though the block of the
  // refused one was written twice.
  EXPECT_EQ(textos(r).last(),
            "Traspaso de Palomas a concurso realizado\n\nFilas del histórico de las palomas del club en el periodo: "
            "1200. Traspasadas enteras: 1198. Traspasadas en parte: 0. Ya estaban: 0. No traspasadas: 2.\n\nNo traspasadas: 2 filas "
            "del histórico. Quedan anotadas, con su motivo, en el registro de incidencias de "
            "traspasos (errortraspaso):\n- " + lineas.join("\n- "));
}

// The transaction lost half-way through the race history (the file at
// its size limit, or the engine undoing it) stops the run with one
// message and leaves every table as it was, the rows of the blocks
// written before included.
TEST_F(Traspaso, UnidadPerdidaEntreMuchasNoDejaNada) {
  struct Caso {
    const char* que;
    const char* relleno;  // what the 700th entry adds to Relleno
    bool limitar;         // the file capped a few dozen pages above its size
    const char* deshacer;  // a trigger undoing the transaction, or none
  };
  const Caso casos[] = {
      {"disco lleno", "zeroblob(100 * 4096)", true, nullptr},
      {"deshecha por el motor", "NULL", false,
       "CREATE TRIGGER Deshacer BEFORE INSERT ON Relleno BEGIN SELECT RAISE(ROLLBACK, 'deshecha'); END"},
  };
  muchasPalomas();
  const char* const consultas[] = {"SELECT COUNT(*) FROM PaloConc", "SELECT COUNT(*) FROM PaloSeri",
                                   "SELECT COUNT(*) FROM errortraspaso", "SELECT SUM(AVuelo) FROM Paloma",
                                   "SELECT Numero, Total, Competicion FROM Concurso ORDER BY Numero"};
  QStringList antes;
  for (const char* c : consultas) antes << lista(c);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    ejecutar(b.db, QStringLiteral("CREATE TABLE Relleno (x BLOB)"));
    ejecutar(b.db, QStringLiteral("CREATE TRIGGER Rellenar AFTER INSERT ON PaloConc WHEN (SELECT COUNT(*) FROM "
                                  "PaloConc) = 700 BEGIN INSERT INTO Relleno VALUES (%1); END")
                       .arg(QString::fromUtf8(c.relleno)));
    if (c.deshacer) ejecutar(b.db, QString::fromUtf8(c.deshacer));
    if (c.limitar)
      ejecutar(b.db, QStringLiteral("PRAGMA max_page_count = %1").arg(valor(b.db, "PRAGMA page_count").toInt() + 40));
    const ResultadoTraspaso r = correr(false, false, true);
    ejecutar(b.db, QStringLiteral("PRAGMA max_page_count = 1073741823"));
    ejecutar(b.db, QStringLiteral("DROP TRIGGER Rellenar"));
    ejecutar(b.db, QStringLiteral("DROP TABLE Relleno"));
    EXPECT_TRUE(r.detenido);
    EXPECT_EQ(r.mensajes.size(), 1u) << textos(r).join(QLatin1Char('/')).toStdString();
    QStringList despues;
    for (const char* q : consultas) despues << lista(q);
    EXPECT_EQ(despues, antes);
  }
}

TEST_F(Traspaso, SocioRechazadoDejaLosDemas) {
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER no_tercero BEFORE INSERT ON Socio WHEN NEW.Codigo = '0003' BEGIN "
                                "SELECT RAISE(ABORT, 'no'); END"));
  escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 4}, {"COD_CLUB", FTString, 3}},
              {{QStringLiteral("1"), QStringLiteral("12")}, {QStringLiteral("2"), QStringLiteral("12")},
               {QStringLiteral("3"), QStringLiteral("12")}, {QStringLiteral("4"), QStringLiteral("12")}});
  const ResultadoTraspaso r = correr(true, false, false);
  EXPECT_EQ(lista("SELECT Codigo FROM Socio ORDER BY Codigo"), (QStringList{"0001", "0002", "0004"}));
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando el socio 3. Club: 12. Error en la base de datos: no."});
  EXPECT_EQ(textos(r).count(QStringLiteral("Error")), 1);
}

// The run's last message: done, and when rows were left out how many over
// every step, in a warning.
TEST_F(Traspaso, FinalCuentaLasIncidencias) {
  struct Caso {
    const char* que;
    std::vector<const char*> socios;
    TipoMensaje tipo;
    QString texto;
  };
  const Caso casos[] = {
      {"sin incidencias", {"7"}, TipoMensaje::Informacion, "Traspaso finalizado."},
      {"dos socios fuera", {"7", "123456", "1234567"}, TipoMensaje::Aviso,
       "Traspaso finalizado. Incidencias: 2, dichas en el mensaje de cada paso y anotadas en el registro de "
       "incidencias de traspasos (errortraspaso)."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    std::vector<FilaDbf> filas;
    for (const char* codigo : c.socios) filas.push_back({QString::fromUtf8(codigo), QStringLiteral("12")});
    escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 7}, {"COD_CLUB", FTString, 3}}, filas);
    exportacion::SolicitudTraspasoInicial s;
    s.codigoClub = QStringLiteral("38012");
    s.desde = QDate(2026, 5, 1);
    s.hasta = QDate(2026, 5, 31);
    s.socios = true;
    s.concursos = false;
    const auto r = exportacion::ejecutarTraspasoInicial(b.db, s, viejas.path(), ningunAvance());
    ASSERT_FALSE(r.mensajes.empty());
    EXPECT_EQ(r.mensajes.back().tipo, c.tipo);
    EXPECT_EQ(r.mensajes.back().texto, c.texto);
  }
}

// Every row of the club that a step reads ends in exactly one of taken,
// already there, or left out and logged with why: one row of every kind
// fed to each step, and rows of the kinds a rule passes over (another
// club's, a row without club, a deleted one; for the race history a day
// outside the period, a ring not of the club) which are not read. The
// counts worked out by hand from the rows below; each step's end says
// them, and taken + already there + left out = rows read.
TEST_F(Traspaso, CadaFilaDelClubTomadaYaEstabaOFuera) {
  ejecutar(b.db, "UPDATE Club SET Zona = 'SUR'");  // a competing "M" is race 05, which the day lacks
  ejecutar(b.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38020', 'C.C. VEINTE', 'NORTE')");
  ejecutar(b.db, "INSERT INTO Socio (Club, Codigo, Nombre) VALUES ('38012', '0008', 'YA ESTABA')");
  ejecutar(b.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES ('ESP0000123', 1998, '38020', '0003'), "
                 "('ESP0000054', 1998, '38012', '0007')");
  ejecutar(b.db, "CREATE TRIGGER vetado_socio BEFORE INSERT ON Socio WHEN NEW.Codigo = '0009' BEGIN "
                 "SELECT RAISE(ABORT, 'socio vetado'); END");
  ejecutar(b.db, "CREATE TRIGGER vetada_paloma BEFORE INSERT ON Paloma WHEN NEW.NAnilla = 'ESP0000066' BEGIN "
                 "SELECT RAISE(ABORT, 'paloma vetada'); END");
  ejecutar(b.db, "CREATE TRIGGER vetada_carrera BEFORE INSERT ON PaloSeri WHEN NEW.Paloma = 'ESP0000054' BEGIN "
                 "SELECT RAISE(ABORT, 'carrera vetada'); END");
  auto socio = [](const char* codigo, const char* club, const char* nombre) {
    return FilaDbf{codigo ? std::optional<QString>(QString::fromUtf8(codigo)) : std::nullopt,
                   club ? std::optional<QString>(QString::fromUtf8(club)) : std::nullopt, QString::fromUtf8(nombre)};
  };
  // Club 12's 7 rows: taken 1 (7), already there 2 (8 in the register, 7
  // again alike), left out 4 (07 with another name, no code, 12345, 9
  // refused); 5 of club 13, one without club and 6 deleted are not read.
  escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 6}, {"COD_CLUB", FTString, 3}, {"NOMBRE", FTString, 20}},
              {socio("7", "12", "ANA"), socio("8", "12", "BEA"), socio("7", "12", "ANA"), socio("07", "12", "OTRA"),
               socio(nullptr, "12", "SIN"), socio("12345", "12", "LARGO"), socio("9", "12", "VETADO"),
               socio("5", "13", "OTRO CLUB"), socio("4", nullptr, "SIN CLUB"), socio("6", "12", "BORRADO")},
              {9});
  // Club 12's 12 rows: taken 1 (60-98), already there 3 (52-98 and 54-98
  // in the register, 60-98 again alike), left out 8 (60-98 of another
  // member, 123-98 of club 38020, no ring, 999, 12a-98, no member, member
  // 12345, 66-98 refused); 70-98 of club 13 is not read.
  palomasViejas({paloma("60-98"), paloma("52-98"), paloma("54-98"), paloma("60-98"), paloma("60-98", "8"),
                 paloma("123-98"), paloma(""), paloma("999"), paloma("12a-98"), paloma("61-98", ""),
                 paloma("62-98", "12345"), paloma("66-98"), paloma("70-98", "7", "13")});
  // The club's rings' 11 rows of the period: taken whole 1 (52-98), in
  // part 1 (60-98 competing in "M"), left out 9 (123-98 of club 38020,
  // 61-98 not in the register, 999, 12a-98, a date that is none, a day
  // without races, check and closing times that are none, 52-98 again on
  // the same day, 54-98 refused); a day after
  // the period and ring 77-98 (not the club's) are not read.
  historiaVieja({historia("52-98", "S", {"N"}), historia("60-98", "S", {"M"}), historia("123-98"),
                 historia("61-98"), historia("999"), historia("12a-98"),
                 historia("52-98", "S", {}, QStringLiteral("1"), "20260532"),
                 historia("52-98", "S", {}, QStringLiteral("1"), "20260509"),
                 historia("52-98", "S", {}, QStringLiteral("1"), "20260516", "25:00", "99:99"),
                 historia("52-98", "S", {"I"}), historia("54-98"),
                 historia("52-98", "S", {}, QStringLiteral("1"), "20260616"), historia("77-98")});

  const ResultadoTraspaso r = correr(true, true, true);
  ASSERT_FALSE(r.detenido);
  struct Esperado {
    const char* paso;
    const exportacion::CuentaPaso& cuenta;
    long long leidas, tomadas, yaEstaban, fuera, enParte;
    QString dicho;
  };
  const Esperado pasos[] = {
      {"socios", r.pasoSocios, 7, 1, 2, 4, 0,
       "Socios del club en la tabla antigua: 7. Traspasados: 1. Ya estaban: 2. No traspasados: 4."},
      {"palomas", r.pasoPalomas, 12, 1, 3, 8, 0,
       "Palomas del club en la tabla antigua: 12. Traspasadas: 1. Ya estaban: 3. No traspasadas: 8."},
      {"histórico", r.pasoConcursos, 11, 2, 0, 9, 1,
       "Filas del histórico de las palomas del club en el periodo: 11. Traspasadas enteras: 1. Traspasadas en "
       "parte: 1. Ya estaban: 0. No traspasadas: 9."},
  };
  for (const Esperado& e : pasos) {
    SCOPED_TRACE(e.paso);
    EXPECT_EQ(e.cuenta.leidas, e.leidas);
    EXPECT_EQ(e.cuenta.tomadas, e.tomadas);
    EXPECT_EQ(e.cuenta.yaEstaban, e.yaEstaban);
    EXPECT_EQ(e.cuenta.fuera, e.fuera);
    EXPECT_EQ(e.cuenta.enParte, e.enParte);
    EXPECT_EQ(e.cuenta.tomadas + e.cuenta.yaEstaban + e.cuenta.fuera, e.leidas);
    const auto fin = std::find_if(r.mensajes.begin(), r.mensajes.end(),
                                  [&](const Mensaje& m) { return m.texto.contains(e.dicho); });
    ASSERT_NE(fin, r.mensajes.end()) << textos(r).join('|').toStdString();
    EXPECT_EQ(fin->tipo, TipoMensaje::Aviso);
  }
  EXPECT_EQ(r.filasFuera, 4 + 8 + 9 + 1);
  EXPECT_EQ(lista("SELECT Codigo, Nombre FROM Socio ORDER BY Codigo"), (QStringList{"0007|ANA", "0008|YA ESTABA"}));
  EXPECT_EQ(lista("SELECT NAnilla, Club, Socio FROM Paloma ORDER BY NAnilla"),
            (QStringList{"ESP0000052|38012|0007", "ESP0000054|38012|0007", "ESP0000060|38012|0007",
                         "ESP0000123|38020|0003"}));
  EXPECT_EQ(lista("SELECT Paloma FROM PaloConc ORDER BY Paloma"), (QStringList{"ESP0000052", "ESP0000060"}));
  // 52-98's first row of the day stands: competing in 01 alone.
  EXPECT_EQ(carreras(), (QStringList{"01 CO C1 T1", "02 FC C2 T2"}));
  const QString socio12 = "Error traspasando el socio %1. Club: 12. ", paloma12 = "Error traspasando la paloma %1. Club: 12 Socio: %2. ";
  const QString concurso = "Error traspasando la paloma a concurso ";
  EXPECT_EQ(incidencias(),
            (QStringList{socio12.arg("07") + "Su código ya es el de otro socio de la tabla antigua, con otros datos.",
                         "Error traspasando un socio sin código. Club: 12. Nombre: SIN",
                         socio12.arg("12345") + "Su código no es un número de hasta 4 cifras.",
                         socio12.arg("9") + "Error en la base de datos: socio vetado.",
                         paloma12.arg("60-98", "8") + "La anilla ya es la de otra paloma de la tabla antigua, con otros "
                                                      "datos.",
                         paloma12.arg("123-98", "7") + "La paloma es del club 38020.",
                         "Error traspasando una paloma sin anilla. Club: 12 Socio: 7",
                         paloma12.arg("999", "7") + "La anilla no tiene \"-\" entre su número y su año.",
                         paloma12.arg("12a-98", "7") + "La anilla no se puede leer como número y año.",
                         paloma12.arg("61-98", "") + "No tiene código de socio.",
                         paloma12.arg("62-98", "12345") + "Su código de socio no es un número de hasta 4 cifras.",
                         paloma12.arg("66-98", "7") + "Error en la base de datos: paloma vetada.",
                         concurso + "60-98. El concurso 05 no existe.",
                         concurso + "123-98. La paloma es del club 38020.",
                         concurso + "61-98. La paloma no existe.",
                         concurso + "999. La anilla no tiene \"-\" entre su número y su año.",
                         concurso + "12a-98. La anilla no se puede leer como número y año.",
                         concurso + "52-98. Su fecha, \"20260532\", no es una fecha.",
                         concurso + "52-98. No hay ningún concurso el 09/05/2026.",
                         concurso + "52-98. Su hora de comprobación, \"25:00\", no es una hora. Su hora de cierre, "
                                    "\"99:99\", no es una hora.",
                         concurso + "52-98. Otra fila del histórico de la misma paloma y el mismo día va antes: "
                                    "vale la primera.",
                         concurso + "54-98. Error en la base de datos: carrera vetada."}));
}

// The run's end counts the history rows told, not the log's lines: one
// row taken in part (its competing race 05 missing, one line) makes the
// step's end and the run's end warnings; one row left out by a refused
// race row after the same missing race (two lines) counts once.
TEST_F(Traspaso, FinalCuentaFilasDelHistoricoNoLineas) {
  struct Caso {
    const char* que;
    bool vetada;  // the row's race 01 refused
    long long lineas;
    const char* paso;
  };
  const Caso casos[] = {
      {"tomada en parte", false, 1,
       "Filas del histórico de las palomas del club en el periodo: 1. Traspasadas enteras: 0. Traspasadas en "
       "parte: 1. Ya estaban: 0. No traspasadas: 0."},
      {"fuera con dos líneas", true, 2,
       "Filas del histórico de las palomas del club en el periodo: 1. Traspasadas enteras: 0. Traspasadas en "
       "parte: 0. Ya estaban: 0. No traspasadas: 1."},
  };
  ejecutar(b.db, "UPDATE Club SET Zona = 'SUR'");
  palomasViejas({paloma("52-98")});
  historiaVieja({historia("52-98", "S", {"M"})});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // Each case from a register without the entry: one it holds is not
    // written again.
    for (const char* t : {"errortraspaso", "PaloConc", "PaloSeri"}) ejecutar(b.db, QStringLiteral("DELETE FROM %1").arg(t));
    ejecutar(b.db, "DROP TRIGGER IF EXISTS vetada_01");
    if (c.vetada)
      ejecutar(b.db, "CREATE TRIGGER vetada_01 BEFORE INSERT ON PaloSeri WHEN NEW.NConcurso = '01' BEGIN "
                     "SELECT RAISE(ABORT, 'vetada'); END");
    exportacion::SolicitudTraspasoInicial s;
    s.codigoClub = QStringLiteral("38012");
    s.desde = QDate(2026, 5, 1);
    s.hasta = QDate(2026, 5, 31);
    s.concursos = true;
    const auto r = exportacion::ejecutarTraspasoInicial(b.db, s, viejas.path(), ningunAvance());
    ASSERT_EQ(r.mensajes.size(), 2u);
    EXPECT_EQ(r.mensajes[0].tipo, TipoMensaje::Aviso);
    EXPECT_TRUE(r.mensajes[0].texto.contains(c.paso)) << r.mensajes[0].texto.toStdString();
    EXPECT_EQ(r.mensajes[1].tipo, TipoMensaje::Aviso);
    EXPECT_EQ(r.mensajes[1].texto, "Traspaso finalizado. Incidencias: 1, dichas en el mensaje de cada paso y "
                                   "anotadas en el registro de incidencias de traspasos (errortraspaso).");
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM errortraspaso").toLongLong(), c.lineas);
  }
}

// Each step's end tells its own rows left out, and only those: a warning
// with one row named when one was left out (in the singular, which asks
// Qt for nothing), plain information when none; the next step starts
// with none of the last one's.
TEST_F(Traspaso, CadaPasoDiceSusFilasFueraYSoloLasSuyas) {
  struct Caso {
    const char* que;
    bool socio, paloma, historia;  // the step has one row left out
  };
  const Caso casos[] = {
      {"un socio", true, false, false},
      {"una paloma", false, true, false},
      {"una fila del histórico", false, false, true},
      {"una de cada", true, true, true},
  };
  const QString kAnotadas =
      " Quedan anotadas, con su motivo, en el registro de incidencias de traspasos (errortraspaso):\n- ";
  const QString kSocio = "Error traspasando el socio 12345. Club: 12. Su código no es un número de hasta 4 cifras.";
  const QString kPaloma = "Error traspasando la paloma 999. Club: 12 Socio: 7. La anilla no tiene \"-\" entre su "
                          "número y su año.";
  const QString kHistoria = "Error traspasando la paloma a concurso 52-98. Su fecha, \"20260532\", no es una fecha.";
  auto info = [](const QString& t) { return "informacion|" + t; };
  auto aviso = [](const QString& t) { return "aviso|" + t; };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    fixtures::BaseTemporal base;
    ejecutar(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38012', 'C.C. DOCE', 'CENTRO')");
    ejecutar(base.db, "INSERT INTO Concurso (Fecha, Numero, Nombre) VALUES ('2026-05-16', '01', 'N')");
    for (const QString& f : QDir(viejas.path()).entryList(QDir::Files)) QFile::remove(viejas.filePath(f));
    std::vector<FilaDbf> socios = {{QStringLiteral("7"), QStringLiteral("12")}};
    if (c.socio) socios.push_back({QStringLiteral("12345"), QStringLiteral("12")});
    escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 6}, {"COD_CLUB", FTString, 3}}, socios);
    std::vector<FilaDbf> palomas = {paloma("52-98")};
    if (c.paloma) palomas.push_back(paloma("999"));
    palomasViejas(palomas);
    std::vector<FilaDbf> historias = {historia("52-98", "S", {"N"})};
    if (c.historia) historias.push_back(historia("52-98", "S", {"N"}, QStringLiteral("1"), "20260532"));
    historiaVieja(historias);

    exportacion::SolicitudTraspasoInicial s;
    s.codigoClub = QStringLiteral("38012");
    s.desde = QDate(2026, 5, 1);
    s.hasta = QDate(2026, 5, 31);
    s.socios = s.palomas = s.concursos = true;
    fixtures::RegistroQt registro;
    const auto r = exportacion::ejecutarTraspasoInicial(base.db, s, viejas.path(), ningunAvance());
    const QStringList log = fixtures::RegistroQt::lineas();

    // Each step: one row of the club taken, and the one left out when there is.
    const QString finSocios = QStringLiteral("Traspaso de Socios realizado\n\nSocios del club en la tabla antigua: %1. "
                                          "Traspasados: 1. Ya estaban: 0. No traspasados: %2.")
                               .arg(1 + int(c.socio))
                               .arg(int(c.socio));
    const QString finPalomas = QStringLiteral("Traspaso de Palomas realizado\n\nPalomas del club en la tabla antigua: %1. "
                                           "Traspasadas: 1. Ya estaban: 0. No traspasadas: %2.")
                                .arg(1 + int(c.paloma))
                                .arg(int(c.paloma));
    const QString finHistoria = QStringLiteral("Traspaso de Palomas a concurso realizado\n\nFilas del histórico de las "
                                            "palomas del club en el periodo: %1. Traspasadas enteras: 1. Traspasadas "
                                            "en parte: 0. Ya estaban: 0. No traspasadas: %2.")
                                 .arg(1 + int(c.historia))
                                 .arg(int(c.historia));
    QStringList esperados = {info("Traspasa Socios")};
    if (c.socio)
      esperados << info("Error") << aviso(finSocios + "\n\n1 socio no se ha podido traspasar." + kAnotadas + kSocio);
    else
      esperados << info(finSocios);
    esperados << info("Traspasa Paloma");
    if (c.paloma)
      esperados << info("Error") << aviso(finPalomas + "\n\n1 paloma no se ha podido traspasar." + kAnotadas + kPaloma);
    else
      esperados << info(finPalomas);
    esperados << (c.historia ? aviso(finHistoria + "\n\nNo traspasada: 1 fila del histórico." +
                                     kAnotadas + kHistoria)
                             : info(finHistoria));
    const int fuera = int(c.socio) + int(c.paloma) + int(c.historia);
    esperados << aviso(QStringLiteral("Traspaso finalizado. Incidencias: %1, dichas en el mensaje de cada paso y "
                                      "anotadas en el registro de incidencias de traspasos (errortraspaso).")
                           .arg(fuera));
    QStringList vistos;
    for (const Mensaje& m : r.mensajes)
      vistos << (m.tipo == TipoMensaje::Informacion ? "informacion|"
                 : m.tipo == TipoMensaje::Aviso     ? "aviso|"
                                                    : "otro|") +
                    m.texto;
    EXPECT_EQ(vistos, esperados);
    for (const QString& l : log) EXPECT_FALSE(l.contains("QString::arg")) << l.toStdString();
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM errortraspaso").toInt(), fuera);
  }
}

// Every old row of the club's rings on a day of the period is taken or
// told with why, and counted once however many lines it gives: a date
// that does not read (none, or no day of the calendar), a ring without
// "-", a day of the period without races, and a row left out by a refused
// race row after one of its letters led to no race (two lines, one row).
// A row of another period or of another club's ring is not the run's.
TEST_F(Traspaso, FilasDelHistoricoTomadasODichas) {
  ejecutar(b.db, QStringLiteral("UPDATE Club SET Zona = 'SUR'"));
  ejecutar(b.db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES "
                                "('ESP0000053', 1998, '38012', '0007', 0), ('ESP0000054', 1998, '38012', '0007', 0)"));
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER no_01 BEFORE INSERT ON PaloSeri WHEN NEW.Paloma = 'ESP0000054' AND "
                                "NEW.NConcurso = '01' BEGIN SELECT RAISE(ABORT, 'no'); END"));
  palomasViejas({paloma("52-98"), paloma("53-98"), paloma("54-98"), paloma("SIN")});
  historiaVieja({historia("52-98"),
                 historia("53-98", "S", {}, QStringLiteral("1"), "20260532"),
                 historia("53-98", "S", {}, QStringLiteral("1"), ""),
                 historia("SIN"),
                 historia("53-98", "S", {}, QStringLiteral("1"), "20260509"),
                 historia("53-98", "S", {}, QStringLiteral("1"), "20260616"),
                 historia("77-98"),
                 historia("54-98", "S", {"M"})});
  const ResultadoTraspaso r = correr(false, false, true);
  EXPECT_FALSE(r.detenido);
  EXPECT_EQ(lista("SELECT Paloma FROM PaloConc"), QStringList{"ESP0000052"});
  const QStringList lineas = {
      "Error traspasando la paloma a concurso 53-98. Su fecha, \"20260532\", no es una fecha.",
      "Error traspasando la paloma a concurso 53-98. No tiene fecha.",
      "Error traspasando la paloma a concurso SIN. La anilla no tiene \"-\" entre su número y su año.",
      "Error traspasando la paloma a concurso 53-98. No hay ningún concurso el 09/05/2026.",
      "Error traspasando la paloma a concurso 54-98. Error en la base de datos: no.",
      "Error traspasando la paloma a concurso 54-98. El concurso 05 no existe."};
  EXPECT_EQ(incidencias(), lineas);
  EXPECT_EQ(r.entradas, 1);
  EXPECT_EQ(r.filasFuera, 5);
  EXPECT_EQ(r.incidencias, 6);
  ASSERT_FALSE(r.mensajes.empty());
  EXPECT_EQ(r.mensajes.back().tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensajes.back().texto,
            "Traspaso de Palomas a concurso realizado\n\nFilas del histórico de las palomas del club en el periodo: 6. "
            "Traspasadas enteras: 1. Traspasadas en parte: 0. Ya estaban: 0. No traspasadas: 5.\n\nNo traspasadas: 5 filas del "
            "histórico. Quedan anotadas, con su motivo, en el registro de incidencias de traspasos (errortraspaso):\n- " +
                lineas.join("\n- "));
}

// A second run over old tables changed since keeps what the register
// holds: the entry the first run stored, its race rows as the first row
// gave them and the basket typed since; the row that now differs is left
// out and told, and every incident is logged again.
TEST_F(Traspaso, DosVecesConservaLoGuardadoYGuardaLasIncidencias) {
  escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 6}, {"COD_CLUB", FTString, 3}},
              {{QStringLiteral("7"), QStringLiteral("12")}, {QStringLiteral("123456"), QStringLiteral("12")}});
  palomasViejas({paloma("52-98"), paloma("123-98")});
  historiaVieja({historia("52-98", "S", {"I"}), historia("123-98")});
  correr(true, true, true);
  ejecutar(b.db, QStringLiteral("UPDATE PaloConc SET NumeroCesta = 5"));
  historiaVieja({historia("52-98", "S", {"N"}), historia("123-98")});
  correr(true, true, true);
  EXPECT_EQ(lista("SELECT COUNT(*) FROM Socio"), QStringList{"1"});
  EXPECT_EQ(lista("SELECT COUNT(*) FROM Paloma"), QStringList{"2"});
  EXPECT_EQ(incidencias(), (QStringList{"Error traspasando el socio 123456. Club: 12. Su código no es un número de "
                                        "hasta 4 cifras.",
                                        "Error traspasando el socio 123456. Club: 12. Su código no es un número de "
                                        "hasta 4 cifras.",
                                        "Error traspasando la paloma a concurso 52-98. La paloma ya tiene entrada ese "
                                        "día en el registro, con otros datos: se conserva la del registro."}));
  EXPECT_EQ(lista("SELECT Paloma, NumeroCesta FROM PaloConc ORDER BY Paloma"),
            (QStringList{"ESP0000052|5", "ESP0000123|5"}));
  EXPECT_EQ(carreras(), (QStringList{"02 CO C2 T2", "01 FC C1 T1", "04 FC C4 T4"}));
}

// The same old tables run twice: on every run the first row of a ring's
// day stands, and the second run changes nothing the first stored. The
// club's zone SUR makes a competing "M" race 05, which the day lacks.
// The five rows of the period, in the history's order:
// - 123-98 at 08:30:15 competing in N: taken whole, then already there;
// - 53-98, whose entry of the day a race day stored with other data
//   (checked 10:00:00, basket 3, competing in 01): left out both times,
//   the register's entry kept;
// - 123-98 again at 09:30:15: left out both times, the 08:30:15 kept;
// - 54-98, whose entry the register holds as the row gives it (basket 4,
//   a column the transfer does not write): already there both times;
// - 52-98 competing in M: taken in part (05 told), then already there,
//   05 told again.
TEST_F(Traspaso, DosVecesSobreLasMismasTablasNoCambiaLoGuardado) {
  ejecutar(b.db, "UPDATE Club SET Zona = 'SUR'");
  ejecutar(b.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES "
                 "('ESP0000123', 1998, '38012', '0007', 0), ('ESP0000053', 1998, '38012', '0007', 0), "
                 "('ESP0000054', 1998, '38012', '0007', 0)");
  ejecutar(b.db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, HCierre, Dia, "
                 "NumeroCesta) VALUES ('2026-05-16', 'ESP0000053', 1998, '38012', '0007', 0, '10:00:00', '20:00:00', "
                 "1, 3), ('2026-05-16', 'ESP0000054', 1998, '38012', '0007', 0, '08:30:15', '20:15:00', 1, 4)");
  ejecutar(b.db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, TCampeonato, TConcurso) VALUES "
                 "('2026-05-16', '01', 'ESP0000053', 1998, 'CO', 'C1', 'T1'), "
                 "('2026-05-16', '01', 'ESP0000054', 1998, 'FC', 'C1', 'T1'), "
                 "('2026-05-16', '02', 'ESP0000054', 1998, 'FC', 'C2', 'T2')");
  palomasViejas({paloma("52-98"), paloma("53-98"), paloma("54-98"), paloma("123-98")});
  historiaVieja({historia("123-98", "S", {"N"}, QStringLiteral("1"), "20260516", "08:30:15"), historia("53-98"),
                 historia("123-98", "S", {"N"}, QStringLiteral("1"), "20260516", "09:30:15"), historia("54-98"),
                 historia("52-98", "S", {"M"})});

  const char* const guardado[] = {
      "SELECT Paloma, Club, Socio, Pichon, HComprobacion, HCierre, Dia, NumeroCesta FROM PaloConc ORDER BY Paloma",
      "SELECT Paloma, NConcurso, Modalidad, TCampeonato, TConcurso FROM PaloSeri ORDER BY Paloma, NConcurso",
      "SELECT NAnilla, AVuelo FROM Paloma ORDER BY NAnilla",
      "SELECT Numero, Total, Competicion, Puntuan FROM Concurso ORDER BY Numero"};
  // What the first run leaves, worked out from the rows above.
  const QStringList esperado =
      QStringList{"ESP0000052|38012|0007|0|08:30:15|20:15:00|1|0", "ESP0000053|38012|0007|0|10:00:00|20:00:00|1|3",
                  "ESP0000054|38012|0007|0|08:30:15|20:15:00|1|4", "ESP0000123|38012|0007|0|08:30:15|20:15:00|1|0"} +
      QStringList{"ESP0000052|01|FC|C1|T1", "ESP0000052|02|FC|C2|T2", "ESP0000053|01|CO|C1|T1",
                  "ESP0000054|01|FC|C1|T1", "ESP0000054|02|FC|C2|T2", "ESP0000123|01|CO|C1|T1",
                  "ESP0000123|02|FC|C2|T2"} +
      QStringList{"ESP0000052|1", "ESP0000053|0", "ESP0000054|0", "ESP0000123|1"} +
      QStringList{"01|4|2|0", "02|3|0|0", "04|0|0|0"};
  const QStringList lineas = {
      "Error traspasando la paloma a concurso 53-98. La paloma ya tiene entrada ese día en el registro, con otros "
      "datos: se conserva la del registro.",
      "Error traspasando la paloma a concurso 123-98. Otra fila del histórico de la misma paloma y el mismo día va "
      "antes: vale la primera.",
      "Error traspasando la paloma a concurso 52-98. El concurso 05 no existe."};
  // The closing line's figure is the sum of the counts that have rows told,
  // named by them: on the second run row 52 is there already, and its
  // race 05 is still missing.
  struct Vuelta {
    const char* que;
    long long enteras, enParte, yaEstaban;
    const char* noEnteras;  // after "Ya estaban: n"
    long long fuera;
    const char* cierre;
  };
  const Vuelta vueltas[] = {
      {"primera", 1, 1, 1, "", 2, "No traspasadas o traspasadas en parte: 3 filas del histórico."},
      {"segunda", 0, 0, 3, " (no enteras: 1)", 2, "No traspasadas o que ya estaban no enteras: 3 filas del histórico."}};
  QStringList log;
  for (const Vuelta& v : vueltas) {
    SCOPED_TRACE(v.que);
    exportacion::SolicitudTraspasoInicial s;
    s.codigoClub = QStringLiteral("38012");
    s.desde = QDate(2026, 5, 1);
    s.hasta = QDate(2026, 5, 31);
    s.concursos = true;
    const auto r = exportacion::ejecutarTraspasoInicial(b.db, s, viejas.path(), ningunAvance());
    QStringList guardadas;
    for (const char* c : guardado) guardadas << lista(c);
    EXPECT_EQ(guardadas, esperado);
    log << lineas;
    EXPECT_EQ(incidencias(), log);
    ASSERT_EQ(r.mensajes.size(), 2u);
    EXPECT_EQ(r.mensajes[0].tipo, TipoMensaje::Aviso);
    EXPECT_EQ(r.mensajes[0].texto,
              QStringLiteral("Traspaso de Palomas a concurso realizado\n\nFilas del histórico de las palomas del club "
                             "en el periodo: 5. Traspasadas enteras: %1. Traspasadas en parte: %2. Ya estaban: %3%4. "
                             "No traspasadas: %5.\n\n%6 Quedan anotadas, con su motivo, en el registro de incidencias "
                             "de traspasos (errortraspaso):\n- ")
                      .arg(v.enteras)
                      .arg(v.enParte)
                      .arg(v.yaEstaban)
                      .arg(QString::fromUtf8(v.noEnteras))
                      .arg(v.fuera)
                      .arg(QString::fromUtf8(v.cierre)) +
                  lineas.join("\n- "));
    EXPECT_EQ(r.mensajes[1].tipo, TipoMensaje::Aviso);
    EXPECT_EQ(r.mensajes[1].texto, "Traspaso finalizado. Incidencias: 3, dichas en el mensaje de cada paso y "
                                   "anotadas en el registro de incidencias de traspasos (errortraspaso).");
  }
  // The step's marks of the days it came to go with it.
  EXPECT_EQ(lista("SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'TraspasoDiasVistos'"), QStringList{"0"});
}

// The first row of a ring's day stands even when its store is refused:
// the day's later row is left out on every run, not taken in its place
// on the first and left out on the next.
TEST_F(Traspaso, PrimeraFilaDelDiaRechazadaSigueValiendo) {
  ejecutar(b.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES "
                 "('ESP0000123', 1998, '38012', '0007', 0)");
  ejecutar(b.db, "CREATE TRIGGER vetada_0830 BEFORE INSERT ON PaloConc WHEN NEW.HComprobacion = '08:30:15' BEGIN "
                 "SELECT RAISE(ABORT, 'vetada'); END");
  palomasViejas({paloma("123-98")});
  historiaVieja({historia("123-98", "S", {"N"}, QStringLiteral("1"), "20260516", "08:30:15"),
                 historia("123-98", "S", {"N"}, QStringLiteral("1"), "20260516", "09:30:15")});
  QStringList log;
  for (const char* vuelta : {"primera", "segunda"}) {
    SCOPED_TRACE(vuelta);
    const ResultadoTraspaso r = correr(false, false, true);
    ASSERT_FALSE(r.detenido);
    EXPECT_EQ(r.pasoConcursos.leidas, 2);
    EXPECT_EQ(r.pasoConcursos.tomadas, 0);
    EXPECT_EQ(r.pasoConcursos.yaEstaban, 0);
    EXPECT_EQ(r.pasoConcursos.fuera, 2);
    EXPECT_EQ(lista("SELECT (SELECT COUNT(*) FROM PaloConc) || ' ' || (SELECT COUNT(*) FROM PaloSeri) || ' ' || "
                    "(SELECT AVuelo FROM Paloma WHERE NAnilla = 'ESP0000123')"),
              QStringList{"0 0 0"});
    log << "Error traspasando la paloma a concurso 123-98. Error en la base de datos: vetada."
        << "Error traspasando la paloma a concurso 123-98. Otra fila del histórico de la misma paloma y el mismo día "
           "va antes: vale la primera.";
    EXPECT_EQ(incidencias(), log);
  }
}

TEST_F(Traspaso, TablaQueFaltaOClubQueFaltaNoEscribeNada) {
  escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 4}, {"COD_CLUB", FTString, 3}},
              {{QStringLiteral("1"), QStringLiteral("12")}});
  ResultadoTraspaso r = correr(true, true, false);
  EXPECT_TRUE(r.detenido);
  EXPECT_EQ(textos(r), QStringList{"No se encuentra la tabla Palomas en el archivo de copia. No se han podido "
                                    "traspasar los datos."});
  palomasViejas({paloma("123-98")});
  ejecutar(b.db, QStringLiteral("DELETE FROM Club"));
  r = correr(true, true, false);
  EXPECT_EQ(textos(r), QStringList{"El código del club no existe. Si desea buscarlo pulse la tecla <F4>."});
  EXPECT_EQ(lista("SELECT COUNT(*) FROM Socio"), QStringList{"0"});
  EXPECT_EQ(lista("SELECT COUNT(*) FROM Paloma"), QStringList{"1"});
}


// A ring the register holds under another club is that club's pigeon: its
// entry of the day, its race rows and its flight-roster flag stay as they
// are, the old row is logged, and the club's own pigeons go on.
TEST_F(Traspaso, PalomaDeOtroClubEnElRegistroNoSeToca) {
  ejecutar(b.db, QStringLiteral("INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38020', 'C.C. VEINTE', 'NORTE')"));
  ejecutar(b.db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES ('ESP0000123', "
                                "1998, '38020', '0003', 0)"));
  ejecutar(b.db, QStringLiteral("INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, HComprobacion, HCierre, Dia) "
                                "VALUES ('2026-05-16', 'ESP0000123', 1998, '38020', '0003', '10:15:30', '20:00:00', 1)"));
  palomasViejas({paloma("52-98"), paloma("123-98")});
  historiaVieja({historia("123-98", "S", {"I", "M"}, QStringLiteral("2")), historia("52-98", "S", {"N"})});
  const ResultadoTraspaso r = correr(false, false, true);
  EXPECT_FALSE(r.detenido);
  EXPECT_EQ(lista("SELECT Paloma, Club, Socio, HComprobacion, HCierre, Dia FROM PaloConc ORDER BY Paloma"),
            (QStringList{"ESP0000052|38012|0007|08:30:15|20:15:00|1", "ESP0000123|38020|0003|10:15:30|20:00:00|1"}));
  EXPECT_EQ(lista("SELECT COUNT(*) FROM PaloSeri WHERE Paloma = 'ESP0000123'"), QStringList{"0"});
  EXPECT_EQ(lista("SELECT NAnilla, Club, AVuelo FROM Paloma ORDER BY NAnilla"),
            (QStringList{"ESP0000052|38012|1", "ESP0000123|38020|0"}));
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando la paloma a concurso 123-98. La paloma es del club 38020."});
}

// Byte surgery on a written table: the header's record count (4 bytes at
// 4), header length (2 bytes at 8), and the file's length.
void ponerEntero(const QString& ruta, qint64 donde, quint32 valor, int bytes) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(donde));
  QByteArray b;
  for (int i = 0; i < bytes; ++i) b.append(char((valor >> (8 * i)) & 0xFF));
  ASSERT_EQ(f.write(b), bytes);
}
quint32 leerEntero(const QString& ruta, qint64 donde, int bytes) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly) || !f.seek(donde)) return 0;
  const QByteArray b = f.read(bytes);
  quint32 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[i]);
  return v;
}
// Where the declared records end: header length + count x record length.
qint64 finDeclarado(const QString& ruta) {
  return qint64(leerEntero(ruta, 8, 2)) + qint64(leerEntero(ruta, 4, 4)) * leerEntero(ruta, 10, 2);
}

// A table that does not hold what its header declares, or lacks a field
// the step reads or holds it of another kind, stops the run before any
// step writes: the members, pigeons and race days of a sound package are
// not half taken. A table ending exactly where its records end (no end
// byte) or one byte after is whole; one holding more than its header
// counts, or whose record length is not its fields' widths, is not.
TEST_F(Traspaso, TablaDanadaNoEscribeNada) {
  struct Caso {
    const char* que;
    const char* tabla;  // the file changed, in any letter case
    std::function<void(const QString& ruta)> danar;
    bool danada;
    // What the message says is wrong; empty: the sizes that disagree,
    // checked by TablaDbf's own tests (here only the table named).
    QString motivo = {};
  };
  const auto recortar = [](qint64 menos) {
    return [menos](const QString& ruta) { ASSERT_TRUE(QFile::resize(ruta, finDeclarado(ruta) - menos)); };
  };
  // The header's record length made `largo` of its own, and the file's
  // size made to agree with it: header, records of that length, end byte.
  const auto conLargo = [](std::function<quint32(quint32)> largo) {
    return [=](const QString& ruta) {
      ponerEntero(ruta, 10, largo(leerEntero(ruta, 10, 2)), 2);
      ASSERT_TRUE(QFile::resize(ruta, finDeclarado(ruta) + 1));
    };
  };
  const std::vector<CampoDbf> sinAnilla = {{"ANILLO", FTString, 12}, {"COD_SOCIO", FTString, 6},
                                           {"COD_CLUB", FTString, 3}};
  const std::vector<CampoDbf> anillaNumero = {{"ANILLA", FTInteger, 12}, {"COD_SOCIO", FTString, 6},
                                              {"COD_CLUB", FTString, 3}};
  const std::vector<CampoDbf> sinFecha = {{"DIA_CARRERA", FTDate, 8}, {"ANILLA", FTString, 12}};
  const Caso casos[] = {
      {"sana", "Palomas.*", [](const QString&) {}, false},
      {"sin byte final, justo al fin de sus registros", "Palomas.*", recortar(0), false},
      {"un byte menos que sus registros", "Palomas.*", recortar(1), true},
      {"un byte más tras el byte final", "Palomas.*", recortar(-2), true},
      {"declara una paloma menos de las que tiene", "Palomas.*",
       [](const QString& ruta) { ponerEntero(ruta, 4, leerEntero(ruta, 4, 4) - 1, 4); }, true},
      {"declara una fila de historia menos de las que tiene", "HISTORIC.*",
       [](const QString& ruta) { ponerEntero(ruta, 4, leerEntero(ruta, 4, 4) - 1, 4); }, true},
      {"largo de registro de 65.535 bytes, el tamaño de acuerdo", "Palomas.*",
       conLargo([](quint32) { return 65535u; }), true},
      {"largo de registro un byte más que sus campos, el tamaño de acuerdo", "Palomas.*",
       conLargo([](quint32 v) { return v + 1; }), true},
      {"cortada por la mitad", "Palomas.*",
       [](const QString& ruta) { ASSERT_TRUE(QFile::resize(ruta, leerEntero(ruta, 8, 2) + leerEntero(ruta, 10, 2))); },
       true},
      {"declara 2.000.000 de registros", "Palomas.*",
       [](const QString& ruta) { ponerEntero(ruta, 4, 2000000, 4); }, true},
      {"cabecera de 65.000 bytes", "Palomas.*", [](const QString& ruta) { ponerEntero(ruta, 8, 65000, 2); }, true},
      {"sin ANILLA", "Palomas.*",
       [&](const QString& ruta) {
         escribirDbf(viejas.path(), "Palomas.dbf", sinAnilla, {{QStringLiteral("52-98"), QStringLiteral("7"),
                                                                QStringLiteral("12")}});
         (void)ruta;
       },
       true, "la tabla Palomas.dbf no tiene el campo Anilla"},
      {"ANILLA numérica", "Palomas.*",
       [&](const QString&) {
         escribirDbf(viejas.path(), "Palomas.dbf", anillaNumero,
                     {{QStringLiteral("5298"), QStringLiteral("7"), QStringLiteral("12")}});
       },
       true, "el campo Anilla de la tabla Palomas.dbf es de tipo N y debe ser de tipo C"},
      {"HISTORIC sin FECHA", "HISTORIC.*",
       [&](const QString&) {
         escribirDbf(viejas.path(), "HISTORIC.DBF", sinFecha, {{QStringLiteral("20260516"), QStringLiteral("52-98")}});
       },
       true, "la tabla HISTORIC.dbf no tiene el campo FECHA"},
      {"Socios cortada", "Socios.*", recortar(3), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    fixtures::BaseTemporal base;
    ejecutar(base.db, QStringLiteral("INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38012', 'C.C. DOCE', 'CENTRO')"));
    ejecutar(base.db, QStringLiteral("INSERT INTO Concurso (Fecha, Numero, Nombre) VALUES ('2026-05-16', '01', 'N')"));
    for (const QString& f : QDir(viejas.path()).entryList(QDir::Files)) QFile::remove(viejas.filePath(f));
    escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 4}, {"COD_CLUB", FTString, 3}},
                {{QStringLiteral("1"), QStringLiteral("12")}, {QStringLiteral("2"), QStringLiteral("12")}});
    palomasViejas({paloma("52-98"), paloma("53-98"), paloma("54-98")});
    historiaVieja({historia("52-98", "S", {"N"})});
    const QStringList hallada = QDir(viejas.path()).entryList({QString::fromUtf8(c.tabla)}, QDir::Files);
    ASSERT_EQ(hallada.size(), 1);
    c.danar(viejas.filePath(hallada.first()));
    PeticionTraspaso p{viejas.path(), QStringLiteral("38012"), QDate(2026, 5, 1), QDate(2026, 5, 31), true, true, true};
    const ResultadoTraspaso r = exportacion::traspasarDatosIniciales(base.db, p);
    const QStringList cuentas = [&] {
      QStringList l;
      for (const char* t : {"Socio", "Paloma", "PaloConc", "PaloSeri", "errortraspaso"})
        l << valor(base.db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(t))).toString();
      return l;
    }();
    if (c.danada) {
      EXPECT_TRUE(r.detenido);
      ASSERT_EQ(r.mensajes.size(), 1u);
      EXPECT_EQ(r.mensajes.front().tipo, TipoMensaje::Critico);
      const QString& m = r.mensajes.front().texto;
      const QString inicio = "El archivo de copia está dañado: ", fin = ". No se han podido traspasar los datos.";
      EXPECT_TRUE(m.startsWith(inicio) && m.endsWith(fin)) << m.toStdString();
      if (!c.motivo.isEmpty())
        EXPECT_EQ(m, inicio + c.motivo + fin);
      else
        EXPECT_TRUE(m.contains("tabla " + hallada.first() + " ") && m.contains(" bytes")) << m.toStdString();
      EXPECT_EQ(cuentas, (QStringList{"0", "0", "0", "0", "0"}));
    } else {
      EXPECT_FALSE(r.detenido) << textos(r).join(QLatin1Char('/')).toStdString();
      EXPECT_EQ(cuentas, (QStringList{"2", "3", "1", "1", "0"}));
    }
  }
}

// The peak of the process's resident memory in kB since `reiniciar`.
struct PicoMemoria {
  static long long leer(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
      if (l.startsWith(campo)) return l.mid(qsizetype(std::strlen(campo))).trimmed().split(' ').first().toLongLong();
    return -1;
  }
  static bool reiniciar() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
  }
};

// The race step holds one old row at a time, and of the rows it leaves
// out their count and the first few lines: 200,000 old rows of the club
// on a race day (none of them a ring the step can take, so each is only
// logged) raise the process's peak memory by far less than holding them
// would (some 100 MB), and the step names the first 20 and counts the rest.
TEST_F(Traspaso, HistoriaGrandeEnMemoriaPlana) {
  palomasViejas({paloma("52-98"), paloma("SIN GUION")});
  historiaVieja({historia("SIN GUION")});
  // The one record repeated: header, 200,000 copies, the end byte.
  const QStringList hallada = QDir(viejas.path()).entryList({QStringLiteral("HISTORIC.*")}, QDir::Files);
  ASSERT_EQ(hallada.size(), 1);
  const QString ruta = viejas.filePath(hallada.first());
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray una = f.readAll();
  f.close();
  const qint64 cabecera = leerEntero(ruta, 8, 2), largo = leerEntero(ruta, 10, 2);
  const int n = 200000;
  QByteArray tabla = una.left(cabecera);
  tabla.reserve(cabecera + n * largo + 1);
  const QByteArray registro = una.mid(cabecera, largo);
  for (int i = 0; i < n; ++i) tabla += registro;
  tabla += char(0x1A);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(tabla), tabla.size());
  f.close();
  ponerEntero(ruta, 4, n, 4);
  tabla = QByteArray();

  // The rows' 200,000 incident lines fill the database's page cache up to
  // its bound (32 MB on the program's connections): a small one here, so
  // that what is measured is the step's own memory.
  ejecutar(b.db, QStringLiteral("PRAGMA cache_size = -2048"));
  if (!PicoMemoria::reiniciar()) GTEST_SKIP() << "no se puede reiniciar el pico de memoria";
  const long long antes = PicoMemoria::leer("VmRSS:");
  const ResultadoTraspaso r = correr(false, false, true);
  const long long pico = PicoMemoria::leer("VmHWM:");
  EXPECT_FALSE(r.detenido);
  EXPECT_EQ(lista("SELECT COUNT(*) FROM PaloConc"), QStringList{"0"});
  EXPECT_LT(pico - antes, 20 * 1024) << "kB de más: " << pico - antes;
  EXPECT_EQ(lista("SELECT COUNT(*) FROM errortraspaso"), QStringList{"200000"});
  EXPECT_EQ(r.filasFuera, n);
  const QString linea = "\n- Error traspasando la paloma a concurso SIN GUION. La anilla no tiene \"-\" entre su número y "
                      "su año.";
  ASSERT_FALSE(r.mensajes.empty());
  EXPECT_EQ(r.mensajes.back().texto,
            "Traspaso de Palomas a concurso realizado\n\nFilas del histórico de las palomas del club en el periodo: "
            "200000. Traspasadas enteras: 0. Traspasadas en parte: 0. Ya estaban: 0. No traspasadas: 200000.\n\nNo "
            "traspasadas: 200000 filas del histórico. Quedan anotadas, con su motivo, en el registro de incidencias de traspasos (errortraspaso):" +
                linea.repeated(20) + "\n- y 199980 más.");
}

}  // namespace
}  // namespace vindaro
