#include "results/Almacen.h"
#include "results/Calculo.h"
#include "results/Limites.h"
#include "results/Puntos.h"
#include "results/ResultadosConcurso.h"
#include "Resumen.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::resultados;
using namespace vindaro::resultados::prueba;

namespace {

const QString kFecha = "2026-06-06";

// A race built pigeon by pigeon: release point 101 at (0,0), championship
// 60, race 51 on kFecha released at 07:00:00, clocks opened at 18:00:00 on
// day 0 and closed at 20:00:00.
class CarreraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "101"}, {"Nombre", "PUNTO"}, {"IslaNoInsular", 1}}, {"Codigo"});
    GuardarRegistro(b.db, "Campeonato",
                    {{"Codigo", "60"}, {"Campeonato", "SOCIAL"}, {"NPalomas", 99}, {"NPalomasPuntuanIsla", 99},
                     {"NPalomasNoIsla", 99}, {"NPalomasPuntuanNoIsla", 99}},
                    {"Codigo"});
    concurso({});
    peticion.fecha = kFecha;
    peticion.numero = "51";
    peticion.limites = {30, 3600, 60, 3600};
  }

  void concurso(const Fila& cambios) {
    Fila f{{"Fecha", kFecha}, {"Numero", "51"}, {"Nombre", "PRUEBA"}, {"TCampeonato", "60"}, {"PuntoSuelta", "101"},
           {"TConcurso", "VELOCIDAD"}, {"Duracion", 1}, {"HSuelta", "07:00:00"}, {"HApertura", "18:00:00"},
           {"HCierre", "20:00:00"}, {"Total", 100}, {"Puntos", 100}, {"Puntuan", 50}, {"Incremento", -1}};
    for (auto it = cambios.begin(); it != cambios.end(); ++it) f[it.key()] = it.value();
    GuardarRegistro(b.db, "Concurso", f, {"Fecha", "Numero"});
  }

  // A member's loft at `x` metres east of the release point.
  void socio(const QString& club, const QString& codigo, std::int64_t x) {
    GuardarRegistro(b.db, "Socio",
                    {{"Club", club}, {"Codigo", codigo}, {"Licencia", "L" + codigo}, {"CoordenadaX", qlonglong(x)},
                     {"CoordenadaY", 1}},
                    {"Club", "Codigo"});
  }

  // An entered pigeon with its clock readings.
  void paloma(const QString& anilla, const QString& club, const QString& socioCodigo, const QString& hora,
              const QString& modalidad = "CO", int dia = 1, const QString& cierreReloj = "20:00:00",
              const QString& series = "") {
    GuardarRegistro(b.db, "Paloma", {{"NAnilla", anilla}, {"Año", 2025}, {"Club", club}, {"Socio", socioCodigo}},
                    {"NAnilla", "Año"});
    GuardarRegistro(b.db, "PaloConc",
                    {{"Fecha", kFecha}, {"Paloma", anilla}, {"Año", 2025}, {"Club", club}, {"Socio", socioCodigo},
                     {"HComprobacion", hora}, {"HCierre", cierreReloj}, {"Dia", dia}},
                    {"Fecha", "Paloma", "Año"});
    GuardarRegistro(b.db, "PaloSeri",
                    {{"Fecha", kFecha}, {"NConcurso", "51"}, {"Paloma", anilla}, {"Año", 2025},
                     {"Modalidad", modalidad}, {"Series", series}},
                    {"Fecha", "NConcurso", "Paloma", "Año"});
  }

  ResultadoCalculo calcular() { return calcularResultado(b.db, peticion); }

  // One pigeon per member, the member's loft `metros` east of the release
  // point, clocked `segundos` after the release at 07:00:00 with its clock
  // read at the closing time (no correction).
  void vuelo(const QString& anilla, std::int64_t metros, std::int64_t segundos) {
    const QString codigo = anilla.right(4);
    socio("00101", codigo, metros);
    paloma(anilla, "00101", codigo, horaDesdeSegundos(7 * 3600 + segundos));
  }

  // The stored general speed of a pigeon.
  double velocidadGuardada(const QString& anilla) {
    return valor(b.db, "SELECT Velocidad FROM PaloSeri WHERE Fecha = ? AND NConcurso = '51' AND Paloma = ?",
                 {kFecha, anilla})
        .toDouble();
  }


  fixtures::BaseTemporal b;
  PeticionCalculo peticion;
};

}  // namespace

TEST_F(CarreraTest, UnaPalomaCorregidaAlSegundoYAlMetro) {
  socio("00101", "0001", 180000);
  paloma("ESP0000001", "00101", "0001", "10:00:00", "CO", 1, "19:59:30");
  const ResultadoCalculo r = calcular();
  ASSERT_TRUE(r.calculado);
  ASSERT_EQ(r.filas.size(), 1u) << textos(r).join('\n').toStdString();
  const FilaResultado& f = r.filas[0];
  EXPECT_EQ(f.hReal, "10:00:18");
  EXPECT_EQ(f.tiempo, 10818);
  EXPECT_EQ(f.distancia, 180000);
  EXPECT_EQ(textoVelocidad(f.velocidad), "998,336");
  EXPECT_EQ(f.clas, 1);
  EXPECT_EQ(f.np, 1);
  EXPECT_EQ(f.puntos, 100);
  EXPECT_TRUE(r.mensajes.empty());
}

