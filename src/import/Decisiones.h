#pragma once
// What the readers decide for one incoming row, from what their look-ups
// in the main database found: accept, refuse with its incident text, or
// pass over. Pure functions; the readers look up, decide, then write.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vindaro::importacion {

// A club and member code pair, as a record names its owner.
struct Propietario {
  QString club, socio;
  bool operator==(const Propietario&) const = default;
};

// Young when the race's (or today's) year minus the ring year is 1 or less.
bool esPichon(int anioConcurso, int anioAnilla);

// ---- Race-day entries -------------------------------------------------------

// What the look-ups found for an incoming entry: the stored entry of that
// date, ring and year (its owner); the stored pigeon (its owner); whether
// the pigeon's owner is a member.
struct HallazgosEntradaDia {
  std::optional<Propietario> entradaGuardada;
  std::optional<Propietario> paloma;
  bool socioHallado = false;
};

struct DecisionEntradaDia {
  bool aceptada = false;
  bool existente = false;   // accepted over the stored entry (else a new one)
  QString incidencia;       // refused: its text
};
DecisionEntradaDia decidirEntradaDia(const Propietario& entrante, const HallazgosEntradaDia& h);

// ---- Race-number entries ----------------------------------------------------

// What the look-ups found for an incoming race-number entry: the stored
// pigeon, the race-day entry of its date, and the race's young/adult rule
// (0 young birds only, 1 adults only, other both); no race: nothing.
struct HallazgosEntradaConcurso {
  std::optional<Propietario> paloma;
  std::optional<Propietario> entradaDia;
  std::optional<int> concursoPichonAdulta;
};

// A refusal names `Club` and `Socio` of its incident row (empty: the defaults).
struct DecisionEntradaConcurso {
  bool aceptada = false;
  QString incidencia;
  QString club, socio;
};
DecisionEntradaConcurso decidirEntradaConcurso(const QString& clubOrigen, const QString& numeroConcurso,
                                               int anioConcurso, int anioAnilla, const HallazgosEntradaConcurso& h);

// The quota of an accepted entry: its member's other non-"FC" entries in the
// race against the race's limit (nothing: the limit could not be read).
// "FC" runs no quota; a full quota turns the entry "FC" with its incident;
// an unreadable limit keeps the modality and logs the reader's error.
struct DecisionCupo {
  QString modalidad;
  QString incidencia;  // empty: none
};
DecisionCupo decidirCupo(const QString& modalidad, const QString& numeroConcurso, long long otras,
                         std::optional<long long> limite);

// ---- Pigeons ---------------------------------------------------------------

enum class EdadesElegidas { Pichones, Adultas, Todas };

struct PalomaEntrante {
  QString club, socio;
  std::optional<int> anio;  // nothing: the ring year could not be read
  bool baja = false;
};
struct PalomaGuardada {
  Propietario propietario;
  bool baja = false;
};

// " (S, I)": the stored and the incoming withdrawal state, "B" withdrawn,
// "A" active; " ( , I)" when nothing is stored. Pigeons and members alike.
QString TextoBajaPaloma(std::optional<bool> bajaGuardada, bool bajaEntrante);
inline constexpr auto& TextoBajaSocio = TextoBajaPaloma;

enum class AccionPaloma {
  Omitir,      // out of scope or a withdrawn member's: no row
  Rechazar,    // the incident, nothing changed
  Actualizar,  // overwritten from the package (perhaps with the incident)
  Alta,        // added from the package
  Error,       // the age cannot be worked out: the reader's error row
};
struct DecisionPaloma {
  AccionPaloma accion = AccionPaloma::Omitir;
  QString incidencia;  // empty: none
};
// The age choice, then the club, before anything is looked up: Omitir when
// either leaves the pigeon out, Error when the age choice needs a ring year
// that cannot be read; nothing when the pigeon goes on.
std::optional<DecisionPaloma> alcancePaloma(const QString& clubOrigen, EdadesElegidas edades, int anioHoy,
                                            const PalomaEntrante& p);
// The whole decision, alcancePaloma's first. `socioBaja`: the member's
// withdrawal state; nothing when he is missing.
DecisionPaloma decidirPaloma(const QString& clubOrigen, EdadesElegidas edades, int anioHoy, const PalomaEntrante& p,
                             const std::optional<PalomaGuardada>& guardada, std::optional<bool> socioBaja);

// ---- Members ----------------------------------------------------------------

struct SocioEntrante {
  Propietario clave;  // Club, Codigo
  bool baja = false;
  QString licencia, dni;  // as the package holds them
};

// A member of the main database that holds the incoming licence or DNI.
struct Titular {
  Propietario socio;
  bool baja = false;
};

// What the checks' look-ups found: the members of other clubs holding the
// incoming licence (in club and code order), and the first member other
// than the incoming one holding its DNI (in club and code order).
struct HallazgosSocio {
  std::vector<Titular> licencia;
  std::optional<Propietario> dni;
};

// Whether the licence and DNI checks run: for an incoming active member,
// stored or not, withdrawn before or not.
bool compruebaSocio(bool bajaEntrante);
// Whether a licence, or a DNI, is one the checks look for.
bool hayLicencia(const QString& licencia);
bool hayDni(const QString& dni);

struct DecisionSocio {
  QString estado;               // the withdrawal-state change row; empty: none
  bool comprobado = false;      // the checks ran
  QStringList comprobaciones;   // the checks' rows, in order
  std::vector<Propietario> marcarBaja;  // withdrawn holders whose licence becomes "Baja"
  bool guardar = false;         // overwritten, or added when nothing is stored
};
// `bajaGuardada`: the stored member's state, nothing when he is missing;
// `hallazgos`: what the checks found, nothing when they failed (the member
// is then refused with the reader's error row).
DecisionSocio decidirSocio(const SocioEntrante& s, std::optional<bool> bajaGuardada,
                           const std::optional<HallazgosSocio>& hallazgos);

inline const QString kErrorSocio = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DEL SOCIO");

}  // namespace vindaro::importacion
