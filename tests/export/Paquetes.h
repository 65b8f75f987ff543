#pragma once
// Reading back what an export left: the rows of the working copy and the
// entries of an archive, read with libzip as a receiver reads them.

#include "app/datos/Datos.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>
#include <zip.h>

namespace vindaro::pruebas {

inline long long filasDe(const QString& rutaBase, const QString& tabla) {
  Conexion db(abrirSqlite(rutaBase, true));
  return valor(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabla)).toLongLong();
}

// The rows of a query as column-to-value maps, in its order.
inline std::vector<Fila> filasDeConsulta(const QString& rutaBase, const QString& sql) {
  Conexion db(abrirSqlite(rutaBase, true));
  return filas(db, sql);
}

struct EntradaZip {
  QString nombre;
  int metodo = -1;
  int cifrado = -1;
};

// The entries of an archive; empty when it does not open.
inline std::vector<EntradaZip> entradasZip(const QString& archivo) {
  std::vector<EntradaZip> r;
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!z) return r;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    r.push_back({QString::fromUtf8(st.name), st.comp_method, st.encryption_method});
  }
  zip_discard(z);
  return r;
}

// Extracts the first entry into <carpeta>/<its name>; its path, empty on failure.
inline QString extraerPrimera(const QString& archivo, const QString& carpeta) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error);
  if (!z) return {};
  zip_file_t* f = zip_fopen_index(z, 0, 0);
  const QString ruta = QDir(carpeta).filePath(QString::fromUtf8(zip_get_name(z, 0, 0)));
  QFile salida(ruta);
  bool bien = f && salida.open(QIODevice::WriteOnly);
  char bloque[8192];
  zip_int64_t n = 0;
  while (bien && (n = zip_fread(f, bloque, sizeof bloque)) > 0) bien = salida.write(bloque, n) == n;
  if (f) zip_fclose(f);
  zip_discard(z);
  return bien && n == 0 ? ruta : QString();
}

// The files a folder holds, sorted.
inline QStringList ficherosDe(const QString& carpeta) {
  return QDir(carpeta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace vindaro::pruebas
