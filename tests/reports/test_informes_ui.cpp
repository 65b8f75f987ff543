// The user report designer and the preview's layout editing, driven as a
// secretary would: general and user reports, the lists and tabs, the value
// panel, the preview of a user report, and the layout kept with it.

#include "ComandosMenu.h"
#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/impresion/Impresion.h"
#include "fixtures/Pdf.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "reports/Disenador.h"
#include "reports/ui/Imformprn.h"
#include "reports/ui/Informes.h"

#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using informes::Imformprn;
using informes::Informes;

class TestInformesUi : public QObject, PruebaVentana {
  Q_OBJECT

  // A table of six fields, two of them numbers, and a user report over it
  // with 2 data lines, 2 blank lines and totals of `a` and `e`.
  void informeSeisCampos(const QString& nombre = "Seis campos", const QString& definicion = {}) {
    ejecutar(base->db, "CREATE TABLE IF NOT EXISTS n (a INTEGER, b TEXT, c TEXT, d TEXT, e INTEGER, f TEXT, g TEXT)");
    ejecutar(base->db, "DELETE FROM n");
    for (int i = 1; i <= 3; ++i)
      ejecutar(base->db, "INSERT INTO n VALUES (?, ?, 'c', 'd', ?, 'f', 'g')", {i, QStringLiteral("b%1").arg(i), 10 * i});
    Conexion s(informes::abrirCatalogo(base->dir.path()));
    informes::DefinicionInforme d;
    d.Nombre = nombre;
    d.Select = "SELECT a, b, c, d, e, f, g";
    d.From = "FROM n";
    d.OrderBy = "ORDER BY a";
    d.NumeroLineas = 1;
    d.LineasBlanco = 2;
    d.Filtro = {"a", "b", "c", "d", "e", "f"};
    for (const char* c : {"a", "b", "c", "d", "e", "f", "g"})
      d.Condiciones.push_back({"", c, "", QString(c) == "a" || QString(c) == "e" || QString(c) == "g" ? "Si" : "No"});
    d.Definicion = definicion;
    informes::guardarInforme(s, d);
  }
  std::unique_ptr<Informes> abrirDisenador() {
    auto v = std::make_unique<Informes>(sesion);
    if (!v->abrir()) return nullptr;
    mostrarActiva(v.get());
    return v;
  }
  static QPushButton* boton(QWidget* v, int i) { return hijo<QPushButton>(v, QStringLiteral("Command3d1(%1)").arg(i)); }
  static QTableView* rejilla(QWidget* v, const QString& n) { return hijo<QTableView>(v, n); }
  static QStringList lista(QWidget* v, int i) { return filasMostradas(rejilla(v, QStringLiteral("Grid2(%1)").arg(i))); }
  void elegir(Informes* v, const QString& nombre) { elegirTerminadoEn(hijo<QComboBox>(v, "Combo1"), nombre); }
  // "&Aceptar" of "Otros datos...": the preview runs `paso` and then "&Salir".
  void ver(Informes* v, std::function<void(Imformprn&)> paso = {}, int botonVer = 5) {
    alAbrirse<Imformprn>(this, [paso](Imformprn& p) {
      if (paso) paso(p);
      boton(&p, 2)->click();
    });
    boton(v, botonVer)->click();
  }
  QString soporte(const QString& sql) {
    Conexion s(Impresion::abrirBaseSoporte(base->dir.path()));
    return valor(s, sql).toString();
  }

 private slots:
  void init() {
    preparar(fixtures::cargarDiaPequeno);
    FijarHoy([] { return QDate(2026, 5, 16); });
  }
  void cleanup() {
    FijarHoy({});
    terminar();
  }

