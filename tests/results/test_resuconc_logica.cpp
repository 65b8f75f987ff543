/*
 * Exercises the results logic without the window: listing a date's races, reading the chosen race,
 * calculating on a separate connection, storing and reloading classifications, the minimum speed
 * and the confirmation texts. Before each test the fixture loads the small race day into a
 * temporary database. `elegido` reads one race of that day by number, and `peticion` builds a
 * calculation request for it with the release-to-loft method. Rows are changed with `ejecutar` on
 * the fixture's own connection, so later reads in the same test see those changes.
 */
#include "results/Almacen.h"
#include "results/Calculo.h"
#include "results/ResultadosConcurso.h"
#include "Resumen.h"

#include "app/datos/Datos.h"
#include "app/reglas/Validaciones.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::resultados;
using namespace vindaro::resultados::prueba;

namespace {

class ResuConcLogicaTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }

  // Throws instead of returning an empty optional, so a race missing from the fixture stops the
  // test at once; the default is the speed race.
  ConcursoElegido elegido(const QString& numero = fixtures::kConcursoVelocidad) {
    const auto c = elegirConcurso(b.db, ClaveConcurso::deIso(fixtures::kFechaDia, numero));
    if (!c) throw std::runtime_error("no existe el concurso");
    return *c;
  }
  // Every request built here uses the same clock limits {60, 3600, 60, 3600} and an empty string
  // argument, so tests differ only in race and mode.
  PeticionCalculo peticion(ModoResultado modo, const QString& numero = fixtures::kConcursoVelocidad) {
    return peticionPara(elegido(numero), modo, QString(), kSueltaPalomar, {60, 3600, 60, 3600});
  }
  fixtures::BaseTemporal b;
};

// Keeps the list order, so comparing with a QStringList checks the order of races as well as which
// ones appear.
QStringList numeros(const std::vector<ConcursoDelDia>& l) {
  QStringList r;
  for (const auto& c : l) r << c.numero;
  return r;
}

}  // namespace

// The races of a date with their names; a race whose codes are not in the
// registers is left out with one warning per missing code.
TEST_F(ResuConcLogicaTest, ConcursosDelDia) {
  std::vector<Mensaje> avisos;
  auto lista = concursosDelDia(b.db, fixtures::kFechaDia, avisos);
  EXPECT_EQ(numeros(lista), (QStringList{"51", "52"}));
  EXPECT_EQ(lista[0].campeonato, "LOCAL SOCIAL");
  EXPECT_EQ(lista[0].puntoSuelta, "ORZOLA");
  EXPECT_TRUE(avisos.empty());

  // Codes '999' and '99' are in neither register, so race 51 drops out and two warnings arrive:
  // the release point first, then the championship.
  ejecutar(b.db, "UPDATE Concurso SET PuntoSuelta = '999', TCampeonato = '99' WHERE Numero = '51'");
  lista = concursosDelDia(b.db, fixtures::kFechaDia, avisos);
  EXPECT_EQ(numeros(lista), QStringList{"52"});
  ASSERT_EQ(avisos.size(), 2u);
  EXPECT_TRUE(avisos[0].texto.contains("punto de suelta"));
  EXPECT_TRUE(avisos[1].texto.contains("campeonato"));

  // Cleared so that the emptiness check below judges only the call for a date with no races.
  avisos.clear();
  EXPECT_TRUE(concursosDelDia(b.db, "2026-05-17", avisos).empty());
  EXPECT_TRUE(avisos.empty());
  EXPECT_TRUE(hayConcursos(b.db));
  EXPECT_TRUE(hayEncestes(b.db));
}

// The chosen race is read from its own row: series, stored mode, pools,
// the championship and its scoring pigeons.
TEST_F(ResuConcLogicaTest, ConcursoElegido) {
  ejecutar(b.db, "UPDATE Concurso SET tipres = 2 WHERE Numero = '51'");
  ejecutar(b.db, "UPDATE Campeonato SET NPalomasPuntuanIsla = 2");
  ConcursoElegido c = elegido();
  EXPECT_EQ(c.series, (QStringList{"S0", "S1"}));
  EXPECT_EQ(c.modo, ModoResultado::Designada);
  EXPECT_EQ(c.campeonato, "LOCAL SOCIAL");
  EXPECT_EQ(c.puntoSuelta, "ORZOLA");
  EXPECT_EQ(c.palomasPuntuan, 2);
  EXPECT_FALSE(c.campeonatoNacional);
  EXPECT_EQ(elegido("52").modo, ModoResultado::Ninguno);
  EXPECT_FALSE(elegirConcurso(b.db, ClaveConcurso::deIso(fixtures::kFechaDia, "53")));

  // Null, empty and "0" mean no pools. " 1 " with spaces and the integer 2 both offer pools, so
  // the stored value is trimmed and read as a number.
  const std::pair<QVariant, bool> apuestas[] = {
      {QVariant(), false}, {QString(""), false}, {QString("0"), false}, {QString(" 1 "), true}, {2, true}};
  for (const auto& [tipo, ofrecidas] : apuestas) {
    ejecutar(b.db, "UPDATE Concurso SET CodigoApuestaTipo = ? WHERE Numero = '51'", {tipo});
    EXPECT_EQ(elegido().apuestas, ofrecidas) << tipo.toString().toStdString();
  }

  // Only a name that is exactly NACIONAL, ignoring case and surrounding spaces, marks a national
  // championship. Longer names that contain the word do not.
  const std::pair<const char*, bool> nombres[] = {
      {"NACIONAL", true}, {"nacional ", true}, {"NACIONAL ISLAS", false}, {"CAMPEONATO MUNICIPAL", false}};
  for (const auto& [nombre, nacional] : nombres) {
    ejecutar(b.db, "UPDATE Campeonato SET Campeonato = ?", {QString(nombre)});
    EXPECT_EQ(elegido().campeonatoNacional, nacional) << nombre;
  }
}

