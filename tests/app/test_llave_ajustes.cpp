// The files that hold secrets, made so that no other account could open
// them at any moment: the key that seals the passwords and the settings
// file. What happened in their folder is read from the system's own record
// of it (inotify), the process's mask of permissions emptied, so that a
// file made without a mode of its own would be open to everybody.

#include "app/datos/Datos.h"
#include "app/reglas/ClaveAjustes.h"
#include "app/reglas/ParametrosSistema.h"
#include "fixtures/Fixtures.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

using namespace vindaro;

namespace {

// What happened to the files of a folder while it lives, in order.
class SucesosDeCarpeta {
 public:
  struct Suceso {
    uint32_t mascara;
    QString nombre;
  };
  explicit SucesosDeCarpeta(const QString& carpeta) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0)
      inotify_add_watch(fd_, QFile::encodeName(carpeta).constData(),
                        IN_CREATE | IN_ATTRIB | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE);
  }
  ~SucesosDeCarpeta() {
    if (fd_ >= 0) ::close(fd_);
  }
  SucesosDeCarpeta(const SucesosDeCarpeta&) = delete;
  SucesosDeCarpeta& operator=(const SucesosDeCarpeta&) = delete;
  bool listo() const { return fd_ >= 0; }

  // Everything recorded since the last call (the record is complete once
  // the calls that made it have returned).
  std::vector<Suceso> leer() {
    std::vector<Suceso> r;
    alignas(inotify_event) char b[8192];
    for (ssize_t n; (n = ::read(fd_, b, sizeof b)) > 0;)
      for (char* p = b; p < b + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        r.push_back({e->mask, e->len ? QFile::decodeName(e->name) : QString()});
        p += sizeof(inotify_event) + e->len;
      }
    return r;
  }

 private:
  int fd_ = -1;
};

std::string contar(const std::vector<SucesosDeCarpeta::Suceso>& s) {
  std::string t;
  for (const auto& x : s) t += QStringLiteral("%1:%2 ").arg(x.mascara, 0, 16).arg(x.nombre).toStdString();
  return t;
}

// The process's mask emptied while it lives.
class SinMascara {
 public:
  SinMascara() : antes_(::umask(0)) {}
  ~SinMascara() { ::umask(antes_); }
  SinMascara(const SinMascara&) = delete;
  SinMascara& operator=(const SinMascara&) = delete;

 private:
  mode_t antes_;
};

mode_t modo(const QString& ruta) {
  struct stat s {};
  return ::stat(QFile::encodeName(ruta).constData(), &s) == 0 ? (s.st_mode & 07777) : mode_t(07777);
}

QByteArray contenido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The key is written whole before it has its name (under another, or
// none), owner-only from its creation (no file of the folder changes its
// permissions), and then comes under its name at once. Made once, it is kept; one cut short by
// a run that ended while writing it is made again whole.
TEST(LlaveAjustes, NaceEnteraYSoloDelDueno) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ajustes = dir.filePath(QStringLiteral("Pembrilo.ini"));
  const QString llave = dir.filePath(QStringLiteral("Pembrilo.llave"));
  ASSERT_EQ(rutaLlaveAjustes(ajustes), llave);
  SinMascara mascara;
  SucesosDeCarpeta sucesos(dir.path());
  ASSERT_TRUE(sucesos.listo());

  const QString sellada = sellarClaveAjustes(QStringLiteral("Peña-7731"), ajustes);
  const auto hechos = sucesos.leer();
  EXPECT_EQ(modo(llave), mode_t(0600));
  EXPECT_EQ(contenido(llave).size(), 32);
  int puesta = 0;
  for (const auto& s : hechos) {
    EXPECT_FALSE(s.mascara & IN_ATTRIB) << "permissions changed: " << contar(hechos);
    if (s.nombre != QLatin1String("Pembrilo.llave")) continue;
    EXPECT_FALSE(s.mascara & IN_MODIFY) << "written under its name: " << contar(hechos);
    if (s.mascara & (IN_CREATE | IN_MOVED_TO)) ++puesta;
  }
  EXPECT_EQ(puesta, 1) << contar(hechos);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Pembrilo.llave")})
      << "a temporary file was left";
  EXPECT_EQ(abrirClaveAjustes(sellada, ajustes), QStringLiteral("Peña-7731"));

  // Kept: sealed again with the same key, and nothing written.
  const QByteArray primera = contenido(llave);
  const QString otra = sellarClaveAjustes(QStringLiteral("otra"), ajustes);
  EXPECT_EQ(contenido(llave), primera);
  EXPECT_TRUE(sucesos.leer().empty());
  EXPECT_EQ(abrirClaveAjustes(otra, ajustes), QStringLiteral("otra"));

  // Cut short: a whole new key, owner-only; what the old one sealed is
  // asked again.
  {
    QFile f(llave);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(primera.left(10));
  }
  sucesos.leer();
  const QString nueva = sellarClaveAjustes(QStringLiteral("nueva"), ajustes);
  EXPECT_EQ(contenido(llave).size(), 32);
  EXPECT_NE(contenido(llave), primera);
  EXPECT_EQ(modo(llave), mode_t(0600));
  for (const auto& s : sucesos.leer()) EXPECT_FALSE(s.mascara & IN_ATTRIB) << s.nombre.toStdString();
  EXPECT_EQ(abrirClaveAjustes(nueva, ajustes), QStringLiteral("nueva"));
  EXPECT_EQ(abrirClaveAjustes(otra, ajustes), QString());
}

