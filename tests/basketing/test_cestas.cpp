#include "basketing/Cestas.h"
#include "app/reglas/NumeroPalomas.h"

#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;

namespace {
const QString F = QStringLiteral("2026-06-06");

// A date with the club race 01 and the race 02 at point 001, race 03 at
// point 002, and pigeons entered into baskets.
class CestasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuardarRegistro(b.db, "Campeonato", {{"Codigo", "50"}, {"Social", -1}}, {"Codigo"});
    carrera("01", "001", "50");
    carrera("02", "001", "10");
    carrera("03", "002", "50");
  }
  void carrera(const QString& n, const QString& punto, const QString& campeonato) {
    GuardarRegistro(b.db, "Concurso",
                    {{"Fecha", F}, {"Numero", n}, {"PuntoSuelta", punto}, {"TCampeonato", campeonato},
                     {"TConcurso", "VELOCIDAD"}},
                    {"Fecha", "Numero"});
  }
  void configurar(int machos, int hembras, bool separar = false, const QString& punto = "001") {
    ASSERT_NO_THROW(GuardarConfiguracionCestas(b.db, F, punto, hembras, machos, separar));
  }
  // Enters a pigeon of `club` in `cesta`, in the races given with a modality.
  void encestar(const QString& anilla, bool macho, int cesta, const QStringList& carreras,
                const QString& modalidad = "CO", const QString& club = "38001") {
    GuardarRegistro(b.db, "Paloma", {{"NAnilla", anilla}, {"Año", 2025}, {"Sexo", macho ? -1 : 0}}, {"NAnilla", "Año"});
    GuardarRegistro(b.db, "PaloConc",
                    {{"Fecha", F}, {"Paloma", anilla}, {"Año", 2025}, {"Club", club}, {"NumeroCesta", cesta}},
                    {"Fecha", "Paloma", "Año"});
    for (const QString& n : carreras)
      GuardarRegistro(b.db, "PaloSeri",
                      {{"Fecha", F}, {"NConcurso", n}, {"Paloma", anilla}, {"Año", 2025}, {"Modalidad", modalidad}},
                      {"Fecha", "NConcurso", "Paloma", "Año"});
  }
  // Basketing as the desk does: the proposed basket, then its recount.
  int meter(const QString& anilla, bool macho, bool fc = false, const QString& club = "38001") {
    const QString sexo = macho ? "Macho" : "Hembra";
    const int cesta = int(NumeroCesta(b.db, F, "001", sexo, fc));
    encestar(anilla, macho, cesta, {"01"}, fc ? "FC" : "CO", club);
    ActualizarDatosCesta(b.db, F, sexo, cesta, "001", fc);
    return cesta;
  }
  Fila cesta(int n, const QString& punto = "001") {
    return fila(b.db, "SELECT * FROM ConcursoCestaDesglose WHERE Fecha = ? AND PuntoSuelta = ? AND NumeroCesta = ?",
                {F, punto, n});
  }
  int filasDesglose() { return valor(b.db, "SELECT COUNT(*) FROM ConcursoCestaDesglose").toInt(); }
  fixtures::BaseTemporal b;
};
}  // namespace

