#include "export/GestorZip.h"

#include "app/comun/Constantes.h"
#include "app/datos/Ficheros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zip.h>

namespace vindaro::exportacion {

// The helpers have a namespace of their own: the library is built as a unity
// build, where other files' file-local names share this file's scope.
namespace zipaux {

const QString kFalloCompresion = QStringLiteral("No se pudo realizar la copia de seguridad");
const QString kDispositivoLleno = QStringLiteral("El dispositivo de destino está lleno");
const QString kFalloExtraccion = QStringLiteral("No se pudo recuperar la copia de seguridad.");
const QString kMiembro = QStringLiteral("exportar.mdb");

// The failure's description in front of the fixed text, as the transport's
// error text is built.
QString conDescripcion(const QString& descripcion, const QString& texto) {
  return descripcion.isEmpty() ? texto : descripcion + QStringLiteral(" ") + texto;
}

ResultadoZip fallo(const QString& descripcion, const QString& texto, bool lleno = false) {
  return {false, conDescripcion(descripcion, texto), lleno};
}

// A member refused for its size: its size and the most it may take.
ResultadoZip falloTamano(const QString& descripcion, const QString& texto, qint64 tamano, qint64 maximo,
                         qint64 comprimido = -1) {
  ResultadoZip r = fallo(descripcion, texto);
  r.tamanoMiembro = tamano;
  r.maximoMiembro = maximo;
  r.comprimidoMiembro = comprimido;
  return r;
}

QByteArray nativo(const QString& ruta) { return QFile::encodeName(ruta); }

// A libzip error, as text and with the system error behind it when there is one.
struct ErrorZip {
  int codigo = ZIP_ER_OK;
  int sistema = 0;
  QString texto;
};

ErrorZip leerError(zip_error_t* e) {
  ErrorZip r;
  r.codigo = zip_error_code_zip(e);
  r.sistema = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
  r.texto = QString::fromUtf8(zip_error_strerror(e));
  return r;
}

// The Spanish words of what libzip found wrong in an archive it reads
// (its own words are English).
QString palabrasZip(const ErrorZip& e) {
  switch (e.codigo) {
    case ZIP_ER_NOZIP: return QStringLiteral("le falta el índice del final; puede estar cortado");
    case ZIP_ER_INCONS: return QStringLiteral("su índice no coincide con su contenido");
    case ZIP_ER_EOF: return QStringLiteral("se acaba antes de tiempo");
    case ZIP_ER_CRC: return QStringLiteral("la suma de control no coincide");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("sus datos comprimidos no se pueden descomprimir");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("usa un método de compresión que no se admite");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("está cifrado");
    case ZIP_ER_MULTIDISK: return QStringLiteral("está repartido en varios discos, lo que no se admite");
    default:
      return e.sistema != 0 ? palabrasDelSistema(e.sistema)
                            : QStringLiteral("error %1 de la biblioteca zip").arg(e.codigo);
  }
}

bool discoLleno(int sistema) { return sistema == ENOSPC || sistema == EDQUOT; }

// A failed write's result: the system's error tells a full disk and the
// file size limit apart from other failures.
ResultadoZip falloEscritura(const QString& descripcion, const QString& texto, int sistema) {
  ResultadoZip r = fallo(descripcion, texto, discoLleno(sistema));
  r.limiteFichero = sistema == EFBIG;
  return r;
}

// A file name beside `ruta`, free at the time, for a file written and then
// renamed over `ruta`. The file is created empty with mode 0600.
QString crearTemporal(const QString& carpeta, const QString& nombre, int& errnum) {
  QByteArray plantilla = nativo(QDir(carpeta).filePath(QStringLiteral(".") + nombre + QStringLiteral(".XXXXXX")));
  const int fd = ::mkstemp(plantilla.data());
  if (fd < 0) {
    errnum = errno;
    return {};
  }
  ::close(fd);
  return QFile::decodeName(plantilla);
}

// Flushes a complete file to the disk before it is renamed into place.
int sincronizar(const QString& ruta) {
  const int fd = ::open(nativo(ruta).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int r = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return r;
}

// --- Checks of an entry's name and kind, before anything is extracted.

bool esAbsoluta(const QString& nombre) {
  static const QRegularExpression unidad(QStringLiteral("^[A-Za-z]:"));
  return nombre.startsWith(u'/') || nombre.startsWith(u'\\') || unidad.match(nombre).hasMatch();
}

bool saleDeLaCarpeta(const QString& nombre) {
  static const QRegularExpression separador(QStringLiteral("[/\\\\]"));
  const auto partes = nombre.split(separador);
  return partes.contains(QStringLiteral(".."));
}

bool esEnlace(zip_t* za, zip_uint64_t i) {
  zip_uint8_t sistema = 0;
  zip_uint32_t atributos = 0;
  if (zip_file_get_external_attributes(za, i, 0, &sistema, &atributos) != 0) return false;
  return sistema == ZIP_OPSYS_UNIX && ((atributos >> 16) & S_IFMT) == S_IFLNK;
}

bool estaCifrada(const zip_stat_t& st) {
  return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

bool esElMiembro(const QString& nombre) { return nombre.compare(kMiembro, Qt::CaseInsensitive) == 0; }

// The archive opened read-only with libzip's consistency check, closed on leaving.
struct ArchivoLeido {
  zip_t* za = nullptr;
  ~ArchivoLeido() {
    if (za) zip_discard(za);
  }
};

// The member copied into `destino`, counting bytes against the size it
// declares (already within the bounds); the reason of a refusal, or empty,
// and in `sistema` the system's error of a failed write.
QString copiarMiembro(zip_t* za, zip_uint64_t indice, qint64 declarado, const QString& destino, int& sistema) {
  zip_file_t* zf = zip_fopen_index(za, indice, 0);
  if (!zf) {
    const ErrorZip e = leerError(zip_get_error(za));
    return QStringLiteral("El archivo está dañado o no se puede leer: %1.").arg(palabrasZip(e));
  }
  const int fd = ::open(nativo(destino).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    zip_fclose(zf);
    return QStringLiteral("No se pudo escribir «%1»: %2.").arg(QDir::toNativeSeparators(destino), causaDelSistema(err));
  }
  QString motivo;
  qint64 escritos = 0;
  char bloque[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(zf, bloque, sizeof bloque);
    if (n < 0) {
      const ErrorZip e = leerError(zip_file_get_error(zf));
      motivo = e.codigo == ZIP_ER_CRC
                   ? QStringLiteral("El archivo está dañado: la suma de control de %1 no coincide.").arg(kMiembro)
                   : QStringLiteral("El archivo está dañado: %1.").arg(palabrasZip(e));
      break;
    }
    if (n == 0) break;
    escritos += n;
    // More than it declares is damage, whatever the bounds.
    if (escritos > declarado) {
      motivo = QStringLiteral("El archivo está dañado: %1 ocupa más de los %2 bytes que declara.").arg(kMiembro).arg(declarado);
      break;
    }
    for (zip_int64_t hecho = 0; hecho < n;) {
      const ssize_t w = ::write(fd, bloque + hecho, size_t(n - hecho));
      if (w < 0) {
        if (errno == EINTR) continue;
        sistema = errno;
        motivo = QStringLiteral("No se pudo escribir «%1»: %2.").arg(QDir::toNativeSeparators(destino), causaDelSistema(errno));
        break;
      }
      hecho += w;
    }
    if (!motivo.isEmpty()) break;
  }
  zip_fclose(zf);
  if (motivo.isEmpty() && escritos != declarado)
    motivo = QStringLiteral("El archivo está dañado: %1 ocupa %2 bytes y declara %3.").arg(kMiembro).arg(escritos).arg(declarado);
  if (motivo.isEmpty() && ::fsync(fd) != 0) {
    sistema = errno;
    motivo = QStringLiteral("No se pudo escribir «%1»: %2.").arg(QDir::toNativeSeparators(destino), causaDelSistema(errno));
  }
  if (::close(fd) != 0 && motivo.isEmpty()) {
    sistema = errno;
    motivo = QStringLiteral("No se pudo escribir «%1»: %2.").arg(QDir::toNativeSeparators(destino), causaDelSistema(errno));
  }
  return motivo;
}

}  // namespace zipaux

QString borrarHomonimos(const QString& carpeta, const QString& nombre, bool salvoExacto) {
  const QDir dir(carpeta);
  const auto entradas = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& f : entradas) {
    if (f.fileName().compare(nombre, Qt::CaseInsensitive) != 0) continue;
    if (salvoExacto && f.fileName() == nombre) continue;
    if (::unlink(zipaux::nativo(f.absoluteFilePath()).constData()) != 0)
      return QStringLiteral("No se pudo borrar el archivo anterior «%1»: %2.")
          .arg(QDir::toNativeSeparators(f.absoluteFilePath()), causaDelSistema(errno));
  }
  return {};
}

void borrarRestos(const QString& carpeta) {
  // ".<name>.XXXXXX", and libzip's ".<name>.XXXXXX.XXXXXX" beside the
  // packing's: six letters or digits, as mkstemp makes them.
  static const QRegularExpression resto(QStringLiteral("^\\.(?:.+\\.zip|exportar\\.mdb)(?:\\.[A-Za-z0-9]{6}){1,2}$"),
                                        QRegularExpression::CaseInsensitiveOption);
  const QDir dir(carpeta);
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    if (resto.match(f.fileName()).hasMatch()) ::unlink(zipaux::nativo(f.absoluteFilePath()).constData());
}

ResultadoZip ComprimirFichero(const QString& fichero, const QString& archivo) {
  using namespace zipaux;
  const QFileInfo origen(fichero);
  if (!origen.isFile())
    return fallo(QStringLiteral("No existe el fichero «%1».").arg(QDir::toNativeSeparators(fichero)), kFalloCompresion);

  const QFileInfo destino(archivo);
  const QString carpeta = destino.absolutePath();
  if (!QFileInfo(carpeta).isDir())
    return fallo(QStringLiteral("No existe la carpeta «%1».").arg(QDir::toNativeSeparators(carpeta)), kFalloCompresion);

  // An older package under the same name, in any letter case, goes first: a
  // failed packing leaves no archive that could be taken for this one.
  if (const QString e = borrarHomonimos(carpeta, destino.fileName()); !e.isEmpty()) return fallo(e, kFalloCompresion);

  int errnum = 0;
  const QString temporal = crearTemporal(carpeta, destino.fileName(), errnum);
  if (temporal.isEmpty()) {
    const QString d = QStringLiteral("No se pudo crear un archivo en «%1»: %2.")
                          .arg(QDir::toNativeSeparators(carpeta), causaDelSistema(errnum));
    return fallo(d, discoLleno(errnum) ? kDispositivoLleno : kFalloCompresion);
  }
  const QByteArray temporalNativo = nativo(temporal);

  // Any failure from here on removes the temporary file and reports the
  // system's cause: a full disk gets its own text.
  auto abandonar = [&](const QString& descripcion, int sistema) {
    ::unlink(temporalNativo.constData());
    // The file size limit is all there is to say of the write.
    if (sistema == EFBIG)
      return falloEscritura(QStringLiteral("No se pudo escribir el archivo de traspaso «%1»: %2.")
                                .arg(QDir::toNativeSeparators(archivo), kSuperaLimiteFichero),
                            kFalloCompresion, sistema);
    return fallo(descripcion, discoLleno(sistema) ? kDispositivoLleno : kFalloCompresion);
  };

  int codigo = 0;
  zip_t* za = zip_open(temporalNativo.constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
  if (!za) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const ErrorZip ez = leerError(&e);
    zip_error_fini(&e);
    return abandonar(QStringLiteral("No se pudo crear el archivo: %1.").arg(ez.texto), ez.sistema);
  }
  zip_source_t* fuente = zip_source_file(za, nativo(fichero).constData(), 0, -1);
  const QByteArray nombre = origen.fileName().toUtf8();
  zip_int64_t indice = fuente ? zip_file_add(za, nombre.constData(), fuente, ZIP_FL_ENC_UTF_8) : -1;
  if (indice < 0) {
    if (fuente) zip_source_free(fuente);
    const ErrorZip ez = leerError(zip_get_error(za));
    zip_discard(za);
    return abandonar(QStringLiteral("No se pudo leer «%1»: %2.").arg(QDir::toNativeSeparators(fichero), ez.texto), ez.sistema);
  }
  if (zip_set_file_compression(za, zip_uint64_t(indice), ZIP_CM_DEFLATE, 9) != 0) {
    const ErrorZip ez = leerError(zip_get_error(za));
    zip_discard(za);
    return abandonar(QStringLiteral("No se pudo comprimir: %1.").arg(ez.texto), ez.sistema);
  }
  if (zip_close(za) != 0) {
    const ErrorZip ez = leerError(zip_get_error(za));
    zip_discard(za);
    return abandonar(QStringLiteral("No se pudo escribir el archivo: %1.").arg(ez.texto), ez.sistema);
  }

  // Complete: private, on the disk, then under its name.
  if (::chmod(temporalNativo.constData(), S_IRUSR | S_IWUSR) != 0) {
    const int err = errno;
    return abandonar(QStringLiteral("No se pudo proteger el archivo: %1.").arg(causaDelSistema(err)), err);
  }
  if (const int err = sincronizar(temporal); err != 0)
    return abandonar(QStringLiteral("No se pudo escribir el archivo: %1.").arg(causaDelSistema(err)), err);
  if (::rename(temporalNativo.constData(), nativo(destino.absoluteFilePath()).constData()) != 0) {
    const int err = errno;
    return abandonar(QStringLiteral("No se pudo dar nombre al archivo «%1»: %2.")
                         .arg(QDir::toNativeSeparators(archivo), causaDelSistema(err)),
                     err);
  }
  // Its name in the folder on the disk too: until then a power cut could
  // take the package back, and it is not delivered.
  if (int numero = 0; !sincronizarCarpeta(carpeta, &numero).isEmpty())
    return fallo(escritoSinAsegurar(archivo, carpetaSinGuardar(carpeta, numero), QStringLiteral(" de traspaso")),
                 kFalloCompresion);
  return {true, {}};
}

ResultadoZip DescomprimirFichero(const QString& archivo, const QString& carpetaDestino, qint64 limite) {
  using namespace zipaux;
  // One behind a folder this account may not enter may well be there.
  for (const auto& [ruta, que] : {std::pair{archivo, QStringLiteral("el archivo «%1»")},
                                  std::pair{carpetaDestino, QStringLiteral("la carpeta «%1»")}})
    if (const int alcance = llegarA(ruta); alcance != 0 && alcance != ENOENT)
      return fallo(textoInalcanzable(que.arg(QDir::toNativeSeparators(ruta)), alcance), kFalloExtraccion);
  if (const QFileInfo enSuLugar(archivo); !enSuLugar.isFile())
    return fallo((enSuLugar.isDir() ? QStringLiteral("En el lugar del archivo «%1» hay una carpeta.")
                                    : QStringLiteral("No existe el archivo «%1»."))
                     .arg(QDir::toNativeSeparators(archivo)),
                 kFalloExtraccion);
  if (!QFileInfo(carpetaDestino).isDir())
    return fallo(QStringLiteral("No existe la carpeta «%1».").arg(QDir::toNativeSeparators(carpetaDestino)),
                 kFalloExtraccion);

  // Opened through a source of its own, so that a file the system does not
  // let it open or read keeps the system's cause: unreadable is not
  // damaged.
  ArchivoLeido leido;
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* fuente = zip_source_file_create(nativo(archivo).constData(), 0, -1, &e);
  if (fuente) {
    leido.za = zip_open_from_source(fuente, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!leido.za) zip_source_free(fuente);
  }
  if (!leido.za) {
    const ErrorZip ez = leerError(&e);
    zip_error_fini(&e);
    if (ez.sistema != 0 && (ez.codigo == ZIP_ER_OPEN || ez.codigo == ZIP_ER_READ || ez.codigo == ZIP_ER_SEEK))
      return fallo(QStringLiteral("No se puede leer el archivo «%1»: %2.")
                       .arg(QDir::toNativeSeparators(archivo), causaIlegible(ez.sistema)),
                   kFalloExtraccion);
    // Damaged is not "not a zip": one that begins as a zip does (a local
    // entry's mark) is one cut short or spoilt.
    int causa = 0;
    const bool empiezaComoZip =
        leerFichero(archivo, causa, 4).value_or(QByteArray()) == QByteArrayLiteral("PK\x03\x04");
    if (ez.codigo == ZIP_ER_NOZIP && !empiezaComoZip)
      return fallo(QStringLiteral("El archivo «%1» no es un fichero zip.").arg(QDir::toNativeSeparators(archivo)),
                   kFalloExtraccion);
    return fallo(QStringLiteral("El archivo «%1» está dañado: %2.").arg(QDir::toNativeSeparators(archivo), palabrasZip(ez)),
                 kFalloExtraccion);
  }
  zip_error_fini(&e);
  zip_t* za = leido.za;

  // Every entry is judged before anything is written: one bad entry refuses
  // the whole archive.
  const zip_int64_t total = zip_get_num_entries(za, 0);
  std::optional<zip_uint64_t> miembro;
  zip_stat_t statMiembro;
  zip_stat_init(&statMiembro);
  for (zip_uint64_t i = 0; i < zip_uint64_t(total); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      const ErrorZip ez = leerError(zip_get_error(za));
      return fallo(QStringLiteral("El archivo está dañado: %1.").arg(palabrasZip(ez)), kFalloExtraccion);
    }
    const QString nombre = QString::fromUtf8(st.name);
    if (esAbsoluta(nombre))
      return fallo(QStringLiteral("El archivo contiene una entrada con ruta absoluta: «%1».").arg(nombre), kFalloExtraccion);
    if (saleDeLaCarpeta(nombre))
      return fallo(QStringLiteral("El archivo contiene una entrada que sale de su carpeta: «%1».").arg(nombre),
                   kFalloExtraccion);
    if (esEnlace(za, i))
      return fallo(QStringLiteral("El archivo contiene un enlace simbólico: «%1».").arg(nombre), kFalloExtraccion);
    if (estaCifrada(st))
      return fallo(QStringLiteral("El archivo contiene una entrada cifrada: «%1».").arg(nombre), kFalloExtraccion);
    if (!miembro && esElMiembro(nombre)) {
      miembro = i;
      statMiembro = st;
    }
  }
  if (!miembro)
    return fallo(QStringLiteral("El archivo no contiene %1.").arg(kMiembro), kFalloExtraccion);
  if (!(statMiembro.valid & ZIP_STAT_SIZE))
    return fallo(QStringLiteral("El archivo está dañado: %1 no declara su tamaño.").arg(kMiembro), kFalloExtraccion);
  if (statMiembro.size > zip_uint64_t(limite))
    return falloTamano(QStringLiteral("%1 supera el tamaño máximo de %2 bytes.").arg(kMiembro).arg(limite),
                       kFalloExtraccion, qint64(statMiembro.size), limite);
  // The ratio's bound, on the packed size the archive gives (the whole file
  // when it gives none).
  const qint64 comprimido = (statMiembro.valid & ZIP_STAT_COMP_SIZE) ? qint64(statMiembro.comp_size)
                                                                      : QFileInfo(archivo).size();
  const qint64 porRazon = std::max(kSueloRazon, comprimido > kLimiteMiembro ? kLimiteMiembro : comprimido * kRazonMaxima);
  if (porRazon < limite && statMiembro.size > zip_uint64_t(porRazon))
    return falloTamano(QStringLiteral("%1 supera el tamaño máximo de %2 bytes para sus %3 bytes comprimidos.")
                           .arg(kMiembro)
                           .arg(porRazon)
                           .arg(comprimido),
                       kFalloExtraccion, qint64(statMiembro.size), porRazon, comprimido);

