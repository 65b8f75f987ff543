// The race card driven as a secretary would, on the small race day (races
// 51 and 52 of 16/05/2026): a new race typed box by box with its days,
// series and pool, the boxes that cannot be left, the duration on the
// General tab, the sun-time warning, the next series code and the copy.

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/comun/Sesion.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Mensajes.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/ui/MantConc.h"

#include "PruebaFicha.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <QLabel>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using registros::MantConc;

class TestMantConc : public QObject, pruebas::PruebaFicha {
  Q_OBJECT

  std::unique_ptr<MantConc> abrir() {
    sesion.parametros.gPorcentajePuntos = 30;
    sesion.parametros.gMaxDifSol = 300;
    return PruebaFicha::abrir<MantConc>(kClubFederacion);
  }
  Fila concurso(const QString& fechaIso, const QString& numero) {
    return fila(base->db, "SELECT * FROM Concurso WHERE Fecha = ? AND Numero = ?", {fechaIso, numero});
  }
  // The card copying race 51 under 30/05/2026 and number 54, not yet
  // accepted: "Nuevo", the key typed, the race picked in the search and
  // "Copiar".
  std::unique_ptr<MantConc> copiaEmpezada() {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    intro("30052026");
    intro("54");
    elegirEnBusqueda(this, "16/05/2026");
    QTest::mouseClick(v->boton(10), Qt::LeftButton);
    return v;
  }
  // A new race typed by Enter up to its championship code (50 by
  // default): the list of championships then has the focus, its drop-down
  // open.
  std::unique_ptr<MantConc> hastaLosCampeonatos(const QString& codigo = QStringLiteral("50")) {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    intro("30052026");
    intro("54");
    intro("CARRERA");
    intro(codigo);
    auto* campeonatos = hijo<QComboBox>(v.get(), "Combo1_0");
    if (!QTest::qWaitFor([campeonatos] { return campeonatos->view()->isVisible(); }))
      qFatal("la lista de campeonatos no se despliega");
    return v;
  }
  // A new race typed on the first tab: key, name, codes, type, duration
  // and times, with Enter from box to box.
  void teclearCarrera(MantConc* v, const QString& fecha, const QString& numero, const QString& duracion) {
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QVERIFY(hijo(v, "MaskEdBox1_0")->hasFocus());
    intro(fecha);
    intro(numero);
    intro("CARRERA ' NUEVA");
    intro("50");
    intro();
    intro("101");
    intro();
    intro("VELOCIDAD");
    intro(duracion);
    intro();  // Derby
    intro();  // series type
    intro("073000");
    intro("200000");
    intro("30");
    intro("25");
  }

 private slots:
  void init() { preparar(); }
  void cleanup() { terminar(); }

  // Every label of the card's first tab shows whole: no text trails off
  // in dots, and each fits the width it is given.
  void etiquetasEnteras() {
    auto v = abrir();
    int vistas = 0;
    for (const QLabel* l : v->findChildren<QLabel*>()) {
      if (!l->isVisible() || l->text().isEmpty() || l->wordWrap()) continue;
      ++vistas;
      QVERIFY2(!l->text().trimmed().endsWith(QStringLiteral("...")), qPrintable(l->text()));
      for (const QString& linea : l->text().split('\n'))
        QVERIFY2(l->contentsRect().width() >= l->fontMetrics().horizontalAdvance(linea), qPrintable(linea));
    }
    QVERIFY(vistas > 10);
  }

