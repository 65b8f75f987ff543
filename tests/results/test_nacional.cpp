/*
 * Tests national-scale scoring: CalcularPuntosNacional on hand-built rows in speed order, and
 * calcularResultado on a small base that the NacionalTest fixture writes record by record. The
 * fixture's helpers save release point, championships, clubs, races and pigeons through
 * GuardarRegistro with their key columns, and tests call concurso again with the same number to
 * move race 51 to another championship. Each pigeon's loft lies on the X axis, so its distance
 * equals its coordinate, and its clocking time sets the speed. Calculations run against the
 * fixture's PeticionCalculo, which tests change field by field before each calcular call.
 */
#include "results/Calculo.h"
#include "results/PuntosNacional.h"
#include "Resumen.h"

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::resultados;
using namespace vindaro::resultados::prueba;

namespace {

const QString kFechaNacional = "2026-06-13";

// One pigeon of a race: its loft lies `metros` east of the release point, so
// that clocked at 08:00:00 it flew `metros` / 60 m/min.
struct Paloma {
  const char* anilla;
  // With the defaults the pigeon flies 60000 m in the hour from 07:00:00 to 08:00:00, so 1000
  // m/min.
  std::int64_t metros = 60000;
  const char* modalidad = "CO";
  const char* hora = "08:00:00";
  const char* socio = nullptr;        // member code; by default the ring's last four characters
  const char* club = "00101";         // club of the entry (PaloConc, Socio)
  const char* propietario = nullptr;  // Paloma.Club; by default the entry's club
  bool registrada = true;             // in the pigeon register
  bool enCesta = true;                // has its PaloConc row
  // The clock's closing reading, stored on the PaloConc row.
  const char* cierreReloj = "20:00:00";
  // Series codes of the entry, empty for none.
  const char* series = "";
  // The race the PaloSeri row belongs to; it lets the same pigeon enter races 51 and 52.
  const char* numero = "51";
};

// Races on kFechaNacional released at 07:00:00 from release point 201 at (0, 0),
// clocks opened at 18:00:00 on day 0 and closed at 20:00:00; clubs 00101
// (NORTE) and 00202 (SUR); championships 60 "SOCIAL" (a club one), 70
// "NACIONAL" and 71 "CAMPEONATO MUNICIPAL".
class NacionalTest : public ::testing::Test {
 protected:
  // Race 51 starts under championship 70, the national one; tests that need another call concurso
  // again.
  void SetUp() override {
    GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "201"}, {"Nombre", "PUNTO"}, {"IslaNoInsular", 1}}, {"Codigo"});
    campeonato("60", "SOCIAL");
    campeonato("70", "NACIONAL");
    campeonato("71", "CAMPEONATO MUNICIPAL");
    GuardarRegistro(b.db, "Club", {{"Codigo", "00101"}, {"Nombre", "NORTE"}, {"Zona", "NORTE"}}, {"Codigo"});
    GuardarRegistro(b.db, "Club", {{"Codigo", "00202"}, {"Nombre", "SUR"}, {"Zona", "SUR"}}, {"Codigo"});
    concurso("51", "70");
    peticion.fecha = kFechaNacional;
    peticion.numero = "51";
    peticion.limites = {30, 3600, 60, 3600};
  }

  // `puntuan` sets only NPalomasPuntuanIsla; the other limits stay at 99.
  void campeonato(const QString& codigo, const QString& nombre, int puntuan = 99) {
    GuardarRegistro(b.db, "Campeonato",
                    {{"Codigo", codigo}, {"Campeonato", nombre}, {"NPalomas", 99}, {"NPalomasPuntuanIsla", puntuan},
                     {"NPalomasNoIsla", 99}, {"NPalomasPuntuanNoIsla", 99}},
                    {"Codigo"});
  }

  void concurso(const QString& numero, const QString& tCampeonato) {
    GuardarRegistro(b.db, "Concurso",
                    {{"Fecha", kFechaNacional}, {"Numero", numero}, {"Nombre", "PRUEBA"}, {"TCampeonato", tCampeonato},
                     {"PuntoSuelta", "201"}, {"TConcurso", "VELOCIDAD"}, {"Duracion", 1}, {"HSuelta", "07:00:00"},
                     {"HApertura", "18:00:00"}, {"HCierre", "20:00:00"}, {"Total", 100}, {"Puntos", 100},
                     {"Puntuan", 50}, {"Incremento", -1}, {"PuntosD", 50}, {"PuntuanD", 50}, {"IncrementoD", -1}},
                    {"Fecha", "Numero"});
  }

  // A member is saved for each pigeon, with its X coordinate set to `metros`; by default
  // ESP0000002 gets member 0002.
  void paloma(const Paloma& p) {
    const QString anilla = p.anilla;
    const QString socio = p.socio ? QString(p.socio) : anilla.right(4);
    GuardarRegistro(b.db, "Socio",
                    {{"Club", p.club}, {"Codigo", socio}, {"Licencia", "L" + socio},
                     {"CoordenadaX", qlonglong(p.metros)}},
                    {"Club", "Codigo"});
    // Leaving out the register row, or pointing the owner's club elsewhere, is how tests build
    // entries that the registers do not know.
    if (p.registrada)
      GuardarRegistro(b.db, "Paloma",
                      {{"NAnilla", anilla}, {"Año", 2025}, {"Club", p.propietario ? p.propietario : p.club},
                       {"Socio", socio}},
                      {"NAnilla", "Año"});
    if (p.enCesta)
      GuardarRegistro(b.db, "PaloConc",
                      {{"Fecha", kFechaNacional}, {"Paloma", anilla}, {"Año", 2025}, {"Club", p.club}, {"Socio", socio},
                       {"HComprobacion", p.hora}, {"HCierre", p.cierreReloj}, {"Dia", 1}},
                      {"Fecha", "Paloma", "Año"});
    // The PaloSeri row is always written, even for pigeons left out of the basket.
    GuardarRegistro(b.db, "PaloSeri",
                    {{"Fecha", kFechaNacional}, {"NConcurso", p.numero}, {"Paloma", anilla}, {"Año", 2025},
                     {"Modalidad", p.modalidad}, {"Series", p.series}},
                    {"Fecha", "NConcurso", "Paloma", "Año"});
  }

  // Uses the fixture's request as it stands at the call.
  ResultadoCalculo calcular() { return calcularResultado(b.db, peticion); }

  // Which rows scored (a scoring row gets a tie coefficient).
  static std::vector<bool> puntuadas(const ResultadoCalculo& r) {
    std::vector<bool> p;
    for (const auto& f : r.filas) p.push_back(f.coeficiente.has_value());
    return p;
  }

  fixtures::BaseTemporal b;
  PeticionCalculo peticion;
};

