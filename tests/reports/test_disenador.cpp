// The user report designer's logic: the catalogue and its stored rows, the
// design's lists, the ranges bound as values, totals, and the layout text.
#include "reports/Disenador.h"

#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/impresion/Impresion.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::informes;

namespace {

// A report over a table of dates, amounts, names and counts, with a
// computed column, and the same grouped.
struct Rangos {
  // Each Rangos holds its own temporary database with table r; the rows straddle month ends and
  // the 1.5 and 2.5 amounts, so range bounds are tested right at their edges.
  fixtures::BaseTemporal b;
  Rangos() {
    ejecutar(b.db, "CREATE TABLE r (id INTEGER, fecha DATE, importe REAL, nombre TEXT, grupo TEXT)");
    const struct {
      int id;
      const char* fecha;
      double importe;
      const char* nombre;
      const char* grupo;
    } filas[] = {
        {1, "2003-01-31", 1.4, "Alonso", "A"},   {2, "2003-02-01", 1.5, "O'Brien", "A"},
        {3, "2003-02-28", 2.5, "OBrien", "B"},   {4, "2003-03-01", 2.6, "O'Brian", "B"},
        {5, "2003-02-14", 2.0, "Zamora", "B"},
    };
    for (const auto& f : filas)
      ejecutar(b.db, "INSERT INTO r VALUES (?, ?, ?, ?, ?)", {f.id, f.fecha, f.importe, f.nombre, f.grupo});
  }
  // The plain report has the computed column doble, and the grouped one names its aggregates n and
  // total with AS, so conditions can target them; both reports are General.
  static DefinicionInforme informe(bool agrupado = false) {
    DefinicionInforme d;
    d.Nombre = "Prueba";
    if (agrupado) {
      d.Select = "SELECT grupo AS grupo, COUNT(*) AS n, SUM(importe) AS total";
      d.From = "FROM r";
      d.GroupBy = "GROUP BY grupo";
    } else {
      d.Select = "SELECT id, fecha, importe, nombre, importe * 2 AS doble";
      d.From = "FROM r";
      d.OrderBy = "ORDER BY id";
    }
    d.General = true;
    return d;
  }
  // The first column of the rows the request gives.
  QStringList ids(const Diseno& d) {
    // The request's SQL and bound values are run the way the listing runs them, so range results
    // are checked end to end.
    const SolicitudInforme s = d.solicitud(b.db, "t");
    QStringList r;
    for (const auto& f : leerListado(s.db, s.sql, s.valores).filas) r << f[0].toString();
    return r;
  }
};

// Index of the condition row for campo, or -1 when the design has no such row.
int fila(const Diseno& d, const QString& campo) {
  for (size_t i = 0; i < d.condiciones().size(); ++i)
    if (d.condiciones()[i].campo == campo) return static_cast<int>(i);
  return -1;
}

// Moves every available field into the selection, the usual setup before a request is built.
Diseno seleccionarTodo(Diseno d) {
  d.moverTodos(Lista::Disponibles);
  return d;
}

}  // namespace

TEST(CatalogoInformes, GeneralesDeUnSoporteNuevoUnaSolaVez) {
  QTemporaryDir dir;
  {
    // Opening a catalogue in an empty directory creates it with at least three reports, all of
    // them general.
    Conexion s(abrirCatalogo(dir.path()));
    const QStringList nombres = listaInformes(s);
    EXPECT_GE(nombres.size(), 3);
    for (const QString& n : nombres) EXPECT_TRUE(leerInforme(s, n)->General) << n.toStdString();
    // An empty catalogue of an older file gets them once; user reports alone stay alone.
    ejecutar(s, "DELETE FROM Informes");
    // With the table empty, seeding puts back the same general reports.
    sembrarInformesGenerales(s);
    EXPECT_EQ(listaInformes(s), nombres);
    ejecutar(s, "DELETE FROM Informes");
    DefinicionInforme propio;
    propio.Nombre = "Mio";
    propio.Select = "SELECT 1 AS uno";
    guardarInforme(s, propio);
  }
  // Reopening a catalogue that holds only a user report does not add the generals again.
  Conexion s(abrirCatalogo(dir.path()));
  EXPECT_EQ(listaInformes(s), QStringList{"Mio"});
}

