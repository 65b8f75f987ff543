#include "app/reglas/Ajustes.h"

#include "app/comun/Constantes.h"
#include "app/datos/Arranque.h"
#include "app/datos/Ficheros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vindaro {

std::unique_ptr<QSettings> abrirAjustes() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pembrilo"));
}

QString rutaAjustes() { return abrirAjustes()->fileName(); }

std::unique_ptr<QSettings> abrirAjustesCorreo() {
  auto s = abrirAjustes();
  s->beginGroup(ClaveCorreo::kGrupo);
  return s;
}

QString ResultadoAjustes::mensaje(const QString& que) const {
  if (guardado()) return {};
  if (sinAsegurar)
    return escritoSinAsegurar(ruta, causa, QStringLiteral(" de la configuración ") + que);
  return QStringLiteral("No se ha podido guardar la configuración %1 en %2: %3.")
      .arg(que, QDir::toNativeSeparators(ruta), causa);
}

namespace {

// Puts the settings file in place dated after the file it replaces: a
// QSettings of this process reads a file again only when its size or its
// date (to the millisecond) changed, and two saves of one size within one
// millisecond would otherwise read as the first.
bool colocarAjustes(const QString& temporal, const QString& destino) {
  timespec fecha{};
  ::clock_gettime(CLOCK_REALTIME, &fecha);
  struct stat anterior {};
  if (::stat(QFile::encodeName(destino).constData(), &anterior) == 0) {
    const long long ms = anterior.st_mtim.tv_sec * 1000LL + anterior.st_mtim.tv_nsec / 1000000 + 1;
    const timespec despues{time_t(ms / 1000), long(ms % 1000) * 1000000};
    if (fecha.tv_sec < despues.tv_sec || (fecha.tv_sec == despues.tv_sec && fecha.tv_nsec < despues.tv_nsec))
      fecha = despues;
  }
  const timespec fechas[2] = {{0, UTIME_OMIT}, fecha};
  if (::utimensat(AT_FDCWD, QFile::encodeName(temporal).constData(), fechas, 0) != 0) return false;
  return renombrarFichero(temporal, destino);
}

// Writes `datos` as the new owner-only file `ruta`, then checks it whole
// on the disk: its size against what was given. Empty when whole; else
// the cause.
QString escribirCopiaDeTrabajo(const QString& ruta, const QByteArray& datos) {
  const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return causaDelSistema(errno);
  int causa = 0;
  escribirEnDescriptor(fd, datos, causa);  // its size is checked below
  struct stat escrita {};
  const bool entera = ::fstat(fd, &escrita) == 0 && escrita.st_size == datos.size();
  if (::close(fd) != 0 && causa == 0) causa = errno;
  if (entera && causa == 0) return {};
  if (causa == EFBIG || (causa == 0 && enLimiteDeFichero(ruta))) return kSuperaLimiteFichero;
  if (causa != 0) return causaDelSistema(causa);
  return QStringLiteral("no ha quedado entera en el disco");
}

// Why the working copy `copia`, which the settings writer said written
// but which came back cut with no cause seen, was cut: the system's own
// answer (a full disk, or the account's quota) when the disk cannot hold
// again what it held when the writer's write stopped; 0 when it can. The
// writer tells no cause, and puts in place of the copy a temporary that a
// full disk stopped, even before its first byte. When it stopped, the disk
// held beside that temporary (the cut copy now) the copy it replaced
// (`anterior`, its bytes) and the writer's lock file (a few lines, less
// than a block), both gone since; its write wanted one more block. So
// each is written again, as a file of its own beside the cut copy, and
// the cut copy is given one more block: the system says whether they fit.
// Neither the cut copy's size nor a count of free blocks decides: a write
// that stopped with nothing written leaves an empty copy, a quota is not
// in the count of free blocks, and how a disk lays out a file is its own.
int sinSitioTrasCopia(const QString& copia, const QByteArray& anterior) {
  const QDir carpeta = QFileInfo(copia).absoluteDir();
  // The system's cause of a write that failed; 0 when all went, -1 when
  // some did not go and the system told no cause.
  const auto escribir = [](const QString& ruta, const QByteArray& datos, int banderas) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CLOEXEC | banderas, 0600);
    if (fd < 0) return errno;
    int causa = 0;
    const qsizetype escritos = escribirEnDescriptor(fd, datos, causa);
    if (::close(fd) != 0 && causa == 0) causa = errno;
    return causa != 0 ? causa : escritos == datos.size() ? 0 : -1;
  };
  const QString enLugarDeLaCopia = carpeta.filePath(QStringLiteral("sitio-copia"));
  const QString enLugarDelCerrojo = carpeta.filePath(QStringLiteral("sitio-cerrojo"));
  struct stat cortada {};
  int causa = ::stat(QFile::encodeName(copia).constData(), &cortada) == 0 ? 0 : errno;
  if (causa == 0) causa = escribir(enLugarDeLaCopia, anterior, O_CREAT | O_EXCL);
  if (causa == 0) causa = escribir(enLugarDelCerrojo, QByteArray(128, '\n'), O_CREAT | O_EXCL);
  if (causa == 0) causa = escribir(copia, QByteArray(qsizetype(qMax<blksize_t>(cortada.st_blksize, 1)), '\n'), O_APPEND);
  QFile::remove(enLugarDeLaCopia);
  QFile::remove(enLugarDelCerrojo);
  return causa == ENOSPC || causa == EDQUOT ? causa : 0;
}

