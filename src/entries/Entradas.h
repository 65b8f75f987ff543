#pragma once
// The entry records of a race date: the races of the date, the loading of
// the entries of one race or of the whole date with their texts and
// stakes, the save of one entry and the deletion of a pigeon. All take the
// open race (date and race number, empty for the whole date) as a value.

#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"
#include "entries/TextosEntrada.h"

#include <QDate>
#include <QSqlDatabase>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::entradas {

// The race or the whole date open on the entries form.
struct ConcursoAbierto {
  QDate fecha;
  QString numero;  // as typed; empty: every race of the date
  // The save and the delete recount the races they touch; a command that
  // writes many entries in one unit turns this off and recounts the date's
  // races once, before its unit ends.
  bool recontar = true;
  bool todaLaFecha() const { return numero.trimmed().isEmpty(); }
};

struct ConcursoDeFecha {
  QString numero, tCampeonato, puntoSuelta;
  int duracion = 0;
  QString pichonAdulta;  // young/adult rule as stored: "0", "1" or "2"; empty when unset
};

// The races of a date by race number; only the race `numero` (exactly as
// stored, never padded) when it is not empty. Throws ErrorBD.
std::vector<ConcursoDeFecha> concursosDeFecha(const QSqlDatabase& db, const QDate& fecha, const QString& numero = {});

// One row of the older method's races grid: the race, its championship's
// name, the participation mark ("N" until the race is marked) and the
// race's young/adult rule, which the grid keeps out of sight for the rule
// check when a race is marked.
struct FilaConcursoAntiguo {
  QString numero, campeonato, marca, pichonAdulta;
};
FilaConcursoAntiguo filaConcursoAntiguo(const ConcursoDeFecha& concurso, const QString& nombreCampeonato);

// One row of the entries grid.
struct FilaEntrada {
  QString anilla;  // as stored, blanks included
  int anio = 0;
  QString club, socio;
  bool pichon = false;
  QString rosor;
  TextosEntrada textos;
  QString apuestas;  // the visible stakes: "(01:C5)(03:)"
  QString hComprobacion, dia, hCierre;
  QString incidencia;  // "X" when the quota put the pigeon out of competition as it was entered
  QString clave() const { return anilla.trimmed() + u'-' + QString::number(anio); }
};

// The entries of the open race (its pigeons, with that race's groups) or
// of the whole date (every pigeon with an entry row, with all its races),
// ordered by ring and year; the groups of a pigeon by race number.
// Throws ErrorBD.
std::vector<FilaEntrada> cargarEntradas(const QSqlDatabase& db, const ConcursoAbierto& abierto);

// The input line's values as the save takes them.
struct LineaEntrada {
  QString anilla;  // as typed
  QString anio;    // as typed
  QString club, socio;
  bool pichon = false;
  QString rosor;
  QString hComprobacion;  // "hh:mm:ss"; a text that is no time keeps the stored one
  QString dia;
  QString hCierre;
};

// Stores a pigeon's pending stake change (the bets tag) on the connection,
// inside the save's transaction. Throws on failure.
using EscritorApuestas = std::function<void(const QSqlDatabase& db, const QString& textoApuestas, const QDate& fecha,
                                            const Anilla& paloma, const ClaveSocio& socio)>;

inline const QString kFaltaAnilla = QStringLiteral("Debe introducir el nº de anilla de la paloma.");

// Stores one entry in one transaction: removes the race rows the texts
// replace (the open race's row, or every row of the pigeon on the date),
// writes the entry row in place, a race row per group, and hands a
// non-empty bets tag to `apuestas`. Nothing on success; otherwise the
// message to show, with every row as it was.
std::optional<Mensaje> guardarEntrada(const QSqlDatabase& db, const ConcursoAbierto& abierto, const LineaEntrada& linea,
                                      const TextosEntrada& textos, const QString& textoApuestas = {},
                                      const EscritorApuestas& apuestas = {});

// Takes a pigeon out of the open race (or of every race of the date), with
// its stakes there; the entry row goes once no race row is left. One
// transaction. Throws ErrorBD.
void eliminarPaloma(const QSqlDatabase& db, const ConcursoAbierto& abierto, const Anilla& paloma);
// The same for many pigeons (ring as held, year), all in one transaction:
// "Vaciar" empties a race as one unit. Throws ErrorBD.
struct PalomaAQuitar {
  QString anilla;
  int anio = 0;
};
void eliminarPalomas(const QSqlDatabase& db, const ConcursoAbierto& abierto, const std::vector<PalomaAQuitar>& palomas);

}  // namespace vindaro::entradas
