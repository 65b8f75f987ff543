// The report preview's logic: columns, cells, pages, totals, hiding, the
// print range, the sheet and the support database.
#include "reports/Informe.h"

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "fixtures/AvancePrueba.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::informes;

namespace {

// A listing of `n` rows: a declared INTEGER year, a REAL amount, a
// VARCHAR(50) name and a points column summed per row.
struct ListadoPrueba {
  fixtures::BaseTemporal b;
  explicit ListadoPrueba(int n, double importe = 45.5) {
    ejecutar(b.db, "CREATE TABLE t (id INTEGER, anio INTEGER, importe REAL, nombre VARCHAR(50), puntos INTEGER)");
    Transaccion tr(b.db);
    for (int i = 1; i <= n; ++i)
      ejecutar(b.db, "INSERT INTO t VALUES (?, 2024, ?, ?, ?)", {i, importe, QStringLiteral("P%1").arg(i), 10});
    tr.confirmar();
  }
  std::shared_ptr<const Listado> leer(const QString& sql = "SELECT * FROM t ORDER BY id") {
    return std::make_shared<const Listado>(leerListado(b.db, sql));
  }
};

ColumnaListado texto(int tamano) { return {"t", TipoColumna::Texto, tamano}; }
ColumnaListado numero() { return {"n", TipoColumna::Entero, 0}; }

}  // namespace

TEST(ColumnasInforme, AnchosYAlineaciones) {
  struct Caso {
    const char* que;
    std::vector<ColumnaListado> columnas;
    QString formato;
    std::vector<int> anchos, alineaciones;
  };
  const int rejilla = 11061;
  const std::vector<Caso> casos = {
      {"formato de dos items", {texto(10), texto(10)}, "15^|110<", {864, 6336}, {Centro, Izquierda}},
      {"'>' a la derecha, una cifra a la izquierda", {numero(), numero()}, "10>|10", {576, 576}, {Derecha, Izquierda}},
      {"formato corto: el resto calculado", {texto(0), numero()}, "15^", {864, 200}, {Centro, Derecha}},
      {"formato que suma 0: ignorado", {texto(50)}, "0^", {rejilla - 20}, {Izquierda}},
  };
  for (const auto& c : casos) {
    const auto r = calcularColumnas(c.columnas, c.formato, rejilla);
    ASSERT_EQ(r.size(), c.anchos.size()) << c.que;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].ancho, c.anchos[i]) << c.que << " columna " << i;
      EXPECT_EQ(r[i].alineacion, c.alineaciones[i]) << c.que << " columna " << i;
    }
  }
}

TEST(ColumnasInforme, AnchosCalculadosAntesYDespuesDeEstirar) {
  // Starting widths, read back by stretching onto a grid as wide as their sum.
  struct Caso {
    ColumnaListado col;
    int inicial;
  } casos[] = {{texto(0), 500}, {texto(120), 500}, {texto(50), 660}, {texto(10), 180}, {numero(), 200}};
  for (const auto& c : casos) {
    const auto r = calcularColumnas({c.col}, QString(), c.inicial);
    EXPECT_EQ(r[0].ancho, c.inicial - 20) << c.col.tamano;
  }
  // Without a format the columns fill the grid less 20 twips each.
  const auto r = calcularColumnas({texto(50), numero(), texto(0)}, QString(), 13600);
  int suma = 0;
  for (const auto& c : r) suma += c.ancho + 20;
  EXPECT_NEAR(suma, 13600, 2);
  // Turning the sheet multiplies by the new width over the old, halves to even.
  std::vector<ColumnaHoja> v = {{864, Centro}, {6336, Izquierda}, {5, Izquierda}};
  escalarColumnas(v, 0.5);
  EXPECT_EQ(v[0].ancho, 432);
  EXPECT_EQ(v[1].ancho, 3168);
  EXPECT_EQ(v[2].ancho, 2);  // 2.5 to the even neighbour
}

