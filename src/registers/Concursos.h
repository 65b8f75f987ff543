#pragma once
// The races: a race and its series as the race card shows and stores them,
// the card's checks before storing, the sun-time warning of consecutive
// days, the scoring share, the next series code, and the race card itself
// (the record card with the race's own store and delete). No window: each
// function takes what it needs and returns what it finds or the message to
// show.

#include "app/Ficha.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vindaro::registros {

inline constexpr int kDiasMaximos = 7;
inline constexpr int kPuntosMaximos = 32000;

// One further day of a race (days 2 to 7) as the day grid holds it: the
// sunset of the night before, the sunrise of the day ("hh:mm:ss", empty for
// none) and the decrease of the day's points in percent.
struct DiaConcurso {
  QString puesta, salida;
  QString decremento;
};

// One series of a race as its grid row holds it: the code and the five
// values as typed, and the race it was loaded or typed for.
struct SerieConcurso {
  QString Codigo, NPalomas, NSeries, NSPuntuan, PuntosS, IncrementoS;
  QString Fecha;  // "dd/mm/yyyy"
  QString Numero;
};

// What the race card's boxes hold, as shown or typed.
struct CajasConcurso {
  QString Fecha;  // "dd/mm/yyyy"; empty (or the empty mask) when nothing is typed
  QString Numero, Nombre;
  QString TCampeonato, PuntoSuelta;  // the codes
  QString TConcurso, TSerie;
  QString Duracion;
  bool Derby = false;
  QString HSuelta, HApertura, HCierre;  // "hh:mm:ss", empty for none
  bool HCierreUnica = false;
  int PichonAdulta = 2;  // 0 young birds, 1 adults, 2 both
  QString Total, Competicion, Puntuan, Puntos, Incremento;
  QString CompeticionD, PuntuanD, PuntosD, IncrementoD;
  QString Porcentaje;  // carried from showing to storing, never shown
  QString Metereologia;
  // The pool type: its code, 0 for none. A stored code that is not in the
  // catalogue is kept as it is.
  qint64 CodigoApuestaTipo = 0;
  QString serieApuesta;  // "PUL a la Serie": the pool series' code, empty for none
  std::array<DiaConcurso, kDiasMaximos - 1> dias;  // days 2 to 7
  std::vector<SerieConcurso> series;
};

// The stored race and its series as the card shows them: times of
// 00:00:00 and empty values as empty boxes.
CajasConcurso cajasDeConcurso(const Fila& concurso, const std::vector<Fila>& series);
// The series of a race in code order.
std::vector<Fila> seriesDeConcurso(const QSqlDatabase& db, const QString& fechaIso, const QString& numero);

// The fields of `Concurso` that the card stores: the key (ISO date, number
// padded to two digits), every field the card shows, and the day times
// and decreases of days 2 up to the duration only.
Fila filaDeConcurso(const CajasConcurso& c);

// The number of days of a valid duration text (1 to 7); nothing otherwise.
std::optional<int> duracionValida(const QString& texto);
// A time box's text: nothing typed, a valid time "hh:mm:ss", or neither.
enum class EstadoHora { Vacia, Valida, Incorrecta };
EstadoHora estadoHora(const QString& texto);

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

// Check 1 before storing: a date and a race number are typed (an
// incomplete or impossible date is refused too).
std::optional<RechazoConcurso> comprobarClaveConcurso(const CajasConcurso& c);

// The checks after the key: the key typed must not name another stored
// race than the one kept (`clave`: ISO date and number; empty for a new
// race), the release, opening and closing times, the opening equal to the
// closing, the points, the pool type when a pool series is chosen, the
// numbers of the boxes and the duration. The first refusal.
std::optional<RechazoConcurso> comprobarConcurso(const QSqlDatabase& db, const CajasConcurso& c,
                                                 const QVariantList& clave, bool nuevo);

// For a stored race (`clave`): a pool type or a pool series that already
// has stakes cannot be dropped; the stored choice is put back into `c`,
// with one information message each.
std::vector<Mensaje> conservarApuestas(const QSqlDatabase& db, CajasConcurso& c, const QVariantList& clave);

// Stores the race under `fechaIso` and `numero` with its days and rewrites
// its series (every grid row with a code, under that key), all in one
// transaction. Throws ErrorBD; nothing is then changed.
void guardarConcurso(const QSqlDatabase& db, const CajasConcurso& c, const QString& fechaIso, const QString& numero);
// Deletes the race and its series in one transaction; true when the race
// existed. Throws ErrorBD.
bool eliminarConcurso(const QSqlDatabase& db, const QString& fechaIso, const QString& numero);

// The warning for day `dia` (3 to 7) whose sunset or sunrise lies more
// than `maxDifSol` seconds from the day before; nothing for day 2, for
// times that are not both given, or within the limit.
std::optional<Mensaje> comprobarHorasSol(const std::array<DiaConcurso, kDiasMaximos - 1>& dias, int dia,
                                         int maxDifSol);

// The scoring pigeons of a competition count: count × percentage / 100,
// half to the even neighbour; nothing when the count is not a number.
std::optional<qint64> puntuanDe(const QString& competicion, int porcentaje);

// The code "N&ueva" gives: "S" and one more than the highest number of the
// codes "S<number>" in use, "S0" when there is none; other codes are
// passed over.
QString siguienteCodigoSerie(const std::vector<SerieConcurso>& series);

// A pool type of the catalogue with its list text ("x3 - 10%").
struct TipoApuesta {
  qint64 codigo = 0;
  QString texto;
};
std::vector<TipoApuesta> tiposApuesta(const QSqlDatabase& db);

// What the race card's window hands its logic at each Accept, and where a
// refusal sends the focus.
struct EnvioConcurso {
  CajasConcurso cajas;
  FocoConcurso foco = FocoConcurso::Ninguno;
};

// The race card on the main database of an installation: the record card
// with the race's checks, store and delete. `envio` holds the boxes of
// each Accept.
FichaRegistro fichaConcursos(const QSqlDatabase& db, const QString& clubInstalacion,
                             std::shared_ptr<EnvioConcurso> envio);

// The race card's two fixed lists, "name - code", sorted by their text.
QStringList listaCampeonatos(const QSqlDatabase& db);
QStringList listaPuntosSuelta(const QSqlDatabase& db);

}  // namespace vindaro::registros
