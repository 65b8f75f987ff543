// A file written whole or not at all (FicheroEntero): a write the system's
// file size limit stops, even in the last block still held in memory when
// the file is closed, leaves the old file as it was and no temporary, and
// says the file and the limit; each failure on the way says the file and
// the cause in Spanish; a folder whose new entry does not reach the disk
// leaves the new file in place, said written but not yet sure. The file's
// own sync comes before the rename; a link is written through; a new
// file's mode is never looser than the process's mask.

#include "app/datos/Ficheros.h"
#include "app/reglas/Ajustes.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vindaro;

namespace {

QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se puede leer)");
}

// Each sync the system is asked for, with the path of what it syncs, into
// `pasos` while one lives ("sistema <path>"). This file's fsync stands
// before the C library's, so every call of the program reaches it.
QStringList* sincronizadosEnElSistema = nullptr;

class SincronizadosEnElSistema {
 public:
  explicit SincronizadosEnElSistema(QStringList& pasos) { sincronizadosEnElSistema = &pasos; }
  ~SincronizadosEnElSistema() { sincronizadosEnElSistema = nullptr; }
  SincronizadosEnElSistema(const SincronizadosEnElSistema&) = delete;
  SincronizadosEnElSistema& operator=(const SincronizadosEnElSistema&) = delete;
};

}  // namespace

extern "C" int fsync(int fd) {
  static const auto sistema = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  if (sincronizadosEnElSistema) {
    char ruta[PATH_MAX];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), ruta, sizeof ruta);
    *sincronizadosEnElSistema << "sistema " + (n > 0 ? QFile::decodeName(QByteArray(ruta, n)) : QStringLiteral("?"));
  }
  return sistema(fd);
}

namespace {

// The one table of a system's causes: each in Spanish, the system's own
// words after it in brackets, those a user meets on a disk among them; one
// not in it is a system's error still with the system's words.
TEST(CausaDelSistema, CadaCausaEnSusPalabras) {
  const struct {
    int numero;
    const char* palabras;
  } casos[] = {
      {EROFS, "disco de solo lectura"},
      {ENOSPC, "disco lleno"},
      {EDQUOT, "disco lleno"},
      {EACCES, "permiso denegado"},
      {EPERM, "permiso denegado"},
      {EFBIG, "supera el tamaño máximo de fichero que el sistema permite a esta cuenta"},
      {EIO, "error de E/S"},
      {ENOENT, "no existe"},
      {ENOTDIR, "una parte de la ruta no es una carpeta"},
      {EISDIR, "es una carpeta"},
      {ENAMETOOLONG, "nombre demasiado largo"},
      {EXDEV, "está en otro disco"},
      {EBUSY, "en uso"},
      {ENOMEM, "memoria agotada"},
      {EMFILE, "demasiados ficheros abiertos"},
      {ENXIO, "dispositivo no disponible"},
      {ELOOP, "demasiados enlaces simbólicos en la ruta"},
      {EINVAL, "el disco no admite ese nombre o esa operación"},
      {EOPNOTSUPP, "el disco no admite esa operación"},
      {ESTALE, "el fichero de red ya no está disponible"},
      {ESPIPE, "no se puede volver atrás en él, no es un fichero normal"},
      {EDOM, "error del sistema"},
  };
  for (const auto& caso : casos) {
    const QString sistema = QString::fromLocal8Bit(std::strerror(caso.numero));
    SCOPED_TRACE(sistema.toStdString());
    EXPECT_EQ(palabrasDelSistema(caso.numero), QString::fromUtf8(caso.palabras));
    EXPECT_EQ(causaDelSistema(caso.numero), QString::fromUtf8(caso.palabras) + " (" + sistema + ")");
  }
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
    const char* fichero;  // read from this file instead, when given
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
       {}, false, false, nullptr, "No se ha podido escribir el fichero %1: disco lleno (No space left on device)."},
      {"el fichero no llega al disco",
       [](const QString&, Guarda& g) {
         g = std::make_shared<fixtures::SincronizacionFijada>(
             Sincronizado::Fichero, [](const QString&, const std::function<int()>&) { return EIO; });
         return true;
       },
       {}, false, false, nullptr, "No se ha podido escribir el fichero %1: error de E/S (Input/output error)."},
      {"nombre rechazado",
       [](const QString&, Guarda&) { return true; },
       [](const QString&, const QString&) {
         errno = EACCES;
         return false;
       },
       false, false, nullptr, "No se ha podido escribir el fichero %1: permiso denegado (Permission denied)."},
      {"original ilegible", [](const QString&, Guarda&) { return true; }, {}, true, false, nullptr,
       "No se ha podido escribir el fichero %1: no se ha podido leer el original (fallo de lectura)."},
      // The process's memory read from its address 0, which is not mapped.
      {"original, un fichero que el sistema no deja leer", [](const QString&, Guarda&) { return true; }, {}, true, false,
       "/proc/self/mem",
       "No se ha podido escribir el fichero %1: no se ha podido leer el original /proc/self/mem: error de E/S "
       "(Input/output error)."},
      {"la carpeta no llega al disco",
       [](const QString& carpeta, Guarda& g) {
         g = std::make_shared<fixtures::SincronizacionFijada>(
             Sincronizado::Carpeta, [carpeta](const QString& f, const std::function<int()>& sincronizar) {
               return f == carpeta ? EIO : sincronizar();
             });
         return true;
       },
       {}, false, true, nullptr,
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
    QFile fichero(QString::fromUtf8(caso.fichero ? caso.fichero : ""));
    if (caso.fichero) {
      ASSERT_TRUE(fichero.open(QIODevice::ReadOnly));
    }
    const bool escrito = !caso.origenIlegible ? f.escribir(nuevo)
                         : caso.fichero       ? f.escribir(fichero)
                                              : f.escribir(origen);
    EXPECT_FALSE(escrito && f.confirmar());
    EXPECT_EQ(f.colocado(), caso.colocado);
    EXPECT_EQ(f.error(), QString::fromUtf8(caso.error).replace("%1", ruta).replace("%2", carpeta));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList{"Datos.txt"});
    EXPECT_EQ(leer(ruta), caso.colocado ? nuevo : QByteArray("anterior"));
  }
}

