#include "app/datos/Esquema.h"

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/reglas/ResumenClave.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <vector>

static void iniciarRecursosEsquema() { Q_INIT_RESOURCE(esquema); }

namespace vindaro {

namespace {

QString leerRecurso(const QString& ruta) {
  iniciarRecursosEsquema();
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) throw ErrorBD(QStringLiteral("Falta el recurso %1.").arg(ruta));
  return QString::fromUtf8(f.readAll());
}

// The access password is stored as its hash only, made with `iteraciones`
// rounds.
void filasPorDefecto(const QSqlDatabase& db, int iteraciones) {
  GuardarRegistro(db, QStringLiteral("Genera"),
                  {{"Clave", resumirClave(kClaveInicial, iteraciones)},
                   {"Dibujo", 1},
                   {"ClubPorDefecto", QStringLiteral("00000")},
                   {"MaxARComprobador", QStringLiteral("00:01:00")},
                   {"HoraARComprobador", 1},
                   {"MaxARCorreccion", QStringLiteral("00:01:00")},
                   {"HoraARCorreccion", 1},
                   {"MaxDifSol", QStringLiteral("00:05:00")},
                   {"PorcentajePuntos", 10},
                   {"PorcentajePuntosMedioFondo", 10},
                   {"PorcentajePuntosFondo", 10},
                   {"PorcentajePuntosGranFondo", 10},
                   {"VelMin", 500},
                   {"PorcentajeOrganizacionPUL", 10},
                   {"Predeterminado", 3},
                   {"FormatoAnilla", 0}},
                  {});
  GuardarRegistro(db, QStringLiteral("Moneda"), {{"moneda", "EUR"}, {"Formatonormal", QStringLiteral("#,##0.00 €")}},
                  {"moneda"});
  GuardarRegistro(db, QStringLiteral("Ejercicios"), {{"moneda", "EUR"}}, {});
  for (const char* t : {"ESP", "CAN"}) GuardarRegistro(db, QStringLiteral("TipoAnilla"), {{"Codigo", t}}, {});
  const char* modalidades[] = {"CO", "DE", "SE", "SD", "FC"};
  for (int i = 0; i < 5; ++i)
    GuardarRegistro(db, QStringLiteral("Modalidad"), {{"Modalidad", modalidades[i]}, {"Orden", i + 1}},
                    {"Modalidad"});
  // Pool types: multiplier, percentage kept, least stakes for a tier to play.
  const double tipos[][3] = {{2, 10, 2}, {3, 10, 3}, {5, 10, 5}};
  for (int i = 0; i < 3; ++i)
    GuardarRegistro(db, QStringLiteral("ApuestasTipo"),
                    {{"CodigoApuestaTipo", i + 1},
                     {"Multiplicativo", tipos[i][0]},
                     {"Porcentaje", tipos[i][1]},
                     {"Minimo", tipos[i][2]}},
                    {"CodigoApuestaTipo"});
  const double importes[] = {0.5, 1, 2, 3, 5, 10, 20};
  for (int i = 0; i < 7; ++i)
    GuardarRegistro(db, QStringLiteral("ApuestasImportes"),
                    {{"CodigoApuestaImporte", i + 1}, {"Importe", importes[i]}}, {"CodigoApuestaImporte"});
}

// Step 1: the base schema with its default rows, the access password
// hashed with `iteracionesClave` rounds.
void pasoBase(const QSqlDatabase& db, int iteracionesClave) {
  ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/main_base.sql")));
  filasPorDefecto(db, iteracionesClave);
}

// The numbered steps; step n brings a database from version n-1 to n.
// Step 1 is pasoBase, the one that takes an argument.
const std::vector<std::function<void(const QSqlDatabase&)>>& pasos() {
  static const std::vector<std::function<void(const QSqlDatabase&)>> p = {
      {},
      // The stakes of the pools.
      [](const QSqlDatabase& db) { ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso2_apuestas.sql"))); },
      // The basket sizes of a race date and release point.
      [](const QSqlDatabase& db) { ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso3_cestas.sql"))); },
      // The record of each member's basketing.
      [](const QSqlDatabase& db) { ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso4_enceste.sql"))); },
      // The indexes of a pigeon's rows in a date and of a basket's pigeons.
      [](const QSqlDatabase& db) { ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso5_indices.sql"))); },
      // The work tables of the absolute champion listing, created empty.
      [](const QSqlDatabase& db) { ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso6_paloseriaux.sql"))); },
      // Step 7: the work table of the national standings, laid out as PaloSeri.
      [](const QSqlDatabase& db) {
        if (!valor(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                   {QStringLiteral("PaloseriClasificacionFinal")})
                 .isValid())
          CopiarEstructuraTabla(db, QStringLiteral("PaloSeri"), db, QStringLiteral("PaloseriClasificacionFinal"));
      },
      // The stored pool prizes of a race.
      [](const QSqlDatabase& db) {
        ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso8_apuestas_resultados.sql")));
      },
      // The work and log tables keyed by member or ring that the member
      // transfer and the ring conversions rewrite, and the press table.
      [](const QSqlDatabase& db) {
        ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso9_tablas_traspaso.sql")));
      },
      // The indexes of a member's key in the history and log tables.
      [](const QSqlDatabase& db) {
        ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso10_indices_socio.sql")));
      },
      // Whether a race's counts are the program's own count.
      [](const QSqlDatabase& db) {
        if (!valor(db, QStringLiteral("SELECT 1 FROM pragma_table_info('Concurso') WHERE name = 'CuentasAlDia' "
                                      "COLLATE NOCASE"))
                 .isValid())
          ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso11_cuentas_concurso.sql")));
      },
      // The installation's programmer code (its hash).
      [](const QSqlDatabase& db) {
        if (!valor(db, QStringLiteral("SELECT 1 FROM pragma_table_info('Genera') WHERE name = 'CodigoProgramador' "
                                      "COLLATE NOCASE"))
                 .isValid())
          ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso12_codigo_programador.sql")));
      },
      // The basket index with the entries' keys, read in basket order.
      [](const QSqlDatabase& db) {
        ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/paso13_indice_cestas.sql")));
      },
  };
  return p;
}

}  // namespace

void ejecutarGuion(const QSqlDatabase& db, const QString& guion) {
  static const QRegularExpression fin(QStringLiteral(";\\s*(\\n|$)"));
  for (const QString& sentencia : guion.split(fin, Qt::SkipEmptyParts)) {
    QStringList lineas;
    for (const QString& l : sentencia.split('\n'))
      if (!l.trimmed().startsWith(QLatin1String("--"))) lineas << l;
    const QString s = lineas.join('\n').trimmed();
    if (!s.isEmpty()) ejecutar(db, s);
  }
}

namespace {

// Copies tables of the main database's base schema, with their keys and
// indexes, into another database: the side databases lay those tables out
// exactly as the main database does.
void copiarTablasBase(const QSqlDatabase& destino, const QStringList& tablas) {
  const Conexion base(abrirSqlite(QStringLiteral(":memory:")));
  ejecutarGuion(base, leerRecurso(QStringLiteral(":/esquema/main_base.sql")));
  for (const QString& t : tablas) CopiarEstructuraTabla(base, t, destino, t);
}

}  // namespace

void crearEsquemaTerminal(const QSqlDatabase& db) {
  Transaccion t(db);
  ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/terminal_base.sql")));
  // The staged entries of the terminal-file import.
  copiarTablasBase(db, {QStringLiteral("PaloConc"), QStringLiteral("PaloSeri")});
  t.confirmar();
}

void crearEsquemaPlantilla(const QSqlDatabase& db) {
  Transaccion t(db);
  copiarTablasBase(db, {"Socio", "Paloma", "PaloConc", "PaloSeri", "Concurso", "Serie", "Campeonato", "PuntoSuelta",
                        "Club"});
  t.confirmar();
}

void CopiarEstructuraTabla(const QSqlDatabase& origen, const QString& tablaOrigen, const QSqlDatabase& destino,
                           const QString& tablaNueva) {
  const Fila tabla = fila(origen,
                          QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                         "COLLATE NOCASE ORDER BY rowid DESC LIMIT 1"),
                          {tablaOrigen});
  if (tabla.isEmpty()) return;
  const QString nombreOrigen = tabla.value(QStringLiteral("name")).toString();
  // The stored definition keeps every column appended since, with its
  // type, collation and key: only the table's name changes.
  static const QRegularExpression cabecera(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"[^\"]+\"|\\S+?)\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
  QString sql = tabla.value(QStringLiteral("sql")).toString();
  const auto m = cabecera.match(sql);
  if (!m.hasMatch()) throw ErrorBD(QStringLiteral("No se puede copiar la estructura de la tabla %1.").arg(nombreOrigen));
  sql.replace(m.capturedStart(1), m.capturedLength(1), ident(tablaNueva));
  ejecutar(destino, sql);

  static const QRegularExpression indice(
      QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\"[^\"]+\"|\\S+)\\s+ON\\s+(\"[^\"]+\"|\\S+?)\\s*\\("),
      QRegularExpression::CaseInsensitiveOption);
  for (const Fila& i : filas(origen,
                             QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                            "tbl_name = ? AND sql IS NOT NULL ORDER BY rowid"),
                             {nombreOrigen})) {
    QString sqlIndice = i.value(QStringLiteral("sql")).toString();
    const auto mi = indice.match(sqlIndice);
    if (!mi.hasMatch()) continue;
    // Index names are shared by all the tables of a database: the copy's
    // indexes take the new table's name as prefix.
    QString nombre = i.value(QStringLiteral("name")).toString();
    if (nombre.startsWith(nombreOrigen + '_', Qt::CaseInsensitive)) nombre = nombre.mid(nombreOrigen.size() + 1);
    const QString nuevoNombre =
        tablaNueva.compare(nombreOrigen, Qt::CaseInsensitive) == 0 ? i.value(QStringLiteral("name")).toString()
                                                                   : tablaNueva + '_' + nombre;
    sqlIndice.replace(mi.capturedStart(3), mi.capturedLength(3), ident(tablaNueva));
    sqlIndice.replace(mi.capturedStart(2), mi.capturedLength(2), ident(nuevoNombre));
    ejecutar(destino, sqlIndice);
  }
}


void crearEsquemaSoporte(const QSqlDatabase& db) {
  Transaccion t(db);
  ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/soporte_base.sql")));
  // An empty letterhead, so that the preview always finds its first row.
  GuardarRegistro(db, QStringLiteral("datos"), {}, {});
  // The report paper format: A4 with the fonts stored by their Windows
  // names; the printer maps them to their installed metric twins.
  GuardarRegistro(db, QStringLiteral("Formatos impresora"),
                  {{"Clave", 6},
                   {"Fuente General", QStringLiteral("Arial")},
                   {"Fuente detalle", QStringLiteral("Courier New")},
                   {"Ancho papel", 210},
                   {"Alto papel", 297}},
                  {"Clave"});
  sembrarInformesGenerales(db);
  t.confirmar();
}

void crearEsquemaRangosAnillas(const QSqlDatabase& db) {
  Transaccion t(db);
  ejecutarGuion(db, leerRecurso(QStringLiteral(":/esquema/rangos_base.sql")));
  t.confirmar();
}

void sembrarInformesGenerales(const QSqlDatabase& soporte) {
  if (valor(soporte, QStringLiteral("SELECT COUNT(*) FROM Informes")).toInt() > 0) return;
  // Name, description and the five clauses, over the main database's tables.
  const struct {
    const char *nombre, *descripcion, *select, *from, *where, *groupBy, *orderBy;
  } generales[] = {
      {"Concursos de la temporada", "Los concursos con su fecha, número, punto de suelta y campeonato.",
       "SELECT Concurso.Fecha AS Fecha, Concurso.Numero AS Numero, Concurso.Nombre AS Nombre, "
       "Concurso.PuntoSuelta AS Suelta, Concurso.TCampeonato AS Campeonato",
       "FROM Concurso", "", "", "ORDER BY Concurso.Fecha, Concurso.Numero"},
      {"Palomas con su propietario", "Las palomas con su año, color, club y socio propietario.",
       "SELECT Paloma.NAnilla AS Anilla, Paloma.\"Año\" AS Anio, Paloma.Color AS Color, Paloma.Club AS Club, "
       "Paloma.Socio AS Socio, TRIM(COALESCE(Socio.Nombre, '') || ' ' || COALESCE(Socio.Apellidos, '')) AS Propietario",
       "FROM Paloma LEFT JOIN Socio ON Socio.Club = Paloma.Club AND Socio.Codigo = Paloma.Socio", "", "",
       "ORDER BY Paloma.NAnilla, Paloma.\"Año\""},
      {"Palomas por socio", "El número de palomas de cada socio.",
       "SELECT Paloma.Club AS Club, Paloma.Socio AS Socio, COUNT(*) AS NPalomas", "FROM Paloma", "",
       "GROUP BY Paloma.Club, Paloma.Socio", "ORDER BY Paloma.Club, Paloma.Socio"},
      {"Socios con su club", "Los socios de cada club con su localidad y teléfono.",
       "SELECT Socio.Club AS Club, Club.Nombre AS NombreClub, Socio.Codigo AS Codigo, Socio.Nombre AS Nombre, "
       "Socio.Apellidos AS Apellidos, Socio.Localidad AS Localidad, Socio.TelefonoA AS Telefono",
       "FROM Socio LEFT JOIN Club ON Club.Codigo = Socio.Club", "", "", "ORDER BY Socio.Club, Socio.Codigo"},
  };
  Transaccion t(soporte);
  for (const auto& g : generales)
    GuardarRegistro(soporte, QStringLiteral("Informes"),
                    {{"Nombre", QString::fromUtf8(g.nombre)},
                     {"Descripcion", QString::fromUtf8(g.descripcion)},
                     {"Select", QString::fromUtf8(g.select)},
                     {"From", QString::fromUtf8(g.from)},
                     {"WHERE", QString::fromUtf8(g.where)},
                     {"Group By", QString::fromUtf8(g.groupBy)},
                     {"Order By", QString::fromUtf8(g.orderBy)},
                     {"General", 1}},
                    {"Nombre"});
  t.confirmar();
}

int versionEsquema(const QSqlDatabase& db) { return valor(db, QStringLiteral("PRAGMA user_version")).toInt(); }

void aplicarEsquema(const QSqlDatabase& db, int iteracionesClave) {
  const auto& p = pasos();
  for (int v = versionEsquema(db); v < static_cast<int>(p.size()); ++v) {
    Transaccion t(db);
    if (v == 0)
      pasoBase(db, iteracionesClave);
    else
      p[static_cast<size_t>(v)](db);
    ejecutar(db, QStringLiteral("PRAGMA user_version = %1").arg(v + 1));
    t.confirmar();
  }
}

}  // namespace vindaro
