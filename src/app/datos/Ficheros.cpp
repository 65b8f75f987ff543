#include "app/datos/Ficheros.h"

#include "app/comun/Constantes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vindaro {

namespace {

constexpr qint64 kBufer = 64 * 1024;

Sincronizador& sincronizador() {
  static Sincronizador s;
  return s;
}

// A sync through the seam, when one is put in: 0, or the errno of the
// failure.
int sincronizar(Sincronizado que, const QString& ruta, const std::function<int()>& sistema) {
  if (const Sincronizador& s = sincronizador()) return s(que, ruta, sistema);
  return sistema();
}

// A finished temporary's bytes to the disk.
int sincronizarFichero(int fd, const QString& temporal) {
  return sincronizar(Sincronizado::Fichero, temporal, [fd] { return ::fsync(fd) == 0 ? 0 : errno; });
}

// The folder's entries to the disk.
int sincronizarEntradas(const QString& carpeta) {
  return sincronizar(Sincronizado::Carpeta, carpeta, [&carpeta] {
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int causa = 0;
    if (::fsync(fd) != 0) causa = errno;
    ::close(fd);
    return causa;
  });
}

// `ruta` with its folder as the system finds it: every link on the way to
// the folder followed and every ".." taken from where that leads. Where
// the folder is not all there, what is there is taken so and the rest as
// spelt, made clean; but a ".." after a step the system cannot pass (a
// folder that is not there, one this account may not enter, a file) is
// one the system cannot take: the path is given as spelt, `sinCarpeta`
// gets where the system stops and `numero` its cause.
QString enCarpetaReal(const QString& ruta, QString* sinCarpeta = nullptr, int* numero = nullptr) {
  const qsizetype barra = ruta.lastIndexOf(u'/');
  const QString nombre = ruta.mid(barra + 1);
  const bool sinNombre = nombre.isEmpty() || nombre == u"." || nombre == u"..";
  const QString carpeta = sinNombre ? ruta : barra == 0 ? QStringLiteral("/") : ruta.left(barra);
  const auto unir = [](const QString& a, const QString& b) { return a.endsWith(u'/') ? a + b : a + u'/' + b; };
  // realpath takes ".." by the spelling, once the folder before it is
  // there: the system climbs only out of a folder it may enter, which its
  // own look-up of the path checks.
  const auto llega = [](const QString& r) {
    struct stat estado {};
    return ::stat(QFile::encodeName(r).constData(), &estado) == 0 ? 0 : errno;
  };
  const QStringList partes = carpeta.split(u'/', Qt::SkipEmptyParts);
  const bool sube = partes.contains(QStringLiteral(".."));
  char real[PATH_MAX];
  if (::realpath(QFile::encodeName(carpeta).constData(), real) && (!sube || llega(carpeta) == 0)) {
    const QString hallada = QFile::decodeName(real);
    return sinNombre ? hallada : unir(hallada, nombre);
  }
  QString hallada = carpeta.startsWith(u'/') ? QStringLiteral("/") : QDir::currentPath();
  qsizetype i = 0;
  int causa = 0;
  for (; i < partes.size(); ++i) {
    const QString siguiente = unir(hallada, partes[i]);
    if (partes[i] == u".." && (causa = llega(siguiente)) != 0) break;
    if (!::realpath(QFile::encodeName(siguiente).constData(), real)) {
      causa = errno;
      break;
    }
    hallada = QFile::decodeName(real);
  }
  const QStringList resto = partes.mid(i);
  if (causa != 0 && resto.contains(QStringLiteral(".."))) {
    // The system stops at the step it could not take; a ".." that could
    // not be taken stops it in the folder before.
    if (sinCarpeta) *sinCarpeta = partes[i] == u".." ? hallada : unir(hallada, partes[i]);
    if (numero) *numero = causa;
    return ruta;
  }
  const QString limpia = QDir::cleanPath(unir(hallada, resto.join(u'/')));
  return sinNombre ? limpia : unir(limpia, nombre);
}

// The mode a new file gets from the process's mask (read where the
// system shows it, so that the mask itself is never changed); nothing
// where it cannot be read: the temporary keeps the owner-only mode its
// making took, which the system made with the mask.
std::optional<mode_t> modoNuevo() {
  QFile estado(QStringLiteral("/proc/self/status"));
  if (estado.open(QIODevice::ReadOnly))
    for (const QByteArray& linea : estado.readAll().split('\n'))
      if (linea.startsWith("Umask:")) {
        bool ok = false;
        const uint mascara = linea.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mode_t(0666 & ~mascara);
      }
  return std::nullopt;
}

// Whether a file of `tamano` bytes has reached the largest size the
// system lets this account write (`ulimit -f`), where every write past it
// fails.
bool enLimiteDelSistema(qint64 tamano) {
  rlimit limite{};
  if (::getrlimit(RLIMIT_FSIZE, &limite) != 0 || limite.rlim_cur == RLIM_INFINITY) return false;
  return tamano >= 0 && rlim_t(tamano) >= limite.rlim_cur;
}

}  // namespace

