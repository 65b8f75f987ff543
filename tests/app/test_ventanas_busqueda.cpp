// The two quick-search windows driven from the keyboard on the small race
// day: where typing and paging leave the highlight, and what accepting and
// cancelling answer in the shared values.

#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/datos/Registro.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Mensajes.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <vector>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

int filaActual(QTableView* t) { return t->currentIndex().row(); }
QString celda(QTableView* t, int fila, int columna = 0) {
  return t->model()->index(fila, columna).data().toString();
}
QString celdaActual(QTableView* t, int columna = 0) { return celda(t, filaActual(t), columna); }

// Presses a key where the focus is, as the user would.
void pulsar(int tecla) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(tecla)); }

}  // namespace

class TestVentanasBusqueda : public QObject, public PruebaVentana {
  Q_OBJECT

 private slots:
  void init() { preparar(fixtures::cargarDiaPequeno); }
  void cleanup() { terminar(); }

  // Clubs: the list follows the typing; movement keys first take the focus
  // to the list, then page; Enter on the list answers the club's code.
  void clubesTecleoYPaginas() {
    for (int i = 0; i < 14; ++i)
      GuardarRegistro(base->db, "Club",
                      {{"Codigo", QStringLiteral("%1").arg(301 + i, 5, 10, QChar('0'))},
                       {"Nombre", QStringLiteral("CLUB %1").arg(QChar('A' + i))}},
                      {"Codigo"});
    // Order: C.C. ALTAMAR, C.C. LOS ALISIOS, CLUB A .. CLUB N.
    BusqRapi d(base->db, ModoBusqueda::Club);
    mostrarActiva(&d);
    QTableView* grid = d.rejilla();
    QCOMPARE(celda(grid, 0), QStringLiteral("C.C. ALTAMAR"));
    QCOMPARE(celda(grid, 9), QStringLiteral("CLUB H"));
    QCOMPARE(filaActual(grid), 0);
    QVERIFY(d.cajaBusqueda()->hasFocus());

    QTest::keyClicks(d.cajaBusqueda(), "club c");
    QCOMPARE(celda(grid, 0), QStringLiteral("CLUB C"));
    QCOMPARE(filaActual(grid), 0);
    d.cajaBusqueda()->clear();
    QTest::keyClicks(d.cajaBusqueda(), "club l");  // near the end: the last ten, highlight on the sought one
    QCOMPARE(celda(grid, 0), QStringLiteral("CLUB E"));
    QCOMPARE(filaActual(grid), 7);
    QCOMPARE(celdaActual(grid), QStringLiteral("CLUB L"));

    pulsar(Qt::Key_PageUp);  // only moves the focus
    QVERIFY(grid->hasFocus());
    QCOMPARE(celda(grid, 0), QStringLiteral("CLUB E"));
    pulsar(Qt::Key_PageUp);
    QCOMPARE(celda(grid, 0), QStringLiteral("C.C. ALTAMAR"));  // stops at the start
    QCOMPARE(filaActual(grid), 7);                             // the highlight keeps its row
    pulsar(Qt::Key_PageDown);
    pulsar(Qt::Key_PageDown);  // stops at the end
    QCOMPARE(celda(grid, 0), QStringLiteral("CLUB E"));
    pulsar(Qt::Key_Down);
    pulsar(Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(d.respuesta().elegida);
    QCOMPARE(d.respuesta().codigo, QStringLiteral("00313"));  // CLUB M
  }

  // Esc in the search box cancels: nothing is chosen.
  void escCancela() {
    BusqRapi d(base->db, ModoBusqueda::Color);
    mostrarActiva(&d);
    QTest::keyClicks(d.cajaBusqueda(), "ro");
    QTest::keyClick(d.cajaBusqueda(), Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.respuesta().elegida);
    QCOMPARE(d.respuesta().codigo, QString());
  }

  // Five colours: rows 5 to 9 stay blank and Down on the last colour is
  // swallowed; Enter in the box accepts the highlighted colour.
  void tablaCorta() {
    BusqRapi d(base->db, ModoBusqueda::Color);
    mostrarActiva(&d);
    QTableView* grid = d.rejilla();
    QCOMPARE(celda(grid, 4), QStringLiteral("ROJO"));
    QCOMPARE(celda(grid, 5), QString());
    pulsar(Qt::Key_End);
    pulsar(Qt::Key_End);
    for (int i = 0; i < 6; ++i) pulsar(Qt::Key_Down);
    QCOMPARE(filaActual(grid), 4);
    QTest::keyClick(d.cajaBusqueda(), Qt::Key_Return);
    QCOMPARE(d.respuesta().codigo, QStringLiteral("02"));
  }

  // Races: typing does not move the list; Enter checks the date first.
  void concursosPorFecha() {
    for (const auto& [fecha, numero] : {std::pair{"2015-03-01", "01"}, {"2015-03-05", "02"}, {"2016-01-10", "03"}})
      GuardarRegistro(base->db, "Concurso", {{"Fecha", fecha}, {"Numero", numero}, {"Nombre", "PRUEBA"}},
                      {"Fecha", "Numero"});
    BusqRapi d(base->db, ModoBusqueda::Concurso);
    mostrarActiva(&d);
    QTableView* grid = d.rejilla();
    QTest::keyClicks(d.cajaBusqueda(), "31/02/2015");
    QCOMPARE(filaActual(grid), 0);
    QTest::keyClick(d.cajaBusqueda(), Qt::Key_Return);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes[0].titulo, QStringLiteral("AVISO"));
    QCOMPARE(mensajes[0].texto, QStringLiteral("Fecha incorrecta. El formato de la fecha es dd/mm/yyyy"));
    QVERIFY(d.isVisible());

    d.cajaBusqueda()->clear();
    QTest::keyClicks(d.cajaBusqueda(), "5/3/2015");
    QTest::keyClick(d.cajaBusqueda(), Qt::Key_Return);
    QCOMPARE(celdaActual(grid), QStringLiteral("05/03/2015"));
    QCOMPARE(celdaActual(grid, 1), QStringLiteral("02"));
    pulsar(Qt::Key_Down);  // to the list
    pulsar(Qt::Key_Down);
    pulsar(Qt::Key_Return);
    QCOMPARE(d.respuesta().fecha, QStringLiteral("10/01/2016"));
    QCOMPARE(d.respuesta().codigo, QStringLiteral("03"));
  }

