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
  bool discoLleno = false;  // the failure was a full disk (or quota): nothing else went wrong
  // A write went past the largest file the system lets this account write
  // (EFBIG, as under `ulimit -f`): nothing else went wrong.
  bool limiteFichero = false;
  // An extraction refused for the member's size: the size it declares and
  // the most it may take, and for the packing ratio's bound the packed
  // size that bound comes from; -1 otherwise.
  qint64 tamanoMiembro = -1;
  qint64 maximoMiembro = -1;
  qint64 comprimidoMiembro = -1;
};

// Packs `fichero` as the one member at the root, named by its file name;
// writes `archivo` under a temporary name, synced, renamed over it when
// complete, mode 0600, and its folder synced after: a folder that cannot be
// is no package made, told with the folder and the cause (the package,
// whole, stays under its name).
// A full disk sets `discoLleno`, the file size limit `limiteFichero` (and
// the error says it).
// Every file of the archive's folder whose name is the archive's name in any
// letter case is deleted first, so no older package remains under that name,
// not even when the packing fails.
ResultadoZip ComprimirFichero(const QString& fichero, const QString& archivo);

// The largest exchange database taken. A federation's race day of 100,000
// entries (their 300,000 race rows, 100,000 pigeons and 4,000 members)
// makes a database of 60 MB that packs to 15 MB; a club's package is a few
// MB. Four times the largest, for room.
inline constexpr qint64 kLimiteMiembro = qint64(256) << 20;
// How much the member may inflate: such databases pack about 4 to 1, and
// a small one, mostly empty pages, far more; above kSueloRazon bytes a
// member may be at most kRazonMaxima times its packed size.
inline constexpr qint64 kRazonMaxima = 100;
inline constexpr qint64 kSueloRazon = qint64(1) << 20;

// Extracts only the member exportar.mdb (at the root, any case) into `carpetaDestino`.
// Every entry is checked first: an archive with an absolute or escaping entry
// name, a symbolic link, an encrypted entry, damage (inconsistent directory,
// wrong CRC, more data than the member declares), no exportar.mdb, or a
// member declaring over `limite` bytes or over the ratio's bound is refused
// whole, writing nothing (the sizes then in the result); the error then
// gives the reason, in Spanish: a file that is no zip at all is told so,
// apart from a damaged zip, and a folder at the archive's path as a folder
// in its place, not as a missing archive. A full disk sets `discoLleno`, the file size limit
// `limiteFichero`.
ResultadoZip DescomprimirFichero(const QString& archivo, const QString& carpetaDestino, qint64 limite = kLimiteMiembro);

// Deletes every file of `carpeta` named `nombre` in any letter case (an
// older package under the same code); with `salvoExacto`, all but the one
// spelt as `nombre` (a file put in its place then replaces it). The reason
// when one cannot be deleted, else empty.
QString borrarHomonimos(const QString& carpeta, const QString& nombre, bool salvoExacto = false);

// Deletes what an interrupted packing or extraction left in `carpeta`: the
// temporary files of this manager (".<name>.ZIP.XXXXXX",
// ".exportar.mdb.XXXXXX") and libzip's own beside them. Nothing else.
void borrarRestos(const QString& carpeta);

}  // namespace vindaro::exportacion