QString destinoReal(const QString& ruta, QString* sinCarpeta, int* numero) {
  if (sinCarpeta) sinCarpeta->clear();
  if (numero) *numero = 0;
  QString destino = QFileInfo(ruta).absoluteFilePath();
  for (int saltos = 0; saltos < 40; ++saltos) {
    char apunta[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(destino).constData(), apunta, sizeof apunta);
    if (n <= 0 || size_t(n) >= sizeof apunta) break;
    const QString siguiente = QFile::decodeName(QByteArray(apunta, n));
    // A relative target starts where the link really is, as the system
    // takes it.
    destino = enCarpetaReal(siguiente.startsWith(u'/') ? siguiente
                                                       : enCarpetaReal(destino).section(u'/', 0, -2) + u'/' + siguiente,
                            sinCarpeta, numero);
    if (sinCarpeta && !sinCarpeta->isEmpty()) break;
  }
  return destino;
}

QString palabrasDelSistema(int numero) {
  switch (numero) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("disco lleno");
    case EIO: return QStringLiteral("error de E/S");
    case EFBIG: return kSuperaLimiteFichero;
    case ENOMEM: return QStringLiteral("memoria agotada");
    case EACCES:
    case EPERM: return QStringLiteral("permiso denegado");
    case EROFS: return QStringLiteral("disco de solo lectura");
    case ENOENT: return QStringLiteral("no existe");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("es una carpeta");
    case ENAMETOOLONG: return QStringLiteral("nombre demasiado largo");
    case EEXIST: return QStringLiteral("ya existe");
    case ENOTEMPTY: return QStringLiteral("la carpeta no está vacía");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("en uso");
    case EXDEV: return QStringLiteral("está en otro disco");
    case EMFILE:
    case ENFILE: return QStringLiteral("demasiados ficheros abiertos");
    case ENODEV:
    case ENXIO: return QStringLiteral("dispositivo no disponible");
    case ELOOP: return QStringLiteral("demasiados enlaces simbólicos en la ruta");
    case EINVAL: return QStringLiteral("el disco no admite ese nombre o esa operación");
    case EOPNOTSUPP: return QStringLiteral("el disco no admite esa operación");
    case ESTALE: return QStringLiteral("el fichero de red ya no está disponible");
    case ESPIPE: return QStringLiteral("no se puede volver atrás en él, no es un fichero normal");
    default: return QStringLiteral("error del sistema");
  }
}

QString causaDelSistema(int numero) {
  return palabrasDelSistema(numero) + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(numero)) +
         QLatin1Char(')');
}

QString carpetaSinGuardar(const QString& carpeta, int numero) {
  return QStringLiteral("no se ha podido guardar en el disco la carpeta %1: %2")
      .arg(QDir::toNativeSeparators(carpeta), causaDelSistema(numero));
}

QString causaIlegible(int numero) {
  if (numero == EACCES || numero == EPERM)
    return QStringLiteral("no tiene permiso de lectura (") + QString::fromLocal8Bit(std::strerror(numero)) +
           QLatin1Char(')');
  return causaDelSistema(numero);
}

int llegarA(const QString& ruta) {
  struct stat estado {};
  return ::stat(QFile::encodeName(ruta).constData(), &estado) == 0 ? 0 : errno;
}