TEST(CatalogoInformes, GeneralesSeDisenanYVenEnElDiaDemo) {
  fixtures::BaseTemporal b;
  fixtures::cargarDiaPequeno(b.db);
  Conexion s(abrirCatalogo(b.dir.path()));
  for (const QString& n : listaInformes(s)) {
    // Every general report must build a design over the demo day and, with all its fields
    // selected, return rows.
    Diseno d = seleccionarTodo(Diseno(b.db, *leerInforme(s, n)));
    EXPECT_TRUE(d.lista(Lista::Disponibles).isEmpty()) << n.toStdString();
    const SolicitudInforme sol = d.solicitud(b.db, n);
    EXPECT_FALSE(leerListado(sol.db, sol.sql, sol.valores).filas.empty()) << n.toStdString();
  }
}

TEST(CatalogoInformes, FilasGuardadasYLeidas) {
  QTemporaryDir dir;
  Conexion s(abrirCatalogo(dir.path()));
  ejecutar(s, "DELETE FROM Informes");
  struct Caso {
    const char* que;
    const char* insertar;  // the values of Nombre, General, "Numero lineas", "Lineas Blanco", "Group By", Filtro, nFiltro
    bool general, agrupado;
    int lineas, blanco;
    QStringList filtro;
  } casos[] = {
      {"Numero lineas 0 y 5 en blanco", "'a', 0, 0, 5, ' ', 'X\rY', 2", false, false, 0, 5, {"X", "Y"}},
      {"lineas que no son un número", "'b', 0, 'x', 1, 'GROUP BY c', 'X', 1", false, true, 0, 1, {"X"}},
      {"General nulo: un informe de usuario", "'c', NULL, 2, 0, NULL, 'X\rY\rZ', 2", false, false, 2, 0, {"X", "Y"}},
      {"un general no lee su selección", "'d', 1, 1, 0, ' ', 'X', 1", true, false, 1, 0, {}},
  };
  // Rows are inserted raw to show how leerInforme reads odd stored values: zero or non-numeric
  // line counts, a NULL General (read as a user report), a blank Group By (not grouped), and a
  // CR-separated filter cut to nFiltro entries; a general report skips its stored filter.
  for (const auto& c : casos) {
    ejecutar(s, QStringLiteral("INSERT INTO Informes (Nombre, General, \"Numero lineas\", \"Lineas Blanco\", "
                               "\"Group By\", Filtro, nFiltro) VALUES (%1)")
                    .arg(c.insertar));
    // The report name is the first quoted item in the inserted values.
    const auto d = leerInforme(s, QString(c.insertar).section('\'', 1, 1));
    ASSERT_TRUE(d) << c.que;
    EXPECT_EQ(d->General, c.general) << c.que;
    EXPECT_EQ(d->agrupado(), c.agrupado) << c.que;
    EXPECT_EQ(d->NumeroLineas, c.lineas) << c.que;
    EXPECT_EQ(d->LineasBlanco, c.blanco) << c.que;
    EXPECT_EQ(d->Filtro, c.filtro) << c.que;
  }
  // A saved row has no empty field; it reads back as it was written.
  DefinicionInforme d;
  d.Nombre = "  Nuevo  ";
  d.Select = "SELECT 1 AS uno";
  d.Filtro = {"uno"};
  d.Condiciones = {{"1", "uno", "2", "Si"}};
  d.Definicion = "a\tb\rc";
  guardarInforme(s, d);
  // Empty clauses are stored as a single blank, and the name is trimmed before it is saved.
  EXPECT_EQ(valor(s, "SELECT \"From\" FROM Informes WHERE Nombre = 'Nuevo'").toString(), " ");
  // The name lookup ignores case, so "nuevo" finds "Nuevo".
  const auto leido = leerInforme(s, "nuevo");
  ASSERT_TRUE(leido);
  EXPECT_EQ(leido->Nombre, "Nuevo");
  EXPECT_EQ(leido->Filtro, QStringList{"uno"});
  EXPECT_EQ(leido->Condiciones, d.Condiciones);
  EXPECT_EQ(leido->Definicion, d.Definicion);
  EXPECT_TRUE(borrarInforme(s, "Nuevo"));
  EXPECT_FALSE(leerInforme(s, "Nuevo"));
}