// Once the key has its name, its folder is written to the disk before
// anything is sealed with it (a power cut would otherwise take the key
// away and leave the sealed passwords that nothing opens); a folder that
// cannot be is a key not made, said with the key and the cause, and the
// key left under its name is synced again before a later sealing uses it.
TEST(LlaveAjustes, SuNombreEnElDiscoAntesDeSellar) {
  QTemporaryDir dir;
  const QString ajustes = dir.filePath(QStringLiteral("Pembrilo.ini"));
  const QString llave = rutaLlaveAjustes(ajustes);
  QStringList vistas;  // each folder synced, and whether the key had its name then
  {
    fixtures::SincronizacionFijada anotada(Sincronizado::Carpeta, [&](const QString& carpeta, const std::function<int()>& sincronizar) {
      vistas << carpeta + (QFileInfo::exists(llave) ? QStringLiteral(" con la llave") : QStringLiteral(" sin ella"));
      return sincronizar();
    });
    EXPECT_FALSE(sellarClaveAjustes(QStringLiteral("Peña-7731"), ajustes).isEmpty());
  }
  EXPECT_EQ(vistas, QStringList{dir.path() + " con la llave"});

  ASSERT_TRUE(QFile::remove(llave));
  {
    fixtures::SincronizacionFijada fallida(Sincronizado::Carpeta, [](const QString&, const std::function<int()>&) { return EIO; });
    try {
      sellarClaveAjustes(QStringLiteral("Peña-7731"), ajustes);
      ADD_FAILURE() << "sealed with a key whose name may not be on the disk";
    } catch (const ErrorBD& e) {
      EXPECT_EQ(e.texto(), "No se ha podido crear la llave de las contraseñas " + llave +
                               ".\nNo se ha podido guardar en el disco la carpeta " + dir.path() +
                               ": error de E/S (Input/output error).");
    }
    // The key stays under its name: found by the next sealing, it is not
    // used while its folder cannot be synced...
    ASSERT_TRUE(QFileInfo::exists(llave));
    try {
      sellarClaveAjustes(QStringLiteral("Peña-7731"), ajustes);
      ADD_FAILURE() << "sealed with a key whose name may not be on the disk";
    } catch (const ErrorBD& e) {
      EXPECT_EQ(e.texto(), "La llave de las contraseñas " + llave +
                               " no es segura en el disco: no se ha sellado la contraseña.\nNo se ha podido guardar en "
                               "el disco la carpeta " + dir.path() + ": error de E/S (Input/output error).");
    }
  }
  // ...and once it can, its folder is synced before it seals.
  vistas.clear();
  {
    fixtures::SincronizacionFijada anotada(Sincronizado::Carpeta, [&](const QString& carpeta, const std::function<int()>& sincronizar) {
      vistas << carpeta + (QFileInfo::exists(llave) ? QStringLiteral(" con la llave") : QStringLiteral(" sin ella"));
      return sincronizar();
    });
    EXPECT_FALSE(sellarClaveAjustes(QStringLiteral("Peña-7731"), ajustes).isEmpty());
  }
  EXPECT_EQ(vistas, QStringList{dir.path() + " con la llave"});
}

