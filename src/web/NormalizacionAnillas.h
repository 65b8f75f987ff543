#pragma once
// The club's web rings brought to the ten-character form (three letters
// and seven digits).

#include "app/comun/Mensaje.h"
#include "web/BaseCenso.h"
#include "web/ConexionWeb.h"
#include "web/TraspasosCenso.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace vindaro::web {

inline const QString kAnillasNoCorregidas = QStringLiteral("Anillas no corregidas porque ya existen: ");

// The active web rings of the club `codigoClub` (trimmed; its web
// identifier from the main database) shorter than ten characters, "ESP" or
// "CAN" in any case followed by digits only, rewritten in capitals with the
// digits zero-padded to seven, in one web unit. Progress "Anilla corregida
// antes : <old> Ahora : <new>" per ring. A ring whose new form the web
// already holds for that year is left and counted. Messages: "El club no
// existe." (information, "VINDARO") when a code given is not on the web,
// nothing changed; else one message with the count of rings rewritten:
// "Traspaso realizado con éxito." (information, "VINDARO") when no ring
// was left, otherwise a warning "Traspaso realizado en parte." with
// kAnillasNoCorregidas + n and the rings left named ("<old> (<year>): ya
// existe <new>"); a web failure: one critical message with its cause,
// nothing changed.
std::vector<Mensaje> normalizarAnillasWeb(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub,
                                          const ProgresoCenso& progreso = {});

}  // namespace vindaro::web
