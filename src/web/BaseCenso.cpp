/*
 * Opens, creates and queries the census SQLite file of a working folder. The four table
 * descriptions (members, pigeons, incidences, clubs) are built once and list the columns the
 * program reads or writes. abrirCenso checks each of them against the file before handing back the
 * connection, so a foreign or damaged file fails at once with a readable ErrorBD rather than later
 * at some statement. The lookup helpers turn club and member codes into web identifiers and back,
 * giving 0 or empty text when no row matches.
 */
#include "web/BaseCenso.h"

#include "app/datos/Arranque.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace vindaro::web {

// The file name kFicheroCenso is joined to the folder; the path is not checked here.
QString rutaBDCenso(const QString& carpetaTrabajo) { return QDir(carpetaTrabajo).filePath(kFicheroCenso); }

const Tabla<SocioCenso>& tablaSociosCenso() {
  using S = SocioCenso;
  // A function-local static, built on the first call and shared by every later one; idSocio is the
  // row key.
  static const Tabla<S> t(
      QStringLiteral("vuv_contsocios"), {QStringLiteral("idSocio")},
      {columna("idSocio", &S::idSocio), columna("Codigo", &S::Codigo), columna("Nombre", &S::Nombre),
       columna("Apellidos", &S::Apellidos), columna("idDireccion", &S::idDireccion), columna("Baja", &S::Baja),
       columna("NIF", &S::NIF), columna("Licencia", &S::Licencia), columna("LicenciaNacional", &S::LicenciaNacional),
       columna("TanDem", &S::TanDem), columna("NombreT1", &S::NombreT1), columna("ApellidosT1", &S::ApellidosT1),
       columna("NIFT1", &S::NIFT1), columna("LicenciaT1", &S::LicenciaT1), columna("NombreT2", &S::NombreT2),
       columna("ApellidosT2", &S::ApellidosT2), columna("NIFT2", &S::NIFT2), columna("LicenciaT2", &S::LicenciaT2)});
  return t;
}

const Tabla<PalomaCenso>& tablaPalomasCenso() {
  using P = PalomaCenso;
  static const Tabla<P> t(
      QStringLiteral("vuv_contpalomas"), {QStringLiteral("idPaloma")},
      {columna("idPaloma", &P::idPaloma), columna("NumeroAnilla", &P::NumeroAnilla), columna("anio", &P::anio),
       columna("idSocio", &P::idSocio), columna("idDireccion", &P::idDireccion), columna("Color", &P::Color),
       columna("Sexo", &P::Sexo), columna("Estado", &P::Estado), columna("Baja", &P::Baja),
       columna("EnBaseDatosFederacion", &P::EnBaseDatosFederacion), columna("EnListaViaje", &P::EnListaViaje),
       columna("Notas", &P::Notas), columna("NumeroAnillaFormateado", &P::NumeroAnillaFormateado),
       columna("repetido", &P::repetido)});
  return t;
}

const Tabla<IncidenciaCenso>& tablaIncidenciasCenso() {
  using I = IncidenciaCenso;
  // Incidences are keyed by the pair (idPaloma, Tipo), so one pigeon may carry one row of each
  // type under this description.
  static const Tabla<I> t(QStringLiteral("vuv_contpalomasIncidencias"), {QStringLiteral("idPaloma"), QStringLiteral("Tipo")},
                          {columna("idPaloma", &I::idPaloma), columna("NumeroAnilla", &I::NumeroAnilla),
                           columna("Anio", &I::Anio), columna("idSocio", &I::idSocio), columna("idClub", &I::idClub),
                           columna("Tipo", &I::Tipo), columna("Incidencia", &I::Incidencia)});
  return t;
}

const Tabla<ClubCenso>& tablaClubesCenso() {
  using C = ClubCenso;
  // Clubs are keyed by their code; idPasarelaClub holds the club's web identifier.
  static const Tabla<C> t(QStringLiteral("club"), {QStringLiteral("Codigo")},
                          {columna("Codigo", &C::Codigo), columna("Nombre", &C::Nombre),
                           columna("idPasarelaClub", &C::idPasarelaClub)});
  return t;
}

