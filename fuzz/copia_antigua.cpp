// The older system's package, on any archive bytes: written as copia.lzh
// into a folder the user chose, prepared (found, copied under a fresh
// working folder's temp, checked and unpacked), and when accepted the three
// tables the transfer reads (Socios, Palomas, HISTORIC) read whole, every
// field as text, date and number.
//
// Whatever the bytes, a refusal has a message and unpacks nothing; the
// chosen folder keeps its one file as it was; an accepted package leaves
// its files in the tables' folder alone.

#include "export/CopiaAntigua.h"
#include "export/TablaDbf.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace vindaro::exportacion;

void exigir(bool condicion) {
  if (!condicion) std::abort();
}

QStringList ficheros(const QString& carpeta) {
  QStringList r;
  QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) r << QDir(carpeta).relativeFilePath(it.next());
  r.sort();
  return r;
}

long long leerTabla(const QString& carpeta, const QString& nombre) {
  QString dano;
  auto t = TablaDbf::abrir(carpeta, nombre, &dano);
  // A table there and refused says why, naming its file; a sound or
  // missing one says nothing.
  exigir((t || !TablaDbf::existe(carpeta, nombre)) ? dano.isEmpty() : dano.contains(QStringLiteral("tabla ")));
  if (!t) return 0;
  // The fields the steps ask for, by name, and every field by place.
  for (const char* campo : {"COD_CLUB", "cod_socio", "Anilla", "FECHA", "FEDE", "DIA", "H_CIERRE"}) t->campo(campo);
  long long celdas = 0;
  while (t->siguiente()) {
    for (int c = -1; c < 300; ++c, ++celdas) {
      const bool vacio = t->vacio(c);
      const QString texto = t->texto(c);
      exigir(texto == texto.trimmed());
      if (vacio) exigir(texto.isEmpty());
      t->fecha(c);
      t->numero(c);
    }
  }
  return celdas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  QTemporaryDir elegida, trabajo;
  exigir(elegida.isValid() && trabajo.isValid());
  const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(tamano));
  {
    QFile f(elegida.filePath("COPIA.LZH"));
    exigir(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  const CopiaAntigua c = prepararCopiaAntigua(elegida.path(), trabajo.path(), {});
  exigir(ficheros(elegida.path()) == QStringList{"COPIA.LZH"});
  {
    QFile f(elegida.filePath("COPIA.LZH"));
    exigir(f.open(QIODevice::ReadOnly) && f.readAll() == bytes);
  }
  const QString tablas = QDir(trabajo.path()).filePath("temp/" + kCarpetaTraspaso + "/" + kCarpetaTablasTraspaso);
  if (c.mensaje) {
    exigir(!c.mensaje->texto.isEmpty() && c.carpetaTablas.isEmpty());
    exigir(ficheros(tablas).isEmpty());
    return 0;
  }
  // Only plain files, only in the tables' folder.
  const QString traspaso = QDir(trabajo.path()).filePath("temp/" + kCarpetaTraspaso);
  for (const QString& n : ficheros(traspaso))
    exigir(n == kArchivoCopiaAntigua || n == kCarpetaTablasTraspaso ||
           (n.startsWith(kCarpetaTablasTraspaso + "/") && n.count('/') == 1));
  for (const QString& nombre : {kTablaSocios, kTablaPalomas, kTablaHistorico}) leerTabla(c.carpetaTablas, nombre);
  return 0;
}