  // The call later windows make: modal, answered from the keyboard; a
  // missing clock-terminal database is reported and answers nothing.
  void llamadaModal() {
    // Once the modal search shows, answer it in its own box.
    alAbrirse<BusqRapi>(this, [](BusqRapi& busqueda) {
      QTest::keyClicks(busqueda.cajaBusqueda(), "orz");
      QTest::keyClick(busqueda.cajaBusqueda(), Qt::Key_Return);
    });
    const RespuestaBusqueda suelta = buscarRapido(nullptr, sesion, QStringLiteral("puntosuelta"));
    QVERIFY(suelta.elegida);
    QCOMPARE(suelta.codigo, fixtures::kPuntoSuelta);

    QVERIFY(QFile::remove(sesion.rutas.gRutaBDTerminal));  // the fixture's folder has one
    const RespuestaBusqueda terminal = buscarRapido(nullptr, sesion, QStringLiteral("Terminal"));
    QVERIFY(!terminal.elegida);
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(mensajes[0].texto.startsWith(QStringLiteral("No se ha podido abrir la base de datos.")));
    QCOMPARE(terminal.codigo, QString());
  }

  // Club, member, pigeon: each Enter on the list takes the line and lists
  // the next step; the chosen pigeon's ring and year accept.
  void clubSocioPalomaCompleto() {
    GuardarRegistro(base->db, "Paloma",
                    {{"NAnilla", "ESP0001234"}, {"Año", 2012}, {"Club", fixtures::kClubNorte}, {"Socio", "0001"}},
                    {"NAnilla", "Año"});
    BuRaCSP d(base->db);
    mostrarActiva(&d);
    QTableView* grid = d.rejilla();
    QCOMPARE(d.indicacion()->text(), QStringLiteral("Seleccione el CLUB"));
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(celda(grid, 1), QStringLiteral("C.C. LOS ALISIOS"));
    QCOMPARE(celda(grid, 1, 1), fixtures::kClubSur);
    QVERIFY(grid->hasFocus());

    pulsar(Qt::Key_Return);  // C.C. ALTAMAR
    QCOMPARE(d.paso(), BuRaCSP::Paso::Socio);
    QCOMPARE(d.indicacion()->text(), QStringLiteral("Seleccione el SOCIO"));
    QCOMPARE(d.cajaClub()->text(), QStringLiteral("C.C. ALTAMAR"));
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(celda(grid, 0), QStringLiteral("JUAN PEREZ GARCIA"));
    QCOMPARE(celda(grid, 2, 1), QStringLiteral("0003"));

    pulsar(Qt::Key_Return);  // JUAN
    QCOMPARE(d.indicacion()->text(), QStringLiteral("Seleccione la PALOMA"));
    QCOMPARE(grid->model()->rowCount(), 6);
    QCOMPARE(celda(grid, 0), QStringLiteral("ESP1311872-2025"));
    QCOMPARE(celda(grid, 5), QStringLiteral("ESP0001234-2012"));
    QCOMPARE(celda(grid, 5, 1), QString());

    for (int i = 0; i < 5; ++i) pulsar(Qt::Key_Down);
    pulsar(Qt::Key_Return);
    QCOMPARE(d.cajaAnilla()->text(), QStringLiteral("ESP0001234"));
    QCOMPARE(d.cajaAnio()->text(), QStringLiteral("2012"));
    QVERIFY(d.cajaAnilla()->hasFocus());
    pulsar(Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.seleccion().gCodigoClub, fixtures::kClubNorte);
    QCOMPARE(d.seleccion().gCodigoSocio, QStringLiteral("0001"));
    QCOMPARE(d.seleccion().gAnillaBusqueda, QStringLiteral("ESP0001234"));
    QCOMPARE(d.seleccion().gAnioBusqueda, 2012);
    QCOMPARE(d.seleccion().gPalomaSeleccionada, QStringLiteral("ESP0001234-2012"));
  }

