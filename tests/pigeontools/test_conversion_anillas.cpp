// The ring conversions over the eleven ring-bearing tables: the mapping
// each row gets, the range of "Convertir Anillas", and that a collision or
// a failure on any table leaves every table as it was.

#include "BaseTraspaso.h"
#include "fixtures/Fixtures.h"
#include "pigeontools/ConversionAnillas.h"
#include "pigeontools/NumerosAnilla.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::anillas;
using vindaro::pruebas::anillaEnTodas;
using vindaro::pruebas::insertarFila;
using vindaro::pruebas::volcadoAnillas;

namespace {

// The rings of one table for a year, ordered as text by ORDER BY 1, so "1000" comes before "4".
QStringList anillasDe(const QSqlDatabase& db, const TablaConAnilla& t, int anio) {
  QStringList r;
  for (const Fila& f : filas(db, QStringLiteral("SELECT %1 AS a FROM %2 WHERE \"Año\" = ? ORDER BY 1")
                                     .arg(ident(QString::fromUtf8(t.anilla)), ident(QString::fromUtf8(t.tabla))),
                             {anio}))
    r << f.value("a").toString();
  return r;
}

// Each stored value goes into both Paloma and PaloConc under its own year. Those rows are then
// checked against the expected ring, against anillaNuevoFormato, and against a second conversion
// that must change nothing.
TEST(ConversionNuevoFormato, CadaValorToma_SuAnillaYUnaSegundaPasadaNoCambiaNada) {
  struct Caso {
    const char* guardada;
    const char* esperada;
  } casos[] = {
      {"90000123", "CAN0000123"}, {"9000012", "ESP9000012"}, {"123", "ESP0000123"},
      {"12345678", "ESP2345678"}, {"CAN0000124", "CAN0000124"}, {"ESP0000125", "ESP0000125"},
      {"POR0001234", "POR0001234"}, {" ", " "},
  };
  fixtures::BaseTemporal b;
  int i = 0;
  for (const Caso& c : casos) {
    // Years apart, so that no two converted rings collide.
    insertarFila(b.db, "Paloma", {{"NAnilla", c.guardada}, {"Año", 2000 + i}, {"NAnillaP", "123"}, {"NAnillaM", "90000123"}});
    insertarFila(b.db, "PaloConc", {{"Paloma", c.guardada}, {"Año", 2000 + i}});
    ++i;
  }
  // Only "90000123" counts as canarian, and "9000012", "123" and "12345678" count as Spanish; the
  // values that are already formatted and the blank value are counted in neither.
  const ConversionNuevoFormato r = convertirNuevoFormato(b.db);
  ASSERT_TRUE(r.hecha) << r.error.toStdString();
  EXPECT_EQ(r.canarias.total(), 2);   // one row in each table
  EXPECT_EQ(r.espanolas.total(), 6);  // three values, two tables
  i = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardada);
    for (const char* tabla : {"Paloma", "PaloConc"}) {
      const QString col = QString(tabla) == "Paloma" ? "NAnilla" : "Paloma";
      // Each case has its own year, so the year alone picks out its row.
      const QString ahora = valor(b.db, QStringLiteral("SELECT %1 FROM %2 WHERE \"Año\" = ?").arg(col, tabla), {2000 + i}).toString();
      EXPECT_EQ(ahora, c.esperada) << tabla;
      // The ring functions map the value alike.
      EXPECT_EQ(anillaNuevoFormato(c.guardada).value_or(c.guardada), ahora);
    }
    ++i;
  }
  // Sire and dam keep their rings.
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Paloma WHERE NAnillaP = '123' AND NAnillaM = '90000123'").toInt(), i);
  // A snapshot of every ring table, so that the second pass can be shown to leave them identical.
  const QStringList convertidas = volcadoAnillas(b.db);
  const ConversionNuevoFormato otra = convertirNuevoFormato(b.db);
  ASSERT_TRUE(otra.hecha);
  EXPECT_EQ(otra.canarias.total() + otra.espanolas.total(), 0);
  EXPECT_EQ(volcadoAnillas(b.db), convertidas);
}

