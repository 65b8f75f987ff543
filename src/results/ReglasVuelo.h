#pragma once
// The rules that turn a pigeon's clock readings into an accepted flight
// time: which readings count, the clock correction and its cap, the
// tolerance of a clock's deviation, the nights of a multi-day race and the
// minimum speed after the first day. All arithmetic is 64-bit.

#include "Resultado.h"

#include <array>
#include <cstdint>

namespace vindaro::resultados {

inline constexpr std::int64_t kSegundosDia = 86400;

// True when both readings are real ones: midnight, however it is written,
// or nothing (esHoraVacia), or a text that is not a time of day (which the
// calculation names first), means the clock gave none.
bool HoraCierreComprobacionCorrecta(const QString& horaCierre, const QString& horaComprobacion);

// False when a one-day race's pigeon, arriving on day 1, was clocked in a
// later minute than its clock's closing reading.
bool HoraCierreComprobacionCorrectaConDuracionConcurso(std::int64_t horaCierre, std::int64_t horaComprobacion,
                                                       int duracionConcurso, int dia);

// The prorated correction of a clock that deviated by D seconds at the
// closing, for a clocked span S out of a closing span T.
std::int64_t correccionProrrateada(std::int64_t d, std::int64_t s, std::int64_t t);

// Caps a negative correction at round(T × max / period); positive ones
// are not limited.
std::int64_t limitarCorreccion(std::int64_t c, std::int64_t t, const LimitesReloj& l);

// True when |D| is within round(T × max / period − 1).
bool ComprobadorDentroTolerancia(std::int64_t t, std::int64_t d, const LimitesReloj& l);

// Sun times of a race in seconds: puesta[n] closes day n − 1 and salida[n]
// opens day n, for n = 2..7 (index 0 and 1 unused); 0 when not given.
struct HorasSol {
  std::array<std::int64_t, 8> puesta{};
  std::array<std::int64_t, 8> salida{};
};

// Discounts the nights before arrival day `dia` from a flight time, each
// night counting as one hour of flight.
std::int64_t DescontarNoches(std::int64_t tiempo, int dia, const HorasSol& sol);

// Minimum speed: rewrites the speeds of the rows of later days, computed
// from the row's own numeric speed and flight time. Rows without a day,
// distance, speed or flight time are left as they are.
void AplicarVelocidadMinima(std::vector<FilaResultado>& filas, std::int64_t distanciaMinima, double velMin);

// A pigeon's speed as the program holds it: metres per minute, the
// single-precision value itself. The order compares it exactly; the shown
// text is rounded from it once (velocidadMostrada).
double velocidadSimple(double metrosPorMinuto);

}  // namespace vindaro::resultados
