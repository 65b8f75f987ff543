#pragma once
// The member register: a member as the member card shows and stores it,
// the card's own checks on Accept, provisional licences, the delete guard,
// the clock types of the clock-terminal database and the search line by
// club and member code. No window: each function takes what it needs and
// returns what it finds or the message to show.

#include "app/Claves.h"
#include "app/Datos.h"
#include "app/Ficha.h"
#include "app/Mensaje.h"
#include "app/Validaciones.h"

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

// A member as stored in `Socio`, for the columns the member card writes.
// The columns written elsewhere (`idPasarelaSocio`, `LicenciaNacional`,
// `LicenciaCanaria`) are not read here and a save leaves them as they are.
struct Socio {
  QString Club, Codigo;
  QString Nombre, Apellidos;
  QDate FAlta;  // invalid: no date (stored "1900-01-01")
  QString DNI, Licencia;
  bool Baja = false;
  QString Observacion;
  QString Calle, Num, Piso, Puerta, Localidad, CP, Provincia, TelefonoA, TelefonoB, FAX;
  // Read: the stored value (0 when none). Saved: nothing leaves the stored
  // value as it is (0 on a new row).
  std::optional<std::int32_t> CoordenadaX, CoordenadaY;
  QString CalleP, NumP, PisoP, PuertaP, LocalidadP, CPP, ProvinciaP;
  // Read: the stored clock type, nothing when the column is missing or
  // empty. Saved only when the column exists; nothing leaves it as stored.
  std::optional<std::int32_t> idReloj;
};

// A member from a row of `Socio` (SELECT *). A text holding only the one
// blank that an empty field is saved as reads as empty.
Socio socioDesdeFila(const Fila& f);
// The member with that key; nothing when there is none. Throws ErrorBD.
std::optional<Socio> leerSocio(const QSqlDatabase& db, const ClaveSocio& clave);
// The columns a save writes, by name: the card's own, the coordinates and
// the clock only when they hold a value, the clock only when `conReloj`
// (the column exists).
Fila camposSocio(const Socio& s, bool conReloj);
// Stores the member (added when its key is new, else updated) with the
// empty-field defaults; other columns keep their values. Throws ErrorBD
// when the write fails.
void guardarSocio(const QSqlDatabase& db, const Socio& s);

// ---- The card's boxes -------------------------------------------------------

// What the boxes of the member card hold, as shown or typed.
struct FichaSocio {
  QString Club, Codigo;
  QString Nombre, Apellidos;
  QString FAlta;  // "dd/mm/yyyy"; empty (or the empty mask) for no date
  QString DNI;
  bool tramite = false;  // "En Trámite" ticked
  QString Licencia;      // a typed licence, a provisional proposal or a stored licence
  bool Baja = false;
  QString Observacion;
  QString Calle, Num, Piso, Puerta, Localidad, CP, Provincia, TelefonoA, TelefonoB, FAX;
  QString CoordenadaX, CoordenadaY;  // grouped "#,#"; empty for 0
  QString CalleP, NumP, PisoP, PuertaP, LocalidadP, CPP, ProvinciaP;
  std::optional<std::int32_t> idReloj;  // the clock chosen in the list; nothing when none
};

// A clock type of the clock-terminal database.
struct TipoReloj {
  std::int32_t idReloj = 0;
  QString Reloj;
};

// The boxes showing a member. The clock is chosen only when the member's
// clock is one of `relojes`; a clock not in the list shows none.
FichaSocio fichaDeSocio(const Socio& s, const std::vector<TipoReloj>& relojes);
// The boxes of a cleared card: everything empty but the club code, which
// a new member takes from the member shown before; the DNI box kDniVacio.
FichaSocio fichaSocioVacia(const QString& club);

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

// A refusal of Accept: the message and the field whose box takes the focus.
struct RechazoSocio {
  Mensaje mensaje;
  QString campo;  // "Licencia", "FAlta", "CoordenadaX" or "CoordenadaY"
};

// The member card's own checks on Accept, after the key checks: the
// licence (required; not used by any member but the one shown, `mostrado`,
// unless the card holds a new member), the joining date and the loft
// coordinates. Passed, the member to store: a new member's codes padded
// with zeros; the licence, with "En Trámite" ticked and a provisional
// proposal in the box, in its short form (licenciaTramiteCorta); a stored
// licence kept as it stands. Throws ErrorBD when the licence cannot be
// looked up.
struct SocioAceptado {
  std::optional<Socio> socio;
  std::optional<RechazoSocio> rechazo;
};
SocioAceptado aceptarFichaSocio(const QSqlDatabase& db, const FichaSocio& ficha,
                                const std::optional<ClaveSocio>& mostrado, bool nuevo);

// The boxes as the record card hands them to its checks and its save: each
// box under its field's name, "tramite" for En Trámite and "idReloj" null
// when no clock is chosen.
Fila filaDeFichaSocio(const FichaSocio& f);
FichaSocio fichaSocioDeFila(const Fila& f);

// The member card on the main database of an installation: the record card
// with the member's own checks on Accept and a save of the card's own
// columns only.
// The rules of the card.
const ValoresFicha& valoresSocios();
FichaRegistro<Fila> fichaSocios(const QSqlDatabase& db, const QString& clubInstalacion);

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
QString mensajeSocioDuplicado(const Fila& encontrado);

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

// The member of the search line: the club code exactly as typed (not
// padded) and the member code padded to four digits when it is a number.
// Nothing when either box is empty or no member has that key.
std::optional<Socio> buscarSocioLinea(const QSqlDatabase& db, const QString& club, const QString& socio);

}  // namespace vindaro