TEST(ConversionNuevoFormato, ChoqueOFalloEnCualquierTablaNoCambiaNinguna) {
  struct Caso {
    const char* caso;
    const char* preparar;
    ConversionNuevoFormato::Pasada fallida;
    QString error;  // empty: the database's own text
  } casos[] = {
      {"anilla convertida que ya existe", "INSERT INTO Paloma (NAnilla, \"Año\") VALUES ('ESP0000123', 2005)",
       ConversionNuevoFormato::Pasada::Espanolas, "Paloma: la anilla ESP0000123 del año 2005 ya existe."},
      {"canaria que ya existe", "INSERT INTO PaloConc (Fecha, Paloma, \"Año\") VALUES ('2005-05-01', 'CAN0000123', 2005)",
       ConversionNuevoFormato::Pasada::Canarias, "PaloConc: la anilla CAN0000123 del año 2005 ya existe."},
      {"sexta tabla rechazada",
       "CREATE TRIGGER rechazo BEFORE UPDATE ON PaloConc WHEN NEW.Paloma LIKE 'ESP%' "
       "BEGIN SELECT RAISE(ABORT, 'rechazada'); END",
       ConversionNuevoFormato::Pasada::Espanolas, QString()},
      {"transacción deshecha",
       "CREATE TRIGGER rechazo BEFORE UPDATE ON PaloConc WHEN NEW.Paloma LIKE 'ESP%' "
       "BEGIN SELECT RAISE(ROLLBACK, 'deshecha'); END",
       ConversionNuevoFormato::Pasada::Espanolas, QString()},
  };
  // A fresh database for each case, so that one case's trigger or extra row cannot reach the next.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    fixtures::BaseTemporal b;
    // Both rings 123 and 90000123 of 2005 sit in every ring table, giving a Spanish and a canarian
    // pass something to convert.
    anillaEnTodas(b.db, "123", 2005);
    anillaEnTodas(b.db, "90000123", 2005);
    ejecutar(b.db, c.preparar);
    const QStringList antes = volcadoAnillas(b.db);
    const ConversionNuevoFormato r = convertirNuevoFormato(b.db);
    EXPECT_FALSE(r.hecha);
    EXPECT_EQ(r.fallida, c.fallida);
    // Trigger cases cannot predict the database's message, so only a non-empty error is required.
    if (!c.error.isEmpty())
      EXPECT_EQ(r.error, c.error);
    else
      EXPECT_FALSE(r.error.isEmpty());
    // The whole dump must match, which shows that tables converted before the failing one were
    // also restored.
    EXPECT_EQ(volcadoAnillas(b.db), antes);
  }
}

TEST(ConvertirRango, MarcaComoCanariasLasAnillasDelRangoYAnioComparadasComoNumeros) {
  fixtures::BaseTemporal b;
  for (const char* a : {"4", "5", "7", "99", "100", "1000", "0050", "ESP0000007"}) anillaEnTodas(b.db, a, 2005);
  anillaEnTodas(b.db, "7", 2006);
  // Only some serials of 123..125 exist in the pigeon register.
  anillaEnTodas(b.db, "123", 2005);
  insertarFila(b.db, "Paloma", {{"NAnilla", "125"}, {"Año", 2005}});

  struct Caso {
    qint64 inicial, final;
    int paloma;  // rows changed in the pigeon register
  } casos[] = {{5, 100, 5}, {123, 125, 2}, {123, 125, 0}, {5, 100, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(QString("%1-%2").arg(c.inicial).arg(c.final).toStdString());
    const FilasPorTabla r = convertirRangoCanarias(b.db, 2005, c.inicial, c.final);
    // The last count in filas is the one compared with the Paloma figure.
    EXPECT_EQ(r.filas.back(), c.paloma);
  }
  for (const auto& t : kTablasConAnilla) {
    SCOPED_TRACE(t.tabla);
    QStringList esperadas{"1000", "4", "90000005", "90000007", "90000050", "90000099", "90000100", "90000123",
                          "ESP0000007"};
    // Only Paloma received 125 of 2005, so in text order its converted ring falls between 90000123
    // and ESP0000007.
    if (QString(t.tabla) == "Paloma") esperadas.insert(8, "90000125");
    EXPECT_EQ(anillasDe(b.db, t, 2005), esperadas);
    EXPECT_EQ(anillasDe(b.db, t, 2006), QStringList{"7"});
  }
}

TEST(ConvertirRango, ChoqueOFalloNoCambiaNinguna) {
  // In the first case Paloma already holds 90000123 of 2005, so converting 123 collides. In the
  // second case a trigger aborts every PaloConc update.
  for (const char* preparar : {"INSERT INTO Paloma (NAnilla, \"Año\") VALUES ('90000123', 2005)",
                               "CREATE TRIGGER rechazo BEFORE UPDATE ON PaloConc BEGIN SELECT RAISE(ABORT, 'no'); END"}) {
    SCOPED_TRACE(preparar);
    fixtures::BaseTemporal b;
    anillaEnTodas(b.db, "123", 2005);
    ejecutar(b.db, preparar);
    const QStringList antes = volcadoAnillas(b.db);
    try {
      convertirRangoCanarias(b.db, 2005, 123, 123);
      // Reaching this line means no ErrorBD was thrown, so the conversion went through.
      ADD_FAILURE() << "convertida";
    } catch (const ErrorBD& e) {
      // Only the collision case has a known message; the trigger case is checked by the dump
      // alone.
      if (QString(preparar).startsWith("INSERT")) {
        EXPECT_EQ(e.texto(), "Paloma: la anilla 90000123 del año 2005 ya existe.");
      }
    }
    EXPECT_EQ(volcadoAnillas(b.db), antes);
  }
}

}  // namespace
