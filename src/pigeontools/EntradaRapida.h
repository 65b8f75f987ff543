#pragma once
// The quick pigeon entry without its window: the entry line (padding of
// its boxes, the "N" increment, the ring lookup, the checks, the commit and
// the next ring proposed), the entered-pigeons list with its keyed lookup,
// the incidents, the member's pigeon list, storing one pigeon, and the
// load of a run of consecutive rings in one unit. The window forwards keys
// and shows what these functions return.

#include "app/comun/Avance.h"
#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vindaro::anillas {

inline constexpr int kAnchoClubEntrada = 5;
inline constexpr int kAnchoSocioEntrada = 4;
inline constexpr int kAnchoAnioEntrada = 4;
// The largest run the interval load takes.
inline constexpr qint64 kMaximoIntervalo = 32767;

inline const QString kMacho = QStringLiteral("Macho");
inline const QString kHembra = QStringLiteral("Hembra");
inline const QString kAVuelo = QStringLiteral("A Vuelo");
inline const QString kEnReserva = QStringLiteral("En Reserva");
inline const QString kMarcaEncontrada = QStringLiteral("E");
inline const QString kMarcaOtroSocio = QStringLiteral("S");
inline const QString kPalomaEncontrada = QStringLiteral("PALOMA ENCONTRADA\n");
inline const QString kPalomaOtroSocio = QStringLiteral("PALOMA ENCONTRADA - CAMBIO DE SOCIO\n");
inline const QString kPreguntaOtroSocio =
    QStringLiteral("Este número de anilla pertenece a otro socio.\n¿Desea continuar?");
inline const QString kNoSePudoGuardar = QStringLiteral("No se pudo guardar la Paloma.");

// A row of the entered-pigeons list: club, member, ring number, year,
// colour, sex, state and incident mark ("", "E" or "S").
struct LineaPaloma {
  QString Club, Socio, NAnilla;
  int Anio = 0;
  QString Color, Sexo, Estado, Incidencia;

  Anilla anilla() const { return {NAnilla, Anio}; }
  ClaveSocio dueno() const { return {Club, Socio}; }
  // The text of column 0..7 as the grid and the listing show it.
  QString celda(int columna) const;
};

// A row of the incidents list: the pigeon text and its owner (a member
// code, or club "-" member when the owner is of another club).
struct LineaIncidencia {
  QString Paloma, Socio;
  friend bool operator==(const LineaIncidencia&, const LineaIncidencia&) = default;
};

// The rows of the entered-pigeons list with a lookup by ring and year that
// ignores letter case: finding a pigeon is a keyed lookup, not a scan.
// The members a grid model asks of its store.
class FilasPalomas {
 public:
  const std::vector<LineaPaloma>& filas() const { return filas_; }
  int cuantas() const { return static_cast<int>(filas_.size()); }
  void reemplazar(int fila, LineaPaloma f);
  void anadir(LineaPaloma f);
  void quitar(int fila);
  // The row that holds the pigeon (ExistePalomaGrid).
  std::optional<int> buscar(const Anilla& anilla) const;

 private:
  std::vector<LineaPaloma> filas_;
  QHash<QString, int> indice_;
};

// Two owners are the same member when club and member code agree, without
// regard to letter case.
bool mismoSocio(const ClaveSocio& a, const ClaveSocio& b);
// How the incidents list names an owner seen from the member `propio`:
// his member code, or club "-" member when he is of another club.
QString textoDueno(const ClaveSocio& dueno, const ClaveSocio& propio);

// The four text boxes of the entry line.
enum class CajaEntrada { Club = 0, Socio = 1, Serie = 2, Anio = 3 };

// A box's text padded as Enter, Esc or leaving it pads it: club five
// digits, member four, serial seven, all from the text's leading digits
// (an empty box gives zeros); the year unchanged.
QString FormatearEntrada(CajaEntrada caja, const QString& texto);
// "N" in the serial box: the serial's value plus one without leading
// zeros; a serial already at 9999999 stays as it is.
QString incrementarSerie(const QString& serie);

// The entry line: its boxes and lists as texts, its incident mark and the
// hidden incident message.
struct LineaEntrada {
  QString club, socio, tipo = QStringLiteral("ESP"), serie, anio, color, sexo, estado;
  QString incidencia;
  QString mensaje;

  QString NAnilla() const;  // the ring type and the serial padded
  Anilla anilla() const;    // with the year (0 when it is no number)
  ClaveSocio dueno() const { return {club, socio}; }
  // The grid row the line gives.
  LineaPaloma linea() const;
  // The line loaded from a grid row: owner, ring and lists (the mark kept).
  void cargar(const LineaPaloma& fila);
};

