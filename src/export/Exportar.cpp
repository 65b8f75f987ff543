#include "export/Exportar.h"

#include "app/comun/Constantes.h"
#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/datos/Registro.h"
#include "app/impresion/Impresora.h"
#include "app/reglas/Ficha.h"
#include "export/GestorZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace vindaro::exportacion {

namespace {

const QString kAlias = QStringLiteral("paquete");

// The working copy's twelve tables, each with the main-database table
// whose layout it carries.
struct TablaCopia {
  const char* nombre;
  const char* fuente;
};
constexpr TablaCopia kTablasCopia[] = {
    {"Socio", "Socio"},           {"Paloma", "Paloma"},
    {"PaloConc", "PaloConc"},     {"PaloSeri", "PaloSeri"},
    {"Concurso", "Concurso"},     {"Serie", "Serie"},
    {"Campeonato", "Campeonato"}, {"PuntoSuelta", "PuntoSuelta"},
    {"SocioEnceste", "Socio"},    {"PalomaEnceste", "Paloma"},
    {"PaloconcEnceste", "PaloConc"}, {"PaloseriEnceste", "PaloSeri"},
    {"Color", "Color"},
};

QString txt(const char* s) { return QString::fromUtf8(s); }

QString firmaColumnas(const QSqlDatabase& db, const QString& tabla) {
  QStringList r;
  for (const Columna& c : columnasDe(db, tabla)) r << c.nombre.toLower() + ' ' + c.tipo.toUpper();
  return r.join(',');
}

// The main table's columns: as named in the INSERT and, with the row's
// alias, in its SELECT.
struct ListaColumnas {
  QString destino, origen;
};
ListaColumnas listaColumnas(const QSqlDatabase& principal, const QString& fuente, const QString& alias) {
  QStringList d, o;
  for (const Columna& c : columnasDe(principal, fuente)) {
    d << ident(c.nombre);
    o << alias + '.' + ident(c.nombre);
  }
  return {d.join(QStringLiteral(", ")), o.join(QStringLiteral(", "))};
}

// A failure of the filling with the engine's number, taken before the unit
// is undone (the rollback clears the connection's last code).
struct FalloLlenado {
  int numero = 0;
  QString descripcion;
  bool unidadPerdida = false;
};

int codigoMotor(const QSqlDatabase& db) {
  try {
    const int c = sqlite3_extended_errcode(manejadorSqlite(db));
    return c != SQLITE_OK ? c : SQLITE_ERROR;
  } catch (const ErrorBD&) {
    return SQLITE_ERROR;
  }
}

Mensaje mensajeFallo(const FalloLlenado& f) {
  QString d = f.descripcion.trimmed();
  while (d.endsWith('.')) d.chop(1);
  // The file size limit is all there is to say: the engine's number of an
  // I/O error would only hide it.
  if (esLimiteDeFichero(ErrorBD(d)))
    return {TipoMensaje::Aviso, {}, QStringLiteral("%1. No se ha podido realizar el traspaso.").arg(d)};
  return {TipoMensaje::Aviso, {},
          QStringLiteral("Error número %1. %2. No se ha podido realizar el traspaso.").arg(f.numero).arg(d)};
}

// Deletes every file of `carpeta` named <code>.zip in any case: a run that
// stops before packing leaves no older package to be taken for its own.
void borrarArchivos(const QString& carpeta, const QString& codigo) { borrarHomonimos(carpeta, nombreArchivo(codigo)); }

// The statements of the writers. Values are bound: the club (1st ?), and
// the first and last date as ISO text.
class Escritor {
 public:
  Escritor(const QSqlDatabase& principal, ResultadoExportacion& r) : db_(principal), r_(r) {}

  // Rows of `fuente` chosen by `donde` (over alias `a`) copied into the
  // working copy's `tabla`.
  void copiar(const QString& tabla, const QString& fuente, const QString& a, const QString& desde,
              const QString& donde, const QVariantList& valores) {
    const ListaColumnas c = listaColumnas(db_, fuente, a);
    const QString sql = QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %4 FROM %5 WHERE %6")
                            .arg(kAlias, ident(tabla), c.destino, c.origen, desde, donde);
    r_.filas[tabla] += escribir(db_, sql, valores);
  }