TEST(ColumnasInforme, TiposDeclaradosYCalculados) {
  fixtures::BaseTemporal b;
  ejecutar(b.db, "CREATE TABLE t (a INTEGER, r REAL, f DATE, s TEXT, v VARCHAR(50))");
  ejecutar(b.db, "INSERT INTO t VALUES (2024, 1.5, '2026-05-16', 'abcdefghij', 'x')");
  ejecutar(b.db, "INSERT INTO t VALUES (2025, 2.5, '2026-05-17', 'abc', 'y')");
  const Listado l = leerListado(b.db, "SELECT a, r, f, s, v, SUM(a) AS total, AVG(r) AS media, a * 1.0 AS entero, "
                                      "s || '' AS calc FROM t GROUP BY a ORDER BY a");
  struct Caso {
    const char* nombre;
    TipoColumna tipo;
    int tamano;
  } casos[] = {{"a", TipoColumna::Entero, 0},      {"r", TipoColumna::Real, 0},     {"f", TipoColumna::Fecha, 0},
               {"s", TipoColumna::Texto, 10},      {"v", TipoColumna::Texto, 50},   {"total", TipoColumna::Entero, 0},
               {"media", TipoColumna::Real, 0},    {"entero", TipoColumna::Entero, 0}, {"calc", TipoColumna::Texto, 10}};
  ASSERT_EQ(l.columnas.size(), std::size(casos));
  for (size_t i = 0; i < std::size(casos); ++i) {
    EXPECT_EQ(l.columnas[i].nombre, casos[i].nombre);
    EXPECT_EQ(l.columnas[i].tipo, casos[i].tipo) << casos[i].nombre;
    EXPECT_EQ(l.columnas[i].tamano, casos[i].tamano) << casos[i].nombre;
  }
  EXPECT_EQ(textoCelda(l.columnas[2].tipo, l.filas[0][2], ""), "16/05/2026");
}

// The read tells the rows read every 1,024 and stops when asked: a stop
// gives nothing, a listing of exactly 1,024 rows is read before any stop
// is asked, and an unasked read gives every row in order.
TEST(LecturaInforme, AvisaCadaMilVeinticuatroFilasYParaCuandoSeLePide) {
  struct Caso {
    int filas;
    int informesAntesDeParar;  // -1: never stops
    bool leido;
    std::vector<int> avisos;  // rows read at each report
  } casos[] = {
      {1024, 0, true, {}},
      {1025, 0, false, {1024}},
      {5000, 2, false, {1024, 2048}},
      {3000, -1, true, {1024, 2048}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.filas);
    ListadoPrueba l(c.filas);
    pruebas::AvancePrueba avance(c.informesAntesDeParar);
    const auto r = leerListado(l.b.db, "SELECT id, nombre FROM t ORDER BY id", {}, avance);
    ASSERT_EQ(r.has_value(), c.leido);
    std::vector<int> avisos;
    for (const auto& i : avance.informes) {
      avisos.push_back(i.hecho);
      EXPECT_EQ(i.total, 0);
    }
    EXPECT_EQ(avisos, c.avisos);
    if (!r) continue;
    ASSERT_EQ(r->filas.size(), static_cast<size_t>(c.filas));
    EXPECT_EQ(r->filas.back()[0].toInt(), c.filas);
    EXPECT_EQ(r->filas.back()[1].toString(), QStringLiteral("P%1").arg(c.filas));
  }
}