void crearEsquemaCenso(const QSqlDatabase& db) {
  // Each table is created before its indexes, which is the order these statements must keep.
  static const char* const kSentencias[] = {
      "CREATE TABLE vuv_contsocios (idSocio INTEGER NOT NULL, Codigo TEXT, Nombre TEXT, Apellidos TEXT, "
      "idDireccion INTEGER, Baja INTEGER, NIF TEXT, Licencia TEXT, LicenciaNacional INTEGER, TanDem INTEGER, "
      "NombreT1 TEXT, ApellidosT1 TEXT, NIFT1 TEXT, LicenciaT1 TEXT, "
      "NombreT2 TEXT, ApellidosT2 TEXT, NIFT2 TEXT, LicenciaT2 TEXT)",
      "CREATE UNIQUE INDEX vuv_contsocios_idSocio ON vuv_contsocios (idSocio)",
      "CREATE INDEX vuv_contsocios_idDireccion ON vuv_contsocios (idDireccion, Codigo)",
      "CREATE TABLE vuv_contpalomas (idPaloma INTEGER NOT NULL, NumeroAnilla TEXT, anio INTEGER, idSocio INTEGER, "
      "idDireccion INTEGER, Color TEXT, Sexo INTEGER, Estado INTEGER, Baja INTEGER, EnBaseDatosFederacion INTEGER, "
      "EnListaViaje INTEGER, Notas TEXT, NumeroAnillaFormateado TEXT, repetido INTEGER)",
      "CREATE UNIQUE INDEX vuv_contpalomas_idPaloma ON vuv_contpalomas (idPaloma)",
      "CREATE INDEX vuv_contpalomas_anilla ON vuv_contpalomas (NumeroAnillaFormateado, anio)",
      "CREATE INDEX vuv_contpalomas_idDireccion ON vuv_contpalomas (idDireccion)",
      "CREATE INDEX vuv_contpalomas_idSocio ON vuv_contpalomas (idSocio)",
      ("CREATE TABLE vuv_contpalomasIncidencias (idPaloma INTEGER, NumeroAnilla TEXT, Anio INTEGER, idSocio INTEGER, "
       "idClub INTEGER, Tipo INTEGER, Incidencia TEXT)"),
      "CREATE INDEX vuv_contpalomasIncidencias_idPaloma ON vuv_contpalomasIncidencias (idPaloma)",
      "CREATE TABLE club (Codigo TEXT, Nombre TEXT, idPasarelaClub INTEGER)",
      "CREATE INDEX club_Codigo ON club (Codigo)",
      "CREATE INDEX club_idPasarelaClub ON club (idPasarelaClub)",
  };
  // confirmar is reached only after every statement ran; one that throws leaves before it.
  Transaccion t(db);
  for (const char* s : kSentencias) ejecutar(db, QString::fromLatin1(s));
  t.confirmar();
}

void completarIndicesCenso(const QSqlDatabase& db) {
  // IF NOT EXISTS lets this run on any census file: it adds the idSocio index to a file made
  // without it and does nothing otherwise.
  ejecutar(db, QStringLiteral("CREATE INDEX IF NOT EXISTS vuv_contpalomas_idSocio ON vuv_contpalomas (idSocio)"));
}