// A row of a classification already in speed order.
FilaResultado fila(const char* modalidad, double velocidad, bool x = false, const char* socio = "0001") {
  FilaResultado f;
  f.modalidad = modalidad;
  f.velocidad = velocidad;
  f.noPuntua = x;
  f.club = "00101";
  f.socio = socio;
  f.distancia = 150000;
  f.puntos = 0;
  f.dia = 1;
  return f;
}

}  // namespace

// In the shown cases each scoring row gets 1000 × speed / reference speed, rounded: 1000 × 1000 /
// 1100 = 909.09 gives 909, and a DE at 1100 above a CO reference of 1000 gives 1100.
TEST(PuntosNacional, VelocidadFrenteALaReferencia) {
  using P = std::optional<std::int64_t>;  // nothing: the row does not score
  struct Caso {
    const char* nombre;
    std::int64_t puntuan;
    std::vector<FilaResultado> filas;
    std::vector<P> puntos;
  };
  const Caso casos[] = {
      {"a DE above the first CO gets more than 1000",
       3,
       {fila("DE", 1100), fila("CO", 1000), fila("CO", 950)},
       {1100, 1000, 950}},
      {"halves to the even neighbour", 3, {fila("CO", 1000), fila("CO", 999.5), fila("CO", 998.5)}, {1000, 1000, 998}},
      {"without a CO the first row is the reference",
       3,
       {fila("DE", 1100), fila("SD", 1000), fila("DE", 550)},
       {1000, 909, 500}},
      {"FC and X do not use up the scoring places",
       2,
       {fila("CO", 1000), fila("FC", 990), fila("CO", 980, true), fila("CO", 970), fila("CO", 960)},
       {1000, P{}, P{}, 970, P{}}},
      {"a reference of 0 gives no points", 3, {fila("CO", 0), fila("CO", 0)}, {0, 0}},
      // 170288 m in 9893 s and 180000 m in 10818 s, held as the engine holds
      // them: shown 1032,779 and 998,336 give 1034,5004 points, rounded to
      // 1035; the unrounded speeds would give 1034,49997.
      {"points from the shown speeds",
       2,
       {fila("DE", velocidadSimple(170288 * 60.0 / 9893)), fila("CO", velocidadSimple(180000 * 60.0 / 10818))},
       {1035, 1000}},
  };
  DatosConcurso c;
  c.total = 200;
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    std::vector<FilaResultado> filas = k.filas;
    // The second value of the scale is the number of scoring places, as each case sets it.
    CalcularPuntosNacional(c, ModoResultado::General, {7, k.puntuan, -1}, filas);
    std::vector<P> puntos;
    for (size_t i = 0; i < filas.size(); ++i) {
      // Every row gets its place in order, whether it scores or not.
      EXPECT_EQ(filas[i].clas, std::int64_t(i + 1));
      EXPECT_EQ(filas[i].coeficiente.has_value(), k.puntos[i].has_value());
      puntos.push_back(filas[i].coeficiente ? filas[i].puntos : P{});
      // A row without a coefficient did not score and must keep 0 points.
      if (!filas[i].coeficiente) {
        EXPECT_EQ(filas[i].puntos, 0);
      }
    }
    EXPECT_EQ(puntos, k.puntos);
  }
}

