#pragma once
// Start of a run and its orderly end, without any window: the run flag,
// the main database (created when missing, checked when present), the
// currency format, the login check and the installation's programmer code.

#include <QSqlDatabase>
#include <QString>

#include "app/reglas/ParametrosSistema.h"
#include "app/reglas/ResumenClave.h"

#include <functional>
#include <optional>

namespace vindaro {

// Holds a working folder for one run of the program, so that a second
// start on the same folder does not work beside the first on the same
// databases. The hold is an advisory lock on a file of the folder
// (Vindaro.bloqueo, created private to its owner); the system releases
// it when the run ends, however it ends.
class BloqueoCarpeta {
 public:
  // Takes the folder's lock when it is free. A lock file that cannot be
  // made or opened gives an ErrorBD naming it.
  explicit BloqueoCarpeta(const QString& carpeta);
  ~BloqueoCarpeta();
  BloqueoCarpeta(const BloqueoCarpeta&) = delete;
  BloqueoCarpeta& operator=(const BloqueoCarpeta&) = delete;

  // False when another run holds the folder.
  bool tomado() const { return fd_ >= 0; }

  static QString ruta(const QString& carpeta);

 private:
  int fd_ = -1;
};

// One run at a time in a folder while it makes a file there (a database,
// the settings' key): an advisory lock on the folder itself, taken when
// built (waiting for the run that holds it) and released when destroyed
// or when the run ends, however it ends. Runs in other processes and
// other threads alike take turns on it. Where the folder cannot be opened
// or its file system takes no such lock, nothing is held.
class TurnoCarpeta {
 public:
  explicit TurnoCarpeta(const QString& carpeta);
  ~TurnoCarpeta();
  TurnoCarpeta(const TurnoCarpeta&) = delete;
  TurnoCarpeta& operator=(const TurnoCarpeta&) = delete;

