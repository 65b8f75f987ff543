// A file written whole or not at all (FicheroEntero): a write the system's
// file size limit stops, even in the last block still held in memory when
// the file is closed, leaves the old file as it was and no temporary, and
// says the file and the limit; a folder whose new entry does not reach the
// disk is a file not written.

#include "app/datos/Ficheros.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace vindaro;

namespace {

QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se puede leer)");
}

// 40,000 bytes, written at once or as lines of 100 (as the clock listings
// are); the limits fall in the file's last 4 KB, past every earlier write.
TEST(FicheroEntero, LimiteDelSistemaEnElUltimoBloque) {
  constexpr qint64 kTamano = 40000;
  const QByteArray linea = QByteArray(98, 'x') + "\r\n";
  const QByteArray datos = linea.repeated(kTamano / linea.size());
  ASSERT_EQ(datos.size(), kTamano);
  const struct {
    qint64 limite;
    bool escrito;
  } casos[] = {{kTamano, true}, {kTamano - 1, false}, {35 * 1024 + 512, false}};
  for (const bool porLineas : {false, true}) {
    for (const auto& caso : casos) {
      SCOPED_TRACE(QStringLiteral("límite %1%2").arg(caso.limite).arg(porLineas ? ", por líneas" : "").toStdString());
      QTemporaryDir dir;
      const QString ruta = dir.filePath(QStringLiteral("Lectura.txt"));
      ASSERT_EQ(escribirFicheroEntero(ruta, "anterior\r\n"), QString());
      FicheroEntero f(ruta);
      bool hecho = false;
      {
        fixtures::LimiteFicheros limitado{rlim_t(caso.limite)};
        hecho = f.abrir();
        if (porLineas)
          for (qint64 i = 0; hecho && i < kTamano; i += linea.size()) hecho = f.escribir(linea);
        else
          hecho = hecho && f.escribir(datos);
        hecho = hecho && f.confirmar();
      }
      EXPECT_EQ(hecho, caso.escrito) << f.error().toStdString();
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Lectura.txt"});
      if (caso.escrito) {
        EXPECT_EQ(leer(ruta), datos);
        continue;
      }
      EXPECT_EQ(leer(ruta), "anterior\r\n");
      EXPECT_TRUE(f.enLimite());
      EXPECT_EQ(f.error(), "No se ha podido escribir el fichero " + ruta +
                               ": supera el tamaño máximo de fichero que el sistema permite a esta cuenta.");
    }
  }
}

// The rename made but the folder not on the disk: not written, said with
// the folder and the system's cause; sincronizarCarpeta says the same of
// its folder, and of one that is not there.
TEST(FicheroEntero, CarpetaQueNoLlegaAlDiscoNoEsEscrito) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("Datos.txt"));
  {
    QStringList vistas;
    fixtures::SincronizacionFijada fallida([&](const QString& carpeta, const std::function<int()>&) {
      vistas << carpeta;
      return EIO;
    });
    FicheroEntero f(ruta);
    ASSERT_TRUE(f.abrir());
    ASSERT_TRUE(f.escribir("nuevo"));
    EXPECT_FALSE(f.confirmar());
    EXPECT_EQ(vistas, QStringList{dir.path()});
    EXPECT_FALSE(f.enLimite());
    EXPECT_EQ(f.error(), "No se ha podido escribir el fichero " + ruta + ": no se ha podido guardar en el disco la carpeta " +
                             dir.path() + " (Input/output error).");
    EXPECT_EQ(sincronizarCarpeta(dir.path()),
              "No se ha podido guardar en el disco la carpeta " + dir.path() + ": Input/output error.");
  }
  EXPECT_EQ(sincronizarCarpeta(dir.path()), QString());
  const QString falta = dir.filePath(QStringLiteral("falta"));
  EXPECT_EQ(sincronizarCarpeta(falta), "No se ha podido guardar en el disco la carpeta " + falta +
                                           ": No such file or directory.");
}

}  // namespace
