#pragma once
// The census analysis: on the census file of the working folder
// (BaseCenso.h) it brings every ring into its normal form, marks the rows
// that repeat a ring of the same member and records the incidences of
// TipoIncidenciaCenso. Three passes, each one transaction on the census
// file, so a failure of any kind (a statement refused, a full disk, a web
// that cannot be reached) undoes the pass under way, keeps the passes
// before it and ends the run with kErrorAnalisisCenso and the reason:
//
//   1. Formatting (`formatear`): a pigeon in the federation's database
//      (EnBaseDatosFederacion 1) takes its web ring as it is; every other
//      one with a year and no formatted ring gets formatearAnillaCenso's,
//      with a type 2 incidence when the ring has no type. A run for the
//      whole census first empties every formatted ring outside the
//      federation's database and every repeated mark, so everything is
//      formatted anew.
//   2. Duplicates (`comprobar`): for each unmarked pigeon with a year and an
//      owner (the run's club or member only), every other pigeon with an
//      owner and the same formatted ring and year: of another member or
//      club, two type 3 incidences (one on each pigeon, each naming the
//      other's member and club); of the same member, the other one is
//      marked repeated (-1). A pigeon never marked reads as unmarked; the
//      examined pigeons not marked are left marked 0 (analysed, not
//      repeated), which is what the capture into the register asks.
//      A ring not formatted yet (as the download leaves it: of a club no
//      run took, or with No to formatting) is compared in the form
//      formatting would give it, which is not written: what a run finds
//      does not depend on the runs before it.
//   3. The main database (`comprobar`, always the whole census): an active
//      pigeon with an owner, a club in the census's club table and a ring
//      year before the census year, that the main database's Paloma holds
//      (ring, formatted as in pass 2, and year) under another club, gives
//      two type 4 incidences.
//
// Incidences are not only added: a pass first deletes what it will write
// again (a whole-census run: every type 2 row on formatting, every type 3
// row on checking; a club or member run: the type 2 and 3 rows of the
// pigeons it examines, and the type 3 rows of their pairs' other pigeons
// that name the examined pigeon's owner; pass 3: every type 4 row), and no
// row is written twice, so the table a run leaves does not depend on the
// runs before it.
//
// A club or member code given and found nowhere (the main database's cache
// nor the web) stops the run before anything changes: "No existe el club
// en la WEB." or "No existe el socio". A member needs his club. Codes are
// trimmed; one left empty is not given.

#include "app/comun/Mensaje.h"
#include "web/ConexionWeb.h"

#include <QSqlDatabase>
#include <QString>

namespace vindaro::web {

// The two questions the caller asks before the run (Yes and No, no icon).
inline const Mensaje kPreguntaFormatearAnillas{TipoMensaje::Pregunta, QStringLiteral("VINDARO"),
                                               QStringLiteral("¿Desea formatear los números de anilla ?")};
inline const Mensaje kPreguntaComprobarAnillas{TipoMensaje::Pregunta, QStringLiteral("vindaro"),
                                               QStringLiteral("¿Desea comprobar con la base de datos VINDARO?")};
inline const QString kAnalisisRealizado = QStringLiteral("Análisis realizado con éxito");
inline const QString kErrorAnalisisCenso = QStringLiteral("Error en el análisis del censo. ");

// A census ring in its normal form.
struct AnillaFormateada {
  QString anilla;
  bool sinTipo = false;  // no type before the number: a type 2 incidence
};

// The normal form of a ring as typed on the web. Blanks around it are
// dropped; inside it a "-" or a blank is a 0 and the lower-case letters of
// the ring types (c a n e s p f r) are capitals. The type is the letters
// among its first three characters (none for a ring of three characters
// or fewer): "ESP" and "CAN" are followed by the digits of the rest (a
// letter O is a 0, any other letter dropped); "(C)" and "C" become "CAN",
// "(E)", "ES" and "E" become "ESP", and any other type stays, each
// followed by the rest. Without a type the ring is the stored text without
// the blanks around it, and `sinTipo`. Digits (of the rest, or the stored text) are written with
// at least seven: "12345" gives "0012345", "01234567" "1234567", a longer
// number keeps its digits; a text that is not digits only stays as it is
// and empty digits after a type give the type alone. A null ring gives an
// empty one without type.
AnillaFormateada formatearAnillaCenso(const QString& numeroAnilla);

// What a run did.
struct ResultadoAnalisisCenso {
  // kAnalisisRealizado (OK only, no icon, the program's title), or why the
  // run stopped (critical).
  Mensaje mensaje;
  bool exito = false;
  long long formateadas = 0;        // rings pass 1 formatted (federation's database's included)
  long long marcadas = 0;           // rows marked repeated
  long long incidencias[3] = {};    // rows written of types 2, 3 and 4
};

// Runs the analysis on the census file of `carpetaTrabajo` for the whole
// census, a club or one member of it. `principal` is the main database
// (its Club and Socio cache the web identifiers; its Paloma is compared
// with); `web` is asked only for a code the cache lacks. `anioCenso` is the
// census year: pass 3 takes ring years before it. `formatear` and
// `comprobar` are the answers to the two questions; with both No nothing
// changes.
ResultadoAnalisisCenso analizarCenso(const QString& carpetaTrabajo, const QSqlDatabase& principal, ConexionWeb& web,
                                     const QString& codigoClub, const QString& codigoSocio, int anioCenso,
                                     bool formatear, bool comprobar);

}  // namespace vindaro::web