 private:
  const QSqlDatabase& db_;
  ResultadoExportacion& r_;
};

void exportarSocios(Escritor& e, const QString& club, bool soloLicencia) {
  e.copiar(QStringLiteral("Socio"), QStringLiteral("Socio"), QStringLiteral("s"), QStringLiteral("main.Socio AS s"),
           soloLicencia ? QStringLiteral("s.Club = ? AND s.LicenciaNacional <> 0") : QStringLiteral("s.Club = ?"),
           {club});
}

void exportarPalomas(Escritor& e, const QString& club, bool soloFederativas) {
  e.copiar(QStringLiteral("Paloma"), QStringLiteral("Paloma"), QStringLiteral("p"),
           QStringLiteral("main.Paloma AS p"),
           soloFederativas ? QStringLiteral("p.Club = ? AND p.ConcursoFederativo <> 0") : QStringLiteral("p.Club = ?"),
           {club});
}

void exportarConcursosFederativos(Escritor& e, const QString& d1, const QString& d2) {
  e.copiar(QStringLiteral("Concurso"), QStringLiteral("Concurso"), QStringLiteral("c"),
           QStringLiteral("main.Concurso AS c"),
           QStringLiteral("c.Fecha >= ? AND c.Fecha <= ? AND c.Numero >= '01' AND c.Numero < '50'"), {d1, d2});
  e.copiar(QStringLiteral("Serie"), QStringLiteral("Serie"), QStringLiteral("s"), QStringLiteral("main.Serie AS s"),
           QStringLiteral("s.Fecha >= ? AND s.Fecha <= ? AND s.Numero >= '01' AND s.Numero < '50'"), {d1, d2});
  e.copiar(QStringLiteral("Campeonato"), QStringLiteral("Campeonato"), QStringLiteral("c"),
           QStringLiteral("main.Campeonato AS c"), QStringLiteral("c.Codigo >= '01' AND c.Codigo < '50'"), {});
  e.copiar(QStringLiteral("PuntoSuelta"), QStringLiteral("PuntoSuelta"), QStringLiteral("p"),
           QStringLiteral("main.PuntoSuelta AS p"), QStringLiteral("p.Codigo >= '001' AND p.Codigo < '500'"), {});
}

// The federation's colour catalogue, whole: a club may not make colours,
// it takes the federation's with its races.
void exportarColores(Escritor& e) {
  e.copiar(QStringLiteral("Color"), QStringLiteral("Color"), QStringLiteral("c"), QStringLiteral("main.Color AS c"),
           QStringLiteral("1 = 1"), {});
}

// The entries of club C in the period that have a race row of a
// championship in range, joined by date, ring and ring year; the basketing
// copies take every championship from "01" and the entries' pigeons and
// members too.
void exportarPalomasConcurso(Escritor& e, const QString& club, const QString& d1, const QString& d2, bool enceste) {
  const QString campeonato = enceste ? QStringLiteral("ps.TCampeonato >= '01'")
                                     : QStringLiteral("ps.TCampeonato >= '01' AND ps.TCampeonato < '50'");
  const QString tablaConc = enceste ? QStringLiteral("PaloconcEnceste") : QStringLiteral("PaloConc");
  const QString tablaSeri = enceste ? QStringLiteral("PaloseriEnceste") : QStringLiteral("PaloSeri");
  // The club's entries of the period, read by date: the club's index would
  // read the club's whole season. The "+" keeps the planner off it.
  const QString entradas = QStringLiteral("+pc.Club = ? AND pc.Fecha >= ? AND pc.Fecha <= ?");
  e.copiar(tablaConc, QStringLiteral("PaloConc"), QStringLiteral("pc"), QStringLiteral("main.PaloConc AS pc"),
           entradas + QStringLiteral(" AND EXISTS (SELECT 1 FROM main.PaloSeri AS ps WHERE ps.Fecha = pc.Fecha AND "
                                     "ps.Paloma = pc.Paloma AND ps.\"Año\" = pc.\"Año\" AND ") +
               campeonato + ')',
           {club, d1, d2});
  // An entry's key (date, ring, year) is unique, so each race row joins at
  // most one entry and is copied once.
  e.copiar(tablaSeri, QStringLiteral("PaloSeri"), QStringLiteral("ps"),
           QStringLiteral("main.PaloConc AS pc CROSS JOIN main.PaloSeri AS ps ON ps.Fecha = pc.Fecha AND "
                          "ps.Paloma = pc.Paloma AND ps.\"Año\" = pc.\"Año\""),
           entradas + QStringLiteral(" AND ") + campeonato, {club, d1, d2});
  if (!enceste) return;
  e.copiar(QStringLiteral("PalomaEnceste"), QStringLiteral("Paloma"), QStringLiteral("p"),
           QStringLiteral("main.Paloma AS p"),
           // The period's entries of any club, by ring and year, gathered once.
           QStringLiteral("p.Club = ? AND (p.NAnilla, p.\"Año\") IN (SELECT pc.Paloma, pc.\"Año\" FROM main.PaloConc "
                          "AS pc WHERE pc.Fecha >= ? AND pc.Fecha <= ?)"),
           {club, d1, d2});
  e.copiar(QStringLiteral("SocioEnceste"), QStringLiteral("Socio"), QStringLiteral("s"),
           QStringLiteral("main.Socio AS s"),
           // Members by club and member code, of the club's entries of the period.
           QStringLiteral("s.Club = ? AND s.Codigo IN (SELECT pc.Socio FROM main.PaloConc AS pc WHERE " ) + entradas +
               ')',
           {club, club, d1, d2});
}

// The tables the ticked boxes write: the data test looks at these.
QStringList tablasEscritas(const Casillas& c) {
  QStringList t;
  if (c.socios || c.licenciasNacionales) t << QStringLiteral("Socio");
  if (c.palomas || c.palomasFederativas) t << QStringLiteral("Paloma");
  if (c.palomasConcurso) t << QStringLiteral("PaloConc") << QStringLiteral("PaloSeri");
  if (c.concursosFederativos)
    t << QStringLiteral("Concurso") << QStringLiteral("Serie") << QStringLiteral("Campeonato")
      << QStringLiteral("PuntoSuelta");
  if (c.palomasEnceste)
    t << QStringLiteral("PaloconcEnceste") << QStringLiteral("PaloseriEnceste") << QStringLiteral("PalomaEnceste")
      << QStringLiteral("SocioEnceste");
  return t;
}

// The working copy's tables laid out as the main database's tables are
// now, and the package's own row. One unit on the working copy.
void prepararTablas(const QSqlDatabase& principal, const QSqlDatabase& copia, const Paquete& paquete) {
  Transaccion t(copia);
  for (const TablaCopia& tc : kTablasCopia) {
    const QString nombre = txt(tc.nombre), fuente = txt(tc.fuente);
    if (firmaColumnas(copia, nombre) == firmaColumnas(principal, fuente)) continue;
    ejecutar(copia, QStringLiteral("DROP TABLE IF EXISTS %1").arg(ident(nombre)));
    CopiarEstructuraTabla(principal, fuente, copia, nombre);
  }
  ejecutar(copia, QStringLiteral("DROP TABLE IF EXISTS Paquete"));
  ejecutar(copia, QStringLiteral(
                      "CREATE TABLE Paquete (ClubOrigen TEXT COLLATE NOCASE NOT NULL, ClubDestino TEXT COLLATE NOCASE, "
                      "FechaDesde DATE, FechaHasta DATE, VersionEsquema INTEGER, Socios INTEGER, Palomas INTEGER, "
                      "PalomasConcurso INTEGER, PalomasEnceste INTEGER, ConcursosFederativos INTEGER, "
                      "PalomasFederativas INTEGER, LicenciasNacionales INTEGER, PRIMARY KEY (ClubOrigen))"));
  tablaPaquete().guardar(copia, paquete);
  t.confirmar();
}

// Attaches the working copy to the main connection for as long as it lives.
class Adjunta {
 public:
  Adjunta(const QSqlDatabase& principal, const QString& ruta) : db_(principal) {
    ejecutar(db_, QStringLiteral("ATTACH DATABASE ? AS %1").arg(kAlias), {ruta});
  }
  ~Adjunta() {
    try {
      ejecutar(db_, QStringLiteral("DETACH DATABASE %1").arg(kAlias));
    } catch (const ErrorBD&) {
    }
  }
  Adjunta(const Adjunta&) = delete;
  Adjunta& operator=(const Adjunta&) = delete;