  // A typed ring is right-aligned and moves on to the year; Esc goes back
  // box by box and never leaves the window; Cancel hands back nothing.
  void clubSocioPalomaTecleoYCancelar() {
    BuRaCSP d(base->db);
    mostrarActiva(&d);
    pulsar(Qt::Key_Return);
    pulsar(Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() == d.rejilla());
    d.cajaAnilla()->setFocus();
    QTest::keyClicks(d.cajaAnilla(), "123");
    pulsar(Qt::Key_Return);
    QCOMPARE(d.cajaAnilla()->text(), QStringLiteral("       123"));
    QVERIFY(d.cajaAnio()->hasFocus());
    QTest::keyClicks(d.cajaAnio(), "20x1");  // letters are allowed, but not a year
    pulsar(Qt::Key_Return);
    QVERIFY(d.cajaAnio()->hasFocus());

    const QWidget* esperados[] = {d.cajaAnilla(), d.cajaSocio(), d.cajaClub(), d.cajaClub()};
    for (const QWidget* w : esperados) {
      pulsar(Qt::Key_Escape);
      QCOMPARE(QApplication::focusWidget(), w);
    }
    QCOMPARE(d.indicacion()->text(), QStringLiteral("Seleccione el CLUB"));
    QVERIFY(d.isVisible());

    QTest::mouseClick(d.botonCancelar(), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(d.seleccion().gCodigoClub, QString());
    QCOMPARE(d.seleccion().gCodigoSocio, QString());
  }

  // A club without members lists one blank row; accepting with only club
  // and member chosen answers a blank ring and year 0.
  void clubSocioPalomaSinPaloma() {
    GuardarRegistro(base->db, "Club", {{"Codigo", "00303"}, {"Nombre", "AAA VACIO"}}, {"Codigo"});
    BuRaCSP d(base->db);
    mostrarActiva(&d);
    pulsar(Qt::Key_Return);  // AAA VACIO
    QCOMPARE(d.rejilla()->model()->rowCount(), 1);
    QCOMPARE(celda(d.rejilla(), 0), QString());

    d.cajaClub()->clear();
    d.cajaClub()->setFocus();
    pulsar(Qt::Key_Return);  // the clubs again
    pulsar(Qt::Key_Down);
    pulsar(Qt::Key_Down);
    pulsar(Qt::Key_Return);  // C.C. LOS ALISIOS
    pulsar(Qt::Key_Down);
    pulsar(Qt::Key_Return);  // JOSE
    QCOMPARE(d.cajaSocio()->text(), QStringLiteral("JOSE GONZALEZ RAMOS"));
    QTest::mouseClick(d.botonAceptar(), Qt::LeftButton);
    QCOMPARE(d.seleccion().gCodigoClub, fixtures::kClubSur);
    QCOMPARE(d.seleccion().gCodigoSocio, QStringLiteral("0002"));
    QCOMPARE(d.seleccion().gAnillaBusqueda, QString());
    QCOMPARE(d.seleccion().gAnioBusqueda, 0);
    QCOMPARE(d.seleccion().gPalomaSeleccionada, QStringLiteral("-"));
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanasBusqueda)
#include "test_ventanas_busqueda.moc"