  void generalSoloSeVeConDisenoYSeGuardaComoDeUsuario() {
    auto v = abrirDisenador();
    QVERIFY(v);
    auto* combo = hijo<QComboBox>(v.get(), "Combo1");
    QVERIFY(combo->count() >= 3);
    elegir(v.get(), "Concursos de la temporada");
    // "&Ver Informe" on a general report: the message and nothing else.
    boton(v.get(), 8)->click();
    QCOMPARE(textos(), QStringList{"Antes de ver este informe debe editar el diseño para seleccionar los datos."});
    QCOMPARE(mensajes[0].titulo, QString("ATENCION"));
    QVERIFY(!hijo<QWidget>(v.get(), "Panel3D7")->isVisible());
    // "&Ver Diseño": all available, none selected, one condition row per field.
    boton(v.get(), 0)->click();
    QVERIFY(hijo<QWidget>(v.get(), "Panel3D7")->isVisible());
    const QStringList campos{"Fecha", "Numero", "Nombre", "Suelta", "Campeonato"};
    QCOMPARE(lista(v.get(), 0), campos);
    QCOMPARE(lista(v.get(), 1), QStringList{""});
    QCOMPARE(filasMostradas(rejilla(v.get(), "Grid1")),
             QStringList({"|Fecha||", "|Numero||", "|Nombre||", "|Suelta||", "|Campeonato||"}));
    boton(v.get(), 3)->click();
    ver(v.get());
    // Under its own name: refused.
    mensajes.clear();
    boton(v.get(), 6)->click();
    QCOMPARE(textos(), QStringList{"No se puede modificar un informe de tipo general."});
    QCOMPARE(mensajes[0].titulo, QString("MODIFICACION"));
    // Under a new name: a user report with the general report's clauses.
    mensajes.clear();
    hijo(v.get(), "Text2(3)")->setText("Mis concursos");
    boton(v.get(), 6)->click();
    QCOMPARE(textos(), QStringList{"¿Añadir el informe : Mis concursos?."});
    QCOMPARE(soporte("SELECT General FROM Informes WHERE Nombre = 'Mis concursos'"), QString("0"));
    for (const char* c : {"\"Select\"", "\"From\"", "\"WHERE\"", "\"Group By\"", "\"Order By\""})
      QCOMPARE(soporte(QStringLiteral("SELECT %1 FROM Informes WHERE Nombre = 'Mis concursos'").arg(c)),
               soporte(QStringLiteral("SELECT %1 FROM Informes WHERE Nombre = 'Concursos de la temporada'").arg(c)));
    QVERIFY(!hijo<QWidget>(v.get(), "Panel3D7")->isVisible());
    QCOMPARE(combo->currentIndex(), -1);
    // It can be viewed at once.
    elegir(v.get(), "Mis concursos");
    int filas = 0;
    ver(v.get(), [&](Imformprn& p) { filas = p.paginacion()->registros(); }, 8);
    QCOMPARE(filas, 2);
    // A general report cannot be deleted.
    mensajes.clear();
    elegir(v.get(), "Concursos de la temporada");
    boton(v.get(), 7)->click();
    QCOMPARE(textos(), QStringList{"No se puede eliminar un informe general."});
    QVERIFY(!soporte("SELECT Nombre FROM Informes WHERE Nombre = 'Concursos de la temporada'").isEmpty());
  }

  void usuarioReemplazadoYBorradoElElegido() {
    informeSeisCampos("Alfa");
    Conexion s(informes::abrirCatalogo(base->dir.path()));
    auto otro = *informes::leerInforme(s, "Socios con su club");
    otro.Nombre = "Beta";
    otro.General = false;
    informes::guardarInforme(s, otro);
    auto v = abrirDisenador();
    QVERIFY(v);
    elegir(v.get(), "Alfa");
    ver(v.get(), {}, 8);
    hijo(v.get(), "Text2(3)")->setText("Beta");
    boton(v.get(), 6)->click();
    QCOMPARE(textos(), QStringList{"¿Modificacar el informe actual?."});
    QCOMPARE(valor(s, "SELECT \"Select\" FROM Informes WHERE Nombre = 'Beta'").toString(),
             QString("SELECT a, b, c, d, e, f, g"));
    // "&Borrar" deletes the report chosen in the list, whatever the name box holds.
    mensajes.clear();
    elegir(v.get(), "Alfa");
    ver(v.get(), {}, 8);
    hijo(v.get(), "Text2(3)")->setText("Beta");
    boton(v.get(), 7)->click();
    QCOMPARE(textos(), QStringList{"Elimniar el informe: Alfa"});
    QVERIFY(!informes::leerInforme(s, "Alfa"));
    QVERIFY(informes::leerInforme(s, "Beta"));
  }

