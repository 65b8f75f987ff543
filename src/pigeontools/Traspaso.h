#pragma once
// Changing the owner of pigeons: the move of chosen pigeons of one member to
// another, and the transfer of a whole member, with every row that carries
// his key, to a new club and member code. Each runs as one unit: all of it
// or nothing.

#include "app/datos/Claves.h"
#include "app/comun/Avance.h"
#include "app/comun/Mensaje.h"
#include "app/reglas/Validaciones.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <vector>

namespace vindaro::traspaso {

// A table that carries a member's key: its club column and its member
// column; where its rows are also a pigeon's, the ring and year columns.
struct TablaConSocio {
  const char* tabla;
  const char* club;
  const char* socio;
  const char* anilla = nullptr;  // none: the rows are the member's alone
  const char* anio = nullptr;
};
// Every table of the main database that carries a member's key, as a new
// database and the start-up upgrades lay it out: the whole-member transfer
// re-keys each of them, the member register last, and the pigeon move
// re-keys the rows of the moved rings in those that name a ring. A test
// reads the schema and fails when a table with such a key is missing here.
// Prensa names a ring but is left out of the pigeon move: it holds one row
// per member (unique on club and member), the best pigeon of the last
// press listing, which empties and refills it.
inline constexpr std::array<TablaConSocio, 17> kTablasConSocio{{
    {"CambioPaloma", "Club", "Socio"},
    {"ClasificacionFinal", "Club", "Socio"},
    {"Enceste", "Club", "Socio"},
    {"ErroresPaloConc", "Club", "Socio", "Paloma", "Año"},
    {"ErroresPaloma", "Club", "Socio", "NAnilla", "Año"},
    {"errortraspaso", "Club", "Socio", "Paloma", "Año"},
    {"NumeroPalomas", "Club", "Socio"},
    {"PaloConc", "Club", "Socio", "Paloma", "Año"},
    {"PaloconcEnceste", "Club", "Socio", "Paloma", "Año"},
    {"PaloSeriApuestasSeries", "Club", "CodigoSocio"},
    {"PaloSeriApuestasSeriesResultados", "Club", "CodigoSocio"},
    {"Prensa", "club", "socio"},
    {"SerieAux", "Club", "Socio", "Paloma", "Año"},
    {"SocioEnceste", "Club", "Codigo"},
    {"PalomaEnceste", "Club", "Socio", "NAnilla", "Año"},
    {"Paloma", "Club", "Socio", "NAnilla", "Año"},
    {"Socio", "Club", "Codigo"},
}};

// The statement that re-keys a member in one table: destination club and
// member, then origin club and member, as values.
QString sentenciaTraspasoSocio(const TablaConSocio& tabla);
// The statement that re-keys the rows of some rings of a member in one
// table that names a ring: destination club and member, origin club and
// member, then the rings as a JSON list of [ring, year] pairs.
QString sentenciaTraspasoPalomas(const TablaConSocio& tabla);

// The messages of the transfer.
inline const QString kFaltanDatos =
    QStringLiteral("Debe indicar los datos del socio origen y los datos del socio destino.");
inline const QString kMismoSocio = QStringLiteral("El socio origen y el socio destino son el mismo.");
inline const QString kNoExisteSocio = QStringLiteral("No existe el socio a traspasar.");
inline const QString kDestinoExiste = QStringLiteral(
    "El socio destino ya existe. Indique un código de socio libre para traspasar el socio.");
inline const QString kNingunaMarcada = QStringLiteral("No se ha marcado ninguna paloma.");
inline const QString kProblemasBaseDatos =
    QStringLiteral("Por problemas de la base de datos, no se puede realizar la operación.");

// Codes as the boxes pad them: trimmed, zeros on the left to five (club)
// or four (member) characters; an empty code becomes all zeros.
QString codigoClub(const QString& texto);
QString codigoSocio(const QString& texto);

// A transfer's check: when refused, the message to show and the code box
// to select again (0 origin club, 1 origin member, 2 destination club, 3
// destination member); the names its lookups found, for the window's
// labels and the report (empty where a lookup was not reached or failed).
struct ComprobacionTraspaso {
  bool valido = true;
  Mensaje mensaje;
  int caja = 0;
  ClubHallado clubOrigen, clubDestino;
  SocioHallado socioOrigen, socioDestino;

  void rechazar(TipoMensaje tipo, const QString& texto, int c) {
    valido = false;
    mensaje = Mensaje{tipo, QString(), texto};
    caja = c;
  }
};

// One pigeon of a member as the transfer lists it.
struct PalomaSocio {
  Anilla anilla;
  bool baja = false;  // withdrawn: never moved from the list
};

// The member's pigeons in the order of the owner index (club, member), then
// ring and year. Throws ErrorBD.
std::vector<PalomaSocio> palomasDeSocio(const QSqlDatabase& db, const ClaveSocio& socio);

// What a pigeon move did: the rings moved (a ring no longer the origin's is
// left out) and the owner they now have, for whatever tells the federation.
struct PalomasMovidas {
  ComprobacionTraspaso comprobacion;  // refused: the reason, and nothing moved
  std::vector<Anilla> movidas;
  ClaveSocio destino;
};

// Checks the members of a pigeon move: the four codes given, both clubs and
// both members in the register (the lookups' warnings), the two members
// different. Throws ErrorBD.
ComprobacionTraspaso comprobarSocios(const QSqlDatabase& db, const ClaveSocio& origen, const ClaveSocio& destino);

// Moves the given pigeons of `origen` to `destino`: their club and member
// become the destination's and their federative flag is cleared; no other
// field changes. The rows of the moved rings in every other table of
// kTablasConSocio that names a ring move with them. Refused, before any
// change, when the members fail the check above or when no ring is given.
// One unit: a row that cannot be saved leaves every table as it was, by
// ErrorBD.
PalomasMovidas moverPalomas(const QSqlDatabase& db, const ClaveSocio& origen, const ClaveSocio& destino,
                            const std::vector<Anilla>& anillas);

// What a whole-member transfer did: the rows re-keyed in each table of
// kTablasConSocio, in its order.
struct SocioTraspasado {
  ComprobacionTraspaso comprobacion;  // refused: the reason, and nothing changed
  bool cancelado = false;             // stopped when asked: nothing changed
  std::array<int, kTablasConSocio.size()> filas{};
  int total() const;
};

// Checks a whole-member transfer before asking the user: both members
// differ, the origin member exists, the destination club exists and the
// destination member does not (no two members are merged). Throws ErrorBD.
ComprobacionTraspaso comprobarTraspasoSocio(const QSqlDatabase& db, const ClaveSocio& origen, const ClaveSocio& destino);

// Re-keys `origen` as `destino` in every table of kTablasConSocio after the
// checks above, one statement per table, in one unit. A row whose new key
// already exists, a missing table or any other failure leaves every table
// as it was, by ErrorBD. Tells `avance` each table before it; a stop asked
// before the last table leaves every table as it was (`cancelado`).
SocioTraspasado traspasarSocio(const QSqlDatabase& db, const ClaveSocio& origen, const ClaveSocio& destino,
                               Avance& avance = ningunAvance());

}  // namespace vindaro::traspaso