 private:
  const QSqlDatabase& db_;
};

}  // namespace

const Tabla<Paquete>& tablaPaquete() {
  using R = Paquete;
  static const Tabla<R> t(QStringLiteral("Paquete"), {QStringLiteral("ClubOrigen")},
                          {columna("ClubOrigen", &R::ClubOrigen), columna("ClubDestino", &R::ClubDestino),
                           columna("FechaDesde", &R::FechaDesde), columna("FechaHasta", &R::FechaHasta),
                           columna("VersionEsquema", &R::VersionEsquema), columna("Socios", &R::Socios),
                           columna("Palomas", &R::Palomas), columna("PalomasConcurso", &R::PalomasConcurso),
                           columna("PalomasEnceste", &R::PalomasEnceste),
                           columna("ConcursosFederativos", &R::ConcursosFederativos),
                           columna("PalomasFederativas", &R::PalomasFederativas),
                           columna("LicenciasNacionales", &R::LicenciasNacionales)});
  return t;
}

QString nombreArchivo(const QString& codigoClub) { return codigoClub.trimmed() + QStringLiteral(".ZIP"); }

std::optional<Mensaje> comprobarSolicitud(const SolicitudExportacion& s) {
  if (s.codigoClub.trimmed().isEmpty() || !s.desde.isValid() || !s.hasta.isValid())
    return Mensaje{TipoMensaje::Informacion, QStringLiteral("AVISO"), kFaltanDatos};
  if (s.casillas.palomasConcurso && s.casillas.palomasEnceste) return Mensaje{TipoMensaje::Critico, {}, kAmbasCasillas};
  return std::nullopt;
}

