#pragma once
// The export of the exchange package: the working copy of the exchange
// database made from its template in the working folder's temp folder,
// filled from the main database with the rows the ticked boxes choose,
// checked for data, and packed into <club code>.ZIP beside it.
//
// A club installation sends the federation its members, its pigeons and
// the entries of one race day; the federation sends a club the federative
// races of a period with their series, championships and release points,
// the club's federative pigeons and its members with a national licence.
// Either may send the basketing copies of the entries.

#include "app/comun/Avance.h"
#include "app/comun/Mensaje.h"
#include "app/datos/Tabla.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <map>
#include <optional>

namespace vindaro::exportacion {

// The boxes of the export window.
struct Casillas {
  bool socios = false;                // " Socios": the club's members
  bool palomas = false;               // " Palomas": the club's pigeons
  bool palomasConcurso = false;       // " P. a Concurso": the entries in federative championships
  bool concursosFederativos = false;  // " Concursos Federativos"
  bool palomasFederativas = false;    // " Palomas DB Federativa"
  bool licenciasNacionales = false;   // " Socios con Licencia Nacional"
  bool palomasEnceste = false;        // " P. Enceste": the basketing copies
};

struct SolicitudExportacion {
  QString carpetaTrabajo;
  QString clubInstalacion;  // the installation's own club; "38000" at the federation
  QString codigoClub;       // the package's club, as typed (padded here)
  QDate desde, hasta;
  Casillas casillas;
};

// The row that says what a package is: from and for which club, the
// period, the schema version of the database that wrote it and which
// writers ran (true) or not.
struct Paquete {
  QString ClubOrigen;
  QString ClubDestino;
  QDate FechaDesde;
  QDate FechaHasta;
  int VersionEsquema = 0;
  bool Socios = false;
  bool Palomas = false;
  bool PalomasConcurso = false;
  bool PalomasEnceste = false;
  bool ConcursosFederativos = false;
  bool PalomasFederativas = false;
  bool LicenciasNacionales = false;
};
const Tabla<Paquete>& tablaPaquete();

// The file names inside the temp folder.
inline const QString kCopiaTrabajo = QStringLiteral("exportar.mdb");
// <code>.ZIP
QString nombreArchivo(const QString& codigoClub);

// The messages of a run.
inline const QString kFaltanDatos = QStringLiteral(
    "Debe indicar las fechas de los concursos que quiere exportar, al igual que el código del club.");
inline const QString kAmbasCasillas = QStringLiteral("Debe marcar <Palomas Enceste> o <Palomas Concurso>, no ambas.");
inline const QString kSinTemporal =
    QStringLiteral("El directorio temporal no existe. No se han podido exportar los datos.");
inline const QString kSinPlantilla =
    QStringLiteral("El fichero temporal vacío no existe. No se han podido exportar los datos.");
// A template that is there but cannot be opened is named with its cause.
inline const QString kNoSeHanExportado = QStringLiteral("No se han podido exportar los datos.");
inline const QString kSinDatos = QStringLiteral("No hay datos para exportar");
inline const QString kFinalizado = QStringLiteral("Traspaso finalizado.");
inline const QString kAvisoLargo = QStringLiteral(
    "Se va a realizar la exportación de datos, siendo esta operación un poco larga. Pulse aceptar para continuar.");

// What the run may not start with: no club or no valid dates (title
// "AVISO"), or both entry boxes ticked. Touches nothing.
std::optional<Mensaje> comprobarSolicitud(const SolicitudExportacion& s);

// Makes the temp folder when missing, deletes the last working copy and
// every archive of the club (<code>.zip in any case) and what an
// interrupted export or import left there, and copies the
// template (made again when missing or empty) as the new working copy,
// private to its owner. Its path; or the message that stopped it: a
// template that cannot be opened (not a database) names its cause and
// kNoSeHanExportado, one that cannot be copied kSinPlantilla.
struct CopiaPreparada {
  QString ruta;
  std::optional<Mensaje> mensaje;
};
CopiaPreparada prepararCopia(const QString& carpetaTrabajo, const QString& codigoClub);

struct ResultadoExportacion {
  bool hecho = false;                   // the package was built
  std::map<QString, long long> filas;   // rows written per table of the working copy
  QString rutaPaquete;                  // the archive, when built
  std::optional<Mensaje> mensaje;       // "Traspaso finalizado." or what stopped the run
  QString errorZip;                     // the packing's failure, for the session's gErrorCorreo
};

// Fills the working copy that prepararCopia made, in one unit of work, and
// tests that the ticked boxes wrote rows; `hecho` when they did. Nothing is
// packed.
ResultadoExportacion llenarCopia(const QSqlDatabase& principal, const SolicitudExportacion& s,
                                 Avance& avance = ningunAvance());

// Fills the working copy that prepararCopia made, in one unit of work,
// tests that the ticked boxes wrote rows, and packs it. Throws nothing of
// the data layer: its failures come back as the run's one message.
ResultadoExportacion exportarDatos(const QSqlDatabase& principal, const SolicitudExportacion& s,
                                   Avance& avance = ningunAvance());

// The whole run without windows: the checks, the working copy, the filling
// and the package.
ResultadoExportacion exportar(const QSqlDatabase& principal, const SolicitudExportacion& s,
                              Avance& avance = ningunAvance());

}  // namespace vindaro::exportacion