 private:
  int fd_ = -1;
};

// What a start on a folder in use is told before it ends.
QString textoCarpetaEnUso(const QString& carpeta);

// The run-flag database of this machine: table Integridad with one row.
// INTEGRIDAD is "1" while a run is going on and "0" after an orderly end.
namespace BanderaEjecucion {
// $APPDATA/Vindaro when APPDATA is set, else the application data folder.
QString ruta();
// Points a test may stop a start at: with the flag's database open and
// its row there, before the unit; and with the flag read, before it is
// set or REPARACION raised.
struct Ganchos {
  std::function<void(const QSqlDatabase& db)> abierta;
  std::function<void()> leida;
};
// Opening half: creates the database with its row when missing (the row
// of a file that lacks it is made in the unit below, so that of starts at
// the same moment one makes it). When the
// flag is still "1" (the last run did not end in order) raises REPARACION
// and returns true; otherwise sets the flag to "1" and returns false. The
// read and the write are one unit that holds the database's write lock
// from before the read: of starts at the same moment exactly one finds
// the flag clear, and the others wait their turn (they do not fail) and
// count a repair each.
bool abrir(const QString& ruta, const Ganchos& ganchos = {});
// Closing half: sets the flag to "0".
void cerrar(const QString& ruta);
}  // namespace BanderaEjecucion

// The three-line advice shown after a run that did not end in order.
QString textoAvisoIntegridad();

// Every database of the installation (the main one, the clock terminals,
// the printing support, the ring ranges, the census, the exchange
// template, the Bricon read-outs, the run flag) is opened by one of the
// functions below, which first roll back what a writer killed in the
// middle of a unit left in it (its hot journal), and made, where it is
// made, by abrirBaseAuxiliar: under a temporary name of its own in the
// same folder, put in place once its schema is committed, so that a kill
// leaves either no file or a whole one; one making at a time in a folder,
// whatever process or thread makes it (TurnoCarpeta), so that a start at
// the same moment waits and finds the database made. An empty file (a
// creation an older version left cut) counts as not made yet. Packages
// received and files chosen by the user are opened read-only as they are
// (abrirSqlite).

// Opens the main database at `ruta`, creating it with its base schema
// when the file is missing or empty (`creada` then says so; a start at the
// same moment that made it first leaves it false). A file that is not a
// database of this program, is locked, lacks a table or the Genera record,
// or lies where it cannot be written gives an ErrorBD naming it; nothing
// is written to such a file.
QSqlDatabase AbrirBaseDatos(const QString& ruta, bool* creada = nullptr);
// Closes the main database.
void CerrarBaseDatos(QSqlDatabase& db);

// Opens the clock-terminal database at `ruta` into `db`. False, with "No
// se ha podido abrir la base de datos." and the cause in `error`, when it
// is missing, empty or cannot be opened; `db` then keeps what it held.
// `soloLectura` opens it without any write access.
bool AbrirBaseDatosTerminal(const QString& ruta, QString& error, QSqlDatabase& db, bool soloLectura = false);

// Opens a side database of the working folder (the clock-terminal
// database, the exchange template, ...), creating it private to its owner
// with `crear` when missing or empty. A file that is not a SQLite database
// is refused with an ErrorBD naming it and is left untouched.
QSqlDatabase abrirBaseAuxiliar(const QString& ruta, void (*crear)(const QSqlDatabase&));

// Opens a database of the installation that is not made here (the clock
// terminals, read by the capture). A missing or empty file, or one that
// is not a SQLite database, gives an ErrorBD naming it.
QSqlDatabase abrirBaseExistente(const QString& ruta, bool soloLectura = false);

// Whether the database at `ruta` has been made: a file that is there and
// not empty. One the system cannot reach (behind a folder this account may
// not enter) counts as made: its opening says why it cannot be reached.
bool baseCreada(const QString& ruta);

// Path of the exchange template in the working folder.
QString rutaPlantillaExportar(const QString& carpetaTrabajo);

// The championship of the club's own races on a new working folder. The
// basketing desk opens only for a date and release point that have a race
// of a championship marked `Social`, and no card writes that mark (it comes
// with a delivered database or in the federation's exchange package), so a
// new folder gets championship "50" "SOCIAL" marked so, its limits 0 until
// the user sets them on its card. Nothing when a championship is marked
// already or code "50" is taken. Throws ErrorBD.
inline constexpr const char* kCodigoCampeonatoSocial = "50";
void crearCampeonatoSocial(const QSqlDatabase& db);

// Whether the installation's first-start work is still to be done, read
// from the database alone: no installation club chosen (blank, or the
// new database's "00000") and no championship marked social. So a first
// start that ended before its first login did that work (Escape at the
// password box, a kill, a power cut) leaves it to the next login. A
// folder with its club chosen, or with its social championship (a first
// start whose club question was left with "Salir"), whatever version set
// it up, is not asked again. Throws ErrorBD.
bool instalacionPorPreparar(const QSqlDatabase& db);
// The first-start work, one unit: the installation club and pictures flag
// when given (nothing of them when the user left the question), and the
// social championship (crearCampeonatoSocial). Throws ErrorBD; nothing of
// it is stored then.
void prepararInstalacion(const QSqlDatabase& db, const std::optional<ParametrosInstalacion>& instalacion);

// The pictures flag of Genera.
struct DatosAcceso {
  bool dibujo = false;
};
DatosAcceso leerGenera(const QSqlDatabase& db);
// The display format of the main currency; empty when there is none.
QString CargarMonedas(const QSqlDatabase& db);

// The login check on the stored values of Genera: the installation's
// programmer code first (programmer mode; only its hash is stored, and a
// value not in the hashed form opens nothing), then the access password.
// A password stored hashed is checked against its hash; one stored as
// typed (an older database, or one set by hand) is compared whole, letter
// case and blanks included. Both comparisons take constant time; a damaged
// hash matches nothing.
enum class ResultadoClave { Incorrecta, Usuario, Programador };
ResultadoClave comprobarClave(const QString& texto, const QString& claveGuardada, const QString& codigoGuardado);

// The login on the main database: comprobarClave on its first Genera
// record. A right password that was stored as typed is replaced by its hash
// (`iteracionesClave` rounds) in one unit. Throws ErrorBD.
ResultadoClave entrarConClave(const QSqlDatabase& db, const QString& texto,
                              int iteracionesClave = kIteracionesClave);

// Whether the installation has its programmer code (the hash of one). A
// database made or upgraded has none until the first login in user mode.
bool tieneCodigoProgramador(const QSqlDatabase& db);
// Whether `texto` is the installation's programmer code; false when it has
// none. Throws ErrorBD.
bool esCodigoProgramador(const QSqlDatabase& db, const QString& texto);
// Stores `resumen` (resumirClave of a new code) as the installation's
// programmer code, in one unit. Throws ErrorBD.
void guardarCodigoProgramador(const QSqlDatabase& db, const QString& resumen);

}  // namespace vindaro
