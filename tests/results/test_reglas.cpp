#include "results/Calculo.h"
#include "results/ReglasVuelo.h"

#include "app/comun/Formato.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::resultados;

namespace {
std::int64_t seg(const char* hora) { return *segundosDelDia(hora); }
}  // namespace

TEST(ReglasVuelo, LecturasQueCuentan) {
  const std::tuple<const char*, const char*, bool> casos[] = {
      {"19:59:30", "10:00:00", true},
      {"00:00:00", "10:00:00", false},  // clock not read
      {"19:59:30", "00:00:00", false},  // never clocked
      {"19:59:30", "00:30:00", true},   // a real reading after midnight counts
      {"19:59:30", "00:00:01", true},
      {"19:59:30", "nada", false},
  };
  for (const auto& [cierre, comprobacion, cuenta] : casos)
    EXPECT_EQ(HoraCierreComprobacionCorrecta(cierre, comprobacion), cuenta) << cierre << " " << comprobacion;

  // One-day closing rule: the clocked minute may not pass the closing minute.
  struct Caso {
    const char* cierre;
    const char* comprobacion;
    int duracion, dia;
    bool valida;
  };
  const Caso cierres[] = {
      {"18:30:59", "18:31:00", 1, 1, false}, {"18:30:00", "18:30:59", 1, 1, true},
      {"18:30:59", "18:31:00", 2, 1, true},  {"18:30:59", "18:31:00", 1, 2, true},
  };
  for (const auto& c : cierres)
    EXPECT_EQ(HoraCierreComprobacionCorrectaConDuracionConcurso(seg(c.cierre), seg(c.comprobacion), c.duracion, c.dia),
              c.valida)
        << c.cierre << " " << c.comprobacion << " " << c.duracion << "/" << c.dia;
}

TEST(ReglasVuelo, CorreccionTopeYTolerancia) {
  // x = D × S / T: exact halves of ±0.5 go away from zero, the rest to even.
  const std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t> correcciones[] = {
      {1, 1, 2, 1}, {-1, 1, 2, -1}, {3, 1, 2, 2}, {5, 1, 2, 2}, {0, 5000, 9000, 0}, {30, 57600, 93600, 18}};
  for (const auto& [d, s, t, c] : correcciones) EXPECT_EQ(correccionProrrateada(d, s, t), c) << d << "*" << s << "/" << t;

  const LimitesReloj limites{30, 3600, 60, 3600};
  EXPECT_EQ(limitarCorreccion(-40, 3600, limites), -30);  // fast clock: capped
  EXPECT_EQ(limitarCorreccion(40, 3600, limites), 40);    // slow clock: not limited
  EXPECT_EQ(limitarCorreccion(-20, 3600, limites), -20);

  // T = 36000 s at 60 s per hour: L = round(600 − 1) = 599.
  EXPECT_TRUE(ComprobadorDentroTolerancia(36000, 599, limites));
  EXPECT_TRUE(ComprobadorDentroTolerancia(36000, -599, limites));
  EXPECT_FALSE(ComprobadorDentroTolerancia(36000, -600, limites));
  // A clock days off over a long race: no overflow, just outside.
  EXPECT_FALSE(ComprobadorDentroTolerancia(7 * 86400, 3'000'000'000LL, limites));
}

TEST(ReglasVuelo, NochesDeUnConcursoDeVariosDias) {
  HorasSol sol;
  sol.puesta[2] = seg("20:00:00");
  sol.salida[2] = seg("07:00:00");
  sol.puesta[3] = seg("20:30:00");
  sol.salida[3] = seg("06:45:00");
  const std::int64_t f = 200000;
  EXPECT_EQ(DescontarNoches(f, 1, sol), f);
  EXPECT_EQ(DescontarNoches(f, 2, sol), f - 11 * 3600 + 3600);
  EXPECT_EQ(DescontarNoches(f, 3, sol), f - 11 * 3600 - (10 * 3600 + 15 * 60) + 2 * 3600);
  // Sun times not given: each night counts 24 hours, less the hour of flight.
  EXPECT_EQ(DescontarNoches(f, 3, HorasSol{}), f - 2 * 23 * 3600);
}

TEST(ReglasVuelo, VelocidadMinimaDesdeLaVelocidadCalculada) {
  FilaResultado dia2;
  dia2.dia = 2;
  dia2.distancia = 300000;
  dia2.velocidad = 600.0;
  dia2.tiempo = 30000;
  FilaResultado dia1 = dia2;
  dia1.dia = 1;
  std::vector<FilaResultado> filas{dia2, dia1};
  AplicarVelocidadMinima(filas, 250000, 500);
  EXPECT_EQ(textoVelocidad(filas[0].velocidad), "580,271");
  EXPECT_EQ(textoVelocidad(filas[1].velocidad), "600,000");
  AplicarVelocidadMinima(filas, 250000, 500);  // a second press changes nothing
  EXPECT_EQ(textoVelocidad(filas[0].velocidad), "580,271");
}

TEST(Distancias, LosTresMetodos) {
  ParametrosMetodo p;
  p.baricentro.x = 100000;
  p.baricentro.y = 100000;
  p.puntoEntrada.x = 30000;
  p.puntoEntrada.y = 40000;
  struct Caso {
    int metodo;
    bool fija;
    std::int64_t xp, yp, distancia, descuento;
  };
  const Caso casos[] = {
      {kBaricentro, false, 50000, 0, 70710, 0},       {kBaricentro, true, 50000, 0, 35355, 2121},
      {kPuntoEntrada, false, 30000, 45000, 55000, 0}, {kPuntoEntrada, true, 30000, 45000, 50000, 300},
      {kSueltaPalomar, false, 30000, 40000, 50000, 0},
  };
  for (const auto& c : casos) {
    ParametrosMetodo q = p;
    q.baricentro.velocidadFija = q.puntoEntrada.velocidadFija = c.fija;
    q.baricentro.velocidad = q.puntoEntrada.velocidad = 1000;
    std::int64_t tiempo = 10000;
    EXPECT_EQ(calcularDistancia(c.metodo, q, 0, 0, c.xp, c.yp, tiempo), c.distancia) << c.metodo << " " << c.fija;
    EXPECT_EQ(tiempo, 10000 - c.descuento) << c.metodo << " " << c.fija;
  }
  std::int64_t tiempo = 10000;
  EXPECT_FALSE(calcularDistancia(4, p, 0, 0, 1, 1, tiempo).has_value());
  // A release-barycentre line parallel to an axis still has a foot.
  ParametrosMetodo vertical;
  vertical.baricentro.y = 100000;
  EXPECT_EQ(calcularDistancia(kBaricentro, vertical, 0, 0, 30000, 40000, tiempo), 70000);
}
