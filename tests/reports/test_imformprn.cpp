// The report preview driven as a secretary would: pages, hiding, the print
// frame and printing to PDF, the support database, the champion listings
// from the main menu.

#include "ComandosMenu.h"
#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/impresion/Impresion.h"
#include "fixtures/Pdf.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "reports/ui/Imformprn.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>
#include <sys/resource.h>
#include <csignal>

using namespace vindaro;
using namespace vindaro::pruebas;
using informes::Imformprn;
using informes::SolicitudInforme;

// Each slot drives one Imformprn dialog through its indexed child widget names. init prepares the
// shared fixture and pins today's date before every slot, and cleanup undoes both. The helpers
// build the listing and the small sheet first, because abrir returns a shown dialog only when
// preparar succeeds.
class TestImformprn : public QObject, PruebaVentana {
  Q_OBJECT

  // A listing of `n` rows (id, year, name, points) and a support database
  // whose format 6 is a small sheet: 12 rows a page.
  SolicitudInforme solicitud(int n, std::vector<informes::TotalInforme> totales = {}) {
    // The table is created only when missing and then emptied, so a slot can call solicitud twice
    // and get a fresh table each time without CREATE failing.
    ejecutar(base->db, "CREATE TABLE IF NOT EXISTS t (id INTEGER, anio INTEGER, nombre VARCHAR(20), puntos INTEGER)");
    ejecutar(base->db, "DELETE FROM t");
    // For n = 0 no row is inserted, which is how listadoVacioAvisaYNoMuestraNada gets its empty
    // listing.
    for (int i = 1; i <= n; ++i)
      ejecutar(base->db, "INSERT INTO t VALUES (?, 2024, ?, 10)", {i, QStringLiteral("Paloma %1").arg(i)});
    // The query orders by id so pages are predictable: with 12 rows a page, page 2 starts at id
    // 13. The title given here is what Label2(4) and every printed page are checked against.
    return {base->db, "SELECT id, anio, nombre, puntos FROM t ORDER BY id", {}, "Listado de prueba", {}, false, totales, {}};
  }
  // The default 150 by 100 is the sheet that gives 12 rows a page in botonesDePagina;
  // orientacionYHojaQueCabe passes 80 by 100 instead.
  void hojaPequena(double ancho = 150, double alto = 100) {
    Conexion s(Impresion::abrirBaseSoporte(base->dir.path()));
    ejecutar(s, "UPDATE \"Formatos impresora\" SET \"Ancho papel\" = ?, \"Alto papel\" = ? WHERE Clave = 6", {ancho, alto});
    // These letterhead lines are what Label2(0) and each printed page must show.
    ejecutar(s, "UPDATE datos SET linea1 = 'FEDERACION COLOMBOFILA', linea2 = 'Calle del Palomar 1'");
  }
  // Returns null when preparar fails (empty listing, broken support database, cancelled read), so
  // callers check the pointer with QVERIFY before using it.
  std::unique_ptr<Imformprn> abrir(SolicitudInforme s) {
    auto v = std::make_unique<Imformprn>(sesion, std::move(s));
    if (!v->preparar()) return nullptr;
    mostrarActiva(v.get());
    return v;
  }
  // Buttons by index, as the slots use them: 0 first page, 1 previous, 3 next, 4 last, 5
  // "&Imprimir", 7 "&Aceptar", 8 "&Etiquetas".
  static QPushButton* boton(Imformprn* v, int i) { return hijo<QPushButton>(v, QStringLiteral("Command3d1(%1)").arg(i)); }
  static QString etiqueta(Imformprn* v, int i) { return hijo<QLabel>(v, QStringLiteral("Label2(%1)").arg(i))->text(); }
  // Lists the files in the test directory's temp folder. Slots compare its count to show that an
  // empty range, a cancelled read or a failed job leaves no PDF behind.
  QStringList pdfs() const {
    return QDir(base->dir.filePath("temp")).entryList({"*"}, QDir::Files);
  }
  // "&Imprimir", a choice, "&Aceptar".
  QStringList imprimir(Imformprn* v, const QString& opcion, const QString& primera = {}, const QString& ultima = {}) {
    boton(v, 5)->click();
    auto* panel = hijo<QGroupBox>(v, "panel3d3");
    // If "&Imprimir" did not show the frame, the single marker "sin panel" is returned so the
    // caller's comparison fails visibly instead of clicking hidden controls.
    if (!panel->isVisible()) return {"sin panel"};
    // option3d2(0) prints everything, (1) the current page and (2) the range in Cslong1(0) and
    // Cslong1(1). Both boxes are always set, even when the chosen option ignores them.
    hijo<QRadioButton>(v, opcion)->setChecked(true);
    hijo(v, "Cslong1(0)")->setText(primera);
    hijo(v, "Cslong1(1)")->setText(ultima);
    boton(v, 7)->click();
    // An empty ultimoPdf means nothing was printed, and the helper then returns an empty list;
    // otherwise it returns one text per PDF page.
    if (v->ultimoPdf().isEmpty()) return {};
    return fixtures::paginasPdf(v->ultimoPdf());
  }

