#include "app/datos/Arranque.h"

#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/datos/Ficheros.h"
#include "app/reglas/Parametros.h"
#include "app/reglas/ResumenClave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vindaro {

namespace {

// A database is made under its name followed by this and a suffix of its
// own ("Vindaro.mdb.nueva.k3J9aB"); an older version made it under its name
// followed by this alone.
const QLatin1String kNombreTemporal(".nueva");

// Makes an empty file beside `ruta`, under a name no other run takes,
// readable and writable by its owner only, and returns its path.
QString crearTemporalPrivado(const QString& ruta) {
  QByteArray plantilla = QFile::encodeName(ruta + kNombreTemporal + QLatin1String(".XXXXXX"));
  // Made with O_EXCL and mode 0600.
  const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
  if (fd < 0) {
    const int causa = errno;
    throw ErrorBD(QStringLiteral("No se ha podido crear un fichero temporal en la carpeta %1: %2")
                      .arg(QDir::toNativeSeparators(QFileInfo(ruta).absolutePath()),
                           causaDelSistema(causa)));
  }
  ::close(fd);
  return QFile::decodeName(plantilla);
}

// Removes what makings of the database at `ruta` that were cut short (a
// kill, a power cut) left under a temporary name, with their journals.
// Called in the folder's turn, when no other run is making one there.
void borrarTemporalesCortados(const QString& ruta) {
  const QFileInfo fi(ruta);
  const QDir carpeta = fi.absoluteDir();
  const QString prefijo = fi.fileName() + kNombreTemporal;
  for (const QString& f : carpeta.entryList(QDir::Files | QDir::Hidden)) {
    if (!f.startsWith(prefijo)) continue;
    if (!QFile::remove(carpeta.filePath(f)))
      throw ErrorBD(QStringLiteral("No se ha podido borrar el fichero %1.")
                        .arg(QDir::toNativeSeparators(carpeta.filePath(f))));
  }
}

// What a file at a database's path is: missing, one the system cannot
// reach (behind a folder this account may not enter: it may be there),
// empty (a database cut at its creation by an older version, never made),
// one that cannot be read (for these two the system's cause into
// `causa`), or what its first bytes say.
enum class TipoFichero { Ausente, Inalcanzable, Vacio, Ilegible, SQLite, Jet, Otro };

TipoFichero tipoFichero(const QString& ruta, int* causa = nullptr) {
  if (const int alcance = llegarA(ruta); alcance != 0) {
    if (alcance == ENOENT) return TipoFichero::Ausente;
    if (causa) *causa = alcance;
    return TipoFichero::Inalcanzable;
  }
  const QFileInfo fi(ruta);
  if (fi.isFile() && fi.size() == 0) return TipoFichero::Vacio;
  int error = 0;
  const std::optional<QByteArray> cabecera = leerFichero(ruta, error, 32);
  if (!cabecera) {
    if (causa) *causa = error;
    return TipoFichero::Ilegible;
  }
  if (cabecera->isEmpty()) return TipoFichero::Vacio;
  if (esCabeceraSqlite(*cabecera)) return TipoFichero::SQLite;
  if (cabecera->mid(4).startsWith("Standard Jet DB") || cabecera->mid(4).startsWith("Standard ACE DB"))
    return TipoFichero::Jet;
  return TipoFichero::Otro;
}

// The refusal of a file that cannot be read, named as `que` ("el fichero
// X", "la base de datos X").
ErrorBD errorIlegible(const QString& que, int causa) {
  return ErrorBD(QStringLiteral("No se puede leer %1: %2.").arg(que, causaIlegible(causa)));
}

// The refusal of a file the system cannot reach, named as errorIlegible.
ErrorBD errorInalcanzable(const QString& que, int causa) { return ErrorBD(textoInalcanzable(que, causa)); }

// A writer killed in the middle of a unit (this program or any other)
// leaves its rollback journal beside the database, hot: the file may
// hold part of the unit until a connection that may write rolls it back,
// which SQLite does at that connection's first read. A read-only
// connection cannot, and fails on such a file. Done before anything else
// reads the file, so that every opening finds the data as they were
// before that unit, whole. Nothing when no journal or log is there; a
// journal another connection is still writing is not hot and is left.
void deshacerUnidadCortada(const QString& ruta) {
  if (!QFileInfo::exists(ruta + QLatin1String("-journal")) && !QFileInfo::exists(ruta + QLatin1String("-wal")))
    return;
  const Conexion db(abrirSqlite(ruta));
  valor(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}

// The file's kind once a unit a killed writer left in it is rolled back
// (a cut creation rolls back to an empty file).
TipoFichero tipoTrasDeshacer(const QString& ruta, int* causa = nullptr) {
  if (tipoFichero(ruta) != TipoFichero::SQLite) return tipoFichero(ruta, causa);
  deshacerUnidadCortada(ruta);
  return tipoFichero(ruta, causa);
}

// Makes the database at `ruta` (missing, or an empty file) with `crear`:
// under a temporary name of its own in the same folder, put in place once
// its schema is committed and the connection closed, so that a kill at any
// moment leaves either no database or a whole one. Called in the folder's
// turn. What earlier makings cut short left under a temporary name goes
// first. A journal or log left beside the final name belongs to no
// database that is kept: left there, SQLite would roll it back into the
// new one.
void crearBase(const QString& ruta, void (*crear)(const QSqlDatabase&)) {
  const QString nombre = QDir::toNativeSeparators(ruta);
  QString temporal;
  try {
    borrarTemporalesCortados(ruta);
    temporal = crearTemporalPrivado(ruta);
    {
      Conexion db(abrirSqlite(temporal));
      crear(db);
    }
    for (const char* resto : {"-journal", "-wal", "-shm"}) {
      const QString resta = ruta + QLatin1String(resto);
      if (QFileInfo::exists(resta) && !QFile::remove(resta))
        throw ErrorBD(QStringLiteral("No se ha podido borrar el fichero %1.").arg(QDir::toNativeSeparators(resta)));
    }
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(ruta).constData()) != 0) {
      const int causa = errno;
      throw ErrorBD(QStringLiteral("No se ha podido poner el fichero %1 en su sitio: %2")
                        .arg(QDir::toNativeSeparators(temporal), causaDelSistema(causa)));
    }
  } catch (const ErrorBD& e) {
    if (!temporal.isEmpty()) borrarBaseSqlite(temporal);
    throw ErrorBD(QStringLiteral("No se ha podido crear la base de datos %1.\n%2").arg(nombre, e.texto()));
  }
  if (const QString e = sincronizarCarpeta(QFileInfo(ruta).absolutePath()); !e.isEmpty())
    throw ErrorBD(QStringLiteral("No se ha podido crear la base de datos %1.\n%2").arg(nombre, e));
}

