#pragma once
// The diplomas: for every race of a period and a range of race numbers,
// the installation club's best-placed pigeons in the general, designated
// and series classifications, as many places per race as asked for each,
// narrowed by the criteria of the pick lists; one numbered record per
// diploma, a listing of them, and the page that prints each.

#include "app/comun/Avance.h"
#include "palmares/Criterios.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vindaro {
class Impresora;
}

namespace vindaro::palmares {

// One diploma, its texts as the page prints them.
struct RegistroDiploma {
  std::int32_t Numero = 0;  // 1 to N
  QString Fecha;            // dd/mm/yyyy
  QString NConcurso;
  QString Modalidad;  // "GENERAL", "DESIGNADAS", "SERIES (S1)"
  QString CodPtoSuelta, PtoSuelta;
  QString CodSocio, Socio;  // owner's code, "Nombre Apellidos"
  QString NPaloma;          // "ring-year", or "{ring-year, ...}" for a series
  QString Color;            // the colour, or "{colour, ...}"
  QString Puesto;           // "1º"
  QString Total;            // "1.234", "0"
  QString Velocidad;        // metres per minute, "1.234,57", "0"
  QString Distancia;        // kilometres, "123,46", "0"
  QString Series;           // "-1" for one pigeon; the race's number of series
};

// What the window asks for: how many places of each classification (none
// when its box is empty; 0 adds nothing), the period, the race numbers and
// the criteria (no modalities: the counts choose them).
struct PeticionDiplomas {
  std::optional<std::int32_t> general, designadas, series;
  QDate desde, hasta;
  QString concursoDesde, concursoHasta;  // as typed; padded to two digits
  CriteriosPalmares criterios;
  QString clubInstalacion;
};

struct Diplomas {
  std::vector<RegistroDiploma> registros;  // numbered 1 to N
  QString listado;                         // one line per record, CR LF
};

inline const QString kSinConcursosDiploma =
    QStringLiteral("No se ha celebrado ningún concurso del tipo seleccionado en las fechas indicadas.");

// The diplomas in the order general, designated, series, then race date,
// race number and series code, then place; every row tied with the n-th
// place is taken, ordered by ring and year. Only pigeons whose register
// club is the installation club, named after their owner in that club.
// Nothing when no classification asked for (count above 0) has a race in
// the period (kSinConcursosDiploma). Tells `avance` each classification
// as it is read. Throws ErrorBD.
std::optional<Diplomas> generarDiplomas(const QSqlDatabase& db, const PeticionDiplomas& p,
                                        Avance& avance = ningunAvance());

// A listing line: the number in 3, two blanks, the date, the race number,
// the classification in 20, the owner in 35, the rings right-aligned in 60,
// the place, and total, speed and distance right-aligned in 14 each.
QString lineaDiploma(const RegistroDiploma& r);

// The field texts of the figures: "0" for zero, else grouped.
QString textoTotal(std::int64_t total);        // "###,###,###"
QString textoDecimales(double valor);          // "###,###,###.00"

// "7 de mayo de 2005" from "07/05/2005": the long date without its
// weekday; "" for a text that is not a date.
QString FechaLarga(const QString& fecha);

// The installation club's lines of the page and the committee's secretary.
struct FirmaDiploma {
  QString nombreClub, localidad, presidente, secretario;
};
// Nothing when the club is not in Club (the message naming it in `error`).
// Throws ErrorBD.
std::optional<FirmaDiploma> firmaDiploma(const QSqlDatabase& db, const QString& clubInstalacion, QString* error);

// The body paragraph of a diploma; a pigeon without a colour (a series
// none of whose pigeons has one) is named "por su paloma sortija ..."
// ("por sus palomas sortijas ...").
QString cuerpoDiploma(const RegistroDiploma& r);

// Composes the page of one diploma, landscape A4 in millimetres, set here,
// and ends the page. Throws std::runtime_error when it cannot be composed
// (a date that is not one, a paragraph that does not print).
void imprimirDiploma(Impresora& imp, const RegistroDiploma& r, const FirmaDiploma& firma, const QString& fechaFirma);

// Composes the diplomas numbered `primero` to `ultimo` (1-based, of
// `registros`) and ends the job only when every page is composed; any
// failure abandons the job, so nothing of the run is printed, and throws.
void imprimirDiplomas(Impresora& imp, const std::vector<RegistroDiploma>& registros, int primero, int ultimo,
                      const FirmaDiploma& firma, const QString& fechaFirma);

}  // namespace vindaro::palmares
