// The initial data transfer on old tables written here with shapelib and a
// main database holding club 38012 (its zone set per case) with a race day
// of races 01, 02 and 04.

#include "export/TraspasoInicial.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <shapefil.h>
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
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando el socio 12345. Club: 12"});
  EXPECT_EQ(r.mensajes, (QStringList{"Traspasa Socios", "Error", "Traspaso de Socios realizado"}));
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
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando la paloma 12a-98. Club: 12 Socio: 7"});
  EXPECT_EQ(r.mensajes, (QStringList{"Traspasa Paloma", "Error", "Traspaso de Palomas realizado"}));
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
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando la paloma a concurso 62-24"});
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

// The races' counts follow the entries the transfer writes, also when a
// second run turns a competing row out of competition: every entry, those
// in competition, and the race type's scoring share of them (halves to
// the even number).
TEST_F(Traspaso, CuentasDeLasCarrerasSiguenALasEntradas) {
  ejecutar(b.db, QStringLiteral("UPDATE Concurso SET TConcurso = 'VELOCIDAD' WHERE Numero = '01'"));
  ejecutar(b.db, QStringLiteral("UPDATE Genera SET PorcentajePuntos = 50"));
  ejecutar(b.db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Sexo, AVuelo) VALUES "
                                "('ESP0000053', 1998, '38012', '0007', 1, 0), ('ESP0000054', 1998, '38012', '0007', 1, 0)"));
  palomasViejas({paloma("52-98"), paloma("53-98"), paloma("54-98")});
  const char* cuentas = "SELECT Numero, Total, Competicion, Puntuan FROM Concurso ORDER BY Numero";
  historiaVieja({historia("52-98", "S", {"N"}), historia("53-98", "S", {"N", "I"}), historia("54-98", "N", {"N"})});
  correr(false, false, true);
  EXPECT_EQ(lista(cuentas), (QStringList{"01|3|2|1", "02|3|1|0", "04|3|0|0"}));
  historiaVieja({historia("52-98", "S", {"N"}), historia("53-98", "N", {"N", "I"}), historia("54-98", "N", {"N"})});
  correr(false, false, true);
  EXPECT_EQ(lista(cuentas), (QStringList{"01|3|1|0", "02|3|0|0", "04|3|0|0"}));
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

TEST_F(Traspaso, PrimeraFechaTrasLaSegundaNoEligeConcurso) {
  palomasViejas({paloma("52-98")});
  historiaVieja({historia("52-98")});
  PeticionTraspaso p{viejas.path(), QStringLiteral("38012"), QDate(2026, 5, 31), QDate(2026, 5, 1), false, false, true};
  const ResultadoTraspaso r = exportacion::traspasarDatosIniciales(b.db, p);
  EXPECT_EQ(r.mensajes, QStringList{"Traspaso de Palomas a concurso realizado"});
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
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando la paloma a concurso 52-98"});
}

TEST_F(Traspaso, SocioRechazadoDejaLosDemas) {
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER no_tercero BEFORE INSERT ON Socio WHEN NEW.Codigo = '0003' BEGIN "
                                "SELECT RAISE(ABORT, 'no'); END"));
  escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 4}, {"COD_CLUB", FTString, 3}},
              {{QStringLiteral("1"), QStringLiteral("12")}, {QStringLiteral("2"), QStringLiteral("12")},
               {QStringLiteral("3"), QStringLiteral("12")}, {QStringLiteral("4"), QStringLiteral("12")}});
  const ResultadoTraspaso r = correr(true, false, false);
  EXPECT_EQ(lista("SELECT Codigo FROM Socio ORDER BY Codigo"), (QStringList{"0001", "0002", "0004"}));
  EXPECT_EQ(incidencias(), QStringList{"Error traspasando el socio 3. Club: 12"});
  EXPECT_EQ(r.mensajes.count(QStringLiteral("Error")), 1);
}

TEST_F(Traspaso, DosVecesActualizaLoMismoYGuardaLasIncidencias) {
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
  EXPECT_EQ(incidencias(), (QStringList{"Error traspasando el socio 123456. Club: 12",
                                        "Error traspasando el socio 123456. Club: 12"}));
  EXPECT_EQ(lista("SELECT Paloma, NumeroCesta FROM PaloConc ORDER BY Paloma"),
            (QStringList{"ESP0000052|5", "ESP0000123|5"}));
  EXPECT_EQ(carreras(), (QStringList{"02 FC C2 T2", "01 CO C1 T1", "04 FC C4 T4"}));
}

TEST_F(Traspaso, TablaQueFaltaOClubQueFaltaNoEscribeNada) {
  escribirDbf(viejas.path(), "Socios.dbf", {{"COD_SOCIO", FTString, 4}, {"COD_CLUB", FTString, 3}},
              {{QStringLiteral("1"), QStringLiteral("12")}});
  ResultadoTraspaso r = correr(true, true, false);
  EXPECT_TRUE(r.detenido);
  EXPECT_EQ(r.mensajes, QStringList{"No se encuentra la tabla Palomas en el archivo de copia. No se han podido "
                                    "traspasar los datos."});
  palomasViejas({paloma("123-98")});
  ejecutar(b.db, QStringLiteral("DELETE FROM Club"));
  r = correr(true, true, false);
  EXPECT_EQ(r.mensajes, QStringList{"El código del club no existe. Si desea buscarlo pulse la tecla <F4>."});
  EXPECT_EQ(lista("SELECT COUNT(*) FROM Socio"), QStringList{"0"});
  EXPECT_EQ(lista("SELECT COUNT(*) FROM Paloma"), QStringList{"1"});
}

}  // namespace
}  // namespace vindaro