TEST(DisenoInforme, GeneralTodoDisponibleYUnaCondicionPorDato) {
  Rangos r;
  const Diseno d(r.b.db, Rangos::informe());
  const QStringList campos{"id", "fecha", "importe", "nombre", "doble"};
  EXPECT_EQ(d.lista(Lista::Disponibles), campos);
  EXPECT_EQ(d.lista(Lista::DisponiblesOrden), campos);
  EXPECT_TRUE(d.lista(Lista::Seleccionados).isEmpty());
  ASSERT_EQ(d.condiciones().size(), 5u);
  // Each field of the select gets one condition row, with only the field name filled.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(d.condiciones()[i], (FilaCondicion{"", campos[i], "", ""}));
}

TEST(DisenoInforme, MoverDatosYVaciarElDiseno) {
  Rangos r;
  struct Caso {
    const char* que;
    std::function<void(Diseno&)> hacer;
    bool disenoVacio;
  };
  // The saved layout text is cleared by moving a field into or out of the selection, into the
  // order, or by changing the number of lines; taking a field out of the order and the two
  // move-all buttons keep it.
  const std::vector<Caso> casos = {
      {"a la selección", [](Diseno& d) { d.dobleClic(Lista::Disponibles, 0); }, true},
      {"de la selección", [](Diseno& d) { d.dobleClic(Lista::Seleccionados, 0); }, true},
      {"al orden", [](Diseno& d) { d.dobleClic(Lista::DisponiblesOrden, 0); }, true},
      {"fuera del orden", [](Diseno& d) { d.dobleClic(Lista::Orden, 0); }, false},
      {"botón 2", [](Diseno& d) { d.moverTodos(Lista::Seleccionados); }, false},
      {"botón 3", [](Diseno& d) { d.moverTodos(Lista::Disponibles); }, false},
      {"número de líneas", [](Diseno& d) { d.ponerNumeroLineas(1); }, true},
  };
  for (const auto& c : casos) {
    DefinicionInforme i = Rangos::informe();
    i.General = false;
    i.Filtro = {"nombre"};
    i.Orden = {"id"};
    Diseno d(r.b.db, i);
    d.ponerDiseno("x");
    c.hacer(d);
    EXPECT_EQ(d.diseno().isEmpty(), c.disenoVacio) << c.que;
  }
  // The empty row of an empty list moves nothing; a field goes to the end of its partner.
  Diseno d(r.b.db, Rangos::informe());
  // The selection is empty, so a double click on its row 0 moves nothing.
  d.dobleClic(Lista::Seleccionados, 0);
  EXPECT_EQ(d.lista(Lista::Disponibles).size(), 5);
  // Row 3 is nombre; once it leaves, row 0 is id, and each moved field is added at the end of the
  // selection.
  d.dobleClic(Lista::Disponibles, 3);
  d.dobleClic(Lista::Disponibles, 0);
  EXPECT_EQ(d.lista(Lista::Seleccionados), (QStringList{"nombre", "id"}));
  // Move-all appends the remaining available fields, in their order, after those already selected.
  d.moverTodos(Lista::Disponibles);
  EXPECT_EQ(d.lista(Lista::Seleccionados), (QStringList{"fecha", "importe", "doble", "nombre", "id"}));
}

