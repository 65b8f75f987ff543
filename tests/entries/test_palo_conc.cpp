// The entries form driven as a secretary would on the small race day
// (races 51 and 52 of 16/05/2026): typing the date and race number,
// opening a race or the whole date, the quick search, deleting a pigeon
// from one race and then the other, and emptying a race.

#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Mensajes.h"
#include "entries/PanelConcursos.h"
#include "entries/ui/ModeloEntradas.h"
#include "entries/ui/PaloConc.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using entradas::PaloConc;

class TestPaloConc : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  std::unique_ptr<PaloConc> abrir() { return abrirVentana<PaloConc>(sesion); }
  static void teclearFecha(PaloConc* v, const QString& fecha) { teclearIntro(v->cajaFecha(), fecha); }
  static void abrirNumero(PaloConc* v, const QString& fecha, const QString& numero) {
    teclearFecha(v, fecha);
    v->cajaNumero()->setFocus();
    v->cajaNumero()->clear();
    QTest::keyClicks(v->cajaNumero(), numero);
    QTest::keyClick(v->cajaNumero(), Qt::Key_Return);
  }
  // The row of the grid that shows a pigeon, or -1.
  static int filaDe(PaloConc* v, const QString& clave) {
    const auto& f = v->modeloEntradas()->filas();
    for (size_t i = 0; i < f.size(); ++i)
      if (f[i].clave() == clave) return int(i);
    return -1;
  }
  int carrerasDe(const QString& anilla) {
    return valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE Paloma = ?", {anilla}).toInt();
  }
  int entradasDe(const QString& anilla) {
    return valor(base->db, "SELECT COUNT(*) FROM PaloConc WHERE Paloma = ?", {anilla}).toInt();
  }
  // A pigeon of the day entered in both races.
  QString palomaDeDos() {
    return valor(base->db,
                 "SELECT Paloma FROM PaloSeri GROUP BY Paloma, \"Año\" HAVING COUNT(*) = 2 ORDER BY Paloma LIMIT 1")
        .toString();
  }

 private slots:
  void init() {
    preparar(fixtures::cargarDiaPequeno);
  }
  void cleanup() {
    terminar();
  }

  void unConcursoYLaFechaEntera() {
    auto v = abrir();
    QVERIFY(!v->botonEliminar()->isEnabled());
    QVERIFY(!v->botonVaciar()->isEnabled());
    abrirNumero(v.get(), "16052026", "51");
    QCOMPARE(textos(), QStringList());
    QVERIFY(v->marcoEntradas()->isVisible());
    QCOMPARE(v->modeloEntradas()->rowCount(), fixtures::kEntradasVelocidad);
    QCOMPARE(v->listaConcursos()->model()->rowCount(), 1);
    QCOMPARE(sesion.concurso, ClaveConcurso::de("16/05/2026", "51"));
    QVERIFY(v->botonEliminar()->isEnabled());

    abrirNumero(v.get(), "16052026", "");
    QCOMPARE(v->modeloEntradas()->rowCount(), fixtures::kPalomasDiaPequeno);
    QCOMPARE(v->listaConcursos()->model()->rowCount(), 2);
    const int f = filaDe(v.get(), palomaDeDos() + "-" +
                                      valor(base->db, "SELECT \"Año\" FROM PaloSeri WHERE Paloma = ?", {palomaDeDos()})
                                          .toString());
    QVERIFY(f >= 0);
    QVERIFY(v->modeloEntradas()->filas()[f].textos.textoModalidad().contains("(51/"));
    QVERIFY(v->modeloEntradas()->filas()[f].textos.textoModalidad().contains("(52/"));
    QCOMPARE(v->panelConcursos()->isVisible(), false);
    QCOMPARE(v->modeloPanel()->rowCount(), 2);
  }

  // The date's Enter lists its races and goes on to the race number box,
  // so that a number typed next is kept; its Enter opens that race.
  void introEnLaFechaPasaAlNumero() {
    auto v = abrir();
    v->cajaFecha()->setFocus();
    intro("16052026");
    QCOMPARE(QApplication::focusWidget(), v->cajaNumero());
    QCOMPARE(v->listaConcursos()->model()->index(1, 0).data().toString(), QStringLiteral("52"));
    intro("52");
    QCOMPARE(v->cajaNumero()->text(), QStringLiteral("52"));
    QCOMPARE(textos(), QStringList());
    QCOMPARE(sesion.concurso, ClaveConcurso::de("16/05/2026", "52"));
    QVERIFY(v->marcoEntradas()->isVisible());
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(0));
  }

  // A race is picked from the date's list, a Tab away from the race number
  // box after the date's Enter: a click or Enter on a race copies its
  // number into the race number box and focuses it, whose Enter opens it.
  void elegirEnLaListaDeConcursos_data() {
    QTest::addColumn<bool>("clic");
    QTest::newRow("Intro") << false;
    QTest::newRow("clic") << true;
  }
  void elegirEnLaListaDeConcursos() {
    QFETCH(bool, clic);
    auto v = abrir();
    teclearFecha(v.get(), "16052026");
    QTableView* lista = v->listaConcursos();
    QCOMPARE(QApplication::focusWidget(), v->cajaNumero());
    QTest::keyClick(v->cajaNumero(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), lista);
    QCOMPARE(lista->palette().color(QPalette::Base), QColor(Qt::cyan));
    QCOMPARE(lista->model()->index(1, 0).data().toString(), QStringLiteral("52"));
    if (clic) {
      QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(1, 1)).center());
    } else {
      QTest::keyClick(lista, Qt::Key_Down);
      QTest::keyClick(lista, Qt::Key_Return);
    }
    QCOMPARE(v->cajaNumero()->text(), QStringLiteral("52"));
    QCOMPARE(QApplication::focusWidget(), v->cajaNumero());
    QTest::keyClick(v->cajaNumero(), Qt::Key_Return);
    QCOMPARE(sesion.concurso, ClaveConcurso::de("16/05/2026", "52"));
    QCOMPARE(textos(), QStringList());
  }

  // The input line's pieces stand under their columns' headings, each
  // within its column, also after a column is widened; "Pichón" shows
  // whole in its box.
  void lineaBajoSusColumnas() {
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "51");
    QTableView* t = v->rejillaEntradas();
    QHeaderView* h = t->horizontalHeader();
    const struct {
      const char* pieza;
      int columna;
    } piezas[] = {{"MaskEdBox2_0", 0}, {"MaskEdBox2_1", 0}, {"Label2_0", 1},     {"Label2_1", 2},
                  {"Label2_2", 3},     {"Text2_0", 4},      {"Text2_1", 5},      {"Text2_2", 6},
                  {"Text2_4", 7},      {"MaskEdBox2_2", 8}, {"Text2_3", 9},      {"MaskEdBox2_3", 10},
                  {"lblIncidencia", 11}};
    const auto comprobar = [&] {
      for (const auto& p : piezas) {
        auto* w = hijo<QWidget>(v.get(), p.pieza);
        const int x = w->mapTo(v.get(), QPoint(0, 0)).x();
        const int inicio = t->viewport()->mapTo(v.get(), QPoint(h->sectionViewportPosition(p.columna), 0)).x();
        QVERIFY2(w->width() > 0 && x >= inicio && x + w->width() <= inicio + h->sectionSize(p.columna),
                 qPrintable(QStringLiteral("%1: %2+%3 en %4+%5").arg(p.pieza).arg(x).arg(w->width()).arg(inicio)
                                .arg(h->sectionSize(p.columna))));
      }
    };
    comprobar();
    h->resizeSection(5, h->sectionSize(5) + 60);
    comprobar();
    auto* pichon = hijo<QLabel>(v.get(), "Label2_2");
    QVERIFY(pichon->contentsRect().width() >= pichon->fontMetrics().horizontalAdvance(QStringLiteral("Pichón")));
  }

  void rejillaDelMetodoAntiguo() {
    ejecutar(base->db, "UPDATE Concurso SET PichonAdulta = 1 WHERE Numero = '52'");
    auto v = abrir();
    QTableView* g = v->rejillaConcursosAntiguos();
    const auto filas = [g] { return filasMostradas(g); };
    // Listing the date's races alone leaves it as it was.
    teclearFecha(v.get(), "16052026");
    QCOMPARE(filas(), QStringList{"|||"});

    abrirNumero(v.get(), "16052026", "");
    QCOMPARE(filas(), (QStringList{"51|LOCAL SOCIAL|N|2", "52|LOCAL SOCIAL|N|1"}));
    QVERIFY(!g->isVisible());
    QVERIFY(g->isColumnHidden(3));

    abrirNumero(v.get(), "16052026", "52");
    QCOMPARE(filas(), QStringList{"52|LOCAL SOCIAL|N|1"});
  }

  void numeroSinRellenarYFechasMalas() {
    ejecutar(base->db,
             "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, Duracion) VALUES ('2026-05-16', '01', "
             "'50', '101', 1)");
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "1");
    QCOMPARE(textos(), QStringList{"El concurso no existe."});
    QVERIFY(v->errorEntrada());
    QVERIFY(!v->marcoEntradas()->isVisible());
    QVERIFY(v->cajaFecha()->hasFocus());

    mensajes.clear();
    v->cajaFecha()->setFocus();
    v->cajaFecha()->clear();
    v->cajaNumero()->setFocus();
    QVERIFY(mensajes.empty());  // an empty date box says nothing

    v->cajaFecha()->setFocus();
    QTest::keyClicks(v->cajaFecha(), "31022026");
    QTest::keyClick(v->cajaFecha(), Qt::Key_Return);  // Enter without a valid date does nothing
    QCOMPARE(textos(), QStringList());
    v->cajaNumero()->setFocus();
    QCOMPARE(textos(), QStringList{"La fecha introducida no es correcta."});
    QVERIFY(v->cajaFecha()->hasFocus());
  }

  void puntoDeSueltaQueFalta() {
    ejecutar(base->db,
             "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, Duracion) VALUES ('2026-06-01', '53', "
             "'50', '999', 1)");
    auto v = abrir();
    teclearFecha(v.get(), "01062026");
    mensajes.clear();
    abrirNumero(v.get(), "01062026", "");
    mensajes.erase(mensajes.begin());  // the date's own listing, again
    QCOMPARE(textos(),
             QStringList{"El código del punto de suelta no existe. Si desea buscarlo pulse la tecla <F6>."});
    QVERIFY(!v->marcoEntradas()->isVisible());
    QVERIFY(!v->abierto());
  }

  void busquedaRapidaLlenaLasCajas() {
    auto v = abrir();
    elegirEnBusqueda(this, "16/05/2026");
    QTest::keyClick(v->cajaFecha(), Qt::Key_F9);
    QCOMPARE(v->cajaFecha()->text(), "16/05/2026");
    QVERIFY(v->cajaNumero()->text() == "51" || v->cajaNumero()->text() == "52");
    QCOMPARE(v->listaConcursos()->model()->rowCount(), 2);
    QTRY_COMPARE(v->focusWidget(), v->cajaFecha());
    QVERIFY(!v->marcoEntradas()->isVisible());
  }

  void eliminarDeUnConcursoYDelOtro() {
    const QString anilla = palomaDeDos();
    const QString clave =
        anilla.trimmed() + "-" + valor(base->db, "SELECT \"Año\" FROM PaloConc WHERE Paloma = ?", {anilla}).toString();
    ejecutar(base->db,
             "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\") SELECT Fecha, NConcurso, Paloma, "
             "\"Año\", 1 FROM PaloSeri WHERE Paloma = ?",
             {anilla});
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "51");
    const int f = filaDe(v.get(), clave);
    QVERIFY(f >= 0);
    // The row is made current with the keyboard, as the arrow keys do.
    v->rejillaEntradas()->setFocus();
    v->rejillaEntradas()->setCurrentIndex(v->modeloEntradas()->index(f, 3));
    QTest::mouseClick(v->botonEliminar(), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"¿Eliminar la paloma : " + clave + "?"});
    QCOMPARE(carrerasDe(anilla), 1);
    QCOMPARE(entradasDe(anilla), 1);
    QCOMPARE(valor(base->db, "SELECT NConcurso FROM PaloSeriApuestas WHERE Paloma = ?", {anilla}).toString(), "52");
    QCOMPARE(filaDe(v.get(), clave), -1);
    QCOMPARE(v->modeloEntradas()->rowCount(), fixtures::kEntradasVelocidad - 1);

    abrirNumero(v.get(), "16052026", "52");
    v->rejillaEntradas()->setCurrentIndex(v->modeloEntradas()->index(filaDe(v.get(), clave), 0));
    QTest::mouseClick(v->botonEliminar(), Qt::LeftButton);
    QCOMPARE(carrerasDe(anilla), 0);
    QCOMPARE(entradasDe(anilla), 0);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeriApuestas WHERE Paloma = ?", {anilla}).toInt(), 0);
  }

  void eliminarPreguntaPorLaFilaActual() {
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "51");
    respuestas = {false};
    const auto filas = v->modeloEntradas()->filas();
    v->rejillaEntradas()->setFocus();
    v->rejillaEntradas()->setCurrentIndex(v->modeloEntradas()->index(0, 0));
    QTest::keyClick(v->rejillaEntradas(), Qt::Key_Down);
    QTest::keyClick(v->rejillaEntradas(), Qt::Key_Down);
    QTest::mouseClick(v->botonEliminar(), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"¿Eliminar la paloma : " + filas[2].clave() + "?"});
    QVERIFY(mensajes.front().noPorDefecto);  // deleting defaults to No
    QCOMPARE(v->modeloEntradas()->rowCount(), fixtures::kEntradasVelocidad);  // No keeps it
    mensajes.clear();
    QTest::mouseClick(v->botonEliminar(), Qt::LeftButton);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE Paloma = ? AND NConcurso = '51'", {filas[2].anilla})
                 .toInt(),
             0);
    QCOMPARE(filaDe(v.get(), filas[2].clave()), -1);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE Paloma = ? AND NConcurso = '51'", {filas[1].anilla})
                 .toInt(),
             1);
  }

  void vaciarPasaALaSiguienteConNo() {
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "51");
    const auto filas = v->modeloEntradas()->filas();
    // Yes to the warning, then No to the first pigeon and Yes to the rest.
    respuestas = {true, false};
    QTest::mouseClick(v->botonVaciar(), Qt::LeftButton);
    QCOMPARE(mensajes.size(), size_t(1 + filas.size()));
    QCOMPARE(mensajes[1].texto, "¿Eliminar la paloma : " + filas[0].clave() + "?");
    QCOMPARE(mensajes[2].texto, "¿Eliminar la paloma : " + filas[1].clave() + "?");
    QCOMPARE(v->modeloEntradas()->rowCount(), 1);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE NConcurso = '51'").toInt(), 1);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE NConcurso = '52'").toInt(),
             fixtures::kEntradasFondo);
  }

  void elPanelEscribeLosTextos() {
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "");
    v->seleccionarConcursos();
    QVERIFY(v->panelConcursos()->isVisible());
    QCOMPARE(v->rejillaConcursos()->currentIndex().column(), entradas::PanelConcursos::kColPrimeraModalidad);
    QCOMPARE(v->rejillaConcursos()->currentIndex().row(), 0);
    // A new pigeon opens with FC on both races of the release point.
    QTest::mouseClick(v->panelConcursos()->findChild<QPushButton*>("cmdAceptar"), Qt::LeftButton);
    QCOMPARE(v->cajaModalidad()->text(), "(51/FC)(52/FC)");
    QCOMPARE(v->cajaSeries()->text(), "(51:)(52:)");
    QVERIFY(!v->panelConcursos()->isVisible());
  }

  static void anillaYAnio(PaloConc* v, const QString& anilla, const QString& anio) {
    teclearIntro(v->cajaLinea(0), anilla);
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(1));
    teclearIntro(v->cajaLinea(1), anio);
  }
  // A flying pigeon of member 0001 of club 00101 that race 51 does not hold.
  QStringList palomaNueva(int cual = 0) {
    const auto f = filas(base->db,
                         "SELECT NAnilla, \"Año\" FROM Paloma p WHERE Club = '00101' AND Socio = '0001' AND AVuelo <> 0 "
                         "AND NOT EXISTS (SELECT 1 FROM PaloSeri s WHERE s.Fecha = '2026-05-16' AND s.NConcurso = '51' "
                         "AND s.Paloma = p.NAnilla AND s.\"Año\" = p.\"Año\") ORDER BY NAnilla");
    if (int(f.size()) <= cual) return {};
    return {f[cual].value("NAnilla").toString(), f[cual].value("Año").toString()};
  }

 private slots:
  void teclearUnaPalomaYGuardarla() {
    const QStringList p = palomaNueva();
    if (p.isEmpty()) QSKIP("el día pequeño no tiene paloma libre del socio 0001");
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "51");
    // The ring box opens empty: a ring typed without selecting lands in it.
    QCOMPARE(v->cajaLinea(0)->text(), QString());
    QTest::keyClicks(v->cajaLinea(0), "ESP");
    QCOMPARE(v->cajaLinea(0)->text(), QStringLiteral("ESP"));
    anillaYAnio(v.get(), "ESP0000000", "2024");
    QCOMPARE(textos(), QStringList{"No existe ninguna paloma con dicho nº de anilla. Introduzca otro nº de anilla."});
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(0));
    mensajes.clear();

    anillaYAnio(v.get(), p[0].toLower(), p[1]);
    QCOMPARE(textos(), QStringList());
    QCOMPARE(QApplication::focusWidget(), v->textoLinea(0));
    QCOMPARE(v->etiquetaLinea(0)->text(), "00101");
    QCOMPARE(v->etiquetaLinea(1)->text(), "0001");
    QCOMPARE(v->etiquetaLinea(2)->text(), p[1] == "2024" ? "Adulta" : "Pichón");
    QCOMPARE(v->cargasListaSocio(), 1);
    QVERIFY(v->tituloPalomasSocio()->text() != "Palomas del Socio");
    // Esc walks back; Enter in the rosor opens the races panel.
    QTest::keyClick(v->textoLinea(0), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(1));
    teclearIntro(v->textoLinea(0), "7");
    QVERIFY(v->panelConcursos()->isVisible());
    QVERIFY(v->modeloPanel()->pulsar(0, entradas::PanelConcursos::kColPrimeraModalidad + 3));  // CO
    v->aceptarPanel();
    QCOMPARE(v->cajaModalidad()->text(), "(51/CO)");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
    // One-day race: the day fills itself and the closing time takes the focus.
    teclearIntro(v->cajaLinea(2), "081530");
    QCOMPARE(v->textoLinea(3)->text(), "1");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(3));
    const int antes = v->modeloEntradas()->rowCount();
    teclearIntro(v->cajaLinea(3), "200005");
    QCOMPARE(textos(), QStringList());
    QCOMPARE(v->modeloEntradas()->rowCount(), antes + 1);
    const QString clave = p[0] + "-" + p[1];
    QVERIFY(filaDe(v.get(), clave) >= 0);
    QCOMPARE(valor(base->db, "SELECT HComprobacion FROM PaloConc WHERE Paloma = ? AND Fecha = '2026-05-16'", {p[0]})
                 .toString(),
             "08:15:30");
    QCOMPARE(carrerasDe(p[0]) >= 1, true);
    QCOMPARE(v->cajaLinea(0)->text(), "");  // cleared for the next ring, not filled with blanks
    QCOMPARE(v->cajaModalidad()->text(), "");
    QCOMPARE(v->cajaLinea(3)->text(), "20:00:05");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(0));

    // Closed and opened again, it is still there.
    v.reset();
    v = abrir();
    abrirNumero(v.get(), "16052026", "51");
    QVERIFY(filaDe(v.get(), clave) >= 0);

    // A pigeon of the grid looks its owner up; a second pigeon of the same
    // member does not reload his list.
    anillaYAnio(v.get(), p[0], p[1]);
    QCOMPARE(v->cargasListaSocio(), 1);
    const Fila otra = fila(base->db, "SELECT NAnilla, \"Año\" FROM Paloma WHERE Club = '00101' AND Socio = '0001' "
                                     "AND NAnilla <> ? ORDER BY NAnilla LIMIT 1", {p[0]});
    anillaYAnio(v.get(), otra.value("NAnilla").toString(), otra.value("Año").toString());
    QCOMPARE(v->cargasListaSocio(), 1);
    // A click in the member's list puts that pigeon on the line.
    mensajes.clear();
    QVERIFY(!v->listaPalomasSocio()->model()->index(0, 0).data().toString().isEmpty());
    v->elegirPalomaSocio(0);
    QCOMPARE(textos(), QStringList());
    QVERIFY(!v->cajaLinea(0)->text().trimmed().isEmpty());
    QCOMPARE(QApplication::focusWidget(), v->textoLinea(0));
  }

  void diaYSinConcurso() {
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "52");
    teclearIntro(v->cajaLinea(2), "081530");
    QCOMPARE(QApplication::focusWidget(), v->textoLinea(3));  // a three-day race
    teclearIntro(v->textoLinea(3), "8");
    teclearIntro(v->textoLinea(3), "x");
    QCOMPARE(textos(), (QStringList{"El día en que llegó la paloma debe estar entre 1 y 7.",
                                    "El día en que llegó la paloma debe ser un valor numérico."}));
    QCOMPARE(QApplication::focusWidget(), v->textoLinea(3));
    mensajes.clear();
    teclearIntro(v->textoLinea(3), "2");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(3));
    teclearIntro(v->cajaLinea(3), "200000");
    QCOMPARE(textos(),
             QStringList{"No se puede añadir esta paloma porque no ha seleccionado ningún concurso."});
    QCOMPARE(QApplication::focusWidget(), v->textoLinea(0));
    // A time left half typed is reported by Enter, and when its box loses
    // the focus.
    mensajes.clear();
    teclearIntro(v->cajaLinea(2), "0815");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
    QCOMPARE(textos(), QStringList{"La hora introducida no es correcta."});
    // That message's box taking the focus from the window is no leaving.
    QFocusEvent deMensaje(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(v->cajaLinea(2), &deMensaje);
    QCOMPARE(textos(), QStringList{"La hora introducida no es correcta."});
    mensajes.clear();
    v->textoLinea(0)->setFocus();
    QCOMPARE(textos(), QStringList{"La hora introducida no es correcta."});
    QCOMPARE(mensajes[0].titulo, "AVISO");
  }

  // Enter on an empty check or closing time says, once, which time is
  // missing, and leaves the focus on the box that lacks it; with both typed
  // the same line is stored. By keys alone.
  void introSinHoraDiceCualFalta() {
    const QStringList p = palomaNueva();
    QVERIFY(!p.isEmpty());
    auto v = abrir();
    v->cajaFecha()->setFocus();
    intro("16052026");
    intro("51");
    intro(p[0]);
    intro(p[1]);
    intro("7");
    auto* carreras = v->panelConcursos()->findChild<QTableView*>("grdConcurso");
    QCOMPARE(QApplication::focusWidget(), carreras);
    for (int i = 0; i < 3; ++i) QTest::keyClick(carreras, Qt::Key_Right);  // SD, SE, DE, CO
    intro();
    QTest::keyClick(carreras, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), v->cajaLinea(2));  // a button's letter clicks it a moment later
    QCOMPARE(v->cajaModalidad()->text(), "(51/CO)");
    QCOMPARE(textos(), QStringList());

    intro();  // no check time
    QCOMPARE(textos(), QStringList{"Falta la hora de comprobación de la paloma."});
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
    mensajes.clear();
    intro("081530");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(3));
    intro();  // no closing time
    QCOMPARE(textos(), QStringList{"Falta la hora de cierre del comprobador."});
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(3));
    mensajes.clear();

    // Back to the check time, emptied; Tab to the closing time, typed.
    QTest::keyClick(v->cajaLinea(3), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
    QTest::keyClick(v->cajaLinea(2), Qt::Key_Backspace);
    QTest::keyClick(v->cajaLinea(2), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(3));
    intro("200005");
    QCOMPARE(textos(), QStringList{"Falta la hora de comprobación de la paloma."});
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(2));
    const auto enEl51 = [&] {
      return valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE Fecha = '2026-05-16' AND NConcurso = '51' "
                             "AND Paloma = ?", {p[0]}).toInt();
    };
    QCOMPARE(enEl51(), 0);
    mensajes.clear();

    intro("081530");
    QCOMPARE(QApplication::focusWidget(), v->textoLinea(3));  // the day stays "1"
    intro();
    intro();
    QCOMPARE(textos(), QStringList());
    QCOMPARE(enEl51(), 1);
    QCOMPARE(valor(base->db, "SELECT HComprobacion || ' ' || HCierre FROM PaloConc WHERE Paloma = ? AND Fecha = "
                             "'2026-05-16'", {p[0]}).toString(),
             "08:15:30 20:00:05");
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(0));
  }

  void editarUnaFilaYGuardadoRechazado() {
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "51");
    const entradas::FilaEntrada f = v->modeloEntradas()->filas()[2];
    QTest::mouseClick(v->rejillaEntradas()->viewport(), Qt::LeftButton, {},
                      v->rejillaEntradas()->visualRect(v->modeloEntradas()->index(2, 0)).center());
    QCOMPARE(v->cajaLinea(0)->text().trimmed(), f.anilla.trimmed());
    QCOMPARE(v->cajaModalidad()->text(), f.textos.textoModalidad());
    QCOMPARE(v->textoLinea(0)->text(), f.rosor);
    QCOMPARE(QApplication::focusWidget(), v->cajaLinea(0));

    // The store refuses: the grid row and the line stay as they were.
    ejecutar(base->db, "CREATE TRIGGER rechazo BEFORE INSERT ON PaloSeri BEGIN SELECT RAISE(ABORT, 'no'); END");
    v->cajaLinea(0)->setFocus();
    teclearIntro(v->cajaLinea(2), "091010");
    teclearIntro(v->cajaLinea(3), "200001");
    QCOMPARE(textos().size(), 1);
    QVERIFY(textos()[0].startsWith("No se ha podido guardar la paloma"));
    QCOMPARE(v->modeloEntradas()->filas()[2].hComprobacion, f.hComprobacion);
    QCOMPARE(v->cajaLinea(2)->text(), "09:10:10");
    QCOMPARE(v->cajaModalidad()->text(), f.textos.textoModalidad());

    // Once the store takes it, the row is replaced in place.
    ejecutar(base->db, "DROP TRIGGER rechazo");
    mensajes.clear();
    const int filasAntes = v->modeloEntradas()->rowCount();
    teclearIntro(v->cajaLinea(3), "200001");
    QCOMPARE(v->modeloEntradas()->rowCount(), filasAntes);
    QCOMPARE(v->modeloEntradas()->filas()[2].hComprobacion, "09:10:10");
    QCOMPARE(v->modeloEntradas()->filas()[2].clave(), f.clave());
  }

  // ---- The older method of choosing races (F12) ----

  static QString marcasAntiguas(PaloConc* v) {
    QStringList r;
    const QAbstractItemModel* g = v->rejillaConcursosAntiguos()->model();
    for (int f = 0; f < g->rowCount(); ++f) r << g->index(f, 0).data().toString() + "=" + g->index(f, 2).data().toString();
    return r.join(',');
  }
  static void teclaEn(QWidget* w, int fila, Qt::Key tecla) {
    if (auto* g = qobject_cast<QTableView*>(w)) g->setCurrentIndex(g->model()->index(fila, 0));
    QTest::keyClick(w, tecla);
  }
  // The whole date open, a pigeon of member 0001 of club 00101 looked up
  // (one of `anio`) and the rosor box reached.
  std::unique_ptr<PaloConc> lineaConPaloma(const QString& anio) {
    auto v = abrir();
    abrirNumero(v.get(), "16052026", "");
    const Fila p = fila(base->db, "SELECT NAnilla FROM Paloma WHERE Club = '00101' AND Socio = '0001' AND \"Año\" = ? "
                                  "ORDER BY NAnilla LIMIT 1", {anio});
    anillaYAnio(v.get(), p.value("NAnilla").toString(), anio);
    if (QApplication::focusWidget() != v->textoLinea(0)) qFatal("la paloma no llegó al rosor");
    return v;
  }

  void f12CambiaDeMetodo() {
    auto v = lineaConPaloma("2025");
    QVERIFY(v->metodoNuevo());
    QTest::keyClick(v->textoLinea(0), Qt::Key_Return);
    QVERIFY(v->panelConcursos()->isVisible());
    QTest::keyClick(v->rejillaConcursos(), Qt::Key_F12);
    QVERIFY(!v->metodoNuevo());
    QVERIFY(!v->panelConcursos()->isVisible());
    QVERIFY(v->panelAntiguo(0)->isVisible());
    QCOMPARE(QApplication::focusWidget(), v->rejillaConcursosAntiguos());
    QTest::keyClick(v->rejillaConcursosAntiguos(), Qt::Key_Escape);
    QVERIFY(!v->panelAntiguo(0)->isVisible());
    QCOMPARE(QApplication::focusWidget(), v->cajaModalidad());
    // Enter in the rosor now opens the older method; F12 there turns back.
    v->textoLinea(0)->setFocus();
    QTest::keyClick(v->textoLinea(0), Qt::Key_Return);
    QVERIFY(v->panelAntiguo(0)->isVisible());
    v->textoLinea(0)->setFocus();
    QTest::keyClick(v->textoLinea(0), Qt::Key_F12);
    QVERIFY(v->metodoNuevo());
    QVERIFY(v->panelConcursos()->isVisible());
    QVERIFY(!v->panelAntiguo(0)->isVisible());
  }

  // Space or a click marks a race "S" only when its young/adult rule takes
  // the pigeon; the refusal leaves "N" and says why.
  void laReglaPichonAdulta() {
    ejecutar(base->db, "UPDATE Concurso SET PichonAdulta = 1 WHERE Numero = '51'");
    ejecutar(base->db, "UPDATE Concurso SET PichonAdulta = 0 WHERE Numero = '52'");
    const QString soloAdultas = QStringLiteral(
        "La paloma no puede participar en dicho concurso, ya que sólo se permite la participación de adultas.");
    const QString soloPichones = QStringLiteral(
        "La paloma no puede participar en dicho concurso, ya que sólo se permite la participación de pichones.");
    struct Caso {
      QString anio;
      int fila;
      bool clic;
      QString marcas, mensaje;
    } casos[] = {
        {"2025", 0, false, "51=N,52=N", soloAdultas}, {"2025", 1, true, "51=N,52=S", ""},
        {"2024", 1, false, "51=N,52=N", soloPichones}, {"2024", 0, true, "51=S,52=N", ""},
    };
    for (const auto& c : casos) {
      auto v = lineaConPaloma(c.anio);
      QCOMPARE(v->etiquetaLinea(2)->text(), c.anio == "2025" ? "Pichón" : "Adulta");
      v->cajaModalidad()->clear();
      v->cajaSeries()->clear();
      QTest::keyClick(v->textoLinea(0), Qt::Key_F12);
      QCOMPARE(marcasAntiguas(v.get()), "51=N,52=N");
      mensajes.clear();
      QTableView* g = v->rejillaConcursosAntiguos();
      if (c.clic)
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(c.fila, 1)).center());
      else
        teclaEn(g, c.fila, Qt::Key_Space);
      QCOMPARE(marcasAntiguas(v.get()), c.marcas);
      QCOMPARE(textos(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
      if (!c.mensaje.isEmpty()) QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
      // Accepted, the race's options open on "Concurso", not yet in the texts.
      QCOMPARE(v->panelAntiguo(1)->isVisible(), c.mensaje.isEmpty());
      if (c.mensaje.isEmpty()) {
        QVERIFY(v->opcionModalidad(3)->isChecked());
        QCOMPARE(QApplication::focusWidget(), v->opcionModalidad(3));
      }
    }
    // Rule 2 takes both; the letter S marks without the rule.
    ejecutar(base->db, "UPDATE Concurso SET PichonAdulta = 2 WHERE Numero = '52'");
    auto v = lineaConPaloma("2025");
    v->cajaModalidad()->clear();
    v->cajaSeries()->clear();
    QTest::keyClick(v->textoLinea(0), Qt::Key_F12);
    mensajes.clear();
    teclaEn(v->rejillaConcursosAntiguos(), 1, Qt::Key_Space);
    QCOMPARE(marcasAntiguas(v.get()), "51=N,52=S");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), v->rejillaConcursosAntiguos());
    teclaEn(v->rejillaConcursosAntiguos(), 0, Qt::Key_S);
    QCOMPARE(marcasAntiguas(v.get()), "51=S,52=S");
    QCOMPARE(textos(), QStringList());
    QVERIFY(!v->panelAntiguo(1)->isVisible());
  }

  void opcionesYSeries() {
    auto v = lineaConPaloma("2025");
    v->cajaModalidad()->setText("(51/SE)(52/FC)");
    v->cajaSeries()->setText("(51:S0)(52:)");
    QTest::keyClick(v->textoLinea(0), Qt::Key_F12);
    QTableView* g = v->rejillaConcursosAntiguos();
    QCOMPARE(marcasAntiguas(v.get()), "51=S,52=S");

    // "N" on a race with groups takes both groups out.
    teclaEn(g, 1, Qt::Key_Space);
    QCOMPARE(marcasAntiguas(v.get()), "51=S,52=N");
    QCOMPARE(v->cajaModalidad()->text(), "(51/SE)");
    QCOMPARE(v->cajaSeries()->text(), "(51:S0)");

    // Enter on a race marked "S" opens on its present modality.
    teclaEn(g, 0, Qt::Key_Return);
    QVERIFY(v->panelAntiguo(1)->isVisible());
    QVERIFY(v->opcionModalidad(2)->isChecked());
    QCOMPARE(QApplication::focusWidget(), v->opcionModalidad(2));
    QTest::keyClick(v->opcionModalidad(2), Qt::Key_Return);
    QVERIFY(v->panelAntiguo(2)->isVisible());
    QTableView* s = v->rejillaSeriesAntiguas();
    const auto celda = [s](int f, int c) { return s->model()->index(f, c).data().toString(); };
    QCOMPARE(QApplication::focusWidget(), s);
    QCOMPARE(s->model()->rowCount(), 2);
    QCOMPARE(celda(0, 0) + celda(0, 1) + celda(1, 0) + celda(1, 1), "S0SS1N");
    teclaEn(s, 1, Qt::Key_Space);
    teclaEn(s, 0, Qt::Key_N);
    QCOMPARE(celda(0, 1) + celda(1, 1), "NS");
    // Esc goes back to the chosen option; Enter on it reloads the grid from the texts.
    QTest::keyClick(s, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), v->opcionModalidad(2));
    QTest::keyClick(v->opcionModalidad(2), Qt::Key_Return);
    QCOMPARE(celda(0, 1) + celda(1, 1), "SN");
    teclaEn(s, 1, Qt::Key_S);
    QTest::keyClick(s, Qt::Key_Return);
    QCOMPARE(v->cajaModalidad()->text(), "(51/SE)");
    QCOMPARE(v->cajaSeries()->text(), "(51:S0,S1)");
    QVERIFY(!v->panelAntiguo(1)->isVisible());
    QVERIFY(!v->panelAntiguo(2)->isVisible());
    QCOMPARE(QApplication::focusWidget(), g);

    // Race 52 marked with the letter, then Enter: "Concurso" is proposed;
    // moving to "Fuera Concurso" chooses it.
    teclaEn(g, 1, Qt::Key_S);
    QCOMPARE(v->cajaModalidad()->text(), "(51/SE)");
    teclaEn(g, 1, Qt::Key_Return);
    QVERIFY(v->opcionModalidad(3)->isChecked());
    QTest::keyClick(v->opcionModalidad(3), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), v->opcionModalidad(4));
    QVERIFY(v->opcionModalidad(4)->isChecked());
    QTest::keyClick(v->opcionModalidad(4), Qt::Key_Return);
    QCOMPARE(v->cajaModalidad()->text(), "(51/SE)(52/FC)");
    QCOMPARE(v->cajaSeries()->text(), "(51:S0,S1)(52:)");

    // A confirmed race moves to the end.
    teclaEn(g, 0, Qt::Key_Return);
    v->opcionModalidad(1)->setFocus();
    QTest::keyClick(v->opcionModalidad(1), Qt::Key_Return);
    QCOMPARE(v->cajaModalidad()->text(), "(52/FC)(51/DE)");
    QCOMPARE(v->cajaSeries()->text(), "(52:)(51:)");

    QTest::keyClick(g, Qt::Key_Escape);
    QVERIFY(!v->panelAntiguo(0)->isVisible());
    QCOMPARE(QApplication::focusWidget(), v->cajaModalidad());
  }

  // A race without series shows an empty series grid, and "Serie" then
  // gives the race an empty series group.
  void serieSinSeries() {
    ejecutar(base->db, "DELETE FROM Serie WHERE Numero = '52'");
    auto v = lineaConPaloma("2025");
    v->cajaModalidad()->clear();
    v->cajaSeries()->clear();
    QTest::keyClick(v->textoLinea(0), Qt::Key_F12);
    QTableView* g = v->rejillaConcursosAntiguos();
    teclaEn(g, 1, Qt::Key_Space);
    v->opcionModalidad(2)->setFocus();
    QVERIFY(v->opcionModalidad(2)->isChecked());
    QTest::keyClick(v->opcionModalidad(2), Qt::Key_Return);
    QTableView* s = v->rejillaSeriesAntiguas();
    const auto celda = [s](int f, int c) { return s->model()->index(f, c).data().toString(); };
    QVERIFY(v->panelAntiguo(2)->isVisible());
    QCOMPARE(s->model()->rowCount(), 1);
    QVERIFY(celda(0, 0).isEmpty());
    QTest::keyClick(s, Qt::Key_Space);  // a blank row is no series
    QTest::keyClick(s, Qt::Key_Return);
    QCOMPARE(v->cajaModalidad()->text(), "(52/SE)");
    QCOMPARE(v->cajaSeries()->text(), "(52:)");
    QCOMPARE(textos(), QStringList());
  }
};

VINDARO_PRUEBA_VENTANA(TestPaloConc)
#include "test_palo_conc.moc"
