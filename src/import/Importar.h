#pragma once
// The import run without windows: the inputs as a value, the received
// package prepared and checked, then one unit of work on the main
// database that empties the incident log, writes its start row and runs
// the ticked steps in their order. A step that fails (a driver failure,
// not a refused record, which the steps log themselves) or a lost unit
// leaves the database and the log as they were, with one message.

#include "app/comun/Mensaje.h"
#include "export/Exportar.h"
#include "import/Decisiones.h"
#include "import/RegistroIncidencias.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

namespace vindaro::importacion {

// The window's boxes.
struct CasillasImportacion {
  bool socios = false;                // " Socios"
  bool palomas = false;               // " Palomas"
  bool palomasConcurso = false;       // " P. a Concurso"
  bool concursosFederativos = false;  // " Concursos Federativos"
  bool palomasBDFederativa = false;   // "Palomas BD Federativa": runs nothing
  bool palomasFederativas = false;    // " Palomas de Base de Datos Federativa"
  bool licenciasNacionales = false;   // " Socios con Licencia Nacional"
};

struct SolicitudImportacion {
  QString carpetaTrabajo;
  QString clubInstalacion;  // the installation's own club; "38000" at the federation
  QString codigoClub;       // the club code typed (the federation's at a club)
  QString socio;            // the member box; empty: the whole club
  EdadesElegidas edades = EdadesElegidas::Pichones;
  QDate desde, hasta;
  CasillasImportacion casillas;
  QDate hoy;
};

inline const QString kFaltanDatos = QStringLiteral(
    "Debe indicar las fechas de los concursos que quiere importar, al igual que el código del club.");
inline const QString kEligeCasillas = QStringLiteral("Debe elegir Concursos Federativos o Socios y Palomas.");
inline const QString kAvisoLargo = QStringLiteral(
    "Se va a realizar la importación de las palomas a concurso, siendo esta operación un poco larga. Pulse aceptar "
    "para continuar.");
inline const QString kFinalizado = QStringLiteral("Traspaso finalizado.");
inline const QString kSinLicenciasNacionales = QStringLiteral(
    "El archivo de traspaso no contiene los socios con licencia nacional. No se han podido traspasar los datos.");

// What the run may not start with: no club code or a date that is not one
// ("AVISO"); on a club, the federation's races together with the
// federative pigeons ("Aviso"). Touches nothing.
std::optional<Mensaje> comprobarSolicitud(const SolicitudImportacion& s);

// What the opened package lacks for the ticked boxes: the national
// licences asked for from a package made without their list (its members,
// if any, are not that list) are refused before anything is merged.
std::optional<Mensaje> comprobarContenido(const exportacion::Paquete& p, const CasillasImportacion& c);

// The condition on the package's race-number entries that keeps the
// club's own municipal championship and leaves out the other two: one of
// three fixed conditions by the club's zone (any case, blanks ignored);
// empty for any other zone.
QString condicionZona(const QString& zona);

// The name of the championship `codigo` in the main database; empty when
// there is none or it cannot be read. Shows nothing.
QString NombreCampeonato(const QSqlDatabase& db, const QString& codigo);

// What every step is given.
struct ContextoImportacion {
  const QSqlDatabase& paquete;    // the received database, read-only
  const QSqlDatabase& principal;  // inside the run's unit
  const SolicitudImportacion& solicitud;
  RegistroIncidencias& incidencias;
  QString club;           // the run's club, padded
  QString condicionZona;  // on the package's PaloSeri; empty: every row
};

// One step of the run. A record refused by the main database is the
// step's to roll back (a nested Transaccion) and log; what it throws ends
// the run with nothing imported.
class PasoImportacion {
 public:
  virtual ~PasoImportacion() = default;
  // Whether the boxes ask for this step.
  virtual bool marcado(const CasillasImportacion& c) const = 0;
  virtual void ejecutar(ContextoImportacion& ctx) = 0;
};
using PasosImportacion = std::vector<std::unique_ptr<PasoImportacion>>;

struct ResultadoImportacion {
  bool hecho = false;  // the unit was committed
  // "Traspaso finalizado." (information) when every row of the package the
  // steps read was taken whole; a warning counting those left out and those
  // taken in part, and where they are listed, when some were not; or what
  // stopped the run.
  std::optional<Mensaje> mensaje;
  long long filasFuera = 0;  // rows of the package not imported, each logged with why
  long long filasEnParte = 0;  // rows taken without a field, each field logged with why
  // Incident rows the steps logged (the start row not counted): what the
  // report would show beyond the start.
  long long lineasAnotadas = 0;
  // What became of the rows of each table the steps read, in their order.
  std::vector<CuentaFilas> cuentas;
};

// The end of a run that left `n` rows of the package out (n > 0).
QString textoFilasFuera(long long n);
// The end of a run that left `fuera` rows out and took `enParte` without
// some field (either above 0).
QString textoFinalConIncidencias(long long fuera, long long enParte);

// The run's first half: the checks, then the package found, extracted,
// opened and checked whole, and closed again. The checked exchange
// database's path, or the message that ends the run before anything is
// merged. Touches nothing of the main database.
struct PreparacionImportacion {
  QString rutaBase;
  std::optional<Mensaje> mensaje;
};
PreparacionImportacion prepararImportacion(const SolicitudImportacion& s);

// The run's second half on a prepared package: opened again (on the
// caller's thread), checked, then the one unit with the log and the ticked
// steps. Throws nothing of the data layer.
ResultadoImportacion ejecutarImportacion(const QSqlDatabase& principal, const SolicitudImportacion& s,
                                         const QString& rutaBase, const PasosImportacion& pasos);

// The whole run: the checks, the package and the steps. Throws nothing of
// the data layer.
ResultadoImportacion importar(const QSqlDatabase& principal, const SolicitudImportacion& s,
                              const PasosImportacion& pasos);

}  // namespace vindaro::importacion
