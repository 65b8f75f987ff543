#pragma once
// The received exchange package: found in the working folder's temp folder
// as <club code>.ZIP (any case), extracted there, opened read-only and
// checked whole before anything of it is merged. A package that is
// damaged, not one of this program's, the installation's own or addressed
// to someone else is refused with its message.

#include "app/comun/Constantes.h"
#include "app/comun/Mensaje.h"
#include "app/datos/Datos.h"
#include "export/Exportar.h"
#include "export/GestorZip.h"

#include <QString>
#include <optional>

namespace vindaro::importacion {

inline const QString kSinTemporal =
    QStringLiteral("El directorio temporal no existe. No se han podido traspasar los datos.");
inline const QString kSinArchivo = QStringLiteral("El archivo de traspaso no existe. No se han podido traspasar los datos.");
inline const QString kArchivoDanado =
    QStringLiteral("El archivo de traspaso está dañado. No se han podido traspasar los datos.");
inline const QString kNombresNoPermitidos = QStringLiteral(
    "El archivo de traspaso contiene nombres de fichero no permitidos. No se han podido traspasar los datos.");
inline const QString kSinBaseIntercambio = QStringLiteral(
    "El archivo de traspaso no contiene la base de datos de intercambio. No se han podido traspasar los datos.");
inline const QString kNoEsPaquete = QStringLiteral(
    "El archivo de traspaso no es un paquete de intercambio de este programa. No se han podido traspasar los datos.");
inline const QString kExportacionPropia = QStringLiteral(
    "El archivo de traspaso es una exportación de esta misma instalación. No se han podido traspasar los datos.");
inline const QString kDiscoLlenoExtraccion = QStringLiteral(
    "No queda espacio en el disco para extraer el archivo de traspaso. No se ha importado ningún dato.");
inline const QString kLimiteFicheroExtraccion =
    QStringLiteral("No se pudo escribir la base de datos del archivo de traspaso: ") + kSuperaLimiteFichero +
    QStringLiteral(". No se ha importado ningún dato.");
// "El archivo de traspaso es demasiado grande: su base de datos ocupa
// <size> bytes, más de los <most> bytes que puede ocupar[ con <packed>
// bytes comprimida]. No se han podido traspasar los datos."
QString textoDemasiadoGrande(qint64 tamano, qint64 maximo, qint64 comprimido = -1);
// "El archivo de traspaso procede del club <origin> y va destinado al club <destination>. ..."
QString textoRemiteAjeno(const QString& origen, const QString& destino);
// "Ha ocurrido un error durante el traspaso: <cause>. No se ha importado ningún dato."
QString textoFalloTraspaso(const QString& causa);

// Who receives: the installation's own club ("38000", or any code of the
// same number, is the federation) and the club code typed in the window.
struct Receptor {
  QString clubInstalacion;
  QString codigoTecleado;
};

// The club whose package is sought, padded to 5: the installation's own on
// a club, the typed one at the federation.
QString clubDelPaquete(const Receptor& r);

// The file of `carpeta` named `nombre` in any letter case; empty when none.
QString buscarSinMayusculas(const QString& carpeta, const QString& nombre);

// Finds <temp>/<club>.ZIP in any letter case, deletes the last extracted
// exchange database and what an interrupted export or import left in temp,
// and extracts the package's, refused when its database is over `limite`
// bytes. The extracted database's path, or the message
// that ended the run (nothing else changed).
struct Preparacion {
  QString rutaBase;
  std::optional<Mensaje> mensaje;
};
Preparacion prepararFicheroTraspaso(const QString& carpetaTrabajo, const Receptor& r,
                                    qint64 limite = exportacion::kLimiteMiembro);

// The package's own row checked against the receiver: a club takes only
// from the federation addressed to itself; the federation only from the
// typed club addressed to itself; an installation's own export is refused.
std::optional<Mensaje> comprobarRemite(const exportacion::Paquete& p, const Receptor& r);

// The extracted database opened read-only, never written, with its row.
struct PaqueteAbierto {
  Conexion db;
  exportacion::Paquete paquete;
  std::optional<Mensaje> mensaje;  // set: refused, `db` closed
};
// Opens with defensive settings (no writes to the schema, untrusted schema
// functions off) and checks: the file is a sound SQLite database, the
// twelve tables and Paquete exist as tables (any case) with their key
// columns (the colours' table too, when the package has it), one Paquete
// row, fit for the receiver.
PaqueteAbierto abrirPaquete(const QString& rutaBase, const Receptor& r);

// The package's tables with their key columns, as the checks require them.
struct TablaPaquete {
  const char* nombre;
  const char* clave[4];  // unused places null
};
extern const TablaPaquete kTablasPaquete[13];

}  // namespace vindaro::importacion
