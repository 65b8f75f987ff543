#pragma once
// The start of a member's basketing: the race days of a season with their
// release points, the member of a club, the stored basket sizes, the
// Enceste record of each member's basketing, the hand-over to the
// basketing desk and the per-basket list. Dates are ISO text.

#include "app/datos/Claves.h"
#include "app/comun/Hoy.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro {

class Impresora;

// One item of the race list: a race date at a release point.
struct CarreraEnceste {
  QString fecha;         // ISO
  QString nombrePunto;
  QString codigoPunto;
  // "dd/mm/yyyy - NAME - CODE"
  QString texto() const;
};

// One item per date and release-point name of the season's races, by
// date; two points of one name on a date give the higher code.
std::vector<CarreraEnceste> CarrerasTemporada(const QSqlDatabase& db, int anio);

// The member `socio` of club `club`, or nothing.
struct SocioEnceste {
  QString nombre;  // name, a blank and surnames
  bool licenciaNacional = false;
};
std::optional<SocioEnceste> SocioDelClub(const QSqlDatabase& db, const ClaveSocio& socio);

// The stored sizes of a date and release point, or nothing.
struct TamanosCesta {
  std::int64_t machos = 0, hembras = 0;
  bool separar = false;
};
std::optional<TamanosCesta> PalomasCesta(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta);

// The member's basketing record: IniciarEnceste adds it open when missing
// and leaves an existing one alone; EncesteFinalizado is true when it
// exists and is finished.
void IniciarEnceste(const QSqlDatabase& db, const ClaveSocio& socio, const QString& fecha, const QString& puntoSuelta);
bool EncesteFinalizado(const QSqlDatabase& db, const ClaveSocio& socio, const QString& fecha,
                       const QString& puntoSuelta);

// What the start form hands to the basketing desk.
struct EntregaEnceste {
  QString anio, club, socio, nombreSocio;
  bool licenciaNacional = false;
  QString fecha;  // ISO
  QString puntoSuelta;
  bool finalizado = false;
  QString informacionCestas;  // "Palomas por Cesta- Machos:20 Hembras:20-Separar FC"
  bool separar = false;
  QString consulta;  // the members to print; empty when basketing one member
};

// The sizes caption of the hand-over, from the sizes as typed.
QString InformacionCestas(const QString& machos, const QString& hembras, bool separar);

// Prints the pigeons the club entered on the date in the club race of the
// release point, basket by basket, with the owner's code and name when
// `conSocio`, and ends the job. On any error the job is abandoned (nothing
// comes out) and the answer is false.
bool ImprimirEncesteCestas(Impresora& imp, const QSqlDatabase& db, const QString& fecha, const QString& club,
                           const QString& nombrePuntoSuelta, const QString& codigoPuntoSuelta, bool conSocio);

}  // namespace vindaro
