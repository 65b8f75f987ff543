// The national recalculation: one member's pigeons of one date, and the
// points and coefficients the work table receives.

#include "Filas.h"
#include "classifications/RecalculoNacional.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

namespace vindaro::pruebas {
namespace {

using namespace clasificaciones;

const QString kFechaNacional = "2026-06-06";

// A season filter on championship "01-NACIONAL". The tests below show the recalculation filling
// the work table in General and leaving it empty in Designada, Series and SerieDesignada.
FiltroClasificacion nacional(Modalidad m = Modalidad::General) { return filtroTemporada("01-NACIONAL", m); }

// A pigeon of the member under test: its ring's number, race, NPal, speed
// and stored points.
struct Pal {
  const char* anilla;
  const char* numero;
  int npal;
  double velocidad;
  int puntos;
};

class Nacional : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two clubs in zones NORTE and SUR. Races 01 and 02 share the national date and a total of
    // 200, which feeds the recomputed coefficient.
    club(b.db, "00101", "NORTE");
    club(b.db, "00202", "SUR");
    concurso(b.db, kFechaNacional, "01", "01", "VELOCIDAD", "101", 200);
    concurso(b.db, kFechaNacional, "02", "01", "VELOCIDAD", "101", 200);
  }
  // The member's pigeons, entered by 00101/0001, each placed 3rd at 150 km.
  void palomas(const std::vector<Pal>& ps, const QString& club = "00101", bool enRegistro = true) {
    // Each pigeon gets an entry and a race row with Clas 3, 150000 m and a stored coefficient of
    // 0.5. When enRegistro is false, the pigeon is left out of Paloma.
    for (const Pal& p : ps) {
      if (enRegistro) paloma(b.db, p.anilla, 2025, club, "0001");
      entrada(b.db, kFechaNacional, p.anilla, 2025, club, "0001");
      filaSeri(b.db, kFechaNacional, p.numero, p.anilla, 2025,
               {{"NPal", p.npal}, {"Velocidad", p.velocidad}, {"Puntos", p.puntos}, {"Clas", 3},
                {"Distancia", 150000}, {"CoeficienteDesempate", 0.5}});
    }
  }
  // The zone's best scoring pigeon of race 01, of another member.
  void referencia(double velocidad, const QString& club = "00101") {
    // The reference belongs to member 0009, with 999 points and Clas 1, and tabla() leaves its
    // ring out.
    paloma(b.db, "ESP9999999", 2025, club, "0009");
    entrada(b.db, kFechaNacional, "ESP9999999", 2025, club, "0009");
    filaSeri(b.db, kFechaNacional, "01", "ESP9999999", 2025,
             {{"NPal", 1}, {"Velocidad", velocidad}, {"Puntos", 999}, {"Clas", 1}, {"Distancia", 150000}});
  }
  // "ring points coefficient" of the work table's rows of member 0001.
  QStringList tabla() {
    QStringList l;
    // Rows are ordered by NPal, then ring, so the member's chain order shows; each ring is reduced
    // to its last digit.
    for (const Fila& f : filas(b.db, "SELECT Paloma, Puntos, CoeficienteDesempate FROM PaloseriClasificacionFinal"
                                     " WHERE Paloma <> 'ESP9999999' ORDER BY NPal, Paloma"))
      l << QStringLiteral("%1 %2 %3")
               .arg(f.value("Paloma").toString().right(1), f.value("Puntos").toString())
               .arg(f.value("CoeficienteDesempate").toDouble(), 0, 'f', 6);
    return l;
  }
  fixtures::BaseTemporal b;
};

