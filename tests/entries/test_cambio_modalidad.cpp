// The bulk modality change window driven as a secretary would on the small
// race day: the race, club and member chosen through their searches, the
// checks of the fields in their order, the change of a club's or a
// member's pigeons in one race, and a refused change.

#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Mensajes.h"
#include "entries/ui/frmCambioModalidad.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using entradas::frmCambioModalidad;

// Test class for the modality change window. Each slot opens a fresh frmCambioModalidad over the
// small race day that init loads. It drives the window with simulated keys and clicks, then
// compares the PaloSeri modalities and the collected messages (read through mensajes and textos())
// with what is expected.
class TestCambioModalidad : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  std::unique_ptr<frmCambioModalidad> abrir() { return abrirVentana<frmCambioModalidad>(sesion); }
  // What the searches would have filled, and the modality typed and left.
  static void rellenar(frmCambioModalidad* v, const QString& fecha, const QString& numero, const QString& club,
                       const QString& socio, const QString& modalidad) {
    // texto(0) to texto(3) are the race number, club, member and modality in that order, as the
    // hints in enterYEscRecorrenLosCampos confirm.
    v->cajaFecha()->setText(fecha);
    v->texto(0)->setText(numero);
    v->texto(1)->setText(club);
    v->texto(2)->setText(socio);
    v->texto(3)->setFocus();
    // keyClicks appends to what the box holds, and the same window is reused across cases, so the
    // old modality is selected and erased before typing the new one.
    v->texto(3)->selectAll();
    QTest::keyClick(v->texto(3), Qt::Key_Backspace);
    QTest::keyClicks(v->texto(3), modalidad);
    QTest::keyClick(v->texto(3), Qt::Key_Return);  // on to Accept: leaving the box
  }
  // "race:ring-year=modality" of every race row of the date.
  QStringList modalidades() {
    QStringList r;
    // Ordering by race, ring and year keeps two snapshots aligned row by row, which
    // comprobarCambio relies on when it compares them by index.
    for (const Fila& f : filas(base->db, "SELECT NConcurso, Paloma, \"Año\", Modalidad FROM PaloSeri "
                                         "ORDER BY NConcurso, Paloma, \"Año\""))
      r << f.value("NConcurso").toString() + ":" + f.value("Paloma").toString() + "-" + f.value("Año").toString() +
               "=" + f.value("Modalidad").toString();
    return r;
  }
  // The rows of race `numero` that the club (or the member) entered.
  QStringList delClub(const QString& numero, const QString& club, const QString& socio = QStringLiteral("")) {
    QStringList r;
    // The socio value is bound twice so that an empty member turns off the member filter. With
    // socio "" every row of the club in that race is returned; with "0002" only that member's rows
    // are.
    for (const Fila& f : filas(base->db,
                               "SELECT s.Paloma, s.\"Año\" FROM PaloSeri s JOIN PaloConc c ON c.Fecha = s.Fecha "
                               "AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" WHERE s.NConcurso = ? AND c.Club = ? "
                               "AND (? = '' OR c.Socio = ?)",
                               {numero, club, socio, socio}))
      r << numero + ":" + f.value("Paloma").toString() + "-" + f.value("Año").toString();
    return r;
  }
  // The modalities after a change must differ from those before exactly
  // in the rows `tocadas`, which hold `modalidad`.
  static void comprobarCambio(const QStringList& antes, const QStringList& despues, const QStringList& tocadas,
                              const QString& modalidad) {
    // A change must neither add nor remove race rows, only rewrite modalities.
    QCOMPARE(despues.size(), antes.size());
    for (int i = 0; i < antes.size(); ++i) {
      // Cutting at '=' leaves "race:ring-year", the same form delClub produces, so the row can be
      // looked up in tocadas.
      const QString fila = antes[i].section('=', 0, 0);
      QCOMPARE(despues[i], tocadas.contains(fila) ? fila + "=" + modalidad : antes[i]);
    }
  }

 private slots:
  void init() {
    // Every slot starts from a freshly loaded small race day, and cleanup tears it down, so one
    // test's changes never reach another.
    preparar(fixtures::cargarDiaPequeno);
  }
  void cleanup() {
    terminar();
  }

  void faltasEnSuOrden() {
    const auto antes = modalidades();
    auto v = abrir();
    QCOMPARE(v->windowTitle(), QStringLiteral("Cambio Modalidad"));
    // The cases follow the order in which the window checks its fields. Each case fills one more
    // field, so the next missing one is reported and receives the focus. The second case types
    // "FC" but leaves the number empty, which shows the number is checked before the modality; the
    // member is never required.
    struct Caso {
      QString fecha, numero, club, modalidad, mensaje;
      int campo;  // -1 the date, else the Texto index
    } casos[] = {
        {"", "", "", "", "Debe indicar la Fecha del Concurso.", -1},
        {"16/05/2026", "", "", "FC", "Debe indicar el Número Concurso.", 0},
        {"16/05/2026", "51", "", "", "Debe indicar el Código del Club.", 1},
        {"16/05/2026", "51", "00101", "", "Debe indicar la Modalidad a la que quiera cambiar.", 3},
        {"16/05/2026", "51", "00101", "XX", "La Modalidad debe ser SD, SE, DE, CO o FC.", 3},
    };
    for (const auto& c : casos) {
      mensajes.clear();
      rellenar(v.get(), c.fecha, c.numero, c.club, "", c.modalidad);
      QTest::mouseClick(v->botonAceptar(), Qt::LeftButton);
      QCOMPARE(textos(), QStringList{c.mensaje});
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
      QCOMPARE(v->focusWidget(), c.campo < 0 ? v->cajaFecha() : v->texto(c.campo));
    }
    // None of the refused attempts wrote to PaloSeri.
    QCOMPARE(modalidades(), antes);
  }

  // Without a member every pigeon of the club in that race changes, with
  // one only his; the same pigeons' rows in the other race keep theirs.
  void cambiaElClubOElSocio() {
    auto v = abrir();
    // A lowercase modality is typed and the box must show it in upper case. The first case changes
    // the whole club, the second only one member's pigeons, on the same window.
    struct Caso {
      QString socio, tecleado, guardado;
    } casos[] = {{"", "fc", "FC"}, {"0002", "de", "DE"}};
    for (const auto& c : casos) {
      mensajes.clear();
      const auto antes = modalidades();
      // The before-snapshot and the expected rows are taken again in each pass, because the first
      // pass already turned the club's rows to FC.
      const auto tocadas = delClub("51", "00101", c.socio);
      // Without rows to change, comprobarCambio would pass trivially.
      QVERIFY(!tocadas.isEmpty());
      rellenar(v.get(), "16/05/2026", "51", "00101", c.socio, c.tecleado);
      QCOMPARE(v->texto(3)->text(), c.guardado);
      // Return in the modality box must move the focus to Accept.
      QVERIFY(v->botonAceptar()->hasFocus());
      QTest::mouseClick(v->botonAceptar(), Qt::LeftButton);
      QCOMPARE(textos(), QStringList{"Proceso finalizado"});
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Simple);
      comprobarCambio(antes, modalidades(), tocadas, c.guardado);
    }
  }

  void unClubSinPalomasEnEseConcurso() {
    // The inserted club has no entries, so the change still ends with "Proceso finalizado" but
    // changes no rows.
    ejecutar(base->db, "INSERT INTO Club (Codigo, Nombre) VALUES ('00303', 'C.C. VACIO')");
    const auto antes = modalidades();
    auto v = abrir();
    rellenar(v.get(), "16/05/2026", "51", "00303", "", "FC");
    QTest::mouseClick(v->botonAceptar(), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Proceso finalizado"});
    QCOMPARE(modalidades(), antes);
  }

  void unCambioRechazadoNoTocaNada() {
    const auto antes = modalidades();
    // Takes the ring out of the club's last row in race 51: "51:ABC-2011" gives "ABC-2011" after
    // the ':' and "ABC" before the '-'.
    const QString ultima = delClub("51", "00101").last().section(':', 1).section('-', 0, 0);
    // The trigger refuses the update of that single pigeon while the club's other rows are
    // accepted, so an unchanged list afterwards shows that the change is all or nothing.
    ejecutar(base->db, "CREATE TRIGGER rechazo BEFORE UPDATE OF Modalidad ON PaloSeri WHEN NEW.Paloma = '" + ultima +
                           "' BEGIN SELECT RAISE(ABORT, 'modalidad bloqueada'); END");
    auto v = abrir();
    rellenar(v.get(), "16/05/2026", "51", "00101", "", "FC");
    QTest::mouseClick(v->botonAceptar(), Qt::LeftButton);
    // Exactly one message, carrying the database's own error text and the VINDARO title.
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY2(mensajes[0].texto.contains("modalidad bloqueada"), qPrintable(mensajes[0].texto));
    QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    QCOMPARE(modalidades(), antes);
    // No busy cursor may be left behind after the failed change.
    QVERIFY(!QApplication::overrideCursor());
  }

  // The race with F9, the member with F5 (which brings his club), then
  // another club with F4, which empties the member: the change then reaches
  // the whole new club.
  void busquedasYElSocioQueSeVacia() {
    auto v = abrir();
    v->cajaFecha()->setFocus();
    QCOMPARE(v->pista()->text(), QStringLiteral("Introduzca la Fecha del Concurso (F9 : Búsqueda rápida)"));
    // The choice is queued before F9 opens the search dialog, which picks the row matching the
    // given date.
    elegirEnBusqueda(this, "16/05/2026");
    QTest::keyClick(v->cajaFecha(), Qt::Key_F9);
    QCOMPARE(v->cajaFecha()->text(), QStringLiteral("16/05/2026"));
    const QString numero = v->texto(0)->text();
    // The date holds two races, so the search may fill either 51 or 52.
    QVERIFY(numero == "51" || numero == "52");
    QCOMPARE(v->nombre(0)->text(),
             valor(base->db, "SELECT Nombre FROM Concurso WHERE Numero = ?", {numero}).toString());
    QVERIFY(!v->nombre(0)->text().isEmpty());

    v->texto(2)->setFocus();
    // The dialog actions are registered before F5 opens BuRaCSP: the first Return picks the club,
    // the second picks the member, then Accept.
    alAbrirse<BuRaCSP>(this, [](BuRaCSP& d) {
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // C.C. ALTAMAR
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // JUAN, 0001
      QTest::mouseClick(d.botonAceptar(), Qt::LeftButton);
    });
    QTest::keyClick(v->texto(2), Qt::Key_F5);
    QCOMPARE(v->texto(1)->text(), QStringLiteral("00101"));
    QCOMPARE(v->texto(2)->text(), QStringLiteral("0001"));
    QCOMPARE(v->nombre(1)->text(), QStringLiteral("C.C. ALTAMAR"));
    QCOMPARE(v->nombre(2)->text(), QStringLiteral("JUAN PEREZ GARCIA"));

    // QTRY waits because the focus returns to the member box only after the dialog has closed.
    QTRY_COMPARE(v->focusWidget(), v->texto(2));
    v->texto(1)->setFocus();
    // Choosing another club through F4 must clear both the member code and the member's name.
    elegirEnBusqueda(this, "C.C. LOS");
    QTest::keyClick(v->texto(1), Qt::Key_F4);
    QCOMPARE(v->texto(1)->text(), fixtures::kClubSur);
    QCOMPARE(v->nombre(1)->text(), QStringLiteral("C.C. LOS ALISIOS"));
    QCOMPARE(v->texto(2)->text(), QString());
    QCOMPARE(v->nombre(2)->text(), QString());

    const auto antes = modalidades();
    // With the member emptied, the expected rows are every row of the new club in the chosen race.
    const auto tocadas = delClub(numero, fixtures::kClubSur);
    QTRY_COMPARE(v->focusWidget(), v->texto(1));
    v->texto(3)->setFocus();
    // "co" is typed without Return, and Accept is clicked directly; the stored value is still
    // expected to be "CO".
    QTest::keyClicks(v->texto(3), "co");
    QTest::mouseClick(v->botonAceptar(), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Proceso finalizado"});
    comprobarCambio(antes, modalidades(), tocadas, "CO");
  }

  void enterYEscRecorrenLosCampos() {
    auto v = abrir();
    v->cajaFecha()->setFocus();
    // The hints shown as the focus reaches texto(0) to texto(3), in that order.
    const QString pistas[] = {"Introduzca el Número del Concurso", "Introduzca el Código del Club (F4 : Búsqueda Rápida)",
                              "Introduzca el Código del Socio (F5 : Búsqueda Rápida)",
                              "Introduzca la Modalidad a la que desea pasar las Palomas"};
    for (int i = 0; i < 4; ++i) {
      // Return moves the focus one field forward each time: from the date to the number, club,
      // member and modality.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QCOMPARE(QApplication::focusWidget(), v->texto(i));
      QCOMPARE(v->pista()->text(), pistas[i]);
    }
    // Escape in the modality box steps back to the member field and leaves the window open.
    QTest::keyClick(v->texto(3), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), v->texto(2));
    QVERIFY(v->isVisible());
  }
};

VINDARO_PRUEBA_VENTANA(TestCambioModalidad)
#include "test_cambio_modalidad.moc"
