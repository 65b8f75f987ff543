#pragma once
// The two printed listings of a terminal-file import: the whole result
// (the pigeons staged and the lines that failed) and one listing per
// member met, both in landscape on the printing surface, in twips.

#include "app/impresion/Impresora.h"
#include "app/comun/Mensaje.h"
#include "clocks/ImportarFichero.h"

#include <QSqlDatabase>
#include <QString>

namespace vindaro {

// What the page header and the terminal section print.
struct CabeceraListadoImportacion {
  QString nombreClub;      // the installation's club, printed in capitals
  QString codigoTerminal;  // empty: no terminal chosen
  QString nombreTerminal;
  QString ficheroTerminal;
};

// The whole result of the last run: the staged pigeons, then the failed
// lines with their reason. Ends the job; the message says how it went.
Mensaje imprimirResultadoImportacion(Impresora& imp, const CabeceraListadoImportacion& cabecera,
                                     const ResultadoImportacion& resultado);

// One listing per member of the last run (club and code), each with its
// own rows of both tables and pages numbered from 1, the member's name
// (from `principal`) on its first page; a member no longer in Socio
// prints nothing. One job for all of them.
Mensaje imprimirImportacionPorSocio(Impresora& imp, const QSqlDatabase& principal,
                                    const CabeceraListadoImportacion& cabecera, const ResultadoImportacion& resultado);

}  // namespace vindaro