// Opens the database at `ruta`, made first with `crear` when it is missing
// or an empty file; `hecha` says whether this call made it.
QSqlDatabase abrirOHacer(const QString& ruta, void (*crear)(const QSqlDatabase&), bool* hecha = nullptr) {
  const QString nombre = QDir::toNativeSeparators(ruta);
  const auto porHacer = [&] {
    int causa = 0;
    switch (tipoTrasDeshacer(ruta, &causa)) {
      case TipoFichero::Ausente:
      case TipoFichero::Vacio:
        return true;
      case TipoFichero::SQLite:
        return false;
      case TipoFichero::Inalcanzable:
        throw errorInalcanzable(QStringLiteral("el fichero %1").arg(nombre), causa);
      case TipoFichero::Ilegible:
        throw errorIlegible(QStringLiteral("el fichero %1").arg(nombre), causa);
      case TipoFichero::Jet:
      case TipoFichero::Otro:
        break;
    }
    throw ErrorBD(QStringLiteral("El fichero %1 no es una base de datos de Vindaro.").arg(nombre));
  };
  if (hecha) *hecha = false;
  if (porHacer()) {
    // One making at a time in the folder, across processes and threads (the
    // mutex for a folder whose file system takes no lock); looked at again
    // in the turn: the run whose turn came first may have made it.
    static QMutex cerrojo;
    const QMutexLocker guarda(&cerrojo);
    const TurnoCarpeta turno(QFileInfo(ruta).absolutePath());
    if (porHacer()) {
      crearBase(ruta, crear);
      if (hecha) *hecha = true;
    }
  }
  return abrirSqlite(ruta);
}