  // Written under a temporary name, renamed into place only when whole.
  int errnum = 0;
  const QString temporal = crearTemporal(carpetaDestino, kMiembro, errnum);
  if (temporal.isEmpty())
    return falloEscritura(QStringLiteral("No se pudo crear un archivo en «%1»: %2.")
                              .arg(QDir::toNativeSeparators(carpetaDestino), causaDelSistema(errnum)),
                          kFalloExtraccion, errnum);
  const QByteArray temporalNativo = nativo(temporal);
  int sistema = 0;
  if (const QString motivo = copiarMiembro(za, *miembro, qint64(statMiembro.size), temporal, sistema);
      !motivo.isEmpty()) {
    ::unlink(temporalNativo.constData());
    return falloEscritura(motivo, kFalloExtraccion, sistema);
  }
  const QString final = QDir(carpetaDestino).filePath(kMiembro);
  if (::rename(temporalNativo.constData(), nativo(final).constData()) != 0) {
    const int err = errno;
    ::unlink(temporalNativo.constData());
    return fallo(QStringLiteral("No se pudo dar nombre a «%1»: %2.").arg(QDir::toNativeSeparators(final), causaDelSistema(err)),
                 kFalloExtraccion);
  }
  return {true, {}};
}

}  // namespace vindaro::exportacion
