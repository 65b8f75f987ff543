#pragma once
// The census database: `zeravorodero.rer`, a SQLite file of the working
// folder holding a copy of the web's members and active pigeons, the
// incidences the census analysis finds and the clubs with their web
// identifiers. Only the census download creates it (abrirOCrearBDCenso);
// everything else opens it with abrirBDCenso, which reports a missing or
// foreign file and creates nothing.
//
// Who writes what:
//   vuv_contsocios   the download adds the web members the file lacks
//                    (idSocio .. Licencia, LicenciaNacional); a member it
//                    holds is never changed. TanDem and the two holders'
//                    columns are completed outside the program.
//   vuv_contpalomas  the download adds or refreshes the web's active
//                    pigeons; NumeroAnillaFormateado and repetido are the
//                    analysis's and the download never writes them.
//   vuv_contpalomasIncidencias  appended by the analysis.
//   club             the download adds the web's clubs the file lacks.
// Nothing is ever deleted by the program.
//
// The lookups take an open database and codes or identifiers, bind every
// value, change nothing and trap nothing: a failing query is an ErrorBD.

#include "app/datos/Tabla.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>

namespace vindaro::web {

inline const QString kFicheroCenso = QStringLiteral("zeravorodero.rer");

// The census operations' own refusals of a code or year given.
inline const QString kClubNoExisteCenso = QStringLiteral("El club no existe.");
inline const QString kSocioNoExisteCenso = QStringLiteral("El socio no existe.");
inline const QString kFaltaAnioCenso = QStringLiteral("Debe indicar el año del censo.");
// The census file of a working folder.
QString rutaBDCenso(const QString& carpetaTrabajo);

// A member of the census (vuv_contsocios), keyed by its web identifier.
struct SocioCenso {
  std::int64_t idSocio = 0;
  QString Codigo;
  QString Nombre, Apellidos;
  std::int64_t idDireccion = 0;  // the club's web identifier
  int Baja = 0;
  QString NIF, Licencia;
  int LicenciaNacional = 0;
  bool TanDem = false;
  QString NombreT1, ApellidosT1, NIFT1, LicenciaT1;
  QString NombreT2, ApellidosT2, NIFT2, LicenciaT2;
};

// A pigeon of the census (vuv_contpalomas), keyed by its web identifier.
// The columns that may be empty in the file are optional here.
struct PalomaCenso {
  std::int64_t idPaloma = 0;
  QString NumeroAnilla;           // as typed on the web
  std::optional<int> anio;        // none: a pigeon without year
  std::int64_t idSocio = 0;       // 0: a ring given to no member
  std::int64_t idDireccion = 0;
  QString Color;
  int Sexo = 0;
  int Estado = 0;
  int Baja = 0;
  int EnBaseDatosFederacion = 0;
  int EnListaViaje = 0;
  QString Notas;
  std::optional<QString> NumeroAnillaFormateado;  // the analysis's normal form
  std::optional<int> repetido;                    // the analysis's: 0, or -1 for a repeated row
};

// The kinds of incidence the census analysis records, with their texts.
enum class TipoIncidenciaCenso {
  AnillaSinPrefijo = 2,      // the ring has no letters before its number
  AnillaRepetida = 3,        // the same ring and year with another member or club
  AnillaEnFederacion = 4,    // the main database holds the ring and year in another club
};
// Type 2.
inline const QString kIncidenciaTipoAnilla = QStringLiteral("Tipo Anilla Incorrecto");
// Type 3: on the pigeon under examination (two blanks before "o", one at
// the end) and on the other pigeon of the pair.
inline const QString kIncidenciaRepetidaExaminada =
    QStringLiteral("Número Anilla repetido pertenece a otro club  o socio ");
inline const QString kIncidenciaRepetidaOtra = QStringLiteral("Número Anilla repetido pertenece a otro club  o socio");
// Type 4: followed by the main database's club code of the pigeon, on the
// census pigeon's row; followed by the census pigeon's club code, on the
// second row, whose idPaloma is the census pigeon's plus
// kDesplazamientoIncidenciaCenso.
inline const QString kIncidenciaEnFederacion =
    QStringLiteral("BD Federativa: Número Anilla en Federación pertenece club: ");
inline const QString kIncidenciaEnCenso = QStringLiteral("BD Censo: Número Anilla en Censo pertenece al club : ");
inline constexpr std::int64_t kDesplazamientoIncidenciaCenso = 50000;

// An incidence (vuv_contpalomasIncidencias). The table has no key: the
// descriptor's (idPaloma, Tipo) only reads; rows are appended.
struct IncidenciaCenso {
  std::int64_t idPaloma = 0;
  QString NumeroAnilla;        // the formatted ring
  std::optional<int> Anio;
  std::int64_t idSocio = 0;
  std::int64_t idClub = 0;
  int Tipo = 0;                // TipoIncidenciaCenso
  QString Incidencia;
};

// A club of the census (club), keyed by its code.
struct ClubCenso {
  QString Codigo;
  QString Nombre;
  std::int64_t idPasarelaClub = 0;  // the club's web identifier; 0 or empty: none
};

const Tabla<SocioCenso>& tablaSociosCenso();
const Tabla<PalomaCenso>& tablaPalomasCenso();
const Tabla<IncidenciaCenso>& tablaIncidenciasCenso();
const Tabla<ClubCenso>& tablaClubesCenso();

// Makes the four tables with their keys and indexes on an empty database.
void crearEsquemaCenso(const QSqlDatabase& db);
// Adds to a census file the indexes that files made by older versions of
// the program lack (a member's pigeons by vuv_contpalomas.idSocio); a
// file that has them is left as it was. The download calls it inside its
// own unit, so that a failed download leaves the file untouched; readers
// never call it, so that a read-only file still prints, only slower.
void completarIndicesCenso(const QSqlDatabase& db);

// Opens the working folder's census file, which must exist and hold the
// four tables with their columns. Throws ErrorBD naming the file (and the
// table) when it is missing, is not a SQLite database or lacks a table or
// a column; nothing is created or written.
QSqlDatabase abrirBDCenso(const QString& carpetaTrabajo);
// The same, creating a missing file (owner only) with its empty tables.
QSqlDatabase abrirOCrearBDCenso(const QString& carpetaTrabajo);

// The club's web identifier in `db`'s club table (the census's, or the
// main database's Club): its idPasarelaClub, 0 when empty or the club is
// not there.
std::int64_t idWebClubCenso(const QSqlDatabase& db, const QString& codigoClub);
// The census member of that code in that club (the club's identifier by
// idWebClubCenso): its idSocio, 0 when not found. A club not in the club
// table has identifier 0, so only a member with idDireccion 0 matches.
std::int64_t idSocioCenso(const QSqlDatabase& censo, const QString& codigoSocio, const QString& codigoClub);
// The club with that web identifier in `db`'s club table (the census's or
// the main Club): its Codigo when `codigo`, else its Nombre; an empty text
// when no club has it.
QString clubPorIdWeb(const QSqlDatabase& db, std::int64_t idWeb, bool codigo);
// The census member with that web identifier: its Codigo when `codigo`,
// else Nombre, one blank and Apellidos as stored (nothing trimmed); an
// empty text when not there.
QString socioPorIdWeb(const QSqlDatabase& censo, std::int64_t idSocio, bool codigo);

}  // namespace vindaro::web