  // Opening shows the first race with its lookups and sets the current race.
  void abreEnLaPrimeraCarrera() {
    auto v = abrir();
    QCOMPARE(hijo(v.get(), "MaskEdBox1_0")->text(), "16/05/2026");
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "51");
    QVERIFY(!hijo(v.get(), "MaskEdBox1_0")->isEnabled());
    QVERIFY(hijo<QComboBox>(v.get(), "Combo1_1")->currentText().endsWith(" - 101"));
    QCOMPARE(sesion.concurso, ClaveConcurso::de("16/05/2026", "51"));
    QVERIFY(hijo(v.get(), "Text1_1")->hasFocus());
    QVERIFY(mensajes.empty());
    QTest::keyClick(hijo(v.get(), "Text1_1"), Qt::Key_PageDown);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "52");
    QCOMPARE(v->diasVigentes(), 3);
  }

  // A one-day race accepted without its closing time: the refusal takes
  // the user to the closing box on its tab, with what was typed kept.
  void sinCierreVaAlCierre() {
    auto v = abrir();
    teclearCarrera(v.get(), "23052026", "7", "1");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Debe indicar la Hora de Cierre"});
    QCOMPARE(v->pestanas()->currentIndex(), 1);
    QTRY_VERIFY(hijo(v.get(), "MaskEdBox1_3")->hasFocus());
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "07");
  }

  // A new race typed by keyboard: scoring pigeons from the share, a day,
  // two series and the pool on the second, stored on Accept.
  void nuevaCarreraPorTeclado() {
    auto v = abrir();
    teclearCarrera(v.get(), "23052026", "7", "2");
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "07");
    QCOMPARE(sesion.concurso, ClaveConcurso::de("23/05/2026", "07"));
    QCOMPARE(hijo(v.get(), "Text1_8")->text(), "8");  // 25 x 30% = 7,5 to the even 8
    for (const char* t : {"", "100", "-10", "", "", "", "+5"}) intro(t);
    QCOMPARE(v->pestanas()->currentIndex(), 1);

    intro();  // " Común"
    intro("200000");
    intro();  // age option
    QVERIFY(hijo(v.get(), "MaskEdBox2_0")->hasFocus());
    intro("2");
    intro("203000");
    intro("");
    intro("10");  // an empty sunrise: nothing written
    QCOMPARE(v->rejillaDias()->model()->index(0, 1).data().toString(), "");
    intro("2");
    intro("203000");
    intro("070000");
    intro("10");
    QCOMPARE(v->rejillaDias()->model()->index(0, 1).data().toString(), "20:30:00");
    intro();  // empty day box: to the weather
    QVERIFY(hijo<QWidget>(v.get(), "Text1_15")->hasFocus());
    intro("Calma");
    QCOMPARE(v->pestanas()->currentIndex(), 2);

    QTest::mouseClick(hijo<QPushButton>(v.get(), "SSCommand2_1"), Qt::LeftButton);
    QCOMPARE(hijo(v.get(), "Text2_0")->text(), "S0");
    for (const char* t : {"2", "4", "2", "50", "-5"}) intro(t);
    QTest::mouseClick(hijo<QPushButton>(v.get(), "SSCommand2_1"), Qt::LeftButton);
    QCOMPARE(hijo(v.get(), "Text2_0")->text(), "S1");
    for (const char* t : {"3", "4", "1", "40", "-5"}) intro(t);
    QCOMPARE(v->rejillaSeries()->model()->rowCount(), 2);

    v->pestanas()->setCurrentIndex(3);
    auto* tipo = hijo<QComboBox>(v.get(), "Combo1_4");
    auto* serie = hijo<QComboBox>(v.get(), "Combo1_5");
    tipo->setCurrentIndex(2);
    QCOMPARE(serie->count(), 3);
    serie->setCurrentIndex(serie->findText("S1"));
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));

    const Fila f = concurso("2026-05-23", "07");
    QCOMPARE(f.value("Nombre").toString(), "CARRERA ' NUEVA");
    QCOMPARE(f.value("Duracion").toInt(), 2);
    QCOMPARE(f.value("Puntuan").toInt(), 8);
    QCOMPARE(f.value("IncrementoD").toInt(), 5);
    QCOMPARE(f.value("HPuestaSol2").toString(), "20:30:00");
    QCOMPARE(f.value("Porcentaje2").toInt(), 10);
    QCOMPARE(f.value("CodigoApuestaTipo").toInt(), 2);
    QCOMPARE(valor(base->db, "SELECT group_concat(Codigo || Apuesta) FROM Serie WHERE Numero = '07'").toString(),
             "S00,S11");
    QVERIFY(!hijo(v.get(), "MaskEdBox1_0")->isEnabled());
    QVERIFY(hijo(v.get(), "Text1_1")->hasFocus());
    QCOMPARE(v->pestanas()->currentIndex(), 0);
  }

  // Boxes that cannot be left with bad input, and Accept from a selected
  // date box.
  void cajasQueNoSeDejan() {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    auto* fecha = hijo(v.get(), "MaskEdBox1_0");
    QTest::keyClicks(fecha, "31022014");
    hijo(v.get(), "Text1_1")->setFocus();
    QCOMPARE(textos(), QStringList{kFechaIncorrecta});
    QTRY_VERIFY(fecha->hasFocus());
    fecha->selectAll();
    QTest::keyClicks(fecha, "23052026");
    mensajes.clear();

    auto* suelta = hijo(v.get(), "MaskEdBox1_1");
    suelta->setFocus();
    QTest::keyClicks(suelta, "250000");
    hijo(v.get(), "Text1_1")->setFocus();
    QCOMPARE(textos(), QStringList{"La hora introducida no es correcta."});
    QTRY_VERIFY(suelta->hasFocus());
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Concurso").toInt(), 2);
  }

  // A race's times stored in another form show read in their boxes and
  // grid; Accept with no time changed stores the same time as "hh:mm:ss". One
  // that holds no time shows nothing: Accept asks for it and the stored
  // text stays; a sun time that holds none shows in the grid as stored,
  // and the day keeps it.
  void horasGuardadasDeOtraForma() {
    const struct {
      const char* guardada;
      const char* caja;     // the release box and the grid's sunset
      const char* guardadaDespues;  // the release and sunset after Accept
    } casos[] = {{"9:05", "09:05:00", "09:05:00"},
                 {"1899-12-30 21:00:00.500", "21:00:00", "21:00:00"},
                 {"pronto", "", "pronto"},
                 {"mañana 21:00:00", "", "mañana 21:00:00"},
                 {"24:00:00", "", "24:00:00"}};
    for (const auto& k : casos) {
      const QString texto = QString::fromUtf8(k.guardada);
      ejecutar(base->db, "UPDATE Concurso SET HSuelta = ?, HPuestaSol2 = ? WHERE Numero = '51'", {texto, texto});
      auto v = abrir();
      QCOMPARE(hijo(v.get(), "MaskEdBox1_1")->text(), QString::fromUtf8(k.caja).isEmpty() ? "::" : k.caja);
      const QString rejilla = v->rejillaDias()->model()->index(0, 1).data().toString();
      QCOMPARE(rejilla, QString::fromUtf8(k.caja).isEmpty() ? texto : QString::fromUtf8(k.caja));
      // An edit begun and undone in the name box: the race as it was loaded.
      auto* nombre = hijo(v.get(), "Text1_1");
      nombre->end(false);
      QTest::keyClick(nombre, Qt::Key_X);
      QTest::keyClick(nombre, Qt::Key_Backspace);
      QVERIFY(v->boton(8)->isVisible());
      QCOMPARE(nombre->text(), concurso("2026-05-16", "51").value("Nombre").toString());
      QTest::mouseClick(v->boton(8), Qt::LeftButton);
      QCOMPARE(textos(), QString::fromUtf8(k.caja).isEmpty() ? QStringList{"Debe indicar la Hora de Suelta"}
                                                               : QStringList());
      const Fila f = concurso("2026-05-16", "51");
      QCOMPARE(f.value("HSuelta").toString(), k.guardadaDespues);
      QCOMPARE(f.value("HPuestaSol2").toString(), k.guardadaDespues);
      mensajes.clear();
    }
  }

  // The General tab with a bad duration goes back to the duration box.
  void duracionAlIrAGeneral() {
    auto v = abrir();
    auto* duracion = hijo(v.get(), "Text1_4");
    duracion->setFocus();
    duracion->selectAll();
    QTest::keyClicks(duracion, "8");
    v->pestanas()->setCurrentIndex(1);
    QVERIFY(textos().contains(registros::kDuracionIncorrecta));
    QCOMPARE(v->pestanas()->currentIndex(), 0);
    QCOMPARE(v->diasVigentes(), 0);
  }

  // The day editor warns when a sunset moves more than the limit.
  void avisoDePuestaDelSol() {
    auto v = abrir();
    QTest::keyClick(hijo(v.get(), "Text1_1"), Qt::Key_PageDown);  // race 52, three days
    v->pestanas()->setCurrentIndex(1);
    auto* dia = hijo(v.get(), "MaskEdBox2_0");
    dia->setFocus();
    QTest::keyClick(dia, Qt::Key_X);  // starts the edit
    dia->clear();
    intro("2");
    hijo(v.get(), "MaskEdBox2_1")->selectAll();
    intro("200000");
    intro("070000");
    intro("0");
    intro("3");
    hijo(v.get(), "MaskEdBox2_1")->selectAll();
    intro("201000");
    intro("070000");
    intro("0");
    QCOMPARE(textos(), QStringList{"La hora de puesta del sol difiere en más de 300 segundos de la del día anterior. "
                                   "Compruebe sus datos."});
    QCOMPARE(v->rejillaDias()->model()->index(1, 1).data().toString(), "20:10:00");
  }

  // Copy: the picked race under the typed key with its series, the
  // picked race left as it was.
  void copiarUnaCarrera() {
    auto v = copiaEmpezada();
    QCOMPARE(hijo(v.get(), "MaskEdBox1_0")->text(), "30/05/2026");
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "54");
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), concurso(fixtures::kFechaDia, "51").value("Nombre").toString());
    QCOMPARE(v->rejillaSeries()->model()->index(0, 6).data().toString(), "30/05/2026");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(concurso("2026-05-30", "54").value("Nombre").toString(),
             concurso(fixtures::kFechaDia, "51").value("Nombre").toString());
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Serie WHERE Fecha = '2026-05-30' AND Numero = '54'").toInt(), 2);
  }

  // Alt with a letter is never typing. Right after the copy, with the
  // date selected, Alt+A accepts the race and the date stays as typed; an
  // Alt+letter that is no shortcut leaves each box as it was.
  void altConLetraTrasCopiar() {
    auto v = copiaEmpezada();
    auto* fecha = hijo(v.get(), "MaskEdBox1_0");
    QTRY_VERIFY(v->isActiveWindow());
    for (const char* nombre : {"MaskEdBox1_0", "Text1_1", "MaskEdBox1_1", "Text1_6"}) {
      auto* c = hijo(v.get(), nombre);
      c->setFocus();
      c->selectAll();
      const QString antes = c->text();
      for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier}) {
        QTest::keyClick(c, Qt::Key_X, mods);
        QTest::keyClick(c, Qt::Key_1, mods);
      }
      QVERIFY2(c->text() == antes, nombre);
    }
    QVERIFY(v->boton(8)->isVisible());  // still editing
    fecha->setFocus();
    fecha->selectAll();
    QTest::keyClick(fecha, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!v->boton(8)->isVisible());
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(fecha->text(), "30/05/2026");
    QCOMPARE(concurso("2026-05-30", "54").value("Nombre").toString(),
             concurso(fixtures::kFechaDia, "51").value("Nombre").toString());
  }

  // Accept of a new race with the date untouched gives the key check's
  // message, not the date box's.
  void aceptarSinFecha() {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"La fecha y número del concurso no pueden tener un valor nulo."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QVERIFY(v->boton(8)->isVisible());
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "MaskEdBox1_0"));
  }

  // F9 in the number of a new race starts the new race anew: the card is
  // emptied and the focus goes to the date.
  void f9EnElNumeroEmpiezaDeNuevo() {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    intro("30052026");
    auto* numero = hijo(v.get(), "Text1_0");
    QCOMPARE(QApplication::focusWidget(), numero);
    QTest::keyClicks(numero, "5");
    QTest::keyClick(numero, Qt::Key_F9);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QVERIFY(v->boton(8)->isVisible());
    QVERIFY(numero->text().isEmpty());
    auto* fecha = hijo(v.get(), "MaskEdBox1_0");
    QVERIFY(fecha->text().remove('/').trimmed().isEmpty());
    QCOMPARE(QApplication::focusWidget(), fecha);
  }

  // A race that already exists is refused with the exclamation box, and
  // the edit stays open.
  void duplicadoConExclamacion() {
    auto v = abrir();
    teclearCarrera(v.get(), "16052026", "51", "1");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY(!mensajes.empty());
    QVERIFY(mensajes[0].texto.startsWith("No se permiten concursos con la misma fecha y número de concurso."));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QVERIFY(v->boton(8)->isVisible());
  }

  // A list opens its drop-down when the card's Enter brings the focus to
  // it; Enter there takes the item and steps on as in the closed list.
  void listaSeDespliegaAlEntrar() {
    auto v = hastaLosCampeonatos();
    auto* campeonatos = hijo<QComboBox>(v.get(), "Combo1_0");
    intro();
    QVERIFY(!campeonatos->view()->isVisible());
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_3"));
    QVERIFY(campeonatos->currentText().endsWith("50"));
    // A list given the focus with the mouse stays closed.
    auto* tipo = hijo<QComboBox>(v.get(), "Combo1_2");
    tipo->setFocus(Qt::MouseFocusReason);
    QVERIFY(!tipo->view()->isVisible());
  }

  // With championships and release points on file besides the day's, the
  // card's lists hold every one of them, and a code given to its box by
  // Enter or by the quick search shows its line in the list (and a release
  // point its coordinates); a code not on file clears the list's line.
  void codigosLlenanSusListas() {
    GuardarRegistro(base->db, "PuntoSuelta",
                    {{"Codigo", "002"}, {"Nombre", "TEJINA"}, {"CoordenadaX", 350000}, {"CoordenadaY", 3150000}},
                    {"Codigo"});
    GuardarRegistro(base->db, "PuntoSuelta",
                    {{"Codigo", "310"}, {"Nombre", "ARRECIFE"}, {"CoordenadaX", 640000}, {"CoordenadaY", 3205000}},
                    {"Codigo"});
    GuardarRegistro(base->db, "Campeonato", {{"Codigo", "01"}, {"Campeonato", "INSULAR"}}, {"Codigo"});
    auto v = abrir();
    auto* campeonatos = hijo<QComboBox>(v.get(), "Combo1_0");
    auto* puntos = hijo<QComboBox>(v.get(), "Combo1_1");
    const auto elementos = [](QComboBox* l) {
      QStringList r;
      for (int i = 0; i < l->count(); ++i) r << l->itemText(i);
      r.sort();
      return r;
    };
    QCOMPARE(elementos(puntos), (QStringList{"ARRECIFE - 310", "ORZOLA - 101", "TEJINA - 002"}));
    QVERIFY2(elementos(campeonatos).contains("INSULAR - 01"), qPrintable(elementos(campeonatos).join('|')));

    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    intro("30052026");
    intro("54");
    intro("CARRERA");
    intro("1");
    QCOMPARE(campeonatos->currentText(), QStringLiteral("INSULAR - 01"));
    QTRY_VERIFY(campeonatos->view()->isVisible());
    intro();
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_3"));
    intro("310");
    QCOMPARE(puntos->currentText(), QStringLiteral("ARRECIFE - 310"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("X = 640000   /   Y = 3205000"));
    QTRY_VERIFY(puntos->view()->isVisible());
    // Shift+Tab back to the code box; F6 there, TEJINA chosen in the search.
    QTest::keyClick(puntos->view(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(!puntos->view()->isVisible());
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_3"));
    elegirEnBusqueda(this, "TEJ");
    QTest::keyClick(hijo(v.get(), "Text1_3"), Qt::Key_F6);
    QCOMPARE(hijo(v.get(), "Text1_3")->text(), QStringLiteral("002"));
    QCOMPARE(puntos->currentText(), QStringLiteral("TEJINA - 002"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("X = 350000   /   Y = 3150000"));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    // A code not on file: the lookup's message, the list's line cleared.
    // (The list opens its drop-down only once the card is active again
    // after the search.)
    QCOMPARE(v->focusWidget(), puntos);
    v->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(puntos->view()->isVisible() ? static_cast<QWidget*>(puntos->view()) : puntos, Qt::Key_Backtab,
                    Qt::ShiftModifier);
    QTRY_VERIFY(!puntos->view()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_3"));
    teclearIntro(hijo(v.get(), "Text1_3"), "499");
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(puntos->currentIndex(), -1);
  }

  // A new club race typed by keys, Tab from box to box as a secretary
  // types it: a championship code typed whole is looked up when Tab leaves
  // its box, the list beside it opens on that code's line and Enter there
  // keeps it; a code not on file opens the list on no line, and Enter
  // keeps the code typed rather than the list's first line (INSULAR - 01,
  // before LOCAL SOCIAL - 50). The release point's code shows its name and
  // coordinates by Tab alike. The race is stored with the codes typed.
  void codigosTecleadosConTab_data() {
    QTest::addColumn<QString>("campeonato");
    QTest::addColumn<QString>("linea");  // the championship list's line after Tab
    // The stored race shown again says its code is not on file.
    QTest::addColumn<QStringList>("alMostrar");
    QTest::newRow("campeonato del club") << "50" << "LOCAL SOCIAL - 50" << QStringList{};
    QTest::newRow("campeonato que no existe")
        << "77" << "" << QStringList{"El código del campeonato no existe. Si desea buscarlo pulse la tecla <F8>."};
  }
  void codigosTecleadosConTab() {
    QFETCH(QString, campeonato);
    QFETCH(QString, linea);
    QFETCH(QStringList, alMostrar);
    GuardarRegistro(base->db, "Campeonato", {{"Codigo", "01"}, {"Campeonato", "INSULAR"}}, {"Codigo"});
    sesion.parametros.gPorcentajePuntos = 30;
    auto v = PruebaFicha::abrir<MantConc>(fixtures::kClubNorte);
    auto* campeonatos = hijo<QComboBox>(v.get(), "Combo1_0");
    auto* puntos = hijo<QComboBox>(v.get(), "Combo1_1");
    QVERIFY(campeonatos->findText("INSULAR - 01") < campeonatos->findText("LOCAL SOCIAL - 50"));
    // Keys go where a user's would: to the open drop-down, else the focus.
    const auto tecla = [](QComboBox* lista, Qt::Key k) {
      QTest::keyClick(lista && lista->view()->isVisible() ? lista->view() : QApplication::focusWidget(), k);
    };
    const auto teclas = [](const QString& texto) { QTest::keyClicks(QApplication::focusWidget(), texto); };

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), hijo(v.get(), "MaskEdBox1_0"));
    teclas("20062026");
    tecla(nullptr, Qt::Key_Tab);
    teclas("50");
    tecla(nullptr, Qt::Key_Tab);
    teclas("SOCIAL RESTINGA");
    tecla(nullptr, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_2"));
    teclas(campeonato);
    tecla(nullptr, Qt::Key_Tab);
    QTRY_VERIFY(campeonatos->view()->isVisible());
    QCOMPARE(campeonatos->currentText(), linea);
    tecla(campeonatos, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_3"));
    QCOMPARE(hijo(v.get(), "Text1_2")->text(), campeonato);
    QCOMPARE(campeonatos->currentText(), linea);

    teclas("101");
    tecla(nullptr, Qt::Key_Tab);
    QTRY_VERIFY(puntos->view()->isVisible());
    QCOMPARE(puntos->currentText(), QStringLiteral("ORZOLA - 101"));
    QVERIFY2(hijo<QLabel>(v.get(), "Label2")->text().startsWith("X = "), qPrintable(hijo<QLabel>(v.get(), "Label2")->text()));
    tecla(puntos, Qt::Key_Return);
    QTRY_VERIFY(hijo<QComboBox>(v.get(), "Combo1_2")->view()->isVisible());  // the race type's
    QCOMPARE(hijo(v.get(), "Text1_3")->text(), QStringLiteral("101"));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));

    // The rest by Enter, then the closing time on "General" and Alt+A.
    for (const char* t : {"VELOCIDAD", "1", "", "", "073000", "200000", "30", "25", "", "100", "-10", "", "", "", "+5"})
      intro(t);
    QCOMPARE(v->pestanas()->currentIndex(), 1);
    intro();  // " Común"
    intro("200000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!concurso("2026-06-20", "50").isEmpty());
    QCOMPARE(textos(), alMostrar);
    const Fila f = concurso("2026-06-20", "50");
    QCOMPARE(f.value("Nombre").toString(), QStringLiteral("SOCIAL RESTINGA"));
    QCOMPARE(f.value("TCampeonato").toString(), campeonato);
    QCOMPARE(f.value("PuntoSuelta").toString(), QStringLiteral("101"));
  }

  // A list that shows no line opens with none marked: the first arrow down
  // marks the first line, and Enter takes it.
  void flechaEnListaSinLinea() {
    auto v = hastaLosCampeonatos("77");
    auto* campeonatos = hijo<QComboBox>(v.get(), "Combo1_0");
    QCOMPARE(campeonatos->currentIndex(), -1);
    QTest::keyClick(campeonatos->view(), Qt::Key_Down);
    QTest::keyClick(campeonatos->view(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_3"));
    QCOMPARE(campeonatos->currentIndex(), 0);
    QCOMPARE(hijo(v.get(), "Text1_2")->text(), campeonatos->itemText(0).right(2));
  }

  // Shift+Tab and Tab in the open drop-down leave the list as from the
  // closed list: the drop-down closes, the item chosen by the code stays
  // (the arrows moved only the drop-down's mark) and the focus steps back
  // or on.
  void tabEnLaListaDesplegada_data() {
    QTest::addColumn<bool>("atras");
    QTest::newRow("Shift+Tab") << true;
    QTest::newRow("Tab") << false;
  }
  void tabEnLaListaDesplegada() {
    QFETCH(bool, atras);
    auto v = hastaLosCampeonatos();
    auto* campeonatos = hijo<QComboBox>(v.get(), "Combo1_0");
    const QString elegido = campeonatos->currentText();
    QVERIFY(elegido.endsWith("50"));
    QTest::keyClick(campeonatos->view(), atras ? Qt::Key_Up : Qt::Key_Down);
    if (atras)
      QTest::keyClick(campeonatos->view(), Qt::Key_Backtab, Qt::ShiftModifier);
    else
      QTest::keyClick(campeonatos->view(), Qt::Key_Tab);
    QTRY_VERIFY(!campeonatos->view()->isVisible());
    QCOMPARE(campeonatos->currentText(), elegido);
    // Before the list its code box, after it the release point's.
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), atras ? "Text1_2" : "Text1_3"));
  }
};

VINDARO_PRUEBA_VENTANA(TestMantConc)
#include "test_mant_conc.moc"
