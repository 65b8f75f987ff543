// The census file a club hands in, on any bytes: written as a file and read
// for the census of 2014. Whatever the bytes, either the file is refused
// with a message and gives no rows, or every row comes back valid (values
// within their limits) or with its one line; the file is never written.

#include "web/FicheroCenso.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace vindaro::web;

void exigir(bool condicion) {
  if (!condicion) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  QTemporaryDir dir;
  exigir(dir.isValid());
  const QString ruta = dir.filePath(QStringLiteral("censo.mdb"));
  const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(tamano));
  {
    QFile f(ruta);
    exigir(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  const FicheroCensoSubida r = leerFicheroCensoSubida(ruta, 2014);
  {
    QFile f(ruta);
    exigir(f.open(QIODevice::ReadOnly) && f.readAll() == bytes);
  }
  if (r.error) {
    exigir(r.error->startsWith(QStringLiteral("El fichero de censo no se puede leer: ")));
    exigir(r.filas.empty() && r.noValidas.empty());
    return 0;
  }
  int anterior = 0;
  for (const FilaCensoSubida& f : r.filas) {
    exigir(f.fila > anterior);
    anterior = f.fila;
    exigir(f.club.size() == 5 && f.socio.size() == 4 && f.socio.endsWith(f.codigoSocio));
    exigir(f.iniciales == QLatin1String("ESP") || f.iniciales == QLatin1String("CAN"));
    exigir(f.anilla >= 1 && f.anilla <= 9999999 && f.numeroAnilla().size() == 10);
    exigir(f.anio >= 1000 && f.anio <= 2014);
    exigir(f.color.size() <= kLargoColorWeb && (f.sexo == 0 || f.sexo == 1));
  }
  for (const QString& l : r.noValidas) exigir(l.startsWith(QStringLiteral("Fila ")) && l.contains(QStringLiteral(": valor no válido en ")));
  return 0;
}