CopiaPreparada prepararCopia(const QString& carpetaTrabajo, const QString& codigoClub) {
  QString error;
  const QString temporal = carpetaTemporal(carpetaTrabajo, error);
  if (temporal.isEmpty()) return {{}, Mensaje{TipoMensaje::Critico, {}, kSinTemporal}};
  const QString copia = QDir(temporal).filePath(kCopiaTrabajo);
  borrarBaseSqlite(copia);
  borrarArchivos(temporal, rellenarCodigo(codigoClub, 5));
  // What an interrupted export or import left there goes too.
  borrarRestos(temporal);
  const QString plantilla = rutaPlantillaExportar(carpetaTrabajo);
  try {
    // Made again when missing or empty; a file that is not a template is
    // refused, and said so.
    QSqlDatabase db = abrirBaseAuxiliar(plantilla, crearEsquemaPlantilla);
    cerrarConexion(db);
  } catch (const ErrorBD& e) {
    return {{}, Mensaje{TipoMensaje::Critico, {}, e.texto() + u'\n' + kNoSeHanExportado}};
  }
  if (!QFile::copy(plantilla, copia)) return {{}, Mensaje{TipoMensaje::Critico, {}, kSinPlantilla}};
  QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
  return {copia, std::nullopt};
}

ResultadoExportacion llenarCopia(const QSqlDatabase& principal, const SolicitudExportacion& s, Avance& avance) {
  ResultadoExportacion r;
  const Casillas& c = s.casillas;
  const QString club = rellenarCodigo(s.codigoClub, 5);
  const QString d1 = s.desde.toString(Qt::ISODate), d2 = s.hasta.toString(Qt::ISODate);
  QString error;
  const QString temporal = carpetaTemporal(s.carpetaTrabajo, error);
  if (temporal.isEmpty()) {
    r.mensaje = Mensaje{TipoMensaje::Critico, {}, kSinTemporal};
    return r;
  }
  const QString rutaCopia = QDir(temporal).filePath(kCopiaTrabajo);

  const bool federacion = esClubFederacion(s.clubInstalacion);
  Paquete paquete;
  paquete.ClubOrigen = federacion ? kClubFederacion : s.clubInstalacion.trimmed();
  paquete.ClubDestino = federacion ? club : kClubFederacion;
  paquete.FechaDesde = s.desde;
  paquete.FechaHasta = s.hasta;
  paquete.VersionEsquema = kVersionEsquema;
  paquete.Socios = c.socios;
  paquete.Palomas = c.palomas;
  paquete.PalomasConcurso = c.palomasConcurso;
  paquete.PalomasEnceste = c.palomasEnceste;
  paquete.ConcursosFederativos = c.concursosFederativos;
  paquete.PalomasFederativas = c.palomasFederativas;
  paquete.LicenciasNacionales = c.licenciasNacionales;

  FalloLlenado fallo;
  bool hayDatos = false;
  try {
    avance.informar(QStringLiteral("Preparando la base de datos de intercambio..."));
    if (!QFileInfo(rutaCopia).isFile()) throw ErrorBD(kSinPlantilla);
    {
      Conexion copia(abrirSqlite(rutaCopia));
      try {
        prepararTablas(principal, copia, paquete);
      } catch (const ErrorBD& e) {
        fallo = {codigoMotor(copia), e.texto(), e.unidadPerdida()};
        throw;
      }
    }
    Adjunta adjunta(principal, rutaCopia);
    Transaccion t(principal);
    try {
      Escritor e(principal, r);
      for (const QString& tabla : tablasEscritas(c)) r.filas[tabla] = 0;
      avance.informar(QStringLiteral("Exportando los datos..."));
      if (c.socios) exportarSocios(e, club, false);
      if (c.palomas) exportarPalomas(e, club, false);
      if (c.palomasConcurso) exportarPalomasConcurso(e, club, d1, d2, false);
      if (c.concursosFederativos) exportarConcursosFederativos(e, d1, d2);
      // Not part of the data test: colours alone are no package.
      if (c.concursosFederativos && federacion) exportarColores(e);
      if (c.palomasFederativas) exportarPalomas(e, club, true);
      if (c.licenciasNacionales) exportarSocios(e, club, true);
      if (c.palomasEnceste) exportarPalomasConcurso(e, club, d1, d2, true);
      // The data test: a row in any table a ticked box writes.
      for (const QString& tabla : tablasEscritas(c))
        if (valor(principal, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1.%2)").arg(kAlias, ident(tabla)))
                .toBool())
          hayDatos = true;
      if (hayDatos) t.confirmar();
    } catch (const ErrorBD& e) {
      fallo = {codigoMotor(principal), e.texto(), e.unidadPerdida()};
      throw;
    }
  } catch (const ErrorBD& e) {
    if (fallo.descripcion.isEmpty()) fallo = {SQLITE_ERROR, e.texto(), e.unidadPerdida()};
    r.filas.clear();
    r.mensaje = mensajeFallo(fallo);
    return r;
  }
  if (!hayDatos) {
    r.filas.clear();
    r.mensaje = Mensaje{TipoMensaje::Critico, {}, kSinDatos};
    return r;
  }
  r.hecho = true;
  return r;
}