TEST(PuntosNacional, CoeficientesYSeries) {
  DatosConcurso c;
  c.total = 200;
  std::vector<FilaResultado> filas{fila("CO", 1000), fila("CO", 990), fila("CO", 980)};
  // Designated mode with three scoring places; the first and third values of the scale are 0 here.
  CalcularPuntosNacional(c, ModoResultado::Designada, {0, 3, 0}, filas);
  EXPECT_EQ(textoCoeficiente(filas[2].coeficiente), "0,100000");  // place 3, Total 200, 150 km

  // The race's pigeons not counted yet: every coefficient is 0.
  c.total = 0;
  CalcularPuntosNacional(c, ModoResultado::General, {0, 3, 0}, filas);
  for (const auto& f : filas) EXPECT_EQ(textoCoeficiente(f.coeficiente), "0,000000");

  // A series scale that runs below zero keeps its negative points.
  c.total = 200;
  std::vector<FilaResultado> serie{fila("SE", 1000, false, "0001"), fila("SE", 990, false, "0002"),
                                   fila("SE", 980, false, "0003")};
  // The series scale starts at 10 and falls by 10 per member, so the third member gets -10 instead
  // of stopping at 0.
  CalcularPuntosNacional(c, ModoResultado::Serie, {10, 5, -10}, serie);
  std::vector<std::int64_t> puntos;
  // 999 would show a row left without points.
  for (const auto& f : serie) puntos.push_back(f.puntos.value_or(999));
  EXPECT_EQ(puntos, (std::vector<std::int64_t>{10, 0, -10}));
}

