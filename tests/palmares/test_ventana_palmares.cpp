// The member and pigeon palmarès windows driven as a user would: the pick
// lists, the member and pigeon lookups, the checks in their order, the two
// views and the printed certificate.

#include "../classifications/Filas.h"
#include "ComandosMenu.h"
#include "app/comun/Hoy.h"
#include "app/ui/BuRaCSP.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "palmares/ui/ParListas.h"
#include "palmares/ui/frmPalmaresPaloma.h"
#include "palmares/ui/frmPalmaresSocio.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>

using namespace vindaro;
using namespace vindaro::palmares;
using namespace vindaro::pruebas;

namespace {


// Club 00101 (the installation) with members 0001 ANA PEREZ and 0002 LUIS,
// club 00202 with 0001 OTRO; a speed race of 07/05/2005 at OLIVA where
// 00101/0001's pigeon scores 80, 0002's 100 and 00202/0001's 30.
void cargar(const QSqlDatabase& db) {
  Transaccion t(db);
  ejecutar(db, "UPDATE Genera SET ClubPorDefecto = '00101', SecretarioComisionConcurso = 'JUAN GARCIA'");
  GuardarRegistro(db, "Campeonato", {{"Codigo", "02"}, {"Campeonato", "INSULAR"}}, {"Codigo"});
  GuardarRegistro(db, "Campeonato", {{"Codigo", "03"}, {"Campeonato", "ZONAL"}}, {"Codigo"});
  GuardarRegistro(db, "PuntoSuelta", {{"Codigo", "101"}, {"Nombre", "OLIVA"}}, {"Codigo"});
  club(db, "00101");
  club(db, "00202");
  socio(db, "00101", "0001", "ANA", "PEREZ");
  socio(db, "00101", "0002", "LUIS", "DIAZ");
  socio(db, "00202", "0001", "OTRO", "SOCIO");
  paloma(db, "ESP0000001", 2004, "00101", "0001");
  paloma(db, "ESP0000002", 2004, "00101", "0002");
  paloma(db, "ESP0000003", 2004, "00202", "0001");
  concurso(db, "2005-05-07", "01", "02", "VELOCIDAD", "101", 250);
  filaSeri(db, "2005-05-07", "01", "ESP0000001", 2004, {{"Puntos", 80}, {"Distancia", 123456}});
  filaSeri(db, "2005-05-07", "01", "ESP0000002", 2004, {{"Puntos", 100}, {"Distancia", 120000}});
  filaSeri(db, "2005-05-07", "01", "ESP0000003", 2004, {{"Puntos", 30}, {"Distancia", 100000}});
  t.confirmar();
}

}  // namespace

class TestVentanaPalmares : public QObject, public PruebaVentana {
  Q_OBJECT

  std::unique_ptr<QDialog> v;