namespace {

// Every table with every column the program reads or writes, in any case;
// a file made outside the program may hold more.
template <class R>
void comprobarTablaCenso(const QSqlDatabase& db, const QString& nombre, const Tabla<R>& tabla) {
  // Names are lower-cased on both sides, because SQLite column names ignore case.
  QSet<QString> columnas;
  try {
    // COLLATE NOCASE finds the table whatever the case of its stored name; valor gives an invalid
    // value when there is no row.
    if (!valor(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
               {tabla.nombre()})
             .isValid())
      throw ErrorBD(QStringLiteral("La base de datos del censo %1 no es válida: le falta la tabla %2.")
                        .arg(nombre, tabla.nombre()));
    SentenciaRepetida q(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    q.ligar(0, tabla.nombre());
    while (q.siguiente()) columnas.insert(q.texto(0).toLower());
  } catch (const ErrorBD& e) {
    // The program's own messages about the census pass through; any other database error (for
    // instance a file that is not SQLite) becomes the generic message naming the file.
    if (e.texto().startsWith(QStringLiteral("La base de datos del censo"))) throw;
    throw ErrorBD(QStringLiteral("El fichero %1 no es una base de datos del censo de Vindaro.").arg(nombre));
  }
  // Missing columns are reported outside the try, so their messages are never rewritten.
  for (const auto& c : tabla.columnas())
    if (!columnas.contains(c.nombre.toLower()))
      throw ErrorBD(QStringLiteral("La base de datos del censo %1 no es válida: a la tabla %2 le falta la columna %3.")
                        .arg(nombre, tabla.nombre(), c.nombre));
}

QSqlDatabase abrirCenso(const QString& carpetaTrabajo, bool crear) {
  const QString ruta = rutaBDCenso(carpetaTrabajo);
  // The native form of the path is used only in messages.
  const QString nombre = QDir::toNativeSeparators(ruta);
  // Without crear, a missing file is an error instead of being created with a fresh schema.
  if (!crear && !baseCreada(ruta))
    throw ErrorBD(QStringLiteral("No existe la base de datos del censo %1.").arg(nombre));
  // Conexion holds the connection while the four checks run; soltar hands it over only once they
  // all pass.
  Conexion db(abrirBaseAuxiliar(ruta, crearEsquemaCenso));
  comprobarTablaCenso(db, nombre, tablaSociosCenso());
  comprobarTablaCenso(db, nombre, tablaPalomasCenso());
  comprobarTablaCenso(db, nombre, tablaIncidenciasCenso());
  comprobarTablaCenso(db, nombre, tablaClubesCenso());
  return db.soltar();
}

}  // namespace

QSqlDatabase abrirBDCenso(const QString& carpetaTrabajo) { return abrirCenso(carpetaTrabajo, false); }
QSqlDatabase abrirOCrearBDCenso(const QString& carpetaTrabajo) { return abrirCenso(carpetaTrabajo, true); }

// "Club" names the census's club table and the main database's Club alike
// (SQLite does not tell the case of a table's name).
std::int64_t idWebClubCenso(const QSqlDatabase& db, const QString& codigoClub) {
  // With no matching club the value is invalid and toLongLong gives 0.
  return valor(db, QStringLiteral("SELECT idPasarelaClub FROM Club WHERE Codigo = ? LIMIT 1"), {codigoClub})
      .toLongLong();
}

std::int64_t idSocioCenso(const QSqlDatabase& censo, const QString& codigoSocio, const QString& codigoClub) {
  // A member code is looked up within its club, since idDireccion holds the club's web id. With an
  // unknown club, idClub is 0 and only members stored with idDireccion 0 can match; otherwise the
  // result is 0.
  const std::int64_t idClub = idWebClubCenso(censo, codigoClub);
  return valor(censo, QStringLiteral("SELECT idSocio FROM vuv_contsocios WHERE Codigo = ? AND idDireccion = ? LIMIT 1"),
               {codigoSocio, QVariant::fromValue<qlonglong>(idClub)})
      .toLongLong();
}

QString clubPorIdWeb(const QSqlDatabase& db, std::int64_t idWeb, bool codigo) {
  // The same query serves codigo true (the club's code) and false (its name).
  const Fila f = fila(db, QStringLiteral("SELECT Codigo, Nombre FROM Club WHERE idPasarelaClub = ? LIMIT 1"),
                      {QVariant::fromValue<qlonglong>(idWeb)});
  if (f.isEmpty()) return {};
  return f.value(codigo ? QStringLiteral("Codigo") : QStringLiteral("Nombre")).toString();
}

QString socioPorIdWeb(const QSqlDatabase& censo, std::int64_t idSocio, bool codigo) {
  const Fila f = fila(censo, QStringLiteral("SELECT Codigo, Nombre, Apellidos FROM vuv_contsocios WHERE idSocio = ? LIMIT 1"),
                      {QVariant::fromValue<qlonglong>(idSocio)});
  if (f.isEmpty()) return {};
  if (codigo) return f.value(QStringLiteral("Codigo")).toString();
  // The full name is "Nombre Apellidos" joined by one blank, which is still added when either part
  // is empty.
  return f.value(QStringLiteral("Nombre")).toString() + QLatin1Char(' ') + f.value(QStringLiteral("Apellidos")).toString();
}

}  // namespace vindaro::web
