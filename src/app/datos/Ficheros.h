#pragma once
// A file written whole or not at all, a folder's entries written to the
// disk, and the one wording of a system's cause. FicheroEntero writes a
// file beside under a temporary name, flushes and syncs it, puts it in
// place by a rename and syncs the folder; only then is it written. A
// failure before the rename leaves a file of that name as it was and
// removes the temporary; a folder sync that fails after it leaves the new
// file in place, not yet sure to survive a power cut, and says so. The
// writers that go through it are listed in docs/desarrollo.md.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <limits>
#include <optional>
#include <sys/types.h>

namespace vindaro {

// A system's cause (an errno) in a user's words: the Spanish cause, the
// system's own words after it in brackets ("disco lleno (No space left on
// device)"). The one wording of a system's cause: wherever one is told,
// through this.
[[nodiscard]] QString causaDelSistema(int numero);
// The Spanish words alone of a system's cause ("disco lleno"); what the
// data layer tells of an engine's failure of the same kind.
[[nodiscard]] QString palabrasDelSistema(int numero);

// Why a file cannot be read, from the system's cause of its opening or
// reading: "no tiene permiso de lectura" for a permission denied, else
// causaDelSistema.
[[nodiscard]] QString causaIlegible(int numero);
// Whether the system reaches what is at `ruta` (links followed): 0 when
// something is there, ENOENT when nothing is, else why it cannot be looked
// at (EACCES: a folder on the way this account may not enter; ENOTDIR,
// ELOOP...). A file behind such a folder may well be there: never told as
// missing.
[[nodiscard]] int llegarA(const QString& ruta);
// Why the path cannot be reached, from llegarA's cause: "no hay permiso
// para entrar en una de sus carpetas" for a permission denied, else
// causaDelSistema.
[[nodiscard]] QString causaInalcanzable(int numero);
// "No se puede acceder a <que>: <causaInalcanzable>.", `que` naming the
// file with its article ("el fichero X", "la base de datos X").
[[nodiscard]] QString textoInalcanzable(const QString& que, int numero);
// The bytes of the file at `ruta`: the whole file, or its first `hasta`
// (fewer for a shorter file); nothing, with the system's cause in `causa`
// (ENOENT: there is none), when it cannot be opened or read.
std::optional<QByteArray> leerFichero(const QString& ruta, int& causa,
                                      qsizetype hasta = std::numeric_limits<qsizetype>::max());
// Whether a file's first bytes begin as an SQLite database's do.
[[nodiscard]] bool esCabeceraSqlite(const QByteArray& principio);

// The file a path names: the path itself, or where the symbolic links at
// it lead, as the system follows them: a link's relative target from the
// folder the link really is in (so ".." climbs from there, not from the
// folder a linked path spells), through chains; a link that leads nowhere
// yet names the file it would make. FicheroEntero writes there. A link
// whose target climbs with ".." out of a step the system cannot pass (a
// folder that is not there, "falta/../real/x", one this account may not
// enter, or a file) leads nowhere the system would go: it is given as
// spelt, so that a write there fails as the system's own would;
// `sinCarpeta`, when given, gets where the system stops (else it is
// emptied) and `numero` the system's cause (ENOENT: that folder is not
// there; else 0).
QString destinoReal(const QString& ruta, QString* sinCarpeta = nullptr, int* numero = nullptr);

// Writes what the system holds of a folder's entries (a file just renamed
// into it, or removed from it) to the disk, so that a power cut after it
// does not take the change back. Empty when done; else what failed, the
// folder and the system's cause named; `numero`, when given, gets the
// errno of the failure (0 when done).
[[nodiscard]] QString sincronizarCarpeta(const QString& carpeta, int* numero = nullptr);

// What a folder's sync that failed is told as, within a sentence: "no se
// ha podido guardar en el disco la carpeta <carpeta>: <causa del sistema>".
[[nodiscard]] QString carpetaSinGuardar(const QString& carpeta, int numero);

// The one wording of a file put in place under its name whose folder's
// entry did not reach the disk: "El fichero<de> <ruta> se ha escrito,
// pero <causa>. Un corte de luz aún podría perderlo." `de` says what the
// file holds (" de traspaso"); `causa` what failed (carpetaSinGuardar).
[[nodiscard]] QString escritoSinAsegurar(const QString& ruta, const QString& causa, const QString& de = {});

// What a sync takes to the disk: a finished file's bytes (FicheroEntero's
// temporary, before its rename) or a folder's entries (sincronizarCarpeta,
// and FicheroEntero's after its rename).
enum class Sincronizado { Fichero, Carpeta };

// Stands between the writers and the system's syncs: gets what is synced,
// its path and the system's sync (`sincronizar`, which returns 0 or the
// errno of its failure), and returns what the system would. Tests put one
// in to record the syncs or make one fail; empty: the system's.
using Sincronizador =
    std::function<int(Sincronizado que, const QString& ruta, const std::function<int()>& sincronizar)>;
void fijarSincronizador(Sincronizador s);

// How a finished file is put in place under its name, replacing a file of
// exactly that name: the system's rename (errno set when it fails). A test
// gives one that acts as the FAT of a USB stick.
using ColocarFichero = std::function<bool(const QString& temporal, const QString& destino)>;
bool renombrarFichero(const QString& temporal, const QString& destino);

// One file being written whole. abrir(), escribir() as many times as
// needed, then confirmar(): true only once every byte is on the disk
// under its name and the folder synced. Destroyed (or abandonar()) before
// the rename, the temporary goes and a file of that name stays as it was;
// a folder sync that fails after it leaves the new file in place
// (colocado()). A new file takes the permissions the process's mask gives
// (where the mask cannot be read, owner-only as the mask allows); a file
// replaced keeps its own; with `modo` (such as 0600) the file has those,
// new or replaced, from the temporary's first byte. A path that is a
// symbolic link writes the file it points to, and the link stays.
class FicheroEntero {
 public:
  explicit FicheroEntero(const QString& ruta, ColocarFichero colocar = renombrarFichero,
                         std::optional<mode_t> modo = std::nullopt);
  ~FicheroEntero();
  FicheroEntero(const FicheroEntero&) = delete;
  FicheroEntero& operator=(const FicheroEntero&) = delete;