QString causaInalcanzable(int numero) {
  if (numero == EACCES || numero == EPERM)
    return QStringLiteral("no hay permiso para entrar en una de sus carpetas (") +
           QString::fromLocal8Bit(std::strerror(numero)) + QLatin1Char(')');
  return causaDelSistema(numero);
}

QString textoInalcanzable(const QString& que, int numero) {
  // "a el" is "al".
  const QString a = que.startsWith(QStringLiteral("el ")) ? QStringLiteral("al") + que.mid(2) : QStringLiteral("a ") + que;
  return QStringLiteral("No se puede acceder %1: %2.").arg(a, causaInalcanzable(numero));
}

std::optional<QByteArray> leerFichero(const QString& ruta, int& causa, qsizetype hasta) {
  causa = 0;
  const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    causa = errno;
    return std::nullopt;
  }
  QByteArray datos;
  char bloque[1 << 14];
  while (datos.size() < hasta) {
    const ssize_t n = ::read(fd, bloque, size_t(std::min<qsizetype>(sizeof bloque, hasta - datos.size())));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) causa = errno;
    if (n <= 0) break;
    datos.append(bloque, n);
  }
  ::close(fd);
  if (causa != 0) return std::nullopt;
  return datos;
}

bool esCabeceraSqlite(const QByteArray& principio) {
  return principio.startsWith(QByteArrayLiteral("SQLite format 3\0"));
}

QString escritoSinAsegurar(const QString& ruta, const QString& causa, const QString& de) {
  return QStringLiteral("El fichero%1 %2 se ha escrito, pero %3. Un corte de luz aún podría perderlo.")
      .arg(de, QDir::toNativeSeparators(ruta), causa);
}

QString sincronizarCarpeta(const QString& carpeta, int* numero) {
  const int causa = sincronizarEntradas(carpeta);
  if (numero) *numero = causa;
  if (causa == 0) return {};
  QString texto = carpetaSinGuardar(carpeta, causa);
  texto[0] = texto[0].toUpper();
  return texto + u'.';
}

void fijarSincronizador(Sincronizador s) { sincronizador() = std::move(s); }

bool renombrarFichero(const QString& temporal, const QString& destino) {
  return ::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) == 0;
}

FicheroEntero::FicheroEntero(const QString& ruta, ColocarFichero colocar, std::optional<mode_t> modo)
    : ruta_(ruta), colocar_(colocar ? std::move(colocar) : ColocarFichero(renombrarFichero)), modo_(modo) {}

FicheroEntero::~FicheroEntero() { abandonar(); }

bool FicheroEntero::abrir() {
  abandonar();
  causa_.clear();
  limite_ = false;
  colocado_ = false;
  escritos_ = 0;
  destino_ = destinoReal(ruta_);
  const QFileInfo destino(destino_);
  QByteArray plantilla =
      QFile::encodeName(QDir(destino.absolutePath()).filePath(QLatin1Char('.') + destino.fileName())) + ".XXXXXX";
  fd_ = ::mkostemp(plantilla.data(), O_CLOEXEC);
  if (fd_ < 0) return fallar(errno);
  temporal_ = QFile::decodeName(plantilla);
  // mkostemp makes the file owner-only: a file replaced keeps its own
  // permissions, a new one gets what the mask gives, unless given.
  struct stat anterior {};
  const std::optional<mode_t> modo =
      modo_ ? modo_
      : ::stat(QFile::encodeName(destino_).constData(), &anterior) == 0 && S_ISREG(anterior.st_mode)
          ? mode_t(anterior.st_mode & 07777)
          : modoNuevo();
  if (modo && ::fchmod(fd_, *modo) != 0) return fallar(errno);
  bufer_.clear();
  bufer_.reserve(kBufer);
  return true;
}

bool FicheroEntero::escribir(const char* datos, qint64 n) {
  if (fd_ < 0) return false;
  if (bufer_.size() + n < kBufer) {
    bufer_.append(datos, n);
    return true;
  }
  if (!volcar()) return false;
  if (n < kBufer) {
    bufer_.append(datos, n);
    return true;
  }
  bufer_ = QByteArray::fromRawData(datos, n);
  const bool hecho = volcar();
  bufer_ = QByteArray();
  bufer_.reserve(kBufer);
  return hecho;
}

