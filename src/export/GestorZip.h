#pragma once
// The exchange package's archive: packing the working copy into it and
// extracting the working copy from a received one, with libzip.

#include <QString>

namespace vindaro::exportacion {
// What a packing or an extraction gives: done, or the message text the
// window writes to sesion.gErrorCorreo and shows.
struct ResultadoZip {
  bool hecho = false;
  QString error;
};
// Packs `fichero` as the one member at the root, named by its file name;
// writes `archivo` under a temporary name, renamed over it when complete, mode 0600.
ResultadoZip ComprimirFichero(const QString& fichero, const QString& archivo);
inline constexpr qint64 kLimiteMiembro = qint64(2) << 30;
// Extracts only the member exportar.mdb (at the root, any case) into `carpetaDestino`.
ResultadoZip DescomprimirFichero(const QString& archivo, const QString& carpetaDestino, qint64 limite = kLimiteMiembro);
}  // namespace vindaro::exportacion
