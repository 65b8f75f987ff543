#pragma once
// The stakes saved for a race: a pigeon's stake and a member's series
// stake. A stake of tier k sets the flags of tiers 1 to k.

#include "app/datos/Claves.h"
#include "app/datos/Tabla.h"

#include <QString>
#include <array>

namespace vindaro {

inline constexpr int kNivelesApuesta = 7;
using NivelesApuesta = std::array<bool, kNivelesApuesta>;

// The flags of a stake of tier `nivel` (0: none): tiers 1 to `nivel` set.
NivelesApuesta nivelesHasta(int nivel);

// A pigeon's stake in a race (table PaloSeriApuestas).
struct ApuestaPaloma {
  ClaveConcurso concurso;  // Fecha, NConcurso
  Anilla paloma;           // Paloma, Año
  NivelesApuesta niveles{};

  static QVariantList clave(const ClaveConcurso& concurso, const Anilla& paloma);
};
const Tabla<ApuestaPaloma>& tablaApuestasPaloma();

// A member's series stake in a pool race, naming the race's pool series
// when it was saved (table PaloSeriApuestasSeries).
struct ApuestaSocio {
  ClaveConcurso concurso;  // Fecha, NConcurso
  ClaveSocio socio;        // Club, CodigoSocio
  QString CodigoSerie;
  NivelesApuesta niveles{};

  static QVariantList clave(const ClaveConcurso& concurso, const ClaveSocio& socio);
};
const Tabla<ApuestaSocio>& tablaApuestasSocio();

}  // namespace vindaro