// A lock as the one classifier tells it.
bool esBloqueo(const ErrorBD& e) { return esErrorDeBloqueo(e); }

const QStringList& tablasNecesarias() {
  static const QStringList t = {"Color",    "PuntoSuelta", "Club",     "Socio",    "Paloma",
                                "Campeonato", "Concurso",  "Serie",    "PaloConc", "PaloSeri",
                                "Genera",   "SerieAux",    "Ejercicios", "Moneda"};
  return t;
}

// The flag's table.
void crearTablaIntegridad(const QSqlDatabase& db) {
  ejecutar(db, QStringLiteral("CREATE TABLE IF NOT EXISTS Integridad (INTEGRIDAD TEXT, REPARACION INTEGER)"));
}

// The flag's one row, when the table lacks it; in the caller's unit when
// others may open the same file, so that one of them makes it.
void crearFilaIntegridad(const QSqlDatabase& db) {
  if (!valor(db, QStringLiteral("SELECT COUNT(*) FROM Integridad")).toInt())
    ejecutar(db, QStringLiteral("INSERT INTO Integridad (INTEGRIDAD, REPARACION) VALUES ('0', 0)"));
}

// The flag's table with its one row, as a new flag database is made.
void crearIntegridad(const QSqlDatabase& db) {
  crearTablaIntegridad(db);
  crearFilaIntegridad(db);
}

Conexion abrirFlag(const QString& ruta) {
  const QFileInfo fi(ruta);
  int causa = 0;
  const TipoFichero tipo = tipoFichero(ruta, &causa);
  if (tipo == TipoFichero::Ausente) {
    if (!QDir().mkpath(fi.absolutePath()))
      throw ErrorBD(QStringLiteral("No se ha podido crear la carpeta %1.").arg(fi.absolutePath()));
  } else if (tipo == TipoFichero::Inalcanzable) {
    throw errorInalcanzable(QStringLiteral("el fichero de control %1").arg(QDir::toNativeSeparators(ruta)), causa);
  } else if (tipo == TipoFichero::Ilegible) {
    throw errorIlegible(QStringLiteral("el fichero de control %1").arg(QDir::toNativeSeparators(ruta)), causa);
  } else if (tipo != TipoFichero::SQLite && tipo != TipoFichero::Vacio) {
    throw ErrorBD(QStringLiteral("El fichero de control %1 no es una base de datos de Vindaro.").arg(ruta));
  }
  Conexion db(abrirBaseAuxiliar(ruta, crearIntegridad));
  // A file of an older version may lack the table (made here) or its row
  // (made in the flag's unit).
  crearTablaIntegridad(db);
  return db;
}

}  // namespace

