#include "import/PaqueteRecibido.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/datos/Ficheros.h"
#include "app/reglas/Ficha.h"
#include "export/GestorZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace vindaro::importacion {

const TablaPaquete kTablasPaquete[13] = {
    {"Socio", {"Club", "Codigo"}},
    {"Paloma", {"NAnilla", "Año"}},
    {"PaloConc", {"Fecha", "Paloma", "Año"}},
    {"PaloSeri", {"Fecha", "NConcurso", "Paloma", "Año"}},
    {"Concurso", {"Fecha", "Numero"}},
    {"Serie", {"Fecha", "Numero", "Codigo"}},
    {"Campeonato", {"Codigo"}},
    {"PuntoSuelta", {"Codigo"}},
    {"SocioEnceste", {"Club", "Codigo"}},
    {"PalomaEnceste", {"NAnilla", "Año"}},
    {"PaloconcEnceste", {"Fecha", "Paloma", "Año"}},
    {"PaloseriEnceste", {"Fecha", "NConcurso", "Paloma", "Año"}},
    {"Paquete", {"ClubOrigen", "ClubDestino"}},
};

namespace {

Mensaje critico(const QString& texto) { return {TipoMensaje::Critico, {}, texto}; }

// The extraction's refusal as the import names it: the zip manager's
// reason tells damage, forbidden names and a missing member apart.
Mensaje mensajeExtraccion(const exportacion::ResultadoZip& z) {
  // A full disk, or the system's file size limit, lost nothing: it is all
  // there is to say.
  if (z.discoLleno) return critico(kDiscoLlenoExtraccion);
  if (z.limiteFichero) return critico(kLimiteFicheroExtraccion);
  if (z.tamanoMiembro >= 0) return critico(textoDemasiadoGrande(z.tamanoMiembro, z.maximoMiembro, z.comprimidoMiembro));
  const QString& error = z.error;
  if (error.contains(QStringLiteral("contiene una entrada")) || error.contains(QStringLiteral("enlace simbólico")))
    return critico(kNombresNoPermitidos);
  if (error.contains(QStringLiteral("no contiene"))) return critico(kSinBaseIntercambio);
  if (error.contains(QStringLiteral("dañado"))) return critico(kArchivoDanado);
  QString causa = error.trimmed();
  while (causa.endsWith(QLatin1Char('.'))) causa.chop(1);
  return critico(textoFalloTraspaso(causa));
}

// Every required table exists as a table (not a view) with its key columns
// and no column worked out as it is read (a generated column could make
// each value of a small file as large as the engine allows).
// The federation's colours travel in a table that older packages lack: when
// there, it is checked as the others.
const TablaPaquete kTablasOpcionales[] = {{"Color", {"Codigo"}}};

bool tablasCompletas(const QSqlDatabase& db) {
  std::vector<std::pair<const TablaPaquete*, bool>> tablas;  // with whether it may be missing
  for (const TablaPaquete& t : kTablasPaquete) tablas.emplace_back(&t, false);
  for (const TablaPaquete& t : kTablasOpcionales) tablas.emplace_back(&t, true);
  for (const auto& [tabla, opcional] : tablas) {
    const TablaPaquete& t = *tabla;
    const QString nombre = QString::fromUtf8(t.nombre);
    const Fila f = fila(db, QStringLiteral("SELECT type, name FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type IN ('table', 'view')"),
                        {nombre});
    if (opcional && f.isEmpty()) continue;
    if (f.value(QStringLiteral("type")).toString() != QStringLiteral("table")) return false;
    QStringList columnas;
    for (const Fila& c : filas(db, QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?)"),
                               {f.value(QStringLiteral("name")).toString()})) {
      if (c.value(QStringLiteral("hidden")).toInt() != 0) return false;
      columnas << c.value(QStringLiteral("name")).toString().toLower();
    }
    for (const char* k : t.clave)
      if (k && !columnas.contains(QString::fromUtf8(k).toLower())) return false;
  }
  return true;
}

// Whether the file is an SQLite database kept with a write-ahead log. Its
// readers, even read-only ones, make the log and its index beside it and
// leave them there; the export writes its packages with a rollback journal,
// so such a file is no package of this program.
bool conRegistroPrevio(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray cabecera = f.read(20);
  return cabecera.size() == 20 && esCabeceraSqlite(cabecera) &&
         (cabecera[18] != 1 || cabecera[19] != 1);
}

}  // namespace

QString buscarSinMayusculas(const QString& carpeta, const QString& nombre) {
  const QDir dir(carpeta);
  for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
    if (f.compare(nombre, Qt::CaseInsensitive) == 0) return dir.filePath(f);
  return {};
}

