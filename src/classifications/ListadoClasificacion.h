#pragma once
// The printed standings: the member listing and the pigeon listing, in
// "Courier New" on A4 portrait, vertical positions in millimetres from the
// top of the printable area (the sheet less 5 mm all round, 287 mm high),
// horizontal positions in character columns. Page 1 carries the header
// with the filters; rows are 4 mm apart from 32 mm on page 1 and from 0 mm
// on later pages. The rows are those of the standings grid, in its order,
// in the layout of its own valuation.

#include "ClasificacionFinal.h"
#include "app/impresion/Impresora.h"
#include "app/comun/Mensaje.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace vindaro::clasificaciones {

// What the header repeats of the window, as shown when printing.
struct CabeceraListado {
  QString titulo;        // the installation club's name
  QString campeonato;    // the lists' texts
  QString tipoConcurso;
  QString puntoSuelta;
  QString desde, hasta;  // "dd/mm/yyyy"
  QString modalidad;     // tituloModalidad()
};

// The column rule of the listings: each item starts at its column (from 1;
// below 1 counts as 1); an item whose column lies left of the print
// position goes to that column on the next text line. `posicion` is where
// printing starts, in characters from the left edge. Returns the text
// lines, the first one possibly empty.
QStringList lineasPorColumnas(const std::vector<std::pair<int, QString>>& items, double posicion = 0);

// Pages of a listing of `filas` rows (59 on page 1, 67 on later pages).
int paginasListado(std::size_t filas);

// The member listing (ImprimirListado) and the pigeon listing
// (ImprimirListado2); `formatoAnilla` above 0 masks the rings. They set
// paper, orientation, scale and font, and leave the job open for the
// caller to end.
void ImprimirListado(Impresora& imp, const CabeceraListado& c, const Clasificacion& clas);
void ImprimirListado2(Impresora& imp, const CabeceraListado& c, const Clasificacion& clas, int formatoAnilla);

// Prints the listing of the standings' kind and ends the job. A failure
// (a printer that fails, a drawing error) abandons the job, so nothing is
// printed, and comes back as the one message of the printout.
std::optional<Mensaje> imprimirClasificacion(Impresora& imp, const CabeceraListado& c, const Clasificacion& clas,
                                             int formatoAnilla);

}  // namespace vindaro::clasificaciones