namespace BanderaEjecucion {

QString ruta() {
  const QString appdata = qEnvironmentVariable("APPDATA");
  const QString carpeta = !appdata.isEmpty()
                              ? QDir(appdata).filePath(QStringLiteral("Vindaro"))
                              : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return QDir(carpeta).filePath(QStringLiteral("winsetco.mdb"));
}

bool abrir(const QString& ruta, const Ganchos& ganchos) {
  const Conexion db = abrirFlag(ruta);
  if (ganchos.abierta) ganchos.abierta(db);
  Transaccion t(db, Transaccion::Inicio::Escritura);
  crearFilaIntegridad(db);
  const QString bandera = valor(db, QStringLiteral("SELECT INTEGRIDAD FROM Integridad ORDER BY rowid LIMIT 1")).toString();
  if (ganchos.leida) ganchos.leida();
  const bool sucia = bandera == QLatin1String("1");
  if (sucia) {
    ejecutar(db, QStringLiteral("UPDATE Integridad SET REPARACION = COALESCE(REPARACION, 0) + 1 "
                                "WHERE rowid = (SELECT MIN(rowid) FROM Integridad)"));
  } else {
    ejecutar(db, QStringLiteral("UPDATE Integridad SET INTEGRIDAD = '1' WHERE rowid = (SELECT MIN(rowid) FROM Integridad)"));
  }
  t.confirmar();
  return sucia;
}

void cerrar(const QString& ruta) {
  const Conexion db = abrirFlag(ruta);
  Transaccion t(db, Transaccion::Inicio::Escritura);
  crearFilaIntegridad(db);
  ejecutar(db, QStringLiteral("UPDATE Integridad SET INTEGRIDAD = '0' WHERE rowid = (SELECT MIN(rowid) FROM Integridad)"));
  t.confirmar();
}

}  // namespace BanderaEjecucion

BloqueoCarpeta::BloqueoCarpeta(const QString& carpeta) {
  const QString fichero = ruta(carpeta);
  const QByteArray nativa = QFile::encodeName(fichero);
  const int fd = ::open(nativa.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw ErrorBD(QStringLiteral("No se ha podido abrir el fichero %1: %2")
                      .arg(QDir::toNativeSeparators(fichero), causaDelSistema(errno)));
  }
  // The lock belongs to this open file, not to the process: a second
  // opening finds it taken even inside the same process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int causa = errno;
    ::close(fd);
    if (causa == EWOULDBLOCK) return;
    throw ErrorBD(QStringLiteral("No se ha podido bloquear el fichero %1: %2")
                      .arg(QDir::toNativeSeparators(fichero), causaDelSistema(causa)));
  }
  fd_ = fd;
}

BloqueoCarpeta::~BloqueoCarpeta() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