TEST_F(Nacional, PuntosDeLasPalomasPosterioresSinPuntos) {
  const MetodoNacional R3 = MetodoNacional::ReglaDeTres, VEL = MetodoNacional::VelocidadPrimeraPaloma;
  struct Caso {
    const char* que;
    MetodoNacional metodo;
    std::vector<Pal> palomas;
    QStringList esperado;
  };
  // Rule of three scales the first pigeon's points by speed: 600 × 1100 / 1200 = 550 and 600 ×
  // 1000 / 1200 = 500. Later pigeons get the coefficient Clas × 1000 / (Total × km) = 3 × 1000 /
  // (200 × 150) = 0.1, while the first keeps its 0.5. First-pigeon speed gives 880 and 800, which
  // match 1000 × speed / 1250.
  const Caso casos[] = {
      {"rule of three", R3,
       {{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 0}, {"ESP0000003", "01", 3, 1000, 0}},
       {"1 600 0.500000", "2 550 0.100000", "3 500 0.100000"}},
      {"first-pigeon speed, zone reference 1250", VEL,
       {{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 0}, {"ESP0000003", "01", 3, 1000, 0}},
       {"1 600 0.500000", "2 880 0.100000", "3 800 0.100000"}},
      {"a first pigeon without points gives nothing", R3,
       {{"ESP0000001", "01", 1, 1200, 0}, {"ESP0000002", "01", 2, 1100, 0}, {"ESP0000003", "01", 3, 1000, 0}},
       {"1 0 0.500000", "2 0 0.100000", "3 0 0.100000"}},
      {"612,5 goes to 612", R3, {{"ESP0000001", "01", 1, 1000, 1225}, {"ESP0000002", "01", 2, 500, 0}},
       {"1 1225 0.500000", "2 612 0.100000"}},
      {"613,5 goes to 614", R3, {{"ESP0000001", "01", 1, 1000, 1227}, {"ESP0000002", "01", 2, 500, 0}},
       {"1 1227 0.500000", "2 614 0.100000"}},
      {"the chain runs on unrounded points", R3,
       {{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1101, 0}, {"ESP0000003", "01", 3, 1003, 0}},
       {"1 600 0.500000", "2 550 0.100000", "3 502 0.100000"}},
      {"two races of one date are one group", R3,
       {{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "02", 2, 1100, 0}},
       {"1 600 0.500000", "2 550 0.100000"}},
      {"a later pigeon with points keeps them", R3,
       {{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 40}},
       {"1 600 0.500000", "2 40 0.500000"}},
  };
  // Halves go to the even neighbour: 612.5 becomes 612 and 613.5 becomes 614. In the chain case,
  // 600 × 1101 / 1200 = 550.5 is stored as 550, but the third pigeon uses the unrounded value:
  // 550.5 × 1003 / 1101 = 501.5, which becomes 502. The rounded 550 would have given 501.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // Each case clears race rows, entries and pigeons so that cases don't mix, and the reference
    // is added again every time.
    ejecutar(b.db, "DELETE FROM PaloSeri");
    ejecutar(b.db, "DELETE FROM PaloConc");
    ejecutar(b.db, "DELETE FROM Paloma");
    referencia(1250);
    palomas(c.palomas);
    CalcularClasificacionFinalPaloSeri(b.db, nacional(), c.metodo);
    EXPECT_EQ(tabla(), c.esperado);
  }
}

TEST_F(Nacional, PalomaFueraDelRegistroNiTomaNiDaPuntos) {
  referencia(1250);
  palomas({{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000003", "01", 3, 1100, 0}});
  // Between them, a pigeon missing from Paloma: with points, and without.
  palomas({{"ESP0000002", "01", 2, 1000, 300}}, "00101", false);
  CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::ReglaDeTres);
  // The unregistered pigeon keeps its own 300 and 0.5 but does not carry the chain. Pigeon 3 is
  // scaled from pigeon 1: 600 × 1100 / 1200 = 550.
  EXPECT_EQ(tabla(), (QStringList{"1 600 0.500000", "2 300 0.500000", "3 550 0.100000"}));

  ejecutar(b.db, "UPDATE PaloSeri SET Puntos = 0 WHERE Paloma = 'ESP0000002'");
  CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::VelocidadPrimeraPaloma);
  // With its points at 0 the unregistered pigeon still gets nothing, and pigeon 3 takes 880 from
  // the zone reference.
  EXPECT_EQ(tabla(), (QStringList{"1 600 0.500000", "2 0 0.500000", "3 880 0.100000"}));
}

TEST_F(Nacional, ClubFueraDelRegistroNoTieneZona) {
  // Member 00101/0001 (zone NORTE) comes first; then a member of club
  // 00999, which is not in Club.
  referencia(1250);
  palomas({{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 0}});
  palomas({{"ESP0000003", "01", 1, 1200, 600}, {"ESP0000004", "01", 2, 1000, 0}}, "00999");
  CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::VelocidadPrimeraPaloma);
  // Pigeons 1 and 3 keep 600. Pigeon 2, in NORTE, gets 880 from the 1250 reference. Pigeon 4,
  // whose club has no Club row, has no zone reference and gets 0.
  EXPECT_EQ(tabla(), (QStringList{"1 600 0.500000", "3 600 0.500000", "2 880 0.100000", "4 0 0.100000"}));
}

TEST_F(Nacional, ElCoeficienteSinTotalEsCeroYLosCamposVaciosTomanSuValor) {
  ejecutar(b.db, "UPDATE Concurso SET Total = 0");
  palomas({{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 0}});
  ejecutar(b.db, "UPDATE PaloSeri SET Series = NULL, HReal = NULL");
  // A total of 0 gives coefficient 0 to the later pigeon. The return value is the number of rows
  // written, 2.
  EXPECT_EQ(CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::ReglaDeTres), 2);
  EXPECT_EQ(tabla(), (QStringList{"1 600 0.500000", "2 550 0.000000"}));
  // Empty Series and HReal values are written as one blank and '00:00:00'.
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloseriClasificacionFinal WHERE Series = ' ' AND HReal = '00:00:00'").toInt(), 2);
}