  template <class V>
  V* abrir() {
    v = abrirVentana<V>(sesion);
    return static_cast<V*>(v.get());
  }
  QListWidget* lista(const char* nombre, int i) { return hijo<QListWidget>(v.get(), QStringLiteral("%1(%2)").arg(nombre).arg(i)); }
  QPushButton* boton(const char* nombre, int i) { return hijo<QPushButton>(v.get(), QStringLiteral("%1(%2)").arg(nombre).arg(i)); }
  QLineEdit* fecha(int i) { return hijo(v.get(), QStringLiteral("txtFecha(%1)").arg(i)); }
  QPlainTextEdit* texto() { return hijo<QPlainTextEdit>(v.get(), "txtPalmares"); }
  QWidget* vistaPalmares() { return hijo<QWidget>(v.get(), "frmPalmares"); }
  QStringList entradas(QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
  }
  void pulsar(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  void pulsar(const char* nombre) { pulsar(hijo<QPushButton>(v.get(), nombre)); }
  // Chooses the entry with that text of a pair, as the user does: a click
  // on it, then ">".
  void elegir(const char* listas, const char* botones, const QString& entrada) {
    QListWidget* l = lista(listas, 0);
    const auto items = l->findItems(entrada, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(entrada));
    l->setCurrentItem(items.front());
    pulsar(boton(botones, 1));
  }
  void periodo(const QString& desde = "01/01/2005", const QString& hasta = "31/12/2005") {
    teclear(fecha(0), desde);
    teclear(fecha(1), hasta);
  }
  // The last message's text.
  QString ultimo() { return mensajes.empty() ? QString() : mensajes.back().texto; }

 private slots:
  void init() {
    preparar(cargar);
    FijarHoy([] { return QDate(2005, 5, 7); });
  }
  void cleanup() {
    v.reset();
    FijarHoy({});
    terminar();
  }

  void comandosDelMenu() {
    const ComandosMenu c = comandosMenu();
    QVERIFY(c.contains("mnuPalSoc"));
    QVERIFY(c.contains("mnuPalPalo"));
  }

  // The pair's moves: with one entry ">>" does nothing and ">" moves it;
  // after "<" leaves one chosen entry it is not selected and "<" still
  // moves it; ">>" then "<<" restore the first order, single entries
  // moved back go to the end; a typed letter changes nothing; a list that
  // takes the focus makes its first entry current.
  void movimientosDeLaPareja() {
    abrir<frmPalmaresSocio>();
    QListWidget* disp = lista("lstConc", 0);
    QListWidget* eleg = lista("lstConc", 1);
    const QStringList todas{"VELOCIDAD", "MEDIO FONDO", "FONDO", "GRAN FONDO"};
    QCOMPARE(entradas(disp), todas);
    pulsar(boton("cmdTConc", 0));  // >>
    QCOMPARE(entradas(eleg), todas);
    QVERIFY(entradas(disp).isEmpty());
    pulsar(boton("cmdTConc", 3));  // <<
    QCOMPARE(entradas(disp), todas);
    // Single moves: the selected entry, appended at the end.
    disp->setCurrentRow(1);
    pulsar(boton("cmdTConc", 1));
    QCOMPARE(entradas(eleg), QStringList{"MEDIO FONDO"});
    disp->setCurrentRow(0);
    pulsar(boton("cmdTConc", 1));
    QCOMPARE(entradas(eleg), (QStringList{"MEDIO FONDO", "VELOCIDAD"}));
    pulsar(boton("cmdTConc", 2));  // < the first (selected after the move back)
    QCOMPARE(entradas(disp), (QStringList{"FONDO", "GRAN FONDO", "MEDIO FONDO"}));
    QCOMPARE(entradas(eleg), QStringList{"VELOCIDAD"});
    QVERIFY(eleg->selectedItems().isEmpty());
    pulsar(boton("cmdTConc", 3));  // << with one entry: nothing
    QCOMPARE(entradas(eleg), QStringList{"VELOCIDAD"});
    pulsar(boton("cmdTConc", 2));  // < still takes it
    QVERIFY(entradas(eleg).isEmpty());
    QCOMPARE(entradas(disp), (QStringList{"FONDO", "GRAN FONDO", "MEDIO FONDO", "VELOCIDAD"}));
    pulsar(boton("cmdTConc", 2));  // < with nothing chosen: nothing
    QCOMPARE(entradas(disp).size(), 4);

    // One available entry: ">>" does nothing, ">" moves it.
    QListWidget* edad0 = lista("lstPalo", 0);
    edad0->setCurrentRow(0);
    pulsar(boton("cmdPalo", 1));
    QCOMPARE(entradas(edad0), QStringList{"PICHONES"});
    pulsar(boton("cmdPalo", 0));
    QCOMPARE(entradas(edad0), QStringList{"PICHONES"});
    pulsar(boton("cmdPalo", 1));
    QCOMPARE(entradas(lista("lstPalo", 1)), (QStringList{"ADULTAS", "PICHONES"}));

    // Double click moves the entry clicked.
    QListWidget* camp = lista("lstTCamp", 0);
    QCOMPARE(entradas(camp), (QStringList{"02 - INSULAR", "03 - ZONAL"}));
    camp->setCurrentRow(1);
    emit camp->itemDoubleClicked(camp->item(1));
    QCOMPARE(entradas(lista("lstTCamp", 1)), QStringList{"03 - ZONAL"});

    // Focus makes the first entry current; letters do nothing.
    disp->setCurrentRow(3);
    eleg->setFocus();
    disp->setFocus();
    QCOMPARE(disp->currentRow(), 0);
    QVERIFY(disp->item(0)->isSelected());
    QTest::keyClick(disp, Qt::Key_V);
    QCOMPARE(disp->currentRow(), 0);
    QCOMPARE(entradas(disp).size(), 4);
    // Enter moves on along the pairs, Esc back.
    QTest::keyClick(disp, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), eleg);
    QTest::keyClick(eleg, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(v.get(), "cmdPalmares"));
    QTest::keyClick(camp, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), fecha(1));
  }

  void validacionDelSocio() {
    abrir<frmPalmaresSocio>();
    QLineEdit* socio = hijo(v.get(), "txtSocio");
    struct Paso {
      std::function<void()> hacer;
      QString mensaje;
      QWidget* foco;
    };
    const std::vector<Paso> pasos = {
        {[] {}, "Debe seleccionar un Socio.", socio},
        {[&] { teclear(socio, "1"); }, "Debe asignar una Fecha de Inicio.", fecha(0)},
        {[&] { teclear(fecha(0), "32012005"); }, "Debe asignar una Fecha de Inicio válida. ", fecha(0)},
        {[&] { teclear(fecha(0), "01012005"); }, "Debe asignar una Fecha Final.", fecha(1)},
        {[&] { teclear(fecha(1), "0101"); }, "Debe asignar una Fecha Final válida.", fecha(1)},
        {[&] { teclear(fecha(1), "31122004"); }, "La Fecha Inicio debe ser menor que la Fecha Final.", fecha(1)},
        {[&] { teclear(fecha(1), "01012005"); }, "Debe seleccionar al menos una Modalidad", lista("lstMod", 0)},
        {[&] { elegir("lstMod", "cmdMod", "GENERAL"); }, "Debe seleccionar al menos un Concurso", lista("lstConc", 0)},
    };
    for (const Paso& p : pasos) {
      p.hacer();
      mensajes.clear();
      pulsar("cmdPalmares");
      QCOMPARE(textos(), QStringList{p.mensaje});
      QCOMPARE(QApplication::focusWidget(), p.foco);
    }
    // Equal dates pass; the typed code is sought in the installation club.
    elegir("lstConc", "cmdTConc", "VELOCIDAD");
    mensajes.clear();
    pulsar("cmdPalmares");
    QCOMPARE(textos(), QStringList{"No se ha celebrado ningún concurso del tipo seleccionado en las fechas indicadas."});
    QCOMPARE(socio->text(), QString("0001"));
    QVERIFY(!vistaPalmares()->isVisible());
  }

  void palmaresDelSocioYVistas() {
    auto* w = abrir<frmPalmaresSocio>();
    QLineEdit* socio = hijo(v.get(), "txtSocio");
    teclearIntro(socio, "1");
    QCOMPARE(socio->text(), QString("0001"));
    QCOMPARE(hijo<QLabel>(v.get(), "lblSocio")->text(), QString("ANA PEREZ"));
    QCOMPARE(QApplication::focusWidget(), fecha(0));
    periodo();
    elegir("lstMod", "cmdMod", "GENERAL");
    elegir("lstConc", "cmdTConc", "VELOCIDAD");
    pulsar("cmdPalmares");
    QVERIFY(mensajes.empty());
    QVERIFY(vistaPalmares()->isVisible());
    QVERIFY(hijo<QPushButton>(v.get(), "cmdImprimir")->isVisible());
    QVERIFY(!hijo<QPushButton>(v.get(), "cmdPalmares")->isVisible());
    QVERIFY(texto()->toPlainText().contains("  2º con        80 puntos"));
    QCOMPARE(w->socioElegido()->Club, QString("00101"));

    // Printed as a certificate.
    pulsar("cmdImprimir");
    // Without a printer the message says where the file went.
    QCOMPARE(ultimo(), "Impresion Finalizada.\n\nEl listado se ha guardado en " + w->ultimoPdf() + ".");
    QVERIFY(QFile::exists(w->ultimoPdf()));
    QVERIFY(!w->ultimoPdf().isEmpty());
    const QString pdf = textoPdf(w->ultimoPdf()).simplified();
    QVERIFY(pdf.contains("INFORME DE PALMARÉS DEL SOCIO"));
    QVERIFY(pdf.contains("SOCIO: 0001 ANA PEREZ"));
    QVERIFY(pdf.contains("D. JUAN GARCIA, Secretario de la Comisión de Concursos del CLUB 00101"));
    QVERIFY(pdf.contains("Campeonato de Velocidad 2º con 80 puntos"));

    // A double click on the text returns to the criteria.
    QTest::mouseDClick(texto()->viewport(), Qt::LeftButton);
    QVERIFY(!vistaPalmares()->isVisible());
    QVERIFY(hijo<QPushButton>(v.get(), "cmdPalmares")->isVisible());
    // A change of the member empties the text and forgets the member.
    pulsar("cmdPalmares");
    QVERIFY(vistaPalmares()->isVisible());
    teclear(socio, "2");
    QVERIFY(texto()->toPlainText().isEmpty());
    QVERIFY(!w->socioElegido().has_value());
  }

  // F5 chooses a member of any club, ranked among his club, and Return
  // then keeps him (the installation club has a member of the same code);
  // a cancelled F5 leaves the member and club as they were.
  void busquedaDeOtroClub() {
    auto* w = abrir<frmPalmaresSocio>();
    QLineEdit* socio = hijo(v.get(), "txtSocio");
    alAbrirse<BuRaCSP>(this, [](BuRaCSP& d) {
      QTest::keyClick(d.rejilla(), Qt::Key_Down);    // CLUB 00202
      QTest::keyClick(d.rejilla(), Qt::Key_Return);
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // OTRO, 0001
      QTest::mouseClick(d.botonAceptar(), Qt::LeftButton);
    });
    QTest::keyClick(socio, Qt::Key_F5);
    QCOMPARE(socio->text(), QString("0001"));
    QCOMPARE(hijo<QLabel>(v.get(), "lblSocio")->text(), QString("OTRO SOCIO"));
    QCOMPARE(w->socioElegido(), (std::optional<ClaveSocio>{{"00202", "0001"}}));
    QTest::keyClick(socio, Qt::Key_Return);
    // The window's focus (offscreen, no window is active after the search).
    QCOMPARE(v->focusWidget(), fecha(0));
    QCOMPARE(hijo<QLabel>(v.get(), "lblSocio")->text(), QString("OTRO SOCIO"));
    QCOMPARE(w->socioElegido(), (std::optional<ClaveSocio>{{"00202", "0001"}}));
    socio->setFocus();
    alAbrirse<BuRaCSP>(this, [](BuRaCSP& d) { QTest::mouseClick(d.botonCancelar(), Qt::LeftButton); });
    QTest::keyClick(socio, Qt::Key_F5);
    QCOMPARE(w->socioElegido(), (std::optional<ClaveSocio>{{"00202", "0001"}}));
    QCOMPARE(socio->text(), QString("0001"));
    periodo();
    elegir("lstMod", "cmdMod", "GENERAL");
    elegir("lstConc", "cmdTConc", "VELOCIDAD");
    pulsar("cmdPalmares");
    QVERIFY(texto()->toPlainText().contains("  1º con        30 puntos"));
  }

  void palomaBuscadaYValidada() {
    auto* w = abrir<frmPalmaresPaloma>();
    QCOMPARE(w->windowTitle(), QString("Palmarés de Paloma"));
    QLineEdit* anilla = hijo(v.get(), "txtPaloma(0)");
    QLineEdit* anio = hijo(v.get(), "txtPaloma(1)");
    QCOMPARE(QApplication::focusWidget(), anilla);
    teclearIntro(anilla, "ESP0000009");
    QCOMPARE(QApplication::focusWidget(), anio);
    teclearIntro(anio, "2004");
    QCOMPARE(textos(), QStringList{"La paloma no existe."});
    QCOMPARE(QApplication::focusWidget(), anilla);
    teclear(anilla, "esp0000001");
    teclearIntro(anio, "2004");
    QCOMPARE(hijo<QLabel>(v.get(), "lblSocio")->text(), QString("0001 - ANA PEREZ"));
    QCOMPARE(QApplication::focusWidget(), fecha(0));
    QTest::keyClick(fecha(0), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), anio);
    QTest::keyClicks(anio, "x");
    QCOMPARE(anio->text(), QString("2004"));
    // Letters in a date box are discarded.
    teclear(fecha(0), "0a1b012005");
    QCOMPARE(fecha(0)->text(), QString("01/01/2005"));
    mensajes.clear();
    teclear(fecha(1), "32122005");
    intro(fecha(1));
    QCOMPARE(textos(), QStringList{"Debe asignar una fecha correcta."});
    QCOMPARE(QApplication::focusWidget(), fecha(1));

    // The checks in their order.
    struct Paso {
      std::function<void()> hacer;
      QString mensaje;
    };
    const std::vector<Paso> pasos = {
        {[&] { anilla->clear(); }, "Debe seleccionar una Paloma."},
        {[&] { teclear(anilla, "ESP0000001"); fecha(0)->clear(); }, "Debe asignar una Fecha de Inicio."},
        {[&] { teclear(fecha(0), "31022005"); }, "Debe asignar una Fecha de Inicio válida. "},
        {[&] { teclear(fecha(0), "01012005"); fecha(1)->clear(); }, "Debe asignar una Fecha Final."},
        {[&] { teclear(fecha(1), "3112"); }, "Debe asignar una Fecha Final válida."},
        {[&] { teclear(fecha(1), "31122004"); }, "La Fecha Inicio debe ser menor que la Fecha Final."},
        {[&] { teclear(fecha(1), "31122005"); }, "Debe seleccionar al menos una Modalidad"},
    };
    for (const Paso& p : pasos) {
      p.hacer();
      mensajes.clear();
      pulsar("cmdPalmares");
      QCOMPARE(textos(), QStringList{p.mensaje});
    }
    // The ring typed but not confirmed is looked up at "&Palmarés".
    elegir("lstMod", "cmdMod", "GENERAL");
    QVERIFY(!w->palomaElegida().has_value());
    mensajes.clear();
    pulsar("cmdPalmares");
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(w->palomaElegida()->club, QString("00101"));
    QVERIFY(vistaPalmares()->isVisible());
    QVERIFY(texto()->toPlainText().contains(
        QString::fromUtf8("      07/05/2005  123.456 Km  02  entre     250 palomas      2ª       80 puntos (0,01)")));

    // Printed in landscape as the pigeon's certificate.
    pulsar("cmdImprimir");
    // Without a printer the message says where the file went.
    QCOMPARE(ultimo(), "Impresion Finalizada.\n\nEl listado se ha guardado en " + w->ultimoPdf() + ".");
    QVERIFY(QFile::exists(w->ultimoPdf()));
    const QString pdf = textoPdf(w->ultimoPdf()).simplified();
    QVERIFY(pdf.contains("PALOMA: ESP0000001-2004 (0001 - ANA PEREZ)"));
    QVERIFY(pdf.contains("TIPOS DE MODALIDAD: GENERAL"));

    // A change of the ring empties the palmarès and shows the criteria.
    teclear(anilla, "ESP0000002");
    QVERIFY(!vistaPalmares()->isVisible());
    QVERIFY(texto()->toPlainText().isEmpty());
    QVERIFY(!w->palomaElegida().has_value());
    // An unknown typed pigeon is refused at "&Palmarés".
    teclear(anio, "1999");
    mensajes.clear();
    pulsar("cmdPalmares");
    QCOMPARE(textos(), QStringList{"La paloma no existe."});
    QVERIFY(!vistaPalmares()->isVisible());
  }

  // A run of "&Palmarés" by its Alt letter hands the keys back: with a
  // palmarès to "&Imprimir", which Space prints; without one (no race in
  // the period) back to the control the letter was pressed in. Both
  // windows share the run.
  void teclasTrasElPalmares() {
    struct Caso {
      const char* ventana;
      std::function<void()> abrirYElegir;
      QString sinConcursos;  // the message of a period without races
    };
    const std::vector<Caso> casos = {
        {"socio",
         [this] {
           abrir<frmPalmaresSocio>();
           teclearIntro(hijo(v.get(), "txtSocio"), "1");
         },
         "No se ha celebrado ningún concurso del tipo seleccionado en las fechas indicadas."},
        {"paloma",
         [this] {
           abrir<frmPalmaresPaloma>();
           teclearIntro(hijo(v.get(), "txtPaloma(0)"), "ESP0000001");
           teclearIntro(hijo(v.get(), "txtPaloma(1)"), "2004");
         },
         "La Paloma seleccionada no ha participado en ningún concurso en las fechas indicadas."},
    };
    for (const Caso& c : casos) {
      c.abrirYElegir();
      elegir("lstMod", "cmdMod", "GENERAL");
      elegir("lstConc", "cmdTConc", "VELOCIDAD");
      // No race in 2004: the message, and the keys where they were.
      periodo("01/01/2004", "31/12/2004");
      QWidget* antes = fecha(1);
      antes->setFocus();
      mensajes.clear();
      // A message given while the run goes on stands under the runner's
      // progress once it shows itself, and that takes the keys.
      bool durante = false;
      alMostrar = [&](const Mensaje&) { durante = durante || v->findChild<QProgressDialog*>("progresoTrabajo"); };
      // The button presses a moment after its letter, as a click shows.
      QTest::keyClick(antes, Qt::Key_P, Qt::AltModifier);
      QTRY_COMPARE(textos(), QStringList{c.sinConcursos});
      alMostrar = nullptr;
      QVERIFY2(!durante, c.ventana);
      QVERIFY2(!vistaPalmares()->isVisible(), c.ventana);
      QTRY_VERIFY2(QApplication::focusWidget() == antes, c.ventana);
      // 2005 gives a palmarès: Space on the focus prints it.
      teclear(fecha(0), "01012005");
      teclear(fecha(1), "31122005");
      mensajes.clear();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
      QTRY_VERIFY2(vistaPalmares()->isVisible(), c.ventana);
      QTRY_VERIFY2(QApplication::focusWidget() == hijo<QWidget>(v.get(), "cmdImprimir"), c.ventana);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
      QVERIFY2(ultimo().startsWith("Impresion Finalizada."), qPrintable(ultimo()));
      v.reset();
    }
  }

  void busquedaDePaloma() {
    auto* w = abrir<frmPalmaresPaloma>();
    QLineEdit* anilla = hijo(v.get(), "txtPaloma(0)");
    teclear(anilla, "XYZ");
    alAbrirse<BuRaCSP>(this, [](BuRaCSP& d) { QTest::mouseClick(d.botonCancelar(), Qt::LeftButton); });
    QTest::keyClick(anilla, Qt::Key_F2);
    QCOMPARE(anilla->text(), QString("XYZ"));
    QVERIFY(!w->palomaElegida().has_value());
    alAbrirse<BuRaCSP>(this, [](BuRaCSP& d) {
      QTest::keyClick(d.rejilla(), Qt::Key_Down);    // CLUB 00202
      QTest::keyClick(d.rejilla(), Qt::Key_Return);
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // OTRO, 0001
      QTest::keyClick(d.rejilla(), Qt::Key_Return);  // ESP0000003
      QTest::mouseClick(d.botonAceptar(), Qt::LeftButton);
    });
    QTest::keyClick(anilla, Qt::Key_F2);
    QCOMPARE(anilla->text(), QString("ESP0000003"));
    QCOMPARE(hijo(v.get(), "txtPaloma(1)")->text(), QString("2004"));
    QCOMPARE(hijo<QLabel>(v.get(), "lblSocio")->text(), QString("0001 - OTRO SOCIO"));
    QCOMPARE(w->palomaElegida()->club, QString("00202"));
  }

  void busquedaSinPalomas() {
    ejecutar(base->db, "DELETE FROM PaloSeri");
    ejecutar(base->db, "DELETE FROM Paloma");
    abrir<frmPalmaresPaloma>();
    QTest::keyClick(hijo(v.get(), "txtPaloma(0)"), Qt::Key_F2);
    QCOMPARE(textos(), QStringList{"No existe ningún club."});
  }

  void sinPuntosDeSueltaSeCierra() {
    // The window closes once its message is read.
    auto cerrada = [this](std::unique_ptr<QDialog> w, const QString& mensaje) {
      mensajes.clear();
      w->show();
      QTRY_VERIFY(!w->isVisible());
      QCOMPARE(textos(), QStringList{mensaje});
    };
    ejecutar(base->db, "DELETE FROM PuntoSuelta");
    const QString sinPuntos = "No existe ningún punto de suelta. El mantenimiento se cerrará";
    cerrada(std::make_unique<frmPalmaresSocio>(sesion), sinPuntos);
    cerrada(std::make_unique<frmPalmaresPaloma>(sesion), sinPuntos);
    ejecutar(base->db, "DELETE FROM Campeonato");
    cerrada(std::make_unique<frmPalmaresSocio>(sesion), "No existe ningún campeonato. El mantenimiento se cerrará");
  }

  // An installation club missing from Club: a message naming it, no file.
  void sinClubDeLaInstalacion() {
    auto* w = abrir<frmPalmaresSocio>();
    teclearIntro(hijo(v.get(), "txtSocio"), "1");
    periodo();
    elegir("lstMod", "cmdMod", "GENERAL");
    elegir("lstConc", "cmdTConc", "VELOCIDAD");
    pulsar("cmdPalmares");
    ejecutar(base->db, "DELETE FROM Club WHERE Codigo = '00101'");
    mensajes.clear();
    pulsar("cmdImprimir");
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(ultimo().contains("00101"));
    QVERIFY(w->ultimoPdf().isEmpty());
    QVERIFY(QDir(QDir(base->dir.path()).filePath("temp")).entryList(QDir::Files).isEmpty());
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaPalmares)
#include "test_ventana_palmares.moc"
