#pragma once
// The member register: a member as the member card shows and stores it,
// the card's own checks on Accept, provisional licences, the delete guard,
// the clock types of the clock-terminal database and the search line by
// club and member code. No window: each function takes what it needs and
// returns what it finds or the message to show.

#include "app/datos/Claves.h"
#include "app/datos/Datos.h"
#include "app/reglas/Ficha.h"
#include "app/comun/Mensaje.h"
#include "app/datos/Tabla.h"
#include "app/reglas/Validaciones.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vindaro {

// Widths of the member's key boxes and of the licence box.
inline constexpr int kAnchoClubSocio = 5;
inline constexpr int kAnchoCodigoSocio = 4;
inline constexpr int kAnchoLicencia = 5;          // a typed licence
inline constexpr int kAnchoLicenciaTramite = 11;  // a provisional proposal, "T/38007-001"

// What the DNI box holds on a cleared card (and is stored when left so).
inline const QString kDniVacio = QStringLiteral("        - ");

// A member as stored in `Socio`, every column of the table. The member
// card does not show the columns written elsewhere (`LicenciaNacional`,
// `LicenciaCanaria`, `idPasarelaSocio`): a save from the card leaves them
// as they are.
struct Socio {
  QString Club, Codigo;
  QString Nombre, Apellidos;
  QDate FAlta;  // invalid: no date (stored "1900-01-01")
  QString DNI;
  // A typed licence, a provisional one as stored ("T0701"), or on the card
  // a provisional proposal ("T/38007-001", stored in its short form).
  QString Licencia;
  bool Baja = false;
  QString Observacion;
  QString Calle, Num, Piso, Puerta, Localidad, CP, Provincia, TelefonoA, TelefonoB, FAX;
  // Read: the stored value (nothing for none, shown as 0). Saved: nothing
  // leaves the stored value as it is (0 on a new row).
  std::optional<std::int32_t> CoordenadaX, CoordenadaY;
  QString CalleP, NumP, PisoP, PuertaP, LocalidadP, CPP, ProvinciaP;
  // Read: the stored clock type, nothing when the column is missing or
  // empty. Saved only when the column exists; nothing leaves it as stored.
  std::optional<std::int32_t> idReloj;
  std::int32_t LicenciaNacional = 0;  // a Yes/No as stored (-1 or 1: yes)
  QString LicenciaCanaria;
  std::int64_t idPasarelaSocio = 0;  // only where the table has the column (web option)

  // Set by the card only, never stored: a box whose text reads as no value
  // (a date half typed, a coordinate of more than seven digits), as typed;
  // Accept refuses the member naming that box.
  struct Tecleado {
    std::optional<QString> FAlta, CoordenadaX, CoordenadaY;
  } tecleado;

  ClaveSocio clave() const { return {Club, Codigo}; }
};

// The descriptor of Socio: every column; for a database, the one matching
// its table (the clock and web columns only where it has them).
const Tabla<Socio>& tablaSocios();
const Tabla<Socio>& tablaSocios(const QSqlDatabase& db);
// The columns of Socio the member card does not show.
const QStringList& columnasSocioFueraDeFicha();

// The member with that key; nothing when there is none. Throws ErrorBD.
std::optional<Socio> leerSocio(const QSqlDatabase& db, const ClaveSocio& clave);
// Stores the member (added when its key is new, else updated) with the
// empty-field defaults; coordinates and clock left empty keep their stored
// values, the columns the card does not show are not touched. Throws
// ErrorBD when the write fails.
void guardarSocio(const QSqlDatabase& db, const Socio& s);

// ---- The card's boxes -------------------------------------------------------

// A clock type of the clock-terminal database.
struct TipoReloj {
  std::int32_t idReloj = 0;
  QString Reloj;
};

// The clock the card's list shows for a member: his clock when it is one
// of `relojes`; nothing for none, 0 or a clock not in the list.
std::optional<std::int32_t> relojElegido(const Socio& s, const std::vector<TipoReloj>& relojes);

// The joining-date box read: an empty box (only blanks and slashes) gives
// an invalid QDate (no date); "dd/mm/yyyy" of a real day gives that day;
// anything else (an incomplete or impossible date) gives nothing.
std::optional<QDate> leerFechaCaja(const QString& texto);
// Leaving the date box: refused with "La fecha introducida no es
// correcta." when it holds neither nothing nor a real date.
Comprobacion comprobarFechaCaja(const QString& texto);

