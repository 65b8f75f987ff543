#pragma once
// The criteria of the palmarès and the diplomas: what the user chose in
// the paired pick lists (championships, modalities, release points, ages
// and race types) as a value, and that value as conditions over the race
// rows with bound values. The points and tie-break expressions come from
// fixed column sets; no entry text ever becomes SQL.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vindaro::palmares {

// The fixed entries of the lists.
inline const QString kGeneral = QStringLiteral("GENERAL");
inline const QString kDesignadas = QStringLiteral("DESIGNADAS");
inline const QString kSeries = QStringLiteral("SERIES");
inline const QString kAdultas = QStringLiteral("ADULTAS");
inline const QString kPichones = QStringLiteral("PICHONES");
inline const QString kVelocidad = QStringLiteral("VELOCIDAD");
inline const QString kMedioFondo = QStringLiteral("MEDIO FONDO");
inline const QString kFondo = QStringLiteral("FONDO");
inline const QString kGranFondo = QStringLiteral("GRAN FONDO");

QStringList entradasModalidad();     // GENERAL, DESIGNADAS, SERIES
QStringList entradasEdad();          // ADULTAS, PICHONES
QStringList entradasTipoConcurso();  // the four race types, shortest first

// The entries of the championship and release-point lists, in code
// order: code, " - ", name. Throw ErrorBD.
QStringList entradasCampeonato(const QSqlDatabase& db);
QStringList entradasPuntoSuelta(const QSqlDatabase& db);
// The window's message when one of them is empty.
inline const QString kSinCampeonatos = QStringLiteral("No existe ningún campeonato. El mantenimiento se cerrará");
inline const QString kSinPuntosSuelta = QStringLiteral("No existe ningún punto de suelta. El mantenimiento se cerrará");

enum class Modalidad { General, Designadas, Series };

// The chosen entries as values, in the order of the chosen lists.
struct CriteriosPalmares {
  QStringList campeonatos;     // two-character codes
  QStringList puntosSuelta;    // three-character codes
  QStringList tiposConcurso;   // race types in capitals
  std::vector<int> pichon;     // PaloSeri.Pichon values: 0 adults, -1 and 1 young birds
  std::vector<Modalidad> modalidades;
};

// The entries of each chosen list as the lists show them.
struct ListasElegidas {
  QStringList campeonatos = {};  // "02 - INSULAR"
  QStringList modalidades = {};
  QStringList puntosSuelta = {};  // "101 - ORZOLA"
  QStringList edades = {};
  QStringList tiposConcurso = {};
};

// The value of the chosen entries: a championship is its first two
// characters, a release point its first three, a race type its whole text;
// ages and modalities are read in capitals, and an entry that is none of
// the words adds nothing.
CriteriosPalmares criteriosDe(const ListasElegidas& listas);

// A condition over the race rows (alias "ps") and their race (alias "c"),
// " AND ..." pieces with their bound values in order; empty when nothing
// restricts.
struct Condicion {
  QString sql;
  QVariantList valores;
  void anadir(const Condicion& otra) {
    sql += otra.sql;
    valores += otra.valores;
  }
};

// The pieces of the criteria, each empty when its list has nothing chosen.
Condicion condicionCampeonatos(const CriteriosPalmares& c);
Condicion condicionPuntosSuelta(const CriteriosPalmares& c);
Condicion condicionTiposConcurso(const CriteriosPalmares& c);
// Only 'DE' and 'SD' rows with "DESIGNADAS", 'SE' and 'SD' with "SERIES",
// when "GENERAL" is not chosen: with "GENERAL" every row of a race counts,
// for every pigeon scores general points, whatever it flew besides.
Condicion condicionModalidades(const CriteriosPalmares& c);
Condicion condicionEdades(const CriteriosPalmares& c);
// All five, in that order.
Condicion condicionCompleta(const CriteriosPalmares& c);

// The points and tie-break expressions of each row: the sum of the points
// (tie-break) columns of the chosen modalities, a missing value counting 0;
// "0" when none is chosen.
QString expresionPuntos(const CriteriosPalmares& c);
QString expresionDesempate(const CriteriosPalmares& c);

}  // namespace vindaro::palmares
