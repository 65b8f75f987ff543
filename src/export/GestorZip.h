#pragma once

// The zip manager: packs the exchange database into the exchange package and
// extracts it from a received one.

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
// Every file of the archive's folder whose name is the archive's name in any
// letter case is deleted first, so no older package remains under that name,
// not even when the packing fails.
ResultadoZip ComprimirFichero(const QString& fichero, const QString& archivo);

inline constexpr qint64 kLimiteMiembro = qint64(2) << 30;

// Extracts only the member exportar.mdb (at the root, any case) into `carpetaDestino`.
// Every entry is checked first: an archive with an absolute or escaping entry
// name, a symbolic link, an encrypted entry, damage (inconsistent directory,
// wrong CRC), no exportar.mdb, or a member over `limite` bytes (declared or
// written) is refused whole, writing nothing; the error then gives the reason.
ResultadoZip DescomprimirFichero(const QString& archivo, const QString& carpetaDestino, qint64 limite = kLimiteMiembro);

// Deletes every file of `carpeta` named `nombre` in any letter case (an
// older package under the same code); the reason when one cannot be
// deleted, else empty.
QString borrarHomonimos(const QString& carpeta, const QString& nombre);

}  // namespace vindaro::exportacion