// The rows are kept in blocks of 2 MB: a listing whose numbers and texts
// run over several blocks, texts at a block's size and one past it, an
// empty text beside a missing one, read back as they are stored.
TEST(LecturaInforme, CadaCeldaSeLeeTalCualSeGuardoAunqueCruceBloques) {
  fixtures::BaseTemporal b;
  ejecutar(b.db, "CREATE TABLE t (n INTEGER, r REAL, s TEXT, m TEXT)");
  // 70,000 rows of 4 cells: 280,000 numbers of 8 bytes (past one block)
  // and over 2.2 MB of text.
  const int kFilas = 70000;
  const auto numero = [](int i) { return qint64(i) * 1000003 - 5000000000LL; };
  const auto texto = [](int i) { return QStringLiteral("Paloma ñ %1").arg(i, 22, 10, QChar('0')); };
  {
    Transaccion tr(b.db);
    SentenciaRepetida ins(b.db, "INSERT INTO t VALUES (?, ?, ?, ?)");
    for (int i = 0; i < kFilas; ++i) {
      ins.ligar(0, numero(i));
      ins.ligar(1, i + 0.25);
      ins.ligar(2, texto(i));
      ins.ligar(3, i % 3 == 0 ? QVariant() : i % 3 == 1 ? QVariant(QString("")) : QVariant(QString("x")));
      ins.ejecutar();
    }
    tr.confirmar();
  }
  // Texts one byte short of a block (it still fits in one) and of a
  // block's size (kept apart), then small ones after them.
  const QString casiBloque(2 * 1024 * 1024 - 1, u'a'), bloque(2 * 1024 * 1024, u'b');
  ejecutar(b.db, "INSERT INTO t VALUES (1, 1.5, ?, 'tras')", {casiBloque});
  ejecutar(b.db, "INSERT INTO t VALUES (2, 2.5, ?, 'tras')", {bloque});
  ejecutar(b.db, "INSERT INTO t VALUES (3, 3.5, 'corto', 'fin')");

  const Listado l = leerListado(b.db, "SELECT n, r, s, m FROM t ORDER BY rowid");
  ASSERT_EQ(l.filas.size(), size_t(kFilas + 3));
  int fallos = 0;
  for (int i = 0; i < kFilas && fallos < 5; ++i) {
    const auto f = l.filas[size_t(i)];
    const QVariant m = f[3];
    const bool bien = f[0].toLongLong() == numero(i) && f[1].toDouble() == i + 0.25 && f[2].toString() == texto(i) &&
                      m.isNull() == (i % 3 == 0) && m.toString() == (i % 3 == 2 ? "x" : "");
    if (!bien) {
      ++fallos;
      ADD_FAILURE() << "fila " << i << ": " << f[0].toLongLong() << " " << f[1].toDouble() << " "
                    << f[2].toString().toStdString() << " [" << m.toString().toStdString() << "]";
    }
  }
  struct Caso {
    size_t fila;
    QString s, m;
  } casos[] = {{size_t(kFilas), casiBloque, "tras"}, {size_t(kFilas + 1), bloque, "tras"}, {size_t(kFilas + 2), "corto", "fin"}};
  for (const auto& c : casos) {
    EXPECT_TRUE(l.filas[c.fila][2].toString() == c.s) << c.fila << ": " << l.filas[c.fila][2].toString().size();
    EXPECT_EQ(l.filas[c.fila][3].toString(), c.m) << c.fila;
  }
  // An empty text is a text, not a missing value.
  EXPECT_FALSE(l.filas[1][3].isNull());
  EXPECT_EQ(l.columnas[2].tamano, bloque.size());
}

// The blocks of a listing let go are kept for the next ones: a listing read
// into them, or beside another that took some, holds its own cells only.
TEST(LecturaInforme, ListadosLeidosUnoTrasOtroTienenSusPropiasCeldas) {
  ListadoPrueba p(20000);
  { const auto grande = p.leer(); ASSERT_EQ(grande->filas.size(), size_t(20000)); }
  const auto primeras = p.leer("SELECT id, nombre FROM t WHERE id <= 3 ORDER BY id");
  const auto ultimas = p.leer("SELECT id, nombre FROM t WHERE id > 19998 ORDER BY id");
  { const auto otra = p.leer("SELECT nombre, id FROM t WHERE id > 10 ORDER BY id DESC"); }
  const struct {
    std::shared_ptr<const Listado> l;
    QStringList esperado;
  } casos[] = {{primeras, {"1 P1", "2 P2", "3 P3"}}, {ultimas, {"19999 P19999", "20000 P20000"}}};
  for (const auto& c : casos) {
    QStringList leido;
    for (const auto f : c.l->filas) leido << f[0].toString() + " " + f[1].toString();
    EXPECT_EQ(leido, c.esperado);
  }
}

TEST(CeldasInforme, NumerosEnterosSinFormatoYLosDemasConElDeLaMoneda) {
  const QString euros = QStringLiteral(" #,##0.00 € ");
  struct Caso {
    TipoColumna tipo;
    QVariant valor;
    QString formato, texto;
  } casos[] = {
      {TipoColumna::Entero, qint64(2024), euros, "2024"},
      {TipoColumna::Entero, 1250.0, euros, "1250"},
      {TipoColumna::Real, 45.5, euros, "45,50 €"},
      {TipoColumna::Real, 1234.567, "#,##0.00", "1.234,57"},
      {TipoColumna::Real, QVariant(), euros, ""},
      {TipoColumna::Texto, "O'Neill", euros, "O'Neill"},
  };
  for (const auto& c : casos) EXPECT_EQ(textoCelda(c.tipo, c.valor, c.formato), c.texto) << c.valor.toString().toStdString();
}