TurnoCarpeta::TurnoCarpeta(const QString& carpeta)
    : fd_(::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

TurnoCarpeta::~TurnoCarpeta() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

QString BloqueoCarpeta::ruta(const QString& carpeta) { return QDir(carpeta).filePath(QStringLiteral("Vindaro.bloqueo")); }

QString textoCarpetaEnUso(const QString& carpeta) {
  return QStringLiteral(
             "Vindaro ya se está ejecutando con la carpeta de trabajo %1.\n"
             "Use la ventana que ya está abierta, o ciérrela antes de volver a iniciar el programa.")
      .arg(QDir::toNativeSeparators(carpeta));
}

QString textoAvisoIntegridad() {
  return QStringLiteral(
      "Por problemas en la integridad de sus datos, se aconseja reparar la Base de Datos. \r\n"
      "Acceda al Programa de Copias de Seguridad para realizar una copia de seguridad y a continuación ejecute la "
      "opción de Compactar. \r\n"
      "Asegúrese que los demás puestos de trabajo no estén utilizando la aplicación. ");
}

QSqlDatabase AbrirBaseDatos(const QString& ruta, bool* creada) {
  const QString nombre = QDir::toNativeSeparators(ruta);
  const QFileInfo fi(ruta);
  const QFileInfo carpeta(fi.absolutePath());
  if (creada) *creada = false;

  int causa = 0;
  const TipoFichero tipo = tipoFichero(ruta, &causa);
  if (tipo != TipoFichero::Ausente && tipo != TipoFichero::Vacio) {
    switch (tipo) {
      case TipoFichero::Inalcanzable:
        throw errorInalcanzable(QStringLiteral("la base de datos %1").arg(nombre), causa);
      case TipoFichero::Ilegible:
        throw errorIlegible(QStringLiteral("la base de datos %1").arg(nombre), causa);
      case TipoFichero::Jet:
        throw ErrorBD(QStringLiteral("El fichero %1 es una base de datos de Access de la versión para Windows. "
                                     "Esta versión de Vindaro no puede abrirla.")
                          .arg(nombre));
      case TipoFichero::Otro:
        throw ErrorBD(QStringLiteral("El fichero %1 no es una base de datos de Vindaro.").arg(nombre));
      default:
        break;
    }
    if (!fi.isWritable() || !carpeta.isWritable())
      throw ErrorBD(QStringLiteral("No se puede escribir en la base de datos %1: el fichero o su carpeta es de solo "
                                   "lectura.")
                        .arg(nombre));
  }

  // A unit a killed run left half-written is rolled back first (the one
  // writing done to a file before it is checked: SQLite's own recovery).
  TipoFichero hallado = tipo;
  try {
    hallado = tipoTrasDeshacer(ruta);
  } catch (const ErrorBD& e) {
    if (esBloqueo(e)) throw ErrorBD(QStringLiteral("La base de datos %1 está bloqueada por otro programa.").arg(nombre));
    if (e.texto().contains(QLatin1String("not a database"), Qt::CaseInsensitive))
      throw ErrorBD(QStringLiteral("El fichero %1 no es una base de datos de Vindaro.").arg(nombre));
    throw ErrorBD(QStringLiteral("No se ha podido abrir la base de datos %1.\n%2").arg(nombre, e.texto()));
  }

  // Missing, or an empty file (a creation an older version left cut): made
  // now.
  if (hallado == TipoFichero::Ausente || hallado == TipoFichero::Vacio) {
    if (!carpeta.isDir() || !carpeta.isWritable())
      throw ErrorBD((hallado == TipoFichero::Ausente
                         ? QStringLiteral("No existe la base de datos %1 y no se puede crear: la carpeta %2 es de solo "
                                          "lectura o no existe.")
                         : QStringLiteral("La base de datos %1 está vacía y no se puede crear de nuevo: la carpeta %2 "
                                          "es de solo lectura."))
                        .arg(nombre, QDir::toNativeSeparators(carpeta.absoluteFilePath())));
    bool hecha = false;
    QSqlDatabase db = abrirOHacer(ruta, [](const QSqlDatabase& nueva) { aplicarEsquema(nueva); }, &hecha);
    if (hecha) {
      if (creada) *creada = true;
      return db;
    }
    // Made meanwhile by a start at the same moment: checked as any
    // database found.
    cerrarConexion(db);
  }

  // Checks run on a read-only connection so that nothing touches a file
  // that turns out not to be ours.
  {
    QSqlDatabase lectura;
    try {
      lectura = abrirSqlite(ruta, true);
      const int version = versionEsquema(lectura);
      if (version > kVersionEsquema)
        throw ErrorBD(QStringLiteral("La base de datos %1 es de una versión de Vindaro más reciente que este programa.")
                          .arg(nombre));
      for (const QString& t : tablasNecesarias()) {
        if (!valor(lectura, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {t})
                 .isValid())
          throw ErrorBD(QStringLiteral("La base de datos %1 no es válida: le falta la tabla %2.").arg(nombre, t));
      }
      if (!valor(lectura, QStringLiteral("SELECT COUNT(*) FROM Genera")).toInt())
        throw ErrorBD(QStringLiteral("La base de datos %1 no es válida: la tabla Genera no tiene el registro de "
                                     "parámetros.")
                          .arg(nombre));
    } catch (const ErrorBD& e) {
      cerrarConexion(lectura);
      if (esBloqueo(e))
        throw ErrorBD(QStringLiteral("La base de datos %1 está bloqueada por otro programa.").arg(nombre));
      if (e.texto().contains(QLatin1String("not a database"), Qt::CaseInsensitive))
        throw ErrorBD(QStringLiteral("El fichero %1 no es una base de datos de Vindaro.").arg(nombre));
      throw;
    }
    cerrarConexion(lectura);
  }

  QSqlDatabase db = abrirSqlite(ruta);
  try {
    // Takes and drops the write lock: a database another program holds
    // locked is reported now rather than at the first save.
    ejecutar(db, QStringLiteral("BEGIN IMMEDIATE"));
    ejecutar(db, QStringLiteral("ROLLBACK"));
  } catch (const ErrorBD& e) {
    cerrarConexion(db);
    if (esBloqueo(e)) throw ErrorBD(QStringLiteral("La base de datos %1 está bloqueada por otro programa.").arg(nombre));
    throw ErrorBD(QStringLiteral("No se puede escribir en la base de datos %1.\n%2").arg(nombre, e.texto()));
  }
  // A database of an earlier version takes the numbered steps it lacks,
  // each whole or not at all.
  try {
    if (versionEsquema(db) >= 1 && versionEsquema(db) < kVersionEsquema) aplicarEsquema(db);
  } catch (const ErrorBD& e) {
    cerrarConexion(db);
    throw ErrorBD(QStringLiteral("No se ha podido actualizar la base de datos %1.\n%2").arg(nombre, e.texto()));
  }
  return db;
}

void crearCampeonatoSocial(const QSqlDatabase& db) {
  ejecutar(db,
           QStringLiteral("INSERT INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasPuntuanIsla, NPalomasNoIsla, "
                          "NPalomasPuntuanNoIsla, Observacion, Federativo, Zona, Nacional, Orden, Social) "
                          "SELECT ?, 'SOCIAL', 0, 0, 0, 0, ' ', 0, ' ', 0, 0, 1 "
                          "WHERE NOT EXISTS (SELECT 1 FROM Campeonato WHERE COALESCE(Social, 0) <> 0) "
                          "AND NOT EXISTS (SELECT 1 FROM Campeonato WHERE Codigo = ?)"),
           {QString::fromLatin1(kCodigoCampeonatoSocial), QString::fromLatin1(kCodigoCampeonatoSocial)});
}

bool instalacionPorPreparar(const QSqlDatabase& db) {
  static const QRegularExpression sinElegir(QStringLiteral("^0*$"));
  if (!sinElegir.match(leerParametrosInstalacion(db).clubPorDefecto.trimmed()).hasMatch()) return false;
  return !valor(db, QStringLiteral("SELECT 1 FROM Campeonato WHERE COALESCE(Social, 0) <> 0 LIMIT 1")).isValid();
}

void prepararInstalacion(const QSqlDatabase& db, const std::optional<ParametrosInstalacion>& instalacion) {
  Transaccion t(db);
  if (instalacion) guardarParametrosInstalacion(db, *instalacion);
  crearCampeonatoSocial(db);
  t.confirmar();
}

QSqlDatabase abrirBaseAuxiliar(const QString& ruta, void (*crear)(const QSqlDatabase&)) {
  return abrirOHacer(ruta, crear);
}

QSqlDatabase abrirBaseExistente(const QString& ruta, bool soloLectura) {
  const QString nombre = QDir::toNativeSeparators(ruta);
  int causa = 0;
  switch (tipoTrasDeshacer(ruta, &causa)) {
    case TipoFichero::Ausente:
      throw ErrorBD(QStringLiteral("No existe el fichero %1.").arg(nombre));
    case TipoFichero::Inalcanzable:
      throw errorInalcanzable(QStringLiteral("el fichero %1").arg(nombre), causa);
    case TipoFichero::Ilegible:
      throw errorIlegible(QStringLiteral("el fichero %1").arg(nombre), causa);
    case TipoFichero::Vacio:
      throw ErrorBD(QStringLiteral("El fichero %1 está vacío: la base de datos no se llegó a crear.").arg(nombre));
    case TipoFichero::Jet:
    case TipoFichero::Otro:
      throw ErrorBD(QStringLiteral("El fichero %1 no es una base de datos de Vindaro.").arg(nombre));
    case TipoFichero::SQLite:
      break;
  }
  return abrirSqlite(ruta, soloLectura);
}

bool baseCreada(const QString& ruta) {
  const TipoFichero tipo = tipoFichero(ruta);
  return tipo != TipoFichero::Ausente && tipo != TipoFichero::Vacio;
}

QString rutaPlantillaExportar(const QString& carpetaTrabajo) {
  return QDir(carpetaTrabajo).filePath(QStringLiteral("exportar.mdb"));
}

void CerrarBaseDatos(QSqlDatabase& db) { cerrarConexion(db); }

bool AbrirBaseDatosTerminal(const QString& ruta, QString& error, QSqlDatabase& db, bool soloLectura) {
  try {
    Conexion nueva(abrirBaseExistente(ruta, soloLectura));
    valor(nueva, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    db = nueva.soltar();
    return true;
  } catch (const ErrorBD& e) {
    error = QStringLiteral("No se ha podido abrir la base de datos.\r\n") + e.texto();
    return false;
  }
}

DatosAcceso leerGenera(const QSqlDatabase& db) {
  using D = DatosAcceso;
  return leerRegistroGenera<D>(db, {columna("Dibujo", &D::dibujo)});
}

namespace {

// The two secrets of the first Genera record, as stored.
struct SecretosGenera {
  QString clave;
  QString codigo;
};

SecretosGenera leerSecretos(const QSqlDatabase& db) {
  using S = SecretosGenera;
  return leerRegistroGenera<S>(db, {columnaTal("Clave", &S::clave), columnaTal("CodigoProgramador", &S::codigo)});
}

}  // namespace

QString CargarMonedas(const QSqlDatabase& db) {
  const QVariant codigo = valor(db, QStringLiteral("SELECT moneda FROM Ejercicios ORDER BY rowid LIMIT 1"));
  if (!codigo.isValid()) return {};
  const QVariant formato = valor(db, QStringLiteral("SELECT Formatonormal FROM Moneda WHERE moneda = ?"), {codigo});
  return formato.isValid() ? formato.toString() : QString();
}

ResultadoClave comprobarClave(const QString& texto, const QString& claveGuardada, const QString& codigoGuardado) {
  if (esResumenClave(codigoGuardado) && coincideResumen(texto, codigoGuardado)) return ResultadoClave::Programador;
  const bool buena = esResumenClave(claveGuardada) ? coincideResumen(texto, claveGuardada)
                                                   : igualesTiempoConstante(texto, claveGuardada);
  return buena ? ResultadoClave::Usuario : ResultadoClave::Incorrecta;
}

ResultadoClave entrarConClave(const QSqlDatabase& db, const QString& texto, int iteracionesClave) {
  const SecretosGenera guardados = leerSecretos(db);
  const ResultadoClave r = comprobarClave(texto, guardados.clave, guardados.codigo);
  if (r == ResultadoClave::Usuario && !esResumenClave(guardados.clave)) {
    // A password stored as typed (an older database, or set by hand) is
    // replaced by its hash now that it has been typed right; only if it is
    // still the value just compared.
    const QString resumen = resumirClave(texto, iteracionesClave);
    Transaccion t(db);
    escribir(db,
             QStringLiteral("UPDATE Genera SET Clave = ? WHERE rowid = (SELECT MIN(rowid) FROM Genera) "
                            "AND COALESCE(Clave, '') = ? COLLATE BINARY"),
             {resumen, guardados.clave});
    t.confirmar();
  }
  return r;
}

bool tieneCodigoProgramador(const QSqlDatabase& db) { return esResumenClave(leerSecretos(db).codigo); }

bool esCodigoProgramador(const QSqlDatabase& db, const QString& texto) {
  const QString codigo = leerSecretos(db).codigo;
  return esResumenClave(codigo) && coincideResumen(texto, codigo);
}

void guardarCodigoProgramador(const QSqlDatabase& db, const QString& resumen) {
  if (!esResumenClave(resumen)) throw ErrorBD(QStringLiteral("El código de programador solo se guarda en forma de resumen."));
  Transaccion t(db);
  if (escribir(db, QStringLiteral("UPDATE Genera SET CodigoProgramador = ? WHERE rowid = (SELECT MIN(rowid) FROM Genera)"),
               {resumen}) != 1)
    throw ErrorBD(textoSinGenera());
  t.confirmar();
}

}  // namespace vindaro