// A race of more than 32,767 pigeons: the coefficient takes its whole
// total. 53 x 1000 / (40085 x 170.531) = 53000 / 6835735.135 = 0.0077534;
// a total wrapped to 16 bits (-25451) would give -0.012211.
TEST_F(Nacional, ElCoeficienteTomaElTotalEnteroDeUnConcursoGrande) {
  ejecutar(b.db, "UPDATE Concurso SET Total = 40085 WHERE Numero = '01'");
  palomas({{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 0}});
  // Clas 53 and 170531 m on the second pigeon are the inputs of the coefficient worked out above.
  ejecutar(b.db, "UPDATE PaloSeri SET Clas = 53, Distancia = 170531 WHERE Paloma = 'ESP0000002'");
  CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::ReglaDeTres);
  EXPECT_EQ(tabla(), (QStringList{"1 600 0.500000", "2 550 0.007753"}));
}

TEST_F(Nacional, OtrasModalidadesYSeleccionVaciaDejanLaTablaVacia) {
  palomas({{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 0}});
  CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::ReglaDeTres);
  for (Modalidad m : {Modalidad::Designada, Modalidad::Series, Modalidad::SerieDesignada}) {
    // Each of these modalities returns 0 and empties the table that the General call filled.
    EXPECT_EQ(CalcularClasificacionFinalPaloSeri(b.db, nacional(m), MetodoNacional::ReglaDeTres), 0);
    EXPECT_TRUE(tabla().isEmpty());
    // The national listing reads the work table, so it is empty as well.
    EXPECT_TRUE(calcularClasificacion(b.db, nacional(m), TipoListado::Socios, Valoracion::Puntos, TablaFilas::Nacional)
                    .filas.empty());
  }
}

TEST_F(Nacional, LaClasificacionNacionalSumaLaTablaDeTrabajoEnPuntos) {
  socio(b.db, "00101", "0001", "ANA");
  palomas({{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 0}});
  CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::ReglaDeTres);
  for (Valoracion v : {Valoracion::Puntos, Valoracion::Kilometros}) {
    const Clasificacion c = calcularClasificacion(b.db, nacional(), TipoListado::Socios, v, TablaFilas::Nacional);
    // The national listing reports in points even when kilometres are requested.
    EXPECT_EQ(c.valoracion, Valoracion::Puntos);
    ASSERT_EQ(c.filas.size(), 1u);
    // For the one member: 600 + 550 = 1150 points and 0.5 + 0.1 = 0.6 coefficient.
    EXPECT_EQ(c.filas[0].total, 1150);
    EXPECT_EQ(textoCoeficiente(c.filas[0]), "0,600000");
  }
}

TEST_F(Nacional, UnaEscrituraRechazadaDejaLaTablaAnterior) {
  palomas({{"ESP0000001", "01", 1, 1200, 600}, {"ESP0000002", "01", 2, 1100, 0}, {"ESP0000003", "01", 3, 1000, 0}});
  CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::ReglaDeTres);
  const QStringList antes = tabla();
  ASSERT_EQ(antes.size(), 3);
  // Changing the stored points makes a completed recalculation differ from `antes`, so an
  // unchanged table proves the old rows were kept.
  ejecutar(b.db, "UPDATE PaloSeri SET Puntos = 700 WHERE Paloma = 'ESP0000001'");
  // The trigger lets two rows in and aborts the third insert.
  ejecutar(b.db,
           "CREATE TRIGGER rechazo BEFORE INSERT ON PaloseriClasificacionFinal"
           " WHEN (SELECT COUNT(*) FROM PaloseriClasificacionFinal) >= 2"
           " BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END");
  try {
    CalcularClasificacionFinalPaloSeri(b.db, nacional(), MetodoNacional::ReglaDeTres);
    FAIL() << "the refused row must stop the recalculation";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("La tabla conserva su contenido anterior.")) << e.texto().toStdString();
    // The message names the refused row, the third one.
    EXPECT_TRUE(e.texto().contains("fila 3")) << e.texto().toStdString();
  }
  // The table still equals the earlier result, so the failed recalculation changed nothing.
  EXPECT_EQ(tabla(), antes);
}

TEST_F(Nacional, ElPasoDelEsquemaCreaLaTablaComoPaloSeri) {
  // The work table has the same column count as PaloSeri.
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM pragma_table_info('PaloseriClasificacionFinal')").toInt(),
            valor(b.db, "SELECT COUNT(*) FROM pragma_table_info('PaloSeri')").toInt());
  // Both tables have the same number of explicit indexes; indexes whose sql is NULL are not
  // counted.
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                        "'PaloseriClasificacionFinal' AND sql IS NOT NULL").toInt(),
            valor(b.db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                        "'PaloSeri' AND sql IS NOT NULL").toInt());
  // The key of PaloSeri holds here too.
  palomas({{"ESP0000001", "01", 1, 1200, 600}});
  ejecutar(b.db, "INSERT INTO PaloseriClasificacionFinal SELECT * FROM PaloSeri");
  // Inserting the same row twice fails, so the work table enforces PaloSeri's key.
  EXPECT_THROW(ejecutar(b.db, "INSERT INTO PaloseriClasificacionFinal SELECT * FROM PaloSeri"), ErrorBD);
}

}  // namespace
}  // namespace vindaro::pruebas