TEST(PaginasInforme, NumeroDePaginasYUltimaPagina) {
  struct Caso {
    int registros, paginas, primeroUltima, ultimoUltima;
  } casos[] = {{30, 3, 21, 30}, {25, 3, 21, 25}, {20, 2, 11, 20}, {1, 1, 1, 1}};
  for (const auto& c : casos) {
    ListadoPrueba l(c.registros);
    Paginacion p(l.leer(), {}, "#,##0.00 €");
    p.paginar(10);
    EXPECT_EQ(p.NumPaginas(), c.paginas) << c.registros;
    p.ultima();
    EXPECT_EQ(p.PaginaActual(), c.paginas);
    const auto r = p.registrosPagina(p.PaginaActual());
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(l.leer()->filas[size_t(r.front())][0].toInt(), c.primeroUltima) << c.registros;
    EXPECT_EQ(l.leer()->filas[size_t(r.back())][0].toInt(), c.ultimoUltima) << c.registros;
  }
}

TEST(PaginasInforme, BotonesEtiquetaYLineasPorRegistro) {
  ListadoPrueba l(120);
  Paginacion p(l.leer(), {}, "#,##0.00 €");
  p.paginar(10);
  EXPECT_EQ(p.NumPaginas(), 12);
  p.anterior();  // on page 1: nothing
  EXPECT_EQ(p.PaginaActual(), 1);
  p.siguiente();
  p.siguiente();
  EXPECT_EQ(p.etiquetaPagina(), "3/12");
  p.ultima();
  p.siguiente();  // on the last: nothing
  EXPECT_EQ(p.PaginaActual(), 12);

  // A grid of 10 rows: records of 3 data lines, then with one blank line.
  p.paginar(10, 3, 0);
  EXPECT_EQ(p.RegistrosPorPagina(), 3);
  p.paginar(10, 4, 1);
  EXPECT_EQ(p.RegistrosPorPagina(), 2);
  const auto lineas = p.lineasPagina(1);
  ASSERT_EQ(lineas.size(), 10u);
  EXPECT_EQ(lineas[3].registro, -1);  // the blank line after the first record
  EXPECT_EQ(lineas[0].celdas.size(), 2);  // five fields on three lines: two a line

  // A grid too short for one record still takes one a page.
  p.paginar(2, 3, 0);
  EXPECT_EQ(p.RegistrosPorPagina(), 1);
  EXPECT_EQ(p.NumPaginas(), 120);
}

TEST(TotalesInforme, SumasAcumuladasPorPagina) {
  ListadoPrueba l(25);
  ejecutar(l.b.db, "UPDATE t SET puntos = NULL WHERE id = 5");
  // Totals on the points (whole), the amount (REAL) and the name (text).
  Paginacion p(l.leer(), {{4, 4}, {2, 2}, {3, 3}}, "#,##0.00 €");
  p.paginar(10);
  ASSERT_EQ(p.NumPaginas(), 3);
  struct Caso {
    int pagina;
    QString puntos, importe;
  } casos[] = {{1, "90", "455,00 €"}, {2, "190", "910,00 €"}, {3, "240", "1.137,50 €"}};
  for (const auto& c : casos) {
    const QStringList t = p.totalesPagina(c.pagina);
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t[4], c.puntos) << c.pagina;
    EXPECT_EQ(t[2], c.importe) << c.pagina;
    EXPECT_EQ(t[3], "0") << "a total on a text column stays 0";
    EXPECT_EQ(t[0], "");
  }
  // Without totals the page has none.
  Paginacion sin(l.leer(), {}, "#,##0.00 €");
  sin.paginar(10);
  EXPECT_TRUE(sin.totalesPagina(1).isEmpty());
}