ResultadoExportacion exportarDatos(const QSqlDatabase& principal, const SolicitudExportacion& s, Avance& avance) {
  ResultadoExportacion r = llenarCopia(principal, s, avance);
  if (!r.hecho) return r;
  r.hecho = false;
  const QString club = rellenarCodigo(s.codigoClub, 5);
  QString error;
  const QString temporal = carpetaTemporal(s.carpetaTrabajo, error);
  const QString rutaCopia = QDir(temporal).filePath(kCopiaTrabajo);
  avance.informar(QStringLiteral("Comprimiendo el paquete..."));
  // The packing deletes the older archives of the same name itself.
  const QString archivo = QDir(temporal).filePath(nombreArchivo(club));
  const ResultadoZip zip = ComprimirFichero(rutaCopia, archivo);
  if (!zip.hecho) {
    r.errorZip = zip.error;
    r.mensaje = Mensaje{TipoMensaje::Critico, {}, zip.error};
    return r;
  }
  r.hecho = true;
  r.rutaPaquete = archivo;
  r.mensaje = Mensaje{TipoMensaje::Informacion, {}, kFinalizado};
  return r;
}

ResultadoExportacion exportar(const QSqlDatabase& principal, const SolicitudExportacion& s, Avance& avance) {
  ResultadoExportacion r;
  if ((r.mensaje = comprobarSolicitud(s))) return r;
  const CopiaPreparada copia = prepararCopia(s.carpetaTrabajo, s.codigoClub);
  if (copia.mensaje) {
    r.mensaje = copia.mensaje;
    return r;
  }
  return exportarDatos(principal, s, avance);
}

}  // namespace vindaro::exportacion
