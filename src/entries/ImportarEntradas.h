#pragma once
// The entries that the terminal-file import staged in the clock-terminal
// database, read for one race date and replayed through the entries' own
// input steps; the clock data written onto the entries of a member
// already basketed on the date; and the closing report of an import.

#include "app/datos/Datos.h"
#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::entradas {

// One staged pigeon in one race of the date. A field the staging tables
// left Null is empty here (nothing); times read as "hh:mm:ss" when they
// are times, otherwise as stored.
struct EntradaTemporal {
  QString tCampeonato;
  std::optional<QString> nConcurso;
  std::optional<QString> paloma;  // the ring exactly as staged
  std::optional<QString> anio;
  std::optional<QString> rosor;
  QString campMod;    // "(" race "/" modality ")"
  QString campSerie;  // "(" race ":" series ")"; "(51:)" when the series are Null
  std::optional<QString> hComprobacion;
  std::optional<QString> dia;
  std::optional<QString> hCierre;

  // The pigeon as the report names it: ring and year joined by "-".
  QString clave() const;
};

// Opens the clock-terminal database at `ruta` for reading only. On
// failure the text "No se ha podido abrir la base de datos.", a line break
// and the cause (missing, locked, not a database of this program, which
// holds the staging tables).
struct AperturaTerminal {
  Conexion conexion;
  QString error;  // empty when it opened
};
AperturaTerminal abrirTerminalLectura(const QString& ruta);

// The staged rows of the date, ordered by championship, ring, year and
// race number. Throws ErrorBD with the engine's text.
std::vector<EntradaTemporal> ConsultaPalomasTemporal(const QSqlDatabase& terminal, const QDate& fecha);

// Why a staged row cannot be replayed at all, or nothing when it can.
std::optional<QString> filaInservible(const EntradaTemporal& e);

// Whether the date has any basketing row. Throws ErrorBD.
bool HayEnceste(const QSqlDatabase& db, const QDate& fecha);
// Whether the member has basketing rows for the date. Throws ErrorBD.
bool socioEncestado(const QSqlDatabase& db, const QDate& fecha, const ClaveSocio& socio);

// Copies the staged clock data onto a basketed pigeon's entry of the date
// (ring and year as staged): the check and closing times only when they
// are times, the day always. Nothing else of the entry changes.
struct DatosRelojEscritos {
  bool hayEntrada = false;        // false: no entry row, nothing written
  bool horaComprobacion = false;  // the check time was written
  bool horaCierre = false;        // the closing time was written
};
DatosRelojEscritos escribirDatosReloj(const QSqlDatabase& db, const QDate& fecha, const Anilla& paloma,
                                      const QString& hComprobacion, int dia, const QString& hCierre);

// Whether the date has any pigeon out of competition. Throws ErrorBD.
bool hayFueraDeConcurso(const QSqlDatabase& db, const QDate& fecha);

// A staged row that did not become an entry, and why.
struct PalomaNoEntrada {
  QString clave;     // ring-year
  QString concurso;  // the race number as staged
  QString motivo;
  bool filaInservible = false;  // the row itself could not be replayed
};

inline const QString kImportacionFinalizada = QStringLiteral("El proceso de importación ha finalizado.");
inline const QString kAvisoFueraConcurso =
    QStringLiteral("Existen palomas marcadas a Fuera de Concurso. Revise sus datos.");

// The closing message: the out-of-competition warning when the date has
// such pigeons, the end of the import, then, as a warning, how many rows
// were not entered and a line for each of the first
// kPalomasNoEntradasNombradas of them.
inline constexpr qsizetype kPalomasNoEntradasNombradas = 20;
Mensaje informeCierre(bool fueraDeConcurso, const std::vector<PalomaNoEntrada>& noEntradas);

// What an import of staged entries did.
struct InformeImportacion {
  // The messages the entries' steps gave on the way (a race that does not
  // exist, a ring refused, a wrong day, a member over his quota), in order.
  std::vector<Mensaje> mensajes;
  int leidas = 0;    // staged rows of the date; 0 when the run stopped before any
  int entradas = 0;  // rows entered, or whose clock data a basketed member's entry took
  // Rows not entered, in the staged order: skipped as unusable, or refused
  // by a step, each with why.
  std::vector<PalomaNoEntrada> noEntradas;
  // The run stopped (no terminal database, nothing staged for the date, a
  // failing store, cancelled): nothing of it was stored. Also set, with
  // the run stored, when the closing report cannot be read.
  std::optional<Mensaje> error;
  bool cancelada = false;
  // The closing report when the run was stored.
  Mensaje cierre{TipoMensaje::Informacion, QString(), QString()};
};

inline const QString kNadaQueImportar = QStringLiteral("No se ha encontrado datos que importar para este concurso");
inline const QString kNingunaImportada = QStringLiteral("No se ha introducido ninguna paloma de esta importación.");

// Told before each staged row with how many were done and how many there
// are; answering false cancels the run.
using AvanceImportacion = std::function<bool(int hechas, int total)>;

// Imports the entries staged in the clock-terminal database at
// `rutaTerminal` for the date into the main database: each staged row goes
// through the entries' own steps as if typed on the input line (the race
// opened, the ring looked up, the check time, the day, the closing time
// or 21:00:00, the quota and the store); a member basketed on the date
// only gets the clock data on the entries he has. All rows in one unit:
// a failing store or a cancel leaves the database as it was.
InformeImportacion importarEntradasTemporal(const QSqlDatabase& db, const QString& rutaTerminal, const QDate& fecha,
                                            const AvanceImportacion& avance = {});

}  // namespace vindaro::entradas