// In designated mode the CO pigeon is left out although it is the fastest; the DE at 66000 m, 1100
// m/min, becomes the reference, and the SD at 1000 m/min gets 909.
TEST_F(NacionalTest, DesignadaSinCOPuntuaFrenteASuPrimeraPaloma) {
  paloma({.anilla = "ESP0000001", .metros = 70000, .modalidad = "CO"});
  paloma({.anilla = "ESP0000002", .metros = 66000, .modalidad = "DE"});
  paloma({.anilla = "ESP0000003", .metros = 60000, .modalidad = "SD"});
  peticion.modo = ModoResultado::Designada;
  const ResultadoCalculo r = calcular();
  ASSERT_TRUE(r.calculado);
  EXPECT_TRUE(r.nacional);
  EXPECT_EQ(anillas(r), (QStringList{"ESP0000002", "ESP0000003"}));
  ASSERT_EQ(r.filas.size(), 2u) << textos(r).join('\n').toStdString();
  EXPECT_EQ(r.filas[0].puntos, 1000);
  EXPECT_EQ(r.filas[1].puntos, 909);  // 1000 × 1000 / 1100
}

TEST_F(NacionalTest, SeleccionPorTipoDeAnillaYZonaDelPropietario) {
  // The faster pigeon stands first: 5, 4, 3, 2, 1. esp0000004 is entered
  // under a NORTE member but its owner's club is SUR.
  paloma({.anilla = "ESP0000001", .metros = 60000});
  paloma({.anilla = "ESP0000002", .metros = 61000, .club = "00202"});
  paloma({.anilla = "CAN0000003", .metros = 62000, .club = "00202"});
  paloma({.anilla = "esp0000004", .metros = 63000, .propietario = "00202"});
  paloma({.anilla = "CAN0000005", .metros = 64000});
  struct Caso {
    const char* campeonato;
    const char* zona;
    QStringList anillas;
  };
  // Championship 70 takes only ESP rings, in any letter case, while 71 takes every ring; the zone
  // is the one of the owner's club, compared without case or surrounding blanks; club race 60
  // ignores the zone.
  const Caso casos[] = {
      {"70", "", {"esp0000004", "ESP0000002", "ESP0000001"}},
      {"71", "", {"CAN0000005", "esp0000004", "CAN0000003", "ESP0000002", "ESP0000001"}},
      {"70", "SUR", {"esp0000004", "ESP0000002"}},
      {"71", " sur ", {"esp0000004", "CAN0000003", "ESP0000002"}},
      {"70", "NORTE", {"ESP0000001"}},
      {"70", "O'ESTE", {}},
      {"60", "SUR", {"CAN0000005", "esp0000004", "CAN0000003", "ESP0000002", "ESP0000001"}},  // club race
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.campeonato) + " zona '" + k.zona + "'");
    concurso("51", k.campeonato);
    peticion.zona = k.zona;
    const ResultadoCalculo r = calcular();
    EXPECT_TRUE(r.calculado);
    // Both 70 and 71 count as national; only the club race does not.
    EXPECT_EQ(r.nacional, QString(k.campeonato) != "60");
    EXPECT_EQ(anillas(r), k.anillas);
    EXPECT_TRUE(r.mensajes.empty()) << textos(r).join('\n').toStdString();
  }
}

TEST_F(NacionalTest, EntradasQueLosRegistrosNoConocenSeAnuncian) {
  paloma({.anilla = "ESP0000001"});
  paloma({.anilla = "ESP0000002", .registrada = false});
  paloma({.anilla = "ESP0000003", .propietario = "00909"});
  paloma({.anilla = "CAN0000004", .registrada = false});  // another ring type: not in the selection at all
  // An entry missing from the pigeon register, and one whose owner's club is unknown, are each
  // named in a message and left out of the classification.
  const QStringList anunciadas{
      "La paloma nº ESP0000002-2025 no se ha clasificado porque no está en el registro de palomas.",
      "La paloma nº ESP0000003-2025 no se ha clasificado porque el club '00909' de su propietario no está en el "
      "registro de clubes."};
  for (const char* zona : {"", "NORTE"}) {
    SCOPED_TRACE(zona);
    peticion.zona = zona;
    const ResultadoCalculo r = calcular();
    EXPECT_EQ(anillas(r), QStringList{"ESP0000001"});
    EXPECT_EQ(textos(r), anunciadas);
  }
  // Entries that do not take part in the classification are not named.
  peticion.zona.clear();
  // In designated mode these CO entries do not take part, so no message names them.
  peticion.modo = ModoResultado::Designada;
  EXPECT_TRUE(calcular().mensajes.empty());
}