  void pestanasListasYPanelDeValores() {
    auto v = abrirDisenador();
    QVERIFY(v);
    elegir(v.get(), "Concursos de la temporada");
    boton(v.get(), 0)->click();
    auto* tabs = hijo<QTabWidget>(v.get(), "Panel3D3");
    tabs->setCurrentIndex(1);
    QCOMPARE(textos(), QStringList{"Debe seleccionar que datos desea ver."});
    QCOMPARE(tabs->currentIndex(), 0);
    // The empty row of an empty list moves nothing.
    emit rejilla(v.get(), "Grid2(1)")->doubleClicked(rejilla(v.get(), "Grid2(1)")->model()->index(0, 0));
    QCOMPARE(lista(v.get(), 0).size(), 5);
    emit rejilla(v.get(), "Grid2(0)")->doubleClicked(rejilla(v.get(), "Grid2(0)")->model()->index(0, 0));
    QCOMPARE(lista(v.get(), 1), QStringList{"Fecha"});
    tabs->setCurrentIndex(1);
    QCOMPARE(tabs->currentIndex(), 1);

    // The value panel of the date row: a value that is no date keeps it open.
    mensajes.clear();
    auto* grid = rejilla(v.get(), "Grid1");
    emit grid->doubleClicked(grid->model()->index(0, 0));
    auto* panel = hijo<QWidget>(v.get(), "Panel3D5");
    QVERIFY(panel->isVisible());
    hijo(v.get(), "Text2(0)")->setText("nunca");
    hijo(v.get(), "Text2(1)")->setText("1/1/2026");
    boton(v.get(), 4)->click();
    QCOMPARE(textos(), QStringList{"Este dato es una fecha, por favor introduzca una fecha."});
    QCOMPARE(mensajes[0].titulo, QString("ATENCION"));
    QVERIFY(panel->isVisible());
    // "Valor coincidente:" overwrites both values.
    rellenarYSalir(hijo(v.get(), "Text2(2)"), "16/5/2026");
    QCOMPARE(hijo(v.get(), "Text2(0)")->text(), QString("16/5/2026"));
    boton(v.get(), 4)->click();
    QVERIFY(!panel->isVisible());
    QCOMPARE(filasMostradas(grid).value(0), QString("16/05/2026|Fecha|16/05/2026|"));
    // "Totalizar" flips between "Si" and "No".
    emit grid->doubleClicked(grid->model()->index(1, 3));
    QCOMPARE(filasMostradas(grid).value(1), QString("|Numero||Si"));
    emit grid->doubleClicked(grid->model()->index(1, 3));
    QCOMPARE(filasMostradas(grid).value(1), QString("|Numero||No"));

    // Another report hides the design area and the buttons of a shown report.
    ver(v.get());
    QVERIFY(!boton(v.get(), 6)->isHidden());
    elegir(v.get(), "Socios con su club");
    QVERIFY(!hijo<QWidget>(v.get(), "Panel3D7")->isVisible());
    for (const char* b : {"Command3d1(6)", "Command3d1(7)", "SSCommand1"}) QVERIFY2(hijo<QWidget>(v.get(), b)->isHidden(), b);
  }

  void clausulaRechazadaNombraElInforme() {
    Conexion s(informes::abrirCatalogo(base->dir.path()));
    ejecutar(s, "UPDATE Informes SET \"Select\" = 'SELECT NoExiste' WHERE Nombre = 'Socios con su club'");
    auto v = abrirDisenador();
    QVERIFY(v);
    elegir(v.get(), "Concursos de la temporada");
    boton(v.get(), 0)->click();
    elegir(v.get(), "Socios con su club");
    boton(v.get(), 0)->click();
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY2(mensajes[0].texto.contains("Socios con su club"), qPrintable(mensajes[0].texto));
    // The lists stay those of the report designed before.
    QCOMPARE(v->diseno()->informe().Nombre, QString("Concursos de la temporada"));
    QCOMPARE(lista(v.get(), 0).size(), 5);
  }

  void soporteSinInformesNoAbre() {
    {
      Conexion s(Impresion::abrirBaseSoporte(base->dir.path()));
      ejecutar(s, "DROP TABLE Informes");
    }
    QVERIFY(!abrirDisenador());
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(mensajes[0].texto.contains(Impresion::rutaBaseSoporte(base->dir.path())));
    QVERIFY(comandosMenu().contains("MIGeneral"));
  }

