#pragma once
// The printed record of a transfer: of a whole member re-keyed, or of
// pigeons moved to another member with the list of their rings. Drawn in
// twips on a portrait A4 sheet that it sets itself, with a footer of date
// and page number on every page.

#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vindaro {
class Impresora;
}

namespace vindaro::traspaso {

// One member of the record: codes and names as the lookups found them.
struct SocioInforme {
  QString club, nombreClub;
  QString socio, nombre, apellidos;
};

struct DatosInformeTraspaso {
  bool palomas = false;  // the pigeon-move record, else the member transfer's
  SocioInforme origen, destino;
  std::vector<Anilla> anillas;  // the pigeons moved (pigeon-move record)
  QDate fecha;                  // today's date, in the footer
};

// Prints the record and ends the job: "La impresión ha finalizado." when
// printed; otherwise the job is abandoned (nothing printed, no file) and
// the message holds why.
Mensaje imprimirTraspaso(Impresora& imp, const DatosInformeTraspaso& datos);

}  // namespace vindaro::traspaso