TEST(DisenoInforme, RangosComoValores) {
  Rangos r;
  struct Caso {
    const char* que;
    bool agrupado;
    QString campo, inicio, fin;
    QString inicioMostrado, finMostrado;
    QStringList filas;
  };
  // Date and decimal-comma text is validated and rewritten for display (1/2/2003 becomes
  // 01/02/2003) before it is set as the range; bounds are inclusive, so 1.5 to 2.5 keeps ids 2, 3
  // and 5, and doble 3 to 4 keeps the amounts 1.5 and 2.0.
  const std::vector<Caso> casos = {
      {"sin condición", false, "", "", "", "", "", {"1", "2", "3", "4", "5"}},
      {"fechas", false, "fecha", "1/2/2003", "28/2/2003", "01/02/2003", "28/02/2003", {"2", "3", "5"}},
      {"coma decimal", false, "importe", "1,5", "2,5", "1,5", "2,5", {"2", "3", "5"}},
      {"apóstrofo", false, "nombre", "O'Brien", "O'Brien", "O'Brien", "O'Brien", {"2"}},
      {"columna calculada", false, "doble", "3", "4", "3", "4", {"2", "5"}},
      {"informe agrupado", true, "n", "3", "3", "3", "3", {"B"}},
      {"agrupado por un dato simple", true, "grupo", "A", "A", "A", "A", {"A"}},
  };
  for (const auto& c : casos) {
    Diseno d = seleccionarTodo(Diseno(r.b.db, Rangos::informe(c.agrupado)));
    if (!c.campo.isEmpty()) {
      const int f = fila(d, c.campo);
      QString a = c.inicio, b = c.fin;
      // validarValores returns no message when both bounds are acceptable, and it may rewrite them
      // in place.
      EXPECT_FALSE(validarValores(d.tipoCondicion(f), a, b)) << c.que;
      EXPECT_EQ(a, c.inicioMostrado) << c.que;
      EXPECT_EQ(b, c.finMostrado) << c.que;
      d.ponerRango(f, a, b);
    }
    EXPECT_EQ(r.ids(d), c.filas) << c.que;
  }
}

TEST(DisenoInforme, ValoresDeOtroTipo) {
  const QString numero = "Este dato es de tipo numérico, por favor introduzca un número.";
  const QString fecha = "Este dato es una fecha, por favor introduzca una fecha.";
  struct Caso {
    TipoColumna tipo;
    QString inicio, fin;
    std::optional<QString> mensaje;
  } casos[] = {
      {TipoColumna::Real, "uno", "2", numero}, {TipoColumna::Entero, "1", "", numero},
      {TipoColumna::Fecha, "31/02/2003", "1/3/2003", fecha}, {TipoColumna::Fecha, "", "", std::nullopt},
      {TipoColumna::Texto, "cualquier", "cosa", std::nullopt},
  };
  // Real and Entero refuse text or an empty end; a date must be a real day, but two empty dates
  // pass, and text takes anything.
  for (auto& c : casos) EXPECT_EQ(validarValores(c.tipo, c.inicio, c.fin), c.mensaje) << c.inicio.toStdString();
}

TEST(DisenoInforme, TotalesLineasYErrores) {
  Rangos r;
  Diseno d(r.b.db, Rangos::informe());
  for (int i = 0; i < 3; ++i) d.dobleClic(Lista::Disponibles, 0);  // id, fecha, importe
  d.alternarTotal(fila(d, "importe"));
  d.alternarTotal(fila(d, "doble"));  // marked but not selected: no total
  d.ponerNumeroLineas(1);
  d.ponerLineasBlanco(2);
  const SolicitudInforme s = d.solicitud(r.b.db, "Título");
  // Only importe, the third selected field, gets a total, and both its ordinal and its position
  // are 2.
  ASSERT_EQ(s.totales.size(), 1u);
  EXPECT_EQ(s.totales[0].ordinal, 2);
  EXPECT_EQ(s.totales[0].posicion, 2);
  ASSERT_TRUE(s.usuario);
  // ponerNumeroLineas(1) comes out in the request as lineasDatos 2.
  EXPECT_EQ(s.usuario->lineasDatos, 2);
  EXPECT_EQ(s.usuario->lineasBlanco, 2);
  EXPECT_EQ(s.titulo, "Título");

  // A clause the database refuses names the report.
  DefinicionInforme malo = Rangos::informe();
  malo.Nombre = "Roto";
  malo.Select = "SELECT no_existe";
  // Building the Diseno already runs the clauses against the database, so an unknown column throws
  // ErrorBD, whose text quotes the report name.
  try {
    Diseno x(r.b.db, malo);
    FAIL() << "aceptado";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("\"Roto\"")) << e.texto().toStdString();
  }
}

