#include "export/GestorZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <zip.h>

namespace vindaro::exportacion {

namespace {

const QString kNoComprimido = QStringLiteral("No se pudo realizar la copia de seguridad");
const QString kLleno = QStringLiteral("El dispositivo de destino está lleno");
const QString kNoExtraido = QStringLiteral("No se pudo recuperar la copia de seguridad.");

// The failure's description in front of the module's text.
QString conCausa(const QString& causa, const QString& texto) {
  return causa.isEmpty() ? texto : causa + QStringLiteral(". ") + texto;
}

bool sinEspacio(int errorSistema) { return errorSistema == ENOSPC || errorSistema == EDQUOT; }

}  // namespace

ResultadoZip ComprimirFichero(const QString& fichero, const QString& archivo) {
  const QFileInfo destino(archivo);
  // A name of our own in the archive's folder: the rename over the archive
  // is then one step of the file system.
  QTemporaryFile temporal(destino.dir().filePath(destino.fileName() + QStringLiteral("_XXXXXX.parcial")));
  if (!temporal.open()) return {false, conCausa(temporal.errorString(), kNoComprimido)};
  const QString rutaTemporal = temporal.fileName();
  temporal.close();

  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(rutaTemporal).constData(), ZIP_TRUNCATE, &error);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    const QString causa = QString::fromUtf8(zip_error_strerror(&e));
    const bool lleno = sinEspacio(zip_error_code_system(&e));
    zip_error_fini(&e);
    return {false, conCausa(causa, lleno ? kLleno : kNoComprimido)};
  }
  auto fallo = [&](zip_error_t* e) -> ResultadoZip {
    const QString causa = QString::fromUtf8(zip_error_strerror(e));
    const bool lleno = sinEspacio(zip_error_code_system(e));
    return {false, conCausa(causa, lleno ? kLleno : kNoComprimido)};
  };
  zip_source_t* fuente = zip_source_file(z, QFile::encodeName(fichero).constData(), 0, 0);
  if (!fuente) {
    ResultadoZip r = fallo(zip_get_error(z));
    zip_discard(z);
    return r;
  }
  const zip_int64_t indice =
      zip_file_add(z, QFileInfo(fichero).fileName().toUtf8().constData(), fuente, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (indice < 0 || zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 9) < 0) {
    if (indice < 0) zip_source_free(fuente);
    ResultadoZip r = fallo(zip_get_error(z));
    zip_discard(z);
    return r;
  }
  if (zip_close(z) < 0) {
    ResultadoZip r = fallo(zip_get_error(z));
    zip_discard(z);
    return r;
  }
  QFile::setPermissions(rutaTemporal, QFile::ReadOwner | QFile::WriteOwner);
  QFile::remove(archivo);
  if (!QFile::rename(rutaTemporal, archivo)) return {false, kNoComprimido};
  temporal.setAutoRemove(false);
  return {true, {}};
}

ResultadoZip DescomprimirFichero(const QString& archivo, const QString& carpetaDestino, qint64 limite) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!z) return {false, kNoExtraido};
  const zip_int64_t n = zip_get_num_entries(z, 0);
  zip_int64_t miembro = -1;
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* nombre = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    if (nombre && QString::fromUtf8(nombre).compare(QStringLiteral("exportar.mdb"), Qt::CaseInsensitive) == 0)
      miembro = i;
  }
  zip_stat_t st;
  if (miembro < 0 || zip_stat_index(z, static_cast<zip_uint64_t>(miembro), 0, &st) < 0 ||
      static_cast<qint64>(st.size) > limite) {
    zip_discard(z);
    return {false, kNoExtraido};
  }
  zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(miembro), 0);
  QTemporaryFile salida(QDir(carpetaDestino).filePath(QStringLiteral("exportar.mdb_XXXXXX.parcial")));
  if (!f || !salida.open()) {
    if (f) zip_fclose(f);
    zip_discard(z);
    return {false, kNoExtraido};
  }
  char bloque[65536];
  qint64 escritos = 0;
  zip_int64_t leidos = 0;
  bool bien = true;
  while ((leidos = zip_fread(f, bloque, sizeof bloque)) > 0) {
    escritos += leidos;
    if (escritos > limite || salida.write(bloque, leidos) != leidos) {
      bien = false;
      break;
    }
  }
  if (leidos < 0) bien = false;
  zip_fclose(f);
  zip_discard(z);
  if (!bien || !salida.flush()) return {false, kNoExtraido};
  salida.close();
  const QString final = QDir(carpetaDestino).filePath(QStringLiteral("exportar.mdb"));
  QFile::remove(final);
  if (!QFile::rename(salida.fileName(), final)) return {false, kNoExtraido};
  salida.setAutoRemove(false);
  QFile::setPermissions(final, QFile::ReadOwner | QFile::WriteOwner);
  return {true, {}};
}

}  // namespace vindaro::exportacion
