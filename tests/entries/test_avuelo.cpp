// The flight roster window driven as a secretary would on the small race
// day: choosing a club and member, listing, switching and saving flags,
// leaving without saving, and holding the club's adult pigeons in reserve.

#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/comun/Sesion.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Mensajes.h"
#include "entries/PalomasAVuelo.h"
#include "entries/ui/AVuelo.h"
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
using entradas::AVuelo;

// Runs the flight roster window against the small race day; the base, session, message log, queued
// answers, textos(), preparar() and terminar() it uses come from PruebaVentana. Button indexes as
// these tests use them: 0 closes, 1 lists, 2 saves, 3 flags every row, 4 clears every row, 5 sends
// the club's adult pigeons to reserve.
class TestAVuelo : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  std::unique_ptr<AVuelo> abrir() { return abrirVentana<AVuelo>(sesion); }
  // Club first and member second, each followed by Enter, because the Enter in the club box is
  // what moves focus to the member box.
  static void elegirSocio(AVuelo* v, const QString& club, const QString& socio) {
    teclearIntro(v->cajaClub(), club);
    teclearIntro(v->cajaSocio(), socio);
  }
  // Flattens every grid row into "column0=column1", for example "ESP1203457-2024=SI" for a flying
  // pigeon and "ESP1203457-2024=" for one in reserve.
  static QStringList rejilla(AVuelo* v) {
    QStringList r;
    const auto* m = v->rejilla()->model();
    for (int f = 0; f < m->rowCount(); ++f) r << m->index(f, 0).data().toString() + "=" + m->index(f, 1).data().toString();
    return r;
  }
  // "ring-year=AVuelo" of a member's pigeons, withdrawn ones included.
  QStringList guardadas(const QString& club, const QString& socio) {
    QStringList r;
    // Ordered by ring and then year, so that lists taken before and after an action compare in a
    // fixed order; withdrawn pigeons are not filtered out.
    for (const Fila& f : filas(base->db,
                               "SELECT NAnilla, \"Año\", AVuelo FROM Paloma WHERE Club = ? AND Socio = ? "
                               "ORDER BY NAnilla, \"Año\"",
                               {club, socio}))
      r << f.value("NAnilla").toString() + "-" + f.value("Año").toString() + "=" + f.value("AVuelo").toString();
    return r;
  }
  // Clicks the centre of the flag cell (column 1) of the given row, the way a user toggles a
  // single pigeon, rather than writing to the model.
  void pulsarCelda(AVuelo* v, int fila) {
    const QRect r = v->rejilla()->visualRect(v->rejilla()->model()->index(fila, 1));
    QTest::mouseClick(v->rejilla()->viewport(), Qt::LeftButton, {}, r.center());
  }

 private slots:
  // Each test starts from a freshly loaded small race day with today pinned to 2026-05-20, so the
  // year-based reserve in reservaDeLasAdultasDelClub always picks the same pigeons.
  void init() {
    preparar(fixtures::cargarDiaPequeno);
    FijarHoy([] { return QDate(2026, 5, 20); });
  }
  // Clears the date pinned in init before tearing down, so the next test starts again from init.
  void cleanup() {
    FijarHoy({});
    terminar();
  }

  // Member 0002 of club 00202 is withdrawn before the window opens. Member codes are padded on
  // display: "1" becomes "0001" and an empty code becomes "0000". In every case focus stays on the
  // member box.
  void clubYSocioConSusMensajes() {
    ejecutar(base->db, "UPDATE Socio SET Baja = 1 WHERE Club = '00202' AND Codigo = '0002'");
    auto v = abrir();
    QVERIFY(v->cajaClub()->hasFocus());
    QCOMPARE(v->pista()->text(), QStringLiteral("Código del club al que pertenece el socio (F4 : Búsqueda Rápida)"));
    struct Caso {
      QString club, socio, socioMostrado, nombreClub, nombreSocio, mensaje;
    } casos[] = {
        {"00101", "1", "0001", "C.C. ALTAMAR", "JUAN PEREZ GARCIA", ""},
        {"00101", "", "0000", "C.C. ALTAMAR", "",
         "El código del socio no existe en este club. Si desea buscarlo pulse la tecla <F5>."},
        {"00202", "2", "0002", "C.C. LOS ALISIOS", "", "El Socio no se puede procesar debido a que ha sido dado de baja."},
        {"00999", "0001", "0001", "", "", "El código del club no existe. Si desea buscarlo pulse la tecla <F4>."},
    };
    for (const auto& c : casos) {
      mensajes.clear();
      teclearIntro(v->cajaClub(), c.club);
      QVERIFY(v->cajaSocio()->hasFocus());
      teclearIntro(v->cajaSocio(), c.socio);
      QCOMPARE(v->cajaSocio()->text(), c.socioMostrado);
      QCOMPARE(v->nombreClub()->text(), c.nombreClub);
      QCOMPARE(v->nombreSocio()->text(), c.nombreSocio);
      // Contains() is true for an empty expected message, so the next line is what checks that no
      // message at all was shown in that case.
      QCOMPARE(textos().join(" / ").contains(c.mensaje), true);
      if (c.mensaje.isEmpty()) QCOMPARE(textos(), QStringList());
      QVERIFY(v->cajaSocio()->hasFocus());
    }
    // Escape in the member box sends focus back to the club box.
    QTest::keyClick(v->cajaSocio(), Qt::Key_Escape);
    QVERIFY(v->cajaClub()->hasFocus());
  }

  // The pick of the quick-search entry matching "C.C. LOS" is arranged before F4 opens the search,
  // which then fills the club code and name.
  void clubConF4() {
    auto v = abrir();
    elegirEnBusqueda(this, "C.C. LOS");
    v->cajaClub()->setFocus();
    QTest::keyClick(v->cajaClub(), Qt::Key_F4);
    QCOMPARE(v->cajaClub()->text(), fixtures::kClubSur);
    QCOMPARE(v->nombreClub()->text(), QStringLiteral("C.C. LOS ALISIOS"));
    // QTRY polls until the focus moves to the member box, because it may only move once the event
    // loop has run.
    QTRY_COMPARE(v->focusWidget(), v->cajaSocio());
  }

  // Every pigeon of this member is withdrawn, so listing, flagging all, clearing all and saving
  // show an empty grid, store nothing new and show no message.
  void unSocioSinPalomasVivas() {
    ejecutar(base->db, "UPDATE Paloma SET Baja = 1 WHERE Club = '00101' AND Socio = '0002'");
    const auto antes = guardadas("00101", "0002");
    auto v = abrir();
    elegirSocio(v.get(), "00101", "0002");
    for (int b : {1, 3, 4, 2}) QTest::mouseClick(v->boton(b), Qt::LeftButton);
    QCOMPARE(v->rejilla()->model()->rowCount(), 0);
    QCOMPARE(guardadas("00101", "0002"), antes);
    QCOMPARE(textos(), QStringList());
  }

  // One live pigeon listed and saved; the withdrawn ones never show and
  // keep their stored flag.
  void unaPalomaSeListaYSeGuarda() {
    // Leaves ESP1203457 as the member's only live pigeon; the withdrawn ones are flagged 1 so that
    // any write to them would show up in the stored values.
    ejecutar(base->db, "UPDATE Paloma SET Baja = 1, AVuelo = 1 WHERE Club = '00101' AND Socio = '0001' "
                       "AND NAnilla <> 'ESP1203457'");
    auto v = abrir();
    elegirSocio(v.get(), "00101", "0001");
    QTest::mouseClick(v->boton(1), Qt::LeftButton);
    QCOMPARE(rejilla(v.get()), QStringList{"ESP1203457-2024=SI"});
    QVERIFY(v->rejilla()->hasFocus());
    // Space toggles the focused row, turning "SI" into empty.
    QTest::keyClick(v->rejilla(), Qt::Key_Space);
    QCOMPARE(rejilla(v.get()), QStringList{"ESP1203457-2024="});
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QVERIFY(v->cajaClub()->hasFocus());
    // Only the listed pigeon is stored as 0; the withdrawn ones keep the 1 set above.
    QCOMPARE(guardadas("00101", "0001"),
             (QStringList{"ESP1203456-2024=1", "ESP1203457-2024=0", "ESP1311872-2025=1", "ESP1311873-2025=1",
                          "ESP1311874-2025=1"}));
  }

  void marcarDesmarcarYGuardar() {
    ejecutar(base->db, "UPDATE Paloma SET AVuelo = 0 WHERE NAnilla = 'ESP1203456'");
    auto v = abrir();
    elegirSocio(v.get(), "00101", "0001");
    QTest::mouseClick(v->boton(1), Qt::LeftButton);
    QCOMPARE(rejilla(v.get()).first(), QStringLiteral("ESP1203456-2024="));
    // Clearing an already empty row leaves it empty.
    QTest::mouseClick(v->boton(4), Qt::LeftButton);  // the first is already empty
    for (const QString& f : rejilla(v.get())) QVERIFY2(f.endsWith('='), qPrintable(f));
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(valor(base->db, "SELECT SUM(AVuelo) FROM Paloma WHERE Club = '00101' AND Socio = '0001'").toInt(), 0);

    // Trace: flag all rows, then click row 2 (ESP1311872) off and write lowercase "si" into row 3
    // (ESP1311873); after saving, rows 2 and 3 are stored as 0 and the other rows as 1.
    QTest::mouseClick(v->boton(3), Qt::LeftButton);
    pulsarCelda(v.get(), 2);
    // A flag cell holding anything but "SI" is stored as not flying.
    v->rejilla()->model()->setData(v->rejilla()->model()->index(3, 1), "si");
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(guardadas("00101", "0001"),
             (QStringList{"ESP1203456-2024=1", "ESP1203457-2024=1", "ESP1311872-2025=0", "ESP1311873-2025=0",
                          "ESP1311874-2025=1"}));
  }

  void salirSinGuardarNoCambiaNada() {
    const auto antes = guardadas("00101", "0003");
    auto v = abrir();
    elegirSocio(v.get(), "00101", "0003");
    QTest::mouseClick(v->boton(1), Qt::LeftButton);
    QTest::mouseClick(v->boton(4), Qt::LeftButton);
    pulsarCelda(v.get(), 0);
    // Close without saving, after every flag has been cleared and row 0 toggled back on; the
    // stored flags must match those read before the window opened.
    QTest::mouseClick(v->boton(0), Qt::LeftButton);
    QVERIFY(!v->isVisible());
    QCOMPARE(guardadas("00101", "0003"), antes);
  }

  void reservaDeLasAdultasDelClub() {
    const auto sur = guardadas("00202", "0001") + guardadas("00202", "0002");
    auto v = abrir();
    elegirSocio(v.get(), "00101", "0001");
    QTest::mouseClick(v->boton(1), Qt::LeftButton);
    QCOMPARE(rejilla(v.get()).first(), QStringLiteral("ESP1203456-2024=SI"));

    // The first answer is a refusal: the question is asked and no pigeon anywhere gets AVuelo = 0.
    respuestas = {false};
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Esta operación marcará <A Reserva> todas las palomas adultas. ¿Desea continuar?"});
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE AVuelo = 0").toInt(), 0);

    mensajes.clear();
    // The second press goes through: with today pinned, club 00101's 2024 pigeons go to 0 and its
    // 2025 pigeons keep a non-zero flag, while club 00202 stays as it was.
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QCOMPARE(textos(), (QStringList{"Esta operación marcará <A Reserva> todas las palomas adultas. ¿Desea continuar?",
                                    "Operación realizada con éxito."}));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Pregunta);
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Informacion);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND \"Año\" = 2024 AND AVuelo <> 0").toInt(), 0);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND \"Año\" = 2025 AND AVuelo = 0").toInt(), 0);
    QCOMPARE(guardadas("00202", "0001") + guardadas("00202", "0002"), sur);
    // The list shows the stored flags, so that a save does not put them back.
    QCOMPARE(rejilla(v.get()), (QStringList{"ESP1203456-2024=", "ESP1203457-2024=", "ESP1311872-2025=SI",
                                            "ESP1311873-2025=SI", "ESP1311874-2025=SI"}));
    // Saving right after the reserve must not flag the 2024 pigeons again, because the grid was
    // reloaded from the stored values.
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND \"Año\" = 2024 AND AVuelo <> 0").toInt(), 0);
  }

  // An empty club or an unknown club gives a single message and changes no pigeon.
  void reservaSinClubNoCambiaNada() {
    auto v = abrir();
    struct Caso {
      QString club, mensaje;
    } casos[] = {{"", "El código del club no puede ser un valor nulo. Si desea buscarlo pulse la tecla <F4>."},
                 {"00999", "El código del club no existe. Si desea buscarlo pulse la tecla <F4>."}};
    for (const auto& c : casos) {
      mensajes.clear();
      v->cajaClub()->setText(c.club);
      QTest::mouseClick(v->boton(5), Qt::LeftButton);
      QCOMPARE(textos(), QStringList{c.mensaje});
    }
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE AVuelo = 0").toInt(), 0);
  }

  // A refused write is reported with its cause and nothing changes.
  void unErrorDeLaBaseSeInforma() {
    // The trigger aborts any update of AVuelo on ESP1203456, so a save that clears every row fails
    // on that pigeon.
    ejecutar(base->db, "CREATE TRIGGER rechazo BEFORE UPDATE OF AVuelo ON Paloma WHEN NEW.NAnilla = 'ESP1203456' "
                       "BEGIN SELECT RAISE(ABORT, 'paloma bloqueada'); END");
    auto v = abrir();
    elegirSocio(v.get(), "00101", "0001");
    QTest::mouseClick(v->boton(1), Qt::LeftButton);
    QTest::mouseClick(v->boton(4), Qt::LeftButton);
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY2(mensajes[0].texto.contains("paloma bloqueada"), qPrintable(mensajes[0].texto));
    // No pigeon ends up at 0, so the rows saved before the failing one were not kept either; the
    // message carries the trigger's text.
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE AVuelo = 0").toInt(), 0);

    mensajes.clear();
    // The reserve hits the same trigger: the question comes first and the error second, and again
    // nothing changes.
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QCOMPARE(mensajes.size(), size_t(2));
    QVERIFY2(mensajes[1].texto.contains("paloma bloqueada"), qPrintable(mensajes[1].texto));
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE AVuelo = 0").toInt(), 0);
  }
};

VINDARO_PRUEBA_VENTANA(TestAVuelo)
#include "test_avuelo.moc"
