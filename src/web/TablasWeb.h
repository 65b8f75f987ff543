#pragma once
// The federation's web tables as the program reads and writes them: a
// record struct and a descriptor for each (table names in lower case;
// identifiers are the web's auto-increment keys, never chosen here).
//
// The descriptors read (leer, leerDonde). A row is written to the web with
// insertarWeb/actualizarWeb below, which store every value as the record
// holds it: an empty text stays empty, nothing (std::nullopt) is Null; the
// descriptors' own guardar/alta would store their empty-field defaults (one
// blank, 1900-01-01), which the web does not use. Many rows at once are
// the bulk uploads' own multi-row statements.

#include "app/datos/Tabla.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vindaro::web {

// The kinds of content of the site's registry (vuv_ppalcontenidos).
inline constexpr int kContenidoSocio = 18;
inline constexpr int kContenidoPaloma = 19;
// The categories of a content (vuv_ppalcatcontenidos).
inline constexpr int kCategoriaPaloma = 60;
inline constexpr int kCategoriaSocio = 61;
inline constexpr int kCategoriaPalomaAdulta = 62;

// A club (vuv_contdirecciones).
struct DireccionWeb {
  std::int64_t idDireccion = 0;
  QString codigoclub;
  QString nombre;
};

// A member (vuv_contsocios), found by club and code.
struct SocioWeb {
  std::int64_t idSocio = 0;
  QString Codigo;
  QString Nombre, Apellidos;
  std::int64_t idDireccion = 0;
  int Baja = 0;
  QString NIF, Licencia;
  int LicenciaNacional = 0;  // kept by the web site; only read
};

// A pigeon, or a ring handed out (vuv_contpalomas), found by ring and year.
struct PalomaWeb {
  std::int64_t idPaloma = 0;
  QString NumeroAnilla;       // "ESP0001234": type and seven digits
  std::optional<int> anio;    // the web allows none
  std::int64_t idSocio = 0;   // 0: a ring not yet given to a member
  std::int64_t idDireccion = 0;
  QString Color;
  int Sexo = -1;              // 0 male, another value female, -1 no pigeon yet
  int Estado = 0;
  int Baja = 0;
  int EnBaseDatosFederacion = 0;
  QString Notas;              // "<installation club>-dd-mm-yyyy"
  int EnListaViaje = 0;
};

// An update run's log row (vuv_actualizaciones).
struct ActualizacionWeb {
  std::int64_t idggc_actualizacion = 0;
  int idProceso = 0;
  QString club;
  bool exito = false;
  bool error = false;
  QString observaciones, descripcion;
  QDate Fecha;
};

// A content of the site's registry (vuv_ppalcontenidos): a member or pigeon.
struct ContenidoWeb {
  std::int64_t idContenido = 0;
  std::int64_t idTablaContenido = 0;  // idSocio or idPaloma
  int idTipoContenido = 0;            // kContenidoSocio, kContenidoPaloma
  QDate FechaAlta;
  std::optional<QDate> FechaAprobacion, FechaCaducidad;  // written as Null
};

// A content's category (vuv_ppalcatcontenidos).
struct CategoriaContenidoWeb {
  int idCategoria = 0;
  std::int64_t idContenido = 0;
  int PrivLectura = 0;
  int PrivEscritura = 0;
  int Orden = 1;
};

const Tabla<DireccionWeb>& tablaDireccionesWeb();
const Tabla<SocioWeb>& tablaSociosWeb();
const Tabla<PalomaWeb>& tablaPalomasWeb();
const Tabla<ActualizacionWeb>& tablaActualizacionesWeb();
const Tabla<ContenidoWeb>& tablaContenidosWeb();
// Keyed by content and category (the table has no key column of its own).
const Tabla<CategoriaContenidoWeb>& tablaCategoriasContenidoWeb();

// Inserts the record as one row, every column but the first key column
// (the web's auto-increment identifier, which the server assigns), values
// as the record holds them (an empty text stays empty, nothing is Null).
// Returns the new row's identifier. Throws ErrorBD.
template <class R>
std::int64_t insertarWeb(const QSqlDatabase& web, const Tabla<R>& tabla, const R& r);
// Rewrites the named columns of the row with the record's key, values as
// the record holds them. True when it changed the row (MariaDB does not
// count a row that held those values already). Throws ErrorBD.
template <class R>
bool actualizarWeb(const QSqlDatabase& web, const Tabla<R>& tabla, const R& r, const QStringList& columnas);

namespace detalle {
// A member's value as the web stores it: a null text becomes empty.
QVariant valorWeb(const QVariant& v);
std::int64_t insertarFila(const QSqlDatabase& web, const QString& tabla, const QStringList& columnas,
                          const QVariantList& valores);
bool actualizarFila(const QSqlDatabase& web, const QString& tabla, const QStringList& columnas,
                    const QVariantList& valores, const QStringList& clave, const QVariantList& valoresClave);
}  // namespace detalle

template <class R>
std::int64_t insertarWeb(const QSqlDatabase& web, const Tabla<R>& tabla, const R& r) {
  const QString autoClave = tabla.clave().value(0);
  QStringList columnas;
  QVariantList valores;
  for (const auto& c : tabla.columnas()) {
    if (c.nombre == autoClave && tabla.clave().size() == 1) continue;
    columnas << c.nombre;
    valores << detalle::valorWeb(c.valor(r));
  }
  return detalle::insertarFila(web, tabla.nombre(), columnas, valores);
}

template <class R>
bool actualizarWeb(const QSqlDatabase& web, const Tabla<R>& tabla, const R& r, const QStringList& columnas) {
  QStringList nombres;
  QVariantList valores, valoresClave;
  for (const QString& n : columnas) {
    bool hallada = false;
    for (const auto& c : tabla.columnas()) {
      if (c.nombre.compare(n, Qt::CaseInsensitive) != 0) continue;
      nombres << c.nombre;
      valores << detalle::valorWeb(c.valor(r));
      hallada = true;
    }
    if (!hallada)
      throw ErrorBD(QStringLiteral("Error en la base de datos: la tabla %1 no tiene la columna %2.").arg(tabla.nombre(), n));
  }
  for (const QString& k : tabla.clave())
    for (const auto& c : tabla.columnas())
      if (c.nombre == k) valoresClave << detalle::valorWeb(c.valor(r));
  return detalle::actualizarFila(web, tabla.nombre(), nombres, valores, tabla.clave(), valoresClave);
}

}  // namespace vindaro::web
