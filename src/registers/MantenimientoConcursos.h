#pragma once
// The race maintenance commands of the main menu, without their windows:
// the closing-time update with the race-type copy, the zone filter of the
// municipal championships, the clearing of points and the move of a
// club's entries to another race. Each takes the user's answers and
// returns the messages that end it; each writes in one transaction.

#include "app/comun/Constantes.h"
#include "app/comun/Mensaje.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace vindaro {

// ---- Closing-time update and race-type copy ---------------------------------

inline const QString kPreguntaHorasCierre = QStringLiteral("¿Desea actualizar las horas de cierre de los concursos?");
inline const QString kPreguntaTiposConcurso =
    QStringLiteral("¿Desea actualizar los Tipos de Concurso y Tipos de Campeonato?");

// Option 1 (`horas`): for each race, in date and number order, the entry
// closing times of its date more than 30 minutes before its own closing
// time (hours and minutes) move one hour later, those more than 30
// minutes after it one hour earlier; entries without a closing time
// ("00:00:00") stay, and a race without one or closing before 00:30 or
// from 23:30 on is skipped and named. Option 2 (`tipos`): each race's
// championship and race type are written into its pigeon-in-race rows.
// The closing message; none for an empty race table.
std::optional<Mensaje> actualizarHorasCierreTipos(const QSqlDatabase& db, bool horas, bool tipos);

// ---- Zone filter ---------------------------------------------------------------

inline const QString kPreguntaFechaZonas = QStringLiteral("Introduzca la fecha del concurso :");

// On the date typed (dd/mm/yyyy, blanks allowed around it), each pigeon
// keeps of its rows in the municipal championships "03", "04" and "05"
// only the one of its club's zone (NORTE "03", CENTRO "04", SUR "05").
// Rows whose pigeon, owner or club is not on file stay; so do the rows of
// a club whose zone is none of the three. One message: the information
// when every pigeon was filtered; else a warning counting the pigeons left
// in every municipal championship and naming their clubs. A date that is
// not one (or a cancelled answer, empty) changes nothing.
Mensaje filtrarZonas(const QSqlDatabase& db, const QString& fechaTecleada);

// ---- Clearing of points ----------------------------------------------------------

inline const QString kPreguntaLimpiarPuntos = QStringLiteral(
    "Se va a inicializar la clasificación y puntos de las palomas que van a concurso. ¿Está seguro de realizar "
    "dicha operación?");

// Sets the places and points (general, designated, series) of every
// pigeon-in-race row to 0. A failure changes nothing and is returned.
std::optional<Mensaje> limpiarPuntos(const QSqlDatabase& db);

// ---- Moving a club's entries to another race ---------------------------------------

inline const QString kPreguntaTraspaso = QStringLiteral(
    "Se van a traspasar las palomas de un club desde un concurso origen a uno destino. ¿Desea realizar dicha "
    "operación?");

// The answers of the dialogue, as typed, in the order they are asked.
struct PeticionTraspaso {
  QString fechaOrigen, numeroOrigen, club, fechaDestino, numeroDestino;
};
inline constexpr int kPasosTraspaso = 5;
// The prompt of each answer.
QString preguntaTraspaso(int paso);
// Checks the first `pasos` answers in order; the first refusal.
std::optional<Mensaje> comprobarTraspaso(const QSqlDatabase& db, const PeticionTraspaso& p,
                                         int pasos = kPasosTraspaso);
// Moves the club's pigeon-in-race rows of the origin race to the
// destination race (with its championship and race type) unless the
// pigeon is there already, then moves, copies or deletes each of the
// club's entries of the origin date so that a pigeon racing on the
// destination date has an entry there and one left without races on the
// origin date has none. All or nothing; the closing message: "Traspaso
// realizado." when every pigeon of the club in the origin race moved (or
// origin and destination are one race), otherwise a warning that counts
// the pigeons moved and those left in the origin race because the
// destination race already held them, naming them.
Mensaje traspasarConcurso(const QSqlDatabase& db, const PeticionTraspaso& p);

}  // namespace vindaro
