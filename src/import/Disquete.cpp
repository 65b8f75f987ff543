#include "import/Disquete.h"

#include "app/comun/Constantes.h"
#include "app/impresion/Impresora.h"
#include "export/Exportar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
  // A new installation has no temp folder yet: the copy makes it, as the
  // export does; one that cannot be made is the preparation's message.
  QString error;
  if (carpetaTemporal(carpetaTrabajo, error).isEmpty()) return c;
  // Every letter case of the old package goes, so that only the copy is found.
  for (QString viejo = buscarSinMayusculas(temporal, nombre); !viejo.isEmpty();
       viejo = buscarSinMayusculas(temporal, nombre)) {
    QFile f(viejo);
    if (!f.remove()) {
      c.mensaje = falloCopia(f.errorString());
      return c;
    }
  }
  if (origen.isEmpty()) return c;
  QFile f(origen);
  if (!f.copy(QDir(temporal).filePath(QFileInfo(origen).fileName()))) {
    c.mensaje = falloCopia(f.errorString());
    return c;
  }
  c.copiado = true;
  return c;
}

}  // namespace vindaro::importacion
