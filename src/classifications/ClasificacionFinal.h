#pragma once
// Season standings: the members ("Socio Campeón") or the pigeons ("Paloma
// Campeona") of a period ranked by the points and tie coefficients stored
// with the race results, or by the distances flown.
//
// The filter is a value built from the window's controls; one builder turns
// it into a condition with bound values over the race rows of PaloSeri, or
// of the national work table PaloseriClasificacionFinal. Typed text is only
// ever a bound value.

#include "app/datos/Claves.h"
#include "app/datos/Tabla.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vindaro::clasificaciones {

// A row of the table ClasificacionFinal: a member (club and code) of the
// final classification. It has no key of its own; the transfer of a member
// re-keys its rows.
struct FilaClasificacionFinal {
  QString Club, Socio;
};
const Tabla<FilaClasificacionFinal>& tablaClasificacionFinal();

enum class Edad { Adultas, Pichones, Todas };
enum class Modalidad { Designada, Series, General, SerieDesignada, GralSerDes };
enum class Valoracion { Puntos, Kilometros };
enum class TipoListado { Socios, Palomas };
// Where the race rows are read: the stored results, or the rows of the
// last national recalculation.
enum class TablaFilas { PaloSeri, Nacional };

struct FiltroClasificacion {
  QDate desde, hasta;     // both counted
  QString campeonato;     // the championship list's text ("02-INSULAR", "03 + 04 + 05 MUNICIPAL", "02")
  QString tipoConcurso;   // the race-type list's text
  QString puntoSuelta;    // the release-point list's text
  Edad edad = Edad::Todas;
  Modalidad modalidad = Modalidad::General;
  // The ticked national races; none: no restriction by race.
  std::vector<ClaveConcurso> concursos;
};

// A condition over the race rows, aliased "ps", and their race, aliased
// "c", with its bound values in order.
struct Condicion {
  QString sql;
  QVariantList valores;
};
Condicion construirClausulaWhere(const FiltroClasificacion& f);

// The race types a race-type text stands for: the combined entries
// expanded, one type for any other text (trimmed), none for "TODOS" or an
// empty text (no condition).
std::optional<QStringList> tiposDeConcurso(const QString& texto);

// The modality title the printouts print ("GRAL+SER+DES", ...).
QString tituloModalidad(Modalidad m);

// One standing: a member, or a pigeon with its owner.
struct FilaClasificacion {
  std::int64_t puesto = 0;  // from 1
  Anilla anilla;            // pigeons only
  ClaveSocio socio;
  QString nombre;  // "Apellidos, Nombre", "Nombre" alone when no surname; empty when the member is missing
  QString color;   // pigeons only
  bool macho = false;
  std::int64_t total = 0;        // summed points, or summed metres
  std::int64_t coeficiente = 0;  // summed tie coefficient in millionths (points only)
};

struct Clasificacion {
  TipoListado tipo = TipoListado::Socios;
  Valoracion valoracion = Valoracion::Puntos;  // the layout: "Puntos" with coefficients, or "Kms."
  std::vector<FilaClasificacion> filas;
};

// Cell texts of a standing, as the grid and the printouts show them.
QString textoTotal(const FilaClasificacion& f, Valoracion v);  // "35"; kilometres "273,456", "300"
QString textoCoeficiente(const FilaClasificacion& f);         // "0,100000"
QString textoAnilla(const FilaClasificacion& f);              // "ESP1234567-2025"
QString textoSexo(const FilaClasificacion& f);                // "Macho" or "Hembra"

// Ranks the members or the pigeons whose race rows pass the filter. In
// national mode (TablaFilas::Nacional) the rows of the work table are read
// and points with coefficients are always summed, whatever `v`; the
// standings then come back in the points layout. Rows equal in every sum
// follow club and member code (members) or ring and year (pigeons).
// Throws ErrorBD.
Clasificacion calcularClasificacion(const QSqlDatabase& db, const FiltroClasificacion& f, TipoListado tipo,
                                    Valoracion v, TablaFilas tabla = TablaFilas::PaloSeri);

// The national races of the period for the race list, in date and number
// order; the race-type text filters as the standings filter does.
struct ConcursoNacional {
  ClaveConcurso clave;
  QString nombre;
  bool marcado = true;
};
std::vector<ConcursoNacional> concursosNacionales(const QSqlDatabase& db, const QDate& desde, const QDate& hasta,
                                                  const QString& tipoConcurso);

// The entries of the championship list ("00-TODOS", "01-NACIONAL", ...,
// "03 + 04 + 05 MUNICIPAL" when there is any championship) and of the
// release-point list ("000-TODOS", "101-ORZOLA", ...), in code order.
QStringList entradasCampeonato(const QSqlDatabase& db);
QStringList entradasPuntoSuelta(const QSqlDatabase& db);

}  // namespace vindaro::clasificaciones