// Only a file of exactly 32 bytes is a key: one cut short or too long is
// damaged (it came from a run that ended while an older program wrote it),
// whatever its first bytes: what was sealed is asked again, and the next
// save replaces it with a whole new key.
TEST(LlaveAjustes, SoloTreintaYDosBytesSonUnaLlave) {
  struct Caso {
    const char* nombre;
    qsizetype cortar;       // bytes of the key kept, or -1: all of it
    QByteArray anadir;      // bytes added after them
    bool abre;
  };
  const Caso casos[] = {
      {"la llave entera", -1, {}, true},
      {"un byte de más", -1, "x", false},
      {"el doble", -1, QByteArray(32, 'x'), false},
      {"un byte de menos", 31, {}, false},
      {"vacía", 0, {}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ajustes = dir.filePath(QStringLiteral("Pembrilo.ini"));
    const QString llave = rutaLlaveAjustes(ajustes);
    const QString sellada = sellarClaveAjustes(QStringLiteral("Peña-7731"), ajustes);
    const QByteArray buena = contenido(llave);
    ASSERT_EQ(buena.size(), 32);
    {
      QFile f(llave);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write((c.cortar < 0 ? buena : buena.left(c.cortar)) + c.anadir);
    }
    EXPECT_EQ(abrirClaveAjustes(sellada, ajustes), c.abre ? QStringLiteral("Peña-7731") : QString());

    const QString otra = sellarClaveAjustes(QStringLiteral("otra"), ajustes);
    EXPECT_EQ(contenido(llave).size(), 32);
    EXPECT_EQ(contenido(llave) == buena, c.abre) << "a damaged key is replaced, a whole one kept";
    EXPECT_EQ(abrirClaveAjustes(otra, ajustes), QStringLiteral("otra"));
  }
}

namespace {

// Whether a run waits for the lock of the folder `carpeta` (the system's
// list of locks shows a request blocked on it).
bool esperaTurnoEn(const QString& carpeta) {
  struct stat s {};
  if (::stat(QFile::encodeName(carpeta).constData(), &s) != 0) return false;
  QFile cerrojos(QStringLiteral("/proc/locks"));
  if (!cerrojos.open(QIODevice::ReadOnly)) return false;
  static const QRegularExpression espera(QStringLiteral("-> FLOCK +\\S+ +\\S+ +\\d+ +[0-9a-f]+:[0-9a-f]+:(\\d+) "));
  for (auto it = espera.globalMatch(QString::fromLatin1(cerrojos.readAll())); it.hasNext();)
    if (it.next().captured(1).toULongLong() == s.st_ino) return true;
  return false;
}

}  // namespace

// Two runs that both read the same damaged key never remove each other's
// new key: both passwords they seal open, and one key of 32 bytes stays.
// The first run is stopped after its reading while the second replaces
// the key and seals (the first then takes that key), or inside its turn,
// about to remove the damaged key, while the second comes for the turn
// (the second then waits, and takes the first's key).
TEST(LlaveAjustes, DanadaSeCambiaUnaSolaVez) {
  for (const bool dentroDelTurno : {false, true}) {
    SCOPED_TRACE(dentroDelTurno ? "parada dentro de su turno" : "parada tras leerla");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ajustes = dir.filePath(QStringLiteral("Pembrilo.ini"));
    const QString llave = rutaLlaveAjustes(ajustes);
    {
      QFile f(llave);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(10, 'x'));
    }
    std::promise<void> parada, seguir;
    std::shared_future<void> seguirFuturo = seguir.get_future().share();
    const auto parar = [&] {
      parada.set_value();
      seguirFuturo.wait();
    };
    GanchosLlave ganchos;
    (dentroDelTurno ? ganchos.enTurno : ganchos.trasLeerDanada) = parar;
    QString selladaPrimera, selladaSegunda;
    std::thread primera([&] { selladaPrimera = sellarClaveAjustes(QStringLiteral("primera"), ajustes, ganchos); });
    parada.get_future().wait();
    std::atomic<bool> segundaHecha = false;
    std::thread segunda([&] {
      selladaSegunda = sellarClaveAjustes(QStringLiteral("segunda"), ajustes);
      segundaHecha = true;
    });
    if (dentroDelTurno) {
      // The second run ends, or waits for the turn the first one holds (a
      // deadline only so that a system without the list of locks fails
      // instead of hanging).
      const QDeadlineTimer limite(120000);
      while (!segundaHecha && !esperaTurnoEn(dir.path()) && !limite.hasExpired()) std::this_thread::yield();
      EXPECT_FALSE(segundaHecha) << "the second run did not wait for the turn";
      EXPECT_TRUE(esperaTurnoEn(dir.path()));
    } else {
      segunda.join();
    }
    seguir.set_value();
    primera.join();
    if (segunda.joinable()) segunda.join();

    EXPECT_EQ(contenido(llave).size(), 32);
    EXPECT_EQ(abrirClaveAjustes(selladaSegunda, ajustes), QStringLiteral("segunda"));
    EXPECT_EQ(abrirClaveAjustes(selladaPrimera, ajustes), QStringLiteral("primera"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Pembrilo.llave")});
  }
}

// The settings file is owner-only from its first byte: it comes under its
// name whole and owner-only (never written there, its permissions never
// changed there: a file made open to others and narrowed once written
// shows as a change), the process's mask emptied; one loosened by hand is
// replaced by an owner-only one. Nothing else stays in the folder.
TEST(AjustesSoloDelDueno, DesdeSuPrimerByte) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString nombre = QStringLiteral("Pembrilo.ini");
  const QString ruta = dir.filePath(nombre);
  SinMascara mascara;
  SucesosDeCarpeta sucesos(dir.path());
  ASSERT_TRUE(sucesos.listo());
  const auto llegaEntero = [&](const std::vector<SucesosDeCarpeta::Suceso>& hechos) {
    int puesta = 0;
    for (const auto& s : hechos) {
      if (s.nombre != nombre) continue;
      EXPECT_FALSE(s.mascara & (IN_ATTRIB | IN_MODIFY | IN_CREATE)) << "touched under its name: " << contar(hechos);
      if (s.mascara & IN_MOVED_TO) ++puesta;
    }
    EXPECT_EQ(puesta, 1) << contar(hechos);
    EXPECT_EQ(modo(ruta), mode_t(0600));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{nombre});
  };

  EXPECT_EQ(guardarAjustes(ruta, CambiosAjustes().fijar(QStringLiteral("Web/Usuario"), QStringLiteral("federacion"))).causa,
            QString());
  llegaEntero(sucesos.leer());
  EXPECT_EQ(contenido(ruta), "[Web]\nUsuario=federacion\n");

  ASSERT_TRUE(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
  sucesos.leer();
  EXPECT_EQ(guardarAjustes(ruta, CambiosAjustes().fijar(QStringLiteral("Web/Contraseña"), QStringLiteral("aes:nueva"))).causa,
            QString());
  llegaEntero(sucesos.leer());
  EXPECT_TRUE(contenido(ruta).contains("=aes:nueva\n")) << contenido(ruta).constData();
  EXPECT_TRUE(contenido(ruta).contains("Usuario=federacion\n")) << contenido(ruta).constData();
}

// A key that cannot be made or read is told with the system's cause: a
// folder this account may not write in or enter, a disk mounted read-only
// or full, a key this account may not read, a key's folder that cannot be
// made in one this account may not write in. Nothing is sealed.
TEST(LlaveAjustes, SinHacerNiLeerDiceElPorque) {
  enum Montaje { Ninguno, SoloLectura, Lleno };
  const struct {
    const char* caso;
    Montaje montaje;
    bool llaveSinPermiso;  // a key there, mode 000
    QFileDevice::Permissions carpeta;  // the folder's permissions, empty: as made
    const char* dicho;  // after the key's path
    bool carpetaNueva = false;  // the settings in a folder still to make inside it
    long limite = -1;           // the system's file size limit, -1: none
  } casos[] = {
      {"carpeta sin permiso de escritura", Ninguno, false, QFileDevice::ReadOwner | QFileDevice::ExeOwner,
       "No se ha podido crear la llave de las contraseñas <k>: permiso denegado (Permission denied)."},
      {"carpeta en la que no se puede entrar", Ninguno, false, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
       "No se puede leer la llave de las contraseñas <k>: no hay permiso para entrar en una de sus carpetas "
       "(Permission denied)."},
      {"llave sin permiso de lectura", Ninguno, true, {},
       "No se puede leer la llave de las contraseñas <k>: no tiene permiso de lectura (Permission denied)."},
      {"disco de solo lectura", SoloLectura, false, {},
       "No se ha podido crear la llave de las contraseñas <k>: disco de solo lectura (Read-only file system)."},
      {"disco lleno", Lleno, false, {},
       "No se ha podido crear la llave de las contraseñas <k>: disco lleno (No space left on device)."},
      {"carpeta que no se puede crear", Ninguno, false, QFileDevice::ReadOwner | QFileDevice::ExeOwner,
       "No se ha podido crear la llave de las contraseñas <k>: no se ha podido crear su carpeta <c>: permiso "
       "denegado (Permission denied).",
       true},
      // Stopped by the file size limit: before its first byte, and at its
      // last (a write cut short, then refused), never told as a full disk.
      {"límite de tamaño antes del primer byte", Ninguno, false, {},
       "No se ha podido crear la llave de las contraseñas <k>: supera el tamaño máximo de fichero que el sistema "
       "permite a esta cuenta (File too large).",
       false, 0},
      {"límite de tamaño en el último byte", Ninguno, false, {},
       "No se ha podido crear la llave de las contraseñas <k>: supera el tamaño máximo de fichero que el sistema "
       "permite a esta cuenta (File too large).",
       false, 31},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString carpeta = dir.filePath(QStringLiteral("ajustes"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString carpetaAjustes = c.carpetaNueva ? QDir(carpeta).filePath(QStringLiteral("nueva")) : carpeta;
    const QString ajustes = QDir(carpetaAjustes).filePath(QStringLiteral("Pembrilo.ini"));
    const QString llave = rutaLlaveAjustes(ajustes);
    // In a child of its own: its mount and its permissions are its own.
    // What it was told, or "sellada" when it sealed.
    const std::optional<QByteArray> dicho = fixtures::resultadoEnHijo([&]() -> QByteArray {
      if (c.montaje != Ninguno &&
          !fixtures::montarAparte(carpeta, c.montaje == SoloLectura ? MS_RDONLY : 0, "size=16k,mode=0700"))
        return "sin montaje";
      if (c.montaje == Lleno) {
        QFile relleno(QDir(carpeta).filePath(QStringLiteral("relleno")));
        if (!relleno.open(QIODevice::WriteOnly)) return "sin relleno";
        const QByteArray bloque(4096, 'r');
        while (::write(relleno.handle(), bloque.constData(), bloque.size()) > 0) {
        }
      }
      if (c.llaveSinPermiso) {
        QFile f(llave);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(32, 'k')) != 32) return "sin llave";
        f.close();
        if (!QFile::setPermissions(llave, {})) return "sin llave";
      }
      if (c.carpeta && !QFile::setPermissions(carpeta, c.carpeta)) return "sin permisos";
      fixtures::ConPermisosDeUsuario comoUsuario;
      if (!comoUsuario.hecho()) return "sin permisos";
      std::optional<fixtures::LimiteFicheros> limitado;
      if (c.limite >= 0) limitado.emplace(rlim_t(c.limite));
      try {
        sellarClaveAjustes(QStringLiteral("Peña-7731"), ajustes);
        return "sellada";
      } catch (const ErrorBD& e) {
        return e.texto().toUtf8();
      }
    });
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(dicho);
    if (*dicho == "sin montaje" || *dicho == "sin permisos") {
      std::cerr << c.caso << ": cannot be set up here (not root, no namespaces); case left out\n";
      continue;
    }
    EXPECT_EQ(QString::fromUtf8(*dicho), QString::fromUtf8(c.dicho).replace("<k>", llave).replace("<c>", carpetaAjustes));
  }
}
