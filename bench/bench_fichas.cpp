// Cost of loading a card record and saving it through the table
// descriptors (the race of the race card: 46 columns of every kind)
// against the same read and write done by hand, one raw sqlite3
// statement each, filling and emptying the same struct. Both run inside
// one transaction undone at the end, so that the disk does not hide the
// difference. Prints the times and their ratio.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "registers/Concursos.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "Informe.h"

#include <memory>

using namespace vindaro;
using namespace vindaro::registros;

namespace {

// Built once on first call: the day's date, then the race number, the order in which both
// hand-written statements bind the key after their other values.
const QVariantList& clave() {
  static const QVariantList c = {fixtures::kFechaDia, fixtures::kConcursoFondo};
  return c;
}

std::unique_ptr<fixtures::BaseTemporal> b;

// Creates the temporary database and loads the small day into it only on the first call, so both
// benchmarks share one database and the fixture cost stays out of every timing.
fixtures::BaseTemporal& base() {
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarDiaPequeno(b->db);
  }
  return *b;
}

// The columns in the descriptor's order, for the statements by hand.
QStringList nombres() {
  QStringList n;
  // The SELECT list and the SET list are both built from this order, and the hand-written reader
  // and writer walk their members in the same order, so a column added to the descriptor must be
  // added to both in the same place.
  for (const auto& c : tablaConcursos().columnas()) n << c.nombre;
  return n;
}

// Byte count divided by two gives UTF-16 code units; a NULL column gives a null string, and text
// that is only blanks also becomes a null string, so the " " that guardarAMano writes for an empty
// field reads back as empty.
QString texto(sqlite3_stmt* s, int i) {
  const auto* t = reinterpret_cast<const char16_t*>(sqlite3_column_text16(s, i));
  const QString v = t ? QString::fromUtf16(t, sqlite3_column_bytes16(s, i) / 2) : QString();
  return v.trimmed().isEmpty() ? QString() : v;
}