  // Makes the temporary beside the file's path. False with the cause set
  // when it cannot.
  bool abrir();
  // Writes through a buffer of its own; false once any write has failed
  // (nothing more is written then).
  bool escribir(const char* datos, qint64 n);
  bool escribir(const QByteArray& datos) { return escribir(datos.constData(), datos.size()); }
  // Writes what `origen` holds from where it stands to its end; false
  // once a write or a read of `origen` has failed (the cause says which;
  // nothing is put in place then).
  bool escribir(QIODevice& origen);
  // The last writes, the sync, the rename and the folder's sync.
  bool confirmar();
  // After a confirmar() that failed: whether the new file is already in
  // place under its name and only its folder's sync failed, so that a
  // power cut could still take it back. A caller says it written but not
  // yet sure, and keeps what it would keep on a failure.
  bool colocado() const { return colocado_; }
  // Drops the temporary; a file of that name stays as it was.
  void abandonar();

  // Why it failed, without the file: causaDelSistema, or for a write the
  // system's file size limit stopped (EFBIG, or a write cut short with no
  // error) kSuperaLimiteFichero; once colocado(), the folder and its sync's
  // cause. Empty while nothing failed.
  const QString& causa() const { return causa_; }
  // "No se ha podido escribir el fichero <ruta>: <causa>."; once
  // colocado(), escritoSinAsegurar.
  QString error() const;
  // Whether it was the system's file size limit that stopped it.
  bool enLimite() const { return limite_; }
  const QString& ruta() const { return ruta_; }

 private:
  bool volcar();
  bool fallar(int numero);
  bool fallar(const QString& causa);

  QString ruta_;
  QString destino_;  // ruta_, or the file a symbolic link there points to
  ColocarFichero colocar_;
  std::optional<mode_t> modo_;  // none: the replaced file's, or the mask's
  QString temporal_;
  int fd_ = -1;
  QByteArray bufer_;
  QString causa_;
  bool limite_ = false;
  bool colocado_ = false;
  qint64 escritos_ = 0;  // bytes the system took
};

// Whether the file at `ruta` has reached the largest size the system lets
// this account write (`ulimit -f`), where every write past it fails: how a
// writer that does not see the system's error tells that limit.
bool enLimiteDeFichero(const QString& ruta);

// Writes `datos` as the whole file at `ruta` (FicheroEntero). Empty when
// written; else FicheroEntero::error().
QString escribirFicheroEntero(const QString& ruta, const QByteArray& datos);

// Writes `datos` to the open file `fd`, on from where a short write
// stopped: how many bytes the system took. `causa` gets the system's cause
// of the write that failed (0 when all went, or when a write took nothing
// without one).
qsizetype escribirEnDescriptor(int fd, const QByteArray& datos, int& causa);

}  // namespace vindaro
