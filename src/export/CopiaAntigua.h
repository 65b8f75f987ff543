#pragma once
// The older system's package ("copia.lzh", the club's floppy copy): found
// in the folder the user chose, copied into a folder of its own under the
// working folder's temp and unpacked there in-process, its members checked
// before anything is written; then the tables the ticked steps need are
// checked to open.

#include "app/comun/Mensaje.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vindaro::exportacion {

inline const QString kArchivoCopiaAntigua = QStringLiteral("copia.lzh");
// Under temp: the copied archive, and beside it the folder of its tables.
inline const QString kCarpetaTraspaso = QStringLiteral("traspaso");
inline const QString kCarpetaTablasTraspaso = QStringLiteral("tablas");

// Bounds of an archive: a club's copy is a floppy's worth of tables, a
// federation's history some tens of megabytes.
inline constexpr qint64 kMaximoMiembro = qint64(256) << 20;
inline constexpr qint64 kMaximoTotal = qint64(1) << 30;
inline constexpr int kMaximoMiembros = 1000;

inline const QString kTrasSinTemporal =
    QStringLiteral("El directorio temporal no existe. No se han podido traspasar los datos.");
inline const QString kSinDisquete = QStringLiteral("Debe introducir el disquete de copia del club en la disquetera.");
inline const QString kSinArchivoCopia =
    QStringLiteral("El archivo de copia no existe. No se han podido traspasar los datos.");
inline const QString kErrorCopiarCopia =
    QStringLiteral("Ha ocurrido un error al copiar los datos. No se han podido traspasar los datos.");
inline const QString kCopiaDanada =
    QStringLiteral("El archivo de copia está dañado. No se han podido traspasar los datos.");
inline const QString kNombresNoPermitidos = QStringLiteral(
    "El archivo de copia contiene nombres de fichero no permitidos. No se han podido traspasar los datos.");
// "No se encuentra la tabla <nombre> en el archivo de copia. …"
QString mensajeSinTabla(const QString& nombre);
// A table of the copy there but damaged: "El archivo de copia está dañado:
// <motivo>. …", `motivo` naming the table and what disagrees (see
// TablaDbf::abrir); kCopiaDanada when there is no motivo.
QString mensajeTablaDanada(const QString& motivo);

// The old tables.
inline const QString kTablaSocios = QStringLiteral("Socios");
inline const QString kTablaPalomas = QStringLiteral("Palomas");
inline const QString kTablaHistorico = QStringLiteral("HISTORIC");
// The tables the ticked steps read: members Socios; pigeons Palomas; the
// race step HISTORIC and Palomas (whose rings tell the club's pigeons).
QStringList tablasNecesarias(bool socios, bool palomas, bool concursos);

enum class Desempaquetado {
  Hecho,
  Danado,             // truncated, a wrong CRC, an unknown method, over a bound
  NombreNoPermitido,  // a folder, a path, an absolute or ".." name, a link
  ErrorEscritura,     // the destination could not be written
};
// Checks every member of the archive (names, sizes, CRC) and only when all
// are sound writes them into `destino` (which must exist); when the
// writing fails, what was written is removed, and `error` (when given)
// names the file and why (the system's file size limit in the words of
// kSuperaLimiteFichero).
Desempaquetado desempaquetarLzh(const QString& archivo, const QString& destino,
                                qint64 maximoMiembro = kMaximoMiembro, QString* error = nullptr);

struct CopiaAntigua {
  QString carpetaTablas;  // where the unpacked tables are
  std::optional<Mensaje> mensaje;  // the reason the run ends
};
// The whole preparation: the chosen folder is read, "copia.lzh" found in
// any letter case, copied into temp/traspaso (emptied first), unpacked into
// temp/traspaso/tablas, and each table of `tablas` opened once.
CopiaAntigua prepararCopiaAntigua(const QString& carpetaElegida, const QString& carpetaTrabajo,
                                  const QStringList& tablas);

// The first of `tablas` that does not open in `carpeta`, as its message.
std::optional<Mensaje> comprobarTablas(const QString& carpeta, const QStringList& tablas);

}  // namespace vindaro::exportacion
