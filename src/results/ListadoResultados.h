#pragma once
// The printed result listing of one race: landscape pages in character
// cells (120 x 240 twips, x 1..128, y 1..46), "Times New Roman" 10. Each
// page has the race header on rows 1 to 7, the ruled column headings on
// row 8, up to 35 pigeon lines on rows 10 to 44 and a frame of vertical
// rules with "Pag. <n>" on row 46. The rows are printed as the result grid
// holds them, in its order; nothing is recalculated and no data changes.
//
// The caller chooses the destination and ends the job:
//   ImprimirResultados(imp, db, datos);
//   imp.finalizarDocumento(&error);
// Each page goes to the output as it is finished; a window shows the
// progress through the printer's callback (Impresora::fijarProgreso),
// counting up to paginasListado pages, and a job cancelled there stops the
// listing at once.
// Database errors are not caught (ErrorBD reaches the caller).

#include "Resultado.h"
#include "app/impresion/Impresora.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace vindaro::resultados {

// What the results window hands to the listing.
struct DatosListado {
  QString titulo;                               // the installation's name (gNombreClubPorDefecto)
  QString fecha;                                // race key: date (ISO) and number; the header reads the
  QString numero;                               // race's Concurso row with its release point and championship
  ModoResultado modo = ModoResultado::Ninguno;  // names the classification in the header
  QString zona;                                 // the zone list's text when the list is shown, else ""
  bool ocultarAnilla = false;                   // "Ocultar Anilla en Impresión" shown and ticked
  std::vector<FilaResultado> filas;             // the result grid's rows, in grid order
};

// The pool type's figures that the pools printouts show in the header.
struct BloqueApuestas {
  double porcentaje = 0;
  double multiplicativo = 0;
};

// Member names by club and code, read once each: "Nombre Apellidos" cut or
// blank-filled to `ancho`; blanks for a member not in the register.
class NombresSocios {
 public:
  NombresSocios(const QSqlDatabase& db, int ancho);
  QString nombre(const ClaveSocio& socio);

 private:
  QSqlDatabase db_;
  int ancho_;
  QHash<QString, QString> cache_;
};

// Number of pages of a listing of `filas` pigeon lines (one page when none).
int paginasListado(std::size_t filas);

// Prints the whole listing: sets landscape, character cells and the font,
// then the pages. A ring format that cannot be read throws ErrorBD before
// anything is drawn.
void ImprimirResultados(Impresora& imp, const QSqlDatabase& db, const DatosListado& d);

// Prints the header block of the race on rows 1 to 7 of the current page
// (the filas of `d` are not read). With `apuestas` it adds the pools block
// ("PUL", "SIMPLE", percentage and multiplier, centred on x 92). The
// caller has set orientation, scale and font.
void ImprimirCabeceraConcurso(Impresora& imp, const QSqlDatabase& db, const DatosListado& d,
                              const std::optional<BloqueApuestas>& apuestas = std::nullopt);

}  // namespace vindaro::resultados
