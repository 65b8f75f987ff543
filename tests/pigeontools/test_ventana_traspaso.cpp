// The transfer window driven as a secretary would on the small race day:
// the code boxes with their padding, lookups, searches and hints; the
// pigeon list and its marks; the pigeon move and the whole-member transfer
// with their refusals, failures and printed records; and the menu command.

#include "BaseTraspaso.h"
#include "ComandosMenu.h"
#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/ventanas/MenuInic.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "pigeontools/ui/TrasPalo.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using traspaso::TrasPalo;

namespace {
// Expected text of the message that reports a finished pigeon move and asks whether to print.
const QString kRealizadoPalomas = QStringLiteral(
    "Traspaso de palomas realizado.\n\nRecuerde que debe informar a la federación de los cambios efectuados.\n"
    "¿Desea imprimir dichos cambios?");
const QString kRealizadoSocio = QStringLiteral(
    "Traspaso de socio realizado.\n\nRecuerde que debe informar a la federación de los cambios efectuados.\n"
    "¿Desea imprimir dichos cambios?");

}  // namespace

class TestVentanaTraspaso : public QObject, public PruebaVentana {
  Q_OBJECT

  QString baja_;  // the withdrawn pigeon of member 0001

  // Each test opens a fresh window on the session.
  std::unique_ptr<TrasPalo> abrir() { return abrirVentana<TrasPalo>(sesion); }
  // Types into box i and presses Enter there.
  static void entrar(TrasPalo* v, int i, const QString& texto) { teclearIntro(v->caja(i), texto); }
  // The boxes are filled in window order (origin club, origin member, destination club,
  // destination member). Each Enter loads names and moves the focus on, and the origin member's
  // Enter fills the pigeon list.
  static void socios(TrasPalo* v, const QString& c0, const QString& s0, const QString& c1, const QString& s1) {
    entrar(v, 0, c0);
    entrar(v, 1, s0);
    entrar(v, 2, c1);
    entrar(v, 3, s1);
  }
  // Each grid row reads "ring-year|mark". A grid with no pigeons still shows one blank row, "|".
  static QStringList lista(TrasPalo* v) { return filasMostradas(v->rejilla()); }
  // The expected pigeons of a member, read from the database as "ring-year" in ring, then year
  // order, the order the grid is compared against.
  QStringList palomasDe(const QString& club, const QString& socio) {
    QStringList r;
    for (const Fila& f : filas(base->db, "SELECT NAnilla, \"Año\" FROM Paloma WHERE Club = ? AND Socio = ? ORDER BY 1, 2",
                               {club, socio}))
      r << f.value("NAnilla").toString() + "-" + f.value("Año").toString();
    return r;
  }
  static void pulsarFila(TrasPalo* v, int fila) {
    QTableView* g = v->rejilla();
    // Clicking column 1 of the row is what toggles its mark.
    const QRect r = g->visualRect(g->model()->index(fila, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
  }

 private slots:
  void init() {
    preparar([](const QSqlDatabase& db) {
      fixtures::cargarDiaPequeno(db);
      cargarFilasSocios(db);
    });
    // The last pigeon of member 00101/0001 in that order is marked withdrawn. So in listaYMarcas
    // it is the final grid row.
    baja_ = palomasDe("00101", "0001").last().section('-', 0, 0);
    ejecutar(base->db, "UPDATE Paloma SET Baja = 1 WHERE NAnilla = ?", {baja_});
    // Today's date is fixed so the printed record's date line is known. cleanup clears it again.
    FijarHoy([] { return QDate(2026, 12, 12); });
  }
  void cleanup() {
    FijarHoy({});
    terminar();
  }

  void cajasRellenanBuscanYDicenSuPista() {
    auto v = abrir();
    QCOMPARE(v->windowTitle(), QStringLiteral("Traspaso de Socio-Paloma"));
    const QString pistas[] = {
        "Código del club al que pertenece el socio que traspasa las palomas (F4 : Búsqueda Rápida)",
        "Código del socio que traspasa las palomas (F5 : Búsqueda Rápida)",
        "Código del club al que pertenece el socio que recibe las palomas (F4 : Búsqueda Rápida)",
        "Código del socio que recibe las palomas (F5 : Búsqueda Rápida)"};
    for (int i = 0; i < 4; ++i) {
      v->caja(i)->setFocus();
      // A box's hint appears once it has focus, so the comparison retries until the label catches
      // up.
      QTRY_COMPARE(v->pista()->text(), pistas[i]);
    }
    // An empty club box becomes 00000, which no club has.
    v->nombre(0)->setText("antes");
    // An empty club box is padded to five zeros. The failed lookup warns, clears the name shown
    // before, and keeps the focus with the text selected for retyping.
    entrar(v.get(), 0, "");
    QCOMPARE(v->caja(0)->text(), QStringLiteral("00000"));
    QCOMPARE(textos(), QStringList{"El código del club no existe. Si desea buscarlo pulse la tecla <F4>."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QCOMPARE(v->nombre(0)->text(), QString());
    QCOMPARE(v->focusWidget(), v->caja(0));
    QCOMPARE(v->caja(0)->selectedText(), QStringLiteral("00000"));
    // Digits only, padded.
    mensajes.clear();
    // Letters are dropped and the code is padded: "1a01" gives "101", then "00101".
    entrar(v.get(), 0, "1a01");
    QCOMPARE(v->caja(0)->text(), QStringLiteral("00101"));
    QCOMPARE(v->nombre(0)->text(), QStringLiteral("C.C. ALTAMAR"));
    QCOMPARE(v->focusWidget(), v->caja(1));
    // Member codes are padded to four digits: "1" gives "0001".
    entrar(v.get(), 1, "1");
    QCOMPARE(v->caja(1)->text(), QStringLiteral("0001"));
    QCOMPARE(v->nombre(1)->text(), QStringLiteral("JUAN"));
    QCOMPARE(v->focusWidget(), v->caja(2));
    // Club 00202 has no member 0012, so the focus stays in the member box.
    entrar(v.get(), 2, "202");
    entrar(v.get(), 3, "12");
    QCOMPARE(v->caja(3)->text(), QStringLiteral("0012"));
    QCOMPARE(textos(), QStringList{"El código del socio no existe en este club. Si desea buscarlo pulse la tecla <F5>."});
    QCOMPARE(v->focusWidget(), v->caja(3));
    // Esc goes back a box.
    QTest::keyClick(v->caja(3), Qt::Key_Escape);
    QCOMPARE(v->focusWidget(), v->caja(2));

    // F4 and F5 fill the boxes from the searches.
    v->caja(2)->clear();
    v->caja(2)->setFocus();
    // The quick search opened by F4 picks the club starting "C.C. ALT" and fills the destination
    // club box and its name, nombre(3).
    elegirEnBusqueda(this, "C.C. ALT");
    QTest::keyClick(v->caja(2), Qt::Key_F4);
    QCOMPARE(v->caja(2)->text(), QStringLiteral("00101"));
    QCOMPARE(v->nombre(3)->text(), QStringLiteral("C.C. ALTAMAR"));
    QTRY_COMPARE(v->focusWidget(), v->caja(3));
    // In the member search, Return takes the club row, Down and Return take the second member, and
    // Accept returns 0002 to the box.
    alAbrirse<BuRaCSP>(this, [](BuRaCSP& d) {
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // C.C. ALTAMAR
      QTest::keyClick(d.rejilla(), Qt::Key_Down);
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // the second member
      QTest::mouseClick(d.botonAceptar(), Qt::LeftButton);
    });
    QTest::keyClick(v->caja(3), Qt::Key_F5);
    QCOMPARE(v->caja(3)->text(), QStringLiteral("0002"));
    QCOMPARE(v->nombre(4)->text(),
             valor(base->db, "SELECT Nombre FROM Socio WHERE Club = '00101' AND Codigo = '0002'").toString());
  }

  void listaYMarcas() {
    auto v = abrir();
    QCOMPARE(lista(v.get()), QStringList{"|"});
    entrar(v.get(), 0, "101");
    entrar(v.get(), 1, "1");
    const QStringList palomas = palomasDe("00101", "0001");
    QStringList esperada;
    // Only the withdrawn pigeon shows "B" before anything is marked.
    for (const QString& p : palomas) esperada << p + "|" + (p.startsWith(baja_) ? "B" : "");
    QCOMPARE(lista(v.get()), esperada);
    // The index of the withdrawn pigeon's row, which is the last row.
    const int b = int(palomas.size()) - 1;

    // A click marks the row "X", Space on the current row unmarks it, and Return marks it again.
    pulsarFila(v.get(), 0);
    QCOMPARE(lista(v.get())[0], palomas[0] + "|X");
    v->rejilla()->setFocus();
    v->rejilla()->setCurrentIndex(v->rejilla()->model()->index(0, 0));
    QTest::keyClick(v->rejilla(), Qt::Key_Space);
    QCOMPARE(lista(v.get())[0], palomas[0] + "|");
    QTest::keyClick(v->rejilla(), Qt::Key_Return);
    QCOMPARE(lista(v.get())[0], palomas[0] + "|X");
    // The withdrawn pigeon stays "B" whatever is done.
    pulsarFila(v.get(), b);
    v->rejilla()->setCurrentIndex(v->rejilla()->model()->index(b, 0));
    QTest::keyClick(v->rejilla(), Qt::Key_Space);
    QTest::keyClick(v->rejilla(), Qt::Key_Return);
    QCOMPARE(lista(v.get())[b], palomas[b] + "|B");
    // Button 3 marks every row but the withdrawn one, and button 4 unmarks them all.
    QTest::mouseClick(v->boton(3), Qt::LeftButton);
    for (int i = 0; i < b; ++i) QCOMPARE(lista(v.get())[i], palomas[i] + "|X");
    QCOMPARE(lista(v.get())[b], palomas[b] + "|B");
    QTest::mouseClick(v->boton(4), Qt::LeftButton);
    for (int i = 0; i < b; ++i) QCOMPARE(lista(v.get())[i], palomas[i] + "|");
    QCOMPARE(lista(v.get())[b], palomas[b] + "|B");
    // Editing the origin empties the list.
    v->caja(1)->setFocus();
    // Any edit of the origin member code empties the grid back to its blank row, without a
    // message.
    QTest::keyClick(v->caja(1), Qt::Key_End);
    QTest::keyClick(v->caja(1), Qt::Key_Backspace);
    QCOMPARE(lista(v.get()), QStringList{"|"});
    QVERIFY(mensajes.empty());
  }

  void pasanTresPalomas() {
    auto v = abrir();
    socios(v.get(), "101", "1", "202", "2");
    const QStringList antes = palomasDe("00101", "0001"), destino = palomasDe("00202", "0002");
    for (int i = 0; i < 3; ++i) pulsarFila(v.get(), i);
    // The answers are used in order: the question is answered Yes, and the done message's print
    // offer is answered No.
    respuestas = {true, false};  // continue; do not print
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(textos(), QStringList({"Se va a pasar las palomas seleccionadas del Socio Origen al Socio Destino. "
                                    "¿Desea continuar?",
                                    kRealizadoPalomas}));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Pregunta);
    QCOMPARE(mensajes[1].titulo, QStringLiteral("VINDARO"));
    // The first three pigeons in ring order leave the origin.
    QCOMPARE(palomasDe("00101", "0001"), antes.mid(3));
    // The destination now holds its own pigeons plus the three, in the same sorted order.
    QStringList llegadas = destino + antes.mid(0, 3);
    llegadas.sort();
    QCOMPARE(palomasDe("00202", "0002"), llegadas);
    // Moved pigeons arrive with ConcursoFederativo at 0, while those left behind keep 1.
    QCOMPARE(valor(base->db, "SELECT SUM(ConcursoFederativo) FROM Paloma WHERE Club = '00202' AND Socio = '0002'").toInt(), 0);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND Socio = '0001' AND ConcursoFederativo = 1").toInt(),
             int(antes.size()) - 3);
    // The list is filled again without them.
    QCOMPARE(lista(v.get()).size(), antes.size() - 3);
    QVERIFY(lista(v.get())[0].startsWith(antes[3]));
    // After the move the list is reloaded and the focus returns to the first box.
    QCOMPARE(v->focusWidget(), v->caja(0));
  }

  void movimientosRechazados() {
    auto v = abrir();
    socios(v.get(), "101", "1", "202", "2");
    const QStringList antes = volcadoSocios(base->db);
    mensajes.clear();
    // With no pigeon marked, button 2 refuses before asking anything.
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"No se ha marcado ninguna paloma."});
    entrar(v.get(), 2, "101");
    entrar(v.get(), 3, "1");
    mensajes.clear();
    pulsarFila(v.get(), 0);
    // The same club and member on both sides is refused.
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"El socio origen y el socio destino son el mismo."});
    // A save refused on the second pigeon: none moves.
    entrar(v.get(), 2, "202");
    entrar(v.get(), 3, "2");
    pulsarFila(v.get(), 1);
    // The trigger aborts the update of the second row's pigeon. Rows 0 and 1 are both marked by
    // now, so the move holds two pigeons.
    ejecutar(base->db, QStringLiteral("CREATE TRIGGER rechazo BEFORE UPDATE ON Paloma WHEN OLD.NAnilla = '%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'no'); END")
                           .arg(lista(v.get())[1].section('-', 0, 0)));
    mensajes.clear();
    respuestas = {true};
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(textos().last(), QStringLiteral("Por problemas de la base de datos, no se puede realizar la operación."));
    // The first pigeon's update is undone with the second's failure, so no member's data changes.
    QCOMPARE(volcadoSocios(base->db), antes);
    // Empty destination boxes.
    v->caja(3)->clear();
    mensajes.clear();
    // Emptied destination boxes are checked before any question is asked.
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Debe indicar los datos del socio origen y los datos del socio destino."});
    QCOMPARE(volcadoSocios(base->db), antes);
  }

  // The destination member code typed without Enter is padded, and its
  // names shown, before the record prints.
  void socioASuNuevoCodigoConSuInforme() {
    auto v = abrir();
    entrar(v.get(), 0, "101");
    entrar(v.get(), 1, "1");
    entrar(v.get(), 2, "202");
    v->caja(3)->setFocus();
    // "9" is typed without Enter, so padding and the name lookup happen only when the transfer
    // starts.
    QTest::keyClicks(v->caja(3), "9");
    mensajes.clear();
    respuestas = {true, true};  // continue; print
    // Alt+O from the box, as the keyboard does it.
    QTest::keyClick(v->caja(3), Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(textos().size(), 3);  // a button's letter clicks it a moment later
    // The first two messages are the question and the done message. The third reports where the
    // printed record was saved.
    QCOMPARE(textos().mid(0, 2),
             QStringList({"Se va a actualizar los datos del Socio Origen con los datos del Socio Destino, esto implica "
                          "que se actualizarán todos los datos relacionados con dicho socio, como Palomas, Palomas a "
                          "Concurso, etc... ¿Desea continuar?",
                          kRealizadoSocio}));
    // Without a printer the message says where the file went.
    QCOMPARE(textos().last(), "La impresión ha finalizado.\n\nEl listado se ha guardado en " + v->ultimoPdf() + ".");
    QVERIFY(QFile::exists(v->ultimoPdf()));
    // The typed "9" was padded and its name shown before the record printed.
    QCOMPARE(v->caja(3)->text(), QStringLiteral("0009"));
    QCOMPARE(v->nombre(4)->text(), QStringLiteral("JUAN"));
    // The member now exists under its new club and code, and the old code is gone.
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Socio WHERE Club = '00202' AND Codigo = '0009'").toInt(), 1);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Socio WHERE Club = '00101' AND Codigo = '0001'").toInt(), 0);
    QVERIFY(!v->ultimoPdf().isEmpty());
    const QString t = textoPdf(v->ultimoPdf());
    // The record shows the padded code with the member's name, the destination club and the fixed
    // date.
    QVERIFY2(t.contains(QRegularExpression("Socio:\\s+0009\\s+JUAN ")), qPrintable(t));
    QVERIFY(t.contains("C.C. LOS ALISIOS"));
    QVERIFY(t.contains("Fecha: 12/12/2026"));
    QCOMPARE(v->focusWidget(), v->caja(0));
    // The old code, its names and its pigeons leave the origin's side.
    QCOMPARE(v->caja(1)->text(), QString());
    QCOMPARE(v->nombre(1)->text(), QString());
    QCOMPARE(v->nombre(2)->text(), QString());
    QCOMPARE(lista(v.get()), QStringList{"|"});  // the empty grid's blank row
  }

  void socioRechazadoOFallido() {
    auto v = abrir();
    const QStringList antes = volcadoSocios(base->db);
    struct Caso {
      QString c0, s0, c1, s1, mensaje;
    } casos[] = {
        {"101", "1", "202", "1",
         "El socio destino ya existe. Indique un código de socio libre para traspasar el socio."},
        {"101", "1", "", "", "Debe indicar los datos del socio origen y los datos del socio destino."},
        {"101", "1", "101", "1", "El socio origen y el socio destino son el mismo."},
        {"101", "77", "202", "9", "No existe el socio a traspasar."},
    };
    for (const Caso& c : casos) {
      // The boxes are set without Enter, so no lookup or padding runs before the click.
      for (int i = 0; i < 4; ++i) v->caja(i)->setText(QStringList{c.c0, c.s0, c.c1, c.s1}[i]);
      mensajes.clear();
      // Each case is refused by a single message, and no member data changes.
      QTest::mouseClick(v->boton(1), Qt::LeftButton);
      QCOMPARE(textos(), QStringList{c.mensaje});
      QCOMPARE(volcadoSocios(base->db), antes);
    }
    // The eighth table refuses its statement.
    ejecutar(base->db, "CREATE TRIGGER rechazo BEFORE UPDATE OF Club ON Paloma BEGIN SELECT RAISE(ABORT, 'no'); END");
    for (int i = 0; i < 4; ++i) v->caja(i)->setText(QStringList{"00101", "0001", "00202", "0009"}[i]);
    mensajes.clear();
    respuestas = {true};
    QTest::mouseClick(v->boton(1), Qt::LeftButton);
    QCOMPARE(textos().last(), QStringLiteral("Por problemas de la base de datos, no se puede realizar la operación."));
    QCOMPARE(volcadoSocios(base->db), antes);
  }

  void informeFallidoDejaElTraspasoHecho() {
    // A plain file takes the name "temp" in the test directory, first removing a directory of that
    // name.
    QFile tapon(base->dir.filePath("temp"));
    if (QFileInfo(tapon).isDir()) QDir(tapon.fileName()).removeRecursively();
    QVERIFY(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    auto v = abrir();
    socios(v.get(), "101", "1", "202", "2");
    const auto destino = palomasDe("00202", "0002").size();
    pulsarFila(v.get(), 0);
    mensajes.clear();
    respuestas = {true, true};
    QTest::mouseClick(v->boton(2), Qt::LeftButton);
    // The third message is whatever the failed printing reports, not the finished one, and no PDF
    // path is kept.
    QCOMPARE(textos().size(), 3);
    QVERIFY(textos()[2] != "La impresión ha finalizado.");
    QVERIFY(v->ultimoPdf().isEmpty());
    // The printing failure does not undo the move: the destination has one more pigeon, and the
    // list is reloaded with the origin's remaining pigeons.
    QCOMPARE(palomasDe("00202", "0002").size(), destino + 1);
    QCOMPARE(lista(v.get()).size(), palomasDe("00101", "0001").size());
  }

  void ordenDelMenu() {
    // The conversion is wired under its hidden item, which stays out of sight
    // (and so out of reach) in either mode.
    QVERIFY(comandosMenu().contains("mtraspalo"));
    QVERIFY(comandosMenu().contains("mnuConvertirAnillasNuevoFormato(0)"));
    // Both user modes, 1 and 0, build the menu from the same command table.
    for (int modo : {1, 0}) {
      sesion.gModoUsuario = std::int16_t(modo);
      MenuInic menu(sesion, comandosMenu());
      QAction* a = menu.accion("mtraspalo");
      // The transfer item is present, enabled and visible in either mode.
      QVERIFY(a && a->isEnabled() && a->isVisible());
      QAction* oculta = menu.accion("mnuConvertirAnillasNuevoFormato(0)");
      QVERIFY(oculta);
      // The format conversion item exists but stays hidden, and building the menu raises no
      // message.
      QVERIFY(!oculta->isVisible());
      QVERIFY(textos().isEmpty());
    }
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaTraspaso)
#include "test_ventana_traspaso.moc"
