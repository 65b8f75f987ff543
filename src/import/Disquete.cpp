#include "import/Disquete.h"

#include "app/comun/Constantes.h"
#include "app/datos/Ficheros.h"
#include "app/impresion/Impresora.h"
#include "export/Exportar.h"
#include "export/GestorZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>

namespace vindaro::importacion {

namespace {

Mensaje falloCopia(const QString& texto) { return {TipoMensaje::Informacion, kTituloMensajes, texto}; }

}  // namespace

CopiaDisquete copiarDesdeDisquete(const QString& carpetaOrigen, const QString& carpetaTrabajo, const Receptor& r) {
  CopiaDisquete c;
  const QString nombre = exportacion::nombreArchivo(clubDelPaquete(r));
  const QString temporal = QDir(carpetaTrabajo).filePath(QStringLiteral("temp"));
  const QString origen = buscarSinMayusculas(carpetaOrigen, nombre);
  // Chosen temp itself: the package already lies where it is sought.
  const QString origenCanonico = QFileInfo(carpetaOrigen).canonicalFilePath();
  if (!origenCanonico.isEmpty() && origenCanonico == QFileInfo(temporal).canonicalFilePath()) {
    c.copiado = !origen.isEmpty();
    return c;
  }
  // A chosen folder that cannot be listed is not one without the package:
  // told with the system's cause, and the package in temp left as it is.
  if (origen.isEmpty()) {
    if (const int causa = llegarA(carpetaOrigen); causa != 0) {
      c.mensaje = falloCopia(textoInalcanzable(
          QStringLiteral("la carpeta %1").arg(QDir::toNativeSeparators(carpetaOrigen)), causa));
      return c;
    }
    if (DIR* d = ::opendir(QFile::encodeName(carpetaOrigen).constData())) {
      ::closedir(d);
    } else {
      const int causa = errno;
      c.mensaje = falloCopia(QStringLiteral("No se ha podido leer la carpeta %1: %2.")
                                 .arg(QDir::toNativeSeparators(carpetaOrigen), causaIlegible(causa)));
      return c;
    }
  }
  // A new installation has no temp folder yet: the copy makes it, as the
  // export does; one that cannot be made is the preparation's message.
  QString error;
  if (carpetaTemporal(carpetaTrabajo, error).isEmpty()) return c;
  // Every letter case of the old package goes, so that only the copy is
  // found; one that stays is told with the system's cause.
  if (const QString e = exportacion::borrarHomonimos(temporal, nombre); !e.isEmpty()) {
    c.mensaje = falloCopia(e);
    return c;
  }
  if (origen.isEmpty()) return c;
  // Read from the chosen folder and written whole into temp; each failure
  // names its file and the system's cause.
  QFile f(origen);
  if (!f.open(QIODevice::ReadOnly)) {
    const int causa = errno;
    c.mensaje = falloCopia(QStringLiteral("No se ha podido leer el fichero %1: %2.")
                               .arg(QDir::toNativeSeparators(origen), causaIlegible(causa)));
    return c;
  }
  // Read again by the preparation in this run: a copy in place whose
  // folder did not reach the disk serves.
  FicheroEntero copia(QDir(temporal).filePath(QFileInfo(origen).fileName()));
  if (!(copia.abrir() && copia.escribir(f) && copia.confirmar()) && !copia.colocado()) {
    c.mensaje = falloCopia(copia.error());
    return c;
  }
  c.copiado = true;
  return c;
}

}  // namespace vindaro::importacion