// The running totals of a page do not depend on the pages asked before
// it: the last page first, then the first, and again once a record is
// hidden.
TEST(TotalesInforme, SumasDeCualquierPaginaSinPedirLasAnteriores) {
  ListadoPrueba l(25);  // 10 points and 45.5 each
  Paginacion p(l.leer(), {{4, 4}, {2, 2}}, "#,##0.00 €");
  p.paginar(10);
  struct Caso {
    int pagina;
    QString puntos, importe;
  };
  const auto comprobar = [&](const std::vector<Caso>& casos, const char* que) {
    for (const auto& c : casos) {
      const QStringList t = p.totalesPagina(c.pagina);
      ASSERT_EQ(t.size(), 5) << que;
      EXPECT_EQ(t[4], c.puntos) << que << " página " << c.pagina;
      EXPECT_EQ(t[2], c.importe) << que << " página " << c.pagina;
    }
  };
  comprobar({{3, "250", "1.137,50 €"}, {1, "100", "455,00 €"}, {2, "200", "910,00 €"}}, "todos");
  // Hiding P1 leaves 24 records: pages of 10, 10 and 4.
  ASSERT_TRUE(p.ocultar(0));
  ASSERT_EQ(p.NumPaginas(), 3);
  comprobar({{3, "240", "1.092,00 €"}, {1, "100", "455,00 €"}}, "sin P1");
  EXPECT_TRUE(p.totalesPagina(4).size() == 5 && p.totalesPagina(4)[4].isEmpty()) << "no page 4";
}

TEST(OcultarInforme, ComparaLosValoresGuardados) {
  fixtures::BaseTemporal b;
  ejecutar(b.db, "CREATE TABLE t (nombre TEXT, importe REAL)");
  const QVariantList filas[] = {{"O'Neill", 1.0}, {"O'Neill", 1.0}, {"Ana", 1234.567}, {"Ana", 1234.57}, {"Luis", 3.0}};
  for (const auto& f : filas) ejecutar(b.db, "INSERT INTO t VALUES (?, ?)", f);
  auto listado = std::make_shared<const Listado>(leerListado(b.db, "SELECT * FROM t"));
  Paginacion p(listado, {}, "#,##0.00");
  p.paginar(10);
  // The apostrophe and its equal go together.
  EXPECT_TRUE(p.ocultar(0));
  EXPECT_EQ(p.registros(), 3);
  // 1234.567 shows as "1.234,57" like 1234.57, but only the stored value goes.
  EXPECT_EQ(p.lineasPagina(1)[0].celdas[1], "1.234,57");
  EXPECT_TRUE(p.ocultar(2));
  EXPECT_EQ(p.registros(), 2);
  EXPECT_EQ(p.PaginaActual(), 1);
  EXPECT_TRUE(p.ocultar(3));
  EXPECT_FALSE(p.ocultar(4));  // the last one: nothing left
  EXPECT_TRUE(p.vacio());
}

