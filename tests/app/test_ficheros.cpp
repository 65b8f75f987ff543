// A file written whole or not at all (FicheroEntero): a write the system's
// file size limit stops, even in the last block still held in memory when
// the file is closed, leaves the old file as it was and no temporary, and
// says the file and the limit; each failure on the way says the file and
// the cause in Spanish; a folder whose new entry does not reach the disk
// leaves the new file in place, said written but not yet sure. The file's
// own sync comes before the rename; a link is written through; a new
// file's mode is never looser than the process's mask.

#include "app/datos/Ficheros.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A source that gives 100 bytes, then fails to read.
class OrigenIlegibleFicheros : public QIODevice {
 public:
  OrigenIlegibleFicheros() { open(QIODevice::ReadOnly); }

 protected:
  qint64 readData(char* datos, qint64 maximo) override {
    if (dados_) {
      setErrorString(QStringLiteral("fallo de lectura"));
      return -1;
    }
    dados_ = true;
    const qint64 n = std::min<qint64>(maximo, 100);
    std::fill(datos, datos + n, 'o');
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  bool dados_ = false;
};

// Every way a write fails, on a file that held "anterior": before the
// rename the old file stays and no temporary is left, and the message says
// the file and the cause in Spanish, the system's words in brackets; a
// folder sync that fails after the rename leaves the new file in place and
// says it written but not yet sure on the disk.
TEST(FicheroEntero, CadaFalloDiceSuCausaYDejaLoQueDebe) {
  const QByteArray nuevo(200 * 1024, 'n');
  using Guarda = std::shared_ptr<void>;
  const struct {
    const char* caso;
    // Sets the fault on the folder while the guard lives; false where it
    // cannot be set here.
    std::function<bool(const QString& carpeta, Guarda& guarda)> fallo;
    ColocarFichero colocar;  // empty: the system's rename
    bool origenIlegible;
    bool colocado;
    const char* error;  // %1 the file, %2 its folder
  } casos[] = {
      {"disco lleno",
       [](const QString& carpeta, Guarda& g) {
         if (!fixtures::montarAparte(carpeta, 0, "size=64k,mode=0700")) return false;
         g = std::shared_ptr<void>(nullptr, [carpeta](void*) {
           ::umount2(QFile::encodeName(carpeta).constData(), MNT_DETACH);
         });
         return true;
       },
       {}, false, false, "No se ha podido escribir el fichero %1: disco lleno (No space left on device)."},
      {"el fichero no llega al disco",
       [](const QString&, Guarda& g) {
         g = std::make_shared<fixtures::SincronizacionFicherosFijada>(
             [](const QString&, const std::function<int()>&) { return EIO; });
         return true;
       },
       {}, false, false, "No se ha podido escribir el fichero %1: error de E/S (Input/output error)."},
      {"nombre rechazado",
       [](const QString&, Guarda&) { return true; },
       [](const QString&, const QString&) {
         errno = EACCES;
         return false;
       },
       false, false, "No se ha podido escribir el fichero %1: permiso denegado (Permission denied)."},
      {"original ilegible", [](const QString&, Guarda&) { return true; }, {}, true, false,
       "No se ha podido escribir el fichero %1: no se ha podido leer el original (fallo de lectura)."},
      {"la carpeta no llega al disco",
       [](const QString& carpeta, Guarda& g) {
         g = std::make_shared<fixtures::SincronizacionFijada>(
             [carpeta](const QString& f, const std::function<int()>& sincronizar) {
               return f == carpeta ? EIO : sincronizar();
             });
         return true;
       },
       {}, false, true,
       "El fichero %1 se ha escrito, pero no se ha podido guardar en el disco la carpeta %2: error de E/S "
       "(Input/output error). Un corte de luz aún podría perderlo."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("Datos.txt"));
    // The fault lives to the end of the case (a disk mounted for it is
    // taken away before the folder goes).
    Guarda guarda;
    if (!caso.fallo(carpeta, guarda)) {
      std::cerr << caso.caso << ": the fault cannot be set here (not root, no namespaces); left out\n";
      continue;
    }
    {
      QFile anterior(ruta);
      ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
      ASSERT_EQ(anterior.write("anterior"), 8);
    }
    FicheroEntero f(ruta, caso.colocar);
    ASSERT_TRUE(f.abrir());
    OrigenIlegibleFicheros origen;
    const bool escrito = caso.origenIlegible ? f.escribir(origen) : f.escribir(nuevo);
    EXPECT_FALSE(escrito && f.confirmar());
    EXPECT_EQ(f.colocado(), caso.colocado);
    EXPECT_EQ(f.error(), QString::fromUtf8(caso.error).replace("%1", ruta).replace("%2", carpeta));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList{"Datos.txt"});
    EXPECT_EQ(leer(ruta), caso.colocado ? nuevo : QByteArray("anterior"));
  }
}

