// The two ring-conversion windows: the keys and checks of "Convertir
// Anillas", its question, totals and "&Limpiar"; the question, the counts
// and the failure messages of "Nuevo Formato de Anilla (CAN y ESP)"; and
// both opened through their opening functions on a database of the old
// numeric format, the converted rings then found on the pigeon card.

#include "BaseTraspaso.h"
#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "pigeontools/ui/ConvertirAnillas.h"
#include "registers/ui/MantPalo.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using anillas::frmConvertirAnilla;
using anillas::frmConvertirFormatoNuevoAnilla;

namespace {
// Adds up, over every table and ring column listed in kTablasConAnilla, the rows holding the given
// ring. Names are quoted through ident() and the ring is a bound parameter. There is no year
// filter, so the 2005 and 2006 rows of the same number are counted together.
int conAnilla(const QSqlDatabase& db, const QString& anilla) {
  int n = 0;
  for (const auto& t : anillas::kTablasConAnilla)
    n += valor(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                       .arg(ident(QString::fromUtf8(t.tabla)), ident(QString::fromUtf8(t.anilla))),
               {anilla})
             .toInt();
  return n;
}
}  // namespace

class TestVentanaConversion : public QObject, public PruebaVentana {
  Q_OBJECT

  static void rango(frmConvertirAnilla* v, const QString& a, const QString& b, const QString& anio) {
    // The boxes are filled with setText rather than typed keys, so the cases below can hand the
    // window a blank such as " " exactly as written.
    v->txtAnillaInicial->setText(a);
    v->txtAnillaFinal->setText(b);
    v->txtAnio->setText(anio);
  }

 private slots:
  void init() {
    preparar([](const QSqlDatabase& db) {
      fixtures::cargarDiaPequeno(db);
      // Rings 123, 124 and 7 go in for 2005. 123 goes in again for 2006, so every conversion below
      // can be checked to touch only the year asked for.
      for (const char* a : {"123", "124", "7"}) anillaEnTodas(db, a, 2005);
      anillaEnTodas(db, "123", 2006);
      // The old pigeons belong to a member of the day.
      ejecutar(db, "UPDATE Paloma SET Club = '00101', Socio = '0001', Color = 'AZUL', Sexo = 1, Baja = 0 "
                   "WHERE Club IS NULL");
    });
  }
  void cleanup() { terminar(); }

