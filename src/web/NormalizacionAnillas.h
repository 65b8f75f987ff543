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
inline const QString kAnillasSinCifras =
    QStringLiteral("Anillas no corregidas porque no llevan de una a siete cifras tras ESP o CAN: ");

// The active web rings of the club `codigoClub` (trimmed; its web
// identifier from the main database) shorter than ten characters, "ESP" or
// "CAN" in any case followed by digits only, rewritten in capitals with the
// digits zero-padded to seven, in one web unit. Progress "Anilla corregida
// antes : <old> Ahora : <new>" per ring. Each ring read ends in one count:
// rewritten; left, its new form already on the web for that year; left,
// "ESP" or "CAN" not followed by one to seven digits only ("ESP",
// "esp12a45"); or, of another type (other letters, or none, before the
// digits: "FR12345", "ES12"), passed over by rule, counted, not told (the
// census analysis tells a ring without type). Messages: "El club no
// existe." (information, "VINDARO") when a code given is not on the web,
// nothing changed; else one message with the count of rings rewritten:
// "Traspaso realizado con éxito." (information, "VINDARO") when no ring
// was left, otherwise a warning "Traspaso realizado en parte." with
// kAnillasNoCorregidas + n and the rings left named ("<old> (<year>): ya
// existe <new>"), then kAnillasSinCifras + n and those named ("<old>
// (<year>)"), each list kAnillasNombradas at most; a web failure: one
// critical message with its cause, nothing changed. `cuenta`, when given,
// gets the counts once the unit is confirmed (copiadas: rewritten).
std::vector<Mensaje> normalizarAnillasWeb(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub,
                                          const ProgresoCenso& progreso = {}, CuentaCopiaCenso* cuenta = nullptr);

}  // namespace vindaro::web
