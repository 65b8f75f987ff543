#pragma once
// Which entries a national or municipal championship race classifies: only
// pigeons of the pigeon register whose owner's club exists, only "ESP"
// rings unless the race is municipal, and optionally only owners' clubs of
// one zone.

#include "Calculo.h"

namespace vindaro::resultados {

// The race's entries that the national calculation classifies, in ring and
// year order. The zone (`p.zona`, trimmed; blank for all) is that of the
// club of the pigeon's owner in the pigeon register (Paloma.Club), not of
// the club the entry was made under. An entry that takes part in the
// classification but whose pigeon is not in the pigeon register, or whose
// owner's club is not in the club register, is left out with a message.
std::vector<Entrada> entradasNacionales(const QSqlDatabase& db, const DatosConcurso& c, const PeticionCalculo& p,
                                        MensajesCalculo& mensajes);

}  // namespace vindaro::resultados
