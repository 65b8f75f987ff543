#pragma once
// The pool stakes of a race: the catalogue of stake tiers, the two stake
// tables (a pigeon's stake, a member's series stake), the bet texts that
// carry one pigeon's stakes on the entries form, and the operations that
// store, read back and look them up. A stake of tier k plays tiers 1 to k
// and is stored as flags "1" to k; it reads back as its highest flag.
//
// Bet texts: one group per pool race, "(" race ":" body ")". The change
// text's body is "C" amount, "S" amount or "C" amount "-S" amount; the
// visible text's is "C" amount, or empty for a series stake alone. An
// amount is the tier's money written with the decimal comma and only the
// decimals it has ("0,5", "10"); a tier is found by its exact amount.

#include "app/datos/Claves.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vindaro::apuestas {

// Money in ten-thousandths, as the databases keep currency.
using Importe = std::int64_t;
inline constexpr Importe kUnidad = 10000;
// The stake tables carry seven tier flags.
inline constexpr int kMaxTramos = 7;

// The amount as the bet texts and the panel's headings write it: "0,5",
// "10", "2,25".
QString textoImporte(Importe importe);
// An amount of a bet text (decimal comma, a point also taken); nothing
// when the text is no plain non-negative number of at most four decimals.
std::optional<Importe> leerImporte(const QString& texto);
// A stored amount (REAL) in ten-thousandths.
Importe importeDeReal(double valor);
// A subtotal as the panel shows it: two decimals, "3,50".
QString textoSubtotal(Importe importe);

struct Tramo {
  int codigo = 0;
  Importe importe = 0;
};

// The stake tiers in code order, the first seven only. `sinImporte` is the
// code of the first offered tier whose amount is empty (0: none): such a
// catalogue takes no stakes.
struct Catalogo {
  std::vector<Tramo> tramos;
  int sinImporte = 0;
  // The tier of an exact amount; 0 when none has it.
  int codigoDe(Importe importe) const;
  // The amount text of tier `codigo`: "0" when the catalogue has no such
  // tier (a flag left by an older catalogue); "" for 0 (no stake).
  QString textoNivel(int codigo) const;
};
// Throws ErrorBD.
Catalogo leerCatalogo(const QSqlDatabase& db);
inline const QString kMensajeSinImporte = QStringLiteral("El importe %1 de las apuestas no tiene valor. Revise los importes de las apuestas.");

// The SQL expression of a stake row's highest true flag, 7 down to 1, 0
// when none (or no row): the one rule every read-back uses. `alias` names
// the stake table in the query.
QString sqlNivelMasAlto(const QString& alias);

// Tier look-ups: the amount of a tier (0 when there is none), the tier of
// an exact amount (0 when none). Throw ErrorBD.
Importe BuscarImporteApuesta(const QSqlDatabase& db, int codigo);
int BuscarCodigoImporteApuesta(const QSqlDatabase& db, Importe importe);

// The stored stake's tier: the pigeon's in the race, the member's series
// stake in the race; 0 when none. Throw ErrorBD.
int nivelApuestaConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso, const Anilla& anilla);
int nivelApuestaSerie(const QSqlDatabase& db, const ClaveConcurso& concurso, const ClaveSocio& socio);
// The same as amount texts: "" for no stake, "0" for a tier the catalogue
// no longer has. Throw ErrorBD.
QString ImporteApuestaConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso, const Anilla& anilla);
QString ImporteApuestaConcursoSerie(const QSqlDatabase& db, const ClaveConcurso& concurso, const ClaveSocio& socio);

// The visible group of a race: "(01:C5)" for a pigeon stake of amount
// text "5", "(01:)" for the member's series stake alone, "" for neither.
QString grupoVisible(const QString& numero, const QString& importePaloma, bool hayApuestaSerie);

// The visible group of a pigeon and race: "(01:C5)" for a pigeon stake,
// "(01:)" for the member's series stake alone, "" for none. Throws ErrorBD.
QString CargarApuestaGrid(const QSqlDatabase& db, const ClaveConcurso& concurso, const Anilla& anilla,
                          const ClaveSocio& socio);

// A bound query and its values.
struct Consulta {
  QString sql;
  QVariantList valores;
};
// The pool series (Serie.Apuesta set) of the races of the date whose
// number ends with `sufijo` (taken literally; every race when empty):
// columns Numero, TCampeonato, PuntoSuelta, CodigoSerie.
Consulta ConstruirConsultaConcursoSerieApuesta(const QString& sufijo, const QDate& fecha);
struct SerieApuesta {
  QString numero, tCampeonato, puntoSuelta, codigoSerie;
};
// Runs that query, by race number. Throws ErrorBD.
std::vector<SerieApuesta> seriesApuesta(const QSqlDatabase& db, const QString& sufijo, const QDate& fecha);

// One group of a change text: its race and the amounts of its parts.
struct GrupoApuesta {
  QString numero;
  std::optional<Importe> paloma, serie;
};
// The groups of a change text; ErrorBD naming the first group that breaks
// the grammar.
std::vector<GrupoApuesta> leerTextoApuestas(const QString& texto);

// A pool race the bets panel listed, and whether it had a series row.
struct CarreraListada {
  QString numero;
  bool conSerie = false;
  friend bool operator==(const CarreraListada&, const CarreraListada&) = default;
};
inline const QString kBorrar = QStringLiteral("BORRAR");
// What the panel's accept hands to the save: the change text ("BORRAR"
// or groups) and the races it listed. Without races (a text not made by
// the panel) only the races the groups name are written.
struct CambioApuestas {
  QString texto;
  std::vector<CarreraListada> carreras;
};

// Stores a pigeon's stake change on the connection, inside the caller's
// transaction. Each race the panel listed ends up with the stakes the
// panel showed: a race with no part loses the pigeon's and the member's
// rows; a race with parts writes them, loses the pigeon's row when it has
// no "C" part and the member's when its series row was listed without an
// "S" part. Races not listed are not touched. The whole text is checked
// before anything is written: a broken text throws ErrorBD and writes
// nothing. Throws ErrorBD.
void GuardarDatosApuestas(const QSqlDatabase& db, const CambioApuestas& cambio, const QDate& fecha,
                          const Anilla& anilla, const ClaveSocio& socio);

}  // namespace vindaro::apuestas
