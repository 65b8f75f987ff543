#pragma once
// The pigeon register: a pigeon as the pigeon card shows and stores it
// (ring type and seven digits with the year as its key, owner, colour,
// sex, flight state, withdrawal, parents, chip), the card's checks on
// Accept, the ring search and the parent lookup. No window: each function
// takes what it needs and returns what it finds or the message to show.

#include "app/Datos.h"
#include "app/Ficha.h"
#include "app/Mensaje.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace vindaro {

inline constexpr int kDigitosAnilla = 7;   // the ring box
inline constexpr int kAnchoAnioAnilla = 4;  // the year box
inline constexpr int kAnchoColorPaloma = 20;
inline constexpr int kAnchoChip = 20;
inline constexpr int kAnchoMotivoBaja = 250;
inline const QString kTipoAnillaPorDefecto = QStringLiteral("ESP");

inline const QString kAnioCuatroDigitos = QStringLiteral("Debe indicar 4 dígitos en el año.");
inline const QString kColorDemasiadoLargo = QStringLiteral("El tamaño del campo no puede ser mayor de 20 caracteres.");
inline const QString kPadreNoExiste = QStringLiteral("El nº de anilla de la paloma no existe.");
inline const QString kPalomaNoExiste = QStringLiteral("La paloma no existe.");

// The ring box filled with zeros on the left to seven digits; a blank box
// stays empty.
QString rellenarAnilla(const QString& digitos);
// The ring text of a type and a ring box: the type followed by the seven
// digits; empty when the ring box is blank.
QString anillaDeCajas(const QString& tipo, const QString& digitos);

// What the boxes of the pigeon card hold, as shown or typed.
struct FichaPaloma {
  QString tipo, digitos, anio;  // the key: ring type, ring box, year box
  QString Chip, Club, Socio, Color;
  bool Sexo = false;    // "Macho"
  bool AVuelo = false;  // "A vuelo"
  bool Baja = false;
  QString MotivoBaja;
  QString tipoP, digitosP, anioP, ColorP;  // the sire
  QString tipoM, digitosM, anioM, ColorM;  // the dam
};

// The boxes showing a stored pigeon. A ring that is not ten characters
// long (an older all-digit ring) shows whole in the ring box with no type.
// A parent whose ring is blank or "0" shows the type "ESP" with empty ring
// and year boxes.
FichaPaloma fichaDePaloma(const Fila& f);

// The boxes as the record card hands them to its checks and its save:
// NAnilla built from the type and the ring box, "Año" the year box
// trimmed, the parents' rings as their boxes give them (blank: no parent,
// year 0), the rest as typed.
Fila filaDeFichaPaloma(const FichaPaloma& f);

// The pigeon card on the main database: the record card with the year
// check and the owner lookups before the rights check, the owner check
// for new pigeons and owner changes after the key checks, and a save of
// the card's own columns.
// The rules of the card.
const ValoresFicha& valoresPalomas();
FichaRegistro<Fila> fichaPalomas(const QSqlDatabase& db, const QString& clubInstalacion);

// The colour names the card's colour lists offer, in Spanish order.
QStringList nombresColores(const QSqlDatabase& db);

// The colour of the pigeon with that ring and year (the parent lookup);
// nothing when there is no such pigeon or the year is not a number.
std::optional<QString> colorDePaloma(const QSqlDatabase& db, const QString& anilla, const QString& anio);

// The ring search: the key of the pigeon with that full ring text (type
// and digits, in any letter case) and year.
struct BusquedaAnilla {
  bool buscada = false;               // false: empty ring or a year that is no number above 0
  std::optional<QVariantList> clave;  // the stored key when found
};
BusquedaAnilla buscarPalomaPorAnilla(const QSqlDatabase& db, const QString& anilla, const QString& anio);

}  // namespace vindaro