 private slots:
  void init() {
    preparar();
    // Pins today to 16 May 2026, so the "Fecha:" label and the printed pages have a fixed date.
    FijarHoy([] { return QDate(2026, 5, 16); });
  }
  void cleanup() {
    FijarHoy({});
    terminar();
  }

  void listadoVacioAvisaYNoMuestraNada() {
    // An empty listing makes abrir return null after exactly one warning.
    QVERIFY(!abrir(solicitud(0)));
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].texto, QString("Este informe no contiene ningún dato."));
    QCOMPARE(mensajes[0].titulo, QString("ATENCION"));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
  }

  void botonesDePagina() {
    hojaPequena();
    // 30 rows at 12 a page give pages of 12, 12 and 6, so the label starts at 1/3. The total pair
    // {3, 3} is checked in Grid3's column 3, the points.
    auto v = abrir(solicitud(30, {{3, 3}}));
    QVERIFY(v);
    const auto* p = v->paginacion();
    QCOMPARE(p->RegistrosPorPagina(), 12);
    QCOMPARE(etiqueta(v.get(), 7), QString("1/3"));
    boton(v.get(), 1)->click();  // previous on page 1: nothing
    QCOMPARE(p->PaginaActual(), 1);
    boton(v.get(), 3)->click();
    QCOMPARE(etiqueta(v.get(), 7), QString("2/3"));
    auto* grid = hijo<QTableView>(v.get(), "Grid1");
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("13"));
    // Grid3 holds running totals: 24 rows of 10 points give 240 at the end of page 2, and all 30
    // give 300 on page 3.
    QCOMPARE(hijo<QTableView>(v.get(), "Grid3")->model()->index(0, 3).data().toString(), QString("240"));
    boton(v.get(), 4)->click();
    QCOMPARE(etiqueta(v.get(), 7), QString("3/3"));
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("25"));
    QCOMPARE(grid->model()->index(5, 0).data().toString(), QString("30"));
    // Page 3 has only the 6 records 25 to 30, so grid row 6 is blank.
    QCOMPARE(grid->model()->index(6, 0).data().toString(), QString(""));
    QCOMPARE(hijo<QTableView>(v.get(), "Grid3")->model()->index(0, 3).data().toString(), QString("300"));
    boton(v.get(), 3)->click();  // next on the last: nothing
    QCOMPARE(p->PaginaActual(), 3);
    boton(v.get(), 0)->click();
    QCOMPARE(p->PaginaActual(), 1);
    // The year column is a whole number, not an amount.
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("2024"));
    // Grid2 holds the headers, taken from the query's column names.
    QCOMPARE(hijo<QTableView>(v.get(), "Grid2")->model()->index(0, 2).data().toString(), QString("nombre"));
    QCOMPARE(etiqueta(v.get(), 0), QString("FEDERACION COLOMBOFILA"));
    QCOMPARE(etiqueta(v.get(), 4), QString("Listado de prueba"));
    QCOMPARE(etiqueta(v.get(), 5), QString("Fecha: 16/05/2026"));
  }

  // "&Etiquetas" does nothing here: it is shown disabled, its hint says why.
  void etiquetasSinFuncionDeshabilitadoConSuMotivo() {
    hojaPequena();
    auto v = abrir(solicitud(3));
    QVERIFY(v);
    auto* etiquetas = boton(v.get(), 8);
    QCOMPARE(etiquetas->text(), QStringLiteral("&Etiquetas"));
    QVERIFY(etiquetas->isVisible());
    QVERIFY(!etiquetas->isEnabled());
    QVERIFY(etiquetas->toolTip().startsWith(QStringLiteral("Sin función")));
    QCOMPARE(etiquetas->statusTip(), etiquetas->toolTip());
  }

  void dobleClicOcultaYElUltimoCierra() {
    ejecutar(base->db, "CREATE TABLE t (nombre TEXT, puntos INTEGER)");
    for (const QVariantList& f : {QVariantList{"O'Neill", 1}, QVariantList{"O'Neill", 1}, QVariantList{"Ana", 2}})
      ejecutar(base->db, "INSERT INTO t VALUES (?, ?)", f);
    // Sorted by name descending, grid row 0 is one of the two identical "O'Neill" rows, whose
    // apostrophe must not stop them from matching when hidden.
    auto v = abrir({base->db, "SELECT * FROM t ORDER BY nombre DESC", {}, "Ocultar", {}, false, {}, {}});
    QVERIFY(v);
    auto* grid = hijo<QTableView>(v.get(), "Grid1");
    emit grid->doubleClicked(grid->model()->index(5, 0));  // a blank line: nothing
    QCOMPARE(v->paginacion()->registros(), 3);
    // Double-clicking a record hides it together with its equal, leaving 1 record, Ana, with no
    // message.
    emit grid->doubleClicked(grid->model()->index(0, 0));
    QCOMPARE(v->paginacion()->registros(), 1);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("Ana"));
    QVERIFY(mensajes.empty());
    // Hiding the last record shows its message, hides the dialog and leaves the result Rejected.
    emit grid->doubleClicked(grid->model()->index(0, 1));
    QCOMPARE(textos(), QStringList({"El informe no dispone de datos."}));
    QCOMPARE(mensajes[0].titulo, QString("ATENCION"));
    QVERIFY(!v->isVisible());
    QCOMPARE(v->result(), int(QDialog::Rejected));
  }

  void orientacionYHojaQueCabe() {
    hojaPequena(80, 100);
    auto v = abrir(solicitud(30));
    QVERIFY(v);
    // The dialog is made large enough that neither scroll bar is needed; QTRY_VERIFY waits for the
    // layout to settle.
    v->resize(1000, 900);
    QTRY_VERIFY(!hijo<QScrollBar>(v.get(), "HScroll1")->isVisible());
    QVERIFY(!hijo<QScrollBar>(v.get(), "VScroll1")->isVisible());
    const int ancho = v->geometria().ancho, filas = v->paginacion()->FilasPorPagina();
    const int columna = v->columnas()[2].ancho;
    // Switching to landscape must widen the sheet, fit fewer rows, scale each column by the new
    // width over the old rounded to nearest, and go back to page 1.
    hijo<QRadioButton>(v.get(), "SSOption1(1)")->click();
    QVERIFY(v->geometria().ancho > ancho);
    QVERIFY(v->paginacion()->FilasPorPagina() < filas);
    QCOMPARE(v->columnas()[2].ancho, int(std::nearbyint(columna * double(v->geometria().ancho) / ancho)));
    QCOMPARE(v->paginacion()->PaginaActual(), 1);
  }

  // Each request starts from the defaults: the landscape incidence listing
  // leaves nothing for the next one.
  void cadaPeticionEmpiezaDeCero() {
    auto s = solicitud(3, {{3, 3}});
    // Four column widths with alignment marks, and Orientacion asks for landscape.
    s.FormatoColumnas = "15^|15^|15^|110<";
    s.Orientacion = true;
    {
      auto v = abrir(s);
      QVERIFY(v);
      QVERIFY(v->geometria().ancho > v->geometria().alto);
      // The expected width is the 864 that the column tests give a "15^" column, scaled by this
      // sheet's width over 11906.
      QCOMPARE(v->columnas()[0].ancho, int(std::nearbyint(864 * double(v->geometria().ancho) / 11906)));
      QVERIFY(hijo<QRadioButton>(v.get(), "SSOption1(1)")->isChecked());
    }
    // A default request opened after the landscape one must come back in portrait, with no totals
    // row and no printer chosen, so nothing carries over from the first.
    auto v = abrir(solicitud(3));
    QVERIFY(v);
    QVERIFY(v->geometria().ancho < v->geometria().alto);
    QVERIFY(hijo<QRadioButton>(v.get(), "SSOption1(0)")->isChecked());
    QVERIFY(hijo<QTableView>(v.get(), "Grid3")->model()->rowCount() == 0);
    QVERIFY(v->impresoraElegida().isEmpty());
    int suma = 0;
    // Without a format each column's width plus 20 fills the grid, within 4 allowed for rounding.
    for (const auto& c : v->columnas()) suma += c.ancho + 20;
    QVERIFY(std::abs(suma - v->geometria().rejillaAncho) <= 4);
  }

  void soporteSinTablaDatos() {
    {
      Conexion s(Impresion::abrirBaseSoporte(base->dir.path()));
      ejecutar(s, "DROP TABLE datos");
    }
    // A support database without its datos table makes preparation fail with one message that
    // names the file's path and the missing table.
    QVERIFY(!abrir(solicitud(3)));
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(mensajes[0].texto.contains(Impresion::rutaBaseSoporte(base->dir.path())));
    QVERIFY(mensajes[0].texto.contains("datos"));
  }

  void imprimirTodoYRangos() {
    hojaPequena();
    // The working directory is recorded so the last check can show that printing leaves it
    // unchanged.
    const QString carpeta = QDir::currentPath();
    auto v = abrir(solicitud(30, {{3, 3}}));
    QVERIFY(v);
    const QStringList paginas = imprimir(v.get(), "option3d2(0)");
    QCOMPARE(paginas.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QString& p = paginas[i];
      QVERIFY2(p.contains("FEDERACION COLOMBOFILA") && p.contains("Calle del Palomar 1"), qPrintable(p));
      QVERIFY(p.contains("Listado de prueba"));
      QVERIFY(p.contains("Fecha: 16/05/2026"));
      QVERIFY(p.contains(QStringLiteral("Página:")));
      QVERIFY(p.contains(QStringLiteral("%1/3").arg(i + 1)));
      QVERIFY(p.contains("nombre") && p.contains("puntos"));
      // Page i starts with record i*12+1 and carries the points total up to its last record: 120,
      // 240 and 300.
      QVERIFY2(p.contains(QStringLiteral("Paloma %1").arg(i * 12 + 1)), qPrintable(p));
      QVERIFY2(p.contains(QString::number(std::min(30, (i + 1) * 12) * 10)), qPrintable(p));  // running total
    }
    QVERIFY(paginas[1].contains("Paloma 24") && !paginas[1].contains("Paloma 25"));
    // After printing everything the preview is left on page 3, and Panel3D1 is visible again.
    QCOMPARE(v->paginacion()->PaginaActual(), 3);
    QCOMPARE(etiqueta(v.get(), 7), QString("3/3"));
    QVERIFY(hijo<QWidget>(v.get(), "Panel3D1")->isVisible());

    // "Paginas:" 2 to 2.5: page 2 only.
    const QStringList dos = imprimir(v.get(), "option3d2(2)", "2", "2.5");
    QCOMPARE(dos.size(), 1);
    QVERIFY(dos[0].contains("2/3") && dos[0].contains("Paloma 13"));
    // Both boxes empty: nothing printed, no new file.
    const int antes = pdfs().size();
    QVERIFY(imprimir(v.get(), "option3d2(2)").isEmpty());
    QCOMPARE(pdfs().size(), antes);
    // "Pagina actual": the page shown when "&Aceptar" was pressed.
    boton(v.get(), 0)->click();
    boton(v.get(), 3)->click();
    const QStringList actual = imprimir(v.get(), "option3d2(1)");
    QCOMPARE(actual.size(), 1);
    QVERIFY(actual[0].contains("2/3"));
    QCOMPARE(QDir::currentPath(), carpeta);
  }

  void modosDeImpresion() {
    hojaPequena();
    {
      Conexion s(Impresion::abrirBaseSoporte(base->dir.path()));
      // The padded upper-case value is still read as millimetre mode, the cell-by-cell way of
      // printing.
      ejecutar(s, "UPDATE datos SET TipoAjusteImpresora = '  MILIMETRO '");
    }
    auto v = abrir(solicitud(5));
    QVERIFY(v);
    QVERIFY(v->milimetro());
    const QStringList p = imprimir(v.get(), "option3d2(0)");
    QCOMPARE(p.size(), 1);
    QVERIFY(p[0].contains("Paloma 5"));
  }

  void salirDelMarcoNoImprime() {
    hojaPequena();
    auto v = abrir(solicitud(5));
    QVERIFY(v);
    // Opening the frame and then moving focus from its first page box to the grid must close the
    // frame without printing or any message.
    boton(v.get(), 5)->click();
    auto* panel = hijo<QGroupBox>(v.get(), "panel3d3");
    QVERIFY(panel->isVisible());
    hijo(v.get(), "Cslong1(0)")->setFocus();
    QTRY_VERIFY(hijo(v.get(), "Cslong1(0)")->hasFocus());
    hijo<QTableView>(v.get(), "Grid1")->setFocus();
    QTRY_VERIFY(!panel->isVisible());
    QVERIFY(pdfs().isEmpty());
    QVERIFY(mensajes.empty());
  }

  // A job that fails part-way (the file may not grow past a few pages):
  // its message, no file, and the preview prints again afterwards.
  void trabajoQueFallaNoDejaNada() {
    hojaPequena();
    auto v = abrir(solicitud(300));
    QVERIFY(v);
    // SIGXFSZ is ignored so that writing past the file-size limit fails with an error instead of
    // ending the process. The old limit is restored right after the print so later files are
    // unaffected.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit limite = antes;
    // A 16 KiB cap keeps the PDF of 300 rows, 25 pages, from being written in full.
    limite.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &limite);
    const QStringList fallida = imprimir(v.get(), "option3d2(0)");
    setrlimit(RLIMIT_FSIZE, &antes);
    // The failed job must give an empty result, one critical message and no file, and leave the
    // frame's panel visible. Printing page 1 afterwards must still work.
    QVERIFY(fallida.isEmpty());
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(pdfs().isEmpty());
    QVERIFY(hijo<QWidget>(v.get(), "Panel3D1")->isVisible());
    const QStringList otra = imprimir(v.get(), "option3d2(2)", "1", "1");
    QCOMPARE(otra.size(), 1);
  }

  // A user's report over many rows: the read shows its progress at once,
  // Cancelar stops it, nothing is shown, no message, no file, and the next
  // preview opens as usual.
  void cancelarLaLecturaNoMuestraNada() {
    hojaPequena();
    ejecutar(base->db, "CREATE TABLE grande (id INTEGER, anio INTEGER, nombre VARCHAR(20), puntos INTEGER)");
    // A recursive query fills 500,000 rows, so the read lasts long enough for the 5 ms timer to
    // find the progress dialog.
    ejecutar(base->db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500000) "
                       "INSERT INTO grande SELECT i, 2024, 'Paloma ' || i, i % 7 FROM n");
    SolicitudInforme s{base->db, "SELECT id, anio, nombre, puntos FROM grande ORDER BY nombre", {}, "Grande", {}, false,
                       {}, informes::InformeUsuario{}};
    QString visto;
    bool ocupado = false;
    QTimer reloj;
    // On each tick the timer looks for the visible dialog named progresoInforme. Once its label
    // ends in "registros", it records the label and whether a busy cursor is set, then clicks
    // Cancelar.
    connect(&reloj, &QTimer::timeout, this, [&] {
      for (auto* p : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QProgressDialog*>(p);
        if (!d || d->objectName() != "progresoInforme" || !d->isVisible()) continue;
        if (!d->labelText().endsWith("registros")) continue;  // no row read yet
        visto = d->labelText();
        ocupado = QApplication::overrideCursor() != nullptr;
        for (auto* b : d->findChildren<QPushButton*>())
          if (b->text() == "Cancelar") b->click();
      }
    });
    reloj.start(5);
    auto v = std::make_unique<Imformprn>(sesion, std::move(s));
    // preparar is called directly, not through abrir, so the cancelled dialog is never shown and
    // the result can be checked after the timer stops.
    const bool preparada = v->preparar();
    reloj.stop();
    QVERIFY(!preparada);
    QVERIFY2(visto.startsWith("Leyendo el informe..."), qPrintable(visto));
    QVERIFY(ocupado);
    // A cancelled read leaves no pagination, no message, no file, no override cursor and no
    // visible progress dialog.
    QVERIFY(!v->paginacion());
    QVERIFY(!v->isVisible());
    QVERIFY(mensajes.empty());
    QVERIFY(pdfs().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
    for (auto* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QProgressDialog*>(w) || !w->isVisible());
    // The cancelled dialog is destroyed before the next preview opens, which must then read all 30
    // rows as usual.
    v.reset();

    auto otra = abrir(solicitud(30));
    QVERIFY(otra);
    QCOMPARE(otra->paginacion()->registros(), 30);
  }

  void campeonasDesdeElMenu() {
    const ComandosMenu c = comandosMenu();
    // The menu's command table must include these four names.
    for (const char* n : {"mpalocampinsu", "mnorte", "mcentro", "sur"}) QVERIFY2(c.contains(n), n);
    // No scored rows in championship "04": the empty-listing message.
    c.value("mcentro")(sesion, nullptr);
    // Running the command with a null parent shows only the empty-listing message.
    QCOMPARE(textos(), QStringList({"Este informe no contiene ningún dato."}));
  }
};

// Registers the class as a window test; the moc include supplies the Q_OBJECT code for this file's
// class.
VINDARO_PRUEBA_VENTANA(TestImformprn)
#include "test_imformprn.moc"
