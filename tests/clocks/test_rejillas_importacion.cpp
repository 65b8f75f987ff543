// The result grids of an import, as the terminal window hosts them.

#include "clocks/ui/RejillasImportacion.h"
#include "fixtures/PruebasVentanas.h"

#include <QGroupBox>
#include <QTableView>
#include <QtTest>

using namespace vindaro;

class PruebaRejillasImportacion : public QObject {
  Q_OBJECT
 private slots:
  // Feeds one import result with one existing row and two incidences, checks what both grids show,
  // then checks that emptying clears them.
  void muestraLasFilasDeUnaImportacion() {
    ui::RejillasImportacion rejillas;
    ResultadoImportacion r;
    // Each row carries eight texts in column order; column 2 holds the ring and column 7 the check
    // time, as the checks below read.
    r.existentes = {{"12/05/2026", "(17)", "ESP0012345-2014", "00202", "0001", "(17/CO)", "(17:)", "08:15:30"}};
    // In the incidence grid the eighth text is the reason, whose header is "Motivo" instead of
    // "H.Comp.".
    r.incidencias = {{"12/05/2026", "", "ESP9999999-2014", "", "", "", "", "No Compro"},
                     {"14/05/2026", "(32)", "ESP0012346-2014", "00202", "0002", "(32/FC)", "(32:)", "Base Datos"}};
    rejillas.mostrar(r);
    // The grids are found by object name, so renaming them in the widget breaks these lookups.
    auto* existentes = rejillas.findChild<QTableView*>("grdPaloExisten");
    auto* incidencias = rejillas.findChild<QTableView*>("grdPaloNoExisten");
    QVERIFY(existentes && incidencias);
    QCOMPARE(existentes->model()->rowCount(), 1);
    QCOMPARE(existentes->model()->columnCount(), 8);
    QCOMPARE(existentes->model()->index(0, 2).data().toString(), QString("ESP0012345-2014"));
    QCOMPARE(existentes->model()->index(0, 7).data().toString(), QString("08:15:30"));
    QCOMPARE(existentes->model()->headerData(7, Qt::Horizontal).toString(), QString("H.Comp."));
    QCOMPARE(incidencias->model()->rowCount(), 2);
    QCOMPARE(incidencias->model()->index(1, 7).data().toString(), QString("Base Datos"));
    QCOMPARE(incidencias->model()->headerData(7, Qt::Horizontal).toString(), QString("Motivo"));
    QCOMPARE(incidencias->model()->headerData(1, Qt::Horizontal).toString(), QString("Nº Concurso"));
    QStringList marcos;
    // findChildren lists the group boxes in child order, so the comparison also fixes their order;
    // the leading space is part of each title.
    for (auto* g : rejillas.findChildren<QGroupBox*>()) marcos << g->title();
    QCOMPARE(marcos, QStringList({" Palomas Existentes", " Incidencias"}));

    // The views found above are reused here, so emptying must clear the rows of these same views.
    rejillas.vaciar();
    QCOMPARE(existentes->model()->rowCount(), 0);
    QCOMPARE(incidencias->model()->rowCount(), 0);
  }
};

VINDARO_PRUEBA_VENTANA(PruebaRejillasImportacion)
#include "test_rejillas_importacion.moc"