TEST_F(CarreraTest, PalomasQueQuedanFueraConSuMensaje) {
  socio("00101", "0001", 180000);
  paloma("ESP0000001", "00101", "0001", "20:01:00", "CO", 1, "20:00:30");  // after its clock's closing
  paloma("ESP0000002", "00101", "0001", "19:59:59", "CO", 1, "19:59:30");  // same minute: kept
  paloma("ESP0000003", "00101", "0001", "00:00:00");                       // never clocked: silent
  paloma("ESP0000004", "00101", "0001", "12:00:00", "CO", 2);              // day 2 of a 1-day race
  paloma("ESP0000005", "00101", "0001", "12:00:00", "CO", 1, "19:30:00");  // clock half an hour off
  paloma("ESP0000006", "00202", "0009", "12:00:00");                       // member gone
  ejecutar(b.db, "DELETE FROM PaloConc WHERE Paloma = 'ESP0000003'");
  paloma("ESP0000007", "00101", "0001", "00:00:00");
  const ResultadoCalculo r = calcular();
  EXPECT_EQ(anillas(r), QStringList{"ESP0000002"});
  const QStringList t = textos(r);
  ASSERT_EQ(t.size(), 5) << t.join('\n').toStdString();
  EXPECT_EQ(t[0], "La paloma nº ESP0000001-2025 ha sido excluida del concurso porque el concurso es de 1 día y la hora "
                  "de comprobación es superior a la hora de cierre.");
  EXPECT_EQ(t[1], "No hay resultados para este concurso.Paloma:ESP0000003-2025");
  EXPECT_EQ(r.mensajes[1].tipo, TipoMensaje::Simple);
  EXPECT_EQ(t[2], "La paloma nº ESP0000004-2025 ha sido excluida del concurso porque ha llegado el día '2' siendo el "
                  "máximo permitido el día '1'.");
  EXPECT_EQ(t[3], "La paloma nº ESP0000005-2025, ha sido excluida del concurso, debido a que el comprobador tiene un "
                  "adelanto/retraso de 1800 segundos, siendo el máximo adelanto/retraso permitido de 59 segundos.");
  EXPECT_EQ(t[4], "No se pueden calcular los resultados del concurso para la paloma :\tNº Anilla : ESP0000006-2025\tya "
                  "que se ha eliminado el socio.");
}

// The flight time runs from the release (07:00:00) to the corrected
// arrival: an arrival at the release itself has flown no time and has no
// speed, so it is excluded like one before it; a second later it flies.
// The clock read 30 s behind at the closing is corrected by 30 × S / T,
// S and T from the opening (18:00:00 of day 0): 06:59:45 is S = 46785,
// T = 93600, 14,995 s, 15 s on, and arrives at 07:00:00.
TEST_F(CarreraTest, UnaLlegadaALaHoraDeSueltaNoVuela) {
  const struct {
    const char* anilla;
    const char* hora;
    const char* cierreReloj;
  } llegadas[] = {{"ESP0000001", "07:00:00", "20:00:00"},
                  {"ESP0000002", "06:59:45", "19:59:30"},
                  {"ESP0000003", "07:00:01", "20:00:00"}};
  socio("00101", "0001", 1000);
  for (const auto& l : llegadas) paloma(l.anilla, "00101", "0001", l.hora, "CO", 1, l.cierreReloj);
  const ResultadoCalculo r = calcular();
  EXPECT_EQ(textos(r), (QStringList{"La paloma nº ESP0000001-2025 ha sido excluida del concurso porque su tiempo "
                                    "de vuelo no es válido.",
                                    "La paloma nº ESP0000002-2025 ha sido excluida del concurso porque su tiempo "
                                    "de vuelo no es válido."}));
  ASSERT_EQ(anillas(r), QStringList{"ESP0000003"});
  const FilaResultado& f = r.filas[0];
  EXPECT_EQ(f.tiempo, 1);
  EXPECT_EQ(f.distancia, 1000);
  EXPECT_EQ(f.velocidad, 60000.0);  // 1000 m in 1/60 min
  EXPECT_EQ(f.clas, 1);
}

TEST_F(CarreraTest, OrdenPorVelocidadSinRedondear) {
  // 180000 m in 10818 s is 998,3361 m/min; 179035 m in 10760 s is 998,3364:
  // both show 998,336, and the faster one, met later, still goes first.
  socio("00101", "0001", 180000);
  socio("00101", "0002", 179035);
  socio("00101", "0003", 180000);
  paloma("ESP0000001", "00101", "0001", "10:00:18");
  paloma("ESP0000002", "00101", "0002", "09:59:20");
  paloma("ESP0000003", "00101", "0003", "10:00:18");  // equal to the first, met later: below it
  const ResultadoCalculo r = calcular();
  EXPECT_EQ(anillas(r), (QStringList{"ESP0000002", "ESP0000001", "ESP0000003"}));
  ASSERT_EQ(r.filas.size(), 3u);
  EXPECT_EQ(textoVelocidad(r.filas[0].velocidad), textoVelocidad(r.filas[1].velocidad));
}