TEST(DisenoInforme, GuardarConLasClausulasDelElegido) {
  Rangos r;
  DefinicionInforme origen = Rangos::informe();
  origen.Nombre = "General";
  Diseno d(r.b.db, origen);
  d.dobleClic(Lista::Disponibles, 0);
  DefinicionInforme otro = Rangos::informe(true);
  // paraGuardar trims the name, makes the result a user report, takes the clauses of the chosen
  // definition (here the grouped one) and keeps this design's selection as its filter.
  const DefinicionInforme g = d.paraGuardar("  Nuevo ", "desc", otro);
  EXPECT_EQ(g.Nombre, "Nuevo");
  EXPECT_FALSE(g.General);
  EXPECT_EQ(g.consulta(), otro.consulta());
  EXPECT_EQ(g.Filtro, QStringList{"id"});
  EXPECT_EQ(g.Descripcion, "desc");
}

TEST(TextoDiseno, EscritoYAplicado) {
  EstadoDiseno e;
  e.columnas = {{1200, Izquierda}, {2600, Derecha}, {900, Centro}};
  e.etiquetas[4].texto = "Título";
  e.etiquetas[4].tamano = 9.75;
  e.rejillas[0].fuente = "Courier New";
  const QStringList lineas = escribirDiseno(e).split('\r');
  ASSERT_EQ(lineas.size(), 11);
  EXPECT_EQ(lineas[8], "Courier New\t0\t8\t1200|2600|900|");
  EXPECT_EQ(lineas[9].section('\t', 3), "0|1|2|");
  EXPECT_EQ(lineas[4].section('\t', 2, 2), "9.75");

  struct Caso {
    const char* que;
    QString anchos;
    std::vector<int> esperados;
  } casos[] = {
      {"tres de cinco", "1200|2600|900|", {1200, 2600, 900, 40, 50}},
      {"un número sin barra", "700", {700, 700, 700, 700, 700}},
      {"vacío", " ", {10, 20, 30, 40, 50}},
  };
  // Fewer widths than columns set only the first ones, a single number with no bar sets every
  // column, and a blank cell keeps all widths; the other lines apply in every case.
  for (const auto& c : casos) {
    EstadoDiseno x;
    x.columnas = {{10}, {20}, {30}, {40}, {50}};
    QStringList l = lineas;
    l[8] = "Arial\t255\t10\t" + c.anchos;
    aplicarDiseno(l.join('\r'), x);
    std::vector<int> anchos;
    for (const auto& col : x.columnas) anchos.push_back(col.ancho);
    EXPECT_EQ(anchos, c.esperados) << c.que;
    EXPECT_EQ(x.etiquetas[4].texto, "Título") << c.que;
    EXPECT_EQ(x.etiquetas[4].tamano, 9.75) << c.que;
    EXPECT_EQ(x.rejillas[0].color, 255) << c.que;
    EXPECT_EQ(x.columnas[1].alineacion, Derecha) << c.que;
  }
  // Blank cells keep the value.
  EstadoDiseno y;
  y.etiquetas[0].texto = "Membrete";
  aplicarDiseno(" \t \t \t \t ", y);
  EXPECT_EQ(y.etiquetas[0].texto, "Membrete");
  // colorDeValor and valorColor must round-trip a 24-bit colour value.
  EXPECT_EQ(valorColor(colorDeValor(0x123456)), 0x123456);
}
