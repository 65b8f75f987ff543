#pragma once
// The ring-range database vindarorangos.mdb of the working folder: the
// ring ranges the federation hands each club per year (RangoAnillas,
// delivered in the file, never written here) and the member ranges cut out
// of them (RangoAnillasSocio). A range is a ring type with a first and a
// last serial, both included; serials are whole numbers without the type
// letters (1234 with type "ESP" is the ring ESP0001234). The current range
// year is the latest year of any club range.
//
// Each operation opens the file for itself and closes it again; a missing
// file is created empty, private to its owner. Operations throw ErrorBD.

#include "app/datos/Claves.h"
#include "app/datos/Tabla.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vindaro::anillas {

inline const QString kFicheroRangosAnillas = QStringLiteral("vindarorangos.mdb");
QString rutaRangosAnillas(const QString& carpetaTrabajo);

// A range of one ring type, as a club range or a member range holds it.
struct TramoAnillas {
  QString tipo;
  std::int32_t primera = 0;
  std::int32_t ultima = 0;

  friend bool operator==(const TramoAnillas&, const TramoAnillas&) = default;
};

// A club range: a row of RangoAnillas.
struct RangoAnillas {
  QString CodigoClub;
  std::int32_t idAnio = 0;
  QString Tipo;
  std::int32_t AnillaInicial = 0;
  std::int32_t AnillaFinal = 0;
  bool ActualizadoWEB = false;
};
const Tabla<RangoAnillas>& tablaRangoAnillas();

// A member range: a row of RangoAnillasSocio, keyed by year, club, member,
// type and first serial.
struct RangoAnillasSocio {
  std::int32_t idAnio = 0;
  QString CodigoClub;
  QString CodigoSocio;
  QString Tipo;
  std::int32_t AnillaInicial = 0;
  std::int32_t AnillaFinal = 0;

  TramoAnillas tramo() const { return {Tipo, AnillaInicial, AnillaFinal}; }
};
const Tabla<RangoAnillasSocio>& tablaRangoAnillasSocio();

// Opens the ring-range database at `ruta`, creating it with its two
// tables and no rows when missing. A file that is not a SQLite database,
// or lacks one of the tables, is refused with an ErrorBD naming it.
QSqlDatabase abrirRangosAnillas(const QString& ruta);

// The current range year: the greatest idAnio of the club ranges; 0 when
// there is no club range (also in a file just created).
std::int32_t AnioRangoAnillas(const QString& ruta);

// The club's ranges of the year, by type and first serial.
std::vector<RangoAnillas> rangosAnillasClub(const QString& ruta, const QString& club, std::int32_t anio);
// The member's ranges of the year, by type and first serial.
std::vector<RangoAnillasSocio> rangosAnillasSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio);
// A member range of the club, year and type, whichever member holds it,
// that shares at least one ring with `tramo`; nothing when none does.
std::optional<RangoAnillasSocio> rangoSocioSolapado(const QString& ruta, const QString& club, std::int32_t anio,
                                                    const TramoAnillas& tramo);
// Whether one club range of the club, year and type holds all of `tramo`.
bool rangoClubContiene(const QString& ruta, const QString& club, std::int32_t anio, const TramoAnillas& tramo);

// The rings `a` and `b` share: none when their types differ or they do not
// meet.
std::optional<TramoAnillas> anillasComunes(const TramoAnillas& a, const TramoAnillas& b);
// What is left of `rango` once the rings of `quitar` (those of its type)
// are taken out, in ascending order: nothing when they cover it, `rango`
// shortened when they cut it at an end, two pieces when they cut it in the
// middle.
std::vector<TramoAnillas> tramoSin(const TramoAnillas& rango, const std::vector<TramoAnillas>& quitar);

// Rings of one member's stored ranges: the member and the runs of rings.
struct AnillasDeSocio {
  QString socio;
  std::vector<TramoAnillas> tramos;  // by type and first serial
};
// The rings of `tramos` that the stored ranges of the year of the club's
// members other than `socio` hold, by member code.
std::vector<AnillasDeSocio> anillasDeOtrosSocios(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                                 const std::vector<TramoAnillas>& tramos);

// Stores a member range: a range of the member, year and type that starts
// on the same first serial takes the new last serial; otherwise the range
// is added. Another member's range is left as it is.
void GuardarRangoAnillasSocio(const QString& ruta, const ClaveSocio& socio, const TramoAnillas& tramo,
                              std::int32_t anio);
// Deletes the member's range of the year with exactly these type, first
// and last serials.
void BorrarRangoAnillasSocioFila(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                 const TramoAnillas& tramo);
// Deletes the member's range of the year, type and first serial.
void BorrarRangoAnillasSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio, const QString& tipo,
                             std::int32_t primera);
// The store of an update, one unit: the edited range (when there is one)
// deleted, each run stored as GuardarRangoAnillasSocio does, and the runs'
// rings cut out of the stored ranges of the year of the club's other
// members (the web now registers them to `socio`): a range they cover
// goes, one they cut at an end shrinks, one they cut in the middle becomes
// two. Returns the rings cut, as anillasDeOtrosSocios gave them before.
std::vector<AnillasDeSocio> reemplazarRangosAnillasSocio(const QString& ruta, const ClaveSocio& socio,
                                                         std::int32_t anio, const std::optional<TramoAnillas>& editado,
                                                         const std::vector<TramoAnillas>& tramos);

}  // namespace vindaro::anillas