// The calculation on its own connection gives what the engine gives on
// the window's, and the classification keeps the race it belongs to.
TEST_F(ResuConcLogicaTest, CalculoEnConexionPropia) {
  const PeticionCalculo p = peticion(ModoResultado::General);
  const ResultadoCalculo directo = calcularResultado(b.db, p);
  // Opens the database file by path on a fresh connection, so the result must match the window
  // connection's result row for row.
  ResultadoCalculo aparte = calcularEnConexionPropia(b.ruta(), p);
  ASSERT_FALSE(directo.filas.empty());
  EXPECT_EQ(anillas(aparte), anillas(directo));
  EXPECT_EQ(textos(aparte), textos(directo));

  const Clasificacion c = clasificacionCalculada(p, std::move(aparte));
  EXPECT_EQ(c.fecha, fixtures::kFechaDia);
  EXPECT_EQ(c.numero, fixtures::kConcursoVelocidad);
  EXPECT_EQ(c.modo, ModoResultado::General);
  EXPECT_FALSE(c.palomasPuntuan);  // a club race ignores the tried-out number
  EXPECT_TRUE(imprimible(c));

  // A path with no database behind it raises ErrorBD instead of returning an empty result.
  EXPECT_THROW(calcularEnConexionPropia(b.dir.filePath("no/existe.mdb"), p), ErrorBD);
}

// A reload is a general classification whatever was stored last, and the
// minimum speed applies only to a fresh general or designated result.
TEST_F(ResuConcLogicaTest, ListadoYVelocidadMinima) {
  const PeticionCalculo p = peticion(ModoResultado::General, fixtures::kConcursoFondo);
  Clasificacion general = clasificacionCalculada(p, calcularResultado(b.db, p));
  // Both modes are stored under the same race key, designated last, to show that a reload ignores
  // the order of storing.
  GuardarResultados(b.db, p.clave(), ModoResultado::General, 3, general.filas);
  const PeticionCalculo pd = peticion(ModoResultado::Designada, fixtures::kConcursoFondo);
  GuardarResultados(b.db, p.clave(), ModoResultado::Designada, 3, calcularResultado(b.db, pd).filas);

  Clasificacion listada = clasificacionGuardada(b.db, p.clave());
  EXPECT_EQ(listada.modo, ModoResultado::General);
  EXPECT_TRUE(listada.listada);
  EXPECT_EQ(listada.filas.size(), general.filas.size());
  // A reloaded classification is refused and left untouched.
  EXPECT_FALSE(aplicarVelocidadMinima(b.db, listada));

  const std::pair<ModoResultado, bool> modos[] = {{ModoResultado::General, true},
                                                  {ModoResultado::Designada, true},
                                                  {ModoResultado::Serie, false},
                                                  {ModoResultado::Ninguno, false}};
  for (const auto& [modo, admite] : modos) {
    Clasificacion c;
    c.modo = modo;
    EXPECT_EQ(admiteVelocidadMinima(c), admite) << static_cast<int>(modo);
  }

  // Race 52 has later-day arrivals: their speeds change once and only once.
  ejecutar(b.db, "UPDATE Genera SET VelMin = 900");
  const auto velocidades = [](const Clasificacion& c) {
    QStringList v;
    for (const auto& f : c.filas) v << textoVelocidad(f.velocidad);
    return v;
  };
  const QStringList antes = velocidades(general);
  ASSERT_TRUE(aplicarVelocidadMinima(b.db, general));
  const QStringList una = velocidades(general);
  EXPECT_NE(una, antes);
  // The second application still reports success but must give the same speeds: it works from the
  // calculated speed, not from the one already corrected.
  ASSERT_TRUE(aplicarVelocidadMinima(b.db, general));
  EXPECT_EQ(velocidades(general), una);
}

TEST(ResuConcTextos, ConfirmacionYSimulacion) {
  const std::pair<int, const char*> metodos[] = {{1, "    - Baricentro."},
                                                 {2, "    - Punto de Entrada."},
                                                 {3, "    - Punto de Suelta a Palomar."},
                                                 {0, "    - ."}};
  // Method 0 names no method, leaving only the dash and the period in the confirmation line.
  for (const auto& [metodo, linea] : metodos)
    EXPECT_EQ(textoConfirmacionGuardar(metodo),
              QString("Se van a almacenar los resultados del concurso por el siguiente método de cálculo :\n\n") +
                  linea + "\n\n¿Está seguro de realizar dicha operación?");
  EXPECT_EQ(textoSimulacion("3"),
            "No se pueden guardar los resultados, debido a se está haciendo una simulación cuando puntuan las 3");
}