// A loft coordinate box read: nothing typed gives an empty value (the
// stored coordinate is kept); a whole number of up to seven digits, dots
// of grouping allowed, gives that number; anything else is refused with a
// message naming the box (`eje` "X" or "Y").
Hallazgo<std::optional<std::int32_t>> leerCoordenadaPalomar(const QString& texto, const QString& eje);
// The text a coordinate box shows once left: the number grouped in
// thousands ("" for 0); a text that cannot be read stays as typed, for
// Accept to refuse.
QString coordenadaAlSalir(const QString& texto);

// The joining-date box and the coordinate boxes read into the member; a
// box that reads as no value is kept as typed in `tecleado`.
void ponerFechaAlta(Socio& s, const QString& caja);
void ponerCoordenadas(Socio& s, const QString& x, const QString& y);

// Where the member card puts the focus after a refusal of Accept
// (SalidaFicha::foco): the refused field's box; Clave, the first key box.
enum class FocoSocio { Clave, Licencia, FAlta, CoordenadaX, CoordenadaY };

// A refusal of Accept: the message and the field whose box takes the focus.
struct RechazoSocio {
  Mensaje mensaje;
  FocoSocio foco = FocoSocio::Clave;
};

// The member card's own checks on Accept, after the key checks: the
// licence (required; not used by any member but the one shown, `mostrado`,
// unless the card holds a new member), the joining date and the loft
// coordinates. Passed, the member to store: a new member's codes padded
// with zeros; a provisional proposal in the licence box in its short form
// (licenciaTramiteCorta); a stored licence kept as it stands. Throws
// ErrorBD when the licence cannot be looked up.
struct SocioAceptado {
  std::optional<Socio> socio;
  std::optional<RechazoSocio> rechazo;
};
SocioAceptado aceptarFichaSocio(const QSqlDatabase& db, const Socio& tecleado,
                                const std::optional<ClaveSocio>& mostrado, bool nuevo);

// The member card on the main database of an installation: the record card
// with the member's own checks on Accept and a save of the card's own
// columns only.
// The rules of the card.
const ValoresFicha& valoresSocios();
FichaRegistro<Socio> fichaSocios(const QSqlDatabase& db, const QString& clubInstalacion);

// ---- Provisional licences ("En Trámite") ------------------------------------

// The proposal for a provisional licence in `club`: "T/", the club code
// padded to five digits, "-" and the next number of the one sequence of
// all clubs in three digits: one more than the highest number held in the
// last two characters of a licence beginning with "T" ("001" when there is
// none; licences whose last two characters are not digits are passed
// over). Refused with a message once 99 is taken. Throws ErrorBD.
Hallazgo<QString> SiguienteLicenciaTramite(const QSqlDatabase& db, const QString& club);
// The stored short form of a provisional licence: "T", the last two
// digits of the padded club code, the last two characters of the proposal.
QString licenciaTramiteCorta(const QString& club, const QString& propuesta);
// A stored licence that is provisional: it begins with "T".
bool esLicenciaTramite(const QString& licencia);

// ---- Key checks, delete guard -------------------------------------------------

// The member card's texts of the key checks.
inline const QString kSocioCodigoVacio = QStringLiteral("El código del club y del socio no puede ser un valor nulo.");
// The duplicate-key text naming the member found (its Club, Codigo, Nombre).
QString mensajeSocioDuplicado(const Socio& encontrado);

// Refuses the delete of a member who owns pigeons.
Comprobacion comprobarBorradoSocio(const QSqlDatabase& db, const ClaveSocio& clave);

// ---- Clock types ------------------------------------------------------------------

// The clock list of the card: the rows of `Reloj` of the clock-terminal
// database at `rutaTerminal`, in table order. When that database cannot be
// opened or read, an empty list and the critical message "ERROR:" with the
// cause.
struct ListaRelojes {
  std::vector<TipoReloj> relojes;
  std::optional<Mensaje> error;
};
ListaRelojes cargarRelojes(const QString& rutaTerminal);

// ---- Search line --------------------------------------------------------------------

// The member of the search line, from the key as typed: the club code
// exactly as typed (not padded) and the member code padded to four digits
// when it is a number. Nothing when either box is empty or no member has
// that key.
std::optional<Socio> buscarSocioLinea(const QSqlDatabase& db, const ClaveSocio& tecleada);

}  // namespace vindaro