// The numbering as pigeons come in one after another: sex (M/H), out of
// competition, and the basket expected.
TEST_F(CestasTest, NumeracionDeCestas) {
  struct Paso {
    bool macho, fc;
    int esperada;
  };
  struct Caso {
    const char* nombre;
    bool configuracionNueva;  // false: a ConcursoCesta row without baskets
    int machos, hembras;
    std::vector<Paso> pasos;
  };
  const Caso casos[] = {
      {"configuracion nueva", true, 1, 2, {{true, false, 1}, {false, false, 2}, {true, false, 3}, {false, false, 2}, {false, false, 4}}},
      {"sin cestas", false, 1, 1, {{false, false, 1}, {true, false, 2}, {true, false, 4}}},
      {"fuera de concurso", true, 2, 5,
       {{true, false, 1}, {true, false, 1}, {true, false, 3}, {true, true, 5}, {true, false, 3}, {true, false, 7}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ejecutar(b.db, "DELETE FROM PaloConc");
    ejecutar(b.db, "DELETE FROM PaloSeri");
    configurar(c.machos, c.hembras);
    if (!c.configuracionNueva) ejecutar(b.db, "DELETE FROM ConcursoCestaDesglose");
    int i = 0;
    for (const Paso& p : c.pasos) EXPECT_EQ(meter(QString("P%1").arg(++i), p.macho, p.fc), p.esperada) << "paso " << i;
  }
}

TEST_F(CestasTest, NumeracionSinFilasYCestaCero) {
  EXPECT_EQ(NumeroCesta(b.db, F, "001", "Macho", false), 1);
  ejecutar(b.db,
           "INSERT INTO ConcursoCestaDesglose (Fecha, PuntoSuelta, NumeroCesta, Sexo, NumeroPalomas, Modalidad, Completo) "
           "VALUES (?, '001', 0, 'Macho', 0, 'CO', 0)",
           {F});
  EXPECT_EQ(NumeroCesta(b.db, F, "001", "Macho", false), 2);
  EXPECT_EQ(NumeroCesta(b.db, F, "001", "Hembra", false), 1);
}

// Baskets are shared by every club of the date and point, counted apart
// per point, and full when they hold their size or more.
TEST_F(CestasTest, CestasCompartidasPorClubesYPorPunto) {
  configurar(2, 2);
  configurar(2, 2, false, "002");
  EXPECT_EQ(meter("A1", true, false, "38001"), 1);
  EXPECT_EQ(meter("B1", true, false, "38002"), 1);
  EXPECT_NE(cesta(1).value("Completo").toInt(), 0);
  EXPECT_EQ(cesta(1).value("NumeroPalomas").toInt(), 2);
  EXPECT_EQ(meter("B2", true, false, "38002"), 3);
  // Basket 1 of point 002 holds one male of its own.
  encestar("C1", true, 1, {"03"});
  ActualizarDatosCesta(b.db, F, "Macho", 1, "002", false);
  EXPECT_EQ(cesta(1, "002").value("NumeroPalomas").toInt(), 1);
  EXPECT_EQ(cesta(1, "002").value("Completo").toInt(), 0);
  EXPECT_EQ(cesta(1).value("NumeroPalomas").toInt(), 2);
}

TEST_F(CestasTest, CestaPorEncimaDelTamanoSigueCompleta) {
  configurar(20, 20);
  for (int i = 0; i < 12; ++i) encestar(QString("M%1").arg(i), true, 1, {"01"});
  ActualizarDatosCesta(b.db, F, "Macho", 1, "001", false);
  EXPECT_EQ(cesta(1).value("Completo").toInt(), 0);
  configurar(10, 20);  // pigeons basketed: the basket stays and is recounted
  EXPECT_NE(cesta(1).value("Completo").toInt(), 0);
  EXPECT_EQ(cesta(1).value("NumeroPalomas").toInt(), 12);
  EXPECT_EQ(NumeroCesta(b.db, F, "001", "Macho", false), 3);
}

TEST_F(CestasTest, GuardarConfiguracion) {
  configurar(5, 6, false);
  configurar(7, 8, true);
  EXPECT_EQ(filasDesglose(), 2);
  EXPECT_EQ(cesta(1).value("Sexo").toString(), "Macho");
  EXPECT_EQ(cesta(2).value("Sexo").toString(), "Hembra");
  const Fila c = fila(b.db, "SELECT * FROM ConcursoCesta");
  EXPECT_NE(c.value("SepararPorModalidad").toInt(), 0);
  EXPECT_EQ(c.value("NPalomasCestaMacho").toInt(), 7);
  EXPECT_EQ(c.value("NPalomasCestaHembra").toInt(), 8);

  // Baskets 1 (full at size 1) and 3 in use: kept, recounted.
  configurar(1, 8);
  EXPECT_EQ(meter("M1", true), 1);
  EXPECT_EQ(meter("M2", true), 3);
  configurar(2, 8);
  EXPECT_EQ(filasDesglose(), 3);
  EXPECT_EQ(cesta(1).value("Completo").toInt(), 0);
  EXPECT_EQ(cesta(3).value("NumeroPalomas").toInt(), 1);

  // A failure in the middle leaves the previous configuration whole.
  ejecutar(b.db, "ALTER TABLE ConcursoCestaDesglose RENAME TO Otra");
  try {
    GuardarConfiguracionCestas(b.db, F, "001", 30, 40, false);
    ADD_FAILURE() << "the failure was not reported";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("ConcursoCestaDesglose")) << e.texto().toStdString();  // the engine's words kept
  }
  ejecutar(b.db, "ALTER TABLE Otra RENAME TO ConcursoCestaDesglose");
  EXPECT_EQ(PalomasPorCestaSexo(b.db, F, "Macho", "001"), 2);
  EXPECT_EQ(filasDesglose(), 3);
}

TEST_F(CestasTest, TamanosCuentasYNumerosDeCarreras) {
  EXPECT_EQ(PalomasPorCestaSexo(b.db, F, "Macho", "001"), 0);
  configurar(7, 9);
  EXPECT_EQ(PalomasPorCestaSexo(b.db, F, "Macho", "001"), 7);
  EXPECT_EQ(PalomasPorCestaSexo(b.db, F, "Hembra", " 001 "), 9);
  for (const char* mala : {"macho", "Hembras", "", "Macho; DROP TABLE Paloma"})
    EXPECT_THROW(PalomasPorCestaSexo(b.db, F, mala, "001"), ErrorBD) << mala;

  encestar("H1", false, 2, {"01"});
  encestar("H2", false, 2, {"02"});
  encestar("M1", true, 2, {"01"});
  encestar("H3", false, 2, {"03"});  // another point
  EXPECT_EQ(NumeroPalomasSexoCesta(b.db, F, "001", "Hembra", 2), 2);
  EXPECT_EQ(NumeroPalomasSexoCesta(b.db, F, "001", "Macho", 2), 1);

  EXPECT_EQ(NumeroConcursoSocial(b.db, F, "001"), "01");
  EXPECT_EQ(NumeroConcursoSocial(b.db, F, "009"), "");
  EXPECT_EQ(NumerosConcurso(b.db, F, "009"), QStringList());
  carrera("50", "001", "10");
  EXPECT_EQ(NumerosConcurso(b.db, F, "001"), (QStringList{"01", "02", "50"}));
}

// The basket window's reading: every pigeon that flies from the point
// counts in its basket by sex; only those in a club race of the point are
// listed, with the modality of the club race of the lowest number; a
// basket's row comes from its first pigeon listed.
TEST_F(CestasTest, VentanaCuentaElPuntoYListaLaCarreraSocial) {
  carrera("04", "001", "50");
  for (const bool separar : {false, true}) {
    SCOPED_TRACE(separar ? "cestas aparte para FC" : "sin separar");
    ejecutar(b.db, "DELETE FROM PaloSeri");
    ejecutar(b.db, "DELETE FROM PaloConc");
    configurar(10, 10, separar);
    encestar("A", true, 1, {"02"});  // from the point, in no club race: counted, not listed
    encestar("B", true, 1, {"01"});
    encestar("B", true, 1, {"04"}, "FC");  // a second club race: race 01 gives the modality
    encestar("C", true, 1, {"04", "02"}, "FC");
    encestar("D", false, 2, {"03"});  // another point: neither
    encestar("E", false, 2, {"01"});
    encestar("G", false, 1, {"01"});  // a hen in a cocks' basket: listed, not in its count
    const ConfiguracionCestas c = CargarConfiguracionCestas(b.db, F, " 001 ");
    EXPECT_TRUE(c.hayPalomas);
    EXPECT_EQ(c.separar, separar);
    const QString fc = separar ? "FC" : "";
    struct Cesta {
      std::int64_t cesta;
      QString tipo, sexo;
      std::int64_t palomas;
    };
    const std::vector<Cesta> cestas{{1, "", "Macho", 3}, {2, "", "Hembra", 1}};
    ASSERT_EQ(c.cestas.size(), cestas.size());
    for (size_t i = 0; i < cestas.size(); ++i) {
      EXPECT_EQ(c.cestas[i].cesta, cestas[i].cesta) << i;
      EXPECT_EQ(c.cestas[i].tipo, cestas[i].tipo) << i;
      EXPECT_EQ(c.cestas[i].sexo, cestas[i].sexo) << i;
      EXPECT_EQ(c.cestas[i].palomas, cestas[i].palomas) << i;
    }
    const std::vector<FilaPalomaCesta> palomas{{1, "", "B", 2025, "Macho"},
                                               {1, fc, "C", 2025, "Macho"},
                                               {1, "", "G", 2025, "Hembra"},
                                               {2, "", "E", 2025, "Hembra"}};
    ASSERT_EQ(c.palomas.size(), palomas.size());
    for (size_t i = 0; i < palomas.size(); ++i) {
      EXPECT_EQ(c.palomas[i].cesta, palomas[i].cesta) << i;
      EXPECT_EQ(c.palomas[i].tipo, palomas[i].tipo) << i;
      EXPECT_EQ(c.palomas[i].anilla, palomas[i].anilla) << i;
      EXPECT_EQ(c.palomas[i].anio, palomas[i].anio) << i;
      EXPECT_EQ(c.palomas[i].sexo, palomas[i].sexo) << i;
    }
  }
}

TEST_F(CestasTest, BorrarPaloma) {
  configurar(5, 5);
  encestar("F1", true, 1, {"01", "02"}, "FC");
  encestar("F2", true, 1, {"01"}, "CO");
  encestar("OTRA", true, 1, {"01", "03"}, "CO");  // also in a race of point 002
  ActualizarDatosCesta(b.db, F, "Macho", 1, "001", true);
  for (const char* n : {"01", "02"}) ActualizarNumeroPalomasConcurso(b.db, ClaveConcurso::deIso(F, n));

  BorrarPaloma(b.db, F, {"F1", 2025}, "001", {"01", "02"});
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc WHERE Paloma = 'F1'").toInt(), 0);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloSeri WHERE Paloma = 'F1'").toInt(), 0);
  EXPECT_EQ(cesta(1).value("NumeroPalomas").toInt(), 2);
  const Fila c01 = fila(b.db, "SELECT Total, Competicion FROM Concurso WHERE Numero = '01'");
  EXPECT_EQ(c01.value("Total").toInt(), 2);
  EXPECT_EQ(c01.value("Competicion").toInt(), 2);
  EXPECT_EQ(fila(b.db, "SELECT Total FROM Concurso WHERE Numero = '02'").value("Total").toInt(), 0);

  // A pigeon that keeps a race row of the date keeps its entry.
  BorrarPaloma(b.db, F, {"OTRA", 2025}, "001", {"01", "02"});
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc WHERE Paloma = 'OTRA'").toInt(), 1);
  EXPECT_EQ(valor(b.db, "SELECT NConcurso FROM PaloSeri WHERE Paloma = 'OTRA'").toString(), "03");

  // Without an entry no basket 0 row is made.
  BorrarPaloma(b.db, F, {"NADIE", 2025}, "001", {"01"});
  EXPECT_TRUE(cesta(0).isEmpty());
}