QString textoRemiteAjeno(const QString& origen, const QString& destino) {
  return QStringLiteral("El archivo de traspaso procede del club %1 y va destinado al club %2. "
                        "No se han podido traspasar los datos.")
      .arg(origen.trimmed(), destino.trimmed());
}

QString textoDemasiadoGrande(qint64 tamano, qint64 maximo, qint64 comprimido) {
  const QString patron = QStringLiteral("#,0");
  return QStringLiteral("El archivo de traspaso es demasiado grande: su base de datos ocupa %1 bytes, más de los %2 "
                        "bytes que puede ocupar%3. No se han podido traspasar los datos.")
      .arg(formatear(double(tamano), patron), formatear(double(maximo), patron),
           comprimido < 0 ? QString()
                          : QStringLiteral(" con %1 bytes comprimida").arg(formatear(double(comprimido), patron)));
}

QString textoFalloTraspaso(const QString& causa) {
  return QStringLiteral("Ha ocurrido un error durante el traspaso: %1. No se ha importado ningún dato.").arg(causa);
}

QString clubDelPaquete(const Receptor& r) {
  return rellenarCodigo(esClubFederacion(r.clubInstalacion) ? r.codigoTecleado : r.clubInstalacion, 5);
}

Preparacion prepararFicheroTraspaso(const QString& carpetaTrabajo, const Receptor& r, qint64 limite) {
  const QString temporal = QDir(carpetaTrabajo).filePath(QStringLiteral("temp"));
  if (!QFileInfo(temporal).isDir()) return {{}, critico(kSinTemporal)};
  // The last extracted database goes first, so that a failed extraction
  // never leaves an older package's database to be read.
  const QString base = QDir(temporal).filePath(exportacion::kCopiaTrabajo);
  borrarBaseSqlite(base);
  // What an interrupted export or import left there goes too.
  exportacion::borrarRestos(temporal);
  const QString club = clubDelPaquete(r);
  const QString archivo = club.isEmpty() ? QString() : buscarSinMayusculas(temporal, exportacion::nombreArchivo(club));
  if (archivo.isEmpty()) return {{}, Mensaje{TipoMensaje::Aviso, {}, kSinArchivo}};
  const exportacion::ResultadoZip z = exportacion::DescomprimirFichero(archivo, temporal, limite);
  if (!z.hecho) return {{}, mensajeExtraccion(z)};
  return {base, std::nullopt};
}

std::optional<Mensaje> comprobarRemite(const exportacion::Paquete& p, const Receptor& r) {
  const bool federacion = esClubFederacion(r.clubInstalacion);
  const QString propio = federacion ? kClubFederacion : r.clubInstalacion;
  if (mismoClub(p.ClubOrigen, propio)) return critico(kExportacionPropia);
  const QString origenEsperado = federacion ? clubDelPaquete(r) : kClubFederacion;
  if (mismoClub(p.ClubOrigen, origenEsperado) && mismoClub(p.ClubDestino, propio)) return std::nullopt;
  return critico(textoRemiteAjeno(p.ClubOrigen, p.ClubDestino));
}

PaqueteAbierto abrirPaquete(const QString& rutaBase, const Receptor& r) {
  PaqueteAbierto a;
  if (conRegistroPrevio(rutaBase)) {
    a.mensaje = critico(kNoEsPaquete);
    return a;
  }
  try {
    a.db = Conexion(abrirSqlite(rutaBase, true));
    sqlite3* h = manejadorSqlite(a.db);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    ejecutar(a.db, QStringLiteral("PRAGMA trusted_schema = OFF"));
    const QVariant comprobacion = valor(a.db, QStringLiteral("PRAGMA quick_check"));
    if (comprobacion.toString() != QStringLiteral("ok") || !tablasCompletas(a.db)) {
      a.db = Conexion();
      a.mensaje = critico(kNoEsPaquete);
      return a;
    }
    const auto paquetes = exportacion::tablaPaquete().leerDonde(a.db, {});
    if (paquetes.size() != 1) {
      a.db = Conexion();
      a.mensaje = critico(kNoEsPaquete);
      return a;
    }
    a.paquete = paquetes.front();
  } catch (const ErrorBD&) {
    // Not a database, or one that cannot be read as a package.
    a.db = Conexion();
    a.mensaje = critico(kNoEsPaquete);
    return a;
  }
  if ((a.mensaje = comprobarRemite(a.paquete, r))) a.db = Conexion();
  return a;
}

}  // namespace vindaro::importacion