  // Six fields on two lines: three columns, four grid lines a record, the
  // totals under their columns, the title from the name box.
  void vistaDeUnInformeDeUsuario() {
    informeSeisCampos();
    auto v = abrirDisenador();
    QVERIFY(v);
    elegir(v.get(), "Seis campos");
    QStringList lineas, totales;
    int columnas = 0;
    QString titulo;
    ver(v.get(), [&](Imformprn& p) {
      auto* g1 = rejilla(&p, "Grid1");
      columnas = g1->model()->columnCount();
      lineas = filasMostradas(g1).mid(0, 5);
      totales = filasMostradas(rejilla(&p, "Grid3"));
      titulo = hijo<QLabel>(&p, "Label2(4)")->text();
    }, 8);
    QCOMPARE(columnas, 3);
    QCOMPARE(lineas, QStringList({"1|b1|c", "d|10|f", "||", "||", "2|b2|c"}));
    QCOMPARE(totales, QStringList{"6||60"});
    QCOMPARE(titulo, QString("Seis campos"));
  }

  // "&Documentos", shown after a preview, does nothing here: it is shown
  // disabled and its hint says why.
  void documentosSinFuncionDeshabilitadoConSuMotivo() {
    informeSeisCampos();
    auto v = abrirDisenador();
    QVERIFY(v);
    elegir(v.get(), "Seis campos");
    ver(v.get(), [](Imformprn&) {}, 8);
    auto* documentos = hijo<QPushButton>(v.get(), "SSCommand1");
    QVERIFY(!documentos->isHidden());  // shown, on its own tab
    QVERIFY(!documentos->isEnabled());
    QVERIFY(documentos->toolTip().startsWith(QStringLiteral("Sin función")));
    QCOMPARE(documentos->statusTip(), documentos->toolTip());
  }

  // The title moved and retitled, a column widened, kept with the report
  // and applied when it is shown again; printed as shown.
  void disenoGuardadoYAplicado() {
    informeSeisCampos();
    auto v = abrirDisenador();
    QVERIFY(v);
    elegir(v.get(), "Seis campos");
    QStringList pagina;
    ver(v.get(), [&](Imformprn& p) {
      auto* titulo = hijo<QLabel>(&p, "Label2(4)");
      QTest::mousePress(titulo, Qt::LeftButton, {}, QPoint(2, 2));
      QTest::mouseRelease(titulo, Qt::LeftButton, {}, QPoint(-40, 30));
      auto* texto = hijo(&p, "Text1");
      texto->clear();
      QTest::keyClicks(texto, "Mi listado");
      QTest::mouseClick(rejilla(&p, "Grid2")->viewport(), Qt::LeftButton, {},
                        rejilla(&p, "Grid2")->visualRect(rejilla(&p, "Grid2")->model()->index(0, 0)).center());
      hijo<QScrollBar>(&p, "VScroll2")->setValue(3000);
      boton(&p, 5)->click();
      hijo<QPushButton>(&p, "Command3d1(7)")->click();
      pagina = fixtures::paginasPdf(p.ultimoPdf());
    }, 8);
    QVERIFY(!pagina.isEmpty());
    QVERIFY2(pagina[0].contains("Mi listado") && !pagina[0].contains("Seis campos"), qPrintable(pagina[0]));
    QVERIFY(v->diseno()->diseno().split('\r').value(8).section('\t', 3).startsWith("3000|"));
    QVERIFY(textos().value(0).startsWith("El listado se ha guardado en"));
    mensajes.clear();
    boton(v.get(), 6)->click();
    QCOMPARE(textos(), QStringList{"¿Modificacar el informe actual?."});
    QVERIFY(soporte("SELECT Definicion FROM Informes WHERE Nombre = 'Seis campos'").contains("Mi listado"));
    elegir(v.get(), "Seis campos");
    QString titulo;
    int ancho = 0;
    ver(v.get(), [&](Imformprn& p) {
      titulo = hijo<QLabel>(&p, "Label2(4)")->text();
      ancho = p.columnas()[0].ancho;
    }, 8);
    QCOMPARE(titulo, QString("Mi listado"));
    QCOMPARE(ancho, 3000);
  }