// The finished temporary is synced before it takes the file's name, and
// the folder after: a power cut in between finds either the old file or
// the new one whole. sincronizarCarpeta says the folder and the cause, also
// of a folder that is not there.
TEST(FicheroEntero, ElFicheroEnElDiscoAntesDelNombre) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("Datos.txt"));
  QStringList pasos;
  {
    fixtures::SincronizacionFicherosFijada ficheros(
        [&](const QString& temporal, const std::function<int()>& sincronizar) {
          pasos << "fichero " + QFileInfo(temporal).fileName();
          return sincronizar();
        });
    fixtures::SincronizacionFijada carpetas([&](const QString& carpeta, const std::function<int()>& sincronizar) {
      pasos << "carpeta " + carpeta;
      return sincronizar();
    });
    FicheroEntero f(ruta, [&](const QString& temporal, const QString& destino) {
      pasos << "nombre " + QFileInfo(temporal).fileName() + " " + destino;
      return renombrarFichero(temporal, destino);
    });
    ASSERT_TRUE(f.abrir());
    ASSERT_TRUE(f.escribir("nuevo"));
    ASSERT_TRUE(f.confirmar()) << f.error().toStdString();
  }
  ASSERT_EQ(pasos.size(), 3) << pasos.join(" | ").toStdString();
  const QString temporal = pasos[0].mid(8);
  EXPECT_TRUE(temporal.startsWith(".Datos.txt.")) << pasos[0].toStdString();
  EXPECT_EQ(pasos[1], "nombre " + temporal + " " + ruta);
  EXPECT_EQ(pasos[2], "carpeta " + dir.path());
  EXPECT_EQ(leer(ruta), "nuevo");

  {
    fixtures::SincronizacionFijada fallida([](const QString&, const std::function<int()>&) { return EIO; });
    EXPECT_EQ(sincronizarCarpeta(dir.path()), "No se ha podido guardar en el disco la carpeta " + dir.path() +
                                                  ": error de E/S (Input/output error).");
  }
  EXPECT_EQ(sincronizarCarpeta(dir.path()), QString());
  const QString falta = dir.filePath(QStringLiteral("falta"));
  EXPECT_EQ(sincronizarCarpeta(falta), "No se ha podido guardar en el disco la carpeta " + falta +
                                           ": no existe (No such file or directory).");
}

// A path that is a symbolic link writes the file it leads to, whole, and
// the link stays a link: in the same folder, in another, through a chain,
// and one that leads to no file yet makes it.
TEST(FicheroEntero, EnlaceEscribeSuDestino) {
  const struct {
    const char* caso;
    const char* destino;  // the file written, under the test's folder
    const char* enlaces;  // "link=target" pairs separated by ";", in the order made
    bool existe;          // the target holds "anterior" first
  } casos[] = {
      {"en la misma carpeta", "real.txt", "Datos.txt=real.txt", true},
      {"en otra carpeta", "otra/real.txt", "Datos.txt=otra/real.txt", true},
      {"en cadena", "otra/real.txt", "paso.txt=otra/real.txt;Datos.txt=paso.txt", true},
      {"sin destino aún", "otra/real.txt", "Datos.txt=otra/real.txt", false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("otra"));
    const QString destino = dir.filePath(QString::fromUtf8(caso.destino));
    if (caso.existe) {
      QFile f(destino);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("anterior");
    }
    for (const QString& par : QString::fromUtf8(caso.enlaces).split(';')) {
      const QStringList partes = par.split('=');
      const QByteArray enlace = QFile::encodeName(dir.filePath(partes[0]));
      ASSERT_EQ(::symlink(QFile::encodeName(partes[1]).constData(), enlace.constData()), 0);
    }
    const QString ruta = dir.filePath(QStringLiteral("Datos.txt"));
    ASSERT_EQ(escribirFicheroEntero(ruta, "nuevo"), QString());
    EXPECT_TRUE(QFileInfo(ruta).isSymLink());
    EXPECT_EQ(leer(destino), "nuevo");
    EXPECT_FALSE(QFileInfo(destino).isSymLink());
    for (const QString& carpeta : {dir.path(), dir.filePath("otra")})
      for (const QString& f : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System))
        EXPECT_FALSE(f.startsWith('.')) << f.toStdString();
  }
}

// The mode a new file gets under each mask, with /proc readable and hidden
// (a tmpfs over it, in a child process of its own): the mask's where it
// can be read, else owner-only within the mask; a file replaced keeps its
// own mode.
TEST(FicheroEntero, ModoNuncaMasAbiertoQueLaMascara) {
  const struct {
    mode_t mascara;
    bool sinProc;
    int anterior;  // the old file's mode, -1: a new file
    mode_t modo;
  } casos[] = {
      {022, false, -1, 0644}, {077, false, -1, 0600}, {027, false, 0664, 0664},
      {022, true, -1, 0600},  {077, true, -1, 0600},  {0277, true, -1, 0400}, {077, true, 0644, 0644},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(QStringLiteral("máscara %1%2, anterior %3")
                     .arg(caso.mascara, 4, 8, QLatin1Char('0'))
                     .arg(caso.sinProc ? " sin /proc" : "")
                     .arg(caso.anterior, 4, 8, QLatin1Char('0'))
                     .toStdString());
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Nuevo.txt"));
    if (caso.anterior >= 0) {
      QFile f(ruta);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), mode_t(caso.anterior)), 0);
    }
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      // The child: 0 written, or -1 for a /proc that cannot be hidden here
      // and -2 for a file not written; else the mode.
      ::close(tubo[0]);
      int modo = -2;
      if (caso.sinProc && !(fixtures::montarAparte(QStringLiteral("/proc"), 0, "size=4k") &&
                            !QFile::exists(QStringLiteral("/proc/self/status"))))
        modo = -1;
      else {
        ::umask(caso.mascara);
        struct stat st {};
        if (escribirFicheroEntero(ruta, "nuevo").isEmpty() && ::stat(QFile::encodeName(ruta).constData(), &st) == 0)
          modo = int(st.st_mode & 07777);
      }
      [[maybe_unused]] const ssize_t n = ::write(tubo[1], &modo, sizeof modo);
      ::_exit(0);
    }
    ::close(tubo[1]);
    int modo = -3;
    ASSERT_EQ(::read(tubo[0], &modo, sizeof modo), ssize_t(sizeof modo));
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    if (modo == -1) {
      std::cerr << "/proc cannot be hidden here (not root, no namespaces); case left out\n";
      continue;
    }
    EXPECT_EQ(modo, int(caso.modo)) << QString::number(modo, 8).toStdString();
  }
}

}  // namespace