// Why the working copy did not come back whole from the settings writer:
// the file size limit where the copy has reached it (or its write was
// stopped by it), else the system's cause of the write that failed
// (`numero`, 0: none seen). A copy the writer said written but read back
// cut (`anterior`: the bytes of the copy it replaced) was cut by a full
// disk where sinSitioTrasCopia says so.
QString causaCopiaCortada(const QString& copia, int numero, const std::optional<QByteArray>& anterior = std::nullopt) {
  if (numero == EFBIG || enLimiteDeFichero(copia)) return kSuperaLimiteFichero;
  if (numero == 0 && anterior) numero = sinSitioTrasCopia(copia, *anterior);
  const QString cortada = QStringLiteral("la copia de trabajo no ha quedado entera en el disco");
  if (numero != 0) return cortada + QStringLiteral(": ") + causaDelSistema(numero);
  return cortada;
}

// Every key of a settings file and its value.
QMap<QString, QVariant> contenidoAjustes(const QSettings& s) {
  QMap<QString, QVariant> r;
  for (const QString& clave : s.allKeys()) r.insert(clave, s.value(clave));
  return r;
}

// Removes what a save killed on its way left beside the settings file
// `nombre`: its working folder and the whole-file writer's hidden
// temporary, either of which holds a copy of the sealed passwords. Called
// in the folder's turn, which every save holds while they exist, so none
// of them is in use.
void quitarRestosDeGuardados(const QString& carpeta, const QString& nombre) {
  const QDir dir(carpeta);
  const QString base = QLatin1Char('.') + nombre;
  const QStringList restos =
      dir.entryList({base + QStringLiteral("-??????"), base + QStringLiteral(".??????")},
                    QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& resto : restos) {
    const QFileInfo i(dir.filePath(resto));
    if (i.isDir() && !i.isSymLink())
      QDir(i.filePath()).removeRecursively();
    else
      QFile::remove(i.filePath());
  }
}

// The save's working folder beside the file, only its owner can enter it;
// removed with everything in it however the save ends.
class CarpetaDeTrabajo {
 public:
  explicit CarpetaDeTrabajo(const QString& destino) {
    QByteArray plantilla = QFile::encodeName(QDir(QFileInfo(destino).absolutePath())
                                                 .filePath(QLatin1Char('.') + QFileInfo(destino).fileName())) +
                           "-XXXXXX";
    if (::mkdtemp(plantilla.data()))
      ruta_ = QFile::decodeName(plantilla);
    else
      causa_ = causaDelSistema(errno);
  }
  ~CarpetaDeTrabajo() {
    if (!ruta_.isEmpty()) QDir(ruta_).removeRecursively();
  }
  CarpetaDeTrabajo(const CarpetaDeTrabajo&) = delete;
  CarpetaDeTrabajo& operator=(const CarpetaDeTrabajo&) = delete;
  bool valida() const { return !ruta_.isEmpty(); }
  const QString& causa() const { return causa_; }
  QString fichero(const QString& nombre) const { return QDir(ruta_).filePath(nombre); }

 private:
  QString ruta_, causa_;
};

}  // namespace

GuardadoAjustes::GuardadoAjustes(const QString& ruta) : ruta_(ruta) {
  // A file reached through a link is written where the link leads: its
  // folder is the one the turn and the copy are in.
  QString sinCarpeta;
  int numero = 0;
  destino_ = destinoReal(ruta, &sinCarpeta, &numero);
  carpeta_ = QFileInfo(destino_).absolutePath();
  // A link that climbs out of a folder that is not there leads nowhere the
  // system would go; making that folder would make it lead somewhere else.
  // Nor does one that climbs out of a folder this account may not enter,
  // or out of a file.
  if (!sinCarpeta.isEmpty()) {
    if (numero == ENOENT)
      error_ = QStringLiteral("su enlace lleva a %1, y la carpeta %2 no existe")
                   .arg(QDir::toNativeSeparators(destino_), QDir::toNativeSeparators(sinCarpeta));
    else
      error_ = QStringLiteral("su enlace lleva a %1, y el sistema no puede pasar por %2: %3")
                   .arg(QDir::toNativeSeparators(destino_), QDir::toNativeSeparators(sinCarpeta),
                        causaDelSistema(numero));
    return;
  }
  if (!QDir().mkpath(carpeta_)) {
    error_ = QStringLiteral("no se ha podido crear la carpeta %1").arg(QDir::toNativeSeparators(carpeta_));
    return;
  }
  turno_ = std::make_unique<TurnoCarpeta>(carpeta_);
}

