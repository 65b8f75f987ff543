// The census file a club hands in: its rows checked one by one, and the
// file refused whole when it is not one.

#include "app/datos/Datos.h"
#include "web/FicheroCenso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace vindaro;
using namespace vindaro::web;

// A census file with the table made as `crear` says and the rows given
// (seven values each, in the order Club, Codigosocio, Iniciales, Anilla,
// Anio, Color, Sexo).
class FicheroCenso : public ::testing::Test {
 protected:
  // Each fixture instance gets its own temporary folder; `ruta` is declared after `dir`, so the
  // folder exists when `dir.filePath` builds the path.
  QTemporaryDir dir;
  // Only the path is set here: no file exists until `hacer` or a test case writes one.
  QString ruta = dir.filePath(QStringLiteral("censo.mdb"));

  // Opens or creates the SQLite file at `ruta`, runs `crear` unless it is empty, and inserts each
  // row into seven named columns. The default table also has a column `Otra`, which stays null.
  // Its other column names differ only in case from the insert's names, which SQLite accepts.
  void hacer(const std::vector<QVariantList>& filas,
             const QString& crear = QStringLiteral(
                 "CREATE TABLE Censo (club, CODIGOSOCIO, Iniciales, anilla, Anio, color, SEXO, Otra)")) {
    Conexion db(abrirSqlite(ruta));
    if (!crear.isEmpty()) escribir(db.db(), crear);  // none: rows added to the table there
    // All rows go in under one transaction, which `confirmar` commits once the loop ends.
    Transaccion t(db.db());
    for (const auto& f : filas)
      escribir(db.db(), QStringLiteral("INSERT INTO Censo (Club, Codigosocio, Iniciales, Anilla, Anio, Color, Sexo) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               f);
    t.confirmar();
  }
};

// The first row mixes integers and lower-case text, and the second has a zero-padded club and a
// numeric member code, so both conversion paths are checked.
TEST_F(FicheroCenso, UnaFilaValidaDaSusValoresConElTipoEnMayusculasYLosCodigosRellenos) {
  hacer({{101, QStringLiteral("12"), QStringLiteral("esp"), 123, 2012, QStringLiteral("Azul"), QStringLiteral(" m")},
         {QStringLiteral("00202"), 1, QStringLiteral("CAN"), QStringLiteral("45"), QStringLiteral("2014"),
          QStringLiteral("Roja"), QStringLiteral("H")}});
  // The census year is 2014. A ring year of 2012 is accepted because it is not after it.
  const auto r = leerFicheroCensoSubida(ruta, 2014);
  // If an error is set, the streamed message shows its text.
  ASSERT_FALSE(r.error) << r.error->toStdString();
  EXPECT_TRUE(r.noValidas.empty());
  ASSERT_EQ(r.filas.size(), 2u);
  const auto& a = r.filas[0];
  // Rows are numbered from 1 in table order.
  EXPECT_EQ(a.fila, 1);
  // The integer 101 becomes "00101": padded to five digits.
  EXPECT_EQ(a.club, "00101");
  // `codigoSocio` keeps the value as given, while `socio` below is the same code padded to four
  // digits.
  EXPECT_EQ(a.codigoSocio, "12");
  EXPECT_EQ(a.socio, "0012");
  // "esp" is upper-cased, and 123 is padded to seven digits after the type.
  EXPECT_EQ(a.numeroAnilla(), "ESP0000123");
  EXPECT_EQ(a.anio, 2012);
  EXPECT_EQ(a.color, "Azul");
  EXPECT_EQ(a.sexo, 0);  // " m" is a male
  const auto& b = r.filas[1];
  EXPECT_EQ(b.fila, 2);
  EXPECT_EQ(b.club, "00202");
  // The integer 1 becomes "0001".
  EXPECT_EQ(b.socio, "0001");
  EXPECT_EQ(b.numeroAnilla(), "CAN0000045");
  // "H" gives 1.
  EXPECT_EQ(b.sexo, 1);
}

// Each value at and past its limit, one row per case, the census of 2014.
TEST_F(FicheroCenso, CadaValorSeCompruebaEnSuLimite) {
  // 60 characters is the longest colour the reader accepts; 61 is one past it.
  const QString color60(60, QLatin1Char('a')), color61(61, QLatin1Char('a'));
  struct Caso {
    const char* nombre;
    QVariantList fila;
    const char* linea;  // empty: valid
  };
  const QVariant e = QStringLiteral("ESP");
  // Each case comes in pairs where it can: the last valid value next to the first invalid one.
  const std::vector<Caso> casos = {
      {"club de cinco cifras", {99999, 1, e, 1, 2014, "", "M"}, ""},
      {"club de seis cifras", {"123456", 1, e, 1, 2014, "", "M"}, "valor no válido en Club: 123456"},
      {"club vacío", {QVariant(), 1, e, 1, 2014, "", "M"}, "valor no válido en Club: "},
      {"club con comilla", {"001'1", 1, e, 1, 2014, "", "M"}, "valor no válido en Club: 001'1"},
      {"socio de cuatro cifras", {1, "9999", e, 1, 2014, "", "M"}, ""},
      {"socio de cinco cifras", {1, "12345", e, 1, 2014, "", "M"}, "valor no válido en Codigosocio: 12345"},
      {"socio negativo", {1, -3, e, 1, 2014, "", "M"}, "valor no válido en Codigosocio: -3"},
      {"tipo FR", {1, 1, "FR", 1, 2014, "", "M"}, "valor no válido en Iniciales: FR"},
      {"anilla máxima", {1, 1, e, 9999999, 2014, "", "M"}, ""},
      {"anilla de ocho cifras", {1, 1, e, 10000000, 2014, "", "M"}, "valor no válido en Anilla: 10000000"},
      {"anilla cero", {1, 1, e, 0, 2014, "", "M"}, "valor no válido en Anilla: 0"},
      {"anilla con letra", {1, 1, e, "12a", 2014, "", "M"}, "valor no válido en Anilla: 12a"},
      {"anilla real entera", {1, 1, e, 123.0, 2014, "", "M"}, ""},
      {"anilla con decimales", {1, 1, e, 12.5, 2014, "", "M"}, "valor no válido en Anilla: 12.5"},
      {"anilla en bytes", {1, 1, e, QByteArray("\x01\x02"), 2014, "", "M"}, "valor no válido en Anilla: 0x0102"},
      {"año del censo", {1, 1, e, 1, 2014, "", "M"}, ""},
      {"año siguiente", {1, 1, e, 1, 2015, "", "M"}, "valor no válido en Anio: 2015"},
      {"año de dos cifras", {1, 1, e, 1, 14, "", "M"}, "valor no válido en Anio: 14"},
      {"color de 60", {1, 1, e, 1, 2014, color60, "M"}, ""},
      {"color de 61", {1, 1, e, 1, 2014, color61, "M"},
       "valor no válido en Color: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},  // cut at 40
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case starts from a new file, so the table holds exactly the one row inserted next.
    QFile::remove(ruta);
    hacer({c.fila});
    const auto r = leerFicheroCensoSubida(ruta, 2014);
    ASSERT_FALSE(r.error);
    // An empty `linea` means the row must be read and nothing reported.
    if (*c.linea == 0) {
      EXPECT_EQ(r.filas.size(), 1u);
      EXPECT_TRUE(r.noValidas.empty());
    } else {
      EXPECT_TRUE(r.filas.empty());
      ASSERT_EQ(r.noValidas.size(), 1u);
      // The reported line is "Fila " plus the row's position, then the cause.
      EXPECT_EQ(r.noValidas[0], QStringLiteral("Fila 1: ") + QString::fromUtf8(c.linea));
    }
  }
}

// Invalid rows are reported and skipped, while the valid rows after them are still read.
TEST_F(FicheroCenso, LasFilasNoValidasSeNumeranPorSuSitioYNoParanLaLectura) {
  hacer({{1, 1, "ESP", 1, 2014, "", "M"},
         {1, 1, "ESP", "12a", 2014, "", "M"},
         {1, 1, "ESP", 2, 2014, "", "M"},
         {1, 1, "ESP", 3, 2015, "", "M"}});
  const auto r = leerFicheroCensoSubida(ruta, 2014);
  ASSERT_EQ(r.filas.size(), 2u);
  // The second valid row keeps its place in the table, 3, not its place among the valid rows.
  EXPECT_EQ(r.filas[1].fila, 3);
  EXPECT_EQ(r.noValidas,
            (std::vector<QString>{QStringLiteral("Fila 2: valor no válido en Anilla: 12a"),
                                  QStringLiteral("Fila 4: valor no válido en Anio: 2015")}));
}

// A file-level refusal sets `error` and leaves both lists empty, whatever the table holds.
TEST_F(FicheroCenso, UnFicheroQueNoEsUnCensoSeRechazaConSuCausa) {
  const QString pre = QStringLiteral("El fichero de censo no se puede leer: ");
  struct Caso {
    const char* nombre;
    std::function<void()> hacerlo;
    QString causa;
  };
  const std::vector<Caso> casos = {
      {"no existe", [] {}, ruta + " no existe."},
      {"texto",
       [&] {
         QFile f(ruta);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         // Plain text with semicolons: it has no SQLite header, so it must be told as not SQLite.
         f.write("Club;Codigosocio;Iniciales\n00101;12;ESP\n");
       },
       ruta + " no es una base de datos SQLite."},
      {"sin Censo", [&] { hacer({}, QStringLiteral("CREATE TABLE Otra (Club)")); }, ruta + " no tiene la tabla Censo."},
      {"Censo es una vista",
       [&] {
         // The view's recursive query has no end, so reading it would never finish; it must be
         // refused as not being the table Censo.
         hacer({}, QStringLiteral("CREATE VIEW Censo AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                                  "SELECT x AS Club, x AS Codigosocio, 'ESP' AS Iniciales, x AS Anilla, 2014 AS Anio, "
                                  "'' AS Color, 'M' AS Sexo FROM n"));
       },
       ruta + " no tiene la tabla Censo."},
      // The read columns worked out from the row's number: a small file
      // would give as many rows as the engine allows.
      {"columnas leídas calculadas",
       [&] {
         // Each read column is computed from the primary key, so the table stores no census values
         // at all. The expected message names Club.
         hacer({}, QStringLiteral("CREATE TABLE Censo (n INTEGER PRIMARY KEY, Club AS (101), Codigosocio AS (n % 1000), "
                                  "Iniciales AS ('ESP'), Anilla AS (n), Anio AS (2014), Color AS (''), Sexo AS ('M'))"));
       },
       "la tabla Censo de " + ruta + " tiene la columna calculada Club, que un fichero de censo no puede tener."},
      // Every column is read, an ignored one too: each of its values could
      // be as large as the engine allows.
      {"columna ignorada calculada",
       [&] {
         // The virtual column gives 500,000,000 zero bytes for every row, although the file itself
         // stays small.
         hacer({{1, 1, "ESP", 1, 2014, "", "M"}},
               QStringLiteral("CREATE TABLE Censo (Club, Codigosocio, Iniciales, Anilla, Anio, Color, Sexo, "
                              "Relleno BLOB GENERATED ALWAYS AS (zeroblob(500000000)) VIRTUAL)"));
       },
       "la tabla Censo de " + ruta + " tiene la columna calculada Relleno, que un fichero de censo no puede tener."},
      {"columna calculada guardada",
       [&] {
         // A stored computed column is refused too, even though its values sit in the file.
         hacer({{1, 1, "ESP", 1, 2014, "", "M"}},
               QStringLiteral("CREATE TABLE Censo (Club, Codigosocio, Iniciales, Anilla, Anio, Color, Sexo, "
                              "Otra AS (Anilla + 1) STORED)"));
       },
       "la tabla Censo de " + ruta + " tiene la columna calculada Otra, que un fichero de censo no puede tener."},
      {"sin Anio",
       [&] {
         // The table is made without Anio and holds no rows.
         Conexion db(abrirSqlite(ruta));
         escribir(db.db(), QStringLiteral("CREATE TABLE Censo (Club, Codigosocio, Iniciales, Anilla, Color, Sexo)"));
       },
       "a la tabla Censo de " + ruta + " le falta la columna Anio."},
      {"cortado",
       [&] {
         std::vector<QVariantList> filas;
         // 3000 rows with 50-character colours make the file span many pages, so halving it below
         // cuts into the table's data.
         for (int i = 1; i <= 3000; ++i) filas.push_back({1, 1, "ESP", i, 2014, QString(50, 'x'), "M"});
         hacer(filas);
         QFile f(ruta);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_TRUE(f.resize(f.size() / 2));
       },
       ruta + " está dañado."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    QFile::remove(ruta);
    c.hacerlo();
    // The bytes are taken before the read, so the check below can show the reader left the file
    // unchanged. The result is empty when no file exists.
    const QByteArray antes = [&] {
      QFile f(ruta);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto r = leerFicheroCensoSubida(ruta, 2014);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->toStdString(), (pre + c.causa).toStdString());
    EXPECT_TRUE(r.filas.empty());
    EXPECT_TRUE(r.noValidas.empty());
    QFile f(ruta);
    // This check runs only when a file is there; the "no existe" case has none.
    if (f.open(QIODevice::ReadOnly)) {
      EXPECT_EQ(f.readAll(), antes);  // read, never written
    }
  }
}

// The file's size is bounded before it is opened: one row of a census
// padded (beyond what SQLite reads) to the limit itself is read; one byte
// more, or 20 MB, is refused with the file's size and the limit.
TEST_F(FicheroCenso, TamanoHastaElLimite) {
  struct Caso {
    qint64 tamano;
    const char* error;  // null: read
  };
  // 16 × 1024 × 1024 = 16,777,216 bytes.
  const qint64 limite = 16LL * 1024 * 1024;
  // 16,777,217 bytes is 16.000001 MiB, shown with one decimal and a comma as "16,0 MB". 20 MiB
  // shows as "20,0 MB".
  const Caso casos[] = {
      {limite, nullptr},
      {limite + 1, "ocupa 16,0 MB, más de los 16 MB que puede ocupar un fichero de censo."},
      {20LL * 1024 * 1024, "ocupa 20,0 MB, más de los 16 MB que puede ocupar un fichero de censo."},
  };
  // A single row, so the SQLite data is far smaller than any of the sizes below.
  hacer({{101, QStringLiteral("12"), QStringLiteral("ESP"), 123, 2012, QStringLiteral("Azul"), QStringLiteral("M")}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tamano);
    // Growing the same file pads it with zero bytes after SQLite's pages. The cases run in
    // ascending size, from exactly the limit to 20 MiB.
    ASSERT_TRUE(QFile::resize(ruta, c.tamano));
    const auto r = leerFicheroCensoSubida(ruta, 2014);
    if (!c.error) {
      ASSERT_FALSE(r.error) << r.error->toStdString();
      ASSERT_EQ(r.filas.size(), 1u);
      EXPECT_EQ(r.filas[0].numeroAnilla(), "ESP0000123");
    } else {
      ASSERT_TRUE(r.error);
      // In this message the path uses native separators.
      EXPECT_EQ(*r.error, QStringLiteral("El fichero de censo no se puede leer: %1 %2")
                              .arg(QDir::toNativeSeparators(ruta), QString::fromUtf8(c.error)));
      EXPECT_TRUE(r.filas.empty());
    }
  }
}

// The rows a table may have are bounded, not only the file's size (a
// row of small values takes a dozen bytes): a table of the bound's rows,
// half of them not valid, is read whole; one row more is refused.
TEST_F(FicheroCenso, FilasHastaElLimite) {
  // The row limit the reader enforces.
  constexpr int limite = 200000;
  // Creates the default table with no rows; the bulk insert below fills it in one statement.
  hacer({});
  {
    Conexion db(abrirSqlite(ruta));
    // This inserts x = 1 … 200000. Even x gets year 2014 (valid) and odd x gets 2015 (invalid), so
    // there are 100,000 of each.
    escribir(db.db(), QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                                     "INSERT INTO Censo (Club, Codigosocio, Iniciales, Anilla, Anio, Color, Sexo) "
                                     "SELECT 101, 7, 'ESP', x, CASE WHEN x % 2 = 0 THEN 2014 ELSE 2015 END, '', 'M' FROM n")
                          .arg(limite));
  }
  // The file stays within the size limit, so any refusal here would come from the row count and
  // not the size.
  ASSERT_LE(QFileInfo(ruta).size(), 16LL * 1024 * 1024);
  const auto r = leerFicheroCensoSubida(ruta, 2014);
  ASSERT_FALSE(r.error) << r.error->toStdString();
  ASSERT_EQ(r.filas.size(), size_t(limite / 2));
  // The last row, 200000, is even and so valid.
  EXPECT_EQ(r.filas.back().fila, limite);
  EXPECT_EQ(r.filas.back().numeroAnilla(), "ESP0200000");
  ASSERT_EQ(r.noValidas.size(), size_t(limite / 2));
  // The last invalid row is 199999, the last odd number.
  EXPECT_EQ(r.noValidas.back(), "Fila 199999: valor no válido en Anio: 2015");

  // An empty `crear` keeps the existing table, so this adds one row and brings it to 200,001.
  hacer({{101, 7, "ESP", 200001, 2014, "", "M"}}, QString());
  const auto mas = leerFicheroCensoSubida(ruta, 2014);
  ASSERT_TRUE(mas.error);
  // The limit is written with a dot as the thousands separator.
  EXPECT_EQ(*mas.error, QStringLiteral("El fichero de censo no se puede leer: la tabla Censo de %1 tiene más de "
                                       "200.000 filas, las que puede tener como mucho un fichero de censo.")
                            .arg(QDir::toNativeSeparators(ruta)));
  EXPECT_TRUE(mas.filas.empty());
  EXPECT_TRUE(mas.noValidas.empty());
}

}  // namespace