TEST_F(CarreraTest, OrdenPorLaVelocidadExacta) {
  struct Vuelo {
    std::int64_t metros, segundos;
  };
  struct Caso {
    const char* nombre;
    std::vector<Vuelo> vuelos;  // in the order they are met
    QStringList orden;          // the rings placed, from the first place down
  };
  Caso casos[] = {
      // 1352,32361 and 1352,32397 m/min: equal in seven digits, apart in
      // single precision. The faster, met second, is placed first.
      {"above 1000 m/min", {{203119, 9012}, {203953, 9049}}, {"ESP0000002", "ESP0000001"}},
      {"below 1000 m/min", {{180000, 10818}, {179035, 10760}}, {"ESP0000002", "ESP0000001"}},
      {"exactly equal: the order met", {{203119, 9012}, {203119, 9012}, {100000, 6000}},
       {"ESP0000001", "ESP0000002", "ESP0000003"}},
      // More ties than a sort settles by insertion: a sort that does not
      // keep the order met shuffles them.
      {"forty exactly equal, a slower one first: the order met", {}, {}},
  };
  Caso& empates = casos[std::size(casos) - 1];
  empates.vuelos.push_back({100000, 6000});
  for (int i = 0; i < 40; ++i) empates.vuelos.push_back({203119, 9012});
  for (int i = 2; i <= 41; ++i) empates.orden << QStringLiteral("ESP%1").arg(i, 7, 10, QChar('0'));
  empates.orden << "ESP0000001";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const char* tabla : {"PaloSeri", "PaloConc", "Paloma", "Socio"}) ejecutar(b.db, QString("DELETE FROM ") + tabla);
    int n = 0;
    for (const Vuelo& v : c.vuelos) vuelo(QStringLiteral("ESP%1").arg(++n, 7, 10, QChar('0')), v.metros, v.segundos);
    const ResultadoCalculo r = calcular();
    EXPECT_EQ(anillas(r), c.orden) << textos(r).join('\n').toStdString();
  }
}

// Each speed is rounded once, from the value held, and every reader takes
// that one value: the grid text, the stored Velocidad, and the minimum
// speed pass of a one-day race, which leaves them.
TEST_F(CarreraTest, VelocidadMostradaYGuardada) {
  struct Caso {
    const char* anilla;
    std::int64_t metros, segundos;
    const char* texto;
    double guardada;
  };
  const Caso casos[] = {
      {"ESP0000001", 141349, 9005, "941,803", 941.803},    // 941,80347: no second rounding up
      {"ESP0000002", 22645, 960, "1415,313", 1415.313},    // exactly 1415,3125: half away from zero
      {"ESP0000003", 180000, 10818, "998,336", 998.336},   // 998,33611
  };
  for (const Caso& c : casos) vuelo(c.anilla, c.metros, c.segundos);
  peticion.metodo = kSueltaPalomar;
  ResultadoCalculo r = calcular();
  ASSERT_EQ(r.filas.size(), 3u) << textos(r).join('\n').toStdString();
  Clasificacion clasificacion = clasificacionCalculada(peticion, std::move(r));
  ejecutar(b.db, "UPDATE Genera SET VelMin = 900");
  ASSERT_TRUE(aplicarVelocidadMinima(b.db, clasificacion));
  GuardarResultados(b.db, ClaveConcurso::deIso(kFecha, "51"), ModoResultado::General, kSueltaPalomar, clasificacion.filas);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.anilla);
    const auto f = std::find_if(clasificacion.filas.begin(), clasificacion.filas.end(),
                                [&](const FilaResultado& f) { return f.anilla == c.anilla; });
    ASSERT_NE(f, clasificacion.filas.end());
    EXPECT_EQ(textoVelocidad(f->velocidad), QString(c.texto));
    EXPECT_EQ(velocidadMostrada(f->velocidad), c.guardada);
    EXPECT_EQ(velocidadGuardada(c.anilla), c.guardada);
    EXPECT_EQ(textoVelocidad(velocidadGuardada(c.anilla)), QString(c.texto));
  }
  // Reloaded, the listing shows the same texts.
  QStringList listados;
  for (const FilaResultado& f : ListarResultados(b.db, ClaveConcurso::deIso(kFecha, "51"))) listados << textoVelocidad(f.velocidad);
  EXPECT_EQ(listados, (QStringList{"1415,313", "998,336", "941,803"}));
}