// The line after the ring lookup (ProcesarAnilla): a pigeon listed in the
// grid or registered in Paloma is loaded with "E", or with "S" and the
// question when it belongs to another member than `propio`, the member
// the line was opened for (the line's own owner when none is given), so
// that looking the same ring up again after "Yes" still sees another
// member's ring.
struct BusquedaEntrada {
  LineaEntrada linea;
  std::optional<int> fila;  // the grid row that holds the pigeon
  bool encontrada = false;
  bool otroSocio = false;   // ask "Este número de anilla pertenece a otro socio."
};
BusquedaEntrada ProcesarAnilla(const QSqlDatabase& db, const FilasPalomas& grid, LineaEntrada linea,
                               const ClaveSocio& propio = {});

// The box at fault and the message of a refused check.
struct FalloEntrada {
  CajaEntrada caja;
  Mensaje mensaje;
};
// The checks before a line is committed (ValidarEntrada).
std::optional<FalloEntrada> ValidarEntrada(const QSqlDatabase& db, const LineaEntrada& linea);

// Stores a pigeon in Paloma by ring and year, inserting or updating only
// club, member, colour, sex ("Macho" in any case 1, else 0) and state
// ("A Vuelo" in any case 1, else 0); the other fields of a stored pigeon
// stay, a new one gets the empty-field defaults. The database's message
// when it refuses.
std::optional<QString> GuardarDatos(const QSqlDatabase& db, const LineaPaloma& fila);

// What committing the line did: stored and listed in the grid, or (a line
// marked "S") stored and listed as an incident; or refused by the
// database, with the message, and nothing listed.
struct Confirmacion {
  std::optional<Mensaje> error;
  bool incidencia = false;
  LineaPaloma fila;                 // for the grid
  LineaIncidencia filaIncidencia;   // for the incidents list
};
// Commits a checked line; `propio` is the member the line was opened for.
Confirmacion confirmarLinea(const QSqlDatabase& db, const LineaEntrada& linea, const ClaveSocio& propio);
// The line for the next ring after a commit: the member it was opened for
// back, the serial plus one, the mark and message cleared. The lists are
// the window's to reset.
LineaEntrada siguienteLinea(const LineaEntrada& confirmada, const ClaveSocio& propio);

// The member's name and live pigeons, newest year first ("ESP0001234 -
// 2023"); nothing when the member does not exist.
struct PalomasSocio {
  QString nombre;
  QStringList palomas;
};
std::optional<PalomasSocio> palomasDelSocio(const QSqlDatabase& db, const ClaveSocio& socio);

// The inputs of the interval load, as the quick-entry window hands them.
struct DatosIntervalo {
  QString strClub, strSocio, strNomSocio, strAño, strColor, strSexo, strAVuelo;
};
struct PeticionIntervalo {
  DatosIntervalo datos;
  QString tipo, inicial, final;
};
// The check of the two serials (ValidarDatos): the message and whether it
// is the first box or the last that is at fault.
struct FalloIntervalo {
  QString mensaje;
  bool cajaFinal = false;
};
std::optional<FalloIntervalo> ValidarDatos(const QString& inicial, const QString& final);
// The question before the load.
QString preguntaIntervalo(const PeticionIntervalo& p);

// What a run of rings does, decided before anything is written: lines to
// list (new rings, to store, and registered rings of the member, marked
// "E"), marks of rows already listed, and incidents.
struct CargaIntervalo {
  struct Nueva {
    LineaPaloma fila;
    bool guardar = false;  // a new ring: stored by the load
  };
  std::vector<Nueva> nuevas;
  std::vector<std::pair<int, QString>> marcas;  // grid row, new mark
  std::vector<LineaIncidencia> incidencias;
  int aGuardar() const;
};
// Classifies every ring of the run against the grid and Paloma. Throws
// ErrorBD when Paloma cannot be read.
CargaIntervalo clasificarIntervalo(const QSqlDatabase& db, const FilasPalomas& grid, const PeticionIntervalo& p);
// Stores the new rings of the run in one unit: all or none. Tells `avance`
// how many of the rings to store are stored; a stop asked before the end
// stores none and gives false. Throws ErrorBD.
bool guardarIntervalo(const QSqlDatabase& db, const CargaIntervalo& carga, Avance& avance = ningunAvance());
// The grid and the incidents after the load: marks, then lines and
// incidents added at the end; an incident listed already is not repeated.
void aplicarIntervalo(const CargaIntervalo& carga, FilasPalomas& grid, std::vector<LineaIncidencia>& incidencias);

}  // namespace vindaro::anillas