// The race read by hand: one statement, each column into its member.
Concurso leerAMano(sqlite3* db, const QByteArray& sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
  const QString fecha = clave()[0].toString(), numero = clave()[1].toString();
  sqlite3_bind_text16(s, 1, fecha.utf16(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text16(s, 2, numero.utf16(), -1, SQLITE_TRANSIENT);
  Concurso c;
  // With no row for the key, the default-constructed race is returned.
  if (sqlite3_step(s) == SQLITE_ROW) {
    int i = 0;
    c.Fecha = QDate::fromString(texto(s, i++), QStringLiteral("yyyy-MM-dd"));
    for (QString* t : {&c.Numero, &c.Nombre, &c.TCampeonato, &c.PuntoSuelta, &c.TConcurso, &c.TSerie}) *t = texto(s, i++);
    c.Duracion = sqlite3_column_int64(s, i++);
    for (QString* t : {&c.HSuelta, &c.HApertura, &c.HCierre}) *t = texto(s, i++);
    c.HCierreUnica = sqlite3_column_int64(s, i++) != 0;
    c.Derby = sqlite3_column_int64(s, i++) != 0;
    for (qint64* n : {&c.PichonAdulta, &c.Total, &c.Competicion, &c.Puntuan, &c.Puntos, &c.Incremento,
                      &c.CompeticionD, &c.PuntuanD, &c.PuntosD, &c.IncrementoD})
      *n = sqlite3_column_int64(s, i++);
    c.Porcentaje = sqlite3_column_double(s, i++);
    c.Metereologia = texto(s, i++);
    c.CodigoApuestaTipo = sqlite3_column_int64(s, i++);
    c.metcal = sqlite3_column_int64(s, i++);
    c.tipres = sqlite3_column_int64(s, i++);
    // Each race day takes three consecutive columns: two times and a decrement.
    for (DiaConcurso& d : c.dias) {
      d.puesta = texto(s, i++);
      d.salida = texto(s, i++);
      d.decremento = sqlite3_column_double(s, i++);
    }
  }
  sqlite3_finalize(s);
  return c;
}

// The race written by hand: one UPDATE of every column by its key.
void guardarAMano(sqlite3* db, const QByteArray& sql, const Concurso& c) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
  int i = 1;
  // Empty text is bound as its placeholder instead: a date that is not valid as "1900-01-01",
  // times as "00:00:00", other text as " "; i is shared with n and advances with every bind, so
  // the bind order must match the SET list.
  auto t = [&](const QString& v, const char* vacio) {
    const QString x = v.isEmpty() ? QString::fromLatin1(vacio) : v;
    sqlite3_bind_text16(s, i++, x.utf16(), -1, SQLITE_TRANSIENT);
  };
  auto n = [&](qint64 v) { sqlite3_bind_int64(s, i++, v); };
  t(c.Fecha.isValid() ? c.Fecha.toString(QStringLiteral("yyyy-MM-dd")) : QString(), "1900-01-01");
  for (const QString* v : {&c.Numero, &c.Nombre, &c.TCampeonato, &c.PuntoSuelta, &c.TConcurso, &c.TSerie}) t(*v, " ");
  n(c.Duracion);
  for (const QString* v : {&c.HSuelta, &c.HApertura, &c.HCierre}) t(*v, "00:00:00");
  n(c.HCierreUnica ? 1 : 0);
  n(c.Derby ? 1 : 0);
  for (qint64 v : {c.PichonAdulta, c.Total, c.Competicion, c.Puntuan, c.Puntos, c.Incremento, c.CompeticionD,
                   c.PuntuanD, c.PuntosD, c.IncrementoD})
    n(v);
  sqlite3_bind_double(s, i++, c.Porcentaje);
  t(c.Metereologia, " ");
  n(c.CodigoApuestaTipo);
  n(c.metcal);
  n(c.tipres);
  for (const DiaConcurso& d : c.dias) {
    t(d.puesta, "00:00:00");
    t(d.salida, "00:00:00");
    sqlite3_bind_double(s, i++, d.decremento);
  }
  // The key goes last, after every column, to fill the WHERE's two placeholders.
  const QString fecha = clave()[0].toString(), numero = clave()[1].toString();
  sqlite3_bind_text16(s, i++, fecha.utf16(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text16(s, i++, numero.utf16(), -1, SQLITE_TRANSIENT);
  sqlite3_step(s);
  sqlite3_finalize(s);
}

void BM_FichaAMano(benchmark::State& state) {
  const QSqlDatabase& db = base().db;
  sqlite3* h = manejadorSqlite(db);
  QStringList asignaciones;
  for (const QString& n : nombres()) asignaciones << ident(n) + QStringLiteral(" = ?");
  // Only the SQL text is built outside the loop; each call still prepares and finalizes its
  // statement, as the descriptor path does on every read and save.
  const QByteArray leer = QStringLiteral("SELECT %1 FROM Concurso WHERE Fecha = ? AND Numero = ?")
                              .arg(nombres().join(QStringLiteral(", ")))
                              .toUtf8();
  const QByteArray guardar = QStringLiteral("UPDATE Concurso SET %1 WHERE Fecha = ? AND Numero = ?")
                                 .arg(asignaciones.join(QStringLiteral(", ")))
                                 .toUtf8();
  // Held open across every iteration and never confirmed, so all the writes share one transaction
  // and no commit to disk is timed.
  Transaccion t(db);
  for (auto _ : state) {
    Concurso c = leerAMano(h, leer);
    // Appending to the name makes every save change the row, and the check after the loop can tell
    // that saving wrote something.
    c.Nombre += QLatin1Char('x');
    guardarAMano(h, guardar, c);
  }
  // Runs after the timed loop, so the check is not part of the measurement.
  if (!leerAMano(h, leer).Nombre.endsWith(QLatin1Char('x'))) state.SkipWithError("la carrera no se guardó");
}

void BM_FichaPorDescriptor(benchmark::State& state) {
  const QSqlDatabase& db = base().db;
  Transaccion t(db);
  for (auto _ : state) {
    Concurso c = tablaConcursos().leer(db, clave()).value();
    c.Nombre += QLatin1Char('x');
    tablaConcursos().guardar(db, c);
  }
  if (!tablaConcursos().leer(db, clave())->Nombre.endsWith(QLatin1Char('x')))
    state.SkipWithError("la carrera no se guardó");
}

BENCHMARK(BM_FichaAMano)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FichaPorDescriptor)->Unit(benchmark::kMicrosecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  // A benchmark that did not run gives no positive time, and the ratio is then skipped; for
  // example, 40 µs by hand and 52 µs by descriptor give 1.30, within the limit of 1.5.
  const double mano = informe.tiempo("BM_FichaAMano"), descriptor = informe.tiempo("BM_FichaPorDescriptor");
  if (mano > 0 && descriptor > 0)
    std::printf("ficha de concurso leída y guardada: a mano %.1f µs, por descriptor %.1f µs, cociente %.2f (máximo 1,5): %s\n",
                mano, descriptor, descriptor / mano, cumple(descriptor / mano <= 1.5));
  benchmark::Shutdown();
  // Released here, before the application object is destroyed at the end of main.
  b.reset();
  return 0;
}