  void edicionDelDisenoEnLaVista() {
    ejecutar(base->db, "CREATE TABLE t (id INTEGER, nombre TEXT, puntos INTEGER)");
    ejecutar(base->db, "INSERT INTO t VALUES (1, 'Ana', 3)");
    {
      Conexion s(Impresion::abrirBaseSoporte(base->dir.path()));
      ejecutar(s, "UPDATE datos SET linea1 = 'FEDERACION'");
    }
    Imformprn p(sesion, {base->db, "SELECT * FROM t", {}, "Listado", {}, false, {}, {}});
    QVERIFY(p.preparar());
    mostrarActiva(&p);
    auto* titulo = hijo<QLabel>(&p, "Label2(4)");
    auto* texto = hijo(&p, "Text1");
    // Pressing on the title copies it; each key released retitles.
    QTest::mousePress(titulo, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(titulo, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(texto->text(), QString("Listado"));
    QTest::keyClicks(texto, "X");
    QCOMPARE(titulo->text(), QString("ListadoX"));
    // With the page grid selected, typing changes nothing.
    auto clic = [&](const char* grid, int columna) {
      auto* g = rejilla(&p, grid);
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, columna)).center());
    };
    clic("Grid1", 0);
    QTest::keyClicks(texto, "Y");
    QCOMPARE(titulo->text(), QString("ListadoX"));
    // "Derecha" with the headings grid selected: the column in the three grids.
    clic("Grid2", 1);
    hijo<QRadioButton>(&p, "Option3D1(1)")->click();
    QCOMPARE(p.columnas()[1].alineacion, int(informes::Derecha));
    for (const char* g : {"Grid1", "Grid2"})
      QVERIFY2(rejilla(&p, g)->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, g);
    const QString antes = p.GuardarDefinicion();
    QCOMPARE(antes.split('\r').value(9).section('\t', 3), QString("1|1|1|"));
    // Another column: the options follow it, nothing changes.
    clic("Grid1", 0);
    QVERIFY(hijo<QRadioButton>(&p, "Option3D1(1)")->isChecked());
    clic("Grid1", 1);
    QVERIFY(hijo<QRadioButton>(&p, "Option3D1(1)")->isChecked());
    QCOMPARE(p.GuardarDefinicion(), antes);
    // The width bar: 30 nothing, 31 the column in the three grids.
    clic("Grid2", 1);
    auto* barra = hijo<QScrollBar>(&p, "VScroll2");
    barra->setValue(30);
    QCOMPARE(p.GuardarDefinicion(), antes);
    barra->setValue(31);
    QCOMPARE(p.columnas()[1].ancho, 31);
    QCOMPARE(hijo<QLabel>(&p, "Label1")->text(), QString("31"));
    QCOMPARE(rejilla(&p, "Grid1")->columnWidth(1), rejilla(&p, "Grid3")->columnWidth(1));
    // Cancelled dialogs change nothing.
    const QString conAncho = p.GuardarDefinicion();
    alAbrirse<QFontDialog>(this, [](QFontDialog&) {});
    hijo<QPushButton>(&p, "Command3D2(0)")->click();
    alAbrirse<QColorDialog>(this, [](QColorDialog&) {});
    hijo<QPushButton>(&p, "Command3D2(1)")->click();
    QCOMPARE(p.GuardarDefinicion(), conAncho);
    // The letterhead edited returns to the support database's text when the
    // sheet is turned; the title stays.
    auto* membrete = hijo<QLabel>(&p, "Label2(0)");
    QTest::mousePress(membrete, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(membrete, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::keyClicks(texto, "Z");
    QCOMPARE(membrete->text(), QString("FEDERACIONZ"));
    const int ancho = p.geometria().ancho;
    hijo<QRadioButton>(&p, "SSOption1(1)")->click();
    QVERIFY(p.geometria().ancho > ancho);
    QCOMPARE(membrete->text(), QString("FEDERACION"));
    QCOMPARE(titulo->text(), QString("ListadoX"));
    // "&Salir" hands the layout back.
    QVERIFY(!p.disenoDevuelto());
    boton(&p, 2)->click();
    QVERIFY(p.disenoDevuelto());
    QCOMPARE(p.disenoDevuelto()->split('\r').value(4).section('\t', 0, 0), QString("ListadoX"));
  }
};

VINDARO_PRUEBA_VENTANA(TestInformesUi)
#include "test_informes_ui.moc"