TEST(ImpresionInforme, RangoDePaginas) {
  struct Caso {
    OpcionImpresion opcion;
    QString primera, ultima;
    std::pair<int, int> rango;
  } casos[] = {
      {OpcionImpresion::Todo, "", "", {1, 3}},
      {OpcionImpresion::PaginaActual, "", "", {2, 2}},
      {OpcionImpresion::Paginas, "2", "2.5", {2, 2}},
      {OpcionImpresion::Paginas, "", "", {0, 0}},
      {OpcionImpresion::Paginas, "1abc", "x", {1, 0}},
      {OpcionImpresion::Paginas, "3.5", "7", {4, 7}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(rangoImpresion(c.opcion, 2, 3, c.primera, c.ultima), c.rango) << c.primera.toStdString();
}

TEST(HojaInforme, FormatoDePaginaYMembrete) {
  QTemporaryDir dir;
  Conexion soporte(abrirSoporteInforme(dir.path()));
  {
    Impresora imp(dir.path());
    imp.fijarSalidaPdf();
    const PapelInforme v = prepararPapel(imp, soporte, QString(), false);
    const PapelInforme h = prepararPapel(imp, soporte, QString(), true);
    EXPECT_EQ(v.ancho, 11906);  // A4 of format 6
    EXPECT_GT(h.ancho, v.ancho);
    EXPECT_LT(h.alto, v.alto);
    EXPECT_LT(filasPorPagina(geometriaHoja(h.ancho, h.alto)), filasPorPagina(geometriaHoja(v.ancho, v.alto)));
  }
  // A new support database has an empty letterhead: padded lines.
  EXPECT_FALSE(leerMembrete(soporte).milimetro());
  struct Caso {
    const char* ajuste;
    bool milimetro;
  } casos[] = {{"  MILIMETRO ", true}, {"MILIMETRO", true}, {"milimetro", false}, {"", false}};
  for (const auto& c : casos) {
    ejecutar(soporte, "UPDATE datos SET linea1 = 'Federación', TipoAjusteImpresora = ?", {c.ajuste});
    const Membrete m = leerMembrete(soporte);
    EXPECT_EQ(m.milimetro(), c.milimetro) << c.ajuste;
    EXPECT_EQ(m.lineas[0], "Federación");
  }
  // No row in datos: the letterhead stays blank; no format 6: the printer's paper.
  ejecutar(soporte, "DELETE FROM datos");
  ejecutar(soporte, "DELETE FROM \"Formatos impresora\"");
  EXPECT_EQ(leerMembrete(soporte).lineas, QStringList({"", "", "", ""}));
  Impresora imp(dir.path());
  imp.fijarSalidaPdf();
  EXPECT_FALSE(prepararPapel(imp, soporte, QString(), false).fuentes.has_value());
}

TEST(HojaInforme, SoporteQueNoSirve) {
  struct Caso {
    const char* que;
    std::function<void(const QString& ruta)> estropear;
    const char* esperado;
  } casos[] = {
      {"sin la tabla datos",
       [](const QString& r) { Conexion c(abrirSqlite(r)); ejecutar(c, "DROP TABLE datos"); },
       "le falta la tabla \"datos\""},
      {"sin un campo",
       [](const QString& r) {
         Conexion c(abrirSqlite(r));
         ejecutar(c, "DROP TABLE \"Formatos impresora\"");
         ejecutar(c, "CREATE TABLE \"Formatos impresora\" (Clave INTEGER)");
       },
       "le falta el campo \"Fuente General\""},
      {"no es una base de datos",
       [](const QString& r) {
         QFile f(r);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("esto no es una base de datos");
       },
       "no es una base de datos de Vindaro"},
  };
  for (const auto& c : casos) {
    QTemporaryDir dir;
    { Conexion nueva(abrirSoporteInforme(dir.path())); }
    const QString ruta = Impresion::rutaBaseSoporte(dir.path());
    c.estropear(ruta);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    try {
      Conexion s(abrirSoporteInforme(dir.path()));
      ADD_FAILURE() << c.que;
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(e.texto().contains(ruta)) << e.texto().toStdString();
      EXPECT_TRUE(e.texto().contains(QString::fromUtf8(c.esperado))) << e.texto().toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes) << c.que;
  }
}

TEST(ImpresionInforme, LineaRellenaYEtiquetas) {
  QTemporaryDir dir;
  Impresora imp(dir.path());
  imp.fijarSalidaPdf();
  imp.fijarEscala(Impresora::Escala::Twips);
  imp.fijarFuente("Times New Roman");
  imp.fijarTamanoFuente(8);
  const double espacio = imp.anchoTexto(" ");
  const double ancho = imp.anchoTexto("12");
  // Right-aligned, narrower than its column by less than a blank: no blank.
  const int justo = int(std::round(ancho + espacio * 0.6));
  EXPECT_EQ(lineaRellena(imp, {"12"}, {{justo, Derecha}}), "12");
  // By more than two blanks: blanks before it.
  EXPECT_TRUE(lineaRellena(imp, {"12"}, {{int(ancho + espacio * 3.5), Derecha}}).startsWith("   12"));
  // Left-aligned cells are followed by blanks up to the next column.
  EXPECT_TRUE(lineaRellena(imp, {"a", "b"}, {{600, Izquierda}, {600, Izquierda}}).startsWith("a "));

  // A white label gets no box, another colour a filled one.
  PaginaHoja h;
  EtiquetaHoja blanca{"Blanca", 480, 0};
  EtiquetaHoja gris{"Gris", 480, 2000};
  gris.fondo = QColor(200, 0, 0);
  h.etiquetas = {blanca, EtiquetaHoja{}, EtiquetaHoja{}, EtiquetaHoja{}, gris};
  imprimirPagina(imp, h, false);
  QString error;
  ASSERT_TRUE(imp.finalizarDocumento(&error)) << error.toStdString();
  const QImage pagina = fixtures::imagenPdf(imp.rutaPdf(), dir.path());
  // The share of dark pixels over the start of each label (10 to the
  // millimetre): the filled box darkens nearly all of it, a text alone little.
  auto oscuros = [&](double arribaMm) {
    int n = 0, total = 0;
    for (int x = 86; x < 126; ++x)
      for (int y = int(arribaMm * 10) + 5; y < int(arribaMm * 10) + 30; ++y, ++total)
        if (fixtures::oscuro(pagina, x / 10.0, y / 10.0)) ++n;
    return double(n) / total;
  };
  EXPECT_LT(oscuros(0), 0.5);
  EXPECT_GT(oscuros(2000 * 25.4 / 1440), 0.8);
}

// A number that fills its right-aligned column, or a text that fills its
// left-aligned one, still has a blank before the next column, in both ways
// of printing a row (cell by cell, or one padded line).
TEST(ImpresionInforme, UnBlancoEntreColumnasEnAmbosModos) {
  QTemporaryDir dir;
  Impresora medida(dir.path());
  medida.fijarSalidaPdf();
  medida.fijarEscala(Impresora::Escala::Twips);
  medida.fijarFuente("Times New Roman");
  medida.fijarTamanoFuente(8);
  // A column exactly as wide as its text, and one narrower than it.
  auto justa = [&](const char* t) { return int(std::ceil(medida.anchoTexto(t))); };
  auto estrecha = [&](const char* t) { return int(medida.anchoTexto(t) * 0.8); };
  const struct {
    const char* que;
    QStringList celdas;
    std::vector<ColumnaHoja> columnas;
  } casos[] = {
      {"año justo y color", {"2023", "AZUL"}, {{justa("2023"), Derecha}, {800, Izquierda}}},
      {"año justo y socio", {"2024", "00101"}, {{justa("2024"), Derecha}, {800, Derecha}}},
      {"año estrecho y color", {"2023", "AZUL"}, {{estrecha("2023"), Derecha}, {800, Izquierda}}},
      {"nombre justo y número", {"CARMEN", "12"}, {{justa("CARMEN"), Izquierda}, {justa("12"), Izquierda}}},
      {"centrado justo", {"ROJO", "7"}, {{justa("ROJO"), Centro}, {400, Izquierda}}},
  };
  const double blanco = medida.anchoTexto(" ") * 25.4 / 1440;
  for (const bool milimetro : {true, false}) {
    const std::string modo = milimetro ? " (celdas)" : " (línea)";
    Impresora imp(dir.path());
    imp.fijarSalidaPdf(milimetro ? "celdas" : "linea");
    for (const auto& c : casos) {
      PaginaHoja h;
      h.pagina.izquierda = 500;
      h.pagina.arriba = 500;
      h.pagina.columnas = c.columnas;
      h.pagina.filas = {c.celdas};
      imprimirPagina(imp, h, milimetro);
    }
    QString error;
    ASSERT_TRUE(imp.finalizarDocumento(&error)) << error.toStdString();
    const auto paginas = fixtures::palabrasPdf(imp.rutaPdf());
    ASSERT_EQ(paginas.size(), qsizetype(std::size(casos))) << modo;
    for (size_t i = 0; i < std::size(casos); ++i) {
      const auto& c = casos[i];
      const std::string que = c.que + modo;
      const auto& p = paginas[qsizetype(i)];
      ASSERT_EQ(p.size(), 2) << que << " " << (p.isEmpty() ? "" : p[0].texto.toStdString());
      // The first may lose letters to the blank; the second is whole, apart.
      EXPECT_TRUE(!p[0].texto.isEmpty() && c.celdas[0].startsWith(p[0].texto)) << que << " " << p[0].texto.toStdString();
      EXPECT_EQ(p[1].texto, c.celdas[1]) << que;
      EXPECT_GE(p[1].x - p[0].xFin, blanco * 0.9) << que;
    }
  }
}
