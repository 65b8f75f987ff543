#pragma once
// The basketing sheet ("Hoja de Inscripción") of one member for a race
// date and release point: the value it prints, its copies, its printing
// on the printer surface, the loading of the value from the database,
// and the run that prints the national copy of every member's sheet of a
// date and release point.

#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"
#include "app/impresion/Emblema.h"

#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vindaro {

class Impresora;

// The five copies, in printing order; the last is the national copy.
inline constexpr int kCopiasHoja = 5;
inline constexpr int kCopiaNacional = 4;
using CopiasHoja = std::array<bool, kCopiasHoja>;
// "Ejemplar para el Colombófilo", ... "Ejemplar para la Federación Nacional".
const QStringList& NombresCopia();
// The copies offered for the race listed last on the sheet: "01" all five,
// "10" four, "02" to "05" three, any other number the first two.
CopiasHoja CopiasOfrecidas(const QString& ultimoConcurso);

// One race of the sheet's columns, in the desk's order.
struct ConcursoHoja {
  QString numero;      // race number
  QString campeonato;  // championship code, which decides the mark's column
};

// One basketed pigeon as the desk lists it.
struct PalomaHoja {
  int numero = 0;  // grid row number, 1 upward; kept on the national copy
  QString anilla;
  qint64 anio = 0;
  QString color, sexo, rosor, serieAnilla, cesta;
  QStringList marcas;     // modality in each race of `concursos`, "" when not entered
  QString hComprobacion;  // "hh:mm:ss"; empty or "00:00:00" when not checked
};

struct CabeceraHoja {
  QString fecha;  // ISO race date
  QString nombreSocio;
  bool licenciaNacional = false;
  // Lines printed only when their data was found.
  std::optional<QString> tipoConcurso;  // race type of the date's first race at the point
  std::optional<QString> nombrePunto;
  std::optional<QString> licencia;   // member's licence ...
  QString nombreClub;                // ... and club name, with it
  int duracion = 0;                  // days of that race, 0 without one
  // The race's opening and closing times as stored, printed as read by
  // horaDelDia: the opening only when it holds a time, the closing as it
  // is stored when it holds none.
  QString hApertura;
  QString hCierre;                   // the race's, else the member's entries'; "" for none
  QString localidadClub;             // "" leaves the place out of the date line
};

struct HojaEnceste {
  CabeceraHoja cabecera;
  std::vector<ConcursoHoja> concursos;
  std::vector<PalomaHoja> palomas;
  CopiasHoja copias{};  // copies chosen; the national one needs the licence too
};


// Pages a copy fills at 30 rows a page, at least one; the national copy
// leaves out young Canarian rings.
int PaginasCopia(const HojaEnceste& hoja, bool nacional);
// "En <locality> a, dd de <month> de yyyy", three days before the race.
QString LineaFechaHoja(const QString& fechaIso, const QString& localidad);

// Prints the chosen copies of every sheet, in order, as one job, and ends
// it. Any error abandons the whole job, so nothing comes out, and gives
// "Error al Imprimir" with the cause; nothing on success. Sheets without
// a copy to print add nothing.
std::optional<Mensaje> ImprimirHojasEnceste(Impresora& imp, const std::vector<HojaEnceste>& hojas,
                                            const EmblemasHoja& emblemas);

// Loading from the database. Dates ISO, codes trimmed here.
// The races of the member's grid: the date's races at the point with
// their championship, by the championship's order then race number (so
// the desk's grid and the sheet agree); national races only for a
// member with a national licence, and, when the club has a zone, only
// races without a zone or of the club's zone.
std::vector<ConcursoHoja> ConcursosHojaSocio(const QSqlDatabase& db, const QString& fecha, const QString& punto,
                                             const QString& club, bool licenciaNacional);
// The member's pigeons entered on the date in any of `concursos`, by the
// modality order of their first race, ring year and ring, each with its
// modality per race.
std::vector<PalomaHoja> PalomasHojaSocio(const QSqlDatabase& db, const QString& fecha, const ClaveSocio& socio,
                                         const std::vector<ConcursoHoja>& concursos);
// The header: the member's name and licence flag are the caller's (the
// desk shows them), the rest is read.
CabeceraHoja CabeceraHojaSocio(const QSqlDatabase& db, const QString& fecha, const QString& punto,
                               const ClaveSocio& socio, const QString& nombreSocio, bool licenciaNacional);
// The whole sheet of a member found in the club, copies from the races;
// nothing when the member is not in the club.
std::optional<HojaEnceste> CargarHojaEnceste(const QSqlDatabase& db, const QString& fecha, const QString& punto,
                                             const ClaveSocio& socio);

// The print-all run: the members (club, member) with pigeons entered in
// the races of the date and point, of every club when `club` is "38000",
// else of that club only.
struct SocioHoja {
  QString club, socio;
};
std::vector<SocioHoja> SociosConEntradas(const QSqlDatabase& db, const QString& fecha, const QString& punto,
                                         const QString& club);
struct ResultadoImprimirTodos {
  std::optional<Mensaje> error;  // the job was abandoned
  QStringList sinSocio;          // "club/member" rows whose member is gone
  int hojas = 0;                 // sheets with a national copy printed
};
// One job holding the national copy of every member with a national
// licence, when the races offer that copy; a member no longer in the
// register prints nothing and is named in `sinSocio`.
ResultadoImprimirTodos ImprimirTodosEncestes(Impresora& imp, const QSqlDatabase& db, const QString& fecha,
                                             const QString& punto, const QString& club,
                                             const EmblemasHoja& emblemas);
// The message naming the members that were not printed.
Mensaje MensajeSociosNoEncontrados(const QStringList& sinSocio);

}  // namespace vindaro
