#pragma once
// The races: a race and its series as the race card shows and stores them,
// the card's checks before storing, the sun-time warning of consecutive
// days, the scoring share, the next series code, and the race card itself
// (the record card with the race's own store and delete). No window: each
// function takes what it needs and returns what it finds or the message to
// show.

#include "app/datos/Claves.h"
#include "app/registros/Concurso.h"
#include "app/reglas/Ficha.h"
#include "app/datos/Tabla.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vindaro::registros {

inline constexpr int kPuntosMaximos = 32000;

// The series of a race in code order.
std::vector<SerieConcurso> seriesDeConcurso(const QSqlDatabase& db, const ClaveConcurso& clave);
// A stored race with its series; nothing when there is none.
std::optional<Concurso> leerConcurso(const QSqlDatabase& db, const ClaveConcurso& clave);

// The number of days of a valid duration text (1 to 7); nothing otherwise.
std::optional<int> duracionValida(const QString& texto);
std::optional<int> duracionValida(qint64 dias);
// A time box's text: nothing typed, a valid time "hh:mm:ss", or neither.
enum class EstadoHora { Vacia, Valida, Incorrecta };
EstadoHora estadoHora(const QString& texto);
// What a time box's text stores: empty when nothing is typed, a valid time
// as "hh:mm:ss", anything else as typed (the checks refuse it).
QString horaDeCaja(const QString& texto);
// A race's stored release, opening or closing time as its box shows it:
// read as every stored time of day (horaDelDia), "hh:mm:ss"; empty when it
// holds none (the card then refuses to store the race until one is typed).
QString horaConcursoEnCaja(const QString& hora);
// A stored sun time of a further day as its box shows it: read so,
// no time (empty or midnight: esHoraVacia) and a text that holds none
// show empty.
QString horaSolEnCaja(const QString& hora);
// ... and as the days grid shows it: a text that holds no time as it is
// stored (the day keeps it until the user writes the day again).
QString horaSolEnRejilla(const QString& hora);
// What a number box's text stores: an optional sign and digits give their
// number, anything else (nothing typed) 0.
qint64 numeroDeCaja(const QString& texto);

// Messages of the race card.
inline const QString kDuracionIncorrecta = QStringLiteral(
    "El nº de días de duración, permitido para un concurso está entre 1 y 7 días. Modifique sus datos.");
inline const QString kHoraIncorrecta = QStringLiteral("La hora introducida no es correcta.");
inline const QString kPuntosFueraDeRango = QStringLiteral("Los Puntos deben estar entre 0 y 32.000.");
inline const QString kPalomasMenor = QStringLiteral("El nº de palomas debe ser menor.");
inline const QString kDecrementoIncorrecto =
    QStringLiteral("El decremento de puntos de un día debe ser un número entre 0 y 100.");

// The control a refusal sends the user back to.
enum class FocoConcurso {
  Ninguno,
  Fecha,
  Duracion,
  Suelta,
  Apertura,
  Cierre,
  Total, Competicion, Puntuan, Puntos, Incremento,
  CompeticionD, PuntuanD, PuntosD, IncrementoD,
  Dias,
  Series,
  TipoApuesta,
};

struct RechazoConcurso {
  Mensaje mensaje;
  FocoConcurso foco = FocoConcurso::Ninguno;
};

// Check 1 before storing: a date and a race number are given.
std::optional<RechazoConcurso> comprobarClaveConcurso(const Concurso& c);

// The checks after the key: the key must not name another stored race
// than the one kept (`clave`: ISO date and number; empty for a new race),
// the release, opening and closing times, the opening equal to the
// closing, the points, the pool type when a pool series is chosen, the
// duration and the days' decreases. The first refusal.
std::optional<RechazoConcurso> comprobarConcurso(const QSqlDatabase& db, const Concurso& c,
                                                 const QVariantList& clave, bool nuevo);

// For a stored race (`clave`): a pool type or a pool series that already
// has stakes cannot be dropped; the stored choice is put back into `c`,
// with one information message each.
std::vector<Mensaje> conservarApuestas(const QSqlDatabase& db, Concurso& c, const QVariantList& clave);

// Stores the race under its key with its days and rewrites its series
// (every series with a code, under that key), all in one transaction.
// Only the days up to the duration are written: the later ones keep what
// the stored race holds. Throws ErrorBD; nothing is then changed.
void guardarConcurso(const QSqlDatabase& db, const Concurso& c);
// Deletes the race and its series in one transaction; true when the race
// existed. Throws ErrorBD.
bool eliminarConcurso(const QSqlDatabase& db, const ClaveConcurso& clave);

// The warning for day `dia` (3 to 7) whose sunset or sunrise lies more
// than `maxDifSol` seconds from the day before; nothing for day 2, for
// times that are not both given, or within the limit.
std::optional<Mensaje> comprobarHorasSol(const std::array<DiaConcurso, kDiasMaximos - 1>& dias, int dia,
                                         int maxDifSol);

// The scoring pigeons of a competition count: count × percentage / 100,
// half to the even neighbour; nothing when the count is not a number.
std::optional<qint64> puntuanDe(const QString& competicion, int porcentaje);

// The series editor of the race card, over the race's series.
// The code "N&ueva" gives: "S" and one more than the highest number of the
// codes "S<number>" in use, "S0" when there is none; other codes are
// passed over.
QString siguienteCodigoSerie(const std::vector<SerieConcurso>& series);
// The last series with that code (codes compared as typed, trimmed).
std::optional<SerieConcurso> serieConCodigo(const std::vector<SerieConcurso>& series, const QString& codigo);
// A series typed: it replaces the last one with its code, which keeps the
// race it was read for; otherwise it is added under `clave`, the race
// being edited.
std::vector<SerieConcurso> ponerSerie(std::vector<SerieConcurso> series, SerieConcurso serie,
                                      const std::optional<ClaveConcurso>& clave);
// The series at `indice` removed; the list as it was for an index out of range.
std::vector<SerieConcurso> quitarSerie(std::vector<SerieConcurso> series, int indice);
// The series copied into another race: each goes under `clave`.
std::vector<SerieConcurso> seriesBajo(std::vector<SerieConcurso> series, const ClaveConcurso& clave);
// The codes of the pool-series list: the distinct codes, sorted.
QStringList codigosDeSeries(const std::vector<SerieConcurso>& series);

// A pool type of the catalogue with its list text ("x3 - 10%").
struct TipoApuesta {
  qint64 codigo = 0;
  QString texto;
};
std::vector<TipoApuesta> tiposApuesta(const QSqlDatabase& db);

// The rules of the race card.
const ValoresFicha& valoresConcursos();
// The race card on the main database of an installation: the record card
// with the race's checks, store and delete. A refusal's place is its
// FocoConcurso (SalidaFicha::foco).
FichaRegistro<Concurso> fichaConcursos(const QSqlDatabase& db, const QString& clubInstalacion);

// The race card's two fixed lists, "name - code", sorted by their text.
QStringList listaCampeonatos(const QSqlDatabase& db);
QStringList listaPuntosSuelta(const QSqlDatabase& db);

}  // namespace vindaro::registros
