/*
 * Applies the flight-time rules as functions of plain numbers and rows: the clock checks, the
 * prorated correction and its cap, the deviation tolerance, the night discount and the
 * minimum-speed pass, which is the only one that changes rows.
 */
#include "ReglasVuelo.h"

#include "app/comun/Formato.h"

#include <cmath>
#include <cstdlib>

namespace vindaro::resultados {

bool HoraCierreComprobacionCorrecta(const QString& horaCierre, const QString& horaComprobacion) {
  const auto cierre = segundosDelDia(horaCierre);
  const auto comprobacion = segundosDelDia(horaComprobacion);
  return cierre && comprobacion && !esHoraVacia(horaCierre, cierre) && !esHoraVacia(horaComprobacion, comprobacion);
}

bool HoraCierreComprobacionCorrectaConDuracionConcurso(std::int64_t horaCierre, std::int64_t horaComprobacion,
                                                       int duracionConcurso, int dia) {
  if (duracionConcurso != 1 || dia != 1) return true;
  // Compared in whole minutes: a closing at 10:00:10 still accepts a clocking at 10:00:50.
  return horaComprobacion / 60 <= horaCierre / 60;
}

std::int64_t correccionProrrateada(std::int64_t d, std::int64_t s, std::int64_t t) {
  if (t == 0) return 0;
  const double x = static_cast<double>(d * s) / static_cast<double>(t);
  // Half to even would turn ±0.5 into 0, so these go to ±1; 30 s of deviation over a 3600 s span
  // of a 7200 s closing gives 15.
  if (x == 0.5) return 1;
  if (x == -0.5) return -1;
  return redondearPar(x);
}

std::int64_t limitarCorreccion(std::int64_t c, std::int64_t t, const LimitesReloj& l) {
  const std::int64_t k = redondearPar(static_cast<double>(t * l.maxCorreccion) / static_cast<double>(l.horaCorreccion));
  // With T 86400, max 60 and period 3600 the cap is 1440, so −2000 becomes −1440.
  return -c > k ? -k : c;
}

bool ComprobadorDentroTolerancia(std::int64_t t, std::int64_t d, const LimitesReloj& l) {
  const std::int64_t limite =
      redondearPar(static_cast<double>(t * l.maxComprobador) / static_cast<double>(l.horaComprobador) - 1);
  return std::llabs(d) <= std::llabs(limite);
}

std::int64_t DescontarNoches(std::int64_t tiempo, int dia, const HorasSol& sol) {
  for (int i = 1; i <= dia - 1; ++i) {
    const size_t n = static_cast<size_t>(i + 1);
    const std::int64_t puesta = n < sol.puesta.size() ? sol.puesta[n] : 0;
    const std::int64_t salida = n < sol.salida.size() ? sol.salida[n] : 0;
    // Each night runs from sunset to the next sunrise: sunset 75600 and sunrise 25200 remove 36000
    // s; with neither given a full 86400 s goes.
    tiempo -= kSegundosDia - puesta + salida;
  }
  // Each discounted night gives back 3600 s; day 1 or less leaves the time as it is.
  return tiempo + 3600 * static_cast<std::int64_t>(dia > 1 ? dia - 1 : 0);
}

double velocidadSimple(double metrosPorMinuto) { return static_cast<float>(metrosPorMinuto); }

void AplicarVelocidadMinima(std::vector<FilaResultado>& filas, std::int64_t distanciaMinima, double velMin) {
  if (velMin <= 0) return;
  for (FilaResultado& f : filas) {
    if (f.dia <= 1 || !f.distancia || !f.velocidad || !f.tiempo) continue;
    // Always from the calculated speed, so that applying it twice changes nothing.
    if (!f.velocidadCalculada) f.velocidadCalculada = f.velocidad;
    if (*f.velocidadCalculada <= 0) continue;
    const std::int64_t a = *f.distancia;
    const double v = static_cast<float>(*f.velocidadCalculada);
    const std::int64_t x = a - distanciaMinima;
    // The span beyond distanciaMinima is retimed at the minimum speed: 300000 m, minimum distance
    // 100000, own 500, minimum 400 and 36000 s give 36000 − 24000 + 30000 = 42000 s, 700 min,
    // 428.571 m/min.
    const std::int64_t tPropio = redondearPar(static_cast<double>(x) / v * 60);
    const std::int64_t tMinimo = redondearPar(static_cast<double>(x) / static_cast<float>(velMin) * 60);
    const std::int64_t minutos = redondearPar(static_cast<double>(*f.tiempo - tPropio + tMinimo) / 60);
    if (minutos <= 0) continue;
    f.velocidad = velocidadSimple(static_cast<double>(a) / static_cast<double>(minutos));
  }
}

}  // namespace vindaro::resultados
