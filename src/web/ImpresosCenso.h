#pragma once
// The census forms, printed from the census file and the main database:
// a member's declaration sheet (its fixed part), the member's census list
// on as many sheets as his pigeons fill, and a club's census summary with
// its page head and frame. Positions are millimetres from the sheet's top
// left corner; every read binds its values.
//
// The routines draw on the one Impresora they are given. The two whole
// prints (member list, club summary) end with the job open and the page
// ejected when more is to follow, else they end the job; any failure
// (a file that cannot be read, a failing query, the printer) abandons the
// whole job, so nothing of it comes out, and comes back as one message.

#include "app/comun/Mensaje.h"
#include "app/impresion/Emblema.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vindaro {
class Impresora;
}

namespace vindaro::web {

// What every census print takes besides its member or club.
struct ImpresoCenso {
  QSqlDatabase principal;  // the main database (lofts' addresses, club towns)
  int anio = 0;            // census year
  bool nacional = true;    // the national federation's form; false: the Canary one
  QDate fecha;             // print date
  EmblemasHoja emblemas;   // `nacional` and `ordinaria` (the Canary emblem) are printed
};

// The ring table of a declaration sheet: left, right, top and bottom
// edges, and the widths of the ring, sex and colour columns of a block.
struct GeometriaDeclaracion {
  int izquierda = 25, derecha = 185, arriba = 75, abajo = 255;
  int anchoAnilla = 45, anchoSexo = 5, anchoColor = 30;
};

// Draws the fixed part of sheet `hoja` of the member `idSocio` (census web
// identifier) on the current page: head, emblem, title and year, the
// declaration built from the census file and the main database, the empty
// ring table and the foot. The font is left at Arial 9 regular. A member
// not in the census file gets an empty declaration. Throws ErrorBD or
// what the printer throws.
void ImprimirDeclaracionCenso(Impresora& imp, const GeometriaDeclaracion& g, std::int64_t idSocio, int hoja,
                              const QSqlDatabase& censo, const ImpresoCenso& datos);

// Every census pigeon of the member in the club, by formatted ring and
// year, on declaration sheets of 62 rows with carried counts and the
// total. Opens the census file of `carpetaTrabajo` itself. `masSocios`:
// the page is ejected and the job kept for the next member; false ends
// the job. On failure the job is abandoned and the message names the
// cause.
std::optional<Mensaje> ImprimirCensoSocio(Impresora& imp, const QString& carpetaTrabajo, std::int64_t idClub,
                                          std::int64_t idSocio, const ImpresoCenso& datos, bool masSocios);
// The lists of several members of the club, one after another in the one
// job, on the census connection given: each list as ImprimirCensoSocio
// prints it, the page ejected after each; after the last, `masSocios` as
// above. Members in ascending order of web identifier are read in one pass
// over the club's pigeons. On failure or cancel the job is abandoned and
// the message names the cause.
std::optional<Mensaje> ImprimirCensosSocios(Impresora& imp, const QSqlDatabase& censo, std::int64_t idClub,
                                            const std::vector<std::int64_t>& socios, const ImpresoCenso& datos,
                                            bool masSocios);

// One page head and column frame of the club summary, from (izquierda,
// arriba) to (derecha, abajo), with the widths of its first four columns.
// Leaves the font at Arial 8 regular.
struct MarcoListadoCenso {
  int izquierda = 15, derecha = 190, arriba = 65, abajo = 250;
  int ancho1 = 40, ancho2 = 55, ancho3 = 52, ancho4 = 13;
};
void ImprimirMarcoListadoCenso(Impresora& imp, const MarcoListadoCenso& m, int anio, int pagina, bool nacional,
                               const EmblemasHoja& emblemas);

// The census summary of the club `idClub` (its web identifier): its lofts
// and pigeons (active, not repeated, with an owner and a ring year; on the
// national form only members with a national licence), one row per member,
// carried sums, total, stamp block and note. `continuar`: the page is
// ejected and the job kept for what follows; false ends the job. On
// failure the job is abandoned and the message names the cause.
std::optional<Mensaje> ImprimirResumenCensoClub(Impresora& imp, const QSqlDatabase& censo, std::int64_t idClub,
                                                const ImpresoCenso& datos, bool continuar);

}  // namespace vindaro::web