// Race data that cannot be read refuses the calculation, naming the race
// or the method and the field: no classification, and nothing written.
TEST_F(CarreraTest, DatosDelConcursoQueNoSePuedenLeer) {
  socio("00101", "0001", 180000);
  paloma("ESP0000001", "00101", "0001", "10:00:18");
  GuardarResultados(b.db, ClaveConcurso::deIso(kFecha, "51"), ModoResultado::General, kSueltaPalomar, calcular().filas);
  ASSERT_EQ(velocidadGuardada("ESP0000001"), 998.336);
  ejecutar(b.db, "INSERT INTO SerieAux (Club, Socio, Paloma) VALUES ('99999', '9999', 'TESTIGO')");
  struct Caso {
    const char* nombre;
    const char* cambio;  // SQL that spoils the race or the method
    int metodo;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"release time", "UPDATE Concurso SET HSuelta = '7h00'", kSueltaPalomar,
       "No se pueden calcular los resultados del concurso 51 del día 06/06/2026: su hora de suelta ('7h00') no es "
       "una hora válida."},
      {"opening time", "UPDATE Concurso SET HApertura = '24:00:00'", kSueltaPalomar,
       "No se pueden calcular los resultados del concurso 51 del día 06/06/2026: su hora de apertura ('24:00:00') no "
       "es una hora válida."},
      {"closing time", "UPDATE Concurso SET HCierre = ''", kSueltaPalomar,
       "No se pueden calcular los resultados del concurso 51 del día 06/06/2026: su hora de cierre ('') no es una "
       "hora válida."},
      {"barycentre fixed speed 0",
       "UPDATE Genera SET CoordenadaXB = 100000, CoordenadaYB = 100000, BVFija = 1, VFijaB = 0", kBaricentro,
       "No se pueden calcular los resultados del concurso por el método Baricentro: tiene marcada la velocidad fija "
       "y su velocidad fija es 0."},
      {"entry point fixed speed 0", "UPDATE Genera SET CoordenadaXPE = 100000, PEVFija = 1, VFijaPE = 0",
       kPuntoEntrada,
       "No se pueden calcular los resultados del concurso por el método Punto de Entrada: tiene marcada la velocidad "
       "fija y su velocidad fija es 0."},
      {"barycentre on the release point", "UPDATE Genera SET CoordenadaXB = 0, CoordenadaYB = 0, BVFija = 0",
       kBaricentro,
       "No se pueden calcular los resultados del concurso por el método Baricentro: las coordenadas del baricentro "
       "(0, 0) son las del punto de suelta del concurso."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Transaccion t(b.db);  // each case spoils one thing only
    ejecutar(b.db, c.cambio);
    peticion.metodo = c.metodo;
    const ResultadoCalculo r = calcular();
    EXPECT_FALSE(r.calculado);
    EXPECT_TRUE(r.filas.empty());
    EXPECT_EQ(textos(r), QStringList{c.mensaje});
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM SerieAux WHERE Paloma = 'TESTIGO'").toInt(), 1);
    EXPECT_EQ(velocidadGuardada("ESP0000001"), 998.336);
  }
}

// A pigeon whose readings or arrival day cannot be read is left out with a
// message that names it and the field; the others are classified, and the
// one left out stores nothing.
TEST_F(CarreraTest, PalomasConLecturasQueNoSePuedenLeer) {
  socio("00101", "0001", 180000);
  paloma("ESP0000001", "00101", "0001", "10:00:18");
  struct Caso {
    const char* hora;
    const char* cierreReloj;
    int dia;
    const char* mensaje;  // nullptr: classified like the pigeon clocked at 10:00:18
  };
  const Caso casos[] = {
      {"10.05.00", "20:00:00", 1,
       "La paloma nº ESP0000002-2025 ha sido excluida del concurso porque su hora de comprobación ('10.05.00') no es "
       "una hora válida."},
      {"24:00:00", "20:00:00", 1,
       "La paloma nº ESP0000002-2025 ha sido excluida del concurso porque su hora de comprobación ('24:00:00') no es "
       "una hora válida."},
      {"10:00:18", "24:10:00", 1,
       "La paloma nº ESP0000002-2025 ha sido excluida del concurso porque la hora de cierre de su comprobador "
       "('24:10:00') no es una hora válida."},
      {"10:00:18", "20h00", 1,
       "La paloma nº ESP0000002-2025 ha sido excluida del concurso porque la hora de cierre de su comprobador "
       "('20h00') no es una hora válida."},
      {"10:00:18", "20:00:00", 0,
       "La paloma nº ESP0000002-2025 ha sido excluida del concurso porque su día de llegada ('0') no es válido: el "
       "primer día del concurso es el 1."},
      {"10:00:18", "20:00:00", -1,
       "La paloma nº ESP0000002-2025 ha sido excluida del concurso porque su día de llegada ('-1') no es válido: el "
       "primer día del concurso es el 1."},
      {"1899-12-30 10:00:18", "1899-12-30 20:00:00", 1, nullptr},  // a date and a time: read by its time
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.hora + std::string(" ") + c.cierreReloj + " " + std::to_string(c.dia));
    paloma("ESP0000002", "00101", "0001", c.hora, "CO", c.dia, c.cierreReloj);
    const ResultadoCalculo r = calcular();
    ASSERT_TRUE(r.calculado);
    GuardarResultados(b.db, ClaveConcurso::deIso(kFecha, "51"), ModoResultado::General, kSueltaPalomar, r.filas);
    if (c.mensaje) {
      EXPECT_EQ(anillas(r), QStringList{"ESP0000001"});
      EXPECT_EQ(textos(r), QStringList{c.mensaje});
      EXPECT_EQ(velocidadGuardada("ESP0000002"), 0.0);
    } else {
      EXPECT_EQ(anillas(r), (QStringList{"ESP0000001", "ESP0000002"}));
      EXPECT_TRUE(r.mensajes.empty()) << textos(r).join('\n').toStdString();
      EXPECT_EQ(velocidadGuardada("ESP0000002"), 998.336);
    }
  }
  // The fixed-speed leg longer than the flight leaves no flight time.
  ejecutar(b.db, "UPDATE Genera SET CoordenadaXPE = 0, CoordenadaYPE = 0, PEVFija = 1, VFijaPE = 10");
  ejecutar(b.db, "DELETE FROM PaloSeri WHERE Paloma = 'ESP0000002'");
  peticion.metodo = kPuntoEntrada;
  const ResultadoCalculo r = calcular();
  EXPECT_TRUE(r.filas.empty());
  EXPECT_EQ(textos(r), QStringList{"La paloma nº ESP0000001-2025 ha sido excluida del concurso porque su tiempo de "
                                   "vuelo no es válido."});
}

