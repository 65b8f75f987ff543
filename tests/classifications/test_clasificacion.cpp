// Member and pigeon standings: what is summed, the order, and the cells.

#include "Filas.h"
#include "classifications/ClasificacionFinal.h"
#include "fixtures/Fixtures.h"
#include "app/datos/Registro.h"

#include <gtest/gtest.h>

namespace vindaro::pruebas {
namespace {

using namespace clasificaciones;

// Every race in these tests shares this date, so races differ only by number.
const QString kFecha = "2026-05-16";

FiltroClasificacion temporada(Modalidad m = Modalidad::General) { return filtroTemporada("00-TODOS", m); }

// "club/socio total coef" of each standing, in order.
QStringList lineas(const Clasificacion& c) {
  QStringList l;
  for (const FilaClasificacion& f : c.filas) {
    // Each line begins with the place and the member's club/code; pigeon listings add the ring as
    // "number-year".
    QString t = QString::number(f.puesto) + " " + f.socio.Club + "/" + f.socio.Codigo;
    if (c.tipo == TipoListado::Palomas) t += " " + textoAnilla(f);
    t += " " + textoTotal(f, c.valoracion);
    // Only the points valuation has a coefficient column, so kilometre lines end at the total.
    if (c.valoracion == Valoracion::Puntos) t += " " + textoCoeficiente(f);
    l << t;
  }
  return l;
}

class Clasificaciones : public ::testing::Test {
 protected:
  // Two clubs, the second with zone "SUR", plus races 01 and 02 on the shared date; members and
  // pigeons are added per test.
  void SetUp() override {
    club(b.db, "00101");
    club(b.db, "00202", "SUR");
    concurso(b.db, kFecha, "01");
    concurso(b.db, kFecha, "02");
  }
  fixtures::BaseTemporal b;
};

// The final classification's descriptor names every column of its table.
TEST_F(Clasificaciones, ElDescriptorDeClasificacionFinalTieneTodasSusColumnas) {
  QStringList descriptor, tabla;
  // Both lists are lower-cased and sorted, so only the set of column names is compared, not their
  // case or order.
  for (const auto& c : tablaClasificacionFinal().columnas()) descriptor << c.nombre.toLower();
  for (const Columna& c : columnasDe(b.db, QStringLiteral("ClasificacionFinal"))) tabla << c.nombre.toLower();
  descriptor.sort();
  tabla.sort();
  EXPECT_EQ(descriptor, tabla);
}

TEST_F(Clasificaciones, CadaModalidadSumaSusPuntosYCoeficientes) {
  socio(b.db, "00101", "0001", "ANA");
  paloma(b.db, "ESP0000001", 2025, "00101", "0001");
  // One row holding a different value in each modality's field, so a wrong sum shows up as a wrong
  // number.
  filaSeri(b.db, kFecha, "01", "ESP0000001", 2025,
           {{"Modalidad", "SD"}, {"Puntos", 20}, {"PuntosD", 5}, {"PuntosS", 10}, {"CoeficienteDesempate", 0.2},
            {"CoeficienteDesempateD", 0.05}, {"CoeficienteDesempateS", 0.1}});
  // The expected figures are sums of the row's fields: SerieDesignada is 5 + 10 = 15 and
  // GralSerDes is 20 + 5 + 10 = 35. Coefficients follow the same sums and print with a comma and
  // six decimals.
  const struct {
    Modalidad m;
    const char* esperado;
  } casos[] = {
      {Modalidad::Designada, "5 0,050000"},      {Modalidad::Series, "10 0,100000"},
      {Modalidad::General, "20 0,200000"},       {Modalidad::SerieDesignada, "15 0,150000"},
      {Modalidad::GralSerDes, "35 0,350000"},
  };
  for (const auto& c : casos)
    for (TipoListado tipo : {TipoListado::Socios, TipoListado::Palomas}) {
      // Both listings give the same figures here, because the member has only one pigeon.
      const Clasificacion r = calcularClasificacion(b.db, temporada(c.m), tipo, Valoracion::Puntos);
      ASSERT_EQ(r.filas.size(), 1u);
      EXPECT_EQ(textoTotal(r.filas[0], r.valoracion) + " " + textoCoeficiente(r.filas[0]), c.esperado)
          << tituloModalidad(c.m).toStdString();
    }
}

TEST_F(Clasificaciones, IgualesEnPuntosDecideElCoeficienteYLuegoElCodigo) {
  // 0,1 + 0,2 and 0,3 tie when summed exactly; then club and member code.
  for (const char* s : {"0001", "0002", "0003"}) socio(b.db, "00101", s, "S");
  // Member 00101/0002 ends with 50 points and coefficient 0.25. 00101/0003 ends with 25 + 25
  // points from two pigeons and 0.1 + 0.2 as coefficient. 00202/0001 ends with 50 and 0.3.
  socio(b.db, "00202", "0001", "S");
  paloma(b.db, "ESP0000001", 2025, "00202", "0001");
  paloma(b.db, "ESP0000002", 2025, "00101", "0003");
  paloma(b.db, "ESP0000003", 2025, "00101", "0003");
  paloma(b.db, "ESP0000004", 2025, "00101", "0002");
  filaSeri(b.db, kFecha, "01", "ESP0000001", 2025, {{"Puntos", 50}, {"CoeficienteDesempate", 0.3}});
  filaSeri(b.db, kFecha, "01", "ESP0000002", 2025, {{"Puntos", 25}, {"CoeficienteDesempate", 0.1}});
  filaSeri(b.db, kFecha, "02", "ESP0000003", 2025, {{"Puntos", 25}, {"CoeficienteDesempate", 0.2}});
  filaSeri(b.db, kFecha, "01", "ESP0000004", 2025, {{"Puntos", 50}, {"CoeficienteDesempate", 0.25}});
  // The lower coefficient ranks first. With coefficients tied, 00101 sorts before 00202. Plain
  // double addition would make 0.1 + 0.2 slightly above 0.3 and push 00101/0003 below 00202/0001.
  EXPECT_EQ(lineas(calcularClasificacion(b.db, temporada(), TipoListado::Socios, Valoracion::Puntos)),
            (QStringList{"1 00101/0002 50 0,250000", "2 00101/0003 50 0,300000", "3 00202/0001 50 0,300000"}));
  // Pigeons equal in both sums go by ring.
  filaSeri(b.db, kFecha, "02", "ESP0000001", 2025, {{"Puntos", 0}, {"CoeficienteDesempate", 0}});
  // The added zero row leaves ESP0000001 at 50 points and 0.3, and each pigeon of 00101/0003 now
  // stands alone on its own 25 points.
  EXPECT_EQ(lineas(calcularClasificacion(b.db, temporada(), TipoListado::Palomas, Valoracion::Puntos)),
            (QStringList{"1 00101/0002 ESP0000004-2025 50 0,250000", "2 00202/0001 ESP0000001-2025 50 0,300000",
                         "3 00101/0003 ESP0000002-2025 25 0,100000", "4 00101/0003 ESP0000003-2025 25 0,200000"}));
}

TEST_F(Clasificaciones, LaPalomaVendidaPuntuaParaSuDuenoActualYLosNombres) {
  socio(b.db, "00101", "0001", "ANA", "PEREZ DIAZ");
  socio(b.db, "00101", "0002", "LUIS", " ");  // no surname, stored as one blank
  // Sold after race 01 (entered then by 00101/0001): it now belongs to a
  // member missing from Socio.
  paloma(b.db, "ESP0000001", 2025, "00202", "0009", "ROJO", false);
  paloma(b.db, "ESP0000002", 2025, "00101", "0001", "AZUL", true);
  paloma(b.db, "ESP0000003", 2025, "00101", "0002", "PINTO", false);
  filaSeri(b.db, kFecha, "01", "ESP0000001", 2025, {{"Puntos", 30}});
  filaSeri(b.db, kFecha, "02", "ESP0000001", 2025, {{"Puntos", 20}});
  filaSeri(b.db, kFecha, "01", "ESP0000002", 2025, {{"Puntos", 40}});
  filaSeri(b.db, kFecha, "02", "ESP0000003", 2025, {{"Puntos", 10}});

  // Both races of ESP0000001 count for its present owner, 30 + 20 = 50. So 00202/0009 leads,
  // although race 01 was entered by 00101/0001.
  const Clasificacion s = calcularClasificacion(b.db, temporada(), TipoListado::Socios, Valoracion::Puntos);
  ASSERT_EQ(s.filas.size(), 3u);
  EXPECT_EQ(lineas(s), (QStringList{"1 00202/0009 50 0,000000", "2 00101/0001 40 0,000000", "3 00101/0002 10 0,000000"}));
  // A member absent from Socio gets an empty name. A real surname gives "surname, name", and a
  // blank surname leaves the first name alone with no comma.
  EXPECT_EQ(s.filas[0].nombre, "");
  EXPECT_EQ(s.filas[1].nombre, "PEREZ DIAZ, ANA");
  EXPECT_EQ(s.filas[2].nombre, "LUIS");

  const Clasificacion p = calcularClasificacion(b.db, temporada(), TipoListado::Palomas, Valoracion::Puntos);
  ASSERT_EQ(p.filas.size(), 3u);
  EXPECT_EQ(p.filas[0].color + " " + textoSexo(p.filas[0]), "ROJO Hembra");
  EXPECT_EQ(p.filas[1].color + " " + textoSexo(p.filas[1]) + " " + p.filas[1].nombre, "AZUL Macho PEREZ DIAZ, ANA");
}

TEST_F(Clasificaciones, KilometrosSumanDistanciasConComaSinCoeficiente) {
  socio(b.db, "00101", "0001", "ANA");
  socio(b.db, "00101", "0002", "LUIS");
  paloma(b.db, "ESP0000001", 2025, "00101", "0001");
  paloma(b.db, "ESP0000002", 2025, "00101", "0002");
  // 150 km + 123,456 km, one of them out of competition; 300 km in one race
  // with the worse coefficient.
  filaSeri(b.db, kFecha, "01", "ESP0000001", 2025, {{"Distancia", 150000}, {"Modalidad", "FC"}});
  filaSeri(b.db, kFecha, "02", "ESP0000001", 2025, {{"Distancia", 123456}, {"CoeficienteDesempate", 0.9}});
  filaSeri(b.db, kFecha, "01", "ESP0000002", 2025, {{"Distancia", 300000}, {"CoeficienteDesempate", 0.1}});
  // Distances are in metres and the total is their sum in km. For 0001 that is 150000 + 123456 =
  // 273,456, counting the "FC" row as well; 0002's 300 ranks first on total alone.
  const Clasificacion r = calcularClasificacion(b.db, temporada(), TipoListado::Socios, Valoracion::Kilometros);
  EXPECT_EQ(lineas(r), (QStringList{"1 00101/0002 300", "2 00101/0001 273,456"}));
  FilaClasificacion f;
  // Kilometre text drops trailing zeros from the three-decimal part, so 150500 metres prints as
  // "150,5".
  f.total = 150500;
  EXPECT_EQ(textoTotal(f, Valoracion::Kilometros), "150,5");
  // No thousands separator is added, and the points valuation prints the same number unchanged.
  f.total = 1234567;
  EXPECT_EQ(textoTotal(f, Valoracion::Kilometros), "1234,567");
  EXPECT_EQ(textoTotal(f, Valoracion::Puntos), "1234567");
}

TEST_F(Clasificaciones, SinFilasNoHayPuestosYUnFalloDeLaBaseSeDice) {
  EXPECT_TRUE(calcularClasificacion(b.db, temporada(), TipoListado::Socios, Valoracion::Puntos).filas.empty());
  // Dropping a table that the pigeon listing reads makes the next calculation throw ErrorBD rather
  // than return an empty result.
  ejecutar(b.db, "DROP TABLE Paloma");
  EXPECT_THROW(calcularClasificacion(b.db, temporada(), TipoListado::Palomas, Valoracion::Puntos), ErrorBD);
}

// A pigeon is its ring, whatever its letters' case, and its year; a
// pigeon missing from the register scores for nobody.
TEST_F(Clasificaciones, UnaPalomaEsSuAnillaEnCualquierCajaYSuAnioYSinFichaNoPuntua) {
  socio(b.db, "00101", "0001", "ANA");
  paloma(b.db, "ESP0000001", 2025, "00101", "0001");
  paloma(b.db, "ESP0000001", 2024, "00101", "0001");
  // Ring text in lower case with the same year is the same pigeon as "ESP0000001", giving 10 + 7 =
  // 17 for the 2025 bird. The 2024 ring is a separate bird with 12.
  filaSeri(b.db, kFecha, "01", "esp0000001", 2025, {{"Puntos", 10}});
  filaSeri(b.db, kFecha, "02", "ESP0000001", 2025, {{"Puntos", 7}});
  filaSeri(b.db, kFecha, "01", "ESP0000001", 2024, {{"Puntos", 12}});
  // This ring has no Paloma row, so its 50 points appear in neither listing, and the member total
  // stays 17 + 12 = 29.
  filaSeri(b.db, kFecha, "01", "ESP0000009", 2025, {{"Puntos", 50}});
  const struct {
    TipoListado tipo;
    QStringList esperado;
  } casos[] = {
      {TipoListado::Palomas, {"1 00101/0001 ESP0000001-2025 17 0,000000", "2 00101/0001 ESP0000001-2024 12 0,000000"}},
      {TipoListado::Socios, {"1 00101/0001 29 0,000000"}},
  };
  for (const auto& c : casos) {
    QStringList l = lineas(calcularClasificacion(b.db, temporada(), c.tipo, Valoracion::Puntos));
    // Upper-casing the output keeps the check independent of which spelling of the ring gets
    // printed.
    for (QString& t : l) t = t.toUpper();
    EXPECT_EQ(l, c.esperado);
  }
}

TEST_F(Clasificaciones, LosPuestosPasanDe32767) {
  const int n = 40000;
  socio(b.db, "00101", "0001", "ANA");
  // One transaction wraps the 80000 inserts, and confirmar commits it before the calculation
  // reads.
  Transaccion t(b.db);
  QSqlQuery p(b.db), s(b.db);
  p.prepare("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Sexo) VALUES (?, 2025, '00101', '0001', 'AZUL', 1)");
  s.prepare("INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Puntos, CoeficienteDesempate) "
            "VALUES (?, '01', ?, 2025, 'CO', ?, 0)");
  for (int i = 0; i < n; ++i) {
    // The number is zero-padded to seven digits, so i = 39999 gives "ESP0039999".
    const QString anilla = QStringLiteral("ESP%1").arg(i, 7, 10, QLatin1Char('0'));
    p.addBindValue(anilla);
    ASSERT_TRUE(p.exec());
    s.addBindValue(kFecha);
    s.addBindValue(anilla);
    // Points of n - i put pigeon 0 first with 40000 and pigeon 39999 last with 1. The last place
    // must therefore reach 40000, beyond a 16-bit signed value.
    s.addBindValue(n - i);
    ASSERT_TRUE(s.exec());
  }
  t.confirmar();
  const Clasificacion r = calcularClasificacion(b.db, temporada(), TipoListado::Palomas, Valoracion::Puntos);
  ASSERT_EQ(r.filas.size(), static_cast<size_t>(n));
  EXPECT_EQ(r.filas.back().puesto, 40000);
  EXPECT_EQ(r.filas.back().anilla.numero, "ESP0039999");
}

TEST_F(Clasificaciones, LaListaDeNacionalesExpandeLosTiposCombinados) {
  concurso(b.db, "2026-06-01", "01", "01", "VELOCIDAD", "101", 10, "NACIONAL 1");
  concurso(b.db, "2026-06-08", "01", "01", "MEDIO FONDO", "101", 10, "NACIONAL 2");
  concurso(b.db, "2026-06-15", "01", "01", "FONDO", "101", 10, "NACIONAL 3");
  // This race is dated 2027, outside the requested 2026 range, so it must not appear.
  concurso(b.db, "2027-01-15", "01", "01", "FONDO", "101", 10, "FUERA");
  auto nombres = [&](const QString& tipo) {
    QStringList l;
    for (const auto& c : concursosNacionales(b.db, QDate(2026, 1, 1), QDate(2026, 12, 31), tipo))
      l << c.nombre + (c.marcado ? "+X" : "");
    return l.join(',');
  };
  EXPECT_EQ(nombres("TODOS"), "NACIONAL 1+X,NACIONAL 2+X,NACIONAL 3+X");
  EXPECT_EQ(nombres("VEL + M.FON"), "NACIONAL 1+X,NACIONAL 2+X");
  EXPECT_EQ(nombres("FONDO"), "NACIONAL 3+X");
}

}  // namespace
}  // namespace vindaro::pruebas
