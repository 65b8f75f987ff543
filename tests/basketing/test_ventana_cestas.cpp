// The basket configuration window opened on a date, release point and
// club, with scripted message answers.
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/ui/Mensajes.h"
#include "basketing/Cestas.h"
#include "basketing/ui/FrmEncesteCestasConfiguracion.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using vindaro::ui::FrmEncesteCestasConfiguracion;

// Drives FrmEncesteCestasConfiguracion through its named child widgets; each test starts from
// init, with two races at release point 001 and saved basket sizes, and mensajes holds the
// messages the window showed.
class VentanaCestas : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT
  const QString F = QStringLiteral("2026-06-06");

  // Stores a pigeon (Sexo -1 for a male, 0 for a female), its basket on date F and a CO entry in
  // race carrera, so one call makes it both basketed and entered.
  void encestar(const QString& anilla, bool macho, int cesta, const QString& carrera) {
    GuardarRegistro(base->db, "Paloma", {{"NAnilla", anilla}, {"Año", 2025}, {"Sexo", macho ? -1 : 0}}, {"NAnilla", "Año"});
    GuardarRegistro(base->db, "PaloConc", {{"Fecha", F}, {"Paloma", anilla}, {"Año", 2025}, {"NumeroCesta", cesta}},
                    {"Fecha", "Paloma", "Año"});
    GuardarRegistro(base->db, "PaloSeri",
                    {{"Fecha", F}, {"NConcurso", carrera}, {"Paloma", anilla}, {"Año", 2025}, {"Modalidad", "CO"}},
                    {"Fecha", "NConcurso", "Paloma", "Año"});
  }
  std::unique_ptr<FrmEncesteCestasConfiguracion> abrir() {
    return std::make_unique<FrmEncesteCestasConfiguracion>(base->db, F, "001", "38001");
  }
  static QString celda(QTableView* t, int f, int c) { return t->model()->index(f, c).data().toString(); }
  // Selects the pigeon of `fila`, types `cesta` and presses "Cambiar".
  void mover(QWidget* w, int fila, const QString& cesta) {
    auto* p = hijo<QTableView>(w, "msfPalomasCestas");
    // Emitting clicked directly selects the row without any mouse event or the view being shown.
    emit p->clicked(p->model()->index(fila, 0));
    hijo<QLineEdit>(w, "txtCesta")->setText(cesta);
    hijo<QPushButton>(w, "Command2(0)")->click();
  }

 private slots:
  void init() {
    preparar();
    // Both races share the date and release point, so a pigeon entered only in 02 is still
    // basketed at 001 without being in the race the window lists.
    GuardarRegistro(base->db, "Concurso", {{"Fecha", F}, {"Numero", "01"}, {"PuntoSuelta", "001"}, {"TCampeonato", "50"}},
                    {"Fecha", "Numero"});
    GuardarRegistro(base->db, "Concurso", {{"Fecha", F}, {"Numero", "02"}, {"PuntoSuelta", "001"}, {"TCampeonato", "10"}},
                    {"Fecha", "Numero"});
    // The fifth argument is the male capacity: PalomasPorCestaSexo reads back 2 below and
    // mover_data varies it.
    QVERIFY_THROWS_NO_EXCEPTION(GuardarConfiguracionCestas(base->db, F, "001", 2, 2, false));
  }
  void cleanup() { terminar(); }

  void sinPalomasSeEditanLosTamanos() {
    auto w = abrir();
    auto* c = hijo<QTableView>(w.get(), "msfCestas");
    auto* p = hijo<QTableView>(w.get(), "msfPalomasCestas");
    // With no pigeons both tables still show one row, the basket row with an empty number, and the
    // size controls stay editable.
    QCOMPARE(c->model()->rowCount(), 1);
    QCOMPARE(p->model()->rowCount(), 1);
    QVERIFY(celda(c, 0, 0).isEmpty());
    QVERIFY(!hijo<QPushButton>(w.get(), "Command2(2)")->isHidden());
    QVERIFY(!hijo<QCheckBox>(w.get(), "Check1")->isHidden());
    QVERIFY(!hijo<QLineEdit>(w.get(), "txtMachos")->isReadOnly());

    // Bad sizes are refused before anything is saved.
    hijo<QLineEdit>(w.get(), "txtMachos")->setText("x");
    // A non-numeric size shows one message and leaves the stored male size at 2 and tamanos()
    // unset.
    hijo<QPushButton>(w.get(), "Command2(2)")->click();
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(PalomasPorCestaSexo(base->db, F, "Macho", "001"), 2);
    QVERIFY(!w->tamanos());

    // Both checkbox states are saved the same way, the separation flag coming back as SI or NO.
    for (bool marcado : {true, false}) {
      mensajes.clear();
      hijo<QLineEdit>(w.get(), "txtMachos")->setText("12");
      hijo<QLineEdit>(w.get(), "txtHembras")->setText("9");
      hijo<QCheckBox>(w.get(), "Check1")->setChecked(marcado);
      hijo<QPushButton>(w.get(), "Command2(2)")->click();
      QCOMPARE(mensajes.size(), size_t(1));
      QCOMPARE(mensajes[0].texto, QStringLiteral("Modificación Realizada."));
      QCOMPARE(mensajes[0].titulo, QStringLiteral("Aviso"));
      QVERIFY(w->tamanos());
      QCOMPARE(w->tamanos()->machos, QStringLiteral("12"));
      QCOMPARE(w->tamanos()->hembras, QStringLiteral("9"));
      QCOMPARE(w->tamanos()->separar, marcado ? QStringLiteral("SI") : QStringLiteral("NO"));
    }
    // The last save reached the stored configuration, not just the window.
    QCOMPARE(PalomasPorCestaSexo(base->db, F, "Macho", "001"), 12);
  }

  void palomaFueraDeLaCarreraSocialCuentaPeroNoSeLista() {
    encestar("M1", true, 1, "01");
    encestar("M2", true, 1, "02");  // not in the club race
    auto w = abrir();
    auto* c = hijo<QTableView>(w.get(), "msfCestas");
    auto* p = hijo<QTableView>(w.get(), "msfPalomasCestas");
    QCOMPARE(p->model()->rowCount(), 1);
    QCOMPARE(celda(p, 0, 2), QStringLiteral("M1"));
    // Column 3 of the basket row counts both pigeons, the one outside race 01 included, while only
    // M1 is listed; once a pigeon is basketed the size controls lock.
    QCOMPARE(celda(c, 0, 3), QStringLiteral("2"));
    QVERIFY(hijo<QPushButton>(w.get(), "Command2(2)")->isHidden());
    QVERIFY(hijo<QLineEdit>(w.get(), "txtMachos")->isReadOnly());
  }

  void mover_data() {
    QTest::addColumn<int>("capacidadMachos");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("cestaFinal");
    // 03 is read as basket 3, the one M3 is already in, so the move is refused as no change.
    QTest::newRow("misma cesta") << 2 << "03" << "No ha cambiado el número de cesta." << 3;
    QTest::newRow("capacidad 0")
        << 0 << "5" << "Si cambia la paloma a la Cesta nº5, ésta superará el máximo de palomas por cesta" << 3;
    QTest::newRow("cesta de hembras") << 2 << "2" << "La Cesta nº2 es de hembras: no puede recibir un macho." << 3;
    QTest::newRow("no es un número") << 2 << "a" << "El número de cesta debe ser un número entero mayor que 0." << 3;
    // With capacity 1 and an empty basket 7 the move goes through with no message.
    QTest::newRow("cesta vacía") << 1 << "7" << "" << 7;
  }
  void mover() {
    QFETCH(int, capacidadMachos);
    QFETCH(QString, destino);
    QFETCH(QString, mensaje);
    QFETCH(int, cestaFinal);
    QVERIFY_THROWS_NO_EXCEPTION(GuardarConfiguracionCestas(base->db, F, "001", 2, capacidadMachos, false));
    encestar("M3", true, 3, "01");
    auto w = abrir();
    mover(w.get(), 0, destino);
    if (mensaje.isEmpty()) {
      QCOMPARE(mensajes.size(), size_t(0));
    } else {
      QCOMPARE(mensajes.size(), size_t(1));
      QCOMPARE(mensajes[0].texto, mensaje);
    }
    // Reads the single PaloConc row, so the stored basket is checked whether or not the move was
    // refused.
    QCOMPARE(valor(base->db, "SELECT NumeroCesta FROM PaloConc").toInt(), cestaFinal);
    auto* p = hijo<QTableView>(w.get(), "msfPalomasCestas");
    auto* c = hijo<QTableView>(w.get(), "msfCestas");
    QCOMPARE(celda(p, 0, 0), QString::number(cestaFinal));
    QCOMPARE(celda(c, 0, 0), QString::number(cestaFinal));
    // Both tables show the final basket number, and that basket still holds exactly one pigeon.
    QCOMPARE(celda(c, 0, 3), QStringLiteral("1"));
  }
};

VINDARO_PRUEBA_VENTANA(VentanaCestas)
#include "test_ventana_cestas.moc"
