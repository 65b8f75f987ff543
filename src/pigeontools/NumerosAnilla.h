#pragma once
// The forms a ring takes: the ten-character ring number stored wherever a
// table refers to a pigeon (type code and seven-digit serial, ESP0001234),
// the pigeon text that lists show (ESP0001234-2023), the line of the quick
// entry's list (ESP0001234 - 2023), and the bare numeric ring of databases
// of the earlier format with its mapping to a ring number.

#include "app/datos/Claves.h"

#include <QString>
#include <array>
#include <optional>

namespace vindaro::anillas {

// Digits of a ring number's serial.
inline constexpr int kDigitosSerie = 7;

// The ring number of a type code and a serial: the serial with leading
// zeros to seven digits behind the code ("ESP", 12 → ESP0000012). A serial
// typed with seven digits is used unchanged.
QString AnillaEspCan(const QString& tipo, const QString& serie);
QString AnillaEspCan(const QString& tipo, qint64 serie);

// The pigeon text: ring number, "-" and year (ESP0001234-2023).
QString TextoAnillaAño(const Anilla& anilla);
// A pigeon text split at its first "-": the left part the ring number, the
// right part the year. Nothing when there is no "-" or the year is no
// whole number.
std::optional<Anilla> anillaDeTexto(const QString& texto);

// The quick entry's list line: ring number, " - " and year.
QString lineaListaRapida(const Anilla& anilla);
// A list line read back by position: three characters of type, seven of
// serial, the last four the year. Nothing when the line is too short or
// the year is no number.
std::optional<Anilla> anillaDeLineaListaRapida(const QString& linea);

// Mapping a ring of the earlier numeric format to a ring number, in two
// steps run over every ring-bearing table, the Canary step first.
// Canary step: a value of exactly "90" and six digits becomes "CAN0" and
// its last six characters; any other value, nothing.
std::optional<QString> anillaCanariaDeNumerica(const QString& valor);
// National step: a value that does not begin with "CAN" becomes "ESP" and
// the last seven characters of "0000000" joined in front of it; a value
// beginning with "CAN" is left as it is. Running it again over converted
// rings changes nothing.
QString anillaNacionalDeNumerica(const QString& valor);

// A table that carries a ring, its ring and year columns.
struct TablaConAnilla {
  const char* tabla;
  const char* anilla;
  const char* anio;
};
// The eleven ring-bearing tables the conversions rewrite, in their order:
// the pigeon register last.
inline constexpr std::array<TablaConAnilla, 11> kTablasConAnilla{{
    {"errores de pegado", "NAnilla", "Año"},
    {"ErroresPaloConc", "Paloma", "Año"},
    {"ErroresPaloma", "NAnilla", "Año"},
    {"ErroresPaloSeri", "Paloma", "Año"},
    {"errortraspaso", "Paloma", "Año"},
    {"PaloConc", "Paloma", "Año"},
    {"PaloSeri", "Paloma", "Año"},
    {"PaloSeriApuestas", "Paloma", "Año"},
    {"PaloSeriApuestasResultados", "Paloma", "Año"},
    {"SerieAux", "Paloma", "Año"},
    {"Paloma", "NAnilla", "Año"},
}};

}  // namespace vindaro::anillas