TEST_F(CarreraTest, PeticionesQueSeRechazan) {
  socio("00101", "0001", 180000);
  paloma("ESP0000001", "00101", "0001", "10:00:00");
  struct Caso {
    std::function<void(PeticionCalculo&)> cambiar;
    const char* mensaje;
  };
  const Caso casos[] = {
      {[](PeticionCalculo& p) { p.metodo = 4; }, "El método de cálculo elegido no es válido."},
      {[](PeticionCalculo& p) { p.metodo = 0; }, "El método de cálculo elegido no es válido."},
      {[](PeticionCalculo& p) { p.modo = ModoResultado::Serie; }, "Debe elegir la serie del concurso que desea calcular."},
      {[](PeticionCalculo& p) {
         p.modo = ModoResultado::Serie;
         p.serie = "ZZ";
       },
       "La serie ZZ no existe en este concurso."},
      {[](PeticionCalculo& p) { p.limites.horaComprobador = 0; },
       "Los periodos de corrección y de anulación del comprobador de los parámetros de los concursos deben ser "
       "mayores que 0."},
  };
  for (const auto& c : casos) {
    PeticionCalculo p = peticion;
    c.cambiar(p);
    const ResultadoCalculo r = calcularResultado(b.db, p);
    EXPECT_FALSE(r.calculado);
    EXPECT_TRUE(r.filas.empty());
    ASSERT_EQ(r.mensajes.size(), 1u);
    EXPECT_EQ(r.mensajes[0].texto.toStdString(), c.mensaje);
  }
  // A race without its release point stops before any pigeon.
  ejecutar(b.db, "DELETE FROM PuntoSuelta");
  const ResultadoCalculo r = calcular();
  EXPECT_FALSE(r.calculado);
  EXPECT_EQ(textos(r), QStringList{"No se pueden calcular los resultados del concurso, ya que se ha eliminado el "
                                   "punto de suelta."});
}