TEST_F(NacionalTest, SimulacionDePalomasQuePuntuanRehaceLosLimites) {
  // Four CO pigeons of one member, ten minutes apart; the championships let
  // two of them score.
  campeonato("70", "NACIONAL", 2);
  campeonato("60", "SOCIAL", 2);
  for (const auto& [anilla, hora] : {std::pair{"ESP0000001", "08:00:00"}, std::pair{"ESP0000002", "08:10:00"},
                                     std::pair{"ESP0000003", "08:20:00"}, std::pair{"ESP0000004", "08:30:00"}})
    paloma({.anilla = anilla, .hora = hora, .socio = "0001"});
  struct Caso {
    const char* campeonato;
    std::optional<int> tecleado;
    std::vector<bool> puntuan;
  };
  // Without a typed value the championship's 2 places apply; a typed 3, 1 or 0 replaces them; club
  // race 60 keeps 2 whatever is typed.
  const Caso casos[] = {
      {"70", std::nullopt, {true, true, false, false}},
      {"70", 2, {true, true, false, false}},
      {"70", 3, {true, true, true, false}},   // not every "X" ignored
      {"70", 1, {true, false, false, false}},  // not nobody
      {"70", 0, {false, false, false, false}},
      {"60", 3, {true, true, false, false}},  // a club race does not read the box
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.campeonato) + " " + (k.tecleado ? std::to_string(*k.tecleado) : "-"));
    concurso("51", k.campeonato);
    peticion.palomasPuntuan = k.tecleado;
    const ResultadoCalculo r = calcular();
    EXPECT_EQ(puntuadas(r), k.puntuan);
    // A row is marked as not scoring exactly when it has no coefficient.
    for (const auto& f : r.filas) EXPECT_EQ(f.noPuntua, !f.coeficiente.has_value());
  }
}

