#pragma once
// The pigeon register: a pigeon as the pigeon card shows and stores it
// (ring type and seven digits with the year as its key, owner, colour,
// sex, flight state, withdrawal, parents, chip), the card's checks on
// Accept, the ring search and the parent lookup. No window: each function
// takes what it needs and returns what it finds or the message to show.

#include "app/datos/Claves.h"
#include "app/datos/Datos.h"
#include "app/reglas/Ficha.h"
#include "app/datos/Tabla.h"

#include <array>
#include <utility>
#include "app/comun/Mensaje.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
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

// A pigeon (a row of Paloma, every column) with its owner, state and
// parents. A parent with no ring has a blank ring and year 0. Chip, Censo
// and idPasarelaPaloma are kept only where the table has the column (web
// option). The pigeon card does not show ConcursoFederativo, Censo and
// idPasarelaPaloma: a save from the card leaves them as they are.
struct Paloma {
  QString NAnilla;
  qint64 Anio = 0;  // column "Año"
  QString Chip, Club, Socio, Color;
  bool Sexo = false;    // "Macho"
  bool AVuelo = false;  // "A vuelo"
  bool Baja = false;
  QString MotivoBaja;
  QString NAnillaP;
  qint64 AnioP = 0;
  QString ColorP;
  QString NAnillaM;
  qint64 AnioM = 0;
  QString ColorM;
  std::int32_t ConcursoFederativo = 0;  // a Yes/No as stored (-1 or 1: yes)
  std::int64_t Censo = 0;
  std::int64_t idPasarelaPaloma = 0;
};

// The descriptor of Paloma: every column; for a database, the one matching
// its table (the web columns only where it has them).
const Tabla<Paloma>& tablaPalomas();
const Tabla<Paloma>& tablaPalomas(const QSqlDatabase& db);
// The columns of Paloma the pigeon card does not show.
const QStringList& columnasPalomaFueraDeFicha();

// The ring boxes of a stored ring: the type and the seven digits; a ring
// that is not ten characters long (an older all-digit ring) shows whole in
// the ring box with no type.
std::pair<QString, QString> cajasAnilla(const QString& anilla);
// A parent's type, ring and year boxes: a ring that is blank or "0" is no
// parent and shows the type "ESP" with empty boxes.
std::array<QString, 3> cajasPadre(const QString& anilla, qint64 anio);
// The year box of a year (empty for 0), and the year a box gives: 0 unless
// it holds four digits.
QString anioParaCaja(qint64 anio);
qint64 anioDeCaja(const QString& texto);

// The pigeon card on the main database: the record card with the year
// check and the owner lookups before the rights check, the owner check
// for new pigeons and owner changes after the key checks, and a save of
// the card's own columns.
// The rules of the card.
const ValoresFicha& valoresPalomas();
FichaRegistro<Paloma> fichaPalomas(const QSqlDatabase& db, const QString& clubInstalacion);

// The colour names the card's colour lists offer, in Spanish order.
QStringList nombresColores(const QSqlDatabase& db);

// The colour of the pigeon with that ring (the parent lookup); nothing
// when there is no such pigeon.
std::optional<QString> colorDePaloma(const QSqlDatabase& db, const Anilla& paloma);

// The ring search: the stored key of the pigeon with that full ring text
// (type and digits, in any letter case) and year; nothing when there is
// none.
std::optional<QVariantList> buscarPalomaPorAnilla(const QSqlDatabase& db, const Anilla& paloma);

}  // namespace vindaro
