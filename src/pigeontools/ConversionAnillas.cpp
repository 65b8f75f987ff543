/*
 * Converts stored rings of the earlier numeric format in every table listed in kTablasConAnilla,
 * as SQL statements that call three functions this file registers on the SQLite connection. A
 * conversion is described as a Pasada: an SQL expression for the new ring, plus its bound values.
 * pasar runs one UPDATE per table with that expression and counts the changed rows. When an update
 * is refused, choque looks for a converted ring that would repeat a unique key, so the error can
 * name it. registrarFuncionesAnilla must run before any pass, and both public conversions call it
 * first.
 */
#include "pigeontools/ConversionAnillas.h"

#include "app/datos/Datos.h"
#include "pigeontools/NumerosAnilla.h"

#include <QSqlQuery>
#include <QStringList>
#include <sqlite3.h>

namespace vindaro::anillas {

bool esAnillaNumerica(const QString& valor) {
  if (valor.isEmpty()) return false;
  for (QChar c : valor)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

std::optional<QString> anillaNuevoFormato(const QString& valor) {
  if (auto canaria = anillaCanariaDeNumerica(valor)) return canaria;
  if (esAnillaNumerica(valor)) return anillaNacionalDeNumerica(valor);
  return std::nullopt;
}

namespace {

QString textoDe(sqlite3_value* v) {
  // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is that of the
  // UTF-8 text just produced.
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return QString::fromUtf8(t, sqlite3_value_bytes(v));
}

void devolver(sqlite3_context* ctx, const std::optional<QString>& r) {
  if (!r) {
    sqlite3_result_null(ctx);
    return;
  }
  const QByteArray b = r->toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since `b` is destroyed when this returns.
  sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void funcionCanaria(sqlite3_context* ctx, int, sqlite3_value** args) {
  // A NULL ring stays NULL, so the UPDATE's `IS NOT NULL` test leaves that row alone.
  if (sqlite3_value_type(args[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  devolver(ctx, anillaCanariaDeNumerica(textoDe(args[0])));
}

void funcionNacional(sqlite3_context* ctx, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const QString v = textoDe(args[0]);
  // Only a numeric ring gets a national number; anything else yields NULL and the pass skips it.
  devolver(ctx, esAnillaNumerica(v) ? std::optional<QString>(anillaNacionalDeNumerica(v)) : std::nullopt);
}

void funcionNumerica(sqlite3_context* ctx, int, sqlite3_value** args) {
  // Gives 1 or 0 and never NULL, so it can stand directly in a CASE condition; a NULL argument
  // gives 0.
  sqlite3_result_int(ctx, sqlite3_value_type(args[0]) != SQLITE_NULL && esAnillaNumerica(textoDe(args[0])));
}

// A pass of a conversion over one table: the new ring of a row as a SQL
// expression over its columns, NULL for a row the pass leaves alone, with
// the values bound in it. `%1` stands for the ring column.
struct Pasada {
  QString nueva;
  QVariantList valores;
};

QVariantList repetir(const QVariantList& v, int veces) {
  QVariantList r;
  // Each occurrence of the pass expression in a statement needs its own copy of the bound values,
  // in order.
  for (int i = 0; i < veces; ++i) r += v;
  return r;
}

// The columns, besides the ring, of each unique index of the table that
// holds its ring column: the keys a converted ring may collide in.
std::vector<QStringList> clavesConAnilla(const QSqlDatabase& db, const QString& tabla, const QString& anilla) {
  std::vector<QStringList> r;
  // The index and column names are compared without letter case, because SQLite identifiers are
  // case-insensitive.
  for (const Fila& i : filas(db, QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1"),
                             {tabla})) {
    QStringList columnas;
    bool conAnilla = false;
    for (const Fila& c :
         filas(db, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {i.value("name")})) {
      const QString nombre = c.value(QStringLiteral("name")).toString();
      if (nombre.compare(anilla, Qt::CaseInsensitive) == 0)
        conAnilla = true;
      else
        columnas << nombre;
    }
    // Unique indexes that do not contain the ring column are skipped, since converting the ring
    // cannot make them collide.
    if (conAnilla) r.push_back(columnas);
  }
  return r;
}

// After a refused update: the first converted ring whose key exists
// already (in a row the pass leaves, or given to two rows), as the message
// naming it; nothing when no key collides.
std::optional<QString> choque(const QSqlDatabase& db, const TablaConAnilla& t, const Pasada& p) {
  const QString tabla = QString::fromUtf8(t.tabla);
  const QString anilla = QString::fromUtf8(t.anilla);
  const QString anio = QString::fromUtf8(t.anio);
  const QString nueva = p.nueva.arg(ident(anilla));
  for (const QStringList& otras : clavesConAnilla(db, tabla, anilla)) {
    // The converted ring is grouped without letter case, so "esp0001234" and "ESP0001234" count as
    // the same key.
    QStringList columnas, grupo{QStringLiteral("nueva COLLATE NOCASE")};
    for (const QString& c : otras) {
      columnas << ident(c);
      grupo << ident(c);
    }
    const QString resto = columnas.isEmpty() ? QString() : QStringLiteral(", ") + columnas.join(QStringLiteral(", "));
    // The first SELECT gives the new ring of each row the pass changes; the second gives the
    // unchanged ring of each row it leaves. Any key group with more than one row is therefore a
    // collision, whether it is between two converted rows or between a converted row and an
    // untouched one.
    const QString sql =
        QStringLiteral("SELECT nueva, MIN(anio) AS anio FROM ("
                       "SELECT %1 AS nueva, %2 AS anio%3 FROM %4 WHERE %1 IS NOT NULL UNION ALL "
                       "SELECT %5, %2%3 FROM %4 WHERE %1 IS NULL) GROUP BY %6 HAVING COUNT(*) > 1 LIMIT 1")
            .arg(nueva, ident(anio), resto, ident(tabla), ident(anilla), grupo.join(QStringLiteral(", ")));
    // The pass expression appears three times in this query, so the values are bound three times.
    const Fila f = fila(db, sql, repetir(p.valores, 3));
    if (!f.isEmpty())
      return QStringLiteral("%1: la anilla %2 del año %3 ya existe.")
          .arg(tabla, f.value(QStringLiteral("nueva")).toString(), f.value(QStringLiteral("anio")).toString());
  }
  return std::nullopt;
}

// Runs the pass over every ring-bearing table in order; the rows it
// changed in each. Tells `avance` each table as step `hechos` + its place
// of `total`. Throws ErrorBD, naming a colliding ring when there is one.
FilasPorTabla pasar(const QSqlDatabase& db, const Pasada& p, Avance& avance, int hechos, int total) {
  FilasPorTabla r;
  // Progress step `hechos + i` lets two passes share one bar; for example, the second pass over 11
  // tables reports steps 11 to 21 of 22.
  for (size_t i = 0; i < kTablasConAnilla.size(); ++i) {
    const TablaConAnilla& t = kTablasConAnilla[i];
    avance.informar(QStringLiteral("Convirtiendo las anillas de %1...").arg(QString::fromUtf8(t.tabla)),
                    hechos + static_cast<int>(i), total);
    const QString anilla = ident(QString::fromUtf8(t.anilla));
    const QString nueva = p.nueva.arg(anilla);
    try {
      const QSqlQuery q =
          ejecutar(db,
                   QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %3 IS NOT NULL")
                       .arg(ident(QString::fromUtf8(t.tabla)), anilla, nueva),
                   repetir(p.valores, 2));
      r.filas[i] = q.numRowsAffected();
    } catch (const ErrorBD& e) {
      // When the unit is lost, no diagnostic query is attempted and the error goes straight up.
      if (e.unidadPerdida()) throw;
      std::optional<QString> c;
      try {
        c = choque(db, t, p);
      } catch (const ErrorBD&) {
      }
      if (c) throw ErrorBD(*c);
      throw;
    }
  }
  return r;
}

}  // namespace

void registrarFuncionesAnilla(const QSqlDatabase& db) {
  sqlite3* s = manejadorSqlite(db);
  sqlite3_stmt* prueba = nullptr;
  // If this statement prepares, the three functions already exist on the connection and are not
  // registered a second time.
  const int rc = sqlite3_prepare_v2(s, "SELECT anilla_canaria(''), anilla_nacional(''), anilla_numerica('')", -1,
                                    &prueba, nullptr);
  sqlite3_finalize(prueba);
  if (rc == SQLITE_OK) return;
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  if (sqlite3_create_function_v2(s, "anilla_canaria", 1, flags, nullptr, funcionCanaria, nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_create_function_v2(s, "anilla_nacional", 1, flags, nullptr, funcionNacional, nullptr, nullptr,
                                 nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(s, "anilla_numerica", 1, flags, nullptr, funcionNumerica, nullptr, nullptr,
                                 nullptr) != SQLITE_OK)
    throw ErrorBD(QStringLiteral("No se han podido preparar las funciones de anilla: %1")
                      .arg(QString::fromUtf8(sqlite3_errmsg(s))));
}

int FilasPorTabla::total() const {
  int n = 0;
  for (int f : filas) n += f;
  return n;
}

FilasPorTabla convertirRangoCanarias(const QSqlDatabase& db, int anio, qint64 inicial, qint64 final,
                                     Avance& avance) {
  registrarFuncionesAnilla(db);
  // For year 2005 and the range 100 to 200, a stored "0123" casts to 123 and becomes "90000123".
  // Rows of another year, non-numeric rings, and numbers outside the range give NULL and are not
  // changed.
  const Pasada p{QStringLiteral("CASE WHEN \"Año\" = ? AND anilla_numerica(%1) AND CAST(%1 AS INTEGER) BETWEEN ? AND ? "
                                "THEN CAST(90000000 + CAST(%1 AS INTEGER) AS TEXT) END"),
                 {anio, inicial, final}};
  constexpr int kTablas = static_cast<int>(kTablasConAnilla.size());
  Transaccion t(db);
  FilasPorTabla r = pasar(db, p, avance, 0, kTablas);
  // The unit is confirmed only after every table has passed; an exception from pasar leaves this
  // line unreached.
  t.confirmar();
  avance.informar(QStringLiteral("Conversión finalizada."), kTablas, kTablas);
  return r;
}

ConversionNuevoFormato convertirNuevoFormato(const QSqlDatabase& db, Avance& avance) {
  ConversionNuevoFormato r;
  constexpr int kTablas = static_cast<int>(kTablasConAnilla.size());
  try {
    registrarFuncionesAnilla(db);
    Transaccion t(db);
    // The Canary pass runs first, in the same order anillaNuevoFormato tries its two steps.
    r.canarias = pasar(db, {QStringLiteral("anilla_canaria(%1)"), {}}, avance, 0, 2 * kTablas);
    // Set only after the Canary pass has returned, so an error in the first pass leaves `fallida`
    // as Canarias.
    r.fallida = ConversionNuevoFormato::Pasada::Espanolas;
    r.espanolas = pasar(db, {QStringLiteral("anilla_nacional(%1)"), {}}, avance, kTablas, 2 * kTablas);
    t.confirmar();
    avance.informar(QStringLiteral("Conversión finalizada."), 2 * kTablas, 2 * kTablas);
    r.hecha = true;
  } catch (const ErrorBD& e) {
    r.error = e.texto();
    // Counts from a pass that ran before the failure are cleared, because the unit was not
    // confirmed.
    r.canarias = r.espanolas = {};
  }
  return r;
}

}  // namespace vindaro::anillas