TEST_F(NacionalTest, DiferenciasConElCalculoDelClub) {
  // Series S0 allows two pigeons per member.
  GuardarRegistro(b.db, "Serie",
                  {{"Fecha", kFechaNacional}, {"Numero", "51"}, {"Codigo", "S0"}, {"NPalomas", 2}, {"NSPuntuan", 5},
                   {"PuntosS", 100}, {"IncrementoS", -10}},
                  {"Fecha", "Numero", "Codigo"});
  paloma({.anilla = "ESP0000001", .enCesta = false});
  // Clocked after its clock's closing reading in a one-day race.
  paloma({.anilla = "ESP0000002", .metros = 61000, .hora = "20:01:00", .cierreReloj = "19:59:50"});
  // Member 0003 has three pigeons in a series of two, member 0004 two.
  for (const char* a : {"ESP0000031", "ESP0000032", "ESP0000033"})
    paloma({.anilla = a, .metros = 62000, .modalidad = "SE", .socio = "0003", .series = "S0"});
  for (const char* a : {"ESP0000041", "ESP0000042"})
    paloma({.anilla = a, .metros = 63000, .modalidad = "SE", .socio = "0004", .series = "S0"});

  struct Caso {
    const char* campeonato;
    bool clasificaFueraDeCierre;
    QStringList mensajesGeneral;
    QStringList mensajesSerie;
  };
  // The club race names the entry missing from the basket and the pigeon clocked after its closing
  // reading, and it excludes member 0003 with a message; the national race classifies ESP0000002,
  // names no entry, and leaves 0003 out of the series without a message.
  const Caso casos[] = {
      {"60",
       false,
       {"No hay resultados para este concurso.Paloma:ESP0000001-2025",
        "La paloma nº ESP0000002-2025 ha sido excluida del concurso porque el concurso es de 1 día y la hora de "
        "comprobación es superior a la hora de cierre."},
       {"Se han excluido socios por superar el número de palomas en la serie : 0003"}},
      {"70", true, {"No hay resultados para este concurso."}, {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.campeonato);
    concurso("51", k.campeonato);
    peticion.modo = ModoResultado::General;
    const ResultadoCalculo general = calcular();
    EXPECT_EQ(textos(general), k.mensajesGeneral);
    EXPECT_EQ(anillas(general).contains("ESP0000002"), k.clasificaFueraDeCierre);

    peticion.modo = ModoResultado::Serie;
    peticion.serie = "S0";
    const ResultadoCalculo serie = calcular();
    EXPECT_EQ(textos(serie), k.mensajesSerie);
    // In both kinds of race only member 0004's two pigeons make up the series classification.
    EXPECT_EQ(anillas(serie), (QStringList{"ESP0000041", "ESP0000042"}));
  }
}

TEST_F(NacionalTest, CadaConcursoSeCalculaPorSuPropioCampeonato) {
  // Two races of the same day with the same pigeons: 51 national, 52 a club race.
  concurso("52", "60");
  for (const char* numero : {"51", "52"}) {
    paloma({.anilla = "ESP0000001", .metros = 60000, .numero = numero});
    paloma({.anilla = "CAN0000002", .metros = 66000, .numero = numero});
  }
  struct Caso {
    const char* numero;
    bool nacional;
    QStringList anillas;
    std::int64_t puntosPrimera;
  };
  // Race 52 is calculated again after race 51, so nothing of the national calculation carries
  // over: CAN0000002 is back, and the first pigeon again gets 100 points instead of 1000.
  const Caso casos[] = {
      {"52", false, {"CAN0000002", "ESP0000001"}, 100},
      {"51", true, {"ESP0000001"}, 1000},
      {"52", false, {"CAN0000002", "ESP0000001"}, 100},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.numero);
    peticion.numero = k.numero;
    const ResultadoCalculo r = calcular();
    EXPECT_EQ(r.nacional, k.nacional);
    EXPECT_EQ(anillas(r), k.anillas);
    ASSERT_FALSE(r.filas.empty());
    EXPECT_EQ(r.filas[0].puntos, k.puntosPrimera);
  }

  struct Nombre {
    const char* campeonato;
    bool nacional, municipal;
  };
  // The trimmed name must match NACIONAL or CAMPEONATO MUNICIPAL whole; a longer name such as
  // "NACIONAL SUR" is not national.
  for (const Nombre& n : {Nombre{"NACIONAL", true, false}, Nombre{"  NACIONAL ", true, false},
                          Nombre{"NACIONAL SUR", false, false}, Nombre{"CAMPEONATO MUNICIPAL", true, true},
                          Nombre{"LOCAL SOCIAL", false, false}}) {
    DatosConcurso c;
    c.nombreCampeonato = n.campeonato;
    EXPECT_EQ(esNacional(c), n.nacional) << n.campeonato;
    EXPECT_EQ(esMunicipal(c), n.municipal) << n.campeonato;
  }
}

TEST_F(NacionalTest, PalomasQuePuntuanDelCampeonato) {
  campeonato("70", "NACIONAL", 3);
  // The lookup by championship name ignores letter case and gives 0 for an unknown name, a name
  // with a quote included.
  EXPECT_EQ(PalomasPuntuanCampeonato(b.db, "NACIONAL"), 3);
  EXPECT_EQ(PalomasPuntuanCampeonato(b.db, "nacional"), 3);
  EXPECT_EQ(PalomasPuntuanCampeonato(b.db, "INEXISTENTE"), 0);
  EXPECT_EQ(PalomasPuntuanCampeonato(b.db, "O'HARA"), 0);
}