GuardadoAjustes::~GuardadoAjustes() = default;

ResultadoAjustes GuardadoAjustes::guardar(const CambiosAjustes& cambios) {
  ResultadoAjustes r{ruta_, error_};
  const auto fallo = [&r](const QString& causa) {
    r.causa = causa;
    return r;
  };
  if (!turno_) return r;
  quitarRestosDeGuardados(carpeta_, QFileInfo(destino_).fileName());

  // The file as it is; only one that is not there counts as empty.
  int lectura = 0;
  anterior_ = leerFichero(destino_, lectura);
  if (!anterior_ && lectura != ENOENT)
    return fallo(QStringLiteral("no se puede leer: %1").arg(causaDelSistema(lectura)));
  const QByteArray actual = anterior_.value_or(QByteArray());

  const CarpetaDeTrabajo trabajo(destino_);
  if (!trabajo.valida())
    return fallo(QStringLiteral("no se ha podido crear su carpeta de trabajo: %1").arg(trabajo.causa()));
  const QString escrita = trabajo.fichero(QStringLiteral("escrita.ini"));
  const QString leida = trabajo.fichero(QStringLiteral("leida.ini"));
  // Checked whole before it is parsed: a copy cut short would be read as
  // a file without its last keys, and written back so.
  if (const QString causa = escribirCopiaDeTrabajo(escrita, actual); !causa.isEmpty())
    return fallo(QStringLiteral("no se ha podido escribir su copia de trabajo: %1").arg(causa));
  QMap<QString, QVariant> esperado;
  {
    QSettings s(escrita, QSettings::IniFormat);
    for (const auto& [clave, valor] : cambios.cambios) {
      if (valor)
        s.setValue(clave, *valor);
      else
        s.remove(clave);
    }
    // The writer tells no cause of its own: what the system said of the
    // call that failed (its lock file's, its temporary's, a write, a sync
    // or the rename) is the errno it leaves; every call it makes after a
    // failure only cleans up, and succeeds.
    errno = 0;
    s.sync();
    const int numero = errno;
    if (s.status() == QSettings::AccessError) return fallo(causaCopiaCortada(escrita, numero));
    esperado = contenidoAjustes(s);
  }
  // Read back under a name no QSettings of this process has seen, so that
  // it is read from the disk: every key with its value, or the copy was
  // cut.
  if (::rename(QFile::encodeName(escrita).constData(), QFile::encodeName(leida).constData()) != 0)
    return fallo(QStringLiteral("no se ha podido comprobar su copia de trabajo: %1").arg(causaDelSistema(errno)));
  {
    const QSettings s(leida, QSettings::IniFormat);
    if (s.status() != QSettings::NoError || contenidoAjustes(s) != esperado) return fallo(causaCopiaCortada(leida, 0, actual));
  }
  const std::optional<QByteArray> nuevo = leerFichero(leida, lectura);
  if (!nuevo) return fallo(QStringLiteral("no se puede leer su copia de trabajo: %1").arg(causaDelSistema(lectura)));
  FicheroEntero f(destino_, colocarAjustes, 0600);
  if (!f.abrir() || !f.escribir(*nuevo) || !f.confirmar()) {
    colocado_ = f.colocado();
    r.sinAsegurar = f.colocado();
    return fallo(f.causa());
  }
  colocado_ = true;
  return r;
}

ResultadoAjustes GuardadoAjustes::deshacer() {
  ResultadoAjustes r{ruta_, {}};
  if (!colocado_) return r;
  if (!anterior_) {
    if (::unlink(QFile::encodeName(destino_).constData()) != 0 && errno != ENOENT) {
      r.causa = causaDelSistema(errno);
      return r;
    }
    colocado_ = false;
    if (int numero = 0; !sincronizarCarpeta(carpeta_, &numero).isEmpty()) {
      r.causa = carpetaSinGuardar(carpeta_, numero);
      r.sinAsegurar = true;
    }
    return r;
  }
  FicheroEntero f(destino_, colocarAjustes, 0600);
  if (!f.abrir() || !f.escribir(*anterior_) || !f.confirmar()) {
    r.causa = f.causa();
    r.sinAsegurar = f.colocado();
    if (f.colocado()) colocado_ = false;
    return r;
  }
  colocado_ = false;
  return r;
}

ResultadoAjustes guardarAjustes(const CambiosAjustes& cambios) { return guardarAjustes(rutaAjustes(), cambios); }

ResultadoAjustes guardarAjustes(const QString& ruta, const CambiosAjustes& cambios) {
  GuardadoAjustes guardado(ruta);
  return guardado.guardar(cambios);
}

}  // namespace vindaro