// A new basket row of a pigeon out of competition is marked "FC".
TEST_F(CestasTest, FilaNuevaSegunModalidad) {
  configurar(5, 5);
  encestar("F1", true, 5, {"01"}, "FC");
  ActualizarDatosCesta(b.db, F, "Macho", 5, "001", true);
  EXPECT_EQ(cesta(5).value("Modalidad").toString(), "FC");
  EXPECT_EQ(cesta(5).value("NumeroPalomas").toInt(), 1);
}

TEST_F(CestasTest, CambiarDeCesta) {
  configurar(2, 2, true);
  encestar("M1", true, 1, {"01"});
  encestar("M2", true, 1, {"01"});
  encestar("M3", true, 3, {"01"});
  encestar("H1", false, 2, {"01"});
  for (int n : {1, 3}) ActualizarDatosCesta(b.db, F, "Macho", n, "001", false);
  ActualizarDatosCesta(b.db, F, "Hembra", 2, "001", false);
  ActualizarDatosCesta(b.db, F, "Macho", 5, "001", true);  // an empty "FC" basket row

  struct Caso {
    const char* anilla;
    const char* sexo;
    int origen, destino;
    const char* tipo;
    const char* mensajeContiene;  // empty: moved
  };
  const Caso casos[] = {
      {"M3", "Macho", 3, 0, "", "mayor que 0"},
      {"M3", "Macho", 3, 2, "", "es de hembras"},
      {"M3", "Macho", 3, 5, "", "fuera de concurso"},
      {"H1", "Hembra", 2, 1, "", "es de machos"},
      {"M3", "Macho", 3, 1, "", "Si cambia la paloma a la Cesta nº1, ésta superará el máximo de palomas por cesta"},
      {"M1", "Macho", 1, 3, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.destino);
    const auto m = CambiarPalomaCesta(b.db, {{c.anilla, 2025}, c.sexo, c.origen, c.destino, c.tipo}, F, "001", true);
    if (QString(c.mensajeContiene).isEmpty()) {
      EXPECT_FALSE(m.has_value());
    } else {
      ASSERT_TRUE(m.has_value());
      EXPECT_TRUE(m->texto.contains(QString::fromUtf8(c.mensajeContiene))) << m->texto.toStdString();
    }
  }
  EXPECT_EQ(valor(b.db, "SELECT NumeroCesta FROM PaloConc WHERE Paloma = 'M1'").toInt(), 3);
  EXPECT_EQ(cesta(1).value("NumeroPalomas").toInt(), 1);
  EXPECT_EQ(cesta(1).value("Completo").toInt(), 0);
  EXPECT_EQ(cesta(3).value("NumeroPalomas").toInt(), 2);
  EXPECT_NE(cesta(3).value("Completo").toInt(), 0);
  EXPECT_EQ(valor(b.db, "SELECT NumeroCesta FROM PaloConc WHERE Paloma = 'M3'").toInt(), 3);
}

// A database made before the basket sizes existed gets their table, with
// one row per date and release point.
TEST(EsquemaCestas, UnaBaseAnteriorRecibeLaTablaDeTamanos) {
  fixtures::BaseTemporal b;
  ejecutar(b.db, "DROP TABLE ConcursoCesta");
  ejecutar(b.db, "PRAGMA user_version = 2");
  aplicarEsquema(b.db);
  EXPECT_EQ(versionEsquema(b.db), kVersionEsquema);
  EXPECT_TRUE(ExisteCampo(b.db, "ConcursoCesta", "NPalomasCestaHembra"));
  ejecutar(b.db, "INSERT INTO ConcursoCesta (Fecha, PuntoSuelta, NPalomasCestaMacho) VALUES ('2026-05-16', '101', 20)");
  EXPECT_THROW(ejecutar(b.db, "INSERT INTO ConcursoCesta (Fecha, PuntoSuelta, NPalomasCestaMacho) VALUES "
                              "('2026-05-16', '101', 25)"),
               ErrorBD);
}