TEST_F(CarreraTest, LimitesDelSocio) {
  ejecutar(b.db, "UPDATE Campeonato SET NPalomas = 3, NPalomasPuntuanIsla = 2");
  socio("00101", "0001", 180000);
  // Five CO pigeons of one member, a minute apart, and an FC placed first.
  paloma("ESP0000000", "00101", "0001", "09:59:00", "FC");
  for (int i = 1; i <= 5; ++i)
    paloma(QStringLiteral("ESP000000%1").arg(i), "00101", "0001", QStringLiteral("10:0%1:00").arg(i));
  const ResultadoCalculo r = calcular();
  EXPECT_EQ(anillas(r), (QStringList{"ESP0000000", "ESP0000001", "ESP0000002", "ESP0000003"}));
  std::vector<std::int64_t> np;
  std::vector<bool> x;
  for (const auto& f : r.filas) {
    np.push_back(f.np);
    x.push_back(f.noPuntua);
  }
  EXPECT_EQ(np, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(x, (std::vector<bool>{false, false, false, true}));
  ASSERT_EQ(r.mensajes.size(), 2u);
  EXPECT_EQ(r.mensajes[0].titulo, "AVISO");
  EXPECT_EQ(r.mensajes[0].texto, "La paloma nº ESP0000004-2025, no puede ser incluida en el concurso debido a que el "
                                 "socio nº 0001, del club nº 00101, excede el nº de palomas permitidas.");
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM errortraspaso WHERE Descripcion = ?", {kExcesoPalomas}).toInt(), 2);
  EXPECT_EQ(valor(b.db, "SELECT contador FROM NumeroPalomas WHERE Club = '00101' AND Socio = '0001'").toInt(), 5);
  EXPECT_EQ(valor(b.db, "SELECT contador2 FROM NumeroPalomas WHERE Club = '00101' AND Socio = '0001'").toInt(), 1);

  // Entry limit 0: every non-FC pigeon goes, and the FC pigeon met first stays.
  ejecutar(b.db, "UPDATE Campeonato SET NPalomas = 0");
  EXPECT_EQ(anillas(calcular()), QStringList{"ESP0000000"});
  // A championship that is gone: its warning, and no limits at all.
  ejecutar(b.db, "DELETE FROM Campeonato");
  const ResultadoCalculo sin = calcular();
  EXPECT_EQ(sin.filas.size(), 6u);
  EXPECT_EQ(textos(sin), QStringList{"El código del campeonato no existe. Si desea buscarlo pulse la tecla <F8>."});
  EXPECT_EQ(sin.filas[0].np, 0);
}

TEST(Puntos, EscalaDiasYCoeficientes) {
  DatosConcurso c;
  c.total = 200;
  auto fila = [](const char* mod, bool x, int dia = 1, std::int64_t distancia = 150000) {
    FilaResultado f;
    f.modalidad = mod;
    f.noPuntua = x;
    f.dia = dia;
    f.distancia = distancia;
    f.puntos = 0;
    return f;
  };
  std::vector<FilaResultado> filas{fila("CO", false), fila("FC", false), fila("CO", false),
                                   fila("CO", true),  fila("CO", false), fila("CO", false)};
  CalcularPuntos(c, ModoResultado::General, {100, 3, -1}, filas);
  std::vector<std::int64_t> clas, puntos;
  for (const auto& f : filas) {
    clas.push_back(*f.clas);
    puntos.push_back(*f.puntos);
  }
  EXPECT_EQ(clas, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(puntos, (std::vector<std::int64_t>{100, 0, 99, 0, 98, 0}));
  EXPECT_EQ(textoCoeficiente(filas[2].coeficiente), "0,100000");  // place 3, Total 200, 150 km
  EXPECT_FALSE(filas[1].coeficiente.has_value());

  // Day percentages: the first scorer of day 2 loses 10 % of the previous points.
  c.porcentajes[2] = 10;
  std::vector<FilaResultado> dias{fila("CO", false), fila("CO", false), fila("CO", false), fila("CO", false, 2),
                                  fila("CO", false, 2)};
  CalcularPuntos(c, ModoResultado::General, {100, 10, -2}, dias);
  std::vector<std::int64_t> p2;
  for (const auto& f : dias) p2.push_back(*f.puntos);
  EXPECT_EQ(p2, (std::vector<std::int64_t>{100, 98, 96, 86, 84}));
  std::vector<FilaResultado> primero{fila("CO", false, 2)};
  CalcularPuntos(c, ModoResultado::General, {100, 10, -2}, primero);
  EXPECT_EQ(primero[0].puntos, 92);  // (100 + 2) × 0.9 = 91.8

  // Halves go to the even neighbour.
  c.porcentajes[2] = 50;
  for (const auto& [anteriores, esperado] : {std::pair{85, 42}, std::pair{87, 44}}) {
    std::vector<FilaResultado> f{fila("CO", false), fila("CO", false, 2)};
    CalcularPuntos(c, ModoResultado::General, {anteriores, 10, 0}, f);
    EXPECT_EQ(f[1].puntos, esperado) << anteriores;
  }
  // A scale below zero prints 0.
  std::vector<FilaResultado> bajo{fila("CO", false), fila("CO", false)};
  c.porcentajes[2] = 0;
  CalcularPuntos(c, ModoResultado::General, {0, 10, -5}, bajo);
  EXPECT_EQ(bajo[1].puntos, 0);

  EXPECT_EQ(textoCoeficiente(coeficienteDesempate(2, 150, 123456)), "0,108001");
  EXPECT_EQ(coeficienteDesempate(2, 0, 123456), 0.0);  // a race not counted yet
  EXPECT_EQ(coeficienteDesempate(2, 150, 0), 0.0);
}

TEST_F(CarreraTest, SeriesDeDosPorBloquesDeSocio) {
  GuardarRegistro(b.db, "Serie",
                  {{"Fecha", kFecha}, {"Numero", "51"}, {"Codigo", "A"}, {"NPalomas", 2}, {"NSPuntuan", 5},
                   {"PuntosS", 50}, {"IncrementoS", -5}},
                  {"Fecha", "Numero", "Codigo"});
  for (const char* s : {"0001", "0002", "0003", "0004"}) socio("00101", s, 180000);
  // 0001: three pigeons (excluded, with the message); 0002: one (silently out);
  // 0003 and 0004: two each, 0004 faster.
  int n = 0;
  auto entrar = [&](const char* s, const char* hora) {
    paloma(QStringLiteral("ESP00001%1").arg(++n, 2, 10, QChar('0')), "00101", s, hora, "SE", 1, "20:00:00", "A");
  };
  entrar("0001", "10:00:00");
  entrar("0001", "10:01:00");
  entrar("0001", "10:02:00");
  entrar("0002", "10:00:00");
  entrar("0003", "10:30:00");
  entrar("0003", "10:20:00");
  entrar("0004", "10:05:00");
  entrar("0004", "10:06:00");
  peticion.modo = ModoResultado::Serie;
  peticion.serie = "A";
  const ResultadoCalculo r = calcular();
  EXPECT_EQ(textos(r), QStringList{"Se han excluido socios por superar el número de palomas en la serie : 0001"});
  EXPECT_EQ(r.mensajes[0].titulo, "Aviso");
  ASSERT_EQ(r.filas.size(), 4u);
  QStringList socios;
  for (const auto& f : r.filas) socios << f.socio;
  EXPECT_EQ(socios, (QStringList{"0004", "0004", "0003", "0003"}));
  // The member's first row carries place, distance, series speed and points.
  EXPECT_EQ(r.filas[0].clas, 1);
  EXPECT_EQ(r.filas[0].puntos, 50);
  EXPECT_EQ(r.filas[0].distancia, 180000);
  // The series speed is the double it is computed as: 2 pigeons, 11100 s and 11160 s.
  EXPECT_EQ(r.filas[0].velocidad, 180000.0 * 60 * 2 / (11100 + 11160));
  EXPECT_FALSE(r.filas[1].clas.has_value());
  EXPECT_FALSE(r.filas[1].distancia.has_value());
  EXPECT_FALSE(r.filas[1].velocidad.has_value());
  EXPECT_EQ(r.filas[2].clas, 2);
  EXPECT_EQ(r.filas[2].puntos, 45);
  EXPECT_EQ(r.filas[2].anilla, "ESP0000106");  // the shorter flight first
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM SerieAux").toInt(), 8);

  // A member block shortened by the member limits still gets one place.
  ejecutar(b.db, "UPDATE Campeonato SET NPalomas = 1");
  const ResultadoCalculo limitado = calcular();
  ASSERT_EQ(limitado.filas.size(), 2u);
  EXPECT_EQ(limitado.filas[0].clas, 1);
  EXPECT_EQ(limitado.filas[1].clas, 2);
  EXPECT_EQ(limitado.filas[1].socio, "0003");
}

// Each entry takes its own basketing record, however the rings are
// written: records are matched by ring without regard to case and by year,
// records of other races of the date (and other years of a ring) are
// passed over, and their members still count as members of the date.
TEST_F(CarreraTest, CadaEntradaConSuEnceste) {
  struct Caso {
    const char* serie;  // ring entered in race 51 ("" when the record is of another race)
    const char* cesta;  // ring of the basketing record ("" when there is none)
    int anio;
    const char* socio;
    const char* hora;   // clocked time, one second apart per pigeon
  };
  const Caso casos[] = {
      {"esp0000002", "ESP0000002", 2025, "0001", "10:00:02"},
      {"ESP0000002", "ESP0000002", 2024, "0001", "10:00:03"},  // the same ring of another year
      {"", "ESP0000002", 2023, "0009", "10:00:04"},            // that ring again, in another race
      {"Z0000001", "z0000001", 2025, "0002", "10:00:05"},      // "Z" < "a" byte by byte, not without case
      {"a0000001", "A0000001", 2025, "0002", "10:00:06"},
      {"ESP0000003", "", 2025, "0001", ""},                    // entered, never basketed
      {"", "ESP0000004", 2025, "0099", "10:00:07"},            // a member with no entry in this race
      {"ESP0000005", "ESP0000005", 2025, "0003", "10:00:08"},
  };
  for (const char* codigo : {"0001", "0002", "0003", "0009", "0099"}) socio("00101", codigo, 180000);
  for (const Caso& c : casos) {
    if (*c.cesta)
      GuardarRegistro(b.db, "PaloConc",
                      {{"Fecha", kFecha}, {"Paloma", c.cesta}, {"Año", c.anio}, {"Club", "00101"}, {"Socio", c.socio},
                       {"HComprobacion", c.hora}, {"HCierre", "20:00:00"}, {"Dia", 1}},
                      {"Fecha", "Paloma", "Año"});
    if (*c.serie)
      GuardarRegistro(b.db, "PaloSeri",
                      {{"Fecha", kFecha}, {"NConcurso", "51"}, {"Paloma", c.serie}, {"Año", c.anio}, {"Modalidad", "CO"}},
                      {"Fecha", "NConcurso", "Paloma", "Año"});
  }
  const ResultadoCalculo r = calcular();
  QStringList leidas;
  for (const FilaResultado& f : r.filas) leidas << f.paloma() + ' ' + f.hComprobacion + ' ' + f.socio;
  EXPECT_EQ(leidas, (QStringList{"esp0000002-2025 10:00:02 0001", "ESP0000002-2024 10:00:03 0001",
                                 "Z0000001-2025 10:00:05 0002", "a0000001-2025 10:00:06 0002",
                                 "ESP0000005-2025 10:00:08 0003"}));
  EXPECT_EQ(textos(r), QStringList{"No hay resultados para este concurso.Paloma:ESP0000003-2025"});
  QStringList contadores;
  for (const Fila& f : filas(b.db, "SELECT Socio, contador FROM NumeroPalomas ORDER BY Socio"))
    contadores << f.value("Socio").toString() + '=' + f.value("contador").toString();
  EXPECT_EQ(contadores, (QStringList{"0001=2", "0002=2", "0003=1", "0009=0", "0099=0"}));
}

// The entries and the date's basketing records are read in the order of
// their tables' keys: a plan that sorts them, or that reaches them other
// than by the key, would make the calculation pay for the whole date again.
TEST(LecturaDeEntradas, SigueLasClavesSinOrdenar) {
  fixtures::BaseTemporal b;
  fixtures::cargarDiaGrande(b.db, 2000);
  for (const bool estadisticas : {false, true}) {
    if (estadisticas) ejecutar(b.db, "ANALYZE");
    const struct {
      const char* sql;
      QVariantList valores;
      const char* indice;
    } lecturas[] = {{kSqlEntradasEnOrden, {fixtures::kFechaDia, fixtures::kConcursoVelocidad}, "sqlite_autoindex_PaloSeri_1"},
                    {kSqlEncestesEnOrden, {fixtures::kFechaDia}, "sqlite_autoindex_PaloConc_1"}};
    for (const auto& l : lecturas) {
      QStringList plan;
      for (const Fila& f : filas(b.db, QStringLiteral("EXPLAIN QUERY PLAN ") + l.sql, l.valores))
        plan << f.value("detail").toString();
      const QString texto = plan.join(" | ");
      EXPECT_TRUE(texto.contains(QStringLiteral("USING INDEX ") + l.indice)) << texto.toStdString();
      EXPECT_FALSE(texto.contains("TEMP B-TREE")) << texto.toStdString();
    }
  }
}

TEST_F(CarreraTest, TablaDeSociosConFechasDeCualquierAnio) {
  // Dates are bound whole: a race in 2031 still finds its members.
  ejecutar(b.db, "UPDATE Concurso SET Fecha = '2031-06-06'");
  socio("00101", "0001", 180000);
  paloma("ESP0000001", "00101", "0001", "10:00:00");
  ejecutar(b.db, "UPDATE PaloConc SET Fecha = '2031-06-06'");
  ejecutar(b.db, "UPDATE PaloSeri SET Fecha = '2031-06-06'");
  peticion.fecha = "2031-06-06";
  const ResultadoCalculo r = calcular();
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM NumeroPalomas").toInt(), 1);
  ASSERT_EQ(r.filas.size(), 1u);
  EXPECT_EQ(r.filas[0].np, 1);
}

TEST_F(CarreraTest, ConcursoDeTresDias) {
  concurso({{"Duracion", 3}, {"HPuestaSol2", "20:00:00"}, {"HSalidaSol2", "07:00:00"}, {"HPuestaSol3", "20:30:00"},
            {"HSalidaSol3", "06:45:00"}, {"Porcentaje2", 10}});
  socio("00101", "0001", 300000);
  paloma("ESP0000001", "00101", "0001", "19:00:00", "CO", 1);
  paloma("ESP0000002", "00101", "0001", "08:00:00", "CO", 3);
  // A real reading half an hour after midnight counts (and, the night
  // counting as one hour, it is the fastest).
  paloma("ESP0000003", "00101", "0001", "00:30:00", "CO", 2);
  // A closing reading typed wrong: D × S passes 32 bits and is still just
  // a clock outside its tolerance.
  paloma("ESP0000004", "00101", "0001", "09:00:00", "CO", 3, "00:00:05");
  ResultadoCalculo r = calcular();
  EXPECT_EQ(anillas(r), (QStringList{"ESP0000003", "ESP0000001", "ESP0000002"}));
  EXPECT_EQ(textos(r), QStringList{"La paloma nº ESP0000004-2025, ha sido excluida del concurso, debido a que el "
                                   "comprobador tiene un adelanto/retraso de 71995 segundos, siendo el máximo "
                                   "adelanto/retraso permitido de 59 segundos."});
  ASSERT_EQ(r.filas.size(), 3u);
  r.filas.erase(r.filas.begin() + 1);
  // Day 3 at 08:00: 2 days + 1 h after the release, less the two nights, plus 2 h.
  const std::int64_t esperado = 2 * 86400 + 3600 - 11 * 3600 - (10 * 3600 + 15 * 60) + 2 * 3600;
  EXPECT_EQ(r.filas[1].tiempo, esperado);
  EXPECT_EQ(r.filas[1].dia, 3);
}

// The sun table read as every stored time of day: a sunset stored with a
// date before it and a sunrise with a fraction of a second take the night
// off as "20:00:00" and "07:00:00" do; a sun time that is no time of day is
// told by name, and the race is not calculated, but only on a night the
// race can have (an empty one counts as none, as always).
TEST_F(CarreraTest, HorasDelSolGuardadasDeOtraForma) {
  struct Caso {
    const char* nombre;
    const char* puesta2;
    const char* salida2;
    const char* puesta3;
    const char* mensaje;  // nullptr: calculated
  };
  // Day 2 at 08:00, 25 h after the release at 07:00, less the night from
  // 20:00 to 07:00 (11 h), plus the hour each night counts as.
  const std::int64_t esperado = 25 * 3600 - 11 * 3600 + 3600;
  const Caso casos[] = {
      {"fecha y fracción", "1899-12-30 20:00:00", "07:00:00.500", "", nullptr},
      {"día 3 fuera de un concurso de dos días", "20:00:00", "07:00:00", "20h00", nullptr},
      {"puesta que no es hora", "20h00", "07:00:00", "", "puesta del sol del día 2 ('20h00')"},
      {"salida pasado el día", "20:00:00", "31:00:00", "", "salida del sol del día 2 ('31:00:00')"},
  };
  socio("00101", "0001", 300000);
  paloma("ESP0000001", "00101", "0001", "08:00:00", "CO", 2);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    concurso({{"Duracion", 2}, {"HPuestaSol2", c.puesta2}, {"HSalidaSol2", c.salida2}, {"HPuestaSol3", c.puesta3},
              {"HSalidaSol3", ""}, {"Porcentaje2", 10}});
    const ResultadoCalculo r = calcular();
    if (c.mensaje) {
      EXPECT_FALSE(r.calculado);
      EXPECT_EQ(textos(r), QStringList("No se pueden calcular los resultados del concurso 51 del día " +
                                       isoATexto(kFecha) + ": su hora de " + QString::fromUtf8(c.mensaje) +
                                       " no es una hora válida."));
      continue;
    }
    EXPECT_EQ(textos(r), QStringList());
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_EQ(r.filas[0].dia, 2);
    EXPECT_EQ(r.filas[0].tiempo, esperado);
  }
}