  // The ring box takes digits only and at most six of them: "12a34567" loses the letter and the
  // trailing 7, leaving "123456". Enter moves the focus on from each box.
  void teclasYComprobaciones() {
    auto v = abrirVentana<frmConvertirAnilla>(sesion);
    QCOMPARE(v->windowTitle(), QStringLiteral("Convertir Anillas"));
    v->txtAnillaInicial->setFocus();
    QTest::keyClicks(v->txtAnillaInicial, "12a34567");
    QCOMPARE(v->txtAnillaInicial->text(), QStringLiteral("123456"));
    intro(v->txtAnillaInicial);
    QCOMPARE(v->focusWidget(), v->txtAnillaFinal);
    intro(v->txtAnillaFinal);
    QCOMPARE(v->focusWidget(), v->txtAnio);
    QTest::keyClicks(v->txtAnio, "2o0056");
    // The year box keeps four digits: "2o0056" drops the "o" and the 6, leaving "2005".
    QCOMPARE(v->txtAnio->text(), QStringLiteral("2005"));
    // With no default button, Enter in a box is not taken by a button, so it can move the focus as
    // checked above.
    QVERIFY(botonesPorDefecto(v.get()).isEmpty());

    struct Caso {
      QString a, b, anio, mensaje;
    } casos[] = {
        {"", "5", "2005", "Debe indicar la anilla de inicio del rango."},
        {"5", " ", "2005", "Debe indicar la anilla final del rango."},
        {"5", "6", "", "Debe indicar el año de las anillas a convertir."},
        {"100", "5", "2005", "El Nº de Anilla Final debe ser mayor al Nº de Anilla Inicial."},
    };
    // A snapshot of every ring, compared after each refusal to show that the check ran before any
    // write.
    const QStringList antes = volcadoAnillas(base->db);
    for (const Caso& c : casos) {
      rango(v.get(), c.a, c.b, c.anio);
      mensajes.clear();
      QTest::mouseClick(v->cmdConvertir, Qt::LeftButton);
      // Each case gives exactly one critical message. A lone space in the final box is refused
      // like an empty one.
      QCOMPARE(textos(), QStringList{c.mensaje});
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
      QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    }
    // The question, answered No.
    rango(v.get(), "123", "125", "2005");
    mensajes.clear();
    // The confirmation is answered No: the question echoes the range and year as typed, and the
    // rings stay as they were.
    respuestas = {false};
    QTest::mouseClick(v->cmdConvertir, Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Se van a convertir las anillas del año '2005' desde la anilla '123' hasta la "
                                   "anilla '125'.\n¿Está seguro que desea realizar la conversión?"});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Pregunta);
    QCOMPARE(volcadoAnillas(base->db), antes);
  }

  void convierteElRangoYLimpia() {
    auto v = abrirVentana<frmConvertirAnilla>(sesion);
    rango(v.get(), "123", "123", "2005");
    QTest::mouseClick(v->cmdConvertir, Qt::LeftButton);
    QCOMPARE(textos().last(), QStringLiteral("Conversión finalizada con éxito."));
    // 123 of 2005 becomes 90000123 in 11 rows, while the 11 rows of 123 for 2006 keep the old
    // number.
    QCOMPARE(conAnilla(base->db, "90000123"), 11);
    QCOMPARE(conAnilla(base->db, "123"), 11);  // those of 2006
    QCOMPARE(v->lblRango->text(), QStringLiteral("123-2005  /  123-2005"));
    QCOMPARE(v->lblAnillasRango->text(), QStringLiteral("1"));
    QCOMPARE(v->lblAnillasConvertidas->text(), QStringLiteral("1"));
    QCOMPARE(v->lblDiferencia->text(), QStringLiteral("0"));
    // Only 124 of 124..126 is left to convert.
    rango(v.get(), "124", "126", "2005");
    QTest::mouseClick(v->cmdConvertir, Qt::LeftButton);
    // The totals count every number in 124..126 (3), the ones actually converted (only 124, so 1),
    // and the difference 3 - 1 = 2.
    QCOMPARE(v->lblAnillasRango->text(), QStringLiteral("3"));
    QCOMPARE(v->lblAnillasConvertidas->text(), QStringLiteral("1"));
    QCOMPARE(v->lblDiferencia->text(), QStringLiteral("2"));
    // The same range again finds 124 already converted, so nothing is converted and the difference
    // is the whole range of 3.
    QTest::mouseClick(v->cmdConvertir, Qt::LeftButton);
    QCOMPARE(v->lblAnillasConvertidas->text(), QStringLiteral("0"));
    QCOMPARE(v->lblDiferencia->text(), QStringLiteral("3"));

    // Limpiar empties the three boxes and the range label, and sets the three counters back to
    // "0".
    QTest::mouseClick(v->cmdLimpiar, Qt::LeftButton);
    for (QLineEdit* c : {v->txtAnillaInicial, v->txtAnillaFinal, v->txtAnio}) QCOMPARE(c->text(), QString());
    QCOMPARE(v->lblRango->text(), QString());
    for (QLabel* l : {v->lblAnillasRango, v->lblAnillasConvertidas, v->lblDiferencia}) QCOMPARE(l->text(), QStringLiteral("0"));
  }

  void rangoFallidoNoCambiaNada() {
    // A pigeon already carrying 90000007 for 2005 makes ring 7, inside 1..200, collide on
    // conversion.
    ejecutar(base->db, "INSERT INTO Paloma (NAnilla, \"Año\") VALUES ('90000007', 2005)");
    const QStringList antes = volcadoAnillas(base->db);
    auto v = abrirVentana<frmConvertirAnilla>(sesion);
    rango(v.get(), "1", "200", "2005");
    QTest::mouseClick(v->cmdConvertir, Qt::LeftButton);
    QCOMPARE(textos().last(),
             QStringLiteral("Error al convertir el rango de anillas.\nPaloma: la anilla 90000007 del año 2005 ya existe."));
    QCOMPARE(mensajes.back().tipo, TipoMensaje::Simple);
    // The whole range is rolled back, so 123 and 124, which would convert cleanly, are unchanged
    // too, and the converted counter stays 0.
    QCOMPARE(volcadoAnillas(base->db), antes);
    QCOMPARE(v->lblAnillasConvertidas->text(), QStringLiteral("0"));
  }

  void nuevoFormato() {
    auto v = abrirVentana<frmConvertirFormatoNuevoAnilla>(sesion);
    QCOMPARE(v->windowTitle(), QStringLiteral("Nuevo Formato de Anilla (CAN y ESP)"));
    const QStringList antes = volcadoAnillas(base->db);
    // Answered No: this window uses the title "Vindaro", unlike the "VINDARO" of the range window.
    respuestas = {false};
    QTest::mouseClick(v->cmdEjecutar, Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"¿Está seguro que desea realizar la conversión de las anillas al formato 'ESP/CAN'?\n"
                                   "Asegúrese de haber realizado una copia de seguridad de la Base de Datos."});
    QCOMPARE(mensajes[0].titulo, QStringLiteral("Vindaro"));
    QCOMPARE(volcadoAnillas(base->db), antes);

    // The sixth table refuses the national pass: nothing changes.
    ejecutar(base->db, "CREATE TRIGGER rechazo BEFORE UPDATE ON PaloConc WHEN NEW.Paloma LIKE 'ESP%' "
                       "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    mensajes.clear();
    QTest::mouseClick(v->cmdEjecutar, Qt::LeftButton);
    // There are three messages: the question, the detailed error carrying the trigger's text, and
    // a critical summary.
    QCOMPARE(mensajes.size(), size_t(3));
    QVERIFY(mensajes[1].texto.startsWith("Error en la conversión de las anillas españolas.\n"));
    QVERIFY(mensajes[1].texto.contains("rechazada"));
    QCOMPARE(mensajes[2].texto, QStringLiteral("Se produjo un error en la conversión al nuevo formato de anilla 'ESP/CAN'"));
    QCOMPARE(mensajes[2].tipo, TipoMensaje::Critico);
    QCOMPARE(mensajes[2].titulo, QStringLiteral("Vindaro"));
    // The refusal comes in a later table, yet the snapshot is unchanged, so the updates already
    // made to earlier tables are undone as well.
    QCOMPARE(volcadoAnillas(base->db), antes);

    ejecutar(base->db, "DROP TRIGGER rechazo");
    mensajes.clear();
    QTest::mouseClick(v->cmdEjecutar, Qt::LeftButton);
    // 44 matches the four ring-year pairs of init at eleven rows each, all counted as Spanish.
    QCOMPARE(textos().last(), QStringLiteral("Conversión de anillas 'ESP/CAN' realizada con éxito.\n\n"
                                             "Anillas canarias convertidas: 0\nAnillas españolas convertidas: 44"));
    QCOMPARE(mensajes.back().tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes.back().titulo, QStringLiteral("Vindaro"));
    // Both years of 123 become ESP0000123: 2 × 11 rows.
    QCOMPARE(conAnilla(base->db, "ESP0000123"), 22);
    mensajes.clear();
    QTest::mouseClick(v->cmdEjecutar, Qt::LeftButton);
    // A second run converts nothing, since no ring is left in the old format.
    QVERIFY(textos().last().endsWith("Anillas canarias convertidas: 0\nAnillas españolas convertidas: 0"));
  }

  // An old numeric database: 123 marked Canary, then every ring converted
  // through the two windows' opening functions; the pigeon card finds them.
  void porSusFuncionesDeApertura() {
    // The callback drives the window once the opening function shows it. The opening call below
    // returns only after the callback has run.
    alAbrirse<frmConvertirAnilla>(this, [](frmConvertirAnilla& d) {
      rango(&d, "123", "123", "2005");
      QTest::mouseClick(d.cmdConvertir, Qt::LeftButton);
    });
    anillas::abrirConvertirAnilla(sesion, nullptr);
    QCOMPARE(conAnilla(base->db, "90000123"), 11);
    alAbrirse<frmConvertirFormatoNuevoAnilla>(
        this, [](frmConvertirFormatoNuevoAnilla& d) { QTest::mouseClick(d.cmdEjecutar, Qt::LeftButton); });
    anillas::abrirConvertirFormatoNuevoAnilla(sesion, nullptr);
    QVERIFY(textos().last().startsWith("Conversión de anillas 'ESP/CAN' realizada con éxito."));
    // The 90000123 made by the first window is what the second turns into a Canary ring, while the
    // unconverted 124 becomes Spanish.
    QCOMPARE(conAnilla(base->db, "CAN0000123"), 11);
    QCOMPARE(conAnilla(base->db, "ESP0000124"), 11);

    registros::MantPalo ficha(sesion);
    mostrarActiva(&ficha);
    for (const auto& [anilla, tipo, serie] : {std::tuple{"CAN0000123", "CAN", "0000123"}, {"ESP0000007", "ESP", "0000007"}}) {
      mensajes.clear();
      // The ring and year are typed into the card, and button 12 looks them up. Any message would
      // mean the pigeon was not found.
      teclear(hijo(&ficha, "Text2"), anilla);
      teclear(hijo(&ficha, "Text3"), "2005");
      QTest::mouseClick(ficha.boton(12), Qt::LeftButton);
      QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
      // The card splits the new ring: the digits go to the series box and the prefix to the type
      // combo.
      QCOMPARE(hijo(&ficha, "MaskEdBox1_0")->text(), QString(serie));
      QCOMPARE(hijo<QComboBox>(&ficha, "Combo1_3")->currentText(), QString(tipo));
    }
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaConversion)
#include "test_ventana_conversion.moc"