bool FicheroEntero::escribir(QIODevice& origen) {
  char bloque[1 << 16];
  qint64 n;
  while ((n = origen.read(bloque, sizeof bloque)) > 0)
    if (!escribir(bloque, n)) return false;
  if (n < 0) {
    // A file's read that failed is told by the system's cause; another
    // device has none, and tells its own words.
    const int causa = errno;
    if (const auto* fichero = qobject_cast<QFileDevice*>(&origen))
      return fallar(QStringLiteral("no se ha podido leer el original %1: %2")
                        .arg(QDir::toNativeSeparators(fichero->fileName()), causaIlegible(causa)));
    return fallar(QStringLiteral("no se ha podido leer el original (%1)").arg(origen.errorString()));
  }
  return fd_ >= 0;
}

// Writes the buffer out. A write cut short is written on from where it
// stopped: the system then tells why (EFBIG at its file size limit).
bool FicheroEntero::volcar() {
  const char* p = bufer_.constData();
  qint64 resto = bufer_.size();
  while (resto > 0) {
    const ssize_t escrito = ::write(fd_, p, size_t(resto));
    if (escrito < 0) {
      if (errno == EINTR) continue;
      return fallar(errno);
    }
    if (escrito == 0) {
      if (enLimiteDelSistema(::lseek(fd_, 0, SEEK_CUR))) return fallar(EFBIG);
      return fallar(QStringLiteral("el sistema no ha escrito todos los datos"));
    }
    p += escrito;
    resto -= escrito;
    escritos_ += escrito;
  }
  bufer_.clear();
  return true;
}

bool FicheroEntero::confirmar() {
  if (fd_ < 0) return false;
  if (!volcar()) return false;
  if (const int causa = sincronizarFichero(fd_, temporal_); causa != 0) return fallar(causa);
  // What is on the disk is checked against what was written before it
  // takes the file's name.
  struct stat escrito {};
  if (::fstat(fd_, &escrito) != 0) return fallar(errno);
  if (escrito.st_size != escritos_)
    return fallar(QStringLiteral("en el disco han quedado %1 bytes de los %2 escritos").arg(escrito.st_size).arg(escritos_));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int causa = errno;
    ::unlink(QFile::encodeName(temporal_).constData());
    temporal_.clear();
    return fallar(causa);
  }
  if (!colocar_(temporal_, destino_)) {
    const int causa = errno;
    ::unlink(QFile::encodeName(temporal_).constData());
    temporal_.clear();
    return fallar(causa);
  }
  temporal_.clear();
  // The rename on the disk too: only then is the file there to stay.
  const QString carpeta = QFileInfo(destino_).absolutePath();
  if (const int causa = sincronizarEntradas(carpeta); causa != 0) {
    colocado_ = true;
    return fallar(carpetaSinGuardar(carpeta, causa));
  }
  return true;
}

void FicheroEntero::abandonar() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporal_.isEmpty()) {
    ::unlink(QFile::encodeName(temporal_).constData());
    temporal_.clear();
  }
  bufer_.clear();
}

bool FicheroEntero::fallar(int numero) {
  limite_ = numero == EFBIG;
  return fallar(limite_ ? kSuperaLimiteFichero : causaDelSistema(numero));
}

bool FicheroEntero::fallar(const QString& causa) {
  if (causa_.isEmpty()) causa_ = causa;
  abandonar();
  return false;
}

QString FicheroEntero::error() const {
  if (colocado_) return escritoSinAsegurar(ruta_, causa_);
  return QStringLiteral("No se ha podido escribir el fichero %1: %2.").arg(QDir::toNativeSeparators(ruta_), causa_);
}

bool enLimiteDeFichero(const QString& ruta) { return enLimiteDelSistema(QFileInfo(ruta).size()); }

QString escribirFicheroEntero(const QString& ruta, const QByteArray& datos) {
  FicheroEntero f(ruta);
  if (f.abrir() && f.escribir(datos) && f.confirmar()) return {};
  return f.error();
}

qsizetype escribirEnDescriptor(int fd, const QByteArray& datos, int& causa) {
  causa = 0;
  qsizetype hecho = 0;
  while (hecho < datos.size()) {
    const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) causa = errno;
    if (n <= 0) break;
    hecho += n;
  }
  return hecho;
}

}  // namespace vindaro
