#pragma once
// Lookups of codes, the delete guard, the federation-rights guard, the
// owner check and ring masking. No window: each check returns what it
// found, or the message the caller shows when it refuses.

#include "app/datos/Claves.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>

namespace vindaro {

// Outcome of a check: `mensaje` is empty when it passed.
struct Comprobacion {
  bool valido = true;
  QString mensaje;
  static Comprobacion bien() { return {}; }
  static Comprobacion mal(const QString& m) { return {false, m}; }
};

// A lookup's outcome: the check and, when it passed, the record found.
template <typename Registro>
struct Hallazgo : Comprobacion {
  Registro registro;
  static Hallazgo bien(Registro r) { return {{true, QString()}, std::move(r)}; }
  static Hallazgo mal(const QString& m) { return {{false, m}, Registro{}}; }
  // The record found; nothing when the lookup failed (its message unshown).
  std::optional<Registro> encontrado() const { return valido ? std::optional<Registro>(registro) : std::nullopt; }
};

// What the lookups find: the code passed in and the fields of the record.
struct CampeonatoHallado {
  QString gCodigoCampeonato, gNombreCampeonato;
};
struct PuntoSueltaHallado {
  QString gCodigoPuntoSuelta, gNombrePuntoSuelta;
  std::int32_t gCoordenadaXPuntoSuelta = 0, gCoordenadaYPuntoSuelta = 0;
};
struct SocioHallado {
  QString gCodigoSocio, gNombreSocio, gApellidosSocio;
};
struct ClubHallado {
  QString gCodigoClub, gNombreClub, gZonaClub;
};

// Lookups of a code: the record, or the message naming what is wrong.
Hallazgo<CampeonatoHallado> ValidarCampeonato(const QSqlDatabase& db, const QString& codigo);
Hallazgo<PuntoSueltaHallado> ValidarPuntoSuelta(const QSqlDatabase& db, const QString& codigo);
Hallazgo<SocioHallado> ValidarSocio(const QSqlDatabase& db, const ClaveSocio& socio);
Hallazgo<ClubHallado> ValidarClub(const QSqlDatabase& db, const QString& codigo);

// May pigeons be added to this member (exists, not withdrawn, licensed).
Comprobacion ValidarSocioPaloma(const QSqlDatabase& db, const ClaveSocio& socio);

// The kind of record the guards speak of.
enum class TipoFicha { Campeonato = 0, Club, Color, Concurso, Paloma, PuntoSuelta, Serie, Socio };

// Refuses the delete while other rows depend on the record (valido false
// with the kind's message). Keys by kind: Campeonato code; Club code;
// Color name as pigeons store it; Concurso date dd/mm/yyyy and number;
// Paloma ring and year; PuntoSuelta code; Serie code, date dd/mm/yyyy and
// number; Socio member code and club code. A count that fails refuses
// with the database's error text.
Comprobacion ComprobarBorrado(const QSqlDatabase& db, TipoFicha tipo, const QString& clave1,
                              const QString& clave2 = QString(), const QString& clave3 = QString());

// Runs a counting query with bound values; its field Total, 0 when it has
// no row. Throws ErrorBD when the query fails.
std::int64_t ContarRegistros(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});

// First code of the second half of an L-digit code range: 50 for two
// digits, 500 for three. Codes below it are reserved for the federation.
std::int64_t RangoFederativo(int digitos);

// The line that tells a club installation which codes of that many
// digits it may use for its own races, championships or release points
// ("... del 500 en adelante."); empty for the other records.
QString CodigosDeUnClub(TipoFicha tipo, int digitos);

// On a club installation refuses a change to a code the federation
// reserves; the federation's installation ("38000") may change anything.
Comprobacion ComprobarPermisoFederacion(TipoFicha tipo, const QString& codigo, bool federativo,
                                        const QString& clubInstalacion);

// Ring masking of listings, from Genera.FormatoAnilla: its value (0 when
// none is set), and whether masking is on. Throw ErrorBD when it cannot be
// read.
int formatoAnilla(const QSqlDatabase& db);
bool FormatoAnillaNuevo(const QSqlDatabase& db);
// The ring text with all but its last F + 5 characters hidden; "" when F
// is outside 0..6.
QString FormatearAnilla(const QString& anilla, int formato);
// A pigeon as listings print it: the ring, masked when masking is on,
// then "-" and the year.
QString anillaParaListado(const QString& anilla, const QVariant& anio, int formato);

// The ring types in table order.
QStringList tiposAnilla(const QSqlDatabase& db);

// True when the race register holds at least one race (the race quick
// search has something to show).
bool hayConcursos(const QSqlDatabase& db);
// True when the member register holds at least one member.
bool haySocios(const QSqlDatabase& db);

}  // namespace vindaro
