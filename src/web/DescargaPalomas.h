#pragma once
// The installation club's pigeons brought from the web into the pigeon
// register, and the two commands that go with it: three-digit member codes
// made four-digit, and the web's flight-roster flags cleared for the
// club's pigeons that no local flight roster holds.
//
// Each command reads its web rows whole on one connection (the run's
// ConexionWeb), then writes its database in one unit: the pigeon register
// in one Transaccion on the main database, the web flags in one web unit.
// Nothing here shows a message: each command returns the messages of its
// run for the window to show, and its progress texts go to a callback.

#include "app/comun/Mensaje.h"
#include "app/comun/TextosWeb.h"
#include "web/ConexionWeb.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

namespace vindaro::web {

inline const QString kSocioNoEnWeb = QStringLiteral("El socio no existe.");
inline const QString kTraspasoRealizado = QStringLiteral("Traspaso realizado.");
inline const QString kPreguntaRedescarga =
    QStringLiteral("Ya se han descargado las palomas PICHONES. ¿Desea volver a descargar?.");
inline const QString kCodigosNoCambiados =
    QStringLiteral("No se ha cambiado el código de estos socios, porque su club ya tiene un socio con el código de "
                   "cuatro cifras: ");
inline const QString kNadaQueRecodificar =
    QStringLiteral("No hay ningún socio con código de tres cifras: no se ha cambiado ningún código.");

// A progress text for the caller's progress line.
using ProgresoTexto = std::function<void(const QString&)>;

// The year a year box gives: its leading number ("2014 " and "2014a" give
// 2014); 0 when it does not begin with a digit or the number is past any int.
int anioDeCajaDescarga(const QString& texto);

struct PeticionDescarga {
  QString club;         // the installation club
  int anio = 0;         // the ring year asked for
  bool adultas = false; // false: the pigeons of that year; true: of the years before it
  QString socio;        // a member code as typed (trimmed); empty: the whole club
};

// Whether the download must first ask kPreguntaRedescarga: young pigeons of
// the whole club when the register already holds a pigeon of that year, of
// any club. Throws ErrorBD.
bool pideConfirmarRedescarga(const QSqlDatabase& principal, const PeticionDescarga& p);

struct ResultadoDescarga {
  std::vector<Mensaje> mensajes;
  int tomadas = 0;    // web rows taken (counted on the progress line)
  int guardadas = 0;  // pigeons written to the register, new or changed
  int yaEstaban = 0;  // pigeons the register already held with every downloaded value
  int dejadas = 0;    // web rows left out, told in the closing warning
};

// Downloads the club's active web pigeons of the year (or of the years
// before it) for the whole club or the member, into Paloma, in one unit.
// A row is taken when its ring is ten characters once trimmed, its
// member has a code of at most four characters once trimmed, it has a
// year, and the register holds its member in the club (SociosDelRegistro:
// the code trimmed, three digits the same member as four with a leading
// zero); a row whose member the register lacks is left out, named under
// that member's club and code. A taken row is stored when its ring begins
// with ESP or CAN in any case, under the trimmed ring in the web's case
// and the member's code as the register holds it. A ring and year on two
// web rows is stored from the last of them that is taken. A pigeon
// already there keeps its parents.
// Each web row read ends stored (guardadas), already there unchanged
// (yaEstaban) or left out (dejadas): kTraspasoRealizado only when none is
// left out, else a warning "Traspaso realizado en parte." that names them
// by why (FilasDejadas). Progress:
// "N/k-club/member/pigeon" for each taken row, k from 2. The web
// unreachable, the club not on the web or the member not found: the
// message and nothing written. A local failure throws ErrorBD.
ResultadoDescarga descargarPalomas(const QSqlDatabase& principal, ConexionWeb& web, const PeticionDescarga& p,
                                   const ProgresoTexto& progreso = {});

// Gives every member whose code is three digits, in every club, the same
// number with a leading zero in Socio, Paloma and PaloConc of its club, in
// one unit. A member whose four-digit code is already taken in its club is
// left as it is and named in a warning (the run "realizado en parte", or
// no code changed); "Traspaso realizado." (information) when every one
// changed, and kNadaQueRecodificar (information) when no member has such a
// code. Throws ErrorBD.
std::vector<Mensaje> recodificarSocios(const QSqlDatabase& principal);

// What the flight-roster push did with each active web pigeon of the
// club: its flag cleared (quitadas), nothing to change (yaEstaban: off a
// local roster and off the web's, or on both), or left out (dejadas: on a
// local roster but not on the web's, which this push never sets).
struct ResultadoListasViaje {
  std::vector<Mensaje> mensajes;
  int quitadas = 0;
  int yaEstaban = 0;
  int dejadas = 0;
};

// Clears the web flight-roster flag (EnListaViaje) of every active web
// pigeon of the club that no local flight roster holds (ring and year, any
// owner), in one web unit; progress "Paloma : ring/year" for each. The web
// unreachable or the club not on the web: the message and nothing changed.
// No message when no pigeon is left out; else a warning that names them.
// A local failure throws ErrorBD, and so does a row the web refuses (the
// whole push undone).
ResultadoListasViaje actualizarWebConListasViaje(const QSqlDatabase& principal, ConexionWeb& web,
                                                 const QString& club, const ProgresoTexto& progreso = {});

}  // namespace vindaro::web