// The finished temporary is synced before it takes the file's name, and
// the folder after: a power cut in between finds either the old file or
// the new one whole. Each sync is seen where it reaches the system, so a
// seam called without the system's sync behind it shows: through the seam
// and without one. sincronizarCarpeta says the folder and the cause, also
// of a folder that is not there.
TEST(FicheroEntero, ElFicheroEnElDiscoAntesDelNombre) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("Datos.txt"));
  const QString real = QFileInfo(dir.path()).canonicalFilePath();
  QStringList pasos;
  {
    const SincronizadosEnElSistema sistema(pasos);
    fixtures::SincronizacionFijada seam(
        [&](Sincronizado que, const QString& sincronizado, const std::function<int()>& sincronizar) {
          pasos << (que == Sincronizado::Fichero ? "fichero " + QFileInfo(sincronizado).fileName()
                                                 : "carpeta " + sincronizado);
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
  ASSERT_EQ(pasos.size(), 5) << pasos.join(" | ").toStdString();
  const QString temporal = pasos[0].mid(8);
  EXPECT_TRUE(temporal.startsWith(".Datos.txt.")) << pasos[0].toStdString();
  EXPECT_EQ(pasos[1], "sistema " + real + "/" + temporal);
  EXPECT_EQ(pasos[2], "nombre " + temporal + " " + ruta);
  EXPECT_EQ(pasos[3], "carpeta " + dir.path());
  EXPECT_EQ(pasos[4], "sistema " + real);
  EXPECT_EQ(leer(ruta), "nuevo");

  pasos.clear();
  {
    const SincronizadosEnElSistema sistema(pasos);
    ASSERT_EQ(escribirFicheroEntero(ruta, "otro"), QString());
  }
  ASSERT_EQ(pasos.size(), 2) << pasos.join(" | ").toStdString();
  EXPECT_TRUE(pasos[0].startsWith("sistema " + real + "/.Datos.txt.")) << pasos[0].toStdString();
  EXPECT_EQ(pasos[1], "sistema " + real);
  EXPECT_EQ(leer(ruta), "otro");

  {
    fixtures::SincronizacionFijada fallida(Sincronizado::Carpeta, [](const QString&, const std::function<int()>&) { return EIO; });
    EXPECT_EQ(sincronizarCarpeta(dir.path()), "No se ha podido guardar en el disco la carpeta " + dir.path() +
                                                  ": error de E/S (Input/output error).");
  }
  EXPECT_EQ(sincronizarCarpeta(dir.path()), QString());
  const QString falta = dir.filePath(QStringLiteral("falta"));
  EXPECT_EQ(sincronizarCarpeta(falta), "No se ha podido guardar en el disco la carpeta " + falta +
                                           ": no existe (No such file or directory).");
}

// A path that is a symbolic link writes the file the system would open
// through it, whole, and the links stay links; nothing is written
// anywhere else. A relative target is taken from the folder the link
// really is in: a link reached through a linked folder climbs out of the
// real one.
TEST(FicheroEntero, EnlaceEscribeSuDestino) {
  const struct {
    const char* caso;
    const char* ruta;     // the path written, under the test's folder
    const char* destino;  // where the bytes go, under the test's folder
    const char* enlaces;  // "link=target" pairs separated by ";", in the order made; "@" the folder
    bool existe;          // the target holds "anterior" first
  } casos[] = {
      {"en la misma carpeta", "Datos.txt", "real.txt", "Datos.txt=real.txt", true},
      {"en otra carpeta", "Datos.txt", "otra/real.txt", "Datos.txt=otra/real.txt", true},
      {"en cadena", "Datos.txt", "otra/real.txt", "paso.txt=otra/real.txt;Datos.txt=paso.txt", true},
      {"sin destino aún", "Datos.txt", "otra/real.txt", "Datos.txt=otra/real.txt", false},
      {"en una carpeta enlazada, sube de la real", "enlazada/Datos.txt", "real/x.txt",
       "enlazada=real/sub;real/sub/Datos.txt=../x.txt", true},
      {"en una carpeta enlazada, sube de la real, sin destino aún", "enlazada/Datos.txt", "real/x.txt",
       "enlazada=real/sub;real/sub/Datos.txt=../x.txt", false},
      {"sube tras una carpeta enlazada del destino", "Datos.txt", "otra/x.txt",
       "atajo=otra/hondo;Datos.txt=atajo/../x.txt", true},
      {"absoluto, sube tras una carpeta enlazada", "Datos.txt", "otra/x.txt",
       "atajo=otra/hondo;Datos.txt=@/atajo/../x.txt", false},
      {"en cadena por carpetas enlazadas", "enlazada/Datos.txt", "otra/x.txt",
       "enlazada=real/sub;atajo=otra/hondo;real/sub/Datos.txt=../paso.txt;real/paso.txt=../atajo/paso.txt;"
       "otra/hondo/paso.txt=../x.txt",
       false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    QTemporaryDir dir;
    for (const char* carpeta : {"otra/hondo", "real/sub"}) ASSERT_TRUE(QDir(dir.path()).mkpath(carpeta));
    const QString destino = dir.filePath(QString::fromUtf8(caso.destino));
    if (caso.existe) {
      QFile f(destino);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("anterior");
    }
    QStringList enlaces;
    for (const QString& par : QString::fromUtf8(caso.enlaces).split(';')) {
      const QStringList partes = par.split('=');
      enlaces << dir.filePath(partes[0]);
      const QString apunta = QString(partes[1]).replace('@', dir.path());
      ASSERT_EQ(::symlink(QFile::encodeName(apunta).constData(), QFile::encodeName(enlaces.last()).constData()), 0);
    }
    const QString ruta = dir.filePath(QString::fromUtf8(caso.ruta));
    ASSERT_EQ(escribirFicheroEntero(ruta, "nuevo"), QString());
    EXPECT_EQ(leer(destino), "nuevo");
    for (const QString& enlace : enlaces) EXPECT_TRUE(QFileInfo(enlace).isSymLink()) << enlace.toStdString();
    // The one file in the whole tree, links aside, is the target.
    QStringList ficheros;
    QDirIterator todo(dir.path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    while (todo.hasNext()) ficheros << todo.next();
    EXPECT_EQ(ficheros, QStringList{destino});
  }
}

// A link whose target climbs with ".." out of a step the system cannot
// pass (a folder that is not there, one this account may not enter, a
// file) leads nowhere: the system refuses to open it, and so does every
// writer (the whole-file writer and the settings' save): the file the
// target would reach if ".." were taken as spelt stays byte for byte, no
// folder is made, the link stays, and the message says why.
TEST(FicheroEntero, EnlacePorUnPasoImposibleSeRechaza) {
  const struct {
    const char* paso;    // what the link climbs out of
    const char* nombre;  // its name beside the link
    const char* sistema; // what the system's open says
    const char* ajustes; // what the settings' save says after the link's target
  } pasos[] = {
      {"carpeta que falta", "falta", "no existe (No such file or directory)",
       ", y la carpeta @/falta no existe."},
      {"carpeta cerrada", "cerrada", "permiso denegado (Permission denied)",
       ", y el sistema no puede pasar por @/cerrada: permiso denegado (Permission denied)."},
      {"fichero", "fichero", "una parte de la ruta no es una carpeta (Not a directory)",
       ", y el sistema no puede pasar por @/fichero: una parte de la ruta no es una carpeta (Not a directory)."},
  };
  for (const auto& paso : pasos) {
    SCOPED_TRACE(paso.paso);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real")));
    const QString nombre = QString::fromUtf8(paso.nombre);
    const QString pasoRuta = dir.filePath(nombre);
    if (nombre == u"cerrada") {
      ASSERT_TRUE(QDir(dir.path()).mkdir(nombre));
      ASSERT_EQ(::chmod(QFile::encodeName(pasoRuta).constData(), 0), 0);
    } else if (nombre == u"fichero") {
      QFile f(pasoRuta);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString real = dir.filePath(QStringLiteral("real/Pembrilo.ini"));
    const QString ruta = dir.filePath(QStringLiteral("Pembrilo.ini"));
    const QByteArray destinoLeido = nombre.toUtf8() + "/../real/Pembrilo.ini";
    const QString destino = dir.path() + u'/' + QString::fromUtf8(destinoLeido);
    ASSERT_EQ(::symlink(destinoLeido.constData(), QFile::encodeName(ruta).constData()), 0);
    const QByteArray antes = "[Web]\nServidor=viejo.es\n";
    const struct {
      const char* escritor;
      std::function<QString()> escribir;  // what it tells, empty: done
      QString dicho;
    } casos[] = {
        {"fichero entero", [&] { return escribirFicheroEntero(ruta, "nuevo"); },
         "No se ha podido escribir el fichero " + ruta + ": " + QString::fromUtf8(paso.sistema) + "."},
        {"ajustes",
         [&] {
           return guardarAjustes(ruta,
                                 CambiosAjustes().fijar(QStringLiteral("Web/Servidor"), QStringLiteral("nuevo.es")))
               .mensaje(QStringLiteral("de la WEB"));
         },
         "No se ha podido guardar la configuración de la WEB en " + ruta + ": su enlace lleva a " + destino +
             QString::fromUtf8(paso.ajustes).replace(u'@', dir.path())},
    };
    for (const auto& caso : casos) {
      SCOPED_TRACE(caso.escritor);
      {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(antes);
      }
      {
        // Root passes into any folder: held to the permissions as a user.
        const fixtures::ConPermisosDeUsuario comoUsuario;
        ASSERT_TRUE(comoUsuario.hecho());
        EXPECT_EQ(caso.escribir(), caso.dicho);
      }
      EXPECT_EQ(leer(real), antes);
      EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("falta"))), false);
      EXPECT_TRUE(QFileInfo(ruta).isSymLink());
      EXPECT_EQ(
          QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
          QStringList{QStringLiteral("Pembrilo.ini")});
    }
    ::chmod(QFile::encodeName(pasoRuta).constData(), 0700);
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
    // In a child (its mask and its /proc its own): -1 for a /proc that
    // cannot be hidden here and -2 for a file not written; else the mode.
    const std::optional<QByteArray> dicho = fixtures::resultadoEnHijo([&] {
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
      return QByteArray::number(modo);
    });
    ASSERT_TRUE(dicho);
    const int modo = dicho->toInt();
    if (modo == -1) {
      std::cerr << "/proc cannot be hidden here (not root, no namespaces); case left out\n";
      continue;
    }
    EXPECT_EQ(modo, int(caso.modo)) << QString::number(modo, 8).toStdString();
  }
}

}  // namespace
